#include "engine/physics/physics.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/systems.h"
#include "engine/world.h"

namespace engine {
namespace {

btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
float Positive(float v) { return std::isfinite(v) && v > 1e-4f ? v : 1e-4f; }

bool LayerIn(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u); }

// Clamps a query's length; false when the query cannot hit anything.
bool QueryLength(glm::vec3 direction, float maxDistance, glm::vec3* unit, float* length) {
  const float len = glm::length(direction);
  if (!std::isfinite(len) || len < 1e-12f || std::isnan(maxDistance) || maxDistance < 0) return false;
  *unit = direction / len;
  *length = std::min(maxDistance, Physics::kMaxRayLength);
  return true;
}

}  // namespace

// The collision world of one context.
class PhysicsWorld {
 public:
  struct Body {
    Collider* collider = nullptr;
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    glm::vec3 dims{-1, -1, -1};
    glm::vec3 lastPos{NAN, NAN, NAN};
    glm::quat lastRot{0, 0, 0, 0};
    bool active = false;
  };

  PhysicsWorld() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {}
  ~PhysicsWorld() {
    for (auto& b : bodies_) {
      if (!b) continue;
      if (b->active) world_.removeCollisionObject(&b->object);
    }
  }

  void Add(Collider* c) {
    if (c->body_ >= 0) return;
    int id;
    if (!free_.empty()) {
      id = free_.back();
      free_.pop_back();
    } else {
      id = static_cast<int>(bodies_.size());
      bodies_.emplace_back();
    }
    bodies_[id] = std::make_unique<Body>();
    Body& b = *bodies_[id];
    b.collider = c;
    b.object.setUserPointer(&b);
    c->body_ = id;
    c->order_ = ++nextOrder_;
    UpdateBody(b);
    world_.addCollisionObject(&b.object);
    b.active = true;
    ++activeCount_;
  }

  void Remove(Collider* c) {
    if (c->body_ < 0 || c->body_ >= static_cast<int>(bodies_.size()) || !bodies_[c->body_]) return;
    Body& b = *bodies_[c->body_];
    if (b.active) {
      world_.removeCollisionObject(&b.object);
      --activeCount_;
    }
    bodies_[c->body_].reset();
    free_.push_back(c->body_);
    c->body_ = -1;
  }

  void ShapeChanged(Collider* c) {
    if (c->body_ < 0 || !bodies_[c->body_]) return;
    Body& b = *bodies_[c->body_];
    b.dims = glm::vec3(-1);
    UpdateBody(b);
  }

  HandleList<Rigidbody> rigidbodies;

  // Brings every body to its collider's current place, at most once per frame
  // and fixed step unless forced.
  void Sync(bool force) {
    const int64_t frame = World::Get().frameCount();
    if (!force && frame == syncedFrame_ && fixedSteps_ == syncedSteps_) return;
    syncedFrame_ = frame;
    syncedSteps_ = fixedSteps_;
    for (auto& b : bodies_)
      if (b && b->active) UpdateBody(*b);
  }

  btCollisionWorld& world() { return world_; }
  size_t activeCount() const { return activeCount_; }
  glm::vec3 gravity{0, -9.81f, 0};

 private:
  void FixedStep() {
    const float dt = static_cast<float>(World::Get().fixedDeltaTime());
    for (auto& h : rigidbodies.snapshot())
      if (Rigidbody* r = h.get(); r && r->isActiveAndEnabled()) r->Integrate(dt, gravity);
    ++fixedSteps_;
  }

