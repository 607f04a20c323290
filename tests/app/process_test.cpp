// The strikepoint executable run as a process on copies of the data folder:
// how it ends when the start cannot reach the hall, or its progress cannot
// reach the save folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/game_context.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/prefs_batch.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "profile/save_manager.h"
#include "support/local_server.h"
#include "support/pipe_io.h"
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
    const testing_support::CommandOutcome ran = testing_support::RunCommand(command);
    return Outcome{ran.status, ran.output};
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

// Each run without --seed draws its own seed and says which, so that it can be
// repeated; a run with --seed uses that one.
TEST_F(GameProcess, ARunWithoutSeedDrawsAFreshOneAndPrintsIt) {
  auto seedOf = [](const std::string& output) -> long long {
    const size_t at = output.find("strikepoint: seed ");
    if (at == std::string::npos) return -1;
    return std::stoll(output.substr(at + std::string("strikepoint: seed ").size()));
  };
  const Outcome first = Run({"--frames", "1", "Menu"});
  const Outcome second = Run({"--frames", "1", "Menu"});
  ASSERT_EQ(first.status, 0) << first.output;
  ASSERT_GE(seedOf(first.output), 0) << first.output;
  ASSERT_GE(seedOf(second.output), 0) << second.output;
  EXPECT_NE(seedOf(first.output), seedOf(second.output));
  const std::string again = "(repeat the run with --seed " + std::to_string(seedOf(first.output)) + ")";
  EXPECT_NE(first.output.find(again), std::string::npos) << first.output;
  const Outcome given = Run({"--seed", "7", "--frames", "1", "Menu"});
  EXPECT_EQ(given.status, 0) << given.output;
  EXPECT_EQ(seedOf(given.output), -1) << given.output;
}

