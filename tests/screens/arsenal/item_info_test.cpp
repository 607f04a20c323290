/*
 * Drives the item screen: its labels and button sets, the sell panel, and how it follows the
 * inventory while open. OpenItem hands over an entry with the count held at that moment; later
 * counts reach the screen through inventory changes it listens to. A sale runs from the count
 * buttons through the confirm button to the inventory and the gold, then returns to the info page,
 * or closes the screen when none are left. The table rows are replaced before StartProfile loads
 * them.
 */
#include <gtest/gtest.h>

#include "arsenal_fixture.h"
#include "screens/arsenal/item_info_mediator.h"
#include "ui_packages/ItemInfo.h"

using namespace arsenal_test;

namespace {

class ItemInfoTest : public ArsenalTest {
 protected:
  // Items 401 (no use, buy 5), 402 (both), 403 (use only) and 701 (neither), each sold at 40.
  void SetUp() override {
    UseTables("items", {"401,1,0,Grenade,Grenade description,item_grenade,40,-1,5,1,w",
                        "402,1,0,Kit,d,item_kit,40,12,5,1,w", "403,1,0,Bomb,d,item_bomb,40,12,-1,1,w",
                        "701,4,0,Clip,d,item_clip,40,-1,-1,1,w"});
    StartProfile();
  }
  // The tab selects the title: 1 gives "Props", while a tab without a title, such as 7, gives an
  // empty one.
  ItemInfoMediator* OpenItem(std::int32_t id, int tab = 1) {
    auto data = std::make_shared<ProxyData>();
    data->mainIndex = tab;
    data->bagItemData = ItemMember(id, items().getItemNumById(id));
    return Open<ItemInfoMediator>(UINames::ITEMINFO_UI, data);
  }
  ItemInfo::UI_ItemInfo* Root(ItemInfoMediator* m) { return dynamic_cast<ItemInfo::UI_ItemInfo*>(m->view()); }
  // Info and Sell are two pages of one screen. The c1 of Root chooses between them, 0 for info and
  // 1 for sell, while the c1 of Info chooses the set of buttons.
  ItemInfo::UI_Com_itemInfo* Info(ItemInfoMediator* m) { return Root(m)->m_itemInfoScaleCom->m_itemInfoCom.get(); }
  ItemInfo::UI_Com_sellInfo* Sell(ItemInfoMediator* m) { return Root(m)->m_sellInfoScaleCom->m_sellInfoCom.get(); }
};

TEST_F(ItemInfoTest, ShowsTheEntryWithItsUnitPriceAndTabTitle) {
  auto* m = OpenItem(401, 1);
  ASSERT_NE(m, nullptr);
  auto* info = Info(m);
  EXPECT_EQ(Root(m)->m_c1->selectedIndex(), 0);
  EXPECT_EQ(info->m_title->text(), "Props");
  EXPECT_EQ(info->m_name->text(), "Grenade");
  EXPECT_EQ(info->m_desc->text(), "Grenade description");
  EXPECT_EQ(info->m_haveNum->text(), "3");
  EXPECT_EQ(info->m_sellMoney->text(), "40");
  EXPECT_EQ(info->m_c1->selectedIndex(), 0);  // no use, buy 5: buy only
  EXPECT_EQ(info->m_item->m_icon->url(), "item_grenade");
}

TEST_F(ItemInfoTest, ButtonSetFollowsTheSignsOfUseAndBuy) {
  Hold(403, 1);
  Hold(701, 1);
  // A negative use or buy value removes that button: 401 has -1 and 5 (buy only, set 0), 402 has
  // 12 and 5 (both, 1), 403 has 12 and -1 (use only, 2), 701 has -1 twice (neither, 3).
  const struct { int id, set; } cases[] = {{401, 0}, {402, 1}, {403, 2}, {701, 3}};
  for (const auto& c : cases) {
    auto* m = OpenItem(c.id);
    EXPECT_EQ(Info(m)->m_c1->selectedIndex(), c.set) << c.id;
    GUIManager::Call(UINames::ITEMINFO_UI, false);
  }
}

TEST_F(ItemInfoTest, SellingThreeAtFortyPaysOneHundredTwentyAndReturnsToTheInfoPanel) {
  Hold(401, 5);
  // Gold is compared with the balance before the sale, so the test does not depend on what a new
  // player starts with.
  const std::int32_t gold = profile().GoldMoney();
  auto* m = OpenItem(401);
  auto* sell = Sell(m);
  Info(m)->m_sellBtn->SimulateClick();
  EXPECT_EQ(Root(m)->m_c1->selectedIndex(), 1);
  EXPECT_EQ(sell->m_sellCount->text(), "1");
  EXPECT_EQ(sell->m_moneyCount->text(), "40");
  EXPECT_EQ(sell->m_haveNum->text(), "5");
  // The panel starts at 1, so two presses make 3 and the total becomes 3 * 40 = 120.
  sell->m_addBtn->SimulateClick();
  sell->m_addBtn->SimulateClick();
  EXPECT_EQ(sell->m_sellCount->text(), "3");
  EXPECT_EQ(sell->m_moneyCount->text(), "120");
  sell->m_confirmBtn->SimulateClick();
  EXPECT_EQ(profile().GoldMoney(), gold + 120);
  EXPECT_EQ(items().getItemNumById(401), 2);
  EXPECT_TRUE(GUIManager::isOpen(UINames::ITEMINFO_UI));
  // 5 - 3 = 2 are left, so the screen stays open and goes back to the info page.
  EXPECT_EQ(Root(m)->m_c1->selectedIndex(), 0);
  EXPECT_EQ(Info(m)->m_haveNum->text(), "2");
  EXPECT_EQ(Info(m)->m_sellMoney->text(), "40");  // still the unit price
}

TEST_F(ItemInfoTest, SellCountStaysBetweenOneAndTheOwnedCount) {
  auto* m = OpenItem(401);  // 3 held
  auto* sell = Sell(m);
  Info(m)->m_sellBtn->SimulateClick();
  // The count is already 1; going down to 0 would leave a sale of nothing to confirm.
  sell->m_subBtn->SimulateClick();
  EXPECT_EQ(m->sellCount, 1);
  sell->m_maxBtn->SimulateClick();
  EXPECT_EQ(m->sellCount, 3);
  EXPECT_EQ(sell->m_moneyCount->text(), "120");
  // All 3 held are already chosen, so neither button may raise the count further.
  sell->m_addBtn->SimulateClick();
  sell->m_maxBtn->SimulateClick();
  EXPECT_EQ(m->sellCount, 3);
  Root(m)->m_bgBtn2->SimulateClick();  // the backdrop closes the panel without selling
  EXPECT_EQ(Root(m)->m_c1->selectedIndex(), 0);
  EXPECT_EQ(items().getItemNumById(401), 3);
}

TEST_F(ItemInfoTest, SellingTheLastClosesTheScreen) {
  const std::int32_t gold = profile().GoldMoney();
  auto* m = OpenItem(401);
  Info(m)->m_sellBtn->SimulateClick();
  Sell(m)->m_maxBtn->SimulateClick();
  Sell(m)->m_confirmBtn->SimulateClick();
  EXPECT_EQ(profile().GoldMoney(), gold + 120);
  EXPECT_EQ(items().getItemNumById(401), 0);
  EXPECT_FALSE(GUIManager::isOpen(UINames::ITEMINFO_UI));
}

// The inventory is heard for 0.1 s after a hide; a show within that time
// keeps hearing it after the old removal was due.
TEST_F(ItemInfoTest, AQuickReopenKeepsHearingTheInventory) {
  OpenItem(401);
  GUIManager::Call(UINames::ITEMINFO_UI, false);
  // One frame is about 0.017 s, so the first showing's listener is still in place when the screen
  // opens again.
  Step(1);
  auto* m = OpenItem(402);  // within the 0.1 s
  Step(30);                 // the first hide's removal time has passed
  ASSERT_TRUE(GUIManager::isOpen(UINames::ITEMINFO_UI));
  items().sell(1, 402);
  EXPECT_EQ(Info(m)->m_haveNum->text(), "1");
  // This sale brings 402 to zero, and the screen can close by itself only if it still hears the
  // inventory.
  items().sell(1, 402);
  EXPECT_FALSE(GUIManager::isOpen(UINames::ITEMINFO_UI));
}

TEST_F(ItemInfoTest, AHiddenScreenStopsHearingTheInventory) {
  auto* m = OpenItem(402);
  GUIManager::Call(UINames::ITEMINFO_UI, false);
  Step(30);
  items().sell(1, 402);
  // Only 1 is held now, but the label keeps the old 2 because the sale was not heard.
  EXPECT_EQ(Info(m)->m_haveNum->text(), "2");
  GUIManager::Call(UINames::ITEMINFO_UI, true);  // shown again without data: the same entry, heard again
  items().sell(1, 402);
  EXPECT_FALSE(GUIManager::isOpen(UINames::ITEMINFO_UI));
}

TEST_F(ItemInfoTest, BuyAndUseCloseTheScreenAndSendTheirEvents) {
  Count(EventText::GoShop, "shop");
  Count(EventText::GoWeapon, "weapon");
  auto* m = OpenItem(401);
  Info(m)->m_buyBtn->SimulateClick();
  EXPECT_FALSE(GUIManager::isOpen(UINames::ITEMINFO_UI));
  m = OpenItem(401);
  // The button set of 401 is buy only, yet the simulated click still reaches the use button's
  // handler.
  Info(m)->m_useBtn->SimulateClick();
  EXPECT_FALSE(GUIManager::isOpen(UINames::ITEMINFO_UI));
  EXPECT_EQ(seen_["shop"], 1);
  EXPECT_EQ(seen_["weapon"], 1);
}

TEST_F(ItemInfoTest, AnUnknownItemShowsTheFallbacks) {
  // The table has no item 999 and the titles no tab 7, so the title is empty, the price reads -1
  // and the button set is that of an item with neither use nor buy.
  auto* m = OpenItem(999, 7);
  EXPECT_EQ(Info(m)->m_title->text(), "");
  EXPECT_EQ(Info(m)->m_sellMoney->text(), "-1");
  EXPECT_EQ(Info(m)->m_c1->selectedIndex(), 3);
  Info(m)->m_sellBtn->SimulateClick();  // nothing held: no sell panel
  EXPECT_EQ(Root(m)->m_c1->selectedIndex(), 0);
}

}  // namespace
