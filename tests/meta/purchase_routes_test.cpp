// Every purchase route over a goods table of known rows: refused at the ceiling
// or when short before anything is charged, granted, counted or announced;
// charged and granted exactly once otherwise; the kind effects, ownership rules,
// waiting purchases, gift codes, the timed energy windows and the five bags.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "framework/startup/main.h"
#include "meta_fixture.h"
#include "profile/save_utilty.h"

namespace {

using testing_support::MetaTest;
using Obj = GameDefine::EN_ObjectType;
using Unit = GameDefine::EN_UnitType;
using K = EN_KindType;
// One ceiling serves gold and diamonds alike: the refusal cases below put either balance just
// under this same value.
constexpr std::int32_t kMax = PlayerDataManager::kCurrencyMax;

// kind, rebuy, unit, price, then up to two contents (type, id, count).
constexpr const char* kGoods =
    "x\nID,goods_ID,rebuy,unit,price,object_type_1,object_ID_1,object_nub_1,object_type_2,object_ID_2,object_nub_2\n"
    "47,47,1,1,1,2,2,1000,-1,-1,-1\n"       // real money: gold
    "48,48,1,1,1,1,1,100,-1,-1,-1\n"        // real money: diamonds
    "49,49,1,3,500,1,1,100,-1,-1,-1\n"      // gold price: diamonds
    "50,50,1,2,100,2,2,1000,-1,-1,-1\n"     // diamond price: gold
    "51,51,1,2,99,4,501,2,-1,-1,-1\n"       // diamond price: parts
    "52,52,1,3,12.9,4,401,1,-1,-1,-1\n"     // fractional gold price
    "53,53,1,-1,10,4,401,1,-1,-1,-1\n"      // no currency
    "7,7,0,2,300,3,1201,1,-1,-1,-1\n"       // single weapon
    "8,8,1,2,300,3,1202,1,-1,-1,-1\n"       // single weapon, may be bought again
    "9,9,0,2,300,-1,-1,-1,-1,-1,-1\n"       // single weapon without contents
    "13,13,0,1,1,4,1101,1,3,1202,1\n"       // weapon pack
    "12,12,0,1,1,4,401,1,-1,-1,-1\n"        // newbie pack
    "14,14,0,1,1,6,6,1,-1,-1,-1\n"          // VIP pack
    "15,15,0,3,10,4,401,1,-1,-1,-1\n"       // no ownership rule
    "18,18,1,2,20,4,403,2,-1,-1,-1\n"       // revive pack
    "33,33,1,2,30,4,403,2,-1,-1,-1\n"       // cheap revive pack
    "30,30,1,1,1,-1,-1,-1,-1,-1,-1\n"       // one-time maximum upgrade
    "32,32,0,1,1,2,2,2000,-1,-1,-1\n";      // cheap gift

// Run maps these to calls: Money is ShopBuy with the kind alone, Priced is ShopBuy with a unit and
// price from the caller, Own is GoodBuy, which takes unit and price from the goods row. The
// failure traces print the numeric value, so Money shows as 0, Priced as 1 and Own as 2.
enum class Route { Money, Priced, Own };

// Fixture for the purchase tests. It swaps in the small goods table, counts announcements by short
// names and records payment events, so that a case can be set up with Fresh, made with Run, and
// then checked against balances, stored counts, dialogs and events.
class Routes : public MetaTest {
 protected:
  // The base set-up has to run first, because the table is replaced and the listeners are added on
  // top of what it prepares. Clear comes before LoadText so that the rows of kGoods are the ones
  // the tests see.
  void SetUp() override {
    MetaTest::SetUp();
    config::tables::goods::Instance().Clear();
    config::tables::goods::Instance().LoadText("goods", kGoods);
    Count(EventName::BUYSTATE, "buy");
    Count(EventName::PLAYERDATACHANGE, "change");
    // Each payment event is appended as a (kind, state) pair instead of being counted. Comparing
    // the whole vector later therefore proves the kind, the state and that it was sent exactly
    // once.
    GlobalEventRegistry::Register(EventName::SDKPAYHANDLE, EventOwner(this), MethodTag("pay"),
                                  [this](K kind, EN_PAYSTATE s) {
                                    pays_.push_back({static_cast<int>(kind), static_cast<int>(s)});
                                  });
  }
  // Back to a clean slate between the cases of one table.
  void Fresh(std::int32_t gold, std::int32_t diamonds, bool vip) {
    // Balances and VIP state are set before the recorders are cleared further down, so whatever
    // these setters announce is not counted against the case. Item bags and weapons are not reset
    // here, which is why the tests read the held item count first and compare differences.
    SetGold(gold);
    SetDiamonds(diamonds);
    VipManage::GetInstance().SetIsBuyVip(vip);
    // These ids match the rows of kGoods one for one. A row added to the table needs its id here
    // too, otherwise its stored purchase count carries over from one case to the next and Bought
    // no longer starts at 0.
    for (int k : {7, 8, 9, 12, 13, 14, 15, 18, 30, 32, 33, 47, 48, 49, 50, 51, 52, 53})
      engine::Prefs::DeleteKey("SGoodsCount" + std::to_string(k));
    // The key is deleted, not set to 0, because the refusal test checks with HasKey that a refused
    // purchase does not even create it.
    engine::Prefs::DeleteKey("IsCostMoney");
    seen_.clear();
    pays_.clear();
    boards_.dialogs.clear();
    screens_.prompts.clear();
    screens_.popInfoPages.clear();
  }
  // Unit and price reach the purchase on the Priced route alone; the other two ignore them, so
  // their cases pass UnitNull and 0 as fillers.
  bool Run(Route r, int kind, Unit unit, float price) {
    switch (r) {
      case Route::Money: return buy().ShopBuy(static_cast<K>(kind));
      case Route::Priced: return buy().ShopBuy(static_cast<K>(kind), unit, price);
      case Route::Own: return buy().GoodBuy(static_cast<K>(kind));
    }
    // Each enumerator returns inside the switch, so this is reached just for a value outside the
    // enum and gives the function a result on that path.
    return false;
  }
  // Reads the stored purchase count of a kind. Since Fresh deletes that count, 1 after a run means
  // bought exactly once and 0 means the purchase was not recorded.
  int Bought(int kind) { return SaveManager::Instance().LoadSGoodById(kind).m_count; }
  std::vector<std::pair<int, int>> pays_;
};

// Each case is run twice: first with a balance one unit too high for the contents, where nothing
// may change but one dialog, then with one unit less, where the same purchase must succeed.
TEST_F(Routes, CeilingRefusesEveryRouteBeforeAnythingIsChargedOrGranted) {
  constexpr const char* kGoldText = "Gold coins have reached the limit and cannot be purchased";
  constexpr const char* kDiamondText = "Diamond has reached the limit and cannot continue to buy";
  struct Case { Route route; int kind; Unit unit; float price; std::int32_t gold, diamonds; const char* text; };
  // The near-ceiling balance is the one the contents would raise. Kind 47 grants 1000 gold, so
  // kMax - 999 would end at kMax + 1 and is refused; kind 48 grants 100 diamonds, so kMax - 99
  // overshoots by one as well. The other balance of 1000 covers the price, so a shortage cannot be
  // the cause of the refusal.
  const Case cases[] = {
      {Route::Money, 47, Unit::UnitNull, 0, kMax - 999, 1000, kGoldText},
      {Route::Money, 48, Unit::UnitNull, 0, 1000, kMax - 99, kDiamondText},
      {Route::Priced, 47, Unit::UnitDiamond, 50, kMax - 999, 1000, kGoldText},
      {Route::Priced, 48, Unit::UnitGold, 50, 1000, kMax - 99, kDiamondText},
      {Route::Own, 47, Unit::UnitNull, 0, kMax - 999, 1000, kGoldText},
      {Route::Own, 49, Unit::UnitNull, 0, 1000, kMax - 99, kDiamondText},
      {Route::Own, 50, Unit::UnitNull, 0, kMax - 999, 1000, kGoldText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("route " + std::to_string(static_cast<int>(c.route)) + " kind " + std::to_string(c.kind));
    Fresh(c.gold, c.diamonds, false);
    EXPECT_FALSE(Run(c.route, c.kind, c.unit, c.price));
    EXPECT_EQ(profile().GoldMoney(), c.gold);
    EXPECT_EQ(profile().Diamonds(), c.diamonds);
    EXPECT_EQ(Bought(c.kind), 0);
    // Exactly one dialog with the text of the currency that is full. The prompts list must stay
    // empty, since prompts belong to the shortage case.
    EXPECT_EQ(boards_.dialogs, std::vector<std::string>{c.text});
    EXPECT_TRUE(screens_.prompts.empty());
    EXPECT_EQ(Seen("buy"), 0);
    EXPECT_EQ(Seen("change"), 0);
    EXPECT_TRUE(pays_.empty());
    EXPECT_FALSE(engine::Prefs::HasKey("IsCostMoney"));
    // One less and the content just reaches the ceiling: bought.
    Fresh(c.gold == kMax - 999 ? kMax - 1000 : c.gold, c.diamonds == kMax - 99 ? kMax - 100 : c.diamonds, false);
    // With kMax - 1000 gold or kMax - 100 diamonds the contents land exactly on kMax, which shows
    // that the limit itself is allowed. Only the near-ceiling balance was lowered, so the check
    // below accepts either currency at the ceiling.
    EXPECT_TRUE(Run(c.route, c.kind, c.unit, c.price));
    EXPECT_TRUE(profile().GoldMoney() == kMax || profile().Diamonds() == kMax);
    EXPECT_EQ(Bought(c.kind), 1);
  }
}

// Each case gives the balances before and after, so a double charge or a double grant shows up as
// a wrong number. An item of 0 means the goods contain no item to check.
TEST_F(Routes, EachRouteChargesOnceAndGrantsOnce) {
  struct Case {
    Route route; int kind; Unit unit; float price; bool vip;
    std::int32_t gold, diamonds, goldAfter, diamondsAfter;
    int item, itemGain;
    bool realMoney;
  };
  // Charges drop the fraction after any VIP discount. Kind 51 for a VIP costs 99 × 0.8 = 79.2, so
  // 79 is taken and 100 diamonds become 21. A caller price of 30.7 gold takes 30 and leaves 1 of
  // 31. A caller price of 125 diamonds is discounted too: 125 × 0.8 = 100 empties the balance
  // exactly.
  const Case cases[] = {
      {Route::Money, 47, Unit::UnitNull, 0, false, 10, 10, 1010, 10, 0, 0, true},
      {Route::Own, 47, Unit::UnitNull, 0, false, 10, 10, 1010, 10, 0, 0, true},
      {Route::Own, 49, Unit::UnitNull, 0, false, 500, 0, 0, 100, 0, 0, false},
      {Route::Own, 50, Unit::UnitNull, 0, false, 0, 100, 1000, 0, 0, 0, false},
      {Route::Own, 50, Unit::UnitNull, 0, true, 0, 80, 1000, 0, 0, 0, false},     // 100 × 0.8
      {Route::Own, 51, Unit::UnitNull, 0, true, 0, 100, 0, 21, 501, 2, false},    // 99 × 0.8 = 79.2
      {Route::Own, 52, Unit::UnitNull, 0, false, 13, 0, 1, 0, 401, 1, false},     // 12.9 costs 12
      {Route::Priced, 51, Unit::UnitGold, 30.7f, false, 31, 0, 1, 0, 501, 2, false},
      {Route::Priced, 51, Unit::UnitDiamond, 125, true, 0, 100, 0, 0, 501, 2, false},
      {Route::Priced, 51, Unit::UnitGold, 0, false, 5, 5, 5, 5, 501, 2, false},   // a price of 0 charges nothing
      {Route::Priced, 51, Unit::UnitGold, -5, false, 5, 5, 5, 5, 501, 2, false},  // nor does a negative one
      {Route::Priced, 51, Unit::UnitRMB, 5, false, 5, 5, 5, 5, 501, 2, false},    // nor another unit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("route " + std::to_string(static_cast<int>(c.route)) + " kind " + std::to_string(c.kind) +
                 " price " + std::to_string(c.price));
    Fresh(c.gold, c.diamonds, c.vip);
    const int held = c.item ? items().getItemNumById(c.item) : 0;
    EXPECT_TRUE(Run(c.route, c.kind, c.unit, c.price));
    EXPECT_EQ(profile().GoldMoney(), c.goldAfter);
    EXPECT_EQ(profile().Diamonds(), c.diamondsAfter);
    if (c.item) {
      EXPECT_EQ(items().getItemNumById(c.item), held + c.itemGain);
    }
    EXPECT_EQ(Bought(c.kind), 1);
    EXPECT_GE(Seen("change"), 1);  // the grant's own and the profile's
    // The buy event, the payment event and the IsCostMoney flag go together: all three appear for
    // real-money goods and none of them for goods paid in gold or diamonds.
    EXPECT_EQ(Seen("buy"), c.realMoney ? 1 : 0);
    using Pays = std::vector<std::pair<int, int>>;
    EXPECT_EQ(pays_, (c.realMoney ? Pays{{c.kind, 0}} : Pays{}));
    EXPECT_EQ(engine::Prefs::GetInt("IsCostMoney"), c.realMoney ? 1 : 0);
    EXPECT_TRUE(boards_.dialogs.empty());
    EXPECT_TRUE(screens_.prompts.empty());
  }
}

// Shortage is tested one unit below what is needed. GoodBuy tells the player with a prompt and
// opens a page, 1 for gold and 2 for diamonds, while ShopBuy with a caller price refuses silently.
TEST_F(Routes, ShortOfMoneyIsRefusedBeforeAnythingHappens) {
  struct Case { Route route; int kind; Unit unit; float price; bool vip; std::int32_t gold, diamonds;
                const char* prompt; int page; };
  // The balance is compared with the price before its fraction is dropped: 12 gold does not buy
  // the 12.9 row, although a successful purchase takes just 12. The VIP discount counts in the
  // comparison: 100 × 0.8 = 80, so 79 diamonds are one short.
  const Case cases[] = {
      {Route::Own, 52, Unit::UnitNull, 0, false, 12, 0, "Gold not enough!", 1},  // 12.9 is more than 12
      {Route::Own, 49, Unit::UnitNull, 0, false, 499, 0, "Gold not enough!", 1},
      {Route::Own, 50, Unit::UnitNull, 0, false, 0, 99, "Diamond not enough!", 2},
      {Route::Own, 50, Unit::UnitNull, 0, true, 0, 79, "Diamond not enough!", 2},
      {Route::Own, 53, Unit::UnitNull, 0, false, 100, 100, nullptr, 0},  // no currency: nothing shown
      {Route::Priced, 51, Unit::UnitGold, 100, false, 99, 0, nullptr, 0},
      {Route::Priced, 51, Unit::UnitDiamond, 100, true, 0, 79, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("route " + std::to_string(static_cast<int>(c.route)) + " kind " + std::to_string(c.kind));
    Fresh(c.gold, c.diamonds, c.vip);
    // Items 501 and 401 are the contents of kinds 51, 52 and 53. Kinds 49 and 50 contain currency,
    // so the balance checks cover their grants.
    const int parts = items().getItemNumById(501), grenades = items().getItemNumById(401);
    EXPECT_FALSE(Run(c.route, c.kind, c.unit, c.price));
    EXPECT_EQ(profile().GoldMoney(), c.gold);
    EXPECT_EQ(profile().Diamonds(), c.diamonds);
    EXPECT_EQ(items().getItemNumById(501), parts);
    EXPECT_EQ(items().getItemNumById(401), grenades);
    EXPECT_EQ(Bought(c.kind), 0);
    EXPECT_EQ(Seen("change"), 0);
    EXPECT_EQ(screens_.prompts, c.prompt ? std::vector<std::string>{c.prompt} : std::vector<std::string>{});
    EXPECT_EQ(screens_.popInfoPages, c.page ? std::vector<int>{c.page} : std::vector<int>{});
  }
}

TEST_F(Routes, KindEffects) {
  Count(EventText::PartLevelUpMax, "part");
  Count(EventText::EquipLevelUpMax, "equip");
  struct Case { int kind; int onceUpgrade; int part, equip; };
  // AddObject is called directly, so no price is involved. For kind 30 a pending upgrade of 1
  // announces the part event and 2 the equip event; 0 and 3 announce nothing. Kind 47 with a
  // pending 1 announces nothing either, yet the pending value is back at 0 after every case.
  for (const Case& c : {Case{30, 0, 0, 0}, Case{30, 1, 1, 0}, Case{30, 2, 0, 1}, Case{47, 1, 0, 0}, Case{30, 3, 0, 0}}) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " upgrade " + std::to_string(c.onceUpgrade));
    Fresh(0, 0, false);
    BuyManager::GetInstance().OnceUpgrade = c.onceUpgrade;
    buy().AddObject(static_cast<K>(c.kind));
    EXPECT_EQ(Seen("part"), c.part);
    EXPECT_EQ(Seen("equip"), c.equip);
    EXPECT_EQ(BuyManager::GetInstance().OnceUpgrade, 0);
  }

