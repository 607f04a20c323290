#pragma once
// Engine services that run once per frame phase (physics, navigation,
// animators, tweens, behaviour trees). They live in the current context and
// the world's frame loop calls them: the fixed-step ones after the
// components' fixed-step hooks of each step, the update ones after the
// components' per-frame hooks.
#include <functional>
#include <vector>

namespace engine {

enum class FramePhase { FixedStep, Update };

// Order of the built-in update services; lower runs first.
namespace system_order {
inline constexpr int kBehaviourTrees = 100;
inline constexpr int kNavigation = 200;
inline constexpr int kAnimators = 300;
inline constexpr int kTweens = 400;
inline constexpr int kPhysics = 100;
}  // namespace system_order

class FrameSystems {
 public:
  using Fn = std::function<void()>;
  // Adds a service step; returns an id for Remove.
  int Add(FramePhase phase, int order, Fn fn);
  void Remove(int id);
  void Run(FramePhase phase);
  // Runs the phase of the current context's services (none without a context).
  static void RunCurrent(FramePhase phase);

 private:
  struct Entry {
    int id;
    FramePhase phase;
    int order;
    Fn fn;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

}  // namespace engine
