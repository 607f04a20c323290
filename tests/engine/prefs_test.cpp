// Stored preferences: the typed facade on both stores, reading back from disk,
// unusable store files and folders, and write failures.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogCapture;
using engine::LogType;
using engine::PrefMap;
using engine::Prefs;
using engine::PrefValue;
using engine::SqlitePrefsStore;

using testing_support::TempDir;

// A missing file reads as an empty string, not as an error, so a comparison means something only
// where the expected bytes are not empty or the file is known to exist.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces the whole file. Binary mode and an explicit size put NUL bytes and line ends on disk
// exactly as given.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on a file with a separate raw connection (to build odd files).
void RawExec(const fs::path& file, const std::string& sql) {
  // The ASSERT macros return from this function only, not from the test that called it. A caller
  // that must not go on after a failed setup has to look at HasFatalFailure(), as the bad-file
  // test does.
  sqlite3* db = nullptr;
  // sqlite3_open creates a missing file, which lets the Make functions below build a database from
  // nothing.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // sqlite3_exec leaves err null on success, and a std::string cannot be built from null. The text
  // is copied before sqlite3_free releases it.
  const std::string message = err != nullptr ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  // Checked only after the connection is closed, because a failing ASSERT returns at once and
  // would otherwise leave the file open.
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Equal as stored: floats bitwise (so -0 and NaN count).
bool SameValue(const PrefValue& a, const PrefValue& b) {
  // The held type counts too: int 1 and float 1.0f are different values here.
  if (a.index() != b.index()) return false;
  // Plain == would call 0.0f and -0.0f equal and a NaN unequal to itself; comparing the 32 bits
  // gets both right.
  if (const auto* f = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

std::string Show(const PrefValue& v) {
  if (const auto* i = std::get_if<int32_t>(&v)) return "int " + std::to_string(*i);
  if (const auto* f = std::get_if<float>(&v)) {
    std::ostringstream ss;
    // The bits tell apart floats that print alike, such as two NaNs or neighbours that round to
    // the same digits. 1.25f gives "float 1.25 (bits 0x3fa00000)".
    ss << "float " << *f << " (bits 0x" << std::hex << std::bit_cast<uint32_t>(*f) << ")";
    return ss.str();
  }
  const auto& s = std::get<std::string>(v);
  return "string of " + std::to_string(s.size()) + " bytes";
}

// Picks the setter by the type the variant holds, so one table of values can drive all three
// setters. The last branch takes what is neither int nor float, which is the string.
void SetTyped(std::string_view key, const PrefValue& v) {
  if (const auto* i = std::get_if<int32_t>(&v))
    Prefs::SetInt(key, *i);
  else if (const auto* f = std::get_if<float>(&v))
    Prefs::SetFloat(key, *f);
  else
    Prefs::SetString(key, std::get<std::string>(v));
}

// Defaults no stored value can be mistaken for.
constexpr int32_t kIntDefault = -424242;
// -4242.5 has an exact float form, so a default handed back can be compared with plain equality.
constexpr float kFloatDefault = -4242.5f;
const std::string kStringDefault = "<default>";

// Reads the key the way its value was stored, and checks the other typed
// getters answer their defaults.
void ExpectReadsBack(std::string_view key, const PrefValue& expected) {
  SCOPED_TRACE("key '" + std::string(key) + "', " + Show(expected));
  EXPECT_TRUE(Prefs::HasKey(key));
  // All three getters run whatever the stored type is: one must give the value and the other two
  // their defaults. An int 3 that GetFloat turned into 3.0f would fail here.
  const int32_t asInt = Prefs::GetInt(key, kIntDefault);
  const float asFloat = Prefs::GetFloat(key, kFloatDefault);
  const std::string asString = Prefs::GetString(key, kStringDefault);
  if (std::holds_alternative<int32_t>(expected)) {
    EXPECT_EQ(asInt, std::get<int32_t>(expected));
  } else {
    EXPECT_EQ(asInt, kIntDefault);
  }
  if (std::holds_alternative<float>(expected)) {
    // EXPECT_EQ would fail for a stored NaN and would pass if -0.0f came back as 0.0f.
    EXPECT_TRUE(SameValue(asFloat, expected)) << "read float " << asFloat;
  } else {
    EXPECT_EQ(asFloat, kFloatDefault);
  }
  if (std::holds_alternative<std::string>(expected)) {
    EXPECT_EQ(asString, std::get<std::string>(expected));
  } else {
    EXPECT_EQ(asString, kStringDefault);
  }
}

// Tries each getter with and without an explicit default. Left out, the default is 0, 0.f or the
// empty string, so the unusual ones are what show that the caller's value is really used.
void ExpectAbsent(std::string_view key) {
  SCOPED_TRACE("key '" + std::string(key) + "'");
  EXPECT_FALSE(Prefs::HasKey(key));
  EXPECT_EQ(Prefs::GetInt(key), 0);
  EXPECT_EQ(Prefs::GetInt(key, kIntDefault), kIntDefault);
  EXPECT_EQ(Prefs::GetFloat(key), 0.f);
  EXPECT_EQ(Prefs::GetFloat(key, kFloatDefault), kFloatDefault);
  EXPECT_EQ(Prefs::GetString(key), "");
  EXPECT_EQ(Prefs::GetString(key, kStringDefault), kStringDefault);
}

struct ValueCase {
  const char* name;
  // A std::string and not a char pointer, since one key contains a NUL and must keep its full
  // length.
  std::string key;
  PrefValue value;
};

// The keys are all different, so a test can store the whole table first and read it back
// afterwards.
std::vector<ValueCase> ValueCases() {
  using namespace std::string_literals;
  // The s suffix keeps embedded NULs: the value of "s.nul" is four bytes, while a plain literal
  // would end at its first NUL. One third has no finite decimal form, so it would expose a store
  // that goes through rounded text.
  return {
      {"int zero", "i.zero", int32_t{0}},
      {"int negative", "i.neg", int32_t{-17}},
      {"int max", "i.max", std::numeric_limits<int32_t>::max()},
      {"int min", "i.min", std::numeric_limits<int32_t>::min()},
      {"float plain", "f.plain", 1.25f},
      {"float integral", "f.integral", 3.0f},
      {"float negative zero", "f.negzero", -0.0f},
      {"float max", "f.max", FLT_MAX},
      {"float denormal", "f.denorm", std::numeric_limits<float>::denorm_min()},
      {"float not exact in decimal", "f.third", 1.0f / 3.0f},
      {"float infinity", "f.inf", std::numeric_limits<float>::infinity()},
      {"float minus infinity", "f.minf", -std::numeric_limits<float>::infinity()},
      {"float NaN", "f.nan", std::numeric_limits<float>::quiet_NaN()},
      {"string empty", "s.empty", ""s},
      {"string ascii", "s.ascii", "hello"s},
      {"string utf8", "s.utf8", "h\xC3\xA9llo \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAE"s},
      {"string with NUL", "s.nul", "a\0b\0"s},
      {"string SQL-looking", "s.sql", "x'); DROP TABLE prefs; --"s},
      {"string large", "s.large", std::string(200000, 'z')},
      {"key empty", "", int32_t{5}},
      {"key utf8", "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", 2.5f},
      {"key with quotes and spaces", "a 'b' \"c\" ;", "v"s},
      {"key with NUL", "k\0k"s, int32_t{9}},
  };
}

// GoogleTest builds a new fixture object for each test, so each one gets its own folder and its
// own engine context.
class PrefsFixture : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }

  fs::path dbFile() const { return dir_.path() / SqlitePrefsStore::kFileName; }

  // What a store opened afresh on the folder holds.
  // What the file holds, read with SQLite itself (the folder may be held by
  // the store under test, which refuses a second store).
  PrefMap OnDisk() {
    PrefMap values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << dbFile();
      // sqlite3_open_v2 can hand back a connection even when it fails, and that one has to be
      // closed as well.
      sqlite3_close(db);
      return values;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        // Key bytes are taken by length, so the three-byte key with a NUL in the middle stays
        // whole.
        const std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(st, 0)),
                              static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        // The type column holds 0 for an int and 1 for a float. Anything else is taken as text, so
        // a row with the unknown type 7 still counts in the map.
        switch (sqlite3_column_int(st, 1)) {
          case 0:
            // Narrowing wraps: 5000000000 would come out as 705032704. The test with such a row
            // looks only at the number of entries.
            values[key] = static_cast<int32_t>(sqlite3_column_int64(st, 2));
            break;
          case 1:
            // SQLite stores a NaN as NULL, so NULL in a float row is turned back into NaN.
            values[key] = sqlite3_column_type(st, 2) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                                     : static_cast<float>(sqlite3_column_double(st, 2));
            break;
          default: {
            // sqlite3_column_blob returns null for a zero-length value, so an empty string needs
            // another pointer to be built from.
            const auto* text = static_cast<const char*>(sqlite3_column_blob(st, 2));
            values[key] = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
          }
        }
      }
    } else {
      ADD_FAILURE() << "no table prefs in " << dbFile();
    }
    // The statement goes before the connection, since sqlite3_close refuses to close while a
    // statement is unfinalized. After a failed prepare the pointer is null and finalizing it does
    // nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return values;
  }

  TempDir dir_;
  // The run's store closes before its folder goes.
  engine::Context run_;
};

