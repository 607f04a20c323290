// Grenades, rocket launchers and turrets, frame by frame: lobs that land
// where aimed with the fuse of their side, rockets that end at their range or
// at what lies ahead, turrets that sweep, choose the nearest enemy inside
// their fan and fire at their gun's rate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/items/cannon.h"
#include "combat/items/grenades.h"
#include "combat/items/rpg_gun.h"
#include "combat/items_fixture.h"
#include "combat/shooting/shooting.h"
#include "combat/weapons/weapon_records.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/logger.h"

namespace {

using testing_support::ItemsTest;
using Cs = Cannon::CannonState;

class GrenadeTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    Count(EventName::GRENDALERT, "alert");
  }
  // Draws a grenade from the pool by its key and puts it in the hand; the damage type given to
  // initGrenades decides whose grenade it is. The throw and the frames after it are left to the
  // test.
  Grenades* Take(const char* key, DamageType type, const ItemUseData& item) {
    engine::Object* o = ResoucesLoading::Instance()->Instantiate(key);
    auto* g = o->GetComponent<Grenades>();
    EXPECT_TRUE(g->initGrenades(hand_, type, item));
    return g;
  }
};

TEST_F(GrenadeTest, AHeldGrenadeFollowsTheHand) {
  Grenades* g = Take(ResoucesLoading::PLAYERGRENADE, DamageType::PlayerExplosion, Item(1, 5, 10, 10));
  hand_->transform().SetPosition({2, 1, 3});
  Step(1);
  // The grenade is held 0.11 below the hand: a hand at (2, 1, 3) puts it at (2, 0.89, 3) after one
  // frame.
  EXPECT_NEAR(glm::distance(g->transform().position(), glm::vec3(2, 1 - 0.11f, 3)), 0, 1e-4);
  EXPECT_FALSE(g->IsThrown());
}

struct LobCase {
  const char* name;
  glm::vec3 target;
};

class GrenadeLobTest : public GrenadeTest, public testing::WithParamInterface<LobCase> {};

// Two motions make the lob: the object travels to the target while its body rises and falls in
// local height. The flight takes about 1.2 s, so the checks stand at 0.6 s, 1.22 s and 1.34 s, the
// last two on either side of the blast at 1.3 s.
TEST_P(GrenadeLobTest, APlayerGrenadeLandsWhereAimedAndBlowsUpAtOnePointThreeSeconds) {
  const glm::vec3 target = GetParam().target;
  engine::Object* enemy = Target("enemy", Layers::Enemy(), target + glm::vec3(1, 0, 0));
  Grenades* g = Take(ResoucesLoading::PLAYERGRENADE, DamageType::PlayerExplosion, Item(1, 5, 200, 200));
  engine::Object* body = g->m_core.get();
  ASSERT_NE(body, nullptr);
  g->ThrowGrenades(target);
  // Once thrown, the grenade leaves the hand for the pool's object, so later hand movement can't
  // drag it along.
  EXPECT_EQ(g->object()->parent(), ResoucesLoading::Instance()->object());
  // Half way the body is at the top of its 2 m lob.
  StepFor(0.6);
  EXPECT_NEAR(body->transform().localPosition().y, 2.0f, 0.15f);
  StepFor(0.62);
  ASSERT_TRUE(g->IsLanded());
  EXPECT_NEAR(glm::distance(g->transform().position(), target), 0, 1e-3);
  EXPECT_NEAR(body->transform().localPosition().y, 0, 1e-3);
  EXPECT_EQ(Seen("alert"), 1);
  EXPECT_TRUE(Hits(enemy).taken.empty());
  // The ground marker belongs to the enemy's grenades; the player's has none even after landing.
  EXPECT_EQ(g->WarningGround(), nullptr);
  StepFor(0.12);
  ASSERT_EQ(Hits(enemy).taken.size(), 1u);
  EXPECT_EQ(Hits(enemy).taken[0].type, DamageType::PlayerExplosion);
  EXPECT_EQ(Seen("boom"), 1);
  EXPECT_FALSE(g->object()->activeSelf());  // back in its pool
}

