/*
 * Drives the level-complete screen as a chain of callbacks. OnShow judges the level, fills the
 * panels from m_result, takes the experience road from the profile and only then grants the
 * result, so the later animation works on numbers taken beforehand. The title transition leads to
 * ShowStar, which goes on star by star and hands over to HandleExpAni; that one comes round again
 * through the level-up pop-up's callback until LevelEnd shows the buttons. m_showing ties each
 * link to the showing that started it, while m_finished and m_leaving decide whether a click
 * counts.
 */
#include "battle/game_success_mediator.h"

#include <cmath>
#include <memory>
#include <string>

#include "battle/game_statistics.h"
#include "battle/result_common.h"
#include "config/config_manager.h"
#include "engine/object.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/fgui_loader.h"
#include "framework/ui/graph_host.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/advert_manager.h"
#include "meta/pop_ui_manager.h"
#include "meta/reward_icons.h"
#include "meta/vip_manage.h"
#include "profile/player_data_manager.h"
#include "ui_packages/Common.h"
#include "ui_packages/GameSuccess.h"

namespace {

// A drop with this item id gets its name from InitDropItem itself, not from the items table.
constexpr std::int32_t kLuckBag = 1234;

// Takes a fraction: 0.25 gives "+25%". Rounding to the nearest percent keeps a float product just
// below a whole number from losing one.
std::string Bonus(float share) { return "+" + std::to_string(std::lround(share * 100)) + "%"; }

// Without a transition `done` runs at once, so a missing animation cannot stall the chain that
// ends in the buttons.
void Play(engine::ui::TransitionRef& t, std::function<void()> done = {}) {
  if (t)
    t->Play(std::move(done));
  else if (done)
    done();
}

}  // namespace

// The cast is done until it first succeeds; a null result is not kept, so a call before the view
// exists does no harm to later ones.
GameSuccess::UI_GameSuccess* GameSuccessMediator::view() const {
  if (!m_view) m_view = dynamic_cast<GameSuccess::UI_GameSuccess*>(GUIMediator::view());
  return m_view;
}

// n counts from 1, the array from 0. Null for other n and for a star whose effect object has not
// arrived.
engine::Object* GameSuccessMediator::starEffect(int n) const {
  return n >= 1 && n <= 3 ? m_starEffects[n - 1].get() : nullptr;
}

// Picks the bar by the page that IniEDG selected (1 for VIP), so it is meaningful only after
// IniEDG has run in this showing.
engine::ui::GProgressBar* GameSuccessMediator::Bar() const {
  auto* egd = view() ? view()->m_egdCom.get() : nullptr;
  if (!egd) return nullptr;
  const bool vip = egd->m_c1 && egd->m_c1->selectedIndex() == 1;
  return vip ? egd->m_expProgduan.get() : egd->m_expProgChang.get();
}

void GameSuccessMediator::OnInit() {
  FGUIMediator::OnInit();
  auto* title = view() ? view()->m_successTitleCom.get() : nullptr;
  if (!title) return;
  // The callbacks hold a handle instead of a bare `this`: an object delivered after the mediator
  // is gone is then simply not recorded.
  engine::Handle<GameSuccessMediator> self(this);
  HostAddressedObject(title->m_effect.get(), battle::kSuccessTitleEffect, [self](engine::Object* o) {
    if (auto* m = self.get()) m->m_levelUpEff = engine::Handle<engine::Object>(o);
  });
  engine::ui::GGraph* holders[3] = {title->m_effectStar1.get(), title->m_effectStar2.get(), title->m_effectStar3.get()};
  for (int i = 0; i < 3; ++i)
    HostAddressedObject(holders[i], battle::kStarEffect, [self, i](engine::Object* o) {
      if (auto* m = self.get()) m->m_starEffects[i] = engine::Handle<engine::Object>(o);
    });
}

void GameSuccessMediator::OnShow() {
  FGUIMediator::OnShow();
  auto* v = view();
  if (!v) return;
  // Raised before any animation starts, so callbacks that still carry the previous number fail
  // their check from here on.
  ++m_showing;
  m_finished = m_leaving = false;
  ReSize();
  AddListener();
  if (AdvertManager* ads = AdvertManager::instance()) ads->ShowInterstitial("battleSuccess", nullptr);
  battle::PlayEffect(m_levelUpEff.get());
  auto* title = v->m_successTitleCom.get();
  // Stars and buttons are hidden at each show, because ShowStar and EnableButton turn them on and
  // nothing else here turns them off again.
  for (auto* star : {title->m_star_1.get(), title->m_star_2.get(), title->m_star_3.get()})
    if (star) star->SetVisible(false);
  v->m_btnsCom->m_quitBtn->SetVisible(false);
  v->m_btnsCom->m_nextBtn->SetVisible(false);
  GlobalEventRegistry::Send(EventName::MUSICSTOP, true);
  AudioMusicManager::PlayEffectDefaultEmitter("BG_sucess");
  title->m_titleBg->m_titleBG2->m_levelNum->SetText(battle::MapTitle(GlobalData::levelNum()));

  // The three fill methods below read m_result, so the judging comes first. IniEDG also reads
  // level and experience from the profile, which must still be those from before the grant, and
  // sets the m_playerLevel handed to SetExeLv.
  m_result = battle::JudgeWonLevel();
  InitStarAndMission();
  IniEDG();
  InitDropItem();
  // The bar starts from the hero as it was; the level-up pop-ups count on from
  // the level before the gain.
  m_road = battle::ExperienceRoad::FromProfile(m_result.experience);
  m_extraExp = m_road->left();
  PopUiManager::GetInstance().SetExeLv(m_playerLevel);
  // Everything is stored before any animation, as one unit.
  battle::GrantWonLevel(m_result);

  // Nothing waits for this transition; only the title's one below leads on to the stars.
  Play(v->m_t0);
  engine::Handle<GameSuccessMediator> self(this);
  const int showing = m_showing;
  Play(title->m_t0, [self, showing] {
    if (auto* m = self.get(); m && m->m_showing == showing) m->ShowStar(1);
  });
}

