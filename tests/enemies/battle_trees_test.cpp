// The first battle with the enemies' trees: the spawner gives each body its
// kind's tree, the first wave claims the points of its first cover and walks
// there, deaths release the points, and a new wave is seen by the trees.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "combat/action_fixture.h"
#include "combat/combat_components.h"
#include "config/table_rows.h"
#include "enemies/ai_behavior_tree_cache.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_components.h"
#include "enemies/enemy_model.h"
#include "enemies/tree_variables.h"
#include "engine/engine.h"
#include "engine/nav/nav.h"
#include "engine/random.h"
#include "framework/data/global_data.h"
#include "framework/effects/effect_components.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"

namespace {

using testing_support::EconomyTest;
using testing_support::RecordingScreens;
namespace TV = TreeVariable;

// Loads "PlayScene_1" with the enemies' trees installed and leaves the spawner ready, before any
// enemy is released. The tests then send NEWLEVEL, step frames until the first wave appears, and
// compare three views of the battle: the spawner's list, each tree's own variables and the shared
// list of claimed points.
class BattleTreesTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    engine::Random::InitState(21);
    RegisterCombatComponents();
    RegisterEnemyComponents();
    RegisterEffectComponents();
    // Comes before the scene loads, because the bodies must already carry their trees when SetUp
    // ends.
    InstallEnemyTrees();
    testing_support::SetTable("enemy_endless", "ID", {});
    GUIManager::SetImpl(std::make_unique<RecordingScreens>(&screens_));
    GlobalData::Instance().m_levelNum = 1;
    ASSERT_TRUE(engine::SceneManager::LoadScene("PlayScene_1"));
    // The spawner's instance is read only after these frames.
    Step(2);
    spawner_ = EnemyBornManager::instance();
    ASSERT_NE(spawner_, nullptr);
  }
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  // Skips handles whose enemy is gone, so the result can be shorter than m_enemys. It is a
  // snapshot: later deaths do not shrink it.
  std::vector<EnemyModel*> Live() const {
    std::vector<EnemyModel*> out;
    for (auto& h : spawner_->m_enemys)
      if (EnemyModel* m = h.get()) out.push_back(m);
    return out;
  }
  // Returns a reference to the one list all trees share, so each call sees the current claims. The
  // lookup is not checked for null: the global must exist before the call.
  static std::vector<glm::vec3>& Claims() {
    return engine::bt::Globals().Find<SharedVec3List>(TV::m_allNextTarget)->As<SharedVec3List>()->Value();
  }
  static engine::bt::BehaviorTree* Tree(EnemyModel* m) { return m->object()->GetComponent<engine::bt::BehaviorTree>(); }

  std::vector<std::pair<std::string, int>> screens_;
  EnemyBornManager* spawner_ = nullptr;
};

TEST_F(BattleTreesTest, TheFirstWaveTakesDistinctPointsOfItsFirstCover) {
  for (auto& [key, h] : spawner_->m_allenemys) {
    ASSERT_NE(h->m_behaviorTree, nullptr) << key;
    EXPECT_EQ(Tree(h.get())->asset()->path, EnemyKindAsset(h->enemy_type));
  }
  GlobalEventRegistry::Send(EventName::NEWLEVEL);
  // Waits at most 600 frames, 10 s at 60 per second, and stops at the first release.
  for (int i = 0; i < 600 && spawner_->m_enemys.empty(); ++i) Step();
  ASSERT_EQ(Live().size(), 3u);
  engine::World::Get().StepFor(1.5, 1.0 / 60.0);  // all three are active by 1 s
  // A set keeps one copy of equal points, so three entries mean that no two enemies share a
  // target. The coordinates go in as a vector because glm::vec3 has no ordering.
  std::set<std::vector<float>> points;
  for (EnemyModel* m : Live()) {
    const glm::vec3 p = m->object()->GetComponent<EnemyTreeAgent>()->NextTarget;
    EXPECT_NEAR(p.z, 17.5f, 1e-4) << m->object()->name();  // 1.5 behind cover 1 at z 16
    // One cover serves the whole wave: x may lie between -7.5 and -4.5.
    EXPECT_NEAR(p.x, -6.0f, 1.5f + 1e-4f);
    points.insert({p.x, p.y, p.z});
  }
  EXPECT_EQ(points.size(), 3u);
  EXPECT_EQ(Claims().size(), 3u);
  // They walk to their points and take cover.
  std::vector<EnemyModel*> live = Live();
  // Remembers an arrival, since an enemy may leave state 1 again before the 10 s are over. The
  // distance is checked only on the frame where the state is first seen.
  std::vector<bool> atCover(live.size(), false);
  for (int frame = 0; frame < 60 * 10; ++frame) {
    Step();
    for (size_t i = 0; i < live.size(); ++i)
      if (!atCover[i] && Tree(live[i])->Get<int>(TV::m_aiState) == 1) {
        atCover[i] = true;
        EXPECT_LT(glm::length(live[i]->transform().position() -
                              live[i]->object()->GetComponent<EnemyTreeAgent>()->NextTarget),
                  0.51f);
      }
  }
  for (size_t i = 0; i < live.size(); ++i)
    EXPECT_TRUE(atCover[i]) << live[i]->object()->name() << " in state " << *Tree(live[i])->Get<int>(TV::m_aiState);
}

