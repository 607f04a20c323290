/*
 * Walks up the parent chain to find an element's screen point, then asks the pointer what lies
 * there; objects without a rectangle add nothing.
 */
#include "app/canvas_finger.h"

#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/pointer.h"

namespace app {

glm::vec2 CanvasPoint(const engine::Object& o) {
  glm::vec2 at{0, 0};
  for (const engine::Object* p = &o; p; p = p->parent())
    if (const auto* r = p->GetComponent<engine::canvas::RectTransform>()) at += r->anchoredPosition;
  return at;
}

bool CanvasTouchable(const engine::Object& o) {
  // The hit must be the element itself; a hit on its child counts as covered.
  return o.activeInHierarchy() && engine::Pointer::HitTest(CanvasPoint(o)) == &o;
}

}  // namespace app
