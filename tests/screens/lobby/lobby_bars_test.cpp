// The top and bottom bars of the lobby.
#include <gtest/gtest.h>

#include "battle/game_statistics.h"
#include "config/config_manager.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/loading_view.h"
#include "lobby_screen_fixture.h"
#include "meta/attendance_manager.h"
#include "meta/mission_manager.h"
#include "profile/save_manager.h"
#include "screens/lobby/bottom_menu_mediator.h"
#include "screens/lobby/hall_mediator.h"
#include "screens/lobby/top_menu_mediator.h"
#include "ui_packages/BottomMenu.h"
#include "ui_packages/Hall.h"
#include "ui_packages/TopMenu.h"

namespace {

using lobby_test::RecordingLoading;

// Registers the real mediators of the two bars, while the other screens are recorded in the
// journal unless a test registers their own. A bar opened without data takes its lobby form. A
// record changes that: (1, 0) gives the bottom bar its fight button, and (0, 1) tells the top bar
// that back leads out of a battle. Tests step frames after opening or clicking because screens
// open over several frames.
class LobbyBarsTest : public lobby_test::LobbyScreenTest {
 protected:
  LobbyBarsTest() {
    engine::ComponentRegistry::Register<TopMenuMediator>(UINames::TOPMENU_UI.mediatorClass);
    engine::ComponentRegistry::Register<BottomMenuMediator>(UINames::BOTTOMMENU_UI.mediatorClass);
  }
  TopMenuMediator* Top(std::shared_ptr<ProxyData> data = nullptr) {
    return OpenScreen<TopMenuMediator>(UINames::TOPMENU_UI, std::move(data));
  }
  BottomMenuMediator* Bottom(std::shared_ptr<ProxyData> data = nullptr) {
    return OpenScreen<BottomMenuMediator>(UINames::BOTTOMMENU_UI, std::move(data));
  }
  static TopMenu::UI_Com_right* Right(TopMenuMediator* m) { return m->view()->m_rightCom.get(); }
  static TopMenu::UI_Com_left* Left(TopMenuMediator* m) { return m->view()->m_leftCom.get(); }
  static BottomMenu::UI_Tab_bottom* Tabs(BottomMenuMediator* m) { return m->view()->m_bottomTab.get(); }
  // MoneyChange takes a difference, so the target is turned into one: from 300 to 0 it passes
  // -300. Going through it also announces the change, which the red point test relies on when it
  // sets nine million.
  void SetGold(int gold) { profile().MoneyChange(gold - profile().GoldMoney()); }
  // Puts a recorder in place of the loading screen: scene loads are only noted, and stay pending
  // until the test calls Activate. Without it the game's own loading screen runs, as in the scene
  // switch test below.
  std::shared_ptr<RecordingLoading> InstallLoading() {
    auto loading = std::make_shared<RecordingLoading>();
    LoadingView::SetImpl(loading);
    return loading;
  }
};

// ---- top bar -------------------------------------------------------------------

TEST_F(LobbyBarsTest, TheTopBarShowsTheProfileAndFollowsItsChanges) {
  TopMenuMediator* m = Top();
  ASSERT_NE(m, nullptr);
  auto amount = [](int v) { return "[color=#FFFFFF,#9DAAB0]" + std::to_string(v) + "[/color]"; };
  EXPECT_EQ(Right(m)->m_coinTxt->text(), amount(profile().GoldMoney()));
  EXPECT_EQ(Right(m)->m_diamondTxt->text(), amount(profile().Diamonds()));
  EXPECT_EQ(Left(m)->m_level->text(), "LV." + std::to_string(static_cast<int>(profile().GetPlayerLevel())));
  EXPECT_TRUE(Left(m)->m_vipD->visible());
  EXPECT_FALSE(Left(m)->m_vipL->visible());
  EXPECT_FALSE(Left(m)->m_vipEffect->visible());
  EXPECT_TRUE(Right(m)->m_settingBtn->visible());
  EXPECT_FALSE(Right(m)->m_backBtn->visible());
  ASSERT_NE(m->vipEffect(), nullptr);
  EXPECT_EQ(Left(m)->m_vipEffect->nativeObject(), m->vipEffect());

  // Changes announced with PLAYERDATACHANGE show at once.
  ASSERT_TRUE(profile().MoneyChange(1234));
  EXPECT_EQ(Right(m)->m_coinTxt->text(), amount(profile().GoldMoney()));
  HeroData* hero = profile().m_playerData.get();
  ASSERT_NE(hero, nullptr);
  // Plain field writes announce nothing, so the event is sent by hand below. 50 of 200 makes the
  // bar stand at 25 percent.
  hero->hero_cur_EXP = 50;
  hero->hero_MaxEXP = 200;
  VipManage::GetInstance().SetIsBuyVip(true);
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  EXPECT_DOUBLE_EQ(Left(m)->m_expProg->value(), 25);
  EXPECT_FALSE(Left(m)->m_vipD->visible());
  EXPECT_TRUE(Left(m)->m_vipL->visible());
  EXPECT_TRUE(Left(m)->m_vipEffect->visible());
  // Hidden, it no longer listens.
  Close(UINames::TOPMENU_UI);
  // The closed bar's view is still readable and keeps its last text, so one more coin in the
  // profile is enough to make the two differ.
  ASSERT_TRUE(profile().MoneyChange(1));
  EXPECT_NE(Right(m)->m_coinTxt->text(), amount(profile().GoldMoney()));
}

// Covers both ends: 300 of 200 stops at 100 and -5 of 200 at 0. A need of 0 or -1 counts as a full
// bar, so a zero need must not reach the division.
TEST_F(LobbyBarsTest, TheExperienceBarStaysWithinItsRange) {
  const struct {
    double current, needed, value;
  } cases[] = {{50, 200, 25}, {0, 200, 0}, {200, 200, 100}, {300, 200, 100}, {-5, 200, 0}, {10, 0, 100}, {10, -1, 100}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(TopMenuMediator::ExpPercent(c.current, c.needed), c.value) << c.current << "/" << c.needed;
}

TEST_F(LobbyBarsTest, ThePortraitFollowsTheChosenHero) {
  TopMenuMediator* m = Top();
  // Heroes 1 and 2 sit on swapped pages, so the page cannot be taken from the id. Hero 0 comes
  // last because page 0 then has to be a real change from page 1.
  const struct {
    int hero, page;
  } cases[] = {{1, 2}, {2, 1}, {0, 0}};
  for (const auto& c : cases) {
    SaveManager::Instance().SetCharacterId(c.hero);
    GlobalEventRegistry::Send(EventText::ChangeHero);
    EXPECT_EQ(Left(m)->m_c1->selectedIndex(), c.page) << c.hero;
  }
}

// The pre-battle screen swaps the settings button for the back button; back
// returns to the hall with both bars and the settings button.
TEST_F(LobbyBarsTest, BackFromThePreBattleScreenReturnsToTheHall) {
  TopMenuMediator* m = Top();
  GUIManager::Call(UINames::READYBATTLE_UI, true);
  // The record (1, 0) puts the bottom bar in its fight form, so that page 0 at the end shows a
  // real return to the tabs.
  Bottom(ProxyDataWith(1, 0));
  GlobalEventRegistry::Send(EventText::SetBackBtn, true);
  EXPECT_TRUE(Right(m)->m_backBtn->visible());
  EXPECT_FALSE(Right(m)->m_settingBtn->visible());
  screen_test::Journal().clear();
  Right(m)->m_backBtn->SimulateClick();
  Step(5);
  EXPECT_FALSE(GUIManager::isOpen(UINames::READYBATTLE_UI));
  EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
  EXPECT_TRUE(GUIManager::isOpen(UINames::TOPMENU_UI));
  ASSERT_TRUE(GUIManager::isOpen(UINames::BOTTOMMENU_UI));
  EXPECT_FALSE(Right(m)->m_backBtn->visible());
  EXPECT_TRUE(Right(m)->m_settingBtn->visible());
  // The bottom bar is back in its tab form.
  auto* bottom = dynamic_cast<BottomMenuMediator*>(GUIManager::GetMediator(UINames::BOTTOMMENU_UI));
  EXPECT_EQ(Tabs(bottom)->m_c2->selectedIndex(), 0);
}

TEST_F(LobbyBarsTest, AddButtonsOpenThePackOfferOverTheShop) {
  TopMenuMediator* m = Top();
  BottomMenuMediator* b = Bottom();
  screen_test::Journal().clear();
  Right(m)->m_coinAddBtn->SimulateClick();
  Step(5);
  EXPECT_EQ(b->selectTab, 4);
  EXPECT_TRUE(GUIManager::isOpen(UINames::SHOP_UI));
  EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI));
  EXPECT_EQ(Shows(ShowOf(UINames::POPINFO_UI, 1)), 1);
  Close(UINames::POPINFO_UI);
  Right(m)->m_diamondAddBtn->SimulateClick();
  Step(5);
  EXPECT_EQ(Shows(ShowOf(UINames::POPINFO_UI, 2)), 1);
  // Counted since the journal was cleared, so 1 covers both clicks: the second finds the shop tab
  // selected and does not open it again.
  EXPECT_EQ(Shows(ShowOf(UINames::SHOP_UI)), 1);  // the shop stays
  // The settings button opens the settings form.
  Right(m)->m_settingBtn->SimulateClick();
  Step(5);
  EXPECT_EQ(Shows(ShowOf(UINames::SETTING_UI, 0)), 1);
}

