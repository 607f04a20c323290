#pragma once
// Identity of a callback: its owner and a method tag.
//
// An owner that is an engine object or component is held by handle: once it
// is destroyed its callbacks are never called again. Any other owner (a plain
// manager, a mediator) is identified by its address and must remove its
// callbacks before it goes away.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/handle.h"

struct EventOwner {
  EventOwner() = default;
  template <class T>
  EventOwner(const T* owner) {  // NOLINT: implicit on purpose
    ptr = owner;
    if constexpr (std::is_base_of_v<engine::Entity, T>) {
      if (owner) {
        entity = true;
        handle = engine::Handle<engine::Entity>(const_cast<T*>(owner));
      }
    }
  }
  EventOwner(std::nullptr_t) {}  // NOLINT

  bool alive() const { return !entity || handle.get() != nullptr; }
  friend bool operator==(const EventOwner& a, const EventOwner& b) {
    if (a.entity != b.entity) return false;
    return a.entity ? a.handle == b.handle : a.ptr == b.ptr;
  }

  const void* ptr = nullptr;
  engine::Handle<engine::Entity> handle;
  bool entity = false;
};

// The method half of a callback's identity: a text (usually the method's
// name) or the bytes of a member-function pointer.
struct MethodTag {
  MethodTag() = default;
  MethodTag(const char* t) : text(t ? t : "") {}                // NOLINT
  MethodTag(std::string_view t) : text(t) {}                    // NOLINT
  MethodTag(std::string t) : text(std::move(t)) {}              // NOLINT

  template <class M>
    requires std::is_member_function_pointer_v<M>
  static MethodTag Of(M method) {
    static const char hex[] = "0123456789abcdef";
    unsigned char bytes[sizeof(M)];
    std::memcpy(bytes, &method, sizeof(M));
    std::string t = typeid(M).name();
    t += '#';
    for (unsigned char b : bytes) {
      t += hex[b >> 4];
      t += hex[b & 15];
    }
    return MethodTag(std::move(t));
  }

  friend bool operator==(const MethodTag&, const MethodTag&) = default;
  std::string text;
};

// The identity of a callback in a listener list; a callback whose owner was
// destroyed no longer counts.
struct ListenerKey {
  EventOwner owner;
  MethodTag tag;
  bool alive() const { return owner.alive(); }
  static std::uint64_t LifeStamp() { return engine::HandleDeathStamp(); }
  friend bool operator==(const ListenerKey&, const ListenerKey&) = default;
};
