/*
 * Checks that a config table is read from its text on first use and then kept for the rest of the
 * engine run, whether it is asked for by class or by name. The tests write a text, use the table,
 * and often change the text afterwards to see whether it is read again. Others start eight threads
 * on a first use, or refill the scratch table shared by the endless levels.
 */
#include "config/config_manager.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/context.h"
#include "engine/log.h"
#include "temp_data.h"

namespace config {
namespace {

using engine::LogCapture;
using engine::LogType;

class ConfigManagerTest : public ::testing::Test {
 protected:
  // Silences the warnings and errors some tests provoke; LogCapture still counts them.
  void SetUp() override { engine::Log::SetEcho(false); }
  config_test::TempData data_;
};

TEST_F(ConfigManagerTest, InstanceLoadsOnceAndKeepsItsRows) {
  data_.Table("wpnConfig", "weapons\nwpn_ID,fire_power\n1101,30\n");
  auto& a = tables::wpnConfig::Instance();
  // Written after the first use, so neither the 99 nor the row 1102 may appear.
  data_.Table("wpnConfig", "weapons\nwpn_ID,fire_power\n1101,99\n1102,40\n");
  auto& b = tables::wpnConfig::Instance();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(b.num(), 1);
  EXPECT_EQ(b.getIntById("1101", "fire_power"), 30);
  EXPECT_EQ(b.FileName(), "wpnConfig");
}

TEST_F(ConfigManagerTest, GetCsvDataAnswersTheClassInstance) {
  data_.Table("level_3", "waves\nID,enemy_ID,wave\n1,1001,1\n");
  auto& byName = ConfigManager::GetCsvData("level_3");
  EXPECT_EQ(&byName, &ConfigManager::GetCsvData("level_3"));
  // Cast to the shared base so that both pointers have the same type. The lookup by name must lead
  // to this very object, not to a second copy of the table.
  EXPECT_EQ(&byName, static_cast<CSVReader*>(&tables::level_3::Instance()));
  EXPECT_EQ(byName.getIntById("1", "enemy_ID"), 1001);
}

TEST_F(ConfigManagerTest, MissingTextGivesAnEmptyTableThatIsNotRetried) {
  LogCapture log;
  // The first use comes before the text exists. The empty result is kept, so the text written
  // later is not picked up and the warning stays at one.
  auto& t = tables::drop::Instance();
  EXPECT_EQ(t.getIntById("1", "drop_ID1"), -1);
  data_.Table("drop", "drops\nID,drop_ID1\n1,401\n");
  EXPECT_EQ(tables::drop::Instance().getIntById("1", "drop_ID1"), -1);
  EXPECT_EQ(log.Count(LogType::Warning, "drop: table text \"tables/drop.csv\" not found"), 1u);
}

TEST_F(ConfigManagerTest, UnknownNameAnswersAnEmptyReaderAndLogsOnce) {
  LogCapture log;
  // level_80 is a real table, so this is one past the end of the numbered levels.
  auto& t = ConfigManager::GetCsvData("level_81");
  EXPECT_EQ(t.num(), 0);
  EXPECT_EQ(t.getById("1", "ID"), "-1");
  // The second request returns quietly, which keeps the count below at 1.
  ConfigManager::GetCsvData("level_81");
  EXPECT_EQ(log.Count(LogType::Error, "no table named \"level_81\""), 1u);
  EXPECT_FALSE(ConfigManager::IsTableName("level_81"));
}

TEST_F(ConfigManagerTest, RegistryHoldsEveryTable) {
  // The exact count has to be changed along with any table that is added or removed.
  EXPECT_EQ(ConfigManager::TableNames().size(), 134u);
  for (const char* name : {"wpnConfig", "item_use", "StateTranslate", "level_1", "level_80", "sign_in_28",
                           "sign_in_31", "endless_level_all2", "Sample"}) {
    EXPECT_TRUE(ConfigManager::IsTableName(name)) << name;
  }
}

TEST_F(ConfigManagerTest, ANewRunReadsTheTextAgain) {
  data_.Table("tips", "tips\nID,tips_word\n1,a\n");
  auto& before = tables::tips::Instance();
  EXPECT_EQ(before.num(), 1);
  data_.Table("tips", "tips\nID,tips_word\n1,a\n2,b\n");
  {
    // A nested context is a run of its own with its own tables. The data must be attached to it
    // again before its first table is used, and the run before takes over again when the block
    // ends.
    engine::Context next;
    data_.UseInThisRun();
    EXPECT_EQ(tables::tips::Instance().num(), 2);
  }
  // The run before keeps its tables.
  EXPECT_EQ(&tables::tips::Instance(), &before);
  EXPECT_EQ(before.num(), 1);
}

TEST_F(ConfigManagerTest, ConcurrentFirstUseLoadsOnce) {
  data_.Table("hero", "heroes\nhero_ID,hero_HP\n1,100\n");
  ConfigManager::IsTableName("hero");  // the registry is made here; the table's first use is the threads'
  std::vector<std::thread> threads;
  // Sized before the threads start, so each one writes to its own element and no lock is needed.
  std::vector<CSVReader*> seen(8);
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = &tables::hero::Instance(); });
  for (auto& t : threads) t.join();
  // The same address in each thread means that no second instance was made.
  for (auto* p : seen) EXPECT_EQ(p, seen[0]);
  EXPECT_EQ(tables::hero::Instance().num(), 1);
}

