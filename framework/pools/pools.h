#pragma once
// Pools of reusable plain objects, and ready-made pools of lists and hash sets.
//
// An ObjectPool owns every object it creates; Get() lends one out and
// Release() takes it back. Objects live until the pool is destroyed.
#include <functional>
#include <memory>
#include <stack>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/context.h"
#include "engine/logger.h"

template <class T>
class ObjectPool {
 public:
  using Action = std::function<void(T&)>;

  static constexpr const char* kDoubleReleaseError =
      "Internal error. Trying to destroy object that is already released to pool.";
  static constexpr const char* kForeignReleaseError =
      "Internal error. Trying to release an object that does not belong to this pool.";

  explicit ObjectPool(Action actionOnGet = {}, Action actionOnRelease = {})
      : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // A free object, or a new default-constructed one.
  T* Get() {
    T* object;
    if (m_Stack.empty()) {
      owned_.push_back(Entry{std::make_unique<T>(), false});
      object = owned_.back().object.get();
      index_.emplace(object, owned_.size() - 1);
    } else {
      object = m_Stack.top();
      m_Stack.pop();
      owned_[index_.at(object)].free = false;
    }
    if (m_ActionOnGet) m_ActionOnGet(*object);
    return object;
  }

  // Takes an object back. Releasing an object that is already free, or one
  // this pool did not make, logs an error and leaves the pool unchanged.
  void Release(T* object) {
    const auto it = index_.find(object);
    if (it == index_.end()) {
      LogSystem::Logger::LogError(kForeignReleaseError);
      return;
    }
    Entry& entry = owned_[it->second];
    if (entry.free) {
      LogSystem::Logger::LogError(kDoubleReleaseError);
      return;
    }
    if (m_ActionOnRelease) m_ActionOnRelease(*object);
    entry.free = true;
    m_Stack.push(object);
  }

  // Objects ever created by this pool.
  int countAll() const { return static_cast<int>(owned_.size()); }
  // Objects waiting in the pool.
  int countInactive() const { return static_cast<int>(m_Stack.size()); }
  // Objects lent out.
  int countActive() const { return countAll() - countInactive(); }

 private:
  struct Entry {
    std::unique_ptr<T> object;
    bool free;
  };
  std::stack<T*, std::vector<T*>> m_Stack;
  Action m_ActionOnGet;
  Action m_ActionOnRelease;
  std::vector<Entry> owned_;
  std::unordered_map<const T*, size_t> index_;
};

// The current context's pool of std::vector<T>; a released list is emptied.
template <class T>
class ListPool {
 public:
  static std::vector<T>* Get() { return Pool().Get(); }
  static void Release(std::vector<T>* list) { Pool().Release(list); }
  static ObjectPool<std::vector<T>>& Pool() { return engine::Slot<Shared>().pool; }

 private:
  struct Shared {
    ObjectPool<std::vector<T>> pool{nullptr, [](std::vector<T>& list) { list.clear(); }};
  };
};

// The current context's pool of std::unordered_set<T>; a released set is emptied.
template <class T>
class HashSetPool {
 public:
  static std::unordered_set<T>* Get() { return Pool().Get(); }
  static void Release(std::unordered_set<T>* set) { Pool().Release(set); }
  static ObjectPool<std::unordered_set<T>>& Pool() { return engine::Slot<Shared>().pool; }

 private:
  struct Shared {
    ObjectPool<std::unordered_set<T>> pool{nullptr, [](std::unordered_set<T>& set) { set.clear(); }};
  };
};
