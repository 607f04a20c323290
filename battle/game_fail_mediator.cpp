/*
 * Runs the lost battle's last screen as two phases held in the view's page controller: an offer
 * with a countdown, then a board with the ways out. Showing it resets the state and stops game
 * time; from then on Update polls the revive flag first and the countdown second, while purchases
 * and videos merely raise flags or end the hold on the countdown. The flags m_shown and m_leaving,
 * together with the current page, decide which taps and late answers still count. Each way off the
 * board goes through Leave, which restarts game time once the next scene has loaded.
 */
#include "battle/game_fail_mediator.h"

#include <cstdio>
#include <memory>

#include "battle/game_fail_revive.h"
#include "battle/game_mode_manager.h"
#include "battle/game_statistics.h"
#include "battle/result_common.h"
#include "config/function_switch.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/advert_manager.h"
#include "meta/buy_manager.h"
#include "profile/player_data_manager.h"
#include "profile/pref_keys.h"
#include "ui_packages/GameFail.h"

namespace {
// A page outside the controller's range is ignored and the old selection stays. ShowButtons can
// ask for page 2, so it also sets each button's visibility itself and does not depend on that page
// existing.
void SetPage(engine::ui::Controller* c, int page) {
  if (c && page >= 0 && page < c->pageCount()) c->SetSelectedIndex(page);
}
void Show(engine::ui::GObject* o, bool shown) {
  if (o) o->SetVisible(shown);
}
}  // namespace

// The cast result is cached once it succeeds; while there is no view yet, the next call tries
// again.
GameFail::UI_GameFail* GameFailMediator::view() const {
  if (!m_view) m_view = dynamic_cast<GameFail::UI_GameFail*>(GUIMediator::view());
  return m_view;
}

std::string GameFailMediator::CountdownText(int seconds) { return "0 0 : 0 " + std::to_string(seconds) + " Auto Off"; }

// A missing view or controller counts as the board, so the countdown and the offer's buttons do
// nothing then.
bool GameFailMediator::onBoard() const {
  auto* v = view();
  return !v || !v->m_c1 || v->m_c1->selectedIndex() == kBoardPage;
}

void GameFailMediator::OnInit() { FGUIMediator::OnInit(); }

void GameFailMediator::OnShow() {
  FGUIMediator::OnShow();
  auto* v = view();
  if (!v) return;
  m_shown = true;
  // A reopened screen starts clean: a purchase or a departure from an earlier showing would
  // otherwise block the countdown and the buttons.
  m_leaving = m_isBuyIng = false;
  ReSize();
  AddListener();
  engine::Time::SetTimeScale(0);
  AudioMusicManager::PlayEffectDefaultEmitter("BG_fail");
  const int page = data() && data()->mainIndex == kBoardPage ? kBoardPage : kOfferPage;
  SetPage(v->m_c1, page);
  // After the free revive the offer has no free button; the board keeps its
  // Exit and Again whatever was used.
  ShowButtons(page == kOfferPage && GameStatistics::data().beFreeReborn ? kFreeUsedPage : page);
  if (v->m_failTopCom->m_t0) v->m_failTopCom->m_t0->Play();
  v->m_failTopCom->m_failTitle->m_mapName->SetText(battle::MapTitle(GlobalData::levelNum()));
  // 0, or no stored value, means the first revive is still to come. It must be read before
  // ReviveKind, which picks the goods by m_first.
  m_first = engine::Prefs::GetInt(prefkeys::kGameFirstReBorn, 0) == 0;
  v->m_reviveNotice->SetText(ReviveNotice(m_first, ReviveKind()));
  m_duringTime = kCountdown;
  v->m_timeLeft->SetText(CountdownText(m_duringTime));
  // The clock is real time because game time stands still here; the first second counts from this
  // moment.
  m_exeTime = engine::Time::realtimeSinceStartup();
}

void GameFailMediator::OnHide() {
  m_shown = false;
  RemoveListener();
  FGUIMediator::OnHide();
}

// Needs a view; OnShow has returned before this call when there is none.
void GameFailMediator::ReSize() {
  battle::ScaleToDesign(view()->m_failTopCom.get());
  battle::ScaleToDesign(view()->m_btnCom.get());
}

