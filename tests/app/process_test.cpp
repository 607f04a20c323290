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
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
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

// A level the new player has not reached: the road stops in the hall and says why.
TEST_F(GameProcess, PlayingALevelNotReachedYetIsRefused) {
  const struct {
    const char* level;
    const char* why;
  } cases[] = {{"2", "level 2 is not reached yet: the hall opens levels 1 to 1"},
               {"41", "level 41 is not in the campaign: the hall has levels 1 to 40"}};
  for (const auto& c : cases) {
    Outcome r = Run({"--play", c.level});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(std::string(" s] stopped: ") + c.why + "\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(std::string("play: level ") + c.level + " unfinished"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(" s] tap hall play"), std::string::npos) << r.output;
  }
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

// --- damaged tables --------------------------------------------------------------
// A table the start reads, missing, unreadable or malformed, stops the start
// before the profile is read or stored: the table, line and reason on the
// output (and the loading screen), exit status 1, the saved profile as it was.

// Every stored pair of a store file, read with SQLite itself.
std::map<std::string, std::string> StoredPairs(const fs::path& file) {
  std::map<std::string, std::string> pairs;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type || ':' || value FROM prefs", -1, &s, nullptr) == SQLITE_OK)
      while (sqlite3_step(s) == SQLITE_ROW)
        pairs[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  pairs.erase("FPSnowdayOfYear");  // today's date
  return pairs;
}

// Rewrites line `n` (1-based) of a text file.
void EditLine(const fs::path& file, int n, const std::function<std::string(std::string)>& edit) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  in.close();
  lines.at(static_cast<size_t>(n - 1)) = edit(lines.at(static_cast<size_t>(n - 1)));
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const auto& line : lines) out << line << "\n";
}

struct Damage {
  const char* name;
  const char* table;
  std::function<void(const fs::path& file)> apply;
  const char* problem;
};

const Damage kDamages[] = {
    {"missing", "initial_info", [](const fs::path& f) { fs::remove(f); },
     "table initial_info: \"tables/initial_info.csv\" not found"},
    {"unreadable", "initial_info",
     [](const fs::path& f) {
       fs::remove(f);
       fs::create_directory(f);
     },
     "table initial_info: \"tables/initial_info.csv\" cannot be read"},
    {"unbalancedQuote", "initial_info",
     [](const fs::path& f) { EditLine(f, 3, [](std::string l) { return l.insert(l.find(",5000,") + 1, "\""); }); },
     "table initial_info line 3: unbalanced double quote"},
    {"cellTooMany", "initial_info", [](const fs::path& f) { EditLine(f, 3, [](std::string l) { return l.insert(1, ",0"); }); },
     "table initial_info line 3: 28 cells for 27 keys"},
    {"cellTooFew", "initial_info",
     [](const fs::path& f) { EditLine(f, 3, [](std::string l) { return l.substr(0, l.rfind(',')); }); },
     "table initial_info line 3: 26 cells for 27 keys"},
    {"noRows", "initial_info", [](const fs::path& f) { EditLine(f, 3, [](std::string) { return std::string(); }); },
     "table initial_info: no rows"},
    {"weaponRecords", "wpnConfig", [](const fs::path& f) { EditLine(f, 4, [](std::string l) { return l + ",x"; }); },
     "table wpnConfig line 4: 51 cells for 50 keys"},
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedTable : public UnsavedProgress, public ::testing::WithParamInterface<Damage> {
 protected:
  fs::path table() const { return data() / "tables" / (std::string(GetParam().table) + ".csv"); }
  void ExpectStopped(const Outcome& r) const {
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(std::string("start-up: failed: ") + GetParam().problem), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("start-up: init"), std::string::npos) << r.output;  // no game-data step ran
  }
};

TEST_P(DamagedTable, StopsTheStartBeforeTheProfileIsTouched) {
  const fs::path original = dir_.path() / "original.csv";
  fs::copy_file(table(), original);

  // A new player: nothing is stored, and once the table is back the profile is
  // the one an undamaged first start makes.
  GetParam().apply(table());
  ExpectStopped(Run({}));
  EXPECT_TRUE(StoredPairs(store()).empty());
  fs::remove_all(table());
  fs::copy_file(original, table());
  ASSERT_EQ(Run({}).status, 0);
  const auto repaired = StoredPairs(store());
  fs::remove_all(save());
  const std::string profile = StoreAProfile();
  EXPECT_EQ(repaired, StoredPairs(store()));
  EXPECT_EQ(repaired.at("PlayerInfo_m_GoldMoney"), "0:5000");

  // A returning player: the saved profile stays byte for byte.
  GetParam().apply(table());
  ExpectStopped(Run({}));
  EXPECT_EQ(FileBytes(store()), profile);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedTable, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
