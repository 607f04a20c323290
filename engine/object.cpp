/*
 * Keeps the tree of scene objects and works out where each one stands in the world. Only local
 * placement is authoritative: world values are a cache that MarkStale invalidates down the subtree
 * and Refresh rebuilds from the parent's. World-space setters convert into the parent's space, so
 * they depend on the parent in force at the time, which fixes the order of steps in SetParent. The
 * World holds the root list and the queues of moved and relayered objects, and it carries out
 * creation, destruction and activity changes.
 */
#include "engine/object.h"

#include <algorithm>
#include <cmath>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {

// --- Transform -----------------------------------------------------------------

void Transform::Refresh() const {
  // A point is scaled first, then rotated, then moved, so an object's position is not affected by
  // its own scale or rotation.
  const glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1), localScale_);
  if (Object* p = owner_.parent()) {
    const WorldPlace& up = p->transform().Placed();
    world_.matrix = up.matrix * local;
    world_.position = glm::vec3(up.matrix * glm::vec4(localPosition_, 1));
    // Normalizing at each level keeps rounding errors from growing down a deep hierarchy.
    world_.rotation = glm::normalize(up.rotation * localRotation_);
    // Multiplied axis by axis, without regard to rotation; the matrix holds the exact result.
    // Under a parent scaled (2,1,1), a child turned 90 degrees about y still reports (2,1,1),
    // though it is its own z axis that is stretched.
    world_.scale = up.scale * localScale_;
  } else {
    world_.matrix = local;
    world_.position = localPosition_;
    world_.rotation = localRotation_;
    world_.scale = localScale_;
  }
  stale_ = false;
}

// Below a stale transform everything is stale already, and every watched
// transform there is queued: the walk stops at stale ones.
void Transform::MarkStale() {
  stale_ = true;
  // moved_ marks a transform that is already queued, so repeated moves add one entry, not several.
  if (watchers_ > 0 && !moved_) {
    moved_ = true;
    World::Get().moved_.emplace_back(&owner_);
  }
  for (Object* c : owner_.children())
    if (!c->transform().stale_) c->transform().MarkStale();
}

void Object::SetLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  // Children keep their own layer. No flag holds back repeats here, so two changes queue the
  // object twice.
  if (transform_.watched()) World::Get().relayered_.emplace_back(this);
}

void Transform::SetPosition(const glm::vec3& p) {
  // Under a parent at (10,0,0) with scale 2, the world point (14,0,0) becomes the local position
  // (2,0,0).
  if (Object* parent = owner_.parent())
    localPosition_ = parent->transform().InverseTransformPoint(p);
  else
    localPosition_ = p;
  Changed();
}

// Undoes the whole chain of parents at once. The matrix must be invertible, so no scale on the way
// up may be zero.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(p, 1));
}

void Transform::SetRotation(const glm::quat& q) {
  // World rotation is parent times local, so the local one is the parent's inverse times the
  // wanted rotation, in this order.
  if (Object* p = owner_.parent())
    localRotation_ = glm::normalize(glm::inverse(p->transform().rotation()) * q);
  else
    localRotation_ = glm::normalize(q);
  Changed();
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 dir = target - position();
  // A target within a millionth of a unit gives no direction; the rotation stays as it is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  // An up vector that is zero or along the view line gives no roll: fall back
  // to world up, and to world forward when looking straight up or down.
  glm::vec3 up = worldUp;
  auto usable = [&](const glm::vec3& u) {
    float len = glm::length(u);
    // 0.9999 is the cosine of about 0.8 degrees. The absolute value also rules out an up vector
    // pointing straight away from the target.
    return len > 1e-6f && std::abs(glm::dot(dir, u / len)) < 0.9999f;
  };
  if (!usable(up)) up = glm::vec3(0, 1, 0);
  if (!usable(up)) up = glm::vec3(0, 0, 1);
  // Up x forward gives the x axis with z towards the target. It needs normalizing because up is
  // seldom at a right angle to dir; the next cross product joins two perpendicular unit vectors
  // and has length 1 already.
  glm::vec3 right = glm::normalize(glm::cross(up, dir));
  glm::vec3 realUp = glm::cross(dir, right);
  glm::mat3 basis(right, realUp, dir);  // columns: x, y, z axes
  SetRotation(glm::quat_cast(basis));
}

