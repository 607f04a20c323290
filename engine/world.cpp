/*
 * Runs the game world: keeps entities in generation-checked slots, drives component hooks and
 * advances coroutines frame by frame. RefreshComponent decides whether a component is live; live
 * components that have had their Start sit in the frame lists that Step walks. Destroying runs
 * hooks and marks entities, while FreePending releases the memory later in Step, so raw pointers
 * taken during a pass stay valid. Likewise, list entries are blanked during a pass and squeezed
 * out by CompactLists afterwards. Hooks and routines must therefore not call Step themselves.
 */
#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/systems.h"

namespace engine {
namespace {
// Generations are unique for the whole process, so a handle made in one
// world never resolves in the next one.
uint32_t NextGeneration() {
  // The first number handed out is 1, which leaves 0 free to mark an empty slot.
  static uint32_t generation = 0;
  return ++generation;
}
std::string Describe(const Component* c) {
  return std::string(c->className()) + " on '" + c->object()->name() + "'";
}
}  // namespace

namespace detail {
Entity* ResolveSlot(uint32_t index, uint32_t generation) { return World::Get().Resolve(index, generation); }
}  // namespace detail

// Looked up on every handle resolved and every clock read: kept in the
// context's cache beside its slot.
World& World::Get() {
  // The number is drawn once per process, while the pointer cached under it belongs to the current
  // context. The first call in a context takes the slow path below, which finds or creates its
  // World.
  static const std::size_t cacheNumber = Context::NewCacheNumber();
  if (void* kept = Context::CachedInCurrent(cacheNumber)) return *static_cast<World*>(kept);
  Context& context = Context::Current();
  World& world = context.GetOr<World>([] { return std::shared_ptr<World>(new World()); });
  context.Cache(cacheNumber, &world);
  return world;
}

// Slot 0 is a placeholder, so Register gives out indices from 1 and index 0 resolves to null.
World::World() : scenes_(std::make_unique<SceneLoader>()) { slots_.push_back({}); }

World::~World() {
  ++detail::handleDeaths;  // no handle of this world resolves any more
  // Coroutine frames go first: their locals may refer to components, which still exist at this
  // point. No OnDisable or OnDestroy hook is called from here.
  for (auto& r : routines_)
    if (r->coro) r->coro.destroy();
  routines_.clear();
  for (auto& s : slots_) s.entity = nullptr;
  // Objects are owned by their slots' storage below.
  objects_.clear();
}

Entity* World::Resolve(uint32_t index, uint32_t generation) const {
  if (index >= slots_.size()) return nullptr;
  const Slot& s = slots_[index];
  // A reused slot has a new generation, so a handle made for generation 7 gets null once the slot
  // holds generation 12. Destroyed entities stop resolving at once, although their memory stays
  // until FreePending.
  if (s.generation != generation || !s.entity || s.entity->destroyed_) return nullptr;
  return s.entity;
}

// Takes the most recently freed slot if there is one, otherwise grows the table. Index and
// generation are copied into the entity so that Unregister can find its slot again.
void World::Register(Entity* e) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].entity = e;
  slots_[index].generation = NextGeneration();
  e->slot_ = index;
  e->generation_ = slots_[index].generation;
}

void World::Unregister(Entity* e) {
  Slot& s = slots_[e->slot_];
  // The check makes a repeated call harmless: without it the slot would enter freeSlots_ twice and
  // two entities could share it.
  if (s.entity == e) {
    s.entity = nullptr;
    s.generation = 0;
    freeSlots_.push_back(e->slot_);
    ++detail::handleDeaths;
  }
}

// --- objects -----------------------------------------------------------------

Object* World::CreateObject(std::string name, Object* parent) {
  auto owned = std::make_unique<Object>(std::move(name));
  Object* o = owned.get();
  Register(o);
  // objects_ owns the objects and uses the same index as slots_. Entries whose slot belongs to
  // something other than an object stay empty.
  if (o->slot_ >= objects_.size()) objects_.resize(o->slot_ + 1);
  objects_[o->slot_] = std::move(owned);
  ++liveObjects_;
  // While constructing_ is not zero the object starts unawakened, and RefreshComponent holds back
  // its components' hooks until Awaken runs.
  o->awakened_ = constructing_ == 0;
  o->sceneId_ = currentSceneId_;
  PlaceObject(o, parent);
  return o;
}

