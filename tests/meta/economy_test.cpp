/*
 * Checks the item bag, VIP prices, purchases and rewards against the saved values they leave
 * behind. Bag tests change counts, look at the stored preferences and call Restart to prove that
 * the values come back from the store alone. Purchase tests set gold and diamonds first, then buy
 * through ShopBuy or GoodBuy and compare balances, items, events and dialogs. The rule behind most
 * of them is that a refused action changes nothing, so the balances are read again after a
 * refusal. Event counters must be set up before the action they count.
 */
#include <gtest/gtest.h>

#include <limits>

#include "combat/items/item_use_data.h"
#include "framework/startup/main.h"
#include "meta/item_data_manager.h"
#include "meta_fixture.h"
#include "profile/save_utilty.h"

namespace {

using testing_support::MetaTest;
using Obj = GameDefine::EN_ObjectType;
using Unit = GameDefine::EN_UnitType;
using K = EN_KindType;

class Items : public MetaTest {};

TEST_F(Items, CountsMergeAreStoredAndSurviveARestart) {
  // The starting count is read, not assumed, so the test holds whatever number a new player is
  // given.
  const int start = items().getItemNumById(401);  // the new player's grenades
  items().AddItem(401, 2);
  items().AddItem(401, 3);
  items().AddItem(501, 1);
  EXPECT_EQ(items().getItemNumById(401), start + 5);
  const auto ids = SaveUtilty::GetIntArray("tacticId");
  const auto counts = SaveUtilty::GetIntArray("tacticIdofNum");
  // The two arrays are parallel: ids[i] belongs to counts[i]. Equal lengths are asserted first
  // because the loop indexes both with one counter.
  ASSERT_EQ(ids.size(), counts.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == 401) {
      EXPECT_EQ(counts[i], start + 5);
    }
  }
  // Ids are stored in ascending order, although the order of adding need not be.
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  Restart();
  EXPECT_EQ(items().getItemNumById(401), start + 5);
  EXPECT_EQ(items().getItemNumById(501), 1);
  // An id never added reads as 0, not as an error.
  EXPECT_EQ(items().getItemNumById(999), 0);
}

TEST_F(Items, TakingTheLastRemovesTheEntryAndAnEmptyBagReloadsEmpty) {
  items().AddItem(611, 1);
  items().AddItem(611, -1);
  EXPECT_EQ(items().getItemNumById(611), 0);
  // The default of -1 tells a stored 0 apart from a missing key: emptying the bag has to write the
  // 0, or a restart would load the old entry.
  EXPECT_EQ(engine::Prefs::GetInt("warMedalItemNum", -1), 0);
  items().AddItem(612, -3);  // nothing held: no entry is made
  EXPECT_EQ(items().m_dicWarMedal.size(), 0u);
  Restart();
  EXPECT_EQ(items().m_dicWarMedal.size(), 0u);
}

TEST_F(Items, CountsStopAtTheLimitInsteadOfWrapping) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // A plain 32-bit sum of the two amounts would overflow. The count has to stay at 2147483647, in
  // memory and in the stored text alike.
  items().AddItem(611, kMax);
  items().AddItem(611, kMax);  // e.g. a gift code with an absurd count
  EXPECT_EQ(items().getItemNumById(611), kMax);
  EXPECT_EQ(engine::Prefs::GetString("warMedalItemIdofNum"), std::to_string(kMax));
  items().AddItem(611, -kMax);
  EXPECT_EQ(items().getItemNumById(611), 0);  // all taken: the entry is gone
}

TEST_F(Items, DamagedBagLoadsWhatItHolds) {
  // The stored number claims three entries while the id and count texts hold one each. Loading
  // must take the one that exists and not read past the end.
  engine::Prefs::SetInt("avatarBombNum", 3);
  engine::Prefs::SetString("avatarBombId", "901");
  engine::Prefs::SetString("avatarBombIdofNum", "4");
  Restart();
  EXPECT_EQ(items().getItemNumById(901), 4);
}

