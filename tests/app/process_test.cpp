// The strikepoint executable run as a process on copies of the data folder:
// how it ends when the start cannot reach the hall, or its progress cannot
// reach the save folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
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
#include "planted_progress.h"
#include "road_lines.h"
#include "table_cells.h"
#include "support/local_server.h"
#include "support/pipe_io.h"
#include "support/unruly_server.h"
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

  // `prefix` goes before the executable (a command that runs it). A run at
  // the target frame rate (not `fast`) lasts its frames in real time, so that
  // an answer from a server reaches it however loaded the machine is.
  Outcome Run(const std::vector<std::string>& args, const std::string& prefix = {}, bool fast = true) const {
    std::string command = prefix + Quoted(SP_BINARY_DIR "/app/strikepoint") + (fast ? " --fast" : "") +
                          " --data " + Quoted(data().string()) + " --save " + Quoted(save().string());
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
  // Three seconds each: the hall opens within the first few frames, and the
  // date answer has the rest of the run to arrive.
  Outcome first = Run(Args(180), {}, false);
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(Stored("EnergyData_lastConnetTime"), "2025-03-04 19:00:00");
  EmptyEnergy();
  const double before = RegeneratedSeconds();

  ASSERT_TRUE(server_.Control("time=1741089000"));
  Outcome second = Run(Args(180), {}, false);
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(Stored("EnergyData_lastConnetTime"), "2025-03-04 19:50:00");
  // The 3000 s away (the seconds online counted once), within the 3 s of the run.
  EXPECT_NEAR(RegeneratedSeconds() - before, 3000, 10);
}