// The game's focus as a device gives it, against the local date server: the
// energy's time away is made up when the game gains focus.
class FocusProcess : public GameProcess {
 protected:
  // A stored value as the file holds it ("<none>" when absent).
  std::string Stored(const char* key) const {
    sqlite3* db = nullptr;
    std::string value = "<none>";
    if (sqlite3_open((save() / "prefs.db").c_str(), &db) == SQLITE_OK) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, key, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      }
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return value;
  }
  // No energy left, as stored.
  void EmptyEnergy() const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((save() / "prefs.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = '0' WHERE key = 'EnergyData_m_curEnergy'", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  // The seconds of regeneration the stored energy stands for, from none:
  // 300 s a point, and the part of the next point the countdown has run.
  double RegeneratedSeconds() const {
    return std::stod(Stored("EnergyData_m_curEnergy")) * 300 + (300 - std::stod(Stored("EnergyData_m_beginTime")));
  }
  std::vector<std::string> Args(int frames) const {
    return {"--seed", "1", "--frames", std::to_string(frames), "--date-server", server_.DateUrl()};
  }

  // Waits until the date server has answered `n` requests in all.
  bool DateAnswers(int n) const {
    for (int wait = 0; wait < 1000; ++wait) {
      std::ifstream in(log_);
      int seen = 0;
      for (std::string line; std::getline(in, line);) seen += line == "local_server: GET / 200";
      if (seen >= n) return true;
      ::usleep(10000);
    }
    return false;
  }

  testing_support::TempDir logDir_;
  const std::string log_ = (logDir_.path() / "server.log").string();
  // 2025-03-04 11:00 UTC; the date server's clock reads as UTC+8.
  testing_support::LocalServer server_{"--time 1741086000", SP_TEST_DATA_DIR, SP_BINARY_DIR "/tools/local_server",
                                       log_};
};

// The first start only records the server's time; a start 50 minutes later by
// the server's clock brings the energy of the time away back.
TEST_F(FocusProcess, TheStartGainsFocusAndMakesUpTheEnergyOfTheTimeAway) {
  ASSERT_TRUE(server_.running());
  Outcome first = Run(Args(600));
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(Stored("EnergyData_lastConnetTime"), "2025-03-04 19:00:00");
  EmptyEnergy();
  const double before = RegeneratedSeconds();

  ASSERT_TRUE(server_.Control("time=1741089000"));
  Outcome second = Run(Args(600));
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(Stored("EnergyData_lastConnetTime"), "2025-03-04 19:50:00");
  // The 3000 s away (the seconds online counted once), within the 10 s of the run.
  EXPECT_NEAR(RegeneratedSeconds() - before, 3000, 10);
}

// A stop from the terminal takes the focus (the online time and the energy
// are stored); the continue gives it back, and the time away is made up.
TEST_F(FocusProcess, AStoppedGameIsPausedAndItsResumeMakesUpTheTimeAway) {
  ASSERT_TRUE(server_.running());
  ASSERT_EQ(Run(Args(600)).status, 0);
  EmptyEnergy();
  const double before = RegeneratedSeconds();
  // At the target frame rate, so that the time online is the time that passes.
  std::vector<std::string> args{SP_BINARY_DIR "/app/strikepoint", "--data", data().string(), "--save",
                                save().string()};
  for (const std::string& a : Args(10000000)) args.push_back(a);
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t game = ::fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  struct Reaper {
    pid_t pid;
    int fd;
    ~Reaper() {
      ::kill(pid, SIGKILL);
      ::kill(pid, SIGCONT);
      int ignored = 0;
      ::waitpid(pid, &ignored, 0);
      ::close(fd);
    }
  } reaper{game, out[0]};
  // Up to the open hall; then the first focus's answer is stored.
  std::string line, seen;
  for (char c; line.find("start-up: hall open") == std::string::npos && ::read(out[0], &c, 1) == 1;) {
    line = c == '\n' ? std::string() : line + c;
    seen += c;
  }
  ASSERT_NE(line.find("start-up: hall open"), std::string::npos) << seen;
  ASSERT_TRUE(DateAnswers(2)) << "the start asked the date server nothing";
  ::usleep(300000);  // its answer reaches the game on the next frame
  const std::string onlineBefore = Stored("OnlineCountDownTime");

  ::kill(game, SIGTSTP);
  int status = 0;
  ASSERT_EQ(::waitpid(game, &status, WUNTRACED), game);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  // The focus loss stored the online time before the process stopped.
  EXPECT_NE(Stored("OnlineCountDownTime"), onlineBefore);

  ASSERT_TRUE(server_.Control("time=1741089000"));
  ::kill(game, SIGCONT);
  ASSERT_TRUE(DateAnswers(3)) << "the resume asked the date server nothing";
  for (int wait = 0; wait < 500 && Stored("EnergyData_lastConnetTime") != "2025-03-04 19:50:00"; ++wait) ::usleep(10000);
  EXPECT_EQ(Stored("EnergyData_lastConnetTime"), "2025-03-04 19:50:00");
  // The 3000 s away by the server's clock, and the few seconds online.
  EXPECT_NEAR(RegeneratedSeconds() - before, 3000, 15);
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

  // A first run stores a new player's profile; answers its bytes. One seed,
  // so that two new profiles are alike.
  std::string StoreAProfile() const {
    Outcome first = Run({"--seed", "0"});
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
  ASSERT_EQ(Run({"--seed", "0"}).status, 0);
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

// --- levels played through ------------------------------------------------------
// The scripted finger plays levels of the shipped game in one process each:
// one line per level, the summary line, exit 0 only when every level was won.

// Sets one cell of a table file: the row whose first cell is `id`, the column named `column`.
void SetCell(const fs::path& file, const std::string& id, const std::string& column, const std::string& value) {
  auto cells = [](const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
      if (c == ',')
        out.emplace_back();
      else
        out.back().push_back(c);
    }
    return out;
  };
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  in.close();
  ASSERT_GE(lines.size(), 3u) << file;
  const std::vector<std::string> keys = cells(lines[1]);
  const size_t at = static_cast<size_t>(std::find(keys.begin(), keys.end(), column) - keys.begin());
  ASSERT_LT(at, keys.size()) << column << " in " << file;
  bool found = false;
  for (size_t i = 2; i < lines.size(); ++i) {
    std::vector<std::string> row = cells(lines[i]);
    if (row.empty() || row[0] != id) continue;
    ASSERT_LT(at, row.size()) << file << " row " << id;
    row[at] = value;
    std::string joined;
    for (size_t k = 0; k < row.size(); ++k) joined += (k ? "," : "") + row[k];
    lines[i] = joined;
    found = true;
  }
  ASSERT_TRUE(found) << "row " << id << " of " << file;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const auto& line : lines) out << line << "\n";
}

class PlayedLevels : public GameProcess {
 public:
  fs::path table(const std::string& name) const { return data() / "tables" / (name + ".csv"); }

 protected:
  // A profile made by a first run of the game whose campaign has been won up
  // to `level` (excluded), as if played: the levels before it passed, `level` open.
  void PlantProgressTo(int level) {
    ASSERT_EQ(Run({}).status, 0);
    {
      app::GameContext game;
      engine::Log::SetEcho(false);
      engine::DataFiles::SetRoot(data().string());
      ASSERT_TRUE(engine::PrefsBatch::UseSqlite(save().string()));
      ASSERT_TRUE(engine::SceneManager::LoadScene("Enter"));
      for (int f = 0; f < 1200 && !(Main::instance() && Main::instance()->startupDone() &&
                                    GUIManager::isOpen(UINames::HALL_UI) && engine::Assets::runningCount() == 0);
           ++f)
        engine::World::Get().Step(1.0 / 60);
      ASSERT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
      for (int l = 1; l < level; ++l) {
        SaveManager::Instance().saveLevelStatus(l, 2);
        SaveManager::Instance().saveLevelStar(l, 1);
      }
      SaveManager::Instance().saveLevelStatus(level, 1);
      engine::World::Get().Step(1.0 / 60);
      engine::World::Get().SendQuit();
    }
  }
};

// The lines of a run that start with `prefix`, in order.
std::vector<std::string> LinesStarting(const std::string& output, const std::string& prefix) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < output.size()) {
    const size_t end = std::min(output.find('\n', at), output.size());
    if (output.compare(at, prefix.size(), prefix) == 0) out.push_back(output.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

TEST_F(PlayedLevels, ARangeIsPlayedInOrderOnOneSaveWithUpgradesBetween) {
  Outcome r = Run({"--play", "1-3"});
  EXPECT_EQ(r.status, 0) << r.output;
  const auto lines = LinesStarting(r.output, "campaign: ");
  ASSERT_EQ(lines.size(), 4u) << r.output;
  EXPECT_EQ(lines[0].rfind("campaign: level 1 normal won, ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("campaign: level 2 normal won, ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("campaign: level 3 save people won, ", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3], "campaign: levels 1-3: 3 won, 0 lost");
  // After level 1 the tutorial leads through the arsenal; after level 2 the
  // finger goes there itself and spends the gold on the main weapon's parts.
  const size_t won = r.output.find("result: level 2 won");
  const size_t third = r.output.find("battle of level 3");
  const size_t arsenal = r.output.find("road: tap arsenal tab", won);
  ASSERT_NE(won, std::string::npos) << r.output;
  EXPECT_LT(arsenal, third) << r.output;
  EXPECT_LT(r.output.find("road: tap level up part 1", arsenal), third) << r.output;
  EXPECT_LT(r.output.find("road: tap hall tab", arsenal), third) << r.output;
  EXPECT_NE(StoredPairs(save() / "prefs.db").at("weaponUpNum"), "0:0");
}

// One level of each scene and of each level mode the campaign uses, on a
// profile that reached it, is won by the finger (levels 1 to 3, normal and
// save people, are played above).
class WonLevels : public PlayedLevels, public ::testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(WonLevels, AreWonFromTheHall) {
  const auto [level, mode] = GetParam();
  PlantProgressTo(level);
  Outcome r = Run({"--play", std::to_string(level) + "-" + std::to_string(level)});
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string name = "level " + std::to_string(level) + " " + mode;
  EXPECT_NE(r.output.find("campaign: " + name + " won, "), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, WonLevels,
                         ::testing::Values(std::pair<int, const char*>{4, "dark kill"},
                                           std::pair<int, const char*>{5, "boss"}),
                         [](const ::testing::TestParamInfo<std::pair<int, const char*>>& info) {
                           return "level" + std::to_string(info.param.first);
                         });

struct Loss {
  const char* name;
  int level;
  std::function<void(const PlayedLevels&)> plant;
  const char* line;
};

// Each way a battle is lost, planted in the shipped level that has it: the
// campaign ends at that level, says why, and the run exits 1.
class LostLevels : public PlayedLevels, public ::testing::WithParamInterface<Loss> {};

TEST_P(LostLevels, EndTheCampaignAndSayWhy) {
  const Loss& c = GetParam();
  if (c.level > 1) PlantProgressTo(c.level);
  c.plant(*this);
  const std::string range = std::to_string(c.level) + "-" + std::to_string(c.level + 1);
  Outcome r = Run({"--play", range});
  EXPECT_EQ(r.status, 1) << r.output;
  const auto lines = LinesStarting(r.output, "campaign: ");
  ASSERT_EQ(lines.size(), 2u) << r.output;
  EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "campaign: levels " + range + ": 0 won, 1 lost, 1 not played");
}

const Loss kLosses[] = {
    {"timeUp", 1, [](const PlayedLevels& t) { SetCell(t.table("level"), "1", "time", "4"); },
     "campaign: level 1 normal lost (time up), 0 stars"},
    {"targetEscaped", 4,
     [](const PlayedLevels& t) {
       SetCell(t.table("enemy"), "1007", "enemy_HP", "100000000");
       SetCell(t.table("enemy"), "1007", "enemy_speed", "8");
     },
     "campaign: level 4 dark kill lost (target escaped), 0 stars"},
    {"hostageKilled", 3, [](const PlayedLevels& t) { SetCell(t.table("enemy"), "1006", "enemy_HP", "100000000"); },
     "campaign: level 3 save people lost (hostage killed), 0 stars"},
    // A bomber joins the second wave.
    {"bomb", 3,
     [](const PlayedLevels& t) {
       SetCell(t.table("level_3"), "4", "enemy_ID", "1012");
       SetCell(t.table("enemy"), "1012", "enemy_HP", "100000000");
     },
     "campaign: level 3 save people lost (bomb), 0 stars"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LostLevels, ::testing::ValuesIn(kLosses),
                         [](const ::testing::TestParamInfo<Loss>& info) { return std::string(info.param.name); });

}  // namespace