// Links o under parent, or among the roots if parent is null or already destroyed. It does not
// unlink o from an earlier place, so the caller must have done that, or o would be listed twice.
void World::PlaceObject(Object* o, Object* parent) {
  if (parent && parent->destroyed()) parent = nullptr;
  o->parent_ = parent;
  if (parent) {
    parent->children_.push_back(o);
    // The persistent flag is set on roots by DontDestroyOnLoad, so an object that gains a parent
    // gives it up.
    o->persistent_ = false;
    // The subtree now belongs where its new root does (kept or not across scenes).
    std::vector<Object*> stack{o};
    while (!stack.empty()) {
      Object* x = stack.back();
      stack.pop_back();
      x->sceneId_ = parent->sceneId_;
      for (Object* c : x->children_) stack.push_back(c);
    }
  } else {
    roots_.push_back(o);
  }
  o->activeInHierarchy_ = o->activeSelf_ && (!parent || parent->activeInHierarchy_);
}

void World::DontDestroyOnLoad(Object* o) {
  if (!o || o->destroyed()) return;
  // The request is applied to the topmost ancestor, because a child cannot outlive the tree that
  // holds it.
  Object* r = o->root();
  r->persistent_ = true;
  r->sceneId_ = 0;
  std::vector<Object*> stack{r};
  while (!stack.empty()) {
    Object* x = stack.back();
    stack.pop_back();
    x->sceneId_ = 0;
    for (Object* c : x->children_) stack.push_back(c);
  }
}

