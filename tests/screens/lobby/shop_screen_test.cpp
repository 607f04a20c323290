/*
 * Opens the real shop screen, clicks its rows and checks what they show against what they charge
 * and grant. Balances, VIP state and table rows are normally set up first, because opening the
 * screen draws the list from them. Tests then address widgets by list position, headers included,
 * and send clicks through the same buttons a player uses. Results are read back from the profile,
 * the owned guns and items, the recorded prompts and the journal of the other screens.
 */
#include "screens/lobby/shop_mediator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/world.h"
#include "framework/ui/screen_fixture.h"
#include "lobby_fixture.h"
#include "meta/meta_fixture.h"
#include "support/case_names.h"
#include "ui_packages/Shop.h"

namespace {

namespace fs = std::filesystem;

// The shop on the shipped package and tables: diamond rows 1-4 are the
// real-money kinds 4, 5, 25, 6; gold rows 6-9 the kinds 2 and 44 (real money),
// 15 (5000 gold, three of item 401) and 37 (100 diamonds); packages 11-18 the
// kinds 101-106 (gold) and 107, 108 (99 and 149 diamonds, guns 1201 and 1202).
// Other screens get recording mediators.
class ShopScreenTest : public testing_support::MetaTest {
 protected:
  // Replacement order matters: the loop puts a recorder behind the listed screens, then the shop's
  // class gets its real mediator back. The journal is cleared last, so that Shows counts only
  // entries made by the current test.
  void InstallServices() override {
    MetaTest::InstallServices();
    lobby_test::InstallScreens();
    for (const FGUIKey* k : UINames::All())
      engine::ComponentRegistry::Replace<screen_test::RecordingMediator>(k->mediatorClass);
    engine::ComponentRegistry::Replace<ShopMediator>(UINames::SHOP_UI.mediatorClass);
    screen_test::Journal().clear();
  }
  // Table shop replaced by `rows` (after its two heading lines); other tables as shipped.
  void UseShopRows(const std::string& rows) {
    // Call this before Open, which reads the table. The shipped files are copied first and
    // shop.csv is written after them, otherwise the copy would overwrite the test rows. The root
    // moves only once the folder is complete; the temporary stream has closed the file by then.
    fs::create_directories(data_.path() / "tables");
    for (const auto& e : fs::directory_iterator(fs::path(SP_TEST_DATA_DIR) / "tables"))
      fs::copy_file(e.path(), data_.path() / "tables" / e.path().filename(), fs::copy_options::overwrite_existing);
    std::ofstream(data_.path() / "tables" / "shop.csv", std::ios::binary)
        << "shop pages\nID,type,name,describe,pic,discount_nub,wpn_type_describe,goods_ID,sell_describe,sell_icon\n"
        << rows;
    engine::DataFiles::SetRoot(data_.path());
  }
  // Null when no mediator of the shop's type is registered or created, so callers assert on the
  // result before using it. The five frames let the opening finish before widgets are read.
  ShopMediator* Open() {
    GUIManager::Call(UINames::SHOP_UI, true);
    engine::World::Get().StepFrames(5);
    return dynamic_cast<ShopMediator*>(GUIManager::GetMediator(UINames::SHOP_UI));
  }
  engine::ui::GObject* Cell(ShopMediator* m, int i) { return m->view()->m_shopItemList->GetChildAt(i); }
  // Null for the headers at 0, 5 and 10, which are another component type. Buy dereferences the
  // result unchecked, so it needs the position of a goods row.
  Shop::UI_Com_shopItem* Row(ShopMediator* m, int i) { return dynamic_cast<Shop::UI_Com_shopItem*>(Cell(m, i)); }
  void Buy(ShopMediator* m, int i) { Row(m, i)->m_buyBtn->FireClick(true, true); }
  // Changes the flag without redrawing an open list; the labels follow at the next redraw.
  void OwnVip() { VipManage::GetInstance().SetIsBuyVip(true); }
  // Compares whole entries and counts them, so a screen opened twice fails a test that expects
  // one.
  int Shows(const std::string& entry) {
    int n = 0;
    for (const auto& e : screen_test::Journal()) n += e == entry;
    return n;
  }
  testing_support::TempDir data_;
};

// Nineteen is three headers plus 4 diamond, 4 gold and 8 package rows, which puts the headers at
// 0, 5 and 10.
TEST_F(ShopScreenTest, NineteenRowsFromTheTableInItsOrder) {
  ShopMediator* m = Open();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->view()->m_shopItemList->numItems(), ShopMediator::kRows);
  for (auto [index, title] : {std::pair{0, "DIAMONDS"}, {5, "GOLDS"}, {10, "PACKAGES"}}) {
    auto* header = dynamic_cast<Shop::UI_Com_title*>(Cell(m, index));
    ASSERT_NE(header, nullptr) << index;
    EXPECT_EQ(header->m_title->text(), title);
  }
  for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11, 18}) ASSERT_NE(Row(m, i), nullptr) << i;
  EXPECT_EQ(Row(m, 1)->m_title->text(), "Diamonds 1");
  EXPECT_EQ(Row(m, 4)->m_title->text(), "Diamonds 4");
  EXPECT_EQ(Row(m, 6)->m_title->text(), "Gold 5");
  EXPECT_EQ(Row(m, 11)->m_title->text(), "M4A1");
  EXPECT_EQ(Row(m, 18)->m_title->text(), "M24");
  EXPECT_EQ(Row(m, 11)->m_icon->url(), "shop_wpn_1101");
  // Only packages preview their contents.
  EXPECT_FALSE(Row(m, 1)->m_detialBtn->visible());
  EXPECT_FALSE(Row(m, 9)->m_detialBtn->visible());
  EXPECT_TRUE(Row(m, 11)->m_detialBtn->visible());
  // The price of the kind, and the currency page unit - 1.
  EXPECT_EQ(Row(m, 1)->m_buyBtn->m_money->text(), "0.99");
  // Page 0 is real money, 1 diamonds and 2 gold, as rows 1, 17 and 11 show.
  EXPECT_EQ(Row(m, 1)->m_buyBtn->m_c2->selectedIndex(), 0);
  EXPECT_EQ(Row(m, 17)->m_buyBtn->m_money->text(), "99");
  EXPECT_EQ(Row(m, 17)->m_buyBtn->m_c2->selectedIndex(), 1);
  EXPECT_EQ(Row(m, 11)->m_buyBtn->m_money->text(), "3000");
  EXPECT_EQ(Row(m, 11)->m_buyBtn->m_c2->selectedIndex(), 2);
  EXPECT_EQ(Row(m, 17)->m_c3->selectedIndex(), 0);
}

