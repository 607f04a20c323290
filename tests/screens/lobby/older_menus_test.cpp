/*
 * Exercises the older lobby menus by building the main canvas, scene controller, cameras and back
 * button, pressing buttons and then reading which canvas is current. The base fixture hooks the
 * event registry and stores what it hears in vectors and counters, so a test can compare the exact
 * sequence of tutorial codes a press caused. Derived fixtures add a small shop table, a slide on
 * the scene controller, a short tutorial table or a row of tabs. Profile, mode and tutorial state
 * that the menu reads while starting has to be set before the fixture opens it. State meant to
 * change a running menu is set afterwards, in some tests followed by a stepped frame or a sent
 * event.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/battle_flow_components.h"
#include "battle/older_guide.h"
#include "combat/combat_components.h"
#include "combat/weapons/weapon_data_manager.h"
#include "config/config_manager.h"
#include "config/function_switch.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/pointer.h"
#include "engine/scene.h"
#include "engine/value.h"
#include "engine/world.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/energy_mgr.h"
#include "meta/meta_fixture.h"
#include "meta/pop_ui_manager.h"
#include "meta/vip_manage.h"
#include "profile/archive_data.h"
#include "profile/equip_ui_data.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "screens/lobby/animation_position.h"
#include "screens/lobby/level_map.h"
#include "screens/lobby/older_menus.h"
#include "screens/lobby/older_shop.h"
#include "screens/lobby/switch_manager.h"

namespace {

using Guide = std::pair<char, int>;  // 'S' start or 'F' finish, and the code

// The older menus over a new player's profile: the main canvas, the scene
// controller with small stand-in templates for the arsenal sub-menus and the
// ranking, a back button and the two cameras.
class OlderMenuTest : public testing_support::MetaTest {
 protected:
  // Runs the base installation first, then registers the component types that the canvases are
  // built from, since templates name components by string. The listeners go in before a test can
  // open a menu, so codes sent during startup are recorded too.
  void InstallServices() override {
    MetaTest::InstallServices();
    engine::canvas::RegisterCanvasComponents();
    RegisterLevelMapComponents();
    RegisterSwitchComponents();
    RegisterOlderMenuComponents();
    // Start and finish codes go into one vector, which keeps their relative order; two separate
    // vectors could not show that a finish came before the next start.
    GlobalEventRegistry::Register(EventText::GUIDE_START, EventOwner(this), MethodTag("gs"),
                                  [this](int code) { guides.emplace_back('S', code); });
    GlobalEventRegistry::Register(EventText::GUIDE_FINISH, EventOwner(this), MethodTag("gf"),
                                  [this](int code) { guides.emplace_back('F', code); });
    // Keeps the payload of each event, so a test can check both how often the event was sent and
    // with which value.
    GlobalEventRegistry::Register(EventName::CHANGEBUTTONTOBACK, EventOwner(this), MethodTag("cb"),
                                  [this](int v) { toBack.push_back(v); });
    GlobalEventRegistry::Register(EventName::EXITEQUIPMODEL, EventOwner(this), MethodTag("ex"), [this] { ++exits; });
    GlobalEventRegistry::Register(EventName::SCOLLCLICK, EventOwner(this), MethodTag("sc"),
                                  [this](int type) { shopPages.push_back(type); });
  }

  // Registers a bare canvas under a path. The name is spliced into the JSON unescaped and the
  // parse result is dereferenced unchecked, so the name must hold no quotes or backslashes. The
  // template carries just a RectTransform; the MenuCanvas the button test reads from an opened
  // canvas is therefore attached during opening.
  void AddCanvas(const std::string& path, const std::string& name) {
    engine::World::Get().scenes().AddTemplate(
        path, *engine::Value::ParseJson(R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}]})"));
  }

  // Builds the scene in dependency order: templates, then the cameras and the controller, then the
  // main canvas that works through them, and last the back button. Flags in GlobalData and the
  // save that steer the menu's start must be in place before this call; tests of a battle's return
  // or a saved tutorial step rely on that.
  void Open() {
    AddCanvas("test/Weapon", "WeaponCanvas");
    AddCanvas("test/Equip", "EquipMenu");
    AddCanvas("test/Bag", "BagCanvas");
    AddCanvas("test/Rank", "RankMenu");
    // Neither camera is handed to the controller here; the pointers are kept so tests can check
    // the canvas's world camera and whether the player camera is on.
    camera = engine::Object::Create("MenuCamera");
    player = engine::Object::Create("PlayerCamera");
    control = engine::Object::Create("MainSceneControl")->AddComponent<MainSceneControl>();
    // Replaces the template paths for the weapon, equipment, bag and ranking canvases with the
    // bare ones. The shop, mission, hero and level map canvases are not replaced.
    control->weaponTemplate = "test/Weapon";
    control->equipTemplate = "test/Equip";
    control->itemTemplate = "test/Bag";
    control->rankTemplate = "test/Rank";
    main = engine::Resources::Instantiate("menu/MainCanvas");
    engine::Object* back = engine::Object::Create("BackButton");
    back->AddComponent<engine::canvas::RectTransform>();
    back->AddComponent<engine::canvas::Button>();
    back->AddComponent<MenuBack>();
    backButton = back->GetComponent<engine::canvas::Button>();
    // One frame lets the new components start, so the startup codes and the current canvas can be
    // checked as soon as this method returns.
    Step(1);
  }
  // Advances the world in frames of 1/60 s: 9 frames are 0.15 s and 30 frames are 0.5 s. The timed
  // checks below are worked out from this step.
  static void Step(int frames) { engine::World::Get().StepFrames(frames, 1.0 / 60); }
  // The number is the suffix in the button's object name, starting at 1: 1 weapons, 2 equipment, 3
  // items, 4 missions, 5 shop, 6 hero. Nothing is checked on the way, so k must name an existing
  // button.
  MainFunc* Func(int k) const { return main->Find("PanelBtm/Imagefuc" + std::to_string(k))->GetComponent<MainFunc>(); }
  std::string Text(std::string_view path) const { return main->Find(path)->GetComponent<engine::canvas::Text>()->text; }

  engine::Object* camera = nullptr;
  engine::Object* player = nullptr;
  engine::Object* main = nullptr;
  MainSceneControl* control = nullptr;
  engine::canvas::Button* backButton = nullptr;
  // Codes in the order they were sent. Opening the menu normally leaves a start 18 here, so tests
  // clear the vector before the action they want to measure.
  std::vector<Guide> guides;
  std::vector<int> toBack, shopPages;
  int exits = 0;
};

TEST_F(OlderMenuTest, ANewMenuStartsTheTutorialOnTheMainMenu) {
  Open();
  EXPECT_TRUE(MainFunc::mainIsCurrent());
  EXPECT_EQ(MainFunc::current(), main);
  // Comparing the whole vector also proves that 18 was sent once and that no other code went out
  // while the menu started.
  EXPECT_EQ(guides, (std::vector<Guide>{{'S', 18}}));
}

struct ButtonCase {
  const char* name;
  int button;
  const char* canvas;
  // Codes expected from the press alone; an empty list means the button must tell the tutorial
  // nothing.
  std::vector<Guide> guides;
};

class OlderMenuButtonTest : public OlderMenuTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(OlderMenuButtonTest, AButtonInstantiatesItsSubMenuOnceAndMakesItCurrent) {
  const ButtonCase& c = GetParam();
  Open();
  // Drops the start 18 sent while opening, leaving just what the press causes.
  guides.clear();
  Func(c.button)->Press();
  engine::Object* first = MainFunc::current();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name(), c.canvas);
  EXPECT_TRUE(first->activeSelf());
  // The sub-menu has to be drawn by the menu camera, not by the player camera, which goes off
  // while a sub-menu is up.
  EXPECT_EQ(first->GetComponent<MenuCanvas>()->worldCamera.get(), camera);
  EXPECT_EQ(guides, c.guides);
  // This vector is not cleared after Open, so a single 0 also shows that starting the main menu
  // sends no such event.
  EXPECT_EQ(toBack, std::vector<int>{0});
  // Back and again: the same canvas, no second copy.
  MainFunc::back();
  EXPECT_FALSE(first->activeSelf());
  Func(c.button)->Press();
  EXPECT_EQ(MainFunc::current(), first);
  // The search is by part of the name, so a second copy created by the repeated press would raise
  // the count to 2.
  EXPECT_EQ(engine::Object::FindAllContaining(c.canvas).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, OlderMenuButtonTest,
    testing::Values(ButtonCase{"Weapons", 1, "WeaponCanvas", {{'F', 35}}},
                    ButtonCase{"Equipment", 2, "EquipMenu", {{'F', 37}}},
                    ButtonCase{"Items", 3, "BagCanvas", {}},
                    ButtonCase{"Missions", 4, "MissionCanvas", {{'F', 54}}},
                    ButtonCase{"Shop", 5, "ShopCanvas", {{'F', 30}}},
                    ButtonCase{"Hero", 6, "RoleCanvas", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening weapons from the shop must hide the shop, yet the main canvas stays active beneath both
// sub-menus. The player camera is off for as long as a sub-menu covers the menu.
TEST_F(OlderMenuTest, AnotherSubMenuReplacesTheCurrentOneAndTheMainMenuStays) {
  Open();
  Func(5)->Press();
  engine::Object* shop = MainFunc::current();
  Func(1)->Press();
  EXPECT_FALSE(shop->activeSelf());
  EXPECT_EQ(MainFunc::current()->name(), "WeaponCanvas");
  EXPECT_TRUE(main->activeSelf());
  EXPECT_FALSE(player->activeSelf());
  EXPECT_EQ(WeaponDataManager::Instance().m_currentWeaponType, 0);
}

TEST_F(OlderMenuTest, BackFromTheMainMenuIsSentToTheMainMenu) {
  Open();
  int fromMain = 0;
  // Registered on the main canvas as the target, so the count rises only if the back button
  // addresses its event to that object.
  GlobalEventRegistry::RegisterTarget(main, EventName::MAINMENUBACKFROMMAIN, EventOwner(this), MethodTag("fm"),
                                      [&fromMain] { ++fromMain; });
  backButton->Click();
  EXPECT_EQ(fromMain, 1);
  EXPECT_TRUE(MainFunc::mainIsCurrent());
}

struct BackCase {
  const char* name;
  int button;
  int exits;      // the hero menu leaves the equipment pose
  bool hideOnly;  // the canvas only hides itself on the event, as the ranking does
};

class OlderMenuBackTest : public OlderMenuTest, public testing::WithParamInterface<BackCase> {};

// Opens a sub-menu, clicks back and expects the main menu to be current, the sub-menu hidden and
// the player camera on again. The cases differ in who does the closing, which should make no
// difference to the result.
TEST_P(OlderMenuBackTest, BackClosesTheSubMenuAndReturnsToTheMainMenu) {
  const BackCase& c = GetParam();
  Open();
  Func(c.button)->Press();
  engine::Object* sub = MainFunc::current();
  // The bare weapon canvas has no script that reacts to the back event, so the test supplies a
  // listener that hides it and does nothing else. Returning to the main menu is then left to the
  // back button.
  if (c.hideOnly)
    GlobalEventRegistry::RegisterTarget(sub, EventName::MAINMENUBACK, EventOwner(this), MethodTag("hide"),
                                        [sub] { sub->SetActive(false); });
  // Set by hand so that the later check proves the back click turned the camera on, whatever the
  // press did to it.
  player->SetActive(false);
  guides.clear();
  exits = 0;
  backButton->Click();
  EXPECT_TRUE(MainFunc::mainIsCurrent());
  EXPECT_FALSE(sub->activeSelf());
  EXPECT_TRUE(player->activeSelf());
  // Finish 29 reports the back click, and start 18 follows because the main menu is current again.
  // The order matters to the tutorial: a row ended by 29 must be over before 18 can start another.
  EXPECT_EQ(guides, (std::vector<Guide>{{'F', 29}, {'S', 18}}));
  EXPECT_EQ(exits, c.exits);
  // A second back is the main menu's.
  guides.clear();
  // With the main menu already current there is no sub-menu to leave, so neither 29 nor 18 may be
  // sent a second time.
  backButton->Click();
  EXPECT_TRUE(guides.empty());
}

INSTANTIATE_TEST_SUITE_P(Menus, OlderMenuBackTest,
                         testing::Values(BackCase{"ShopByItsManager", 5, 0, false}, BackCase{"HeroByRoleUI", 6, 1, false},
                                         BackCase{"MissionsByTheirCanvas", 4, 0, false},
                                         // The button hands the menu back for a canvas that only hid itself.
                                         BackCase{"ACanvasThatOnlyHidesItself", 1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The exit flag and the mode are set before Open because the menu reads them as it starts.
// Infinite mode leads to the ranking, and the flag must be cleared afterwards, or the next start
// of the menu would count as a return from battle too.
TEST_F(OlderMenuTest, AfterABattleTheMenuReopensTheLevelMapOrTheRanking) {
  GlobalData::Instance().m_isExitFormBattle = true;
  GlobalData::SetModeType(EN_MODETYPE::E_Infinite);
  Open();
  EXPECT_EQ(MainFunc::current()->name(), "RankMenu");
  EXPECT_FALSE(GlobalData::Instance().m_isExitFormBattle);
  EXPECT_EQ(toBack, std::vector<int>{0});
  // A menu that starts on the ranking must not send 18, since the player is not looking at the
  // main menu.
  EXPECT_TRUE(guides.empty());
  // The mode choice's animation event opens the level map.
  GlobalEventRegistry::Send(EventName::MAINUI_ANIM, EN_MODETYPE::E_Adventure);
  EXPECT_EQ(MainFunc::current()->name(), "LevelMap");
}

// The weapon type chosen before the exit must survive the reopening. That differs from a loadout
// slot's button, which sets the type from its own weapon.
TEST_F(OlderMenuTest, TheFailBoardsWeaponUpgradeReopensTheWeaponMenu) {
  GlobalData::Instance().m_exitToWeapon = true;
  WeaponDataManager::Instance().m_currentWeaponType = 1;
  Open();
  EXPECT_EQ(MainFunc::current()->name(), "WeaponCanvas");
  EXPECT_EQ(WeaponDataManager::Instance().m_currentWeaponType, 1);
  EXPECT_FALSE(GlobalData::Instance().m_exitToWeapon);
  EXPECT_TRUE(guides.empty());
}

TEST_F(OlderMenuTest, LoadoutSlotsShowTheirWeaponOrACover) {
  Open();
  engine::Object* first = main->Find("weapons/weaponSlot1");
  engine::Object* second = main->Find("weapons/weaponSlot2");
  EXPECT_EQ(first->Find("weaponName")->GetComponent<engine::canvas::Text>()->text, "M4A1");
  EXPECT_EQ(first->Find("weaponLv")->GetComponent<engine::canvas::Text>()->text, "Lv.1");
  // The expected power is 100 plus the manager's own figure for weapon 1101, asked for at run time
  // so the check follows the weapon data instead of a fixed number.
  const int power = 100 + WeaponDataManager::Instance().GetWeaponCurCombat(1101);
  EXPECT_EQ(first->Find("weaponPower")->GetComponent<engine::canvas::Text>()->text, std::to_string(power));
  EXPECT_EQ(first->Find("weaponIcon")->GetComponent<engine::canvas::Image>()->sprite, "ui://Icon/wpn_model_M4A1");
  // Star 3 lit and star 4 dark pins the rating at the boundary; checking one of them alone would
  // also pass with too many or too few stars.
  EXPECT_TRUE(first->Find("starPanel/star_3")->activeSelf());
  EXPECT_FALSE(first->Find("starPanel/star_4")->activeSelf());
  EXPECT_FALSE(first->Find("PanelCover")->activeSelf());
  // The empty second slot: no texts, no icon, the cover with the language row.
  EXPECT_EQ(second->Find("weaponName")->GetComponent<engine::canvas::Text>()->text, "");
  EXPECT_EQ(second->Find("weaponLv")->GetComponent<engine::canvas::Text>()->text, "");
  EXPECT_FALSE(second->Find("weaponIcon")->activeSelf());
  EXPECT_TRUE(second->Find("PanelCover")->activeSelf());
  EXPECT_EQ(second->Find("PanelCover/Text")->GetComponent<engine::canvas::Text>()->text,
            "Locked: pass level 10 to open");
}

TEST_F(OlderMenuTest, AnEmptySlotsSwitchOpensTheShopsWeaponPage) {
  Open();
  main->Find("weapons/weaponSlot2/switchBtn")->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_EQ(MainFunc::current()->name(), "ShopCanvas");
  // The shop page is chosen through an event carrying the page number, and 3 is the weapon page.
  EXPECT_EQ(shopPages, std::vector<int>{3});
  EXPECT_EQ(exits, 1);
}

TEST_F(OlderMenuTest, AFilledSlotsButtonsOpenTheWeaponMenuAtItsWeapon) {
  Open();
  guides.clear();
  // Starts from a type that is not the slot's, so the 0 expected below can only come from the
  // button having written it.
  WeaponDataManager::Instance().m_currentWeaponType = 2;
  main->Find("weapons/weaponSlot1/levelUpBtn")->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_EQ(MainFunc::current()->name(), "WeaponCanvas");
  EXPECT_EQ(WeaponDataManager::Instance().m_currentWeaponType, 0);
  EXPECT_EQ(WeaponDataManager::Instance().m_currentUiWeapon, 0);
  EXPECT_EQ(guides, (std::vector<Guide>{{'F', 35}}));
  EXPECT_EQ(exits, 1);
}

TEST_F(OlderMenuTest, TheTopStripFollowsTheProfile) {
  Open();
  EXPECT_EQ(Text("PanelTop/TextGold"), "5000");
  EXPECT_EQ(Text("PanelTop/TextDiamond"), "100");
  EXPECT_EQ(Text("PanelTop/TextLvl"), "1");
  PlayerDataManager::GetInstance().MoneyChange(250);
  // No frame is stepped after the change: 5000 + 250 must show as 5250 by the time MoneyChange
  // returns, so the strip follows the change itself and not a per-frame update.
  EXPECT_EQ(Text("PanelTop/TextGold"), "5250");
  // A new player has made no purchase: the no-ads button shows.
  EXPECT_TRUE(main->Find("PanelTop/noAdsBtn")->activeSelf());
}

// Checks the flag and also its effect: after the menu has started, level 2 of a new profile must
// still have status 0.
TEST_F(OlderMenuTest, TheDeveloperSwitchIsOffInData) {
  Open();
  EXPECT_FALSE(main->Find("PanelTop")->GetComponent<MainUiTop>()->is_Develop);
  EXPECT_EQ(SaveManager::Instance().loadLevelStatusForLevel(2), 0);
}

TEST_F(OlderMenuTest, OfferButtonsHideOnceTheirGoodsAreOwned) {
  Open();
  EXPECT_TRUE(main->Find("offer_12")->activeSelf());
  SaveManager::Instance().saveNewBiePresent();
  // The test announces the saved present itself, and the offer has to be hidden when Send returns.
  // Offer 13 stays, which shows that ownership is looked up per offer.
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  EXPECT_FALSE(main->Find("offer_12")->activeSelf());
  EXPECT_TRUE(main->Find("offer_13")->activeSelf());
}

// The cases fit five levels to a page and twenty to a campaign. Level 7 gives (7 - 1) / 5 = page
// 1, second place; level 20 gives 19 / 5 = page 3, fifth place. Level 23 is the hard campaign's
// third level, so 2 / 5 = page 0.
struct LevelCase {
  const char* name;
  int level;
  bool simple;
  int page;
  // Finish code for the level's place on its page, not for the level: 3 for the first place, 15
  // for the second, 16 for the third and 18 for the fifth.
  int guide;
};

class OlderGotoLevelTest : public OlderMenuTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(OlderGotoLevelTest, GotoLevelPagesToTheLevelAndSelectsIt) {
  const LevelCase& c = GetParam();
  // Gives the levels of both campaigns a saved status before the menu starts, so no case depends
  // on how far a new player has got.
  for (int level = 1; level <= 40; ++level) SaveManager::Instance().saveLevelStatus(level, 1);
  Open();
  guides.clear();
  MainFunc::gotoLevel(c.level);
  engine::Object* map = MainFunc::current();
  ASSERT_EQ(map->name(), "LevelMap");
  EXPECT_EQ(GlobalData::Instance().m_isSimple, c.simple);
  EXPECT_EQ(map->FindChild("directionButton")->GetComponent<DirectionButtonEvent>()->currentPage(), c.page);
  EXPECT_EQ(map->Find("scollNode/allMap/level")->GetComponent<LevelManager>()->selectedLevel(), c.level);
  // The global level number must match the map's selection, because starting a battle works from
  // the global value.
  EXPECT_EQ(GlobalData::levelNum(), c.level);
  // The map opened, then the level's place.
  ASSERT_GE(guides.size(), 2u);
  EXPECT_EQ(guides[0], (Guide{'S', 17}));
  EXPECT_EQ(guides[1], (Guide{'F', c.guide}));
}

INSTANTIATE_TEST_SUITE_P(Levels, OlderGotoLevelTest,
                         testing::Values(LevelCase{"FirstPlace", 1, true, 0, 3},
                                         LevelCase{"SecondPlaceOfPageTwo", 7, true, 1, 15},
                                         LevelCase{"LastPlace", 20, true, 3, 18},
                                         LevelCase{"HardCampaignThirdPlace", 23, false, 0, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OlderMenuTest, StartBattleMarksOnlyAPassedLevelAsAReplay) {
  Open();
  SaveManager::Instance().saveLevelStatus(3, 2);
  // Set to the other mode first, so that Adventure below proves that Go chose it.
  GlobalData::SetModeType(EN_MODETYPE::E_Infinite);
  StartBattle* start = engine::Object::Create("fight")->AddComponent<StartBattle>();
  // With an argument levelNum stores the level, and without one it returns it. Level 3 was saved
  // as passed above, which is what makes this start a replay.
  GlobalData::levelNum(3);
  start->Go();
  EXPECT_TRUE(GlobalData::Instance().m_isfinishLevel);
  EXPECT_EQ(GlobalData::CurModeType(), EN_MODETYPE::E_Adventure);
  EXPECT_EQ(guides.back(), (Guide{'F', 5}));
  // The loading scene is active as soon as Go returns; no frame is stepped in between.
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "loading");
}

// The mark lives in global data and outlasts a battle, so Go has to write false for a level that
// is not passed, not merely set true for one that is. Level 4 has no saved status here, and the
// start needs no open menu.
TEST_F(OlderMenuTest, AFirstPlayClearsAStaleReplayMark) {
  GlobalData::Instance().m_isfinishLevel = true;
  StartBattle* start = engine::Object::Create("fight")->AddComponent<StartBattle>();
  GlobalData::levelNum(4);
  start->Go();
  EXPECT_FALSE(GlobalData::Instance().m_isfinishLevel);
}

// Start 40 is expected straight after the component is added, before a frame has run. The second
// board is created with time stopped to show that the pause is looked at when a board is added: it
// gets no animation, while the first keeps its own.
TEST_F(OlderMenuTest, ClosingThePurchaseBoardAdvancesTheTutorial) {
  engine::Object* board = engine::Object::Create("SuccessBuyBoard");
  auto* b = board->AddComponent<SuccessBuyBorad>();
  EXPECT_EQ(guides, (std::vector<Guide>{{'S', 40}}));
  engine::World::Get().SetTimeScale(0);
  engine::Object* paused = engine::Object::Create("Paused");
  EXPECT_FALSE(paused->AddComponent<SuccessBuyBorad>()->animationOn);
  EXPECT_TRUE(b->animationOn);
  guides.clear();
  b->Close();
  // Time is still stopped here, so the board has to disappear with the next frame and must not
  // wait for game time to pass.
  Step(1);
  EXPECT_EQ(guides, (std::vector<Guide>{{'F', 33}, {'S', 41}}));
  EXPECT_EQ(engine::Object::FindByName("SuccessBuyBoard"), nullptr);
}

// ---------------------------------------------------------------- the older shop

// The shop panel over a small shop table: three diamond goods, one gold
// goods and three packages (the newbie pack, a weapon pack, one not for sale).
class OlderShopTest : public OlderMenuTest {
 protected:
  // The table must be loaded before the panel is created, because the rows are built from it. This
  // makes a panel directly, without the main menu; tests that go through MainFunc get a separate
  // one and have to read it from the current canvas.
  void OpenShop() {
    LoadShopTable();
    shop = engine::Resources::Instantiate("menu/ShopCanvas");
    pages = shop->GetComponent<GoodScollManager>();
    Step(1);
  }
  // `weaponPage`: a weapon page row selling the sniper rifle as goods of its own.
  static void LoadShopTable(bool weaponPage = false) {
    // Empties the shared table first, so rows of an earlier load or of the shipped data cannot mix
    // with the test's.
    config::tables::shop::Instance().Clear();
    // The base text is inserted in front of the optional row, so the title and the column names
    // stay on top and row 8 lands at the end. That row puts goods 7 on page 3, the same goods that
    // row 7 sells on page 4. In the last base row, a goods_ID of -1 with sell_icon 1 makes an
    // entry that is listed but not for sale.
    config::tables::shop::Instance().LoadText("shop", (weaponPage ? std::string("8,3,Rifle,Weapon,pic8,0,Sniper rifle,7,Weapon,0\n") : std::string()).insert(0, R"(shop pages
ID,type,name,describe,pic,discount_nub,wpn_type_describe,goods_ID,sell_describe,sell_icon
1,1,Small,Diamond pack,pic1,0,-1,4,Best value,0
2,1,Big,Diamond pack,pic2,0,-1,5,Best value,0
6,2,Gold,Gold pack,pic6,0,-1,15,Save more,0
7,4,Sniper,Weapon,pic7,0,Sniper rifle,7,Weapon,0
9,4,Newbie,Package,pic9,0,-1,12,Package,0
10,4,PackA,Package,pic10,0,-1,13,Package,0
11,4,Soon,Package,pic11,0,-1,-1,Sold out,1
)"));
  }
  // Reads names in the panel's row order and not in table order, which is what the sorting checks
  // compare.
  std::vector<std::string> Names(int type) const {
    std::vector<std::string> names;
    for (GoodModel* row : pages->Rows(type)) names.push_back(row->m_goodInfo.goodName);
    return names;
  }
  static std::string RowText(GoodModel* row, std::string_view path) {
    return row->object()->Find(path)->GetComponent<engine::canvas::Text>()->text;
  }
  static bool RowShows(GoodModel* row, std::string_view path) { return row->object()->Find(path)->activeSelf(); }
  // Returns the first row of that name, or null if the page has none. Callers use the result
  // directly, so the name must be in the loaded table.
  GoodModel* Row(int type, const std::string& name) const {
    for (GoodModel* row : pages->Rows(type))
      if (row->m_goodInfo.goodName == name) return row;
    return nullptr;
  }
  engine::Object* shop = nullptr;
  GoodScollManager* pages = nullptr;
};

// Newbie moves from second to last once owned, even behind the entry that is not for sale, while
// the others keep their relative order. The list is rebuilt during Send, so rows are looked up
// again after it instead of being kept.
TEST_F(OlderShopTest, OwnedGoodsAreListedLast) {
  OpenShop();
  EXPECT_EQ(Names(4), (std::vector<std::string>{"Sniper", "Newbie", "PackA", "Soon"}));
  SaveManager::Instance().saveNewBiePresent();
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  EXPECT_EQ(Names(4), (std::vector<std::string>{"Sniper", "PackA", "Soon", "Newbie"}));
  EXPECT_TRUE(RowShows(Row(4, "Newbie"), "haveText"));
  EXPECT_EQ(RowText(Row(4, "Newbie"), "haveText"), "Already Owned");
  EXPECT_FALSE(RowShows(Row(4, "PackA"), "haveText"));
  // The other pages keep table order.
  EXPECT_EQ(Names(1), (std::vector<std::string>{"Small", "Big"}));
}

TEST_F(OlderShopTest, RowsShowPricesGiftsAndTheNotForSaleState) {
  OpenShop();
  GoodModel* big = Row(1, "Big");
  EXPECT_EQ(RowText(big, "moneyNum"), "4.99");
  EXPECT_EQ(RowText(big, "songboard/songnum"), "Gift 8888 Diamond");
  EXPECT_EQ(RowText(Row(2, "Gold"), "songboard/songnum"), "Gift 60 Gold");
  EXPECT_EQ(RowText(Row(4, "Sniper"), "typeName"), "Sniper rifle");
  // The table's -1 in the weapon type column stands for no text, so the label has to be empty and
  // must not show the number.
  EXPECT_EQ(RowText(big, "typeName"), "");
  GoodModel* soon = Row(4, "Soon");
  EXPECT_TRUE(RowShows(soon, "nosell"));
  EXPECT_EQ(RowText(soon, "nosell/nosellText"), "Sold out");
  EXPECT_FALSE(RowShows(soon, "money"));
  // The tutorial's sniper offer carries its tag.
  EXPECT_EQ(Row(4, "Sniper")->object()->Find("buy")->tag(), "AWP_Buy_Icon");
}

TEST_F(OlderShopTest, AVipOwnerSeesTheChargedDiamondPrice) {
  // Set before the panel exists, so the rows are filled with VIP status already in force.
  VipManage::GetInstance().SetIsBuyVip(true);
  OpenShop();
  GoodModel* sniper = Row(4, "Sniper");  // 300 diamonds
  EXPECT_TRUE(RowShows(sniper, "vipmoneyNum"));
  // A fifth off the price: 300 - 60 = 240, which is the amount a VIP is charged.
  EXPECT_EQ(RowText(sniper, "vipmoneyNum"), "240");
  EXPECT_EQ(RowText(sniper, "discountText"), "20% OFF");
  EXPECT_TRUE(RowShows(sniper, "moneyNum/Image"));
  // Real-money goods show no VIP price.
  EXPECT_FALSE(RowShows(Row(1, "Big"), "vipmoneyNum"));
}

TEST_F(OlderShopTest, GoldGoodsAreChargedAndAShortPlayerIsNotCharged) {
  OpenShop();
  auto& pdm = PlayerDataManager::GetInstance();
  GoodModel* gold = Row(2, "Gold");  // 5000 gold, the new player's whole purse
  // The purse equals the price exactly, so this pins the boundary: 5000 against 5000 is enough and
  // leaves 0. The second purchase must fail without pushing the purse below 0.
  EXPECT_TRUE(gold->BuyGood());
  EXPECT_EQ(pdm.GoldMoney(), 0);
  EXPECT_FALSE(gold->BuyGood());
  EXPECT_EQ(pdm.GoldMoney(), 0);
}

TEST_F(OlderShopTest, AnOwnedPackageBuysNothingAndTheSniperOfferReportsToTheTutorial) {
  OpenShop();
  SaveManager::Instance().saveNewBiePresent();
  EXPECT_FALSE(Row(4, "Newbie")->BuyGood());
  guides.clear();
  // The result is left unchecked because a new player holds 100 diamonds against a price of 300.
  // Finish 32 is expected all the same, so the report does not hang on the purchase going through.
  Row(4, "Sniper")->BuyGood();
  EXPECT_EQ(guides, (std::vector<Guide>{{'F', 32}}));
}

TEST_F(OlderShopTest, GoToShopShowsThePageAndScrollsToTheGoods) {
  Open();
  // Needed here for the small table it loads; the panel it creates is not the one checked below,
  // which MainFunc opens for itself.
  OpenShop();
  MainFunc::GotoShopGood(4, EN_KindType::e_NewBiePre);
  engine::Object* canvas = MainFunc::current();
  auto* shown = canvas->GetComponent<GoodScollManager>();
  EXPECT_EQ(shown->currentType(), 4);
  EXPECT_TRUE(shown->Page(4)->activeSelf());
  EXPECT_FALSE(shown->Page(1)->activeSelf());
  const float y =
      shown->Page(4)->FindChild("content")->GetComponent<engine::canvas::RectTransform>()->anchoredPosition.y;
  // Newbie is the second row on page 4, after Sniper, so its index is 1 and the content moves by
  // one row height.
  EXPECT_FLOAT_EQ(y, shown->rowHeight * 1);
}

}  // namespace

namespace {

// The shipped menu scene: its main menu starts, and its shop button opens the
// shop panel listing the shipped goods.
TEST_F(OlderMenuTest, TheMenuSceneHostsTheMenus) {
  // Open is not called, so the fixture's object pointers stay null and the scene's objects are
  // looked up by name instead.
  ASSERT_TRUE(engine::SceneManager::LoadScene("MenuScene"));
  Step(2);
  engine::Object* canvas = engine::Object::FindByName("MainCanvas");
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(MainFunc::current(), canvas);
  // The settings panel starts hidden; its button shows it.
  engine::Object* settings = engine::Object::FindAllContaining("SettingPanel").front();
  EXPECT_FALSE(settings->activeSelf());
  canvas->Find("settingBtn")->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_TRUE(settings->activeSelf());
  canvas->Find("PanelBtm/Imagefuc5")->GetComponent<MainFunc>()->Press();
  engine::Object* shop = MainFunc::current();
  ASSERT_NE(shop, nullptr);
  auto* pages = shop->GetComponent<GoodScollManager>();
  ASSERT_NE(pages, nullptr);
  // These counts come from the shipped table, not from the small one, so adding or removing goods
  // on these pages changes them.
  EXPECT_EQ(pages->Rows(1).size(), 4u);
  EXPECT_EQ(pages->Rows(4).size(), 8u);
  engine::Object::FindByName("BackButton")->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_EQ(MainFunc::current(), canvas);
  // The scene's menus slide: the shop leaves once its slide is over.
  EXPECT_TRUE(shop->activeSelf());
  // 30 frames are 0.5 s, enough for the slide to end. The main menu is current from the click on,
  // but the shop stays active until it has moved out.
  Step(30);
  EXPECT_FALSE(shop->activeSelf());
}

}  // namespace

namespace {

// A finger lifted on a function button opens its sub-menu; one lifted
// elsewhere opens nothing. The buttons of the bottom panel sit 150 apart,
// 300 below the middle of the screen.
TEST_F(OlderMenuTest, AFingerLiftedOnAFunctionButtonOpensItsMenu) {
  Open();
  // Button k is centred at -525 + 150k from the middle, so button 5 is at 225 and the point is
  // (640 + 225, 360 - 300) = (865, 60).
  const glm::vec2 shopButton = glm::vec2{640, 360} + glm::vec2{-525 + 150 * 5, -300};
  engine::Pointer::Down(1, shopButton);
  Step(1);
  // 300 to the right is (1165, 60), 525 from the middle. The last button, number 6, is centred at
  // 375, so the finger leaves the screen beyond the row. The stepped frame between down and up
  // lets the press be handled before the release.
  engine::Pointer::Up(1, shopButton + glm::vec2{300, 0});
  Step(1);
  EXPECT_TRUE(MainFunc::mainIsCurrent());
  engine::Pointer::Down(1, shopButton);
  Step(1);
  engine::Pointer::Up(1, shopButton);
  Step(1);
  ASSERT_NE(MainFunc::current(), nullptr);
  EXPECT_EQ(MainFunc::current()->name(), "ShopCanvas");
}

}  // namespace

namespace {

struct OnlineCase {
  const char* name;
  // One state per reward: 0 not begun, 1 counting, 2 ready to claim, 3 claimed. A ready reward
  // takes priority over a later one still counting, and the button hides once the list holds
  // nothing but 3.
  std::vector<std::int32_t> states;
  float onlineTime;
  bool shown;
  const char* text;
};

class OlderOnlineButtonTest : public OlderMenuTest, public testing::WithParamInterface<OnlineCase> {};

TEST_P(OlderOnlineButtonTest, TheOnlineButtonCountsDownToTheNextReward) {
  const OnlineCase& c = GetParam();
  Open();
  SaveManager& save = SaveManager::Instance();
  // Written after Open so that starting the menu cannot alter the values. No event is sent; the
  // button has to pick them up in the next frame.
  save.OnlineStates = c.states;
  save.m_onlineCondition = {300, 600, 900};
  save.OnlineTime = c.onlineTime;
  Step(1);
  engine::Object* button = engine::Object::FindAllContaining("onlineBtn").front();
  EXPECT_EQ(button->activeSelf(), c.shown);
  if (c.shown) {
    // The remaining time is cut down to whole seconds: 300 - 174.6 = 125.4 shows as 02:05, and 600
    // - 599.5 = 0.5 shows as 00:00. The second case also shows that the threshold is that of the
    // reward being counted, not the first one.
    EXPECT_EQ(Text("onlineBtn/onlineText"), c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, OlderOnlineButtonTest,
    testing::Values(OnlineCase{"CountingTheFirst", {1, 0, 0}, 174.6f, true, "02:05"},
                    OnlineCase{"CountingTheSecond", {3, 1, 0}, 599.5f, true, "00:00"},
                    OnlineCase{"OneClaimable", {2, 1, 0}, 310, true, "Can Get"},
                    OnlineCase{"AllClaimed", {3, 3, 3}, 1000, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The equipment button's red point follows whether some saved piece can be
// upgraded now (a new player's level-1 pieces cost 300 gold).
TEST_F(OlderMenuTest, TheEquipmentRedPointFollowsTheGoldForAnUpgrade) {
  Open();
  // This is the main canvas's own component; inside this test the name hides the fixture's scene
  // controller.
  auto* control = main->GetComponent<MainUiControl>();
  ASSERT_NE(control, nullptr);
  auto& pdm = PlayerDataManager::GetInstance();
  engine::Object* red = main->Find("PanelBtm/Imagefuc2/equipRedState");
  ASSERT_NE(red, nullptr);
  control->RefreshRedPoints();
  // For the untouched profile the point is compared with the rule itself, so the check holds
  // whether or not a piece can be upgraded at the start.
  EXPECT_EQ(red->activeSelf(), EquipCanUpgrade());
  // Takes away all but 299: from 5000 that is 4701. One gold short of the 300 an upgrade costs is
  // the closest amount at which the point must be off.
  ASSERT_TRUE(pdm.MoneyChange(-(pdm.GoldMoney() - 299)));
  control->RefreshRedPoints();
  EXPECT_FALSE(red->activeSelf());
  ASSERT_TRUE(pdm.MoneyChange(5000));
  control->RefreshRedPoints();
  EXPECT_TRUE(red->activeSelf());
}

}  // namespace

namespace {

// ---------------------------------------------------------------- the menus' slide

// The menus with the scene's slide on the scene controller: 0.3 s, 1000 to the side.
class OlderMenuSlideTest : public OlderMenuTest {
 protected:
  // The slide is added after the menu has opened, so the opening itself does not animate and each
  // test begins from a settled main menu. At 60 frames a second 0.3 s are 18 frames: 9 frames
  // reach the middle and 10 more pass the end.
  void OpenWithSlide() {
    Open();
    slide = control->object()->AddComponent<AnimationPosition>();
    slide->duration = 0.3f;
    slide->distance = 1000;
  }
  static float X(engine::Object* o) { return o->transform().localPosition().x; }
  AnimationPosition* slide = nullptr;
};

TEST_F(OlderMenuSlideTest, ASubMenuSlidesInFromTheRightAndTheMainMenuStays) {
  OpenWithSlide();
  Func(5)->Press();
  engine::Object* shop = MainFunc::current();
  EXPECT_EQ(shop->name(), "ShopCanvas");
  EXPECT_TRUE(shop->activeSelf());
  // Checked before a frame has run: the canvas must already be at the far side when it becomes
  // active, or it would show in its final place for one frame.
  EXPECT_FLOAT_EQ(X(shop), 1000);
  Step(9);  // 0.15 s
  EXPECT_GT(X(shop), 0);
  EXPECT_LT(X(shop), 1000);
  EXPECT_TRUE(slide->playing());
  Step(10);
  EXPECT_FLOAT_EQ(X(shop), 0);
  EXPECT_FALSE(slide->playing());
  EXPECT_TRUE(main->activeSelf());
  EXPECT_FLOAT_EQ(X(main), 0);
}

// The direction depends on the change: a sub-menu replaced by another leaves to the left, and one
// closed by back leaves to the right. Either way it stays active while it moves and returns to 0
// when hidden, so its next opening starts from a known place.
TEST_F(OlderMenuSlideTest, TheCanvasGivingWaySlidesOutAndIsHiddenOnItsPlaceAtTheEnd) {
  OpenWithSlide();
  Func(5)->Press();
  // 20 frames finish the first slide, so the next press starts a fresh change and does not
  // interrupt one.
  Step(20);
  engine::Object* shop = MainFunc::current();
  Func(1)->Press();
  engine::Object* weapons = MainFunc::current();
  Step(9);
  EXPECT_LT(X(shop), 0);
  EXPECT_GT(X(shop), -1000);
  EXPECT_TRUE(shop->activeSelf());
  EXPECT_GT(X(weapons), 0);
  Step(10);
  EXPECT_FALSE(shop->activeSelf());
  EXPECT_FLOAT_EQ(X(shop), 0);
  EXPECT_FLOAT_EQ(X(weapons), 0);
  // Back: the sub-menu slides out to the right; the main menu does not move.
  MainFunc::back();
  EXPECT_TRUE(MainFunc::mainIsCurrent());
  Step(9);
  EXPECT_GT(X(weapons), 0);
  EXPECT_FLOAT_EQ(X(main), 0);
  Step(10);
  EXPECT_FALSE(weapons->activeSelf());
  EXPECT_FLOAT_EQ(X(weapons), 0);
}

TEST_F(OlderMenuSlideTest, AChangeDuringASlideFinishesItFirst) {
  OpenWithSlide();
  Func(5)->Press();
  engine::Object* shop = MainFunc::current();
  // 5 frames are about 0.08 s, well inside the 0.3 s slide, so the next press comes while the shop
  // is still right of its place.
  Step(5);
  Func(1)->Press();
  // The shop was put on its place before it started to leave.
  Step(1);
  // Below 0 after a single frame means the shop began leaving from 0; starting from where it had
  // got to, it would still be on the right.
  EXPECT_LT(X(shop), 0);
  // Back to the shop while it leaves: it comes back in and stays shown.
  Step(3);
  // The shop was due to be hidden when its leave ended. That must not be applied once it has been
  // called back, or the current canvas would vanish.
  Func(5)->Press();
  EXPECT_EQ(MainFunc::current(), shop);
  Step(30);
  EXPECT_TRUE(shop->activeSelf());
  EXPECT_FLOAT_EQ(X(shop), 0);
  EXPECT_FALSE(MainFunc::current() == nullptr);
  // The weapon canvas was sliding in when the shop was recalled; it must end hidden although its
  // own slide was cut short.
  EXPECT_FALSE(OlderMenuState::Get().menus[static_cast<int>(MenuKind::Weapon)].get()->activeSelf());
}

TEST_F(OlderMenuSlideTest, ThePausedGameDoesNotHoldTheSlide) {
  OpenWithSlide();
  // With the time scale at 0 game time stands still, so the slide can only finish if it runs on
  // unscaled time.
  engine::World::Get().SetTimeScale(0);
  Func(5)->Press();
  Step(20);
  EXPECT_FLOAT_EQ(X(MainFunc::current()), 0);
  EXPECT_FALSE(slide->playing());
}

// ---------------------------------------------------------------- the older tutorial in the menu

constexpr const char* kGuideHeader =
    "older tutorial\nID,level,level_out,guide_order,guide_step,together,conditions_start,conditions_finish,skip,"
    "skipNext,musicId,god_state,start_UI,unlock_UI,wpn_ID,send_diamond,goods_ID,pause,masking,button,finger,"
    "finger_X,finger_Y,finger_ctrl,dialog,dialog_X,dialog_Y,guide_word,camera,camera_object,camera_word,ingore,BUFF\n";

// Row 1 (order 1) waits for the menu and is marked to be passed over in the
// menu; order 2: a back step on the menu, then a shop step that waits for a
// shop page, then one that waits for the guided purchase.
std::string GuideRows(int firstIgnored) {
  // The argument lands in the ingore column, next to last, and is the one value that varies. The
  // seventh and eighth columns hold the start and finish codes: row 1 begins on 18 and ends on 30,
  // row 2 on 18 and 29, row 3 on 36 and 32. These are the codes the menus send.
  return std::string(kGuideHeader) + "1,-1,-1,1,1,-1,18,30,0,-1,-1,0,-1,-1,-1,-1,-1,0,0,-1,0,0,0,0,-1,0,0,Shop,-1,-1,-1," +
         std::to_string(firstIgnored) +
         ",-1\n"
         "2,-1,-1,2,1,-1,18,29,0,-1,-1,0,-1,-1,-1,-1,-1,0,0,-1,0,0,0,0,-1,0,0,Back,-1,-1,-1,0,-1\n"
         "3,-1,-1,2,2,-1,36,32,0,-1,-1,0,-1,-1,-1,-1,-1,0,0,-1,0,0,0,0,-1,0,0,Buy,-1,-1,-1,0,-1\n"
         "4,-1,-1,3,1,-1,37,1,0,-1,-1,0,-1,-1,-1,-1,-1,0,0,-1,0,0,0,0,-1,0,0,Bought,-1,-1,-1,0,-1\n";
}

class OlderMenuGuideTest : public OlderShopTest {
 protected:
  // Call before Open, since the tutorial picks its row as the menu starts. It switches the guide
  // on, replaces the guide table, marks level 1 as passed and saves the row to resume from.
  void Tutorial(int firstIgnored, int savedStep) {
    RegisterCombatComponents();
    RegisterBattleFlowComponents();
    config::FunctionSwitch::Instance().m_isGuide = true;
    config::CSVReader& table = config::ConfigManager::GetCsvData("guide");
    table.Clear();
    table.LoadText("guide", GuideRows(firstIgnored));
    SaveManager::Instance().saveLevelStatus(1, 1);
    SaveManager::Instance().saveGuide(1, savedStep);
  }
  static battle::GuideManager& Tutor() { return battle::GuideManager::Instance(); }
};

struct IgnoreCase {
  const char* name;
  int ignored;
  bool afterBattle;
  // Compared with the tutorial's current ID after Open. With row 1 ignored the tutorial moves on
  // to 2 and saves it; kept, or back from a battle, it stays at 1.
  int step;   // the current row once the menu started
  bool shown; // that row shows
  int saved;
};

class OlderMenuIgnoreTest : public OlderMenuGuideTest, public testing::WithParamInterface<IgnoreCase> {};

TEST_P(OlderMenuIgnoreTest, TheMenuPassesOverARowMarkedToBeIgnored) {
  const IgnoreCase& c = GetParam();
  Tutorial(c.ignored, 1);
  GlobalData::Instance().m_isExitFormBattle = c.afterBattle;
  Open();
  EXPECT_EQ(Tutor().GetCurrentID(), c.step);
  EXPECT_EQ(Tutor().isGuide(), c.shown);
  EXPECT_EQ(SaveManager::Instance().loadGuide(1), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Rows, OlderMenuIgnoreTest,
                         testing::Values(IgnoreCase{"Ignored", 1, false, 2, true, 2},
                                         IgnoreCase{"Kept", 0, false, 1, true, 1},
                                         // Back from a battle the menu neither skips nor starts a row.
                                         IgnoreCase{"AfterABattle", 1, true, 1, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OlderMenuGuideTest, BackEndsAShowingBackStepAndOtherwiseReloadsTheSavedStep) {
  Tutorial(1, 2);
  Open();
  ASSERT_EQ(Tutor().GetCurrentID(), 2);
  ASSERT_TRUE(Tutor().isGuide());
  // Opening missions gives the back button something to leave. Its click sends 29, which ends row
  // 2, and then 18, which must not start row 3, because that row waits for 36.
  Func(4)->Press();
  backButton->Click();
  // The back step ended; the shop step waits for its page.
  EXPECT_FALSE(Tutor().isGuide());
  EXPECT_EQ(Tutor().GetCurrentID(), 3);
  // Rows 2 and 3 belong to the same order, so the save stays on the order's first row while the
  // second is unfinished. This is what lets the next back click rewind to row 2.
  EXPECT_EQ(SaveManager::Instance().loadGuide(1), 2);
  // Leaving again before the shop step: the order starts over from its saved row.
  Func(4)->Press();
  backButton->Click();
  // Row 3 was current but not showing, so this click reloads the saved row 2 and the 18 that
  // follows starts it at once.
  EXPECT_EQ(Tutor().GetCurrentID(), 2);
  EXPECT_TRUE(Tutor().isGuide());
}

TEST_F(OlderMenuGuideTest, TheShopPageAndTheGuidedPurchaseDriveTheShopSteps) {
  Tutorial(0, 3);
  Open();
  ASSERT_EQ(Tutor().GetCurrentID(), 3);
  // Row 3 waits for 36, so the 18 sent while opening leaves it current but hidden.
  EXPECT_FALSE(Tutor().isGuide());
  guides.clear();
  // The table is swapped after the menu opened but before the shop does, which is early enough
  // because the panel builds its rows when it opens.
  LoadShopTable(true);
  MainFunc::gotoShop(3);
  EXPECT_EQ(guides, (std::vector<Guide>{{'F', 31}, {'S', 36}}));
  EXPECT_TRUE(Tutor().isGuide());
  // The guided sniper rifle bought with diamonds.
  ASSERT_TRUE(PlayerDataManager::GetInstance().DiamondsChange(1000));
  GoodModel* sniper = nullptr;
  for (GoodModel* row : MainFunc::current()->GetComponent<GoodScollManager>()->Rows(3))
    if (row->m_goodInfo.kindsId == EN_KindType::e_AWP) sniper = row;
  ASSERT_NE(sniper, nullptr);
  guides.clear();
  ASSERT_TRUE(sniper->BuyGood());
  // The sniper rifle unlocked into the empty slot tells the tutorial too (19).
  EXPECT_EQ(guides, (std::vector<Guide>{{'F', 32}, {'S', 19}, {'S', 37}}));
  EXPECT_EQ(Tutor().GetCurrentID(), 4);
  EXPECT_TRUE(Tutor().isGuide());
}

TEST_F(OlderMenuTest, OpeningTheLevelMapTellsTheTutorial) {
  Open();
  guides.clear();
  GlobalEventRegistry::Send(EventName::MAINUI_ANIM, EN_MODETYPE::E_Adventure);
  EXPECT_EQ(guides, (std::vector<Guide>{{'S', 17}}));
}

// ---------------------------------------------------------------- the top strip's energy and no-ads buttons

TEST_F(OlderMenuTest, TheEnergyButtonOpensThePurchaseBoard) {
  engine::canvas::RegisterCanvasComponents();
  // The purchase board comes from the pop-up components, so these and the energy manager are set
  // up before the menu whose button opens it.
  RegisterPopUpComponents();
  EnergyMgr::Instance().Init();
  Open();
  // The argument selects what to buy; 2 stands for energy.
  main->Find("PanelTop")->GetComponent<MainUiTop>()->BuyClick(2);
  engine::Object* board = engine::Object::FindByName("BuyEnergyBoard");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->Find("CurUi/TitleText")->GetComponent<engine::canvas::Text>()->text, "Motivation");
}

struct NoAdsCase {
  const char* name;
  int costMoney;  // the stored purchase record when the strip starts
  bool shown;
};

class OlderNoAdsTest : public OlderMenuTest, public testing::WithParamInterface<NoAdsCase> {};

TEST_P(OlderNoAdsTest, TheNoAdsButtonShowsWhileNoPurchaseWasEverMade) {
  const NoAdsCase& c = GetParam();
  ArchiveData::GetInstance().SetIsCostMoney(c.costMoney);
  Open();
  EXPECT_EQ(main->Find("PanelTop/noAdsBtn")->activeSelf(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Records, OlderNoAdsTest,
                         testing::Values(NoAdsCase{"NoPurchase", 0, true}, NoAdsCase{"APurchaseMade", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OlderMenuTest, APurchaseHidesTheNoAdsButtonAtTheStripsNextStart) {
  Open();
  engine::Object* button = main->Find("PanelTop/noAdsBtn");
  ASSERT_TRUE(button->activeSelf());
  // A real-money purchase records itself; the strip read the record when it started.
  BuyManager::GetInstance().ShopBuy(EN_KindType::e_SmallDiamond);
  EXPECT_EQ(ArchiveData::GetInstance().GetIsCostMoney(), 1);
  EXPECT_TRUE(button->activeSelf());
  // A second main canvas gives a strip that starts after the purchase. It reads the new record,
  // while the first strip's button stays as it was.
  engine::Object* again = engine::Resources::Instantiate("menu/MainCanvas");
  Step(1);
  EXPECT_FALSE(again->Find("PanelTop/noAdsBtn")->activeSelf());
}

TEST_F(OlderMenuTest, PressingNoAdsRecordsAPurchaseAndHidesTheButton) {
  Open();
  engine::Object* button = main->Find("PanelTop/noAdsBtn");
  button->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_FALSE(button->activeSelf());
  EXPECT_EQ(ArchiveData::GetInstance().GetIsCostMoney(), 1);
  // A refresh of the player data must not bring the button back after the press has hidden it.
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  EXPECT_FALSE(button->activeSelf());
}

}  // namespace

namespace {

// A tab row of three BottomBtn buttons, each with its text, line, icon and
// red point.
class BottomBtnTest : public OlderMenuTest {
 protected:
  // The named children are added before the BottomBtn, so they exist when it first looks for them.
  // The tabs share one parent, which gives them their order, and one frame lets them start.
  void Make() {
    row = engine::Object::Create("tabs");
    for (int i = 0; i < 3; ++i) {
      engine::Object* b = engine::Object::Create("tab" + std::to_string(i), row);
      b->AddComponent<engine::canvas::Button>();
      engine::Object::Create("btnTxt", b)->AddComponent<engine::canvas::Text>();
      engine::Object::Create("line", b)->AddComponent<engine::canvas::Image>();
      engine::Object::Create("icon", b)->AddComponent<engine::canvas::Image>();
      engine::Object::Create("redpoint", b);
      tabs.push_back(b->AddComponent<BottomBtn>());
    }
    Step(1);
  }
  glm::vec4 TextColor(int i) const { return tabs[i]->object()->Find("btnTxt")->GetComponent<engine::canvas::Text>()->color; }
  // The fourth colour component is the alpha; the line and the icon are faded through it, not
  // switched off.
  float Alpha(int i, std::string_view image) const {
    return tabs[i]->object()->Find(image)->GetComponent<engine::canvas::Image>()->color.w;
  }
  // Compares all four components at once with a small tolerance, because a fade need not end on
  // exactly equal floats.
  static bool Near(const glm::vec4& a, const glm::vec4& b) { return glm::distance(a, b) < 1e-4f; }
  engine::Object* row = nullptr;
  std::vector<BottomBtn*> tabs;
};

TEST_F(BottomBtnTest, AClickSelectsItsTabAndDeselectsTheOthersOverAFifthOfASecond) {
  Make();
  // The fixture does not set the index, so 2 must come from the tab's place in the row.
  ASSERT_EQ(tabs[2]->btnIndex, 2);
  std::vector<int> heard;
  GlobalEventRegistry::Register(EventText::bottomBtnClick, EventOwner(this), MethodTag("heard"),
                                [&heard](int i) { heard.push_back(i); });
  tabs[1]->object()->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_EQ(heard, std::vector<int>{1});
  Step(6);  // 0.1 s: on the way from white
  // Halfway through the fade the text must be clear of both white and the selected colour; a jump
  // at either end would fail one of these two checks.
  EXPECT_GT(glm::distance(TextColor(1), glm::vec4(1)), 0.05f);
  EXPECT_GT(glm::distance(TextColor(1), BottomBtn::selectColor), 0.05f);
  // 6 + 8 = 14 frames are about 0.23 s, past the 0.2 s of the fade.
  Step(8);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const bool on = i == 1;
    EXPECT_TRUE(Near(TextColor(i), on ? BottomBtn::selectColor : BottomBtn::defaultColor));
    EXPECT_FLOAT_EQ(Alpha(i, "line"), on ? 1 : 0);
    EXPECT_FLOAT_EQ(Alpha(i, "icon"), on ? 1 : 0);
    // The red point belongs to neither state, so selecting or deselecting a tab must leave it
    // shown.
    EXPECT_TRUE(tabs[i]->object()->Find("redpoint")->activeSelf());
  }
  // Another tab takes the selection over; a click that comes mid-fade wins.
  tabs[0]->OnClick();
  // 3 frames are 0.05 s, so the next click lands while tab 0 is still fading in. It must turn back
  // to the default colour, and its line to alpha 0, from that half-way state.
  Step(3);
  tabs[2]->OnClick();
  Step(14);
  EXPECT_TRUE(Near(TextColor(0), BottomBtn::defaultColor));
  EXPECT_TRUE(Near(TextColor(1), BottomBtn::defaultColor));
  EXPECT_TRUE(Near(TextColor(2), BottomBtn::selectColor));
  EXPECT_FLOAT_EQ(Alpha(0, "line"), 0);
  EXPECT_FLOAT_EQ(Alpha(2, "icon"), 1);
}

TEST_F(BottomBtnTest, ADestroyedTabNoLongerListensAndAFadingOneIsDroppedSafely) {
  Make();
  // Starts a fade on the tab about to be destroyed, so both its listener and its running fade have
  // to go with it.
  tabs[1]->OnClick();
  engine::Object::Destroy(tabs[1]->object());
  Step(1);
  // The click reaches the remaining tabs through the shared event. The pointer to tab 1 must not
  // be used from here on, which is why just tabs 0 and 2 are checked.
  tabs[0]->OnClick();
  Step(14);
  EXPECT_TRUE(Near(TextColor(0), BottomBtn::selectColor));
  EXPECT_TRUE(Near(TextColor(2), BottomBtn::defaultColor));
}

// A button without the named children still reports its clicks.
TEST_F(BottomBtnTest, AButtonWithoutItsChildrenStillSendsItsIndex) {
  engine::Object* bare = engine::Object::Create("bare");
  bare->AddComponent<engine::canvas::Button>();
  auto* b = bare->AddComponent<BottomBtn>();
  Step(1);
  int heard = -1;
  GlobalEventRegistry::Register(EventText::bottomBtnClick, EventOwner(this), MethodTag("heard"),
                                [&heard](int i) { heard = i; });
  bare->GetComponent<engine::canvas::Button>()->Click();
  // Runs past the length of a fade, so a fade step on the missing text, line or icon would show up
  // here.
  Step(14);
  EXPECT_EQ(heard, b->btnIndex);
}

}  // namespace
