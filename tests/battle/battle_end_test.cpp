// The end of a battle on "PlayScene_1" by its level mode: the enemies' end
// events, the close-up, the stored counters moved once per battle and the
// result screens (recorded), and the endless score.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_flow_components.h"
#include "battle/endless_calculation.h"
#include "battle/feature_ui.h"
#include "battle/game_mode_manager.h"
#include "battle/game_statistics.h"
#include "combat/action_fixture.h"
#include "combat/combat_components.h"
#include "combat/damage/damage_info.h"
#include "config/config_manager.h"
#include "config/table_rows.h"
#include "enemies/drop_items.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_components.h"
#include "enemies/enemy_model.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/render/render.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "framework/data/global_data.h"
#include "framework/effects/effect_components.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/pause_game_manager.h"
#include "meta/rank_manager.h"
#include "meta/vip_manage.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "profile/services.h"
#include "support/installed_fake.h"

namespace {

using E_MODE = GameModeManager::E_MODE;
using testing_support::RecordingScreens;

// Each report is kept as a (kind, amount) pair and Count adds up the amounts of one kind. Two
// reports of 1 give 2, just as one report of 2 does, so an expected total of 1 also catches a
// repeated report.
struct RecordingActivities : profile::ActivityStatistics {
  void StatisticsData(std::int32_t kind, std::int32_t n) override { seen.emplace_back(kind, n); }
  int Count(int kind) const {
    int n = 0;
    for (const auto& [k, v] : seen) n += k == kind ? v : 0;
    return n;
  }
  std::vector<std::pair<int, int>> seen;
};

// Replaces a table's rows.
void Replace(const char* table, const std::string& text) {
  // The reader is held by reference, so the change is made in the shared table and not in a copy.
  // The old rows are dropped before the new text is loaded, which leaves the table with the given
  // rows alone.
  config::CSVReader& reader = config::ConfigManager::GetCsvData(table);
  reader.Clear();
  reader.LoadText(table, text);
}

// A wave sheet for level 1: rows of enemy ids, all in the first wave.
std::string Sheet(const std::vector<const char*>& enemies) {
  // The text starts with a title line, then the column names, then one row per enemy. The row's ID
  // matters beyond the sheet: GetKidnapId finds row 2 under the name "enemy2".
  std::string text = "waves of level 1\nID,enemy_ID,wave,spawn_pos,attack_pos,spawn_delay,enemy_number,kidnap_ID\n";
  int id = 1;
  for (const char* e : enemies) {
    // Spawn positions go round 1, 2, 3, 1 and so on. For {"1007", "1001", "1007"} the rows are
    // "1,1007,1,1,1|2|3,0,2,-1", "2,1001,1,2,1|2|3,0,2,7" and "3,1007,1,3,1|2|3,0,2,enemy1". Rows
    // 2 and 3 thus carry the two spellings of a kidnap id, a number and an enemy name, and the
    // other rows carry -1.
    text += std::to_string(id) + "," + e + ",1," + std::to_string((id - 1) % 3 + 1) + ",1|2|3,0,2," +
            (id == 2 ? "7" : id == 3 ? "enemy1" : "-1") + "\n";
    ++id;
  }
  return text;
}

// Plays a real battle scene and watches it from outside: events are counted by name, screens are
// recorded instead of opened, and stored counters are read back from the preferences and the save.
// Load must run before the helpers that use spawner_ or manager_, since both are null until then.
class BattleEnd : public testing_support::EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    // A fixed seed makes the random choices of a battle repeat from run to run, which the timing
    // checks below depend on.
    engine::Random::InitState(17);
    // The component types are registered before Load, because the scene's objects are built from
    // them.
    RegisterCombatComponents();
    RegisterEnemyComponents();
    RegisterEffectComponents();
    RegisterBattleFlowComponents();
    VipManage::GetInstance();
    testing_support::SetTable("enemy_endless", "ID", {});
    // GUIManager takes ownership of the recorder, but the recorder writes into this fixture's
    // vector through the pointer. The vector therefore has to live as long as the recorder can be
    // called.
    GUIManager::SetImpl(std::make_unique<RecordingScreens>(&screens_));
    testing_support::InstallFake<profile::ActivityStatistics>(acts_);
    GlobalData::Instance().m_levelNum = 1;
    // Each event is counted under its own name field, so the tests ask with spellings such as
    // "GameSucess" and "GameFail_NoDead". POPSUCESSBOARD is not in this list; the test that needs
    // it adds its own count.
    for (auto* e : {&EventName::GAMESUCESS, &EventName::GAMEFAIL_NODEAD, &EventName::POPFAILBOARD,
                    &EventName::GAME_END, &EventName::SETPLAYERHP})
      Count(*e, std::string(e->name));
  }
  void TearDown() override {
    // acts_ is a member of the fixture, so the context has to let go of it before the fixture is
    // destroyed. Doing it first also keeps the base class's tear-down from reporting to it.
    engine::Context::Current().Uninstall<profile::ActivityStatistics>();
    EconomyTest::TearDown();
  }

  // Loads the battle with the sheet (the shipped one when empty) in that mode.
  void Load(E_MODE mode, const std::vector<const char*>& enemies = {}) {
    // The sheet is put in place before the scene loads and before NEWLEVEL is sent, so the spawner
    // finds it at either moment. SetUp chose level 1, which is why the table is "level_1".
    if (!enemies.empty()) Replace("level_1", Sheet(enemies));
    ASSERT_TRUE(engine::SceneManager::LoadScene("PlayScene_1"));
    Step(2);
    spawner_ = EnemyBornManager::instance();
    ASSERT_NE(spawner_, nullptr);
    ASSERT_NE(GameModeManager::Live(), nullptr);
    manager_ = GameModeManager::Live();
    // The mode is forced once the scene's manager exists, because the manager's Init takes the
    // mode from the level table and would replace an earlier choice. NEWLEVEL comes after it, so
    // the level starts in the wanted mode.
    GameModeManager::GameMode(static_cast<std::int32_t>(mode));
    GlobalEventRegistry::Send(EventName::NEWLEVEL);
    // Waits frame by frame for the first enemy, at most 600 frames or 10 s of game time. The check
    // after it stops the set-up if none came, since the tests take Live().front() without looking.
    for (int i = 0; i < 60 * 10 && spawner_->m_enemys.empty(); ++i) Step();
    ASSERT_FALSE(spawner_->m_enemys.empty());
    StepFor(1.2);  // every row of the first wave is in the fight
    // The player outlives the test: only the events under test end the battle.
    PlayerDataManager::GetInstance().m_gameState = GameDefine::E_GameState::E_God;
  }
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  void StepFor(double seconds) { engine::World::Get().StepFor(seconds, 1.0 / 60.0); }

  // Returns a snapshot of plain pointers and skips handles that no longer lead to an enemy. The
  // copy is needed because a death changes m_enemys, so killing while walking that container
  // directly would disturb the loop.
  std::vector<EnemyModel*> Live() const {
    std::vector<EnemyModel*> out;
    for (auto& h : spawner_->m_enemys)
      if (EnemyModel* m = h.get()) out.push_back(m);
    return out;
  }
  // Gives the first live enemy of the type, or null. Asked again after a kill, it gives the next
  // one, which is how the dark-kill test reaches its second target.
  EnemyModel* OfType(int type) const {
    for (EnemyModel* m : Live())
      if (m->enemy_type == type) return m;
    return nullptr;
  }
  void Kill(EnemyModel* m) { m->Dead(3, DamageInfo(nullptr, DamageType::PlayerExplosion, nullptr, 100000)); }
  // Kills every enemy of the sheet, wave by wave; no frame runs after the last death.
  void KillAll() {
    // Each round kills what is alive and then allows 3 s for the next wave to come. The limit of
    // ten rounds keeps a battle that does not empty from hanging the test; in that case the method
    // just returns and the caller's expectations fail.
    for (int round = 0; round < 10; ++round) {
      for (EnemyModel* m : Live()) Kill(m);
      if (spawner_->m_enemys.empty()) return;
      StepFor(3.0);
    }
  }
  // A mainIndex of -2 means that any index will do, so Screens("GameFail") counts all fail screens
  // and Screens("GameFail", 0) those opened with index 0. Each match adds a bool, that is 1.
  int Screens(const std::string& key, int mainIndex = -2) const {
    int n = 0;
    for (const auto& [k, i] : screens_) n += k == key && (mainIndex == -2 || i == mainIndex);
    return n;
  }
  // These counters are stored as text and a missing one reads as "0". The daily fail counter below
  // is stored as an integer instead, so it is read with GetInt.
  int Stored(const char* key) { return std::stoi(engine::Prefs::GetString(key, "0")); }
  int Daily(int type) { return SaveManager::Instance().loadDailyDataByType(type); }
  // Checks the places a loss leaves its mark: two preference counters, the daily data and the
  // pause count. The values are totals since the start of the test, so calling this again after
  // more events proves that those events added nothing.
  void ExpectFailCountedOnce() {
    EXPECT_EQ(Stored("gameFailNum"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("TodayBattleFaile"), 1);
    EXPECT_EQ(Daily(2), 1);
    EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 1);
  }

  std::vector<std::pair<std::string, int>> screens_;
  RecordingActivities acts_;
  EnemyBornManager* spawner_ = nullptr;
  GameModeManager* manager_ = nullptr;
};

