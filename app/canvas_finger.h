#pragma once
// Where a finger touches an element of the engine's canvas UI: the screen
// point of its rectangle's middle (the anchored positions of it and of its
// parents summed, from the bottom left of the screen).
#include <glm/vec2.hpp>

namespace engine {
class Object;
}

namespace app {
glm::vec2 CanvasPoint(const engine::Object& o);
// Whether a finger put on the element's middle touches it (it is active and
// nothing lies over it there).
bool CanvasTouchable(const engine::Object& o);
}  // namespace app