// After a won level the bar in the battle scene (backType 1) leads back to
// the lobby scene, whose hall opens with both bars; the record is then gone.
TEST_F(LobbyBarsTest, BackFromABattleLoadsTheLobby) {
  auto loading = InstallLoading();
  GameStatistics::addKillEnemyCount(5);
  GlobalData::Instance().m_nextScene = "PlayScene_1";
  TopMenuMediator* m = Top(ProxyDataWith(0, 1));
  GUIManager::Call(UINames::READYBATTLE_UI, true);
  GlobalEventRegistry::Send(EventText::SetBackBtn, true);
  Step(2);
  screen_test::Journal().clear();
  Right(m)->m_backBtn->SimulateClick();
  // Done within the click, before any frame passes: clearing the statistics, naming the next scene
  // and showing the loading screen. The scene load and the closing of the screens come later.
  EXPECT_EQ(GameStatistics::GetKillEnemyCount(), 0);
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "Menu");
  EXPECT_EQ(loading->shows, (std::vector<int>{0}));
  // 0.5 s of real time, whatever the time scale.
  engine::Time::SetTimeScale(0);
  // 24 frames must fall short of the half second and 34 go past it, which holds for frames of
  // about 15 to 20 ms; change the frame length and these counts have to change too. With the time
  // scale at 0, a wait on scaled time would not end at all.
  Step(24);
  EXPECT_TRUE(loading->scenes.empty());
  EXPECT_TRUE(GUIManager::isOpen(UINames::TOPMENU_UI));
  Step(10);
  ASSERT_EQ(loading->scenes, (std::vector<std::string>{"Menu"}));
  EXPECT_FALSE(GUIManager::isOpen(UINames::TOPMENU_UI));
  EXPECT_FALSE(GUIManager::isOpen(UINames::READYBATTLE_UI));
  EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI));
  loading->Activate();
  Step(5);
  EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
  EXPECT_TRUE(GUIManager::isOpen(UINames::TOPMENU_UI));
  EXPECT_TRUE(GUIManager::isOpen(UINames::BOTTOMMENU_UI));
  EXPECT_EQ(loading->hides, 1);
  // Opened again without a record, back is the lobby's back.
  m = dynamic_cast<TopMenuMediator*>(GUIManager::GetMediator(UINames::TOPMENU_UI));
  EXPECT_EQ(m->data(), nullptr);
  Right(m)->m_backBtn->SimulateClick();
  Step(40);
  EXPECT_EQ(loading->scenes.size(), 1u);
  EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
}

