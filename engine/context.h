#pragma once
// One context holds the state of a run: every manager and service is a slot in
// it, made on first use (or installed by whoever assembles the run) and
// destroyed with it, newest first. Ending a context and building a new one is
// the whole reset; nothing else keeps state between runs.
//
// Contexts nest: a new context becomes the current one, and the one before it
// is current again once it ends. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Context;

namespace detail {
std::size_t NextContextSlotId();
// A small dense number per slot type, fixed for the process.
template <class T>
inline const std::size_t context_slot_id = NextContextSlotId();
// The installed answer to a service S: a slot of the context, or one held.
template <class S>
struct Answer {
  S* (*find)(Context&) = nullptr;
  std::shared_ptr<S> held;
};
}  // namespace detail

class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The current context; throws std::logic_error when there is none.
  static Context& Current() {
    if (!s_current) NoContext();
    return *s_current;
  }
  static bool HasCurrent() { return s_current != nullptr; }
  // The context that was current when this one was made, or null.
  Context* enclosing() const { return previous_; }

  // The T of this context, default-made on first use. A T made while another
  // slot is being made is destroyed after it (it finished first).
  template <class T>
  T& Get() {
    if (T* found = Find<T>()) return *found;
    return *Make<T>();
  }
  // The T of this context, made by `make` (answering a std::shared_ptr<T>)
  // on first use; for classes whose constructor only a friend can reach.
  template <class T, class Make>
  T& GetOr(Make&& make) {
    if (T* found = Find<T>()) return *found;
    std::shared_ptr<T> value = make();
    T& ref = *value;
    Put(detail::context_slot_id<T>, std::static_pointer_cast<void>(std::move(value)));
    return ref;
  }
  // The same, shared: holders keep it alive past the context's end.
  template <class T>
  std::shared_ptr<T> Share() {
    Get<T>();
    return std::static_pointer_cast<T>(slots_[detail::context_slot_id<T>]);
  }
  // The T of this context, or null; never makes one.
  template <class T>
  T* Find() const {
    const std::size_t id = detail::context_slot_id<T>;
    return id < slots_.size() ? static_cast<T*>(slots_[id].get()) : nullptr;
  }
  // Installs `value` as this context's T (an implementation behind an
  // interface, or a ready-made manager), replacing one already there.
  template <class T>
  T& Set(std::shared_ptr<T> value) {
    if (!value) throw std::invalid_argument(std::string("Context::Set: null ") + typeid(T).name());
    T& ref = *value;
    Put(detail::context_slot_id<T>, std::static_pointer_cast<void>(std::move(value)));
    return ref;
  }
  template <class T, class... Args>
  T& Emplace(Args&&... args) {
    return Set<T>(std::make_shared<T>(std::forward<Args>(args)...));
  }
  // Destroys this context's T (if any) now; the next Get makes a new one.
  template <class T>
  void Drop() {
    Drop(detail::context_slot_id<T>);
  }

  // Services: an interface S that a lower layer calls and a class of a higher
  // layer answers. Whoever assembles the game installs the answer; the caller
  // finds it with Service<S>, null while none is installed.
  //
  // Installs this context's Impl (made on first use, a slot like any other)
  // as the answer to S, replacing an answer installed before.
  template <class S, class Impl>
  void Install() {
    static_assert(std::is_base_of_v<S, Impl>, "Install<S, Impl>: Impl must implement S");
    auto answer = std::make_shared<detail::Answer<S>>();
    answer->find = [](Context& c) -> S* {
      // While the context ends, one that is gone is not made again.
      if (c.ending_) return c.Find<Impl>();
      return &c.Get<Impl>();
    };
    Set<detail::Answer<S>>(std::move(answer));
  }
  // Installs a ready-made answer to S (kept alive with this context).
  template <class S>
  void Install(std::shared_ptr<S> made) {
    if (!made) throw std::invalid_argument(std::string("Context::Install: null ") + typeid(S).name());
    auto answer = std::make_shared<detail::Answer<S>>();
    answer->held = std::move(made);
    Set<detail::Answer<S>>(std::move(answer));
  }
  // Removes the answer to S; Service<S> is null again.
  template <class S>
  void Uninstall() {
    Drop<detail::Answer<S>>();
  }
  // The answer installed for S, or null.
  template <class S>
  S* Service() {
    detail::Answer<S>* answer = Find<detail::Answer<S>>();
    if (!answer) return nullptr;
    return answer->find ? answer->find(*this) : answer->held.get();
  }

  // Raw pointers into this context's slots, kept by number beside them for
  // lookups too hot to find a slot and then a table inside it. A number
  // (NewCacheNumber, never 0) means the same in every context; each context
  // has its own entries. All entries are forgotten whenever a slot is
  // replaced or destroyed, so a pointer never outlives what it points into:
  // whoever caches one promises it stays valid while its slot lives.
  static std::size_t NewCacheNumber();
  void* Cached(std::size_t n) const { return n < cache_.size() ? cache_[n] : nullptr; }
  void Cache(std::size_t n, void* p);
  // Cached(n) of the current context (null when there is none), one index.
  static void* CachedInCurrent(std::size_t n) { return n < s_cacheSize ? s_cacheData[n] : nullptr; }
  // Moves whenever CachedInCurrent may answer differently (another context
  // became current, an entry was set or forgotten); never 0. A pointer read
  // from CachedInCurrent may be kept while the epoch stays.
  static std::uint64_t CacheEpoch() { return s_cacheEpoch; }

 private:
  template <class T>
  T* Make() {
    auto value = std::make_shared<T>();
    T* raw = value.get();
    Put(detail::context_slot_id<T>, std::static_pointer_cast<void>(std::move(value)));
    return raw;
  }
  void Put(std::size_t id, std::shared_ptr<void> value);
  void Drop(std::size_t id);
  void Forget();
  static void Publish(const Context* c);
  [[noreturn]] static void NoContext();

  std::vector<std::shared_ptr<void>> slots_;  // by slot id
  std::vector<std::size_t> order_;            // slot ids, oldest first
  std::vector<void*> cache_;                  // by cache number
  Context* previous_ = nullptr;
  bool ending_ = false;  // the destructor runs
  static inline Context* s_current = nullptr;
  // The current context's cache_, mirrored for CachedInCurrent.
  static inline void* const* s_cacheData = nullptr;
  static inline std::size_t s_cacheSize = 0;
  static inline std::uint64_t s_cacheEpoch = 1;
};

// The current context's T, made on first use.
template <class T>
T& Slot() {
  return Context::Current().Get<T>();
}

// The answer to service S installed in the current context; null when none
// is installed or there is no context (a destructor after the game ended).
template <class S>
S* Service() {
  return Context::HasCurrent() ? Context::Current().Service<S>() : nullptr;
}

}  // namespace engine
