#pragma once
// The transitions of the player's action machine (table StateTranslate), in
// row order as four lists of equal length: the action that must be active,
// the event that triggers the row, the action to start and how the active
// action is left.
#include <cstddef>
#include <vector>

#include "framework/data/game_define.h"

class StateData {
 public:
  // The current context's table, read on first use.
  static StateData& GetInstance();
  // Reads every row of StateTranslate.
  StateData();

  std::size_t size() const { return m_ActionList.size(); }

  std::vector<GameDefine::RoleActionType> m_ActionList;
  std::vector<GameDefine::ActionEvent> m_EventList;
  std::vector<GameDefine::RoleActionType> m_EndActionList;
  std::vector<GameDefine::ConditiopnID> m_ConditionIDList;
};
