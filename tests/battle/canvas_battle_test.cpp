// A battle on "PlayScene_Canvas", the scene that carries the older canvas
// layer: the win road through the canvas level-complete board, the loss
// roads through its revive and fail boards, the revive, and the pause
// panel's objectives. The result screens of the toolkit stay closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "battle/battle_canvas.h"
#include "battle/battle_flow_components.h"
#include "battle/canvas_boards.h"
#include "battle/canvas_hud.h"
#include "battle/canvas_scan.h"
#include "combat/ui/hp_progress_update.h"
#include "battle/game_mode_manager.h"
#include "battle/game_statistics.h"
#include "battle/older_guide.h"
#include "combat/action_fixture.h"
#include "enemies/battle_fixture.h"
#include "combat/actions/action_manager.h"
#include "combat/combat_components.h"
#include "combat/ui/battle_widgets.h"
#include "config/config_manager.h"
#include "config/function_switch.h"
#include "enemies/drop_items.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_components.h"
#include "enemies/enemy_model.h"
#include "engine/canvas_ui.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "framework/data/global_data.h"
#include "framework/effects/effect_components.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/startup/main.h"
#include "framework/time/pause_game_manager.h"
#include "meta/energy_mgr.h"
#include "meta/item_manager.h"
#include "meta/pop_ui_manager.h"
#include "meta/vip_manage.h"
#include "engine/prefs.h"
#include "profile/hero_data.h"
#include "profile/luck_bag_manager.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"

namespace {

using R = GlobalEventRegistry;
using testing_support::RecordingScreens;
using engine::Object;

// Runs the battle on the canvas scene. Tests usually call Load to reach the first wave, then send
// the event or activate the board under test and read the scene objects by name. Settings that the
// scene takes up while loading have to be changed before Reload, and Load must follow it again.
class CanvasBattle : public testing_support::BattleTest {
 protected:
  const char* SceneName() const override { return "PlayScene_Canvas"; }
  // Runs before the scene loads, so the components are registered and both counters listen from
  // the start. Level 1 is saved with status 1, open but not yet won; a win turns it into 2.
  void BeforeScene() override {
    RegisterBattleFlowComponents();
    VipManage::GetInstance();
    SaveManager::Instance().saveLevelStatus(1, 1);
    Count(EventName::POPFAILBOARD, "PopFailBoard");
    Count(EventName::RESURGENCE, "Resurgence");
  }

