/*
 * Plays the weapon manager through ownership, loadout, browsing and part upgrades, and compares
 * its answers with the profile and the stored prefs. An upgrade test first selects a part with
 * ChosePartByWeapon, which fills m_curPartData, then overwrites the price, chance or materials
 * there, and only then calls the upgrade. The success roll is injected, so a result never hangs on
 * luck. Restart() comes before the checks that must hold for saved state and not only for state in
 * memory.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "combat/economy_fixture.h"
#include "combat/weapons/weapon_ids.h"
#include "combat/weapons/weapon_records.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "profile/pref_keys.h"
#include "profile/save_utilty.h"
#include "support/case_names.h"
#include "support/installed_fake.h"

namespace {

using testing_support::EconomyTest;
using WDM = WeaponDataManager;

// A weapon id is 1101 plus 100 per class plus the index, so class 2 with index 5 gives 1306. The
// loadout id appends a three-digit level of 1: 1203 becomes 1203001.
TEST(WeaponIds, Arithmetic) {
  struct Case { int cls, index, weapon; };
  for (const Case& c : {Case{0, 0, 1101}, Case{0, 5, 1106}, Case{1, 2, 1203}, Case{2, 5, 1306}}) {
    EXPECT_EQ(weapon_ids::WeaponId(c.cls, c.index), c.weapon);
    EXPECT_EQ(weapon_ids::ClassOf(c.weapon), c.cls);
    EXPECT_EQ(weapon_ids::LoadoutId(c.weapon), c.weapon * 1000 + 1);
  }
  // The part takes one digit and the level two: 1203, part 5 and level 12 give 1203512. LevelOf
  // reads the last two digits back.
  EXPECT_EQ(weapon_ids::PartLevelId(1203, 5, 12), 1203512);
  EXPECT_EQ(weapon_ids::LevelOf(1203512), 12);
  // 2101 belongs to none of the three classes. 1107 has a valid class but would be a seventh gun,
  // one past the six of a class.
  EXPECT_EQ(weapon_ids::ClassOf(2101), -1);
  EXPECT_FALSE(weapon_ids::IsPlayerGun(1107));
}

class Weapons : public EconomyTest {};

// The manager fills in and stores its defaults when nothing has been saved, so the prefs can be
// read back with no upgrade or unlock before.
TEST_F(Weapons, FirstStartOwnsOnly1101AndWritesEveryKey) {
  EXPECT_EQ(weapons().getWeaponHaveNum(), 1);
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 6; ++i) {
      const int id = weapon_ids::WeaponId(c, i);
      ASSERT_NE(weapons().FindWeapon(id), nullptr) << id;
      EXPECT_EQ(weapons().IsNoHaveGunById(id), id != 1101) << id;
    }
  // The starting gun is stored as already looked at (2), a gun not owned as 0. A fresh unlock sits
  // between them with 1.
  EXPECT_EQ(engine::Prefs::GetInt("obtainState1101", -1), 2);
  EXPECT_EQ(engine::Prefs::GetInt("obtainState1201", -1), 0);
  // The key is the weapon id, a 1 and the zero-based part slot; the value is the part's level id.
  // Slot 6 of 1306 is part 7, so key 130616 holds 1306701.
  EXPECT_EQ(engine::Prefs::GetInt("110110", -1), 1101101);
  EXPECT_EQ(engine::Prefs::GetInt("130616", -1), 1306701);
  EXPECT_EQ(SaveUtilty::GetIntArray("sniperGunId"), (std::vector<int>{1201, 1202, 1203, 1204, 1205, 1206}));
  // One entry per gun: 3 classes of 6 guns make 18.
  EXPECT_EQ(SaveUtilty::GetIntArray("weaponLevel"), std::vector<int>(18, 0));
}

TEST_F(Weapons, ShortOrZeroStoredListIsFilledWithLockedDefaults) {
  // The id list and the lock list run side by side by index. Both stop at three entries although
  // the class has six guns.
  SaveUtilty::SetIntArray("tujiGunId", {1101, 0, 1103});
  SaveUtilty::SetBoolArray("tujiGunlock", {false, false, false});
  Restart();
  EXPECT_FALSE(weapons().IsNoHaveGunById(1103));
  EXPECT_TRUE(weapons().IsNoHaveGunById(1102));  // the 0 became the default gun, locked
  EXPECT_TRUE(weapons().IsNoHaveGunById(1106));  // past the stored list
}

TEST_F(Weapons, RecordByWeaponIdEqualsLevelOneIdAndLevelFiveTakesAllParts) {
  // The slot is zero-based here but the part number of GetPartAttachByLevel starts at 1, so slot 0
  // is part 1. It goes from level 1 to 1 + 3 = 4.
  weapons().AddPartLevel(1203, 0, 3);
  HeroWeaponData byId, byLevel1, byLevel5;
  byId.LoadDataById("1203");
  byLevel1.LoadDataById("1203001");
  byLevel5.LoadDataById("1203005");
  EXPECT_EQ(byId.wpn_ID, 1203);
  EXPECT_EQ(byLevel1.wpn_ID, 1203);
  EXPECT_FLOAT_EQ(byId.penetrate_add, byLevel1.penetrate_add);
  // A plain weapon id and a level 1 id both use the level the part has really reached, here 4. The
  // level 5 id below ignores it and takes the part at level 5.
  EXPECT_FLOAT_EQ(byId.penetrate_add, weapons().GetPartAttachByLevel(1203, 1, 4));
  EXPECT_FLOAT_EQ(byLevel5.penetrate_add, weapons().GetPartAttachByLevel(1203, 1, 5));
  EXPECT_FLOAT_EQ(byLevel5.fire_power_add, static_cast<float>(weapons().GetWeaponAttackByLevel(1203, 5)));
  EXPECT_FLOAT_EQ(byId.Weapon_penetrate(), byId.penetrate + byId.penetrate_add);
}

TEST_F(Weapons, TotalsAreComputedOnceAndPlayerAddAddsHeroBonus) {
  HeroWeaponData w;
  w.LoadDataById("1101001");
  // The first read fixes the total, so the bonus raised on the next line no longer reaches it.
  // Code that changes an _add field must do so before the total is first read.
  const float first = w.Weapon_fire_rate();
  w.fire_rate_add += 5;
  EXPECT_FLOAT_EQ(w.Weapon_fire_rate(), first);
  HeroData hero;
  hero.hero_total_crit = 0.25f;
  const float crit = w.Weapon_crit();
  // The hero's crit goes on top of the total that was already read, so it shows in spite of the
  // total being kept.
  w.PlayerAdd(&hero);
  EXPECT_FLOAT_EQ(w.Weapon_crit(), crit + 0.25f);
}

TEST_F(Weapons, SuccessChanceIsReadAsANumber) {
  config::tables::wpn_parts::Instance().ReadText(
      "x\nPartLevelId,wpn_parts_lv,wpn_up_gold,wpn_success,cost_ID\n1106150,10,5,0.8,1\n");
  config::tables::wpn_parts::Instance().RefreshDataDic();
  EXPECT_FLOAT_EQ(WDM::SetPartData(1106150).m_success, 0.8f);
}

// The gold path with an injected roll, against a chance of 0.5.
struct RollCase { const char* name; float roll; bool success; };
class GoldUpgrade : public EconomyTest, public ::testing::WithParamInterface<RollCase> {};

// An attempt that is paid for counts as an attempt: a failed roll still costs the gold and raises
// both counters, and only the level depends on the roll.
TEST_P(GoldUpgrade, RollDecidesLevelButPriceAndCountersAreSpent) {
  auto& m = weapons();
  m.ChosePartByWeapon(1, 1101);
  // Must follow ChosePartByWeapon, which would otherwise overwrite the chance with the table's
  // value.
  m.m_curPartData.m_success = 0.5f;
  const int price = m.m_curPartData.m_needGold;
  // With a price of 0 the gold check below would pass even if nothing were taken.
  ASSERT_GT(price, 0);
  SetGold(10000);
  m.SetRollForTests([r = GetParam().roll] { return r; });
  const int ups = SaveManager::Instance().loadWeaponUpNum();
  EXPECT_EQ(m.WeaponPartUpgrade(1, 1101), GetParam().success);
  EXPECT_EQ(profile().GoldMoney(), 10000 - price);
  EXPECT_EQ(SaveManager::Instance().loadWeaponUpNum(), ups + 1);
  EXPECT_EQ(SaveManager::Instance().loadDailyDataByType(6), 1);
  // Part 1 of the upgrade call is slot 0 here. It starts at level 1, so a success gives 2 and a
  // failure leaves 1.
  EXPECT_EQ(weapon_ids::LevelOf(m.GetPartID(1101, 0)), GetParam().success ? 2 : 1);
  // The stored part id agrees with the one in memory after either outcome, without a restart.
  EXPECT_EQ(engine::Prefs::GetInt("110110"), m.GetPartID(1101, 0));
}

INSTANTIATE_TEST_SUITE_P(Rolls, GoldUpgrade,
                         ::testing::Values(RollCase{"LowestRoll", 0.f, true}, RollCase{"HalfRoll", 0.5f, true},
                                           RollCase{"HighestRoll", 1.f, false}),
                         testing_support::CaseName{});

// Both ends follow from the inclusive comparison: a roll of 0 still passes a chance of 0, and the
// highest roll, 1, passes a chance of 1.
TEST_F(Weapons, ChanceZeroPassesOnlyOnZeroAndOneAlways) {
  auto& m = weapons();
  SetGold(100000);
  struct Case { float chance, roll; bool success; };
  for (const Case& c : {Case{0, 0, true}, Case{0, 0.0001f, false}, Case{1, 1, true}}) {
    // Selected anew in each round, because the success in the first round moves the part to
    // another level.
    m.ChosePartByWeapon(2, 1101);
    m.m_curPartData.m_success = c.chance;
    m.SetRollForTests([r = c.roll] { return r; });
    EXPECT_EQ(m.WeaponPartUpgrade(2, 1101), c.success) << c.chance << " " << c.roll;
  }
}

TEST_F(Weapons, TooLittleGoldOrMissingMaterialsSpendsNothing) {
  auto& m = weapons();
  m.ChosePartByWeapon(1, 1101);
  // One coin short is the closest refusal. The attempt is turned away before the roll, so the
  // upgrade counter stays at 0 too.
  SetGold(m.m_curPartData.m_needGold - 1);
  EXPECT_FALSE(m.WeaponPartUpgrade(1, 1101));
  EXPECT_EQ(profile().GoldMoney(), m.m_curPartData.m_needGold - 1);
  EXPECT_EQ(SaveManager::Instance().loadWeaponUpNum(), 0);
  // A row that needs materials the bag does not hold.
  SetGold(100000);
  // Gold is plentiful now, so the refusal can only come from the materials. They have to be
  // checked before any gold is taken.
  m.m_curPartData.m_requestMaters = {{501, 2}};
  EXPECT_FALSE(m.WeaponPartUpgrade(1, 1101));
  EXPECT_EQ(profile().GoldMoney(), 100000);
}

TEST_F(Weapons, DiamondUpgradeAlwaysRaisesAndStopsAtForty) {
  auto& m = weapons();
  SetDiamonds(1000);
  m.ChosePartByWeapon(3, 1101);
  // A known price makes the balance exact: 1000 - 7 = 993. No roll is injected, since this path
  // does not depend on one.
  m.m_curPartData.m_needDiamond = 7;
  EXPECT_TRUE(m.QuickPartUpgrade(3, 1101));
  EXPECT_EQ(profile().Diamonds(), 993);
  EXPECT_EQ(weapon_ids::LevelOf(m.GetPartID(1101, 2)), 2);
  // Lifts the part from 2 to 40 without charging diamonds: the balance is still 993 afterwards.
  m.OnceUpgradeMax(3, 1101);
  EXPECT_TRUE(m.IsWeaponPartMax(3, 1101));
  m.ChosePartByWeapon(3, 1101);
  m.m_curPartData.m_needDiamond = 7;
  // The level cap is tested before payment, so a refused upgrade at 40 costs nothing even though
  // the price is affordable.
  EXPECT_FALSE(m.QuickPartUpgrade(3, 1101));
  EXPECT_EQ(profile().Diamonds(), 993);
  m.m_curPartData.m_needDiamond = -1;
  m.ChosePartByWeapon(4, 1101);
  m.m_curPartData.m_needDiamond = -1;  // no diamond offer: never a gain
  // If -1 were subtracted like a price, the balance would grow to 994.
  EXPECT_FALSE(m.QuickPartUpgrade(4, 1101));
  EXPECT_EQ(profile().Diamonds(), 993);
}

TEST_F(Weapons, PartAtFortyIsNotUpgradableButMaxStillCounts) {
  auto& m = weapons();
  SetGold(100000);
  m.OnceUpgradeMax(1, 1101);
  // 1101, part 1, level 40.
  EXPECT_EQ(m.GetPartID(1101, 0), 1101140);
  m.ChosePartByWeapon(1, 1101);
  EXPECT_FALSE(m.WeaponPartUpgrade(1, 1101));
  EXPECT_FALSE(m.IsPartUp(1101, 1));
  EXPECT_EQ(m.GetPartCanUpCount(1101, 1), 0);
  // A level above the cap is read as 40, so 45 gives the same bonus.
  EXPECT_FLOAT_EQ(m.GetPartAttachByLevel(1101, 1, 45), m.GetPartAttachByLevel(1101, 1, 40));
  const int ups = SaveManager::Instance().loadWeaponUpNum();
  // The part cannot rise any further, yet the call still adds one to the upgrade counter and takes
  // no gold.
  m.OnceUpgradeMax(1, 1101);
  EXPECT_EQ(m.GetPartID(1101, 0), 1101140);
  EXPECT_EQ(SaveManager::Instance().loadWeaponUpNum(), ups + 1);
  EXPECT_EQ(profile().GoldMoney(), 100000);
}

TEST_F(Weapons, AddPartLevelNeverLeavesItsPart) {
  // 1 + 39 reaches the cap of 40. The extra step on the next line would make 1101141 if it were
  // not held back.
  weapons().AddPartLevel(1101, 0, 39);
  weapons().AddPartLevel(1101, 0, 1);
  EXPECT_EQ(weapons().GetPartID(1101, 0), 1101140);
  // Plain subtraction from 1101201 would give 1101199, a number in the range of part 1. The level
  // is held at 1 instead, so the id keeps its part digit.
  weapons().AddPartLevel(1101, 1, -2);
  EXPECT_EQ(weapons().GetPartID(1101, 1), 1101201);
}

TEST_F(Weapons, UpCountCoversOnlyThePlayersGuns) {
  // 18 guns with 7 parts each, and 39 steps from level 1 to 40: 4914.
  EXPECT_EQ(weapons().GetAllWeaponUpCount(), 18 * 7 * 39);
}

TEST_F(Weapons, LoadoutIsSavedAndReadBack) {
  Count(EventName::WEAPONEQUIPCHANGE, "equip");
  // The sub slot is empty at first and takes this gun. 1102, unlocked after it, therefore ends up
  // owned but in no slot, which the equip below needs.
  weapons().weaponUnLock(1301);
  EXPECT_EQ(profile().GetSecondWeaponIDs(), 1301001);
  weapons().weaponUnLock(1102);
  WDM::CL_WEAPONINFO info;
  info.m_id = 1102;
  EXPECT_TRUE(weapons().weaponEquip(info, 0));
  EXPECT_FALSE(weapons().weaponEquip(info, 0));  // already in a slot
  const int sends = Seen("equip");
  // Class 0 and index 1 browse to 1102. The form without arguments equips the browsed gun, and a
  // refusal because it is already carried sends no event.
  weapons().weponChangeType(0);
  weapons().weaponGotoIndex(1);
  EXPECT_FALSE(weapons().weponEquip());
  EXPECT_EQ(Seen("equip"), sends);
  Restart();
  EXPECT_EQ(profile().GetFirstWeaponIDs(), 1102001);
  EXPECT_EQ(profile().GetSecondWeaponIDs(), 1301001);
  EXPECT_FALSE(weapons().IsNoHaveGunById(1102));
}

TEST_F(Weapons, EquipIntoASlotThatDoesNotExistIsRefused) {
  Count(EventName::WEAPONEQUIPCHANGE, "equip");
  Count(EventName::WEAPONUIREFRESH, "refresh");
  weapons().weaponUnLock(1301);  // fills the empty sub slot
  weapons().weaponUnLock(1102);  // owned, in no slot
  // Granting 1301 into the sub slot may already have sent the event, so the refusals are measured
  // against this count and not against 0.
  const int equips = Seen("equip");
  const std::array<int, 3> before{profile().GetFirstWeaponIDs(), profile().GetSecondWeaponIDs(),
                                  profile().GetThirdWeaponIDs()};
  WDM::CL_WEAPONINFO info;
  info.m_id = 1102;
  // The slots are 0, 1 and 2; these are the nearest values on either side.
  for (int slot : {-1, 3}) EXPECT_FALSE(weapons().weaponEquip(info, slot)) << slot;
  EXPECT_EQ(Seen("equip"), equips);
  EXPECT_EQ(Seen("refresh"), 0);
  EXPECT_EQ((std::array<int, 3>{profile().GetFirstWeaponIDs(), profile().GetSecondWeaponIDs(),
                                profile().GetThirdWeaponIDs()}),
            before);
  // The same gun goes into slot 2 without trouble, so the refusals above were about the slot and
  // not the gun.
  EXPECT_TRUE(weapons().weaponEquip(info, 2));
  EXPECT_EQ(profile().GetThirdWeaponIDs(), 1102001);
}

// Only a sub slot below 0 is empty: any other value stays when a gun is granted.
TEST_F(Weapons, UnlockFillsTheSubSlotOnlyWhenItIsBelowZero) {
  struct Case {
    std::int32_t sub;
    std::int32_t after;
  };
  // From the second round on 1301 is already owned, and -7 is still replaced. Filling the slot
  // thus does not depend on the gun being new.
  for (const Case c : {Case{-1, 1301001}, Case{-7, 1301001}, Case{0, 0}, Case{999, 999}}) {
    SCOPED_TRACE(c.sub);
    profile().P_weaponData[1].m_weaponID = c.sub;
    profile().SavePlayerData();
    weapons().weaponUnLock(1301);
    EXPECT_EQ(profile().GetSecondWeaponIDs(), c.after);
    EXPECT_FALSE(weapons().IsNoHaveGunById(1301));
  }
}

TEST_F(Weapons, SniperUnlockFillsSubSlotStartsTutorialAndMarksNew) {
  std::vector<int> steps;
  GlobalEventRegistry::Register(EventText::GUIDE_START, EventOwner(this), MethodTag("g"), [&](int s) { steps.push_back(s); });
  weapons().weaponUnLock(1201);
  EXPECT_EQ(profile().GetSecondWeaponIDs(), 1201001);
  // Granting the sniper rifle sends tutorial step 19 once. The second grant below sends none, but
  // marks the gun as new again.
  EXPECT_EQ(steps, std::vector<int>{19});
  EXPECT_EQ(weapons().FindWeapon(1201)->m_obtainState, 1);
  weapons().MarkLookedAt(1201);
  EXPECT_EQ(engine::Prefs::GetInt("obtainState1201"), 2);
  weapons().weaponUnLock(1201);
  EXPECT_EQ(steps.size(), 1u);
  EXPECT_EQ(weapons().FindWeapon(1201)->m_obtainState, 1);
}

// A bag of materials standing in for the inventory and the reward grant.
struct FakeBag : profile::ItemCounts, profile::ObjectGrants {
  // The lookup creates a missing id with 0, so an item the bag has not seen counts as none.
  std::int32_t getItemNumById(std::int32_t id) override { return counts[id]; }
  // Spending arrives here as well, as an amount below zero: the upgrade test sees 3 become 2, and
  // this is the only method that changes a count.
  void AddObjectByObjectInfo(const GameDefine::ObjectInfo& info) override {
    if (info.objectType == GameDefine::EN_ObjectType::ObjectItem) counts[info.objectId] += info.objectNum;
  }
  std::map<int, int> counts;
};

class WeaponsWithBag : public EconomyTest {
 protected:
  void InstallServices() override {
    // The base goes first, so the bag is what answers for both interfaces afterwards.
    EconomyTest::InstallServices();
    testing_support::InstallFake<profile::ItemCounts>(bag_);
    testing_support::InstallFake<profile::ObjectGrants>(bag_);
  }
  // Part 1 of 1101 from level 11 on needs one 501 (cost row 2) in the shipped tables.
  void RaiseToLevelEleven() {
    // 1 + 10 = 11. The part is selected afterwards so that m_curPartData describes the new level.
    weapons().AddPartLevel(1101, 0, 10);
    weapons().ChosePartByWeapon(1, 1101);
    // Guards the [0] below. A failed ASSERT leaves only this helper, and the calling test carries
    // on.
    ASSERT_EQ(weapons().m_curPartData.m_requestMaters.size(), 1u);
    ASSERT_EQ(weapons().m_curPartData.m_requestMaters[0].m_id, 501);
  }
  FakeBag bag_;
};

TEST_F(WeaponsWithBag, RedPointNeedsMaterialsAndGoldButTakesNothing) {
  RaiseToLevelEleven();
  const int price = weapons().m_curPartData.m_needGold;
  SetGold(price);
  EXPECT_FALSE(weapons().IsPartUp(1101, 1));  // no material
  bag_.counts[501] = 1;
  EXPECT_TRUE(weapons().IsPartUp(1101, 1));
  EXPECT_TRUE(weapons().IsWeaponTypeUp(0));   // 1101 is owned
  // A class counts only through its owned guns, so the gold alone does not light up the sniper
  // rifles until 1201 is unlocked.
  EXPECT_FALSE(weapons().IsWeaponTypeUp(1));  // no owned sniper rifle
  weapons().weaponUnLock(1201);
  EXPECT_TRUE(weapons().IsWeaponTypeUp(1));
  SetGold(0);
  EXPECT_FALSE(weapons().IsWeaponTypeUp(0));
  SetGold(price - 1);
  EXPECT_FALSE(weapons().IsPartUp(1101, 1));
  // The query weighs price and materials but leaves both where they are.
  EXPECT_EQ(profile().GoldMoney(), price - 1);
  EXPECT_EQ(bag_.counts[501], 1);
  // Parts are numbered 1 to 7; 0 and 8 are the first values outside and answer false.
  EXPECT_FALSE(weapons().IsPartUp(1101, 0));
  EXPECT_FALSE(weapons().IsPartUp(1101, 8));
}

TEST_F(WeaponsWithBag, GoldUpgradeSpendsMaterialsAndOnlyTheArsenalFormReportsTheTutorial) {
  RaiseToLevelEleven();
  SetGold(100000);
  bag_.counts[501] = 3;
  // The lowest roll passes whatever chance the table gives, so the table's own chance can stay in
  // place.
  weapons().SetRollForTests([] { return 0.f; });
  EXPECT_TRUE(weapons().WeaponPartUpgrade(1, 1101));
  EXPECT_EQ(bag_.counts[501], 2);
  EXPECT_EQ(weapon_ids::LevelOf(weapons().GetPartID(1101, 0)), 12);
  EXPECT_EQ(engine::Prefs::GetInt("weaponUpgrade"), 0);
  // The arsenal position is 1101; its one-argument form reports tutorial mode 1.
  weapons().ChosePartByWeapon(1);
  bag_.counts[501] = 5;
  EXPECT_TRUE(weapons().WeaponPartUpgrade(1));
  EXPECT_EQ(engine::Prefs::GetInt("weaponUpgrade"), 1);
  EXPECT_EQ(bag_.counts[501], 4);
  Restart();
  // 11 plus the two successful upgrades, read back after the restart.
  EXPECT_EQ(weapon_ids::LevelOf(weapons().GetPartID(1101, 0)), 13);
}

TEST_F(Weapons, FullAccuracyGivesNoSpread) {
  WeaponData w;
  w.accuracy_angle = 10;
  // The half range is the angle times what accuracy lacks to 1: 10 * (1 - 1) = 0.
  w.Weapon_accuracy(1);
  const glm::quat r = engine::Transform::FromEuler(glm::vec3(10, 20, 30));
  // The rotation is random, so one matching draw would prove little.
  for (int i = 0; i < 5; ++i) {
    const glm::vec3 e = engine::Transform::ToEuler(WeaponData::GetRandomRotation(w, r));
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
  }
  w.Weapon_accuracy(0.5f);  // range 5: the roll stays, pitch and yaw move within it
  const glm::vec3 e = engine::Transform::ToEuler(WeaponData::GetRandomRotation(w, r));
  EXPECT_NEAR(e.z, 30, 1e-3);
  EXPECT_LE(std::abs(e.x - 10), 5.01f);
  EXPECT_LE(std::abs(e.y - 20), 5.01f);
}

TEST_F(Weapons, NavigationClampsAtClassEnds) {
  auto& m = weapons();
  m.weponChangeType(1);
  // Already at index 0, so the step back stays on 1201 and does not wrap to 1206 or slip into the
  // class before. The upper end behaves the same way.
  m.weponChange(-1);
  EXPECT_EQ(m.getWeaponId(), 1201);
  m.weaponGotoIndex(5);
  m.weponChange(+1);
  EXPECT_EQ(m.getWeaponId(), 1206);
  EXPECT_EQ(m.WEAPONNUM, 6);
  EXPECT_EQ(m.getCurrentWeaponWithLevelId(), 1206001);
}

}  // namespace
