/*
 * Checks the level arithmetic and scene choice of GlobalData, then the event flow of its data
 * sources. GlobalData takes its level counts from an installed GlobalSaveState and its scenes from
 * the "level" table, so a test that needs other values installs them before asking. The second
 * half drives DataContainer and DataBase through their eventHandler, where subscribers are told of
 * changes and may remove themselves or dispose the source in the middle of a dispatch.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/table_rows.h"
#include "engine/context.h"
#include "framework/data/data_container.h"
#include "framework/data/global_data.h"

namespace {

class GlobalDataTest : public ::testing::Test {};

// Level 7 plays in the desert and opens level 8; no other level has a row.
void SetLevels() {
  testing_support::SetTable("level", "ID", {{{"ID", "7"}, {"playscene", "Desert"}, {"unlock_1_param", "8"}}});
}

TEST_F(GlobalDataTest, LevelArithmetic) {
  struct Case {
    int level, chapter, page;
    bool simple;
    const char* name;
  };
  // Default save state: 40 levels, so 20 per difficulty.
  for (const Case& c : {Case{1, 1, 1, true, "Simple1-1"}, Case{5, 1, 1, true, "Simple1-5"},
                        Case{6, 2, 2, true, "Simple2-1"}, Case{20, 4, 4, true, "Simple4-5"},
                        Case{21, 5, 1, false, "Difficult1-1"}, Case{40, 8, 4, false, "Difficult4-5"}}) {
    SCOPED_TRACE(c.level);
    // ChapterNum takes no argument and reads the level selected here; the other calls are given
    // the level directly.
    GlobalData::levelNum(c.level);
    EXPECT_EQ(GlobalData::ChapterNum(), c.chapter);
    EXPECT_EQ(GlobalData::getLevelPage(c.level), c.page);
    EXPECT_EQ(GlobalData::isLevelSimple(c.level), c.simple);
    EXPECT_EQ(GlobalData::GetLevel(c.level), c.name);
  }
  // Zero is not a playable level and yields chapter 0, not 1.
  GlobalData::levelNum(0);
  EXPECT_EQ(GlobalData::ChapterNum(), 0);
  EXPECT_EQ(GlobalData::getLevelPageEx(11), 3);
}

TEST_F(GlobalDataTest, EightyLevelsAsInTheSaveManagersLargeCount) {
  class Save : public GlobalSaveState {
   public:
    int MaxLevelCount() const override { return 80; }
    int MaxReachedLevel() const override { return 12; }
  };
  // The installed state takes the place of the default one: 80 levels give 40 per difficulty, so
  // level 45 is the fifth of the second half, "Difficult1-5".
  engine::Context::Current().Install<GlobalSaveState>(std::make_shared<Save>());
  EXPECT_TRUE(GlobalData::isLevelSimple(40));
  EXPECT_FALSE(GlobalData::isLevelSimple(41));
  EXPECT_EQ(GlobalData::getLevelPage(1), 1);
  EXPECT_EQ(GlobalData::getLevelPage(40), 8);
  EXPECT_EQ(GlobalData::getLevelPage(41), 1);
  EXPECT_EQ(GlobalData::getLevelPage(80), 8);
  EXPECT_EQ(GlobalData::GetLevel(40), "Simple8-5");
  EXPECT_EQ(GlobalData::GetLevel(45), "Difficult1-5");
  EXPECT_EQ(GlobalData::GetMaxLevelName(), "Level_12");
}

TEST_F(GlobalDataTest, ABrokenLevelCountDoesNotDivideByZero) {
  class Save : public GlobalSaveState {
   public:
    int MaxLevelCount() const override { return 0; }
  };
  engine::Context::Current().Install<GlobalSaveState>(std::make_shared<Save>());
  // Half of zero levels is zero, which must not be used as a divisor; the page still comes from
  // the level itself.
  EXPECT_EQ(GlobalData::getLevelPage(3), 1);
}

TEST_F(GlobalDataTest, LevelAndModeSetTheNextScene) {
  // The table must exist before levelNum runs, because selecting the level is what stores the next
  // scene.
  SetLevels();
  GlobalData::levelNum(7);
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "PlayScene_Desert");
  EXPECT_EQ(GlobalData::nextLevelNum(), 8);
  // The mode changes only the scene; the selected level survives, which lets the switch back to
  // E_Adventure restore the desert scene.
  GlobalData::SetModeType(EN_MODETYPE::E_Infinite);
  EXPECT_EQ(GlobalData::Instance().m_levelNum, 7);
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "PlayScene_Base");
  GlobalData::Instance().InfiniteLevelCount = 3;
  EXPECT_EQ(GlobalData::GetCurrentSelectLevelName(), "Endless mode_wave3");
  GlobalData::SetModeType(EN_MODETYPE::E_Adventure);
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "PlayScene_Desert");
  EXPECT_EQ(GlobalData::GetCurrentSelectLevelName(), "Level_7");
  GlobalData::SetModeType(EN_MODETYPE::E_Zombie);
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "PlayScene_Desert");
  GlobalData::levelNum(99);  // no row: the table fallback
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "PlayScene_-1");
}

TEST_F(GlobalDataTest, RatiosDropTheFraction) {
  EXPECT_FLOAT_EQ(GlobalData::GetExpCount(7.9f), 7.0f);
  EXPECT_EQ(GlobalData::GetDropCount(3), 3);
}

// ---- data sources and the keyed container -----------------------------------------

class Counter : public DataModel {
 public:
  int value = 0;
  // Adds instead of assigning, so a repeated update would show in the value. The argument must
  // hold an int, or any_cast throws.
  void Update(const std::any& v) override { value += std::any_cast<int>(v); }
};

TEST(DataContainerTest, AddRemoveUpdateAnnounceAndFail) {
  DataContainer<int, Counter> c;
  std::vector<std::string> events;
  int owner = 0;
  c.eventHandler.Add(&owner, "Log", [&](const std::string& key, const std::any& cur, const std::any&) {
    auto m = std::any_cast<std::shared_ptr<Counter>>(cur);
    events.push_back(key + ":" + std::to_string(m->value));
  });
  auto a = std::make_shared<Counter>();
  auto b = std::make_shared<Counter>();
  c.Add(1, a);
  // The last argument suppresses the announcement, so the event list below has no add for this
  // model, though its later update is announced.
  c.Add(2, b, false);
  c.Update(2, std::any(5));
  EXPECT_EQ(c.Remove(1), a);
  EXPECT_EQ(events, (std::vector<std::string>{"event.add:0", "event.update:5", "event.remove:0"}));
  // Positions close up after a removal: with key 1 gone, the model under key 2 is at position 0.
  EXPECT_EQ(c.indexOf(b.get()), 0);
  EXPECT_EQ(c.indexOf(a.get()), -1);
  EXPECT_EQ(c.Get(1), nullptr);

  struct Case {
    std::function<void()> op;
    std::string message;
  };
  // Key 2 is still taken here. The messages are compared character by character, including the
  // full-width colon in the last one.
  for (const auto& k : {Case{[&] { c.Add(2, a); }, "重复添加:2"}, Case{[&] { c.Remove(9); }, "找不到要删除的内容9"},
                        Case{[&] { c.Update(9, std::any(1)); }, "找不到要更新的内容：9"}}) {
    try {
      k.op();
      // Reached only when the operation did not throw; without it a silent success would pass.
      ADD_FAILURE() << "no exception for " << k.message;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), k.message);
    }
  }
}

TEST(DataSourceTest, SubscribersMayLeaveDuringADispatch) {
  DataBase source;
  int owner = 0, other = 0, calls = 0;
  source.eventHandler.Add(&owner, "Ready", [&](const std::string& key, const std::any&, const std::any&) {
    ++calls;
    if (key == DataEvent::EVENT_INIT) {
      // The running subscriber removes itself and the one still waiting. The count stays at 1
      // because a subscriber removed during a dispatch must not be called by that same dispatch.
      source.eventHandler.Remove(&owner, "Ready");
      source.eventHandler.Remove(&other, "Ready");
    }
  });
  source.eventHandler.Add(&other, "Ready", [&](const std::string&, const std::any&, const std::any&) { ++calls; });
  source.DispatchEvent(DataEvent::EVENT_INIT, {}, {});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(source.eventHandler.Count(), 0u);
  source.Dispose();  // without subscribers: nothing
  source.DispatchEvent(DataEvent::EVENT_INIT, {}, {});
  EXPECT_EQ(calls, 1);
}

TEST(DataSourceTest, DisposeDuringADispatchStopsTheRemainingSubscribers) {
  DataBase source;
  int first = 0, second = 0;
  std::vector<std::string> calls;
  source.eventHandler.Add(&first, "Close", [&](const std::string&, const std::any&, const std::any&) {
    calls.push_back("first");
    // Disposing drops all subscribers at once, so the second one, due next in this dispatch, is
    // never reached, and a later dispatch finds nobody.
    source.Dispose();
  });
  source.eventHandler.Add(&second, "Redraw",
                          [&](const std::string&, const std::any&, const std::any&) { calls.push_back("second"); });
  source.DispatchEvent(DataEvent::EVENT_UPDATE, {}, {});
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  EXPECT_EQ(source.eventHandler.Count(), 0u);
  source.DispatchEvent(DataEvent::EVENT_UPDATE, {}, {});
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
