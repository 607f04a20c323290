#pragma once
// The registry of named events.
//
// Global events (plain and answering) share one table of names; a name has
// the signature of its live callbacks, and a registration or send with other
// argument types throws EventRegistryError naming both signatures. A send to
// a name without callbacks does nothing, whatever its argument types; once
// every callback of a name is gone the name takes a new signature. Target
// events are kept per target object, name and number of arguments, apart
// from the global table; each such table has the signature of its own live
// callbacks and takes a new one in the same way once they are all gone.
//
// A send calls the listeners registered when it began, in registration order,
// before it returns. Listeners may register and unregister during a send:
// those added are first called by the next send, those removed are not called
// after their removal. A listener whose owner was destroyed is never called.
// An exception thrown by a listener ends the send and reaches the sender.
//
// Game code subscribes (Subscribe, SubscribeTarget, SubscribeAnswer): the
// callback ends with the subscription answered, held by its owner.
//
// Typed descriptors (EventName, EventText) check argument types at compile
// time; the overloads taking a plain name check them at run time. Names,
// signatures and callbacks belong to the current context.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/listeners.h"
#include "engine/object.h"
#include "framework/events/event_def.h"
#include "framework/events/event_owner.h"

class EventRegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The object a target event is addressed to; a component stands for its
// scene object.
struct EventTarget {
  EventTarget(std::nullptr_t) {}                                        // NOLINT
  EventTarget(engine::Object* o) : object(o) {}                         // NOLINT
  EventTarget(const engine::Component* c) : object(c ? c->object() : nullptr) {}  // NOLINT
  template <class T>
  EventTarget(const engine::Handle<T>& h) : EventTarget(h.get()) {}    // NOLINT
  engine::Object* object = nullptr;
};

