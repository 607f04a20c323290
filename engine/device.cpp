/*
 * Answers from one record per context, so values set in one context do not reach another. The
 * identifier alone is worked out late: the first query derives and stores it, and later ones
 * return that copy until it is set or the application changes.
 */
#include "engine/device.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <optional>

#include "engine/context.h"
#include "engine/files.h"

namespace engine {
namespace {

struct DeviceState {
  NetworkReachability reachability = NetworkReachability::ViaLocalAreaNetwork;
  std::optional<std::string> id;
  std::string application;
  int width = 1280, height = 720;
};

DeviceState& State() { return Slot<DeviceState>(); }

}  // namespace

NetworkReachability Device::internetReachability() { return State().reachability; }
void Device::SetInternetReachability(NetworkReachability reachability) { State().reachability = reachability; }

std::string Device::uniqueIdentifier() {
  DeviceState& s = State();
  if (!s.id) {
    // An unreadable file and a blank one both end up empty here. Trailing line ends are cut
    // because they would otherwise become part of the HMAC key and change the id.
    std::string id = ReadFile("/etc/machine-id").value_or("");
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
    s.id = id.empty() ? "unknown" : AppSpecificId(id, s.application);
  }
  return *s.id;
}
void Device::SetUniqueIdentifier(std::string id) { State().id = std::move(id); }
void Device::SetApplicationId(std::string id) {
  DeviceState& s = State();
  s.application = std::move(id);
  // This also drops an id given to SetUniqueIdentifier, so a fixed id has to be set after the
  // application.
  s.id.reset();
}

std::string Device::AppSpecificId(std::string_view machineId, std::string_view applicationId) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), machineId.data(), static_cast<int>(machineId.size()),
       reinterpret_cast<const unsigned char*>(applicationId.data()), applicationId.size(), digest, &size);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < 16 && i < size; ++i) {
    // High half first: byte 0xa7 gives "a7".
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

int Device::screenWidth() { return State().width; }
int Device::screenHeight() { return State().height; }
void Device::SetScreenSize(int width, int height) {
  State().width = width;
  State().height = height;
}

}  // namespace engine
