/*
 * Implements the scene-object helpers: placement, turning, parenting, destruction and clip
 * lengths. The position setters share EditPosition and the 2D turns share TurnAboutZ. Objects are
 * checked for null and destruction before use, here or, for ResetTransform and Clear, by handing
 * them on to Util.
 */
#include <cmath>

#include "engine/anim/animator.h"
#include "framework/core/extension.h"
#include "framework/core/util.h"

namespace {

// Reads the world position, lets `edit` change it and writes it back whole, so a setter for one
// component keeps the other two. The check is spelled out because Extension::Usable is private.
template <class Edit>
void EditPosition(engine::Object* object, Edit edit) {
  if (!object || object->destroyed()) return;
  glm::vec3 p = object->transform().position();
  edit(p);
  object->transform().SetPosition(p);
}

void TurnAboutZ(engine::Object* object, const glm::vec2& dir) {
  // atan2 of two zeros would give 0 and reset the rotation, so a zero direction leaves before
  // that.
  if (dir.x == 0 && dir.y == 0) return;
  // The angle runs counter-clockwise from +x: (0, 1) gives 90 and (-1, 0) gives 180. Setting it
  // also zeroes the x and y angles.
  const float degrees = std::atan2(dir.y, dir.x) * 180.f / 3.14159265358979f;
  object->transform().SetEulerAngles({0, 0, degrees});
}

}  // namespace

void Extension::SetPosition_X(engine::Object* object, float x) {
  EditPosition(object, [x](glm::vec3& p) { p.x = x; });
}
void Extension::SetPosition_Y(engine::Object* object, float y) {
  EditPosition(object, [y](glm::vec3& p) { p.y = y; });
}
void Extension::SetPosition_Z(engine::Object* object, float z) {
  EditPosition(object, [z](glm::vec3& p) { p.z = z; });
}
void Extension::SetPosition_Pos(engine::Object* object, const glm::vec3& position) {
  EditPosition(object, [&position](glm::vec3& p) { p = position; });
}

void Extension::SetActive(engine::Object* object, bool active) {
  if (Usable(object) && object->activeSelf() != active) object->SetActive(active);
}

void Extension::DestroySelf(engine::Component* component) {
  // Takes the whole object with it, unlike Destroy, which removes just the component.
  if (component && !component->destroyed()) engine::Object::Destroy(component->object());
}
void Extension::DestroyObject(engine::Object* object) {
  if (Usable(object)) engine::Object::Destroy(object);
}
void Extension::Destroy(engine::Component* component) {
  if (component && !component->destroyed()) engine::Object::DestroyComponent(component);
}

engine::Object* Extension::FindOrCreateChild(engine::Object* object, std::string_view name) {
  if (!Usable(object)) return nullptr;
  // Looks at direct children only and returns the first match; a destroyed child does not count,
  // so a new one is made in its place.
  for (engine::Object* child : object->children())
    if (Usable(child) && child->name() == name) return child;
  return engine::Object::Create(std::string(name), object);
}

void Extension::ResetTransform(engine::Object* object) { Util::ResetLocalTransform(object); }

engine::Object* Extension::CopyTempTransform(const engine::Object* object) {
  if (!Usable(object)) return nullptr;
  engine::Object* copy = engine::Object::Create("temp trans");
  copy->transform().SetPosition(object->transform().position());
  copy->transform().SetRotation(object->transform().rotation());
  // The copy has no parent, so its local scale is its world scale and can take the lossy scale
  // directly.
  copy->transform().SetLocalScale(object->transform().lossyScale());
  return copy;
}

void Extension::ResetParent(engine::Object* object) {
  // The true flag keeps the world placement; WrappedSetParent passes false and keeps the local
  // one.
  if (Usable(object)) object->SetParent(nullptr, true);
}

void Extension::WrappedSetParent(engine::Object* object, engine::Object* parent) {
  // A null parent is valid and means the scene root, but a destroyed one is refused, leaving the
  // object where it was.
  if (!Usable(object) || (parent && parent->destroyed())) return;
  object->SetParent(parent, false);
}

void Extension::LookAt_2D(engine::Object* object, const glm::vec2& target) {
  if (!Usable(object)) return;
  const glm::vec3 p = object->transform().position();
  // From (3, 1) to the target (3, 4) the direction is (0, 3), a turn of 90 degrees. A target at
  // the object's own x and y changes nothing.
  TurnAboutZ(object, target - glm::vec2(p.x, p.y));
}

void Extension::LookAtDir(engine::Object* object, const glm::vec3& dir) {
  // The zero test must precede normalize, which would divide by a zero length.
  if (!Usable(object) || glm::dot(dir, dir) == 0) return;
  engine::Transform& t = object->transform();
  const glm::vec3 n = glm::normalize(dir);
  // Straight up or down: any up vector not along the direction will do.
  const glm::vec3 up = std::abs(n.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // LookAt takes a point, not a direction, hence the position plus the unit vector.
  t.LookAt(t.position() + n, up);
}

void Extension::LookAtDir_2D(engine::Object* object, const glm::vec2& dir) {
  if (Usable(object)) TurnAboutZ(object, dir);
}

void Extension::Clear(engine::Object* object) { Util::ClearChild(object); }

float Extension::GetCurrentClipLength(const engine::Animator* animator, int layer) {
  if (!animator || animator->destroyed()) return 0;
  const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(layer);
  // A layer without a valid state answers 0, so a caller that divides by the length must check it
  // first.
  return info.valid ? info.length : 0;
}

float Extension::GetNextClipLength(const engine::Animator* animator, int layer) {
  if (!animator || animator->destroyed()) return 0;
  const engine::AnimatorStateInfo info = animator->GetNextAnimatorStateInfo(layer);
  return info.valid ? info.length : 0;
}