// Init is called again by hand because the level number changes after the scene has started. Level
// 3 yields mode 3, while 9999, which has no usable row, yields -1 instead of keeping the mode read
// before.
TEST_F(BattleEnd, TheLevelModeIsReadFromTheLevelTableAndKeptAfterTheScene) {
  Load(E_MODE::NORMAL);
  GlobalData::Instance().m_levelNum = 3;
  manager_->Init();
  EXPECT_EQ(GameModeManager::GameMode(), 3);
  EXPECT_TRUE(GameModeManager::HavePeople());
  GlobalData::Instance().m_levelNum = 9999;
  manager_->Init();
  EXPECT_EQ(GameModeManager::GameMode(), -1);
  GameModeManager::GameMode(4);
  // No frame runs after this call, so Live() has to turn null at the destruction itself. The mode
  // set just before is still 4, which shows that it does not live in the manager object.
  engine::Object::Destroy(manager_->object());  // the scene goes
  EXPECT_EQ(GameModeManager::Live(), nullptr);
  EXPECT_EQ(GameModeManager::GameMode(), 4);
}

// The chain runs from the last death to GAMESUCESS, GAME_END and SETPLAYERHP, all before another
// frame, then through the victory animation to POPSUCESSBOARD, and one frame later to the screen.
// No sheet is passed to Load, so the level's own waves are fought.
TEST_F(BattleEnd, ANormalWinOpensTheSuccessScreenOneFrameAfterTheVictoryAndCountsOnce) {
  Load(E_MODE::NORMAL);
  Count(EventName::POPSUCESSBOARD, "PopSucessBoard");
  KillAll();
  EXPECT_EQ(Seen("GameSucess"), 1);
  EXPECT_TRUE(GameStatistics::GetKillAllEnemy());
  EXPECT_EQ(Seen("GameEnd"), 1);
  EXPECT_EQ(Seen("SetPlayerHp"), 1);
  // The player's victory animation ends with POPSUCESSBOARD; the screen follows one frame later.
  int frames = 0;
  // One frame at a time, so the loop stops in the very frame that brings the event and the missing
  // screen can still be seen. It gives up after 600 frames, or 10 s.
  while (Seen("PopSucessBoard") == 0 && frames < 60 * 10) {
    Step();
    ++frames;
  }
  ASSERT_EQ(Seen("PopSucessBoard"), 1);
  EXPECT_EQ(Screens("GameSuccess"), 0);
  // The win is counted with the result's grant, by the result screen.
  EXPECT_EQ(Stored("gameSuccessNum"), 0);
  // These two have already moved although no screen is open yet, unlike gameSuccessNum. The daily
  // type 2 goes up by 1 for a lost battle as well, as ExpectFailCountedOnce shows.
  EXPECT_EQ(Daily(2), 1);
  EXPECT_EQ(acts_.Count(13), 1);
  Step();
  EXPECT_EQ(Screens("GameSuccess"), 1);
  // Repeated end events change nothing.
  GlobalEventRegistry::Send(EventName::GAMESUCESS_MODE, engine::Handle<EnemyModel>());
  GlobalEventRegistry::Send(EventName::POPSUCESSBOARD);
  GlobalEventRegistry::Send(EventName::GAMEFAIL_NODEAD);
  GlobalEventRegistry::Send(EventName::POPFAILBOARD);
  // The first screen needed one frame after its event. Three frames are therefore enough for a
  // second screen to appear if one of the repeated events had asked for it.
  Step(3);
  EXPECT_EQ(Seen("GameSucess"), 1);
  EXPECT_EQ(Seen("GameEnd"), 1);
  EXPECT_EQ(Screens("GameSuccess"), 1);
  EXPECT_EQ(Screens("GameFail"), 0);
  EXPECT_EQ(Stored("gameSuccessNum"), 0);
  EXPECT_EQ(Stored("gameFailNum"), 0);
  EXPECT_EQ(Daily(2), 1);
  EXPECT_EQ(acts_.Count(13), 1);
  // A failure adds a pause, so a count of 0 shows that the late failure events were ignored in
  // full and not just kept from opening their screen.
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 0);
}

