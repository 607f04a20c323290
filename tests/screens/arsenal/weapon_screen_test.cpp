/*
 * Checks the arsenal screen: the weapon list, the loadout slots, the bag tabs, the equipment
 * buttons and the hero model. The list is one flat run of children in which headers and weapons
 * share the index, so a test that addresses a weapon by position has to count the headers before
 * it. After changing locks, tests open the screen or send a refresh event before they read the
 * list. Clicks that open another screen are checked by that screen being open and, in most cases,
 * by the data handed to it.
 */
#include <gtest/gtest.h>

#include "arsenal_fixture.h"
#include "engine/assets.h"
#include "screens/arsenal/item_info_mediator.h"
#include "screens/arsenal/main_model_change.h"
#include "screens/arsenal/weapon_mediator.h"
#include "ui_packages/Common.h"
#include "ui_packages/Weapon.h"

using namespace arsenal_test;
using engine::ui::GObject;

namespace {

class WeaponScreenTest : public ArsenalTest {
 protected:
  void SetUp() override { StartProfile(); }
  WeaponMediator* OpenArsenal() { return Open<WeaponMediator>(UINames::WEAPON_UI); }
  Weapon::UI_Weapon* Root(WeaponMediator* m) { return dynamic_cast<Weapon::UI_Weapon*>(m->view()); }
  engine::ui::GList* List(WeaponMediator* m) { return Root(m)->m_weaponList.get(); }
  // Tells headers from weapon cells by type; a weapon cell yields the fixed text <cell>, so a loop
  // can check every row alike.
  std::string Title(WeaponMediator* m, int index) {
    auto* t = dynamic_cast<Weapon::UI_Com_weaponTitle*>(List(m)->GetChildAt(index));
    return t ? t->m_title->text() : "<cell>";
  }
  void SetLocks(bool locked) {
    for (auto* map : {&weapons().m_dicWeaponTuji, &weapons().m_dicWeaponSniper, &weapons().m_dicWeaponMachine})
      for (auto& [id, info] : *map) info.m_isLock = locked;
  }
  // Names of the cells that carry a tutorial name.
  std::vector<std::string> Named(WeaponMediator* m, const std::string& prefix) {
    std::vector<std::string> names;
    for (int i = 0; i < List(m)->numChildren(); ++i)
      if (List(m)->GetChildAt(i)->name().rfind(prefix, 0) == 0) names.push_back(List(m)->GetChildAt(i)->name());
    return names;
  }
};

TEST_F(WeaponScreenTest, TheListGroupsOwnedThenLockedWeapons) {
  // The mixed list has 1 header, 1 owned weapon, 1 header and 17 locked ones, 20 cells in all.
  // With nothing locked the second header disappears, hence -1. With nothing owned the first
  // header stays and the second follows directly at index 1. A locks value of -1 keeps the
  // starting profile.
  const struct { const char* name; int locks; int cells; int lockedHeader; } cases[] = {
      {"mixed", -1, 1 + 1 + 1 + 17, 2}, {"all owned", 0, 1 + 18, -1}, {"none owned", 1, 1 + 1 + 18, 1}};
  for (const auto& c : cases) {
    if (c.locks >= 0) SetLocks(c.locks == 1);
    auto* m = OpenArsenal();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(List(m)->numItems(), c.cells) << c.name;
    EXPECT_EQ(Title(m, 0), "OWNED") << c.name;
    for (int i = 1; i < List(m)->numItems(); ++i)
      EXPECT_EQ(Title(m, i), i == c.lockedHeader ? "LOCKED" : "<cell>") << c.name << " " << i;
    GUIManager::Call(UINames::WEAPON_UI, false);
  }
}

TEST_F(WeaponScreenTest, CellsShowLockStarsAndTheUpgradeNoticeOnlyWhenOwned) {
  // Plenty of gold and parts, so the locked gun's missing notice comes from its lock and not from
  // a shortage.
  SetGold(9000000);
  Hold(501, 50);
  Hold(502, 50);
  Hold(503, 50);
  auto* m = OpenArsenal();
  auto* owned = dynamic_cast<Weapon::UI_Com_weaponItem*>(List(m)->GetChildAt(1));
  auto* locked = dynamic_cast<Weapon::UI_Com_weaponItem*>(List(m)->GetChildAt(3));  // 1102, 4 stars
  ASSERT_TRUE(owned && locked);
  EXPECT_EQ(owned->m_c2->selectedIndex(), 0);
  EXPECT_TRUE(owned->m_levelUpNotice->visible());
  EXPECT_EQ(locked->m_c2->selectedIndex(), 1);
  EXPECT_FALSE(locked->m_levelUpNotice->visible());
  EXPECT_EQ(locked->m_c1->selectedIndex(), 1);
  EXPECT_TRUE(locked->m_star4->visible());
  EXPECT_FALSE(locked->m_star5->visible());
}

// Cells come back from the pool on every refresh; the tutorial's names must
// follow the weapons, not the cells.
TEST_F(WeaponScreenTest, CellNamesStayRightAfterRefreshes) {
  auto* m = OpenArsenal();
  EXPECT_EQ(Named(m, "owenWeapon"), std::vector<std::string>{"owenWeapon0"});
  EXPECT_EQ(Named(m, "lockWeapon1201"), std::vector<std::string>{"lockWeapon1201"});
  // scrollIndex is the child index of the cell named lockWeapon1201, which the scrollView event
  // brings into view. Once 1201 is owned no such cell exists and the index falls back to 0.
  const int lockedIndex = m->scrollIndex;
  EXPECT_EQ(List(m)->GetChildAt(lockedIndex)->name(), "lockWeapon1201");
  GlobalEventRegistry::Send(EventText::scrollView);
  EXPECT_EQ(List(m)->lastScrollTarget(), lockedIndex);

  weapons().weaponUnLock(1201);
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  EXPECT_EQ(Named(m, "owenWeapon"), (std::vector<std::string>{"owenWeapon0", "owenWeapon1"}));
  EXPECT_TRUE(Named(m, "lockWeapon1201").empty());
  EXPECT_EQ(List(m)->GetChildAt(2)->name(), "owenWeapon1");
  EXPECT_EQ(m->scrollIndex, 0);
  GlobalEventRegistry::Send(EventText::scrollView);
  EXPECT_EQ(List(m)->lastScrollTarget(), 0);

  SetLocks(false);
  GlobalEventRegistry::Send(EventText::RefreshRedPoint);
  EXPECT_EQ(Named(m, "owenWeapon").size(), 18u);
  // Child 0 is the header, so the eighteenth weapon is child 18 and has number 17.
  EXPECT_EQ(List(m)->GetChildAt(18)->name(), "owenWeapon17");
}

TEST_F(WeaponScreenTest, AWeaponCellOpensTheInfoOfTheWeaponItShowsNow) {
  auto* m = OpenArsenal();
  List(m)->GetChildAt(3)->SimulateClick();
  Step(5);
  ASSERT_TRUE(GUIManager::isOpen(UINames::WEAPONINFO_UI));
  auto shown = GUIManager::GetMediator(UINames::WEAPONINFO_UI)->data();
  ASSERT_TRUE(shown);
  EXPECT_EQ(std::any_cast<WeaponMediator::WeaponInfo>(shown->weaponData).m_id, 1102);
}

TEST_F(WeaponScreenTest, LoadoutSlotsShowTheEquippedWeaponsOrTheEmptyPage) {
  auto* m = OpenArsenal();
  auto* root = Root(m);
  EXPECT_EQ(root->m_mainGun->m_name->text(), "MAIN");
  EXPECT_EQ(root->m_mainGun->m_c1->selectedIndex(), 0);
  EXPECT_EQ(root->m_mainGun->m_starList->numItems(), 3);
  EXPECT_EQ(root->m_subGun->m_c1->selectedIndex(), 1);
  // Clicked before the main gun, since afterwards the info screen would be open anyway.
  root->m_subGun->SimulateClick();  // empty slot: nothing opens
  EXPECT_FALSE(GUIManager::isOpen(UINames::WEAPONINFO_UI));
  root->m_mainGun->SimulateClick();
  EXPECT_TRUE(GUIManager::isOpen(UINames::WEAPONINFO_UI));
}

TEST_F(WeaponScreenTest, BagTabsShowTheirBagsAndFollowSales) {
  Hold(501, 4);
  auto* m = OpenArsenal();
  auto* root = Root(m);
  EXPECT_EQ(root->m_bagList->numItems(), 0);
  root->m_bagTabCom->m_itemTab->SimulateClick();
  EXPECT_EQ(m->selectTab, 1);
  EXPECT_EQ(root->m_c1->selectedIndex(), 1);
  EXPECT_EQ(root->m_bagTitle->m_title->text(), "Props");
  ASSERT_EQ(root->m_bagList->numItems(), 2);  // 401 and 402
  auto* first = dynamic_cast<Common::UI_Com_bagItem*>(root->m_bagList->GetChildAt(0));
  EXPECT_EQ(first->m_count->text(), "3");
  root->m_bagTabCom->m_partTab->SimulateClick();
  EXPECT_EQ(root->m_bagTitle->m_title->text(), "Gun Parts");
  ASSERT_EQ(root->m_bagList->numItems(), 1);
  EXPECT_EQ(dynamic_cast<Common::UI_Com_bagItem*>(root->m_bagList->GetChildAt(0))->m_c1->selectedIndex(), 1);

  root->m_bagTabCom->m_itemTab->SimulateClick();
  // The sale takes 402's cell out of the tab being shown, with no further click, and leaves 401's.
  items().sell(2, 402);
  EXPECT_EQ(root->m_bagList->numItems(), 1);

  // GoWeapon returns to the first tab, which shows no bag, so the bag list empties.
  GlobalEventRegistry::Send(EventText::GoWeapon);
  EXPECT_EQ(m->selectTab, 0);
  EXPECT_EQ(root->m_c1->selectedIndex(), 0);
  EXPECT_EQ(root->m_bagList->numItems(), 0);
}

TEST_F(WeaponScreenTest, ABagCellOpensItsItemWithTheTab) {
  auto* m = OpenArsenal();
  Root(m)->m_bagTabCom->m_itemTab->SimulateClick();
  Root(m)->m_bagList->GetChildAt(1)->SimulateClick();
  Step(5);
  auto* info = dynamic_cast<ItemInfoMediator*>(GUIManager::GetMediator(UINames::ITEMINFO_UI));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->itemId, 402);
  EXPECT_EQ(info->data()->mainIndex, 1);
}