namespace events::detail {

// A registered callback; its signature is that of the table it was added to.
// Made by make_shared as its derived type, which destroys it as such.
struct ListenerBase : engine::ListenerNode<ListenerKey> {};
template <class Fn>
struct Listener final : ListenerBase {
  std::function<Fn> fn;
};

using ListenerList = engine::ListenerList<ListenerBase>;

// What a send reads comes first, in one cache line.
struct GlobalEntry {
  const void* sig = nullptr;
  ListenerList list;
  std::string name;
  std::string sigText;
};

struct TargetName {
  std::string name;
};

// The callbacks of one object under one name for one number of arguments.
struct TargetEntry {
  const void* sig = nullptr;
  std::string sigText;
  ListenerList list;
};

struct TargetKey {
  std::uint64_t object;
  const TargetName* name;
  int arity;
  friend bool operator==(const TargetKey&, const TargetKey&) = default;
};
struct TargetKeyHash {
  size_t operator()(const TargetKey& k) const noexcept {
    size_t h = std::hash<std::uint64_t>{}(k.object);
    h ^= std::hash<const void*>{}(k.name) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h ^ static_cast<size_t>(k.arity);
  }
};

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// The registry of the current context. Global entries and target names are
// never erased while it lives: the context caches them by descriptor.
struct State {
  std::unordered_map<std::string, std::unique_ptr<GlobalEntry>, NameHash, std::equal_to<>> globals;
  std::unordered_map<std::string, std::unique_ptr<TargetName>, NameHash, std::equal_to<>> targetNames;
  std::unordered_map<TargetKey, TargetEntry, TargetKeyHash> targets;
  size_t targetsAtLastSweep = 0;
};
inline State& Registry() { return engine::Slot<State>(); }

// Registry internals shared by the templates below (defined in the .cpp).
// A descriptor's entry is one look into the current context's cache; the
// slow path finds it by name and caches it there.
GlobalEntry& GlobalSlow(std::string_view name, EventSlot* slot);
TargetName& TargetNameSlow(std::string_view name, EventSlot* slot);
// The descriptor also keeps its entry for as long as the context's cache
// epoch stays, which spares a send the look into the cache.
template <class Entry>
Entry* FromCache(std::size_t number, void*& entry, std::uint64_t& epoch) {
  const std::uint64_t now = engine::Context::CacheEpoch();
  if (epoch == now) [[likely]]
    return static_cast<Entry*>(entry);
  void* cached = engine::Context::CachedInCurrent(number);
  if (cached) {
    entry = cached;
    epoch = now;
  }
  return static_cast<Entry*>(cached);
}
inline GlobalEntry& Global(std::string_view name, EventSlot* slot) {
  if (slot)
    if (auto* e = FromCache<GlobalEntry>(slot->global, slot->globalEntry, slot->globalEpoch)) return *e;
  return GlobalSlow(name, slot);
}
inline TargetName& TargetNameOf(std::string_view name, EventSlot* slot) {
  if (slot)
    if (auto* t = FromCache<TargetName>(slot->target, slot->targetEntry, slot->targetEpoch)) return *t;
  return TargetNameSlow(name, slot);
}
TargetEntry* TargetList(engine::Object* target, const TargetName& name, int arity, bool create);
[[noreturn]] void ThrowEmptyName();
inline void CheckName(std::string_view name) {
  if (name.empty()) ThrowEmptyName();
}
void FixGlobalSig(GlobalEntry& e, const void* sig, const std::string& text, const char* what);
void FixTargetSig(TargetEntry& e, const TargetName& t, const void* sig, const std::string& text,
                  const char* what);
[[noreturn]] void ThrowNoRegistration(std::string_view name);
void CheckTargetReceiver(engine::Object* target, std::string_view name, int options, bool found);

template <class T>
using Norm = std::conditional_t<std::is_same_v<std::decay_t<T>, const char*> ||
                                    std::is_same_v<std::decay_t<T>, char*>,
                                std::string, std::decay_t<T>>;

template <class Fn, class... Args>
void DispatchPlain(ListenerList& list, Args&&... args) {
  list.Dispatch([&](ListenerBase& l) { static_cast<Listener<Fn>&>(l).fn(args...); });
}

template <class R, class Fn, class... Args>
R DispatchAnswer(ListenerList& list, Args&&... args) {
  R answer{};
  list.Dispatch([&](ListenerBase& l) { answer = static_cast<Listener<Fn>&>(l).fn(args...); });
  return answer;
}

template <class Sig>
inline const void* SigId() {
  return TypeIdOf<Sig>();
}

// The signature texts are made only on a change of signature, out of line.
template <class Sig>
[[gnu::noinline, gnu::cold]] void FixGlobalSigAs(GlobalEntry& e, const char* what) {
  FixGlobalSig(e, SigId<Sig>(), SigInfo<Sig>::Text(), what);
}
template <class Sig>
[[gnu::noinline, gnu::cold]] void FixTargetSigAs(TargetEntry& e, const TargetName& t, const char* what) {
  FixTargetSig(e, t, SigId<Sig>(), SigInfo<Sig>::Text(), what);
}

template <class Sig>
GlobalEntry& GlobalFor(std::string_view name, EventSlot* slot, const char* what) {
  GlobalEntry& e = Global(name, slot);
  if (e.sig != SigId<Sig>()) [[unlikely]]
    FixGlobalSigAs<Sig>(e, what);
  return e;
}

// Checks a target table against the signature of an operation: a table with
// live callbacks of another signature throws, one without takes it.
template <class Sig>
TargetEntry& TargetFor(TargetEntry& e, const TargetName& t, const char* what) {
  if (e.sig != SigId<Sig>()) [[unlikely]]
    FixTargetSigAs<Sig>(e, t, what);
  return e;
}

template <class Sig, class F>
std::shared_ptr<ListenerBase> MakeListener(EventOwner owner, MethodTag tag, F&& fn) {
  auto l = std::make_shared<Listener<typename Sig::Fn>>();
  l->key = ListenerKey{owner, std::move(tag)};
  l->fn = std::forward<F>(fn);
  return l;
}

template <class Fn>
struct FnArgs;
template <class R, class... A>
struct FnArgs<R(A...)> {
  using PlainSig = Plain<A...>;
  using TargetSig = Target<A...>;
  template <class Result>
  using AnswerSig = Answer<Result, A...>;
};

// Wraps a member function so that it runs only while its object lives.
template <class T, class R, class... A>
auto BindMember(T* self, R (T::*method)(A...)) {
  return [self, method](A... a) -> R { return (self->*method)(std::forward<A>(a)...); };
}

}  // namespace events::detail

class GlobalEventRegistry {
 public:
  using Subscription = engine::Subscription;

  // Target-send options (bit set).
  static constexpr int kNoReceiverRequired = 1;
  static constexpr int kReceiverRequired = 2;
  static constexpr int kIncludeInactive = 4;

