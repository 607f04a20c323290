#pragma once
// Scene objects: a name, an active flag, a layer, a tag, a place in the tree,
// a transform and a list of components.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/handle.h"

namespace engine {

class Component;
class Object;

// Position, rotation and scale of an object, local to its parent.
// Axes: +X right, +Y up, +Z forward; Euler angles in degrees, applied Z, X, then Y.
class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}

  const glm::vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Changed();
  }
  const glm::quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    Changed();
  }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Changed();
  }
  glm::vec3 localEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(const glm::vec3& e) {
    localRotation_ = FromEuler(e);
    Changed();
  }

  glm::vec3 position() const { return Placed().position; }
  void SetPosition(const glm::vec3& p);
  glm::quat rotation() const { return Placed().rotation; }
  void SetRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const { return ToEuler(rotation()); }
  void SetEulerAngles(const glm::vec3& e) { SetRotation(FromEuler(e)); }
  // Scale of the whole chain (ignores rotation skew).
  glm::vec3 lossyScale() const { return Placed().scale; }

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  // Turns so that forward points at the target.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
  void Translate(const glm::vec3& delta) { SetPosition(position() + delta); }

  glm::mat4 localToWorld() const { return Placed().matrix; }
  glm::vec3 TransformPoint(const glm::vec3& p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1)); }
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;

  static glm::quat FromEuler(const glm::vec3& degrees);
  // Angles in [0, 360).
  static glm::vec3 ToEuler(const glm::quat& q);

  Object& object() const { return owner_; }

  // Move watch: while watched (a count of watchers), the first change of the
  // object's world place after TakeMoved queues the object on its world's
  // list of moved objects (World::TakeMovedObjects).
  void Watch() { ++watchers_; }
  void Unwatch() {
    if (watchers_ > 0) --watchers_;
  }
  bool watched() const { return watchers_ > 0; }
  // Clears the queued mark; answers whether it was set.
  bool TakeMoved() {
    const bool was = moved_;
    moved_ = false;
    return was;
  }

 private:
  friend class Object;
  friend class World;
  // The world place, kept until this transform or one above it changes.
  struct WorldPlace {
    glm::mat4 matrix{1};
    glm::vec3 position{0, 0, 0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1, 1, 1};
  };
  const WorldPlace& Placed() const {
    if (stale_) Refresh();
    return world_;
  }
  void Refresh() const;
  // The local place or the parent changed: this subtree's world places are stale.
  void Changed() {
    if (!stale_) MarkStale();
  }
  void MarkStale();

  Object& owner_;
  glm::vec3 localPosition_{0, 0, 0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1, 1, 1};
  mutable WorldPlace world_;
  // A stale transform's subtree is stale too.
  mutable bool stale_ = true;
  bool moved_ = false;
  int watchers_ = 0;
};

class Object final : public Entity {
 public:
  // Use Object::Create or World::Instantiate; objects belong to the world.
  explicit Object(std::string name);
  ~Object() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  // A watched object (Transform::Watch) whose layer changes is queued on its
  // world's list of relayered objects (World::TakeRelayeredObjects).
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Object* parent() const { return parent_; }
  Object* root();
  const std::vector<Object*>& children() const { return children_; }
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  // Re-parents (null: to the scene root). With worldPositionStays the world
  // position, rotation and scale are kept; otherwise the local ones are.
  void SetParent(Object* parent, bool worldPositionStays = true);
  bool IsChildOf(const Object* ancestor) const;

  // Direct child by exact name (inactive ones too).
  Object* FindChild(std::string_view name) const;
  // Child by slash path ("a/b/c"), from this object.
  Object* Find(std::string_view path) const;
  // First descendant (depth first, this object excluded) with the name.
  Object* FindDescendant(std::string_view name) const;

  // Kept across scene changes (only for objects at the scene root; a child
  // is kept with its root).
  bool persistent() const { return persistent_; }
  int sceneId() const { return sceneId_; }

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  // By registered class name; null (and an error logged) if unknown.
  Component* AddComponent(std::string_view className);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object first, then descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;
  Component* GetComponentByName(std::string_view className) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Static helpers over the world.
  static Object* Create(std::string name, Object* parent = nullptr);
  static void Destroy(Object* object);
  static void DestroyComponent(Component* component);
  static void DontDestroyOnLoad(Object* object);
  // Active object with the exact name, in scene order; null if none.
  static Object* FindByName(std::string_view name);
  // Object with the exact name, active or not, in scene order; null if none.
  static Object* FindAnyByName(std::string_view name);
  // Every object (active or not) whose name contains the text, in scene order.
  static std::vector<Object*> FindAllContaining(std::string_view text);

 private:
  friend class World;
  friend class Component;
  friend class SceneLoader;
  Component* Attach(std::unique_ptr<Component> c, std::type_index type, uint32_t hooks,
                    const char* className);
  // Recomputes the effective flag of the subtree without running hooks (for
  // trees still under construction).
  void UpdateActiveInHierarchy(bool parentActive);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when placed in the world
  bool awakened_ = false;
  bool persistent_ = false;
  int sceneId_ = 0;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_;
};

}  // namespace engine