// The type 3 row and the kind 14 row are mixed in between ordinary goods, to prove that leaving
// them out neither shifts nor breaks the order of the rest.
TEST_F(ShopScreenTest, WeaponRowsAndTheVipPackAreNeverListed) {
  UseShopRows(
      "1,1,D1,x,p1,0,-1,4,,\n20,3,Gun,x,pg,0,-1,7,,\n2,1,D2,x,p2,0,-1,5,,\n21,1,Vip,x,pv,0,-1,14,,\n"
      "3,1,D3,x,p3,0,-1,25,,\n4,1,D4,x,p4,0,-1,6,,\n5,2,G5,x,p5,0,-1,2,,\n6,2,G6,x,p6,0,-1,44,,\n"
      "7,2,G7,x,p7,0,-1,15,,\n9,4,P9,x,p9,0,-1,101,,\n10,4,P10,x,p10,0,-1,107,,\n");
  ShopMediator* m = Open();
  ASSERT_NE(m, nullptr);
  // Five rows have type 1; without kind 14 four remain, and D2 and D3 stay neighbours although the
  // dropped row stood between them.
  ASSERT_EQ(m->diamondsInfors.size(), 4u);
  EXPECT_EQ(m->diamondsInfors[1].goodName, "D2");
  EXPECT_EQ(m->diamondsInfors[2].goodName, "D3");
  EXPECT_EQ(m->goldsInfors.size(), 3u);
  EXPECT_EQ(m->packagesInfors.size(), 2u);
  // Rows the table has no goods for stay hidden and buy nothing.
  EXPECT_TRUE(Row(m, 8)->visible());
  // Three gold goods fill rows 6 to 8 and two packages fill 11 and 12, so 9 and 13 are the first
  // empty places of their sections.
  EXPECT_FALSE(Row(m, 9)->visible());
  EXPECT_FALSE(Row(m, 13)->visible());
  EXPECT_EQ(m->GoodAt(9), nullptr);
}