// Targets to the side, lower down and far off share one set of times: the flight time doesn't grow
// with distance.
INSTANTIATE_TEST_SUITE_P(Targets, GrenadeLobTest,
                         testing::Values(LobCase{"Ahead", {0, 0, 10}}, LobCase{"Left", {-6, 0, 4}},
                                         LobCase{"Below", {3, -2, 8}}, LobCase{"Far", {0, 0, 30}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GrenadeTest, AnEnemyGrenadeShowsTheRedMarkerForItsTwoSecondFuse) {
  engine::Object* player = Target("player", Layers::Police(), {0, 0, 6});
  Grenades* g = Take(ResoucesLoading::ENEMYGRENADE, DamageType::EnemyExplosion, Item(1, 5, 50, 50));
  g->ThrowGrenades({0, 0, 5});
  StepFor(1.22);
  ASSERT_TRUE(g->IsLanded());
  EXPECT_FLOAT_EQ(g->ExplodeTime(), 2.0f);
  // Kept in a local because the grenade forgets its marker at the blast, and the marker is still
  // checked afterwards.
  engine::Object* marker = g->WarningGround();
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_NEAR(glm::distance(marker->transform().position(), glm::vec3(0, 0, 5)), 0, 1e-3);
  // The enemy's fuse runs from the landing: about 1.2 s of flight plus 2 s gives 3.2 s, which lies
  // between the checks at 3.12 s and 3.27 s.
  StepFor(1.9);
  EXPECT_TRUE(Hits(player).taken.empty());
  StepFor(0.15);
  ASSERT_EQ(Hits(player).taken.size(), 1u);
  EXPECT_EQ(Hits(player).taken[0].type, DamageType::EnemyExplosion);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_EQ(g->WarningGround(), nullptr);
  EXPECT_EQ(Seen("boom"), 0);  // only the player's grenades announce their blast
}

TEST_F(GrenadeTest, AGrenadeOfAnotherKindLogsAndNeverExplodes) {
  engine::Object* enemy = Target("enemy", Layers::Enemy(), {0, 0, 5});
  // A bullet type names neither side's explosion, so the grenade flies and goes back to its pool
  // without doing damage.
  Grenades* g = Take(ResoucesLoading::PLAYERGRENADE, DamageType::PlayerBullet, Item(1, 5, 50, 50));
  g->ThrowGrenades({0, 0, 5});
  StepFor(2.0);
  EXPECT_EQ(log_->Count(engine::LogType::Warning, "not SetOwner"), 2u);  // at landing and at the fuse
  EXPECT_TRUE(Hits(enemy).taken.empty());
  EXPECT_FALSE(g->object()->activeSelf());
}

TEST_F(GrenadeTest, AGrenadeGivenUpInTheHandGoesBackAndNeverExplodes) {
  engine::Object* enemy = Target("enemy", Layers::Enemy(), {0, 1.5f, 0.5f});
  Grenades* g = Take(ResoucesLoading::PLAYERGRENADE, DamageType::PlayerExplosion, Item(1, 5, 50, 50));
  g->OnDestroyByCustom();
  EXPECT_FALSE(g->object()->activeSelf());
  StepFor(2.0);
  EXPECT_TRUE(Hits(enemy).taken.empty());
}

TEST_F(GrenadeTest, WithoutItsBodyOnlyTheEnemysGrenadeStillExplodes) {
  engine::Object* player = Target("player", Layers::Police(), {0, 0, 5});
  engine::Object* enemy = Target("enemy", Layers::Enemy(), {0, 0, 5});
  Grenades* mine = Take(ResoucesLoading::PLAYERGRENADE, DamageType::PlayerExplosion, Item(1, 5, 50, 50));
  Grenades* theirs = Take(ResoucesLoading::ENEMYGRENADE, DamageType::EnemyExplosion, Item(1, 5, 50, 50));
  mine->ThrowGrenades({0, 0, 5});
  theirs->ThrowGrenades({0, 0, 5});
  // The bodies go at 1.0 s, while both grenades are still in flight. The player's does no harm
  // after that; the enemy's still finishes within the next 3.5 s, enough for the rest of the
  // flight and the 2 s fuse. Both victims stand on the target, so distance can't explain the
  // difference.
  StepFor(1.0);
  engine::Object::Destroy(mine->m_core.get());
  engine::Object::Destroy(theirs->m_core.get());
  StepFor(3.5);
  EXPECT_TRUE(Hits(enemy).taken.empty());
  EXPECT_EQ(Hits(player).taken.size(), 1u);
}

TEST_F(GrenadeTest, TheAimingArcHasThirtyPointsFromBesideTheHandToTheSightPoint) {
  GlobalEventRegistry::Register(EventName::RIGHTHAND, EventOwner(this), MethodTag("hand"),
                                [this] { return engine::Handle<engine::Object>(hand_); });
  GlobalEventRegistry::Register(EventName::GETSIGHTPOINT, EventOwner(this), MethodTag("sight"),
                                [] { return glm::vec3(2, 0, 12); });
  engine::Object* line = ResoucesLoading::Instance()->Instantiate(ResoucesLoading::GRENADELINE);
  Step(2);
  auto* renderer = line->FindChild("Yellowline")->GetComponent<engine::LineRenderer>();
  ASSERT_EQ(renderer->positionCount(), 30);
  // Point i is the curve at (i + 1) / 30: index 29 falls on the end at 1 and index 0 at 1/30,
  // already clear of the hand.
  EXPECT_NEAR(glm::distance(renderer->GetPosition(29), glm::vec3(2, 0, 12)), 0, 1e-4);
  const glm::vec3 first = renderer->GetPosition(0);
  EXPECT_GT(glm::distance(first, hand_->transform().position()), 0.01f);
  EXPECT_GT(first.y, hand_->transform().position().y);  // the handle lifts the arc
  Bezier* curve = GlobalEventRegistry::Ask(EventName::GETBEZIER);
  ASSERT_EQ(curve, line->GetComponent<MyBezier>()->Curve());
  EXPECT_NEAR(glm::distance(curve->GetPointAtTime(1.0f / 30), first), 0, 1e-4);
}

// ---- rockets -----------------------------------------------------------------

class RocketTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    hand_->transform().SetPosition(glm::vec3(0));  // rockets leave from the ground's height
    launcher_ = engine::Resources::Instantiate("items/RPG_Gun");
    gun_ = launcher_->GetComponent<RPGGun>();
  }
  RPGProjectile* Loaded() const {
    engine::Object* r = gun_->Projectile();
    return r ? r->GetComponent<RPGProjectile>() : nullptr;
  }
  engine::Object* launcher_ = nullptr;
  RPGGun* gun_ = nullptr;
};