  // 100 diamonds cover the three revive purchases that follow: 20 + 20 + 30 = 70.
  Fresh(0, 100, false);
  EXPECT_TRUE(buy().GoodBuy(K::e_ReBornPre));
  EXPECT_TRUE(Main::Run().m_isReborn);
  EXPECT_TRUE(buy().GoodBuy(K::e_ReBornPre));
  EXPECT_EQ(engine::Prefs::GetInt("GameFirstReBorn"), 2);
  // Cleared by hand so that the check after the cheap pack proves that this pack sets the flag
  // itself. The stored number drops from 2 to 1 because it holds the count of the kind just
  // bought, not a running total.
  Main::Run().m_isReborn = false;
  EXPECT_TRUE(buy().GoodBuy(K::e_CheapReborn));  // its own count
  EXPECT_EQ(engine::Prefs::GetInt("GameFirstReBorn"), 1);
  EXPECT_TRUE(Main::Run().m_isReborn);

  EXPECT_TRUE(buy().ShopBuy(K::e_NewBiePre));
  EXPECT_EQ(engine::Prefs::GetString("isBuyNewbiePresent"), "True");
  // Checked between the two packs to show that the newbie pack leaves VIP untouched and that the
  // VIP pack is what turns it on.
  EXPECT_FALSE(VipManage::GetInstance().GetIsBuyVip());
  EXPECT_TRUE(buy().ShopBuy(K::e_VIPPre));
  EXPECT_EQ(engine::Prefs::GetString("isBuyVip"), "True");
  EXPECT_TRUE(VipManage::GetInstance().GetIsBuyVip());
}

