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
  // Entries are matched by slot and generation, without resolving them.
  void Add(T* c) {
    for (auto& h : list_)
      if (Same(h, c)) return;
    // Entries of components gone without a disable are dropped now and then.
    if (list_.size() >= 2 * pruned_ + 16) Prune();
    list_.push_back(Handle<T>(c));
  }
  void Remove(const T* c) {
    list_.erase(std::remove_if(list_.begin(), list_.end(), [c](const Handle<T>& h) { return Same(h, c); }),
                list_.end());
  }
  // A copy, so that the callee may add or remove while the caller walks it.
  std::vector<Handle<T>> snapshot() const { return list_; }
  bool empty() const { return list_.empty(); }
  size_t size() const { return list_.size(); }

 private:
  static bool Same(const Handle<T>& h, const T* c) {
    return h.index() == c->slot() && h.generationId() == c->generation();
  }
  void Prune() {
    list_.erase(std::remove_if(list_.begin(), list_.end(), [](const Handle<T>& h) { return !h; }), list_.end());
    pruned_ = list_.size();
  }
  std::vector<Handle<T>> list_;
  size_t pruned_ = 0;
};

// The current context's T if it was made; null otherwise (also without a context).
template <class T>
T* FindInContext() {
  return Context::HasCurrent() ? Context::Current().Find<T>() : nullptr;
}

}  // namespace engine
