#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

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

TEST(ReadFile, ReadsWholeFilesOfAnySizeAndRefusesWhatIsNoFile) {
  TempDir dir;
  for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{1} << 20}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + 7);
    const fs::path p = dir.path() / ("f" + std::to_string(size));
    ASSERT_TRUE(engine::WriteFileAtomic(p, bytes));
    EXPECT_EQ(engine::ReadFile(p), bytes) << size;
  }
  EXPECT_EQ(engine::ReadFile(dir.path() / "missing"), std::nullopt);
  EXPECT_EQ(engine::ReadFile(dir.path()), std::nullopt);  // a folder
  // A named pipe without a writer: refused at once, not waited on.
  const fs::path fifo = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(engine::ReadFile(fifo), std::nullopt);
}

TEST(AppendFile, AddsToTheEndAndMakesTheFileAndItsFolder) {
  TempDir dir;
  const fs::path p = dir.path() / "logs" / "out.txt";
  EXPECT_EQ(engine::AppendFile(p, "one\n"), 4u);
  EXPECT_EQ(engine::AppendFile(p, ""), 0u);
  EXPECT_EQ(engine::AppendFile(p, "two\n"), 4u);
  EXPECT_EQ(engine::ReadFile(p), "one\ntwo\n");
}

TEST(AppendFile, WritesNothingWhereNoRegularFileCanBe) {
  TempDir dir;
  const fs::path folder = dir.path() / "folder";
  fs::create_directories(folder);
  const fs::path fifo = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A folder, a pipe nobody reads (refused, not waited on), a path below a file.
  ASSERT_TRUE(engine::WriteFileAtomic(dir.path() / "plain", "x"));
  for (const fs::path& p : {folder, fifo, dir.path() / "plain" / "below"})
    EXPECT_EQ(engine::AppendFile(p, "line\n"), 0u) << p;
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(engine::ReadFile(dir.path() / "plain"), "x");
}

}  // namespace
