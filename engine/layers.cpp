/*
 * Translates between layer numbers and names through a 32-entry table held in a context slot.
 */
#include "engine/layers.h"

#include <array>

#include "engine/context.h"

namespace engine {
namespace {
struct Names32 {
  std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
};
std::array<std::string, 32>& Names() { return Slot<Names32>().names; }
}  // namespace

int LayerNames::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so without this check an empty name would match one, 3 in
  // the starting table.
  if (name.empty()) return -1;
  auto& n = Names();
  // If two layers share a name, the lower number wins.
  for (int i = 0; i < 32; ++i)
    if (n[i] == name) return i;
  return -1;
}

std::string LayerNames::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return Names()[layer];
}

void LayerNames::Set(int layer, std::string name) {
  if (layer >= 0 && layer < 32) Names()[layer] = std::move(name);
}

}  // namespace engine