  // The scene loaded again, with what the test changed before.
  void Reload() {
    // An ASSERT in a helper leaves only the helper, so the test itself would go on after a failed
    // load. The spawner is fetched again because the one held before belonged to the previous
    // scene.
    ASSERT_TRUE(engine::SceneManager::LoadScene(SceneName()));
    Step(2);
    spawner_ = EnemyBornManager::instance();
    ASSERT_NE(spawner_, nullptr);
  }
  // The first wave in the fight; only the events under test end the battle.
  void Load() {
    // Needs a scene with a live canvas UI. The mode is set before the player arrives, and the 1.2
    // s wait gives the first wave time to appear before the god state is set.
    ASSERT_NE(SceneUI::Live(), nullptr);
    GameModeManager::GameMode(static_cast<std::int32_t>(GameModeManager::E_MODE::NORMAL));
    Arrive();
    StepFor(1.2);
    PlayerDataManager::GetInstance().m_gameState = GameDefine::E_GameState::E_God;
  }
  void KillAll() {
    KillTheSheet();
  }
  // Counts how often a toolkit screen was requested under this key. A result of 0 is how the tests
  // show that the canvas boards replaced the toolkit's result screens.
  int Screens(const std::string& key) const {
    int n = 0;
    for (const auto& [k, i] : screens_) n += k == key;
    return n;
  }
  // The pause manager counts its holders, so a board that forgets to release its pause, or
  // releases it twice, shows up as a wrong number even when another board is open.
  static int Pauses() { return PauseGameManager::Instance().pauseCount(); }
  // Null means that no revive board is showing, and the tests use it as their sign that the board
  // has closed.
  static ReBornManager* Revive() {
    Object* board = Object::FindByName("rebornBoard");
    return board ? board->GetComponent<ReBornManager>() : nullptr;
  }
  static Object* FailBoard() { return Object::FindByName("resultFail"); }

};

TEST_F(CanvasBattle, AWinShowsTheCanvasBoardWhichGrantsOnceAndSavesTheLevel) {
  Load();
  const config::CSVReader& level = config::ConfigManager::GetCsvData("level");
  // Read from the shipped table, so the expected reward follows the level data instead of a copied
  // number.
  const int coins = level.getIntById("1", "reward_coin");
  const int gold = profile().GoldMoney();
  // The expected gold further down is still the level's coins alone, so these three drops must not
  // add to it.
  DropItemDataManger::Instance().AddDropItemNumByType(8888, 3);
  KillAll();
  // Looked up through its parent because the board starts inactive; the loop below waits up to 10
  // s for the victory to switch it on.
  Object* board = Object::FindByName("resultSucess")->FindChild("resultSucessImage");
  for (int i = 0; i < 60 * 10 && !board->activeSelf(); ++i) Step();
  ASSERT_TRUE(board->activeSelf()) << "the victory ends on the canvas board";
  // One more frame lets the freshly activated board start up before its fields and the save are
  // read.
  Step();
  auto* success = board->GetComponent<SucessBoardManager>();
  // The result is saved as soon as the board starts, before the rewards have played out. The star
  // count must equal the number of objectives the board found finished.
  EXPECT_EQ(SaveManager::Instance().loadLevelStatusForLevel(1), 2);
  EXPECT_EQ(SaveManager::Instance().loadLevelStarForLevel(1), success->m_finishMissionCount);
  const std::string unlocked = level.getById("1", "unlock_1_param").value_or("-1");
  // The parameter names a level only when the unlock type is 1, so only then is it converted to a
  // number and expected to be open.
  if (level.getIntById("1", "unlock_1_type") == 1) {
    EXPECT_EQ(SaveManager::Instance().loadLevelStatusForLevel(std::stoi(unlocked)), 1);
  }
  EXPECT_EQ(Object::FindByName("coin_value")->GetComponent<engine::canvas::Text>()->text, std::to_string(coins));
  auto* exit = board->FindChild("exitButtonFirst")->GetComponent<engine::canvas::Button>();
  EXPECT_FALSE(exit->interactable) << "the buttons wait for the rewards";
  // Leaves time for the reward sequence to finish; only then does the gold arrive and the exit
  // button respond.
  StepFor(5);
  EXPECT_TRUE(success->m_rewarded);
  EXPECT_TRUE(exit->interactable);
  EXPECT_EQ(profile().GoldMoney(), gold + coins);
  EXPECT_TRUE(board->FindChild("Amin")->activeSelf());
  EXPECT_EQ(Screens("GameSuccess"), 0);
  EXPECT_EQ(Screens("GameFail"), 0);

  // Leaving by the button must neither pay again nor carry the kill count into the next battle.
  exit->Click();
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "MenuScene");
  EXPECT_EQ(GameStatistics::GetKillEnemyCount(), 0) << "leaving clears the battle statistics";
  EXPECT_EQ(profile().GoldMoney(), gold + coins) << "granted once";
}