TEST_F(Routes, Ownership) {
  struct Case { int kind; bool before; bool after; };
  const auto Owned = [&](int kind) { return buy().IsHavedByKindId(static_cast<K>(kind)); };
  std::vector<Case> cases;
  // The state before is captured while the vector is built, so this loop must stay ahead of the
  // unlocks and stored flags below. The false is a placeholder that is overwritten once those
  // changes are made.
  for (int k : {7, 8, 9, 12, 13, 14, 15, 32}) cases.push_back({k, Owned(k), false});
  weapons().weaponUnLock(1201);
  weapons().weaponUnLock(1202);
  engine::Prefs::SetString("isBuyNewbiePresent", "True");
  engine::Prefs::SetString("isBuyVip", "true|1");
  // Kinds 32 and 15 get the same treatment, with opposite results: the cheap gift counts as owned
  // after one grant, while kind 15 has no ownership rule and stays unowned.
  buy().AddObject(K::e_CheapGift);
  buy().AddObject(static_cast<K>(15));
  for (Case& c : cases) c.after = Owned(c.kind);
  // The cases are copied into tuples because Case has no equality operator, whereas tuples compare
  // as a whole and gtest can print them when they differ.
  const std::vector<std::tuple<int, bool, bool>> seen = [&] {
    std::vector<std::tuple<int, bool, bool>> v;
    for (const Case& c : cases) v.emplace_back(c.kind, c.before, c.after);
    return v;
  }();
  EXPECT_EQ(seen, (std::vector<std::tuple<int, bool, bool>>{
                      {7, false, true},    // its weapon now owned
                      {8, false, false},   // may be bought again: never owned
                      {9, false, false},   // no contents: nothing to own
                      {12, false, true},   // stored newbie flag
                      {13, false, true},   // one weapon of the pack owned
                      {14, false, true},   // stored VIP flag
                      {15, false, false},  // no rule: bought, still not owned
                      {32, false, true},   // bought once
                  }));
}

