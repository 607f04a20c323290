/*
 * Checks the loaded UI packages against the screen keys in UINames. The fixture adds the package
 * of each key, Root builds a screen's root component from its key, and the tests then look into
 * that object tree. One test builds the roots and exported items, a table of paths checks the kind
 * of nested children, another test compares typed fields with positions, and a last table clicks
 * tab buttons. The generated classes have to be bound before objects are created, which the base
 * fixture does in its constructor.
 */
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "screen_fixture.h"
#include "support/case_names.h"
#include "ui_packages/Battle.h"
#include "ui_packages/Common.h"
#include "ui_packages/EquipInfo.h"
#include "ui_packages/GameFail.h"
#include "ui_packages/GameGuide.h"
#include "ui_packages/GameSuccess.h"
#include "ui_packages/Hall.h"
#include "ui_packages/HeroInfo.h"
#include "ui_packages/Mission.h"
#include "ui_packages/ReadyBattle.h"
#include "ui_packages/UpgradeInfo.h"
#include "ui_packages/Weapon.h"
#include "ui_packages/WeaponInfo.h"

using namespace screen_test;
using namespace engine::ui;

namespace {

// The package name of a screen key ("Assets/FGUI/Res/Hall" -> "Hall").
std::string PackageOf(const FGUIKey& k) { return k.packageName.substr(k.packageName.find_last_of('/') + 1); }

// The ScreenTest constructor runs before this one, so the classes are bound and the Common package
// is loaded by the time further packages are added here.
class PackagesTest : public ScreenTest {
 protected:
  PackagesTest() {
    // Lookup goes by the short package name while adding takes the full path. The check keeps a
    // package that is already registered, as Common may be, from being added a second time.
    for (const FGUIKey* k : UINames::All())
      if (!UIPackage::GetByName(PackageOf(*k))) UIPackage::AddPackage(k->packageName);
  }
  // A screen's root component has the same name as its package, so the short name is passed twice:
  // the Hall key asks for item "Hall" of package "Hall". The result is null when nothing could be
  // built, which callers must assert before using it.
  GComponent* Root(const FGUIKey& k) {
    GObject* o = UIPackage::CreateObject(PackageOf(k), PackageOf(k));
    return o ? o->asCom() : nullptr;
  }
};

TEST_F(PackagesTest, EveryScreenRootIsItsBoundClassAndEveryExportedItemBuilds) {
  for (const FGUIKey* k : UINames::All()) {
    // One test walks through all screens, so the trace puts the key of the current one into a
    // failure message.
    SCOPED_TRACE(k->key);
    UIPackage* pkg = UIPackage::GetByName(PackageOf(*k));
    // A failed ASSERT leaves the whole test, so later screens go unchecked, while a failed EXPECT
    // below lets the loop go on.
    ASSERT_NE(pkg, nullptr);
    GComponent* root = Root(*k);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(UIObjectFactory::HasExtension(UIPackage::GetItemURL(pkg->name(), pkg->name())));
    // typeid of the dereferenced pointer gives the dynamic type. The line before shows that a
    // class is registered for the root, this one that the object was really built as something
    // other than the plain base.
    EXPECT_NE(typeid(*root), typeid(GComponent));  // a generated UI_ class
    for (const PackageItem& item : pkg->items()) {
      // Items without the exported flag are skipped, since the test only demands that exported
      // ones can be created by name.
      if (!item.description["exported"].asBool()) continue;
      SCOPED_TRACE(item.name);
      // Starting from null means that a throwing CreateObject also fails the null check below
      // instead of leaving the pointer unset.
      GObject* o = nullptr;
      EXPECT_NO_THROW(o = UIPackage::CreateObject(pkg->name(), item.name));
      EXPECT_NE(o, nullptr);
      EXPECT_TRUE(UIObjectFactory::HasExtension(item.url()));
    }
  }
}

// A child reached by name from a screen's root, with the kind the screens read.
struct ChildCase {
  const FGUIKey* key;
  // Dots separate the levels below the root: "hpBtn.cd" is the child cd inside the child hpBtn.
  const char* path;
  std::function<bool(GObject*)> isKind;
  friend void PrintTo(const ChildCase& c, std::ostream* os) { *os << c.key->key << ":" << c.path; }
};

// Turns a type into a runtime predicate, so cases for different classes fit in one table. The
// dynamic_cast also accepts classes derived from T, and a null object gives false.
template <class T>
std::function<bool(GObject*)> Is() {
  return [](GObject* o) { return dynamic_cast<T*>(o) != nullptr; };
}

// Each case runs as its own test with a new fixture and builds its own root, so cases don't share
// a tree.
class PackageChildren : public PackagesTest, public ::testing::WithParamInterface<ChildCase> {};

TEST_P(PackageChildren, ChildNamedByTheScreenIsFoundWithItsKind) {
  const auto& c = GetParam();
  GComponent* root = Root(*c.key);
  ASSERT_NE(root, nullptr);
  GObject* child = root->GetChildByPath(c.path);
  // This has to stop the test on null, because typeid in the message below would throw on a
  // dereferenced null pointer.
  ASSERT_NE(child, nullptr) << c.path;
  EXPECT_TRUE(c.isKind(child)) << c.path << " is " << typeid(*child).name();
}

// The paths reach from direct children down to four levels. The last argument makes the test name
// from key and path; gtest rejects dots in names, so the path goes through NamePart, and a
// repeated pair of key and path would clash.
INSTANTIATE_TEST_SUITE_P(
    Screens, PackageChildren,
    ::testing::Values(
        ChildCase{&UINames::BATTLE_UI, "bossHPProg", Is<GProgressBar>()},
        ChildCase{&UINames::BATTLE_UI, "battleTopCom.timeCountDown", Is<GTextField>()},
        ChildCase{&UINames::BATTLE_UI, "mainGunCom.gunIcon", Is<GLoader>()},
        ChildCase{&UINames::BATTLE_UI, "hpBtn.cd", Is<GProgressBar>()},
        ChildCase{&UINames::BATTLE_UI, "rightArrowBtn.n3", Is<GImage>()},
        ChildCase{&UINames::BATTLE_UI, "fireCrosshairCom", Is<Battle::UI_Com_fireCrosshair>()},
        ChildCase{&UINames::READYBATTLE_UI, "buyItemsCom.buyHPCom", Is<Common::UI_Com_buyHP>()},
        ChildCase{&UINames::READYBATTLE_UI, "buyItemsCom.buyAirbombCom.airBombBuyBtn", Is<GButton>()},
        ChildCase{&UINames::READYBATTLE_UI, "startTargetCom.target3", Is<GTextField>()},
        ChildCase{&UINames::GAMESUCCESS_UI, "rewardList", Is<GList>()},
        ChildCase{&UINames::GAMESUCCESS_UI, "target2", Is<Common::UI_Com_target>()},
        ChildCase{&UINames::GAMESUCCESS_UI, "successTitleCom.titleBg.titleBG2.levelNum", Is<GTextField>()},
        ChildCase{&UINames::GAMESUCCESS_UI, "egdCom.expProgduan", Is<GProgressBar>()},
        ChildCase{&UINames::GAMESUCCESS_UI, "successTitleCom.effectStar3", Is<GGraph>()},
        ChildCase{&UINames::GAMEFAIL_UI, "failTopCom.failTitle.mapName", Is<GTextField>()},
        ChildCase{&UINames::GAMEFAIL_UI, "btnCom.reviveBtn", Is<GButton>()},
        ChildCase{&UINames::GAMELEVELUP_UI, "levelUpInfoCom.coolingNew", Is<GTextField>()},
        ChildCase{&UINames::GETREWARD_UI, "getRewardScaleCom.getRewardCom.rewardList", Is<GList>()},
        ChildCase{&UINames::MISSION_UI, "missionTab.mainBtn.redPoint", Is<GImage>()},
        ChildCase{&UINames::POPINFO_UI, "popComScale.popInfoCom.buyBtn", Is<GButton>()},
        ChildCase{&UINames::BUYITEMPOP_UI, "buyItemCom.buyAirBombCom", Is<Common::UI_Com_buyAirbomb>()},
        ChildCase{&UINames::GUIDE_UI, "guideRoot.window", Is<GGraph>()},
        ChildCase{&UINames::GUIDE_UI, "dialogCom.content", Is<GTextField>()},
        ChildCase{&UINames::WEAPON_UI, "mainGun.starList", Is<GList>()},
        ChildCase{&UINames::WEAPON_UI, "glovesBtn.canLevelUp", Is<GImage>()},
        ChildCase{&UINames::WEAPON_UI, "bagTabCom.bulletTab", Is<GButton>()},
        ChildCase{&UINames::WEAPONINFO_UI, "attributeScaleCom.attributeCom.buyBtn", Is<Common::UI_Btn_commonB3>()},
        ChildCase{&UINames::WEAPONINFO_UI, "changeWeaponScaleCom.changeWeaponCom.subItem",
                  Is<Weapon::UI_Com_weaponItem>()},
        ChildCase{&UINames::UPGRADEINFO_UI, "upgradeInfoScaleCom.upgradeInfoCom.partTabCom.partBtn7.partIcon",
                  Is<GLoader>()},
        ChildCase{&UINames::EQUIPINFO_UI, "equipInfoScaleCom.equipInfoCom.levelUpBtn.cost", Is<GTextField>()},
        ChildCase{&UINames::EQUIPINFO_UI, "equipInfoScaleCom.equipInfoCom.consumeList", Is<GList>()},
        ChildCase{&UINames::ITEMINFO_UI, "sellInfoScaleCom.sellInfoCom.item", Is<Common::UI_Com_reward>()},
        ChildCase{&UINames::ITEMINFO_UI, "itemInfoScaleCom.itemInfoCom.useBtn", Is<GButton>()},
        ChildCase{&UINames::HEROINFO_UI, "heroModel", Is<GGraph>()},
        ChildCase{&UINames::HEROINFO_UI, "infoTCom.infoCom.failres", Is<GTextField>()}),
    [](const auto& i) { return i.param.key->key + "_" + testing_support::NamePart(i.param.path); });

// Compares generated fields with children, controllers and transitions fetched by position. The
// comparisons are by pointer, so both sides must be the very same object. Each dynamic_cast gives
// null both for a root that wasn't built and for one of another class, so the one assertion after
// it covers both.
TEST_F(PackagesTest, TypedFieldsFollowTheIndicesOfTheScreens) {
  auto* battle = dynamic_cast<Battle::UI_Battle*>(Root(UINames::BATTLE_UI));
  ASSERT_NE(battle, nullptr);
  EXPECT_EQ(battle->m_battleFade.get(), battle->GetChildAt(20));
  EXPECT_EQ(battle->m_subGunCom.get(), battle->GetChildAt(13));
  // A button's own controller comes first: c1 and c2 of the gun button are 1 and 2.
  auto* gun = battle->m_mainGunCom.get();
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->m_c1, gun->GetControllerAt(1));
  EXPECT_EQ(gun->m_c2->name(), "c2");
  // Indices count from zero, so t3 is expected to be the fourth transition.
  EXPECT_EQ(battle->m_battleTopCom.get()->m_t3, battle->m_battleTopCom.get()->GetTransitionAt(3));
  EXPECT_EQ(battle->m_headshotCom.get()->m_c1->pageCount(), 8);