TEST_F(CanvasBattle, ALossWithoutDeathOffersTheReviveThenTheFailBoardOnce) {
  Load();
  // The board and its pause are checked without a step, so both must come about while the event is
  // being sent.
  R::Send(EventName::GAMEFAIL_NODEAD);
  ReBornManager* revive = Revive();
  ASSERT_NE(revive, nullptr);
  EXPECT_EQ(Pauses(), 1) << "the revive board holds the game";
  EXPECT_EQ(Seen("PopFailBoard"), 0);
  // The countdown text is written on the board's first frame and starts from five seconds.
  Step();
  EXPECT_EQ(Object::FindByName("clockTime")->GetComponent<engine::canvas::Text>()->text, "0 0 : 0 5 Auto Off");
  // Allows 6 s for the 5 s countdown and stops as soon as the board is gone. Nobody answers the
  // offer, so running out must lead to the fail board.
  for (int i = 0; i < 60 * 6 && Revive(); ++i) Step();
  EXPECT_EQ(Revive(), nullptr);
  EXPECT_EQ(Seen("PopFailBoard"), 1);
  ASSERT_NE(FailBoard(), nullptr);
  EXPECT_EQ(GlobalData::Instance().m_totalBattleFaile, 1);
  EXPECT_EQ(Pauses(), 1) << "the fail board's pause only";
  // The fail board is already up, so a second request must not create another one.
  R::Send(EventName::POPFAILBOARD);
  Step();
  int boards = 0;
  // The search matches any name containing the text, so the exact comparison keeps other objects
  // out of the count.
  for (Object* o : Object::FindAllContaining("resultFail")) boards += o->name() == "resultFail";
  EXPECT_EQ(boards, 1) << "one fail board per battle";
  EXPECT_EQ(Screens("GameFail"), 0);

  // Level 1 keeps the three go-to buttons off.
  auto* shop = FailBoard()->FindChild("gotoShopButton")->GetComponent<engine::canvas::Button>();
  EXPECT_FALSE(shop->interactable);
  // Exit must also release the fail board's pause, or the count would stay at 1 on the way to the
  // menu.
  FailBoard()->FindChild("exit")->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "MenuScene");
  EXPECT_EQ(Pauses(), 0);
}

TEST_F(CanvasBattle, AReviveOnTheCanvasBoardLetsTheBattleGoOn) {
  Load();
  R::Send(EventName::GAMEFAIL_NODEAD);
  ASSERT_NE(Revive(), nullptr);
  Main::Run().m_isReborn = true;  // a bought or free revive
  // The board notices the flag in its frame updates, so two frames are allowed for it to react and
  // disappear.
  Step();
  Step();
  EXPECT_EQ(Revive(), nullptr);
  // The board has to clear the flag itself; one left set would make the next revive board accept a
  // revive nobody chose.
  EXPECT_FALSE(Main::Run().m_isReborn);
  EXPECT_EQ(Seen("Resurgence"), 1);
  EXPECT_EQ(Seen("PopFailBoard"), 0);
  EXPECT_EQ(Pauses(), 0);
  EXPECT_FALSE(PlayerDataManager::GetInstance().m_IsGameOver);
  EXPECT_EQ(FailBoard(), nullptr);
}

TEST_F(CanvasBattle, ThePlayersDeathOffersTheCanvasReviveOrGoesToTheFailBoard) {
  Load();
  auto* actions = Object::FindByName("Police")->GetComponent<ActionManager>();
  ASSERT_NE(actions, nullptr);
  // Calls the handler for the end of the death animation directly, so the test does not depend on
  // the animation playing.
  actions->AniEventDieEnd();
  EXPECT_NE(Revive(), nullptr);
  EXPECT_EQ(Screens("GameFail"), 0);
  // After the revive is refused, the same death handler must skip the offer and request the fail
  // board.
  actions->NoReborn();
  actions->AniEventDieEnd();
  EXPECT_EQ(Seen("PopFailBoard"), 1);
  EXPECT_NE(FailBoard(), nullptr);
}