TEST_F(ShopScreenTest, GiftLinesOwnedStateAndContentsPreview) {
  ShopMediator* m = Open();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Row(m, 1)->m_c2->selectedIndex(), 0);  // kind 4 has no gift line
  EXPECT_EQ(Row(m, 2)->m_c2->selectedIndex(), 1);
  EXPECT_EQ(Row(m, 2)->m_extraGiftTxt->text(), "Gift [color=#FF8A34]8888[/color] Gems");
  EXPECT_EQ(Row(m, 6)->m_c2->selectedIndex(), 1);
  EXPECT_EQ(Row(m, 6)->m_extraGiftTxt->text(), "Gift [color=#FF8A34]8[/color] Gold");
  EXPECT_EQ(Row(m, 9)->m_extraGiftTxt->text(), "Gift [color=#FF8A34]1000[/color] Gold");
  EXPECT_EQ(Row(m, 11)->m_c2->selectedIndex(), 0);
  // Gun 1101 is the new player's own: shown owned.
  EXPECT_EQ(Row(m, 11)->m_c1->selectedIndex(), 1);
  EXPECT_EQ(Row(m, 17)->m_c1->selectedIndex(), 0);
  weapons().weaponUnLock(1201);
  // The open list picks up the new gun on this event, which is sent by hand here.
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  EXPECT_EQ(Row(m, 17)->m_c1->selectedIndex(), 1);  // kind 107 is gun 1201: owned now
  Row(m, 17)->m_detialBtn->FireClick(true, true);
  engine::World::Get().StepFrames(5);
  EXPECT_EQ(Shows("show:GetReward:1"), 1);
  const auto& shown = GUIManager::GetMediator(UINames::GETREWARD_UI)->data()->objectInfos;
  // Must hold before the element is read, since indexing an empty vector is undefined.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].objectId, 1201);
}

// Ids 0 and 9 lie just outside the range 1 to 8 and give no value at all, rather than an empty
// text.
TEST_F(ShopScreenTest, GiftAmountsOnlyForTheEightFixedIds) {
  EXPECT_EQ(ShopMediator::GiftAmount(1), "1888");
  EXPECT_EQ(ShopMediator::GiftAmount(8), "1000");
  EXPECT_EQ(ShopMediator::GiftAmount(0), std::nullopt);
  EXPECT_EQ(ShopMediator::GiftAmount(9), std::nullopt);
}

TEST_F(ShopScreenTest, ADiamondPackageIsBoughtAndCharged) {
  SetDiamonds(500);
  ShopMediator* m = Open();
  ASSERT_NE(m, nullptr);
  // The query is negative: true means the gun is not owned yet. It has to start true, or the
  // purchase below would prove nothing.
  ASSERT_TRUE(weapons().IsNoHaveGunById(1201));
  Buy(m, 17);
  // 500 - 99 = 401, the full table price as no VIP pack is owned. The second click must leave this
  // balance alone.
  EXPECT_EQ(profile().Diamonds(), 401);
  EXPECT_FALSE(weapons().IsNoHaveGunById(1201));
  EXPECT_TRUE(screens_.prompts.empty());
  Buy(m, 17);  // owned: not sold again
  EXPECT_EQ(profile().Diamonds(), 401);
  // Stored as bought: a restart finds it so.
  Restart();
  EXPECT_EQ(profile().Diamonds(), 401);
  EXPECT_FALSE(weapons().IsNoHaveGunById(1201));
}

