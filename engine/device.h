#pragma once
// Facts about the device the game runs on: network reachability, its unique id
// and the screen size. Headless values belong to the current context; tests
// set them.
#include <string>

namespace engine {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

class Device {
 public:
  // Reachable through the local network unless a test says otherwise.
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability reachability);

  // The id set for this run, else the machine's id ("/etc/machine-id"), else
  // "unknown".
  static std::string uniqueIdentifier();
  static void SetUniqueIdentifier(std::string id);

  // Screen size in pixels (default 1280 x 720).
  static int screenWidth();
  static int screenHeight();
  static void SetScreenSize(int width, int height);
};

}  // namespace engine
