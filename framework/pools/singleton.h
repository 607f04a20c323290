#pragma once
// Single-instance holders: one for plain objects (Singleton), one for scene
// components (SingletonBehaviour) and one for screen data sources
// (SingleDataBase). Main thread only; no locking.
#include <memory>

#include "engine/component.h"
#include "engine/handle.h"
#include "framework/data/data_source.h"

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
  // reference stays valid until Release(); keep Shared() to hold it longer.
  static T& Instance() { return *Shared(); }
  static T& instance() { return Instance(); }
  static std::shared_ptr<T> Shared() {
    if (!_instance) {
      _instance = std::shared_ptr<T>(new T());
      _instance->Init();
    }
    return _instance;
  }
  static bool hasInstance() { return _instance != nullptr; }

  // Disposes the instance and forgets it; the next use creates a new one.
  // Also the reset-to-start hook of tests. Without an instance does nothing.
  static void Release() {
    if (!_instance) return;
    std::shared_ptr<T> old = std::move(_instance);
    _instance.reset();
    old->Dispose();
  }

  virtual void Dispose() { isReleased = true; }

  bool isReleased = false;

 protected:
  Singleton() = default;
  // Runs once right after the instance is made.
  virtual void Init() {}

 private:
  static inline std::shared_ptr<T> _instance;
};

// A scene component whose latest instance is reachable from anywhere:
//   class Hud : public SingletonBehaviour<Hud> { ... };
// Subclasses that override Awake() or OnDestroy() call the base version.
template <class T>
class SingletonBehaviour : public engine::Component {
 public:
  // The component registered last, or null.
  static T* Instance() { return _instance.get(); }
  static T* instance() { return Instance(); }

  void Awake() override { _instance = static_cast<T*>(this); }
  // Clears the instance when it is this component; destroying an older
  // duplicate leaves the live one in place.
  void OnDestroy() override {
    if (_instance == engine::Handle<T>(static_cast<T*>(this))) _instance.reset();
  }

  // Forgets the instance (tests).
  static void ResetInstance() { _instance.reset(); }

 private:
  static inline engine::Handle<T> _instance;
};

// A screen data source with one lazily created instance per class:
//   class ShopData : public SingleDataBase<ShopData> { ... };
// It is a DataBase, so a mediator can wait for it like any other source
// (hand it over with Shared()).
template <class T>
class SingleDataBase : public DataBase {
 public:
  SingleDataBase(const SingleDataBase&) = delete;
  SingleDataBase& operator=(const SingleDataBase&) = delete;

  // The instance, created with the default constructor on first use.
  static T& Instance() { return *Shared(); }
  static std::shared_ptr<T> Shared() {
    if (!_instance) _instance = std::shared_ptr<T>(new T());
    return _instance;
  }
  static bool hasInstance() { return _instance != nullptr; }
  // Forgets the instance (tests); holders of Shared() keep theirs alive.
  static void ResetInstance() { _instance.reset(); }

 protected:
  SingleDataBase() = default;

 private:
  static inline std::shared_ptr<T> _instance;
};