// The same road behind the game's own loading screen, into the shipped lobby
// scene: at least 1 s of loading, then the lobby screens.
TEST_F(LobbyBarsTest, BackFromABattleSwitchesTheScene) {
  // The shipped lobby scene is really loaded here, and its attendance component has to be known by
  // name before that.
  engine::ComponentRegistry::Register<AttendanceManager>("AttendanceManager");
  TopMenuMediator* m = Top(ProxyDataWith(0, 1));
  Right(m)->m_backBtn->SimulateClick();
  // The wait before loading and the loading itself take at least 1.5 s together, so after 60
  // frames the lobby is still closed; the further 120 leave room for it to open.
  Step(60);
  EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI));
  EXPECT_FALSE(GUIManager::isOpen(UINames::TOPMENU_UI));
  Step(120);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
  EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
  EXPECT_TRUE(GUIManager::isOpen(UINames::TOPMENU_UI));
  EXPECT_TRUE(GUIManager::isOpen(UINames::BOTTOMMENU_UI));
}

// ---- bottom bar ----------------------------------------------------------------

TEST_F(LobbyBarsTest, TabsSwitchScreens) {
  GUIManager::Call(UINames::HALL_UI, true);
  BottomMenuMediator* m = Bottom();
  ASSERT_EQ(m->selectTab, 2);
  EXPECT_EQ(Tabs(m)->m_c1->selectedIndex(), 2);
  const struct {
    int tab;
    const FGUIKey* screen;
  } cases[] = {{0, &UINames::HEROINFO_UI}, {1, &UINames::WEAPON_UI}, {3, &UINames::MISSION_UI},
               {4, &UINames::SHOP_UI},     {2, &UINames::HALL_UI}};
  // Tracks the screen the last tab opened, since a switch must close that one. The hall comes last
  // in the table so that tab 2 is selected for the check below.
  const FGUIKey* shown = &UINames::HALL_UI;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    m->TabButton(c.tab)->SimulateClick();
    Step(5);
    EXPECT_EQ(m->selectTab, c.tab);
    EXPECT_EQ(Tabs(m)->m_c1->selectedIndex(), c.tab);
    EXPECT_FALSE(GUIManager::isOpen(*shown));
    EXPECT_TRUE(GUIManager::isOpen(*c.screen));
    shown = c.screen;
  }
  // The selected tab does nothing.
  screen_test::Journal().clear();
  m->TabButton(2)->SimulateClick();
  Step(5);
  EXPECT_TRUE(screen_test::Journal().empty());
  EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
}