// Visits parents before children and siblings in order; pushing in reverse makes the stack pop
// them that way. Roots are copied up front, so a root added by fn is not visited, but children are
// read after fn and new ones are. A destroyed object is skipped with its whole subtree.
void World::ForEachObject(const std::function<void(Object&)>& fn) const {
  std::vector<Object*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (o->destroyed()) continue;
    fn(*o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
}

// Works in two passes: the whole tree is marked awakened, parents first, before a hook runs. An
// Awake that reaches into another object of the tree thus finds it ready.
void World::Awaken(Object* root) {
  if (!root || root->destroyed()) return;
  std::vector<Object*> order;
  std::vector<Object*> stack{root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->awakened_ = true;
    order.push_back(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  for (Object* o : order) {
    if (o->destroyed()) continue;
    // Copied because a hook may attach or destroy components, which would upset a loop over
    // components_ itself. The pointers stay valid, and RefreshComponent ignores destroyed ones.
    std::vector<Component*> comps;
    for (auto& c : o->components_) comps.push_back(c.get());
    for (Component* c : comps) RefreshComponent(c);
  }
}

void World::OnComponentAttached(Component* c) { RefreshComponent(c); }

// Brings a component in line with its flags and its object's state; calling it again without a
// change does nothing. Awake runs once, the first time the object is active, even if the component
// is disabled.
void World::RefreshComponent(Component* c) {
  if (c->destroyed()) return;
  Object* o = c->object_;
  if (!o->awakened_ || !o->activeInHierarchy_ || o->destroyed()) {
    if (c->live_) ComponentBecameIdle(c);
    return;
  }
  if (!c->awakened_) {
    c->awakened_ = true;
    CallHook(c, "Awake", &Component::Awake);
    if (c->destroyed()) return;
  }
  // Read after Awake, since that hook may have disabled the component or switched its object off.
  bool want = c->enabled_ && o->activeInHierarchy_ && o->awakened_;
  if (want && !c->live_) {
    ComponentBecameLive(c);
  } else if (!want && c->live_) {
    ComponentBecameIdle(c);
  }
}

void World::ComponentBecameLive(Component* c) {
  // Set before the hook, so that a RefreshComponent from inside OnEnable does not enable it a
  // second time.
  c->live_ = true;
  CallHook(c, "OnEnable", &Component::OnEnable);
  if (!c->live_ || c->destroyed()) return;
  if (!c->started_) {
    // Switching off and on again before Start must not queue the component twice. The queue holds
    // handles, so one destroyed while waiting resolves to null.
    if (!c->startQueued_) {
      c->startQueued_ = true;
      startQueue_.push_back(Handle<Component>(c));
    }
  } else {
    AddToFrameLists(c);
  }
}

void World::ComponentBecameIdle(Component* c) {
  c->live_ = false;
  // Leaves the lists before OnDisable runs; done afterwards, this would undo a re-enable made by
  // the hook.
  for (int l = 0; l < 3; ++l) RemoveFromList(c, static_cast<List>(l));
  CallHook(c, "OnDisable", &Component::OnDisable);
}

void World::AddToFrameLists(Component* c) {
  if (c->hooks_ & kHookUpdate) AddToList(c, kUpdateList);
  if (c->hooks_ & kHookLateUpdate) AddToList(c, kLateList);
  if (c->hooks_ & kHookFixedUpdate) AddToList(c, kFixedList);
}

void World::AddToList(Component* c, List list) {
  // A negative index means the component is not in the list; otherwise it is its position there.
  // This keeps a component from being called twice per pass.
  if (c->listIndex_[list] >= 0) return;
  c->listIndex_[list] = static_cast<int>(lists_[list].size());
  lists_[list].push_back(c);
}

void World::RemoveFromList(Component* c, List list) {
  int i = c->listIndex_[list];
  if (i < 0) return;
  // Blanked rather than erased, because RunList may be walking this list by index and a shift
  // would make it skip a component.
  lists_[list][i] = nullptr;
  c->listIndex_[list] = -1;
  listsDirty_ = true;
}

// Squeezes out blanks in place and keeps the order: A, null, B becomes A, B, and B's stored index
// changes from 2 to 1. Must not run during RunList.
void World::CompactLists() {
  if (!listsDirty_) return;
  for (int l = 0; l < 3; ++l) {
    auto& v = lists_[l];
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
      if (!v[r]) continue;
      v[w] = v[r];
      v[w]->listIndex_[l] = static_cast<int>(w);
      ++w;
    }
    v.resize(w);
  }
  listsDirty_ = false;
}

void World::ObjectActivityChanged(Object* o) {
  // Switching on a child under an inactive parent gives false again, so the early return leaves
  // the subtree alone.
  bool now = o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
  if (now == o->activeInHierarchy_) return;
  // Stored before the hooks and the recursion, because RefreshComponent and the children's own
  // check read it.
  o->activeInHierarchy_ = now;
  std::vector<Component*> comps;
  for (auto& c : o->components_) comps.push_back(c.get());
  // Routines begun before the object went off stop; ones a disable hook began
  // after switching it back on keep running.
  const uint64_t firstNew = nextRoutineId_;
  for (Component* c : comps) {
    RefreshComponent(c);
    // If the next id was 8 when the change began, routines up to 7 stop and a routine 8 begun by
    // OnDisable survives.
    if (!now) StopRoutines(c, firstNew);
  }
  auto children = o->children_;
  for (Object* child : children)
    if (!child->destroyed()) ObjectActivityChanged(child);
}

void World::Destroy(Object* o) {
  if (!o || o->destroyed()) return;
  DestroyTree(o);
}

// For one object the order is its components' OnDisable, then the teardown of its children, then
// its components' OnDestroy. Marking it destroyed first keeps RefreshComponent from bringing a
// component back to life in between.
void World::DestroyTree(Object* o) {
  o->destroyed_ = true;
  ++detail::handleDeaths;
  --liveObjects_;
  pendingFreeObjects_.push_back(o);
  std::vector<Component*> comps;
  for (auto& c : o->components_) comps.push_back(c.get());
  for (Component* c : comps)
    if (c->live_) ComponentBecameIdle(c);
  auto children = o->children_;
  for (Object* child : children)
    if (!child->destroyed()) DestroyTree(child);
  for (Component* c : comps) DestroyComponentNow(c);
}

void World::Destroy(Component* c) {
  if (!c || c->destroyed() || c->destroying_) return;
  if (c->live_) ComponentBecameIdle(c);
  DestroyComponentNow(c);
  pendingFreeComponents_.push_back(c);
}

void World::DestroyComponentNow(Component* c) {
  // A destroy hook that destroys its own component again must not re-enter.
  if (c->destroyed() || c->destroying_) return;
  c->destroying_ = true;
  StopRoutines(c);
  for (int l = 0; l < 3; ++l) RemoveFromList(c, static_cast<List>(l));
  // A component that never had Awake gets no OnDestroy either. The destroyed flag follows the
  // hook, so handles to the component still resolve while it runs.
  if (c->awakened_) CallHook(c, "OnDestroy", &Component::OnDestroy);
  c->destroyed_ = true;
  ++detail::handleDeaths;
}

void World::FreePending() {
  if (!pendingFreeComponents_.empty()) {
    // Moved out first, so anything queued by a destructor waits for the next call instead of
    // changing the vector being walked.
    auto comps = std::move(pendingFreeComponents_);
    pendingFreeComponents_.clear();
    for (Component* c : comps) {
      Object* o = c->object_;
      if (o->destroyed()) continue;  // freed with its object
      Unregister(c);
      auto& v = o->components_;
      v.erase(std::remove_if(v.begin(), v.end(), [c](const auto& p) { return p.get() == c; }), v.end());
    }
  }
  if (pendingFreeObjects_.empty()) return;
  auto objs = std::move(pendingFreeObjects_);
  pendingFreeObjects_.clear();
  // All objects are unlinked before one is freed: this loop reads parent_->destroyed(), and the
  // parent may be in the same batch. Under a destroyed parent no unlinking is needed, as that
  // parent goes too.
  for (Object* o : objs) {
    if (o->parent_ && !o->parent_->destroyed()) {
      auto& v = o->parent_->children_;
      v.erase(std::remove(v.begin(), v.end(), o), v.end());
    } else if (!o->parent_) {
      roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
    }
  }
  for (Object* o : objs) {
    for (auto& c : o->components_) Unregister(c.get());
    uint32_t slot = o->slot_;
    Unregister(o);
    objects_[slot].reset();
  }
}

// --- hooks -------------------------------------------------------------------

bool World::Guard(const char* context, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    Log::Error(std::string("exception in ") + context + ": " + e.what());
  } catch (...) {
    Log::Error(std::string("exception in ") + context + ": unknown exception");
  }
  // Reached after a logged exception; RunRoutines uses this result to stop a routine whose
  // condition threw.
  return false;
}

// Inlined into the frame loops: the call itself must stay as cheap as a plain virtual call.
[[gnu::always_inline]] inline void World::CallHook(Component* c, const char* hook, void (Component::*fn)()) {
  try {
    (c->*fn)();
  } catch (const std::exception& e) {
    // The failure is logged and the frame goes on; the component stays live and is called again
    // next time.
    Log::Error("exception in " + Describe(c) + " " + hook + ": " + e.what());
  } catch (...) {
    Log::Error("exception in " + Describe(c) + " " + hook + ": unknown exception");
  }
}

void World::RunStarts() {
  if (startQueue_.empty()) return;
  // Components queued by a Start hook land in the emptied queue and wait for the next RunStarts.
  auto queue = std::move(startQueue_);
  startQueue_.clear();
  for (auto& h : queue) {
    Component* c = h.get();
    if (!c) continue;
    c->startQueued_ = false;
    if (!c->live_ || c->started_) continue;
    c->started_ = true;
    CallHook(c, "Start", &Component::Start);
    // Start may have disabled its own component. It then stays out of the lists, and
    // ComponentBecameLive adds it later because started_ is already set.
    if (c->destroyed() || !c->live_) continue;
    AddToFrameLists(c);
  }
}

void World::RunList(List list, const char* hook) {
  void (Component::*fn)() = list == kUpdateList  ? &Component::Update
                            : list == kLateList ? &Component::LateUpdate
                                                : &Component::FixedUpdate;
  auto& v = lists_[list];
  // The size is fixed up front, so components added by a hook wait for the next pass. Indexing
  // rather than iterators survives the growth of the vector.
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = v[i]) CallHook(c, hook, fn);
}