  // Shared widgets inside screen packages are built as their generated class.
  auto* ready = dynamic_cast<ReadyBattle::UI_ReadyBattle*>(Root(UINames::READYBATTLE_UI));
  ASSERT_NE(ready, nullptr);
  auto* hp = ready->m_buyItemsCom.get()->m_buyHPCom.get();
  ASSERT_NE(hp, nullptr);
  EXPECT_NE(hp->m_medicalCount.get(), nullptr);
  EXPECT_NE(hp->m_medicalBuyBtn.get(), nullptr);

  // In the arsenal's equipment button the transition at index 0 is t1.
  auto* weapon = dynamic_cast<Weapon::UI_Weapon*>(Root(UINames::WEAPON_UI));
  ASSERT_NE(weapon, nullptr);
  auto* equip = weapon->m_armorBtn.get();
  EXPECT_EQ(equip->m_t1, equip->GetTransitionAt(0));
  // The number in a name is not a position: here t0 sits at index 1 and t1 at index 0, so code
  // that plays a transition by index must go by the order in the package.
  EXPECT_EQ(equip->m_t0, equip->GetTransitionAt(1));
  // A list's defaultItem is the URL of the item it creates for its rows, so equality with the
  // class's URL ties the rows to that generated class.
  EXPECT_EQ(weapon->m_weaponList.get()->defaultItem, Weapon::UI_Com_weaponItem::URL);
  EXPECT_EQ(weapon->m_bagList.get()->defaultItem, Common::UI_Com_bagItem::URL);

