// What enemies throw, spit, fire and plant, frame by frame: the fire bomb's
// arc and its burning patch, the venom ball and its pool, the shrapnel
// rocket, the hostage bomb and the melee strike.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "combat/damage/area_damage.h"
#include "combat/items_fixture.h"
#include "enemies/enemy_components.h"
#include "enemies/enemy_model.h"
#include "enemies/weapons/enemy_weapons.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "framework/time/timer_util.h"

namespace {

using testing_support::ItemsTest;

// Drives enemy weapons through whole flights and burns by stepping frames, then reads what the
// fixture recorded. Each test spawns a weapon object, puts named targets on chosen layers and
// distances, starts the weapon by a direct call or a targeted event, and steps to just before and
// just after the moment of interest. Results come from shared recorders: the hits each target
// took, the count of "boom" notices, the logged warnings and the number of live spawned objects.
// The weapon must be initialised with its hand, damage type and item before it is thrown or fired.
class EnemyWeaponsTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
  }
  void RegisterMoreComponents() override { RegisterEnemyComponents(); }
  // The fire item: a patch of reach 2 that burns for `time` s, blowing up every `gap` s, with no effect.
  static ItemUseData Fire(float time, float gap) {
    ItemUseData item = Item(8, 2, 10, 10);
    item.Shot_time(time);
    item.Shot_gap(gap);
    return item;
  }
  // Creates a new bomb on each call, so a test that needs the same bomb again must keep the
  // returned pointer.
  FireBomb* Bomb() {
    engine::Object* o = ResoucesLoading::Instance()->Instantiate(ResoucesLoading::ENEMYFIREBOMB);
    return o->GetComponent<FireBomb>();
  }
};

TEST_F(EnemyWeaponsTest, AFireBombLandsAtItsFlyTimeAndItsPatchBurnsForTheShotTime) {
  int waits = 0;
  // Adds 1 only when the event carries 36, so a wait notice with another value would leave the
  // count alone.
  GlobalEventRegistry::Register<int>("UIWaitEvent", EventOwner(this), MethodTag("wait"), [&](int p) { waits += p == 36; });
  // The patch lands at z 8 with reach 2, so this target stands 0.5 from its centre and the other
  // one 6 away, well outside.
  engine::Object* player = Target("player", Layers::Police(), {0, 0, 8.5f});
  engine::Object* away = Target("away", Layers::Police(), {0, 0, 14});
  FireBomb* bomb = Bomb();
  ASSERT_TRUE(bomb->initFireBomb(hand_, DamageType::EnemyFireGround, Fire(3, 1), 0.9f));
  EXPECT_EQ(waits, 1);
  // Until the throw the bomb hangs on the hand that was passed in, and so moves with it.
  EXPECT_EQ(bomb->object()->parent(), hand_);
  bomb->ThrowFireBomb({0, 0, 8});
  StepFor(0.88);
  // At 0.88 s the 0.9 s flight is not over, so no patch may exist yet.
  EXPECT_EQ(bomb->FireGround(), nullptr);
  StepFor(0.05);  // landed at 0.9 s, 0.01 s of fuse
  engine::Object* patch = bomb->FireGround();
  ASSERT_NE(patch, nullptr);
  EXPECT_NEAR(glm::distance(patch->transform().position(), glm::vec3(0, 0, 8)), 0, 1e-3);
  EXPECT_NEAR(glm::distance(bomb->transform().position(), glm::vec3(0, 0, 8)), 0, 1e-3);
  EXPECT_TRUE(bomb->IsBurnning());
  // The clock is then at about 4.13 s, past a burn that began near 0.91 s and lasted 3 s. The gap
  // of 1 s would put a fourth tick at the very end of the burn, and the hit count below shows that
  // it does not happen.
  StepFor(3.2);
  EXPECT_FALSE(bomb->IsBurnning());
  // Ticks at 0, 1 and 2 s of the burn; the patch hurts only what stands in it.
  EXPECT_EQ(Hits(player).taken.size(), 3u);
  for (const auto& t : Hits(player).taken) EXPECT_EQ(t.type, DamageType::EnemyFireGround);
  EXPECT_TRUE(Hits(away).taken.empty());
  EXPECT_FALSE(patch->activeSelf());
  EXPECT_FALSE(bomb->object()->activeSelf());
  // A bomb of this kind does its harm through the patch alone, so neither its landing nor the end
  // of the burn sends a blast notice.
  EXPECT_EQ(Seen("boom"), 0);
  EXPECT_EQ(log_->Count(engine::LogType::Warning, "not SetOwner"), 0u);
}

