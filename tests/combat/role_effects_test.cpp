// The hurt overlay, the effects on the player and the partner's muzzle flash.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/combat_components.h"
#include "combat/player/role_effects.h"
#include "combat/services/battle_services.h"
#include "combat/ui/hp_progress_update.h"
#include "combat/shooting/shooting.h"
#include "engine/canvas_ui.h"
#include "engine/engine.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "support/world_fixture.h"

namespace {

using engine::Object;
using Effect = GameDefine::E_EffectType;

// Health bar whose percentage is set directly, so the overlay's threshold can be tried without a
// player losing hit points.
class FixedHp final : public HPProgressUpdate {
 public:
  float GetHpPercent() const override { return percent; }
  float percent = 100;
};

// The overlay depends on the bar's percentage and on hurt events; its image's alpha is the output
// that the tests read. The bar is made before the overlay, and one 20 ms frame starts both before
// a test acts.
class HurtOverlayTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    RegisterCombatComponents();
    bar_ = Object::Create("hpProgress")->AddComponent<FixedHp>();
    Object* overlay = Object::Create("hurt");
    image_ = overlay->AddComponent<engine::canvas::Image>();
    image_->color = {1, 1, 1, 0};
    effect_ = overlay->AddComponent<PlayerHurtEffect>();
    Run(0.02);
  }
  float Alpha() const { return image_->color.w; }
  // Steps `seconds` of 20 ms frames (one physics step each) and keeps the alphas seen.
  std::vector<float> Run(double seconds) {
    std::vector<float> seen;
    // The small margin keeps rounding in the summed 0.02 steps from adding a frame, so 1.0 s gives
    // 50 samples.
    for (double t = 0; t < seconds - 1e-9; t += 0.02) {
      Step(1, 0.02);
      seen.push_back(Alpha());
    }
    return seen;
  }
  // Exact equality works because the fade is clamped: at 0.08 a step, 12 steps reach 0.96 and the
  // 13th ends at 1 and not at 1.04.
  static int Peaks(const std::vector<float>& alphas) {
    return static_cast<int>(std::count(alphas.begin(), alphas.end(), 1.0f));
  }

  FixedHp* bar_ = nullptr;
  engine::canvas::Image* image_ = nullptr;
  PlayerHurtEffect* effect_ = nullptr;
};

struct OverlayCase {
  const char* name;
  float percent;
  bool hit;
  bool shown;
};

class HurtOverlayCases : public HurtOverlayTest, public testing::WithParamInterface<OverlayCase> {};

TEST_P(HurtOverlayCases, ShowsOnlyWhenLowOrHit) {
  bar_->percent = GetParam().percent;
  // The hit is sent before the frames run, so the 0.4 s fall inside its half-second flash.
  if (GetParam().hit) GlobalEventRegistry::Send(EventName::PLAYER_HURT);
  const auto seen = Run(0.4);
  EXPECT_EQ(*std::max_element(seen.begin(), seen.end()) > 0, GetParam().shown);
}

// Thirty percent itself is not low: 30 stays hidden and 29.5 shows. A hit shows the overlay at
// both healths tried.
INSTANTIATE_TEST_SUITE_P(Health, HurtOverlayCases,
                         testing::Values(OverlayCase{"Full", 100, false, false},
                                         OverlayCase{"ThirtyExactly", 30, false, false},
                                         OverlayCase{"JustBelowThirty", 29.5f, false, true},
                                         OverlayCase{"FullButHit", 100, true, true},
                                         OverlayCase{"ThirtyAndHit", 30, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HurtOverlayTest, LowHealthPulsesInQuarterSecondFades) {
  bar_->percent = 10;
  const auto seen = Run(1.0);
  // In and out about every half second: opaque twice, invisible in between.
  EXPECT_EQ(Peaks(seen), 2);
  const auto first = std::find(seen.begin(), seen.end(), 1.0f);
  const auto second = std::find(first + 1, seen.end(), 1.0f);
  // An exact 0 between the peaks proves a full fade out, not a dip.
  EXPECT_NE(std::find(first, second, 0.0f), second);
  EXPECT_NEAR(seen.front(), 0.08f, 1e-4f);  // one 20 ms step of a 250 ms fade
  // Recovery hides the overlay within one frame instead of letting the fade finish.
  bar_->percent = 80;
  Run(0.02);
  EXPECT_EQ(Alpha(), 0);
}

TEST_F(HurtOverlayTest, AHitFlashesHalfASecondAndASecondHitDoesNotRestartIt) {
  GlobalEventRegistry::Send(EventName::PLAYER_HURT);
  EXPECT_EQ(Alpha(), 1);
  Run(0.3);
  const float before = Alpha();
  GlobalEventRegistry::Send(EventName::PLAYER_HURT);
  EXPECT_EQ(Alpha(), before);
  // 0.52 s after the first hit but only 0.22 s after the second: had the second restarted the
  // flash, the overlay would still show.
  Run(0.22);  // past 0.5 s since the first hit
  const auto after = Run(0.3);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float a) { return a == 0; }));
  GlobalEventRegistry::Send(EventName::PLAYER_HURT);  // over: a new hit flashes again
  EXPECT_EQ(Alpha(), 1);
}

