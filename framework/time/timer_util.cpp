#include "framework/time/timer_util.h"

#include <algorithm>
#include <climits>
#include <sstream>

#include "engine/context.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/core/logger.h"

namespace {

constexpr const char* kObjectName = "Timers";

struct TimerState {
  engine::Handle<engine::Object> mainObject;
  engine::Handle<TimerUtil> component;
  int sceneListener = 0;
  std::vector<std::unique_ptr<TimerUtil::Event>> active;
  std::vector<std::unique_ptr<TimerUtil::Event>> pool;
  // Events dropped by DestroyAll while a callback runs; freed after the walk.
  std::vector<std::unique_ptr<TimerUtil::Event>> graveyard;
  int eventCount = 0;
  int eventBatch = 0;
  int eventIterator = 0;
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

// Back to the pool: the event keeps no callback, argument or owner.
void Recycle(TimerUtil::Event* e) {
  e->Id = 0;
  e->DueTime = 0;
  e->StartTime = 0;
  e->CancelOnLoad = true;
  e->Function = nullptr;
  e->ArgFunction = nullptr;
  e->Arguments.reset();
  e->Owner = EventOwner();
  e->Name.clear();
  auto& s = S();
  auto& a = s.active;
  auto it = a.end();
  if (s.eventIterator >= 0 && s.eventIterator < int(a.size()) && a[size_t(s.eventIterator)].get() == e)
    it = a.begin() + s.eventIterator;
  else
    it = std::find_if(a.begin(), a.end(), [e](const auto& p) { return p.get() == e; });
  if (it == a.end()) return;
  s.pool.push_back(std::move(*it));
  a.erase(it);
}

void Execute(TimerUtil::Event* e) {
  // Only the id marks a dead event: a due time of 0 (delay 0 scheduled at
  // game time 0) is a real due time, so such a callback still runs.
  if (e->Id == 0) {
    Recycle(e);
    return;
  }
  if (!e->Owner.alive()) {  // the owner was destroyed: never call into it
    Recycle(e);
    return;
  }
  auto& s = S();
  const size_t graveBefore = s.graveyard.size();
  if (!e->Function && !e->ArgFunction) {
    LogSystem::Logger::LogError("Error: (" + e->Description() + ") Aborted event because function is null.");
    Recycle(e);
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
  if (s.graveyard.size() != graveBefore) return;
  if (e->Iterations > 0) {
    if (--e->Iterations < 1) {
      Recycle(e);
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

void CancelWhere(const std::function<bool(const TimerUtil::Event&)>& match) {
  auto& a = S().active;
  for (auto it = a.rbegin(); it != a.rend(); ++it)
    if (match(**it)) (*it)->Id = 0;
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

  std::unique_ptr<Event> e;
  if (!s.pool.empty()) {
    e = std::move(s.pool.front());
    s.pool.erase(s.pool.begin());
  } else {
    e = std::make_unique<Event>();
  }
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
  s.active.push_back(std::move(e));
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
  CancelWhere([&](const Event& e) { return e.MethodName() == methodName; });
}

void TimerUtil::DestroyAll() {
  auto& s = S();
  if (s.walking) {
    for (auto& e : s.active) s.graveyard.push_back(std::move(e));
    for (auto& e : s.pool) s.graveyard.push_back(std::move(e));
  }
  s.active.clear();
  s.pool.clear();
}

bool TimerUtil::IsPending(const std::string& methodName) {
  for (const auto& e : S().active)
    if (e->Id != 0 && e->MethodName() == methodName) return true;
  return false;
}

int TimerUtil::CreatedCount() { return int(S().active.size() + S().pool.size()); }
int TimerUtil::InactiveCount() { return int(S().pool.size()); }
int TimerUtil::ActiveCount() { return int(S().active.size()); }

std::string TimerUtil::EventDescription(int index) {
  auto& a = S().active;
  if (index < 0 || index >= int(a.size())) return "Argument out of range.";
  return a[size_t(index)]->Description();
}

int TimerUtil::EventId(int index) {
  auto& a = S().active;
  if (index < 0 || index >= int(a.size())) return 0;
  return a[size_t(index)]->Id;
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
  if (s.walkDone && !s.active.empty()) {
    s.eventIterator = int(s.active.size()) - 1;
    s.walkDone = false;
  }
  while (!s.active.empty() && s.eventBatch < MaxEventsPerFrame) {
    const int last = int(s.active.size()) - 1;
    if (s.eventIterator > last) s.eventIterator = last;
    Event* e = s.active[size_t(s.eventIterator)].get();
    if (now >= e->DueTime || e->Id == 0) {
      Execute(e);
    } else if (e->Paused) {
      e->DueTime += dt;
    } else {
      e->LifeTime += dt;
    }
    --s.eventIterator;
    ++s.eventBatch;
    if (s.eventIterator < 0) {
      s.walkDone = true;
      break;
    }
  }
  if (s.active.empty()) s.walkDone = true;
  --s.walking;
  if (s.walking == 0) s.graveyard.clear();
}