TEST_F(Items, LevelsAndBattleRecord) {
  EXPECT_EQ(items().getItemGetLevels(501), (std::vector<int>{3, 7, 12}));
  ItemUseData d;
  d.LoadDataById("401");
  EXPECT_EQ(d.Item_type(), 1);
  d.AddFactor(3);
  // An id without data leaves the object as it was: the id is still "401" and the factor of 3
  // added before is kept.
  d.LoadDataById("-1");
  EXPECT_EQ(d.Item_ID(), "401");
  EXPECT_FLOAT_EQ(d.AddFactor(), 3);
}

TEST_F(Items, SellGrantsGoldAndRefusesWhatCannotBePaid) {
  items().AddItem(501, 3);  // 40 gold each
  // Two sold at 40 bring 80, so 100 becomes 180 and one of the three items remains.
  SetGold(100);
  EXPECT_TRUE(items().sell(2, 501));
  EXPECT_EQ(profile().GoldMoney(), 180);
  EXPECT_EQ(items().getItemNumById(501), 1);
  EXPECT_FALSE(items().sell(2, 501));   // more than held
  EXPECT_FALSE(items().sell(-1, 501));  // not a count
  // Ten below the ceiling, a sale worth 40 would not fit. It is refused whole: the item is not
  // taken and the gold is not topped up to the ceiling.
  SetGold(PlayerDataManager::kCurrencyMax - 10);
  EXPECT_FALSE(items().sell(1, 501));   // the gold would pass the ceiling
  EXPECT_EQ(items().getItemNumById(501), 1);
  EXPECT_EQ(profile().GoldMoney(), PlayerDataManager::kCurrencyMax - 10);
}

TEST(Vip, PricesAndBonuses) {
  VipManage v;
  struct Case { bool vip; float price; int charged; };
  // VIP pays 0.8 of the price and the fraction is dropped: 99 * 0.8 = 79.2 is charged as 79, and
  // 125 * 0.8 as exactly 100. Without VIP 12.9 still becomes 12.
  for (const Case& c : {Case{true, 99, 79}, Case{true, 125, 100}, Case{false, 12.9f, 12}, Case{false, 125, 125}}) {
    v.SetIsBuyVip(c.vip);
    EXPECT_EQ(v.DiamondPrice(c.price), c.charged) << c.price;
  }
  v.SetIsBuyVip(true);
  // The discount is a factor on the price, while the other four are shares added on top. Without
  // VIP the neutral value is therefore 1 for the discount but 0 for the gold bonus.
  EXPECT_FLOAT_EQ(v.GetDiamondDiscount(), 0.8f);
  EXPECT_FLOAT_EQ(v.GetExpAdd(), 0.5f);
  EXPECT_FLOAT_EQ(v.GetGoldAdd(), 0.2f);
  EXPECT_FLOAT_EQ(v.GetDiamondAdd(), 1.0f);
  EXPECT_FLOAT_EQ(v.GetScoreAdd(), 0.1f);
  v.SetIsBuyVip(false);
  EXPECT_FLOAT_EQ(v.GetDiamondDiscount(), 1.0f);
  EXPECT_FLOAT_EQ(v.GetGoldAdd(), 0.f);
}

class Purchases : public MetaTest {};

TEST_F(Purchases, RealMoneyGrantsAtOnceAndAnnouncesAroundTheGrant) {
  Count(EventName::BUYSTATE, "buy");
  SetGold(0);
  EXPECT_TRUE(buy().ShopBuy(K::e_BigGOld));
  EXPECT_EQ(profile().GoldMoney(), 100000);
  EXPECT_EQ(Seen("buy"), 1);
  // The purchase is also recorded in the save, under goods id 2. The ceiling test uses the same
  // record to show that a refusal counts nothing.
  EXPECT_EQ(SaveManager::Instance().LoadSGoodById(2).m_count, 1);
}

