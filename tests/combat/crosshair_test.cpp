// The crosshair's aim probe and fire crosshair, the camera tuning panel and
// the small scene components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/camera/crosshair.h"
#include "combat/camera/debug_ui_manager.h"
#include "combat/camera/camera_root_controller.h"
#include "combat/camera/fps_camera_controller.h"
#include "combat/combat_components.h"
#include "combat/economy_fixture.h"
#include "combat/physics/collider_cache.h"
#include "combat/player/player_data.h"
#include "engine/canvas_ui.h"
#include "engine/engine.h"
#include "engine/layers.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "framework/core/layers.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/debug_overlays.h"
#include "profile/player_data_manager.h"

namespace {

using testing_support::EconomyTest;


// Puts a probe at eye height, looking along +z from x 0, and records the untargeted colour and
// sight events in order. The vectors are not cleared during a test, so expectations list the
// reports since SetUp.
class CrosshairTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    RegisterCombatComponents();
    Layers::NameGameLayers();
    GlobalEventRegistry::Register(EventText::SetCrosshairColor, EventOwner(this), MethodTag("color"),
                                  [this](bool on) { colors_.push_back(on); });
    GlobalEventRegistry::Register(EventName::SIGHTENEMY, EventOwner(this), MethodTag("sight"),
                                  [this](int v) { sights_.push_back(v); });
    sight_ = engine::Object::Create("sight");
    sight_->transform().SetPosition({0, 1.6f, 0});
    probe_ = sight_->AddComponent<CrossHairSight>();
    Step(4);  // the first scan comes 0.1 s after the first frame: midway through the next Scan()
  }
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  // Six frames at 60 a second make 0.1 s, one scan interval, so a call takes in a single scan. The
  // four frames of SetUp keep that scan away from the call's edges, where rounding could move it
  // into the next call.
  void Scan() { Step(6); }
  // A unit cube centred on the given point, so its near face lies 0.5 before it: a centre at z 10
  // stops the aim at 9.5.
  engine::Object* Box(const std::string& name, glm::vec3 at, int layer, engine::Object* root = nullptr) {
    engine::Object* o = engine::Object::Create(name, root);
    o->transform().SetPosition(at);
    o->SetLayer(layer);
    o->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    return o;
  }
  glm::vec3 Aim() { return GlobalEventRegistry::Ask(EventName::GETSIGHTPOINT); }

  engine::Object* sight_ = nullptr;
  CrossHairSight* probe_ = nullptr;
  std::vector<bool> colors_;
  std::vector<int> sights_;
};

// The off colour is sent on each scan and not just on a change, so two scans give two false
// entries. Without a hit the aim point falls back to 600 units along the view.
TEST_F(CrosshairTest, OpenSkyAimsSixHundredAheadAndEveryScanReportsOff) {
  Scan();
  Scan();
  EXPECT_EQ(colors_, (std::vector<bool>{false, false}));
  EXPECT_TRUE(sights_.empty());
  EXPECT_NEAR(glm::distance(Aim(), glm::vec3(0, 1.6f, 600)), 0, 1e-3);
}

