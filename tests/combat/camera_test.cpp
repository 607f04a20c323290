// The battle camera, its rig and aim assist, camera moves and shakes, and
// the kill camera, on the battle scene "PlayScene_1" as the game loads it.
// Frames are 1/60 s; the random stream is seeded.
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "combat/action_fixture.h"
#include "combat/aim_roster.h"
#include "combat/camera/bullet_effect.h"
#include "combat/camera/camera_effects.h"
#include "combat/camera/camera_root_controller.h"
#include "combat/camera/fps_camera_controller.h"
#include "combat/combat_components.h"
#include "combat/player/player_data.h"
#include "combat/player/rotation.h"
#include "combat/player/role_controller.h"
#include "combat/shooting/shooting.h"
#include "engine/canvas_ui.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/physics/physics.h"
#include "engine/prefs.h"
#include "engine/render/render.h"
#include "framework/core/layers.h"
#include "framework/effects/effect_components.h"
#include "framework/events/event_name.h"
#include "framework/events/event_types.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "combat/services/battle_services.h"
#include "config/config_manager.h"
#include "profile/player_data_manager.h"

namespace {

using testing_support::EconomyTest;
using testing_support::RecordingScreens;

// The frame counts below are worked out from this step: 0.25 s is 15 frames and 0.5 s is 30, so
// changing it shifts the tests that count frames one by one.
constexpr double kFrame = 1.0 / 60.0;

// Loads the battle scene for each test and hands over its camera, rig and player as plain
// pointers, in a known state: normal view, field of view 48, slow motion off. The tests drive
// these components through direct calls or global events, step the world, and read the result back
// from the transforms and public fields.
class CameraTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    Layers::NameGameLayers();  // the masks below see the game's layers
    RegisterCombatComponents();
    // The sideways kick is drawn from this stream, so a fixed seed makes the tests that compare it
    // with zero repeatable.
    engine::Random::InitState(7);
    // The screens go into screens_ by address, so a test reads what was opened without any real
    // interface.
    GUIManager::SetImpl(std::make_unique<RecordingScreens>(&screens_));
    // Written before the scene loads, so that anything reading the profile while loading already
    // finds slot 1 filled. The scope tests later switch to this slot.
    profile().P_weaponData[1].m_weaponID = 1201001;  // a sniper rifle in slot 1
    // A fatal failure here leaves SetUp early, and gtest then skips the test body, so the bodies
    // may use the pointers below without checking them.
    ASSERT_TRUE(engine::SceneManager::LoadScene("PlayScene_1"));
    // Answers ahead of the scene's weapon switch.
    GlobalEventRegistry::Register(EventName::UIWeaponType, EventOwner(this), MethodTag("weaponType"),
                                  [this] { return static_cast<EN_WeaponTakeType>(weaponType_); });
    camObject_ = engine::Object::FindByName("Main Camera");
    rigObject_ = engine::Object::FindByName("CameraRoot");
    ASSERT_TRUE(camObject_ && rigObject_);
    cam_ = camObject_->GetComponent<FPSCameraController>();
    rig_ = rigObject_->GetComponent<CameraRootController>();
    data_ = engine::Object::FindByName("Police")->GetComponent<PlayerData>();
    ASSERT_TRUE(cam_ && rig_ && data_);
    Step(2);
    // Standing idle opened the scope view; the tests start from the normal view.
    cam_->CameraMoveThird();
    // No frame passes between closing the scope and these checks, so the flag has to change within
    // the call itself.
    ASSERT_FALSE(data_->m_IsFirst);
    ASSERT_EQ(Fov(), 48);
    // The capture starts last, so messages logged during loading are not among those a test
    // searches for.
    log_.emplace();
  }

  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, kFrame); }
  // Takes unscaled seconds. While timeScale is 0.8, a test that wants 0.25 s of game time has to
  // pass 0.25 / 0.8.
  void StepFor(double seconds) { engine::World::Get().StepFor(seconds, kFrame); }
  engine::Camera* camera() const { return camObject_->GetComponent<engine::Camera>(); }
  float Fov() const { return camera()->fieldOfView; }
  // Folds the Euler angles into a signed range, so a small upward pitch reads as -0.3 and not as
  // 359.7, and can be compared with signed expectations.
  glm::vec3 CamAngles() const { return FPSCameraController::Normalized(camObject_->transform().localEulerAngles()); }
  // Asks the player data on each call, so after ChangeWeapon it gives the newly held weapon. A
  // reference kept from before the change may belong to the other one.
  HeroWeaponData& Weapon() const { return *data_->WeaponData(); }

  // A fixed kick: every shot climbs `climb` degrees, turns sideways within `side`.
  void SetRecoil(float climb, float side, float backSpeed) {
    HeroWeaponData& w = Weapon();
    // Both ends of the climb get the same value, which takes the chance out of the kick's height.
    w.up_value = w.down_value = climb;
    w.shake_value = side;
    // High enough to keep the recoil limit out of the way. The test of the limit itself lowers it
    // again after calling this.
    w.max_value = 100;
    w.Weapon_recoil(1);
    // With 0 the view stays where the kick left it, so the kicks of several shots add up.
    w.back_speed = backSpeed;
  }

  std::vector<std::pair<std::string, int>> screens_;
  // The handler registered in SetUp reads this on each call, so assigning it changes the held
  // weapon type at once, with no new registration.
  int weaponType_ = 0;
  // These pointers are looked up once. A test that destroys one of the objects has to find or
  // create it again before using the helpers above, which read camObject_.
  engine::Object* camObject_ = nullptr;
  engine::Object* rigObject_ = nullptr;
  FPSCameraController* cam_ = nullptr;
  CameraRootController* rig_ = nullptr;
  PlayerData* data_ = nullptr;
  std::optional<engine::LogCapture> log_;
};

// ---- recoil -----------------------------------------------------------------------

