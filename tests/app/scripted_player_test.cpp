// The scripted player in a battle of level 1 started the way the fight button
// starts it: the game from "Enter" to the hall, then the battle scene behind the
// loading screen. Its fingers are the only input.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/battle_road.h"
#include "app/game_context.h"
#include "app/scripted_player.h"
#include "app/screen_watch.h"
#include "road_lines.h"
#include "battle/game_guide_mediator.h"
#include "combat/player/covers_manager.h"
#include "combat/player/player_data.h"
#include "combat/player/role_controller.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/pointer.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"
#include "engine/random.h"
#include "engine/ui/ui.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/loading_view.h"
#include "framework/ui/ui_names.h"
#include "meta/ud_act_mgr.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "support/world_fixture.h"

namespace {

class PlayerInBattle : public app_test::BattleRoad {
 protected:
  // Level 1's battle, counting the shots and the hits on enemies.
  void StartBattle() {
    BattleRoad::StartBattle(1);
    R::Register(EventName::FIRE, EventOwner(this), MethodTag("fire"), [this] { ++shots_; });
    R::Register(EventName::PLAYER_GUN_ENEMY, EventOwner(this), MethodTag("hit"), [this] { ++hits_; });
  }
  // Steps the game and the player for up to `seconds` of game time or until `until` holds.
  template <class F>
  void Play(app::ScriptedPlayer& player, double seconds, F until) {
    for (int f = 0; f < seconds * 60 && !player.done() && !until(); ++f) {
      Step();
      player.Step();
    }
  }