TEST_F(CanvasBattle, ThePausePanelShowsTheObjectivesAsTheyStandAtEachPause) {
  Load();
  Object* pause = Object::FindByName("pauseButton");
  ASSERT_NE(pause, nullptr);
  pause->GetComponent<engine::canvas::Button>()->Click();
  Object* panel = Object::FindByName("pausePanel");
  ASSERT_TRUE(panel->activeSelf());
  EXPECT_EQ(Pauses(), 1);
  auto* missions = Object::FindByName("missions")->GetComponent<PauseMissionManager>();
  const config::CSVReader& level = config::ConfigManager::GetCsvData("level");
  EXPECT_EQ(Object::FindByName("title")->GetComponent<engine::canvas::Text>()->text,
            level.getById("1", "name").value_or("-1"));
  auto* award = Object::FindByName("award_1")->FindChild("awardText")->GetComponent<engine::canvas::Text>();
  EXPECT_EQ(award->text, MissionInfo::GetMissionInfo(1, 1));
  // Objective 1 of level 1 with its type set to "destroy n crates".
  missions->m_awardOneType = 4;
  missions->m_awardOneValue = 1;
  // Redraws the objectives after their type and value were changed by hand. No crate has been
  // counted yet, so 0 of 1 shows the fail picture.
  missions->showMission();
  auto* mark = Object::FindByName("award_1")->GetComponent<engine::canvas::Image>();
  EXPECT_EQ(mark->sprite, missions->m_failImage);
  Object::FindByName("resumeGame")->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(Pauses(), 0);
  // Counted while the panel is closed. The next pause click has to work out 1 of 1 by itself,
  // since showMission is not called here again.
  GameStatistics::addCrateCount(1);
  pause->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_EQ(mark->sprite, missions->m_sucessImage) << "each pause judges the objectives again";
}

TEST_F(CanvasBattle, ControlsWaitForTheirLevelOnlyWhileTheOlderTutorialRuns) {
  // Both helpers look the button up on each call, because Reload replaces the scene's objects and
  // a kept pointer would go stale.
  auto fireShown = [] {
    return Object::FindByName("fireButton")->GetComponent<FireButtonPress>()->m_isShowButton;
  };
  auto leftShown = [] {
    return Object::FindByName("leftDirection")->GetComponent<LeftDirectionButtonPress>()->m_isShowButton;
  };
  // Set before Reload so that the controls of the new scene start with the tutorial on.
  config::FunctionSwitch::Instance().m_isGuide = true;
  Reload();
  Load();
  EXPECT_FALSE(fireShown()) << "level 1 not passed: fire waits for the tutorial";
  EXPECT_FALSE(leftShown());
  // Code 7 frees the fire button alone; the left direction control has to stay locked.
  Object::FindByName("sceneUI")->GetComponent<SceneUIManager>()->unLockUIButton(7);
  EXPECT_TRUE(fireShown());
  EXPECT_FALSE(leftShown());

  // With level 1 passed, fire is available from the start of the scene without any unlock call.
  SaveManager::Instance().saveLevelStatus(1, 2);
  Reload();
  Load();
  EXPECT_TRUE(fireShown());
  EXPECT_FALSE(leftShown()) << "level 2 is not passed yet";

  // Without the tutorial nothing would ever unlock them: nothing is locked.
  config::FunctionSwitch::Instance().m_isGuide = false;
  SaveManager::Instance().saveLevelStatus(1, 1);
  Reload();
  Load();
  EXPECT_TRUE(fireShown());
  EXPECT_TRUE(leftShown());
}

// Calls the cost function directly on a small table. Level 1 costs its listed 5, the -1 of level 2
// counts as free rather than as a refund, and the endless mode ignores the 5 listed for level 1.
TEST_F(CanvasBattle, ARetryCostsTheLevelsEnergyExceptInTheEndlessMode) {
  config::CSVReader& level = config::ConfigManager::GetCsvData("level");
  level.Clear();
  level.LoadText("level", "levels\nID,energy\n1,5\n2,-1\n");
  struct Case {
    int level;
    EN_MODETYPE mode;
    int cost;
  };
  for (const Case& c : {Case{1, EN_MODETYPE::E_Adventure, 5}, Case{2, EN_MODETYPE::E_Adventure, 0},
                        Case{1, EN_MODETYPE::E_Infinite, 0}}) {
    GlobalData::Instance().m_levelNum = c.level;
    GlobalData::Instance().m_curModeType = c.mode;
    EXPECT_EQ(RsetScene::RetryEnergy(), c.cost) << c.level;
  }
}

