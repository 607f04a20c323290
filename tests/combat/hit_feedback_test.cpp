/*
 * Checks what the player sees around hits and shots: side marks, the reborn effect, the laser
 * streak, the gun marker's answer and the saved character. The fixtures build the objects a
 * component works on, and the tests drive it through global events or direct calls such as Shoot.
 * Results are read back from image alpha, active flags and line points. Game time moves on through
 * Step and StepFor at 60 frames a second, so the order of hits and steps decides the timings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/combat_components.h"
#include "combat/economy_fixture.h"
#include "combat/player/gun_markers.h"
#include "combat/player/hit_feedback.h"
#include "config/config_manager.h"
#include "engine/canvas_ui.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/save_manager.h"

namespace {

using testing_support::EconomyTest;

class FeedbackTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    RegisterCombatComponents();
  }
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  void StepFor(double seconds) { engine::World::Get().StepFor(seconds, 1.0 / 60.0); }
};

// The five marks and a camera looking along +z.
class HitTipsTest : public FeedbackTest {
 protected:
  // The marks are created from left to right, which fixes the digit order of Shown, and start with
  // alpha 0. PlayerHitTips comes after them and the camera, so both exist when it starts.
  void SetUp() override {
    FeedbackTest::SetUp();
    camera_ = engine::Object::Create("Main Camera");
    for (const char* name : {"leftTwoTips", "leftOneTips", "middleTips", "rightOneTips", "rightTwoTips"}) {
      engine::Object* o = engine::Object::Create(name);
      o->AddComponent<engine::canvas::Image>()->color.w = 0;
      marks_.push_back(o->AddComponent<PlayerHitEffect>());
    }
    tips_ = engine::Object::Create("hitTips")->AddComponent<PlayerHitTips>();
    Step();
  }
  // Which marks show (alpha 1), left two to right two.
  std::string Shown() const {
    // Only an alpha of exactly 1 counts as shown, so a mark that has begun to fade already reads
    // as 0.
    std::string s;
    for (auto* m : marks_) s += m->GetComponent<engine::canvas::Image>()->color.w == 1.0f ? '1' : '0';
    return s;
  }
  // The enemy is placed before the event goes out, since the side is worked out while the event is
  // being sent.
  void HitFrom(const glm::vec3& at) {
    engine::Object* enemy = engine::Object::Create("enemy");
    enemy->transform().SetPosition(at);
    GlobalEventRegistry::Send(EventName::ENEMYHITPLAYER, engine::Handle<engine::Object>(enemy));
  }
  engine::Object* camera_ = nullptr;
  std::vector<PlayerHitEffect*> marks_;
  PlayerHitTips* tips_ = nullptr;
};

struct SideCase {
  const char* name;
  glm::vec3 enemy;
  const char* shown;
};

class HitSideTest : public HitTipsTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(HitSideTest, TheMarkIsChosenFromTheAttackersSide) {
  HitFrom(GetParam().enemy);
  EXPECT_EQ(Shown(), GetParam().shown);
}

// s = (camera - ahead) x (camera - enemy), normalised: its y grows as the enemy moves right.
INSTANTIATE_TEST_SUITE_P(Sides, HitSideTest,
                         ::testing::Values(SideCase{"StraightAhead", {0, 0, 20}, "00100"},
                                           SideCase{"SlightlyRight", {10, 0, 20}, "00010"},
                                           SideCase{"FarRight", {20, 0, 2}, "00001"},
                                           SideCase{"SlightlyLeft", {-10, 0, 20}, "01000"},
                                           SideCase{"FarLeft", {-20, 0, 2}, "10000"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The left mark is hit at 1.5 s and again at 2.1 s. At 3.7 s it is 2.2 s past the first hit but
// 1.6 s past the second, so it shows only because its timer restarted; at 4.2 s it is gone.
TEST_F(HitTipsTest, EachMarkFadesOnItsOwnTimerAndAHitRestartsIt) {
  HitFrom({0, 0, 20});
  StepFor(1.5);
  HitFrom({-20, 0, 2});
  EXPECT_EQ(Shown(), "10100");
  StepFor(0.6);  // the middle mark is past 2 s
  EXPECT_EQ(Shown(), "10000");
  HitFrom({-20, 0, 2});  // restarts the left mark
  StepFor(1.6);
  EXPECT_EQ(Shown(), "10000");
  StepFor(0.5);
  EXPECT_EQ(Shown(), "00000");
}

// The checks sit 0.1 s on either side of the limit, at 2.9 s and 3.1 s. Enabling the object again
// starts a full new three seconds.
TEST_F(FeedbackTest, TheRebornEffectShowsForThreeSecondsEachTimeItIsEnabled) {
  engine::Object* effect = engine::Object::Create("RebornEffect");
  effect->AddComponent<RebornEffect>();
  EXPECT_NEAR(engine::Transform::ToEuler(effect->transform().localRotation()).x, 270.0f, 1e-3);
  StepFor(2.9);
  EXPECT_TRUE(effect->activeSelf());
  StepFor(0.2);
  EXPECT_FALSE(effect->activeSelf());
  effect->SetActive(true);
  StepFor(2.9);
  EXPECT_TRUE(effect->activeSelf());
  StepFor(0.2);
  EXPECT_FALSE(effect->activeSelf());
}

// The tag is compared when the question is asked, so changing it needs no new registration.
// Destroying the gun removes its listener at once, without a frame in between.
TEST_F(FeedbackTest, OnlyAGunTaggedExactlyOneAnswers) {
  engine::Object* gun = engine::Object::Create("gun");
  auto* marker = gun->AddComponent<PlayerGun>();
  for (float tag : {0.5f, 2.0f, 0.0f}) {
    marker->m_tag = tag;
    EXPECT_EQ(GlobalEventRegistry::Ask(EventText::PlayerGun).get(), nullptr) << tag;
  }
  marker->m_tag = 1.0f;
  EXPECT_EQ(GlobalEventRegistry::Ask(EventText::PlayerGun).get(), gun);
  engine::Object::Destroy(gun);
  EXPECT_EQ(GlobalEventRegistry::ListenerCount(EventText::PlayerGun), 0u);
}

class LaserTest : public FeedbackTest {
 protected:
  void SetUp() override {
    FeedbackTest::SetUp();
    engine::Object* o = engine::Object::Create("Laser_Player");
    renderer_ = o->AddComponent<engine::Renderer>();
    renderer_->sharedMaterial = engine::MaterialNamed("laser");
    line_ = o->AddComponent<engine::LineRenderer>();
    laser_ = o->AddComponent<PlayerLaser>();
    Step();
  }
  engine::Object* Wall(float z) {
    engine::Object* wall = engine::Object::Create("wall");
    wall->transform().SetPosition({0, 0, z});
    wall->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 0.0f + 1.0f});
    return wall;
  }
  engine::Renderer* renderer_ = nullptr;
  engine::LineRenderer* line_ = nullptr;
  PlayerLaser* laser_ = nullptr;
};

// The flash length differs per laser, between 0.2 and 0.35 s. A wait of 0.4 s outlasts any of
// them, and the wait after the shot uses the laser's own value plus 0.05 s.
TEST_F(LaserTest, TheStreakShowsAfterEveryShotForItsOwnFlashLength) {
  EXPECT_GE(laser_->m_enableTimeC, 0.2f);
  EXPECT_LE(laser_->m_enableTimeC, 0.35f);
  StepFor(0.4);
  EXPECT_FALSE(line_->enabled());
  laser_->Shoot(false);  // the argument is not read
  Step();
  EXPECT_TRUE(line_->enabled());
  EXPECT_FLOAT_EQ(line_->startWidth, laser_->minWidth);
  EXPECT_FLOAT_EQ(line_->endWidth, laser_->minWidth);
  StepFor(laser_->m_enableTimeC + 0.05);
  EXPECT_FALSE(line_->enabled());
}

// A hit at 10 puts the line's end at 10 x 64 = 640 and the noise scale at 10 x 10.1 = 101. The
// miss moves the end to 200 but leaves both textures at the scale of the hit.
TEST_F(LaserTest, AHitEndsTheLineThereAndAMissDrawsItTo200KeepingTheLastScale) {
  engine::Object* wall = Wall(10.5f);  // its near face at 10
  laser_->Shoot(true);
  Step();
  EXPECT_NEAR(line_->GetPosition(1).z, 10.0f * 64.0f, 1e-2);
  const glm::vec2 scale = renderer_->sharedMaterial->texture("_NoiseTex").scale;
  EXPECT_NEAR(scale.x, 10.0f * 10.1f, 1e-2);
  engine::Object::Destroy(wall);
  Step();
  laser_->Shoot(true);
  Step();
  EXPECT_FLOAT_EQ(line_->GetPosition(1).z, 200.0f);
  EXPECT_EQ(renderer_->sharedMaterial->texture("_NoiseTex").scale, scale);
  EXPECT_EQ(renderer_->sharedMaterial->texture().scale, scale);
}

struct ChoiceCase {
  const char* name;
  int saved;
  const char* active;
};

class CharacterChoiceTest : public FeedbackTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(CharacterChoiceTest, OnlyTheSavedCharacterIsActive) {
  SaveManager::Instance().SetCharacterId(GetParam().saved);
  // Holds back waking until Awaken, so the names are filled in before PlayerManager acts on them.
  engine::World::ConstructionScope hold;
  engine::Object* root = engine::Object::Create("players");
  for (const char* n : {"hero_0", "hero_1", "hero_2"}) engine::Object::Create(n, root);
  root->AddComponent<PlayerManager>()->m_playerNames = {"hero_0", "hero_1", "hero_2"};
  engine::World::Get().Awaken(root);
  std::string active;
  for (engine::Object* c : root->children()) active += c->activeSelf() ? '1' : '0';
  EXPECT_EQ(active, GetParam().active);
}

// Ids outside 0 to 2 match no child, so 3 and -1 leave all three heroes inactive.
INSTANTIATE_TEST_SUITE_P(Saved, CharacterChoiceTest,
                         ::testing::Values(ChoiceCase{"First", 0, "100"}, ChoiceCase{"Last", 2, "001"},
                                           ChoiceCase{"PastTheList", 3, "000"}, ChoiceCase{"Negative", -1, "000"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedbackTest, EveryGunOfTheTablesHasAModelTemplate) {
  const auto& weapons = config::ConfigManager::GetCsvData("wpnConfig");
  // An empty table would let the loop below pass without a single check.
  ASSERT_GT(weapons.num(), 0);
  for (int i = 0; i < weapons.num(); ++i) {
    const std::string path = "items/" + weapons.get(i, "wpn_model").value_or("");
    EXPECT_TRUE(engine::Resources::Declares(path, "MeshRenderer")) << path;
  }
  EXPECT_TRUE(engine::Resources::Declares("items/RPG_Gun", "RPGGun"));
}

}  // namespace
