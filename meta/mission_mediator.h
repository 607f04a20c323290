#pragma once
// The mission screen (MISSION_UI): the daily or the current main-line missions
// with their rewards and progress; collecting grants the rewards, reorders the
// list, refreshes the red points and shows the reward pop-up. The VIP mission
// and the free-window missions are collected only after the network time
// answers: the VIP one once per network day, a window one inside its window.
// Only a collect press waits for that answer: answers asked for by other
// screens collect nothing.
#include <cstdint>

#include "engine/clock.h"
#include "engine/listeners.h"
#include "framework/ui/gui_mediator.h"
#include "meta/mission_manager.h"

// The rules shared by the mission screens for the missions that wait for the network time.
namespace mission_collect {
inline constexpr const char* kSyncDialog = "Please network to synchronize the local time";
// The VIP mission and the three free-energy window missions.
bool NeedsNetTime(MissionDataManager::EN_missionConditionId id);
bool IsEnergyWindow(MissionDataManager::EN_missionConditionId id);
// The window (0..2) an energy-window mission is collected in at the network
// time `net`: its own window, when `net` lies in it (ends included) on the
// device's date `local`; -1 otherwise.
int EnergyWindow(MissionDataManager::EN_missionConditionId id, const engine::DateTime& net,
                 const engine::DateTime& local);
// Marks that window taken and stores the windows.
void TakeEnergyWindow(int window);
// The date as Year x 10000 + Month x 100 + Day.
int DateNumber(int year, int month, int day);
}  // namespace mission_collect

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
  engine::Subscription m_netTime;
  bool m_waitingNetTime = false;  // a collect press waits for GETNETTIMERESULT
  mutable Mission::UI_Mission* m_view = nullptr;
};
