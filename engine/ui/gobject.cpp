/*
 * Runs the toolkit's tree of UI objects, from size relations and coordinates to events,
 * controllers and transitions. A component's child list and each child's parent handle are changed
 * together, and the scene hierarchy is moved to match, with taken-out objects parked under one
 * shared holder. Links between objects are handles checked at each use, because handlers and scene
 * changes can destroy either end. Size changes travel to dependents first and then to the parent,
 * while clicks climb from the hit object to its ancestors. Transitions are started here but move
 * forward only when Tick is called with a later frame than the one they started in.
 */
#include "engine/ui/gobject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/context.h"
#include "engine/ui/root.h"
#include "engine/ui/widgets.h"
#include "engine/world.h"

namespace engine::ui {

// --- EventListener -----------------------------------------------------------

int EventListener::Add(EventCallback cb) {
  int id = nextId_++;
  list_.Add({id, nullptr, {}}, std::move(cb));
  return id;
}

// A repeated pair keeps the first callback and drops the new one, so code that binds each time a
// screen opens does not stack handlers.
void EventListener::Add(const void* owner, std::string_view method, EventCallback cb) {
  if (list_.AnyOf([&](const Key& k) { return k.owner == owner && k.method == method; })) return;
  list_.Add({nextId_++, owner, std::string(method)}, std::move(cb));
}

void EventListener::Remove(int id) {
  list_.RemoveIf([&](const Key& k) { return k.id == id; });
}

void EventListener::Remove(const void* owner, std::string_view method) {
  list_.RemoveIf([&](const Key& k) { return k.owner == owner && k.method == method; });
}

void EventListener::Set(EventCallback cb) {
  // Ids are not restarted by clearing, so an id from a replaced handler cannot remove the new one.
  list_.Clear();
  Add(std::move(cb));
}

void EventListener::Clear() { list_.Clear(); }

// --- holder ------------------------------------------------------------------

namespace {
struct Holder {
  Handle<Object> object;
};
// The handle lives in a context slot and not in a plain static, so the holder belongs to the state
// that Slot serves.
Handle<Object>& HolderHandle() { return Slot<Holder>().object; }
}  // namespace

// Made on first use, and made again when the handle no longer finds a live object. It is inactive
// to keep parked objects hidden, and exempt from scene unloading so that they outlast a scene
// change.
Object* DetachedHolder() {
  Object* o = HolderHandle().get();
  if (!o) {
    o = Object::Create("__UIDetached");
    Object::DontDestroyOnLoad(o);
    o->SetActive(false);
    HolderHandle() = Handle<Object>(o);
  }
  return o;
}

// Moves the scene object only. The parent handle and the child list are left as they are, so a
// child in a tree must go through RemoveChild, which updates both before calling this.
void Detach(GObject* obj) {
  if (!obj || obj->destroyed()) return;
  obj->displayObject()->SetParent(DetachedHolder(), false);
}

// --- GObject -----------------------------------------------------------------

GObject::~GObject() = default;

void GObject::SetName(std::string name) {
  name_ = std::move(name);
  // An empty name stays empty for lookups by name; only the scene object gets the fallback.
  if (object()) object()->SetName(name_.empty() ? std::string("GObject") : name_);
}

GComponent* GObject::parent() const { return parent_.get(); }

void GObject::RemoveFromParent() {
  if (GComponent* p = parent()) p->RemoveChild(this);
}

// Leaves the parent first, so the parent's list is right and its OnChildrenChanged hook has run
// before destruction is requested. A second call does nothing.
void GObject::Dispose() {
  if (destroyed()) return;
  RemoveFromParent();
  Object::Destroy(object());
}

// Covers destruction that did not come through Dispose, such as the scene object being destroyed
// directly: the parent is still set then and is asked to drop dead entries.
void GObject::OnDestroy() {
  if (GComponent* p = parent_.get(); p && !p->destroyed()) p->Compact();
  parent_.reset();
}

// The walk starts at the object itself, so the root counts as on stage. exists() is asked first so
// that a mere query calls inst() only when there is a root.
bool GObject::onStage() const {
  if (!GRoot::exists()) return false;
  const GObject* o = this;
  GRoot* root = GRoot::inst();
  while (o) {
    if (o == root) return true;
    o = o->parent();
  }
  return false;
}

void GObject::SetSize(float w, float h) {
  // This early return also ends relations that point both ways. With A = B + 40 and A set to 120,
  // B becomes 80, which asks A for 120 again, and the chain stops here.
  if (w == w_ && h == h_) return;
  w_ = w;
  h_ = h;
  NotifySizeChanged();
  if (GComponent* p = parent(); p && !p->destroyed()) p->OnChildResized(this);
}

// Dependents are not notified, since relations follow the unscaled width and height. The parent
// is, because its layout may depend on the scaled size.
void GObject::SetScale(float sx, float sy) {
  if (sx == sx_ && sy == sy_) return;
  sx_ = sx;
  sy_ = sy;
  if (GComponent* p = parent(); p && !p->destroyed()) p->OnChildResized(this);
}

void GObject::NotifySizeChanged() {
  // Works on a copy because ApplyRelation can set off further size changes that reach this list.
  // Only live dependents are put back, which is where entries of destroyed objects are dropped.
  auto deps = dependents_;
  dependents_.clear();
  for (auto& d : deps)
    if (GObject* o = d.get()) {
      dependents_.push_back(d);
      o->ApplyRelation(*this);
    }
}

// Gathers every relation to this target before one SetSize call, so separate Width and Height
// relations cause a single change. If none matches, the size stays the same and SetSize returns
// early.
void GObject::ApplyRelation(const GObject& target) {
  float w = w_, h = h_;
  for (const auto& r : relations_) {
    if (r.target.get() != &target) continue;
    if (r.type == RelationType::Size || r.type == RelationType::Width) w = target.w_ + r.dw;
    if (r.type == RelationType::Size || r.type == RelationType::Height) h = target.h_ + r.dh;
  }
  SetSize(w, h);
}

void GObject::AddRelation(GObject* target, RelationType type) {
  if (!target || target == this || HasRelation(target, type)) return;
  // The stored difference is own size minus target size. At width 150 against a target of 200 it
  // is -50, so a target grown to 300 gives 250.
  relations_.push_back({Handle<GObject>(target), type, w_ - target->w_, h_ - target->h_});
  Handle<GObject> self(this);
  // One dependents entry serves all relations to the same target; a second one would only repeat
  // the same work on each change.
  if (std::find(target->dependents_.begin(), target->dependents_.end(), self) == target->dependents_.end())
    target->dependents_.push_back(self);
}

// The target keeps its dependents entry, which is harmless because ApplyRelation looks for
// matching relations and finds none.
void GObject::RemoveRelation(GObject* target, RelationType type) {
  relations_.erase(std::remove_if(relations_.begin(), relations_.end(),
                                  [&](const Relation& r) { return r.target.get() == target && r.type == type; }),
                   relations_.end());
}

bool GObject::HasRelation(const GObject* target, RelationType type) const {
  for (const auto& r : relations_)
    if (r.target.get() == target && r.type == type) return true;
  return false;
}

// Scales, shifts by the position, then repeats in the parent until there is no parent. With x 100,
// width 50, scale 2 and an anchor pivot of 0.5, local 10 becomes 100 + 20 - 50 = 70. A parent
// scrolled by 30 then sees it at 40.
Vec2 GObject::LocalToGlobal(Vec2 p) const {
  Vec2 out{x_ + p.x * sx_, y_ + p.y * sy_};
  if (pivotAsAnchor_) {
    out.x -= pivot_.x * w_ * sx_;
    out.y -= pivot_.y * h_ * sy_;
  }
  if (const GComponent* par = parent()) {
    const Vec2 offset = par->contentOffset();
    return par->LocalToGlobal({out.x - offset.x, out.y - offset.y});
  }
  return out;
}

// Inverts the mapping by probing two points, which is enough because each axis has only a scale
// and an offset. If local 0 lands on 50 and local 1 on 52, global 70 gives (70 - 50) / 2 = 10. An
// axis scaled to zero cannot be inverted and answers 0.
Vec2 GObject::GlobalToLocal(Vec2 p) const {
  Vec2 origin = LocalToGlobal({0, 0});
  Vec2 unit = LocalToGlobal({1, 1});
  float kx = unit.x - origin.x, ky = unit.y - origin.y;
  return {kx != 0 ? (p.x - origin.x) / kx : 0, ky != 0 ? (p.y - origin.y) / ky : 0};
}

bool GObject::HitTest(Vec2 g) const {
  // The corners are sorted by min and max because a negative scale swaps them. The far edges are
  // excluded, so neighbours sharing an edge are not both hit and an object of zero size is never
  // hit.
  Vec2 a = LocalToGlobal({0, 0});
  Vec2 b = LocalToGlobal({w_, h_});
  return g.x >= std::min(a.x, b.x) && g.x < std::max(a.x, b.x) && g.y >= std::min(a.y, b.y) &&
         g.y < std::max(a.y, b.y);
}

bool GObject::visibleInTree() const {
  for (const GObject* o = this; o; o = o->parent())
    if (!o->visible_) return false;
  return true;
}

bool GObject::enabledInTree() const {
  for (const GObject* o = this; o; o = o->parent())
    if (!o->enabled_) return false;
  return true;
}

EventListener* GObject::BuiltIn(std::string_view type) {
  if (type == "onClick") return &onClick;
  if (type == "onTouchBegin") return &onTouchBegin;
  if (type == "onTouchEnd") return &onTouchEnd;
  if (type == "onDragStart") return &onDragStart;
  if (type == "onDragMove") return &onDragMove;
  if (type == "onDragEnd") return &onDragEnd;
  return nullptr;
}

// Creates the listener on first request. Each sits behind its own pointer, so a returned reference
// stays valid when more custom events are added.
EventListener& GObject::On(std::string_view type) {
  if (EventListener* b = BuiltIn(type)) return *b;
  for (auto& [n, l] : custom_)
    if (n == type) return *l;
  custom_.emplace_back(std::string(type), std::make_unique<EventListener>());
  return *custom_.back().second;
}

bool GObject::hasEventListeners(std::string_view type) const {
  // The cast only reaches the non-const lookup; nothing is modified. Unlike On, this query adds no
  // entry for an unknown event.
  if (const EventListener* b = const_cast<GObject*>(this)->BuiltIn(type)) return !b->isEmpty();
  for (const auto& [n, l] : custom_)
    if (n == type) return !l->isEmpty();
  return false;
}

// Reaches this object's listeners only, with no bubbling to parents.
void GObject::DispatchEvent(std::string_view type, std::any d) {
  EventContext ctx;
  ctx.sender = ctx.initiator = this;
  ctx.type = std::string(type);
  ctx.data = std::move(d);
  On(type).Call(ctx);
}

// At each level a list first hears about the clicked item, then the object's own handling runs,
// then its click handlers. An item's handlers therefore run before its list's OnItemClicked, and
// stopping propagation there keeps the list from being told.
void GObject::SimulateClick() {
  if (destroyed() || !enabledInTree()) return;
  EventContext ctx;
  ctx.initiator = this;
  ctx.type = "onClick";
  if (GRoot::exists()) ctx.position = GRoot::inst()->touchPosition();
  Handle<GObject> prev;
  Handle<GObject> cur(this);
  while (GObject* o = cur.get()) {
    ctx.sender = o;
    if (GList* list = dynamic_cast<GList*>(o); list && prev.get() && prev.get()->parent() == list)
      list->OnItemClicked(prev.get(), ctx);
    // Any of these calls may destroy the object, so the handle is checked again after each before
    // the pointer is used.
    if (!cur.get()) break;
    o->HandleClick(ctx);
    if (!cur.get()) break;
    o->onClick.Call(ctx);
    if (ctx.stopped || !cur.get()) break;
    prev = cur;
    // The parent is read after the handlers ran, so an object taken out of its parent by its own
    // handler ends the bubbling.
    cur = Handle<GObject>(static_cast<GObject*>(o->parent()));
  }
}

void GObject::StartDrag(int touchId) { GRoot::inst()->BeginDrag(this, touchId); }
void GObject::StopDrag() {
  if (GRoot::exists()) GRoot::inst()->EndDrag(this);
}
bool GObject::dragging() const { return GRoot::exists() && GRoot::inst()->dragTarget() == this; }

void GObject::ConstructFromXML(const Value& /*description*/) {}

// Current values serve as the defaults for absent fields. Size is written directly, so neither
// relations nor the parent react while the tree is being built; alpha goes through its setter to
// be clamped.
void GObject::SetupFromDescription(const Value& d) {
  if (d.has("id")) id_ = d["id"].asString();
  x_ = float(d["x"].asDouble(x_));
  y_ = float(d["y"].asDouble(y_));
  w_ = float(d["width"].asDouble(w_));
  h_ = float(d["height"].asDouble(h_));
  visible_ = d["visible"].asBool(visible_);
  SetAlpha(float(d["alpha"].asDouble(alpha_)));
  touchable_ = d["touchable"].asBool(touchable_);
}

// This and the conversions below answer null when the object is of another class.
GComponent* GObject::asCom() { return dynamic_cast<GComponent*>(this); }
GButton* GObject::asButton() { return dynamic_cast<GButton*>(this); }
GList* GObject::asList() { return dynamic_cast<GList*>(this); }
GTextField* GObject::asTextField() { return dynamic_cast<GTextField*>(this); }
GLoader* GObject::asLoader() { return dynamic_cast<GLoader*>(this); }
GGraph* GObject::asGraph() { return dynamic_cast<GGraph*>(this); }
GImage* GObject::asImage() { return dynamic_cast<GImage*>(this); }
GProgressBar* GObject::asProgress() { return dynamic_cast<GProgressBar*>(this); }
GSlider* GObject::asSlider() { return dynamic_cast<GSlider*>(this); }

// --- Controller --------------------------------------------------------------

Controller::Controller(GComponent* owner, std::string name, std::vector<std::string> pages, int selected)
    : owner_(owner), name_(std::move(name)), pages_(std::move(pages)) {
  // Without pages the selection is -1; otherwise it is forced into range, so 7 with three pages
  // becomes 2. No change event is raised.
  selected_ = pages_.empty() ? -1 : std::clamp(selected, 0, int(pages_.size()) - 1);
}

GComponent* Controller::owner() const { return owner_.get(); }

// The new state is stored before anyone is told, and the component updates its buttons before the
// handlers run. Choosing the current page again does nothing, which stops handlers that set the
// same page from looping. An index of -1 means no page.
void Controller::SetSelectedIndex(int index) {
  if (index < -1 || index >= int(pages_.size()))
    throw std::out_of_range("controller '" + name_ + "': page " + std::to_string(index) + " of " +
                            std::to_string(pages_.size()));
  if (index == selected_) return;
  previous_ = selected_;
  selected_ = index;
  if (GComponent* o = owner_.get()) o->OnControllerChanged(this);
  EventContext ctx;
  ctx.sender = ctx.initiator = owner_.get();
  ctx.type = "onChanged";
  ctx.data = index;
  onChanged.Call(ctx);
}

const std::string& Controller::selectedPage() const {
  // A lasting empty string, so that a reference can be returned when no page is selected.
  static const std::string kNone;
  return selected_ >= 0 && selected_ < int(pages_.size()) ? pages_[size_t(selected_)] : kNone;
}

void Controller::SetSelectedPage(std::string_view page) {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == page) return SetSelectedIndex(int(i));
  throw std::out_of_range("controller '" + name_ + "' has no page '" + std::string(page) + "'");
}

