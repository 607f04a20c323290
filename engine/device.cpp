#include "engine/device.h"

#include <optional>

#include "engine/context.h"
#include "engine/files.h"

namespace engine {
namespace {

struct DeviceState {
  NetworkReachability reachability = NetworkReachability::ViaLocalAreaNetwork;
  std::optional<std::string> id;
  int width = 1280, height = 720;
};

DeviceState& State() { return Slot<DeviceState>(); }

}  // namespace

NetworkReachability Device::internetReachability() { return State().reachability; }
void Device::SetInternetReachability(NetworkReachability reachability) { State().reachability = reachability; }

std::string Device::uniqueIdentifier() {
  DeviceState& s = State();
  if (!s.id) {
    std::string id = ReadFile("/etc/machine-id").value_or("");
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
    s.id = id.empty() ? "unknown" : id;
  }
  return *s.id;
}
void Device::SetUniqueIdentifier(std::string id) { State().id = std::move(id); }

int Device::screenWidth() { return State().width; }
int Device::screenHeight() { return State().height; }
void Device::SetScreenSize(int width, int height) {
  State().width = width;
  State().height = height;
}

}  // namespace engine
