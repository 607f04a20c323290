#include "engine/context.h"

#include <algorithm>

namespace engine {

namespace detail {
std::size_t NextContextSlotId() {
  static std::size_t next = 0;
  return next++;
}
}  // namespace detail

Context::Context() : previous_(s_current) {
  s_current = this;
  Publish(this);
}

Context::~Context() {
  ending_ = true;
  // Newest first; a slot made while another is destroyed is destroyed too.
  while (!order_.empty()) {
    const std::size_t id = order_.back();
    order_.pop_back();
    std::shared_ptr<void> value = std::move(slots_[id]);
    Forget();
    value.reset();
  }
  Forget();
  if (s_current == this) {
    s_current = previous_;
    Publish(s_current);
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
    Forget();
  }
  order_.push_back(id);
  old.reset();  // after the new value is in place: its destructor may look it up
}

void Context::Drop(std::size_t id) {
  if (id >= slots_.size() || !slots_[id]) return;
  order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
  std::shared_ptr<void> old = std::move(slots_[id]);
  Forget();
  old.reset();
}

std::size_t Context::NewCacheNumber() {
  static std::size_t last = 0;
  return ++last;
}

void Context::Cache(std::size_t n, void* p) {
  if (n >= cache_.size()) cache_.resize(n + 1, nullptr);
  cache_[n] = p;
  if (s_current == this) Publish(this);
}

// Before a slot goes: nothing cached may point into it.
void Context::Forget() {
  cache_.clear();
  if (s_current == this) Publish(this);
}

void Context::Publish(const Context* c) {
  ++s_cacheEpoch;
  s_cacheData = c ? c->cache_.data() : nullptr;
  s_cacheSize = c ? c->cache_.size() : 0;
}

void Context::NoContext() { throw std::logic_error("no context: build one before using the game's services"); }

}  // namespace engine