TEST_F(BattleTreesTest, DeathsReleaseTheirPointsAndTheTreesSeeTheNewWave) {
  GlobalEventRegistry::Send(EventName::NEWLEVEL);
  for (int i = 0; i < 600 && spawner_->m_enemys.empty(); ++i) Step();
  engine::World::Get().StepFor(1.5, 1.0 / 60.0);
  ASSERT_EQ(EnemyBornManager::LastWave(), 1);
  // Taken once, so indices 0 to 2 keep naming the same enemies while the deaths below shrink the
  // spawner's list.
  auto live = Live();
  ASSERT_EQ(live.size(), 3u);
  ASSERT_EQ(Claims().size(), 3u);
  // A tree built during wave 1 waits for the next wave.
  std::string error;
  auto node = engine::bt::TreeAsset::Parse(*engine::Value::ParseJson(R"({"root": {"type": "IsNewWave"}})"), "wave", &error);
  ASSERT_TRUE(node) << error;
  // The parsed text holds only a root node, so the rest comes from a copy of "N_NormalAi".
  // Replacing the root of the copy leaves the loaded asset as it was.
  auto asset = std::make_shared<engine::bt::TreeAsset>(*engine::bt::TreeAsset::Load("N_NormalAi"));
  asset->root = node->root;
  auto* watcher = engine::Object::Create("watcher")->AddComponent<engine::bt::BehaviorTree>();
  // The watcher is ticked by hand, so each result belongs to the step just before it.
  watcher->startWhenEnabled = false;
  watcher->SetTree(asset);
  EXPECT_EQ(watcher->Tick(), engine::bt::Status::Failure);
  const DamageInfo fire(nullptr, DamageType::EnemyFireGround, nullptr, 0);
  const glm::vec3 first = live[0]->object()->GetComponent<EnemyTreeAgent>()->NextTarget;
  auto* walk = live[0]->object()->GetComponent<engine::NavMeshAgent>();
  // Gives the enemy a path of its own, so that the check after its death has something to clear.
  walk->SetEnabled(true);
  walk->SetDestination({0, 0, 0});
  Step();
  ASSERT_TRUE(walk->hasPath());
  live[0]->Dead(3, fire);
  EXPECT_FALSE(walk->hasPath());  // a dead body walks no further
  EXPECT_EQ(Claims().size(), 2u);
  EXPECT_EQ(std::count(Claims().begin(), Claims().end(), first), 0);
  // Two of three are still alive, above the threshold of 1, so no wave was released and the
  // watcher still fails.
  EXPECT_EQ(watcher->Tick(), engine::bt::Status::Failure);
  live[1]->Dead(3, fire);  // the threshold: wave 2 is released
  ASSERT_EQ(EnemyBornManager::LastWave(), 2);
  EXPECT_EQ(watcher->Tick(), engine::bt::Status::Success);
  EXPECT_EQ(watcher->Get<int>(TV::m_wave), 2);
  // The successful tick stored wave 2 in the watcher's m_wave, so the same wave is not reported
  // twice.
  EXPECT_EQ(watcher->Tick(), engine::bt::Status::Failure);  // once
  // The survivor's own tree takes the new wave up at cover.
  engine::bt::BehaviorTree* t = Tree(live[2]);
  // No frame has run since the release, and m_wave belongs to each tree: the watcher's 2 does not
  // show here.
  EXPECT_EQ(t->Get<int>(TV::m_wave), 1);
  for (int i = 0; i < 60 * 12 && t->Get<int>(TV::m_wave) != 2; ++i) Step();
  EXPECT_EQ(t->Get<int>(TV::m_wave), 2);
}

}  // namespace
