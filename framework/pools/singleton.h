#pragma once
// Single-instance holders: one for plain objects (Singleton), one for scene
// components (SingletonBehaviour) and one for screen data sources
// (SingleDataBase). Each instance belongs to the current context and ends
// with it. Main thread only; no locking.
#include <memory>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/handle.h"
#include "framework/data/data_source.h"

namespace singleton_detail {
template <class T>
struct Held {
  std::shared_ptr<T> instance;
};
template <class T>
struct Live {
  engine::Handle<T> instance;
};
}  // namespace singleton_detail

// The live component of class T in the current context: the `_instance` of a
// SingletonBehaviour and of the game's other single scene components.
template <class T>
engine::Handle<T>& LiveInstance() {
  return engine::Slot<singleton_detail::Live<T>>().instance;
}

// A plain object with one lazily created instance per class:
//   class Global : public Singleton<Global> { ... };
// T needs a default constructor reachable from Singleton<T>.
template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  // The instance, created (and initialised with Init()) on first use. A
  // reference stays valid until Release() or the end of the context; keep
  // Shared() to hold it longer.
  static T& Instance() { return *Shared(); }
  static T& instance() { return Instance(); }
  static std::shared_ptr<T> Shared() {
    std::shared_ptr<T>& held = Holder();
    if (!held) {
      held = std::shared_ptr<T>(new T());
      held->Init();
    }
    return held;
  }
  static bool hasInstance() { return Holder() != nullptr; }

  // Disposes the instance and forgets it; the next use creates a new one.
  // Without an instance does nothing.
  static void Release() {
    std::shared_ptr<T>& held = Holder();
    if (!held) return;
    std::shared_ptr<T> old = std::move(held);
    held.reset();
    old->Dispose();
  }

  virtual void Dispose() { isReleased = true; }

  bool isReleased = false;

 protected:
  Singleton() = default;
  // Runs once right after the instance is made.
  virtual void Init() {}

 private:
  static std::shared_ptr<T>& Holder() { return engine::Slot<singleton_detail::Held<T>>().instance; }
};

// A scene component whose latest instance is reachable from anywhere:
//   class Hud : public SingletonBehaviour<Hud> { ... };
// Subclasses that override Awake() or OnDestroy() call the base version.
template <class T>
class SingletonBehaviour : public engine::Component {
 public:
  // The component registered last, or null.
  static T* Instance() { return LiveInstance<T>().get(); }
  static T* instance() { return Instance(); }

  void Awake() override { LiveInstance<T>() = static_cast<T*>(this); }
  // Clears the instance when it is this component; destroying an older
  // duplicate leaves the live one in place.
  void OnDestroy() override {
    engine::Handle<T>& live = LiveInstance<T>();
    if (live == engine::Handle<T>(static_cast<T*>(this))) live.reset();
  }
};

// A screen data source with one lazily created instance per class:
//   class ShopData : public SingleDataBase<ShopData> { ... };
// It is a DataBase, so a mediator can wait for it like any other source
// (hand it over with Shared(); holders keep theirs past the context's end).
template <class T>
class SingleDataBase : public DataBase {
 public:
  SingleDataBase(const SingleDataBase&) = delete;
  SingleDataBase& operator=(const SingleDataBase&) = delete;

  // The instance, created with the default constructor on first use.
  static T& Instance() { return *Shared(); }
  static std::shared_ptr<T> Shared() {
    std::shared_ptr<T>& held = engine::Slot<singleton_detail::Held<T>>().instance;
    if (!held) held = std::shared_ptr<T>(new T());
    return held;
  }
  static bool hasInstance() { return engine::Slot<singleton_detail::Held<T>>().instance != nullptr; }

 protected:
  SingleDataBase() = default;
};
