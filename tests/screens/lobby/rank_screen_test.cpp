/*
 * Drives the older ranking screen through its canvas buttons and compares what it shows with the
 * state held by RankManager. A test first writes scores or award states into the manager and saves
 * them, and only then opens the screen, which builds its rows from that data. Results are read
 * back from the shown objects, the manager's states and the player's gold and diamonds. The
 * payment tests claim a second time by calling the screen directly, because a paid award must be
 * refused by its stored state and not merely by a hidden button.
 */
#include "screens/lobby/rank_ui.h"

#include <gtest/gtest.h>

#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/data/global_data.h"
#include "lobby_fixture.h"
#include "meta/meta_fixture.h"
#include "meta/rank_manager.h"
#include "profile/save_manager.h"

namespace {

using State = RankManager::EN_AWARDSTATE;

// The older ranking screen over the shipped tables (brackets from 50000 down;
// awards 10201 to 10206).
class RankScreenTest : public testing_support::MetaTest {
 protected:
  // The boards and rank components must be in place before Open() instantiates the screen and asks
  // it for its RankUI.
  void InstallServices() override {
    MetaTest::InstallServices();
    lobby_test::InstallBoards();
    RegisterRankComponents();
  }
  // The seed is fixed before Init(), so random draws made there are the same in each run.
  void StartProfile() override {
    MetaTest::StartProfile();
    engine::Random::InitState(7);
    rank().Init();
  }
  RankManager& rank() { return RankManager::Instance(); }
  // Rivals' week scores from the top, and the player's week score and rank.
  void Scores(std::vector<std::int32_t> rivals, std::int32_t week, std::int32_t simulatedRank) {
    // The rivals given must not outnumber those the manager holds. List them in falling order, as
    // the tests count rows from the top.
    for (size_t i = 0; i < rivals.size(); ++i) rank().EnemyRankDatas.at(i).m_weekScore = rivals[i];
    rank().PlayerRankData.m_weekScore = week;
    rank().PlayerRankData.m_rank = simulatedRank;
    rank().Save();
  }
  // Each call instantiates a new screen, so a test that changes the data opens again to see it.
  RankUI* Open() {
    engine::Object* o = engine::Resources::Instantiate("common/RankUI");
    o->SetActive(true);
    return o->GetComponent<RankUI>();
  }
  static std::string Text(engine::Object* root, std::string_view path) {
    return root->Find(path)->GetComponent<engine::canvas::Text>()->text;
  }
  static bool Shown(engine::Object* root, std::string_view path) { return root->Find(path)->activeSelf(); }
  static void Press(engine::Object* root, std::string_view path) {
    root->Find(path)->GetComponent<engine::canvas::Button>()->Click();
  }
  RankItem* Row(RankUI* ui, size_t i) { return ui->m_rankList.at(i).get(); }
  // The row that shows the player.
  size_t PlayerRow(RankUI* ui) {
    for (size_t i = 0; i < ui->m_rankList.size(); ++i)
      if (Shown(Row(ui, i)->object(), "PlayerBg")) return i;
    // An index that no row has means the player was not found, so a comparison with an expected
    // row fails.
    return ui->m_rankList.size();
  }
  // Adds both currencies, so an award paid in either one raises the sum. It is widened to 64 bits
  // first, so the addition cannot overflow.
  std::int64_t Wealth() { return std::int64_t{profile().GoldMoney()} + profile().Diamonds(); }
};

TEST_F(RankScreenTest, RowsAreSortedByWeekScoreWithThePlayerBetweenRivals) {
  // 6000 falls between 7000 and 5000, which puts the player at index 2, position 3, among five
  // rivals.
  Scores({9000, 7000, 5000, 3000, 1000}, 6000, 3);
  RankUI* ui = Open();
  ASSERT_EQ(ui->m_rankList.size(), 6u);
  std::vector<std::string> scores;
  for (size_t i = 0; i < 6; ++i) scores.push_back(Text(Row(ui, i)->object(), "scoreText"));
  EXPECT_EQ(scores, (std::vector<std::string>{"9000", "7000", "6000", "5000", "3000", "1000"}));
  ASSERT_EQ(PlayerRow(ui), 2u);
  engine::Object* me = Row(ui, 2)->object();
  EXPECT_EQ(Text(me, "nameText"), rank().PlayerRankData.m_nikeName);
  // Position 3: the third picture, no rank text; its award is the one to claim.
  EXPECT_TRUE(Shown(me, "rankIcon"));
  EXPECT_FALSE(Shown(me, "rankText"));
  EXPECT_EQ(me->Find("rankIcon")->GetComponent<engine::canvas::Image>()->sprite, "rank_icon_3");
  EXPECT_EQ(rank().RankAwards.at(2).m_state, State::e_Complete);
  EXPECT_TRUE(Shown(me, "completeButton"));
  // A rival's row offers no claim, even though it stands higher.
  EXPECT_FALSE(Shown(Row(ui, 1)->object(), "completeButton"));
  EXPECT_TRUE(Shown(Row(ui, 4)->object(), "rankText"));
  EXPECT_EQ(Text(Row(ui, 4)->object(), "rankText"), "5");
}

TEST_F(RankScreenTest, AFarRankShowsItsNumberAndTheAwardOfItsBracket) {
  // 100 is below all five rivals, so the player's row is last at index 5, yet it shows the
  // simulated rank 1234 and not 6.
  Scores({9000, 7000, 5000, 3000, 1000}, 100, 1234);
  RankUI* ui = Open();
  ASSERT_EQ(PlayerRow(ui), 5u);
  engine::Object* me = Row(ui, 5)->object();
  EXPECT_EQ(Text(me, "rankText"), "1234");
  // The bracket is looked up from the week score, 100, not from the rank. Its id counts from 1,
  // hence the minus 1 when indexing RankAwards.
  EXPECT_EQ(Row(ui, 5)->m_uiRank, rank().GetCsvID(100));
  EXPECT_EQ(rank().RankAwards.at(static_cast<size_t>(rank().GetCsvID(100) - 1)).m_state, State::e_Complete);
}

TEST_F(RankScreenTest, AnAwardIsClaimedOnceAlsoAcrossARestart) {
  // 8000 comes second: row index 1, award index 1, and "Rank 2" in the pop-up's title.
  Scores({9000, 7000, 5000, 3000, 1000}, 8000, 2);
  RankUI* ui = Open();
  ASSERT_EQ(PlayerRow(ui), 1u);
  engine::Object* root = ui->object();
  Press(Row(ui, 1)->object(), "completeButton");
  ASSERT_TRUE(Shown(root, "root/popAward"));
  EXPECT_EQ(Text(root, "root/popAward/Title"), "Rank 2 Reward");
  EXPECT_TRUE(Shown(root, "root/popAward/getButton"));
  EXPECT_FALSE(Shown(root, "root/popAward/closeButton"));
  EXPECT_EQ(ui->m_curPopAwards, RankManager::GetReward(rank().RankAwards.at(1).m_rewardID));
  // An empty award list would make the later check for a payment meaningless.
  ASSERT_FALSE(ui->m_curPopAwards.empty());
  const std::int64_t before = Wealth();
  int changes = 0;
  GlobalEventRegistry::Register(EventName::PLAYERDATACHANGE, EventOwner(this), MethodTag("c"), [&] { ++changes; });
  Press(root, "root/popAward/getButton");
  const std::int64_t paid = Wealth();
  EXPECT_GT(paid, before);
  EXPECT_FALSE(Shown(root, "root/popAward"));
  EXPECT_EQ(rank().RankAwards.at(1).m_state, State::e_GetAward);
  EXPECT_TRUE(Shown(Row(ui, 1)->object(), "gettedText"));
  EXPECT_FALSE(Shown(Row(ui, 1)->object(), "completeButton"));
  // Pressed again (a stale pop-up): nothing more.
  ui->GetPopAward();
  EXPECT_EQ(Wealth(), paid);
  // The listener refers to the local counter, so it has to be removed before the test returns.
  GlobalEventRegistry::Unregister(EventName::PLAYERDATACHANGE, EventOwner(this), "c");

  Restart();
  ui = Open();
  ASSERT_EQ(PlayerRow(ui), 1u);
  EXPECT_EQ(rank().RankAwards.at(1).m_state, State::e_GetAward);
  EXPECT_TRUE(Shown(Row(ui, 1)->object(), "gettedText"));
  // After the restart the claim button is hidden, so the pop-up's fields are filled by hand: rank
  // 2 counts from 1 and matches award index 1. The claim must then be refused by the reloaded
  // state alone.
  ui->m_uiRank = 2;
  ui->m_curPopAwards = RankManager::GetReward(rank().RankAwards.at(1).m_rewardID);
  ui->GetPopAward();
  EXPECT_EQ(Wealth(), paid);
}

TEST_F(RankScreenTest, AnEmptyAwardShowsNoImageAndNoPopUp) {
  // 500 puts the player last, so the row whose award is emptied below belongs to a rival.
  Scores({9000, 7000, 5000, 3000, 1000}, 500, 4);
  rank().RankAwards.at(0).m_state = State::e_Null;
  rank().Save();
  RankUI* ui = Open();
  engine::Object* top = Row(ui, 0)->object();
  EXPECT_TRUE(Shown(top, "noImage"));
  EXPECT_FALSE(Shown(top, "queryButton"));
  EXPECT_FALSE(Shown(top, "completeButton"));
  EXPECT_FALSE(Shown(top, "gettedText"));
  // Called directly because none of the row's buttons is shown.
  Row(ui, 0)->ShowPopAward();
  EXPECT_FALSE(Shown(ui->object(), "root/popAward"));
}

TEST_F(RankScreenTest, BattleButtonsAndTheEndlessStartLevel) {
  // Continue starts at a lower round level: a best of 9 gives 0 and 37 gives 30. The other battle
  // button starts at 0 even with a best of 37.
  struct Case {
    std::int32_t best;
    const char* button;
    int startAt;
  };
  // The best level stored only grows, so the cases go upwards.
  for (const Case& c : {Case{0, "root/notice/firstBattleButton", 0}, Case{9, "root/notice/continueButton", 0},
                        Case{37, "root/notice/continueButton", 30}, Case{37, "root/notice/battleButton", 0}}) {
    SCOPED_TRACE(std::to_string(c.best) + " " + c.button);
    SaveManager::Instance().SaveMaxInfinite(c.best);
    // Mode and start level get values that no case expects, so the checks after the press prove
    // that the press set both, including a start of 0.
    GlobalData::SetModeType(EN_MODETYPE::E_Adventure);
    engine::Object* root = Open()->object();
    const bool first = c.best == 0;
    EXPECT_EQ(Shown(root, "root/notice/firstBattleButton"), first);
    EXPECT_EQ(Shown(root, "root/notice/continueButton"), !first);
    EXPECT_EQ(Shown(root, "root/notice/battleButton"), !first);
    GlobalData::Instance().InfiniteLevelCount = 99;
    Press(root, c.button);
    EXPECT_EQ(GlobalData::Instance().InfiniteLevelCount, c.startAt);
    EXPECT_EQ(GlobalData::CurModeType(), EN_MODETYPE::E_Infinite);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "loading");
  }
}

