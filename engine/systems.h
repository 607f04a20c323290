#pragma once
// Engine services that run once per frame phase (physics, navigation,
// animators, tweens, behaviour trees). They live in the current context and
// the world's frame loop calls them: the fixed-step ones after the
// components' fixed-step hooks of each step, the update ones after the
// components' per-frame hooks.
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/context.h"
#include "engine/handle.h"

namespace engine {

enum class FramePhase { FixedStep, Update };

// Order of the built-in update services; lower runs first.
namespace system_order {
inline constexpr int kBehaviourTrees = 100;
inline constexpr int kNavigation = 200;
inline constexpr int kAnimators = 300;
inline constexpr int kTweens = 400;
inline constexpr int kPhysics = 100;
inline constexpr int kPhysicsResync = 1000;  // after every update service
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

// A service's step in the current context's FrameSystems for as long as it lives.
class FrameService {
 public:
  FrameService(FramePhase phase, int order, FrameSystems::Fn fn);
  ~FrameService();
  FrameService(const FrameService&) = delete;
  FrameService& operator=(const FrameService&) = delete;

 private:
  int id_;
};

// Components a service works on, in the order they joined; gone ones drop out.
template <class T>
class HandleList {
 public:
  void Add(T* c) {
    for (auto& h : list_)
      if (h.get() == c) return;
    list_.push_back(Handle<T>(c));
  }
  void Remove(const T* c) {
    list_.erase(std::remove_if(list_.begin(), list_.end(), [c](const Handle<T>& h) { return !h || h.get() == c; }),
                list_.end());
  }
  // A copy, so that the callee may add or remove while the caller walks it.
  std::vector<Handle<T>> snapshot() const { return list_; }
  bool empty() const { return list_.empty(); }
  size_t size() const { return list_.size(); }

 private:
  std::vector<Handle<T>> list_;
};

// The current context's T if it was made; null otherwise (also without a context).
template <class T>
T* FindInContext() {
  return Context::HasCurrent() ? Context::Current().Find<T>() : nullptr;
}

}  // namespace engine