void GameSuccessMediator::OnHide() { FGUIMediator::OnHide(); }

void GameSuccessMediator::ReSize() {
  auto* v = view();
  battle::ScaleToDesign(v->m_successTitleCom.get());
  battle::ScaleToDesign(v->m_egdCom.get());
  battle::ScaleToDesign(v->m_btnsCom.get());
}

void GameSuccessMediator::AddListener() {
  auto* btns = view()->m_btnsCom.get();
  // Set replaces the earlier handler, so calling this at every show leaves one handler per button.
  btns->m_quitBtn->onClick.Set([this](engine::ui::EventContext&) { OnClickQuit(); });
  btns->m_nextBtn->onClick.Set([this](engine::ui::EventContext&) { OnClickNext(); });
}

void GameSuccessMediator::InitStarAndMission() {
  auto* v = view();
  Common::UI_Com_target* targets[3] = {v->m_target1.get(), v->m_target2.get(), v->m_target3.get()};
  // This is a count, not a selection: with objectives 1 and 3 met, rows 1 and 3 are ticked below,
  // while ShowStar lights stars 1 and 2.
  m_finishMissionCount = m_result.stars;
  for (int n = 0; n < 3; ++n) {
    if (!targets[n]) continue;
    if (targets[n]->m_targetFinish) targets[n]->m_targetFinish->SetVisible(m_result.objectives[static_cast<size_t>(n)]);
    if (targets[n]->m_missionTxt) targets[n]->m_missionTxt->SetText(MissionInfo::GetMissionInfo(m_result.level, n + 1));
  }
}

void GameSuccessMediator::IniEDG() {
  auto* egd = view()->m_egdCom.get();
  if (egd->m_c1) egd->m_c1->SetSelectedIndex(m_result.vip ? 1 : 0);
  if (m_result.vip) {
    const VipManage& vip = VipManage::GetInstance();
    egd->m_expEtxt->SetText(Bonus(vip.GetExpAdd()));
    egd->m_goldEtxt->SetText(Bonus(vip.GetGoldAdd()));
    egd->m_diamonEtxt->SetText(Bonus(vip.GetDiamondAdd()));
  }
  egd->m_gold->SetText(std::to_string(m_result.shownGold));
  egd->m_diamond->SetText(std::to_string(m_result.shownDiamonds));
  auto& profile = PlayerDataManager::GetInstance();
  const auto& hero = profile.m_playerData;
  // At the top level (no level need) the bar stays full.
  const double bar = hero && hero->hero_MaxEXP > 0 ? hero->hero_cur_EXP / hero->hero_MaxEXP * 100.0 : 100.0;
  // Both bars get the value, so whichever one Bar() returns starts from the right place.
  egd->m_expProgChang->SetValue(bar);
  egd->m_expProgduan->SetValue(bar);
  m_playerLevel = static_cast<std::int32_t>(profile.GetPlayerLevel());
  egd->m_playerLv->SetText(std::to_string(m_playerLevel));
}

void GameSuccessMediator::InitDropItem() {
  auto* list = view()->m_rewardList.get();
  if (!list) return;
  // Cells of an earlier showing go back to the pool first; otherwise the new drops would be added
  // behind the old ones.
  list->RemoveChildrenToPool();
  const config::CSVReader& items = config::ConfigManager::GetCsvData("items");
  for (const DropItem& drop : m_result.drops) {
    auto* cell = dynamic_cast<Common::UI_Com_reward*>(list->AddItemFromPool());
    if (!cell) continue;
    if (cell->m_count) cell->m_count->SetText(std::to_string(GlobalData::GetDropCount(drop.itemCount)));
    if (cell->m_name)
      cell->m_name->SetText(drop.itemId == kLuckBag
                                ? std::string("Lucky Bag")
                                : items.getById(std::to_string(drop.itemId), "items_name").value_or("-1"));
    if (cell->m_icon) {
      // A pooled cell may still carry the flag from its last use, so it is cleared before the new
      // address is set.
      if (auto* loader = dynamic_cast<FGUILoader*>(cell->m_icon.get())) loader->addressed = false;
      cell->m_icon->SetUrl(IconManager::Instance().GetItemNameByItemId(drop.itemId));
    }
    if (cell->m_c1) cell->m_c1->SetSelectedIndex(meta::RewardQualityPage(drop.itemId));
  }
}