TEST_F(CrosshairTest, EntersAnEnemyAndKeepsReportingTheLeaveWhileItExists) {
  engine::Object* enemy = engine::Object::Create("enemy");
  engine::Object* head = Box("head", {0, 1.6f, 10}, Layers::Enemy(), enemy);
  // The ray meets the child's collider while the told listener sits on the root; the cache entry
  // ties the two together.
  ColliderCache::Instance().Add(head, enemy);
  std::vector<int> told;
  GlobalEventRegistry::RegisterTarget(enemy, EventName::SIGHTENEMY, EventOwner(this), MethodTag("told"),
                                      [&](int v) { told.push_back(v); });
  int guide = 0;
  GlobalEventRegistry::Register(EventText::GUIDE_FINISH, EventOwner(this), MethodTag("guide"),
                                [&](int step) { guide += step == 6; });
  Scan();
  EXPECT_EQ(colors_, (std::vector<bool>{true}));
  EXPECT_EQ(told, (std::vector<int>{1}));
  EXPECT_EQ(sights_, (std::vector<int>{1}));
  EXPECT_EQ(guide, 1);
  EXPECT_NEAR(Aim().z, 9.5f, 1e-3);
  // At x 5 the cube spans 4.5 to 5.5, clear of the ray at x 0. The two scans that follow each send
  // another 0, to the enemy's own listener as well as to the untargeted one.
  head->transform().SetPosition({5, 1.6f, 10});  // the aim leaves it
  Scan();
  Scan();
  EXPECT_EQ(told, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(sights_, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(colors_, (std::vector<bool>{true, false, false}));
  engine::Object::Destroy(enemy);
  Scan();
  EXPECT_EQ(sights_.size(), 3u);  // gone: no more zeros
}

TEST_F(CrosshairTest, RocketsPassThroughAndWallsStopTheAim) {
  Box("rocket", {0, 1.6f, 8}, Layers::RPG());
  Scan();
  EXPECT_EQ(colors_, (std::vector<bool>{false}));
  EXPECT_NEAR(Aim().z, 600, 1e-3);
  EXPECT_FALSE(GlobalEventRegistry::Ask(EventName::ISFLOOR));
  // Centred at z 6, the cube ends the aim at 5.5 and also turns the ISFLOOR answer from false to
  // true.
  Box("floor", {0, 1.6f, 6}, Layers::Floor());
  Scan();
  EXPECT_NEAR(Aim().z, 5.5f, 1e-3);
  EXPECT_TRUE(GlobalEventRegistry::Ask(EventName::ISFLOOR));
}

TEST_F(CrosshairTest, DebrisDoesNotStopTheAim) {
  Box("debris", {0, 1.6f, 8}, Layers::Debris());
  Scan();
  EXPECT_NEAR(Aim().z, 600, 1e-3);
  EXPECT_TRUE(sights_.empty());
}

TEST_F(CrosshairTest, TheSidewaysNudgeWorksOnlyInTheScopeView) {
  engine::Object* enemy = engine::Object::Create("enemy");
  Box("head", {0.4f, 1.6f, 10}, Layers::Enemy(), enemy);  // only the right probe finds it
  auto* rigObject = engine::Object::Create("CameraRoot");
  auto* rig = rigObject->AddComponent<CameraRootController>();
  auto* player = engine::Object::Create("Police")->AddComponent<PlayerData>();
  GlobalEventRegistry::Register(EventName::GETPLAYERDATA, EventOwner(this), MethodTag("data"),
                                [player] { return engine::Handle<PlayerData>(player); });
  probe_->m_camera = rig;
  probe_->m_playerData = player;
  // One frame, the fifth since the probe was made, still falls short of the first scan. The
  // expectations on sights_ therefore depend on the slip events alone.
  Step();
  GlobalEventRegistry::Send(EventName::UIRIGHTSLIP, true);
  EXPECT_TRUE(sights_.empty());  // scope closed
  player->SetIsFirst(true);
  rig->m_playerData = player;
  GlobalEventRegistry::Send(EventName::UILEFTSLIP, false);
  EXPECT_TRUE(sights_.empty());
  // The report comes out of the Send itself, with no frame stepped in between. The look step works
  // out at about -0.0023, which makes the rig's y angle negative.
  GlobalEventRegistry::Send(EventName::UIRIGHTSLIP, true);
  EXPECT_EQ(sights_, (std::vector<int>{1}));
  // Turned toward the right by the look step of (0.15 x -20) / 1280.
  EXPECT_LT(rig->m_RootAngle.y, 0);
}

// ---- fire crosshair ---------------------------------------------------------------

class FireCrosshairTest : public EconomyTest {
 protected:
  // The effect is added after its arms, the hit marker and the GETPLAYERDATA answer exist, so what
  // it looks up when it starts is already there. The weapon's numbers are changed on the player's
  // own record after that first frame.
  void SetUp() override {
    EconomyTest::SetUp();
    RegisterCombatComponents();
    player_ = engine::Object::Create("Police")->AddComponent<PlayerData>();
    player_->initAll(profile().P_playerData, profile().P_weaponData);
    GlobalEventRegistry::Register(EventName::GETPLAYERDATA, EventOwner(this), MethodTag("data"),
                                  [this] { return engine::Handle<PlayerData>(player_); });
    engine::Object* root = engine::Object::Create("FireCrosshair");
    engine::Object* image = engine::Object::Create("CrosshairImage", root);
    for (const char* arm : {"crossFireLeft", "crossFireRight", "crossFireUp", "crossFireDown"})
      engine::Object::Create(arm, image);
    hit_ = engine::Object::Create("CrossFireHit", image);
    hit_->AddComponent<engine::canvas::RectTransform>();
    hit_->AddComponent<engine::canvas::Image>();
    hit_->SetActive(false);
    fx_ = root->AddComponent<FireCrosshairEffect>();
    Step();
    HeroWeaponData& w = *player_->WeaponData();
    w.Weapon_accuracy(0.8f);
    w.para_2 = 0.6f;  // spread 0.2 x 0.6 x 0.5 = 0.06
    w.Weapon_fire_rate(10);
    w.increase_spped = 2;
    w.decrease_speed = 1;
  }
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  // The arms' current distance, which changes over the frames; m_spread is the limit it heads for.
  float Spread() { return GlobalEventRegistry::Ask(EventName::GETCROSSHAIRDISTANCE); }
  PlayerData* player_ = nullptr;
  engine::Object* hit_ = nullptr;
  FireCrosshairEffect* fx_ = nullptr;
};

// Thirty shots, one a frame, last half a second and let the arms reach the limit of (1 - 0.8) x
// 0.6 x 0.5 = 0.06. They may overshoot by a step, so the accepted band is 0.05 to 0.06 + 0.04 +
// 0.0001 = 0.1001.
TEST_F(FireCrosshairTest, ShotsSpreadTheArmsToTheWeaponsLimitAndTheyDriftBack) {
  EXPECT_EQ(Spread(), 0);
  for (int i = 0; i < 30; ++i) {
    fx_->FireEffect();
    Step();
  }
  EXPECT_NEAR(fx_->m_spread, 0.06f, 1e-5);
  EXPECT_GT(Spread(), 0.05f);
  EXPECT_LT(Spread(), 0.06f + 2.0f * 0.02f + 1e-4f);  // stops within one step past the limit
  // A second without shots. The arms need not stop exactly at zero, so the bound is 0.02 / 2 +
  // 0.0001 = 0.0101.
  Step(60);
  EXPECT_LT(Spread(), 0.02f / 2 + 1e-4f);  // back to rest within one return step
}

// Accuracy 1 makes the limit (1 - 1) x 0.6 x 0.5 = 0, so the arms stay at rest. The kick runs
// separately from the spread: m_scaleTime is a moment on the engine clock and still lies ahead
// after the last shot.
TEST_F(FireCrosshairTest, AFullyAccurateWeaponNeverMovesTheArms) {
  player_->WeaponData()->Weapon_accuracy(1);
  for (int i = 0; i < 10; ++i) {
    fx_->FireEffect();
    Step();
  }
  EXPECT_EQ(Spread(), 0);
  EXPECT_GT(fx_->m_scaleTime, engine::Time::time());  // the kick is still extended
}

// The marker appears inside the Send, before a frame has passed. By twelve frames, 0.2 s after the
// shot, the kick has ended and taken the marker with it.
TEST_F(FireCrosshairTest, TheHitMarkerShowsOnAHitAndHidesWhenTheKickEnds) {
  fx_->FireEffect();
  GlobalEventRegistry::Send(EventName::PLAYER_GUN_ENEMY);
  EXPECT_TRUE(hit_->activeSelf());
  Step(2);
  EXPECT_GT(hit_->GetComponent<engine::canvas::RectTransform>()->sizeDelta.x, 56);
  Step(10);
  EXPECT_FALSE(hit_->activeSelf());
}

TEST_F(FireCrosshairTest, TheCrosshairHidesOnVictory) {
  engine::Object* root = engine::Object::Create("Crosshair");
  auto* tint = root->AddComponent<CrosshairColorChange>();
  GlobalEventRegistry::Send(EventName::GAMESUCESS);
  EXPECT_FALSE(root->activeSelf());
  tint->crossHair({1, 0, 0, 1});  // without images nothing to tint, and no fault
}

// ---- tuning panel and small components ------------------------------------------------

class TuningTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    RegisterCombatComponents();
    engine::Object* rigObject = engine::Object::Create("CameraRoot");
    rig_ = rigObject->AddComponent<CameraRootController>();
    engine::Object* camObject = engine::Object::Create("Main Camera", rigObject);
    camObject->AddComponent<engine::Camera>();
    cam_ = camObject->AddComponent<FPSCameraController>();
    engine::World::Get().StepFrames(1, 1.0 / 60.0);
  }
  CameraRootController* rig_ = nullptr;
  FPSCameraController* cam_ = nullptr;
};

