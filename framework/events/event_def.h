#pragma once
// Typed descriptors of named events.
//
// A descriptor is a name plus the signatures the name is used with:
//   events::Plain<A...>        a plain global event with arguments A...
//   events::Answer<R, A...>    an answering global event returning R
//   events::Target<A...>       a target event (addressed to one object)
// A name has at most one global signature (plain or answering) and at most one
// target signature per number of arguments. Most descriptors carry a single
// signature and are written with the aliases Event, Query and TargetEvent.
#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace events {

enum class Kind : std::uint8_t { Plain, Answer, Target };

template <class... A>
struct Plain {
  static constexpr Kind kind = Kind::Plain;
  static constexpr int arity = sizeof...(A);
  using Fn = void(A...);
};

template <class R, class... A>
struct Answer {
  static_assert(sizeof...(A) <= 1, "an answering event takes at most one argument");
  static constexpr Kind kind = Kind::Answer;
  static constexpr int arity = sizeof...(A);
  using Result = R;
  using Fn = R(A...);
};

template <class... A>
struct Target {
  static constexpr Kind kind = Kind::Target;
  static constexpr int arity = sizeof...(A);
  using Fn = void(A...);
};

// The numbers of a descriptor constant, given by the registry on first use
// (0: none yet): under them each context caches the descriptor's entries of
// its own registry (engine::Context::Cached).
struct EventSlot {
  std::size_t global = 0;
  std::size_t target = 0;
  // The current context's entries, while the context's cache epoch stays.
  void* globalEntry = nullptr;
  void* targetEntry = nullptr;
  std::uint64_t globalEpoch = 0;
  std::uint64_t targetEpoch = 0;
};

template <class... Sigs>
struct EventDef {
  static_assert(sizeof...(Sigs) >= 1, "an event needs a signature");
  std::string_view name;
  EventSlot* slot = nullptr;
};

template <class... A>
using Event = EventDef<Plain<A...>>;
template <class R, class... A>
using Query = EventDef<Answer<R, A...>>;
template <class... A>
using TargetEvent = EventDef<Target<A...>>;

// An argument of "any object" type (attack sources, message records, ...).
using AnyArg = std::any;
// A callback with one object argument carried by an event.
using ArgCallback = std::function<void(const std::any&)>;

// ---- type identity and readable type names ---------------------------------

template <class T>
struct TypeTag {
  static constexpr char id = 0;
};
template <class T>
constexpr const void* TypeIdOf() {
  return &TypeTag<T>::id;
}

template <class T>
constexpr std::string_view TypeNameOf() {
  std::string_view p = __PRETTY_FUNCTION__;
  auto start = p.find("T = ");
  if (start == std::string_view::npos) return p;
  start += 4;
  auto end = p.find_first_of(";]", start);
  return p.substr(start, end - start);
}

template <class... A>
std::string ArgList() {
  std::string s = "(";
  bool first = true;
  ((s += (first ? "" : ", "), s += TypeNameOf<A>(), first = false), ...);
  s += ")";
  return s;
}

template <class Sig>
struct SigInfo;
template <class... A>
struct SigInfo<Plain<A...>> {
  static std::string Text() { return "global " + ArgList<A...>(); }
};
template <class R, class... A>
struct SigInfo<Answer<R, A...>> {
  static std::string Text() { return "answering " + ArgList<A...>() + " -> " + std::string(TypeNameOf<R>()); }
};
template <class... A>
struct SigInfo<Target<A...>> {
  static std::string Text() { return "target " + ArgList<A...>(); }
};

// ---- selecting a signature of a descriptor ----------------------------------

struct NoSig {};

template <class Sig>
constexpr bool IsGlobalSig = Sig::kind != Kind::Target;

// The global signature of Sigs (NoSig if none).
template <class... Sigs>
struct GlobalSigOf {
  using type = NoSig;
};
template <class S, class... Rest>
struct GlobalSigOf<S, Rest...> {
  using type = std::conditional_t<IsGlobalSig<S>, S, typename GlobalSigOf<Rest...>::type>;
};

// The target signature of Sigs with N arguments (NoSig if none).
template <int N, class... Sigs>
struct TargetSigOf {
  using type = NoSig;
};
template <int N, class S, class... Rest>
struct TargetSigOf<N, S, Rest...> {
  using type = std::conditional_t<S::kind == Kind::Target && S::arity == N, S,
                                  typename TargetSigOf<N, Rest...>::type>;
};

template <class Sig, class F>
struct InvocableAs : std::false_type {};
template <class... A, class F>
struct InvocableAs<Target<A...>, F> : std::bool_constant<std::is_invocable_v<F&, A...>> {};

// The one target signature of Sigs that a callable F can take.
template <class F, class... Sigs>
struct TargetSigFor {
  static constexpr int matches = (0 + ... + (InvocableAs<Sigs, F>::value ? 1 : 0));
  template <class S, class... Rest>
  struct Pick {
    using type = std::conditional_t<InvocableAs<S, F>::value, S, typename Pick<Rest...>::type>;
  };
  template <class S>
  struct Pick<S> {
    using type = std::conditional_t<InvocableAs<S, F>::value, S, NoSig>;
  };
  using type = typename Pick<Sigs...>::type;
};

}  // namespace events