// A stop from the terminal takes the focus (the online time and the energy
// are stored); the continue gives it back, and the time away is made up.
TEST_F(FocusProcess, AStoppedGameIsPausedAndItsResumeMakesUpTheTimeAway) {
  ASSERT_TRUE(server_.running());
  ASSERT_EQ(Run(Args(180), {}, false).status, 0);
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

// Whether something on this machine listens on the TCP port of 127.0.0.1.
bool Listened(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool taken = ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 && errno == EADDRINUSE;
  ::close(fd);
  return taken;
}

// A player without a network plays the main job as it is run directly: no
// --date-server, and nothing at the default address. The date request of the
// start fails, which is noted; nothing is warned of.
TEST_F(GameProcess, TheMainJobOfflineNotesTheMissingDateServerAndWarnsOfNothing) {
  if (Listened(8091)) GTEST_SKIP() << "something listens on the default date server's port 8091";
  const Outcome r = Run({"--seed", "1", "--play", "1"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("play: level 1 won"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("GetNetTime: no date server answer ("), std::string::npos) << r.output;
  std::string bad;
  for (size_t at = 0; at < r.output.size();) {
    const size_t end = std::min(r.output.find('\n', at), r.output.size());
    const std::string line = r.output.substr(at, end - at);
    if (line.starts_with("warning: ") || line.starts_with("error: ")) bad += line + "\n";
    at = end + 1;
  }
  EXPECT_EQ(bad, "") << r.output;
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

// --- a save folder that cannot be used ------------------------------------------
// Each case is refused before the start begins: the cause and what to do on
// the output, its own exit status, and the save folder as it was. Cases that
// rely on file permissions run the game as user "nobody" when the tests run as
// root (root writes read-only files), and are skipped if that is not possible.

std::string FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr int kInUse = 4;
constexpr int kUnusable = 5;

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

  static void ExpectRefused(const Outcome& r, int status, const std::string& reason) {
    EXPECT_EQ(r.status, status) << r.output;
    EXPECT_NE(r.output.find("strikepoint: the save folder cannot be used: " + reason), std::string::npos)
        << r.output;
    const char* todo = status == kInUse ? "let that one end first, or give another folder with --save"
                                        : "make the folder and its files writable, or give another folder with --save";
    EXPECT_NE(r.output.find(todo), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("start-up:"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("frames, game time"), std::string::npos) << r.output;
  }
};

TEST_F(UnsavedProgress, TheSaveFolderIsAFile) {
  dir_.Write("save", "not a folder");
  ExpectRefused(Run({}), kUnusable, "cannot create the save folder '" + save().string() + "': Not a directory");
  EXPECT_EQ(FileBytes(save()), "not a folder");
}

TEST_F(UnsavedProgress, TheStoreIsAFolder) {
  fs::create_directories(store() / "inside");
  ExpectRefused(Run({}), kUnusable,
                "cannot open the store file '" + store().string() + "': unable to open database file (code 14)");
  EXPECT_TRUE(fs::is_directory(store() / "inside"));
  EXPECT_FALSE(fs::exists(save() / "prefs.db.corrupt"));
}

TEST_F(UnsavedProgress, TheStoreIsLockedByAnotherWriter) {
  const std::string profile = StoreAProfile();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Outcome r = Run({});
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ExpectRefused(r, kInUse,
                "cannot open the store file '" + store().string() + "': cannot write to it: database is locked (code 5)");
  EXPECT_TRUE(FileBytes(store()) == profile) << "the saved profile changed";
}

// Another process holds the folder's lock (as a running game does).
TEST_F(UnsavedProgress, TheFolderIsLockedByAnotherProcess) {
  const std::string profile = StoreAProfile();
  const int fd = ::open((save() / "prefs.lock").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ASSERT_EQ(::ftruncate(fd, 0), 0);
  ASSERT_EQ(::pwrite(fd, "4242\n", 5, 0), 5);
  Outcome r = Run({"--play", "1"});
  ::close(fd);
  ExpectRefused(r, kInUse, "the save folder '" + save().string() + "' is in use: another process holds it (process 4242)");
  EXPECT_TRUE(FileBytes(store()) == profile) << "the saved profile changed";
  // Once it is free, the next run plays on the profile.
  EXPECT_EQ(Run({}).status, 0);
}

// Two games on one folder a moment apart: the second is refused while the
// first plays, and the first's level is stored whole.
TEST_F(UnsavedProgress, ASecondGameOnTheFolderIsRefusedWhileTheFirstPlays) {
  std::string command = Quoted(SP_BINARY_DIR "/app/strikepoint") + " --fast --data " + Quoted(data().string()) +
                        " --save " + Quoted(save().string()) + " --play 1 2>&1";
  FILE* first = ::popen(command.c_str(), "r");
  ASSERT_NE(first, nullptr);
  std::string output;
  char line[4096];
  // The first holds the folder once its start is under way.
  while (output.find("start-up: init") == std::string::npos && std::fgets(line, sizeof line, first)) output += line;
  Outcome second = Run({"--play", "1"});
  while (std::fgets(line, sizeof line, first)) output += line;
  const int raw = ::pclose(first);
  ExpectRefused(second, kInUse, "the save folder '" + save().string() + "' is in use: another process holds it (process ");
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << output;
  EXPECT_NE(output.find("play: level 1 won"), std::string::npos) << output;
  EXPECT_EQ(Run({"--play", "1"}).status, 0);
}

TEST_F(UnsavedProgress, TheStoreFileIsReadOnly) {
  auto prefix = WherePermissionsHold();
  if (!prefix) GTEST_SKIP() << "running as root without setpriv";
  const std::string profile = StoreAProfile();
  fs::permissions(store(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(save(), fs::perms::all);
  fs::permissions(save() / "prefs.lock", fs::perms::all);
  Outcome r = Run({}, *prefix);
  ExpectRefused(r, kUnusable,
                "cannot open the store file '" + store().string() + "': cannot write to it: the file is read-only");
  EXPECT_TRUE(FileBytes(store()) == profile) << "the saved profile changed";
}

TEST_F(UnsavedProgress, TheSaveFolderIsNotWritable) {
  auto prefix = WherePermissionsHold();
  if (!prefix) GTEST_SKIP() << "running as root without setpriv";
  const std::string profile = StoreAProfile();
  fs::remove(save() / "prefs.lock");
  fs::permissions(save(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  Outcome r = Run({}, *prefix);
  fs::permissions(save(), fs::perms::owner_all, fs::perm_options::add);
  ExpectRefused(r, kUnusable,
                "cannot use the save folder '" + save().string() + "': cannot open the lock file '" +
                    (save() / "prefs.lock").string() + "': Permission denied");
  EXPECT_TRUE(FileBytes(store()) == profile) << "the saved profile changed";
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

// The pairs that differ, as "key: before -> after" lines.
std::string Differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after) {
  std::string out;
  auto value = [](const std::map<std::string, std::string>& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? std::string("(none)") : it->second;
  };
  std::map<std::string, bool> keys;
  for (const auto& [k, v] : before) keys[k] = true;
  for (const auto& [k, v] : after) keys[k] = true;
  for (const auto& [k, unused] : keys)
    if (value(before, k) != value(after, k)) out += k + ": " + value(before, k) + " -> " + value(after, k) + "\n";
  return out;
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

// `line` with its first `from` replaced by `to` (which must be there).
std::string Swap(std::string line, const std::string& from, const std::string& to) {
  const size_t at = line.find(from);
  EXPECT_NE(at, std::string::npos) << from << " not in " << line;
  return at == std::string::npos ? line : line.replace(at, from.size(), to);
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
    // Values a new profile could not hold or would be read wrongly from.
    {"goldNegative", "initial_info", [](const fs::path& f) { EditLine(f, 3, [](std::string l) { return Swap(l, ",5000,", ",-1,"); }); },
     "table initial_info line 3: gold_nub is '-1', not a whole number from 0 to 9999999"},
    {"goldNotANumber", "initial_info",
     [](const fs::path& f) { EditLine(f, 3, [](std::string l) { return Swap(l, ",5000,", ",lots,"); }); },
     "table initial_info line 3: gold_nub is 'lots', not a whole number from 0 to 9999999"},
    {"goldTooLarge", "initial_info",
     [](const fs::path& f) { EditLine(f, 3, [](std::string l) { return Swap(l, ",5000,", ",2147483647,"); }); },
     "table initial_info line 3: gold_nub is '2147483647', not a whole number from 0 to 9999999"},
    {"experienceNegative", "initial_info",
     [](const fs::path& f) { EditLine(f, 3, [](std::string l) { return Swap(l, ",5000,0,", ",5000,-1,"); }); },
     "table initial_info line 3: hero_EXP is '-1', not a whole number from 0 to 9999999"},
    {"columnMissing", "initial_info",
     [](const fs::path& f) { EditLine(f, 2, [](std::string l) { return Swap(l, ",gold_nub,", ",gold,"); }); },
     "table initial_info: no column gold_nub"},
    {"heroUnknown", "initial_info",
     [](const fs::path& f) { EditLine(f, 3, [](std::string l) { return Swap(l, ",1001,", ",999,"); }); },
     "table initial_info line 3: hero_all_ID 999 is no row of table hero_up"},
    {"heroLevelNegative", "hero_up",
     [](const fs::path& f) { EditLine(f, 3, [](std::string l) { return Swap(l, "1001,1,1,", "1001,1,-1,"); }); },
     "table hero_up line 3: hero_LV is '-1', not a whole number from 1 to 9999"},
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
  EXPECT_TRUE(FileBytes(store()) == profile) << "the saved profile changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedTable, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// --- levels played through ------------------------------------------------------
// The scripted finger plays levels of the shipped game in one process each:
// one line per level, the summary line, exit 0 only when every level was won.

using app_test::SetCell;

class PlayedLevels : public GameProcess {
 public:
  fs::path table(const std::string& name) const { return data() / "tables" / (name + ".csv"); }

 protected:
  // A profile made by a first run of the game whose campaign has been won up
  // to `level` (excluded), as if played: the levels before it passed, `level` open.
  void PlantProgressTo(int level) {
    ASSERT_EQ(Run({}).status, 0);
    app_test::PlantProgressTo(data(), save(), level);
  }
};

using app_test::LinesStarting;

TEST_F(PlayedLevels, ARangeIsPlayedInOrderOnOneSaveWithUpgradesBetween) {
  // A fixed seed, so that a run that fails can be played again.
  Outcome r = Run({"--seed", "2", "--play", "1-3"});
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
  // Road lines are led by the game time: "road: [42.00 s] tap arsenal tab".
  const size_t arsenal = r.output.find(" s] tap arsenal tab", won);
  ASSERT_NE(won, std::string::npos) << r.output;
  EXPECT_LT(arsenal, third) << r.output;
  EXPECT_LT(r.output.find(" s] tap level up part 1", arsenal), third) << r.output;
  EXPECT_LT(r.output.find(" s] tap hall tab", arsenal), third) << r.output;
  EXPECT_NE(StoredPairs(save() / "prefs.db").at("weaponUpNum"), "0:0");
}

// One level of each scene and of each level mode the campaign uses, on a
// profile that reached it, is won by the finger (levels 1 to 3, normal and
// save people, are played above). The planted profile has no upgrades, so
// each of these levels is won with the starting guns; the seed is fixed so
// that a loss can be played again.
class WonLevels : public PlayedLevels, public ::testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(WonLevels, AreWonFromTheHall) {
  const auto [level, mode] = GetParam();
  PlantProgressTo(level);
  Outcome r = Run({"--seed", "0", "--play", std::to_string(level) + "-" + std::to_string(level)});
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string name = "level " + std::to_string(level) + " " + mode;
  EXPECT_NE(r.output.find("campaign: " + name + " won, "), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, WonLevels,
                         // Levels 4 and 5 in scene PlayScene_1, then one level or more in each
                         // of PlayScene_2..8 (five levels a chapter, a chapter a scene), every
                         // mode among them, and the save-people level of every scene.
                         ::testing::Values(std::pair<int, const char*>{4, "dark kill"},
                                           std::pair<int, const char*>{5, "boss"},
                                           std::pair<int, const char*>{7, "normal"},
                                           std::pair<int, const char*>{8, "save people"},
                                           std::pair<int, const char*>{13, "save people"},
                                           std::pair<int, const char*>{14, "dark kill"},
                                           std::pair<int, const char*>{18, "save people"},
                                           std::pair<int, const char*>{20, "boss"},
                                           std::pair<int, const char*>{21, "normal"},
                                           std::pair<int, const char*>{23, "save people"},
                                           std::pair<int, const char*>{27, "normal"},
                                           std::pair<int, const char*>{28, "save people"},
                                           std::pair<int, const char*>{33, "save people"},
                                           std::pair<int, const char*>{34, "dark kill"},
                                           std::pair<int, const char*>{38, "save people"},
                                           std::pair<int, const char*>{40, "boss"}),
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
  // A fixed seed: the planted loss is the first one the level meets.
  Outcome r = Run({"--seed", "2", "--play", range});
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

// --- stars ------------------------------------------------------------------------

struct Stars {
  const char* name;
  int level;
  std::function<void(const PlayedLevels&)> plant;
  const char* line;  // the start of the level's line
  const char* missed;  // what follows "; missed: ", or empty for three stars
};

// A won level's line names each star missed and why; a level of the shipped
// data whose stars the finger plays for gets all three. Levels 4 (dark kill:
// the guards before the runner, chained) and 20 (boss: the soldiers, waited
// for as they come in, before the boss) gave fewer while the finger shot the
// runner and the boss first.
class LevelStars : public PlayedLevels, public ::testing::WithParamInterface<Stars> {};

TEST_P(LevelStars, AreEarnedOrSaidMissed) {
  const Stars& c = GetParam();
  if (c.level > 1) PlantProgressTo(c.level);
  c.plant(*this);
  const std::string range = std::to_string(c.level) + "-" + std::to_string(c.level);
  Outcome r = Run({"--seed", "0", "--play", range});
  EXPECT_EQ(r.status, 0) << r.output;
  const auto lines = LinesStarting(r.output, "campaign: level " + std::to_string(c.level) + " ");
  ASSERT_EQ(lines.size(), 1u) << r.output;
  EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
  const size_t missed = lines[0].find("; missed: ");
  if (*c.missed == 0) {
    EXPECT_EQ(missed, std::string::npos) << lines[0];
  } else {
    ASSERT_NE(missed, std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].substr(missed + 10).rfind(c.missed, 0), 0u) << lines[0];
  }
}

const Stars kStars[] = {
    {"darkKillShipped", 4, [](const PlayedLevels&) {}, "campaign: level 4 dark kill won, 3 stars, ", ""},
    {"bossShipped", 20, [](const PlayedLevels&) {}, "campaign: level 20 boss won, 3 stars, ", ""},
    // A runner fast enough to escape while its guards stand is shot before
    // them: the level is won, the combo is not.
    {"fastRunner", 4, [](const PlayedLevels& t) { SetCell(t.table("enemy"), "1007", "enemy_speed", "5"); },
     "campaign: level 4 dark kill won, 2 stars, ", "Continuous kill 3 enemies (best combo "},
    // Objectives no battle of level 1 can meet.
    {"comboOutOfReach", 1, [](const PlayedLevels& t) { SetCell(t.table("level"), "1", "obj_2_param", "99"); },
     "campaign: level 1 normal won, 2 stars, ", "Continuous kill 99 enemies (best combo "},
    {"headShotsOutOfReach", 1, [](const PlayedLevels& t) { SetCell(t.table("level"), "1", "obj_3_param", "99"); },
     "campaign: level 1 normal won, 2 stars, ", "Head shot 99 enemies (head-shot kills "},
};

INSTANTIATE_TEST_SUITE_P(Cases, LevelStars, ::testing::ValuesIn(kStars),
                         [](const ::testing::TestParamInfo<Stars>& info) { return std::string(info.param.name); });

// The first chapter on a new save and a fixed seed, as a player meets it:
// every level won with its three stars, stored in the save, so that the
// chapter's star box opens in the hall. About a minute under the sanitizers:
// release builds only (like the whole campaign's test).
TEST_F(PlayedLevels, TheFirstChapterIsWonWithThreeStarsOnEveryLevel) {
#ifndef NDEBUG
  GTEST_SKIP() << "release builds only";
#endif
  Outcome r = Run({"--seed", "0", "--play", "1-5"});
  EXPECT_EQ(r.status, 0) << r.output;
  const auto lines = LinesStarting(r.output, "campaign: ");
  ASSERT_EQ(lines.size(), 6u) << r.output;
  for (int l = 0; l < 5; ++l) {
    EXPECT_NE(lines[static_cast<size_t>(l)].find(" won, 3 stars, "), std::string::npos) << lines[static_cast<size_t>(l)];
    EXPECT_EQ(lines[static_cast<size_t>(l)].find("; missed: "), std::string::npos) << lines[static_cast<size_t>(l)];
  }
  EXPECT_EQ(lines[5], "campaign: levels 1-5: 5 won, 0 lost");
  const auto stored = StoredPairs(save() / "prefs.db");
  for (int index = 0; index < 5; ++index) {
    const auto it = stored.find("Mode0LevelStars" + std::to_string(index));
    ASSERT_NE(it, stored.end()) << "level " << index + 1;
    EXPECT_EQ(it->second, "0:3") << "level " << index + 1;  // an integer 3
  }
}
// --- damaged battle tables ---------------------------------------------------------
// A table the level reads, malformed or with values the battle cannot count
// with, keeps the level from starting: the reason on the output, the player
// back in the hall, exit status 1 and the saved profile as it was.

const Damage kLevelDamages[] = {
    {"sheetUnbalancedQuote", "level_1",
     [](const fs::path& f) { EditLine(f, 3, [](std::string l) { return Swap(l, ",1000,", ",\"1000,"); }); },
     "table level_1 line 3: unbalanced double quote"},
    {"sheetEnemyNumberHuge", "level_1",
     [](const fs::path& f) { EditLine(f, 3, [](std::string l) { return Swap(l, ",0,2,-1,", ",0,2000000000,-1,"); }); },
     "table level_1 line 3: enemy_number is '2000000000', not a whole number from 0 to 1000"},
    {"sheetCellTooMany", "level_1", [](const fs::path& f) { EditLine(f, 4, [](std::string l) { return l + ",x"; }); },
     "table level_1 line 4: 20 cells for 19 keys"},
    {"levelUnbalancedQuote", "level",
     [](const fs::path& f) { EditLine(f, 3, [](std::string l) { return Swap(l, ",level_1,", ",\"level_1,"); }); },
     "table level line 3: unbalanced double quote"},
    {"levelRewardHuge", "level",
     [](const fs::path& f) { EditLine(f, 3, [](std::string l) { return Swap(l, ",5,100,50,", ",5,100,2147483647,"); }); },
     "table level line 3: reward_exp is '2147483647', not a whole number from 0 to 1000000"},
    {"dropCountHuge", "drop",
     [](const fs::path& f) { EditLine(f, 3, [](std::string l) { return Swap(l, ",20,1,-1,", ",2147483647,1,-1,"); }); },
     "table drop line 3: drop_nub1 is '2147483647', not a whole number from -1000000 to 1000000"},
};

class DamagedLevel : public DamagedTable {};

TEST_P(DamagedLevel, DoesNotStartAndLeavesTheProfileAsItWas) {
  StoreAProfile();
  const auto pairs = StoredPairs(store());
  GetParam().apply(table());
  const Outcome r = Run({"--play", "1"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find(std::string("Level 1 cannot start: ") + GetParam().problem), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("play: level 1 unfinished"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("result: level 1"), std::string::npos) << r.output;
  // Only the time spent in the hall counts on; nothing of a battle is stored.
  auto after = StoredPairs(store());
  auto before = pairs;
  for (const char* timeInGame : {"EnergyData_m_onlineSpan", "OnlineCountDownTime"}) {
    before.erase(timeInGame);
    after.erase(timeInGame);
  }
  EXPECT_EQ(Differences(before, after), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedLevel, ::testing::ValuesIn(kLevelDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// --- refused content ---------------------------------------------------------------
// A tree, controller, template or scene of the data folder that is refused
// stops the start before any scene: each refused file with its reason on the
// output, exit status 6, the saved profile as it was.

struct BadContent {
  const char* name;
  const char* file;      // below the data folder
  const char* content;   // written over it
  const char* message;   // expected after "strikepoint: content refused: "
};

const BadContent kBadContent[] = {
    {"treeBroken", "trees/BustAi.json", "{\"root\": ", "trees/BustAi.json: malformed JSON"},
    {"treeWithoutRoot", "trees/BustAi.json", "{}", "trees/BustAi.json: no 'root' node"},
    {"controllerBroken", "anim/enemy_normal.json", "[1,", "anim/enemy_normal.json: malformed JSON"},
    {"templateCycle", "resources/effect/BulletLine.json", R"({"name": "b", "children": [{"template": "effect/BulletLine"}]})",
     "resources/effect/BulletLine.json: template 'effect/BulletLine': templates include each other: "
     "'effect/BulletLine' -> 'effect/BulletLine'"},
    {"templateUnknownComponent", "resources/effect/BulletLine.json",
     R"({"name": "b", "components": [{"type": "Hovercraft"}]})",
     "resources/effect/BulletLine.json: template 'effect/BulletLine': unknown component 'Hovercraft'"},
    {"sceneNameNumber", "scenes/Menu.json", R"({"objects": [{"name": 5}]})",
     "scenes/Menu.json: 'name' of an object should be a text, not 5"},
    {"sceneComponentsText", "scenes/Menu.json", R"({"objects": [{"name": "m", "components": "Main"}]})",
     "scenes/Menu.json: 'components' of an object should be a list, not \"Main\""},
};

void PrintTo(const BadContent& c, std::ostream* os) { *os << c.name; }

class RefusedContent : public UnsavedProgress, public ::testing::WithParamInterface<BadContent> {};

TEST_P(RefusedContent, StopsTheStartNamingTheFileAndLeavesTheProfileAsItWas) {
  const std::string profile = StoreAProfile();
  dir_.Write(std::string("data/") + GetParam().file, GetParam().content);
  const Outcome r = Run({"--play", "1"});
  EXPECT_EQ(r.status, 6) << r.output;
  EXPECT_NE(r.output.find(std::string("strikepoint: content refused: ") + GetParam().message), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("start-up:"), std::string::npos) << r.output;
  EXPECT_TRUE(FileBytes(store()) == profile) << "the saved profile changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedContent, ::testing::ValuesIn(kBadContent),
                         [](const ::testing::TestParamInfo<BadContent>& info) { return std::string(info.param.name); });

// --- damaged saves -----------------------------------------------------------------

// A store whose table was dropped is moved aside as it was found, named on the
// output, and the game starts as a new player beside it.
TEST_F(UnsavedProgress, AStoreWithoutItsTableIsMovedAsideAndNamed) {
  StoreAProfile();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE prefs", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  const std::string damaged = FileBytes(store());
  const Outcome r = Run({});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("prefs: the store file '" + store().string() + "' is unusable (its table 'prefs' is missing)"),
            std::string::npos)
      << r.output;
  std::vector<fs::path> aside;
  for (const auto& e : fs::directory_iterator(save()))
    if (const std::string name = e.path().filename().string();
        name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
      aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u) << r.output;
  EXPECT_TRUE(FileBytes(aside[0]) == damaged);
}

// Gold stored as text: read as the default with a line naming the file and the key.
TEST_F(UnsavedProgress, AStoredValueOfTheWrongTypeIsNamedWithFileAndKey) {
  StoreAProfile();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET type = 2, value = '5000' WHERE key = 'PlayerInfo_m_GoldMoney'", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const Outcome r = Run({});
  EXPECT_NE(r.output.find("prefs: 'PlayerInfo_m_GoldMoney' in " + store().string() +
                          " holds text, not a whole number; it reads as the default"),
            std::string::npos)
      << r.output;
}

}  // namespace

namespace {

// --- servers that misbehave ----------------------------------------------------------
// The game's servers (game, date and gift code) are servers of the test's own
// that trickle their answer, never answer or send without end. The process
// still ends within a second of its last frame, and within its memory.

struct TimedOutcome {
  int status = -1;
  std::string output;
  double afterLastFrame = -1;  // seconds from the summary line to the exit
  long maxRssKb = 0;
};

class UnrulyServers : public GameProcess {
 protected:
  TimedOutcome RunTimed(const std::string& server) const {
    using Clock = std::chrono::steady_clock;
    std::string command = "exec " + Quoted(SP_BINARY_DIR "/app/strikepoint") + " --fast --data " +
                          Quoted(data().string()) + " --save " + Quoted(save().string()) + " --game-server " +
                          Quoted(server + "/tenvo") + " --date-server " + Quoted(server + "/") + " --gift-server " +
                          Quoted(server) + " 2>&1";
    TimedOutcome r;
    int fds[2];
    if (::pipe(fds) != 0) return r;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      ::close(fds[1]);
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::optional<Clock::time_point> lastFrame;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      r.output.append(buffer, static_cast<size_t>(n));
      if (!lastFrame && r.output.find("frames, game time") != std::string::npos) lastFrame = Clock::now();
    }
    ::close(fds[0]);
    int raw = 0;
    rusage usage{};
    ::wait4(pid, &raw, 0, &usage);
    const auto ended = Clock::now();
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.maxRssKb = usage.ru_maxrss;
    if (lastFrame) r.afterLastFrame = std::chrono::duration<double>(ended - *lastFrame).count();
    return r;
  }
};

TEST_F(UnrulyServers, TheProcessEndsWithinASecondOfItsWorkAndWithinItsMemory) {
  using testing_support::UnrulyServer;
  // The honest measure: a run whose servers are not there at all.
  const TimedOutcome plain = RunTimed("http://127.0.0.1:1");
  ASSERT_EQ(plain.status, 0) << plain.output;
  ASSERT_GE(plain.afterLastFrame, 0) << plain.output;
  const struct {
    const char* name;
    UnrulyServer::Mode mode;
  } cases[] = {{"trickles", UnrulyServer::Mode::Trickle},
               {"never answers", UnrulyServer::Mode::Silent},
               {"sends without end", UnrulyServer::Mode::Endless}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UnrulyServer server(c.mode);
    ASSERT_GT(server.port(), 0);
    const TimedOutcome r = RunTimed("http://127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_GT(server.connections(), 0) << r.output;
    ASSERT_GE(r.afterLastFrame, 0) << r.output;
    EXPECT_LT(r.afterLastFrame, plain.afterLastFrame + 1.0) << r.output;
    // The reply limit keeps an endless body to a small part of the game's own memory.
    EXPECT_LT(r.maxRssKb, plain.maxRssKb + 100 * 1024) << "plain run: " << plain.maxRssKb << " KiB";
    if (c.mode == UnrulyServer::Mode::Endless) {
      EXPECT_LT(server.sent(), size_t{256} << 20);
    }
  }
}

}  // namespace
