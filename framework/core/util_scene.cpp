/*
 * Searches, clears, reparents and resets objects of the scene tree, treating null and destroyed
 * objects alike as absent. Lookups then answer null or an empty list, and changes do nothing. The
 * walks recurse through children, so they depend on the tree having no cycles, which SetChild
 * guards.
 */
#include <glm/glm.hpp>

#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "framework/core/util.h"

namespace {

engine::Object* Live(engine::Object* object) { return object && !object->destroyed() ? object : nullptr; }

void CollectNamed(const engine::Object& object, std::string_view name, std::vector<engine::Object*>& out) {
  for (engine::Object* child : object.children()) {
    // A destroyed child is skipped with its whole subtree. Matches are added parent first, and the
    // starting object itself is not tested, unlike in DFSFindObject.
    if (!Live(child)) continue;
    if (child->name() == name) out.push_back(child);
    CollectNamed(*child, name, out);
  }
}

}  // namespace

engine::Object* Util::Child(const engine::Object* object, std::string_view path) {
  if (!object || object->destroyed()) return nullptr;
  return Live(object->Find(path));
}

engine::Object* Util::Peer(const engine::Object* object, std::string_view path) {
  // The path is resolved from the parent; an object without one gives null through Child.
  return object ? Child(object->parent(), path) : nullptr;
}

engine::Object* Util::DFSFindObject(engine::Object* object, std::string_view name) {
  if (!Live(object)) return nullptr;
  if (object->name() == name) return object;
  // The whole subtree of one child is searched before the next child, so a deep match can win over
  // a later direct child.
  for (engine::Object* child : object->children())
    if (engine::Object* found = DFSFindObject(child, name)) return found;
  return nullptr;
}

std::vector<engine::Object*> Util::FindObjectsByName(const engine::Object* object, std::string_view name) {
  std::vector<engine::Object*> out;
  if (object && !object->destroyed()) CollectNamed(*object, name, out);
  return out;
}

void Util::ClearChild(engine::Object* object) {
  if (!Live(object)) return;
  // Iterates over a copy, so the loop stays valid if Destroy changes the object's own list.
  const std::vector<engine::Object*> children = object->children();
  for (engine::Object* child : children) engine::Object::Destroy(child);
}

bool Util::DestroyChild(engine::Object* object, std::string_view name) {
  if (!Live(object)) return false;
  for (engine::Object* child : object->children()) {
    if (Live(child) && child->name() == name) {
      engine::Object::Destroy(child);
      // Returns at once: only the first live direct child of that name goes, and the list is not
      // walked after Destroy.
      return true;
    }
  }
  return false;
}

void Util::SetChild(engine::Object* child, engine::Object* parent) {
  if (!Live(child) || (parent && parent->destroyed())) return;
  // Without this check the tree would gain a cycle. A null parent is allowed and passed on.
  if (parent && parent->IsChildOf(child)) return;  // itself or its own descendant
  child->SetParent(parent, false);
  ResetLocalTransform(child);
}

void Util::ResetTransform(engine::Object* object) {
  if (!Live(object)) return;
  engine::Transform& t = object->transform();
  t.SetPosition(glm::vec3(0));
  t.SetRotation(glm::quat(1, 0, 0, 0));
  // Position and rotation are set in world space but scale only locally, so a scaled parent still
  // affects the size.
  t.SetLocalScale(glm::vec3(1));
}

void Util::ResetLocalTransform(engine::Object* object) {
  if (!Live(object)) return;
  engine::Transform& t = object->transform();
  t.SetLocalPosition(glm::vec3(0));
  t.SetLocalRotation(glm::quat(1, 0, 0, 0));
  t.SetLocalScale(glm::vec3(1));
}

void Util::SetImageBright(engine::Object* object, bool bright) {
  if (!Live(object)) return;
  // The level replaces the color instead of multiplying it, so repeated calls do not darken
  // further; a tint is lost and alpha is kept.
  const float level = bright ? 1.f : 0.5f;
  for (engine::canvas::Image* image : object->GetComponentsInChildren<engine::canvas::Image>(true))
    image->color = glm::vec4(level, level, level, image->color.w);
}

void Util::SetLayer(engine::Object* object, int layer) {
  if (!Live(object)) return;
  object->SetLayer(layer);
  for (engine::Object* child : object->children()) SetLayer(child, layer);
}