// --- Transition --------------------------------------------------------------

Transition::Transition(GComponent* owner, int index, std::string name, float duration)
    : owner_(owner), index_(index), name_(std::move(name)), duration_(duration < 0 ? 0 : duration) {}

GComponent* Transition::owner() const { return owner_.get(); }

void Transition::Play(std::function<void()> onComplete) { Play(1, 0, std::move(onComplete)); }

void Transition::Play(int times, float delay, std::function<void()> onComplete) {
  // Restarting drops the earlier run's completion callback without calling it.
  if (playing_) Stop();
  playing_ = true;
  elapsed_ = 0;
  delay_ = delay < 0 ? 0 : delay;
  times_ = times == 0 ? 1 : times;
  // Tick ignores this frame, so time that passed before the call is not counted as played.
  startFrame_ = World::Get().frameCount();
  onComplete_ = std::move(onComplete);
  GRoot::inst()->AddPlaying(this);
}

void Transition::Stop() {
  playing_ = false;
  onComplete_ = nullptr;
}

void Transition::Complete() {
  if (!playing_) return;
  playing_ = false;
  // The callback is moved out and the state cleared before it runs, so it can call Play again
  // without its new run being wiped.
  auto cb = std::move(onComplete_);
  onComplete_ = nullptr;
  if (cb) cb();
}

