/*
 * Opens the weapon info screen on a weapon record and checks its attack, stat rows, action page,
 * price and slot picker. Expected attack values are computed from the config tables, so they
 * follow the data. Two tests open the arsenal first, because a purchase or an equip made here must
 * also redraw the list or the slots beneath. Locks and slots are shared through the weapon manager
 * and the profile, so tests with several cases must allow for what earlier cases changed.
 */
#include <gtest/gtest.h>

#include "arsenal_fixture.h"
#include "config/config_manager.h"
#include "screens/arsenal/weapon_info_mediator.h"
#include "screens/arsenal/weapon_mediator.h"
#include "ui_packages/Common.h"
#include "ui_packages/Weapon.h"
#include "ui_packages/WeaponInfo.h"

using namespace arsenal_test;

namespace {

class WeaponInfoTest : public ArsenalTest {
 protected:
  // The screen opens over the arsenal, whose package holds its slot cells.
  void SetUp() override {
    StartProfile();
    engine::ui::UIPackage::AddPackage("Assets/FGUI/Res/Weapon");
  }
  WeaponInfoMediator* OpenInfo(std::int32_t id) {
    auto data = std::make_shared<ProxyData>();
    data->weaponData = *weapons().FindWeapon(id);
    return Open<WeaponInfoMediator>(UINames::WEAPONINFO_UI, data);
  }
  WeaponInfo::UI_WeaponInfo* Root(WeaponInfoMediator* m) { return dynamic_cast<WeaponInfo::UI_WeaponInfo*>(m->view()); }
  WeaponInfo::UI_Com_weaponInfo* Info(WeaponInfoMediator* m) { return Root(m)->m_attributeScaleCom->m_attributeCom.get(); }
  WeaponInfo::UI_Com_attributeItem* Row(WeaponInfoMediator* m, int i) {
    return dynamic_cast<WeaponInfo::UI_Com_attributeItem*>(Info(m)->m_attributeList->GetChildAt(i));
  }
  static int PartCell(std::int32_t rowId, const char* column) {
    return config::tables::wpn_parts::Instance().getIntById(std::to_string(rowId), column);
  }
  // wpn_combat plus the parts' wpn_combat_add, every part at `level`.
  static int Attack(std::int32_t w, int level) {
    int sum = config::tables::wpnConfig::Instance().getIntById(std::to_string(w), "wpn_combat");
    // Part rows are numbered weapon * 1000 + part * 100 + level: the barrel of 1101 at level 40 is
    // row 1101140.
    for (int p = 1; p <= 7; ++p) sum += PartCell(w * 1000 + p * 100 + level, "wpn_combat_add");
    return sum;
  }
};

TEST_F(WeaponInfoTest, AttackAndStatRowsInBothCompareModes) {
  auto* m = OpenInfo(1101);
  auto* info = Info(m);
  EXPECT_EQ(info->m_name->text(), "M4A1");
  EXPECT_EQ(info->m_atk->text(), std::to_string(Attack(1101, 1)));
  ASSERT_EQ(info->m_attributeList->numItems(), 8);
  EXPECT_EQ(Row(m, 0)->m_name->text(), "Damage");
  EXPECT_EQ(Row(m, 1)->m_value1->text(), "10.0%");  // penetrate 0.1, no bonus at level 1
  EXPECT_EQ(Row(m, 2)->m_value1->text(), "5.0%");
  EXPECT_EQ(Row(m, 4)->m_value1->text(), "30");     // clip: a whole number
  EXPECT_EQ(Row(m, 6)->m_value1->text(), "0.80");   // precision: two decimals
  // The texts are checked at once, but the bars only after 30 steps, which gives them time to
  // reach their value.
  Step(30);
  const auto row1 = m->RowValues(1);
  EXPECT_NEAR(Row(m, 1)->m_valueProg->value(), row1.current / row1.maximum * 100, 1e-3);

  info->m_attributeTab->m_maxTab->SimulateClick();
  EXPECT_EQ(weapons().m_compareModel, WeaponDataManager::WEAPONCOMPAREMAX);
  EXPECT_EQ(info->m_atk->text(), std::to_string(Attack(1101, 40)));
  EXPECT_EQ(Row(m, 1)->m_value1->text(), "49.0%");  // 0.1 + 0.39 at level 40
  Step(30);
  EXPECT_DOUBLE_EQ(Row(m, 1)->m_valueProg->value(), 100);

  // The mode outlasts the screen.
  GUIManager::Call(UINames::WEAPONINFO_UI, false);
  // The compare mode lives in the weapon manager, so it is still set when a new screen opens.
  m = OpenInfo(1101);
  EXPECT_EQ(Info(m)->m_atk->text(), std::to_string(Attack(1101, 40)));
  EXPECT_TRUE(Info(m)->m_attributeTab->m_maxTab->selected());
  Info(m)->m_attributeTab->m_attributeTab->SimulateClick();
  EXPECT_EQ(Info(m)->m_atk->text(), std::to_string(Attack(1101, 1)));
}

TEST_F(WeaponInfoTest, BarsStayWithinTheirRange) {
  using R = WeaponInfoMediator::Row;
  // The bar is current / maximum * 100, held between 0 and 100: 12 of 10 stops at 100 and -1 of 10
  // at 0. A maximum of 0 cannot be divided by: 0 of 0 counts as full, 3 of 0 as empty.
  const struct { R row; double bar; } cases[] = {
      {{5, 10}, 50}, {{10, 10}, 100}, {{12, 10}, 100}, {{0, 0}, 100}, {{3, 0}, 0}, {{-1, 10}, 0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(WeaponInfoMediator::BarValue(c.row), c.bar) << c.row.current << "/" << c.row.maximum;
}

TEST_F(WeaponInfoTest, ActionPagesFollowTheWeaponsState) {
  weapons().weaponUnLock(1103);  // takes the empty sub slot
  weapons().weaponUnLock(1104);
  // Page 2 is a gun in a slot, 1 an owned gun in none, 0 a locked gun with a price, 3 a locked gun
  // obtained some other way. The order of the unlocks decides the pages of 1103 and 1104: the
  // first fills the sub slot, so the second finds none free.
  const struct { std::int32_t id; int page; const char* notice; } cases[] = {
      {1101, 2, ""}, {1103, 2, ""}, {1104, 1, ""}, {1201, 0, ""}, {1102, 3, "Vip package get"}, {1301, 3, "Sign-in reward"}};
  for (const auto& c : cases) {
    auto* m = OpenInfo(c.id);
    EXPECT_EQ(Info(m)->m_c1->selectedIndex(), c.page) << c.id;
    if (c.page == 3) {
      EXPECT_EQ(Info(m)->m_notice->text(), c.notice) << c.id;
    }
    GUIManager::Call(UINames::WEAPONINFO_UI, false);
  }
}

// Goods 107 (weapon 1201) costs 99 diamonds; with VIP 79.2, charged as 79.
TEST_F(WeaponInfoTest, TheShownPriceIsThePriceCharged) {
  // The VIP discount reaches the diamond price only: 1104 costs 9000 gold either way.
  const struct { bool vip; std::int32_t id; const char* cost; const char* icon; } cases[] = {
      {false, 1201, "99", "ui://ee4hz1whkmdpd"}, {true, 1201, "79", "ui://ee4hz1whkmdpd"},
      {false, 1104, "9000", "ui://ee4hz1whkmdpe"}, {true, 1104, "9000", "ui://ee4hz1whkmdpe"}};
  for (const auto& c : cases) {
    VipManage::GetInstance().SetIsBuyVip(c.vip);
    // Fresh balances for each case, so the drop in diamonds or gold is the price of this one
    // purchase.
    SetGold(20000);
    SetDiamonds(500);
    auto* m = OpenInfo(c.id);
    auto* buy = Info(m)->m_buyBtn.get();
    EXPECT_EQ(buy->m_cost->text(), c.cost) << c.id << " vip " << c.vip;
    EXPECT_EQ(buy->m_currency->url(), c.icon);
    // Comparing with a std::string compares the text; two plain char pointers would compare
    // addresses.
    const bool diamonds = c.icon == std::string("ui://ee4hz1whkmdpd");
    buy->SimulateClick();
    EXPECT_FALSE(weapons().FindWeapon(c.id)->m_isLock);
    EXPECT_EQ(diamonds ? 500 - profile().Diamonds() : 20000 - profile().GoldMoney(), std::stoi(c.cost));
    GUIManager::Call(UINames::WEAPONINFO_UI, false);
    // 1201 and 1104 each come up twice, so the gun just bought is locked again for its next case.
    // Both maps are searched, and a map without the id stays unchanged.
    for (auto* map : {&weapons().m_dicWeaponTuji, &weapons().m_dicWeaponSniper})
      if (auto it = map->find(c.id); it != map->end()) it->second.m_isLock = true;
  }
}

TEST_F(WeaponInfoTest, ALockedWeaponBoughtMovesToTheOwnedGroupOfTheArsenal) {
  SetDiamonds(100);
  auto* arsenal = Open<WeaponMediator>(UINames::WEAPON_UI);
  auto* list = dynamic_cast<Weapon::UI_Weapon*>(arsenal->view())->m_weaponList.get();
  // Scrolled down beforehand, so that a rebuild that jumps to the top would show in the last
  // check.
  list->scrollPane()->SetCurrentPageY(3, false);
  auto* m = OpenInfo(1201);
  Info(m)->m_buyBtn->SimulateClick();
  EXPECT_EQ(profile().Diamonds(), 1);
  EXPECT_EQ(Info(m)->m_c1->selectedIndex(), 2);  // bought into the empty sub slot
  ASSERT_EQ(arsenal->haveWeapons.size(), 2u);
  EXPECT_EQ(arsenal->haveWeapons[1].m_id, 1201);
  // Child 0 is the header and child 1 is 1101, so the second owned weapon is child 2 and is
  // numbered 1.
  EXPECT_EQ(list->GetChildAt(2)->name(), "owenWeapon1");
  EXPECT_EQ(list->scrollPane()->currentPageY(), 3);  // the scroll position stays
}

TEST_F(WeaponInfoTest, APurchaseShortOfDiamondsLeavesTheWeaponLocked) {
  SetDiamonds(50);
  auto* m = OpenInfo(1201);
  Info(m)->m_buyBtn->SimulateClick();
  EXPECT_TRUE(weapons().FindWeapon(1201)->m_isLock);
  EXPECT_EQ(profile().Diamonds(), 50);
  EXPECT_EQ(Info(m)->m_c1->selectedIndex(), 0);
}

TEST_F(WeaponInfoTest, EquippingPutsTheGunIntoTheChosenSlot) {
  // Order matters: 1102 takes the empty sub slot, so 1201 is owned but in no slot and can be
  // equipped.
  weapons().weaponUnLock(1102);  // into the empty sub slot
  weapons().weaponUnLock(1201);
  auto* arsenal = Open<WeaponMediator>(UINames::WEAPON_UI);
  auto* m = OpenInfo(1201);
  EXPECT_EQ(Info(m)->m_c1->selectedIndex(), 1);
  Info(m)->m_equipBtn->SimulateClick();
  EXPECT_EQ(Root(m)->m_c1->selectedIndex(), 1);
  auto* picker = Root(m)->m_changeWeaponScaleCom->m_changeWeaponCom.get();
  EXPECT_EQ(picker->m_mainItem->m_icon->url(), config::tables::wpnConfig::Instance().getById("1101", "wpn_config"));
  EXPECT_EQ(picker->m_subItem->m_c1->selectedIndex(), 1);  // 1102: four stars
  picker->m_subItem->SimulateClick();
  EXPECT_EQ(profile().GetSecondWeaponIDs(), 1201001);
  EXPECT_EQ(Root(m)->m_c1->selectedIndex(), 0);
  EXPECT_EQ(Info(m)->m_c1->selectedIndex(), 2);
  auto* arsenalRoot = dynamic_cast<Weapon::UI_Weapon*>(arsenal->view());
  EXPECT_EQ(arsenalRoot->m_subGun->m_weaponIcon->url(), config::tables::wpnConfig::Instance().getById("1201", "wpn_config"));

  // A gun already in a slot is refused: the picker stays open.
  Info(m)->m_equipBtn->SimulateClick();
  picker->m_mainItem->SimulateClick();
  EXPECT_EQ(profile().GetFirstWeaponIDs(), 1101001);
  EXPECT_EQ(Root(m)->m_c1->selectedIndex(), 1);
  Root(m)->m_bgBtn2->SimulateClick();
  EXPECT_EQ(Root(m)->m_c1->selectedIndex(), 0);
}

TEST_F(WeaponInfoTest, RefreshWeaponInfoRedrawsAnOpenScreen) {
  auto* m = OpenInfo(1101);
  const std::string before = Info(m)->m_atk->text();
  weapons().AddPartLevel(1101, 0, 5);
  // The level change alone leaves the screen as it was; it is the event that redraws it.
  EXPECT_EQ(Info(m)->m_atk->text(), before);
  GlobalEventRegistry::Send(EventText::RefreshWeaponInfo);
  // The parts stay at level 1 except the barrel, whose share is swapped for its level 6 row: index
  // 0 is the barrel, and 1 + 5 gives 6.
  const int combat = Attack(1101, 1) - PartCell(1101101, "wpn_combat_add") + PartCell(1101106, "wpn_combat_add");
  EXPECT_EQ(Info(m)->m_atk->text(), std::to_string(combat));
  EXPECT_EQ(Row(m, 1)->m_value1->text(), "15.0%");  // 0.1 + 0.05 at level 6
}

TEST_F(WeaponInfoTest, UpgradeOpensThePartScreenOfTheWeapon) {
  weapons().weaponUnLock(1102);
  auto* m = OpenInfo(1102);
  Info(m)->m_upgradeBtn->SimulateClick();
  Step(5);
  ASSERT_TRUE(GUIManager::isOpen(UINames::UPGRADEINFO_UI));
  EXPECT_EQ(GUIManager::GetMediator(UINames::UPGRADEINFO_UI)->data()->mainIndex, 1102);
}

}  // namespace
