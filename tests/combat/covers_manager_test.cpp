/*
 * Checks how CoversManager turns a level's route text into an ordered list of cover points and
 * walks along it. The fixture builds four tagged covers and a rig, and UseRoute feeds a route in
 * through a fake BattleLevel before the list is built. The tests then look at positions and
 * visibility, rebuilding, duplicate indexes, turning at the ends, and which direction changes
 * raise an event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/player/covers_manager.h"
#include "combat/services/battle_services.h"
#include "config/csv_reader.h"
#include "engine/engine.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "support/installed_fake.h"

namespace {

// A level table of one row whose cover route is given.
class RouteLevel final : public combat::BattleLevel {
 public:
  // For "3|1|2" the last line of the text is "7,3|1|2": the 7 matches GetLevelId, and the bars
  // keep the whole route in one column.
  explicit RouteLevel(const std::string& route) { table_.LoadText("route", "route\nID,player_move_point\n7," + route + "\n"); }
  config::CSVReader& GetLevelData() override { return table_; }
  std::string GetLevelId() override { return "7"; }

 private:
  config::CSVReader table_;
};

class CoversTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    barrier_ = engine::Object::Create("barrier");
    for (int tag : {1, 2, 3, 5}) {
      engine::Object* c = engine::Object::Create("blindage_" + std::to_string(tag), barrier_);
      // Each tag gets its own x, so a point's position tells which cover it came from: tag 3
      // stands at x = 12. The half turn makes the front face towards lower z, and the z scale of 2
      // is the depth that sets the stopping distance.
      c->transform().SetPosition({tag * 4.0f, 2.0f, 10.0f});
      c->transform().SetEulerAngles({0, 180, 0});
      c->transform().SetLocalScale({1, 1, 2});
      c->AddComponent<SceneCover>()->m_tag = tag;
    }
    rig_ = engine::Object::Create("Police");
    rig_->transform().SetPosition({0, 0.5f, 0});
    covers_ = rig_->AddComponent<CoversManager>();
  }
  // The level must be installed before AddSceneCovers, which takes the route from it. May be
  // called again within a test to move on to another level.
  void UseRoute(const std::string& route) {
    level_ = std::make_unique<RouteLevel>(route);
    testing_support::InstallFake<combat::BattleLevel>(*level_);
    covers_->AddSceneCovers();
  }
  // Uninstalls the fake while level_ still owns it, so the context isn't left pointing to a
  // destroyed level.
  void TearDown() override { engine::Context::Current().Uninstall<combat::BattleLevel>(); }

  engine::Object* Cover(int tag) const { return barrier_->FindChild("blindage_" + std::to_string(tag)); }

  engine::Object* barrier_ = nullptr;
  engine::Object* rig_ = nullptr;
  CoversManager* covers_ = nullptr;
  std::unique_ptr<RouteLevel> level_;
};

TEST_F(CoversTest, RouteFollowsTheArrayOrderShowsItsCoversAndHidesTheRest) {
  UseRoute("3|1|2");
  ASSERT_EQ(covers_->GetPosListCount(), 3);
  const int tags[] = {3, 1, 2};
  for (int i = 0; i < 3; ++i) {
    const auto* p = covers_->getItemByIndex(i);
    ASSERT_NE(p, nullptr);
    // The index is the place in the route, not the tag: tag 3 comes first and gets index 0.
    EXPECT_EQ(p->index, i);
    EXPECT_EQ(p->targetTransform.get(), Cover(tags[i]));
    // In front of the cover by three quarters of its depth, at the rig's height.
    EXPECT_NEAR(p->targetPosition.x, tags[i] * 4.0f, 1e-4);
    EXPECT_NEAR(p->targetPosition.z, 10.0f - 1.5f, 1e-4);
    EXPECT_NEAR(p->targetPosition.y, 0.5f, 1e-4);
    EXPECT_TRUE(p->ShouldStop);
    EXPECT_TRUE(Cover(tags[i])->activeSelf());
  }
  EXPECT_FALSE(Cover(5)->activeSelf());
  EXPECT_EQ(CoversManager::Instance(), covers_);
}

TEST_F(CoversTest, ANextLevelRebuildsTheRouteFromHiddenCovers) {
  UseRoute("1|2|3");
  // Cover 5 was hidden by the first route, so the search has to reach inactive covers too. The
  // count of 1 shows that the old points were replaced, not extended.
  UseRoute("5|9");  // 9 names no cover: left out
  ASSERT_EQ(covers_->GetPosListCount(), 1);
  EXPECT_EQ(covers_->getItemByIndex(0)->targetTransform.get(), Cover(5));
  EXPECT_TRUE(Cover(5)->activeSelf());
  EXPECT_FALSE(Cover(1)->activeSelf());
}

TEST_F(CoversTest, AnIndexAlreadyInTheListIsNotAddedAgain) {
  UseRoute("1|2");
  // Index 1 already belongs to the cover with tag 2, at x = 8, so this point is dropped.
  covers_->AddByTag({1, {99, 99, 99}, nullptr, true});
  ASSERT_EQ(covers_->GetPosListCount(), 2);
  EXPECT_NE(covers_->getItemByIndex(1)->targetPosition.x, 99);
  // Index -1 is free, so the point is taken, and it comes out ahead of index 0 instead of at the
  // end.
  covers_->AddByTag({-1, {5, 5, 5}, nullptr, true});
  EXPECT_EQ(covers_->getItemByIndex(0)->index, -1);
}

// One call of getNextItem with its expected outcome. Where expectIndex is -1, expectDir isn't
// read, because the test returns before comparing it.
struct NextCase {
  const char* name;
  std::string route;
  int dir, index;
  int expectIndex;  // -1: no point
  int expectDir;
};

class NextItemTest : public CoversTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextItemTest, BouncesAtTheEndsAndNeverLeavesTheList) {
  const NextCase& c = GetParam();
  UseRoute(c.route);
  // No case expects 42 or 7, so finding them afterwards proves that a failed step left the state
  // alone.
  covers_->curIndex = 42;
  covers_->runDir = 7;
  const auto* p = covers_->getNextItem(c.dir, c.index);
  if (c.expectIndex < 0) {
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(covers_->curIndex, 42);  // nothing changed
    EXPECT_EQ(covers_->runDir, 7);
    EXPECT_EQ(covers_->PeekNextIndex(c.dir, c.index), -1);
    return;
  }
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->index, c.expectIndex);
  EXPECT_EQ(covers_->curIndex, c.expectIndex);
  EXPECT_EQ(covers_->runDir, c.expectDir);
}

// At the last of three points, a forward step from 2 would reach 3, so the direction flips to -1
// and the result is 1. A single point has no neighbour on either side of index 0, yet it can be
// reached from index 1 by going backward. The route "-1" matches no cover and leaves the list
// empty.
INSTANTIATE_TEST_SUITE_P(Routes, NextItemTest,
                         ::testing::Values(NextCase{"ForwardInTheMiddle", "1|2|3", 1, 0, 1, 1},
                                           NextCase{"ForwardAtTheLastTurnsBack", "1|2|3", 1, 2, 1, -1},
                                           NextCase{"BackwardInTheMiddle", "1|2|3", -1, 2, 1, -1},
                                           NextCase{"BackwardAtTheFirstTurnsForward", "1|2|3", -1, 0, 1, 1},
                                           NextCase{"DirectionZeroCountsAsBackward", "1|2|3", 0, 1, 0, 0},
                                           NextCase{"FirstCoverFromIndexOne", "1", -1, 1, 0, -1},
                                           NextCase{"OnePointForward", "1", 1, 0, -1, 0},
                                           NextCase{"OnePointBackward", "1", -1, 0, -1, 0},
                                           NextCase{"NoPoint", "-1", -1, 1, -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoversTest, SettingTheRunDirectionTellsTheRole) {
  std::vector<std::pair<float, int>> seen;
  GlobalEventRegistry::Register(EventName::ROLEACTIONDIR, EventOwner(this), MethodTag("dir"),
                                [&](float d, int role) { seen.emplace_back(d, role); });
  // Set before RunDir, since the event carries the role's id along with the direction.
  covers_->m_RoleID = 11;
  covers_->RunDir(-1);
  UseRoute("1|2|3");
  // This step turns round at the last point and changes runDir, but seen must still hold just the
  // one event from RunDir.
  covers_->getNextItem(1, 2);  // the list's own turn is silent
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::make_pair(-1.0f, 11));
}

}  // namespace
