/*
 * Feeds finger reports to Pointer and checks two results: the events that canvas elements receive
 * and the per-frame touch list. Each test starts with a full-screen area and a small button above
 * it, both carrying a Recorder that appends to one shared log, so the order of events across
 * elements can be compared too. Events show up in the log as soon as a report is made, while the
 * touch list changes only when a frame is stepped.
 */
#include "engine/pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas_ui.h"
#include "engine/engine.h"
#include "support/world_fixture.h"

namespace {

using engine::Pointer;
using engine::TouchPhase;

// Logs what reaches it as "<name>:<what>".
class Recorder : public engine::Component, public engine::PointerHandler {
 public:
  void OnPointerDown(const engine::PointerEvent& e) override { Note("down", e); }
  void OnPointerMove(const engine::PointerEvent& e) override { Note("move", e); }
  void OnPointerUp(const engine::PointerEvent& e) override { Note("up", e); }
  void OnPointerClick(const engine::PointerEvent& e) override { Note("click", e); }
  void Note(const char* what, const engine::PointerEvent& e) {
    log->push_back(name() + ":" + what + std::to_string(e.fingerId));
    // Overwritten by every event, so after a sequence it holds the delta of the last one, a click
    // included.
    lastDelta = e.delta;
  }
  // Must be set before any event arrives, because Note dereferences it unchecked; Element does so
  // right after adding the component.
  std::vector<std::string>* log = nullptr;
  glm::vec2 lastDelta{0};
};

class PointerTest : public testing_support::WorldTest {
 protected:
  // A canvas of 1000 x 1000 centred at (500, 500) with a full-screen area and
  // a button of 100 x 100 at (800, 200) above it.
  void SetUp() override {
    canvas_ = engine::Object::Create("canvas");
    canvas_->AddComponent<engine::canvas::RectTransform>()->anchoredPosition = {500, 500};
    canvas_->GetComponent<engine::canvas::RectTransform>()->sizeDelta = {1000, 1000};
    area_ = Element("area", {0, 0}, {1000, 1000});
    // The position is an offset from the canvas centre: 500 + 300 = 800 and 500 - 300 = 200, so
    // the button covers x 750 to 850 and y 150 to 250. The area lies under it there, and a touch
    // at (100, 100) meets the area alone.
    button_ = Element("button", {300, -300}, {100, 100});
    world().StepFrames(1, 1.0 / 60);
  }
  Recorder* Element(const std::string& name, glm::vec2 at, glm::vec2 size) {
    engine::Object* o = engine::Object::Create(name, canvas_);
    auto* rect = o->AddComponent<engine::canvas::RectTransform>();
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    auto* r = o->AddComponent<Recorder>();
    r->log = &log_;
    return r;
  }
  void Step() { world().StepFrames(1, 1.0 / 60); }

  engine::Object* canvas_ = nullptr;
  Recorder* area_ = nullptr;
  Recorder* button_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(PointerTest, TheTopmostElementUnderTheFingerCapturesItUntilItGoesUp) {
  Pointer::Down(1, {800, 200});
  Pointer::Move(1, {100, 900});  // far outside the button: still the button's
  Pointer::Up(1, {100, 900});
  // No click follows, because the finger was lifted outside the button that captured it.
  EXPECT_EQ(log_, (std::vector<std::string>{"button:down1", "button:move1", "button:up1"}));
  // Deltas count from the previous report, not from the press: the up came at the same point as
  // the move before it.
  EXPECT_EQ(button_->lastDelta, glm::vec2(0, 0));
  log_.clear();
  Pointer::Down(2, {100, 900});
  Pointer::Up(2, {110, 880});
  EXPECT_EQ(log_, (std::vector<std::string>{"area:down2", "area:up2", "area:click2"}));
  // 110 - 100 = 10 and 880 - 900 = -20. A release 10 by 20 units away from the press still
  // clicked, as it stayed on the area.
  EXPECT_EQ(area_->lastDelta, glm::vec2(10, -20));
}

TEST_F(PointerTest, FingersAreIndependentAndStrayReportsAreIgnored) {
  // Finger 7 never went down, so neither report has an element to go to.
  Pointer::Move(7, {1, 1});
  Pointer::Up(7, {1, 1});
  EXPECT_TRUE(log_.empty());
  Pointer::Down(1, {800, 200});
  Pointer::Down(2, {100, 100});
  Pointer::Up(1, {800, 200});
  Pointer::Move(2, {120, 100});
  EXPECT_EQ(log_, (std::vector<std::string>{"button:down1", "area:down2", "button:up1", "button:click1", "area:move2"}));
}

TEST_F(PointerTest, InactiveOrDisabledElementsAreSkipped) {
  button_->object()->SetActive(false);
  Pointer::Down(1, {800, 200});
  Pointer::Up(1, {800, 200});
  // The button is still inactive here, so finger 2 finds no target at all and the log keeps only
  // the events of finger 1.
  area_->SetEnabled(false);
  Pointer::Down(2, {800, 200});
  Pointer::Up(2, {800, 200});
  EXPECT_EQ(log_, (std::vector<std::string>{"area:down1", "area:up1", "area:click1"}));
}

TEST_F(PointerTest, TheTouchListShowsEachReportInTheNextFrame) {
  Pointer::Down(1, {10, 10});
  EXPECT_TRUE(Pointer::Touches().empty());
  Step();
  ASSERT_EQ(Pointer::Touches().size(), 1u);
  EXPECT_EQ(Pointer::Touches()[0].phase, TouchPhase::Began);
  Step();
  EXPECT_EQ(Pointer::Touches()[0].phase, TouchPhase::Stationary);
  Pointer::Move(1, {30, 10});
  Pointer::Down(2, {50, 50});
  Step();
  auto touches = Pointer::Touches();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(touches[0].position, glm::vec2(30, 10));
  EXPECT_EQ(touches[1].fingerId, 2);
  EXPECT_EQ(touches[1].phase, TouchPhase::Began);
  // A lifted finger stays listed for one frame as Ended and is gone in the frame after that.
  Pointer::Up(1, {30, 10});
  Step();
  touches = Pointer::Touches();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
  Step();
  touches = Pointer::Touches();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].fingerId, 2);
}

TEST_F(PointerTest, AFingerDownTwiceIsLiftedFirst) {
  Pointer::Down(1, {800, 200});
  Pointer::Down(1, {100, 100});
  // The second press makes Pointer send the missing up to the button, without a click, before the
  // area gets its down.
  EXPECT_EQ(log_, (std::vector<std::string>{"button:down1", "button:up1", "area:down1"}));
  Step();
  auto touches = Pointer::Touches();
  // Both contacts of finger 1 are listed in the same frame, the ended one first, so a finger id is
  // not unique within the list.
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(touches[1].phase, TouchPhase::Began);
  EXPECT_EQ(touches[1].position, glm::vec2(100, 100));
  Step();
  EXPECT_EQ(Pointer::Touches().size(), 1u);
}

}  // namespace
