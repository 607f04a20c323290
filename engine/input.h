#pragma once
// Keyboard state of the current frame. The platform (or a test) reports key
// presses and releases between frames; during the next frame the key reads as
// having gone down or up that frame. Keys are named by text ("g", "space").
#include <string>
#include <string_view>

namespace engine {

class Keyboard {
 public:
  // The key goes down (up) in the next frame.
  static void Press(std::string_view key);
  static void Release(std::string_view key);
  // Went down / up in this frame; held since it went down.
  static bool GetKeyDown(std::string_view key);
  static bool GetKeyUp(std::string_view key);
  static bool GetKey(std::string_view key);
};

}  // namespace engine
