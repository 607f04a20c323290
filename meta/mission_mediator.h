#pragma once
// The mission screen (MISSION_UI): the daily or the current main-line missions
// with their rewards and progress; collecting grants the rewards, reorders the
// list, refreshes the red points and shows the reward pop-up. The VIP mission
// and the free-window missions are collected only after the network time
// answers: the VIP one once per network day, a window one inside its window.
// Only a collect press waits for that answer: answers asked for by other
// screens collect nothing.
#include <cstdint>

#include "framework/ui/gui_mediator.h"
#include "meta/mission_manager.h"

namespace Mission {
class UI_Mission;
class UI_Com_mission;
}  // namespace Mission

class MissionMediator : public FGUIMediator {
 public:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;

  Mission::UI_Mission* view() const;
  MissionDataManager::EN_MissionType m_currentType = MissionDataManager::EN_MissionType::e_daily;
  STR_MissionContent m_currentContent;

  void ReSize();
  void InitList();
  void RefreshList();
  void RefreshRedPoint();
  void OnDailyTabChanged();
  void OnMainTabChanged();
  void AcceptNetTimeMsg(bool ok);
  // Collects m_currentContent; false when the mission manager refused it.
  bool ReceiveAward();
  // Renders row `index` of the current list into a mission cell.
  void RenderListItem(int index, engine::ui::GObject* item);
  // The collect button of a row.
  void Collect(const STR_MissionContent& content);

 private:
  const std::vector<STR_MissionContent>& CurrentList() const;
  void ShowDialog();
  void AddListener();
  void RemoveListener();
  bool m_listening = false;
  bool m_waitingNetTime = false;  // a collect press waits for GETNETTIMERESULT
  mutable Mission::UI_Mission* m_view = nullptr;
};