// The win is announced while the enemies are still alive, so the ones left over must be halted by
// the manager and not by their own deaths. A cleared m_loaded is the sign of that.
TEST_F(BattleEnd, TheFightingStopsAtTheWin) {
  Load(E_MODE::BOSS);
  // Without this check the expectation at the end could hold for enemies that had not been loaded
  // in the first place.
  for (EnemyModel* m : Live()) ASSERT_TRUE(m->m_loaded);
  GlobalEventRegistry::Send(EventName::GAMESUCESS_MODE, engine::Handle<EnemyModel>(Live().front()));
  EXPECT_EQ(Seen("GameSucess"), 1);
  EXPECT_TRUE(manager_->FightingEnded());
  for (EnemyModel* m : Live()) EXPECT_FALSE(m->m_loaded);  // stopped
}

// In this mode a single GAMEFAIL_MODE runs through to the fail screen inside the Send call: no
// frame is stepped before the checks. Live() being null shows that no close-up was started on the
// way.
TEST_F(BattleEnd, BustFailsAtTheFirstLossWithoutCloseUpAndCountsOnce) {
  Load(E_MODE::BUST);
  auto enemy = engine::Handle<EnemyModel>(Live().front());
  GlobalEventRegistry::Send(EventName::GAMEFAIL_MODE, enemy);
  EXPECT_EQ(FeatureUI::Live(), nullptr);
  EXPECT_EQ(Seen("GameFail_NoDead"), 1);
  EXPECT_EQ(Seen("PopFailBoard"), 1);
  EXPECT_EQ(Screens("GameFail", 0), 1);
  EXPECT_TRUE(PlayerDataManager::GetInstance().m_IsGameOver);
  // Once the battle is lost, the enemies are given no root to aim at.
  EXPECT_EQ(GameModeManager::GetEnemyTargetRoot(), nullptr);
  ExpectFailCountedOnce();
  // Every further loss, and the revive countdown running out.
  GlobalEventRegistry::Send(EventName::GAMEFAIL_MODE, enemy);
  GlobalEventRegistry::Send(EventName::GAMEFAIL_NODEAD);
  GlobalEventRegistry::Send(EventName::POPFAILBOARD);
  EXPECT_EQ(Seen("GameFail_NoDead"), 2);  // the one sent here
  EXPECT_EQ(Screens("GameFail"), 1);
  ExpectFailCountedOnce();
  EXPECT_FALSE(GameStatistics::GetKillAllEnemy());
}

