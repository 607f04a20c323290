// Named-event sends beside direct calls of the same callbacks, and one
// scheduler frame with 1,200 pending callbacks.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "engine/context.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"

namespace {

// n callbacks in the current context's registry.
struct Listeners {
  explicit Listeners(int n) {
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

void BM_DirectCalls(benchmark::State& state) {
  engine::Context run;
  Listeners l(int(state.range(0)));
  int v = 0;
  for (auto _ : state) {
    for (auto& f : l.fns) f(++v);
    benchmark::DoNotOptimize(l.sum);
  }
}
BENCHMARK(BM_DirectCalls)->Arg(1)->Arg(10);

void BM_SendDescriptor(benchmark::State& state) {
  engine::Context run;
  Listeners l(int(state.range(0)));
  int v = 0;
  for (auto _ : state) {
    GlobalEventRegistry::Send(EventName::SETSCORE, ++v);
    benchmark::DoNotOptimize(l.sum);
  }
}
BENCHMARK(BM_SendDescriptor)->Arg(1)->Arg(10);

void BM_SendPlainText(benchmark::State& state) {
  engine::Context run;
  Listeners l(int(state.range(0)));
  int v = 0;
  for (auto _ : state) {
    GlobalEventRegistry::Send("SetScore", ++v);
    benchmark::DoNotOptimize(l.sum);
  }
}
BENCHMARK(BM_SendPlainText)->Arg(1)->Arg(10);

// One frame of the scheduler's walk over 1,200 waiting callbacks (500 visited).
void BM_TimerFrame1200(benchmark::State& state) {
  engine::Context run;
  for (int i = 0; i < 1200; ++i) TimerUtil::In(1e9, [] {});
  engine::World::Get().Step(1.0 / 60);  // the scheduler's first frame
  auto* timers = engine::Object::FindByName("Timers")->GetComponent<TimerUtil>();
  for (auto _ : state) timers->Update();
}
BENCHMARK(BM_TimerFrame1200)->Unit(benchmark::kMicrosecond);

}  // namespace
