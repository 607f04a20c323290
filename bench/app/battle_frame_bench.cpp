// One battle frame of "PlayScene_1" with 30 live enemies that all fire in
// the frame, against its raw counterpart in the same run: the same 30 bullet rays
// cast straight through the physics in a plain loop. Both report their time as
// a share of a 16.7 ms frame ("frame_share").
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "combat/combat_components.h"
#include "combat/player/player_data.h"
#include "combat/shooting/shooting.h"
#include "combat/weapons/weapon_data_manager.h"
#include "config/config_manager.h"
#include "config/csv_reader.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_components.h"
#include "enemies/enemy_model.h"
#include "engine/context.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/physics/physics.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "framework/core/layers.h"
#include "framework/data/global_data.h"
#include "framework/data/table_view.h"
#include "framework/effects/effect_components.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "framework/ui/gui_manager.h"
#include "profile/player_data_manager.h"

namespace {

constexpr int kEnemies = 30;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kFrameBudget = 0.0167;

class NoScreens final : public IGUIManager {
 public:
  void Call(const UIKey&, bool, std::shared_ptr<ProxyData>) override {}
  bool IsOpen(const UIKey&) override { return false; }
  void CloseAll(const std::vector<const UIKey*>&) override {}
  FGUIMediator* GetMediator(const UIKey&) override { return nullptr; }
};

// One run of level 1: a fresh context, the profile started, the scene loaded
// and 30 bodies of the first row's enemy activated at the spawn points.
class Battle {
 public:
  Battle() {
    engine::Log::SetEcho(false);
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    engine::Prefs::UseStore(std::make_unique<engine::MemoryPrefsStore>());
    engine::Random::InitState(17);
    WeaponDataManager::Instance().weaponDataInitLocal();
    PlayerDataManager::GetInstance().StartUp();
    RegisterCombatComponents();
    RegisterEnemyComponents();
    RegisterEffectComponents();
    FrameworkTables::SetProvider([](std::string_view name) -> std::shared_ptr<TableView> {
      if (name == "PREFEB_CONFIG") {
        auto reader = std::make_shared<config::CSVReader>(name);
        auto view = MakeTableView(*reader);
        auto holder =
            std::make_shared<std::pair<std::shared_ptr<config::CSVReader>, std::shared_ptr<TableView>>>(reader, view);
        return std::shared_ptr<TableView>(holder, view.get());
      }
      if (!config::ConfigManager::IsTableName(name)) return std::make_shared<MemoryTable>();
      return MakeTableView(config::ConfigManager::GetCsvData(name));
    });
    GUIManager::SetImpl(std::make_unique<NoScreens>());
    GlobalData::Instance().m_levelNum = 1;
    ok_ = engine::SceneManager::LoadScene("PlayScene_1");
    if (!ok_) return;
    engine::Object* police = engine::Object::FindByName("Police");
    data_ = police ? police->GetComponent<PlayerData>() : nullptr;
    Step(2);
    EnemyBornManager* spawner = EnemyBornManager::instance();
    ok_ = data_ && spawner;
    if (!ok_) return;
    GlobalEventRegistry::Send(EventName::NEWLEVEL);
    for (int i = 0; i < 600 && spawner->m_enemys.empty(); ++i) Step(1);
    ok_ = !spawner->m_enemys.empty();
    if (!ok_) return;
    const std::string id = spawner->m_enemys.front()->enemy_ID;
    const glm::vec3 base = spawner->m_enemys.front()->transform().position();
    for (auto& h : spawner->m_enemys)
      if (EnemyModel* m = h.get()) enemies_.push_back(m);
    while (static_cast<int>(enemies_.size()) < kEnemies) {
      auto* m = dynamic_cast<EnemyModel*>(ResoucesLoading::Instance()->GetAndSetEnemy(id));
      if (!m) break;
      const int i = static_cast<int>(enemies_.size());
      m->transform().SetPosition(base + glm::vec3((i % 6) * 1.5f - 4.0f, 0, (i / 6) * 1.5f));
      enemies_.push_back(m);
    }
    for (EnemyModel* m : enemies_) spawner->ActiveEnemy(m);
    Step(2);
    for (EnemyModel* m : enemies_) ok_ = ok_ && m->m_loaded && m->GetShooter();
    ok_ = ok_ && static_cast<int>(enemies_.size()) == kEnemies;
    // Bullets are cast in the frame of the shot.
    for (EnemyModel* m : enemies_)
      if (Shooter* s = m->GetShooter()) s->ProjectileSpawnDelay = s->SoundFireDelay = 0;
  }

  bool ok() const { return ok_; }
  void Step(int frames) { engine::World::Get().StepFrames(frames, kFrame); }

  // The attacks the guns have made so far.
  long Shots() const {
    long n = 0;
    for (EnemyModel* m : enemies_) n += m->GetShooter()->m_attackCount;
    return n;
  }

  // Every enemy attacks (as its frame update does when its gun is ready); the
  // player outlives the run.
  void AttackAll() {
    for (EnemyModel* m : enemies_) m->Attack();
    data_->Hero_CurHP(data_->HeroData1()->GetHeroMaxHP());
  }

  // The rays the enemies' bullets cast: from each gun's muzzle to the player's head.
  std::vector<std::pair<glm::vec3, glm::vec3>> Rays() const {
    std::vector<std::pair<glm::vec3, glm::vec3>> out;
    engine::Object* aim = data_->object();
    if (auto* head = aim->GetComponentInChildren<HitPoint>()) aim = head->object();
    for (EnemyModel* m : enemies_) {
      const glm::vec3 from = m->GetShooter()->m_flash.get()->transform().position();
      out.emplace_back(from, glm::normalize(aim->transform().position() - from));
    }
    return out;
  }

 private:
  engine::Context context_;
  bool ok_ = false;
  PlayerData* data_ = nullptr;
  std::vector<EnemyModel*> enemies_;
};

// The loop's wall time per iteration over the frame budget.
void Share(benchmark::State& state, std::chrono::steady_clock::time_point start) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (state.iterations() > 0)
    state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) / kFrameBudget;
}

void BM_BattleFrame30Shooting(benchmark::State& state) {
  Battle battle;
  if (!battle.ok()) {
    state.SkipWithError("level 1 did not start with 30 live enemies");
    return;
  }
  const long shots = battle.Shots();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    battle.AttackAll();
    battle.Step(1);
  }
  Share(state, start);
  // Shows that every gun fires in every frame.
  state.counters["shots_per_frame"] =
      static_cast<double>(battle.Shots() - shots) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BattleFrame30Shooting)->Unit(benchmark::kMicrosecond);

// The raw counterpart: the same 30 rays, range and mask, in a plain loop.
void BM_Raw30EnemyRays(benchmark::State& state) {
  Battle battle;
  if (!battle.ok()) {
    state.SkipWithError("level 1 did not start with 30 live enemies");
    return;
  }
  const auto rays = battle.Rays();
  const std::uint32_t mask = Layers::Mask::EnemyBlockers();
  int hits = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const auto& [from, dir] : rays) {
      engine::RaycastHit hit;
      hits += engine::Physics::Raycast(from, dir, &hit, HitScanBullet::kRange, mask) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  Share(state, start);
  state.counters["hits_per_frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raw30EnemyRays)->Unit(benchmark::kMicrosecond);

}  // namespace
