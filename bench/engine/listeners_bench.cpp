// A listener-list send beside a plain loop over the same functions.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "engine/listeners.h"

namespace {

// Each callback captures this, so a Fixture must not be copied or moved once built; both
// benchmarks keep it as a local.
struct Fixture {
  explicit Fixture(int n) {
    for (int i = 0; i < n; ++i) {
      fns.emplace_back([this](int v) { sum += v; });
      list.Add(fns.back());
    }
  }
  std::vector<std::function<void(int)>> fns;
  engine::Listeners<void(int)> list;
  long sum = 0;
};

void BM_PlainLoop(benchmark::State& state) {
  Fixture f(int(state.range(0)));
  int v = 0;
  for (auto _ : state) {
    // The argument changes on every pass: after passes with 1, 2 and 3, ten listeners have added
    // 60 to sum.
    ++v;
    for (auto& fn : f.fns) fn(v);
    benchmark::DoNotOptimize(f.sum);
  }
}
BENCHMARK(BM_PlainLoop)->Arg(1)->Arg(10);

void BM_ListenersSend(benchmark::State& state) {
  Fixture f(int(state.range(0)));
  int v = 0;
  for (auto _ : state) {
    f.list.Send(++v);
    benchmark::DoNotOptimize(f.sum);
  }
}
BENCHMARK(BM_ListenersSend)->Arg(1)->Arg(10);

}  // namespace