TEST_F(LobbyBarsTest, GoShopTapsTheShopTab) {
  BottomMenuMediator* m = Bottom();
  m->TabButton(1)->SimulateClick();
  Step(5);
  ASSERT_TRUE(GUIManager::isOpen(UINames::WEAPON_UI));
  GlobalEventRegistry::Send(EventText::GoShop);
  Step(5);
  EXPECT_FALSE(GUIManager::isOpen(UINames::WEAPON_UI));
  EXPECT_TRUE(GUIManager::isOpen(UINames::SHOP_UI));
  EXPECT_EQ(Tabs(m)->m_c1->selectedIndex(), 4);
  // With tab 4 already selected, a second GoShop behaves like a tap on the selected tab and opens
  // nothing.
  screen_test::Journal().clear();
  GlobalEventRegistry::Send(EventText::GoShop);
  Step(5);
  EXPECT_TRUE(screen_test::Journal().empty());
  // The tab survives the bar's closing and reopening.
  Close(UINames::BOTTOMMENU_UI);
  m = Bottom();
  // Opened without a record, the bar keeps the last tab instead of going back to 2.
  EXPECT_EQ(m->selectTab, 4);
}

TEST_F(LobbyBarsTest, RedPointsMarkWaitingMissionsAndUpgradableWeapons) {
  SetGold(0);
  BottomMenuMediator* m = Bottom();
  auto* tabs = Tabs(m);
  EXPECT_FALSE(tabs->m_missionTabBtn->m_redPoint->visible());
  EXPECT_FALSE(tabs->m_weaponTabBtn->m_redPoint->visible());
  for (auto* hidden : {tabs->m_heroTabBtn->m_redPoint.get(), tabs->m_mapTabBtn->m_redPoint.get(),
                       tabs->m_shopTabBtn->m_redPoint.get()})
    EXPECT_FALSE(hidden->visible());

  // Daily mission 1 waits for the VIP pack.
  SaveManager::Instance().saveVIPPresent();
  GlobalEventRegistry::Send(EventText::RefreshRedPoint);
  EXPECT_TRUE(tabs->m_missionTabBtn->m_redPoint->visible());
  auto& missions = MissionManager::Instance();
  // The lists are refreshed first so that they show the mission the VIP pack just completed;
  // otherwise the waiting ones could be gathered from old states.
  missions.RefreshCurrentDailyMission();
  missions.RefreshCurrentMainMission();
  // Copies: every claim refreshes the lists.
  std::vector<STR_MissionContent> waiting;
  for (const auto* list : {&missions.m_dailyMissionList, &missions.m_mainMissionList})
    for (const auto& mission : *list)
      if (mission.state == MissionDataManager::EN_missionState::e_completeUnGet) waiting.push_back(mission);
  ASSERT_FALSE(waiting.empty());
  for (const auto& mission : waiting) {
    // Checked before each claim, so the point has to stay until the last waiting mission is paid.
    EXPECT_TRUE(tabs->m_missionTabBtn->m_redPoint->visible());
    ASSERT_TRUE(missions.ReceiveAward(mission));
  }
  // ReceiveAward announces PLAYERDATACHANGE.
  EXPECT_FALSE(tabs->m_missionTabBtn->m_redPoint->visible());

  // Gold makes the owned gun's parts upgradable; a locked gun never counts.
  auto& weapons = WeaponDataManager::Instance();
  std::vector<std::int32_t> owned;
  for (auto* group : {&weapons.m_dicWeaponTuji, &weapons.m_dicWeaponSniper, &weapons.m_dicWeaponMachine})
    for (auto& [id, info] : *group)
      if (!info.m_isLock) owned.push_back(id);
  ASSERT_FALSE(owned.empty());
  SetGold(9000000);
  EXPECT_TRUE(tabs->m_weaponTabBtn->m_redPoint->visible());
  // The locks are set straight in the data with no event, so the check function is called directly
  // instead of reading the bar.
  for (auto* group : {&weapons.m_dicWeaponTuji, &weapons.m_dicWeaponSniper, &weapons.m_dicWeaponMachine})
    for (auto& [id, info] : *group) info.m_isLock = true;
  // IsWeaponUp answers true even for a locked gun, so leaving locked guns out is the task of
  // CheckWeaponRedPoint. Unlocking 1201 alone turns its answer back to true.
  ASSERT_TRUE(weapons.IsWeaponUp(owned.front()));
  EXPECT_FALSE(BottomMenuMediator::CheckWeaponRedPoint());
  weapons.weaponUnLock(1201);
  EXPECT_TRUE(BottomMenuMediator::CheckWeaponRedPoint());
}

