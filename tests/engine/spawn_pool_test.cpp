/*
 * Checks a pool that hands out ready-made objects built from templates and takes them back instead
 * of destroying them. The fixture registers two component types, writes one template for each and
 * puts a pool on a host object. The tests then add sub-pools by name and move instances between
 * parked and spawned. A static awake count tells whether an instance was built or reused.
 */
#include <gtest/gtest.h>

#include "engine/spawn_pool.h"
#include "support/world_fixture.h"

namespace {

struct Marker : engine::Component {};
struct Counter : engine::Component {
  // Static, so one count covers every instance, and it outlives a test; the fixture's constructor
  // sets it back to zero.
  static inline int awakes = 0;
  void Awake() override { ++awakes; }
};

class SpawnPoolTest : public testing_support::WorldTest {
 protected:
  // The component types are registered under the names the templates use, before any test builds
  // an instance from them.
  SpawnPoolTest() {
    engine::ComponentRegistry::Register<Marker>("Marker");
    engine::ComponentRegistry::Register<Counter>("Counter");
    Counter::awakes = 0;
    WriteTemplate("prefabs/Bullet", R"({"name": "Bullet", "components": [{"type": "Counter"}]})");
    WriteTemplate("prefabs/Body", R"({"name": "Body", "components": [{"type": "Marker"}]})");
    host_ = engine::Object::Create("Host");
    pool_ = engine::SpawnPools::Create(*host_, "MyGame");
  }
  engine::Object* host_ = nullptr;
  engine::SpawnPool* pool_ = nullptr;
};

TEST_F(SpawnPoolTest, PreloadBuildsParkedInstances) {
  ASSERT_TRUE(pool_->AddPrefabPool("Bullet", engine::Prefab::Load("prefabs/Bullet"), 3));
  EXPECT_EQ(pool_->parkedCount("Bullet"), 3);
  EXPECT_EQ(pool_->spawnedCount("Bullet"), 0);
  // Awake has run on all three although none was spawned, so its cost falls in the preload.
  EXPECT_EQ(Counter::awakes, 3);
  for (engine::Object* c : host_->children()) {
    EXPECT_FALSE(c->activeSelf());
    EXPECT_FALSE(pool_->IsSpawned(c));
  }
  EXPECT_EQ(engine::SpawnPools::Get("MyGame"), pool_);
}

TEST_F(SpawnPoolTest, SpawnReusesParkedInstancesBeforeBuildingNewOnes) {
  pool_->AddPrefabPool("Bullet", engine::Prefab::Load("prefabs/Bullet"), 1);
  engine::Object* parent = engine::Object::Create("parent");
  // Takes the one preloaded instance, moves it to the given place and parent and activates it, so
  // the awake count stays at 1.
  engine::Object* a = pool_->Spawn("Bullet", glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), parent);
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(a->parent(), parent);
  EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_TRUE(pool_->IsSpawned(a));
  EXPECT_EQ(Counter::awakes, 1);  // the preloaded one

  engine::Object* b = pool_->Spawn("Bullet");
  EXPECT_NE(a, b);
  EXPECT_EQ(Counter::awakes, 2);  // none parked: a new one

  ASSERT_TRUE(pool_->Despawn(a));
  EXPECT_FALSE(a->activeSelf());
  // Parking also takes the instance away from the parent it was spawned under and puts it back
  // beneath the pool's host.
  EXPECT_EQ(a->parent(), host_);
  EXPECT_FALSE(pool_->IsSpawned(a));
  a->SetName("renamed");  // identity, not names, ties it to the pool
  EXPECT_EQ(pool_->Spawn("Bullet"), a);
  // Still two: a was handed out again and b was never returned, so three spawns needed only two
  // builds.
  EXPECT_EQ(pool_->totalCount("Bullet"), 2);
}

TEST_F(SpawnPoolTest, RefusesWhatItCannotPool) {
  EXPECT_FALSE(pool_->AddPrefabPool("Ghost", nullptr, 2));
  ASSERT_TRUE(pool_->AddPrefabPool("Bullet", engine::Prefab::Load("prefabs/Bullet"), 1));
  EXPECT_FALSE(pool_->AddPrefabPool("Bullet", engine::Prefab::Load("prefabs/Bullet"), 5));
  EXPECT_EQ(pool_->parkedCount("Bullet"), 1);  // the first sub-pool stays as it was
  EXPECT_EQ(pool_->Spawn("Ghost"), nullptr);
  // The null prefab and the spawn from the unknown sub-pool each leave a warning naming it.
  EXPECT_GE(log_.Count(engine::LogType::Warning, "Ghost"), 2u);
  engine::Object* stranger = engine::Object::Create("stranger");
  EXPECT_FALSE(pool_->Despawn(stranger));
  EXPECT_TRUE(stranger->activeSelf());
  EXPECT_FALSE(pool_->Despawn(nullptr));
}

TEST_F(SpawnPoolTest, DespawnAllExceptKeepsInstancesWithTheComponent) {
  pool_->AddPrefabPool("Bullet", engine::Prefab::Load("prefabs/Bullet"), 0);
  pool_->AddPrefabPool("Body", engine::Prefab::Load("prefabs/Body"), 0);
  engine::Object* b1 = pool_->Spawn("Bullet");
  engine::Object* body = pool_->Spawn("Body");
  engine::Object* b2 = pool_->Spawn("Bullet");
  // Body carries Marker and stays out; both bullets carry only Counter and are parked.
  pool_->DespawnAllExcept<Marker>();
  EXPECT_FALSE(pool_->IsSpawned(b1));
  EXPECT_FALSE(pool_->IsSpawned(b2));
  EXPECT_TRUE(pool_->IsSpawned(body));
  EXPECT_TRUE(body->activeSelf());
  pool_->DespawnAll();
  EXPECT_FALSE(pool_->IsSpawned(body));
}

TEST_F(SpawnPoolTest, DestroyedInstancesAreForgotten) {
  pool_->AddPrefabPool("Bullet", engine::Prefab::Load("prefabs/Bullet"), 0);
  engine::Object* a = pool_->Spawn("Bullet");
  engine::Object::Destroy(a);
  // The step lets the destruction take effect before the pool's counts are read.
  Step();
  EXPECT_EQ(pool_->spawnedCount("Bullet"), 0);
  EXPECT_TRUE(pool_->Spawned().empty());
  // Nothing may be left of the destroyed instance here, or the pool could hand out a dead object.
  engine::Object* b = pool_->Spawn("Bullet");
  EXPECT_TRUE(pool_->IsSpawned(b));
}

TEST_F(SpawnPoolTest, DestroyedPoolLeavesTheRegistry) {
  engine::Object::Destroy(host_);
  Step();
  EXPECT_EQ(engine::SpawnPools::Get("MyGame"), nullptr);
}

}  // namespace
