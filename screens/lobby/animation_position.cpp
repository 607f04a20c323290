/*
 * Slides menu canvases by tweening their local positions. Play first finishes a running slide,
 * Begin notes where a canvas rests and starts its tween, and Finish puts the canvases back and
 * hides those that left. Finish also runs when the last tween ends and on OnDestroy.
 */
#include "screens/lobby/animation_position.h"

#include "engine/object.h"

void AnimationPosition::Reflect(engine::Fields& f) {
  f.Field("duration", duration);
  f.Field("distance", distance);
}

void AnimationPosition::OnDestroy() { Finish(); }

bool AnimationPosition::playing() const {
  for (const Slide& s : m_slides)
    if (s.tween && s.tween->active()) return true;
  return false;
}

void AnimationPosition::Finish() {
  std::vector<Slide> slides;
  // The list is emptied first, so a nested Finish finds nothing to do.
  slides.swap(m_slides);
  for (Slide& s : slides) {
    if (s.tween) s.tween->Kill();
    engine::Object* canvas = s.canvas.get();
    if (!canvas) continue;
    canvas->transform().SetLocalPosition(s.rest);
    if (s.hideAtEnd) canvas->SetActive(false);
  }
}

void AnimationPosition::Begin(engine::Object* canvas, const glm::vec3& offset, bool in, bool hideAtEnd) {
  engine::Transform& t = canvas->transform();
  Slide s;
  s.canvas = engine::Handle<engine::Object>(canvas);
  // Read before the canvas is moved: with rest x 0 and distance 1280, an incoming canvas starts at
  // 1280 and ends at 0.
  s.rest = t.localPosition();
  s.hideAtEnd = hideAtEnd;
  if (in) t.SetLocalPosition(s.rest + offset);
  s.tween = engine::tween::LocalMove(t, in ? s.rest : s.rest + offset, duration);
  s.tween->SetUpdate(true).SetEase(engine::tween::Ease::OutQuad);
  m_slides.push_back(std::move(s));
}

void AnimationPosition::Play(engine::Object* from, engine::Object* to, bool back, bool keepFrom) {
  Finish();
  const glm::vec3 right{distance, 0, 0};
  if (to && !back) Begin(to, right, true, false);
  if (from && !keepFrom) Begin(from, back ? right : -right, false, true);
  if (m_slides.empty()) return;
  // The last slide to end hands the canvases over.
  engine::Handle<AnimationPosition> self(this);
  m_slides.back().tween->OnComplete([self] {
    if (AnimationPosition* a = self.get()) a->Finish();
  });
}
