#include "combat/actions/state_data.h"

#include "config/config_manager.h"
#include "config/row_binding.h"
#include "engine/context.h"

namespace {

struct StateRow {
  GameDefine::RoleActionType behave{};
  GameDefine::ActionEvent event{};
  GameDefine::RoleActionType end{};
  GameDefine::ConditiopnID condition{};
};

constexpr auto kStateRow =
    config::Bind<StateRow>(config::Int(&StateRow::behave, "BehaveID"), config::Int(&StateRow::event, "EventID"),
                           config::Int(&StateRow::end, "EndBehaveID"),
                           config::Int(&StateRow::condition, "ConditionID"));

}  // namespace

StateData& StateData::GetInstance() { return engine::Slot<StateData>(); }

StateData::StateData() {
  const auto& table = config::tables::StateTranslate::Instance();
  const int rows = table.num();
  for (int i = 0; i < rows; ++i) {
    StateRow row;
    kStateRow.ReadAt(table, i, row);
    m_ActionList.push_back(row.behave);
    m_EventList.push_back(row.event);
    m_EndActionList.push_back(row.end);
    m_ConditionIDList.push_back(row.condition);
  }
}