// ---------------------------------------------------------------------------
// Both stores behave the same through the facade.

enum class StoreKind { Memory, Sqlite };

class PrefsOnEachStore : public PrefsFixture, public ::testing::WithParamInterface<StoreKind> {
 protected:
  // GoogleTest calls only the most derived SetUp, so the base version has to be called by hand or
  // the log echo stays on.
  void SetUp() override {
    PrefsFixture::SetUp();
    Open();
  }
  bool persistent() const { return GetParam() == StoreKind::Sqlite; }
  void Open() {
    if (persistent())
      ASSERT_TRUE(Prefs::UseSqlite(dir_.path()));
    else
      Prefs::UseMemory();
  }
  // Checks twice on a file store: as the running game sees it, then as the next
  // run does (a fresh store on the same folder loads the file).
  template <typename Check>
  void CheckNowAndAfterReopen(Check check) {
    {
      // The block ends this trace before the reopened check starts; otherwise a failure there
      // would carry both labels.
      SCOPED_TRACE("same run");
      check();
    }
    if (!persistent()) return;
    // The running store still holds the folder here, and a second store on a held folder is
    // refused, so UseSqlite has to let go of the old one before it opens the new one.
    Open();
    SCOPED_TRACE("after reopening");
    check();
  }
};

TEST_P(PrefsOnEachStore, MissingKeysAnswerTheDefaults) {
  ExpectAbsent("never.set");
  // Runs after the getters above have been called, so a getter that stored the default it was
  // given would be caught.
  CheckNowAndAfterReopen([] { ExpectAbsent("never.set"); });
}

