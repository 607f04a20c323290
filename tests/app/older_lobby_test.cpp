// The older lobby in the assembled game with the shipped data, reached as a
// player reaches it: the title scene's start button, then the older main
// menu of scene "MenuScene". A finger (engine pointer downs and ups on the
// buttons' places) opens each sub-menu from the main menu's function
// buttons and comes back with the lobby's back button.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/canvas_finger.h"
#include "config/function_switch.h"
#include "engine/canvas_ui.h"
#include "engine/engine.h"
#include "engine/http.h"
#include "engine/pointer.h"
#include "engine/random.h"
#include "framework/data/global_data.h"
#include "game_process.h"
#include "meta/cd_key_manager.h"
#include "meta/net_time.h"
#include "meta/ud_act_mgr.h"
#include "profile/hero_data.h"
#include "profile/player_data_manager.h"
#include "profile/player_detail.h"
#include "profile/save_manager.h"
#include "screens/arsenal/older_bag_canvas.h"
#include "screens/arsenal/older_equip_canvas.h"
#include "screens/arsenal/older_weapon_canvas.h"
#include "screens/lobby/activity_centre.h"
#include "screens/lobby/level_map.h"
#include "screens/lobby/older_menus.h"
#include "screens/lobby/older_missions.h"
#include "screens/lobby/older_shop.h"
#include "screens/lobby/rank_ui.h"
#include "support/local_server.h"

namespace {

using engine::Object;

class OlderLobby : public app_test::GameProcessTest {
 protected:
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  // A finger on the element's place, lifted in the next frame; false when
  // something else lies there or it does not show.
  bool Tap(Object* o) {
    if (!o || !app::CanvasTouchable(*o)) return false;
    const glm::vec2 at = app::CanvasPoint(*o);
    engine::Pointer::Down(1, at);
    Step();
    engine::Pointer::Up(1, at);
    Step(30);  // the menus' slide
    return true;
  }
  // From the title scene's start button to the older main menu.
  void ToOlderLobby() {
    ASSERT_TRUE(server_.running());
    ASSERT_TRUE(NewProcess());
    Configure();
    engine::Random::InitState(5);
    ASSERT_TRUE(engine::SceneManager::LoadScene("TitleScene"));
    Step(3);
    ASSERT_TRUE(Tap(Object::FindByName("StartButton"))) << "the title's start button cannot be touched";
    for (int f = 0; f < 60 * 20 && !(engine::SceneManager::ActiveSceneName() == "MenuScene" &&
                                     engine::Assets::runningCount() == 0 && Object::FindByName("selectMode"));
         ++f)
      Step();
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "MenuScene");
    Step(3);
    ASSERT_TRUE(MainFunc::mainIsCurrent());
  }
  // The new game's servers, set before its first scene: the local ones.
  void Configure() {
    DateServerUrl() = server_.DateUrl();
    giftcode::Server() = server_.GiftUrl();
  }
  bool Back() { return Tap(Object::FindByName("BackButton")); }
  // What lies on the element's place for a finger.
  static std::string Over(Object* o) {
    Object* hit = o ? engine::Pointer::HitTest(app::CanvasPoint(*o)) : nullptr;
    return hit ? hit->name() : "nothing";
  }
  // Steps frames until `done` or until `seconds` of real time have passed
  // (a server's answer comes in real time).
  template <class F>
  bool StepUntil(F done, double seconds = 10) {
    const double until = engine::Time::realtimeSinceStartup() + seconds;
    while (!done()) {
      if (engine::Time::realtimeSinceStartup() > until) return false;
      // The servers answer in real time and the frames run faster than that:
      // a request would time out by the frames' clock before its answer came.
      if (engine::Http::pending() > 0) engine::Http::WaitForAnswers(std::chrono::seconds(10));
      Step();
    }
    return true;
  }
  testing_support::LocalServer server_;
};

struct SubMenu {
  const char* name;
  const char* button;  // a function button of the main menu, or a mode of the mode choice
  bool (*is)(Object*);
};

template <class T>
bool Has(Object* o) {
  return o && o->GetComponent<T>() != nullptr;
}

class OlderSubMenus : public OlderLobby, public testing::WithParamInterface<SubMenu> {};

TEST_P(OlderSubMenus, OpenFromTheMainMenuAndGoBack) {
  const SubMenu& c = GetParam();
  ToOlderLobby();
  if (HasFatalFailure()) return;
  Object* button = Object::FindByName(c.button);
  ASSERT_TRUE(Tap(button)) << c.button << " cannot be touched";
  Object* menu = MainFunc::current();
  ASSERT_FALSE(MainFunc::mainIsCurrent()) << c.button << " opened nothing";
  EXPECT_TRUE(c.is(menu)) << c.button << " opened " << (menu ? menu->name() : "nothing");
  EXPECT_TRUE(menu && menu->activeInHierarchy());
  ASSERT_TRUE(Back()) << "the back button cannot be touched over " << menu->name() << ": "
                      << Over(Object::FindByName("BackButton")) << " lies there";
  EXPECT_TRUE(MainFunc::mainIsCurrent()) << "back from " << menu->name();
  Step(30);
  EXPECT_FALSE(menu->activeInHierarchy()) << menu->name() << " still shows over the main menu";
  for (const auto& e : log_->entries())
    EXPECT_EQ(e.type, engine::LogType::Info) << e.text;
}