#if defined(SP_DEVELOPMENT_BUILD)
// The number in a control's name picks the setting, whatever the prefix. Angles and field of view
// lose their fraction, 37.9 becoming 37 and not 38, while sensitivity keeps 0.75. Setting 1 goes
// to two places: the rig keeps 64.5 and m_TouchSen gets 64.
TEST_F(TuningTest, DigitsSelectStepsAndSettings) {
  EXPECT_TRUE(kDevelopmentBuild);
  EXPECT_EQ(DebugUIManager::GetEditorDefaultInfo("Slider_4"), "10");
  EXPECT_EQ(DebugUIManager::GetEditorDefaultInfo("Slider_6"), "0.5");
  EXPECT_EQ(DebugUIManager::GetEditorDefaultInfo("Slider"), "");
  DebugUIManager::SetGameInfo("Slider_4", 37.9f);
  EXPECT_EQ(rig_->m_DownAngle, 37);
  DebugUIManager::SetGameInfo("value_23", 33.7f);  // both field-of-view bounds
  EXPECT_EQ(cam_->maxFov, 33);
  EXPECT_EQ(cam_->minFov, 33);
  DebugUIManager::SetGameInfo("Slider_6", 0.75f);
  EXPECT_EQ(cam_->sensitivity, 0.75f);
  DebugUIManager::SetGameInfo("Slider_1", 64.5f);
  EXPECT_EQ(rig_->CameraMoveSpeed(), 64.5f);
  EXPECT_EQ(PlayerDataManager::GetInstance().P_playerinfo.m_TouchSen, 64);
}