TEST_P(PrefsOnEachStore, EveryValueReadsBackAsStoredAndOnlyAsItsType) {
  const auto cases = ValueCases();
  // Everything is stored before anything is read, so a set that disturbed another key's value
  // would show up.
  for (const auto& c : cases) SetTyped(c.key, c.value);
  CheckNowAndAfterReopen([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      ExpectReadsBack(c.key, c.value);
    }
  });
}

TEST_P(PrefsOnEachStore, ASetReplacesTheValueAndItsType) {
  struct Step {
    PrefValue first;
    PrefValue second;
  };
  using namespace std::string_literals;
  // Several pairs look alike to a loose comparison: int 1 and 1.0f, int 1 and the text "1", 0.0f
  // and -0.0f. If writes of unchanged values are skipped, each of these must still count as a
  // change.
  const std::vector<Step> steps = {
      {int32_t{1}, int32_t{2}},       {int32_t{1}, 1.0f},    {int32_t{1}, "1"s},
      {1.5f, int32_t{1}},             {1.5f, -1.5f},         {"text"s, 0.0f},
      {"text"s, "other"s},            {"text"s, int32_t{0}}, {0.0f, -0.0f},
      {std::numeric_limits<float>::quiet_NaN(), 1.0f},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string key = "k" + std::to_string(i);
    SetTyped(key, steps[i].first);
    SetTyped(key, steps[i].second);
  }
  CheckNowAndAfterReopen([&] {
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      ExpectReadsBack("k" + std::to_string(i), steps[i].second);
    }
  });
}

TEST_P(PrefsOnEachStore, SettingTheSameValueAgainKeepsIt) {
  Prefs::SetInt("same", 3);
  Prefs::SetInt("same", 3);
  // A NaN is not equal to itself, so the second set may be taken for a change or for a repeat; the
  // stored result has to be the same either way.
  Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  CheckNowAndAfterReopen([] {
    ExpectReadsBack("same", int32_t{3});
    ExpectReadsBack("nan", std::numeric_limits<float>::quiet_NaN());
  });
}

TEST_P(PrefsOnEachStore, DeleteKeyRemovesOnlyThatKey) {
  Prefs::SetInt("keep.int", 1);
  Prefs::SetFloat("gone.float", 2.f);
  Prefs::SetString("gone.string", "x");
  Prefs::SetString("keep.string", "y");
  Prefs::DeleteKey("gone.float");
  Prefs::DeleteKey("gone.string");
  // Deleting a key that was never set must neither fail nor create it.
  Prefs::DeleteKey("never.there");
  CheckNowAndAfterReopen([] {
    ExpectAbsent("gone.float");
    ExpectAbsent("gone.string");
    ExpectAbsent("never.there");
    ExpectReadsBack("keep.int", int32_t{1});
    ExpectReadsBack("keep.string", std::string("y"));
  });
}

TEST_P(PrefsOnEachStore, ADeletedKeyCanBeSetAgain) {
  Prefs::SetInt("k", 1);
  Prefs::DeleteKey("k");
  // The value equals the one before the delete. If the delete left the old value remembered as
  // stored, this set would be skipped as unchanged and the key would be missing after reopening.
  Prefs::SetInt("k", 1);
  CheckNowAndAfterReopen([] { ExpectReadsBack("k", int32_t{1}); });
}

TEST_P(PrefsOnEachStore, DeleteAllEmptiesTheStoreAndLaterSetsWork) {
  for (const auto& c : ValueCases()) SetTyped(c.key, c.value);
  Prefs::DeleteAll();
  Prefs::SetInt("after", 7);
  CheckNowAndAfterReopen([] {
    for (const auto& c : ValueCases()) {
      // No case uses this key at present; the guard keeps the loop right if one is added.
      if (c.key == "after") continue;
      ExpectAbsent(c.key);
    }
    ExpectReadsBack("after", int32_t{7});
  });
}

TEST_P(PrefsOnEachStore, SaveChangesNothing) {
  Prefs::SetInt("k", 1);
  Prefs::Save();
  CheckNowAndAfterReopen([] { ExpectReadsBack("k", int32_t{1}); });
}

TEST_P(PrefsOnEachStore, ReportsWhetherValuesOutliveTheProcess) {
  EXPECT_EQ(Prefs::IsPersistent(), persistent());
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsOnEachStore,
                         ::testing::Values(StoreKind::Memory, StoreKind::Sqlite),
                         [](const auto& info) {
                           // The returned text becomes the last part of the test name, where
                           // GoogleTest wants unique names made of letters and digits.
                           return info.param == StoreKind::Memory ? std::string("Memory")
                                                                  : std::string("Sqlite");
                         });