  void UpdateBody(Body& b) {
    Collider* c = b.collider;
    Transform& t = c->transform();
    const glm::vec3 scale = t.lossyScale();
    glm::vec3 dims;
    switch (c->shape()) {
      case Collider::Shape::Sphere: {
        const float s = std::max(std::fabs(scale.x), MaxAbs(scale.y, scale.z));
        dims = glm::vec3(Positive(static_cast<SphereCollider*>(c)->radius() * s));
        break;
      }
      case Collider::Shape::Box:
        dims = glm::abs(static_cast<BoxCollider*>(c)->size() * scale) * 0.5f;
        dims = glm::vec3(Positive(dims.x), Positive(dims.y), Positive(dims.z));
        break;
      case Collider::Shape::Capsule: {
        auto* cap = static_cast<CapsuleCollider*>(c);
        const int axis = cap->direction();
        const float along = std::fabs(scale[axis]);
        const float across = MaxAbs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float r = Positive(cap->radius() * across);
        const float h = std::max(0.0f, cap->height() * along - 2 * r);
        dims = glm::vec3(r, h, static_cast<float>(axis));
        break;
      }
    }
    if (dims != b.dims || !b.shape) {
      b.dims = dims;
      switch (c->shape()) {
        case Collider::Shape::Sphere: b.shape = std::make_unique<btSphereShape>(dims.x); break;
        case Collider::Shape::Box: b.shape = std::make_unique<btBoxShape>(ToBt(dims)); break;
        case Collider::Shape::Capsule:
          if (dims.z == 0) b.shape = std::make_unique<btCapsuleShapeX>(dims.x, dims.y);
          else if (dims.z == 2) b.shape = std::make_unique<btCapsuleShapeZ>(dims.x, dims.y);
          else b.shape = std::make_unique<btCapsuleShape>(dims.x, dims.y);
          break;
      }
      b.object.setCollisionShape(b.shape.get());
      b.lastPos = glm::vec3(NAN);
    }
    const glm::mat4 m = t.localToWorld();
    const glm::vec3 pos = glm::vec3(m * glm::vec4(c->center(), 1));
    const glm::quat rot = t.rotation();
    if (pos == b.lastPos && rot == b.lastRot) return;
    b.lastPos = pos;
    b.lastRot = rot;
    b.object.setWorldTransform(btTransform(btQuaternion(rot.x, rot.y, rot.z, rot.w), ToBt(pos)));
    if (b.active) world_.updateSingleAabb(&b.object);
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  std::vector<std::unique_ptr<Body>> bodies_;
  std::vector<int> free_;
  uint64_t nextOrder_ = 0;
  size_t activeCount_ = 0;
  int64_t syncedFrame_ = -1;
  uint64_t fixedSteps_ = 0, syncedSteps_ = 0;
  FrameService service_{FramePhase::FixedStep, system_order::kPhysics, [this] { FixedStep(); }};
  // Agents and tweens moved objects: the next query takes the new places.
  FrameService resync_{FramePhase::Update, system_order::kPhysicsResync, [this] { syncedFrame_ = -1; }};
};

namespace {

PhysicsWorld& CurrentWorld() {
  auto& w = Slot<PhysicsWorld>();
  w.Sync(false);
  return w;
}

const PhysicsWorld::Body* BodyOf(const btCollisionObject* o) {
  return static_cast<const PhysicsWorld::Body*>(o->getUserPointer());
}

bool Accepts(const btBroadphaseProxy* proxy, uint32_t mask) {
  const auto* body = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  return body && body->collider && LayerIn(mask, body->collider->object()->layer());
}

// Nearest ray hit, ties to the earlier collider.
struct NearestRay : btCollisionWorld::RayResultCallback {
  NearestRay(uint32_t m, const btVector3& f, const btVector3& t) : mask(m), from(f), to(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, mask); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const auto* body = BodyOf(r.m_collisionObject);
    if (m_collisionObject && r.m_hitFraction == m_closestHitFraction &&
        BodyOf(m_collisionObject)->collider->order() < body->collider->order())
      return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
  uint32_t mask;
  btVector3 from, to, normal;
};

struct AllRays : btCollisionWorld::RayResultCallback {
  explicit AllRays(uint32_t m) : mask(m) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, mask); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_collisionObject = r.m_collisionObject;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({BodyOf(r.m_collisionObject)->collider, r.m_hitFraction, n});
    return m_closestHitFraction;
  }
  struct Hit {
    Collider* collider;
    btScalar fraction;
    btVector3 normal;
  };
  uint32_t mask;
  std::vector<Hit> hits;
};

