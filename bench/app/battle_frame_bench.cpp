// The battle frame of "PlayScene_1" as the game runs it (the game's context,
// started to its hall), beside the same scene with no enemies, in one run:
//   BM_BattleFrame/N: N enemies of the level's first row, each with its kind's
//     tree from the game's tree cache, walking the scene's navigation mesh and
//     firing when their trees and guns say so;
//   BM_BattleFrameAllFire/N: the same battle where every gun fires in every
//     frame (its attack and bullet without delay);
//   BM_EmptyBattleFrame: the scene loaded and stepped, no enemy released.
// The player outlives the run (his health is restored each frame). Each case
// reports "frame_share", its frame over a 16.7 ms frame; the cost of one
// enemy is (frame - empty frame) / N.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game_context.h"
#include "combat/player/player_data.h"
#include "combat/shooting/shooting.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_model.h"
#include "enemies/enemy_services.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kFrameBudget = 1.0 / 60.0;

// One game (the game's own context) started to its hall on a memory save,
// then level 1 loaded on "PlayScene_1". With enemies, the first wave is
// released as the level does it, and more bodies of its first enemy are
// built, given their kind's tree by the game's tree cache and activated
// beside it, up to the count.
class Battle {
 public:
  explicit Battle(int enemies) {
    engine::Log::SetEcho(std::getenv("BENCH_LOG") != nullptr);
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    engine::Prefs::UseStore(std::make_unique<engine::MemoryPrefsStore>());
    engine::Random::InitState(17);
    if (!engine::SceneManager::LoadScene("Enter")) return;
    for (int f = 0; f < 1200 && !(Main::instance() && Main::instance()->startupDone() &&
                                  GUIManager::isOpen(UINames::HALL_UI) && engine::Assets::runningCount() == 0);
         ++f)
      Step(1);
    if (!GUIManager::isOpen(UINames::HALL_UI)) return;
    GlobalData::Instance().m_levelNum = 1;
    if (!engine::SceneManager::LoadScene("PlayScene_1")) return;
    for (int f = 0; f < 600 && engine::Assets::runningCount() > 0; ++f) Step(1);
    engine::Object* police = engine::Object::FindByName("Police");
    data_ = police ? police->GetComponent<PlayerData>() : nullptr;
    Step(2);
    EnemyBornManager* spawner = EnemyBornManager::instance();
    if (!data_ || !spawner) return;
    if (enemies == 0) {
      Step(150);
      ok_ = true;
      return;
    }
    GlobalEventRegistry::Send(EventName::NEWLEVEL);
    for (int i = 0; i < 600 && spawner->m_enemys.empty(); ++i) Step(1);
    if (spawner->m_enemys.empty()) return;
    EnemyModel* first = spawner->m_enemys.front().get();
    EnemyTrees* trees = engine::Service<EnemyTrees>();
    if (!first || !trees) return;
    Step(90);  // the first wave is active
    for (auto& h : spawner->m_enemys)
      if (EnemyModel* m = h.get(); m && static_cast<int>(enemies_.size()) < enemies) enemies_.push_back(m);
    const glm::vec3 base = first->transform().position();
    while (static_cast<int>(enemies_.size()) < enemies) {
      auto* m = dynamic_cast<EnemyModel*>(ResoucesLoading::Instance()->GetAndSetEnemy(first->enemy_ID));
      if (!m) return;
      const int i = static_cast<int>(enemies_.size());
      m->ID = "bench" + std::to_string(i);
      m->m_wave = first->m_wave;
      m->spawn_pos = first->spawn_pos;
      m->attack_pos = first->attack_pos;
      m->transform().SetPosition(base + glm::vec3((i % 20) * 1.2f - 12.0f, 0, (i / 20) * 1.2f));
      m->transform().SetRotation(first->transform().rotation());
      m->m_behaviorTree = trees->Get(*m, m->enemy_type);
      if (!m->m_behaviorTree) return;
      m->m_behaviorTree->SetEnabled(true);
      spawner->m_allenemys[m->ID] = engine::Handle<EnemyModel>(m);
      spawner->m_enemys.emplace_back(m);
      spawner->ActiveEnemy(m);
      enemies_.push_back(m);
    }
    Step(60);  // every tree past its first decisions
    ok_ = static_cast<int>(enemies_.size()) == enemies;
    for (EnemyModel* m : enemies_) ok_ = ok_ && m->m_loaded && m->GetShooter() && m->m_behaviorTree;
  }