TEST_F(ShopScreenTest, WithTheVipPackDiamondPricesShowAndChargeTheDiscount) {
  // Set before Open, so that the first draw already carries the discount.
  OwnVip();
  SetDiamonds(500);
  SetGold(10000);
  ShopMediator* m = Open();
  ASSERT_NE(m, nullptr);
  // 99 diamonds: 79.2, charged and shown as 79, the table price struck through.
  auto* package = Row(m, 17);
  EXPECT_EQ(package->m_buyBtn->m_money->text(), "79");
  EXPECT_EQ(package->m_buyBtn->m_discount->text(), "99");
  EXPECT_EQ(package->m_discountNum->text(), "20%\rOFF");
  EXPECT_EQ(package->m_c3->selectedIndex(), 1);
  EXPECT_EQ(package->m_buyBtn->m_c1->selectedIndex(), 1);
  EXPECT_EQ(Row(m, 9)->m_buyBtn->m_money->text(), "80");
  // Gold and real-money prices show no label.
  EXPECT_EQ(Row(m, 11)->m_c3->selectedIndex(), 0);
  EXPECT_EQ(Row(m, 11)->m_buyBtn->m_money->text(), "3000");
  EXPECT_EQ(Row(m, 1)->m_c3->selectedIndex(), 0);
  Buy(m, 17);
  // Charges follow the rounded price shown: 500 - 79 = 421 here, then 421 - 80 = 341 for row 9.
  // The gold package takes its full 5000 from 10000.
  EXPECT_EQ(profile().Diamonds(), 421);
  Buy(m, 9);  // kind 37, 100 diamonds: five of 501 and two of 502
  EXPECT_EQ(profile().Diamonds(), 341);
  Buy(m, 12);  // kind 102, 5000 gold: gold is never discounted
  EXPECT_EQ(profile().GoldMoney(), 5000);
}

// One purchase the player cannot afford. The balance in the needed currency is one below the price
// while the other is ample, so a check against the wrong currency would let the sale through.
struct Shortage {
  const char* name;
  int row;
  std::int32_t gold, diamonds;
  // The complete journal entry expected, including the number that tells the diamond offer (2)
  // from the gold offer (1).
  const char* popInfo;
  const char* prompt;
};
class ShopShortage : public ShopScreenTest, public ::testing::WithParamInterface<Shortage> {};

TEST_P(ShopShortage, OpensThePackOfferWithItsPromptAndChargesNothing) {
  const Shortage& c = GetParam();
  SetGold(c.gold);
  SetDiamonds(c.diamonds);
  // Taken before the click because row 8 would grant this item; comparing with it shows that a
  // refused sale hands out nothing.
  const std::int32_t items401 = items().getItemNumById(401);
  ShopMediator* m = Open();
  ASSERT_NE(m, nullptr);
  Buy(m, c.row);
  // Gives the offer time to open before the journal is searched.
  engine::World::Get().StepFrames(5);
  EXPECT_EQ(Shows(c.popInfo), 1);
  ASSERT_EQ(screens_.prompts.size(), 1u);
  EXPECT_EQ(screens_.prompts[0], c.prompt);
  EXPECT_EQ(profile().GoldMoney(), c.gold);
  EXPECT_EQ(profile().Diamonds(), c.diamonds);
  EXPECT_EQ(items().getItemNumById(401), items401);
  EXPECT_TRUE(weapons().IsNoHaveGunById(1201));
}

// Prices are 99, 100, 5000 and 5000, so 98, 99, 4999 and 4999 test the boundary for both goods and
// packages.
INSTANTIATE_TEST_SUITE_P(
    Shop, ShopShortage,
    ::testing::Values(Shortage{"DiamondPackage", 17, 100000, 98, "show:PopInfo:2", "Diamond not enough!"},
                      Shortage{"DiamondGoods", 9, 100000, 99, "show:PopInfo:2", "Diamond not enough!"},
                      Shortage{"GoldGoods", 8, 4999, 1000, "show:PopInfo:1", "Gold not enough!"},
                      Shortage{"GoldPackage", 12, 4999, 1000, "show:PopInfo:1", "Gold not enough!"}),
    testing_support::CaseName{});

