/*
 * Drives the UI each frame: turns fingers into touch, drag, gesture and click events, and steps
 * whatever is playing. Update first runs PollFingers, which converts pixels to root coordinates
 * and calls TouchBegin, TouchMove and TouchEnd; then it ticks transitions, progress tweens,
 * scrolling lists and the gestures of held touches. touches_ keeps what a finger pressed and drag_
 * the object being dragged, so a begin has to come before its move and end. Objects are held by
 * handles, since callbacks may destroy them between steps.
 */
#include "engine/ui/root.h"

#include <algorithm>

#include "engine/context.h"
#include "engine/pointer.h"
#include "engine/render/render.h"
#include "engine/ui/widgets.h"
#include "engine/world.h"

namespace engine::ui {

namespace {
struct RootState {
  Handle<GRoot> root;
  UIConfig config;
};
Handle<GRoot>& RootHandle() { return Slot<RootState>().root; }
UIConfig& Config() { return Slot<RootState>().config; }

// Searches children from last to first, so the later sibling wins where two overlap. A component
// that is not opaque is not a hit itself: a point in its empty area falls through to the siblings
// behind it.
GObject* HitDeep(GObject* o, Vec2 p, const GObject* exclude) {
  if (!o || o == exclude || !o->visible() || !o->touchable()) return nullptr;
  if (GComponent* c = o->asCom()) {
    // Children may reach outside their parent, so a clipping component is tested before them.
    if (c->clipsChildren() && !o->HitTest(p)) return nullptr;
    auto kids = c->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (GObject* hit = HitDeep(*it, p, exclude)) return hit;
    if (c->opaque() && o->HitTest(p)) return o;
    return nullptr;
  }
  return o->HitTest(p) ? o : nullptr;
}

template <class F>
void ForGestures(GObject* from, F&& fn) {
  for (GObject* o = from; o; o = o->parent())
    for (const auto& g : o->gestures())
      if (g->enabled) fn(*g);
}
}  // namespace

// --- gestures -----------------------------------------------------------------

Gesture::Gesture(GObject* host) : host_(host) {}

void LongPressGesture::Fire(EventListener& l) {
  EventContext ctx;
  ctx.sender = ctx.initiator = host();
  ctx.touchId = touchId_;
  if (GRoot::exists()) ctx.position = GRoot::inst()->touchPosition(touchId_);
  l.Call(ctx);
}

void LongPressGesture::OnTouchBegin(int touchId) {
  down_ = true;
  began_ = false;
  held_ = sinceAction_ = 0;
  touchId_ = touchId;
  if (trigger <= 0) {
    began_ = true;
    Fire(onBegin);
  }
}

void LongPressGesture::OnTouchEnd(int touchId) {
  // Other fingers are ignored, and a release before the trigger time sends nothing because onBegin
  // has not fired.
  if (!down_ || touchId != touchId_) return;
  down_ = false;
  if (began_) {
    began_ = false;
    Fire(onEnd);
  }
}

void LongPressGesture::Tick(double dt) {
  if (!down_) return;
  held_ += dt;
  if (!began_) {
    // The small margin absorbs rounding: ten steps of 0.1 add up to just under 1 and still reach a
    // trigger of 1.
    if (held_ + 1e-9 >= trigger) {
      began_ = true;
      Fire(onBegin);
    }
    return;
  }
  if (once) return;
  sinceAction_ += dt;
  if (interval > 0 && sinceAction_ + 1e-9 >= interval) {
    // Reset to zero, so the overshoot is dropped: with interval 0.5 and ticks of 0.2, onAction
    // fires every 0.6.
    sinceAction_ = 0;
    Fire(onAction);
  }
}

// --- root ---------------------------------------------------------------------

GRoot* GRoot::inst() {
  GRoot* r = RootHandle().get();
  if (!r) {
    Object* o = Object::Create("GRoot");
    Object::DontDestroyOnLoad(o);
    r = o->AddComponent<GRoot>();
    r->SetName("GRoot");
    r->opaque_ = false;
    r->SetSize(1280, 720);
    RootHandle() = Handle<GRoot>(r);
  }
  return r;
}

bool GRoot::exists() { return RootHandle().get() != nullptr; }
UIConfig& GRoot::config() { return Config(); }

Vec2 GRoot::touchPosition(int touchId) const {
  // A negative id stands for the latest touch. Entries stay in touches_ after release, so the last
  // position can still be read.
  int id = touchId < 0 ? lastTouch_ : touchId;
  auto it = touches_.find(id);
  return it == touches_.end() ? Vec2{} : it->second.pos;
}

GObject* GRoot::ObjectUnderPoint(Vec2 p, const GObject* exclude) const {
  auto kids = children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (GObject* hit = HitDeep(*it, p, exclude)) return hit;
  return nullptr;
}

namespace {
// Sends a touch event to the object and then to each parent, until one stops it.
void Bubble(GObject* target, EventListener GObject::*listener, const char* type, int touchId, Vec2 pos) {
  EventContext ctx;
  ctx.initiator = target;
  ctx.type = type;
  ctx.touchId = touchId;
  ctx.position = pos;
  for (GObject* o = target; o; o = o->parent()) {
    ctx.sender = o;
    (o->*listener).Call(ctx);
    if (ctx.stopped) break;
  }
}
}  // namespace

void GRoot::TouchBegin(int touchId, float x, float y) {
  auto& t = touches_[touchId];
  t.pos = {x, y};
  t.down = true;
  lastTouch_ = touchId;
  // A dragged object is left out, so the touch reaches what lies beneath it.
  GObject* target = ObjectUnderPoint(t.pos, drag_.target.get());
  t.target = Handle<GObject>(target);
  if (!target) return;
  Bubble(target, &GObject::onTouchBegin, "onTouchBegin", touchId, t.pos);
  // A listener may have destroyed the target, hence the fresh look at the handle. Gestures get the
  // touch even if a listener stopped the event.
  if (t.target.get()) ForGestures(t.target.get(), [&](Gesture& g) { g.OnTouchBegin(touchId); });
}

void GRoot::TouchMove(int touchId, float x, float y) {
  auto& t = touches_[touchId];
  Vec2 prev = t.pos;
  t.pos = {x, y};
  lastTouch_ = touchId;
  GObject* target = t.target.get();
  if (!drag_.target.get() && t.down && target && target->draggable() && target->enabledInTree()) {
    BeginDrag(target, touchId);
    // BeginDrag has stored the new position; going back to the previous one keeps the first step.
    // From x 100 to 110 the pointer has moved 10, which would otherwise count as 0.
    drag_.last = prev;
    EventContext s;
    s.sender = s.initiator = target;
    s.type = "onDragStart";
    s.touchId = touchId;
    s.position = prev;
    target->onDragStart.Call(s);
  }
  GObject* d = drag_.target.get();
  if (!d || (drag_.touchId >= 0 && drag_.touchId != touchId)) return;
  Vec2 a = d->parent() ? d->parent()->GlobalToLocal(drag_.last) : drag_.last;
  Vec2 b = d->parent() ? d->parent()->GlobalToLocal(t.pos) : t.pos;
  d->SetXY(d->x() + (b.x - a.x), d->y() + (b.y - a.y));
  drag_.last = t.pos;
  EventContext ctx;
  ctx.sender = ctx.initiator = d;
  ctx.type = "onDragMove";
  ctx.touchId = touchId;
  ctx.position = t.pos;
  d->onDragMove.Call(ctx);
}

void GRoot::TouchEnd(int touchId, float x, float y) {
  auto& t = touches_[touchId];
  t.pos = {x, y};
  t.down = false;
  lastTouch_ = touchId;
  Handle<GObject> began = t.target;
  t.target.reset();
  if (GObject* b = began.get()) ForGestures(b, [&](Gesture& g) { g.OnTouchEnd(touchId); });

  if (GObject* d = drag_.target.get(); d && (drag_.touchId < 0 || drag_.touchId == touchId)) {
    // Cleared before the listener runs, so that it can start a new drag. The return below means a
    // finished drag sends neither onTouchEnd nor a click.
    drag_.target.reset();
    drag_.touchId = -1;
    EventContext ctx;
    ctx.sender = ctx.initiator = d;
    ctx.type = "onDragEnd";
    ctx.touchId = touchId;
    ctx.position = t.pos;
    d->onDragEnd.Call(ctx);
    return;
  }
  GObject* end = ObjectUnderPoint(t.pos);
  if (GObject* b = began.get(); b && end) {
    Bubble(end, &GObject::onTouchEnd, "onTouchEnd", touchId, t.pos);
    // A click goes to the deepest object touched at both ends.
    for (GObject* o = b; o; o = o->parent()) {
      // Looks for the nearest object that holds both ends: pressing a button's icon and releasing
      // on its title clicks the button, as the icon is not a parent of the title.
      bool inside = false;
      for (GObject* e = end; e; e = e->parent())
        if (e == o) inside = true;
      if (inside) {
        o->SimulateClick();
        break;
      }
    }
  }
}

// With a negative touchId the drag follows whichever finger moves and starts at the latest touch
// position.
void GRoot::BeginDrag(GObject* obj, int touchId) {
  drag_.target = Handle<GObject>(obj);
  drag_.touchId = touchId;
  drag_.last = touchPosition(touchId);
}

void GRoot::EndDrag(GObject* obj) {
  if (drag_.target.get() == obj) {
    drag_.target.reset();
    drag_.touchId = -1;
  }
}

void GRoot::AddPlaying(Transition* t) {
  TransitionRef ref(t);
  if (std::find(playing_.begin(), playing_.end(), ref) == playing_.end()) playing_.push_back(ref);
}

void GRoot::AddScrolling(GList* list) {
  Handle<GList> h(list);
  if (std::find(scrolling_.begin(), scrolling_.end(), h) == scrolling_.end()) scrolling_.push_back(h);
}

void GRoot::AddTween(GProgressBar* bar) {
  Handle<GProgressBar> h(bar);
  if (std::find(tweens_.begin(), tweens_.end(), h) == tweens_.end()) tweens_.push_back(h);
}

// Screen y grows upwards and UI y downwards, hence the flip. On a 1920 x 1080 screen with a 1280 x
// 720 root, pixel 960, 270 becomes 640, 540.
Vec2 GRoot::FromScreen(Vec2 p) const {
  const float sw = float(Screen::width()), sh = float(Screen::height());
  return {p.x * width() / sw, (sh - p.y) * height() / sh};
}

Vec2 GRoot::ToScreen(Vec2 p) const {
  const float sw = float(Screen::width()), sh = float(Screen::height());
  return {p.x * sw / width(), sh - p.y * sh / height()};
}

void GRoot::PollFingers() {
  for (const Touch& t : Pointer::Touches()) {
    const Vec2 p = FromScreen({t.position.x, t.position.y});
    // A finger is known once its Began was seen; moves of unknown ones are dropped.
    const bool began = fingers_.count(t.fingerId) != 0;
    switch (t.phase) {
      case TouchPhase::Began:
        fingers_[t.fingerId] = true;
        TouchBegin(t.fingerId, p.x, p.y);
        break;
      case TouchPhase::Moved:
        if (began) TouchMove(t.fingerId, p.x, p.y);
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
        // An end without a seen begin gets one first, so a very short tap can still press and
        // click.
        if (!began) TouchBegin(t.fingerId, p.x, p.y);
        fingers_.erase(t.fingerId);
        TouchEnd(t.fingerId, p.x, p.y);
        break;
    }
  }
}

void GRoot::Update() {
  PollFingers();
  World& w = World::Get();
  const double dt = w.unscaledDeltaTime();
  const int64_t frame = w.frameCount();
  // Ticks may add to playing_, so the loop runs over a copy. The clean-up works on the real list
  // and keeps entries added meanwhile that are playing. Tweens and scrolling lists go the same
  // way.
  auto playing = playing_;
  for (auto& ref : playing)
    if (Transition* t = ref.get()) World::Guard("transition completion", [&] { t->Tick(dt, frame); });
  playing_.erase(std::remove_if(playing_.begin(), playing_.end(),
                                [](const TransitionRef& r) { return !r.get() || !r->playing(); }),
                 playing_.end());
  auto tweens = tweens_;
  for (auto& h : tweens)
    if (GProgressBar* b = h.get()) World::Guard("progress tween", [&] { b->Tick(dt, frame); });
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [](const Handle<GProgressBar>& h) { return !h.get() || !h->tweening(); }),
                tweens_.end());
  auto scrolling = scrolling_;
  for (auto& h : scrolling)
    if (GList* l = h.get()) World::Guard("list scroll", [&] { l->scrollPane()->Tick(dt, frame); });
  scrolling_.erase(std::remove_if(scrolling_.begin(), scrolling_.end(),
                                  [](const Handle<GList>& h) { return !h.get() || !h->scrollPane()->busy(); }),
                   scrolling_.end());
  // Released touches stay in the map, so down has to be checked.
  for (auto& [id, t] : touches_)
    if (t.down && t.target.get()) ForGestures(t.target.get(), [&](Gesture& g) { g.Tick(dt); });
}

void GRoot::CompleteAllTransitions() {
  // Complete may lead to changes in playing_, which would break a loop over the list itself.
  auto playing = playing_;
  for (auto& ref : playing)
    if (Transition* t = ref.get()) t->Complete();
  playing_.clear();
}

}  // namespace engine::ui