void GameFailMediator::ShowButtons(int page) {
  auto* v = view();
  auto* b = v->m_btnCom.get();
  SetPage(b->m_c1, page);
  const bool offer = page != kBoardPage;
  Show(b->m_freeBtn.get(), page == kOfferPage);
  Show(b->m_reviveBtn.get(), offer);
  Show(b->m_againBtn.get(), !offer);
  Show(b->m_exitBtn.get(), !offer);
  Show(v->m_gunupBtn.get(), !offer);
  Show(v->m_heroupBtn.get(), false);  // it does nothing
  Show(v->m_timeLeft.get(), offer);
  Show(v->m_reviveNotice.get(), offer);
}

void GameFailMediator::AddListener() {
  auto* v = view();
  auto on = [](engine::ui::GButton* button, std::function<void()> fn) {
    // Set replaces the button's handler, so showing the screen again does not make one tap act
    // twice.
    if (button) button->onClick.Set([fn = std::move(fn)](engine::ui::EventContext&) { fn(); });
  };
  on(v->m_btnCom->m_reviveBtn.get(), [this] {
    ClickButton(ReviveKind());
  });
  on(v->m_btnCom->m_freeBtn.get(), [this] { OnClickFreeBtn(); });
  on(v->m_btnCom->m_againBtn.get(), [this] { OnClickAgain(); });
  on(v->m_btnCom->m_exitBtn.get(), [this] { OnClickExit(); });
  on(v->m_gunupBtn.get(), [this] { OnClickGunUp(); });
  on(v->m_heroupBtn.get(), [this] { OnClickHeroUp(); });
  // Subscriptions, unlike the click handlers, would add up, hence one set at a time until
  // RemoveListener clears it.
  if (!m_subscriptions.empty()) return;
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::BUYSTATE, EventOwner(this), MethodTag("SetBuyState"),
                                                    [this] { SetBuyState(); });
}

void GameFailMediator::RemoveListener() {
  m_subscriptions.Clear();
}

void GameFailMediator::Update() {
  if (!m_shown || onBoard() || m_leaving) return;
  // Checked before the countdown, so a revive granted in the frame in which the last second runs
  // out still wins over the board.
  if (Main::Run().m_isReborn) {
    // The mode manager gives the loss's pause back on RESURGENCE. The offer
    // is over even while the screen's hide transition still plays.
    m_shown = !battle::GameFailReviveStep();
    return;
  }
  const double now = engine::Time::realtimeSinceStartup();
  // One step at most per call, and the next second counts from now: after a 3 s hitch the text
  // goes from 4 to 3, not to 1. An open purchase holds the countdown until BUYSTATE arrives or the
  // purchase is refused.
  if (now - m_exeTime < 1.0 || m_duringTime <= 0 || m_isBuyIng) return;
  --m_duringTime;
  m_exeTime = now;
  view()->m_timeLeft->SetText(CountdownText(m_duringTime));
  if (m_duringTime == 0) AfterReborn();
}

// Runs when the offer expires unused. Switching to the board page also ends Update's work and
// makes the offer's handlers return early.
void GameFailMediator::AfterReborn() {
  ++GlobalData::Instance().m_totalBattleFaile;
  GlobalEventRegistry::Send(EventName::POPFAILBOARD);
  SetPage(view()->m_c1, kBoardPage);
  ShowButtons(kBoardPage);
}

int GameFailMediator::ReviveKind() const {
  return static_cast<int>(m_first ? EN_KindType::e_ReBornPre : EN_KindType::e_CheapReborn);
}

std::string GameFailMediator::ReviveNotice(bool first, int kind) {
  const BuyManager::KindsInfo goods = BuyManager::GetKindsById(static_cast<EN_KindType>(kind));
  std::string price;
  // Diamonds and gold show the amount ChargeOf computes, other units the goods' own price. %g
  // prints six significant digits, so a float 0.99 reads "$0.99" and 1.0 reads "$1".
  switch (goods.goodUnit) {
    case GameDefine::EN_UnitType::UnitDiamond:
      price = std::to_string(BuyManager::ChargeOf(goods.goodUnit, goods.goodPrice)) + " diamonds";
      break;
    case GameDefine::EN_UnitType::UnitGold:
      price = std::to_string(BuyManager::ChargeOf(goods.goodUnit, goods.goodPrice)) + " gold";
      break;
    default: {
      char text[32];
      std::snprintf(text, sizeof text, "$%g", static_cast<double>(goods.goodPrice));
      price = text;
    }
  }
  return first ? price + " resurrection once, two additional\rmedical kits will be given"
               : price + " for one resurrection, two additional\rmedical kits will be given";
}

