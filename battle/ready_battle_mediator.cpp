/*
 * Fills the pre-battle screen on each show and lends the shop base its two item widgets, which are
 * null while the typed view is missing.
 */
#include "battle/ready_battle_mediator.h"

#include <memory>

#include "battle/game_statistics.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "ui_packages/ReadyBattle.h"

ReadyBattle::UI_ReadyBattle* ReadyBattleMediator::view() const {
  // A failed cast leaves null in the cache, so the next call tries again; a found view is kept.
  if (!m_view) m_view = dynamic_cast<ReadyBattle::UI_ReadyBattle*>(GUIMediator::view());
  return m_view;
}

Common::UI_Com_buyHP* ReadyBattleMediator::medicalWidget() const {
  return view() ? view()->m_buyItemsCom->m_buyHPCom.get() : nullptr;
}

Common::UI_Com_buyAirbomb* ReadyBattleMediator::airBombWidget() const {
  return view() ? view()->m_buyItemsCom->m_buyAirbombCom.get() : nullptr;
}

void ReadyBattleMediator::OnShow() {
  auto* v = view();
  if (!v) return;
  FitToDesign({v->m_buyItemsCom.get(), v->m_startTargetCom.get()});
  SetBuyHandlers();
  GlobalEventRegistry::Send(EventText::SetBackBtn, true);
  auto bar = std::make_shared<ProxyData>();
  bar->mainIndex = 1;
  GUIManager::Call(UINames::BOTTOMMENU_UI, true, bar);
  // One level number serves all three objective texts, so they agree even though each is fetched
  // by its own call.
  const int level = GlobalData::levelNum();
  auto* targets = v->m_startTargetCom.get();
  targets->m_target1->SetText(MissionInfo::GetMissionInfo(level, 1));
  targets->m_target2->SetText(MissionInfo::GetMissionInfo(level, 2));
  targets->m_target3->SetText(MissionInfo::GetMissionInfo(level, 3));
  RefreshItemCount();
}