void Transition::Tick(double realDelta, int64_t frame) {
  if (!playing_ || frame <= startFrame_) return;
  if (delay_ > 0) {
    delay_ -= float(realDelta);
    if (delay_ > 0) return;
    // Time beyond the delay counts toward the run: a delay of 0.5 with two frames of 0.3 leaves
    // -0.1, so 0.1 seconds are played.
    realDelta = -delay_;
    delay_ = 0;
  }
  elapsed_ += float(realDelta);
  // The small tolerance keeps rounding in the summed frame times from costing an extra frame.
  if (elapsed_ + 1e-6f < duration_) return;
  // With three times, two passes restart and the third completes; a negative count is never
  // lowered and so repeats for ever. Overshoot is dropped at each restart, and at most one pass
  // ends per call.
  if (times_ > 1 || times_ < 0) {
    if (times_ > 1) --times_;
    elapsed_ = 0;
    return;
  }
  Complete();
}

// Keeps the owner's handle and an index instead of the pointer, since the transition is freed with
// its component. Transitions are only ever appended, so the index keeps its meaning.
TransitionRef::TransitionRef(Transition* t) {
  if (t) {
    owner_ = Handle<GComponent>(t->owner());
    index_ = t->index();
  }
}

Transition* TransitionRef::get() const {
  GComponent* o = owner_.get();
  // The range is checked here because GetTransitionAt throws, while a stale reference should
  // simply answer null.
  if (!o || index_ < 0 || index_ >= o->numTransitions()) return nullptr;
  return o->GetTransitionAt(index_);
}