TEST_F(HurtOverlayTest, WithoutAHealthBarOnlyHitsShow) {
  // The fixture's bar goes away first, so the new overlay starts with no bar to read.
  Object::Destroy(bar_->object());
  Object* overlay = Object::Create("hurt2");
  auto* image = overlay->AddComponent<engine::canvas::Image>();
  image->color = {1, 1, 1, 0};
  overlay->AddComponent<PlayerHurtEffect>();
  Run(0.1);
  EXPECT_EQ(image->color.w, 0);
  GlobalEventRegistry::Send(EventName::PLAYER_HURT);
  EXPECT_EQ(image->color.w, 1);
}

TEST_F(HurtOverlayTest, ADestroyedOverlayNoLongerListens) {
  const size_t before = GlobalEventRegistry::ListenerCount(EventName::PLAYER_HURT);
  Object::Destroy(effect_->object());
  // A frame passes before the count, and exactly one listener must be gone, so that the last event
  // can't reach the dead overlay.
  Step(1, 0.02);
  EXPECT_EQ(GlobalEventRegistry::ListenerCount(EventName::PLAYER_HURT), before - 1);
  GlobalEventRegistry::Send(EventName::PLAYER_HURT);
}

// One role with three holders, each bound to an effect kind. Events carry a kind but no holder, so
// each component decides by itself whether to show its instance.
class RoleEffectTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    RegisterCombatComponents();
    WriteTemplate("effect/fx_win", R"({"name": "fx_win"})");
    WriteTemplate("effect/fx_line", R"({"name": "fx_line"})");
    role_ = Object::Create("role");
    role_->transform().SetPosition(glm::vec3(5, 0, 2));
    revive_ = Add("effect/fx_win", Effect::E_Resurgence);
    victory_ = Add("effect/fx_win", Effect::E_Vectory);
    streak_ = Add("effect/fx_line", Effect::E_BulletLine);
    // The instances are made on the first frame, after path and kind are set on the components.
    Step(1);
  }
  EffectOnRole* Add(const std::string& path, Effect type) {
    Object* holder = Object::Create("holder");
    holder->SetParent(role_, false);
    auto* e = holder->AddComponent<EffectOnRole>();
    e->m_EffectPrefeb = path;
    e->m_curEffctType = type;
    return e;
  }
  static bool Shown(const EffectOnRole* e) { return e->m_effect.get() && e->m_effect.get()->activeSelf(); }
  std::vector<bool> States() const { return {Shown(revive_), Shown(victory_), Shown(streak_)}; }

  Object* role_ = nullptr;
  EffectOnRole *revive_ = nullptr, *victory_ = nullptr, *streak_ = nullptr;
};

TEST_F(RoleEffectTest, InstancesAreMadeHiddenUnderTheirHolders) {
  for (EffectOnRole* e : {revive_, victory_, streak_}) {
    ASSERT_NE(e->m_effect.get(), nullptr);
    EXPECT_FALSE(e->m_effect.get()->activeSelf());
    EXPECT_EQ(e->m_effect.get()->parent(), e->object());
  }
  // The streak sits one unit ahead of its holder; the victory effect stays at the holder's origin.
  EXPECT_EQ(streak_->m_effect.get()->transform().localPosition(), glm::vec3(0, 0, 1));
  EXPECT_EQ(victory_->m_effect.get()->transform().localPosition(), glm::vec3(0, 0, 0));
}

