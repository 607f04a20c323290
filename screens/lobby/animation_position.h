#pragma once
// The slide between two menu canvases: a sub-menu coming in slides from the
// right onto its place, a sub-menu giving way to another slides out to the
// left, and one closed back to the main menu slides out to the right. The
// main menu never moves. The slide runs on real time, so a paused game does
// not hold the menus; a canvas that slid out is hidden and put back on its
// place at the end. A new slide first finishes the one still running.
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/tween/tween.h"

#include <glm/vec3.hpp>

namespace engine {
class Object;
}

class AnimationPosition : public engine::Component {
 public:
  float duration = 0.3f;   // seconds
  float distance = 1280;   // x offset of a canvas off screen

  void Reflect(engine::Fields& f) override;
  void OnDestroy() override;

  // Slides from `from` to `to`; `back`: the change returns to the main menu
  // (`to`), so only `from` moves. `from` is hidden at the end unless it is the
  // main menu (`keepFrom`).
  void Play(engine::Object* from, engine::Object* to, bool back, bool keepFrom);
  // Jumps to the end of the running slide.
  void Finish();
  bool playing() const;

 private:
  struct Slide {
    engine::Handle<engine::Object> canvas;
    glm::vec3 rest{0};
    bool hideAtEnd = false;
    engine::tween::TweenPtr tween;
  };
  void Begin(engine::Object* canvas, const glm::vec3& offset, bool in, bool hideAtEnd);
  std::vector<Slide> m_slides;
};
