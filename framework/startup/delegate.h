#pragma once
// A multicast callback list. Invocation works on a snapshot: subscribers
// added during a call are first told by the next call, and subscribers
// removed during a call (even the running one) are not told after removal.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class... Args>
class Delegate {
 public:
  using Fn = std::function<void(Args...)>;
  using Id = std::size_t;

  Id Add(Fn fn) {
    auto e = std::make_shared<Entry>();
    e->id = ++next_;
    e->fn = std::move(fn);
    entries_.push_back(std::move(e));
    return next_;
  }
  // False when no subscriber has this id.
  bool Remove(Id id) {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i]->id == id) {
        entries_[i]->removed = true;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    return false;
  }
  // Removes every subscriber, one by one.
  void Clear() {
    while (!entries_.empty()) Remove(entries_.front()->id);
  }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  void operator()(Args... args) const {
    auto snapshot = entries_;
    for (const auto& e : snapshot)
      if (!e->removed) e->fn(args...);
  }

 private:
  struct Entry {
    Id id = 0;
    Fn fn;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  Id next_ = 0;
};