TEST_F(Purchases, CeilingRefusesEveryRouteBeforeAnythingHappens) {
  Count(EventName::BUYSTATE, "buy");
  // The balance is 9,900,000, so a grant of 100,000 would give 10,000,000, one above the ceiling.
  SetGold(PlayerDataManager::kCurrencyMax - 99999);  // + 100000 passes 9,999,999
  SetDiamonds(1000);
  EXPECT_FALSE(buy().ShopBuy(K::e_BigGOld));
  EXPECT_FALSE(buy().ShopBuy(K::e_BigGOld, Unit::UnitDiamond, 50));
  // This row gives GoodBuy, which takes only a kind, a grant of 100,000 to refuse. The dictionary
  // is refreshed after the text is read so that the lookup by id knows row 47.
  config::tables::goods::Instance().ReadText(
      "x\nID,goods_ID,unit,price,object_type_1,object_ID_1,object_nub_1\n47,47,2,50,2,2,100000\n");
  config::tables::goods::Instance().RefreshDataDic();
  EXPECT_FALSE(buy().GoodBuy(static_cast<K>(47)));
  EXPECT_EQ(profile().GoldMoney(), PlayerDataManager::kCurrencyMax - 99999);
  EXPECT_EQ(profile().Diamonds(), 1000);
  EXPECT_EQ(Seen("buy"), 0);
  EXPECT_EQ(SaveManager::Instance().LoadSGoodById(2).m_count, 0);
  // One dialog for each of the three refused calls, while no diamonds are charged, no event is
  // sent and no purchase is recorded.
  EXPECT_EQ(boards_.dialogs.size(), 3u);
  EXPECT_EQ(boards_.dialogs[0], "Gold coins have reached the limit and cannot be purchased");
  // 9,899,999 + 100,000 is exactly 9,999,999: only passing the ceiling is refused, not reaching
  // it.
  SetGold(PlayerDataManager::kCurrencyMax - 100000);  // exactly reaches the ceiling: allowed
  EXPECT_TRUE(buy().ShopBuy(K::e_BigGOld));
  EXPECT_EQ(profile().GoldMoney(), PlayerDataManager::kCurrencyMax);
}

TEST_F(Purchases, GoldAndDiamondRoutesChargeThenGrantWithVipPrices) {
  SetGold(6000);
  const int grenades = items().getItemNumById(401);
  EXPECT_TRUE(buy().GoodBuy(K::e_ItemPre));  // 5000 gold: 3 grenades
  EXPECT_EQ(profile().GoldMoney(), 1000);
  EXPECT_EQ(items().getItemNumById(401), grenades + 3);
  // 1000 gold is left against a price of 5000. The refusal shows one prompt and one page and gives
  // no grenades.
  EXPECT_FALSE(buy().GoodBuy(K::e_ItemPre));  // short of gold
  EXPECT_EQ(screens_.prompts, std::vector<std::string>{"Gold not enough!"});
  EXPECT_EQ(screens_.popInfoPages, std::vector<int>{1});
  EXPECT_EQ(items().getItemNumById(401), grenades + 3);
  SetDiamonds(100);
  // VIP is switched on only now, so the gold purchase above was made without it. The next one
  // costs 100 * 0.8 = 80 and leaves 20 diamonds.
  VipManage::GetInstance().SetIsBuyVip(true);
  EXPECT_TRUE(buy().GoodBuy(K::e_SVD));  // 100 diamonds, 80 with VIP: materials
  EXPECT_EQ(profile().Diamonds(), 20);
  EXPECT_EQ(items().getItemNumById(501), 5);
  // A price passed in by the caller is discounted as well, but 80 is still more than the 20 held.
  EXPECT_FALSE(buy().ShopBuy(K::e_SVD, Unit::UnitDiamond, 100));  // 80 > 20: refused
  EXPECT_EQ(items().getItemNumById(501), 5);
  EXPECT_TRUE(buy().ShopBuy(K::e_SVD, Unit::UnitGold, 0));  // price 0 charges nothing
  EXPECT_EQ(items().getItemNumById(501), 10);
}