// From the pre-battle screen the fight button closes the lobby screens and
// loads the selected level's battle scene in the campaign mode.
TEST_F(LobbyBarsTest, FightLoadsTheSelectedLevelsScene) {
  auto loading = InstallLoading();
  GlobalData::levelNum(3);
  GlobalData::Instance().m_curModeType = EN_MODETYPE::E_Infinite;
  Top();
  GUIManager::Call(UINames::READYBATTLE_UI, true);
  BottomMenuMediator* m = Bottom(ProxyDataWith(1, 0));
  ASSERT_EQ(Tabs(m)->m_c2->selectedIndex(), 1);
  Tabs(m)->m_fightBtn->SimulateClick();
  Step(2);
  EXPECT_FALSE(GUIManager::isOpen(UINames::BOTTOMMENU_UI));
  EXPECT_FALSE(GUIManager::isOpen(UINames::TOPMENU_UI));
  EXPECT_FALSE(GUIManager::isOpen(UINames::READYBATTLE_UI));
  EXPECT_EQ(GlobalData::CurModeType(), EN_MODETYPE::E_Adventure);
  EXPECT_EQ(loading->shows, (std::vector<int>{0}));
  // The scene number comes from the level table's playscene column, not from the level number, so
  // it is looked up for level 3.
  const std::string scene = "PlayScene_" + config::tables::level::Instance().getById("3", "playscene").value();
  EXPECT_EQ(loading->scenes, (std::vector<std::string>{scene}));
  loading->Activate();
  EXPECT_EQ(loading->hides, 1);
  // Reopened without a record, the bar is in its tab form.
  m = Bottom();
  EXPECT_EQ(Tabs(m)->m_c2->selectedIndex(), 0);
}

