// The tutorial in the assembled game, from a new profile over the real screens
// and the shipped step table: a finger taps what the overlay shows, and each
// tap does what its button does (opens the next screen, starts the battle).
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/game_process.h"
#include "battle/game_guide_mediator.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/pointer.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"
#include "engine/ui/root.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "profile/save_manager.h"
#include "support/world_fixture.h"
#include "ui_packages/Battle.h"
#include "ui_packages/GameGuide.h"

namespace {

using Tap = GameGuideMediator::Tap;
using engine::ui::GObject;

class TutorialE2E : public app_test::GameProcessTest {
 protected:
  // One process: a new game over the save folder, started at "Enter" until
  // the hall and the overlay are open.
  void StartGame() {
    ASSERT_NO_FATAL_FAILURE(StartProcess());
    ASSERT_TRUE(StepUntil([] {
      return GUIManager::GetMediator(UINames::HALL_UI) && GUIManager::GetMediator(UINames::GUIDE_UI) &&
             engine::Assets::runningCount() == 0;
    }));
    OpenLobbyBars();
  }
  bool StepUntil(const std::function<bool()>& done, int frames = 900) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      engine::World::Get().Step(1.0 / 60.0);
    }
    return done();
  }
  void Step(int frames) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  static GameGuideMediator* Guide() {
    return dynamic_cast<GameGuideMediator*>(GUIManager::GetMediator(UINames::GUIDE_UI));
  }
  static int Saved() { return SaveManager::Instance().GetGuideId(); }
  static std::string DialogText() { return Guide()->view()->m_dialogCom->m_content->text(); }

  // Steps frames until the overlay shows step `id`, then answers its tap.
  Tap WaitFor(int id) {
    std::unique_ptr<Tap> tap;
    StepUntil([&] {
      tap = GameGuideMediator::PendingTap();
      return tap && tap->step == id;
    }, 600);
    EXPECT_TRUE(tap && tap->step == id) << "step " << id << " not shown; running "
                                        << Guide()->excuteGuideId;
    return tap ? *tap : Tap{};
  }
  // The finger: a tap on what the overlay points at.
  void Press(const Tap& tap) {
    ASSERT_NE(tap.target, nullptr) << "step " << tap.step;
    // The spotlight stands on its target once its moves are done.
    if (!tap.dialog) {
      Step(20);
      const auto* w = Guide()->view()->m_guideRoot->m_window.get();
      const auto corner = tap.target->LocalToGlobal({0, 0});
      EXPECT_NEAR(w->LocalToGlobal({0, 0}).x, corner.x, 0.5) << "step " << tap.step;
      EXPECT_NEAR(w->LocalToGlobal({0, 0}).y, corner.y, 0.5) << "step " << tap.step;
    }
    tap.target->SimulateClick();
    Step(3);
  }
  // A finger on the glass where the overlay points: the toolkit's hit-test at
  // the target's stage centre reaches the target (not another screen over
  // it), and a finger down and up there taps it.
  void Touch(const Tap& shown) {
    ASSERT_NE(shown.target, nullptr) << "step " << shown.step;
    if (!shown.dialog) Step(20);  // the spotlight's moves and the screens' own transitions
    std::unique_ptr<Tap> now;
    GObject* hit = nullptr;
    auto* root = engine::ui::GRoot::inst();
    // A finger waits for what passes over (a loading screen fading out).
    StepUntil([&] {
      now = GameGuideMediator::PendingTap();
      hit = now ? root->ObjectUnderPoint(now->point) : nullptr;
      return now && Within(hit, now->target);
    }, 300);
    ASSERT_TRUE(now && now->step == shown.step && now->target == shown.target) << "step " << shown.step;
    ASSERT_TRUE(Within(hit, now->target)) << "step " << now->step << ": " << Path(now->target) << " at ("
                                          << now->point.x << ", " << now->point.y << ") lies under "
                                          << Path(hit);
    const engine::ui::Vec2 at = root->ToScreen(now->point);
    engine::Pointer::Down(kFinger, {at.x, at.y});
    Step(1);
    engine::Pointer::Up(kFinger, {at.x, at.y});
    Step(3);
  }
  static constexpr int kFinger = 7;
  static bool Within(const GObject* hit, const GObject* target) {
    for (const GObject* o = hit; o; o = o->parent())
      if (o == target) return true;
    return false;
  }
  static std::string Path(const GObject* o) {
    if (!o) return "nothing";
    std::string path = o->name();
    for (const GObject* p = o->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
  }
  // Shows step `id`, checks its kind, and taps it.
  void Do(int id, bool dialog, const char* target = nullptr) {
    Tap tap = WaitFor(id);
    EXPECT_EQ(tap.dialog, dialog) << "step " << id;
    if (target && tap.target) {
      EXPECT_EQ(tap.target->name(), target) << "step " << id;
    }
    Press(tap);
  }
  // The first object of that name below `from`.
  static GObject* Find(GObject* from, const std::string& name) {
    if (!from) return nullptr;
    if (from->name() == name) return from;
    if (auto* com = from->asCom())
      for (GObject* child : com->children())
        if (GObject* hit = Find(child, name)) return hit;
    return nullptr;
  }
  // The screen a tap opened.
  void Opened(const FGUIKey& key) {
    EXPECT_TRUE(StepUntil([&key] { return GUIManager::GetMediator(key) != nullptr; }, 120)) << key.key;
    Step(30);
  }
  void Follow(const FGUIKey& key) {
    if (!GUIManager::isOpen(key)) GUIManager::Call(key, true);
    Step(30);
  }
  void OpenLobbyBars() {
    Follow(UINames::TOPMENU_UI);
    Follow(UINames::BOTTOMMENU_UI);
  }
  // The fight button's road: the loading screen, the battle scene, its HUD.
  void EnterBattle() {
    ASSERT_TRUE(StepUntil([] { return GUIManager::GetMediator(UINames::BATTLE_UI) != nullptr; }, 1800));
  }
  // Back to the lobby, as leaving a battle does.
  void BackToLobby() {
    GUIManager::CloseAll({&UINames::GUIDE_UI});
    engine::Time::SetTimeScale(1);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    Step(5);
    Follow(UINames::HALL_UI);
    OpenLobbyBars();
  }
};