TEST_F(CanvasBattle, ARetryShortOfEnergyOpensTheEnergyBoardAndStays) {
  engine::canvas::RegisterCanvasComponents();
  RegisterPopUpComponents();
  EnergyMgr::Instance().Init();
  config::CSVReader& level = config::ConfigManager::GetCsvData("level");
  level.Clear();
  // The player has 30 energy, so a price of 31 is exactly one short.
  level.LoadText("level", "levels\nID,energy\n1,31\n");
  GlobalData::Instance().m_levelNum = 1;
  GlobalData::Instance().m_curModeType = EN_MODETYPE::E_Adventure;
  const std::string scene = engine::SceneManager::ActiveSceneName();
  auto* retry = engine::Object::Create("retry")->AddComponent<RsetScene>();
  // A refused retry returns false, opens the energy board, spends nothing and leaves the active
  // scene loaded.
  EXPECT_FALSE(retry->Retry());
  engine::Object* board = engine::Object::FindByName("BuyEnergyBoard");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->Find("CurUi/TitleText")->GetComponent<engine::canvas::Text>()->text, "Insufficient motivation");
  EXPECT_EQ(EnergyMgr::Instance().getCurrentEnergy(), 30);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), scene);
}

// Follows 150 experience through a level with room for 100: the bar fills once, the level rises to
// 2, and the remaining 50 start the next segment.
TEST_F(CanvasBattle, TheExperienceBarFillsOneSegmentPerLevelAndOpensTheLevelUpBoard) {
  Load();
  GlobalData::Instance().m_expRatio = 3;  // level 1 gives 50 x 3 = 150
  HeroData* hero = profile().m_playerData.get();
  ASSERT_EQ(hero->hero_cur_level, 1);
  ASSERT_EQ(hero->hero_cur_EXP, 0);
  ASSERT_EQ(hero->hero_MaxEXP, 100);
  Count(EventName::LEVELUPMESSAGE, "LevelUp");
  std::vector<int> codes;
  R::Register(EventText::GUIDE_START, EventOwner(this), MethodTag("codes"), [&codes](int c) { codes.push_back(c); });
  Object* board = Object::FindByName("resultSucess")->FindChild("resultSucessImage");
  // Switched on directly instead of by winning, so only the board's own reward sequence runs.
  board->SetActive(true);
  Step();
  auto* success = board->GetComponent<SucessBoardManager>();
  auto* label = board->Find("lvBG/lvNumber")->GetComponent<engine::canvas::Text>();
  EXPECT_EQ(label->text, "1");
  // The bar is about halfway through the first segment after 0.4 s and has passed its end by 0.85
  // s. The rewards are not finished then, because the second segment is still to come.
  StepFor(0.4);
  EXPECT_NEAR(success->Fill(), 0.5f, 0.05f);
  StepFor(0.45);
  EXPECT_EQ(label->text, "2") << "the first segment ends the level";
  EXPECT_EQ(hero->hero_cur_level, 2);
  EXPECT_FALSE(success->m_rewarded);
  StepFor(1);
  EXPECT_TRUE(success->m_rewarded);
  EXPECT_EQ(hero->hero_cur_EXP, 50);
  // The leftover 50 is measured against the new level's maximum, not against the 100 of level 1.
  EXPECT_NEAR(success->Fill(), 50 / hero->hero_MaxEXP, 1e-4);
  EXPECT_EQ(Seen("LevelUp"), 1);
  // Gaining a level opens the level-up board instead, so the tutorial code must not be sent; the
  // next test covers the opposite case.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 53), 0);
}