// The name of the panel's child is the key. The first frame gives the overlay its step, 10; the
// text 80 written to the overlay reaches the rig as a number on the next frame.
TEST_F(TuningTest, ThePanelPassesStepsToTheOverlaysAndTheirValuesToTheCameras) {
  engine::Object* panel = engine::Object::Create("TuningPanel");
  engine::Object::Create("value_5", panel);
  panel->AddComponent<CameraTuningPanel>();
  engine::World::Get().StepFrames(1, 1.0 / 60.0);
  EXPECT_EQ(DebugPanelInfo::Instance().GetEditorDefaultInfo("value_5"), "10");
  DebugPanelInfo::Instance().SetGameInfo("value_5", "80");
  engine::World::Get().StepFrames(1, 1.0 / 60.0);
  EXPECT_EQ(rig_->m_UpAngle, 80);
}
#endif

TEST_F(TuningTest, RotateSpinsAtAHundredDegreesASecond) {
  engine::Object* o = engine::Object::Create("spinner");
  o->AddComponent<Rotate>();
  // Thirty frames are 0.5 s, and 0.5 x 100 gives 50 degrees.
  engine::World::Get().StepFrames(30, 1.0 / 60.0);
  EXPECT_NEAR(o->transform().eulerAngles().y, 50, 0.01);
}

// The template's scale of 2 and the point's offset make the reset visible: the child ends with
// local position 0 and scale 1. Asking for the same template again returns the child already
// there, and the last call, which names no template, destroys it.
TEST_F(TuningTest, TheAttachPointKeepsOneChild) {
  engine::World::Get().scenes().AddTemplate("test/Marker",
                                            *engine::Value::ParseJson(R"({"name": "Marker", "scale": [2, 2, 2]})"));
  engine::Object* point = engine::Object::Create("point");
  point->transform().SetPosition({1, 2, 3});
  auto* attach = point->AddComponent<CustomPoint>();
  engine::Object* first = attach->Attach("test/Marker");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent(), point);
  EXPECT_EQ(first->transform().localPosition(), glm::vec3(0));
  EXPECT_EQ(first->transform().localScale(), glm::vec3(1));
  EXPECT_EQ(attach->Attach("test/Marker"), first);
  EXPECT_EQ(attach->Attach(""), nullptr);
  EXPECT_TRUE(first->destroyed());
}

}  // namespace