// Either event can end a battle by itself, and here both arrive for the same loss. The second one
// has to find the loss already counted.
TEST_F(BattleEnd, TheTimerRunningOutFailsAndTheRevivesCountdownEndingCountsNothingMore) {
  Load(E_MODE::NORMAL);
  GlobalEventRegistry::Send(EventName::GAMEFAIL_NODEAD);  // the HUD's timer at 0
  EXPECT_EQ(Screens("GameFail", 0), 1);
  GlobalEventRegistry::Send(EventName::POPFAILBOARD);  // the fail screen's countdown ends
  ExpectFailCountedOnce();
}

// A pause belongs to one failure, the stored counters to the whole battle. Over loss, repeated
// loss, revive and new loss, the pause count goes 1, 1, 0, 1 while gameFailNum stays at 1.
TEST_F(BattleEnd, ADeathWithoutReviveCountsOnceAndARevivedBattleKeepsItsCounts) {
  Load(E_MODE::NORMAL);
  GlobalEventRegistry::Send(EventName::POPFAILBOARD);  // the death animation, no revive allowed
  GlobalEventRegistry::Send(EventName::POPFAILBOARD);
  ExpectFailCountedOnce();
  GlobalEventRegistry::Send(EventName::RESURGENCE);
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 0);  // the revive gives the loss's pause back
  GlobalEventRegistry::Send(EventName::POPFAILBOARD);
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 1);  // this failure pauses again
  EXPECT_EQ(Stored("gameFailNum"), 1);                      // but the battle counts once
  EXPECT_EQ(Daily(2), 1);
}

// Both modes run in one test, and the event counts are not reset between them, so a failure in the
// first round would also show in the second.
TEST_F(BattleEnd, NormalAndBossLevelsIgnoreALoss) {
  for (E_MODE mode : {E_MODE::NORMAL, E_MODE::BOSS}) {
    Load(mode, {"1005", "1001"});
    GlobalEventRegistry::Send(EventName::GAMEFAIL_MODE, engine::Handle<EnemyModel>(Live().front()));
    // Longer than the 3.5 s that a close-up takes before it reports the failure, so a delayed end
    // would be seen as well.
    StepFor(4.0);
    EXPECT_EQ(Seen("GameFail_NoDead"), 0);
    EXPECT_EQ(FeatureUI::Live(), nullptr);
    EXPECT_EQ(Screens("GameFail"), 0);
    EXPECT_EQ(Screens("GameSuccess"), 0);
  }
}

