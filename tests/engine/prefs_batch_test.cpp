/*
 * Checks that a PrefsBatch stores its group of changes as a whole, over two kinds of store. The
 * first tests put a JournaledPrefsStore on a plain map that the test can fill beforehand and
 * inspect afterwards, which lets them stage an interrupted run. The later ones use the SQLite
 * store and look at its file through separate connections, with a trigger that makes chosen
 * inserts fail. In both, the changes are written when the outermost batch goes out of scope, so
 * the checks on stored data come after the closing brace.
 */
#include "engine/prefs_batch.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/context.h"
#include "engine/log.h"
#include "support/shared_store.h"
#include "support/world_fixture.h"

namespace {

using engine::JournaledPrefsStore;
using engine::MemoryPrefsStore;
using engine::Prefs;
using engine::PrefsBatch;
using Change = JournaledPrefsStore::Change;
using testing_support::SharedStore;

class PrefsBatchTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetEcho(false); }
  // Opening the store is what handles a leftover journal, so tests that need one put it in disk_
  // before calling this.
  void Use() { Prefs::UseStore(std::make_unique<JournaledPrefsStore>(std::make_unique<SharedStore>(&disk_))); }
  engine::PrefMap disk_;
  // The run's store ends before the map it writes to.
  engine::Context run_;
};

TEST(PrefsJournal, EncodeDecodeRoundTripAndRejectsDamage) {
  // The keys and values contain separators and a zero byte, so decoding cannot rely on searching
  // for a delimiter. The explicit length 6 keeps the text from ending at that zero byte.
  const std::vector<Change> changes{{Change::Kind::Put, "gold", std::int32_t{-5}},
                                    {Change::Kind::Put, "f|:;", -0.f},
                                    {Change::Kind::Put, "t", std::string("a\0b:3;", 6)},
                                    {Change::Kind::Erase, "old", {}},
                                    {Change::Kind::Clear, "", {}}};
  const std::string text = JournaledPrefsStore::Encode(changes);
  auto back = JournaledPrefsStore::Decode(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, changes);
  // A journal cut short anywhere must be refused whole, not decoded up to the cut; text after the
  // end is refused as well.
  for (size_t cut : {size_t{0}, size_t{3}, text.size() / 2, text.size() - 1})
    EXPECT_FALSE(JournaledPrefsStore::Decode(text.substr(0, cut))) << cut;
  EXPECT_FALSE(JournaledPrefsStore::Decode(text + "x"));
}

TEST_F(PrefsBatchTest, ChangesReachTheStoreOnlyWhenTheOutermostBatchEnds) {
  Use();
  {
    PrefsBatch outer;
    Prefs::SetInt("gold", 10);
    {
      PrefsBatch inner;
      Prefs::SetString("bag", "401");
    }
    // The inner batch has already ended here, yet nothing is written because the outer one is
    // still open.
    EXPECT_TRUE(disk_.empty());
    EXPECT_EQ(Prefs::GetInt("gold"), 10);  // reads see the open batch
  }
  EXPECT_EQ(std::get<std::int32_t>(disk_.at("gold")), 10);
  EXPECT_EQ(std::get<std::string>(disk_.at("bag")), "401");
  EXPECT_EQ(disk_.count(std::string(JournaledPrefsStore::kJournalKey)), 0u);
}

TEST_F(PrefsBatchTest, AnInterruptedGroupIsFinishedWhenTheStoreOpens) {
  disk_["gold"] = std::int32_t{100};
  disk_["bag"] = std::string("old");
  // Stages a run that stopped after writing its journal but before applying it: gold is still 100
  // and bag still "old". Opening the store must bring them to 95 and "401" and then remove the
  // journal.
  disk_[std::string(JournaledPrefsStore::kJournalKey)] = JournaledPrefsStore::Encode(
      {{Change::Kind::Put, "gold", std::int32_t{95}}, {Change::Kind::Put, "bag", std::string("401")}});
  Use();
  EXPECT_EQ(Prefs::GetInt("gold"), 95);
  EXPECT_EQ(Prefs::GetString("bag"), "401");
  EXPECT_FALSE(Prefs::HasKey(JournaledPrefsStore::kJournalKey));
  EXPECT_EQ(disk_.count(std::string(JournaledPrefsStore::kJournalKey)), 0u);
}

TEST_F(PrefsBatchTest, AnUnreadableJournalIsDroppedWithAnError) {
  disk_["gold"] = std::int32_t{100};
  // The text breaks off right after the key, so no change can be taken from it and gold stays 100.
  disk_[std::string(JournaledPrefsStore::kJournalKey)] = std::string("J1;2;Pi4:gold");
  // Has to exist before Use, since the error is logged while the store opens.
  engine::LogCapture log;
  Use();
  EXPECT_EQ(Prefs::GetInt("gold"), 100);
  EXPECT_EQ(log.Count(engine::LogType::Error, "journal"), 1u);
  Prefs::SetInt(JournaledPrefsStore::kJournalKey, 1);  // reserved
  EXPECT_EQ(disk_.count(std::string(JournaledPrefsStore::kJournalKey)), 0u);
}

}  // namespace

