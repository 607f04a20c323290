// The boss warning banner and the zombies' claw overlay.
#include <gtest/gtest.h>

#include <string>

#include "battle/boss_warn_ui_mediator.h"
#include "battle/zombi_attack_effect.h"
#include "battle_screens_fixture.h"
#include "enemies/enemy_model.h"
#include "engine/audio.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/time/timer_util.h"
#include "ui_packages/BossWarnUI.h"

namespace {

using R = GlobalEventRegistry;

// Drives the banner through GUIManager and simulated 60 Hz frames, so every delay below is counted
// in stepped time. Open already steps three frames after the call, which puts each banner 0.05 s
// into its delay before the test's own waiting begins.
class BossWarnTest : public testing_support::BattleScreensTest {
 protected:
  static std::shared_ptr<ProxyData> Delay(float seconds) {
    auto d = std::make_shared<ProxyData>();
    d->delay = seconds;
    return d;
  }
  bool Shown() { return GUIManager::isOpen(UINames::BOSSWARN_UI); }
};

TEST_F(BossWarnTest, TheBannerPlaysAndClosesItselfAfterItsDelayOfGameTime) {
  auto* m = Open<BossWarnUIMediator>(UINames::BOSSWARN_UI, Delay(3));
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->view()->m_t0->playing());
  EXPECT_FALSE(m->view()->m_t1->playing());
  // Paused game time holds the close back.
  engine::Time::SetTimeScale(0);
  // Five stepped seconds exceed the 3 s delay, so a close counted in unscaled time would show up
  // here.
  StepFor(5);
  EXPECT_TRUE(Shown());
  engine::Time::SetTimeScale(1);
  // With the 0.05 s from Open this makes 2.85 s of running time, still under 3; the 0.3 s that
  // follow bring it to 3.15 and past the delay.
  StepFor(2.8);
  EXPECT_TRUE(Shown());
  StepFor(0.3);
  EXPECT_FALSE(Shown());
}

TEST_F(BossWarnTest, OpenedAgainWhileShownItClosesOnceAtTheFirstDelay) {
  int hides = 0;
  Open<BossWarnUIMediator>(UINames::BOSSWARN_UI, Delay(3));
  StepFor(1);
  // Called directly instead of through Open, so no extra frames pass before the loop starts
  // counting. The first banner is 1.05 s old here.
  GUIManager::Call(UINames::BOSSWARN_UI, true, Delay(3));
  for (int frame = 0; frame < 60 * 5; ++frame) {
    const bool was = Shown();
    Step();
    // Counts changes from shown to hidden, so a banner that came back and closed again would give
    // 2.
    if (was && !Shown()) ++hides;
    // Frame 110 is checked after 111 steps, or 1.85 s, which is 2.9 s after the first opening and
    // just inside its delay.
    if (frame == 60 * 2 - 10) {
      EXPECT_TRUE(Shown());
    }
  }
  EXPECT_EQ(hides, 1);
  // The loop ends about 5 s after the second call, beyond that call's own 3 s too, so neither call
  // may leave a close waiting.
  EXPECT_FALSE(TimerUtil::IsPending(BossWarnUIMediator::kHideTimer));
}

TEST_F(BossWarnTest, WithoutDataTheBannerStaysAndAnEarlierCloseDoesNotCutALaterBannerShort) {
  Open<BossWarnUIMediator>(UINames::BOSSWARN_UI);
  StepFor(10);
  EXPECT_TRUE(Shown());
  GUIManager::Call(UINames::BOSSWARN_UI, false);
  Step(10);
  // Closed by others 1 s into a 3 s banner, then a new 3 s banner 1 s later.
  Open<BossWarnUIMediator>(UINames::BOSSWARN_UI, Delay(3));
  // The first banner is closed at 1.05 s and the next opens at about 2.05 s. A timer left over
  // from the first would fire at 3 s, cutting the second off after less than a second.
  StepFor(1);
  GUIManager::Call(UINames::BOSSWARN_UI, false);
  StepFor(1);
  Open<BossWarnUIMediator>(UINames::BOSSWARN_UI, Delay(3));
  // The second banner is now 2.55 s old and must still show; 0.6 s more takes it to 3.15 s.
  StepFor(2.5);
  EXPECT_TRUE(Shown());
  StepFor(0.6);
  EXPECT_FALSE(Shown());
}

// ---- claw overlay --------------------------------------------------------------------------

constexpr const char* kImages[] = {"leftImage", "rightImage", "leftImageBig", "rightImageBig"};