// Enemy id 1005 gives the hostages of this sheet. The first death starts the close-up; its zoom-in
// ends at about 0.75 s with the middle callback, and the failure follows at about 3.5 s, when the
// view has returned. The second death falls inside that time and must not start the chain again.
TEST_F(BattleEnd, AHostageLostShowsTheCloseUpThenFailsOnceThoughTwoDie) {
  Load(E_MODE::SAVE_PEOPLE, {"1001", "1005", "1005"});
  std::vector<EnemyModel*> hostages;
  for (EnemyModel* m : Live())
    if (m->enemy_type == EnemyModel::PEOPLE) hostages.push_back(m);
  ASSERT_EQ(hostages.size(), 2u);
  int losses = 0;  // the hostage's death, played again when the zoom-in ends, sends it too
  GlobalEventRegistry::Register(EventName::GAMEFAIL_MODE, EventOwner(this), MethodTag("loss"),
                                [&](engine::Handle<EnemyModel>) { ++losses; });
  // The spawner holds the marker by name, so an object with the same name is all the close-up
  // needs to find it.
  engine::Object* luckBag = engine::Object::Create("luckBag");  // the lucky-bag marker
  spawner_->m_luckUi = "luckBag";
  Kill(hostages[0]);
  FeatureUI* feature = FeatureUI::Live();
  ASSERT_NE(feature, nullptr);
  EXPECT_EQ(feature->m_descri, "Hostages die, game fails");
  Kill(hostages[1]);  // a second loss: no second close-up, no second failure
  EXPECT_EQ(FeatureUI::Live(), feature);
  engine::Object* sceneUI = engine::Object::FindByName("sceneUI");
  ASSERT_NE(sceneUI, nullptr);
  const double start = engine::Time::time();
  double zoomedIn = -1, over = -1;
  int crouches = 0;
  // Adding the bool counts the orders to crouch and leaves out the orders to stand up.
  GlobalEventRegistry::Register(EventName::CROUCH, EventOwner(this), MethodTag("crouch"), [&](bool c) { crouches += c; });
  // Runs for 6 s at most and ends in the frame that reports the failure. The close-up is gone
  // after that, and feature is read only while zoomedIn is still negative, so the pointer is not
  // used past its life.
  for (int i = 0; i < 60 * 6 && over < 0; ++i) {
    Step();
    // Until the caption appears, only the two real deaths have been heard. The first frame with
    // the caption is handled once, because setting zoomedIn closes both branches for the rest of
    // the loop.
    if (zoomedIn < 0 && !feature->CaptionShown()) {
      EXPECT_EQ(losses, 2);
    } else if (zoomedIn < 0) {
      zoomedIn = engine::Time::time() - start;
      EXPECT_EQ(losses, 3);  // the middle callback played the hostage's death
      EXPECT_EQ(feature->FieldOfView(), 15);
      EXPECT_FALSE(sceneUI->activeSelf());
      EXPECT_FALSE(luckBag->activeSelf());
      EXPECT_EQ(Seen("GameFail_NoDead"), 0);
    }
    if (Seen("GameFail_NoDead") > 0) over = engine::Time::time() - start;
  }
  // At 60 frames a second the allowed 0.05 s is three frames and the 0.1 s below is six, room for
  // steps that end a little past their time.
  EXPECT_NEAR(zoomedIn, 0.75, 0.05);
  EXPECT_NEAR(over, 3.5, 0.1);
  EXPECT_EQ(crouches, 1);
  EXPECT_TRUE(sceneUI->activeSelf());
  EXPECT_FALSE(luckBag->activeSelf()) << "the lost battle hides it";
  EXPECT_EQ(FeatureUI::Live(), nullptr);
  // Six more seconds outlast a whole second close-up, so one queued by the other hostage's death
  // would have failed the battle again by now.
  StepFor(6.0);
  EXPECT_EQ(Seen("GameFail_NoDead"), 1);
  EXPECT_EQ(Screens("GameFail", 0), 1);
  ExpectFailCountedOnce();
}