// Without the raised ratio level 1 gives 50 experience, which fills half of the 100 needed. No
// level is gained, so code 53 is sent exactly once.
TEST_F(CanvasBattle, WithoutALevelTheBoardSendsItsTutorialCode) {
  Load();
  std::vector<int> codes;
  R::Register(EventText::GUIDE_START, EventOwner(this), MethodTag("codes"), [&codes](int c) { codes.push_back(c); });
  Object* board = Object::FindByName("resultSucess")->FindChild("resultSucessImage");
  board->SetActive(true);
  StepFor(1);
  auto* success = board->GetComponent<SucessBoardManager>();
  EXPECT_NEAR(success->Fill(), 0.5f, 1e-4);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 53), 1);
  EXPECT_EQ(profile().m_playerData->hero_cur_EXP, 50);
}

TEST_F(CanvasBattle, TheEndlessBoardPaysTheWavesPassedAndCountsTheLuckyBagAsABag) {
  config::CSVReader& table = config::ConfigManager::GetCsvData("endless_level");
  table.Clear();
  table.LoadText("endless_level", "endless\nID,reward_coin\n1,100\n2,200\n3,300\n");
  // A first argument of 4 pays three waves. They take rows 1, 2 and again 2, because the second
  // argument limits the row, so the 300 of row 3 is not reached. With 1 no wave has been passed
  // and nothing is paid.
  EXPECT_FLOAT_EQ(SucessBoardManager2::EndlessCoins(4, 2), 100 + 200 + 200);
  EXPECT_FLOAT_EQ(SucessBoardManager2::EndlessCoins(1, 2), 0);
  // The flag raises a score of 1000 to 1100; without it the score stays as it is.
  EXPECT_EQ(SucessBoardManager2::Score(1000, true), 1100);
  EXPECT_EQ(SucessBoardManager2::Score(1000, false), 1000);

  Load();
  // A count of 3 means two waves passed, which at 100 each make the 200 checked below.
  GlobalData::Instance().InfiniteLevelCount = 3;
  // Type 1234 is the lucky bag and must end up with the bag manager, leaving the item inventory at
  // 0, while type 401 goes into the inventory as an ordinary item.
  DropItemDataManger::Instance().AddDropRealItemNumByType(1234, 2);
  DropItemDataManger::Instance().AddDropRealItemNumByType(401, 3);
  // Counts taken before the board opens, so the checks compare gains and not whatever the profile
  // already held.
  const int bags = LuckBagManager::getNumber();
  const int grenades = ItemManager::instance().getItemNumById(401);
  const int gold = profile().GoldMoney();
  Object* board = Object::FindByName("resultSucess")->FindChild("resultSucessImage2");
  board->SetActive(true);
  Step();
  EXPECT_EQ(LuckBagManager::getNumber(), bags + 2);
  EXPECT_EQ(ItemManager::instance().getItemNumById(1234), 0);
  EXPECT_EQ(ItemManager::instance().getItemNumById(401), grenades + 3);
  // The spawner is at endless level 1: both waves passed pay at its row.
  EXPECT_EQ(profile().GoldMoney(), gold + 200);
  EXPECT_EQ(board->Find("endCounts/headCount")->GetComponent<engine::canvas::Text>()->text, "Headshot : 0");
}

TEST_F(CanvasBattle, TheReviveBoardOffersTheFirstReviveOnce) {
  Load();
  struct Case {
    int bought;
    bool first;
    const char* text;
  };
  for (const Case& c : {Case{0, true, ReBornManager::kFirstText}, Case{1, false, ReBornManager::kNormalText}}) {
    // The stored value alone decides which offer appears: 0 gives the first-revive button and
    // text, 1 the normal ones. Exactly one of the two buttons may be active.
    engine::Prefs::SetInt("GameFirstReBorn", c.bought);
    SceneUI::Live()->ShowReviveBoard();
    ReBornManager* revive = Revive();
    ASSERT_NE(revive, nullptr);
    EXPECT_EQ(revive->object()->Find("PanelBg/ImageBg/ButtonFirstReborn")->activeSelf(), c.first);
    EXPECT_EQ(revive->object()->Find("PanelBg/ImageBg/ButtonReborn")->activeSelf(), !c.first);
    EXPECT_EQ(revive->object()->Find("PanelBg/ImageBg/curebag/TextIntro")->GetComponent<engine::canvas::Text>()->text,
              c.text);
    // Closes the board by way of a revive, so the next case opens a fresh board that reads the new
    // value. After both rounds the pause count must be back at 0.
    Main::Run().m_isReborn = true;
    Step(2);
    ASSERT_EQ(Revive(), nullptr);
  }
  EXPECT_EQ(Pauses(), 0);
}