  bool ok() const { return ok_; }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      Heal();
      engine::World::Get().StepFrames(1, kFrame);
      CountAttacks();
    }
  }
  void Heal() {
    if (data_) data_->Hero_CurHP(data_->HeroData1()->GetHeroMaxHP());
  }

  // The attacks the guns have made so far (a tree's attack moves its gun's
  // count; AttackAll counts its own).
  long Shots() const { return attacks_; }
  void CountAttacks() {
    if (last_.size() != enemies_.size()) last_.assign(enemies_.size(), -1);
    for (size_t i = 0; i < enemies_.size(); ++i)
      if (Shooter* s = enemies_[i]->GetShooter(); s && s->m_attackCount != last_[i]) {
        last_[i] = s->m_attackCount;
        ++attacks_;
      }
  }
  // Every gun casts its bullet in the frame of its attack.
  void NoFireDelays() {
    for (EnemyModel* m : enemies_)
      if (Shooter* s = m->GetShooter()) s->ProjectileSpawnDelay = s->SoundFireDelay = 0;
  }
  // Every gun fires (as a tree's attack task makes it do).
  void AttackAll() {
    for (EnemyModel* m : enemies_) m->Attack();
    attacks_ += static_cast<long>(enemies_.size());
  }

 private:
  app::GameContext game_;
  bool ok_ = false;
  PlayerData* data_ = nullptr;
  std::vector<EnemyModel*> enemies_;
  std::vector<std::int32_t> last_;
  long attacks_ = 0;
};

using Clock = std::chrono::steady_clock;

// Wall time per frame over the frame budget, and the attacks per frame.
void Report(benchmark::State& state, const Battle& battle, long shots, Clock::time_point start) {
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) / kFrameBudget;
  state.counters["attacks_per_frame"] =
      static_cast<double>(battle.Shots() - shots) / static_cast<double>(state.iterations());
}

void BM_EmptyBattleFrame(benchmark::State& state) {
  Battle battle(0);
  if (!battle.ok()) {
    state.SkipWithError("level 1 did not load");
    return;
  }
  const auto start = Clock::now();
  for (auto _ : state) battle.Step(1);
  Report(state, battle, 0, start);
}

void BM_BattleFrame(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)));
  if (!battle.ok()) {
    state.SkipWithError("level 1 did not start with its enemies");
    return;
  }
  const long shots = battle.Shots();
  const auto start = Clock::now();
  for (auto _ : state) battle.Step(1);
  Report(state, battle, shots, start);
}

void BM_BattleFrameAllFire(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)));
  if (!battle.ok()) {
    state.SkipWithError("level 1 did not start with its enemies");
    return;
  }
  battle.NoFireDelays();
  const long shots = battle.Shots();
  const auto start = Clock::now();
  for (auto _ : state) {
    battle.AttackAll();
    battle.Step(1);
  }
  Report(state, battle, shots, start);
}

// Fixed iterations: a battle is built once per repetition.
BENCHMARK(BM_EmptyBattleFrame)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_BattleFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Args({10})->Iterations(2000);
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond)->Args({30})->Iterations(1000);
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond)->Args({100})->Iterations(400);
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond)->Args({300})->Iterations(150);
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond)->Args({1000})->Iterations(60);
BENCHMARK(BM_BattleFrameAllFire)->Unit(benchmark::kMicrosecond)->Args({30})->Iterations(1000);
BENCHMARK(BM_BattleFrameAllFire)->Unit(benchmark::kMicrosecond)->Args({300})->Iterations(60);

}  // namespace