  auto* success = dynamic_cast<GameSuccess::UI_GameSuccess*>(Root(UINames::GAMESUCCESS_UI));
  ASSERT_NE(success, nullptr);
  auto* title = success->m_successTitleCom.get();
  // Another case where name and position differ: tstar3 is at index 4.
  EXPECT_EQ(title->m_tstar3, title->GetTransitionAt(4));
  EXPECT_EQ(success->m_rewardList.get()->defaultItem, Common::UI_Com_reward::URL);

  auto* fail = dynamic_cast<GameFail::UI_GameFail*>(Root(UINames::GAMEFAIL_UI));
  ASSERT_NE(fail, nullptr);
  EXPECT_EQ(fail->m_btnCom.get()->m_c1->pageCount(), 3);

  auto* guide = dynamic_cast<GameGuide::UI_GameGuide*>(Root(UINames::GUIDE_UI));
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->m_c1->pageCount(), 3);
  EXPECT_NE(guide->m_dialogCom.get()->m_t0, nullptr);

  auto* upgrade = dynamic_cast<UpgradeInfo::UI_UpgradeInfo*>(Root(UINames::UPGRADEINFO_UI));
  ASSERT_NE(upgrade, nullptr);
  auto* info = upgrade->m_upgradeInfoScaleCom.get()->m_upgradeInfoCom.get();
  EXPECT_NE(info->m_levelUpBtn.get()->m_currency.get(), nullptr);
  // Seven pages have the indices 0 to 6, which fits the tab case further down that expects
  // partBtn5 to select page 4.
  EXPECT_EQ(info->m_partTabCom.get()->m_c1->pageCount(), 7);

  auto* hall = dynamic_cast<Hall::UI_Hall*>(Root(UINames::HALL_UI));
  ASSERT_NE(hall, nullptr);
  auto* box = hall->m_levelBoxCom.get()->m_awardBoxBtn.get();
  ASSERT_NE(box, nullptr);
  // Controllers and transitions are numbered separately, so c1 is at index 1 while t0 is at index
  // 0.
  EXPECT_EQ(box->m_c1, box->GetControllerAt(1));
  EXPECT_EQ(box->m_t0, box->GetTransitionAt(0));

  auto* hero = dynamic_cast<HeroInfo::UI_HeroInfo*>(Root(UINames::HEROINFO_UI));
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->m_herosCom.get()->m_tomCom.get(), hero->m_herosCom.get()->GetChildAt(1));
}