// Steps 1 to 5 lead a new player from the hall into the first battle; quitting
// that battle while step 6 waits starts the tutorial again at step 1.
TEST_F(TutorialE2E, ANewPlayerIsLedIntoTheFirstBattleAndAQuitStartsAgain) {
  StartGame();
  EXPECT_EQ(Saved(), 1);
  Tap first = WaitFor(1);
  EXPECT_TRUE(first.dialog);
  // The glow effect arrived and is hosted in the overlay's graph.
  ASSERT_NE(Guide()->effect(), nullptr);
  EXPECT_EQ(Guide()->view()->m_effect->nativeObject(), Guide()->effect());
  EXPECT_NE(DialogText().find("Welcome"), std::string::npos);
  Press(first);
  Do(2, false, "playBtn");
  Opened(UINames::READYBATTLE_UI);
  Do(3, true);
  Do(4, false, "fightBtn");
  EnterBattle();
  Tap aim = WaitFor(5);
  EXPECT_TRUE(aim.dialog);
  EXPECT_EQ(engine::Time::timeScale(), 0);  // the battle waits for the dialog
  auto* hud = dynamic_cast<Battle::UI_Battle*>(GUIManager::GetMediator(UINames::BATTLE_UI)->view());
  ASSERT_NE(hud, nullptr);
  EXPECT_FALSE(hud->m_hand->visible());
  Press(aim);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_TRUE(hud->m_hand->visible());  // the HUD's own hand on the fire button
  EXPECT_EQ(Guide()->excuteGuideId, 6);
  EXPECT_EQ(Guide()->Pending(), nullptr);  // step 6 waits for the lobby
  EXPECT_EQ(Saved(), 1);

  // Quit from the pause screen: the tutorial starts again at step 1.
  hud->m_battleTopCom->m_pauseBtn->SimulateClick();
  Opened(UINames::SETTING_UI);
  GObject* quit = Find(GUIManager::GetMediator(UINames::SETTING_UI)->view(), "quitBtn");
  ASSERT_NE(quit, nullptr);
  quit->SimulateClick();
  EXPECT_EQ(Guide()->excuteGuideId, 1);
  ASSERT_TRUE(StepUntil([] { return GUIManager::GetMediator(UINames::HALL_UI) != nullptr; }, 900));
  Tap again = WaitFor(1);
  EXPECT_TRUE(again.dialog);
  EXPECT_EQ(Saved(), 1);
}