  // ---- global events through descriptors -----------------------------------

  // Registers a plain or answering callback under the descriptor's name.
  template <class... Sigs, class F>
  static void Register(const events::EventDef<Sigs...>& e, EventOwner owner, MethodTag tag, F&& fn) {
    using Sig = typename events::GlobalSigOf<Sigs...>::type;
    static_assert(!std::is_same_v<Sig, events::NoSig>, "this event has no global signature");
    events::detail::CheckName(e.name);
    auto& entry = events::detail::GlobalFor<Sig>(e.name, e.slot, "register");
    entry.list.Insert(events::detail::MakeListener<Sig>(owner, std::move(tag), std::forward<F>(fn)));
  }
  // Registers a member function; its identity is (self, method).
  template <class... Sigs, class T, class R, class... A>
  static void Register(const events::EventDef<Sigs...>& e, T* self, R (T::*method)(A...)) {
    Register(e, EventOwner(self), MethodTag::Of(method), events::detail::BindMember(self, method));
  }

  // As Register, but the callback lasts only as long as the subscription
  // answered: its holder (usually the owner itself, in an
  // engine::Subscriptions member) ends it by destroying, resetting or
  // clearing it; no Unregister is needed.
  template <class... Sigs, class F>
  static Subscription Subscribe(const events::EventDef<Sigs...>& e, EventOwner owner, MethodTag tag, F&& fn) {
    using Sig = typename events::GlobalSigOf<Sigs...>::type;
    static_assert(!std::is_same_v<Sig, events::NoSig>, "this event has no global signature");
    events::detail::CheckName(e.name);
    auto& entry = events::detail::GlobalFor<Sig>(e.name, e.slot, "register");
    return entry.list.Subscribe(events::detail::MakeListener<Sig>(owner, std::move(tag), std::forward<F>(fn)));
  }
  template <class... Sigs, class T, class R, class... A>
  static Subscription Subscribe(const events::EventDef<Sigs...>& e, T* self, R (T::*method)(A...)) {
    return Subscribe(e, EventOwner(self), MethodTag::Of(method), events::detail::BindMember(self, method));
  }

  template <class... Sigs>
  static void Unregister(const events::EventDef<Sigs...>& e, EventOwner owner, const MethodTag& tag) {
    using Sig = typename events::GlobalSigOf<Sigs...>::type;
    static_assert(!std::is_same_v<Sig, events::NoSig>, "this event has no global signature");
    UnregisterGlobal<Sig>(e.name, e.slot, owner, tag);
  }
  template <class... Sigs, class T, class M>
    requires std::is_member_function_pointer_v<M>
  static void Unregister(const events::EventDef<Sigs...>& e, T* self, M method) {
    Unregister(e, EventOwner(self), MethodTag::Of(method));
  }

  // Sends a plain global event.
  template <class... Sigs, class... Args>
  static void Send(const events::EventDef<Sigs...>& e, Args&&... args) {
    using Sig = typename events::GlobalSigOf<Sigs...>::type;
    static_assert(!std::is_same_v<Sig, events::NoSig> && Sig::kind == events::Kind::Plain,
                  "this event is not a plain global event");
    SendPlain<Sig>(e, std::forward<Args>(args)...);
  }

  // Sends an answering event; the last listener's answer, or the default of
  // the answer type when nobody listens.
  template <class... Sigs, class... Args>
  static auto Ask(const events::EventDef<Sigs...>& e, Args&&... args) {
    using Sig = typename events::GlobalSigOf<Sigs...>::type;
    static_assert(!std::is_same_v<Sig, events::NoSig> && Sig::kind == events::Kind::Answer,
                  "this event is not an answering event");
    return AskAs<Sig>(e, std::forward<Args>(args)...);
  }

  // ---- target events through descriptors -----------------------------------