TEST_F(RocketTest, ARocketAtAFarTargetExplodesAtItsRange) {
  // The aim is 300 away and the enemy at 152, so what ends the flight is the range of 150; the
  // blast then covers the last 2 units.
  engine::Object* far = Target("far", Layers::Enemy(), {0, 0, 152});
  gun_->initRPG(hand_, DamageType::PlayerExplosion, Item(2, 4, 100, 100));
  RPGProjectile* rocket = Loaded();
  ASSERT_NE(rocket, nullptr);
  const glm::vec3 from = rocket->transform().position();
  gun_->FireRPG({0, 0, 300});
  EXPECT_TRUE(gun_->m_IsRPGFireOut);
  EXPECT_TRUE(gun_->FireEffect()->activeSelf());
  glm::vec3 last = from;
  // The position is taken before each step because the rocket may leave its place once it
  // explodes; last is thus up to one frame behind, 50 / 60 or about 0.83 units. The 600-frame
  // bound ends the loop if the rocket never stops: 150 units at 50 a second take about 180 frames.
  for (int i = 0; i < 600 && rocket->IsFlying(); ++i) {
    last = rocket->transform().position();
    Step(1);
  }
  ASSERT_FALSE(rocket->IsFlying());
  EXPECT_NEAR(glm::distance(last, from), 150, 50.0f / 60 + 0.5f);  // within one frame of flight
  EXPECT_EQ(Seen("boom"), 1);
  EXPECT_EQ(Hits(far).taken.size(), 1u);  // the blast at 150 reaches 152
  EXPECT_FALSE(gun_->FireEffect()->activeSelf());  // the muzzle shows for 0.2 s only
}

