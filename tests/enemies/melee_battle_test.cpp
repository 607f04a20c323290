// The zombies of the first endless level in "PlayScene_1", with the shipped
// rows and trees: each walks on the navigation mesh to a point beside the
// player's cover, hurts him there and falls to his shots.
#include "enemies/battle_fixture.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <string>

#include "enemies/ai_behavior_tree_cache.h"
#include "enemies/tree_variables.h"
#include "engine/bt/bt.h"

namespace {

using testing_support::BattleTest;
namespace TV = TreeVariable;

class MeleeBattleTest : public BattleTest {
 protected:
  void BeforeScene() override {
    InstallEnemyTrees();
    GlobalData::Instance().m_curModeType = EN_MODETYPE::E_Infinite;
    GlobalData::Instance().InfiniteLevelCount = 1;
  }
};

struct MeleeCase {
  const char* enemy;
  DamageType hurts;  // how it hurts the player
};
void PrintTo(const MeleeCase& c, std::ostream* os) { *os << "enemy " << c.enemy; }

class MeleeKinds : public MeleeBattleTest, public testing::WithParamInterface<MeleeCase> {};

TEST_P(MeleeKinds, WalksToThePlayersCoverHurtsHimAndDies) {
  const MeleeCase c = GetParam();
  Arrive();
  StepFor(1.2);
  const DamageInfo boom(nullptr, DamageType::PlayerExplosion, nullptr, 100000);
  EnemyModel* melee = nullptr;
  // Clear the soldiers (and any other zombie) until this one stands in the fight.
  for (int round = 0; round < 6 && !melee; ++round) {
    for (EnemyModel* m : Live())
      if (m->enemy_ID != "1009" && m->enemy_ID != "1010") m->Dead(3, boom);
    StepFor(2.0);
    melee = OfId(c.enemy);
  }
  ASSERT_NE(melee, nullptr) << c.enemy;
  for (EnemyModel* m : Live())
    if (m != melee) m->Dead(3, boom);

  std::map<DamageType, int> hurt;
  GlobalEventRegistry::RegisterTarget(police_, EventName::DAMAGE, EventOwner(this), MethodTag("hurt"),
                                      [&](const DamageInfo& d) {
                                        if (d.AttackSource() == melee) ++hurt[d.Type()];
                                      });
  const int full = data_->Hero_CurHP();
  bool arrived = false;
  float nearest = 1e9f;
  for (int i = 0; i < 60 * 40 && hurt[c.hurts] == 0 && melee->object()->activeInHierarchy(); ++i) {
    Step();
    auto* t = TreeOf(melee);
    ASSERT_NE(t, nullptr);
    if (t->Get<int>(TV::m_aiState).value_or(-1) == 1) arrived = true;
    nearest = std::min(nearest, glm::distance(melee->transform().position(), police_->transform().position()));
  }
  EXPECT_TRUE(arrived) << c.enemy << " never reached its point";
  EXPECT_LT(nearest, 3.5f) << c.enemy;
  EXPECT_GT(hurt[c.hurts], 0) << c.enemy << " never hurt the player";
  EXPECT_LT(data_->Hero_CurHP(), full);
  // The player's shots bring it down.
  data_->Hero_CurHP(data_->HeroData1()->GetHeroMaxHP());
  for (int i = 0; i < 600 && melee->Enemy_CurrentHp() > 0 && !melee->m_dead; ++i) {
    FireAt(Head(melee));
    Step(3);
  }
  EXPECT_TRUE(melee->m_dead || melee->Enemy_CurrentHp() <= 0) << c.enemy;
}

INSTANTIATE_TEST_SUITE_P(Zombies, MeleeKinds,
                         testing::Values(MeleeCase{"1009", DamageType::EnemyHand}),
                         [](const auto& info) { return std::string("enemy") + info.param.enemy; });

}  // namespace
