// The endless battle in the assembled game with the shipped data, entered as
// the ranking screen enters it: its battle button sets the mode and loads
// "PlayScene_Base" through the loading scene. The scene carries the older
// canvas HUD; wave after wave comes in and is killed, the score counts, the
// best wave is stored, and the player's death ends on the canvas fail board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_canvas.h"
#include "battle/endless_calculation.h"
#include "combat/actions/action_manager.h"
#include "combat/damage/damage_info.h"
#include "combat/player/player_root_controller.h"
#include "config/csv_reader.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_model.h"
#include "engine/canvas_ui.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "framework/data/game_define.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "game_process.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "screens/lobby/level_map.h"
#include "screens/lobby/older_menus.h"
#include "screens/lobby/rank_ui.h"

namespace {

using engine::Object;

class EndlessBattle : public app_test::GameProcessTest {
 protected:
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  void ToHall() {
    StartProcess();
    engine::Random::InitState(11);
    for (int f = 0; f < 600 && !(Main::instance() && Main::instance()->startupDone() &&
                                 GUIManager::isOpen(UINames::HALL_UI) && engine::Assets::runningCount() == 0);
         ++f)
      Step();
    ASSERT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
  }
  // The older lobby as the game loads it.
  void ToOlderLobby() {
    ToHall();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(engine::SceneManager::LoadScene("MenuScene"));
    for (int f = 0; f < 600 && engine::Assets::runningCount() > 0; ++f) Step();
    Step(2);
  }
  // A button of the older lobby's mode choice.
  void ChooseMode(const char* button) {
    Object* choice = Object::FindByName("selectMode");
    ASSERT_NE(choice, nullptr);
    Object* b = choice->FindChild(button);
    ASSERT_NE(b, nullptr);
    b->GetComponent<engine::canvas::Button>()->Click();
    Step(2);
  }
  // The ranking screen's first-battle button, the one a player without an
  // endless run sees.
  void EnterFromTheRanking(Object* rank = nullptr) {
    if (!rank) {
      rank = engine::Resources::Instantiate("common/RankUI");
      ASSERT_NE(rank, nullptr);
      Step();
    }
    Object* button = rank->Find("root/notice/firstBattleButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->activeInHierarchy());
    button->GetComponent<engine::canvas::Button>()->Click();
    for (int f = 0; f < 60 * 20 && !(EnemyBornManager::instance() && engine::Assets::runningCount() == 0); ++f)
      Step();
    ASSERT_NE(EnemyBornManager::instance(), nullptr) << "the endless battle did not start";
    Step(2);
  }
  static std::vector<EnemyModel*> Released() {
    std::vector<EnemyModel*> out;
    for (auto& h : EnemyBornManager::instance()->m_enemys)
      if (EnemyModel* m = h.get()) out.push_back(m);
    return out;
  }
  // Kills what comes in until the spawner moves to the next endless level;
  // false when no enemy came within the time.
  bool FightOneLevel() {
    EnemyBornManager* spawner = EnemyBornManager::instance();
    const int wave = spawner->m_level_wave;
    int killed = 0;
    for (int f = 0; f < 60 * 60 && spawner->m_level_wave == wave; ++f) {
      for (EnemyModel* m : Released()) {
        m->Dead(3, DamageInfo(nullptr, DamageType::PlayerExplosion, nullptr, 100000));
        ++killed;
      }
      Step();
    }
    return killed > 0 && spawner->m_level_wave == wave + 1;
  }
};

TEST_F(EndlessBattle, WavesComeInAndAreFoughtTheScoreCountsTheBestWaveIsStoredAndADeathEndsOnTheFailBoard) {
  ToHall();
  if (HasFatalFailure()) return;
  EnterFromTheRanking();
  if (HasFatalFailure()) return;
  EXPECT_EQ(GlobalData::CurModeType(), EN_MODETYPE::E_Infinite);
  EXPECT_NE(SceneUI::Live(), nullptr) << "the endless scene carries the canvas HUD";
  EXPECT_FALSE(GUIManager::isOpen(UINames::BATTLE_UI));
  ASSERT_NE(EndlessCalculation::Instance(), nullptr);
  ASSERT_NE(Object::FindByName("ScoreDes"), nullptr);
  ASSERT_NE(Object::FindByName("waveDes"), nullptr);
  PlayerDataManager::GetInstance().m_gameState = GameDefine::E_GameState::E_God;

  const float before = EndlessCalculation::Instance()->TotalScore();
  for (int level = 1; level <= 3; ++level) {
    ASSERT_TRUE(FightOneLevel()) << "endless level " << level << " was not fought to its end";
    EXPECT_EQ(GlobalData::Instance().InfiniteLevelCount, level);
    EXPECT_EQ(SaveManager::Instance().GetMaxInfinite(), level) << "the best wave is stored as each is passed";
  }
  EXPECT_GT(EndlessCalculation::Instance()->TotalScore(), before) << "the kills count in the endless score";
  EXPECT_NE(Object::FindByName("ScoreDes")->GetComponentInChildren<engine::canvas::Text>(true)->text, "0");

  // The player dies and refuses the revive: the canvas fail board.
  auto* actions = Object::FindByName("Police")->GetComponent<ActionManager>();
  ASSERT_NE(actions, nullptr);
  actions->NoReborn();
  actions->AniEventDieEnd();
  Step();
  EXPECT_NE(Object::FindByName("resultFail"), nullptr);
  EXPECT_EQ(SaveManager::Instance().GetMaxInfinite(), 3) << "a loss keeps the best wave";
}

// Each endless wave is fought round the centre point its rows name, and the
// endless levels grow: a later level brings more enemies than the first.
TEST_F(EndlessBattle, EachWaveHasItsCentrePointAndTheLevelsGrow) {
  ToHall();
  if (HasFatalFailure()) return;
  EnterFromTheRanking();
  if (HasFatalFailure()) return;
  PlayerDataManager::GetInstance().m_gameState = GameDefine::E_GameState::E_God;
  EnemyBornManager* spawner = EnemyBornManager::instance();
  const auto centre = [] {
    engine::Handle<engine::Object> o = GlobalEventRegistry::Ask(EventName::BATTLEGROUNDCENTER);
    return o.get() ? o->name() : std::string("nothing");
  };
  for (int f = 0; f < 60 * 20 && Released().empty(); ++f) Step();
  ASSERT_FALSE(Released().empty()) << "the first wave did not come";
  EXPECT_EQ(EnemyBornManager::LastWave(), 1);
  EXPECT_EQ(centre(), "CenterPoint_1");
  // The player turned to it on reaching the first cover.
  auto* root = Object::FindByName("Player")->GetComponent<PlayerRootController>();
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->m_BattleCenter.get(), nullptr);
  EXPECT_EQ(root->m_BattleCenter->name(), "CenterPoint_1");
  // Deaths one by one bring the second wave, fought round the second point.
  for (int f = 0; f < 60 * 20 && EnemyBornManager::LastWave() == 1; ++f) {
    if (!Released().empty())
      Released().front()->Dead(3, DamageInfo(nullptr, DamageType::PlayerExplosion, nullptr, 100000));
    Step();
  }
  EXPECT_EQ(EnemyBornManager::LastWave(), 2);
  EXPECT_EQ(centre(), "CenterPoint_2");

