// One world frame over 10,000 active objects with one per-frame component
// each, beside a plain loop of virtual calls over the same components.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/engine.h"

namespace {

class Spinner : public engine::Component {
 public:
  void Update() override { angle += 0.5f; }
  float angle = 0;
};

constexpr int kObjects = 10000;

// Fills the current context's world.
std::vector<Spinner*> Populate() {
  engine::Log::SetEcho(false);
  std::vector<Spinner*> out;
  out.reserve(kObjects);
  for (int i = 0; i < kObjects; ++i) out.push_back(engine::Object::Create("o")->AddComponent<Spinner>());
  engine::World::Get().Step(1.0 / 60);  // run the first-frame hooks
  return out;
}

void BM_WorldFrame(benchmark::State& state) {
  engine::Context run;
  auto comps = Populate();
  auto& world = engine::World::Get();
  for (auto _ : state) world.Step(1.0 / 60);
  benchmark::DoNotOptimize(comps[0]->angle);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_WorldFrame);

void BM_PlainVirtualLoop(benchmark::State& state) {
  engine::Context run;
  auto comps = Populate();
  std::vector<engine::Component*> base(comps.begin(), comps.end());
  for (auto _ : state) {
    for (engine::Component* c : base) c->Update();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(comps[0]->angle);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlainVirtualLoop);

}  // namespace