TEST_F(Purchases, KindEffects) {
  SetDiamonds(1000);
  EXPECT_TRUE(buy().GoodBuy(K::e_ReBornPre));
  EXPECT_TRUE(buy().GoodBuy(K::e_ReBornPre));
  // The stored value counts purchases, so buying twice gives 2, not a flag of 1.
  EXPECT_EQ(engine::Prefs::GetInt("GameFirstReBorn"), 2);
  EXPECT_TRUE(Main::Run().m_isReborn);
  Count(EventText::PartLevelUpMax, "part");
  // The upgrade is announced only while OnceUpgrade is set, and the announcement uses it up: the
  // first call sends nothing, the second sends once and puts it back to 0.
  buy().AddObject(K::e_OnceMaxLevel);
  EXPECT_EQ(Seen("part"), 0);
  BuyManager::GetInstance().OnceUpgrade = 1;
  buy().AddObject(K::e_OnceMaxLevel);
  EXPECT_EQ(Seen("part"), 1);
  EXPECT_EQ(BuyManager::GetInstance().OnceUpgrade, 0);
  EXPECT_FALSE(buy().IsHavedByKindId(K::e_VIPPre));
  EXPECT_TRUE(buy().ShopBuy(K::e_VIPPre));
  EXPECT_TRUE(VipManage::GetInstance().GetIsBuyVip());
  EXPECT_TRUE(buy().IsHavedByKindId(K::e_VIPPre));
}

TEST_F(Purchases, OwnershipRules) {
  EXPECT_FALSE(buy().IsHavedByKindId(K::e_AWP));  // 1201 not owned
  weapons().weaponUnLock(1201);
  // Owning the weapon does not make its goods entry owned, because goods that can be bought again
  // must stay on sale.
  EXPECT_FALSE(buy().IsHavedByKindId(K::e_AWP));  // rebuy 1: never owned
  EXPECT_FALSE(buy().IsHavedByKindId(K::e_CheapGift));
  buy().AddObject(K::e_CheapGift);
  EXPECT_TRUE(buy().IsHavedByKindId(K::e_CheapGift));
  EXPECT_FALSE(buy().IsHavedByKindId(K::e_KAC));  // no row: no content, not owned
}

TEST_F(Purchases, WaitingDiamondPurchaseDropsWhatCannotBePaidAndRunsTheAction) {
  SetDiamonds(0);
  int ran = 0;
  // The purchase waits until diamonds arrive. 60 do not cover 100, so it is dropped, yet the
  // action still runs once and the 60 diamonds stay.
  buy().ReturnSuccessBuy(BuyManager::GetKindsById(K::e_SVD), [&] { ++ran; });  // 100 diamonds
  EXPECT_TRUE(buy().ShopBuy(K::e_SmallDiamond));  // +60: still short
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(profile().Diamonds(), 60);
  EXPECT_EQ(items().getItemNumById(501), 0);
  // A null action is accepted. 60 + 60 = 120 now covers the price, 20 remain, and the waiting list
  // ends empty.
  buy().ReturnSuccessBuy(BuyManager::GetKindsById(K::e_SVD), nullptr);
  EXPECT_TRUE(buy().ShopBuy(K::e_SmallDiamond));  // 120: the waiting purchase is made
  EXPECT_EQ(profile().Diamonds(), 20);
  EXPECT_EQ(items().getItemNumById(501), 5);
  EXPECT_TRUE(buy().m_goodList.empty());
}