  const int first = spawner->m_levelData->num();
  for (int level = 1; level <= 4; ++level) ASSERT_TRUE(FightOneLevel()) << "endless level " << level;
  EXPECT_EQ(spawner->m_level_count, 5);
  EXPECT_GT(spawner->m_levelData->num(), first) << "the fifth endless level brings more than the first";
}

struct ModeCase {
  const char* button;
  EN_MODETYPE mode;
  bool ranking;  // the choice opens the ranking, else the level map
};
class ModeChoice : public EndlessBattle, public testing::WithParamInterface<ModeCase> {};

// The older lobby's mode choice: adventure opens the level map, endless the
// ranking, from which the endless battle is entered.
TEST_P(ModeChoice, TheOlderLobbysModeChoiceOpensItsMenu) {
  const ModeCase c = GetParam();
  ToOlderLobby();
  if (HasFatalFailure()) return;
  ChooseMode(c.button);
  if (HasFatalFailure()) return;
  EXPECT_EQ(GlobalData::CurModeType(), c.mode);
  Object* menu = MainFunc::current();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetComponent<RankUI>() != nullptr, c.ranking);
  EXPECT_EQ(menu->GetComponent<LevelCanvasManager>() != nullptr, !c.ranking);
  if (!c.ranking) return;
  EnterFromTheRanking(menu);
  if (HasFatalFailure()) return;
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "PlayScene_Base");
  EXPECT_NE(SceneUI::Live(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeChoice,
                         testing::Values(ModeCase{"adventureBtn", EN_MODETYPE::E_Adventure, false},
                                         ModeCase{"endlessBtn", EN_MODETYPE::E_Infinite, true}),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                           return std::string(info.param.ranking ? "Endless" : "Adventure");
                         });

}  // namespace