TEST_F(CanvasBattle, FromLevelFiveTheFailBoardGoesToTheShop) {
  // Level and status are set before Reload, so the scene and its fail board are built for level 5.
  // On level 1 the same button is disabled.
  GlobalData::Instance().m_levelNum = 5;
  SaveManager::Instance().saveLevelStatus(5, 1);
  Reload();
  Load();
  R::Send(EventName::POPFAILBOARD);
  Step();
  ASSERT_NE(FailBoard(), nullptr);
  auto* shop = FailBoard()->FindChild("gotoShopButton")->GetComponent<engine::canvas::Button>();
  EXPECT_TRUE(shop->interactable);
  shop->Click();
  // The shop has no scene of its own in this step: the menu scene is loaded next and the flag
  // tells it where to go.
  EXPECT_TRUE(GlobalData::Instance().m_exitToShop);
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "MenuScene");
}

TEST_F(CanvasBattle, TheSceneCarriesTheCanvasHudWidgets) {
  Load();
  auto* bar = Object::FindByName("hpProgress")->GetComponent<HPProgressUpdate>();
  ASSERT_NE(bar, nullptr);
  EXPECT_GT(bar->m_maxHP, 0) << "the bar found the battle's player";
  // Sending half of the maximum must fill half of the bar, which also shows that the bar listens
  // to the event.
  R::Send(EventName::UPDATEPROGRESS, bar->m_maxHP / 2);
  EXPECT_NEAR(Object::FindByName("hpProgress")->GetComponent<engine::canvas::Image>()->fillAmount, 0.5f, 1e-4);
  const int time = config::ConfigManager::GetCsvData("level").getInt(0, "time");
  auto* clock = Object::FindByName("timeText")->GetComponent<PlayTimeCount>();
  EXPECT_EQ(clock->maxTime, time);
  EXPECT_LT(clock->CostTime(), 10) << "the countdown runs from the level's time";
  EXPECT_NE(Object::FindByName("hitHead"), nullptr);
  EXPECT_NE(Object::FindByName("hitDead"), nullptr);
  EXPECT_NE(Object::FindByName("waring"), nullptr);
  EXPECT_NE(Object::FindByName("ZombieAttack"), nullptr);
  Object* canvas = Object::FindByName("Canvas");
  // Looked up through the canvas because the boss bar is hidden until the event shows it.
  Object* boss = canvas->FindChild("BossUI");
  ASSERT_NE(boss, nullptr);
  EXPECT_FALSE(boss->activeSelf());
  R::Send(EventText::ShowBossHPBar, true);
  EXPECT_TRUE(boss->activeSelf());
  // The full amount is announced before the current one, since the bar needs it to place the 100
  // left of 400. At that value the counter text must read X0.
  R::Send(EventText::InitBossHP, 400.0f);
  R::Send(EventText::SetBossHPBar, 100.0f);
  EXPECT_EQ(boss->GetComponent<BossUIMgr>()->KingBlood()->CountText(), "X0");
  auto* enemy = spawner_->m_enemys.front().get();
  ASSERT_NE(enemy, nullptr);
  // One reported kill starts the combo counter at 1.
  R::Send(EventName::ENEMYDEAD_SHOW, engine::Handle<EnemyModel>(enemy), 0);
  EXPECT_EQ(Object::FindByName("comboText")->GetComponent<engine::canvas::Text>()->text, "1");
}