INSTANTIATE_TEST_SUITE_P(
    Menus, OlderSubMenus,
    testing::Values(SubMenu{"weapon", "Imagefuc1", Has<WeaponCanvasUI>}, SubMenu{"equipment", "Imagefuc2", Has<EquipManager>},
                    SubMenu{"bag", "Imagefuc3", Has<ItemUiControl>}, SubMenu{"missions", "Imagefuc4", Has<MissionUIManager>},
                    SubMenu{"shop", "Imagefuc5", Has<ShopManager>}, SubMenu{"hero", "Imagefuc6", Has<RoleUI>},
                    SubMenu{"levelMap", "adventureBtn", Has<LevelCanvasManager>},
                    SubMenu{"ranking", "endlessBtn", Has<RankUI>}),
    [](const testing::TestParamInfo<SubMenu>& info) { return std::string(info.param.name); });

// The settings button shows and hides the switches' panel over the main menu.
TEST_F(OlderLobby, TheSettingsButtonTogglesTheSwitches) {
  ToOlderLobby();
  if (HasFatalFailure()) return;
  Object* panel = Object::FindAnyByName("SettingPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  ASSERT_TRUE(Tap(Object::FindByName("settingBtn")));
  EXPECT_TRUE(panel->activeSelf());
  ASSERT_TRUE(Tap(Object::FindByName("settingBtn")));
  EXPECT_FALSE(panel->activeSelf());
}

// The hero detail button shows the hero sheet over the main menu: the
// property tab first, the statistics tab from its button with the profile's
// counts, and the property tab again whenever the sheet is opened anew.
TEST_F(OlderLobby, TheHeroDetailButtonShowsTheHeroSheet) {
  ToOlderLobby();
  if (HasFatalFailure()) return;
  PlayerDataManager::GetInstance().P_gameData.m_KillNum = 17;
  Object* sheet = Object::FindByName("MainCanvas")->FindChild("PlayerDetail");
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(sheet->activeSelf());
  auto* detail = sheet->GetComponent<PlayerDetail>();
  ASSERT_NE(detail, nullptr) << "the sheet's component is registered";
  const auto text = [sheet](std::string_view path) {
    Object* o = sheet->Find(path);
    return o ? o->GetComponent<engine::canvas::Text>()->text : std::string("missing");
  };
  Object* property = sheet->Find(PlayerDetail::kProperPanel);
  Object* statistics = sheet->Find(PlayerDetail::kStatisPanel);
  ASSERT_TRUE(Tap(Object::FindByName("heroDetailBtn"))) << Over(Object::FindByName("heroDetailBtn")) << " lies there";
  ASSERT_TRUE(sheet->activeInHierarchy());
  EXPECT_TRUE(property->activeSelf());
  EXPECT_FALSE(statistics->activeSelf());
  EXPECT_NE(text(PlayerDetail::kFightInfo), "0") << "the loadout's combat power";
  EXPECT_EQ(text("roleInfoBoard/PanelPropertyInfo/TextHp/hpInfoPanel/greenInfo"),
            std::to_string(PlayerDataManager::GetInstance().m_playerData->hero_total_HP));
  ASSERT_TRUE(Tap(sheet->Find("roleInfoBoard/statisBtn")));
  EXPECT_FALSE(property->activeSelf());
  EXPECT_TRUE(statistics->activeSelf());
  EXPECT_EQ(text("roleInfoBoard/PanelStatisInfo/TextKill/killInfoPanel/greenInfo"), "17");
  ASSERT_TRUE(Tap(sheet->Find("roleInfoBoard/closeBtn")));
  EXPECT_FALSE(sheet->activeSelf());
  ASSERT_TRUE(Tap(Object::FindByName("heroDetailBtn")));
  EXPECT_TRUE(property->activeSelf()) << "opened anew on the property tab";
  EXPECT_FALSE(statistics->activeSelf());
  ASSERT_TRUE(Tap(Object::FindByName("heroDetailBtn")));
  EXPECT_FALSE(sheet->activeSelf());
  for (const auto& e : log_->entries()) EXPECT_EQ(e.type, engine::LogType::Info) << e.text;
}

// The hard campaign on the level map: the difficulty switch shows levels
// 41 to 80, and back to the normal ones.
TEST_F(OlderLobby, TheLevelMapsDifficultySwitchShowsTheHardCampaign) {
  ToOlderLobby();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Tap(Object::FindByName("adventureBtn")));
  Object* map = MainFunc::current();
  ASSERT_TRUE(Has<LevelCanvasManager>(map));
  auto* levels = map->Find("scollNode/allMap/level")->GetComponent<LevelManager>();
  EXPECT_TRUE(GlobalData::Instance().m_isSimple);
  EXPECT_EQ(LevelManager::FirstLevelOfPage(0), 1);
  ASSERT_TRUE(Tap(map->Find("difficulty/hardButton")));
  EXPECT_FALSE(GlobalData::Instance().m_isSimple);
  EXPECT_EQ(LevelManager::FirstLevelOfPage(0), 41);
  EXPECT_EQ(levels->page(), 0);
  ASSERT_TRUE(Tap(map->Find("difficulty/simpleButton")));
  EXPECT_TRUE(GlobalData::Instance().m_isSimple);
  EXPECT_EQ(LevelManager::FirstLevelOfPage(0), 1);
}