TEST_F(CameraTest, TheKickClimbsOverThreeFramesAndReturnsAtBackSpeedThenSnaps) {
  SetRecoil(0.9f, 0, 0.25f);
  cam_->ShootFire();
  // The first reading is taken before any frame has run and must be 0: ShootFire starts the kick,
  // and the frames carry it out.
  std::vector<float> pitch{CamAngles().x};
  for (int i = 0; i < 6; ++i) {
    Step();
    pitch.push_back(CamAngles().x);
  }
  // 0.3 degrees up per frame, then back at 0.25 x 100 degrees per second.
  const float back = 0.25f * 100 / 60;
  const std::vector<float> expected{0, -0.3f, -0.6f, -0.9f, -0.9f + back, -0.9f + 2 * back, 0};
  ASSERT_EQ(pitch.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(pitch[i], expected[i], 1e-3) << "frame " << i;
  // The last step came within 0.08 degrees: snapped to the set-up angles exactly.
  EXPECT_TRUE(cam_->m_IsBackToNormal);
  EXPECT_EQ(camObject_->transform().localEulerAngles(), glm::vec3(0));
  EXPECT_EQ(cam_->m_shoot->m_shootCount, 1);  // restarts only past 3
}

// The shipped rifle returns at 3 x 100 degrees a second, 5 degrees a frame:
// wider than the kick. The return stops on the rest angle and snaps there
// instead of swinging across it every frame.
TEST_F(CameraTest, AReturnFasterThanTheKickStopsOnTheRestAngle) {
  SetRecoil(0.9f, 0, 3);
  cam_->ShootFire();
  Step(3);  // the kick
  ASSERT_NEAR(CamAngles().x, -0.9f, 1e-3);
  // One frame is enough to come back, since a step of 5 degrees exceeds the 0.9 left. The other
  // frames would show a view that swings past 0 and back.
  for (int i = 0; i < 10; ++i) {
    Step();
    EXPECT_GE(CamAngles().x, -0.9f - 1e-3f) << "frame " << i;
    EXPECT_LE(CamAngles().x, 1e-3f) << "frame " << i;
  }
  EXPECT_TRUE(cam_->m_IsBackToNormal);
  EXPECT_EQ(camObject_->transform().localEulerAngles(), glm::vec3(0));
}

TEST_F(CameraTest, TheFirstThreeShotsOfABurstNeverTurnSideways) {
  SetRecoil(0.3f, 2.0f, 0);
  std::vector<float> yaw;
  for (int shot = 0; shot < 4; ++shot) {
    cam_->ShootFire();
    // Three frames finish one kick, so each reading shows the whole turn of its shot before the
    // next one begins.
    Step(3);
    yaw.push_back(CamAngles().y);
  }
  EXPECT_EQ(yaw[0], 0);
  EXPECT_EQ(yaw[1], 0);
  EXPECT_EQ(yaw[2], 0);
  EXPECT_NE(yaw[3], 0);  // from the fourth shot on
  // The first three shots add no yaw, so the reading is the fourth shot's turn alone and stays
  // within the single range of 2 degrees.
  EXPECT_LE(std::abs(yaw[3]), 2.0f + 1e-3f);
}

TEST_F(CameraTest, ABurstStopsClimbingAtTheRecoilLimit) {
  SetRecoil(1.0f, 0, 0);
  // Has to follow SetRecoil, which writes 100 into the same field.
  Weapon().max_value = 2.5f;  // with recoil 1: at most 2.5 degrees above the set-up pitch
  for (int shot = 0; shot < 6; ++shot) {
    cam_->ShootFire();
    Step(3);
  }
  // Two kicks of 1; from -2 a third would reach |-2 - 1| = 3 > 2.5: no further climb.
  EXPECT_NEAR(CamAngles().x, -2.0f, 1e-3);
}

// ---- scope ------------------------------------------------------------------------

struct ScopeCase {
  // The zoom time in seconds. The second field is the same time in frames: 0.25 s x 60 = 15, and
  // 0.5 s x 60 = 30.
  float sensitivity;
  int framesToAimFov;
};

class ScopeTest : public CameraTest, public testing::WithParamInterface<ScopeCase> {};

TEST_P(ScopeTest, ZoomsToTheAimFovInSensitivitySecondsAndBack) {
  // Both settings are needed: the zoom asks for the weapon type through the event, while the aim
  // field of view comes from the data of the weapon in the slot.
  weaponType_ = 1;  // the sniper rifle is held
  data_->ChangeWeapon(1);
  ASSERT_EQ(Weapon().aim_fov, 20);
  cam_->sensitivity = GetParam().sensitivity;
  EXPECT_EQ(Fov(), 48);
  // The same call opens and closes the scope: this one opens it, and the one further down closes
  // it.
  cam_->CameraMoveFirst();
  EXPECT_TRUE(cam_->IsFirst());
  // Stops one frame short of the expected end. The view must still be wider than 20 here and at 20
  // one frame later, which pins the duration to the exact frame.
  Step(GetParam().framesToAimFov - 1);
  EXPECT_GT(Fov(), 20);
  Step();
  EXPECT_NEAR(Fov(), 20, 1e-3);
  Step(2);
  // The change flag is allowed a couple of frames after the zoom has arrived. Once it has cleared,
  // the field of view must be exactly 20 and no longer merely close to it.
  EXPECT_FALSE(cam_->m_ChangeCamera);
  EXPECT_EQ(Fov(), 20);
  // Closing: widened back to 48 within two thirds of 0.5 s, then 48 exactly.
  cam_->CameraMoveFirst();
  EXPECT_FALSE(cam_->IsFirst());
  // Two thirds of 0.5 s is 1/3 s, and the extra frame covers rounding in the step count.
  StepFor(1.0 / 3.0 + kFrame);
  EXPECT_NEAR(Fov(), 48, 1e-3);
  StepFor(0.3);
  EXPECT_EQ(Fov(), 48);
}

INSTANTIATE_TEST_SUITE_P(Sensitivities, ScopeTest,
                         testing::Values(ScopeCase{0.25f, 15}, ScopeCase{0.5f, 30}),
                         [](const auto& info) { return "frames" + std::to_string(info.param.framesToAimFov); });

TEST_F(CameraTest, TheRocketScopeUsesFifteenAndTheThirdViewWidensBack) {
  weaponType_ = 1;
  // With the argument 1 the scope narrows to 15 and not to the aim_fov of the weapon data, so no
  // weapon change is needed here.
  cam_->CameraMoveFirst(1);
  EXPECT_EQ(cam_->minFov, 15);
  EXPECT_FALSE(cam_->m_IsRPG);
  StepFor(0.5);
  EXPECT_EQ(Fov(), 15);
  cam_->CameraMoveThird();
  EXPECT_FALSE(cam_->IsFirst());
  StepFor(0.5);
  EXPECT_EQ(Fov(), 48);
}

TEST_F(CameraTest, WithoutTheSniperHeldTheScopeDoesNotZoomEachFrame) {
  weaponType_ = 0;
  cam_->CameraMoveFirst();
  // The rocket scope completes its zoom in this same time, so a view still at exactly 48 means no
  // zoom ran at all.
  StepFor(0.5);
  EXPECT_EQ(Fov(), 48);
}

// ---- explosions -------------------------------------------------------------------

TEST_F(CameraTest, ExplosionsSwingTheViewOnlyWithinTwentyFiveUnits) {
  const glm::vec3 rig = rigObject_->transform().position();
  // This explosion is half a unit beyond the limit and is sent first, while the flag is still
  // clear. After the nearer one the flag could no longer show that the far one was ignored.
  GlobalEventRegistry::Send(EventName::SHAKECAMERA, 1, rig + glm::vec3(0, 0, 25.5f));
  EXPECT_FALSE(cam_->m_isExplosion);
  GlobalEventRegistry::Send(EventName::SHAKECAMERA, 1, rig + glm::vec3(0, 0, 20));
  EXPECT_TRUE(cam_->m_isExplosion);
  EXPECT_EQ(cam_->ShakeValue, 0.75f);
  int reversals = 0;
  float last = cam_->ShakeValue;
  // The limit of 600 frames, ten seconds, turns a swing that does not die down into a failed check
  // and not an endless loop.
  for (int i = 0; i < 600 && cam_->m_isExplosion; ++i) {
    Step();
    // Counts the changes of sign. Two or more mean that the view swung through its rest angle and
    // back again, and did not just fade out on one side.
    if ((cam_->ShakeValue > 0) != (last > 0)) ++reversals;
    last = cam_->ShakeValue;
  }
  EXPECT_FALSE(cam_->m_isExplosion);
  EXPECT_GE(reversals, 2);
  EXPECT_EQ(camObject_->transform().localEulerAngles(), glm::vec3(0));
}

// ---- look -------------------------------------------------------------------------

struct LimitCase {
  float value, expected;
};

// Needs no scene, because limitValue is static and works on its arguments alone.
class LookLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(LookLimitTest, AnswersTheValueOrTheLimitWithOneWrap) {
  // The arguments after the value are the upper limit, the lower limit and the centre. A value
  // more than half a turn from the centre is first moved by 360: 330 becomes -30 and fits, -190
  // becomes 170 and is held at 60, 200 becomes -160 and is held at -60.
  EXPECT_NEAR(CameraRootController::limitValue(GetParam().value, 60, -60, 0), GetParam().expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(CentreZero, LookLimitTest,
                         testing::Values(LimitCase{80, 60}, LimitCase{330, -30}, LimitCase{-190, 60},
                                         LimitCase{30, 30}, LimitCase{-70, -60}, LimitCase{200, -60},
                                         LimitCase{359.6f, -0.4f}, LimitCase{60, 60}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(CameraTest, TheLookStepTurnsTheRigWithinItsLimits) {
  rig_->UpDateCameraRoot({0, 0});
  EXPECT_EQ(rigObject_->transform().localEulerAngles(), glm::vec3(0));
  // Gain 100 at speed 50: k = 200; yaw k x dx, pitch -0.5 k x dy.
  rig_->UpDateCameraRoot({0.1f, 0.1f});
  EXPECT_NEAR(rig_->m_RootAngle.y, 20, 1e-3);
  EXPECT_NEAR(rig_->m_RootAngle.x, -10, 1e-3);
  // The player data follows the rig's yaw, so code that reads the aim from there sees the same
  // angle.
  EXPECT_NEAR(data_->m_cureentOrAngles.y, 20, 1e-3);
  // Unlimited, the yaw would be 20 + 200 x 0.3 = 80 and the pitch -10 + 100 x 1 = 90, so both
  // steps end on their limits.
  rig_->UpDateCameraRoot({0.3f, -1.0f});  // past both limits of the scene (60 and 30)
  EXPECT_NEAR(rig_->m_RootAngle.y, 60, 1e-3);
  EXPECT_NEAR(rig_->m_RootAngle.x, 30, 1e-3);
  // With the scope open the gain is the weapon's aim angle.
  data_->SetIsFirst(true);
  rig_->UpDateCameraRoot({-0.1f, 0});
  EXPECT_EQ(rig_->m_DownAngle, Weapon().aim_angle);
  // The step starts from the limited 60 and not from the 80 that was asked for, so turning back
  // responds at once. The 2 is the speed factor at the default speed of 50.
  EXPECT_NEAR(rig_->m_RootAngle.y, 60 - 2 * Weapon().aim_angle * 0.1f, 1e-3);
}

TEST_F(CameraTest, TheLookSpeedIsStoredAsPlayerInfoTouchSen) {
  rig_->CameraMoveSpeed(73.6f);
  EXPECT_FLOAT_EQ(rig_->CameraMoveSpeed(), 73.6f);
  // The profile and the stored preference hold whole numbers, so 73.6 is cut to 73. This rig goes
  // on with 73.6 until another one reads the stored value.
  EXPECT_EQ(profile().P_playerinfo.m_TouchSen, 73);
  EXPECT_EQ(engine::Prefs::GetInt("PlayerInfo_m_TouchSen"), 73);
  // The new rig must have read the stored speed by the time AddComponent returns, as no frame runs
  // before the check.
  auto* other = engine::Object::Create("rig2")->AddComponent<CameraRootController>();
  EXPECT_EQ(other->CameraMoveSpeed(), 73);
  // At speed 73.6 the gain doubles every 50.
  rig_->UpDateCameraRoot({0.1f, 0});
  // 2 to the power 1.472 is about 2.77, so the yaw comes to about 27.7 degrees, well inside the
  // limit of 60 that would otherwise hide the gain.
  EXPECT_NEAR(rig_->m_RootAngle.y, 100 * std::pow(2.0f, 73.6f / 50) * 0.1f, 1e-3);
}

TEST_F(CameraTest, AStoredSpeedOfZeroKeepsTheDefault) {
  // Zero counts as nothing stored. Taken as a real speed, it would give the new rig 0 and not 50.
  profile().P_playerinfo.m_TouchSen = 0;
  auto* other = engine::Object::Create("rig2")->AddComponent<CameraRootController>();
  EXPECT_EQ(other->CameraMoveSpeed(), 50);
}

// ---- aim assist -------------------------------------------------------------------

class AimAssistTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    // The shared instance keeps only the address of this fixture's roster, so TearDown has to
    // clear it before the fixture is destroyed.
    combat::AimTargets::Instance().roster = &roster_;
  }
  void TearDown() override {
    combat::AimTargets::Instance().roster = nullptr;
    CameraTest::TearDown();
  }
  // Enemies are kept in the order they were added, and the tests rely on that when they index
  // roster_.enemies.
  combat::AimEnemy& AddEnemy(const std::string& name, glm::vec3 at, float hp = 100) {
    return roster_.Add(name, at, hp);
  }
  // A thin box, 1.5 wide, 4 high and 0.2 deep. Centred at eye height halfway to an enemy, it
  // covers the line between the two.
  engine::Object* Wall(glm::vec3 at, int layer = 0) {
    engine::Object* wall = engine::Object::Create("wall");
    wall->SetLayer(layer);
    wall->transform().SetPosition(at);
    wall->AddComponent<engine::BoxCollider>()->SetSize({1.5f, 4, 0.2f});
    return wall;
  }
  // The yaw of the view, degrees in -180..180.
  float ViewYaw() const {
    const glm::vec3 f = camObject_->transform().forward();
    // Zero looks along +z and positive angles turn toward +x. YawTo uses the same convention, so
    // the two can be compared directly.
    return glm::degrees(std::atan2(f.x, f.z));
  }
  // Height plays no part: an aim point at 1.6 and one on the floor give the same yaw.
  static float YawTo(const glm::vec3& from, const glm::vec3& to) {
    return glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
  }
  testing_support::AimRoster roster_;
};

TEST_F(AimAssistTest, TurnsTowardTheNearestVisibleEnemy) {
  // The farther enemy is added first, so an assist that simply took the first entry would turn to
  // the wrong side. Seen from the origin, it is about 6.4 units away and the nearer one about 3.9.
  AddEnemy("far", {-5, 0, 4});
  AddEnemy("near", {3, 0, 2.5f});
  Step(60);
  const glm::vec3 eye = camObject_->transform().position();
  EXPECT_NEAR(ViewYaw(), YawTo(eye, {3, 1.6f, 2.5f}), 0.5f);
  // The target is the enemy's hit point and not its root object. Index 1 is the second one added,
  // the nearer.
  EXPECT_EQ(rig_->m_TargetTransform.get(), roster_.enemies[1].hitPoint.get());
}

TEST_F(AimAssistTest, NeverAimsThroughACover) {
  AddEnemy("far", {-5, 0, 4});
  AddEnemy("near", {3, 0, 2.5f});
  Wall({1.5f, 1.6f, 1.25f});  // between the view and the nearer one
  Step(60);
  const glm::vec3 eye = camObject_->transform().position();
  // About -51 degrees: the assist must pass over the hidden enemy and take the visible one, not
  // stop at finding its first choice covered.
  EXPECT_NEAR(ViewYaw(), YawTo(eye, {-5, 1.6f, 4}), 0.5f);
}

// Only the layer "Default" hides an enemy from the assist: another enemy's
// body, a crate or the player's own cover in the line does not.
TEST_F(AimAssistTest, OnlyTheDefaultLayerHidesAnEnemy) {
  struct Case {
    const char* name;
    int layer;
    bool hides;
  };
  ASSERT_GE(Layers::Enemy(), 8);
  for (const Case& c : {Case{"Enemy", Layers::Enemy(), false}, Case{"Crate", Layers::Crate(), false},
                        Case{"PlayerCover", Layers::PlayerCover(), false}, Case{"Police", Layers::Police(), false},
                        Case{"Default", Layers::Default(), true}}) {
    SCOPED_TRACE(c.name);
    // Each case has to start from a straight view with no target. Otherwise the turn made in the
    // case before would count as a result of this one.
    rigObject_->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    rig_->m_TargetTransform.reset();
    rig_->aimStatus = CameraRootController::AssistAimStatus::Detect;
    roster_.enemies.clear();
    AddEnemy("near", {3, 0, 2.5f});
    engine::Object* wall = Wall({1.5f, 1.6f, 1.25f}, c.layer);
    Step(60);
    // The enemy stands at about 50 degrees, so a turn past 40 shows that the wall was ignored, and
    // a view still at 0 that it blocked the line.
    if (c.hides) EXPECT_NEAR(ViewYaw(), 0, 1e-3);
    else EXPECT_GT(ViewYaw(), 40);
    engine::Object::Destroy(wall);
    engine::Object::Destroy(roster_.enemies.back().root.get());
    // Lets the destroyed wall and enemy leave the world, so that the next case sees only its own.
    Step();
  }
}

TEST_F(AimAssistTest, IgnoresFallenEnemiesAndWaitsWhileTheBossIsIntroduced) {
  AddEnemy("fallen", {3, -600, 2.5f});
  Step(30);
  EXPECT_NEAR(ViewYaw(), 0, 1e-3);
  // The fallen enemy stays in the roster, so once the introduction is over the assist also has to
  // choose past it.
  AddEnemy("boss", {-3, 0, 3});
  roster_.boss = true;
  Step(30);
  EXPECT_NEAR(ViewYaw(), 0, 1e-3);
  roster_.boss = false;
  Step(60);
  // The boss stands equally far to the left and ahead, which makes -45 degrees.
  EXPECT_NEAR(ViewYaw(), -45, 0.5f);
}

TEST_F(AimAssistTest, TheStoredAssistAimSwitchTurnsItOff) {
  profile().SetIsAssistAim(false);
  AddEnemy("near", {3, 0, 2.5f});
  Step(60);
  EXPECT_NEAR(ViewYaw(), 0, 1e-3);
  EXPECT_FALSE(rig_->m_TargetTransform);
  // Switched on again with the scene still running: the assist has to read the setting as it goes,
  // not once at the start.
  profile().SetIsAssistAim(true);
  Step(60);
  EXPECT_GT(ViewYaw(), 40);
}

TEST_F(AimAssistTest, ADeadTargetIsDroppedAndThenAnotherFound) {
  AddEnemy("near", {3, 0, 2.5f}, 0);
  Step();
  // After dropping a target the assist rests in None, and does not go straight back to Detect.
  // That rest is the wait stepped through below.
  EXPECT_EQ(rig_->aimStatus, CameraRootController::AssistAimStatus::None);
  EXPECT_FALSE(rig_->m_TargetTransform);
  roster_.enemies[0].hp = 100;
  Step(15);  // the wait of 0.25 s before detecting again
  Step(60);
  EXPECT_GT(ViewYaw(), 40);
}

// A finger on the look area: one look step in each frame, as the area makes
// them while it is dragged.
class Finger final : public engine::Component {
 public:
  void Update() override {
    // The rig is assigned after AddComponent, so until then an update does nothing.
    if (rig) rig->UpDateCameraRoot(step);
  }
  CameraRootController* rig = nullptr;
  glm::vec2 step{0, 0};
};

// The assist has turned the view part of the way when a drag begins: each
// look step goes on from where the assist left the view (no jump back), the
// view follows the finger alone while it drags, and once the finger is up the
// assist turns the view to the enemy again.
TEST_F(AimAssistTest, ADragGoesOnFromTheAssistsTurnAndFollowsTheFingerAlone) {
  AddEnemy("near", {3, 0, 2.5f});
  const glm::vec3 eye = camObject_->transform().position();
  const float goal = YawTo(eye, {3, 1.6f, 2.5f});
  // Stops on the first frame past 10 degrees, while the assist is still turning. The bound of 60
  // frames ends the loop even if no turn happens.
  for (int f = 0; f < 60 && ViewYaw() < 10; ++f) Step();
  const float turned = ViewYaw();
  ASSERT_GT(turned, 10);
  // At least 10 degrees must be left to go, so that an assist still at work during the drag would
  // show up as a pull toward the enemy.
  ASSERT_LT(turned, goal - 10);
  rig_->OnDrag();
  Finger* finger = rigObject_->AddComponent<Finger>();
  finger->rig = rig_;
  // At the default speed a step is multiplied by 200, and 200 x 0.0005 is 0.1 degrees. The sign
  // turns the view away from the enemy, so the two movements cannot be mistaken for each other.
  finger->step = {-0.0005f, 0};  // 0.1 degrees a frame, away from the enemy
  float before = turned;
  for (int f = 0; f < 40; ++f) {
    Step();
    const float now = ViewYaw();
    EXPECT_NEAR(now, before - 0.1f, 0.02f) << "frame " << f;
    before = now;
  }
  EXPECT_NEAR(ViewYaw(), turned - 4.0f, 0.1f);
  // The finger has to go before the drop, or its look steps would go on working against the
  // assist.
  engine::Object::DestroyComponent(finger);
  rig_->OnDrop();
  Step(90);
  EXPECT_NEAR(ViewYaw(), goal, 1.0f);
}

// The scene replaced its camera: the assist works from the new one.
TEST_F(AimAssistTest, TheCameraIsFoundAgainAfterTheSceneReplacedIt) {
  Step(30);  // the assist has worked from the scene's camera
  const glm::vec3 local = camObject_->transform().localPosition();
  engine::Object::Destroy(camObject_);
  // The old camera must be gone before another of the same name is created, so that a lookup by
  // name cannot find the old one. From here on cam_ points to a destroyed component and must not
  // be used.
  Step();
  camObject_ = engine::Object::Create("Main Camera", rigObject_);
  camObject_->transform().SetLocalPosition(local);
  camObject_->AddComponent<engine::Camera>();
  AddEnemy("near", {3, 0, 2.5f});
  Step(60);
  const glm::vec3 eye = camObject_->transform().position();
  EXPECT_NEAR(ViewYaw(), YawTo(eye, {3, 1.6f, 2.5f}), 0.5f);
  EXPECT_EQ(rig_->m_TargetTransform.get(), roster_.enemies[0].hitPoint.get());
}

// ---- camera moves -----------------------------------------------------------------

TEST_F(CameraTest, ACameraRowMovesAndZoomsTheSecondCameraAndEndsAfterItsTime) {
  auto& manager = CameraManager::Instance();
  manager.CreateCamera(1);
  CameraAction* action = manager.m_cameraAction.get();
  ASSERT_NE(action, nullptr);
  engine::Camera* second = action->actionCamera();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->enabled());
  EXPECT_EQ(second->fieldOfView, 48);  // from the main camera
  engine::Object* marker = engine::Object::FindByName("Cam_1");
  ASSERT_NE(marker, nullptr);
  const float start = glm::distance(second->transform().position(), marker->transform().position());
  manager.playCameraAction();
  EXPECT_TRUE(second->enabled());
  EXPECT_FALSE(manager.GetActionIsOver());
  // The extra frame carries the zoom past its half second, so the field of view can be compared
  // exactly.
  StepFor(0.5 + kFrame);
  EXPECT_EQ(second->fieldOfView, 40);
  const float half = glm::distance(second->transform().position(), marker->transform().position());
  // Four fifths of the way lie behind the camera after a quarter of the time, so the move starts
  // fast and slows down toward the marker.
  EXPECT_LT(half, start * 0.2f);
  StepFor(1.4);
  EXPECT_LE(glm::distance(second->transform().position(), marker->transform().position()), 0.06f);
  EXPECT_LT(combat::AngleBetween(second->transform().rotation(), marker->transform().rotation()), 1.5f);
  // About 1.92 s have passed here and about 2.12 s after the next step, which places the end of
  // the row at around 2 s.
  EXPECT_FALSE(manager.GetActionIsOver());
  StepFor(0.2);
  EXPECT_TRUE(manager.GetActionIsOver());
  EXPECT_FALSE(second->enabled());
}

TEST_F(CameraTest, ACutRowJumpsAtOnceAndCountsAsOverAtOnce) {
  auto& manager = CameraManager::Instance();
  manager.CreateCamera(4);
  manager.playCameraAction();
  EXPECT_TRUE(manager.GetActionIsOver());  // disenableTime 0, though the camera stays on
  Step(2);
  engine::Camera* second = manager.m_cameraAction->actionCamera();
  engine::Object* marker = engine::Object::FindByName("Cam_1");
  EXPECT_EQ(second->transform().position(), marker->transform().position());
  EXPECT_EQ(second->fieldOfView, 35);
  EXPECT_TRUE(second->enabled());
}

TEST_F(CameraTest, RowsZeroAndMinusOne) {
  auto& manager = CameraManager::Instance();
  manager.CreateCamera(2);  // Enable 0: the target is the main camera itself
  // Has to be checked before the next CreateCamera, which replaces the action held by the manager.
  EXPECT_EQ(manager.m_cameraAction->m_TarObject.get(), camObject_);
  manager.CreateCamera(3);  // disabled
  manager.playCameraAction();
  EXPECT_TRUE(log_->Contains("DisAble !"));
  EXPECT_FALSE(manager.m_cameraAction->actionCamera()->enabled());
  manager.CreateCamera(99);  // no row: disabled as well
  EXPECT_EQ(manager.m_cameraAction->m_Enable, -1);
}

TEST_F(CameraTest, FadesReachTheirTargetAlpha) {
  auto& manager = CameraManager::Instance();
  manager.CreateCamera(1);
  CameraAction* action = manager.m_cameraAction.get();
  auto* image = action->m_backImage.get();
  ASSERT_NE(image, nullptr);
  action->CameraFadeIn();
  // Twelve frames are 0.2 s. Both the counter and the image must land exactly on the target, so
  // the fade has to stop on it and not merely come near.
  Step(12);
  EXPECT_EQ(action->m_curFadeAlpha, 1.0f);
  EXPECT_EQ(image->color.w, 1.0f);
  action->CameraFadeOut();
  Step(12);
  EXPECT_EQ(action->m_curFadeAlpha, 0.0f);
  EXPECT_EQ(image->color.w, 0.0f);
}

// ---- shakes -----------------------------------------------------------------------

TEST_F(CameraTest, ABigShakeWinsOverAMiddleOneOverASmallOne) {
  auto& shock = ShockScreenCtrl::Instance();
  // Shakes requested through the engine service must reach the same object this test watches.
  ASSERT_EQ(engine::Service<combat::ShockScreen>(), &shock);
  const glm::vec3 rest = camObject_->transform().localPosition();
  cam_->BeginDetlaShack();
  // The first argument identifies the shake and the second is its size, where the lower number
  // wins: 0 is big, 1 middle and 2 small.
  shock.AddShock(11, 2);  // small
  Step();
  EXPECT_EQ(shock.m_index, 2);
  ASSERT_TRUE(shock.m_shakeObject);
  EXPECT_EQ(shock.m_shakeObject->name(), "SmallShake");
  StepFor(0.1);
  shock.AddShock(12, 0);  // big takes over
  Step();
  EXPECT_EQ(shock.m_shakeObject->name(), "BigShake");
  StepFor(0.1);
  shock.AddShock(13, 1);  // middle waits
  Step();
  EXPECT_EQ(shock.m_shakeObject->name(), "BigShake");
  StepFor(0.2);
  EXPECT_NE(camObject_->transform().localPosition(), rest);  // the tremor follows the shake object
  // The big one ends 2.5 s after it began; the middle one takes over until its own end.
  StepFor(2.25);
  ASSERT_TRUE(shock.m_shakeObject);
  EXPECT_EQ(shock.m_shakeObject->name(), "MidShake");
  StepFor(0.2);
  EXPECT_EQ(shock.m_index, -1);
  shock.RemoveShock(13);
  // The position is compared exactly: the tremor may leave no small offset behind, or the offsets
  // would add up over many shakes.
  EXPECT_EQ(camObject_->transform().localPosition(), rest);
  EXPECT_FALSE(cam_->m_IsDeltaShack);
}

// ---- kill camera ------------------------------------------------------------------

TEST_F(CameraTest, TheKillCameraRidesTheBulletInSlowMotionAndRestoresTheCamera) {
  engine::Object* bullet = engine::Object::FindByName("LastBullet");
  ASSERT_NE(bullet, nullptr);
  auto* effect = bullet->GetComponent<BulletEffect>();
  ASSERT_TRUE(effect);
  // Noted before the shot, because the bullet leaves its parent for the flight and must come back
  // to this one.
  engine::Object* muzzle = bullet->parent();
  KillCameraLink link;
  EXPECT_TRUE(link.WillPlay());
  const int mask = camera()->cullingMask;
  // Without this bit set at the start, the check that the kill camera hides the layer would pass
  // without proving anything.
  ASSERT_TRUE(mask & (1 << 20));

  engine::Object* enemy = engine::Object::Create("enemy");
  std::vector<std::string> trace;
  std::vector<double> scales;
  // Registered for this one enemy, so it fires only if the camera sends the end to the object that
  // ENEMYTARGET named.
  GlobalEventRegistry::RegisterTarget(enemy, EventName::LASTBULLETEND, EventOwner(this), MethodTag("end"),
                                      [&](const std::any&) {
                                        trace.push_back("LASTBULLETEND");
                                        // Reads the scale at the moment the event arrives. The
                                        // value 0.2 expected below therefore has to be in force
                                        // before the event goes out.
                                        scales.push_back(engine::Time::timeScale());
                                      });
  const glm::vec3 hit = camObject_->transform().position() + glm::vec3(0, 0, 10);
  trace.push_back("BULLETTARGET");
  // The order matters: the hit point comes first, then the start of the ride, then the enemy that
  // is to be told of the end.
  GlobalEventRegistry::Send(EventName::BULLETTARGET, std::any(hit));
  trace.push_back("LASTBULLET");
  GlobalEventRegistry::Send(EventName::LASTBULLET);
  GlobalEventRegistry::Send(EventName::ENEMYTARGET, engine::Handle<engine::Object>(enemy));
  scales.push_back(engine::Time::timeScale());
  EXPECT_EQ(camObject_->parent(), bullet->FindChild("BulletCameraRoot"));
  EXPECT_EQ(Fov(), 30);
  EXPECT_FALSE(camera()->cullingMask & (1 << 20));
  EXPECT_TRUE(effect->m_IsMoveBullet);
  EXPECT_EQ(bullet->parent(), nullptr);  // flying free

  // Each frame of the flight; the end comes in the first frame within 0.25
  // units or in the first one that is farther than the frame before.
  std::vector<float> distances;
  // The frames are counted in unscaled time. At a scale of 0.01 the flight takes many of them,
  // hence the generous bound of 1200.
  for (int i = 0; i < 60 * 20 && trace.back() != "LASTBULLETEND"; ++i) {
    Step();
    // Adds the entry once, as the last entry is then no longer LASTBULLET. The trace keeps the
    // order of the stages and not their length.
    if (trace.back() == "LASTBULLET" && effect->m_IsMoveBullet) trace.push_back("flight");
    distances.push_back(effect->m_curDis);
  }
  ASSERT_EQ(trace, (std::vector<std::string>{"BULLETTARGET", "LASTBULLET", "flight", "LASTBULLETEND"}));
  ASSERT_GE(distances.size(), 2u);
  const float last = distances.back(), before = distances[distances.size() - 2];
  EXPECT_TRUE(last < 0.25f || last > before) << last << " after " << before;
  // The last distance is left out, because the flight may end on a frame where the bullet has just
  // passed the hit point and the distance grows again.
  for (size_t i = 1; i + 1 < distances.size(); ++i) EXPECT_LT(distances[i], distances[i - 1]);
  EXPECT_EQ(camObject_->parent(), rigObject_);
  EXPECT_EQ(bullet->parent(), muzzle);  // parked again
  ASSERT_EQ(scales.size(), 2u);
  EXPECT_DOUBLE_EQ(scales[0], 0.01);
  EXPECT_DOUBLE_EQ(scales[1], 0.2);
  // The 0.14 s run in game time, which at a scale of 0.2 takes 0.7 s of stepping. The rest is a
  // margin.
  StepFor(0.14 / 0.2 + 0.05);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "LASTBULLETEND"), 1);  // once
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1.0);
  EXPECT_EQ(camObject_->transform().localPosition(), cam_->m_TargetPosition);
  EXPECT_LT(glm::length(CamAngles()), 1e-3f);
  EXPECT_EQ(camera()->cullingMask, mask);  // the hidden layer is back
}