// A caller that arrives while another thread is still loading the table waits
// for the load instead of reading a half-filled reader.
TEST_F(ConfigManagerTest, ConcurrentFirstUseAnswersOnlyTheLoadedTable) {
  // Many rows stretch the load, so that other threads are likely to arrive in the middle of it.
  constexpr int kRows = 20000;
  std::string text = "heroes\nhero_ID,hero_HP\n";
  for (int i = 1; i <= kRows; ++i) text += std::to_string(i) + ",100\n";
  data_.Table("hero_up", text);
  ConfigManager::IsTableName("hero_up");  // the registry is made here; the table's first use is the threads'
  std::vector<std::thread> threads;
  std::vector<int> rowsSeen(8, -1);
  for (size_t i = 0; i < rowsSeen.size(); ++i)
    threads.emplace_back([&rowsSeen, i] { rowsSeen[i] = tables::hero_up::Instance().num(); });
  for (auto& t : threads) t.join();
  // A thread that got in too early would see fewer rows, and one that did not finish would still
  // hold -1.
  for (size_t i = 0; i < rowsSeen.size(); ++i) EXPECT_EQ(rowsSeen[i], kRows) << "thread " << i;
}

TEST_F(ConfigManagerTest, EndlessScratchTableSharesRowsInOrder) {
  std::string all = "endless\nID,enemy_ID,wave\n";
  // Written backwards, from 7_12 to 7_1, so the ascending order checked below cannot come from the
  // file. Sorting the ids as text would fail too, since it puts 7_10 before 7_2.
  for (int k = 12; k >= 1; --k) all += "7_" + std::to_string(k) + ",70" + std::to_string(k) + ",1\n";
  all += "8_1,801,1\n8_21,821,1\n";
  data_.Table("endless_level_all", all);
  data_.Table("endless_level_all2", "scratch\nID,enemy_ID,wave\n");

  auto& seven = ConfigManager::GetEndLessLevelData(7);
  ASSERT_EQ(seven.num(), 12);
  for (int k = 1; k <= 12; ++k) {
    EXPECT_EQ(seven.get(k - 1, "ID"), "7_" + std::to_string(k));
  }
  // The scratch table points at the source table's own row and does not copy it.
  EXPECT_EQ(seven.DataList()[0].get(), tables::endless_level_all::Instance().FindRow("7_1"));
  EXPECT_EQ(seven.getIntById("7_12", "enemy_ID"), 7012);

  auto& eight = ConfigManager::GetEndLessLevelData(8);
  // The same reader is emptied and filled again, so the reference named seven now shows level 8. A
  // caller must be done with one level before asking for the next.
  EXPECT_EQ(&eight, &seven);
  EXPECT_EQ(eight.num(), 1);  // 8_21 is beyond the 20 rows of a level
  EXPECT_EQ(eight.getById("7_1", "enemy_ID"), "-1");
  EXPECT_EQ(eight.getIntById("8_1", "enemy_ID"), 801);
}

}  // namespace
}  // namespace config
