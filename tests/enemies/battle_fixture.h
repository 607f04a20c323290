#pragma once
// A battle on "PlayScene_1" with a fixed seed: the player, his gun and the
// spawner of the level's sheet, stepped frame by frame.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "combat/action_fixture.h"
#include "combat/combat_components.h"
#include "combat/damage/damage_info.h"
#include "combat/player/player_data.h"
#include "combat/player/role_controller.h"
#include "combat/shooting/shooting.h"
#include "config/table_rows.h"
#include "enemies/ai_behavior_tree_cache.h"
#include "enemies/damage_handler.h"
#include "enemies/drop_items.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_components.h"
#include "enemies/enemy_model.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "framework/core/layers.h"
#include "framework/data/global_data.h"
#include "framework/effects/effect_components.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "profile/player_data_manager.h"

namespace testing_support {

using testing_support::EconomyTest;
using testing_support::RecordingScreens;

class BattleTest : public EconomyTest {
 protected:
  // Runs before the scene loads (game mode, services, sheets).
  virtual void BeforeScene() {}
  // The battle scene loaded.
  virtual const char* SceneName() const { return "PlayScene_1"; }

  void SetUp() override {
    EconomyTest::SetUp();
    engine::Random::InitState(17);
    RegisterCombatComponents();
    RegisterEnemyComponents();
    RegisterEffectComponents();
    testing_support::SetTable("enemy_endless", "ID", {});
    GUIManager::SetImpl(std::make_unique<RecordingScreens>(&screens_));
    GlobalData::Instance().m_levelNum = 1;
    GlobalEventRegistry::Register(EventName::GAMESUCESS_MODE, EventOwner(this), MethodTag("won"),
                                  [this](engine::Handle<EnemyModel>) { ++won_; });
    Count(EventName::NEWLEVEL, "newLevel");
    BeforeScene();
    ASSERT_TRUE(engine::SceneManager::LoadScene(SceneName()));
    police_ = engine::Object::FindByName("Police");
    ASSERT_NE(police_, nullptr);
    data_ = police_->GetComponent<PlayerData>();
    ctl_ = police_->GetComponent<RoleController>();
    gun_ = engine::Object::FindByName("MuzzleFlashOwer");
    Step(2);
    spawner_ = EnemyBornManager::instance();
    ASSERT_NE(spawner_, nullptr);
  }

  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  void StepFor(double seconds) { engine::World::Get().StepFor(seconds, 1.0 / 60.0); }

  // Runs to the first cover: the first rows are released there.
  void Arrive() {
    GlobalEventRegistry::Send(EventName::NEWLEVEL);
    for (int i = 0; i < 60 * 10 && spawner_->m_enemys.empty(); ++i) Step();
    ASSERT_FALSE(spawner_->m_enemys.empty());
  }
  std::vector<EnemyModel*> Live() const {
    std::vector<EnemyModel*> out;
    for (auto& h : spawner_->m_enemys)
      if (EnemyModel* m = h.get()) out.push_back(m);
    return out;
  }
  // The first released enemy of a row of `enemy`, or null.
  EnemyModel* OfId(const std::string& id) const {
    for (EnemyModel* m : Live())
      if (m->enemy_ID == id) return m;
    return nullptr;
  }
  static engine::bt::BehaviorTree* TreeOf(EnemyModel* m) {
    auto* agent = m->object()->GetComponent<EnemyTreeAgent>();
    return agent ? agent->tree() : nullptr;
  }
  // Fires the player's gun through the controller at a point.
  void FireAt(const glm::vec3& target) {
    gun_->transform().LookAt(target);
    engine::Physics::SyncTransforms();
    ctl_->Shoot();
  }
  glm::vec3 Head(EnemyModel* m) const { return m->m_hitPoint->transform().position(); }
  // Switches to the endless mode and builds its first level's sheet.
  void StartEndless() {
    GlobalData::Instance().m_curModeType = EN_MODETYPE::E_Infinite;
    GlobalData::Instance().InfiniteLevelCount = 1;
    spawner_->m_level_wave = 1;
    spawner_->m_level_count = 0;
    spawner_->Init();
    for (int i = 0; i < spawner_->m_levelData->num(); ++i) spawner_->LoadOneEnemy(i);
  }
  // Kills whoever is released, round by round, until the sheet is done.
  void KillTheSheet() {
    const DamageInfo boom(nullptr, DamageType::PlayerExplosion, nullptr, 100000);
    for (int round = 0; round < 10 && !spawner_->m_enemys.empty(); ++round) {
      StepFor(3.0);
      for (EnemyModel* m : Live()) m->Dead(3, boom);
    }
  }

  std::vector<std::pair<std::string, int>> screens_;
  int won_ = 0;
  engine::Object* police_ = nullptr;
  engine::Object* gun_ = nullptr;
  PlayerData* data_ = nullptr;
  RoleController* ctl_ = nullptr;
  EnemyBornManager* spawner_ = nullptr;
};

}  // namespace testing_support