// After the first battle the tutorial leads through the arsenal and the
// missions; the step reached survives a restart of the game.
TEST_F(TutorialE2E, TheLobbyStepsAfterTheFirstBattleAndARestartInBetween) {
  StartGame();
  for (int id = 1; id <= 4; ++id) {
    Press(WaitFor(id));
    if (id == 2) Opened(UINames::READYBATTLE_UI);
  }
  EnterBattle();
  Press(WaitFor(5));
  BackToLobby();  // as after a won battle
  Do(6, false, "weaponTabBtn");
  EXPECT_EQ(Saved(), 6);
  Opened(UINames::WEAPON_UI);
  Do(7, false, "mainGun");
  ASSERT_TRUE(GUIManager::isOpen(UINames::WEAPONINFO_UI));
  Do(8, true);  // after the info screen's signal
  Do(9, false, "upgradeBtn");
  ASSERT_TRUE(GUIManager::isOpen(UINames::UPGRADEINFO_UI));
  Do(10, true);
  Do(11, false, "levelUpBtn");
  Do(12, false, "btnClose");
  EXPECT_FALSE(GUIManager::isOpen(UINames::UPGRADEINFO_UI));
  Do(13, false, "btnClose");
  EXPECT_FALSE(GUIManager::isOpen(UINames::WEAPONINFO_UI));
  Do(14, true);
  EXPECT_EQ(Saved(), 15);

  // A new start of the game resumes where the last shown step said.
  StartGame();
  EXPECT_EQ(Saved(), 15);
  EXPECT_EQ(Guide()->excuteGuideId, 15);
  Do(15, false, "missionTabBtn");
  Opened(UINames::MISSION_UI);
  Do(16, true);
  Do(17, false, "weaponTabBtn");
  Opened(UINames::WEAPON_UI);
  Do(18, false, "glassBtn");
  ASSERT_TRUE(GUIManager::isOpen(UINames::EQUIPINFO_UI));
  Do(19, true);
  Do(20, false, "levelUpBtn");
  Do(21, false, "btnClose");
  Do(22, true);
  Do(23, false, "missionTabBtn");
  Opened(UINames::MISSION_UI);
  Do(24, false, "mainBtn");
  Do(25, false, "weaponTabBtn");
  Opened(UINames::WEAPON_UI);
  Do(26, true);
  Do(27, false, "mainGun");
  Do(28, false, "upgradeBtn");
  Do(29, true);
  Do(30, false, "btnClose");
  Do(31, false, "btnClose");
  Do(32, false, "mapTabBtn");
  Opened(UINames::HALL_UI);
  EXPECT_FALSE(GUIManager::isOpen(UINames::WEAPON_UI));
  Do(33, false, "playBtn");
  Opened(UINames::READYBATTLE_UI);
  Do(34, false, "fightBtn");
  EnterBattle();
  Tap warn = WaitFor(35);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  Press(warn);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(Guide()->Pending(), nullptr);  // until an enemy throws
  GlobalEventRegistry::Send(EventText::UIWaitEvent, 36);
  auto* hud = dynamic_cast<Battle::UI_Battle*>(GUIManager::GetMediator(UINames::BATTLE_UI)->view());
  Step(30);
  EXPECT_EQ(Guide()->Pending(), nullptr);  // no arrow to tap in a level of one cover
  // A level with a second cover.
  hud->m_leftArrowBtn->SetVisible(true);
  hud->m_leftArrowBtn->SetEnabled(true);
  Tap dodge = WaitFor(36);
  EXPECT_EQ(dodge.target, hud->m_leftArrowBtn.get());
  EXPECT_EQ(Saved(), 888);
  int moves = 0;
  GlobalEventRegistry::Register(EventName::LEFTMOVE, EventOwner(this), MethodTag("left"), [&moves] { ++moves; });
  Press(dodge);
  EXPECT_EQ(moves, 1);  // the arrow did its own job
  EXPECT_EQ(SaveManager::Instance().GetGuideThrowGrend(), 1);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(Guide()->Pending(), nullptr);

  StartGame();
  Step(30);
  EXPECT_EQ(Guide()->Pending(), nullptr);
  EXPECT_EQ(Guide()->view()->m_c1->selectedIndex(), 0);
}

