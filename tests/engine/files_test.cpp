#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// Files of sizes around a page and a large one, each with its bytes.
std::vector<std::pair<fs::path, std::string>> WriteSizedFiles(const TempDir& dir) {
  std::vector<std::pair<fs::path, std::string>> files;
  for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{1} << 20}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + 7);
    const fs::path p = dir.path() / ("f" + std::to_string(size));
    EXPECT_TRUE(engine::WriteFileAtomic(p, bytes));
    files.emplace_back(p, std::move(bytes));
  }
  return files;
}

TEST(ReadFile, ReadsWholeFilesOfAnySizeAndRefusesWhatIsNoFile) {
  TempDir dir;
  for (const auto& [p, bytes] : WriteSizedFiles(dir)) EXPECT_EQ(engine::ReadFile(p), bytes) << bytes.size();
  EXPECT_EQ(engine::ReadFile(dir.path() / "missing"), std::nullopt);
  EXPECT_EQ(engine::ReadFile(dir.path()), std::nullopt);  // a folder
  // A named pipe without a writer: refused at once, not waited on.
  const fs::path fifo = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(engine::ReadFile(fifo), std::nullopt);
}

std::optional<std::string> ReadAsBytes(const fs::path& p) {
  auto bytes = engine::ReadFileBytes(p);
  if (!bytes) return std::nullopt;
  return std::string(bytes->view());
}

// The block reader gives what the text reader gives, also for a file that
// reports no size (and is read on past it) and for what is no regular file.
TEST(ReadFileBytes, ReadsWhatReadFileReads) {
  TempDir dir;
  for (const auto& [p, bytes] : WriteSizedFiles(dir)) EXPECT_EQ(ReadAsBytes(p), bytes) << bytes.size();
  // Files of the process table say they are empty and are not.
  const fs::path status = "/proc/self/status";
  if (fs::exists(status)) {
    const auto read = ReadAsBytes(status);
    ASSERT_TRUE(read);
    EXPECT_NE(read->find("Name:"), std::string::npos);
  }
  EXPECT_EQ(ReadAsBytes(dir.path() / "missing"), std::nullopt);
  EXPECT_EQ(ReadAsBytes(dir.path()), std::nullopt);
  const fs::path fifo = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadAsBytes(fifo), std::nullopt);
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
