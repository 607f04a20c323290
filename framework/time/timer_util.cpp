#include "framework/time/timer_util.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "engine/context.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "engine/logger.h"

namespace {

constexpr const char* kObjectName = "Timers";

struct NameList;

// One event and its places in the lists. Nodes never move: they live in a
// deque and go back and forth between the scheduled list and the free list.
struct Node {
  TimerUtil::Event event;
  Node* prev = nullptr;  // scheduled list (in scheduling order); free list: unused
  Node* next = nullptr;
  NameList* names = nullptr;  // while live (id not 0): the events of its method name
  Node* namePrev = nullptr;
  Node* nameNext = nullptr;
};

// The live events of one method name, for cancelling and asking by name.
struct NameList {
  Node* head = nullptr;
};

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct TimerState {
  engine::Handle<engine::Object> mainObject;
  engine::Handle<TimerUtil> component;
  int sceneListener = 0;
  std::deque<Node> nodes;  // every event made, scheduled or recycled
  Node* head = nullptr;    // scheduled events, oldest first
  Node* tail = nullptr;
  int activeCount = 0;
  Node* free = nullptr;  // recycled events, last recycled first
  int freeCount = 0;
  std::unordered_map<std::string, NameList, NameHash, std::equal_to<>> byName;
  // Events dropped by DestroyAll while a callback runs; freed after the walk.
  std::vector<std::deque<Node>> graveyard;
  std::uint64_t epoch = 0;  // counts DestroyAll: every node pointer held before is stale
  int eventCount = 0;
  int eventBatch = 0;
  int eventIterator = 0;  // position of the walk in the scheduled list
  Node* cursor = nullptr;  // the event at that position (valid while cursorEpoch == epoch)
  std::uint64_t cursorEpoch = 0;
  bool walkDone = true;  // the next frame starts a new walk at the last event
  int walking = 0;       // inside the per-frame walk
};

TimerState& S() { return engine::Slot<TimerState>(); }

template <class T>
bool AppendIf(std::ostringstream& os, const std::any& a) {
  if (const T* v = std::any_cast<T>(&a)) {
    os << *v;
    return true;
  }
  if (const auto* list = std::any_cast<std::vector<T>>(&a)) {
    for (size_t i = 0; i < list->size(); ++i) os << (i ? ", " : "") << (*list)[i];
    return true;
  }
  return false;
}

std::string ArgumentText(const std::any& a) {
  if (!a.has_value()) return "";
  std::ostringstream os;
  if (AppendIf<int>(os, a) || AppendIf<float>(os, a) || AppendIf<double>(os, a) || AppendIf<bool>(os, a) ||
      AppendIf<std::string>(os, a))
    return os.str();
  if (const auto* s = std::any_cast<const char*>(&a)) return *s;
  return a.type().name();
}

// The scheduled event at a position (diagnostics and the rare re-seat of the walk).
Node* NodeAt(int index) {
  auto& s = S();
  if (index < 0 || index >= s.activeCount) return nullptr;
  Node* n;
  if (index < s.activeCount / 2) {
    n = s.head;
    for (int i = 0; i < index; ++i) n = n->next;
  } else {
    n = s.tail;
    for (int i = s.activeCount - 1; i > index; --i) n = n->prev;
  }
  return n;
}

// Marks an event cancelled: it stays scheduled until the walk reaches it.
void Kill(Node* n) {
  if (n->event.Id == 0) return;
  n->event.Id = 0;
  if (NameList* list = n->names) {
    if (n->namePrev)
      n->namePrev->nameNext = n->nameNext;
    else
      list->head = n->nameNext;
    if (n->nameNext) n->nameNext->namePrev = n->namePrev;
  }
  n->names = nullptr;
  n->namePrev = n->nameNext = nullptr;
}

// Back to the pool: the event keeps no callback, argument or owner.
void Recycle(Node* n) {
  Kill(n);
  TimerUtil::Event* e = &n->event;
  e->DueTime = 0;
  e->StartTime = 0;
  e->CancelOnLoad = true;
  e->Function = nullptr;
  e->ArgFunction = nullptr;
  e->Arguments.reset();
  e->Owner = EventOwner();
  e->Name.clear();
  auto& s = S();
  (n->prev ? n->prev->next : s.head) = n->next;
  (n->next ? n->next->prev : s.tail) = n->prev;
  --s.activeCount;
  n->prev = nullptr;
  n->next = s.free;
  s.free = n;
  ++s.freeCount;
}

void Execute(Node* n) {
  TimerUtil::Event* e = &n->event;
  // Only the id marks a dead event: a due time of 0 (delay 0 scheduled at
  // game time 0) is a real due time, so such a callback still runs.
  if (e->Id == 0) {
    Recycle(n);
    return;
  }
  if (!e->Owner.alive()) {  // the owner was destroyed: never call into it
    Recycle(n);
    return;
  }
  auto& s = S();
  const std::uint64_t epoch = s.epoch;
  if (!e->Function && !e->ArgFunction) {
    LogSystem::Logger::LogError("Error: (" + e->Description() + ") Aborted event because function is null.");
    Recycle(n);
    return;
  }
  try {
    if (e->Function)
      e->Function();
    else
      e->ArgFunction(e->Arguments);
  } catch (const std::exception& ex) {
    LogSystem::Logger::LogError("Error: (TimerUtil) callback " + e->MethodName() + " failed: " + ex.what());
  } catch (...) {
    LogSystem::Logger::LogError("Error: (TimerUtil) callback " + e->MethodName() + " failed");
  }
  // DestroyAll ran inside the callback: the event is no longer scheduled.
  if (s.epoch != epoch) return;
  if (e->Iterations > 0) {
    if (--e->Iterations < 1) {
      Recycle(n);
      return;
    }
  }
  e->DueTime = engine::Time::time() + e->Interval;
}

void EnsureObject() {
  auto& s = S();
  if (s.mainObject.get()) return;
  engine::Object* o = engine::Object::Create(kObjectName);
  s.mainObject = o;
  engine::Object::DontDestroyOnLoad(o);
  o->AddComponent<TimerUtil>();
}

template <class Match>
void CancelWhere(const Match& match) {
  for (Node* n = S().tail; n; n = n->prev)
    if (n->event.Id != 0 && match(n->event)) Kill(n);
}

}  // namespace

