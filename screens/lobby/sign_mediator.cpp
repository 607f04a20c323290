/*
 * Draws the online-time reward rows and pays a step when its button is pressed. Row data comes
 * from two places joined by row index: the reward table gives the rewards, SaveManager gives the
 * threshold, the state and the time counted so far. OnShow subscribes, brings the saved online
 * data up to date, installs the row renderer and then sets the row count. Countdown events redraw
 * the list the same way. Claim grants and stores first, redraws, and only then starts the icon
 * flights, so the animation never decides what is paid.
 */
#include "screens/lobby/sign_mediator.h"

#include <cmath>
#include <cstdio>

#include "config/config_manager.h"
#include "engine/random.h"
#include "engine/tween/tween.h"
#include "engine/prefs_batch.h"
#include "engine/ui/ui.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/fgui_loader.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/add_object_manager.h"
#include "meta/rank_manager.h"
#include "meta/reward_icons.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "ui_packages/Sign.h"

namespace {

// Icons per flight; a claim starts two flights, so up to ten icons are in the air.
constexpr int kFlyIcons = 5;

std::string Money(std::int32_t amount) { return "[color=#FFFFFF,#9DAAB0]" + std::to_string(amount) + "[/color]"; }

// Table ids start at 1 while rows start at 0, so row 0 reads id "1". The order of the result
// matters: the first two entries are drawn, but Claim grants them all.
std::vector<GameDefine::ObjectInfo> RowRewards(int index) {
  const auto& table = config::tables::online_time_reward::Instance();
  return RankManager::GetReward(table.getIntById(std::to_string(index + 1), "reward_ID"));
}

void ShowReward(Sign::UI_Com_rewardSignItem* cell, const std::vector<GameDefine::ObjectInfo>& rewards, size_t n) {
  if (!cell) return;
  // A step with fewer rewards than cells leaves the spare cell hidden.
  cell->SetVisible(n < rewards.size());
  if (n >= rewards.size()) return;
  meta::ShowRewardCell({cell, cell->m_icon.get(), cell->m_name.get(), cell->m_c1}, rewards[n]);
}

}  // namespace

// The cast is done once and kept. If it fails, m_view stays null and the next call tries again,
// which is why callers test the result.
Sign::UI_Sign* SignMediator::view() const {
  if (!m_view) m_view = dynamic_cast<Sign::UI_Sign*>(GUIMediator::view());
  return m_view;
}

// Rounding to whole seconds before splitting keeps the two fields consistent: 59.6 becomes 60 and
// reads "01:00". Minutes are not wrapped into hours, so 3725 reads "62:05".
std::string SignMediator::CountdownText(float secondsLeft) {
  const long total = secondsLeft > 0 ? std::lround(secondsLeft) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld", total / 60, total % 60);
  return text;
}

// A part minute is dropped: 300 gives 5 and 90 gives 1.
std::string SignMediator::ThresholdText(float seconds) {
  return "TOTAL LOGIN [color=#F86321]" + std::to_string(static_cast<int>(seconds) / 60) + "[/color] \rMINUTES";
}

// Shrinks both parts on screens narrower than the 720 by 1280 design and never enlarges them. At
// 1080 by 2400 the width scales to 576, so the factor is 0.8; at 1080 by 1920 it is exactly 1. The
// height check also prevents a division by zero.
void SignMediator::OnInit() {
  auto* v = view();
  auto* root = engine::ui::GRoot::inst();
  if (!v || !root || root->height() <= 0) return;
  const float f = (root->width() / (root->height() / 1280.0f)) / 720.0f;
  const float s = f < 1 ? f : 1;
  if (v->m_signList) v->m_signList->SetScale(s, s);
  if (v->m_signTopCom) v->m_signTopCom->SetScale(s, s);
}

void SignMediator::OnShow() {
  AddListener();
  RefreshMoney();
  SaveManager& save = SaveManager::Instance();
  save.SaveOnlineData();
  save.LoadOnlineData();
  // The renderer must be in place before RefreshList sets the row count, because it is what fills
  // the rows.
  if (auto* v = view(); v && v->m_signList) {
    v->m_signList->RemoveChildrenToPool();
    v->m_signList->itemRenderer = [this](int index, engine::ui::GObject* item) { RenderRow(index, item); };
  }
  RefreshList();
}

void SignMediator::OnHide() { RemoveListener(); }

void SignMediator::AddListener() {
  if (auto* v = view(); v && v->m_closeBtn)
    v->m_closeBtn->onClick.Set([](engine::ui::EventContext&) { GUIManager::Call(UINames::SIGN_UI, false); });
  // A second call without a hide in between must not subscribe twice. The close handler above
  // needs no such guard, since Set replaces the previous one.
  if (!m_subscriptions.empty()) return;
  m_subscriptions += GlobalEventRegistry::Subscribe(EventText::UpdateCountdown, EventOwner(this), "UpdateCountdown",
                                                    [this] { RefreshList(); });
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::PLAYERDATACHANGE, EventOwner(this), "RefreshMoney",
                                                    [this] { RefreshMoney(); });
}

void SignMediator::RemoveListener() {
  m_subscriptions.Clear();
}

void SignMediator::RefreshMoney() {
  auto* v = view();
  if (!v || !v->m_signTopCom) return;
  auto& profile = PlayerDataManager::GetInstance();
  if (v->m_signTopCom->m_coinTxt) v->m_signTopCom->m_coinTxt->SetText(Money(profile.GoldMoney()));
  if (v->m_signTopCom->m_diamondTxt) v->m_signTopCom->m_diamondTxt->SetText(Money(profile.Diamonds()));
}