TEST_F(RocketTest, APlayerRocketPassingNearAnEnemyExplodesThereThoughTheTargetIsFarther) {
  // The passer is 1 unit off the line of flight and a third of the way along it. Coming near is
  // enough to set the rocket off, so the enemy at the aim point, 40 units on, stays unhurt.
  engine::Object* passer = Target("passer", Layers::Enemy(), {1.0f, 0, 20});
  engine::Object* behind = Target("behind", Layers::Enemy(), {0, 0, 60});
  launcher_->transform().SetPosition({0, 0, 0});
  gun_->initRPG(hand_, DamageType::PlayerExplosion, Item(2, 2, 100, 100));
  RPGProjectile* rocket = Loaded();
  gun_->FireRPG({0, 0, 60});
  for (int i = 0; i < 300 && rocket->IsFlying(); ++i) Step(1);
  ASSERT_FALSE(rocket->IsFlying());
  EXPECT_EQ(Hits(passer).taken.size(), 1u);
  EXPECT_TRUE(Hits(behind).taken.empty());
}

TEST_F(RocketTest, AZeroTargetAimsAtTheSightPoint) {
  GlobalEventRegistry::Register(EventName::GETSIGHTPOINT, EventOwner(this), MethodTag("sight"),
                                [] { return glm::vec3(5, 0, 10); });
  engine::Object* enemy = Target("enemy", Layers::Enemy(), {5, 0, 10});
  gun_->initRPG(hand_, DamageType::PlayerExplosion, Item(2, 2, 100, 100));
  RPGProjectile* rocket = Loaded();
  // A zero vector serves as "no target", so a real target at the origin can't be named; the
  // launcher asks for the sight point instead.
  gun_->FireRPG(glm::vec3(0));
  for (int i = 0; i < 300 && rocket->IsFlying(); ++i) Step(1);
  EXPECT_EQ(Hits(enemy).taken.size(), 1u);
}

TEST_F(RocketTest, AnotherDamageKindLoadsNoRocketAndFiringOnlyMarksTheLauncher) {
  gun_->initRPG(hand_, DamageType::PlayerBullet, Item(2, 2, 100, 100));
  EXPECT_EQ(gun_->Projectile(), nullptr);
  // The fired mark is set even with no rocket loaded, so it doesn't prove that one is in flight.
  gun_->FireRPG({0, 0, 10});
  EXPECT_TRUE(gun_->m_IsRPGFireOut);
  Step(30);
  EXPECT_EQ(Seen("boom"), 0);
}

TEST_F(RocketTest, PuttingAwayAnUnfiredLauncherReturnsTheRocketAndAFiredOneKeepsItFlying) {
  gun_->initRPG(hand_, DamageType::PlayerExplosion, Item(2, 2, 100, 100));
  engine::Object* unfired = gun_->Projectile();
  gun_->RPGDestoryByCustom();
  EXPECT_FALSE(unfired->activeSelf());
  EXPECT_FALSE(launcher_->activeSelf());
  // The unfired rocket still counts as one blast when it is put away.
  EXPECT_EQ(Seen("boom"), 1);
  // Putting away switches the launcher object off, so it is switched on again before each new
  // load.
  launcher_->SetActive(true);
  gun_->initRPG(hand_, DamageType::PlayerExplosion, Item(2, 2, 100, 100));
  RPGProjectile* rocket = Loaded();
  // Firing hands the rocket over: from here on, putting the launcher away must not recall it.
  gun_->FireRPG({0, 0, 50});
  gun_->RPGDestoryByCustom();
  EXPECT_TRUE(rocket->IsFlying());
  EXPECT_TRUE(rocket->object()->activeSelf());
  // Loading again leaves the flying rocket alone.
  launcher_->SetActive(true);
  gun_->initRPG(hand_, DamageType::PlayerExplosion, Item(2, 2, 100, 100));
  EXPECT_TRUE(rocket->IsFlying());
}