std::string TimerUtil::Event::MethodName() const {
  if (!Function && !ArgFunction) return "";
  if (Name.empty() || Name[0] == '<') return "delegate";
  return Name;
}

std::string TimerUtil::Event::Description() const {
  const std::string name = MethodName();
  if (name.empty()) return "(function = null)";
  return name + "(" + ArgumentText(Arguments) + ")";
}

void TimerUtil::Schedule(double time, Function func, ArgFunction argFunc, std::any args, int iterations,
                         double interval, const EventOwner& owner, std::string name) {
  if (!func && !argFunc) {
    LogSystem::Logger::LogError("Error: (TimerUtil) Aborted event because function is null.");
    return;
  }
  EnsureObject();
  auto& s = S();
  time = std::max(0.0, time);
  iterations = std::max(0, iterations);
  interval = interval == -1 ? time : std::max(0.0, interval);

  Node* n = s.free;
  if (n) {
    s.free = n->next;
    --s.freeCount;
  } else {
    n = &s.nodes.emplace_back();
  }
  Event* e = &n->event;
  e->Id = ++s.eventCount;
  if (func) {
    e->Function = std::move(func);
  } else {
    e->ArgFunction = std::move(argFunc);
    e->Arguments = std::move(args);
  }
  e->Owner = owner;
  e->Name = std::move(name);
  const double now = engine::Time::time();
  e->StartTime = now;
  e->DueTime = now + time;
  e->Iterations = iterations;
  e->Interval = interval;
  e->LifeTime = 0;
  e->Paused = false;
  e->CancelOnLoad = true;

  n->next = nullptr;
  n->prev = s.tail;
  (s.tail ? s.tail->next : s.head) = n;
  s.tail = n;
  ++s.activeCount;

  const std::string_view method = e->Name.empty() || e->Name[0] == '<' ? std::string_view("delegate") : e->Name;
  auto it = s.byName.find(method);
  if (it == s.byName.end()) it = s.byName.emplace(std::string(method), NameList{}).first;
  NameList* list = &it->second;
  n->names = list;
  n->namePrev = nullptr;
  n->nameNext = list->head;
  if (list->head) list->head->namePrev = n;
  list->head = n;
}

void TimerUtil::In(double delay, Callback c) { In(delay, std::move(c), 1, -1); }
void TimerUtil::In(double delay, Callback c, int iterations) { In(delay, std::move(c), iterations, -1); }
void TimerUtil::In(double delay, Callback c, int iterations, double interval) {
  Schedule(delay, std::move(c.fn), nullptr, {}, iterations, interval, c.owner, std::move(c.name));
}
void TimerUtil::In(double delay, ArgCallback c, std::any arguments) { In(delay, std::move(c), std::move(arguments), 1, -1); }
void TimerUtil::In(double delay, ArgCallback c, std::any arguments, int iterations) {
  In(delay, std::move(c), std::move(arguments), iterations, -1);
}
void TimerUtil::In(double delay, ArgCallback c, std::any arguments, int iterations, double interval) {
  Schedule(delay, nullptr, std::move(c.fn), std::move(arguments), iterations, interval, c.owner, std::move(c.name));
}
void TimerUtil::InSchedule(double delay, Callback c, double interval) { In(delay, std::move(c), -1, interval); }