void GameFailMediator::ClickButton(int kind) {
  if (!m_shown || onBoard() || m_leaving) return;
  // Raised before the call, so that an answer arriving during GoodBuy can still clear it. With SDK
  // at 0 the countdown is not held.
  if (config::FunctionSwitch::Instance().SDK != 0) m_isBuyIng = true;
  // Bought at the goods' own price: a real-money pack is granted at once, one
  // priced in diamonds is charged first.
  if (BuyManager::GetInstance().GoodBuy(static_cast<EN_KindType>(kind)))
    PlayerDataManager::GetInstance().m_IsGameOver = false;
  else
    m_isBuyIng = false;  // refused: no purchase answer will come, the countdown goes on
}

void GameFailMediator::OnClickFreeBtn() {
  if (!m_shown || onBoard() || m_leaving || GameStatistics::data().beFreeReborn) return;
  AdvertManager* ads = AdvertManager::instance();
  if (!ads) return;
  // The video may outlast the screen, so the callback holds a handle and repeats the tap's checks
  // instead of relying on `this`.
  engine::Handle<GameFailMediator> self(this);
  ads->ShowRewardVedio("reborn", [self](bool earned) {
    GameFailMediator* m = self.get();
    // A reward that arrives once the offer is over revives nothing.
    if (!earned || !m || !m->m_shown || m->onBoard() || m->m_leaving) return;
    PlayerDataManager::GetInstance().m_IsGameOver = false;
    // Update picks this flag up and does the actual revive; beFreeReborn then bars a second free
    // one in this battle.
    Main::Run().m_isReborn = true;
    GameStatistics::data().beFreeReborn = true;
  });
}

void GameFailMediator::Leave(const std::string& nextScene, std::function<void()> loaded) {
  // Set first, so that further taps and Update do nothing while the scene changes.
  m_leaving = true;
  if (GameModeManager* modes = GameModeManager::Live()) modes->ReleaseFailPause();
  // The battle stays stopped until the scene has changed.
  engine::Time::SetTimeScale(0);
  battle::EndBattleRecords();
  // An empty name keeps the scene already chosen, which is how Again goes back to the level.
  if (!nextScene.empty()) GlobalData::Instance().m_nextScene = nextScene;
  // The callback captures nothing of this object, as the screen may be gone when the new scene is
  // ready.
  battle::LeaveBattle([loaded = std::move(loaded)] {
    engine::Time::SetTimeScale(1);
    if (loaded) loaded();
  });
}

void GameFailMediator::OnClickExit() {
  if (!onBoard() || m_leaving) return;
  // No callback is passed: leaving does not wait for the advert to end.
  if (AdvertManager* ads = AdvertManager::instance()) ads->ShowInterstitial("battleFail", nullptr);
  Leave("Menu", battle::OpenHall);
}

void GameFailMediator::OnClickGunUp() {
  if (!onBoard() || m_leaving) return;
  Leave("Menu", [] {
    GUIManager::Call(UINames::WEAPON_UI, true);
    GUIManager::Call(UINames::TOPMENU_UI, true);
    auto bottom = std::make_shared<ProxyData>();
    bottom->backType = 1;
    GUIManager::Call(UINames::BOTTOMMENU_UI, true, bottom);
  });
}

void GameFailMediator::OnClickAgain() {
  if (!onBoard() || m_leaving) return;
  // The same level again, in the mode it was played in: the mode's scene.
  if (GlobalData::CurModeType() == EN_MODETYPE::E_Infinite)
    GlobalData::SetModeType(EN_MODETYPE::E_Infinite);
  else
    GlobalData::levelNum(GlobalData::levelNum());
  Leave({}, {});
}