TEST_F(Routes, WaitingPurchasesAreMadeInOrderWithoutKindEffects) {
  Fresh(0, 100, false);
  int first = 0, second = 0;
  // Any value other than -1 would do; it makes the reset to -1 after the queue has run visible.
  buy().m_from = 3;
  buy().ReturnSuccessBuy(BuyManager::GetKindsById(static_cast<K>(52)), [&] { ++first; });  // gold: skipped
  buy().ReturnSuccessBuy(BuyManager::GetKindsById(static_cast<K>(51)), nullptr);        // 99
  buy().ReturnSuccessBuy(BuyManager::GetKindsById(static_cast<K>(50)), nullptr);        // 100
  buy().ReturnSuccessBuy(BuyManager::GetKindsById(K::e_ReBornPre), [&] { ++second; });  // 20: too dear now
  const int parts = items().getItemNumById(501), cartridges = items().getItemNumById(403);
  // The queue runs after the new diamonds are added. 100 + 100 = 200 pays 99 for kind 51 and
  // leaves 101, then 100 for kind 50 and leaves 1, so the revive pack at 20 is refused and dropped
  // from the queue. The starting 100 alone could not have paid for both.
  EXPECT_TRUE(buy().ShopBuy(static_cast<K>(48)));  // +100: 200 diamonds
  EXPECT_EQ(profile().Diamonds(), 200 - 99 - 100);
  EXPECT_EQ(items().getItemNumById(501), parts + 2);
  EXPECT_EQ(profile().GoldMoney(), 1000);
  EXPECT_EQ(items().getItemNumById(403), cartridges);  // dropped
  EXPECT_EQ(Bought(51), 1);
  EXPECT_EQ(Bought(50), 1);
  EXPECT_EQ(Bought(52), 0);
  EXPECT_EQ(Bought(18), 0);
  EXPECT_EQ(first, 0);  // replaced by the last action
  // The action runs although the purchase it was queued with was dropped, so it belongs to the
  // queue as a whole and not to a single entry.
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(buy().m_goodList.empty());
  EXPECT_FALSE(buy().m_successBack);
  EXPECT_EQ(buy().m_from, -1);

  // A queued revive pack is granted without the revive effects.
  buy().ReturnSuccessBuy(BuyManager::GetKindsById(K::e_ReBornPre), nullptr);
  // This time the pack is affordable: the remaining 1 plus 100 gives 101, and 20 is taken, leaving
  // 81. Its items and count are stored, but the revive flag and GameFirstReBorn stay untouched,
  // unlike with a direct GoodBuy.
  EXPECT_TRUE(buy().ShopBuy(static_cast<K>(48)));
  EXPECT_EQ(items().getItemNumById(403), cartridges + 2);
  EXPECT_EQ(Bought(18), 1);
  EXPECT_FALSE(engine::Prefs::HasKey("GameFirstReBorn"));
  EXPECT_FALSE(Main::Run().m_isReborn);
  EXPECT_EQ(profile().Diamonds(), 1 + 100 - 20);
}