  template <class... Sigs, class F>
  static void RegisterTarget(EventTarget target, const events::EventDef<Sigs...>& e, EventOwner owner,
                             MethodTag tag, F&& fn) {
    using Pick = events::TargetSigFor<std::decay_t<F>, Sigs...>;
    static_assert(Pick::matches == 1, "the callback must fit exactly one target signature of this event");
    RegisterTargetAs<typename Pick::type>(target, e.name, e.slot, owner, std::move(tag), std::forward<F>(fn));
  }
  template <class... Sigs, class T, class... A>
  static void RegisterTarget(EventTarget target, const events::EventDef<Sigs...>& e, T* self,
                             void (T::*method)(A...)) {
    using Sig = typename events::TargetSigOf<int(sizeof...(A)), Sigs...>::type;
    static_assert(std::is_same_v<Sig, events::Target<A...>>, "no target signature with these arguments");
    RegisterTargetAs<Sig>(target, e.name, e.slot, EventOwner(self), MethodTag::Of(method),
                          events::detail::BindMember(self, method));
  }

  // As RegisterTarget, for the life of the subscription answered.
  template <class... Sigs, class F>
  static Subscription SubscribeTarget(EventTarget target, const events::EventDef<Sigs...>& e, EventOwner owner,
                                      MethodTag tag, F&& fn) {
    using Pick = events::TargetSigFor<std::decay_t<F>, Sigs...>;
    static_assert(Pick::matches == 1, "the callback must fit exactly one target signature of this event");
    return SubscribeTargetAs<typename Pick::type>(target, e.name, e.slot, owner, std::move(tag), std::forward<F>(fn));
  }
  template <class... Sigs, class T, class... A>
  static Subscription SubscribeTarget(EventTarget target, const events::EventDef<Sigs...>& e, T* self,
                                      void (T::*method)(A...)) {
    using Sig = typename events::TargetSigOf<int(sizeof...(A)), Sigs...>::type;
    static_assert(std::is_same_v<Sig, events::Target<A...>>, "no target signature with these arguments");
    return SubscribeTargetAs<Sig>(target, e.name, e.slot, EventOwner(self), MethodTag::Of(method),
                                  events::detail::BindMember(self, method));
  }

  // Removes a target callback; the number of arguments picks the table.
  template <int Arity, class... Sigs>
  static void UnregisterTarget(EventTarget target, const events::EventDef<Sigs...>& e, EventOwner owner,
                               const MethodTag& tag) {
    using Sig = typename events::TargetSigOf<Arity, Sigs...>::type;
    static_assert(!std::is_same_v<Sig, events::NoSig>, "no target signature with this number of arguments");
    UnregisterTargetAs<Sig>(target, e.name, e.slot, owner, tag);
  }
  template <class... Sigs, class T, class... A>
  static void UnregisterTarget(EventTarget target, const events::EventDef<Sigs...>& e, T* self,
                               void (T::*method)(A...)) {
    UnregisterTarget<int(sizeof...(A))>(target, e, EventOwner(self), MethodTag::Of(method));
  }

  // Sends a target event (option kNoReceiverRequired).
  template <class... Sigs, class... Args>
  static void SendTarget(EventTarget target, const events::EventDef<Sigs...>& e, Args&&... args) {
    SendTargetWith(kNoReceiverRequired, target, e, std::forward<Args>(args)...);
  }
  template <class... Sigs, class... Args>
  static void SendTargetWith(int options, EventTarget target, const events::EventDef<Sigs...>& e,
                             Args&&... args) {
    using Sig = typename events::TargetSigOf<int(sizeof...(Args)), Sigs...>::type;
    static_assert(!std::is_same_v<Sig, events::NoSig>, "no target signature with this number of arguments");
    SendTargetAs<Sig>(options, target, e.name, e.slot, std::forward<Args>(args)...);
  }

  // ---- events named by plain texts (checked at run time) --------------------

