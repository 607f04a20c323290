/*
 * Drives item selection, selling, shop purchases, gift codes and rewards, and reads each outcome
 * back from the profile, the stored preferences, the fake cells and the texts or pages that the
 * fixture collects. Most tests set a balance or plant goods rows, make one call and then check the
 * grant together with its announcements. Event counters are registered before the call they
 * measure, and balances are set to known values first, so later checks can name exact totals.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/application.h"
#include "engine/context.h"
#include "meta/sdk_manager.h"
#include "meta_fixture.h"
#include "profile/save_utilty.h"

namespace {

using testing_support::MetaTest;
using Obj = GameDefine::EN_ObjectType;
using Unit = GameDefine::EN_UnitType;
using K = EN_KindType;

// Adds goods rows of the columns given in `header` to the shipped table.
void AddGoods(const std::string& header, const std::string& rows) {
  // The text starts with a filler line ahead of the column names, the same layout the LoadText
  // call further down passes in. The dictionary is refreshed after the rows are read, before a
  // test looks up the new id.
  auto& t = config::tables::goods::Instance();
  t.ReadText("x\n" + header + "\n" + rows);
  t.RefreshDataDic();
}

// Keeps every call in order instead of the last value, so a test also notices a repeated or
// surplus notification.
struct FakeCell : ItemSingleControlView {
  void setSelected(bool s) override { selected.push_back(s); }
  void setItemNum(std::int32_t n) override { nums.push_back(n); }
  std::vector<bool> selected;
  std::vector<int> nums;
};

class Selection : public MetaTest {};

TEST_F(Selection, SelectingMarksCellsAndAnnouncesEveryChange) {
  Count(EventName::ITEMUPDATEUI, "update");
  items().AddItem(501, 2);
  items().AddItem(611, 1);
  auto cell501 = std::make_shared<FakeCell>();
  auto cell611 = std::make_shared<FakeCell>();
  // at() throws for an id the bag does not hold, so the items have to be added before their cells
  // are attached.
  items().m_dicWeaponItems.at(501).setControl(cell501);
  items().m_dicWarMedal.at(611).setControl(cell611);

  items().setCurrentItemId(501);
  EXPECT_EQ(items().getCurrentItemId(), 501);
  EXPECT_EQ(items().getCurrentItemNum(), 2);
  items().setCurrentItemId(611);
  // Cell 501 hears true when it is picked and false when 611 takes over; 611 has heard only its
  // own true by now.
  EXPECT_EQ(cell501->selected, (std::vector<bool>{true, false}));
  EXPECT_EQ(cell611->selected, std::vector<bool>{true});
  items().setCurrentItemId(502);  // of a bag, not held: nothing selected
  EXPECT_EQ(items().getCurrentItemId(), 0);
  items().setCurrentItemId(611);
  items().setCurrentItemId(9999);  // no bag: the selection stays
  EXPECT_EQ(items().getCurrentItemId(), 611);
  items().setCurrentItemId(0);
  EXPECT_EQ(items().getCurrentItemId(), 0);
  // Six calls, six updates: 501, 611, 502, 611, 9999 and 0. The id without a bag is announced too
  // although the selection stays, and adding the items announces nothing.
  EXPECT_EQ(Seen("update"), 6);
}

TEST_F(Selection, SellingTheSelectedItemOutClearsItAndTellsTheCell) {
  Count(EventName::ITEMUPDATEUI, "update");
  Count(EventName::ITEMSELLUPDATE, "soldOut");
  items().AddItem(502, 3);  // 80 gold each
  auto cell = std::make_shared<FakeCell>();
  items().m_dicWeaponItems.at(502).setControl(cell);
  items().setCurrentItemId(502);
  // Starting from zero makes the gold total at the end come from the sales alone.
  SetGold(0);
  EXPECT_TRUE(items().sell(1));
  EXPECT_EQ(cell->nums, std::vector<int>{2});
  EXPECT_EQ(items().getCurrentItemId(), 502);
  EXPECT_EQ(Seen("soldOut"), 0);
  EXPECT_TRUE(items().sell(2));
  // The cell is still told the final count of 0, although the same sale clears the selection.
  EXPECT_EQ(cell->nums, (std::vector<int>{2, 0}));
  EXPECT_EQ(items().getCurrentItemId(), 0);
  EXPECT_EQ(Seen("soldOut"), 1);
  // One sold for 80 and then two for 160 give 240.
  EXPECT_EQ(profile().GoldMoney(), 240);
  EXPECT_FALSE(items().sell(1));  // nothing selected
  EXPECT_EQ(Seen("update"), 4);   // the selection and each of the three sales
}

TEST_F(Selection, EmptiedBagKeepsItsOldListsButLoadsEmpty) {
  items().AddItem(612, 2);
  items().AddItem(611, 1);
  // Taking 5 from a stock of 2 removes the item as a whole, so the stored lists then hold 611
  // alone.
  items().AddItem(612, -5);
  items().AddItem(611, -1);
  // When the last item goes, the number becomes 0 but both lists keep their last filled state.
  // Loading must therefore go by the number, or 611 would come back after the restart.
  EXPECT_EQ(engine::Prefs::GetInt("warMedalItemNum", -1), 0);
  EXPECT_EQ(engine::Prefs::GetString("warMedalItemId"), "611");
  EXPECT_EQ(engine::Prefs::GetString("warMedalItemIdofNum"), "1");
  Restart();
  EXPECT_TRUE(items().m_dicWarMedal.empty());
}

class Goods : public MetaTest {};

TEST_F(Goods, OnlySlotsWithACountOfOneOrMoreAreContents) {
  AddGoods("ID,goods_ID,unit,price,object_type_1,object_ID_1,object_nub_1,object_type_2,object_ID_2,object_nub_2,"
           "object_type_3,object_ID_3,object_nub_3",
           "48,48,1,1,4,401,5,4,402,0,4,403,3\n");
  const auto info = BuyManager::GetKindsById(static_cast<K>(48));
  // Slot 2 has a count of 0 and is left out, so slot 3 becomes the second entry with no gap
  // between them.
  EXPECT_EQ(info.objList, (std::vector<GameDefine::ObjectInfo>{{Obj::ObjectItem, 401, 5}, {Obj::ObjectItem, 403, 3}}));
}

TEST_F(Goods, RealMoneyRouteAnnouncesBeforeAndAfterTheGrant) {
  SetGold(0);
  // Each handler writes down the gold it sees, so one list proves both the order of the events and
  // on which side of the grant each one falls.
  std::vector<std::string> order;
  GlobalEventRegistry::Register(EventName::BUYSTATE, EventOwner(this), MethodTag("b"),
                                [&] { order.push_back("BUYSTATE gold " + std::to_string(profile().GoldMoney())); });
  GlobalEventRegistry::Register(EventName::SDKPAYHANDLE, EventOwner(this), MethodTag("p"), [&](K kind, EN_PAYSTATE s) {
    order.push_back("SDKPAYHANDLE " + std::to_string(static_cast<int>(kind)) + " " +
                    std::to_string(static_cast<int>(s)) + " gold " + std::to_string(profile().GoldMoney()));
  });
  EXPECT_TRUE(buy().ShopBuy(K::e_BigGOld));
  EXPECT_EQ(order, (std::vector<std::string>{"BUYSTATE gold 0", "SDKPAYHANDLE 2 0 gold 100000"}));
  EXPECT_EQ(buy().CurBuyKindType, K::e_BigGOld);
  EXPECT_EQ(engine::Prefs::GetInt("IsCostMoney"), 1);
}

TEST_F(Goods, DiamondShortOpensThePackOfferOnTheDiamondPage) {
  SetDiamonds(50);
  EXPECT_FALSE(buy().GoodBuy(K::e_SVD));  // 100 diamonds
  EXPECT_EQ(screens_.popInfoPages, std::vector<int>{2});
  EXPECT_EQ(screens_.prompts, std::vector<std::string>{"Diamond not enough!"});
  // A refused purchase leaves no trace: the balance, the bag and the stored purchase count are all
  // as before.
  EXPECT_EQ(profile().Diamonds(), 50);
  EXPECT_EQ(items().getItemNumById(501), 0);
  EXPECT_EQ(SaveManager::Instance().LoadSGoodById(37).m_count, 0);
}

TEST_F(Goods, DiamondCeilingRefusesWithItsOwnText) {
  // Ten below the ceiling is too little room for this pack. The purchase is refused as a whole and
  // not paid out up to the limit.
  SetDiamonds(PlayerDataManager::kCurrencyMax - 10);
  EXPECT_FALSE(buy().ShopBuy(K::e_SmallDiamond));
  EXPECT_EQ(boards_.dialogs, std::vector<std::string>{"Diamond has reached the limit and cannot continue to buy"});
  EXPECT_EQ(profile().Diamonds(), PlayerDataManager::kCurrencyMax - 10);
}

TEST_F(Goods, WeaponPackIsOwnedWhenAnyOfItsWeaponsIs) {
  // The shipped packs may all be bought again; a table with one pack that may not.
  config::tables::goods::Instance().Clear();
  // In this row type 4 is an item and type 3 a weapon, and rebuy is 0, so owning a content can
  // block the pack.
  config::tables::goods::Instance().LoadText(
      "goods", "x\nID,goods_ID,rebuy,unit,price,object_type_1,object_ID_1,object_nub_1,object_type_2,object_ID_2,"
               "object_nub_2,object_type_3,object_ID_3,object_nub_3\n43,43,0,1,1,4,1101,1,3,1103,1,3,1202,1\n");
  EXPECT_FALSE(buy().IsHavedByKindId(K::e_ELITE));  // an item content of id 1101 is no weapon
  // 1202 is the last slot and 1103 is still not owned, so a single weapon is enough.
  weapons().weaponUnLock(1202);
  EXPECT_TRUE(buy().IsHavedByKindId(K::e_ELITE));
}

TEST_F(Goods, NewbieFlagIsTheFirstPartReadAsABoolean) {
  struct Case { const char* text; bool owned; };
  // Only the text before the first bar counts, in any letter case. "True|2024" reads as True,
  // "|True" has an empty first part, and a word such as "yes" gives false, not an error.
  for (const Case& c : {Case{"True|2024", true}, Case{"TRUE", true}, Case{"false", false}, Case{"", false},
                        Case{"|True", false}, Case{"yes", false}}) {
    engine::Prefs::SetString("isBuyNewbiePresent", c.text);
    EXPECT_EQ(buy().IsHavedByKindId(K::e_NewBiePre), c.owned) << c.text;
  }
  // With the key gone, the "True" read below can only come from AddObject.
  engine::Prefs::DeleteKey("isBuyNewbiePresent");
  buy().AddObject("12");  // the text form of a kind
  EXPECT_EQ(engine::Prefs::GetString("isBuyNewbiePresent"), "True");
  EXPECT_TRUE(buy().IsHavedByKindId(K::e_NewBiePre));
}

TEST_F(Goods, MissingRowGrantsNothingButCountsAndAnnounces) {
  Count(EventName::PLAYERDATACHANGE, "change");
  SetGold(10);
  // The baseline is taken after SetGold, so an announcement made by setting the balance is not
  // mistaken for one from the grant.
  const int before = Seen("change");
  buy().AddObject(static_cast<K>(47));
  EXPECT_EQ(SaveManager::Instance().LoadSGoodById(47).m_count, 1);
  EXPECT_EQ(Seen("change"), before + 1);
  EXPECT_EQ(profile().GoldMoney(), 10);
  buy().AddObject("not a kind");
  buy().AddObject(K::e_Null);
  // Text that is no kind and the null kind both end before the announcement, unlike a valid kind
  // number without a row.
  EXPECT_EQ(Seen("change"), before + 1);
}

TEST_F(Goods, OnceMaxAnnouncesEquipmentForKindTwo) {
  Count(EventText::EquipLevelUpMax, "equip");
  Count(EventText::PartLevelUpMax, "part");
  // The value 2 selects the equipment event over the part event. The purchase uses the choice up
  // and leaves 0 behind.
  BuyManager::GetInstance().OnceUpgrade = 2;
  EXPECT_TRUE(buy().ShopBuy(K::e_OnceMaxLevel));
  EXPECT_EQ(Seen("equip"), 1);
  EXPECT_EQ(Seen("part"), 0);
  EXPECT_EQ(BuyManager::GetInstance().OnceUpgrade, 0);
}

TEST_F(Goods, GiftCodesByType) {
  // Energy goes by the count alone, so the odd id 7777 does not matter; the weapon code below goes
  // by its id.
  buy().AddObjByCdkey(Obj::ObjectEnergy, 7777, 4);
  EXPECT_EQ(energy_.energy, 4);
  EXPECT_EQ(energy_.saves, 0);  // a gift code does not store the energy tasks
  buy().AddObjByCdkey(Obj::ObjectWeapen, 1304, 1);
  EXPECT_FALSE(weapons().IsNoHaveGunById(1304));
  // A count of 0 grants no membership and stores nothing for it.
  buy().AddObjByCdkey(Obj::ObjectVip, 0, 0);
  EXPECT_FALSE(VipManage::GetInstance().GetIsBuyVip());
  EXPECT_EQ(engine::Prefs::GetString("isBuyVip"), "");
}

TEST_F(Goods, WeaponRewardOf1201FinishesTheShopTutorialStep) {
  // 1302 is the counterexample: another weapon reward leaves the tutorial step open.
  AddObjectManager::Instance().AddObjectByObjectInfo({Obj::ObjectWeapen, 1302, 1});
  EXPECT_EQ(engine::Prefs::GetInt("shopBuy"), 0);
  AddObjectManager::Instance().AddObjectByObjectInfo({Obj::ObjectWeapen, 1201, 1});
  EXPECT_EQ(engine::Prefs::GetInt("shopBuy"), 1);
  EXPECT_FALSE(weapons().IsNoHaveGunById(1201));
}

TEST_F(Goods, RewardServiceOutlivesItsRegistry) {
  // The reward service's handler may already be gone when the service is
  // dropped: here the registry current then is another run's.
  engine::Context& first = *run_;
  engine::Context other;
  EXPECT_NO_THROW(first.Drop<AddObjectManager>());
  // Asking for the service again creates it in the current run, where it must register exactly one
  // listener.
  AddObjectManager::Instance();
  EXPECT_EQ(GlobalEventRegistry::ListenerCount(EventName::CAN_GET_ENERGY), 1u);
}

// Without an address the call opens nothing, so the list is empty first and then holds exactly the
// one page.
TEST(Sdk, MoreGameOpensTheStorePageOnceSet) {
  SdkManager::GetInstance().MoreGame();
  EXPECT_TRUE(engine::Application::openedUrls().empty());
  SdkManager::GetInstance().SetMoreGameUrl("https://store.example/dev?id=7");
  SdkManager::GetInstance().MoreGame();
  EXPECT_EQ(engine::Application::openedUrls(), std::vector<std::string>{"https://store.example/dev?id=7"});
}

}  // namespace