// --- GComponent --------------------------------------------------------------

GComponent::GComponent() = default;
GComponent::~GComponent() = default;

// Drops children that were destroyed elsewhere, so [A, dead, B] puts B at index 1. Methods that
// read the list call this first, which lets them use the handles without null checks. It is const
// over a mutable list so that queries can call it.
void GComponent::Compact() const {
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [](const Handle<GObject>& h) { return h.get() == nullptr; }),
                  children_.end());
}

GObject* GComponent::AddChild(GObject* child) { return AddChildAt(child, numChildren()); }

GObject* GComponent::AddChildAt(GObject* child, int index) {
  if (!child || child->destroyed()) throw std::invalid_argument("AddChild: not a toolkit object");
  if (child == this) throw std::invalid_argument("AddChild: an object cannot hold itself");
  Compact();
  if (child->parent() == this) {
    SetChildIndex(child, index);
    return child;
  }
  child->RemoveFromParent();
  // Clamped after the child left its old parent, whose hooks may have run by then. The list and
  // the scene siblings receive the same index to keep both orders alike.
  index = std::clamp(index, 0, int(children_.size()));
  children_.insert(children_.begin() + index, Handle<GObject>(child));
  child->parent_ = Handle<GComponent>(this);
  child->displayObject()->SetParent(displayObject(), false);
  child->displayObject()->SetSiblingIndex(index);
  OnChildrenChanged();
  return child;
}