// A profile that never stored equipment values holds 0s: level 1 is shown.
TEST_F(WeaponScreenTest, EquipmentButtonsShowSavedLevelsAndSurviveAnEmptyProfile) {
  // A stored value is the piece id * 1000 plus its level: 201003 is piece 201 at level 3.
  profile().P_playerData.m_equipID = {201003, 0, 0, 0, 0};
  auto* m = OpenArsenal();
  EXPECT_EQ(Root(m)->m_glassBtn->title(), "Lv.3");
  EXPECT_EQ(Root(m)->m_armorBtn->title(), "Lv.1");
  ASSERT_EQ(m->m_equipDatas.size(), 5u);
  Root(m)->m_shoseBtn->SimulateClick();
  Step(5);
  ASSERT_TRUE(GUIManager::isOpen(UINames::EQUIPINFO_UI));
  auto piece = std::any_cast<std::shared_ptr<EquipUIData>>(GUIManager::GetMediator(UINames::EQUIPINFO_UI)->data()->equipData);
  // The piece does not depend on the stored value, which is 0 here, so a profile without saved
  // equipment still opens 204.
  EXPECT_EQ(piece->m_mainData.m_id, 204);
}

TEST_F(WeaponScreenTest, TheHeroIdlesFirstAfterFiveSecondsThenEveryFifteenToTwentyFive) {
  std::vector<std::string> got;
  GlobalEventRegistry::Register(EventText::SetAniTrigger, EventOwner(this), "idle",
                                [&](std::string s) { got.push_back(s); });
  OpenArsenal();
  // 60 steps make one second, so this is 4 seconds in, before the first idle at 5.
  Step(60 * 4);
  EXPECT_TRUE(got.empty());
  Step(60 * 2);
  ASSERT_EQ(got, std::vector<std::string>{"show"});
  // The first idle came at about 5 seconds, so the second falls between 20 and 30 after opening.
  // At 20 seconds there is still one; at 32 there are two, and a third cannot come before 35.
  Step(60 * 14);
  EXPECT_EQ(got.size(), 1u);
  Step(60 * 12);
  EXPECT_EQ(got.size(), 2u);
}

}  // namespace