// The battle is not lost here, so the marker has to come back; in the hostage test above the same
// marker stays hidden.
TEST_F(BattleEnd, TheCloseUpHidesTheLuckyBagMarkerUntilItHasZoomedOut) {
  Load(E_MODE::NORMAL);
  engine::Object* luckBag = engine::Object::Create("luckBag");
  spawner_->m_luckUi = "luckBag";
  FeatureUI* feature = FeatureUI::Create();
  std::vector<bool> shown;  // at the zoom-in's end and at the zoom-out's
  feature->AddMiddle("middle", [&] { shown.push_back(luckBag->activeSelf()); });
  feature->AddOver("over", [&] { shown.push_back(luckBag->activeSelf()); });
  // SetTarget sets the sequence going, so both callbacks are added before it.
  feature->SetTarget(Live().front()->object(), 0.5f, "caption");
  for (int i = 0; i < 60 * 5 && shown.size() < 2; ++i) Step();
  // The second value also fixes an order: the marker must be visible again before the over
  // callback runs, otherwise that callback would have seen false.
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
  EXPECT_TRUE(luckBag->activeSelf());
}

// Id 1007 gives the ESCAPEENMEY targets and 1001 an enemy that does not count. The battle is won
// at the second target's death while the 1001 is still alive, and killing that one later must not
// announce a second win.
TEST_F(BattleEnd, DarkKillWithTwoTargetsEndsAtTheLastTarget) {
  Load(E_MODE::DARK_KILL, {"1007", "1001", "1007"});
  EXPECT_EQ(GameModeManager::GetLevelTarget(EnemyModel::ESCAPEENMEY), 2);
  // The names are "enemy" plus the row's ID. Row 2 holds "7" and gives 7, row 3 holds "enemy1" and
  // gives the number at its end, 1, and row 1 holds -1.
  EXPECT_EQ(GameModeManager::GetKidnapId("enemy2"), 7);
  EXPECT_EQ(GameModeManager::GetKidnapId("enemy3"), 1);  // named by enemy id
  EXPECT_EQ(GameModeManager::GetKidnapId("enemy1"), -1);
  EXPECT_EQ(GameModeManager::GetKidnapId("enemy9"), -1);  // no such row
  EnemyModel* first = OfType(EnemyModel::ESCAPEENMEY);
  ASSERT_NE(first, nullptr);
  Kill(first);
  EXPECT_EQ(Seen("GameSucess"), 0);
  EXPECT_FALSE(manager_->FightingEnded());
  // No frame has run since the first death, so the dead target must already have left the
  // spawner's list for this search to find the other one.
  EnemyModel* second = OfType(EnemyModel::ESCAPEENMEY);
  ASSERT_NE(second, nullptr);
  Kill(second);
  EXPECT_EQ(Seen("GameSucess"), 1);
  EXPECT_TRUE(manager_->FightingEnded());
  KillAll();  // the spawner's last death as well
  EXPECT_EQ(Seen("GameSucess"), 1);
  EXPECT_EQ(Seen("GameEnd"), 1);
}

// The failure is due about 3.5 s after the first report. The steps of 3.4 s and 0.2 s put it
// between 3.4 and 3.6 s, and the later 4 s leave time for a second close-up, which must not come.
TEST_F(BattleEnd, DarkKillEscapeShowsTheTargetCloseUpOnceThenTheReviveOffer) {
  Load(E_MODE::DARK_KILL, {"1007", "1001", "1007"});
  auto target = engine::Handle<EnemyModel>(OfType(EnemyModel::ESCAPEENMEY));
  GlobalEventRegistry::Send(EventName::GAMEFAIL_MODE, target);  // it reached its end
  ASSERT_NE(FeatureUI::Live(), nullptr);
  EXPECT_EQ(FeatureUI::Live()->m_descri, "Assassination target reaches the end, the game fails");
  GlobalEventRegistry::Send(EventName::GAMEFAIL_MODE, target);
  GlobalEventRegistry::Send(EventName::GAMESUCESS_MODE, target);  // a kill during the close-up wins nothing
  StepFor(3.4);
  EXPECT_EQ(Seen("GameFail_NoDead"), 0);
  StepFor(0.2);
  EXPECT_EQ(Seen("GameFail_NoDead"), 1);
  EXPECT_EQ(Screens("GameFail", 0), 1);
  EXPECT_EQ(Seen("GameSucess"), 0);
  StepFor(4.0);
  EXPECT_EQ(Seen("GameFail_NoDead"), 1);
  ExpectFailCountedOnce();
}