// Another user of the shared position lerp (starting its own, cancelling it)
// neither takes the kill camera's ride over nor stops it.
TEST_F(CameraTest, TheKillCamerasRideIsItsOwnLerp) {
  engine::Object* other = engine::Object::Create("other");
  const glm::vec3 hit = camObject_->transform().position() + glm::vec3(0, 0, 10);
  GlobalEventRegistry::Send(EventName::BULLETTARGET, std::any(hit));
  GlobalEventRegistry::Send(EventName::LASTBULLET);
  // The ride runs on a timer under its own key, so it can be told apart from the shared lerp
  // started next.
  ASSERT_TRUE(TimerUtil::IsPending(FPSCameraController::kBulletLerpStep));
  GameCommomHandle& shared = GameCommomHandle::GetInstance();
  shared.LerpPosition(other, glm::vec3(3, 0, 0), 1.0f, 0.0001f, [] {});
  // Cancelled before any frame has run, so the other object must still be at its start at the end
  // of the test.
  shared.CancelLerpPosition();
  EXPECT_TRUE(TimerUtil::IsPending(FPSCameraController::kBulletLerpStep));
  for (int i = 0; i < 120 && !cam_->m_IsLastBullet; ++i) Step();
  EXPECT_TRUE(cam_->m_IsLastBullet) << "the ride reached the bullet";
  EXPECT_LT(glm::distance(camObject_->transform().localPosition(), cam_->m_bulletPosiotion), 0.5f);
  EXPECT_EQ(other->transform().localPosition(), glm::vec3(0));
}

