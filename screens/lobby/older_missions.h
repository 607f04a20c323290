#pragma once
// The older menus' mission screen: the daily and the main-line missions as two
// lists of rows behind two tabs, with the rows' rewards and states, and the
// screen's own award pop-up after a collection. Collecting follows the mission
// screen's rules; the VIP and free-window missions wait for the network time.
//
// Layout (under the screen's object): tabs "BottomBoard/Mission/Tab1" (daily)
// and "Tab2" (main), each with "SelectImg" and "NewMess"; the lists
// "MissionScoll1/Scoll/Content" and "MissionScoll2/Scoll/Content"; the pop-up
// "AwardPop" with "Award1".."Award3" ("Icon", "Num", "board") and "CloseButton".
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/listeners.h"
#include "meta/mission_manager.h"

namespace engine {
class Object;
}

// One mission row: "Describe"; rewards "AwardPanel/Award1".."Award3" with
// "Icon", "Num" and "board"; state marks "StatePanel/State1".."State3" (State2
// holds "State_1" for a count and "State_2" otherwise); the collect button
// "StatePanel/State1/GetButton".
class MissionModel : public engine::Component {
 public:
  void Awake() override;
  void RefreshSingleMission(const STR_MissionContent& mission);
  // The collect button: the screen holding the row collects the row's mission.
  void Collect();
  const STR_MissionContent& mission() const { return m_mission; }

 private:
  STR_MissionContent m_mission;
};

class MissionUIManager : public engine::Component {
 public:
  static constexpr int kLists = 2;  // 0 daily, 1 main line
  std::string rowTemplate = "menu/MissionModel";
  float tabScaleFrom = 0.8f, tabScaleTime = 0.2f;  // the list shown by a tab grows to full size
  void Reflect(engine::Fields& f) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // A tab: plays the click and shows that list; the list already shown stays as it is.
  void ClickButton(int index);
  // Both lists and the tabs' red points.
  void RefreshAll();
  // MISSIONRECEIVEAWARD addressed to the screen.
  void ReceiveAward(const STR_MissionContent& mission);
  void AcceptNetTimeMsg(bool ok);
  void CloseAwardPop();

  int currentList() const { return m_current; }
  engine::Object* Content(int list) const;
  engine::Object* AwardPop() const;

 private:
  void ShowList(int index, bool grow);
  void FillList(int list, const std::vector<STR_MissionContent>& missions);
  // Grants m_pending; false when the mission manager refused it.
  bool Grant();
  void ShowAwards(const std::vector<GameDefine::ObjectInfo>& rewards);
  STR_MissionContent m_pending;
  bool m_waitingNetTime = false;
  engine::Subscriptions m_subscriptions;
  int m_current = 0;
};

// Registers the mission screen's components by class name.
void RegisterOlderMissionComponents();
