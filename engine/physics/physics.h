#pragma once
// Collision queries and simple rigid bodies.
//
// Colliders (sphere, capsule, box) are components: a collider takes part in
// queries while it is enabled and its object is active, on its object's layer.
// The physics world picks up object moves at the first query of a frame, after
// each fixed step and after the update services (agents, tweens) ran; a query
// made right after a component's hook moved an object in the same frame sees
// the old place unless Physics::SyncTransforms() runs first. A sync takes up
// only the objects that moved since the last one.
//
// Queries take a 32-bit layer mask (bit n = layer n). Hits with the same
// distance, and overlaps, come in the order the colliders were added.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

inline constexpr uint32_t kAllLayers = 0xffffffffu;

class Collider : public Component {
 public:
  enum class Shape { Sphere, Capsule, Box };

  Shape shape() const { return shape_; }
  // Offset from the object's origin, in its local space.
  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& c);
  // The object whose layer the collider is on.
  Object* attachedObject() const { return object(); }
  Rigidbody* attachedRigidbody() const;
  // Order in which colliders were added to the physics world (0 before).
  uint64_t order() const { return order_; }

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  explicit Collider(Shape shape) : shape_(shape) {}
  // Call after a size field changes.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  Shape shape_;
  glm::vec3 center_{0, 0, 0};
  std::weak_ptr<PhysicsWorld> world_;
  int body_ = -1;
  uint64_t order_ = 0;
};

// Field "radius".
class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(Shape::Sphere) {}
  float radius() const { return radius_; }
  void SetRadius(float r);
  void Reflect(Fields& f) override;

 private:
  float radius_ = 0.5f;
};

// Fields "radius", "height" (end to end) and "direction" (axis 0 x, 1 y, 2 z).
class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() : Collider(Shape::Capsule) {}
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  void SetRadius(float r);
  void SetHeight(float h);
  void SetDirection(int axis);
  void Reflect(Fields& f) override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// Field "size" (full extents).
class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(Shape::Box) {}
  const glm::vec3& size() const { return size_; }
  void SetSize(const glm::vec3& s);
  void Reflect(Fields& f) override;

 private:
  glm::vec3 size_{1, 1, 1};
};

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0, 0, 0};
  glm::vec3 normal{0, 0, 0};
  float distance = 0;
  Object* object() const { return collider ? collider->object() : nullptr; }
  Transform* transform() const { return collider ? &collider->transform() : nullptr; }
};

// A body moved by the fixed step: gravity and velocity, no collision
// response. Fields "mass", "drag", "useGravity", "isKinematic", "velocity".
class Rigidbody : public Component {
 public:
  float mass = 1;
  float drag = 0;
  bool useGravity = true;
  bool isKinematic = false;
  glm::vec3 velocity{0, 0, 0};
  glm::vec3 angularVelocity{0, 0, 0};  // radians per second, world axes

  // Adds force / mass to the velocity at once (an impulse); kinematic bodies ignore it.
  void AddForce(const glm::vec3& force);
  // Unity-style explosion: pushes away from `position` (lowered by
  // `upwardsModifier` for the direction), fading linearly to 0 at `radius`
  // (a radius of 0 or less reaches everywhere at full force). Bodies farther
  // than the radius are not touched.
  void AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0);
  // One integration step (called by the physics world in the fixed step).
  void Integrate(float dt, const glm::vec3& gravity);

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
};

// The physics of the current context.
class Physics {
 public:
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                      float maxDistance = std::numeric_limits<float>::infinity(), uint32_t mask = kAllLayers);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction,
                      float maxDistance = std::numeric_limits<float>::infinity(), uint32_t mask = kAllLayers) {
    return Raycast(origin, direction, nullptr, maxDistance, mask);
  }
  // Every collider the ray passes into, nearest first.
  static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance = std::numeric_limits<float>::infinity(),
                                            uint32_t mask = kAllLayers);
  static bool Linecast(const glm::vec3& from, const glm::vec3& to, RaycastHit* hit = nullptr,
                       uint32_t mask = kAllLayers);
  // Sweeps a sphere; a collider already overlapping the start sphere is hit
  // at distance 0 (its contact point, the normal against the direction).
  static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit,
                         float maxDistance = std::numeric_limits<float>::infinity(), uint32_t mask = kAllLayers);
  // Colliders touching or inside the sphere, in the order they were added.
  static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, uint32_t mask = kAllLayers);
  // Takes up object moves made since the last sync.
  static void SyncTransforms();

  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& g);
  // Colliders taking part in queries now.
  static size_t colliderCount();
  // Longest ray a query follows when asked for an endless one.
  static constexpr float kMaxRayLength = 1.0e6f;
};

// Bit mask of the layers.
uint32_t LayerMask(std::initializer_list<int> layers);

// Registers the collider and rigid-body classes for scene files:
// "SphereCollider", "CapsuleCollider", "BoxCollider", "Rigidbody".
void RegisterPhysicsComponents();

}  // namespace engine