struct NearestSweep : btCollisionWorld::ConvexResultCallback {
  explicit NearestSweep(uint32_t m) : mask(m) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, mask); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const auto* body = BodyOf(r.m_hitCollisionObject);
    if (hit && r.m_hitFraction == m_closestHitFraction && hit->order() < body->collider->order())
      return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    hit = body->collider;
    point = r.m_hitPointLocal;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
  uint32_t mask;
  Collider* hit = nullptr;
  btVector3 point, normal;
};

// Every collider touching a query object, with one contact point each.
struct Touching : btCollisionWorld::ContactResultCallback {
  Touching(uint32_t m, const btCollisionObject* q) : mask(m), query(q) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, mask); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() > 1e-5f) return 0;
    const bool otherIsB = a->getCollisionObject() == query;
    const btCollisionObject* other = otherIsB ? b->getCollisionObject() : a->getCollisionObject();
    Collider* c = BodyOf(other)->collider;
    for (const auto& f : found)
      if (f.first == c) return 0;
    found.emplace_back(c, otherIsB ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
    return 0;
  }
  uint32_t mask;
  const btCollisionObject* query;
  std::vector<std::pair<Collider*, btVector3>> found;
};

std::vector<std::pair<Collider*, btVector3>> SphereContacts(PhysicsWorld& w, const glm::vec3& center, float radius,
                                                             uint32_t mask) {
  btSphereShape shape(Positive(radius));
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  Touching cb(mask, &probe);
  w.world().contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(),
            [](const auto& a, const auto& b) { return a.first->order() < b.first->order(); });
  return std::move(cb.found);
}

}  // namespace

// --- colliders ------------------------------------------------------------------------

