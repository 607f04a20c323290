#pragma once
// Components: behaviour attached to scene objects, called by the world's
// frame loop through their hooks.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/value.h"

namespace engine {

// Which hooks a class overrides; the world only lists components for the
// per-frame hooks they have.
enum HookBits : uint32_t {
  kHookUpdate = 1u << 0,
  kHookLateUpdate = 1u << 1,
  kHookFixedUpdate = 1u << 2,
  kHookAll = 0xffffffffu,
};

// Binds named fields of a component to values of a data file.
class Fields {
 public:
  virtual ~Fields() = default;
  virtual void Field(std::string_view name, bool& v) = 0;
  virtual void Field(std::string_view name, int& v) = 0;
  virtual void Field(std::string_view name, float& v) = 0;
  virtual void Field(std::string_view name, double& v) = 0;
  virtual void Field(std::string_view name, std::string& v) = 0;
  virtual void Field(std::string_view name, glm::vec3& v) = 0;
  virtual void Field(std::string_view name, std::vector<std::string>& v) = 0;
  virtual void Field(std::string_view name, std::vector<int>& v) = 0;
  virtual void Field(std::string_view name, std::vector<float>& v) = 0;
  // Any other value, raw.
  virtual void Field(std::string_view name, Value& v) = 0;
};

class Component : public Entity {
 public:
  Component() = default;
  ~Component() override = default;

  Object* object() const { return object_; }
  Transform& transform() const { return object_->transform(); }
  const std::string& name() const { return object_->name(); }
  const char* className() const { return className_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

  // Hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Fields settable from data files by name.
  virtual void Reflect(Fields& /*fields*/) {}

  // Routines run while the component lives and its object is active.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  template <class T>
  T* GetComponent() const { return object_->GetComponent<T>(); }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return object_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const { return object_->GetComponentInParent<T>(); }
  template <class T, class... Args>
  T* AddComponent(Args&&... args) { return object_->AddComponent<T>(std::forward<Args>(args)...); }

 private:
  friend class Object;
  friend class World;
  friend class SceneLoader;
  Object* object_ = nullptr;
  const char* className_ = "";
  std::type_index type_ = typeid(Component);
  uint32_t hooks_ = 0;
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool live_ = false;        // OnEnable ran and OnDisable has not
  bool startQueued_ = false;
  bool destroying_ = false;  // its destroy hook is running or has run
  int listIndex_[3] = {-1, -1, -1};
};

template <class T>
constexpr uint32_t HookMaskOf() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
  return m;
}

// Creates components by class name (used by scene and template files). The
// registrations belong to the current context. A repeated name takes the
// later class; a test's stand-in says so with Replace.
class ComponentRegistry {
 public:
  using Factory = std::function<Component*(Object&)>;

  template <class T>
  static void Register(std::string name) {
    Add(std::move(name), typeid(T), [](Object& o) -> Component* { return o.AddComponent<T>(); }, false);
  }
  // Registers T in place of the class registered under the name (a test's
  // stand-in for a class of the game).
  template <class T>
  static void Replace(std::string name) {
    Add(std::move(name), typeid(T), [](Object& o) -> Component* { return o.AddComponent<T>(); }, true);
  }
  // A registration group (a function that registers its classes and the
  // groups they need) asks this first: true on its first call in the current
  // context, false on later ones, which then register nothing.
  static bool FirstCall(void (*group)());
  static bool Has(std::string_view name) { return Factories().find(name) != Factories().end(); }
  // The factory registered under name; null when there is none.
  static const Factory* Find(std::string_view name) {
    auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : &it->second;
  }
  static Component* Create(Object& o, std::string_view name);
  // Registered name of a type; empty if not registered.
  static std::string_view NameOf(std::type_index type);
  template <class T>
  static std::string_view NameOf() { return NameOf(typeid(T)); }

 private:
  static void Add(std::string name, std::type_index type, Factory make, bool replace);
  static std::map<std::string, Factory, std::less<>>& Factories();
  static std::map<std::type_index, std::string>& Names();
};

// --- Object templates -------------------------------------------------------

template <class T, class... Args>
T* Object::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  std::string_view n = ComponentRegistry::NameOf<T>();
  return static_cast<T*>(Attach(std::move(c), typeid(T), HookMaskOf<T>(), n.empty() ? typeid(T).name() : n.data()));
}

template <class T>
T* Object::GetComponent() const {
  for (const auto& c : components_)
    if (!c->destroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->destroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Object* child : children_) {
    if (child->destroyed()) continue;
    if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (auto* t : GetComponents<T>()) out.push_back(t);
  for (Object* child : children_) {
    if (child->destroyed()) continue;
    for (auto* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  }
  return out;
}

template <class T>
T* Object::GetComponentInParent() const {
  for (const Object* o = this; o; o = o->parent_)
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace engine