// ---- on the SQLite store: a batch is one transaction of the file itself --------

namespace {

namespace fs = std::filesystem;

// What a separate connection finds in the file: key -> value as text.
std::map<std::string, std::string> FileContents(const fs::path& file) {
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_exec(
        db, "SELECT key, value FROM prefs",
        [](void* out, int, char** values, char**) {
          (*static_cast<std::map<std::string, std::string>*>(out))[values[0]] = values[1] ? values[1] : "";
          // Any other value would make sqlite3_exec stop after this row.
          return 0;
        },
        &rows, nullptr);
  }
  sqlite3_close(db);
  return rows;
}

void Exec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // The result is kept so that the connection is closed before the assertion can leave the
  // function.
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << sql;
}

// ABORT undoes only the failing statement and leaves the transaction open, so undoing the rest of
// the group is up to the store.
std::string RefuseKey(std::string_view key) {
  return "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = '" + std::string(key) +
         "' BEGIN SELECT RAISE(ABORT, 'refused'); END;";
}

class SqliteBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    ASSERT_TRUE(PrefsBatch::UseSqlite(dir_.path()));
    // Written outside a batch, so both values are in the file before a test begins.
    Prefs::SetInt("gold", 100);
    Prefs::SetString("bag", "old");
  }
  fs::path file() const { return dir_.path() / engine::SqlitePrefsStore::kFileName; }
  testing_support::TempDir dir_;
  // The run's store closes before its folder goes.
  engine::Context run_;
};

struct GroupCase {
  const char* label;
  const char* refusedKey;  // a trigger refuses inserts of this key
  bool stored;             // whether the whole group reaches the file
};

TEST_F(SqliteBatchTest, AGroupReachesTheFileWholeOrNotAtAllWithoutAJournal) {
  const GroupCase cases[] = {
      // The journal key is never written: refusing it changes nothing.
      {"journal refused", "__prefs.batch", true},
      // One refused change undoes the ones before and after it.
      {"middle change refused", "bag", false},
      {"last change refused", "gems", false},
  };
  int round = 0;
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The trigger from the first round is still in place when the second begins; IF EXISTS covers
    // the rounds that start without one.
    Exec(file(), "DROP TRIGGER IF EXISTS refuse; " + RefuseKey(c.refusedKey));
    engine::LogCapture log;
    // The round number goes into every value, so data left from an earlier round cannot pass for
    // this one's. Round 1 stores gold 99 and "bag 1"; round 2 tries 98 and "bag 2", is refused,
    // and the file must keep the values of round 1.
    const std::string bag = "bag " + std::to_string(++round);
    {
      PrefsBatch batch;
      Prefs::SetInt("gold", 100 - round);
      Prefs::SetString("bag", bag);
      Prefs::SetInt("gems", round);
    }
    const auto rows = FileContents(file());
    EXPECT_EQ(rows.count(std::string(JournaledPrefsStore::kJournalKey)), 0u);
    if (c.stored) {
      EXPECT_EQ(rows.at("gold"), std::to_string(100 - round));
      EXPECT_EQ(rows.at("bag"), bag);
      EXPECT_EQ(rows.at("gems"), std::to_string(round));
      EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
    } else {
      EXPECT_NE(rows.at("bag"), bag);
      EXPECT_NE(rows.at("gold"), std::to_string(100 - round));
      // The three changes are gold, bag and gems; the group is reported once, not once per change.
      EXPECT_EQ(log.Count(engine::LogType::Error, "none of a group of 3 changes"), 1u);
      // Later single changes are stored again (no transaction left open).
      Exec(file(), "DROP TRIGGER refuse");
      Prefs::SetInt("after", round);
      EXPECT_EQ(FileContents(file()).at("after"), std::to_string(round));
    }
  }
}

TEST_F(SqliteBatchTest, DeleteAllInsideAGroupKeepsOnlyWhatFollowsIt) {
  {
    PrefsBatch batch;
    Prefs::DeleteAll();
    Prefs::SetInt("fresh", 1);
  }
  const auto rows = FileContents(file());
  // The gold and bag entries from SetUp are gone, while the change made after DeleteAll survives,
  // so order within the group is kept.
  EXPECT_EQ(rows, (std::map<std::string, std::string>{{"fresh", "1"}}));
  // A restart reads the same.
  ASSERT_TRUE(PrefsBatch::UseSqlite(dir_.path()));
  EXPECT_FALSE(Prefs::HasKey("gold"));
  EXPECT_EQ(Prefs::GetInt("fresh"), 1);
}

}  // namespace