// An object that is not a child here is returned untouched, even with dispose set. The parent
// handle is cleared before the scene object moves or is destroyed, and the hook runs last, on the
// finished list.
GObject* GComponent::RemoveChild(GObject* child, bool dispose) {
  if (!child) return nullptr;
  Compact();
  auto it = std::find(children_.begin(), children_.end(), Handle<GObject>(child));
  if (it == children_.end()) return child;
  children_.erase(it);
  child->parent_.reset();
  if (dispose)
    Object::Destroy(child->displayObject());
  else
    Detach(child);
  OnChildrenChanged();
  return child;
}

GObject* GComponent::RemoveChildAt(int index, bool dispose) { return RemoveChild(GetChildAt(index), dispose); }

void GComponent::RemoveChildren(int begin, int end, bool dispose) {
  Compact();
  if (end < 0 || end > int(children_.size())) end = int(children_.size());
  if (begin < 0) begin = 0;
  // Victims are collected first because each removal shifts the indexes after it. The end is
  // exclusive: 1 to 3 of four children removes the second and third.
  std::vector<GObject*> victims;
  for (int i = begin; i < end; ++i) victims.push_back(children_[size_t(i)].get());
  for (GObject* v : victims) RemoveChild(v, dispose);
}

int GComponent::numChildren() const {
  Compact();
  return int(children_.size());
}