  using R = GlobalEventRegistry;
  int shots_ = 0, hits_ = 0;
  std::vector<std::string> road_;
};

// The player's aim alone (the assist off) as well as with the aim assist a new
// player starts with.
class PlayerAims : public PlayerInBattle, public testing::WithParamInterface<bool> {};

TEST_P(PlayerAims, FiresThroughTheHudAndKills) {
  StartBattle();
  PlayerDataManager::GetInstance().SetIsAssistAim(GetParam());
  app::PlayPlan plan;
  app::ScriptedPlayer player(plan, [this](const std::string& line) { road_.push_back(app_test::Untimed(line)); });
  Play(player, 90, [&] { return player.summary().kills >= 5; });
  const app::PlaySummary& s = player.summary();
  EXPECT_TRUE(player.problem().empty()) << player.problem();
  EXPECT_EQ(s.kills, 5);  // all of level 1
  EXPECT_GE(s.waves, 1);
  EXPECT_GE(s.presses, 1);
  // Every shot left through the HUD's fire button: the player never calls the controller.
  EXPECT_GE(shots_, s.presses);
  EXPECT_GE(hits_, s.kills);
  EXPECT_NE(std::find(road_.begin(), road_.end(), "road: battle of level 1 in scene PlayScene_1"), road_.end());
  EXPECT_NE(std::find(road_.begin(), road_.end(), "road: wave 1 released"), road_.end());
  EXPECT_TRUE(std::any_of(road_.begin(), road_.end(), [](const std::string& l) { return l.rfind("road: kill 1", 0) == 0; }));
}
INSTANTIATE_TEST_SUITE_P(Assist, PlayerAims, testing::Bool(),
                         [](const auto& info) { return info.param ? "AssistOn" : "AssistOff"; });

TEST_F(PlayerInBattle, APlayerWhoNeverFiresNeverTouchesTheFireButtonAndFalls) {
  StartBattle();
  app::PlayPlan plan;
  plan.fire = false;
  app::ScriptedPlayer player(plan, [this](const std::string& line) { road_.push_back(app_test::Untimed(line)); });
  Play(player, 120, [] { return Police() && Police()->Hero_CurHP() <= 0; });
  ASSERT_NE(Police(), nullptr);
  EXPECT_LE(Police()->Hero_CurHP(), 0);
  EXPECT_EQ(player.summary().presses, 0);
  EXPECT_EQ(player.summary().kills, 0);
  EXPECT_EQ(shots_, 0);
  // The fail screen opens; the road tells the death from the clock. (It does
  // not leave: this battle was started without the fight button, whose road
  // closes the bottom bar that covers the fail screen's exit here.)
  Play(player, 60, [&] { return !player.summary().result.empty(); });
  EXPECT_EQ(player.problem(), "");
  EXPECT_EQ(player.summary().result, "lost");
  EXPECT_EQ(player.summary().lostBecause, "player dead");
  EXPECT_EQ(player.summary().mode, "normal");
}

// The move arrows as a finger uses them: a tap on the right arrow runs the
// player from the cover it stands at to the next one, and the arrows, off
// during the run, come back once it arrived.
TEST_F(PlayerInBattle, ATapOnAMoveArrowRunsThePlayerToTheNextCover) {
  StartBattle();
  // The tutorial's aiming dialog holds the battle; its next button goes on.
  std::unique_ptr<GameGuideMediator::Tap> dialog;
  for (int f = 0; f < 900 && !(dialog && dialog->step == 5); ++f) {
    Step();
    dialog = GameGuideMediator::PendingTap();
  }
  ASSERT_TRUE(dialog && dialog->target);
  dialog->target->SimulateClick();
  FGUIMediator* hud = GUIManager::GetMediator(UINames::BATTLE_UI);
  ASSERT_NE(hud, nullptr);
  engine::ui::GObject* right = hud->view()->GetChildByPath("rightArrowBtn");
  ASSERT_NE(right, nullptr);
  for (int f = 0; f < 120 && !(right->visible() && right->enabled()); ++f) Step();
  ASSERT_TRUE(right->visible() && right->enabled());

  CoversManager* covers = CoversManager::Instance();
  RoleController* role = Police()->GetComponent<RoleController>();
  ASSERT_TRUE(covers && role);
  ASSERT_GT(covers->GetPosListCount(), 1);
  const int from = role->curIndex;
  const int next = covers->PeekNextIndex(1, from);
  ASSERT_NE(next, from);
  const glm::vec3 goal = covers->getItemByIndex(next)->targetPosition;
  ASSERT_GT(glm::distance(Police()->transform().position(), goal), 1.0f);

  const engine::ui::Vec2 g = right->LocalToGlobal({right->width() / 2, right->height() / 2});
  const engine::ui::Vec2 at = engine::ui::GRoot::inst()->ToScreen(g);
  engine::Pointer::Down(1, {at.x, at.y});
  Step();
  engine::Pointer::Up(1, {at.x, at.y});
  Step();
  EXPECT_FALSE(right->enabled());  // running
  int frames = 0;
  for (; frames < 600 && glm::distance(Police()->transform().position(), goal) > 0.3f; ++frames) Step();
  EXPECT_LE(glm::distance(Police()->transform().position(), goal), 0.3f) << "after " << frames << " frames";
  for (int f = 0; f < 120 && !right->enabled(); ++f) Step();
  EXPECT_EQ(role->curIndex, next);
  EXPECT_TRUE(right->enabled());
}

// The road's first steps in the hall: the arrows page the chapter list to the
// level's chapter, the level's cell is tapped, then the play button.
class PlayerInTheHall : public PlayerInBattle {
 protected:
  // From "Enter" to the hall with levels 1..passed passed and the next one
  // reached; the hall shows the page `page` of its chapter list.
  // The tutorial is finished, so nothing covers the hall but the offer it
  // opens by itself, which is closed.
  void OpenHall(int passed, int page) {
    engine::Prefs::SetInt("ShootGuideId", 888);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Enter"));
    for (int f = 0; f < 600 && !HallOpen(); ++f) Step();
    ASSERT_TRUE(HallOpen());
    CloseOffer();
    for (int l = 1; l <= passed + 1; ++l) SaveManager::Instance().SetModeLevel(0, l, l <= passed ? 2 : 1);
    GUIManager::Call(UINames::HALL_UI, false);
    for (int f = 0; f < 5; ++f) Step();
    GUIManager::Call(UINames::HALL_UI, true);
    for (int f = 0; f < 600 && !HallOpen(); ++f) Step();
    ASSERT_TRUE(HallOpen());
    CloseOffer();
    auto* hall = GUIManager::GetMediator(UINames::HALL_UI)->view();
    auto* chapters = hall->GetChildByPath("levelInfoCom.chapterList")->asList();
    chapters->scrollPane()->SimulateScrollToPageX(page);  // as a swipe would leave it
  }
  static bool HallOpen() {
    return Main::instance() && Main::instance()->startupDone() && GUIManager::isOpen(UINames::HALL_UI) &&
           engine::Assets::runningCount() == 0;
  }
  void CloseOffer() {
    for (int f = 0; f < 10; ++f) Step();
    if (GUIManager::isOpen(UINames::POPINFO_UI)) GUIManager::Call(UINames::POPINFO_UI, false);
    for (int f = 0; f < 10; ++f) Step();
  }
  bool Road(const std::string& line) const { return std::find(road_.begin(), road_.end(), line) != road_.end(); }
  // What the player's finger tapped, in order.
  std::vector<std::string> Taps() const {
    std::vector<std::string> taps;
    for (const auto& line : road_)
      if (line.rfind("road: tap ", 0) == 0) taps.push_back(line.substr(10));
    return taps;
  }
};

struct HallCase {
  const char* name;
  int passed, page, level;
  std::vector<std::string> taps;  // in order
};

class PlayerChoosingALevel : public PlayerInTheHall, public ::testing::WithParamInterface<HallCase> {};

TEST_P(PlayerChoosingALevel, PagesToTheLevelsChapterAndTapsItsCell) {
  const HallCase& c = GetParam();
  OpenHall(c.passed, c.page);
  app::PlayPlan plan;
  plan.level = c.level;
  app::ScriptedPlayer player(plan, [this](const std::string& line) { road_.push_back(app_test::Untimed(line)); });
  Play(player, 20, [] { return GUIManager::isOpen(UINames::READYBATTLE_UI); });
  EXPECT_EQ(player.problem(), "");
  EXPECT_TRUE(GUIManager::isOpen(UINames::READYBATTLE_UI));
  EXPECT_EQ(GlobalData::levelNum(), c.level);
  EXPECT_EQ(Taps(), c.taps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerChoosingALevel,
    ::testing::Values(
        HallCase{"BackTwoChapters", 11, 2, 3, {"hall left arrow", "hall left arrow", "hall level 3", "hall play"}},
        HallCase{"OnToTheNextChapter", 6, 0, 6, {"hall right arrow", "hall level 6", "hall play"}},
        HallCase{"TheFrontierTheHallSelected", 6, 0, 7, {"hall right arrow", "hall play"}},
        HallCase{"InTheShownChapter", 3, 0, 2, {"hall level 2", "hall play"}}),
    [](const ::testing::TestParamInfo<HallCase>& i) { return std::string(i.param.name); });

// A returning player's first hall opens with the offer over it: the player's
// finger closes it on its background, then presses play.
TEST_F(PlayerInTheHall, ClosesTheOfferOverTheHallByFinger) {
  engine::Prefs::SetInt("ShootGuideId", 888);
  ASSERT_TRUE(engine::SceneManager::LoadScene("Enter"));
  for (int f = 0; f < 600 && !(HallOpen() && GUIManager::isOpen(UINames::POPINFO_UI)); ++f) Step();
  ASSERT_TRUE(HallOpen());
  ASSERT_TRUE(GUIManager::isOpen(UINames::POPINFO_UI));
  app::PlayPlan plan;
  plan.level = 1;
  app::ScriptedPlayer player(plan, [this](const std::string& line) { road_.push_back(app_test::Untimed(line)); });
  Play(player, 20, [] { return GUIManager::isOpen(UINames::READYBATTLE_UI); });
  EXPECT_EQ(player.problem(), "");
  EXPECT_TRUE(GUIManager::isOpen(UINames::READYBATTLE_UI));
  EXPECT_FALSE(GUIManager::isOpen(UINames::POPINFO_UI));
  EXPECT_EQ(Taps(), (std::vector<std::string>{"offer close", "hall play"}));
}

// A level the profile has not reached is refused in the hall, before any battle.
TEST_F(PlayerInTheHall, ALevelNotReachedYetIsRefused) {
  OpenHall(6, 1);
  for (int level : {9, 12, 41}) {
    SCOPED_TRACE(level);
    app::PlayPlan plan;
    plan.level = level;
    app::ScriptedPlayer player(plan, [this](const std::string& line) { road_.push_back(app_test::Untimed(line)); });
    Play(player, 20, [] { return false; });
    ASSERT_TRUE(player.done());
    EXPECT_EQ(player.problem(), level == 41 ? "level 41 is not in the campaign: the hall has levels 1 to 40"
                                            : "level " + std::to_string(level) +
                                                  " is not reached yet: the hall opens levels 1 to 7");
    EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
    EXPECT_FALSE(GUIManager::isOpen(UINames::READYBATTLE_UI));
  }
  EXPECT_FALSE(Road("road: tap hall play"));
}

// An activity the game server opens that raises the battle's rewards is said
// on the road, with the ratios it sets and its name; it is said again only
// when the ratios change.
TEST_F(PlayerInTheHall, AnActivityThatRaisesTheRewardsIsSaid) {
  OpenHall(0, 0);
  auto act = [](int id, const char* name, float drop, float exp) {
    UDAct a;
    a.m_id = id;
    a.m_status = 1;
    a.m_classify = 2;
    a.m_name = name;
    a.m_beginTime = "2020-01-01 00:00:00";
    a.m_endTime = "2099-12-31 23:59:59";
    a.m_dropRatio = drop;
    a.m_expRatio = exp;
    return a;
  };
  app::PlayPlan plan;
  app::ScriptedPlayer player(plan, [this](const std::string& line) { road_.push_back(app_test::Untimed(line)); });
  Play(player, 0.1, [] { return false; });
  EXPECT_FALSE(std::any_of(road_.begin(), road_.end(),
                           [](const std::string& l) { return l.find("reward ratios") != std::string::npos; }));
  UDActMgr::Instance().RequestAct({act(1, "Double drops", 2, 1), act(2, "Quick learner", 1, 1.5f)});
  UDActMgr::Instance().OpenAct();
  Play(player, 0.1, [] { return false; });
  UDActMgr::Instance().OpenAct();  // the same again: nothing new to say
  Play(player, 0.1, [] { return false; });
  EXPECT_EQ(std::count(road_.begin(), road_.end(),
                       "road: reward ratios: drop x2, experience x1.5 (activity 'Double drops', 'Quick learner')"),
            1)
      << testing::PrintToString(road_);
  UDActMgr::Instance().RequestAct({});
  UDActMgr::Instance().OpenAct();
  Play(player, 0.1, [] { return false; });
  EXPECT_TRUE(Road("road: reward ratios: drop x1, experience x1"));
}

// The road goes on from the screens the start-up reported: the hall it found
// open is not reported open a second time.
TEST_F(PlayerInTheHall, AScreenReportedOpenIsNotReportedAgain) {
  std::vector<std::string> startup;
  app::ScreenWatch watch("start-up", [&startup](const std::string& line) { startup.push_back(line); });
  OpenHall(3, 0);
  watch.Poll();
  ASSERT_NE(std::find(startup.begin(), startup.end(), "start-up: screen Hall open"), startup.end());
  app::PlayPlan plan;
  plan.level = 2;
  app::ScriptedPlayer player(plan, [this](const std::string& line) { road_.push_back(app_test::Untimed(line)); },
                             &watch);
  Play(player, 20, [this] { return Road("road: screen ReadyBattle open"); });
  EXPECT_EQ(player.problem(), "");
  EXPECT_TRUE(Road("road: screen ReadyBattle open")) << testing::PrintToString(road_);
  EXPECT_TRUE(Road("road: screen Hall closed"));
  EXPECT_FALSE(Road("road: screen Hall open")) << testing::PrintToString(road_);
  EXPECT_FALSE(Road("road: screen TopMenu open")) << testing::PrintToString(road_);
  // A road without the start-up's reports says again what it finds open.
  road_.clear();
  app::ScriptedPlayer fresh(plan, [this](const std::string& line) { road_.push_back(app_test::Untimed(line)); });
  fresh.Step();
  EXPECT_TRUE(Road("road: screen TopMenu open")) << testing::PrintToString(road_);
}

}  // namespace