// A VIP gift takes effect with a number of 1 but not with 0, and ObjectMax grants nothing. Even
// those cases without effect announce a change.
TEST_F(Routes, GiftCodesByTypeAnnounce) {
  struct Case { Obj type; int id, num; std::int32_t gold, diamonds; int grenades, energy; bool vip; };
  const Case cases[] = {
      {Obj::ObjectDiamond, 0, 5, 0, 5, 0, 0, false}, {Obj::ObjectGold, 0, 7, 7, 0, 0, 0, false},
      {Obj::ObjectItem, 401, 2, 0, 0, 2, 0, false},  {Obj::ObjectEnergy, 7777, 4, 0, 0, 0, 4, false},
      {Obj::ObjectVip, 0, 0, 0, 0, 0, 0, false},     {Obj::ObjectVip, 0, 1, 0, 0, 0, 0, true},
      {Obj::ObjectMax, 0, 9, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(static_cast<int>(c.type)) + " num " + std::to_string(c.num));
    Fresh(0, 0, false);
    energy_ = {};
    const int grenades = items().getItemNumById(401);
    buy().AddObjByCdkey(c.type, c.id, c.num);
    EXPECT_EQ(profile().GoldMoney(), c.gold);
    EXPECT_EQ(profile().Diamonds(), c.diamonds);
    EXPECT_EQ(items().getItemNumById(401), grenades + c.grenades);
    EXPECT_EQ(energy_.energy, c.energy);
    // Energy from a gift code is added without a save call, in contrast to the timed energy gift
    // tested next.
    EXPECT_EQ(energy_.saves, 0);
    EXPECT_EQ(VipManage::GetInstance().GetIsBuyVip(), c.vip);
    EXPECT_GE(Seen("change"), 1);
  }
  // The last case ran Fresh with VIP off, yet the stored text is still there, so SetIsBuyVip
  // changes the current state without rewriting this key.
  EXPECT_EQ(engine::Prefs::GetString("isBuyVip"), "True");
}