void SignMediator::RefreshList() {
  auto* v = view();
  if (!v || !v->m_signList) return;
  v->m_signList->SetNumItems(config::tables::online_time_reward::Instance().num());
}

void SignMediator::RenderRow(int index, engine::ui::GObject* item) {
  auto* row = dynamic_cast<Sign::UI_Com_rewardSign*>(item);
  if (!row) return;
  const SaveManager& save = SaveManager::Instance();
  const auto rewards = RowRewards(index);
  const size_t i = static_cast<size_t>(index);
  // A table row with no saved entry falls back to threshold 0 and state 0, which also makes it
  // unclaimable.
  const float threshold = i < save.m_onlineCondition.size() ? save.m_onlineCondition[i] : 0.f;
  const std::int32_t state = i < save.OnlineStates.size() ? save.OnlineStates[i] : 0;
  if (row->m_notce) row->m_notce->SetText(ThresholdText(threshold));
  ShowReward(row->m_reward1.get(), rewards, 0);
  ShowReward(row->m_reward2.get(), rewards, 1);
  if (row->m_c1) row->m_c1->SetSelectedIndex(state);
  // Only state 1 counts down: a threshold of 600 with 475.2 seconds online leaves 124.8, shown as
  // "02:05".
  if (state == 1 && row->m_receiveTime) row->m_receiveTime->SetText(CountdownText(threshold - save.OnlineTime));
  // Rows are rendered again on every refresh, so the handler is replaced rather than added;
  // otherwise one press could claim several times or for an old index.
  if (row->m_receiveBtn) row->m_receiveBtn->onClick.Set([this, index](engine::ui::EventContext&) { Claim(index); });
}

bool SignMediator::Claim(int index) {
  SaveManager& save = SaveManager::Instance();
  const size_t i = static_cast<size_t>(index);
  // Only a claimable step pays: a button shown by mistake in another state grants nothing.
  if (index < 0 || i >= save.OnlineStates.size() || save.OnlineStates[i] != 2) return false;
  {
    // The grants and the new state share one batch, which closes with this block before the list
    // is redrawn. State 3 fails the check above, so a second press pays nothing.
    engine::PrefsBatch batch;
    for (const auto& info : RowRewards(index)) AddObjectManager::Instance().AddObjectByObjectInfo(info);
    save.SetOnlineStates(index, 3);
  }
  RefreshList();
  AudioMusicManager::PlayEffectDefaultEmitter("hd");
  auto* v = view();
  auto* row = v && v->m_signList ? dynamic_cast<Sign::UI_Com_rewardSign*>(v->m_signList->GetChildAt(index)) : nullptr;
  auto* top = v ? v->m_signTopCom.get() : nullptr;
  Fly(row ? row->m_reward1.get() : nullptr, top ? top->m_diamond.get() : nullptr, "Com_diamondFly", kFlyIcons);
  Fly(row ? row->m_reward2.get() : nullptr, top ? top->m_coin.get() : nullptr, "Com_coinFly", kFlyIcons);
  return true;
}

// Without both end points no icon is made, but the delayed event below is still sent, so each
// claim sends it twice.
void SignMediator::Fly(engine::ui::GObject* from, engine::ui::GObject* to, const std::string& item, int count) {
  auto* v = view();
  if (v && from && to) {
    // The two cells sit under different parents, so both positions are converted to the view's
    // space, where the icons are added.
    const engine::ui::Vec2 start = v->GlobalToLocal(from->LocalToGlobal({0, 0}));
    const engine::ui::Vec2 end = v->GlobalToLocal(to->LocalToGlobal({0, 0}));
    for (int n = 0; n < count; ++n) {
      engine::ui::GObject* icon = engine::ui::UIPackage::CreateObject("Common", item);
      if (!icon) continue;
      v->AddChild(icon);
      const float sx = start.x + engine::Random::Range(-0.5f, 0.5f);
      const float sy = start.y + engine::Random::Range(-0.5f, 0.5f);
      icon->SetXY(sx, sy);
      // The tween callbacks hold a handle, not the raw pointer, because the icon may be disposed
      // before the flight ends.
      engine::Handle<engine::ui::GObject> handle(icon);
      auto move = engine::tween::FloatFrom(
          0, 1, 0.4f,
          [handle, sx, sy, end](float t) {
            if (auto* o = handle.get()) o->SetXY(sx + (end.x - sx) * t, sy + (end.y - sy) * t);
          },
          icon);
      // The random delay spreads the icons out. With the 0.4 second flight the last one lands
      // after at most 0.6 seconds, ahead of the event at one second when time runs at normal
      // speed.
      move->SetEase(engine::tween::Ease::InOutQuart).SetDelay(engine::Random::Range(0.1f, 0.2f));
      move->OnComplete([handle] {
        if (auto* o = handle.get()) {
          if (auto* parent = o->parent()) parent->RemoveChild(o);
          o->Dispose();
        }
      });
    }
  }
  // The follow-up runs on real time and outlives the screen's showing.
  auto after = engine::tween::NewSequence();
  // The callback captures nothing, so it does not depend on this mediator still existing.
  after->AppendInterval(1.0f).AppendCallback([] { GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE); });
  after->SetUpdate(true);
}