TEST_F(RocketTest, AnEnemyRocketStopsAtAWallAhead) {
  engine::Object* wall = engine::Object::Create("wall");
  wall->transform().SetPosition({0, 0, 12});
  wall->AddComponent<engine::BoxCollider>()->SetSize({10, 10, 1});
  engine::Object* player = Target("player", Layers::Police(), {0, 0, 30});
  gun_->initRPG(hand_, DamageType::EnemyExplosion, Item(2, 2, 100, 100));
  RPGProjectile* rocket = Loaded();
  gun_->FireRPG({0, 0, 30});
  glm::vec3 last(0);
  for (int i = 0; i < 300 && rocket->IsFlying(); ++i) {
    last = rocket->transform().position();
    Step(1);
  }
  // The look-ahead finds the wall's face at 11.5 and stops within 2 of it.
  EXPECT_LT(last.z, 11.5f - 0.5f);
  // Lower bound: 11.5 - 2 - 0.83 is about 8.67, the extra frame because last is taken before the
  // step.
  EXPECT_GT(last.z, 11.5f - 2 - 50.0f / 60);
  EXPECT_TRUE(Hits(player).taken.empty());
}

// ---- turrets -----------------------------------------------------------------

class TurretTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    turret_ = engine::Resources::Instantiate("items/Cannon")->GetComponent<Cannon>();
    ASSERT_NE(turret_, nullptr);
  }
  // Adds the target to level_.enemies, the list that the turret scans; an object missing from it
  // is not found, even when it stands in the fan.
  engine::Object* Enemy(const std::string& name, const glm::vec3& at) {
    engine::Object* e = Target(name, Layers::Enemy(), at);
    level_.enemies.push_back(e);
    return e;
  }
  Cannon* turret_ = nullptr;
};

TEST_F(TurretTest, ATurretIsArmedFromItsDefaultItem) {
  EXPECT_TRUE(turret_->Loaded());
  EXPECT_EQ(turret_->ItemData().Item_ID(), "801");
  EXPECT_FLOAT_EQ(turret_->m_atkAngle, 90);
  EXPECT_FLOAT_EQ(turret_->m_atkDis, 30);
  ASSERT_NE(turret_->GetWeaponData(), nullptr);
  EXPECT_GT(turret_->GetWeaponData()->Weapon_fire_rate(), 0);
  // A column of the item's row is read by name; an unknown name gives -1 instead of failing.
  EXPECT_EQ(turret_->getValueByName("shot_gap"), 1);
  EXPECT_EQ(turret_->getValueByName("no_such_column"), -1);
  turret_->SetNewWeapon("802");
  EXPECT_FLOAT_EQ(turret_->m_atkDis, 35);
}

struct FanCase {
  const char* name;
  float yawOffset;  // from the barrel, degrees
  float distance;
  bool inside;
};

class TurretFanTest : public TurretTest, public testing::WithParamInterface<FanCase> {};

TEST_P(TurretFanTest, OnlyATargetStrictlyInsideTheFanCounts) {
  const FanCase& c = GetParam();
  // An upper part whose barrel (its downward axis) lies along +x.
  engine::Object* upper = engine::Object::Create("up");
  // A quarter turn about z carries the local down axis (0, -1, 0) onto +x, the direction the cases
  // measure from.
  upper->transform().SetLocalEulerAngles({0, 0, 90});
  const float a = glm::radians(c.yawOffset);
  const glm::vec3 at = c.yawOffset == 0 ? glm::vec3(c.distance, 0, 0)
                                        : glm::vec3(std::cos(a), 0, std::sin(a)) * c.distance;
  // 90 is the full width of the fan, 45 to either side: 40 is inside and 50 outside. 30 is the
  // reach, so 31 is too far. A point on the centre line itself doesn't count.
  EXPECT_EQ(Cannon::InAttackFan(upper->transform(), at, 90, 30), c.inside);
}