// Every step of the table, from a new profile to the end, answered by a finger
// on the glass: each spotlighted target (and each dialog's next button) is
// the topmost thing under its centre on the screens it is shown over.
TEST_F(TutorialE2E, AFingerReachesEveryStepWhereTheOverlayPointsAt) {
  struct Row {
    int step;
    const char* target;          // null: a dialog
    const FGUIKey* opens = nullptr;  // the screen the tap opens
  };
  const Row rows[] = {
      {1, nullptr},
      {2, "playBtn", &UINames::READYBATTLE_UI},
      {3, nullptr},
      {4, "fightBtn", &UINames::BATTLE_UI},
      {5, nullptr},
      {6, "weaponTabBtn", &UINames::WEAPON_UI},
      {7, "mainGun", &UINames::WEAPONINFO_UI},
      {8, nullptr},
      {9, "upgradeBtn", &UINames::UPGRADEINFO_UI},
      {10, nullptr},
      {11, "levelUpBtn"},
      {12, "btnClose"},
      {13, "btnClose"},
      {14, nullptr},
      {15, "missionTabBtn", &UINames::MISSION_UI},
      {16, nullptr},
      {17, "weaponTabBtn", &UINames::WEAPON_UI},
      {18, "glassBtn", &UINames::EQUIPINFO_UI},
      {19, nullptr},
      {20, "levelUpBtn"},
      {21, "btnClose"},
      {22, nullptr},
      {23, "missionTabBtn", &UINames::MISSION_UI},
      {24, "mainBtn"},
      {25, "weaponTabBtn", &UINames::WEAPON_UI},
      {26, nullptr},
      {27, "mainGun", &UINames::WEAPONINFO_UI},
      {28, "upgradeBtn", &UINames::UPGRADEINFO_UI},
      {29, nullptr},
      {30, "btnClose"},
      {31, "btnClose"},
      {32, "mapTabBtn", &UINames::HALL_UI},
      {33, "playBtn", &UINames::READYBATTLE_UI},
      {34, "fightBtn", &UINames::BATTLE_UI},
      {35, nullptr},
      {36, "leftArrowBtn"},
  };
  StartGame();
  for (const Row& row : rows) {
    SCOPED_TRACE("step " + std::to_string(row.step));
    if (row.step == 6) BackToLobby();  // as after the won first battle
    if (row.step == 36) {
      // An enemy's throw, in a level with a second cover to run to.
      GlobalEventRegistry::Send(EventText::UIWaitEvent, 36);
      auto* hud = dynamic_cast<Battle::UI_Battle*>(GUIManager::GetMediator(UINames::BATTLE_UI)->view());
      ASSERT_NE(hud, nullptr);
      hud->m_leftArrowBtn->SetVisible(true);
      hud->m_leftArrowBtn->SetEnabled(true);
    }
    const Tap tap = WaitFor(row.step);
    ASSERT_NE(tap.target, nullptr);
    EXPECT_EQ(tap.dialog, row.target == nullptr);
    if (row.target) {
      EXPECT_EQ(tap.target->name(), row.target);
    }
    ASSERT_NO_FATAL_FAILURE(Touch(tap));
    if (row.opens == &UINames::BATTLE_UI) {
      ASSERT_NO_FATAL_FAILURE(EnterBattle());
    } else if (row.opens) {
      Opened(*row.opens);
    }
    std::unique_ptr<Tap> after = GameGuideMediator::PendingTap();
    EXPECT_FALSE(after && after->step == row.step) << "the tap did not move the tutorial on";
  }
  EXPECT_EQ(Saved(), 888);
  EXPECT_EQ(Guide()->Pending(), nullptr);
}

// The skip button in the hall ends the tutorial for good, and the hall may pop its offer.
TEST_F(TutorialE2E, SkipInTheHallEndsTheTutorialForGood) {
  StartGame();
  WaitFor(1);
  int offers = 0;
  GlobalEventRegistry::Register(EventText::AutoPopValuePackage, EventOwner(this), MethodTag("offer"),
                                [&offers] { ++offers; });
  Guide()->view()->m_skipBtn->SimulateClick();
  EXPECT_EQ(Saved(), 888);
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(Guide()->Pending(), nullptr);
  StartGame();
  Step(60);
  EXPECT_EQ(Guide()->Pending(), nullptr);
  EXPECT_EQ(Saved(), 888);
}

// A player who already ran between covers needs no grenade step: reaching it ends the tutorial.
TEST_F(TutorialE2E, TheGrenadeStepIsPassedOverWhenThePlayerAlreadyMoved) {
  StartGame();
  SaveManager::Instance().SetGuideId(33);
  SaveManager::Instance().SetGuideThrowGrend(1);
  StartGame();
  Do(33, false, "playBtn");
  Opened(UINames::READYBATTLE_UI);
  Do(34, false, "fightBtn");
  EnterBattle();
  Press(WaitFor(35));
  EXPECT_EQ(Saved(), 888);
  EXPECT_EQ(Guide()->Pending(), nullptr);
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
