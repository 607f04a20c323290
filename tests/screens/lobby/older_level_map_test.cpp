/*
 * Drives the older canvas level map through button clicks, swipes and saved progress, and checks
 * what it shows and reports. Progress that decides the opening page has to be saved before Open
 * creates the map; clicks or swipes follow, and frames must be stepped before a page move has
 * ended. Results are read from the strip's position, the arrows, the information board and
 * GlobalData::levelNum, and from the chapter and guide events the fixture records. The
 * parameterised tests reuse the same fixture for swipe distances and for the lines of unmet
 * conditions.
 */
#include <gtest/gtest.h>

#include "battle/game_statistics.h"
#include "config/config_manager.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/pointer.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/meta_fixture.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "screens/lobby/level_map.h"

namespace {

// The older level map over the shipped tables: 40 saved levels, so 20 a
// difficulty on pages 0 to 3; a new player has reached level 1.
class LevelMapTest : public testing_support::MetaTest {
 protected:
  // The base services come first, then the map's components, which have to be registered before
  // Open creates the map from its resource. The listeners are in place by then too, so the lists
  // include what opening sends; they capture this and must not be called once the fixture is gone.
  void InstallServices() override {
    MetaTest::InstallServices();
    engine::canvas::RegisterCanvasComponents();
    RegisterLevelMapComponents();
    GlobalEventRegistry::Register(EventName::CURCHAPTER, EventOwner(this), MethodTag("c"),
                                  [this](int chapter) { chapters.push_back(chapter); });
    GlobalEventRegistry::Register(EventText::GUIDE_FINISH, EventOwner(this), MethodTag("g"),
                                  [this](int code) { guides.push_back(code); });
  }
  // Creates the map and runs one frame before a test reads it. The lookups go by name and are
  // followed without a null check, so these names must match the map's resource.
  void Open() {
    map = engine::Resources::Instantiate("menu/LevelMap");
    Step(1);
    buttons = map->FindChild("directionButton")->GetComponent<DirectionButtonEvent>();
    strip = map->Find("scollNode/allMap");
    levels = map->Find("scollNode/allMap/level")->GetComponent<LevelManager>();
  }
  static void Step(int frames) { engine::World::Get().StepFrames(frames, 1.0 / 60); }
  // Drags finger 1 sideways by dx, negative to the left, then runs 40 frames, two thirds of a
  // second, in which the slide to a page or back to the old one has to end.
  void Swipe(float dx) {
    engine::Pointer::Down(1, {0, 0});
    engine::Pointer::Move(1, {dx, 0});
    engine::Pointer::Up(1, {dx, 0});
    Step(40);
  }
  float StripX() const { return strip->transform().localPosition().x; }
  // The strip's x when a page is in view. Pages are 876 wide and the strip moves left as the page
  // rises, so page 0 is at -438 and page 2 at -438 - 1752 = -2190.
  static float PageX(int page) { return -438.f - 876.f * static_cast<float>(page); }
  // An arrow counts as usable only when it both takes clicks and is drawn opaque, so a false
  // result does not tell which of the two is missing.
  bool Usable(const char* arrow) const {
    engine::Object* o = buttons->object()->FindChild(arrow);
    return o->GetComponent<engine::canvas::Button>()->interactable &&
           o->GetComponent<engine::canvas::Image>()->color.w >= 1.f;
  }
  std::string Board(std::string_view path) const {
    return map->Find("infoBoard")->Find(path)->GetComponent<engine::canvas::Text>()->text;
  }
  bool BoardShows(std::string_view path) const { return map->Find("infoBoard")->Find(path)->activeSelf(); }
  // Dots are numbered from 1 and pages from 0, so page 1 is point_2.
  std::string Dot(int n) const {
    return map->Find("levelPoints/point_" + std::to_string(n))->GetComponent<engine::canvas::Image>()->sprite;
  }