TEST_F(Purchases, RewardListWithEveryObjectType) {
  SetGold(0);
  SetDiamonds(0);
  const int grenades = items().getItemNumById(401);
  // Grenades appear twice, +2 and -1, so entries of one kind add up to +1. Energy goes to the
  // store with its amount of 5 and is saved once.
  AddObjectManager::Instance().AddObjectByObjectInfoList({{Obj::ObjectDiamond, 0, 10},
                                                          {Obj::ObjectGold, 0, 100},
                                                          {Obj::ObjectWeapen, 1202, 1},
                                                          {Obj::ObjectItem, 401, 2},
                                                          {Obj::ObjectEnergy, 7777, 5},
                                                          {Obj::ObjectVip, 0, 1},
                                                          {Obj::ObjectItem, 401, -1}});
  EXPECT_EQ(profile().Diamonds(), 10);
  EXPECT_EQ(profile().GoldMoney(), 100);
  EXPECT_FALSE(weapons().IsNoHaveGunById(1202));
  EXPECT_EQ(items().getItemNumById(401), grenades + 1);
  EXPECT_EQ(energy_.energy, 5);
  EXPECT_EQ(energy_.saves, 1);
  // A VIP entry in a reward list is passed over. Only the gift-code route at the end of this test
  // grants it.
  EXPECT_FALSE(VipManage::GetInstance().GetIsBuyVip());
  SetGold(PlayerDataManager::kCurrencyMax - 5);
  // Ten gold with room for five: a reward is cut to the ceiling, unlike a purchase, which is
  // refused.
  AddObjectManager::Instance().AddObjectByObjectInfo({Obj::ObjectGold, 0, 10});  // a reward is capped
  EXPECT_EQ(profile().GoldMoney(), PlayerDataManager::kCurrencyMax);
  buy().AddObjByCdkey(Obj::ObjectVip, 0, 1);
  EXPECT_TRUE(VipManage::GetInstance().GetIsBuyVip());
}

TEST_F(Purchases, TimedEnergyWindowBounds) {
  // The clock stays at 12:00 for all four cases while their results differ, so the time carried by
  // the event decides, not the local clock.
  engine::Clock::SetFake(engine::ToUnix(2024, 5, 6, 12, 0, 0));
  const GameDefine::ObjectInfo gift{Obj::ObjectEnergy, 7777, 3};
  struct Case { int h, m, s; bool grants; };
  // Both bounds belong to a window: 7:55:00 and 10:55:00 grant, one second earlier or later does
  // not.
  for (const Case& c : {Case{10, 55, 0, true}, Case{10, 55, 1, false}, Case{7, 54, 59, false}, Case{7, 55, 0, true}}) {
    energy_.energy = 0;
    GlobalEventRegistry::Send(EventName::CAN_GET_ENERGY, true,
                              engine::FromUnix(engine::ToUnix(2024, 5, 6, c.h, c.m, c.s)), std::any(gift));
    EXPECT_EQ(energy_.energy, c.grants ? 3 : 0) << c.h << ":" << c.m << ":" << c.s;
  }
  // A failed time request grants nothing and stores nothing, inside a window too.
  Count(EventName::PLAYERDATACHANGE, "change");
  energy_.energy = 0;
  const int saves = energy_.saves;
  // 9:00 lies between those bounds, so the false flag alone withholds the energy.
  GlobalEventRegistry::Send(EventName::CAN_GET_ENERGY, false, engine::FromUnix(engine::ToUnix(2024, 5, 6, 9, 0, 0)),
                            std::any(gift));
  EXPECT_EQ(energy_.energy, 0);
  EXPECT_EQ(energy_.saves, saves);
  EXPECT_EQ(Seen("change"), 0);
}

// The item data holder is one per run and its table set-up changes no store.
TEST_F(Purchases, ItemDataManagerIsOnePerRunAndHoldsNothing) {
  ItemDataManager& holder = ItemDataManager::Instance();
  EXPECT_EQ(&holder, &ItemDataManager::Instance());
  // The default of -1 would also reveal a key that the table set-up had newly created.
  const auto before = engine::Prefs::GetInt("tacticNum", -1);
  holder.CreateItemDataTable();
  EXPECT_EQ(engine::Prefs::GetInt("tacticNum", -1), before);
}

}  // namespace
