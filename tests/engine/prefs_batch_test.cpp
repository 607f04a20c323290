#include "engine/prefs_batch.h"

#include <gtest/gtest.h>

#include "engine/context.h"
#include "engine/log.h"
#include "support/shared_store.h"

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
  void Use() { Prefs::UseStore(std::make_unique<JournaledPrefsStore>(std::make_unique<SharedStore>(&disk_))); }
  engine::PrefMap disk_;
  // The run's store ends before the map it writes to.
  engine::Context run_;
};

TEST(PrefsJournal, EncodeDecodeRoundTripAndRejectsDamage) {
  const std::vector<Change> changes{{Change::Kind::Put, "gold", std::int32_t{-5}},
                                    {Change::Kind::Put, "f|:;", -0.f},
                                    {Change::Kind::Put, "t", std::string("a\0b:3;", 6)},
                                    {Change::Kind::Erase, "old", {}},
                                    {Change::Kind::Clear, "", {}}};
  const std::string text = JournaledPrefsStore::Encode(changes);
  auto back = JournaledPrefsStore::Decode(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, changes);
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
  disk_[std::string(JournaledPrefsStore::kJournalKey)] = std::string("J1;2;Pi4:gold");
  engine::LogCapture log;
  Use();
  EXPECT_EQ(Prefs::GetInt("gold"), 100);
  EXPECT_EQ(log.Count(engine::LogType::Error, "journal"), 1u);
  Prefs::SetInt(JournaledPrefsStore::kJournalKey, 1);  // reserved
  EXPECT_EQ(disk_.count(std::string(JournaledPrefsStore::kJournalKey)), 0u);
}

}  // namespace
