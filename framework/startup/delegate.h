#pragma once
// A multicast callback list (the rule for changes during a call is that of
// engine::ListenerList): subscribers added during a call are first told by
// the next call, and subscribers removed during a call (even the running one)
// are not told after removal.
#include <cstddef>
#include <functional>
#include <utility>

#include "engine/listeners.h"

template <class... Args>
class Delegate {
 public:
  using Fn = std::function<void(Args...)>;
  using Id = std::size_t;

  Id Add(Fn fn) {
    list_.Add(++next_, std::move(fn));
    return next_;
  }
  // False when no subscriber has this id.
  bool Remove(Id id) { return list_.Remove(id); }
  // Removes every subscriber.
  void Clear() { list_.Clear(); }
  bool empty() const { return list_.empty(); }
  std::size_t size() const { return list_.size(); }

  void operator()(Args... args) { list_.Send(args...); }

 private:
  engine::Listeners<void(Args...), Id> list_;
  Id next_ = 0;
};
