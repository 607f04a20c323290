/*
 * Checks the easing curves and the tweens that drive positions, scales, rotations, colours and
 * plain numbers through them. Each tween test starts tweens on fresh objects, advances the world
 * with Step(frames, seconds per frame) and compares the values with ones worked out by hand. The
 * handle returned at creation sets ease, delay, loops and callbacks before the first step, and can
 * still be asked for its state after the tween has ended. Tweens::Count shows what is still
 * running, so a finished, killed or orphaned tween must drop out of it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/canvas_ui.h"
#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "support/world_fixture.h"

namespace tw = engine::tween;
using engine::Object;
using tw::Ease;

namespace {

// Samples sit where the formula gives a short number: InOutQuad at 0.25 is 2 * 0.25 * 0.25 =
// 0.125, and InBounce at 0.5 is 1 - 0.765625 = 0.234375. Back and Elastic rightly leave the range
// 0 to 1.
TEST(Easing, SampledValuesMatchTheStandardCurves) {
  struct Case {
    Ease ease;
    float t, want;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f}, {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},    {Ease::InOutQuint, 0.75f, 0.984375f},
      {Ease::InSine, 0.5f, 0.2928932f},    {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},     {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.6f, 0.2f},          {Ease::OutCirc, 0.4f, 0.8f},
      {Ease::InOutCirc, 0.25f, 0.0669873f}, {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::InOutElastic, 0.75f, 0.9880306f}, {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},   {Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const auto& c : cases) EXPECT_NEAR(tw::Evaluate(c.ease, c.t), c.want, 1e-4) << int(c.ease) << " at " << c.t;
  // Every curve starts at 0 and ends at 1, also past the ends.
  for (int e = 0; e <= int(Ease::InOutBounce); ++e) {
    // Exact equality, since a tween must land on its target and not merely near it. The loop ends
    // at InOutBounce, so a curve declared after it would go unchecked.
    EXPECT_EQ(tw::Evaluate(Ease(e), 0), 0) << e;
    EXPECT_EQ(tw::Evaluate(Ease(e), 1), 1) << e;
    EXPECT_EQ(tw::Evaluate(Ease(e), -2), 0) << e;
    EXPECT_EQ(tw::Evaluate(Ease(e), 3), 1) << e;
    // NaN counts as the start, so a bad time cannot spread into the tweened value.
    EXPECT_EQ(tw::Evaluate(Ease(e), NAN), 0) << e;
  }
  EXPECT_EQ(tw::EaseByName("InOutBounce"), Ease::InOutBounce);
  EXPECT_EQ(tw::EaseByName("Linear"), Ease::Linear);
  // An unknown name gives an empty answer and does not fall back to some curve.
  EXPECT_FALSE(tw::EaseByName("Wobble"));
}

class TweenTest : public testing_support::WorldTest {
 protected:
  Object* Make(const std::string& name, Object* parent = nullptr) { return Object::Create(name, parent); }
};

// OutQuad is 1 - (1 - t) * (1 - t), so the four quarter-second samples are 4.375, 7.5, 9.375 and
// 10. The last one must be exact.
TEST_F(TweenTest, MoveFollowsItsEaseAtSampledTimes) {
  Object* o = Make("o");
  auto t = tw::Move(o->transform(), {10, 0, 0}, 1);
  t->SetEase(Ease::OutQuad);
  std::vector<float> xs;
  for (int i = 0; i < 4; ++i) {
    Step(1, 0.25);
    xs.push_back(o->transform().position().x);
  }
  EXPECT_NEAR(xs[0], 10 * tw::Evaluate(Ease::OutQuad, 0.25f), 1e-4);
  EXPECT_NEAR(xs[1], 7.5f, 1e-4);
  EXPECT_NEAR(xs[2], 10 * tw::Evaluate(Ease::OutQuad, 0.75f), 1e-4);
  EXPECT_EQ(xs[3], 10);
  EXPECT_TRUE(t->completed());
  EXPECT_EQ(tw::Tweens::Count(), 0);
}

TEST_F(TweenTest, DelayTakesTheStartValueWhenItEnds) {
  Object* o = Make("o");
  auto t = tw::Move(o->transform(), {4, 0, 0}, 1);
  t->SetEase(Ease::Linear).SetDelay(0.5f);
  Step(1, 0.25);
  o->transform().SetPosition({2, 0, 0});  // moved while the tween waits
  Step(1, 0.25);
  EXPECT_EQ(o->transform().position().x, 2);
  Step(1, 0.5);
  // Half a second into the move, from 2 towards 4, gives 3. A start value taken at creation would
  // give 2.
  EXPECT_NEAR(o->transform().position().x, 3, 1e-4);
}

TEST_F(TweenTest, ScaleRotateFloatAndFade) {
  Object* o = Make("o");
  tw::Scale(o->transform(), 3, 1)->SetEase(Ease::Linear);
  tw::Rotate(o->transform(), {0, 90, 0}, 1)->SetEase(Ease::Linear);
  float value = 1;
  // Works on any number through a getter and a setter. Both lambdas hold value by reference, so it
  // must outlive the tween.
  tw::Float([&] { return value; }, [&](float v) { value = v; }, 5, 1)->SetEase(Ease::InQuad);
  auto* image = o->AddComponent<engine::canvas::Image>();
  auto* text = o->AddComponent<engine::canvas::Text>();
  tw::Fade(*image, 0, 1)->SetEase(Ease::Linear);
  tw::Fade(*text, 0.5f, 1)->SetEase(Ease::Linear).SetDelay(1);
  Step(1, 0.5);
  EXPECT_NEAR(o->transform().localScale().x, 2, 1e-4);
  EXPECT_NEAR(o->transform().eulerAngles().y, 45, 1e-2);
  EXPECT_NEAR(value, 1 + 4 * 0.25f, 1e-4);
  EXPECT_NEAR(image->color.w, 0.5f, 1e-4);
  // The text's fade is still in its one-second delay and has not touched the colour.
  EXPECT_EQ(text->color.w, 1);
  Step(1, 0.5);
  Step(1, 0.5);
  EXPECT_NEAR(o->transform().eulerAngles().y, 90, 1e-2);
  EXPECT_EQ(image->color.w, 0);
  // At 1.5 s the delayed fade is half way from 1 to 0.5.
  EXPECT_NEAR(text->color.w, 0.75f, 1e-4);
}

TEST_F(TweenTest, PathRunsThroughItsPointsAtAnEvenSpeed) {
  Object* o = Make("o");
  // Start (0,0,0) -> (3,0,0) -> (3,0,1): 4 m in 2 s.
  tw::Path(o->transform(), {{3, 0, 0}, {3, 0, 1}}, 2);
  // At 2 m/s the object is 1 m along after 0.5 s. Giving each leg the same time instead would put
  // it at x = 1.5. No ease is set, and progress is linear.
  Step(1, 0.5);
  EXPECT_NEAR(glm::length(o->transform().position() - glm::vec3(1, 0, 0)), 0, 1e-4);
  Step(1, 1.0);
  // 1.5 s is 3 m, exactly the corner; the remaining half second covers the 1 m leg.
  EXPECT_NEAR(glm::length(o->transform().position() - glm::vec3(3, 0, 0)), 0, 1e-4);
  Step(1, 0.25);
  EXPECT_NEAR(glm::length(o->transform().position() - glm::vec3(3, 0, 0.5f)), 0, 1e-4);
  Step(1, 0.25);
  EXPECT_EQ(o->transform().position(), glm::vec3(3, 0, 1));
}

TEST_F(TweenTest, SequenceAppendsJoinsWaitsAndCallsBack) {
  Object* a = Make("a");
  Object* b = Make("b");
  std::vector<std::string> calls;
  auto s = tw::NewSequence();
  auto first = tw::Move(a->transform(), {1, 0, 0}, 1);
  first->SetEase(Ease::Linear);
  auto beside = tw::Move(b->transform(), {0, 2, 0}, 1);
  beside->SetEase(Ease::Linear);
  auto second = tw::Move(a->transform(), {1, 0, 4}, 1);
  second->SetEase(Ease::Linear).OnComplete([&] { calls.push_back("second"); });
  // Join starts beside together with first, so the timeline is: both moves from 0 to 1 s, the wait
  // until 1.5 s, the callback, then second until 2.5 s.
  s->Append(first).Join(beside).AppendInterval(0.5f).AppendCallback([&] { calls.push_back("mid"); }).Append(second);
  s->OnComplete([&] { calls.push_back("done"); });
  EXPECT_FLOAT_EQ(s->duration(), 2.5f);
  EXPECT_EQ(tw::Tweens::Count(), 1);  // the parts belong to the sequence

  Step(1, 0.5);
  EXPECT_NEAR(a->transform().position().x, 0.5f, 1e-4);
  EXPECT_NEAR(b->transform().position().y, 1, 1e-4);
  Step(1, 0.75);  // 1.25: in the interval
  EXPECT_EQ(a->transform().position(), glm::vec3(1, 0, 0));
  EXPECT_TRUE(calls.empty());
  Step(1, 0.75);  // 2.0: second half way; it started from where the first ended
  // The step from 1.25 to 2.0 passes the callback's time at 1.5, and it fires once although no
  // frame falls on that moment.
  EXPECT_EQ(calls, std::vector<std::string>{"mid"});
  EXPECT_NEAR(a->transform().position().z, 2, 1e-4);
  EXPECT_NEAR(a->transform().position().x, 1, 1e-4);
  // Runs to 3.0, past the end at 2.5. The part's own callback comes before that of the sequence.
  Step(1, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"mid", "second", "done"}));
  EXPECT_FALSE(s->active());
}

// Relative tweens take their target as a change to add. Several can therefore share one value,
// where absolute ones would overwrite each other, and since they work on the local position the
// parent's own move does not disturb them.
TEST_F(TweenTest, RelativeTweensAddToAMovingParent) {
  Object* parent = Make("parent");
  Object* child = Make("child", parent);
  child->transform().SetLocalPosition({0, 1, 0});
  tw::Move(parent->transform(), {8, 0, 0}, 1)->SetEase(Ease::Linear);
  // A hop: up 2 with ease-out, then down 2 with ease-in, relative to the child's place.
  auto up = tw::LocalMoveY(child->transform(), 2, 0.5f);
  up->SetRelative().SetEase(Ease::OutQuad);
  auto down = tw::LocalMoveY(child->transform(), -2, 0.5f);
  down->SetRelative().SetEase(Ease::InCubic);
  tw::NewSequence()->Append(up).Append(down);
  // Another relative tween on the same value at the same time adds up with it.
  auto lift = tw::LocalMoveY(child->transform(), 1, 1);
  lift->SetRelative().SetEase(Ease::Linear);

  Step(1, 0.25);
  // Start 1, plus the hop at half its first leg (2 * 0.75), plus a quarter of the lift.
  EXPECT_NEAR(child->transform().localPosition().y, 1 + 2 * 0.75f + 0.25f, 1e-4);
  Step(1, 0.25);
  EXPECT_NEAR(child->transform().localPosition().y, 1 + 2 + 0.5f, 1e-4);
  EXPECT_NEAR(child->transform().position().x, 4, 1e-4);
  Step(1, 0.25);
  // The way down is half done, and InCubic at 0.5 is 0.125, so only 0.25 of the 2 has been lost.
  EXPECT_NEAR(child->transform().localPosition().y, 1 + 2 - 2 * 0.125f + 0.75f, 1e-4);
  Step(1, 0.25);
  // The hop cancels itself out, leaving the start height of 1 plus the lift of 1.
  EXPECT_NEAR(child->transform().localPosition().y, 2, 1e-4);
  EXPECT_NEAR(child->transform().position().x, 8, 1e-4);
  EXPECT_NEAR(child->transform().position().y, 2, 1e-4);
}

TEST_F(TweenTest, KillAndPauseByTarget) {
  Object* a = Make("a");
  Object* b = Make("b");
  bool aDone = false, bDone = false;
  tw::Move(a->transform(), {10, 0, 0}, 1)->SetEase(Ease::Linear).OnComplete([&] { aDone = true; });
  tw::Scale(a->transform(), 2, 1)->SetEase(Ease::Linear);
  tw::Move(b->transform(), {10, 0, 0}, 2)->SetEase(Ease::Linear).OnComplete([&] { bDone = true; });
  Step(1, 0.25);
  // Tweens made on a transform are found by the object that owns it; the move and the scale both
  // count.
  EXPECT_EQ(tw::Tweens::Count(a), 2);
  EXPECT_EQ(tw::Tweens::Pause(a), 2);
  Step(1, 0.25);
  // Both stand at 2.5 for different reasons: a was paused after 0.25 s of a one-second move, b has
  // run 0.5 s of a two-second one.
  EXPECT_NEAR(a->transform().position().x, 2.5f, 1e-4);
  EXPECT_NEAR(b->transform().position().x, 2.5f, 1e-4);
  EXPECT_EQ(tw::Tweens::Play(a), 2);
  Step(1, 0.25);
  // Playing goes on from where the pause left off, without catching up on the time lost.
  EXPECT_NEAR(a->transform().position().x, 5, 1e-4);

  EXPECT_EQ(tw::Tweens::Kill(a), 2);
  Step(1, 0.25);
  // A plain kill leaves the value where it was and does not call OnComplete.
  EXPECT_NEAR(a->transform().position().x, 5, 1e-4);
  EXPECT_FALSE(aDone);
  // Killing with completion jumps to the end and calls back.
  EXPECT_EQ(tw::Tweens::Kill(b, true), 1);
  EXPECT_EQ(b->transform().position().x, 10);
  EXPECT_TRUE(bDone);
  EXPECT_EQ(tw::Tweens::Count(), 0);
  EXPECT_EQ(tw::Tweens::Kill(nullptr), 0);
}

TEST_F(TweenTest, GameTimeStopsWithTheGameRealTimeDoesNot) {
  Object* a = Make("a");
  Object* b = Make("b");
  tw::Move(a->transform(), {1, 0, 0}, 1)->SetEase(Ease::Linear);
  // SetUpdate(true) puts this tween on real time, so the time scale does not reach it.
  tw::Move(b->transform(), {1, 0, 0}, 1)->SetEase(Ease::Linear).SetUpdate(true);
  world().SetTimeScale(0);
  Step(1, 0.5);
  EXPECT_EQ(a->transform().position().x, 0);
  EXPECT_NEAR(b->transform().position().x, 0.5f, 1e-4);
  world().SetTimeScale(0.5);
  Step(1, 0.5);
  // Half a second at scale 0.5 is 0.25 s of game time, while the real-time tween has had its full
  // second.
  EXPECT_NEAR(a->transform().position().x, 0.25f, 1e-4);
  EXPECT_EQ(b->transform().position().x, 1);
}

TEST_F(TweenTest, LoopsAndDestroyedTargets) {
  Object* a = Make("a");
  auto t = tw::MoveY(a->transform(), 2, 1);
  // Two passes in all, not two extra ones. Each starts again from the first start value, so 1.5 s
  // gives y = 1 and the end is 2, not 4.
  t->SetEase(Ease::Linear).SetLoops(2);
  Step(1, 1.5);
  EXPECT_NEAR(a->transform().position().y, 1, 1e-4);  // half way through the second pass
  Step(1, 1);
  EXPECT_EQ(a->transform().position().y, 2);
  EXPECT_TRUE(t->completed());

  Object* gone = Make("gone");
  bool called = false;
  tw::Move(gone->transform(), {5, 5, 5}, 1)->OnComplete([&] { called = true; });
  tw::Fade(*gone->AddComponent<engine::canvas::Image>(), 0, 1);
  Step(1, 0.1);
  Object::Destroy(gone);
  // Two seconds, well past the tweens' one-second length: they must end with their target, without
  // touching it or reporting completion.
  Step(20, 0.1);
  EXPECT_FALSE(called);
  EXPECT_EQ(tw::Tweens::Count(), 0);
}

}  // namespace