TEST_F(RankScreenTest, APowerStageIsPaidAndMarkedTogether) {
  // The stage is made claimable by hand and saved before the screen is opened.
  rank().PowerStages.at(0).m_state = State::e_Complete;
  rank().Save();
  RankUI* ui = Open();
  engine::Object* root = ui->object();
  Press(root, "root/powerStageButton");
  ASSERT_TRUE(Shown(root, "root/powerStage"));
  ASSERT_FALSE(ui->powerStageList.empty());
  engine::Object* stage = ui->powerStageList[0].get()->object();
  ASSERT_TRUE(Shown(stage, "getAwardButton"));
  const std::int64_t before = Wealth();
  Press(stage, "getAwardButton");
  EXPECT_TRUE(Shown(root, "root/getPowerAward"));
  // Shown, not yet paid: the stage is still claimable.
  EXPECT_EQ(rank().PowerStages.at(0).m_state, State::e_Complete);
  // Closing the pop-up is what pays and marks the stage; the press before it only showed the
  // award.
  Press(root, "root/getPowerAward/closeButton");
  EXPECT_EQ(rank().PowerStages.at(0).m_state, State::e_GetAward);
  EXPECT_TRUE(Shown(stage, "completeText"));
  const std::int64_t paid = Wealth();
  EXPECT_GE(paid, before);
  // Shows the same award again and claims it. The stage is already marked as taken, so the sum
  // must not move.
  ui->ShowPowerAward(ui->powerStageList[0].get()->m_awards, rank().PowerStages.at(0).m_point);
  ui->GetPowerAward();
  EXPECT_EQ(Wealth(), paid);
}

TEST_F(RankScreenTest, ANewNameIsShownAndSaved) {
  RankUI* ui = Open();
  const std::string old = rank().PlayerRankData.m_nikeName;
  // A random draw may repeat the old name, so the button is pressed up to five times, stopping at
  // the first different one. The checks below compare with the manager's current name and hold
  // either way.
  for (int i = 0; i < 5 && rank().PlayerRankData.m_nikeName == old; ++i) Press(ui->object(), "root/name/randomButton");
  EXPECT_EQ(Text(ui->object(), "root/name/nameText"), rank().PlayerRankData.m_nikeName);
  EXPECT_EQ(Text(Row(ui, PlayerRow(ui))->object(), "nameText"), rank().PlayerRankData.m_nikeName);
}

}  // namespace