// Part 1 is the head, 2 the body and 0 the object itself. The answer follows the mode at the
// moment of the question, so changing the mode alone is enough to move the aim from the player to
// the hostage.
TEST_F(BattleEnd, EnemiesAimAtThePlayersPointsUnlessGuarding) {
  Load(E_MODE::NORMAL);
  engine::Object* police = engine::Object::FindByName("Police");
  EXPECT_EQ(GameModeManager::GetEnemyTarget(1), engine::Object::FindByName("PoliceHead"));
  EXPECT_EQ(GameModeManager::GetEnemyTarget(2), engine::Object::FindByName("PoliceBody"));
  EXPECT_EQ(GameModeManager::GetEnemyTarget(0), police);
  EXPECT_EQ(GameModeManager::GetEnemyTargetRoot(), engine::Object::FindByName("Player"));
  EXPECT_EQ(GameModeManager::GetLevelTarget(EnemyModel::ESCAPEENMEY), 0);  // not a dark-kill level
  GameModeManager::GameMode(static_cast<int>(E_MODE::GUARD));
  EXPECT_EQ(GameModeManager::GetEnemyTarget(1), nullptr);  // no hostage "1" on this sheet
  // Guarding hostage "1": the enemies go for its points.
  EnemyModel* hostage = Live().front();
  // GUARD mode looks for its hostage under the key "people1". Filing the first live enemy there is
  // enough to make its hit point and its object the answers.
  spawner_->m_allenemys["people1"] = engine::Handle<EnemyModel>(hostage);
  HitPoint* head = hostage->object()->GetComponentInChildren<HitPoint>(true);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(GameModeManager::GetEnemyTarget(1), head->object());
  EXPECT_EQ(GameModeManager::GetEnemyTarget(0), hostage->object());
}

// ---- the close-up alone -------------------------------------------------------------

class CloseUp : public testing_support::EconomyTest {
 protected:
  // No scene is loaded, so the close-up has to work without the player and the scene UI that it
  // hides and restores in a battle.
  void SetUp() override {
    EconomyTest::SetUp();
    RegisterBattleFlowComponents();
  }
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
};

// The camera and the text exist as soon as Create returns. SetTarget writes the caption into the
// text at once, but CaptionShown stays false until the zoom-in has ended.
TEST_F(CloseUp, RunsItsCallbacksInOrderWithoutPlayerOrSceneUI) {
  ASSERT_EQ(engine::Object::FindByName("Player"), nullptr);
  engine::Object* target = engine::Object::Create("target");
  target->transform().SetPosition({0, 0, 10});
  FeatureUI* f = FeatureUI::Create();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FeatureUI::Create(), f);  // one at a time
  ASSERT_TRUE(f->m_featureCamera.get());
  ASSERT_TRUE(f->m_featureText.get());
  std::vector<std::string> calls;
  f->AddMiddle("a", [&] { calls.push_back("middle"); });
  f->AddOver("b", [&] { calls.push_back("over"); });
  f->SetTarget(target, 2.0f, "caption");
  EXPECT_EQ(f->m_featureText.get()->text, "caption");
  EXPECT_FALSE(f->CaptionShown());
  for (int i = 0; i < 60 * 5 && calls.size() < 2; ++i) Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"middle", "over"}));
  // The loop stops in the frame that runs the over callback, so the close-up must have removed
  // itself by the end of that same frame.
  EXPECT_EQ(FeatureUI::Live(), nullptr);
}

// Five seconds would be enough for a full close-up. Since none was started, the object does not
// remove itself either, and f can still be asked for its state.
TEST_F(CloseUp, ANullTargetStartsNothing) {
  FeatureUI* f = FeatureUI::Create();
  bool ran = false;
  f->AddOver("b", [&] { ran = true; });
  f->SetTarget(nullptr, 2.0f, "caption");
  Step(60 * 5);
  EXPECT_FALSE(ran);
  EXPECT_EQ(f->State(), FeatureUI::ESTATE::None);
}

// ---- the endless score -----------------------------------------------------------------

class EndlessScore : public BattleEnd {
 protected:
  void SetUp() override {
    BattleEnd::SetUp();
    RankManager::Instance().Init();
    // The loaded battle serves to supply live enemies; the score keeper is added by hand
    // afterwards. It is fed through events, so it needs no link to the spawner.
    Load(E_MODE::NONE);
    score_ = engine::Object::Create("EndlessCalculation")->AddComponent<EndlessCalculation>();
    GlobalEventRegistry::Register(EventName::SCORE_SHOW, EventOwner(this), MethodTag("score"),
                                  [this](engine::Handle<EnemyModel>, int, float p) { shown_.push_back(p); });
  }
  // The enemy's points as the table gives them.
  void Points(EnemyModel* m, int points) {
    // The whole table is replaced, so this enemy is the only one with a row and a later call
    // overrides the earlier points.
    Replace("enemy", "enemies\nenemy_ID,enemy_points\n" + m->enemy_ID + "," + std::to_string(points) + "\n");
  }
  EndlessCalculation* score_ = nullptr;
  std::vector<float> shown_;
};