  // Null until Open sets them.
  engine::Object* map = nullptr;
  engine::Object* strip = nullptr;
  DirectionButtonEvent* buttons = nullptr;
  LevelManager* levels = nullptr;
  // Event values in the order they arrived. Tests that care only about later events clear the list
  // after Open.
  std::vector<int> chapters, guides;
};

// Levels come five to a page, so reached level 7 is on page (7 - 1) / 5 = 1, which is at neither
// end of the strip and leaves both arrows usable.
TEST_F(LevelMapTest, OpensOnThePageOfTheReachedLevel) {
  SaveManager::Instance().saveLevelStatus(6, 2);
  SaveManager::Instance().saveLevelStatus(7, 1);
  Open();
  EXPECT_EQ(buttons->currentPage(), 1);
  EXPECT_FLOAT_EQ(StripX(), PageX(1));
  EXPECT_TRUE(Usable("leftButton"));
  EXPECT_TRUE(Usable("rightButton"));
  EXPECT_EQ(Dot(2), "point_current");
  EXPECT_EQ(Dot(1), "point_other");
}

// startPage and pageAfter count from 0. The name becomes part of the test's name, so gtest needs
// it to be unique and alphanumeric.
struct SwipeCase {
  const char* name;
  int startPage;
  float dx;
  int pageAfter;
};

class LevelMapSwipeTest : public LevelMapTest, public testing::WithParamInterface<SwipeCase> {};

TEST_P(LevelMapSwipeTest, PagesOnlyBeyondTheThresholdAndWithinTheStrip) {
  const SwipeCase& c = GetParam();
  Open();
  // setPageStatus takes the page counted from 1 while currentPage answers from 0, hence the added
  // 1: startPage 2 is passed as 3.
  buttons->setPageStatus(c.startPage + 1, 0);
  Swipe(c.dx);
  EXPECT_EQ(buttons->currentPage(), c.pageAfter);
  EXPECT_FLOAT_EQ(StripX(), PageX(c.pageAfter));
  EXPECT_FALSE(buttons->moving());
  // The arrows are back in the page's state.
  EXPECT_EQ(Usable("leftButton"), c.pageAfter > 0);
  EXPECT_EQ(Usable("rightButton"), c.pageAfter < 3);
  // A move to a higher page reports guide code 21; paging back or sliding back reports nothing.
  // The list is not cleared after Open, so opening must report nothing either.
  EXPECT_EQ(guides, c.pageAfter > c.startPage ? std::vector<int>{21} : std::vector<int>{});
}

// The pairs at 40 and 41 fix the threshold from both sides: a drag has to be longer than 40 to
// turn the page. The 300 cases are far beyond it and still slide back, because there is no page
// before 0 or after 3.
INSTANTIATE_TEST_SUITE_P(Swipes, LevelMapSwipeTest,
                         testing::Values(SwipeCase{"LeftBy40SlidesBack", 0, -40, 0},
                                         SwipeCase{"LeftBy41PagesRight", 0, -41, 1},
                                         SwipeCase{"RightBy40SlidesBack", 2, 40, 2},
                                         SwipeCase{"RightBy41PagesLeft", 2, 41, 1},
                                         SwipeCase{"RightOnTheFirstPageSlidesBack", 0, 300, 0},
                                         SwipeCase{"LeftOnTheLastPageSlidesBack", 3, -300, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelMapTest, ArrowsAreOffAtTheEndsOfTheStrip) {
  Open();
  EXPECT_FALSE(Usable("leftButton"));
  EXPECT_TRUE(Usable("rightButton"));
  EXPECT_FALSE(buttons->leftButtonClick());
  // Three clicks walk from page 0 to page 3. Thirty frames, half a second, are enough for one
  // move; a click before it ends returns false and must not be queued, or the page would run ahead
  // of the loop's count.
  for (int page = 1; page <= 3; ++page) {
    map->Find("directionButton/rightButton")->GetComponent<engine::canvas::Button>()->Click();
    // Both arrows wait for the move.
    EXPECT_FALSE(Usable("leftButton"));
    EXPECT_FALSE(buttons->rightButtonClick());
    Step(30);
    EXPECT_EQ(buttons->currentPage(), page);
    EXPECT_FLOAT_EQ(StripX(), PageX(page));
  }
  EXPECT_FALSE(Usable("rightButton"));
  EXPECT_TRUE(Usable("leftButton"));
  EXPECT_FALSE(buttons->rightButtonClick());
  EXPECT_EQ(buttons->currentPage(), 3);
}

// Page 1 holds levels 6 to 10 and the player has reached only level 1, so the board has no level
// to describe and gives the chapter, counted from 1: page 1 is chapter 2.
TEST_F(LevelMapTest, APageWithoutAReachedLevelShowsItsChapterLocked) {
  Open();
  // Drops what opening reported, so that the list holds just the chapter of the page turned to.
  chapters.clear();
  buttons->rightButtonClick();
  Step(30);
  EXPECT_EQ(chapters, std::vector<int>{2});
  EXPECT_EQ(Board("Title/info_text"), "Chapter 2");
  EXPECT_FALSE(BoardShows("unlockInfo"));
  EXPECT_TRUE(BoardShows("levelLockPanel"));
}

TEST_F(LevelMapTest, APageSelectsItsHighestReachedLevel) {
  SaveManager::Instance().saveLevelStatus(6, 2);
  SaveManager::Instance().saveLevelStatus(7, 2);
  SaveManager::Instance().saveLevelStatus(8, 1);
  Open();
  // The map has already opened on page 1; leaving and coming back makes the selection come from
  // turning the page, not from opening.
  buttons->leftButtonClick();
  Step(30);
  buttons->rightButtonClick();
  Step(30);
  EXPECT_EQ(levels->selectedLevel(), 8);
  EXPECT_EQ(GlobalData::levelNum(), 8);
  EXPECT_TRUE(BoardShows("unlockInfo"));
  EXPECT_FALSE(BoardShows("levelLockPanel"));
  EXPECT_EQ(Board("Title/info_text"), config::ConfigManager::GetCsvData("level").getById("8", "name").value());
  EXPECT_EQ(Board("unlockInfo/target/missionOne/missionTextOne"), MissionInfo::GetMissionInfo(8, 1));
  // A reached level of the page can be chosen, one still ahead cannot.
  EXPECT_TRUE(levels->ChooseLevel(1));
  // ChooseLevel takes the place on the page, counted from 1: page 1 starts at level 6, so place 1
  // is level 6 and place 4 is level 9. A refusal returns false and leaves the chosen level as it
  // was.
  EXPECT_EQ(GlobalData::levelNum(), 6);
  EXPECT_FALSE(levels->ChooseLevel(4));
  EXPECT_EQ(GlobalData::levelNum(), 6);
}

// A tap on a reached level's button tells the tutorial its place and moves the
// selection mark there; a level still ahead tells nothing.
TEST_F(LevelMapTest, TappingALevelSendsItsPlaceAndMovesTheMark) {
  // Reaches levels 1 to 3, so that places 1 and 3 of page 0 can be chosen and place 5 cannot.
  for (int level = 1; level <= 3; ++level) SaveManager::Instance().saveLevelStatus(level, 1);
  Open();
  guides.clear();
  engine::Object* mark = map->FindDescendant("ef_amin_node");
  engine::Object* cell = map->Find("scollNode/allMap/level/level_3");
  ASSERT_NE(mark, nullptr);
  ASSERT_NE(cell, nullptr);
  cell->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_EQ(GlobalData::levelNum(), 3);
  // The codes are not the places themselves: place 3 sends 16 and place 1 sends 3. ChooseLevel
  // reports just as a tap does, so the list grows by one for place 1 and stays as it is for place
  // 5.
  EXPECT_EQ(guides, std::vector<int>{16});
  EXPECT_EQ(mark->transform().localPosition(), cell->transform().localPosition());
  levels->ChooseLevel(1);
  EXPECT_EQ(guides, (std::vector<int>{16, 3}));
  levels->ChooseLevel(5);
  EXPECT_EQ(guides, (std::vector<int>{16, 3}));
}

// False picks the hard campaign. With 40 levels it starts at 40 / 2 + 1 = 21, and its page 1 at 21
// + 5 = 26. With no hard level reached the page is 0; reaching 32 gives (32 - 21) / 5 = 2.
TEST_F(LevelMapTest, TheHardCampaignStartsAfterHalfOfTheLevels) {
  Open();
  levels->SetDifficulty(false);
  EXPECT_EQ(LevelManager::FirstLevelOfPage(0), 21);
  EXPECT_EQ(LevelManager::FirstLevelOfPage(1), 26);
  EXPECT_EQ(levels->ReturnCurrentLevelPage(), 0);
  // This save comes after Open and still counts, so the page has to be worked out from the saved
  // progress at the time of the call.
  SaveManager::Instance().saveLevelStatus(32, 1);
  EXPECT_EQ(levels->ReturnCurrentLevelPage(), 2);
  // FirstLevelOfPage is static, so the difficulty it reads is not held in this one map. The test
  // therefore ends on the easy campaign, which the other tests count from.
  levels->SetDifficulty(true);
}

// The lines are the full text expected on the lock panel, in order and with their numbering; an
// empty list means that the panel stays hidden.
struct ConditionCase {
  const char* name;
  int level;
  std::vector<std::string> lines;
};

class LockLinesTest : public LevelMapTest, public testing::WithParamInterface<ConditionCase> {};

// Level 2 has no unmet condition, 3 only a star total, 4 a level to pass, a
// player level and a star total, 5 a player level then a -1 type that ends
// the list before the star total.
TEST_P(LockLinesTest, OneLinePerUnmetCondition) {
  // Swaps the shipped rows for five small ones before the map exists. In the type columns 1 asks
  // for a passed level, 2 for a player level and 3 for a star total, with the param beside it as
  // the target.
  config::ConfigManager::GetCsvData("level").Clear();
  config::ConfigManager::GetCsvData("level").LoadText(
      "level",
      "levels\n"
      "ID,name,condition_2_type,condition_2_param,condition_3_type,condition_3_param,condition_4_type,"
      "condition_4_param\n"
      "1,One,1,0,2,0,3,0\n"
      "2,Two,1,1,2,1,3,0\n"
      "3,Three,3,5,-1,0,3,9\n"
      "4,Four,1,3,2,10,3,7\n"
      "5,Five,2,4,-1,0,3,99\n");
  // Level 1 passed with 3 stars meets level 2's conditions, while a total of 3 is still short of
  // the 5 and 7 stars that levels 3 and 4 ask for.
  SaveManager::Instance().saveLevelStatus(1, 2);
  SaveManager::Instance().saveLevelStar(1, 3);
  Open();
  const ConditionCase& c = GetParam();
  auto* board = map->FindChild("infoBoard")->GetComponent<InfoBoardManager>();
  // Judges the level directly, without choosing it on the map, so a locked level can be checked
  // too. It has to run before lockLines is read.
  board->JudgeConditionFinish(c.level);
  EXPECT_EQ(board->lockLines(), c.lines);
  EXPECT_EQ(BoardShows("levelLockPanel"), !c.lines.empty());
  // The panel's lines are numbered from 1, so line k shows entry k - 1 of the list. Those beyond
  // the list have to be hidden, or they would show conditions the level does not have.
  for (int k = 1; k <= 3; ++k) {
    const std::string path = "levelLockPanel/condition_" + std::to_string(k);
    const bool shown = k <= static_cast<int>(c.lines.size());
    EXPECT_EQ(BoardShows(path), shown) << path;
    if (shown) {
      EXPECT_EQ(Board(path), c.lines[static_cast<size_t>(k) - 1]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LockLinesTest,
    testing::Values(ConditionCase{"AllMet", 2, {}},
                    ConditionCase{"OnlyStars", 3, {"1.Get the total number of stars to reach 5"}},
                    ConditionCase{"ThreeUnmet",
                                  4,
                                  {"1.Mission Completed Simple1-3 Unlock",
                                   "2.Role Level Reached 10 LV", "3.Get the total number of stars to reach 7"}},
                    ConditionCase{"EndsAtTheFirstMinusOne", 5, {"1.Role Level Reached 4 LV"}},
                    ConditionCase{"NoLevelToPass", 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The refresh moves the current level itself on from 1 to 2, not just the board's text, so code
// that runs after it sees the new levelNum.
TEST_F(LevelMapTest, TheNextLevelBoardShowsTheLevelAfterTheCurrentOne) {
  Open();
  GlobalData::levelNum(1);
  map->FindChild("nextLevel")->GetComponent<NextLevelManager>()->RefreshNextLeve();
  EXPECT_EQ(GlobalData::levelNum(), 2);
  EXPECT_EQ(map->Find("nextLevelBoard/Title/info_text")->GetComponent<engine::canvas::Text>()->text,
            config::ConfigManager::GetCsvData("level").getById("2", "name").value());
}

}  // namespace