// The road into a battle: a level picked in the hall, the play button, the
// pre-battle screen (what it does on show is played here) and the fight button.
TEST_F(LobbyBarsTest, FromTheHallIntoTheSelectedLevel) {
  // Must come before the hall opens, or the recording mediator would stand in its place and there
  // would be no cells to click.
  engine::ComponentRegistry::Register<HallMediator>(UINames::HALL_UI.mediatorClass);
  auto loading = InstallLoading();
  // State 2 is passed and state 1 reached, so the hall selects level 2. Picking level 1 afterwards
  // proves that the battle follows the pick and not the frontier.
  SaveManager::Instance().SetModeLevel(0, 1, 2);
  SaveManager::Instance().SetModeLevel(0, 2, 1);
  auto* hall = OpenScreen<HallMediator>(UINames::HALL_UI);
  ASSERT_NE(hall, nullptr);
  ASSERT_EQ(hall->currentLevel, 2);
  auto* top = dynamic_cast<TopMenuMediator*>(GUIManager::GetMediator(UINames::TOPMENU_UI));
  ASSERT_NE(top, nullptr);
  hall->view()->m_levelsCom->m_levelList->GetChildAt(0)->SimulateClick();
  ASSERT_EQ(GlobalData::levelNum(), 1);
  hall->view()->m_playBtn->SimulateClick();
  Step(5);
  ASSERT_TRUE(GUIManager::isOpen(UINames::READYBATTLE_UI));
  EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI));
  // The recorded pre-battle screen does nothing on its own, so the test sends its back-button
  // event and reopens the bottom bar with the fight record.
  GlobalEventRegistry::Send(EventText::SetBackBtn, true);
  BottomMenuMediator* bottom = Bottom(ProxyDataWith(1, 0));
  EXPECT_TRUE(Right(top)->m_backBtn->visible());
  Tabs(bottom)->m_fightBtn->SimulateClick();
  // No Step before this: the click itself hands the scene to the loader, unlike the back button,
  // which waits half a second.
  EXPECT_EQ(loading->scenes, (std::vector<std::string>{"PlayScene_1"}));
  EXPECT_FALSE(GUIManager::isOpen(UINames::READYBATTLE_UI));
  EXPECT_FALSE(GUIManager::isOpen(UINames::TOPMENU_UI));
}

// The fail screen's weapon road marks the weapon tab without opening anything.
TEST_F(LobbyBarsTest, BackTypeOneMarksTheWeaponTab) {
  // The same numbers as the top bar's battle record, read differently here: the 1 moves the
  // selection from the usual tab 2 to tab 1. A real tap on that tab would also have opened the
  // weapon screen.
  BottomMenuMediator* m = Bottom(ProxyDataWith(0, 1));
  EXPECT_EQ(m->selectTab, 1);
  EXPECT_EQ(Tabs(m)->m_c1->selectedIndex(), 1);
  EXPECT_EQ(Shows(ShowOf(UINames::WEAPON_UI)), 0);
}

}  // namespace
