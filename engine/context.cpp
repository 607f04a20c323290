#include "engine/context.h"

#include <algorithm>

namespace engine {

namespace detail {
std::size_t NextContextSlotId() {
  static std::size_t next = 0;
  return next++;
}
}  // namespace detail

Context::Context() : previous_(s_current) { s_current = this; }

Context::~Context() {
  // Newest first; a slot made while another is destroyed is destroyed too.
  while (!order_.empty()) {
    const std::size_t id = order_.back();
    order_.pop_back();
    std::shared_ptr<void> value = std::move(slots_[id]);
    value.reset();
  }
  if (s_current == this) {
    s_current = previous_;
  } else {
    // Ended out of order: unlink from the chain of contexts made after it.
    for (Context* c = s_current; c; c = c->previous_) {
      if (c->previous_ == this) {
        c->previous_ = previous_;
        break;
      }
    }
  }
}

void Context::Put(std::size_t id, std::shared_ptr<void> value) {
  if (id >= slots_.size()) slots_.resize(id + 1);
  std::shared_ptr<void> old = std::move(slots_[id]);
  slots_[id] = std::move(value);
  if (old) {
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
  }
  order_.push_back(id);
  old.reset();  // after the new value is in place: its destructor may look it up
}

void Context::Drop(std::size_t id) {
  if (id >= slots_.size() || !slots_[id]) return;
  order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
  std::shared_ptr<void> old = std::move(slots_[id]);
  old.reset();
}

void Context::NoContext() { throw std::logic_error("no context: build one before using the game's services"); }

}  // namespace engine
