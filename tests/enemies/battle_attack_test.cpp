// The soldiers' trees in a battle on the first level with a fixed seed: they
// aim with their sideways error, fire the magazine shot by shot, reload,
// throw grenades and fire rockets at the player.
#include "enemies/battle_fixture.h"

#include <algorithm>
#include <map>
#include <vector>

#include "config/config_manager.h"
#include "enemies/ai_behavior_tree_cache.h"
#include "enemies/tree_variables.h"
#include "engine/bt/bt.h"

namespace {

using testing_support::BattleTest;
namespace TV = TreeVariable;

class BattleAttackTest : public BattleTest {
 protected:
  void BeforeScene() override {
    InstallEnemyTrees();
    // One rifleman, one rocketeer and one grenadier in the first wave.
    config::CSVReader& sheet = config::ConfigManager::GetCsvData("level_1");
    sheet.Clear();
    sheet.LoadText("level_1",
                   "waves of level 1\n"
                   "ID,enemy_ID,wave,spawn_pos,attack_pos,spawn_delay,enemy_number,pm_ID,pm_spawn,pm_delay,pm_move,"
                   "kidnap_ID,BattleGroundCenter,player_move_point,items_multiply,player_blindageHP,enemy_blindageHP,"
                   "cannon_points,cannon_ID\n"
                   "1,1001,1,1,1|2|3,0,1,-1,-1,-1,-1,-1,0|0|20,1|2|3,1,1000,800,-1,801\n"
                   "2,1004,1,2,1|2|3,0,1,-1,-1,-1,-1,-1,0|0|20,1|2|3,1,1000,800,-1,801\n"
                   "3,1002,1,3,1|2|3,0,1,-1,-1,-1,-1,-1,0|0|20,1|2|3,1,1000,800,-1,801\n");
  }
};

TEST_F(BattleAttackTest, SoldiersAimFireTheirMagazineReloadThrowAndFireRockets) {
  Arrive();
  StepFor(1.2);
  EnemyModel* rifle = OfId("1001");
  EnemyModel* rocket = OfId("1004");
  EnemyModel* grenadier = OfId("1002");
  ASSERT_TRUE(rifle && rocket && grenadier);
  // The grenadier fights with the grenade thrower's tree.
  grenadier->object()->GetComponent<EnemyTreeAgent>()->StartLife(engine::bt::TreeAsset::Load("N_GrendAi"));
  ASSERT_EQ(rifle->GetWeaponData()->Weapon_magazine_size(), 8);  // the shipped magazine
  // The shipped enemy rifle fires 1.2 shots a second; this one ten times a
  // second, so that the fight is short.
  rifle->GetWeaponData()->Weapon_fire_rate(10);

  std::map<DamageType, int> hurt;
  std::map<std::string, int> blasts;  // what blew up near the player
  GlobalEventRegistry::RegisterTarget(police_, EventName::DAMAGE, EventOwner(this), MethodTag("hurt"),
                                      [&](const DamageInfo& d) {
                                        ++hurt[d.Type()];
                                        if (d.Type() == DamageType::EnemyExplosion && d.AttackItem())
                                          ++blasts[d.AttackItem()->name()];
                                      });
  std::vector<int> shots;  // the rifleman's shot numbers, one per shot
  std::vector<int> counts;  // its rounds left after each change
  float minError = 1, maxError = -1;
  int facing = 0, frames = 0, rockets = 0;
  bool fired = false;
  for (int i = 0; i < 60 * 90; ++i) {
    data_->ChangeHp(100000 - data_->Hero_CurHP());  // the player stays alive
    const int before = TreeOf(rifle)->Get<int>(TV::m_currentBulletCount).value_or(-1);
    Step();
    if (!rifle->object()->activeInHierarchy()) break;
    if (rocket->m_rpgGun->m_IsRPGFireOut && !fired) ++rockets;
    fired = rocket->m_rpgGun->m_IsRPGFireOut;
    const int after = TreeOf(rifle)->Get<int>(TV::m_currentBulletCount).value_or(-1);
    if (after != before) {
      counts.push_back(after);
      if (after == before - 1) shots.push_back(rifle->GetShooter()->m_attackCount);
    }
    const float e = TreeOf(rifle)->Get<float>(TV::m_r_aim).value_or(0);
    minError = std::min(minError, e);
    maxError = std::max(maxError, e);
    if (TreeOf(rifle)->Get<int>(TV::m_aiState).value_or(0) == 11) {
      ++frames;
      glm::vec3 to = police_->transform().position() - rifle->transform().position();
      to.y = 0;
      glm::vec3 fwd = rifle->transform().forward();
      fwd.y = 0;
      if (glm::dot(glm::normalize(to), glm::normalize(fwd)) > 0.95f) ++facing;
    }
  }
  // A full magazine is fired shot by shot, numbered from 0, then reloaded.
  const int magazine = 8;
  ASSERT_GE(shots.size(), magazine + 1u);
  EXPECT_EQ(std::vector<int>(shots.begin(), shots.begin() + magazine), [] {
    std::vector<int> v;
    for (int i = 0; i < magazine; ++i) v.push_back(i);
    return v;
  }());
  EXPECT_EQ(shots[magazine], 0);
  const auto empty = std::find(counts.begin(), counts.end(), 0);
  ASSERT_NE(empty, counts.end());
  ASSERT_NE(empty + 1, counts.end());
  EXPECT_EQ(*(empty + 1), magazine);
  // The sideways error is drawn within 0.3 either way.
  EXPECT_GE(minError, -0.3f);
  EXPECT_LE(maxError, 0.3f);
  EXPECT_LT(minError, 0);
  EXPECT_GT(maxError, 0);
  // While firing it faces the player.
  ASSERT_GT(frames, 0);
  EXPECT_GT(facing, frames * 9 / 10);
  // Bullets, the grenade's blast and the rocket reach the player.
  EXPECT_GT(hurt[DamageType::EnemyBullet], 0);
  EXPECT_GT(blasts["EnemyGrenade"], 0);
  // The rocketeer warned once and fired at the player.
  EXPECT_GT(rockets, 0);
  EXPECT_TRUE(TreeOf(rocket)->Get<bool>(TV::m_alert).value_or(false));
}

}  // namespace