// The activity centre and the gift-code board, each opened by its button of
// the older main menu, against the local game and gift-code servers.
class OlderLobbyServers : public OlderLobby {
 protected:
  void ToLobby() {
    ToOlderLobby();
    if (HasFatalFailure()) return;
    // After the start's data steps, which read the configured address.
    config::FunctionSwitch::Instance().SetServerUrl(server_.GameUrl());
  }
};

TEST_F(OlderLobbyServers, TheActivityCentreShowsItsTabsAndCloses) {
  ToLobby();
  if (HasFatalFailure()) return;
  Object* centre = Object::FindAnyByName("ActivityCenter");
  ASSERT_NE(centre, nullptr);
  EXPECT_FALSE(centre->activeSelf());
  ASSERT_TRUE(Tap(Object::FindByName("activityBtn")));
  ASSERT_TRUE(centre->activeInHierarchy()) << "the activity button shows the activity centre";
  auto* screen = centre->GetComponent<UIActivity>();
  ASSERT_NE(screen, nullptr);
  // The gift tab lists the gift packs; the activity and notice tabs ask the game server.
  struct TabCase {
    const char* toggle;
    int tab;
  };
  for (const TabCase& c : {TabCase{"Root/Group/ActToggle", 1}, TabCase{"Root/Group/NoticeToggle", 2},
                           TabCase{"Root/Group/GiftToggle", 0}}) {
    SCOPED_TRACE(c.toggle);
    ASSERT_TRUE(StepUntil([&] { return app::CanvasTouchable(*centre->Find(c.toggle)); }))
        << "the toggle stays covered";
    ASSERT_TRUE(Tap(centre->Find(c.toggle)));
    EXPECT_TRUE(screen->tabOn(c.tab));
    for (int other = 0; other < 3; ++other) {
      if (other == c.tab) continue;
      EXPECT_FALSE(screen->tabOn(other)) << other;
    }
    Object* loading = Object::FindByName("LoadingBoard");
    EXPECT_TRUE(StepUntil([&] { return !loading || !loading->activeInHierarchy(); })) << "the list never came";
  }
  EXPECT_FALSE(UDActMgr::Instance().m_openActList.empty()) << "the game server's activities were read";
  ASSERT_TRUE(Tap(centre->Find("Root/CloseButton")));
  EXPECT_FALSE(centre->activeInHierarchy());
  EXPECT_TRUE(MainFunc::mainIsCurrent());
}

TEST_F(OlderLobbyServers, AGiftCodeIsRedeemedFromTheGiftCodeBoard) {
  ToLobby();
  if (HasFatalFailure()) return;
  const auto diamonds = PlayerDataManager::GetInstance().Diamonds();
  ASSERT_TRUE(Tap(Object::FindByName("giftCodeBtn")));
  Object* board = Object::FindByName("CdKeyBoard");
  ASSERT_NE(board, nullptr) << "the gift-code button opens the board";
  // What the player typed.
  board->Find("CurUi/PanelBg/shopSuccess/InputField/Text")->GetComponent<engine::canvas::Text>()->text = "WELCOME";
  ASSERT_TRUE(Tap(board->Find("CurUi/PanelBg/shopSuccess/RedeemButton")));
  Object* success = board->Find("CurUi/PanelBg/shopSuccess/successText");
  ASSERT_TRUE(StepUntil([&] { return success->activeSelf(); })) << "the code was not redeemed";
  EXPECT_EQ(PlayerDataManager::GetInstance().Diamonds(), diamonds + 100);
  EXPECT_TRUE(SaveManager::Instance().IsHaveCdKeyInDB("WELCOME"));
  ASSERT_TRUE(Tap(board->Find("CurUi/PanelBg/CloseButton")));
  Step(2);
  EXPECT_EQ(Object::FindByName("CdKeyBoard"), nullptr);
}

}  // namespace
