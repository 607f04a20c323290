#include "config/level_check.h"

#include <gtest/gtest.h>

#include "engine/files.h"
#include "support/world_fixture.h"

namespace {

// Every level of the shipped campaign passes the check it must pass to start.
TEST(LevelCheck, EveryShippedLevelIsSound) {
  engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
  for (int level = 1; level <= 40; ++level) EXPECT_EQ(config::CheckLevelTables(level), "") << "level " << level;
}

TEST(LevelCheck, ALevelWithoutItsSheetIsRefused) {
  engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
  EXPECT_EQ(config::CheckLevelTables(999), "table level_999: \"tables/level_999.csv\" not found");
}

}  // namespace