TEST_F(RoleEffectTest, AnEffectShowsOnlyOnTheComponentOfItsKind) {
  struct Case {
    Effect sent;
    std::vector<bool> shown;
  };
  for (const Case& c : {Case{Effect::E_Vectory, {false, true, false}}, Case{Effect::E_Resurgence, {true, false, false}},
                        Case{Effect::E_Cure, {false, false, false}}}) {
    GlobalEventRegistry::Send(EventName::ROLEEFFECT, c.sent);
    Step(1);
    EXPECT_EQ(States(), c.shown) << static_cast<int>(c.sent);
    // Closing acts at once: no frame passes before the states are read.
    GlobalEventRegistry::Send(EventName::ROLEEFFECTCLOSE, c.sent);
    EXPECT_EQ(States(), std::vector<bool>(3, false)) << static_cast<int>(c.sent);
  }
}

// A streak start makes all three instances toggle every frame, also the two of other kinds. Two
// starts must not cancel out: a second toggler would flip each instance twice a frame and it would
// seem to stand still.
TEST_F(RoleEffectTest, TheStreakBlinksEveryInstanceUntilClosed) {
  for (int starts : {1, 2}) {  // a repeated start still blinks
    for (int i = 0; i < starts; ++i) GlobalEventRegistry::Send(EventName::ROLEEFFECT, Effect::E_BulletLine);
    std::vector<std::vector<bool>> seen;
    for (int f = 0; f < 6; ++f) {
      Step(1);
      seen.push_back(States());
    }
    for (size_t k = 0; k < 3; ++k)
      for (size_t f = 1; f < seen.size(); ++f) EXPECT_NE(seen[f][k], seen[f - 1][k]) << starts << " " << k << " " << f;
    GlobalEventRegistry::Send(EventName::ROLEEFFECTCLOSE, Effect::E_BulletLine);
    // Four quiet frames after the close: a toggle left running would soon show an instance again.
    for (int f = 0; f < 4; ++f) {
      Step(1);
      EXPECT_EQ(States(), std::vector<bool>(3, false)) << starts;
    }
  }
}

TEST_F(RoleEffectTest, WithoutATemplateNothingShows) {
  EffectOnRole* none = Add("effect/missing", Effect::E_Vectory);
  Step(1);
  EXPECT_EQ(none->m_effect.get(), nullptr);
  // The blink reaches holders of other kinds, so one without an instance must cope with start,
  // toggle and close.
  GlobalEventRegistry::Send(EventName::ROLEEFFECT, Effect::E_BulletLine);
  GlobalEventRegistry::Send(EventName::ROLEEFFECT, Effect::E_Vectory);
  Step(2);
  GlobalEventRegistry::Send(EventName::ROLEEFFECTCLOSE, Effect::E_BulletLine);
  EXPECT_EQ(none->m_effect.get(), nullptr);
}

TEST(MuzzleFlashFriendTest, HidesAfterItsShowTimeOrAtOnceOnTheHideCount) {
  RegisterCombatComponents();
  Object* o = Object::Create("flash");
  auto* flash = o->AddComponent<MuzzleFlashFriend>();
  engine::World::Get().StepFrames(3, 1.0 / 60.0);  // 50 ms
  EXPECT_TRUE(o->activeSelf());
  flash->Shoot(1);
  EXPECT_TRUE(o->activeSelf());
  // Seven frames since the start, about 117 ms: the 100 ms show time counts from activation, and
  // Shoot(1) at 50 ms neither hides the flash nor starts its time over.
  engine::World::Get().StepFrames(4, 1.0 / 60.0);  // past 100 ms
  EXPECT_FALSE(o->activeSelf());
  o->SetActive(true);
  engine::World::Get().StepFrames(1, 1.0 / 60.0);
  EXPECT_TRUE(o->activeSelf());  // shown again: the time starts anew
  // The hide count hides at once, although the show time has just begun again.
  flash->Shoot(MuzzleFlashFriend::kHideCount);
  EXPECT_FALSE(o->activeSelf());
}

}  // namespace