// ---------------------------------------------------------------------------
// Store switching.

TEST_F(PrefsFixture, ANewRunAndUseMemoryStartEmptyAndForgetTheFile) {
  ASSERT_TRUE(Prefs::UseSqlite(dir_.path()));
  Prefs::SetInt("k", 1);
  // Switching closes the SQLite store and takes none of its values along.
  Prefs::UseMemory();
  EXPECT_FALSE(Prefs::IsPersistent());
  ExpectAbsent("k");
  Prefs::SetInt("memory.only", 2);
  // From here the Prefs calls act on this newer context, whose store starts in memory and empty,
  // while the fixture's context still exists.
  engine::Context next;
  Log::SetEcho(false);
  EXPECT_FALSE(Prefs::IsPersistent());
  ExpectAbsent("memory.only");
  // The file kept what was written to it, and nothing written to memory.
  EXPECT_EQ(OnDisk().size(), 1u);
  // The folder is free because UseMemory above closed the store that held it.
  ASSERT_TRUE(Prefs::UseSqlite(dir_.path()));
  ExpectReadsBack("k", int32_t{1});
  ExpectAbsent("memory.only");
}

TEST_F(PrefsFixture, FileHoldsExactlyWhatWasWritten) {
  ASSERT_TRUE(Prefs::UseSqlite(dir_.path()));
  Prefs::SetInt("a", 1);
  Prefs::SetFloat("b", 2.5f);
  Prefs::SetString("c", "three");
  Prefs::SetInt("a", 4);
  Prefs::DeleteKey("b");
  const PrefMap expected = {{"a", int32_t{4}}, {"c", std::string("three")}};
  // Read while the store is still open and without a Save, so the sets and the delete must already
  // be committed. Variant equality also compares the type, so 4 stored as a float would not match.
  EXPECT_EQ(OnDisk(), expected);
}

TEST_F(PrefsFixture, SqliteStoreCreatesItsFolderAndUsesWal) {
  const fs::path nested = dir_.path() / "not" / "yet" / "there";
  auto store = SqlitePrefsStore::Open(nested);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->path(), nested / "prefs.db");
  EXPECT_TRUE(fs::is_regular_file(nested / "prefs.db"));
  // In WAL mode other connections can read while the store is open, which OnDisk relies on.
  EXPECT_EQ(store->journalMode(), "wal");
  EXPECT_TRUE(store->movedAside().empty());
  EXPECT_TRUE(store->persistent());
}

// One folder, one store at a time: a second one (another process, as a rule)
// is refused while the first is open, and opens once it is closed.
TEST_F(PrefsFixture, ASecondStoreOnTheFolderIsRefusedWhileTheFirstIsOpen) {
  auto a = SqlitePrefsStore::Open(dir_.path());
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->Put("from.a", int32_t{1}));
  LogCapture log;
  std::string error;
  SqlitePrefsStore::Failure failure = SqlitePrefsStore::Failure::None;
  EXPECT_EQ(SqlitePrefsStore::Open(dir_.path(), &error, &failure), nullptr);
  EXPECT_EQ(failure, SqlitePrefsStore::Failure::InUse);
  // The message names the process that holds the folder. Both stores live in this test, so that is
  // its own process id.
  EXPECT_EQ(error, "the save folder '" + dir_.path().string() + "' is in use: another process holds it (process " +
                       std::to_string(::getpid()) + ")");
  EXPECT_EQ(log.Count(LogType::Error, "is in use"), 1u);
  a.reset();
  auto b = SqlitePrefsStore::Open(dir_.path(), &error, &failure);
  ASSERT_NE(b, nullptr);
  // The variable still held InUse from the refused call, so this shows that a successful Open
  // resets it.
  EXPECT_EQ(failure, SqlitePrefsStore::Failure::None);
  EXPECT_EQ(b->LoadAll(), (PrefMap{{"from.a", int32_t{1}}}));
}

// A store whose table was dropped is damaged, not a new player's: moved aside.
TEST_F(PrefsFixture, AStoreWhoseTableWasDroppedIsMovedAsideNotReusedAsNew) {
  {
    auto store = SqlitePrefsStore::Open(dir_.path());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->Put("gold", int32_t{5000}));
  }
  // The block above has closed the store. What remains is a valid SQLite file without the table,
  // easy to mistake for a new one, and taking it as new would hide the loss of the player's gold.
  RawExec(dbFile(), "DROP TABLE prefs;");
  const std::string damaged = ReadBytes(dbFile());
  engine::Clock::SetFake(engine::ToUnix(2024, 2, 29, 12, 34, 56), 120);
  // The stamp in the name is UTC. With the fake offset of 120 minutes the local time is 14:34:56,
  // so a name built from local time would not match.
  const fs::path aside = dir_.path() / "prefs.db.corrupt-20240229T123456Z";
  LogCapture log;
  ASSERT_TRUE(Prefs::UseSqlite(dir_.path()));
  EXPECT_EQ(log.Count(LogType::Error, "its table 'prefs' is missing"), 1u);
  EXPECT_EQ(log.Count(LogType::Error, aside.string()), 1u);
  ASSERT_TRUE(fs::is_regular_file(aside));
  // Compared inside EXPECT_TRUE so that a mismatch does not print two binary files.
  EXPECT_TRUE(ReadBytes(aside) == damaged);
  EXPECT_FALSE(Prefs::HasKey("gold"));
}

