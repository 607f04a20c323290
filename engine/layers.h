#pragma once
// Names of the 32 object layers, settable by the game. A context starts with
// the built-in names (0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water", 5 "UI").
#include <string>
#include <string_view>

namespace engine {

class LayerNames {
 public:
  // Layer number of a name; -1 if no layer has it.
  static int NameToLayer(std::string_view name);
  // Name of a layer number; empty if unnamed or out of range.
  static std::string LayerToName(int layer);
  static void Set(int layer, std::string name);
};

}  // namespace engine