// Builds the overlay by hand from an audio object, four named pictures and the effect, then
// strikes through the global event, so the effect's subscription is exercised along with its
// fading.
class ClawTest : public testing_support::BattleScreensTest {
 protected:
  void SetUp() override {
    BattleScreensTest::SetUp();
    engine::Object* bank = engine::Object::Create("AudioMgr");
    bank->AddComponent<engine::AudioSource>();
    bank->AddComponent<AudioMusicManager>();
    overlay_ = engine::Object::Create("ZombieAttack");
    for (const char* name : kImages) {
      engine::Object* child = engine::Object::Create(name);
      child->SetParent(overlay_);
      auto* image = child->AddComponent<engine::canvas::Image>();
      // Neither white nor transparent, so the start values checked later can only come from the
      // effect.
      image->color = {0.2f, 0.3f, 0.4f, 1};
    }
    // Added last, so the four pictures already exist under the overlay when the effect looks for
    // them.
    effect_ = overlay_->AddComponent<ZombiAttackEffect>();
  }
  float Alpha(const char* name) {
    return overlay_->FindDescendant(name)->GetComponent<engine::canvas::Image>()->color.w;
  }
  EnemyModel* Zombie(int kind) {
    engine::Object* o = engine::Object::Create("zombie" + std::to_string(kind));
    o->AddComponent<engine::AudioSource>();
    auto* model = o->AddComponent<EnemyModel>();
    model->enemy_type = kind;
    return model;
  }
  // The zombie travels as a handle and the hand as an int, the same pair of arguments for every
  // strike in these tests.
  void Strike(EnemyModel* zombie, int hand) {
    R::Send(EventName::SHOW_ZOMBIE_ATTACK, engine::Handle<EnemyModel>(zombie), hand);
  }
  engine::Object* overlay_ = nullptr;
  ZombiAttackEffect* effect_ = nullptr;
};

TEST_F(ClawTest, ThePicturesStartWhiteAndInvisible) {
  for (const char* name : kImages) {
    const glm::vec4 c = overlay_->FindDescendant(name)->GetComponent<engine::canvas::Image>()->color;
    EXPECT_EQ(c, glm::vec4(1, 1, 1, 0)) << name;
  }
  // The 2 s fade is the base of the alpha values below: a picture loses 0.5 per second.
  EXPECT_FLOAT_EQ(effect_->m_hitHideMaxTime, 2);
}

// One strike and its expected result. Hand 1 picks a left picture and the other values tried, 0
// and 2, a right one; kinds 18 and 19 use the normal pictures and speak, while the others use the
// big ones in silence.
struct ClawCase {
  const char* name;
  int kind;
  int hand;
  const char* image;
  const char* voice;  // "" for none
};

class ClawCaseTest : public ClawTest, public testing::WithParamInterface<ClawCase> {};

TEST_P(ClawCaseTest, AStrikeFlashesOnePictureAndTheCommonZombiesSpeak) {
  const ClawCase& c = GetParam();
  EnemyModel* zombie = Zombie(c.kind);
  const size_t before = engine::AudioOutput::Plays().size();
  Strike(zombie, c.hand);
  // Read without a step in between, so the flash must happen while the event is being sent. The
  // three other pictures must stay at 0.
  for (const char* name : kImages) EXPECT_FLOAT_EQ(Alpha(name), name == std::string(c.image) ? 1.0f : 0.0f) << name;
  const auto& plays = engine::AudioOutput::Plays();
  if (*c.voice) {
    ASSERT_EQ(plays.size(), before + 1);
    EXPECT_EQ(plays.back().clip, c.voice);
    EXPECT_EQ(plays.back().source.get(), zombie->m_Audio.get());
    EXPECT_FALSE(plays.back().loop);
  } else {
    EXPECT_EQ(plays.size(), before);
  }
  // Halfway through the 2 s fade gives 0.5; the tolerance covers about two frames of 1/120 each.
  // At 2.05 s the alpha must be exactly 0.
  StepFor(1);
  EXPECT_NEAR(Alpha(c.image), 0.5f, 0.02f);
  StepFor(1.05);
  EXPECT_FLOAT_EQ(Alpha(c.image), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Strikes, ClawCaseTest,
    testing::Values(ClawCase{"MaleRight", 18, 1, "leftImage", "Zombie_Male_Attack01"},
                    ClawCase{"MaleLeft", 18, 2, "rightImage", "Zombie_Male_Attack02"},
                    ClawCase{"FemaleRight", 19, 1, "leftImage", "Zombie_Female_Attack01"},
                    ClawCase{"FemaleOddHand", 19, 0, "rightImage", "Zombie_Female_Attack02"},
                    ClawCase{"OtherRight", 20, 1, "leftImageBig", ""},
                    ClawCase{"OtherLeft", 5, 2, "rightImageBig", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClawTest, ASecondStrikeOnAFadingPictureIsTheOneItFollows) {
  EnemyModel* zombie = Zombie(18);
  Strike(zombie, 1);
  StepFor(1);
  Strike(zombie, 1);
  EXPECT_FLOAT_EQ(Alpha("leftImage"), 1);
  // Past the end of the first fade the picture still shows the second one.
  StepFor(1.05);
  EXPECT_NEAR(Alpha("leftImage"), 0.475f, 0.02f);
  StepFor(0.5);
  EXPECT_NEAR(Alpha("leftImage"), 0.225f, 0.02f);
  StepFor(0.5);
  EXPECT_FLOAT_EQ(Alpha("leftImage"), 0);
  // A further second shows that the alpha rests at 0 and does not run on below it.
  StepFor(1);
  EXPECT_FLOAT_EQ(Alpha("leftImage"), 0);
}

TEST_F(ClawTest, ADestroyedOverlayHearsNoMoreStrikes) {
  EnemyModel* zombie = Zombie(18);
  engine::Object::Destroy(overlay_);
  Step();
  // Kind 18 with hand 1 speaks while the overlay lives, so an unchanged count of plays shows that
  // nothing answered the event.
  const size_t before = engine::AudioOutput::Plays().size();
  Strike(zombie, 1);
  Step();
  EXPECT_EQ(engine::AudioOutput::Plays().size(), before);
}

}  // namespace