TEST_F(CameraTest, NoBulletNoKillCameraAndNoDivisionByAZeroDistance) {
  engine::Object::Destroy(engine::Object::FindByName("LastBullet"));
  // Lets the bullet really disappear before the link is asked about it.
  Step();
  KillCameraLink link;
  EXPECT_FALSE(link.WillPlay());
  GlobalEventRegistry::Send(EventName::BULLETTARGETDIS, 0.0f);
  // A turning speed derived from a distance of 0 must not become infinite or undefined, since it
  // would then spoil the camera's rotation.
  EXPECT_TRUE(std::isfinite(cam_->RotateSpeef));
  EXPECT_TRUE(log_->Contains("m_bulllet is null"));
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
  EXPECT_EQ(camObject_->parent(), rigObject_);
}

}  // namespace

namespace {

// ---- clips, feature look-at, close-up -------------------------------------------------

class RecordingRoster final : public combat::EnemyRoster {
 public:
  bool BossShow() override { return showing; }
  std::vector<combat::AimEnemy> ActiveEnemies() override { return {}; }
  void EndBossShow() override { showing = false; }
  // Starts out true, so a false after the clip can only come from a call to EndBossShow.
  bool showing = true;
};

TEST_F(CameraTest, ACameraClipPlaysOnItsRigThenOpensTheBattleScreen) {
  RecordingRoster roster;
  combat::AimTargets::Instance().roster = &roster;
  auto& manager = CameraManager::Instance();
  engine::Object* at = engine::Object::Create("at");
  at->transform().SetPosition({5, 0, 5});
  manager.PlayCamAnimation("Camera/Clips/BossIntro", at);
  engine::Object* rig = manager.m_CameraAnimationRoot.get();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->transform().position(), glm::vec3(5, 0, 5));
  EXPECT_FALSE(manager.GetActionIsOver());
  // Belongs to the clip's rig, which is gone once the clip is over, so it is read only while the
  // clip plays.
  engine::Object* close = rig->FindChild("CloseCamera");
  StepFor(1.0);
  EXPECT_NEAR(close->transform().localPosition().x, 0.2f, 0.05f);
  // The clip is still running after one second, so the battle screen must not have opened yet. It
  // comes with the end of the clip, before 2.1 s.
  EXPECT_TRUE(screens_.empty());
  StepFor(1.1);
  ASSERT_EQ(screens_.size(), 1u);
  EXPECT_EQ(screens_[0], (std::pair<std::string, int>{UINames::BATTLE_UI.key, 1}));
  EXPECT_FALSE(roster.showing);
  EXPECT_FALSE(manager.m_CameraAnimationRoot);
  EXPECT_TRUE(manager.GetActionIsOver());
  // The roster is local to this test, so the shared instance must let go of it before the function
  // returns.
  combat::AimTargets::Instance().roster = nullptr;
}

