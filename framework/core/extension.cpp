#include "framework/core/extension.h"

#include "engine/object.h"

namespace {

void SetTree(engine::Object& object, int layer) {
  object.SetLayer(layer);
  for (engine::Object* child : object.children())
    if (child) SetTree(*child, layer);
}

}  // namespace

void Extension::SetLayer(engine::Object* object, int layer, bool withChildren) {
  if (object == nullptr || object->destroyed() || object->layer() == layer) return;
  if (withChildren) {
    SetTree(*object, layer);
  } else {
    object->SetLayer(layer);
  }
}
