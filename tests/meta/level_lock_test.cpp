// The tutorial's locks on interfaces: table `guide` column unlock_UI of the
// older tutorial's current step, while the tutorial switch is on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "meta/guide_step_lock.h"
#include "profile/save_manager.h"
#include "support/world_fixture.h"

namespace {

class LevelLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Prefs::UseStore(std::make_unique<engine::MemoryPrefsStore>());
  }
  void Tables(bool guideOn) {
    dir_.Write("tables/BUILD_CONFIG.csv", std::string("build\nID,isGuide,sdk\n1,") + (guideOn ? "1" : "0") + ",0\n");
    dir_.Write("tables/guide.csv",
               "older tutorial\nID,level,unlock_UI\n1,1,-1\n2,1,3\n3,1,11\n4,1,\n");
    engine::DataFiles::SetRoot(dir_.path());
  }
  testing_support::TempDir dir_;
};

TEST_F(LevelLockTest, AnInterfaceIsLockedWhileTheStepUnlocksLessThanItsId) {
  Tables(true);
  struct Case {
    int step, id;
    bool locked;
  } cases[] = {
      {1, 0, true},     // unlock_UI -1: everything locked
      {1, 1, true},
      {2, 1, false},    // fire, drag area, crouch, reload
      {2, 3, false},    // the move arrows: unlocked by 3 itself
      {2, 5, true},     // grenades still locked
      {3, 11, false},   // the sign-in
      {3, 12, true},
      {4, 1, true},     // an empty cell reads -1
      {9, 1, false},    // past the tutorial's rows: nothing stays locked
  };
  for (const auto& c : cases) {
    meta::GuideStepLock lock([&c] { return c.step; });
    EXPECT_EQ(lock.GetInterfaceIsLock(c.id), c.locked) << "step " << c.step << " id " << c.id;
  }
}

TEST_F(LevelLockTest, NothingIsLockedWithTheTutorialSwitchOff) {
  Tables(false);
  meta::GuideStepLock lock([] { return 1; });
  for (int id : {0, 1, 5, 11, 12}) EXPECT_FALSE(lock.GetInterfaceIsLock(id)) << id;
}

// By default the current step is the one the older tutorial saved.
TEST_F(LevelLockTest, TheDefaultStepIsTheSavedOlderStep) {
  Tables(true);
  meta::GuideStepLock lock;
  EXPECT_TRUE(lock.GetInterfaceIsLock(1));  // a new player: step 1
  SaveManager::Instance().saveGuide(1, 3);
  EXPECT_FALSE(lock.GetInterfaceIsLock(11));
  EXPECT_TRUE(lock.GetInterfaceIsLock(12));
}

}  // namespace