TEST_F(CameraTest, TheFeatureLookAtTurnsAndZoomsThenReturnsAndRemovesItself) {
  auto* feature = camObject_->AddComponent<CameraFeatureCtl>();
  const glm::vec3 point{10, -1.4f, 20};
  GlobalEventRegistry::Send(EventName::CAMERA_FEATURE_BEGIN, point);
  for (int i = 0; i < 600 && feature->rotate == CameraFeatureCtl::RoteType::RotTo; ++i) Step();
  EXPECT_EQ(feature->rotate, CameraFeatureCtl::RoteType::Wait);
  EXPECT_EQ(Fov(), 20);
  // The camera looks 3 units above the point it was sent: -1.4 + 3 gives a height of 1.6.
  const glm::vec3 to = point + glm::vec3(0, 3, 0) - camObject_->transform().position();
  EXPECT_LT(combat::AngleBetween(camObject_->transform().rotation(), combat::LookRotation(to)), 0.2f);
  GlobalEventRegistry::Send(EventName::CAMERA_FEATURE_END);
  Step();
  // The return takes a single frame and ends at 45, not at the 48 the scene started with. The
  // component has removed itself by then, so feature must not be used any more.
  EXPECT_EQ(Fov(), 45);
  EXPECT_LT(glm::length(CamAngles()), 1e-3f);
  EXPECT_EQ(camObject_->GetComponent<CameraFeatureCtl>(), nullptr);
}