// Both balances are zero, so any check against them would refuse the sale. The gold must then
// equal exactly the 100000 granted.
TEST_F(ShopScreenTest, RealMoneyGoodsAreGrantedWithoutABalanceCheck) {
  SetDiamonds(0);
  SetGold(0);
  ShopMediator* m = Open();
  ASSERT_NE(m, nullptr);
  Buy(m, 6);  // kind 2: 100000 gold
  engine::World::Get().StepFrames(5);
  EXPECT_EQ(profile().GoldMoney(), 100000);
  EXPECT_TRUE(screens_.prompts.empty());
  EXPECT_EQ(Shows("show:PopInfo:2"), 0);
}

// The sum would exceed the ceiling by 50000. The balance must stay as it was, not be cut to the
// maximum, and one dialog reports the refusal.
TEST_F(ShopScreenTest, NothingIsChargedOrGrantedPastTheCurrencyCeiling) {
  SetGold(PlayerDataManager::kCurrencyMax - 50000);
  ShopMediator* m = Open();
  ASSERT_NE(m, nullptr);
  Buy(m, 6);  // 100000 gold would pass the ceiling
  EXPECT_EQ(profile().GoldMoney(), PlayerDataManager::kCurrencyMax - 50000);
  EXPECT_EQ(boards_.dialogs.size(), 1u);
}

TEST_F(ShopScreenTest, ABoughtRowRedrawsTheListOnlyWhileShown) {
  SetDiamonds(500);
  ShopMediator* m = Open();
  ASSERT_NE(m, nullptr);
  // Comes after Open on purpose: the list still shows the old price, so row 17 has no label yet.
  OwnVip();
  EXPECT_EQ(Row(m, 17)->m_c3->selectedIndex(), 0);
  // The price is worked out at the click, not taken from the drawn row: 149 * 0.8 = 119.2, charged
  // as 119, leaving 381. The purchase also redraws the list, which brings the label to row 17.
  Buy(m, 18);  // 149 diamonds at the VIP price: 119
  EXPECT_EQ(profile().Diamonds(), 381);
  EXPECT_EQ(Row(m, 17)->m_c3->selectedIndex(), 1);
  GUIManager::Call(UINames::SHOP_UI, false);
  engine::World::Get().StepFrames(5);
  VipManage::GetInstance().SetIsBuyVip(false);
  // The list is hidden, so this event must not redraw it and the stale label stays.
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  EXPECT_EQ(Row(m, 17)->m_c3->selectedIndex(), 1);
  // Reopening returns the same mediator and redraws from the current VIP state, which removes the
  // label.
  ASSERT_EQ(Open(), m);
  EXPECT_EQ(Row(m, 17)->m_c3->selectedIndex(), 0);
}

TEST_F(ShopScreenTest, ANarrowScreenScalesTheListAndLengthensIt) {
  // The package has to be loaded by hand, since a bare component is created before the screen is
  // opened. It supplies the unscaled list height to compare with.
  engine::ui::UIPackage::AddPackage("Assets/FGUI/Res/Shop");
  Shop::UI_Shop* plain = Shop::UI_Shop::CreateInstance();
  ASSERT_NE(plain, nullptr);
  const float h = plain->m_shopItemList->height();
  plain->Dispose();
  engine::ui::GRoot::inst()->SetContentSize(720, 1600);  // f = 720 / (1600 / 1280) / 720 = 0.8
  ShopMediator* m = Open();
  ASSERT_NE(m, nullptr);
  engine::ui::GList* list = m->view()->m_shopItemList.get();
  EXPECT_FLOAT_EQ(list->scaleX(), 0.8f);
  EXPECT_FLOAT_EQ(list->scaleY(), 0.8f);
  // This comes to 1.25 * h + 41. Scaled by 0.8 it covers h + 32.8 on screen, so the shrunken list
  // still fills its old height and a little more.
  EXPECT_FLOAT_EQ(list->height(), h + (0.2f * 164 + 0.2f * h) / 0.8f);
}

// 0.99f is not exactly 0.99, so printing more digits than needed would show the error; a million
// must not turn into exponent form.
TEST_F(ShopScreenTest, PricesAreTheirShortestText) {
  EXPECT_EQ(ShopMediator::PriceText(0.99f), "0.99");
  EXPECT_EQ(ShopMediator::PriceText(300), "300");
  EXPECT_EQ(ShopMediator::PriceText(1000000), "1000000");
}

}  // namespace
