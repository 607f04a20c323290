// The battle layers against their raw counterparts, each pair in one run:
//   raycasts over 1,000, 10,000 and 100,000 colliders through the broad
//   phase, and the same rays tested against every collider in a plain loop
//   (the colliders spread at one density: 10,000 on 1,000 m by 1,000 m);
//   a shot right after one collider moved (the sync and the ray), over the
//   same counts, beside the ray alone;
//   a frame of 30 behaviour trees of 41 nodes, and the same decisions as
//   plain code;
//   a frame of 30 agents walking a navigation mesh, and 30 points moved along
//   the same paths in a plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/bt/bt.h"
#include "engine/context.h"
#include "engine/engine.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/random.h"

namespace {

constexpr int kRays = 256;

// The side of the square holding `colliders` at the benchmarks' density.
float Area(int colliders) { return 1000.0f * std::sqrt(static_cast<float>(colliders) / 10000.0f); }

struct Ray {
  glm::vec3 origin, dir;
};

struct Sphere {
  glm::vec3 center;
  float radius;
};

// One run: a fresh context and world, ended with it.
class Run {
 public:
  Run() { engine::Log::SetEcho(false); }

 private:
  engine::Context context_;
};

std::vector<Sphere> Scatter(int colliders) {
  engine::RandomGenerator rng(42);
  const float area = Area(colliders);
  std::vector<Sphere> out;
  for (int i = 0; i < colliders; ++i)
    out.push_back({{rng.Range(0.0f, area), rng.Range(-2.0f, 2.0f), rng.Range(0.0f, area)}, rng.Range(0.3f, 1.5f)});
  return out;
}

std::vector<Ray> Rays(int colliders) {
  engine::RandomGenerator rng(7);
  const float area = Area(colliders);
  std::vector<Ray> out;
  for (int i = 0; i < kRays; ++i) {
    const float a = rng.Range(0.0f, 6.2831853f);
    out.push_back({{rng.Range(0.0f, area), 0, rng.Range(0.0f, area)}, {std::cos(a), 0, std::sin(a)}});
  }
  return out;
}

std::vector<engine::Object*> Place(const std::vector<Sphere>& spheres) {
  std::vector<engine::Object*> out;
  for (const auto& s : spheres) {
    engine::Object* o = engine::Object::Create("c");
    o->transform().SetPosition(s.center);
    o->AddComponent<engine::SphereCollider>()->SetRadius(s.radius);
    out.push_back(o);
  }
  engine::Physics::SyncTransforms();
  return out;
}

void BM_RaycastBroadPhase(benchmark::State& state) {
  Run run;
  const int n = static_cast<int>(state.range(0));
  Place(Scatter(n));
  const auto rays = Rays(n);
  size_t i = 0, hits = 0;
  engine::RaycastHit hit;
  for (auto _ : state) {
    const Ray& r = rays[i++ % rays.size()];
    hits += engine::Physics::Raycast(r.origin, r.dir, &hit, 100);
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastBroadPhase)->Arg(1000)->Arg(10000)->Arg(100000);

// A shot as the guns make it: one collider moved since the last one, the
// colliders synced, then the ray.
void BM_ShotAfterOneMoved(benchmark::State& state) {
  Run run;
  const int n = static_cast<int>(state.range(0));
  const auto objects = Place(Scatter(n));
  const auto rays = Rays(n);
  size_t i = 0, hits = 0;
  engine::RaycastHit hit;
  for (auto _ : state) {
    engine::Transform& moved = objects[i % objects.size()]->transform();
    moved.SetPosition(moved.position() + glm::vec3(0, (i & 1) ? 0.01f : -0.01f, 0));
    engine::Physics::SyncTransforms();
    const Ray& r = rays[i++ % rays.size()];
    hits += engine::Physics::Raycast(r.origin, r.dir, &hit, 100);
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShotAfterOneMoved)->Arg(1000)->Arg(10000)->Arg(100000);

// Nearest ray-sphere hit over every sphere.
void BM_RaycastBruteForce(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto spheres = Scatter(n);
  const auto rays = Rays(n);
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ % rays.size()];
    float best = 100;
    int found = -1;
    for (int s = 0; s < n; ++s) {
      const glm::vec3 m = r.origin - spheres[s].center;
      const float b = glm::dot(m, r.dir);
      const float c = glm::dot(m, m) - spheres[s].radius * spheres[s].radius;
      if (c > 0 && b > 0) continue;
      const float disc = b * b - c;
      if (disc < 0) continue;
      const float t = std::max(0.0f, -b - std::sqrt(disc));
      if (t < best) {
        best = t;
        found = s;
      }
    }
    hits += found >= 0;
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastBruteForce)->Arg(1000)->Arg(10000)->Arg(100000);

// --- behaviour trees ---------------------------------------------------------------------

constexpr int kTrees = 30;
constexpr int kBranches = 8;

// A selector of 8 branches, each a sequence of a comparison, a 0.05 s Wait
// behind an inverter and a variable write (5 nodes a branch): 41 nodes.
std::string TreeJson() {
  std::string branches;
  for (int b = 0; b < kBranches; ++b) {
    if (b) branches += ",";
    branches += R"({"type": "Sequence", "children": [
      {"type": "CompareVariable", "fields": {"variable": "state", "value": )" + std::to_string(b) + R"(}},
      {"type": "Inverter", "children": [{"type": "Wait", "fields": {"waitTime": 0.05}}]},
      {"type": "SetVariable", "fields": {"variable": "alert", "value": true}}]})";
  }
  return R"({"variables": [{"name": "state", "type": "int", "value": 7}, {"name": "alert", "type": "bool"}],
    "root": {"type": "Selector", "children": [)" + branches + "]}}";
}