TEST_F(Routes, TimedEnergyWindowsIncludeBothEnds) {
  // Noon lies inside the 11:55 to 14:55 window. A handler that looked at the clock instead of the
  // time sent with the event would grant in every case and fail the ones marked false.
  engine::Clock::SetFake(engine::ToUnix(2024, 5, 6, 12, 0, 0));
  const GameDefine::ObjectInfo gift{Obj::ObjectEnergy, 7777, 3};
  struct Case { int h, m, s; bool grants; };
  // The cases pin four windows to the second: 07:55 to 10:55, 11:55 to 14:55, 17:55 to 19:55 and
  // 20:55 to 22:55. Both end points grant, one second outside does not.
  const Case cases[] = {{7, 54, 59, false}, {7, 55, 0, true},   {10, 55, 0, true},   {10, 55, 1, false},
                        {11, 54, 59, false}, {11, 55, 0, true}, {14, 55, 0, true},   {14, 55, 1, false},
                        {17, 54, 59, false}, {17, 55, 0, true}, {19, 55, 0, true},   {19, 55, 1, false},
                        {20, 54, 59, false}, {20, 55, 0, true}, {22, 55, 0, true},   {22, 55, 1, false},
                        {0, 0, 0, false},    {23, 59, 59, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.h) + ":" + std::to_string(c.m) + ":" + std::to_string(c.s));
    energy_ = {};
    seen_.clear();
    GlobalEventRegistry::Send(EventName::CAN_GET_ENERGY, true,
                              engine::FromUnix(engine::ToUnix(2024, 5, 6, c.h, c.m, c.s)), std::any(gift));
    EXPECT_EQ(energy_.energy, c.grants ? 3 : 0);
    EXPECT_EQ(energy_.saves, 1);  // stored and announced in every answered case
    EXPECT_EQ(Seen("change"), 1);
  }
}

