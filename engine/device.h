#pragma once
// Facts about the device the game runs on: network reachability, its unique id
// and the screen size. Headless values belong to the current context; tests
// set them.
#include <string>
#include <string_view>

namespace engine {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

class Device {
 public:
  // Reachable through the local network unless a test says otherwise.
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability reachability);

  // The id set for this run, else one derived for this application from the
  // machine's id ("/etc/machine-id"), else "unknown". The machine's id itself is
  // never handed out: the same machine gives each application its own id.
  static std::string uniqueIdentifier();
  static void SetUniqueIdentifier(std::string id);
  // The application the derived id is for (set by the game at start).
  static void SetApplicationId(std::string id);
  // The derivation: HMAC-SHA256 keyed with the machine's id over the
  // application's, its first 16 bytes as 32 lower-case hex digits.
  static std::string AppSpecificId(std::string_view machineId, std::string_view applicationId);

  // Screen size in pixels (default 1280 x 720).
  static int screenWidth();
  static int screenHeight();
  static void SetScreenSize(int width, int height);
};

}  // namespace engine
