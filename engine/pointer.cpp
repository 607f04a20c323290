/*
 * Passes finger reports to handlers at once and keeps them for a touch list read once per frame.
 * Down() picks the target by hit test and stores it with the finger; Move() and Up() go to that
 * target even when the finger has left it. Reports are stamped with the next frame number, which
 * Touches() compares with the current frame to choose the phase.
 */
#include "engine/pointer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/canvas_ui.h"
#include "engine/component.h"
#include "engine/context.h"
#include "engine/handle.h"
#include "engine/world.h"

namespace engine {
namespace {

struct Finger {
  int id = 0;
  glm::vec2 position{0, 0};
  int64_t downFrame = 0;
  int64_t moveFrame = -1;
  int64_t upFrame = -1;  // -1 while down
  Handle<Object> target;
};

struct PointerState {
  std::vector<Finger> fingers;
};

int64_t NextFrame() { return World::Get().frameCount() + 1; }

// The result points into the finger vector, so it must not be used after a Down() has changed that
// vector.
Finger* Held(int id) {
  for (Finger& f : Slot<PointerState>().fingers)
    if (f.id == id && f.upFrame < 0) return &f;
  return nullptr;
}

// The live pointer handlers of an element.
std::vector<PointerHandler*> Handlers(Object* o) {
  std::vector<PointerHandler*> out;
  if (!o || !o->activeInHierarchy()) return out;
  for (const auto& c : o->components())
    if (!c->destroyed() && c->enabled())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get())) out.push_back(h);
  return out;
}

template <class F>
void Deliver(Object* o, F&& call) {
  for (PointerHandler* h : Handlers(o)) call(*h);
}

void Search(Object* o, glm::vec2 p, Object*& best) {
  if (o->destroyed() || !o->activeInHierarchy()) return;
  // Parents come before children and siblings in order, so the last match, the topmost one, stays
  // in best. Children are tried even when the point misses their parent.
  if (o->GetComponent<canvas::RectTransform>() && !Handlers(o).empty() && Pointer::Contains(*o, p)) best = o;
  for (Object* child : o->children()) Search(child, p, best);
}

}  // namespace

bool Pointer::Contains(const Object& element, glm::vec2 p) {
  const auto* rect = element.GetComponent<canvas::RectTransform>();
  if (!rect) return false;
  glm::vec2 centre{0, 0};
  for (const Object* o = &element; o; o = o->parent())
    if (const auto* r = o->GetComponent<canvas::RectTransform>()) centre += r->anchoredPosition;
  // Edges count as inside: centre x 100 and width 40 cover 80 to 120.
  const glm::vec2 half = rect->sizeDelta * 0.5f;
  return std::abs(p.x - centre.x) <= half.x && std::abs(p.y - centre.y) <= half.y;
}

Object* Pointer::HitTest(glm::vec2 p) {
  Object* best = nullptr;
  for (Object* root : World::Get().roots()) Search(root, p, best);
  return best;
}

void Pointer::Down(int id, glm::vec2 p) {
  if (Held(id)) Up(id, p);
  auto& fingers = Slot<PointerState>().fingers;
  const int64_t now = World::Get().frameCount();
  // At frame 10 a finger just lifted has upFrame 11 and stays, so the next frame can report it as
  // Ended. Pressing a held id again therefore lists that id twice, Ended and then Began.
  std::erase_if(fingers, [now](const Finger& f) { return f.upFrame >= 0 && f.upFrame <= now; });
  Finger f;
  f.id = id;
  f.position = p;
  f.downFrame = NextFrame();
  Object* target = HitTest(p);
  f.target = Handle<Object>(target);
  fingers.push_back(f);
  const PointerEvent e{id, p, {0, 0}};
  Deliver(target, [&](PointerHandler& h) { h.OnPointerDown(e); });
}

void Pointer::Move(int id, glm::vec2 p) {
  Finger* f = Held(id);
  if (!f) return;
  const PointerEvent e{id, p, p - f->position};
  f->position = p;
  f->moveFrame = NextFrame();
  Object* target = f->target.get();
  Deliver(target, [&](PointerHandler& h) { h.OnPointerMove(e); });
}

void Pointer::Up(int id, glm::vec2 p) {
  Finger* f = Held(id);
  if (!f) return;
  const PointerEvent e{id, p, p - f->position};
  f->position = p;
  f->upFrame = std::max(NextFrame(), f->downFrame);
  Object* target = f->target.get();
  // The finger's record is finished before handlers run, since a handler may call back into
  // Pointer.
  f->target.reset();
  Deliver(target, [&](PointerHandler& h) { h.OnPointerUp(e); });
  if (target && !target->destroyed() && Contains(*target, p))
    Deliver(target, [&](PointerHandler& h) { h.OnPointerClick(e); });
}

std::vector<Touch> Pointer::Touches() {
  std::vector<Touch> out;
  auto* state = Context::Current().Find<PointerState>();
  if (!state) return out;
  const int64_t now = World::Get().frameCount();
  for (const Finger& f : state->fingers) {
    if (f.downFrame > now || (f.upFrame >= 0 && f.upFrame < now)) continue;
    TouchPhase phase = TouchPhase::Stationary;
    // Ended is tested first: a tap pressed and lifted between frames 10 and 11 has both stamps at
    // 11 and shows once, as Ended.
    if (f.upFrame == now) phase = TouchPhase::Ended;
    else if (f.downFrame == now) phase = TouchPhase::Began;
    else if (f.moveFrame == now) phase = TouchPhase::Moved;
    out.push_back({f.id, f.position, phase});
  }
  return out;
}

}  // namespace engine
