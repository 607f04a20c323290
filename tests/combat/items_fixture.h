#pragma once
// A battle world without a scene for what explodes, flies and breaks: the
// game's layers, the shipped pool templates, the shipped tables, targets made
// of colliders that record the hits they take, a level in play whose row the
// test writes, and frame stepping.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "combat/combat_components.h"
#include "combat/damage/damage_info.h"
#include "combat/economy_fixture.h"
#include "combat/items/item_use_data.h"
#include "combat/physics/collider_cache.h"
#include "combat/services/battle_services.h"
#include "config/csv_reader.h"
#include "config/table_rows.h"
#include "engine/engine.h"
#include "engine/layers.h"
#include "engine/log.h"
#include "engine/audio.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "framework/core/layers.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"

namespace testing_support {

// Records every DAMAGE its object is handed.
class RecordingReceiver : public DamageReceiver {
 public:
  struct Taken {
    DamageType type;
    float amount;
    engine::Handle<engine::Object> collider;
  };
  void Awake() override {
    GlobalEventRegistry::RegisterTarget(object(), EventName::DAMAGE, EventOwner(this), MethodTag("Damage"),
                                        [this](const DamageInfo& d) {
                                          taken.push_back({d.Type(), d.DamageF(), engine::Handle<engine::Object>(d.GetHit().object())});
                                        });
  }
  float Total() const {
    float t = 0;
    for (const Taken& k : taken) t += k.amount;
    return t;
  }
  std::vector<Taken> taken;
};

// The level in play, one row written by the test.
class TestLevel : public combat::BattleLevel {
 public:
  config::CSVReader table;
  std::vector<engine::Object*> enemies;
  config::CSVReader& GetLevelData() override { return table; }
  std::string GetLevelId() override { return "1"; }
  const std::vector<engine::Transform*>& GetActiveEnemys() override {
    live.clear();
    for (engine::Object* e : enemies) live.push_back(&e->transform());
    return live;
  }
  std::vector<engine::Transform*> live;
};

class TestStatistics : public combat::BattleStatistics {
 public:
  void setOnlyUseWeapon(bool) override {}
  void addCrateCount(std::int32_t count) override { crates += count; }
  int crates = 0;
};

class ItemsTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    engine::Random::InitState(20);
    Layers::NameGameLayers();
    RegisterCombatComponents();
    engine::ComponentRegistry::Register<RecordingReceiver>("RecordingReceiver");
    RegisterMoreComponents();  // before the pool builds its templates
    testing_support::SetTable("enemy", "ID", {});
    testing_support::SetTable("enemy_endless", "ID", {});
    SetLevel("1,1.5,1000,30,-1,801");
    combat::Services::Instance().level = &level_;
    combat::Services::Instance().statistics = &stats_;
    ResoucesLoading::Instance();
    engine::Object* bank = engine::Object::Create("AudioMgr");
    bank->AddComponent<engine::AudioSource>();
    bank->AddComponent<AudioMusicManager>();
    log_.emplace();
    hand_ = engine::Object::Create("hand");
    hand_->transform().SetPosition({0, 1.5f, 0});
    Count(EventName::GRENADERBOOM, "boom");
  }
  void TearDown() override {
    combat::Services::Instance().level = nullptr;
    combat::Services::Instance().statistics = nullptr;
    log_.reset();
    EconomyTest::TearDown();
  }

  virtual void RegisterMoreComponents() {}

  // Row 1 of the level: ID, items_multiply, player_blindageHP, enemy_blindageHP, cannon_points, cannon_ID.
  void SetLevel(const std::string& row) {
    level_.table.Clear();
    level_.table.LoadText("level", "level\nID,items_multiply,player_blindageHP,enemy_blindageHP,cannon_points,cannon_ID\n" +
                                       row + "\n");
  }

  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  void StepFor(double seconds) { engine::World::Get().StepFor(seconds, 1.0 / 60.0); }

  // A damage root on a layer with `colliders` sphere colliders (radius 0.3)
  // one above the other from `at`, each registered as belonging to it.
  engine::Object* Target(const std::string& name, int layer, const glm::vec3& at, int colliders = 1) {
    engine::Object* root = engine::Object::Create(name);
    root->SetLayer(layer);
    root->transform().SetPosition(at);
    root->AddComponent<RecordingReceiver>();
    for (int i = 0; i < colliders; ++i) {
      engine::Object* part = engine::Object::Create(name + "_part" + std::to_string(i), root);
      part->SetLayer(layer);
      part->transform().SetLocalPosition({0, 0.7f * static_cast<float>(i), 0});
      part->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
      ColliderCache::Instance().Add(part, root);
    }
    engine::Physics::SyncTransforms();
    return root;
  }
  static RecordingReceiver& Hits(engine::Object* target) { return *target->GetComponent<RecordingReceiver>(); }

  static ItemUseData Item(std::int32_t type, float range, float lower, float upper) {
    ItemUseData item;
    item.Item_type(type);
    item.Item_range(range);
    item.Item_damage_lower(lower);
    item.Item_damage_upper(upper);
    return item;
  }
  // Active instances of a pool key.
  static int Spawned(const std::string& key) {
    engine::SpawnPool* pool = ResoucesLoading::Instance()->pool();
    int n = 0;
    for (engine::Object* child : ResoucesLoading::Instance()->object()->children())
      if (child->activeSelf() && pool->IsSpawned(child) && child->name().rfind(key, 0) == 0) ++n;
    return n;
  }

  TestLevel level_;
  TestStatistics stats_;
  engine::Object* hand_ = nullptr;  // a thrower's hand
  std::optional<engine::LogCapture> log_;  // of the test's own run
};

}  // namespace testing_support