GObject* GComponent::GetChildAt(int index) const {
  Compact();
  if (index < 0 || index >= int(children_.size()))
    throw std::out_of_range("'" + name_ + "' has no child at index " + std::to_string(index) + " (" +
                            std::to_string(children_.size()) + " children)");
  return children_[size_t(index)].get();
}

GObject* GComponent::GetChild(std::string_view n) const {
  Compact();
  for (const auto& h : children_)
    if (h.get()->name() == n) return h.get();
  return nullptr;
}

GObject* GComponent::GetChildById(std::string_view id) const {
  Compact();
  for (const auto& h : children_)
    if (h.get()->id() == id) return h.get();
  return nullptr;
}

// Descends one name at a time and answers null when a part is missing or a middle part is not a
// component. An empty path also gives null, and a trailing separator is ignored.
GObject* GComponent::GetChildByPath(std::string_view path) const {
  const GComponent* cur = this;
  GObject* found = nullptr;
  while (!path.empty()) {
    if (!cur) return nullptr;
    size_t cut = path.find_first_of("./");
    std::string_view part = path.substr(0, cut);
    path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
    found = cur->GetChild(part);
    if (!found) return nullptr;
    cur = found->asCom();
  }
  return found;
}

int GComponent::GetChildIndex(const GObject* child) const {
  Compact();
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return int(i);
  return -1;
}

void GComponent::SetChildIndex(GObject* child, int index) {
  int cur = GetChildIndex(child);
  if (cur < 0) return;
  children_.erase(children_.begin() + cur);
  // The index counts positions after the child was taken out: moving A in [A, B, C] to 2 gives [B,
  // C, A].
  index = std::clamp(index, 0, int(children_.size()));
  children_.insert(children_.begin() + index, Handle<GObject>(child));
  child->displayObject()->SetSiblingIndex(index);
  OnChildrenChanged();
}

// A snapshot, so callers can change the tree while looping; it does not keep the objects alive.
std::vector<GObject*> GComponent::children() const {
  Compact();
  std::vector<GObject*> out;
  for (const auto& h : children_) out.push_back(h.get());
  return out;
}

Controller* GComponent::AddController(std::string n, std::vector<std::string> pages, int selected) {
  // Owned through a pointer, so the returned controller does not move when others are added.
  controllers_.push_back(std::make_unique<Controller>(this, std::move(n), std::move(pages), selected));
  return controllers_.back().get();
}

Controller* GComponent::GetController(std::string_view n) const {
  for (const auto& c : controllers_)
    if (c->name() == n) return c.get();
  return nullptr;
}

Controller* GComponent::GetControllerAt(int index) const {
  if (index < 0 || index >= int(controllers_.size()))
    throw std::out_of_range("'" + name_ + "' has no controller at index " + std::to_string(index));
  return controllers_[size_t(index)].get();
}

Transition* GComponent::AddTransition(std::string n, float duration) {
  int index = int(transitions_.size());
  transitions_.push_back(std::make_unique<Transition>(this, index, std::move(n), duration));
  return transitions_.back().get();
}

Transition* GComponent::GetTransition(std::string_view n) const {
  for (const auto& t : transitions_)
    if (t->name() == n) return t.get();
  return nullptr;
}

Transition* GComponent::GetTransitionAt(int index) const {
  if (index < 0 || index >= int(transitions_.size()))
    throw std::out_of_range("'" + name_ + "' has no transition at index " + std::to_string(index));
  return transitions_[size_t(index)].get();
}

// Only direct children are looked at: each button tied to this controller is selected exactly when
// its page is the current one.
void GComponent::OnControllerChanged(Controller* c) {
  for (GObject* child : children())
    if (GButton* b = child->asButton(); b && b->relatedController() == c)
      b->SetSelected(c->selectedIndex() == b->relatedPage());
}

void GComponent::SetupFromDescription(const Value& d) {
  GObject::SetupFromDescription(d);
  opaque_ = d["opaque"].asBool(opaque_);
}

void GComponent::OnDestroy() {
  // Stopping discards the completion callbacks, so none runs for a component that is gone.
  for (auto& t : transitions_) t->Stop();
  GObject::OnDestroy();
}

}  // namespace engine::ui
