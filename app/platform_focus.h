#pragma once
// The focus changes a device gives the application, as this desktop process
// meets them: the game gains focus once its start has reached the hall, loses
// it (and pauses) when the terminal stops the process (SIGTSTP), and is
// resumed and focused again when the process continues (SIGCONT).
namespace engine {
class World;
}

namespace app {

class PlatformFocus {
 public:
  // Takes SIGTSTP and SIGCONT for this process.
  PlatformFocus();
  ~PlatformFocus();
  PlatformFocus(const PlatformFocus&) = delete;
  PlatformFocus& operator=(const PlatformFocus&) = delete;

  // The first focus of the run, once the game shows.
  void Started(engine::World& world);
  // On the frame loop's thread, between frames: delivers a stop (focus lost,
  // paused, then the process stops) and a continue (resumed, focused).
  void Poll(engine::World& world);

 private:
  bool started_ = false;
};

}  // namespace app