// --- frame -------------------------------------------------------------------

void World::Step(double realSeconds) {
  // Negative, infinite and NaN times count as zero, so the clocks do not run backwards or become
  // NaN.
  realDelta_ = std::isfinite(realSeconds) && realSeconds > 0 ? realSeconds : 0;
  realTime_ += realDelta_;
  deltaTime_ = realDelta_ * timeScale_;
  time_ += deltaTime_;
  ++frameCount_;

  RunStarts();
  fixedAccumulator_ += deltaTime_;
  int steps = 0;
  // With a fixed step of 0.02, a delta of 0.05 gives two steps and carries 0.01 over. The
  // tolerance accepts sums that rounding left just short, which can push the remainder slightly
  // below zero, hence the reset after the loop. Time beyond 10000 steps stays for later frames.
  while (fixedAccumulator_ + 1e-9 >= fixedDeltaTime_ && steps < 10000) {
    fixedAccumulator_ -= fixedDeltaTime_;
    ++steps;
    inFixedStep_ = true;
    RunList(kFixedList, "FixedUpdate");
    FrameSystems::RunCurrent(FramePhase::FixedStep);
    inFixedStep_ = false;
  }
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
  // Runs again so that a component enabled during a fixed step gets its Start before its first
  // Update.
  RunStarts();
  RunList(kUpdateList, "Update");
  FrameSystems::RunCurrent(FramePhase::Update);
  RunRoutines(false);
  RunList(kLateList, "LateUpdate");
  inEndOfFrame_ = true;
  RunRoutines(true);
  inEndOfFrame_ = false;
  FreePending();
  RemoveFinishedRoutines();
  CompactLists();
  // Pending scene work waits until no list or routine pass is under way; the calls after it clear
  // away what it destroyed.
  scenes_->ProcessPending();
  FreePending();
  CompactLists();
}