// Checks one close-up from start to end: where the camera stands, how it is turned, what is hidden
// meanwhile, and that everything returns to the values recorded beforehand.
TEST_F(CanvasBattle, TheOlderTutorialsCloseUpLooksAtItsObjectFromAboveThePlayerThenPutsTheCameraBack) {
  config::FunctionSwitch::Instance().m_isGuide = true;
  Load();
  // The shipped close-up row: level 2, started by a finished reload.
  GlobalData::Instance().m_levelNum = 2;
  battle::GuideManager& guide = battle::GuideManager::Instance();
  // The guide is placed at step 3 by hand, so the start code 3 sent below matches it; finishing
  // the close-up must move it on to 4.
  guide.SetCurrentID(3);
  Object* rig = Object::FindByName("CloseUpRoot");
  ASSERT_NE(rig, nullptr);
  auto* cam = rig->FindChild("Camera")->GetComponent<engine::Camera>();
  EXPECT_FALSE(cam->enabled()) << "off until a close-up";
  // Recorded before the start, because the close-up moves the rig and turns its camera, and both
  // must come back.
  const glm::vec3 restAt = rig->transform().position();
  const glm::quat restTurn = cam->transform().localRotation();
  engine::Camera* player = engine::Camera::main();
  ASSERT_NE(player, nullptr);
  const glm::vec3 focus = Object::FindByName("grenderGuid")->transform().position();
  const glm::vec3 anchor = Object::FindByName("Player")->transform().position();

  R::Send(EventText::GUIDE_START, 3);
  ASSERT_TRUE(guide.isGuide());
  EXPECT_TRUE(cam->enabled());
  const glm::vec3 at = cam->transform().position();
  EXPECT_LT(glm::length(at - (anchor + glm::vec3(0, 2, 0))), 1e-4f) << "2 units above the player";
  const glm::vec3 look = glm::normalize(focus - at);
  const glm::vec3 ahead = cam->transform().forward();
  // Drops the height so that the heading is compared apart from the tilt, which is meant to
  // differ.
  auto flat = [](glm::vec3 v) { return glm::normalize(glm::vec3(v.x, 0, v.z)); };
  EXPECT_GT(glm::dot(flat(ahead), flat(look)), 0.99999f) << "turned toward the object";
  // For a vector of length 1 the arcsine of y is its angle above the horizon, so the difference is
  // how far the view is raised over the direct line to the object.
  const float tilt = glm::degrees(std::asin(ahead.y)) - glm::degrees(std::asin(look.y));
  EXPECT_NEAR(tilt, 4.0f, 1e-3f) << "raised by 4 degrees above the line to it";
  EXPECT_NEAR(cam->transform().right().y, 0.0f, 1e-5f) << "no roll";
  EXPECT_FALSE(Object::FindByName("sceneUI")) << "the canvas hides";
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 0.8);
  EXPECT_EQ(engine::Camera::main(), player) << "the player's camera stays the main one";

  StepFor(4);  // zoom in, hold, zoom out: the close-up reports its end
  EXPECT_FALSE(guide.isGuide());
  EXPECT_EQ(guide.GetCurrentID(), 4);
  EXPECT_FALSE(cam->enabled()) << "the view is the player's camera again";
  EXPECT_LT(glm::length(rig->transform().position() - restAt), 1e-5f);
  // A quaternion and its negative describe the same turn, so the sign of the dot product is
  // ignored; a value near 1 means that the turn is restored.
  EXPECT_GT(std::abs(glm::dot(cam->transform().localRotation(), restTurn)), 1 - 1e-6f);
  EXPECT_EQ(engine::Camera::main(), player);
  EXPECT_NE(Object::FindByName("sceneUI"), nullptr);
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1.0);
}

// The wave index starts at 0 while the title counts from 1, so index 4 reads as wave 5.
TEST(PauseMissionTitle, CountsWavesFromOne) {
  EXPECT_EQ(PauseMissionManager::WaveTitle(0), "Infinite Mode - The 1 Wave");
  EXPECT_EQ(PauseMissionManager::WaveTitle(4), "Infinite Mode - The 5 Wave");
}

}  // namespace