// A value stored as another type than it is read as (gold as text): the
// default, and one warning naming the file and the key.
TEST_F(PrefsFixture, AValueReadAsAnotherTypeIsReportedOnceWithFileAndKey) {
  // The returned store is a temporary, so this line creates the file with its table and closes it
  // again before the raw connection writes to it.
  ASSERT_NE(SqlitePrefsStore::Open(dir_.path()), nullptr);
  RawExec(dbFile(), "INSERT INTO prefs VALUES('gold', 2, '5000');");
  LogCapture log;
  ASSERT_TRUE(Prefs::UseSqlite(dir_.path()));
  EXPECT_EQ(Prefs::GetInt("gold", 7), 7);
  EXPECT_EQ(Prefs::GetInt("gold", 7), 7);
  // The key has already been reported as an int, so reading it as a float must not add a second
  // warning.
  EXPECT_EQ(Prefs::GetFloat("gold", 7), 7);
  EXPECT_EQ(Prefs::GetString("gold"), "5000");
  EXPECT_EQ(log.Count(LogType::Warning, "prefs: 'gold' in " + dbFile().string() +
                                            " holds text, not a whole number; it reads as the default"),
            1u);
  // The shorter pattern also catches warnings worded differently, so all the reads above together
  // gave just one.
  EXPECT_EQ(log.Count(LogType::Warning, "'gold'"), 1u);
}

// ---------------------------------------------------------------------------
// Unusable files are moved aside, never lost.

struct BadFileCase {
  const char* name;
  // Writes the bad file at the given path (the folder exists).
  void (*make)(const fs::path& file);
  const char* reasonWord;  // expected in the error line
};

void MakeGarbage(const fs::path& file) {
  WriteBytes(file, "this is not a database, just some text that happens to be here\n");
}

void MakeBadHeader(const fs::path& file) {
  // The length is given because the signature includes its closing NUL, which a plain literal
  // would lose on conversion.
  std::string bytes("SQLite format 3\0", 16);
  // 16 + 4080 makes 4096 bytes: the signature is right, but the header fields after it are
  // nonsense.
  bytes += std::string(4080, '\xA5');
  WriteBytes(file, bytes);
}

void MakeDamagedPage(const fs::path& file) {
  // A real store with enough rows for several pages, then one page overwritten.
  {
    // Open takes the folder and adds the file name itself. The block closes the store, so that all
    // pages are in the main file before it is damaged.
    auto store = SqlitePrefsStore::Open(file.parent_path());
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 400; ++i)
      ASSERT_TRUE(store->Put("key." + std::to_string(i), std::string(40, 'v')));
  }
  // A WAL left behind could supply an intact copy of the page about to be overwritten, and the
  // damage would go unseen.
  ASSERT_FALSE(fs::exists(file.string() + "-wal")) << "expected the WAL checkpointed on close";
  std::string bytes = ReadBytes(file);
  ASSERT_GE(bytes.size(), 3u * 4096u);
  // Overwrites bytes 4096 to 8191, the second page. The first page with the file header stays
  // intact, so the file still looks like a store from its start.
  for (size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(0x5A ^ (i * 31));
  WriteBytes(file, bytes);
}