void TimerUtil::CancelAll() {
  CancelWhere([](const Event&) { return true; });
}

void TimerUtil::CancelAll(const std::string& methodName) {
  auto& s = S();
  auto it = s.byName.find(std::string_view(methodName));
  if (it == s.byName.end()) return;
  while (Node* n = it->second.head) Kill(n);
}

void TimerUtil::DestroyAll() {
  auto& s = S();
  ++s.epoch;
  if (s.walking) s.graveyard.push_back(std::move(s.nodes));
  s.nodes.clear();
  s.head = s.tail = s.free = nullptr;
  s.cursor = nullptr;
  s.activeCount = s.freeCount = 0;
  s.byName.clear();
}

bool TimerUtil::IsPending(const std::string& methodName) {
  auto& s = S();
  auto it = s.byName.find(std::string_view(methodName));
  return it != s.byName.end() && it->second.head != nullptr;
}

int TimerUtil::CreatedCount() { return S().activeCount + S().freeCount; }
int TimerUtil::InactiveCount() { return S().freeCount; }
int TimerUtil::ActiveCount() { return S().activeCount; }

std::string TimerUtil::EventDescription(int index) {
  const Node* n = NodeAt(index);
  return n ? n->event.Description() : "Argument out of range.";
}

int TimerUtil::EventId(int index) {
  const Node* n = NodeAt(index);
  return n ? n->event.Id : 0;
}

void TimerUtil::Awake() {
  auto& s = S();
  if (object()->name() != kObjectName || s.mainObject.get() != object() || s.component.get()) {
    engine::Object::DestroyComponent(this);
    return;
  }
  s.component = this;
  if (s.sceneListener) engine::World::Get().scenes().RemoveLoadedListener(s.sceneListener);
  s.sceneListener = engine::World::Get().scenes().AddLoadedListener([](const std::string&) {
    CancelWhere([](const Event& e) { return e.CancelOnLoad; });
  });
}

void TimerUtil::OnDestroy() {
  auto& s = S();
  if (!(s.component == engine::Handle<TimerUtil>(this))) return;  // a stray scheduler
  // The scheduler goes away: nothing could run the pending events any more.
  if (s.sceneListener) engine::World::Get().scenes().RemoveLoadedListener(s.sceneListener);
  s.sceneListener = 0;
  s.mainObject.reset();
  s.component.reset();
  DestroyAll();
  s.eventBatch = 0;
  s.walkDone = true;
}

void TimerUtil::Update() {
  auto& s = S();
  if (!(s.component == engine::Handle<TimerUtil>(this))) return;
  const double now = engine::Time::time();
  const double dt = engine::Time::deltaTime();
  ++s.walking;
  s.eventBatch = 0;
  if (s.walkDone && s.activeCount > 0) {
    s.eventIterator = s.activeCount - 1;
    s.cursor = s.tail;
    s.cursorEpoch = s.epoch;
    s.walkDone = false;
  }
  while (s.activeCount > 0 && s.eventBatch < MaxEventsPerFrame) {
    // After a DestroyAll the walk goes on at the same position of the new list.
    if (s.cursorEpoch != s.epoch || s.eventIterator > s.activeCount - 1) {
      s.eventIterator = std::min(s.eventIterator, s.activeCount - 1);
      s.cursor = NodeAt(s.eventIterator);
      s.cursorEpoch = s.epoch;
    }
    Node* n = s.cursor;
    Node* before = n->prev;  // stays scheduled: only the visited event leaves the list
    Event* e = &n->event;
    if (now >= e->DueTime || e->Id == 0) {
      Execute(n);
    } else if (e->Paused) {
      e->DueTime += dt;
    } else {
      e->LifeTime += dt;
    }
    s.cursor = before;
    --s.eventIterator;
    ++s.eventBatch;
    if (s.eventIterator < 0) {
      s.walkDone = true;
      break;
    }
  }
  if (s.activeCount == 0) s.walkDone = true;
  --s.walking;
  if (s.walking == 0) s.graveyard.clear();
}