void World::StepFrames(int frames, double realSeconds) {
  for (int i = 0; i < frames; ++i) Step(realSeconds);
}

void World::StepFor(double seconds, double frameSeconds) {
  // The small margin avoids an extra frame from rounding: 0.1 seconds in frames of 0.02 takes
  // five. frameSeconds must be positive and finite, since Step counts other values as zero and the
  // real clock would not reach the end.
  double end = realTime_ + seconds - 1e-9;
  while (realTime_ < end) Step(frameSeconds);
}

void World::ForEachLiveComponent(const char* context, const std::function<void(Component&)>& fn) {
  ForEachObject([&](Object& o) {
    if (!o.activeInHierarchy()) return;
    std::vector<Component*> comps;
    for (auto& c : o.components_)
      if (c->live_ && !c->destroyed()) comps.push_back(c.get());
    for (Component* c : comps) {
      // An earlier receiver of this notice may have destroyed or deactivated it.
      if (!c->live_ || c->destroyed()) continue;
      // Guarded one by one, so an exception in one receiver does not keep the notice from the
      // others.
      Guard(context, [&] { fn(*c); });
    }
  });
}

void World::SendFocus(bool focused) {
  ForEachLiveComponent("OnApplicationFocus", [&](Component& c) { c.OnApplicationFocus(focused); });
}

void World::SendPause(bool paused) {
  ForEachLiveComponent("OnApplicationPause", [&](Component& c) { c.OnApplicationPause(paused); });
}

void World::SendQuit() {
  ForEachLiveComponent("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
}

// --- routines ----------------------------------------------------------------

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
  if (!routine) return {};
  if (!owner || owner->destroyed() || !owner->object()->activeInHierarchy()) {
    Log::Error(std::string("routine not started: the object '") + (owner ? owner->object()->name() : "?") +
               "' is inactive or destroyed");
    return {};
  }
  auto state = std::make_unique<RoutineState>();
  state->id = nextRoutineId_++;
  state->owner = Handle<Component>(owner);
  state->ownerRaw = owner;
  // From here the state owns the coroutine frame and must destroy it.
  state->coro = routine.release();
  RoutineState* r = state.get();
  routines_.push_back(std::move(state));
  uint64_t id = r->id;
  ResumeRoutine(*r);
  return RoutineHandle(id);
}

void World::ResumeRoutine(RoutineState& r) {
  // Tells StopRoutine and StopRoutines not to destroy the frame while its code is executing; they
  // set stopped, and the frame is destroyed below once control is back.
  r.running = true;
  r.coro.resume();
  r.running = false;
  if (r.coro.done()) {
    if (auto err = r.coro.promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& e) {
        Log::Error("exception in routine of " + Describe(r.ownerRaw) + ": " + e.what());
      } catch (...) {
        Log::Error("exception in routine of " + Describe(r.ownerRaw) + ": unknown exception");
      }
    }
    r.stopped = true;
  }
  if (r.stopped) {
    r.coro.destroy();
    // Cleared so that RemoveFinishedRoutines does not destroy the frame again.
    r.coro = {};
    return;
  }
  ScheduleWait(r);
}

