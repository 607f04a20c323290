#pragma once
// The one live instance of a scene component type in the current context: set
// when it wakes, cleared only by that same instance when it goes. Held by
// handle, so a destroyed instance reads as none; none without a context.
#include "engine/context.h"
#include "engine/handle.h"

namespace engine {

template <class T>
class LiveInstance {
 public:
  static T* Get() {
    if (!Context::HasCurrent()) return nullptr;
    const LiveInstance* s = Context::Current().Find<LiveInstance>();
    return s ? s->handle_.get() : nullptr;
  }
  static void Set(T* instance) { Slot<LiveInstance>().handle_ = Handle<T>(instance); }
  // Clears the record if `instance` is the live one; true when it was.
  static bool Clear(const T* instance) {
    if (!Context::HasCurrent()) return false;
    LiveInstance* s = Context::Current().Find<LiveInstance>();
    if (!s || s->handle_.get() != instance) return false;
    s->handle_.reset();
    return true;
  }

 private:
  Handle<T> handle_;
};

}  // namespace engine