  template <class... A, class F>
  static void Register(std::string_view name, EventOwner owner, MethodTag tag, F&& fn) {
    using Sig = events::Plain<A...>;
    events::detail::CheckName(name);
    auto& entry = events::detail::GlobalFor<Sig>(name, nullptr, "register");
    entry.list.Insert(events::detail::MakeListener<Sig>(owner, std::move(tag), std::forward<F>(fn)));
  }
  template <class... A, class F>
  static Subscription Subscribe(std::string_view name, EventOwner owner, MethodTag tag, F&& fn) {
    using Sig = events::Plain<A...>;
    events::detail::CheckName(name);
    auto& entry = events::detail::GlobalFor<Sig>(name, nullptr, "register");
    return entry.list.Subscribe(events::detail::MakeListener<Sig>(owner, std::move(tag), std::forward<F>(fn)));
  }
  template <class... A>
  static void Unregister(std::string_view name, EventOwner owner, const MethodTag& tag) {
    UnregisterGlobal<events::Plain<A...>>(name, nullptr, owner, tag);
  }
  // The signature is made of the argument types as given (a character
  // pointer counts as std::string).
  template <class... Args>
  static void Send(std::string_view name, Args&&... args) {
    using Sig = events::Plain<events::detail::Norm<Args>...>;
    events::detail::CheckName(name);
    auto& entry = events::detail::GlobalFor<Sig>(name, nullptr, "send");
    events::detail::DispatchPlain<typename Sig::Fn>(entry.list, events::detail::Norm<Args>(args)...);
  }
  template <class R, class... A, class F>
  static void RegisterAnswer(std::string_view name, EventOwner owner, MethodTag tag, F&& fn) {
    using Sig = events::Answer<R, A...>;
    events::detail::CheckName(name);
    auto& entry = events::detail::GlobalFor<Sig>(name, nullptr, "register");
    entry.list.Insert(events::detail::MakeListener<Sig>(owner, std::move(tag), std::forward<F>(fn)));
  }
  template <class R, class... A, class F>
  static Subscription SubscribeAnswer(std::string_view name, EventOwner owner, MethodTag tag, F&& fn) {
    using Sig = events::Answer<R, A...>;
    events::detail::CheckName(name);
    auto& entry = events::detail::GlobalFor<Sig>(name, nullptr, "register");
    return entry.list.Subscribe(events::detail::MakeListener<Sig>(owner, std::move(tag), std::forward<F>(fn)));
  }
  template <class R, class... A>
  static void UnregisterAnswer(std::string_view name, EventOwner owner, const MethodTag& tag) {
    UnregisterGlobal<events::Answer<R, A...>>(name, nullptr, owner, tag);
  }
  template <class R, class... Args>
  static R Ask(std::string_view name, Args&&... args) {
    using Sig = events::Answer<R, events::detail::Norm<Args>...>;
    events::detail::CheckName(name);
    auto& entry = events::detail::GlobalFor<Sig>(name, nullptr, "send");
    return events::detail::DispatchAnswer<R, typename Sig::Fn>(entry.list, events::detail::Norm<Args>(args)...);
  }
  template <class... A, class F>
  static void RegisterTarget(EventTarget target, std::string_view name, EventOwner owner, MethodTag tag, F&& fn) {
    RegisterTargetAs<events::Target<A...>>(target, name, nullptr, owner, std::move(tag), std::forward<F>(fn));
  }
  template <class... A, class F>
  static Subscription SubscribeTarget(EventTarget target, std::string_view name, EventOwner owner, MethodTag tag,
                                      F&& fn) {
    return SubscribeTargetAs<events::Target<A...>>(target, name, nullptr, owner, std::move(tag), std::forward<F>(fn));
  }
  template <class... A>
  static void UnregisterTarget(EventTarget target, std::string_view name, EventOwner owner, const MethodTag& tag) {
    UnregisterTargetAs<events::Target<A...>>(target, name, nullptr, owner, tag);
  }
  template <class... Args>
  static void SendTarget(EventTarget target, std::string_view name, Args&&... args) {
    SendTargetAs<events::Target<events::detail::Norm<Args>...>>(kNoReceiverRequired, target, name, nullptr,
                                                                 events::detail::Norm<Args>(args)...);
  }

  // ---- inspection ----------------------------------------------------------

  // Live callbacks of a global name (0 if unknown).
  static size_t ListenerCount(std::string_view name);
  template <class... Sigs>
  static size_t ListenerCount(const events::EventDef<Sigs...>& e) {
    return ListenerCount(e.name);
  }
  // Live callbacks on one object under a name for a number of arguments.
  static size_t TargetListenerCount(EventTarget target, std::string_view name, int arity);
  // The signature text a global name is fixed to (empty if none yet).
  static std::string SignatureOf(std::string_view name);

 private:
  template <class Sig, class... Sigs, class... Args>
  static void SendPlain(const events::EventDef<Sigs...>& e, Args&&... args);
  template <class Sig, class... Sigs, class... Args>
  static auto AskAs(const events::EventDef<Sigs...>& e, Args&&... args);

