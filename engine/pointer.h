#pragma once
// Fingers on the screen. The platform (or a test) reports each finger going
// down, moving and going up, in screen pixels with the origin at the bottom
// left. A finger that goes down on a canvas element whose object carries a
// PointerHandler is captured by that handler until it goes up: the handler
// gets the down, every move, the up, and a click when the finger goes up
// inside the element. The touch list reads like a per-frame poll: a report
// between two frames shows in the next one.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class Object;

struct PointerEvent {
  int fingerId = 0;
  glm::vec2 position{0, 0};
  glm::vec2 delta{0, 0};  // since the last report of this finger
};

// Mixed into a component that takes pointer input on its canvas element.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent& /*e*/) {}
  virtual void OnPointerMove(const PointerEvent& /*e*/) {}
  virtual void OnPointerUp(const PointerEvent& /*e*/) {}
  virtual void OnPointerClick(const PointerEvent& /*e*/) {}
};

enum class TouchPhase : std::int32_t { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

class Pointer {
 public:
  // A finger id already down is first lifted; a move or up of a finger that is
  // not down is ignored.
  static void Down(int fingerId, glm::vec2 position);
  static void Move(int fingerId, glm::vec2 position);
  static void Up(int fingerId, glm::vec2 position);
  // The fingers of this frame in the order they went down (those lifted for
  // this frame read Ended).
  static std::vector<Touch> Touches();
  // The topmost active canvas element with a pointer handler under the
  // position (later in scene order is on top); null when none.
  static Object* HitTest(glm::vec2 position);
  // Screen rectangle of a canvas element: anchored positions summed over its
  // canvas ancestors are its centre.
  static bool Contains(const Object& element, glm::vec2 position);
};

}  // namespace engine
