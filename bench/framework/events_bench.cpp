// Named-event sends beside direct calls of the same callbacks: with plain
// owners, and with engine components as owners (the common case in the game,
// where a send checks that each listener's component still lives). Also the
// scheduler: one frame with 1,200 waiting callbacks, and scheduling and firing
// 1,000 to 100,000 timers (cost per timer).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"

namespace {

// A listener component; each holds its own callback target.
class ScoreListener : public engine::Component {
 public:
  long sum = 0;
};

// n listeners of SETSCORE with plain owners (ints) in the current context's
// registry, and the same callbacks to call directly.
struct PlainListeners {
  explicit PlainListeners(int n) {
    owners.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
      fns.emplace_back([this](int v) { sum += v; });
      GlobalEventRegistry::Register(EventName::SETSCORE, &owners[size_t(i)], "SetScore", fns.back());
    }
  }
  std::vector<int> owners;
  std::vector<std::function<void(int)>> fns;
  long sum = 0;
};

// n listeners of SETSCORE, each owned by a component on its own object.
struct ComponentListeners {
  explicit ComponentListeners(int n) {
    for (int i = 0; i < n; ++i) {
      auto* c = engine::Object::Create("listener")->AddComponent<ScoreListener>();
      components.push_back(c);
      fns.emplace_back([c](int v) { c->sum += v; });
      GlobalEventRegistry::Register(EventName::SETSCORE, EventOwner(c), "SetScore", fns.back());
    }
  }
  long Sum() const {
    long s = 0;
    for (auto* c : components) s += c->sum;
    return s;
  }
  std::vector<ScoreListener*> components;
  std::vector<std::function<void(int)>> fns;
};

void BM_DirectCalls(benchmark::State& state) {
  engine::Context run;
  PlainListeners l(int(state.range(0)));
  int v = 0;
  for (auto _ : state) {
    for (auto& f : l.fns) f(++v);
    benchmark::DoNotOptimize(l.sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DirectCalls)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

void BM_SendDescriptor(benchmark::State& state) {
  engine::Context run;
  PlainListeners l(int(state.range(0)));
  int v = 0;
  for (auto _ : state) {
    GlobalEventRegistry::Send(EventName::SETSCORE, ++v);
    benchmark::DoNotOptimize(l.sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SendDescriptor)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

void BM_SendPlainText(benchmark::State& state) {
  engine::Context run;
  PlainListeners l(int(state.range(0)));
  int v = 0;
  for (auto _ : state) {
    GlobalEventRegistry::Send("SetScore", ++v);
    benchmark::DoNotOptimize(l.sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SendPlainText)->Arg(1)->Arg(10);

// The direct side of the component case: the same callbacks, called in turn.
void BM_DirectCallsOfComponents(benchmark::State& state) {
  engine::Context run;
  ComponentListeners l(int(state.range(0)));
  int v = 0;
  for (auto _ : state) {
    for (auto& f : l.fns) f(++v);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(l.Sum());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DirectCallsOfComponents)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

void BM_SendToComponents(benchmark::State& state) {
  engine::Context run;
  ComponentListeners l(int(state.range(0)));
  int v = 0;
  for (auto _ : state) {
    GlobalEventRegistry::Send(EventName::SETSCORE, ++v);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(l.Sum());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SendToComponents)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

// One frame of the scheduler's walk over 1,200 waiting callbacks (500 visited).
void BM_TimerFrame1200(benchmark::State& state) {
  engine::Context run;
  for (int i = 0; i < 1200; ++i) TimerUtil::In(1e9, [] {});
  engine::World::Get().Step(1.0 / 60);  // the scheduler's first frame
  auto* timers = engine::Object::FindByName("Timers")->GetComponent<TimerUtil>();
  for (auto _ : state) timers->Update();
}
BENCHMARK(BM_TimerFrame1200)->Unit(benchmark::kMicrosecond);

// n timers scheduled at once, all due on the next frame, then the frames that
// fire them (500 a frame): the cost per timer of scheduling, firing and
// recycling, with the recycled events reused by the next round.
void BM_ScheduleAndFire(benchmark::State& state) {
  engine::Context run;
  const int n = int(state.range(0));
  long fired = 0;
  TimerUtil::In(0, [] {});
  engine::World::Get().Step(1.0 / 60);  // the scheduler exists
  auto* timers = engine::Object::FindByName("Timers")->GetComponent<TimerUtil>();
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) TimerUtil::In(0, TimerUtil::Callback(nullptr, "Tick", [&fired] { ++fired; }));
    while (TimerUtil::ActiveCount() > 0) timers->Update();
  }
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_timer"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScheduleAndFire)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Cancelling by name among many pending timers of other names.
void BM_ScheduleAndCancelByName(benchmark::State& state) {
  engine::Context run;
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) TimerUtil::In(1e9, TimerUtil::Callback(nullptr, "Other", [] {}));
  for (auto _ : state) {
    TimerUtil::In(1e9, TimerUtil::Callback(nullptr, "Mine", [] {}));
    TimerUtil::CancelAll("Mine");
  }
}
BENCHMARK(BM_ScheduleAndCancelByName)->Arg(1000)->Arg(100000);

}  // namespace