void MakeUnsupportedFormat(const fs::path& file) {
  // A real store whose header names a schema format SQLite does not know.
  RawExec(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;");
  std::string bytes = ReadBytes(file);
  ASSERT_GE(bytes.size(), 48u);
  // Four bytes at offset 44 replace four, so nothing after them moves; that is why the file has to
  // reach 48 bytes.
  bytes.replace(44, 4, "\xff\xff\xff\xff");
  WriteBytes(file, bytes);
}

void MakeUnknownWriteVersion(const fs::path& file) {
  // A real store whose header asks for a write version SQLite does not know:
  // it opens read-only, though the file and the folder take writes.
  RawExec(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                "PRAGMA user_version=1;");
  std::string bytes = ReadBytes(file);
  ASSERT_GE(bytes.size(), 20u);
  // Only the write version at offset 18 changes. The read version in the next byte stays valid, so
  // SQLite can still read the file and the trouble appears with writes.
  bytes[18] = '\xA9';
  WriteBytes(file, bytes);
}

void MakeForeignTable(const fs::path& file) {
  // The table name is right but the columns are not. The row 'a' lets the test below see that none
  // of this content is taken over.
  RawExec(file, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', 'b');");
}

void MakeTableWithoutUniqueKey(const fs::path& file) {
  // The column names fit, but without a unique key the table could hold two rows for one
  // preference.
  RawExec(file, "CREATE TABLE prefs(key TEXT, type INTEGER, value);");
}

void MakeNewerSchema(const fs::path& file) {
  RawExec(file,
          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
          "WITHOUT ROWID; PRAGMA user_version=99;");
}

// GoogleTest finds this overload through the namespace of BadFileCase and prints the name in place
// of a dump of the struct's bytes.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class PrefsBadFile : public PrefsFixture, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(PrefsBadFile, IsReportedMovedAsideIntactAndReplacedByAFreshStore) {
  GetParam().make(dbFile());
  // A failed ASSERT inside make returns from make alone, so the test has to stop itself when the
  // bad file was not built.
  if (HasFatalFailure()) return;
  const std::string original = ReadBytes(dbFile());
  // 2024-02-29 12:34:56 UTC.
  engine::Clock::SetFake(engine::ToUnix(2024, 2, 29, 12, 34, 56), 120);
  const fs::path aside = dir_.path() / "prefs.db.corrupt-20240229T123456Z";

  // Starts after make, because MakeDamagedPage opens a real store and anything logged there must
  // not count.
  LogCapture log;
  ASSERT_TRUE(Prefs::UseSqlite(dir_.path())) << "a fresh store should replace the bad one";

  EXPECT_TRUE(Prefs::IsPersistent());
  ASSERT_EQ(log.Count(LogType::Error, dbFile().string()), 1u);
  // The new path begins with the old one, so a line that names it also matches the count above.
  // Both being one means a single line tells where the file was and where it went.
  EXPECT_EQ(log.Count(LogType::Error, aside.string()), 1u);
  EXPECT_EQ(log.Count(LogType::Error, GetParam().reasonWord), 1u);
  ASSERT_TRUE(fs::is_regular_file(aside));
  EXPECT_TRUE(ReadBytes(aside) == original) << "the moved file must be left as it was";

  // The fresh store starts empty, takes writes and keeps them.
  EXPECT_FALSE(Prefs::HasKey("a"));
  // The foreign table held 'a' and the damaged store held 'key.1'; neither may appear in the new
  // store.
  EXPECT_FALSE(Prefs::HasKey("key.1"));
  Prefs::SetInt("fresh", 1);
  ASSERT_TRUE(Prefs::UseSqlite(dir_.path()));
  ExpectReadsBack("fresh", int32_t{1});
  EXPECT_TRUE(ReadBytes(aside) == original);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsBadFile,
    ::testing::Values(BadFileCase{"Garbage", MakeGarbage, "not a database"},
                      BadFileCase{"BadHeader", MakeBadHeader, "unusable"},
                      BadFileCase{"DamagedPage", MakeDamagedPage, "unusable"},
                      BadFileCase{"UnsupportedFormat", MakeUnsupportedFormat, "unsupported file format"},
                      BadFileCase{"UnknownWriteVersion", MakeUnknownWriteVersion, "readonly database"},
                      BadFileCase{"ForeignTable", MakeForeignTable, "table 'prefs'"},
                      BadFileCase{"NoUniqueKey", MakeTableWithoutUniqueKey, "table 'prefs'"},
                      BadFileCase{"NewerSchema", MakeNewerSchema, "schema version 99"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsFixture, ABadFileNeverOverwritesAnEarlierOneMovedAside) {
  // The clock stands still, so all three files moved aside ask for the same name and the later
  // ones need a suffix.
  engine::Clock::SetFake(engine::ToUnix(2030, 1, 2, 3, 4, 5));
  std::vector<std::string> originals;
  for (int round = 0; round < 3; ++round) {
    originals.push_back("garbage number " + std::to_string(round));
    WriteBytes(dbFile(), originals.back());
    ASSERT_TRUE(Prefs::UseSqlite(dir_.path()));
    // Closes the fresh store, so the next round can write garbage over its file.
    Prefs::UseMemory();
  }
  const std::string base = (dir_.path() / "prefs.db.corrupt-20300102T030405Z").string();
  EXPECT_EQ(ReadBytes(base), originals[0]);
  EXPECT_EQ(ReadBytes(base + "-2"), originals[1]);
  EXPECT_EQ(ReadBytes(base + "-3"), originals[2]);
}

TEST_F(PrefsFixture, TheWalOfABadFileGoesAsideWithItAndIsNotReplayed) {
  // A WAL holding a committed row but not the first page, as a killed process
  // can leave it: beside a fresh file its frames would be read as the new file's.
  TempDir other;
  const fs::path source = other.path() / "prefs.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(source.c_str(), &db), SQLITE_OK);
  // The order matters: automatic checkpoints are off, the table is moved into the main file and
  // the WAL emptied, and then the insert is the only change left in the WAL.
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                         "NULL, value) WITHOUT ROWID;"
                         "PRAGMA wal_checkpoint(TRUNCATE);"
                         "INSERT INTO prefs VALUES('from.wal', 0, 1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Read while the connection is open, because closing the last connection checkpoints the WAL and
  // deletes it.
  const std::string wal = ReadBytes(source.string() + "-wal");
  sqlite3_close(db);
  ASSERT_FALSE(wal.empty());

  MakeGarbage(dbFile());
  const std::string garbage = ReadBytes(dbFile());
  // SQLite looks for a WAL under the database name plus "-wal", so it would apply this one to
  // whatever file stands there.
  WriteBytes(dbFile().string() + "-wal", wal);
  engine::Clock::SetFake(engine::ToUnix(2024, 5, 6, 7, 8, 9));
  LogCapture log;
  ASSERT_TRUE(Prefs::UseSqlite(dir_.path()));

  EXPECT_EQ(log.Count(LogType::Error, dbFile().string()), 1u);
  const std::string aside = (dir_.path() / "prefs.db.corrupt-20240506T070809Z").string();
  EXPECT_TRUE(ReadBytes(aside) == garbage) << "the WAL must not be checkpointed into it";
  EXPECT_TRUE(ReadBytes(aside + "-wal") == wal) << "the WAL must be moved as it was";
  EXPECT_FALSE(Prefs::HasKey("from.wal"));
  Prefs::SetInt("fresh", 1);
  Prefs::UseMemory();
  EXPECT_EQ(OnDisk(), (PrefMap{{"fresh", int32_t{1}}}));
}

TEST_F(PrefsFixture, RowsThatDoNotFitTheirTypeAreSkippedWithAWarning) {
  ASSERT_NE(SqlitePrefsStore::Open(dir_.path()), nullptr);
  // Each row after the first breaks its type in one way: text in an int row, 5000000000 above the
  // int32 limit of 2147483647, 1e300 above the float limit of about 3.4e38, a number in a text
  // row, and an unknown type code.
  RawExec(dbFile(),
          "INSERT INTO prefs VALUES('good', 0, 5);"
          "INSERT INTO prefs VALUES('int.as.text', 0, 'five');"
          "INSERT INTO prefs VALUES('int.too.big', 0, 5000000000);"
          "INSERT INTO prefs VALUES('float.too.big', 1, 1e300);"
          "INSERT INTO prefs VALUES('text.as.int', 2, 5);"
          "INSERT INTO prefs VALUES('unknown.type', 7, 5);");
  LogCapture log;
  ASSERT_TRUE(Prefs::UseSqlite(dir_.path()));
  ExpectReadsBack("good", int32_t{5});
  for (const char* key :
       {"int.as.text", "int.too.big", "float.too.big", "text.as.int", "unknown.type"}) {
    ExpectAbsent(key);
    // Counted after ExpectAbsent has tried the getters, so those reads must not add to the one
    // warning.
    EXPECT_EQ(log.Count(LogType::Warning, "'" + std::string(key) + "'"), 1u) << key;
  }
  EXPECT_EQ(log.Count(LogType::Error), 0u);
  // Skipped rows are not moved or deleted: the file still holds all six.
  EXPECT_EQ(OnDisk().size(), 6u);
}

// ---------------------------------------------------------------------------
// A folder or file that cannot be opened: the game goes on in memory.

TEST_F(PrefsFixture, AnUnwritableFolderFallsBackToMemoryWithAnError) {
  // A regular file where a folder should be: no one, not even root, can create below it.
  const fs::path blocker = dir_.path() / "blocker";
  WriteBytes(blocker, "x");
  const fs::path saveDir = blocker / "save";

  LogCapture log;
  EXPECT_FALSE(Prefs::UseSqlite(saveDir));
  EXPECT_GE(log.Count(LogType::Error, saveDir.string()), 1u);
  EXPECT_FALSE(Prefs::IsPersistent());
  Prefs::SetString("still", "works");
  ExpectReadsBack("still", std::string("works"));
  EXPECT_EQ(ReadBytes(blocker), "x");
}

TEST_F(PrefsFixture, AStoreFileThatCannotBeOpenedIsLeftAloneNotMovedAside) {
  // A folder stands where the file belongs, and the entry inside keeps it from being removed as an
  // empty one.
  fs::create_directories(dbFile() / "inside");
  LogCapture log;
  EXPECT_FALSE(Prefs::UseSqlite(dir_.path()));
  EXPECT_GE(log.Count(LogType::Error, dbFile().string()), 1u);
  EXPECT_FALSE(Prefs::IsPersistent());
  EXPECT_TRUE(fs::is_directory(dbFile() / "inside"));
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
        << entry.path();
}

TEST_F(PrefsFixture, AStoreThatCannotBeOpenedIsTheProblemOfTheRunUntilAnotherIsChosen) {
  const fs::path blocker = dir_.path() / "blocker";
  WriteBytes(blocker, "x");
  ASSERT_TRUE(Prefs::UseSqlite(dir_.path()));
  EXPECT_EQ(Prefs::StoreProblem(), "");
  EXPECT_FALSE(Prefs::UseSqlite(blocker));
  EXPECT_EQ(Prefs::StoreProblem(), "cannot create the save folder '" + blocker.string() + "': Not a directory");
  Prefs::SetInt("k", 1);  // the memory store takes it; the problem stays
  EXPECT_NE(Prefs::StoreProblem(), "");
  Prefs::UseMemory();
  // Choosing a store anew clears the problem, which a successful write did not.
  EXPECT_EQ(Prefs::StoreProblem(), "");
}

TEST_F(PrefsFixture, AFileLockedByAnotherWriterIsNotOpenedAndStaysAsItWas) {
  ASSERT_TRUE(Prefs::UseSqlite(dir_.path()));
  Prefs::SetInt("gold", 5);
  Prefs::UseMemory();  // closes the file
  const std::string before = ReadBytes(dbFile());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dbFile().c_str(), &other), SQLITE_OK);
  // In a WAL database this lock keeps out writers but not readers, so Open gets as far as trying
  // to write, which is what the expected message says.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;
  std::string error;
  EXPECT_EQ(SqlitePrefsStore::Open(dir_.path(), &error), nullptr);  // after the 2 s busy wait
  EXPECT_EQ(error, "cannot open the store file '" + dbFile().string() +
                       "': cannot write to it: database is locked (code 5)");
  EXPECT_EQ(log.Count(LogType::Error, "database is locked"), 1u);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(ReadBytes(dbFile()), before);
  EXPECT_EQ(OnDisk().size(), 1u);
}

// ---------------------------------------------------------------------------
// A store that refuses writes.

class FlakyStore final : public engine::PrefsStore {
 public:
  // Both pointers refer to locals of the test, which reads the count and flips the flag while
  // Prefs owns the store. They are followed only in Put, so nothing may be set once those locals
  // are gone.
  explicit FlakyStore(int* puts, bool* fail) : puts_(puts), fail_(fail) {}
  PrefMap LoadAll() override { return inner_.LoadAll(); }
  bool Put(std::string_view key, const PrefValue& value) override {
    // Counted before the flag is looked at, so refused attempts count too.
    ++*puts_;
    return !*fail_ && inner_.Put(key, value);
  }
  bool Erase(std::string_view key) override { return inner_.Erase(key); }
  bool Clear() override { return inner_.Clear(); }
  bool persistent() const override { return true; }
  std::string Describe() const override { return "flaky"; }

 private:
  engine::MemoryPrefsStore inner_;
  int* puts_;
  bool* fail_;
};

TEST_F(PrefsFixture, AFailedWriteStillServesTheValueAndIsRetriedOnTheNextSet) {
  int puts = 0;
  bool fail = true;
  Prefs::UseStore(std::make_unique<FlakyStore>(&puts, &fail));
  Prefs::SetInt("k", 1);
  // The store refused the value, so it can only come from the copy Prefs keeps.
  ExpectReadsBack("k", int32_t{1});
  EXPECT_EQ(puts, 1);

  fail = false;
  Prefs::SetInt("k", 1);  // same value, but the store never got it
  EXPECT_EQ(puts, 2);
  Prefs::SetInt("k", 1);  // now stored: nothing to write
  EXPECT_EQ(puts, 2);
  Prefs::SetInt("k", 2);
  EXPECT_EQ(puts, 3);
}

TEST_F(PrefsFixture, ARefusedWriteIsTheProblemOfTheRunEvenOnceALaterOneIsStored) {
  int puts = 0;
  bool fail = false;
  Prefs::UseStore(std::make_unique<FlakyStore>(&puts, &fail));
  Prefs::SetInt("a", 1);
  EXPECT_EQ(Prefs::StoreProblem(), "");
  fail = true;
  // Only this set is refused. The one after it succeeds and must not wipe the message about 'b'.
  Prefs::SetInt("b", 1);
  fail = false;
  Prefs::SetInt("c", 1);
  EXPECT_EQ(Prefs::StoreProblem(), "flaky refused to store 'b'");
}

TEST_F(PrefsFixture, WritesRefusedOnDiskAreTheProblemOfTheRunAlsoInsideABatch) {
  for (bool batched : {false, true}) {
    SCOPED_TRACE(batched ? "in a batch" : "alone");
    // Removes the folder itself, so the second round starts without the file and trigger of the
    // first; opening creates the folder again.
    fs::remove_all(dir_.path());
    ASSERT_TRUE(engine::PrefsBatch::UseSqlite(dir_.path()));
    // Only 'gold' is refused. The other key goes through, so the message has to name the right one
    // of the two.
    RawExec(dbFile(),
            "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN new.key = 'gold' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    {
      // An optional lets both rounds share one body. A batch ends with this block, so its writes
      // have been tried before the problem is read.
      std::optional<engine::PrefsBatch> batch;
      if (batched) batch.emplace();
      Prefs::SetInt("level", 2);
      Prefs::SetInt("gold", 10);
    }
    EXPECT_NE(Prefs::StoreProblem().find("cannot store 'gold' in '" + dbFile().string() + "'"), std::string::npos)
        << Prefs::StoreProblem();
    Prefs::UseMemory();
  }
}

TEST_F(PrefsFixture, WritesThatFailOnDiskAreLoggedWithTheKey) {
  ASSERT_TRUE(Prefs::UseSqlite(dir_.path()));
  // Another connection makes the table refuse writes.
  RawExec(dbFile(),
          "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); "
          "END;");
  // Starts after the setup, so only what the refused write logs is counted.
  LogCapture log;
  Prefs::SetInt("blocked.key", 1);
  EXPECT_EQ(log.Count(LogType::Error, "blocked.key"), 1u);
  EXPECT_EQ(log.Count(LogType::Error, "refused"), 1u);
  ExpectReadsBack("blocked.key", int32_t{1});
}

}  // namespace