TEST_F(CameraTest, TheTutorialCloseUpZoomsInShowsItsWordZoomsOutAndGivesTheSpeedBack) {
  // The scene's own rig and its line of text.
  engine::Object* rig = engine::Object::FindByName("CloseUpRoot");
  ASSERT_NE(rig, nullptr);
  auto* closeUp = rig->GetComponent<CloseUpManager>();
  ASSERT_NE(closeUp, nullptr);
  ASSERT_NE(rig->FindChild("Camera"), nullptr);
  engine::Object* canvas = engine::Object::FindByName("closeUpCanvas");
  ASSERT_NE(canvas, nullptr);
  engine::Object* text = canvas->Find("closeUpText");
  ASSERT_NE(text, nullptr);
  auto* label = text->GetComponent<engine::canvas::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(text->activeSelf());
  SetGuideStep(3);  // a step with a camera word
  std::vector<int> guide;
  GlobalEventRegistry::Register(EventText::GUIDE_START, EventOwner(this), MethodTag("guide"),
                                [&](int step) { guide.push_back(step); });
  bool crouch = false;
  GlobalEventRegistry::Register(EventName::CROUCH, EventOwner(this), MethodTag("crouch"),
                                [&](bool on) { crouch = on; });
  engine::Object* target = engine::Object::Create("target");
  target->transform().SetPosition({0, 0, 8});
  closeUp->StartCloseUp(target);
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 0.8);
  EXPECT_FALSE(engine::Object::FindByName("sceneUI"));
  engine::Camera* cam = rig->FindChild("Camera")->GetComponent<engine::Camera>();
  StepFor(0.25 / 0.8);
  // Halfway between 60 and 15 is 37.5, so the zoom runs evenly over half a second of game time.
  EXPECT_NEAR(cam->fieldOfView, 37.5f, 1.5f);
  StepFor(0.3 / 0.8);
  EXPECT_EQ(cam->fieldOfView, 15);
  EXPECT_TRUE(text->activeSelf());
  // The fallback "?" makes the check fail when the table has no such word, as the label would have
  // to show exactly that.
  EXPECT_EQ(label->text, config::ConfigManager::GetCsvData("guide").getById("3", "camera_word").value_or("?"));
  EXPECT_NE(label->text, "-1");
  StepFor(1.5 / 0.8);
  EXPECT_FALSE(text->activeSelf());
  StepFor(0.6 / 0.8);
  EXPECT_EQ(cam->fieldOfView, 60);
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1.0);
  EXPECT_NE(engine::Object::FindByName("sceneUI"), nullptr);
  EXPECT_EQ(guide, (std::vector<int>{42}));
  EXPECT_TRUE(crouch);
  EXPECT_EQ(profile().m_gameState, GameDefine::E_GameState::E_GamePlay);
}

