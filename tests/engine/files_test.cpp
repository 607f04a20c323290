#include <gtest/gtest.h>

#include <filesystem>

#include "engine/files.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

TEST(WriteFileAtomic, ReplacesTheWholeFile) {
  TempDir dir;
  const fs::path p = dir.path() / "sub" / "out.bin";
  ASSERT_TRUE(engine::WriteFileAtomic(p, "first version"));
  ASSERT_TRUE(engine::WriteFileAtomic(p, "second"));
  EXPECT_EQ(engine::ReadFile(p), "second");
  EXPECT_FALSE(fs::exists(p.string() + ".tmp"));
}

TEST(WriteFileAtomic, AFailedReplaceLeavesTheTargetAndNoTemporary) {
  TempDir dir;
  // A folder with content cannot be replaced by a file.
  const fs::path p = dir.path() / "taken";
  fs::create_directories(p / "inside");
  EXPECT_FALSE(engine::WriteFileAtomic(p, "data"));
  EXPECT_TRUE(fs::is_directory(p / "inside"));
  EXPECT_FALSE(fs::exists(p.string() + ".tmp"));
}

}  // namespace
