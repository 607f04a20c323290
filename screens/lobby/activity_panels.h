#pragma once
// The task panels of the activity centre's activity tab, one per activity mode
// (1 day-chapters, 2 and 3 one task tied to a weapon, 4, 6 and 7 task lists,
// 5 texts only).
//
// A claim asks the game server's clock first and is granted only inside the
// activity's window by that clock, and only while the task is still waiting
// to be claimed when the answer comes (a second tap meanwhile sends nothing).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/http.h"
#include "framework/data/game_define.h"
#include "meta/pop_buy_boards.h"  // AwardItem, the reward cell
#include "meta/ud_act.h"

// Fills a reward cell ("Background", "Icon", "Text") and shows it.
void ShowRewardCell(engine::Object* cell, const GameDefine::ObjectInfo& info);

// What a claim grants and marks: the reward list `rewardList` of activity
// `actId`, then the tasks `tasks` become Got.
struct ActClaim {
  std::int32_t actId = 0;
  std::int32_t rewardList = 0;
  std::vector<size_t> tasks;
};

// Sends the server clock request for a claim; `done` runs after a granted
// claim. Answers false when a claim of the same object is on its way.
class ClaimButton {
 public:
  bool Send(engine::Component* owner, ActClaim claim, std::function<void()> done);
  bool waiting() const { return m_waiting; }

 private:
  bool m_waiting = false;
};

class UIActMode : public engine::Component {
 public:
  std::int32_t m_modeID = 0;
  // Made once: items for the mode's task set.
  virtual void Create() {}
  virtual void Refresh(const UDAct& act) = 0;

 protected:
  void SetTimeLine(const UDAct& act);
  void SetText(const char* path, const std::string& text);
};

// A list item that claims a reward list of an activity.
class UIClaimItem : public engine::Component {
 public:
  virtual void Refresh(const UDAct& act, std::int32_t index) = 0;
  virtual void GetAward() = 0;
  std::int32_t m_actId = 0;
  std::int32_t m_index = 0;
  std::vector<GameDefine::ObjectInfo> m_awards;

 protected:
  // Claims the list and the tasks; the item redraws itself when granted.
  void Claim(std::int32_t rewardList, std::vector<size_t> tasks);
  ClaimButton m_claim;
};

class UITaskItem : public UIClaimItem {
 public:
  void Refresh(const UDAct& act, std::int32_t index) override;
  void GetAward() override;
};

// Chapter item i shows tasks 2i and 2i + 1.
class UIChapterItem : public UIClaimItem {
 public:
  void Refresh(const UDAct& act, std::int32_t index) override;
  void GetAward() override;
};

// Makes `count` items of a template under a panel's list and refreshes them.
class ActModeItems : public UIActMode {
 protected:
  template <class Item>
  void MakeItems(const char* resource, size_t count);
  void RefreshItems(const UDAct& act);
  std::vector<engine::Handle<UIClaimItem>> m_items;
};

// Modes 4, 6, 7: a task list.
class ActModeList : public ActModeItems {
 public:
  void Create() override;
  void Refresh(const UDAct& act) override;
};

// Mode 1: day-chapters of two tasks.
class ActModeOne : public ActModeItems {
 public:
  void Create() override;
  void Refresh(const UDAct& act) override;
};

// Modes 2 and 3: one task tied to a weapon, with a way to the shop.
class ActModeWeapon : public UIActMode {
 public:
  std::int32_t WeaponId() const { return m_modeID == 2 ? 1304 : 1205; }
  std::int32_t ShopKind() const { return m_modeID == 2 ? 23 : 37; }
  void Create() override;
  void Refresh(const UDAct& act) override;
  void GotoShop();
  void GetAward();

 private:
  std::int32_t m_actId = 0;
  ClaimButton m_claim;
};

// Mode 5: texts only.
class ActModeFive : public UIActMode {
 public:
  void Refresh(const UDAct& act) override;
};

// The panel component of a mode (1 to 7) added to its object.
UIActMode* AddActModePanel(engine::Object* panel, std::int32_t mode);
