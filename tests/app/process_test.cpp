// The strikepoint executable run as a process on copies of the data folder:
// how it ends when the start cannot reach the hall, or its progress cannot
// reach the save folder.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;     // exit status, or -1 when it did not exit normally
  std::string output;  // standard output and error together
};

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class GameProcess : public ::testing::Test {
 protected:
  GameProcess() { fs::copy(SP_TEST_DATA_DIR, data(), fs::copy_options::recursive); }

  fs::path data() const { return dir_.path() / "data"; }
  fs::path save() const { return dir_.path() / "save"; }

  // `prefix` goes before the executable (a command that runs it).
  Outcome Run(const std::vector<std::string>& args, const std::string& prefix = {}) const {
    std::string command = prefix + Quoted(SP_BINARY_DIR "/app/strikepoint") + " --fast --data " +
                          Quoted(data().string()) + " --save " + Quoted(save().string());
    for (const auto& a : args) command += " " + Quoted(a);
    command += " 2>&1";
    Outcome r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.output.append(buffer, n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
  }

  testing_support::TempDir dir_;
};

TEST_F(GameProcess, AFirstSceneWithoutTheMainObjectFailsAtOnce) {
  Outcome r = Run({"Menu"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("strikepoint: scene 'Menu' has no main object, so the hall never opens"),
            std::string::npos)
      << r.output;
  // With a frame count the same scene runs its frames.
  r = Run({"--frames", "5", "Menu"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("strikepoint: 5 frames"), std::string::npos) << r.output;
}

TEST_F(GameProcess, AHallThatNeverOpensEndsTheRunAfter3600Frames) {
  dir_.Write("data/ui/Hall_fui.bytes", "not a package");  // found before the generated one
  Outcome r = Run({});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("start-up: failed: the hall did not open within 3600 frames"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("strikepoint: 3600 frames"), std::string::npos) << r.output;
}

// --- progress that cannot reach the save folder ---------------------------------
// Each case says so on the output before the start begins, ends with exit
// status 3 and leaves the save folder as it was. Cases that rely on file
// permissions run the game as user "nobody" when the tests run as root (root
// writes read-only files), and are skipped if that is not possible.

std::string FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class UnsavedProgress : public GameProcess {
 protected:
  fs::path store() const { return save() / "prefs.db"; }

  // A first run stores a new player's profile; answers its bytes.
  std::string StoreAProfile() const {
    Outcome first = Run({});
    EXPECT_EQ(first.status, 0) << first.output;
    return FileBytes(store());
  }

  // The prefix that runs the game where file permissions hold; none to skip.
  static std::optional<std::string> WherePermissionsHold() {
    if (::geteuid() != 0) return std::string();
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0) return std::nullopt;
    return std::string("setpriv --reuid=65534 --regid=65534 --clear-groups ");
  }

  static void ExpectNotSaved(const Outcome& r, const std::string& reason) {
    EXPECT_EQ(r.status, 3) << r.output;
    const size_t atOnce = r.output.find("strikepoint: progress is not being saved: " + reason + "\n");
    EXPECT_NE(atOnce, std::string::npos) << r.output;
    EXPECT_LT(atOnce, r.output.find("start-up: init")) << r.output;
    EXPECT_NE(r.output.find("strikepoint: progress was not saved: " + reason + "\n"), std::string::npos) << r.output;
  }
};

TEST_F(UnsavedProgress, TheSaveFolderIsAFile) {
  dir_.Write("save", "not a folder");
  ExpectNotSaved(Run({}), "cannot create the save folder '" + save().string() + "': Not a directory");
  EXPECT_EQ(FileBytes(save()), "not a folder");
}

TEST_F(UnsavedProgress, TheStoreIsAFolder) {
  fs::create_directories(store() / "inside");
  ExpectNotSaved(Run({}), "cannot open the store file '" + store().string() +
                              "': unable to open database file (code 14)");
  EXPECT_TRUE(fs::is_directory(store() / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(save()), fs::directory_iterator()), 1);
}

TEST_F(UnsavedProgress, TheStoreIsLockedByAnotherWriter) {
  const std::string profile = StoreAProfile();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Outcome r = Run({});
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ExpectNotSaved(r, "cannot open the store file '" + store().string() +
                        "': cannot write to it: database is locked (code 5)");
  EXPECT_EQ(FileBytes(store()), profile);
}

TEST_F(UnsavedProgress, TheStoreFileIsReadOnly) {
  auto prefix = WherePermissionsHold();
  if (!prefix) GTEST_SKIP() << "running as root without setpriv";
  const std::string profile = StoreAProfile();
  fs::permissions(store(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(save(), fs::perms::all);
  Outcome r = Run({}, *prefix);
  ExpectNotSaved(r, "cannot open the store file '" + store().string() + "': cannot write to it: the file is read-only");
  EXPECT_EQ(FileBytes(store()), profile);
}

TEST_F(UnsavedProgress, TheSaveFolderIsNotWritable) {
  auto prefix = WherePermissionsHold();
  if (!prefix) GTEST_SKIP() << "running as root without setpriv";
  const std::string profile = StoreAProfile();
  fs::permissions(save(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  Outcome r = Run({}, *prefix);
  fs::permissions(save(), fs::perms::owner_all, fs::perm_options::add);
  ExpectNotSaved(r, "cannot open the store file '" + store().string() + "': attempt to write a readonly database (code 1544)");
  EXPECT_EQ(FileBytes(store()), profile);
}

}  // namespace