void World::ScheduleWait(RoutineState& r) {
  WaitRequest& w = r.coro.promise().wait;
  r.kind = w.kind;
  // The earliest turn is the next frame, even for a wait of zero seconds: a wait begun in frame 10
  // is looked at in frame 11.
  r.frame = frameCount_ + 1;
  switch (w.kind) {
    case WaitKind::NextFrame: break;
    case WaitKind::GameSeconds: r.until = time_ + w.seconds; break;
    case WaitKind::RealSeconds: r.until = realTime_ + w.seconds; break;
    // A wait begun earlier in the frame ends with this same frame. One begun during the
    // end-of-frame pass moves to the next, so a loop of such waits runs once per frame.
    case WaitKind::EndOfFrame: r.frame = inEndOfFrame_ ? frameCount_ + 1 : frameCount_; break;
    case WaitKind::Until: r.condition = std::move(w.condition); break;
    case WaitKind::Routine: r.waitFor = w.routine; break;
  }
}

void World::RunRoutines(bool endOfFrame) {
  // Routines started during the pass have already run to their first wait, so they are left out.
  // The states are separate allocations, so r stays valid when the vector grows.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState& r = *routines_[i];
    if (r.stopped || r.running || !r.coro) continue;
    if (!r.owner.get()) {
      r.stopped = true;
      continue;
    }
    if ((r.kind == WaitKind::EndOfFrame) != endOfFrame) continue;
    if (frameCount_ < r.frame) continue;
    bool due = false;
    switch (r.kind) {
      case WaitKind::NextFrame:
      case WaitKind::EndOfFrame: due = true; break;
      case WaitKind::GameSeconds: due = time_ + 1e-9 >= r.until; break;
      case WaitKind::RealSeconds: due = realTime_ + 1e-9 >= r.until; break;
      case WaitKind::Until: {
        bool ok = false;
        // An empty condition counts as met. One that throws ends the routine, and
        // RemoveFinishedRoutines destroys its frame.
        if (!Guard("routine wait condition", [&] { ok = !r.condition || r.condition(); })) {
          r.stopped = true;
          continue;
        }
        due = ok;
        break;
      }
      // A routine that waits for one later in the list, such as one it started itself, notices the
      // end a frame later; one that waits for an earlier entry can go on in the same pass.
      case WaitKind::Routine: due = !RoutineRunning(r.waitFor); break;
    }
    if (due) ResumeRoutine(*routines_[i]);
  }
}

void World::RemoveFinishedRoutines() {
  auto it = std::remove_if(routines_.begin(), routines_.end(), [](const auto& r) {
    if (!r->stopped) return false;
    if (r->running) return false;
    // Routines stopped by RunRoutines still hold their frame, which is released here.
    if (r->coro) r->coro.destroy();
    return true;
  });
  routines_.erase(it, routines_.end());
}

// An unknown id counts as finished, as does a routine whose owner is gone, so routines waiting for
// it are not stuck.
bool World::RoutineRunning(uint64_t id) const {
  for (const auto& r : routines_)
    if (r->id == id) return !r->stopped && r->owner.get() != nullptr;
  return false;
}

void World::StopRoutine(uint64_t id) {
  for (auto& r : routines_) {
    if (r->id != id || r->stopped) continue;
    r->stopped = true;
    if (!r->running && r->coro) {
      r->coro.destroy();
      r->coro = {};
    }
  }
}

// Ids are compared with less-than, so the largest value covers every routine of this owner.
void World::StopRoutines(Component* owner) { StopRoutines(owner, UINT64_MAX); }

void World::StopRoutines(Component* owner, uint64_t startedBefore) {
  for (auto& r : routines_) {
    if (r->ownerRaw != owner || r->stopped || r->id >= startedBefore) continue;
    r->stopped = true;
    if (!r->running && r->coro) {
      r->coro.destroy();
      r->coro = {};
    }
  }
}

// The handle holds just an id, looked up in the current context's world; 0 stands for no routine
// and skips the lookup.
bool RoutineHandle::running() const { return id_ && World::Get().RoutineRunning(id_); }
void RoutineHandle::Stop() const {
  if (id_) World::Get().StopRoutine(id_);
}

}  // namespace engine