// One row per damage type. Both numbers are exact expected counts, so a zero means that the notice
// or warning must not appear at all.
struct BombKindCase {
  const char* name;
  DamageType type;
  int booms;
  size_t warnings;
};

class FireBombKindTest : public EnemyWeaponsTest, public testing::WithParamInterface<BombKindCase> {};

TEST_P(FireBombKindTest, TheKindDecidesWhetherTheBombItselfBlowsUp) {
  const BombKindCase& c = GetParam();
  FireBomb* bomb = Bomb();
  bomb->initFireBomb(hand_, c.type, Fire(1, 1), 0.9f);
  bomb->ThrowFireBomb({0, 0, 5});
  // Past the 0.9 s flight, yet well inside the 1 s burn, so the patch is looked at while it is
  // still alight.
  StepFor(1.1);
  EXPECT_NE(bomb->FireGround(), nullptr);  // every kind leaves its patch
  // Only PlayerExplosion gives a blast notice. EnemyExplosion gives none and logs one owner
  // warning instead, and EnemyFireGround does neither.
  EXPECT_EQ(Seen("boom"), c.booms);
  EXPECT_EQ(log_->Count(engine::LogType::Warning, "not SetOwner"), c.warnings);
}

// The row's name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, FireBombKindTest,
                         testing::Values(BombKindCase{"FireGround", DamageType::EnemyFireGround, 0, 0},
                                         BombKindCase{"EnemyExplosion", DamageType::EnemyExplosion, 0, 1},
                                         BombKindCase{"PlayerExplosion", DamageType::PlayerExplosion, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- venom -------------------------------------------------------------------

TEST_F(EnemyWeaponsTest, AVenomBallLobsToItsTargetThenRunsItsCallbackOnce) {
  engine::Object* ball = ResoucesLoading::Instance()->Instantiate(ResoucesLoading::SPRAYVENOM, {0, 2, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(ball->GetComponent<PathHandle>(), nullptr);
  PathHandleinfo info;
  info.m_target = {0, 0, 10};
  info.m_speed = 10;
  std::vector<std::string> landed;
  glm::vec3 where(0);
  // The cast needs the exact type std::string, which is why the sender wraps a std::string and not
  // a bare literal; any other type would throw. The landing place is stored here, at the moment of
  // the call, because the ball is switched off afterwards.
  const events::ArgCallback cb = [&](const std::any& a) {
    landed.push_back(std::any_cast<std::string>(a));
    where = ball->transform().position();
  };
  GlobalEventRegistry::SendTarget(ball, EventName::DOPATHHANDLE, info, cb, std::any(std::string("here")));
  float top = 0;
  // The limit of 180 frames turns a ball that never lands into a failed assert below instead of an
  // endless loop.
  for (int i = 0; i < 180 && landed.empty(); ++i) {
    Step(1);
    top = std::max(top, ball->transform().position().y);
  }
  ASSERT_EQ(landed, std::vector<std::string>{"here"});
  // The ball starts at height 2 and its target is at 0, so a straight path would never climb above
  // 2.
  EXPECT_GT(top, 2.2f);  // it rises first
  EXPECT_NEAR(glm::distance(where, info.m_target), 0, 0.5f);
  EXPECT_FALSE(ball->activeSelf());
  // Further frames after the landing show that the callback is not run again.
  Step(30);
  EXPECT_EQ(landed.size(), 1u);
}

// The row key to look up and the item id expected from it, where "-1" stands for no usable venom
// skill.
struct VenomCase {
  const char* row;
  const char* item;
};

class VenomItemTest : public EnemyWeaponsTest, public testing::WithParamInterface<VenomCase> {};

// Rows 6 and 404 give the id "-1" but the same type, range, gap and time as row 7, so only the id
// tells a failed lookup from a good one.
TEST_P(VenomItemTest, TheVenomItemIsTheRowsSkillOfTypeFourteen) {
  const ItemUseData item = CreateZombieBomb::VenomItem(GetParam().row);
  EXPECT_EQ(item.Item_ID(), GetParam().item);
  EXPECT_EQ(item.Item_type(), 10);
  EXPECT_FLOAT_EQ(item.Item_range(), 100);
  EXPECT_FLOAT_EQ(item.Shot_gap(), 0.5f);
  EXPECT_FLOAT_EQ(item.Shot_time(), 5);
}

INSTANTIATE_TEST_SUITE_P(Rows, VenomItemTest,
                         testing::Values(VenomCase{"7", "1306"}, VenomCase{"6", "-1"}, VenomCase{"404", "-1"}),
                         [](const auto& info) { return "Row" + std::string(info.param.row); });

TEST_F(EnemyWeaponsTest, AVenomPoolSetsThePlayersAlightWhereverTheyStandAndGoesAfterThreeAndAHalfSeconds) {
  engine::Object* player = Target("player", Layers::Police(), {0, 0, 40});
  // The burn is kept in this component on the player, which is where the test reads it back.
  player->AddComponent<DebufDamage>();
  engine::Object* enemy = Target("enemy", Layers::Enemy(), {0, 0, 1});
  // Either of two sounds may play, so their counts are summed, and the sum is taken beforehand
  // because only the increase matters.
  const size_t sounds = engine::AudioOutput::CountOf("Zombie_Bomb_Dead1") + engine::AudioOutput::CountOf("Zombie_Bomb_Dead2");
  CreateZombieBomb::CreateBomb({"7", {0, 0, 0}});
  ASSERT_EQ(Spawned(ResoucesLoading::ENEMYZOMBIEBOMB), 1);
  // No frame has run since the pool was created, so the first hit is dealt within CreateBomb
  // itself. The player is 40 away and is hit; the enemy 1 away is spared by its layer.
  ASSERT_EQ(Hits(player).taken.size(), 1u);
  EXPECT_EQ(Hits(player).taken[0].type, DamageType::ZombieExplosion);
  EXPECT_TRUE(Hits(enemy).taken.empty());
  EXPECT_TRUE(player->GetComponent<DebufDamage>()->IsBurnning());
  EXPECT_EQ(engine::AudioOutput::CountOf("Zombie_Bomb_Dead1") + engine::AudioOutput::CountOf("Zombie_Bomb_Dead2"),
            sounds + 1);
  // 3.4 s is just short of the pool's 3.5 s life, and the next 0.2 s carries the clock past it.
  StepFor(3.4);
  EXPECT_EQ(Spawned(ResoucesLoading::ENEMYZOMBIEBOMB), 1);
  StepFor(0.2);
  EXPECT_EQ(Spawned(ResoucesLoading::ENEMYZOMBIEBOMB), 0);
  // The first hit plus one every 0.5 s over 3.6 s comes to about eight, so more than five leaves
  // room for frame timing.
  EXPECT_GT(Hits(player).taken.size(), 5u);  // burning every half second
}

// ---- shrapnel ----------------------------------------------------------------

TEST_F(EnemyWeaponsTest, AShrapnelRocketFliesAtTenAndHomesOnTheEnemiesTarget) {
  engine::Object* aim = Target("aim", Layers::Police(), {6, 0, 20});
  // Answers only for kind 2, so a rocket that asked for another kind would get no target to home
  // on.
  EnemyTargets::Instance().target = [aim](int kind) { return kind == 2 ? aim : nullptr; };
  engine::Object* holder = engine::Object::Create("shrapnelGun");
  auto* gun = holder->AddComponent<ShrapnelGun>();
  gun->InitShrapnelGun(hand_, DamageType::EnemyExplosion, Item(2, 2, 30, 30));
  engine::Object* rocket = gun->Projectile();
  ASSERT_NE(rocket, nullptr);
  auto* shrapnel = rocket->GetComponent<Shrapnel>();
  ASSERT_NE(shrapnel, nullptr);
  // Read before firing, since the distance flown is measured from here.
  const glm::vec3 from = rocket->transform().position();
  gun->FireShrapnel({6, 0, 20});
  EXPECT_TRUE(gun->m_IsShrapnelFireOut);
  // The kick may differ from shot to shot, so the test holds it to the range 1 to 3, both ends
  // included.
  EXPECT_GE(shrapnel->Kick(), 1);
  EXPECT_LE(shrapnel->Kick(), 3);
  StepFor(0.3);
  // Ten units a second for 0.3 s makes the 3.0; the 0.5 is distance on top of that flight.
  EXPECT_NEAR(glm::distance(rocket->transform().position(), from), 0.5f + 3.0f, 0.3f);
  for (int i = 0; i < 600 && shrapnel->IsFlying(); ++i) Step(1);
  EXPECT_FALSE(shrapnel->IsFlying());
  // One hit and one blast notice together show that the target is not hurt twice by the same
  // rocket.
  EXPECT_EQ(Hits(aim).taken.size(), 1u);
  EXPECT_EQ(Seen("boom"), 1);
  EXPECT_FLOAT_EQ(shrapnel->m_AimTimeCount, 0);
}

// A rocket that is still unfired is just switched off, whereas one that ends its flight sends one
// notice.
TEST_F(EnemyWeaponsTest, PuttingAwayTheShrapnelLauncherSendsNoBlastNotice) {
  engine::Object* holder = engine::Object::Create("shrapnelGun");
  auto* gun = holder->AddComponent<ShrapnelGun>();
  gun->InitShrapnelGun(hand_, DamageType::EnemyExplosion, Item(2, 2, 30, 30));
  engine::Object* rocket = gun->Projectile();
  gun->ShrapnelDestoryByCustom();
  EXPECT_FALSE(rocket->activeSelf());
  EXPECT_EQ(Seen("boom"), 0);
}

// ---- hostage bomb and melee --------------------------------------------------

TEST_F(EnemyWeaponsTest, TheHostageBombForbidsTheReviveThenFailsTheBattleASecondLater) {
  engine::Object* hostageObject = engine::Object::Create("hostage");
  auto* hostage = hostageObject->AddComponent<EnemyModel>();
  engine::Object* bombObject = engine::Resources::Instantiate("actor/common/Bomb", {0, 0, 0}, glm::quat(1, 0, 0, 0));
  auto* bomb = bombObject->GetComponent<BombModel>();
  ASSERT_NE(bomb, nullptr);
  EXPECT_FALSE(bomb->Flash()->activeSelf());
  bomb->OpenFlash();
  EXPECT_TRUE(bomb->Flash()->activeSelf());
  // Must come before the explosion, because the battle's failure event carries this model as its
  // argument.
  bomb->SetModel(hostage);
  engine::Object* player = Target("player", Layers::Police(), {0, 0, 30});
  engine::Object* people = Target("people", Layers::People(), {1, 0, 0});
  engine::Object* enemy = Target("enemy", Layers::Enemy(), {-1, 0, 0});
  std::vector<std::string> order;
  GlobalEventRegistry::Register(EventName::NO_REBORN, EventOwner(this), MethodTag("noReborn"),
                                [&] { order.push_back("NO_REBORN"); });
  // Compares the handle with the hostage, so an event sent for another model would show up in the
  // recorded order.
  GlobalEventRegistry::Register(EventName::GAMEFAIL_MODE, EventOwner(this), MethodTag("fail"),
                                [&](engine::Handle<EnemyModel> m) {
                                  order.push_back(m.get() == hostage ? "GAMEFAIL_MODE hostage" : "GAMEFAIL_MODE other");
                                });
  bomb->OpenExplode();
  EXPECT_FALSE(bomb->Flash()->activeSelf());
  // Already recorded with no frame stepped, so the ban on revival is sent inside OpenExplode and
  // the failure waits.
  EXPECT_EQ(order, std::vector<std::string>{"NO_REBORN"});
  // Neither layer nor distance protects from this bomb: the player 30 away takes the same 1000000
  // as the two standing 1 away.
  for (engine::Object* o : {player, people, enemy}) {
    ASSERT_EQ(Hits(o).taken.size(), 1u) << o->name();
    EXPECT_FLOAT_EQ(Hits(o).taken[0].amount, 1000000);
  }
  // 0.95 s stays short of the one-second delay and 1.05 s is past it, which pins the failure
  // between the two.
  StepFor(0.95);
  EXPECT_EQ(order.size(), 1u);
  StepFor(0.1);
  EXPECT_EQ(order, (std::vector<std::string>{"NO_REBORN", "GAMEFAIL_MODE hostage"}));
}

TEST_F(EnemyWeaponsTest, AHandStrikeHitsThePlayerWithinItsReachOnly) {
  engine::Object* enemyObject = engine::Object::Create("brute");
  auto* model = enemyObject->AddComponent<EnemyModel>();
  engine::Object* handObject = engine::Object::Create("fist");
  handObject->transform().SetPosition({0, 1, 0});
  handObject->AddComponent<HandAttack>();
  // The fist is at the same height, 2.5 away, so this strike connects; the later one is tried from
  // 6 away.
  engine::Object* near = Target("near", Layers::Police(), {0, 1, 2.5f});
  GlobalEventRegistry::SendTarget(handObject, EventName::HAND_ATTACK, std::any(engine::Handle<EnemyModel>(model)));
  ASSERT_EQ(Hits(near).taken.size(), 1u);
  EXPECT_EQ(Hits(near).taken[0].type, DamageType::EnemyHand);
  near->transform().SetPosition({0, 1, 6});
  // No frame runs between the move and the next strike, so the new position has to be handed to
  // physics explicitly.
  engine::Physics::SyncTransforms();
  GlobalEventRegistry::SendTarget(handObject, EventName::HAND_ATTACK, std::any(engine::Handle<EnemyModel>(model)));
  EXPECT_EQ(Hits(near).taken.size(), 1u);
}

}  // namespace