// The expected values fit 20 for each combo step plus the points, times 1.5 for a head shot. Combo
// 3 with 100 points gives 60 + 150 = 210. Combo 1 with 15 points gives 20 + 22.5 = 42.5, and the
// total is kept as a whole number, 252. The dead enemy comes first in the event, then the
// head-shot flag, then the combo.
TEST_F(EndlessScore, AKillIsWorthItsComboAndItsPointsWithTheHeadShotBonus) {
  EnemyModel* m = Live().front();
  Points(m, 100);
  GlobalEventRegistry::Send(EventName::ENEMYDEAD_SHOW2, engine::Handle<EnemyModel>(m), 1, 3);
  EXPECT_EQ(shown_, (std::vector<float>{210}));
  EXPECT_EQ(score_->TotalScore(), 210);
  EXPECT_EQ(score_->HeadCount(), 1);
  EXPECT_EQ(score_->ComboMax(), 3);
  Points(m, 15);
  GlobalEventRegistry::Send(EventName::ENEMYDEAD_SHOW2, engine::Handle<EnemyModel>(m), 1, 1);  // 20 + 22.5
  EXPECT_EQ(score_->TotalScore(), 252);
  EXPECT_EQ(score_->ComboMax(), 3);
  GlobalEventRegistry::Send(EventName::ENEMYDEAD_SHOW2, engine::Handle<EnemyModel>(), 0, 0);  // no row: -1
  EXPECT_EQ(score_->TotalScore(), 251);
}

// Destroying the keeper passes its total on at once, without a frame in between. A score of 900
// arrives unchanged, while 1000 with VIP arrives as 1100, a tenth more. The second result also
// shows that the ranking takes the new total and does not add it to the 900.
TEST_F(EndlessScore, TheEndingSceneHandsTheTotalToTheRankingWithAndWithoutVip) {
  for (bool vip : {false, true}) {
    SCOPED_TRACE(vip);
    VipManage::GetInstance().SetIsBuyVip(vip);
    auto* keeper = engine::Object::Create("EndlessCalculation")->AddComponent<EndlessCalculation>();
    GlobalEventRegistry::Send(EventName::SETSCORE, vip ? 1000 : 900);
    engine::Object::Destroy(keeper->object());
    EXPECT_EQ(RankManager::Instance().PlayerRankData.m_weekScore, vip ? 1100 : 900);
  }
}

}  // namespace

namespace {

class EndlessScene : public testing_support::EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    RegisterBattleFlowComponents();
    RankManager::Instance().Init();
  }
};

// Loading the same scene again closes the running one, and that is when the score is passed on:
// the ranking still reads 0 while the first scene is open. The two frames after each load let the
// scene's own keeper start before it is asked for.
TEST_F(EndlessScene, HandsItsScoreToTheRankingWhenItCloses) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("PlayScene_Base"));
  engine::World::Get().StepFrames(2, 1.0 / 60.0);
  ASSERT_NE(EndlessCalculation::Instance(), nullptr);
  GlobalEventRegistry::Send(EventName::SETSCORE, 500);
  EXPECT_EQ(RankManager::Instance().PlayerRankData.m_weekScore, 0);
  ASSERT_TRUE(engine::SceneManager::LoadScene("PlayScene_Base"));
  engine::World::Get().StepFrames(2, 1.0 / 60.0);
  EXPECT_EQ(RankManager::Instance().PlayerRankData.m_weekScore, 500);
  EXPECT_EQ(EndlessCalculation::Instance()->TotalScore(), 0);  // the next battle starts at 0
}

}  // namespace

namespace {

// The enemies ask the game mode while the battle scene is still being made,
// before its own GameModeManager wakes: the battle keeps one manager, and a
// loss is counted once.
TEST_F(BattleEnd, TheManagerMadeForAnEarlyQuestionIsTheBattlesOnlyOne) {
  // The answers must be installed before Load, because the questions come while the scene is being
  // built. The object is a local variable, so it is uninstalled at the end, before it goes out of
  // scope.
  GameModeAnswers answers;
  testing_support::InstallFake<EnemyGameMode>(answers);
  Load(E_MODE::NORMAL);
  int managers = 0;
  // A destroyed object can still be listed among the roots, so those are skipped. Two managers
  // alive would each hear POPFAILBOARD, and the loss would be counted twice.
  for (engine::Object* root : engine::World::Get().roots())
    if (!root->destroyed() && root->GetComponent<GameModeManager>()) ++managers;
  EXPECT_EQ(managers, 1);
  GlobalEventRegistry::Send(EventName::POPFAILBOARD);
  ExpectFailCountedOnce();
  engine::Context::Current().Uninstall<EnemyGameMode>();
}

}  // namespace