namespace {

// The addressed hero model arrives after the screen was built and is hosted in
// the model graph, holding the main gun in the shown hero's hand.
TEST_F(WeaponScreenTest, TheHeroModelIsHostedWithTheMainGun) {
  // Held back, the prefab cannot finish loading, so the screen is built first and obj() is still
  // null. Releasing it lets the load complete within the next two steps.
  engine::Assets::Hold("Assets/Res/UI/MainUIPlayerModel2.prefab");
  WeaponMediator* m = OpenArsenal();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->obj(), nullptr);
  engine::Assets::Unhold("Assets/Res/UI/MainUIPlayerModel2.prefab");
  Step(2);
  ASSERT_NE(m->obj(), nullptr);
  EXPECT_EQ(Root(m)->m_heroModel->nativeObject(), m->obj());
  const engine::Transform& first = m->obj()->children().front()->transform();
  EXPECT_EQ(first.localScale(), glm::vec3(290));
  EXPECT_NEAR(first.localPosition().y, -315.67f, 1e-4);
  auto* model = m->obj()->GetComponentInChildren<MainModelChange>(true);
  ASSERT_NE(model, nullptr);
  ASSERT_NE(model->gun(), nullptr);
  EXPECT_EQ(model->selectGun, MainGunModel());
  // With a real gun in hand the placeholder must be hidden, or both would be active together.
  EXPECT_FALSE(model->placeholder()->activeSelf());
  EXPECT_EQ(Root(m)->m_bg1->displayObject()->transform().localPosition().z, 200);
  EXPECT_EQ(Root(m)->m_bg2->displayObject()->transform().localPosition().z, 142);
}

}  // namespace
