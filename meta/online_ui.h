#pragma once
// The older canvas panel of today's online-time rewards ("common/OnlineUI"):
// one row ("common/ActivityItem") per step with its reward cells, a countdown
// while the step is counted towards, a claim button while it is claimable and
// a claimed mark. The rows are built once, when the panel is created; showing
// the panel again only redraws their states.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "framework/data/game_define.h"

class ActivityItem;

class OnlineUI : public engine::Component {
 public:
  static constexpr float m_intervalTime = 0.99f;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  ActivityItem* CreateItem();
  void CloseUI();

  std::vector<std::int32_t> m_rewardsArray;
  std::vector<engine::Handle<ActivityItem>> m_itemArray;
  float m_beginTime = 0;

 private:
  void ShowStates();
};

class ActivityItem : public engine::Component {
 public:
  static constexpr const char* kNotStarted = "has not started";
  void Awake() override;
  void CreateAward(std::int32_t award_id);
  // Shows a state (0 waiting, 1 counting, 2 claimable, 3 claimed) of step
  // `id`; nothing when that state is already shown.
  void UpdateUI(std::int32_t state, std::int32_t id);
  // In state 1: "Remaining Time: <color=#00ff00>mm:ss</color>".
  void UpdateTime(float time);
  // The claim: grants every reward of the step once, only while the step is
  // stored claimable.
  void GetAward();
  // "mm:ss" of the seconds left, on whole seconds, never negative.
  static std::string TimeText(float secondsLeft);

  std::int32_t m_awardID = 0;
  std::vector<GameDefine::ObjectInfo> m_awards;
  std::int32_t m_id = 0;
  std::int32_t m_state = 0;

 private:
  void Show(std::string_view path, bool shown);
};

void RegisterOnlinePanel();