// ---- victory and the sideways shift ---------------------------------------------------

TEST_F(CameraTest, VictoryWidensTheViewToItsUpperBoundAndTurnsTheRig) {
  // At the default speed this turns the rig by 40 degrees, which gives the victory something to
  // turn back.
  rig_->UpDateCameraRoot({0.2f, 0});
  camera()->fieldOfView = 20;
  cam_->minFov = 15;
  GlobalEventRegistry::Send(EventName::GAMESUCESS);
  StepFor(0.38);  // below 30: the zoom starts after 0.4 s
  EXPECT_EQ(Fov(), 20);
  // One second widening toward 50 (stopped at the upper bound), one second toward 30.
  float widest = 0;
  // 150 frames are 2.5 s, enough for the second of widening and the second after it. The widest
  // value has to be picked up on the way, as the view has narrowed again by the end.
  for (int i = 0; i < 150; ++i) {
    Step();
    widest = std::max(widest, Fov());
  }
  EXPECT_EQ(widest, 48);
  EXPECT_NEAR(Fov(), 30, 0.5f);
  const glm::vec3 e = FPSCameraController::Normalized(rigObject_->transform().localEulerAngles());
  EXPECT_NEAR(e.y, 0, 1.5f);   // turned back to the set-up yaw
  EXPECT_NEAR(e.x, -8, 0.5f);  // and pitched down for the celebration
}

TEST_F(CameraTest, TheThirdPersonViewShiftsSideways) {
  GlobalEventRegistry::Send(EventName::MOVEDIR, 1);
  // Ends as soon as the shift reports that it has arrived. Had the event started no shift, the
  // loop would not run and the position check below would fail at 0.
  for (int i = 0; i < 120 && cam_->m_IsCameraMove; ++i) Step();
  EXPECT_FALSE(cam_->m_IsCameraMove);
  EXPECT_NEAR(camObject_->transform().localPosition().x, -1.17f, 0.06f);
  GlobalEventRegistry::Send(EventName::MOVEDIR, -1);
  for (int i = 0; i < 120 && cam_->m_IsCameraMove; ++i) Step();
  EXPECT_NEAR(camObject_->transform().localPosition().x, 0, 0.06f);
  cam_->CameraMoveFirst();  // the scope view does not shift
  GlobalEventRegistry::Send(EventName::MOVEDIR, 1);
  // Checked without stepping, because the flag would be set by the event itself.
  EXPECT_FALSE(cam_->m_IsCameraMove);
}

}  // namespace
