#pragma once
// Generation-checked references to engine objects and components.
// A handle answers "gone" (null) once its target is destroyed; it never dangles.
#include <cstdint>
#include <functional>

namespace engine {

class Entity;

namespace detail {
// Resolves a slot to its entity; null when freed, reused or marked destroyed.
Entity* ResolveSlot(uint32_t index, uint32_t generation);
// Grows whenever a handle that resolved may stop resolving: an entity is
// marked destroyed or leaves its slot, a world ends. Process-wide and only
// growing, like the handle generations; it holds nothing of a run.
inline uint64_t handleDeaths = 0;
}  // namespace detail

// "These handles all resolved when the stamp was s" stays true while the stamp
// is still s: callers holding many handles check them only after it moved.
inline uint64_t HandleDeathStamp() { return detail::handleDeaths; }

// Base of everything a handle can point at (scene objects and components).
class Entity {
 public:
  Entity() = default;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  virtual ~Entity() = default;

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }
  // True from the moment Destroy is called.
  bool destroyed() const { return destroyed_; }

 private:
  friend class World;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  bool destroyed_ = false;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) {  // NOLINT: implicit on purpose, like a pointer
    if (target) {
      index_ = target->slot();
      generation_ = target->generation();
    }
  }
  template <class U>
  Handle(const Handle<U>& other) : index_(other.index()), generation_(other.generationId()) {
    static_assert(std::is_base_of_v<T, U>, "handle conversion must go to a base class");
  }

  T* get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(detail::ResolveSlot(index_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool gone() const { return get() == nullptr; }
  // True if the handle was ever set (even if its target is gone now).
  bool assigned() const { return generation_ != 0; }
  void reset() { index_ = generation_ = 0; }

  uint32_t index() const { return index_; }
  uint32_t generationId() const { return generation_; }
  friend bool operator==(const Handle& a, const Handle& b) {
    return a.index_ == b.index_ && a.generation_ == b.generation_;
  }
  uint64_t key() const { return (uint64_t(generation_) << 32) | index_; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Handle<T>> {
  size_t operator()(const engine::Handle<T>& h) const noexcept { return std::hash<uint64_t>{}(h.key()); }
};