void BM_TreesFrame(benchmark::State& state) {
  Run run;
  std::string error;
  auto asset = engine::bt::TreeAsset::Parse(*engine::Value::ParseJson(TreeJson()), "bench", &error);
  if (!asset) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<engine::bt::BehaviorTree*> trees;
  for (int i = 0; i < kTrees; ++i) {
    trees.push_back(engine::Object::Create("enemy")->AddComponent<engine::bt::BehaviorTree>());
    trees.back()->SetTree(asset);
  }
  auto& world = engine::World::Get();
  world.Step(1.0 / 60);
  for (auto _ : state) world.Step(1.0 / 60);
  state.counters["ticks"] = trees[0]->ticks();
  state.SetItemsProcessed(state.iterations() * kTrees);
}
BENCHMARK(BM_TreesFrame);

// The same decisions written out: a tree resumes its running branch, else
// scans the branches; the matching one waits 0.05 s and then fails behind its
// inverter, which ends the scan and the pass.
void BM_TreesPlainCode(benchmark::State& state) {
  struct Enemy {
    int state = 7;
    bool alert = false;
    int running = -1;
    double waitStart = 0;
  };
  std::vector<Enemy> enemies(kTrees);
  double now = 0;
  for (auto _ : state) {
    now += 1.0 / 60;
    for (auto& e : enemies) {
      int b = e.running;
      if (b < 0) {
        for (b = 0; b < kBranches && e.state != b; ++b) {
        }
        if (b == kBranches) continue;
        e.waitStart = now;
      }
      e.running = now - e.waitStart + 1e-9 >= 0.05 ? -1 : b;
    }
    benchmark::DoNotOptimize(enemies.data());
  }
  state.SetItemsProcessed(state.iterations() * kTrees);
}
BENCHMARK(BM_TreesPlainCode);

// --- agents ----------------------------------------------------------------------------------

constexpr int kAgents = 30;

void Arena() {
  auto* f = engine::Object::Create("floor")->AddComponent<engine::NavFloor>();
  f->center = {0, -0.1f, 0};
  f->size = {60, 0.2f, 60};
  for (int i = 0; i < 6; ++i) {
    engine::Object* w = engine::Object::Create("wall");
    w->transform().SetPosition({-20.0f + 8 * i, 1, i % 2 ? 8.0f : -8.0f});
    w->AddComponent<engine::NavObstacle>()->size = {2, 2, 16};
  }
}

glm::vec3 Goal(int agent, int leg) { return {leg % 2 ? 25.0f : -25.0f, 0, -25.0f + 1.7f * float(agent)}; }

void BM_AgentsFrame(benchmark::State& state) {
  Run run;
  Arena();
  std::vector<engine::NavMeshAgent*> agents;
  std::vector<int> legs(kAgents, 0);
  for (int i = 0; i < kAgents; ++i) {
    engine::Object* o = engine::Object::Create("agent");
    o->transform().SetPosition(Goal(i, 1));
    auto* a = o->AddComponent<engine::NavMeshAgent>();
    a->speed = 5;
    agents.push_back(a);
  }
  auto& world = engine::World::Get();
  for (int i = 0; i < kAgents; ++i) agents[i]->SetDestination(Goal(i, 0));
  world.Step(1.0 / 60);
  for (auto _ : state) {
    for (int i = 0; i < kAgents; ++i)
      if (!agents[i]->hasPath() && !agents[i]->pathPending()) agents[i]->SetDestination(Goal(i, ++legs[i]));
    world.Step(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * kAgents);
}
BENCHMARK(BM_AgentsFrame);

// 30 points moved along the same kind of paths, planned once per leg.
void BM_AgentsPlainLoop(benchmark::State& state) {
  Run run;
  Arena();
  struct Walker {
    glm::vec3 at;
    std::vector<glm::vec3> corners;
    size_t next = 1;
    int leg = 0;
  };
  std::vector<Walker> walkers(kAgents);
  for (int i = 0; i < kAgents; ++i) {
    walkers[i].at = Goal(i, 1);
    engine::NavMesh::CalculatePath(walkers[i].at, Goal(i, 0), &walkers[i].corners);
  }
  const float step = 5.0f / 60;
  for (auto _ : state) {
    for (int i = 0; i < kAgents; ++i) {
      Walker& w = walkers[i];
      if (w.next >= w.corners.size()) {
        engine::NavMesh::CalculatePath(w.at, Goal(i, ++w.leg), &w.corners);
        w.next = 1;
      }
      float budget = step;
      while (w.next < w.corners.size() && budget > 0) {
        const glm::vec3 to = w.corners[w.next];
        const float d = glm::length(to - w.at);
        if (d <= budget) {
          w.at = to;
          budget -= d;
          ++w.next;
        } else {
          w.at += (to - w.at) * (budget / d);
          budget = 0;
        }
      }
    }
    benchmark::DoNotOptimize(walkers.data());
  }
  state.SetItemsProcessed(state.iterations() * kAgents);
}
BENCHMARK(BM_AgentsPlainLoop);

}  // namespace