TEST_F(Routes, EachTypeHasItsBagAndKeys) {
  // The pointer to member names the bag each id must land in, so one loop can compare the address
  // from getDicionaryById with the right field of the item manager.
  struct Case { int id; const char* prefix; ItemManager::Bag ItemManager::*bag; };
  const Case cases[] = {{402, "tactic", &ItemManager::m_dicTacticItems},
                        {503, "weaponItem", &ItemManager::m_dicWeaponItems},
                        {612, "warMedalItem", &ItemManager::m_dicWarMedal},
                        {702, "specialClip", &ItemManager::m_dicSpecialClip},
                        {901, "avatarBomb", &ItemManager::m_dicAvatarBomb}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    const std::string p = c.prefix;
    items().AddItem(c.id, 4);
    EXPECT_EQ(items().getDicionaryById(c.id), &(items().*(c.bag)));
    const auto ids = SaveUtilty::GetIntArray(p + "Id");
    const auto counts = SaveUtilty::GetIntArray(p + "IdofNum");
    // A bag is stored under three keys sharing its prefix: Num holds the number of entries, Id and
    // IdofNum hold parallel lists. The count of an item sits at the same position as its id, hence
    // the index lookup below.
    ASSERT_EQ(static_cast<size_t>(engine::Prefs::GetInt(p + "Num")), (items().*(c.bag)).size());
    ASSERT_EQ(ids.size(), counts.size());
    const auto at = std::find(ids.begin(), ids.end(), c.id);
    ASSERT_NE(at, ids.end());
    EXPECT_EQ(counts[static_cast<size_t>(at - ids.begin())], items().getItemNumById(c.id));
  }
  // An id of no bag is never stored.
  const auto before = engine::Prefs::GetString("tacticIdofNum");
  // Adding, removing and saving without a matching bag must leave the stored data alone. The
  // tactic counts are compared with their earlier text, and no keys may appear under the prefix
  // -1.
  items().AddItem(999, 3);
  items().removeItem(999);
  items().save(5);
  EXPECT_EQ(items().getItemNumById(999), 0);
  EXPECT_EQ(items().getDicionaryById(999), nullptr);
  EXPECT_EQ(engine::Prefs::GetString("tacticIdofNum"), before);
  for (const char* p : {"Num", "Id", "IdofNum"}) EXPECT_FALSE(engine::Prefs::HasKey(std::string("-1") + p));
  // Reloads from the stored keys, which proves that the counts were written and not just held in
  // memory. At least 4 is expected because the profile may already have held some.
  Restart();
  for (const Case& c : cases) EXPECT_GE(items().getItemNumById(c.id), 4) << c.prefix;
}

TEST_F(Routes, LoadingSelectsTheFirstStoredItem) {
  // Emptying both bags first leaves no stored tactic item that could be selected ahead of the
  // weapon items written next.
  for (const char* p : {"tactic", "weaponItem"}) engine::Prefs::SetInt(std::string(p) + "Num", 0);
  engine::Prefs::SetInt("weaponItemNum", 2);
  // The two lists pair by position: 502 has 1 and 503 has 6. Item 502 must be selected because it
  // comes first, even though 503 has the larger count.
  engine::Prefs::SetString("weaponItemId", "502|503");
  engine::Prefs::SetString("weaponItemIdofNum", "1|6");
  Restart();
  EXPECT_EQ(items().getCurrentItemId(), 502);
  EXPECT_EQ(items().getCurrentItemNum(), 1);
  EXPECT_EQ(items().getItemNumById(503), 6);
}

}  // namespace