// With no objective met no star shows: the stars always match what is stored.
void GameSuccessMediator::ShowStar(int n) {
  // With two stars the calls run ShowStar(1), ShowStar(2), ShowStar(3); the last finds 3 > 2 and
  // passes on to the experience bar.
  if (n > m_finishMissionCount) {
    HandleExpAni();
    return;
  }
  auto* title = view()->m_successTitleCom.get();
  battle::PlayEffect(starEffect(n));
  if (n == 1) AudioMusicManager::PlayEffectDefaultEmitter("xx");
  engine::ui::GImage* stars[3] = {title->m_star_1.get(), title->m_star_2.get(), title->m_star_3.get()};
  engine::ui::TransitionRef* plays[3] = {&title->m_tstar1, &title->m_tstar2, &title->m_tstar3};
  if (stars[n - 1]) stars[n - 1]->SetVisible(true);
  engine::Handle<GameSuccessMediator> self(this);
  const int showing = m_showing;
  // The third star leaves the chain directly, so n stays within the three-element arrays above.
  Play(*plays[n - 1], [self, showing, n] {
    auto* m = self.get();
    if (!m || m->m_showing != showing) return;
    if (n == 3)
      m->HandleExpAni();
    else
      m->ShowStar(n + 1);
  });
}

// Takes one step of the road per call. A step that fills the bar waits for the pop-up's callback
// to call again; the last, partial step ends the sequence without waiting for its tween.
void GameSuccessMediator::HandleExpAni() {
  if (m_finished || !m_road || m_road->done()) {
    LevelEnd();
    return;
  }
  engine::ui::GProgressBar* bar = Bar();
  const battle::ExperienceRoad::Step step = m_road->Next();
  m_extraExp = m_road->left();
  if (!step.levelUp) {
    // The time grows with the target: a target of 40 takes 0.4 s, a full bar 1 s.
    if (bar) bar->TweenValue(step.barTarget, step.barTarget / 100.0f);
    LevelEnd();
    return;
  }
  engine::Handle<GameSuccessMediator> self(this);
  const int showing = m_showing;
  // The level is copied into the closure because `step` is gone by the time the tween ends.
  auto levelUp = [self, showing, level = step.level] {
    auto* m = self.get();
    if (!m || m->m_showing != showing) return;
    auto data = std::make_shared<ProxyData>();
    data->mainIndex = level;
    data->callback = [self, showing] {
      if (auto* again = self.get(); again && again->m_showing == showing) again->HandleExpAni();
    };
    GUIManager::Call(UINames::GAMELEVELUP_UI, true, data);
    // Emptied after the full bar, so the next step fills from 0 again.
    if (auto* b = m->Bar()) b->SetValue(0);
    // The label counts up with each level gained.
    m->view()->m_egdCom->m_playerLv->SetText(std::to_string(level));
  };
  // Without a bar the pop-up still opens, at once, and the remaining levels are not lost.
  if (bar)
    bar->TweenValue(100, 1.0f, levelUp);
  else
    levelUp();
}

void GameSuccessMediator::LevelEnd() {
  if (m_finished) return;
  // Set together with showing the buttons; both click handlers refuse to act before it.
  m_finished = true;
  EnableButton();
}

void GameSuccessMediator::EnableButton() {
  auto* btns = view()->m_btnsCom.get();
  btns->m_quitBtn->SetVisible(true);
  // The last level has no next one to offer.
  btns->m_nextBtn->SetVisible(GlobalData::nextLevelNum() >= 1);
}

void GameSuccessMediator::OnClickQuit() {
  if (m_leaving || !m_finished) return;
  // A second tap finds this set, so the records are ended and the battle left once per showing.
  m_leaving = true;
  battle::EndBattleRecords();
  GlobalData::Instance().m_nextScene = "Menu";
  battle::LeaveBattle(battle::OpenHall);
}

void GameSuccessMediator::OnClickNext() {
  // Read before levelNum(next) moves the current level on; a value below 1 means there is no level
  // to go to.
  const int next = GlobalData::nextLevelNum();
  if (m_leaving || !m_finished || next < 1) return;
  m_leaving = true;
  // The next battle starts from a fresh record: statistics, free revive, buff.
  battle::EndBattleRecords();
  GlobalData::levelNum(next);
  HideSelf();
  auto top = std::make_shared<ProxyData>();
  top->backType = 1;
  GUIManager::Call(UINames::TOPMENU_UI, true, top);
  GlobalEventRegistry::Send(EventText::SetBackBtn, true);
  GUIManager::Call(UINames::READYBATTLE_UI, true);
}
