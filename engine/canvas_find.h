#pragma once
// Finding and filling canvas elements below an object, for the screens. Each
// helper answers null or does nothing where the object, the path or the
// component is missing. Paths are those of Object::Find.
//
//   canvas::SetText(object(), "PanelBg/title", "Shop");
//   if (auto* b = canvas::ButtonAt(object(), "PanelBg/close")) b->AddListener(this, &Shop::Close);
#include <string_view>

#include "engine/canvas_ui.h"
#include "engine/component.h"
#include "engine/object.h"

namespace engine::canvas {

// The T of the object at `path` below `root`, or null.
template <class T>
T* At(const Object* root, std::string_view path) {
  Object* o = root ? root->Find(path) : nullptr;
  return o ? o->GetComponent<T>() : nullptr;
}

// The object at `path` below the component's object, or null.
inline Object* Child(const Component& c, std::string_view path) { return c.object() ? c.object()->Find(path) : nullptr; }

inline Button* ButtonAt(const Object* root, std::string_view path) { return At<Button>(root, path); }

// The text of `o` itself.
inline void SetText(Object* o, std::string_view text) {
  if (auto* t = o ? o->GetComponent<Text>() : nullptr) t->text = text;
}
// The text of the object at `path` below `root`.
inline void SetText(const Object* root, std::string_view path, std::string_view text) {
  if (auto* t = At<Text>(root, path)) t->text = text;
}

// The sprite of `o`'s image.
inline void SetSprite(Object* o, std::string_view sprite) {
  if (auto* i = o ? o->GetComponent<Image>() : nullptr) i->sprite = sprite;
}

}  // namespace engine::canvas