void Collider::SetCenter(const glm::vec3& c) {
  center_ = c;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

void Collider::Reflect(Fields& f) {
  f.Field("center", center_);
  ShapeChanged();
}

void Collider::OnEnable() {
  auto w = Context::Current().Share<PhysicsWorld>();
  if (world_.lock() != w) body_ = -1;  // a body of an earlier run's world
  world_ = w;
  w->Add(this);
}

void Collider::OnDisable() {
  if (auto w = world_.lock()) w->Remove(this);
  body_ = -1;
}

void Collider::OnDestroy() { OnDisable(); }

void Collider::ShapeChanged() {
  if (auto w = world_.lock()) w->ShapeChanged(this);
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void SphereCollider::Reflect(Fields& f) {
  f.Field("radius", radius_);
  Collider::Reflect(f);
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}
void CapsuleCollider::Reflect(Fields& f) {
  f.Field("radius", radius_);
  f.Field("height", height_);
  f.Field("direction", direction_);
  direction_ = std::clamp(direction_, 0, 2);
  Collider::Reflect(f);
}

void BoxCollider::SetSize(const glm::vec3& s) {
  size_ = s;
  ShapeChanged();
}
void BoxCollider::Reflect(Fields& f) {
  f.Field("size", size_);
  Collider::Reflect(f);
}

// --- rigid bodies -------------------------------------------------------------------

void Rigidbody::AddForce(const glm::vec3& force) {
  if (isKinematic || !(mass > 0) || !std::isfinite(force.x + force.y + force.z)) return;
  velocity += force / mass;
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier) {
  const glm::vec3 at = transform().position();
  const float distance = glm::length(at - position);
  if (radius > 0 && distance > radius) return;
  const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
  glm::vec3 dir = at - (position - glm::vec3(0, upwardsModifier, 0));
  const float len = glm::length(dir);
  dir = len > 1e-6f ? dir / len : glm::vec3(0, 1, 0);
  AddForce(dir * force * falloff);
}

void Rigidbody::Integrate(float dt, const glm::vec3& g) {
  if (isKinematic || !(dt > 0)) return;
  if (useGravity) velocity += g * dt;
  if (drag > 0) velocity *= 1.0f / (1.0f + drag * dt);
  Transform& t = transform();
  t.SetPosition(t.position() + velocity * dt);
  const float w = glm::length(angularVelocity);
  if (w > 1e-6f) t.SetRotation(glm::angleAxis(w * dt, angularVelocity / w) * t.rotation());
}

void Rigidbody::Reflect(Fields& f) {
  f.Field("mass", mass);
  f.Field("drag", drag);
  f.Field("useGravity", useGravity);
  f.Field("isKinematic", isKinematic);
  f.Field("velocity", velocity);
}

void Rigidbody::OnEnable() { Slot<PhysicsWorld>().rigidbodies.Add(this); }
void Rigidbody::OnDisable() {
  if (auto* w = FindInContext<PhysicsWorld>()) w->rigidbodies.Remove(this);
}

// --- queries -----------------------------------------------------------------------

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float maxDistance,
                      uint32_t mask) {
  glm::vec3 dir;
  float length;
  if (!QueryLength(direction, maxDistance, &dir, &length)) return false;
  PhysicsWorld& w = CurrentWorld();
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  NearestRay cb(mask, from, to);
  w.world().rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  if (hit) {
    hit->collider = BodyOf(cb.m_collisionObject)->collider;
    hit->distance = cb.m_closestHitFraction * length;
    hit->point = origin + dir * hit->distance;
    hit->normal = glm::normalize(ToGlm(cb.normal));
  }
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            uint32_t mask) {
  std::vector<RaycastHit> out;
  glm::vec3 dir;
  float length;
  if (!QueryLength(direction, maxDistance, &dir, &length)) return out;
  PhysicsWorld& w = CurrentWorld();
  AllRays cb(mask);
  w.world().rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
  std::sort(cb.hits.begin(), cb.hits.end(), [](const auto& a, const auto& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->order() < b.collider->order();
  });
  for (const auto& h : cb.hits) {
    RaycastHit r;
    r.collider = h.collider;
    r.distance = h.fraction * length;
    r.point = origin + dir * r.distance;
    r.normal = glm::normalize(ToGlm(h.normal));
    out.push_back(r);
  }
  return out;
}

bool Physics::Linecast(const glm::vec3& from, const glm::vec3& to, RaycastHit* hit, uint32_t mask) {
  const float length = glm::length(to - from);
  if (length < 1e-12f) return false;
  return Raycast(from, to - from, hit, length, mask);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit,
                         float maxDistance, uint32_t mask) {
  glm::vec3 dir;
  float length;
  if (!QueryLength(direction, maxDistance, &dir, &length)) return false;
  PhysicsWorld& w = CurrentWorld();
  auto start = SphereContacts(w, origin, radius, mask);
  if (!start.empty()) {
    if (hit) {
      hit->collider = start.front().first;
      hit->distance = 0;
      hit->point = ToGlm(start.front().second);
      hit->normal = -dir;
    }
    return true;
  }
  if (length < 1e-6f) return false;
  btSphereShape shape(Positive(radius));
  NearestSweep cb(mask);
  w.world().convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), ToBt(origin)),
                            btTransform(btQuaternion::getIdentity(), ToBt(origin + dir * length)), cb);
  if (!cb.hit) return false;
  if (hit) {
    hit->collider = cb.hit;
    hit->distance = cb.m_closestHitFraction * length;
    hit->point = ToGlm(cb.point);
    hit->normal = glm::normalize(ToGlm(cb.normal));
  }
  return true;
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, uint32_t mask) {
  std::vector<Collider*> out;
  if (!(radius >= 0)) return out;
  for (const auto& [c, _] : SphereContacts(CurrentWorld(), center, radius, mask)) out.push_back(c);
  return out;
}

void Physics::SyncTransforms() { Slot<PhysicsWorld>().Sync(true); }
glm::vec3 Physics::gravity() { return Slot<PhysicsWorld>().gravity; }
void Physics::SetGravity(const glm::vec3& g) { Slot<PhysicsWorld>().gravity = g; }
size_t Physics::colliderCount() { return Slot<PhysicsWorld>().activeCount(); }

uint32_t LayerMask(std::initializer_list<int> layers) {
  uint32_t m = 0;
  for (int l : layers)
    if (l >= 0 && l < 32) m |= 1u << l;
  return m;
}

void RegisterPhysicsComponents() {
  ComponentRegistry::Register<SphereCollider>("SphereCollider");
  ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
  ComponentRegistry::Register<BoxCollider>("BoxCollider");
  ComponentRegistry::Register<Rigidbody>("Rigidbody");
}

}  // namespace engine