  template <class Sig>
  static void UnregisterGlobal(std::string_view name, events::EventSlot* slot, const EventOwner& owner,
                               const MethodTag& tag) {
    events::detail::CheckName(name);
    auto& entry = events::detail::GlobalFor<Sig>(name, slot, "unregister");
    if (entry.list.empty()) events::detail::ThrowNoRegistration(name);
    entry.list.Remove(ListenerKey{owner, tag});
  }

  template <class Sig>
  static events::detail::ListenerList& TargetListFor(EventTarget target, std::string_view name,
                                                     events::EventSlot* slot) {
    events::detail::CheckName(name);
    if (!target.object) throw EventRegistryError("target event \"" + std::string(name) + "\": no target object");
    auto& t = events::detail::TargetNameOf(name, slot);
    return events::detail::TargetFor<Sig>(*events::detail::TargetList(target.object, t, Sig::arity, true), t,
                                          "register")
        .list;
  }
  template <class Sig, class F>
  static void RegisterTargetAs(EventTarget target, std::string_view name, events::EventSlot* slot,
                               EventOwner owner, MethodTag tag, F&& fn) {
    auto& list = TargetListFor<Sig>(target, name, slot);
    list.Insert(events::detail::MakeListener<Sig>(owner, std::move(tag), std::forward<F>(fn)));
  }
  template <class Sig, class F>
  static Subscription SubscribeTargetAs(EventTarget target, std::string_view name, events::EventSlot* slot,
                                        EventOwner owner, MethodTag tag, F&& fn) {
    auto& list = TargetListFor<Sig>(target, name, slot);
    return list.Subscribe(events::detail::MakeListener<Sig>(owner, std::move(tag), std::forward<F>(fn)));
  }

  template <class Sig>
  static void UnregisterTargetAs(EventTarget target, std::string_view name, events::EventSlot* slot,
                                 const EventOwner& owner, const MethodTag& tag) {
    events::detail::CheckName(name);
    if (!target.object) return;
    auto& t = events::detail::TargetNameOf(name, slot);
    auto* entry = events::detail::TargetList(target.object, t, Sig::arity, false);
    if (!entry) return;
    // Other types than those of live callbacks throw; without live
    // callbacks there is nothing to remove and the table keeps its types.
    if (!entry->list.empty()) events::detail::TargetFor<Sig>(*entry, t, "unregister");
    entry->list.Remove(ListenerKey{owner, tag});
  }

  template <class Sig, class... Args>
  static void SendTargetAs(int options, EventTarget target, std::string_view name, events::EventSlot* slot,
                           Args&&... args) {
    events::detail::CheckName(name);
    auto& t = events::detail::TargetNameOf(name, slot);
    events::detail::TargetEntry* entry = nullptr;
    if (target.object) {
      entry = events::detail::TargetList(target.object, t, Sig::arity, false);
      // The types are checked even when the object is inactive.
      if (entry) events::detail::TargetFor<Sig>(*entry, t, "send");
      if (!target.object->activeInHierarchy() && !(options & kIncludeInactive)) entry = nullptr;
    }
    events::detail::CheckTargetReceiver(target.object, name, options, entry && !entry->list.empty());
    if (entry) events::detail::DispatchPlain<typename Sig::Fn>(entry->list, std::forward<Args>(args)...);
  }
};

template <class Sig, class... Sigs, class... Args>
void GlobalEventRegistry::SendPlain(const events::EventDef<Sigs...>& e, Args&&... args) {
  []<class... A>(events::Plain<A...>*) {
    static_assert(std::is_invocable_v<void (*)(A...), Args...>, "argument types do not fit the event");
  }(static_cast<Sig*>(nullptr));
  events::detail::CheckName(e.name);
  auto& entry = events::detail::GlobalFor<Sig>(e.name, e.slot, "send");
  events::detail::DispatchPlain<typename Sig::Fn>(entry.list, std::forward<Args>(args)...);
}

template <class Sig, class... Sigs, class... Args>
auto GlobalEventRegistry::AskAs(const events::EventDef<Sigs...>& e, Args&&... args) {
  using R = typename Sig::Result;
  events::detail::CheckName(e.name);
  auto& entry = events::detail::GlobalFor<Sig>(e.name, e.slot, "send");
  return events::detail::DispatchAnswer<R, typename Sig::Fn>(entry.list, std::forward<Args>(args)...);
}
