// The first boss level (campaign level 5) with the enemies' trees, on a fixed
// seed: the shield king comes with the third wave, charges to its cover and
// then uses its skills as their cooldowns end.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "battle_fixture.h"
#include "sound_bank.h"
#include "enemies/ai_behavior_tree_cache.h"
#include "enemies/enemy_markers.h"
#include "enemies/tree_variables.h"

namespace {

using testing_support::BattleTest;
namespace TV = TreeVariable;

class BossLevelTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    testing_support::SoundBank();
  }
  void BeforeScene() override {
    GlobalData::Instance().m_levelNum = 5;
    InstallEnemyTrees();
    InstallEnemyMarkers();
    GlobalEventRegistry::Register(EventText::InitBossHP, EventOwner(this), MethodTag("bar"),
                                  [this](float hp) { bossBar_ = hp; });
  }
  static engine::Object* Cover(const char* n) {
    return engine::Object::FindByName("blindage")->FindChild(std::string("blindage_") + n);
  }
  static engine::bt::BehaviorTree* Tree(EnemyModel* m) { return m->object()->GetComponent<EnemyTreeAgent>()->tree(); }
  // Kills the waves before the king's and answers the king once it is in the fight.
  EnemyModel* ToTheKing() {
    Arrive();
    const DamageInfo boom(nullptr, DamageType::PlayerExplosion, nullptr, 100000);
    for (int round = 0; round < 10; ++round) {
      StepFor(1.0);
      for (EnemyModel* m : Live())
        if (m->enemy_type == EnemyModel::KINGSHIELD) return m;
      for (EnemyModel* m : Live()) m->Dead(3, boom);
    }
    return nullptr;
  }
  float bossBar_ = 0;
};

TEST_F(BossLevelTest, TheKingChargesInThenThrowsItsAxeAndLeapsAsItsCooldownsEnd) {
  EnemyModel* king = ToTheKing();
  ASSERT_NE(king, nullptr);
  engine::bt::BehaviorTree* t = Tree(king);
  ASSERT_EQ(t->asset()->path, "KingShield");
  std::vector<int> states;
  std::map<int, double> firstAt;
  float highest = -1e9f;
  glm::vec3 arrivedAt{0};
  const double t0 = engine::Time::time();
  const float ground = king->transform().position().y;
  while (engine::Time::time() < t0 + 25) {
    Step();
    const int s = t->Get<int>(TV::m_aiState).value_or(-1);
    if (s == 1 && !firstAt.count(1)) arrivedAt = king->transform().position();
    if (states.empty() || states.back() != s) states.push_back(s);
    firstAt.emplace(s, engine::Time::time() - t0);
    if (s >= 23 && s <= 25) highest = std::max(highest, king->transform().position().y);
  }
  EXPECT_FLOAT_EQ(bossBar_, king->enemy_HP);  // KingInit set up the boss bar
  // The entrance charge ends on its first cover with one pound.
  ASSERT_TRUE(firstAt.count(5));
  ASSERT_TRUE(firstAt.count(1));
  EXPECT_EQ(arrivedAt, Cover("1")->transform().position());  // the enemies' cover, not the player's of that name
  EXPECT_EQ(engine::AudioOutput::CountOf("BOSS_dw_pound"), 1u);
  // Cooldowns 12 (shield), 8 (axe), 15 (leap) from the start: the axe first, then the others.
  ASSERT_TRUE(firstAt.count(22)) << ::testing::PrintToString(states);
  EXPECT_NEAR(firstAt[22] - firstAt[5], 8, 0.1);  // the cooldowns started as the charge began
  EXPECT_EQ(engine::AudioOutput::CountOf("BOSS_dw_axe_fly"),
            static_cast<std::size_t>(std::count(states.begin(), states.end(), 22)));  // one throw per use
  ASSERT_TRUE(firstAt.count(21));
  EXPECT_GT(firstAt[21], firstAt[22]);
  ASSERT_TRUE(firstAt.count(23));
  EXPECT_GT(firstAt[23], firstAt[21]);
  // The leap's arc: half its length above the ground.
  EXPECT_GT(highest, ground + 1.0f);
  // With one other enemy the shield (it needs more than two) was skipped.
  EXPECT_EQ(engine::AudioOutput::CountOf("BOSS_dw_defense_2"), 0u);
}

TEST_F(BossLevelTest, WithEnoughOthersTheShieldMakesThemInvincibleAfterOneSecond) {
  EnemyModel* king = ToTheKing();
  ASSERT_NE(king, nullptr);
  // Three more enemies in the fight around the king.
  std::vector<EnemyModel*> others;
  for (auto& [key, h] : spawner_->m_allenemys)
    if (EnemyModel* m = h.get(); m != king && !m->m_loaded && others.size() < 3 && m->enemy_type == 1) {
      m->Enemy_CurrentHp(m->enemy_HP);
      m->m_dead = false;
      m->m_loaded = true;
      spawner_->m_enemys.emplace_back(m);
      others.push_back(m);
    }
  for (EnemyModel* m : Live())
    if (m != king && std::find(others.begin(), others.end(), m) == others.end()) others.push_back(m);
  ASSERT_GE(others.size(), 3u);
  engine::bt::BehaviorTree* t = Tree(king);
  double raised = 0;
  const double t0 = engine::Time::time();
  while (engine::Time::time() < t0 + 20 && raised == 0) {
    Step();
    if (t->Get<int>(TV::m_aiState) == 21 && raised == 0) raised = engine::Time::time();
  }
  ASSERT_GT(raised, 0);
  while (engine::Time::time() < raised + 0.9) Step();
  for (EnemyModel* m : others) EXPECT_EQ(m->m_enemyState, EnemyModel::E_ENEMY_STATE::Normal);
  while (engine::Time::time() < raised + 1.1) Step();
  for (EnemyModel* m : others) EXPECT_EQ(m->m_enemyState, EnemyModel::E_ENEMY_STATE::Invincible);
  EXPECT_EQ(king->m_enemyState, EnemyModel::E_ENEMY_STATE::Normal);
  // The shield stands param_1 (5 s), then the slam, and the others can be hurt again.
  while (t->Get<int>(TV::m_aiState) == 21 && engine::Time::time() < raised + 8) Step();
  EXPECT_NE(t->Get<int>(TV::m_aiState), 21);
  for (EnemyModel* m : others) EXPECT_EQ(m->m_enemyState, EnemyModel::E_ENEMY_STATE::Normal);
}

}  // namespace