struct TabCase {
  const FGUIKey* key;
  const char* tabs;    // the component holding the controller c1
  const char* button;  // a tab button in it
  // Zero-based page that c1 must show after the click.
  int page;
  friend void PrintTo(const TabCase& c, std::ostream* os) { *os << c.key->key << ":" << c.button; }
};

class PackageTabs : public PackagesTest, public ::testing::WithParamInterface<TabCase> {};

// Goes through a click on the button instead of setting the controller, so it tests the link
// between them in both directions: the controller moves to the page, and the button ends up
// selected.
TEST_P(PackageTabs, ClickingATabButtonSelectsItsPage) {
  const auto& c = GetParam();
  GComponent* root = Root(*c.key);
  ASSERT_NE(root, nullptr);
  auto* tabs = root->GetChildByPath(c.tabs)->asCom();
  ASSERT_NE(tabs, nullptr);
  auto* button = dynamic_cast<GButton*>(tabs->GetChild(c.button));
  ASSERT_NE(button, nullptr);
  button->FireClick(false, true);
  EXPECT_EQ(tabs->GetController("c1")->selectedIndex(), c.page);
  EXPECT_TRUE(button->selected());
}

// The expected pages are all above 0, so a click without effect can't pass on a controller that
// starts at page 0. The button names are plain identifiers and go into the test name unchanged.
INSTANTIATE_TEST_SUITE_P(
    Screens, PackageTabs,
    ::testing::Values(TabCase{&UINames::MISSION_UI, "missionTab", "mainBtn", 1},
                      TabCase{&UINames::WEAPON_UI, "bagTabCom", "medalTab", 3},
                      TabCase{&UINames::WEAPONINFO_UI, "attributeScaleCom.attributeCom.attributeTab", "maxTab", 1},
                      TabCase{&UINames::UPGRADEINFO_UI, "upgradeInfoScaleCom.upgradeInfoCom.partTabCom", "partBtn5", 4},
                      TabCase{&UINames::HEROINFO_UI, "infoTCom.infoCom", "recordBtn", 1}),
    [](const auto& i) { return i.param.key->key + "_" + std::string(i.param.button); });

}  // namespace