INSTANTIATE_TEST_SUITE_P(Points, TurretFanTest,
                         testing::Values(FanCase{"CentreLine", 0, 10, false}, FanCase{"JustLeft", -2, 10, true},
                                         FanCase{"JustRight", 2, 10, true}, FanCase{"NearEdge", 40, 10, true},
                                         FanCase{"OutsideAngle", 50, 10, false}, FanCase{"BeyondReach", 5, 31, false},
                                         FanCase{"Behind", 180, 10, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TurretTest, TheNearestLiveEnemyIsChosenAndTheFirstOfEqualOnes) {
  EXPECT_EQ(turret_->GetScanTarget(), nullptr);
  engine::Object* a = Enemy("a", {10, 0, 0});
  // Both a and b are 10 away: a later one must be strictly nearer to win, so a stays chosen.
  engine::Object* b = Enemy("b", {0, 0, 10});
  EXPECT_EQ(turret_->GetScanTarget(), a);
  engine::Object* c = Enemy("c", {0, 0, 4});
  EXPECT_EQ(turret_->GetScanTarget(), c);
  (void)b;
  // Enemy appends to the list while this line runs, but the assignment then replaces the list, so
  // a, b and c are gone and far1 is first.
  level_.enemies = {Enemy("far1", {20000, 0, 0}), Enemy("far2", {0, 0, 20000})};
  EXPECT_EQ(turret_->GetScanTarget(), level_.enemies.front());  // none within 10000: the first
}

TEST_F(TurretTest, TheSweepStepsOneDegreeAScanAndTurnsBackAtItsLimits) {
  engine::Object* upper = turret_->UpperPart();
  turret_->SetIsScan(true);
  std::vector<float> yaws;
  // The sweep starts at 180 and covers 150 to 210. At one degree a scan it reaches 210 at index 29
  // and 150 near index 89, so 100 scans meet both limits.
  for (int i = 0; i < 100; ++i) {
    turret_->UpdateTurret();
    yaws.push_back(turret_->m_CurScanAngle);
  }
  EXPECT_NEAR(yaws[0], 181, 1e-3);
  EXPECT_NEAR(yaws[28], 209, 1e-3);
  EXPECT_NEAR(yaws[29], 210, 1e-3);
  EXPECT_LT(*std::max_element(yaws.begin(), yaws.end()), 210.001f);
  EXPECT_GT(*std::min_element(yaws.begin(), yaws.end()), 149.999f);
  // Six scans after the turn at 210 gives 204; the tolerance leaves room for a scan spent on
  // turning.
  EXPECT_NEAR(yaws[35], 205, 1.5f);  // on its way back
  EXPECT_NEAR(std::fmod(upper->transform().localEulerAngles().y + 360, 360), yaws.back(), 1e-2);
  // The scan state stops the sweep.
  turret_->ChangeCannonState(Cs::S_Scan);
  const float held = turret_->m_CurScanAngle;
  turret_->UpdateTurret();
  EXPECT_FLOAT_EQ(turret_->m_CurScanAngle, held);
}

TEST_F(TurretTest, TheTurretAimsAtTheNearestEnemyInItsFanAndFiresAtItsRate) {
  engine::Object* upper = turret_->UpperPart();
  const glm::vec3 barrel = upper->transform().rotation() * glm::vec3(0, -1, 0);
  // Twelve units along the barrel, then moved a little off its axis, since a target on the exact
  // centre line is not inside the fan.
  engine::Object* target = Enemy("target", upper->transform().position() + glm::normalize(barrel) * 12.0f +
                                               glm::vec3(0.5f, -0.7f, 0));
  Enemy("outside", upper->transform().position() - glm::normalize(barrel) * 3.0f);  // nearer, behind it
  const float rate = turret_->GetWeaponData()->Weapon_fire_rate();
  ASSERT_GT(rate, 0);
  // What its tree does each frame for 2 s: scan; with a target aim, and fire
  // once per shot interval. Answers the frames with a target and the shots.
  auto run = [&] {
    double sinceShot = 1e9;
    std::pair<int, int> seen{0, 0};
    for (int frame = 0; frame < 120; ++frame) {
      turret_->ChangeCannonState(Cs::S_Scan);
      if (turret_->ScanTarget()) {
        ++seen.first;
        turret_->ChangeCannonState(Cs::S_Aim);
        if (sinceShot >= 1.0 / rate) {
          turret_->ChangeCannonState(Cs::S_Fire);
          ++seen.second;
          sinceShot = 0;
        }
      }
      Step(1);
      sinceShot += 1.0 / 60.0;
    }
    return seen;
  };
  // The nearest enemy is chosen before the fan is checked, so the one behind at 3 units hides the
  // good target at 12 and no frame finds anything.
  EXPECT_EQ(run().first, 0);  // the nearest enemy is behind: nothing to shoot at
  level_.enemies.pop_back();
  const auto [found, fired] = run();
  EXPECT_EQ(found, 120);
  const glm::vec3 aim = upper->transform().rotation() * glm::vec3(0, -1, 0);
  const glm::vec3 want = glm::normalize(target->transform().position() - upper->transform().position());
  EXPECT_NEAR(glm::dot(glm::normalize(aim), want), 1.0f, 1e-4);
  // Two seconds at the given rate; a shot waits for a whole frame and the first comes at once, so
  // the count may be off by one or so.
  EXPECT_NEAR(fired, 2.0 * rate, 1.5);
  // Its bullets are partner hits.
  ASSERT_FALSE(Hits(target).taken.empty());
  EXPECT_EQ(Hits(target).taken[0].type, DamageType::PartnerBullet);
}

// A target killed between the scan and the shot leaves the spawner's live
// enemies: its falling body is neither aimed at nor shot at.
TEST_F(TurretTest, ATargetKilledSinceTheScanIsNeitherAimedAtNorShot) {
  engine::Object* upper = turret_->UpperPart();
  const glm::vec3 barrel = glm::normalize(upper->transform().rotation() * glm::vec3(0, -1, 0));
  engine::Object* target = Enemy("target", upper->transform().position() + barrel * 12.0f + glm::vec3(0.5f, -0.7f, 0));
  turret_->ChangeCannonState(Cs::S_Scan);
  ASSERT_EQ(turret_->ScanTarget(), target);
  // Kept to compare rotations: the dot product of two unit quaternions is 1 when they are equal.
  const glm::quat aimedBefore = upper->transform().rotation();
  // The scan has already stored this target, so aiming and firing must check it against the live
  // list again and not rely on the earlier result.
  level_.enemies.clear();  // killed; the body still stands where it fell
  turret_->ChangeCannonState(Cs::S_Aim);
  EXPECT_NEAR(glm::dot(aimedBefore, upper->transform().rotation()), 1.0f, 1e-6) << "aimed at the dead";
  turret_->ChangeCannonState(Cs::S_Fire);
  Step(30);
  EXPECT_TRUE(Hits(target).taken.empty());
  EXPECT_EQ(turret_->ScanTarget(), nullptr);
}

struct PointsCase {
  const char* name;
  const char* points;
  std::vector<int> active;
};

class CannonsManagerTest : public TurretTest, public testing::WithParamInterface<PointsCase> {};

TEST_P(CannonsManagerTest, TheLevelArmsTheTurretPointsItListsOnly) {
  const PointsCase& c = GetParam();
  engine::Object* cannons = engine::Object::Create("cannons");
  for (int tag = 1; tag <= 5; ++tag) {
    engine::Object* point = engine::Object::Create("cannon_" + std::to_string(tag), cannons);
    point->AddComponent<SceneCannon>()->m_tag = tag;
    engine::Object* t = engine::Resources::Instantiate("items/Cannon", point);
    // Every turret starts armed, so a point that the level doesn't list shows that it was really
    // disarmed.
    t->GetComponent<Cannon>()->Loaded(true);
  }
  // The points field lists tags split by "|"; -1 stands for none. The last field is the item given
  // to the turrets that are armed.
  SetLevel(std::string("1,1,1000,30,") + c.points + ",802");
  auto* manager = engine::Object::Create("Police")->AddComponent<CannonsManager>();
  manager->AddSceneCannons();
  // The map keeps an entry for each of the five points, also those switched off; the key is the
  // tag as text.
  ASSERT_EQ(manager->m_barriers.size(), 5u);
  for (int tag = 1; tag <= 5; ++tag) {
    SceneCannon* point = manager->m_barriers.at(std::to_string(tag)).get();
    const bool on = std::count(c.active.begin(), c.active.end(), tag) > 0;
    EXPECT_EQ(point->object()->activeSelf(), on) << tag;
    EXPECT_EQ(point->Turret()->Loaded(), on) << tag;
    if (on) {
      EXPECT_EQ(point->Turret()->ItemData().Item_ID(), "802") << tag;
    }
  }
}

// In "1|9" no point has tag 9: it is passed over and tag 1 is still armed.
INSTANTIATE_TEST_SUITE_P(Levels, CannonsManagerTest,
                         testing::Values(PointsCase{"None", "-1", {}}, PointsCase{"TwoAndFive", "2|5", {2, 5}},
                                         PointsCase{"UnknownPointSkipped", "1|9", {1}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