glm::quat Transform::FromEuler(const glm::vec3& d) {
  // Applied to a vector, this turns about z first, then x, then y. ToEuler takes the matrix apart
  // on the same assumption, so the two must change together.
  const glm::vec3 r = glm::radians(d);
  return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; rotation is Ry * Rx * Rz.
  // x from its sine and cosine stays exact near the poles, where asin does not.
  const float sx = -m[2][1];
  // A square root is never negative, so x comes out between -90 and 90 degrees before wrapping.
  // Other inputs return as an equal rotation in different numbers: (120,0,0) comes back as
  // (60,180,180).
  const float cx = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
  float x = std::atan2(sx, cx), y, z;
  if (cx < 1e-6f) {
    // Straight up or down: y and z turn about the same axis; all of it goes to y.
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);
  } else {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  }
  // Maps into 0 to below 360: -30 becomes 330. A rounding error such as -0.0001 would become
  // 359.9999, so values that close to a full turn are set to 0.
  auto wrap = [](float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    if (w >= 359.9995f) w = 0;
    return w;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

// --- Object ----------------------------------------------------------------------

Object::Object(std::string name) : name_(std::move(name)), transform_(*this) {}
Object::~Object() = default;

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

void Object::SetActive(bool active) {
  if (destroyed()) return;
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  World::Get().ObjectActivityChanged(this);
}

void Object::UpdateActiveInHierarchy(bool parentActive) {
  // An object's own switch survives while a parent is off, so turning the parent on again restores
  // each child as it was set.
  activeInHierarchy_ = activeSelf_ && parentActive;
  for (Object* c : children_) c->UpdateActiveInHierarchy(activeInHierarchy_);
}

int Object::siblingIndex() const {
  const auto& v = parent_ ? parent_->children_ : World::Get().roots_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void Object::SetSiblingIndex(int index) {
  auto& v = parent_ ? parent_->children_ : World::Get().roots_;
  auto it = std::find(v.begin(), v.end(), this);
  if (it == v.end()) return;
  v.erase(it);
  // Clamped after the removal, so the index is the final position: moving A in [A,B,C] to 2 gives
  // [B,C,A], and 9 gives the same.
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, this);
}

bool Object::IsChildOf(const Object* ancestor) const {
  // Starts at the object itself, so an object counts as its own child; SetParent relies on this to
  // refuse making an object its own parent.
  for (const Object* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
  if (destroyed() || parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    Log::Error("SetParent: '" + name_ + "' cannot become a child of its own descendant");
    return;
  }
  // The world placement has to be read before the parent changes, since afterwards the same local
  // values mean another place.
  glm::vec3 pos = transform_.position();
  glm::quat rot = transform_.rotation();
  glm::vec3 scale = transform_.lossyScale();
  World& w = World::Get();
  auto& from = parent_ ? parent_->children_ : w.roots_;
  from.erase(std::remove(from.begin(), from.end(), this), from.end());
  // A root loses its persistence when it goes under a parent; an object that becomes a root and
  // belongs to scene 0 gains it below.
  if (!parent_) persistent_ = false;
  const bool wasActive = activeInHierarchy_;
  w.PlaceObject(this, parent);
  transform_.Changed();
  if (!parent && sceneId_ == 0) persistent_ = true;
  if (worldPositionStays) {
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
    // The wanted world scale is divided by the new parent's: 6 under a parent of 2 becomes 3. An
    // axis on which the parent's scale is 0 cannot be divided and takes the world value as local.
    glm::vec3 ps = parent ? parent->transform().lossyScale() : glm::vec3(1);
    transform_.SetLocalScale(glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                       ps.z != 0 ? scale.z / ps.z : scale.z));
  }
  // The subtree's components follow the new parent's activity (enable and
  // disable hooks, frame lists, routines).
  if (activeInHierarchy_ != wasActive) {
    // Puts back the activity from before the move, so that ObjectActivityChanged starts from the
    // old state and can see the change.
    activeInHierarchy_ = wasActive;
    w.ObjectActivityChanged(this);
  }
}

Object* Object::FindChild(std::string_view name) const {
  for (Object* c : children_)
    if (!c->destroyed() && c->name_ == name) return c;
  return nullptr;
}

Object* Object::Find(std::string_view path) const {
  const Object* o = this;
  size_t start = 0;
  // Takes one name per round: "arm/hand" looks up "arm", then "hand" below it. Empty parts are
  // skipped, so "/arm//hand/" finds the same object. An empty path never leaves this object and
  // returns null, as does a missing name.
  while (o && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!part.empty()) o = o->FindChild(part);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return const_cast<Object*>(o == this ? nullptr : o);
}

Object* Object::FindDescendant(std::string_view name) const {
  // Searches depth first: a match deep under the first child wins over a direct second child.
  // Nothing below a destroyed object is found.
  for (Object* c : children_) {
    if (c->destroyed()) continue;
    if (c->name_ == name) return c;
    if (Object* d = c->FindDescendant(name)) return d;
  }
  return nullptr;
}

Component* Object::Attach(std::unique_ptr<Component> c, std::type_index type, uint32_t hooks, const char* className) {
  if (destroyed()) {
    Log::Error(std::string("AddComponent: '") + name_ + "' is destroyed");
    return nullptr;
  }
  Component* raw = c.get();
  // The component's owner, type and hooks are filled in before the World gets to see it.
  raw->object_ = this;
  raw->type_ = type;
  raw->hooks_ = hooks;
  raw->className_ = className;
  World::Get().Register(raw);
  components_.push_back(std::move(c));
  World::Get().OnComponentAttached(raw);
  // The component may already have been destroyed during the attach call above, and callers then
  // get null.
  return raw->destroyed() ? nullptr : raw;
}

Component* Object::AddComponent(std::string_view className) { return ComponentRegistry::Create(*this, className); }

Component* Object::GetComponentByName(std::string_view className) const {
  for (const auto& c : components_)
    if (!c->destroyed() && className == c->className()) return c.get();
  return nullptr;
}

Object* Object::Create(std::string name, Object* parent) { return World::Get().CreateObject(std::move(name), parent); }
void Object::Destroy(Object* object) { World::Get().Destroy(object); }
void Object::DestroyComponent(Component* component) { World::Get().Destroy(component); }
void Object::DontDestroyOnLoad(Object* object) { World::Get().DontDestroyOnLoad(object); }

Object* Object::FindByName(std::string_view name) {
  Object* found = nullptr;
  World::Get().ForEachObject([&](Object& o) {
    // The walk cannot be broken off, so the test on found keeps the first match and ignores later
    // ones.
    if (!found && o.activeInHierarchy() && o.name() == name) found = &o;
  });
  return found;
}

Object* Object::FindAnyByName(std::string_view name) {
  Object* found = nullptr;
  World::Get().ForEachObject([&](Object& o) {
    if (!found && o.name() == name) found = &o;
  });
  return found;
}

std::vector<Object*> Object::FindAllContaining(std::string_view text) {
  std::vector<Object*> out;
  World::Get().ForEachObject([&](Object& o) {
    // Inactive objects are included, and an empty text matches every name.
    if (o.name().find(text) != std::string::npos) out.push_back(&o);
  });
  return out;
}

}  // namespace engine
