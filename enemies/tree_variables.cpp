#include "enemies/tree_variables.h"

#include <string_view>

#include "engine/bt/bt.h"

namespace {
// Asset values of these types can only say that nothing is held yet.
template <class T>
void RegisterListType(const char* name) {
  engine::bt::VariableTypes::Register<T>(
      name,
      [](std::string_view text) -> std::optional<T> {
        if (text == "null" || text.empty()) return T{};
        return std::nullopt;
      },
      [](const T& v) { return v.ToString(); });
}
}  // namespace

void RegisterTreeVariableTypes() {
  RegisterListType<SharedVec3List>("SharedVec3List");
  RegisterListType<SharedDicVec3>("SharedDicVec3");
  RegisterListType<SharedFloatDic>("SharedFloatDic");
  RegisterListType<SharedListStr>("SharedListStr");
}
