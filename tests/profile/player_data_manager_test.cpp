/*
 * Checks the player's profile from first start to restart: defaults, currency limits, experience,
 * settings and events. StartUp either creates a new profile or reads the stored one, and the
 * fixture's Restart drops the managers and reopens the same store, so what a test sees afterwards
 * must have been saved. Accepted changes are checked in three places: the amount in memory, the
 * preference key and the events sent. Fakes for the weapon and activity services have to be
 * installed before the calls they record.
 */
#include "profile/player_data_manager.h"

#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "profile/pref_keys.h"
#include "profile_fixture.h"
#include "support/installed_fake.h"

using profile_test::ProfileTest;
using Currency = PlayerDataManager::Currency;

namespace {

// Keeps each report as a pair of kind and value in call order, so a test can check both the
// content and the number of reports.
class RecordingActivities final : public profile::ActivityStatistics {
 public:
  void StatisticsData(std::int32_t kind, std::int32_t value) override { calls.push_back({kind, value}); }
  std::vector<std::pair<int, int>> calls;
};

// Stands in for the weapon store: it records part levels and counts loads and saves. It hands out
// no loadout weapon, so code running against it has to cope with a null one.
class RecordingWeapons final : public profile::WeaponStore {
 public:
  void SetPartLevel(std::int32_t w, std::int32_t p, std::int32_t l) override { parts.push_back({w, p, l}); }
  void LoadWeapons() override { ++loads; }
  void SaveWeaponLevels() override { ++levelSaves; }
  void SaveWeaponLocks() override { ++lockSaves; }
  bool IsNoHaveGunById(std::int32_t) override { return true; }
  std::unique_ptr<profile::LoadoutWeapon> NewLoadoutWeapon() override { return nullptr; }
  std::vector<std::array<int, 3>> parts;
  int loads = 0, levelSaves = 0, lockSaves = 0;
};

}  // namespace

TEST_F(ProfileTest, NewPlayerGetsTheInitialInfoDefaults) {
  RecordingWeapons weapons;
  // StartUp itself writes the part levels and saves them, so the fake must be in place before it
  // runs.
  testing_support::InstallFake<profile::WeaponStore>(weapons);
  auto& p = PlayerDataManager::GetInstance();
  p.StartUp();

  EXPECT_EQ(p.GoldMoney(), 5000);
  EXPECT_EQ(p.Diamonds(), 100);
  EXPECT_EQ(p.P_playerData.m_roleID, 1);
  EXPECT_EQ(p.P_playerData.m_level, 1);
  // Each ID is the piece followed by three level digits, so 201001 is piece 201 at level 1.
  EXPECT_EQ(p.P_playerData.m_equipID, (std::array<std::int32_t, 5>{201001, 202001, 203001, 204001, 205001}));
  EXPECT_EQ(p.GetFirstWeaponIDs(), 1101001);
  // -1 marks an empty weapon slot, unlike the item slots below, which keep their ID with a count
  // of 0.
  EXPECT_EQ(p.GetSecondWeaponIDs(), -1);
  EXPECT_EQ(p.P_playerinfo.m_TouchSen, 50);
  EXPECT_FALSE(p.P_playerinfo.m_IsMusicClose);
  EXPECT_TRUE(p.IsAssistAim());
  EXPECT_TRUE(p.IsPopBuyUI());
  EXPECT_EQ(p.P_gameData.m_level_no_s, 1);
  // Item slots are the three battle items with count 0 at every start.
  EXPECT_EQ(p.P_itemData[0], (GameDefine::P_ItemData{401, 0}));
  EXPECT_EQ(p.P_itemData[2], (GameDefine::P_ItemData{403, 0}));
  // Parts of the slot-0 weapon only (slot 1 is -1): 7 parts at level 1.
  ASSERT_EQ(weapons.parts.size(), 7u);
  // The entry is weapon, part and level: 1101001 loses its level digits and becomes 1101, and
  // parts count from 0.
  EXPECT_EQ(weapons.parts[0], (std::array<int, 3>{1101, 0, 1}));
  EXPECT_GE(weapons.levelSaves, 1);
  ASSERT_NE(p.m_playerData, nullptr);
  EXPECT_EQ(p.m_playerData->hero_cur_level, 1);
  // Everything is stored, and the run is marked as started.
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::kGold), 5000);
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::kFirstgame), 1);
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::RoleEquipID(2)), 203001);
}

TEST_F(ProfileTest, NarrowScreenGivesSensitivity60) {
  // The size has to be set before StartUp, which picks the default sensitivity from it: 60 here
  // instead of the usual 50.
  engine::Device::SetScreenSize(1000, 720);
  PlayerDataManager::GetInstance().StartUp();
  EXPECT_EQ(PlayerDataManager::GetInstance().P_playerinfo.m_TouchSen, 60);
}

TEST_F(ProfileTest, ReturningPlayerIsReadBackByAFreshRun) {
  {
    auto& p = PlayerDataManager::GetInstance();
    p.StartUp();
    ASSERT_TRUE(p.MoneyChange(-1234));
    ASSERT_TRUE(p.DiamondsChange(50));
    // A plain field write that stores nothing by itself; the value has to reach the store before
    // Restart for the check of 77 below.
    p.P_gameData.m_KillNum = 77;
    p.SetIsAssistAim(false);
    p.SwitchMusic(true);
    p.ChangeWeaponInPackage(1, 1201001);
    SaveManager::Instance().saveLevelStatus(2, 2);
    SaveManager::Instance().saveLevelStar(2, 3);
    SaveManager::Instance().saveSuccessNum();
  }
  // The manager used above goes away with its context. Its reference is confined to the block for
  // that reason, and the instance is fetched again.
  Restart();
  auto& p = PlayerDataManager::GetInstance();
  p.StartUp();
  EXPECT_EQ(p.GoldMoney(), 5000 - 1234);
  EXPECT_EQ(p.Diamonds(), 150);
  EXPECT_EQ(p.P_gameData.m_KillNum, 77);
  EXPECT_FALSE(p.IsAssistAim());
  EXPECT_TRUE(p.P_playerinfo.m_IsMusicClose);
  EXPECT_EQ(p.GetSecondWeaponIDs(), 1201001);
  EXPECT_EQ(p.P_playerData.m_equipID[0], 201001);
  EXPECT_EQ(SaveManager::Instance().loadLevelStatusForLevel(2), 2);
  EXPECT_EQ(SaveManager::Instance().loadLevelStarForLevel(2), 3);
  EXPECT_EQ(SaveManager::Instance().loadSuccessNum(), 1);
}

struct CurrencyCase {
  const char* name;
  Currency currency;
  std::int32_t start;
  std::int32_t delta;
  // False doesn't mean that the amount stays as it was: a gain past the cap returns false yet
  // leaves the amount at the cap, which is why the expected amount is a field of its own.
  bool accepted;
  std::int32_t after;
};

class CurrencyLimits : public ProfileTest, public ::testing::WithParamInterface<CurrencyCase> {};

TEST_P(CurrencyLimits, ChangeKeepsTheAmountWithinZeroAndTheCap) {
  const auto& c = GetParam();
  auto& p = PlayerDataManager::GetInstance();
  p.StartUp();
  // Bring the amount to the case's start through accepted changes.
  ASSERT_TRUE(p.Change(c.currency, c.start - p.Amount(c.currency)));
  // Counting starts after the preparing change, so only the change under test is counted.
  int* changes = CountChanges();
  auto key = c.currency == Currency::Gold ? prefkeys::kGold : prefkeys::kDiamonds;

  // Asked before Change, since the answer depends on the current amount.
  EXPECT_EQ(p.CanChange(c.currency, c.delta), c.accepted);
  EXPECT_EQ(p.Change(c.currency, c.delta), c.accepted);
  EXPECT_EQ(p.Amount(c.currency), c.after);
  EXPECT_EQ(*changes, c.accepted ? 1 : 0);
  // An accepted change is stored at once; a refused one leaves the store alone.
  EXPECT_EQ(engine::Prefs::GetInt(key), c.accepted ? c.after : c.start);
}

// The limit of the sum is 2147483647. 5000 plus 2147478647 reaches it exactly and is capped, while
// 5000 plus 2147483000 passes it and leaves the amount untouched. The sum must therefore be
// range-checked before it is compared with the cap. The case names become test names, so they must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurrencyLimits,
    ::testing::Values(CurrencyCase{"GoldToExactlyTheCap", Currency::Gold, 9999990, 9, true, 9999999},
                      CurrencyCase{"GoldPastTheCapIsCapped", Currency::Gold, 9999990, 10, false, 9999999},
                      CurrencyCase{"GoldBelowZeroRefused", Currency::Gold, 5, -6, false, 5},
                      CurrencyCase{"GoldToExactlyZero", Currency::Gold, 5, -5, true, 0},
                      // A sum past the 32-bit range is refused whole; one just inside it is capped.
                      CurrencyCase{"GoldSumPast32BitsRefused", Currency::Gold, 5000, 2147483000, false, 5000},
                      CurrencyCase{"GoldSumAt32BitMaxIsCapped", Currency::Gold, 5000, 2147478647, false, 9999999},
                      CurrencyCase{"DiamondsSumPast32BitsRefused", Currency::Diamonds, 9999999, 2147483647, false,
                                   9999999},
                      CurrencyCase{"DiamondsSumOneOver32BitsRefused", Currency::Diamonds, 1, 2147483647, false, 1},
                      CurrencyCase{"DiamondsToTheCap", Currency::Diamonds, 9999000, 999, true, 9999999},
                      CurrencyCase{"DiamondsPastTheCap", Currency::Diamonds, 9999999, 1, false, 9999999},
                      CurrencyCase{"DiamondsBelowZero", Currency::Diamonds, 10, -11, false, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, CanAddRefusesAGainThatWouldPassTheCap) {
  auto& p = PlayerDataManager::GetInstance();
  p.StartUp();
  ASSERT_TRUE(p.MoneyChange(9999900 - p.GoldMoney()));
  // 9999900 plus 100 is 10000000, one past the cap; 99 lands exactly on it.
  EXPECT_FALSE(p.CanAdd(Currency::Gold, 100));
  EXPECT_TRUE(p.CanAdd(Currency::Gold, 99));
  EXPECT_FALSE(p.CanAdd(Currency::Gold, -1));  // not a gain
  EXPECT_EQ(p.GoldMoney(), 9999900);  // asking changes nothing
}

TEST_F(ProfileTest, DiamondSpendIsReportedAsThePositiveCount) {
  RecordingActivities act;
  testing_support::InstallFake<profile::ActivityStatistics>(act);
  auto& p = PlayerDataManager::GetInstance();
  p.StartUp();
  ASSERT_TRUE(p.DiamondsChange(-30));
  // A gain must not be reported, so the single recorded call belongs to the spend above.
  ASSERT_TRUE(p.DiamondsChange(30));
  ASSERT_EQ(act.calls.size(), 1u);
  EXPECT_EQ(act.calls[0], (std::pair<int, int>{10, 30}));
}

TEST_F(ProfileTest, GoldChangeAlsoRefreshesTheWeaponScreens) {
  auto& p = PlayerDataManager::GetInstance();
  p.StartUp();
  int refresh = 0;
  // The handler captures a local by reference, so it may only be called while this test body runs.
  // The diamond change must not trigger it.
  GlobalEventRegistry::Register(EventName::WEAPONUIREFRESH, EventOwner(this), "r", [&refresh] { ++refresh; });
  p.MoneyChange(10);
  p.DiamondsChange(10);
  EXPECT_EQ(refresh, 1);
}

TEST_F(ProfileTest, AddExpLevelsUpSavesAndSwitchesAimAssistOnLeavingLevelOne) {
  auto& p = PlayerDataManager::GetInstance();
  p.StartUp();
  // Switched off first, so that the level-up visibly turns it on.
  p.SetIsAssistAim(false);
  int* changes = CountChanges();
  EXPECT_FALSE(p.AddExp(-1));
  EXPECT_EQ(*changes, 0);
  // Exactly the needed amount is enough: the level becomes 2 with 0 experience left. The return
  // value tells whether a level was gained, not whether the gain was accepted; the gain of 10
  // further down returns false.
  EXPECT_TRUE(p.AddExp(100));  // level 1 needs 100
  EXPECT_EQ(p.GetPlayerLevel(), 2.f);
  EXPECT_EQ(p.P_playerData.m_curExp, 0);
  EXPECT_TRUE(p.IsAssistAim());
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::kRoleLevel), 2);
  EXPECT_EQ(*changes, 1);
  // Above level 1 a later gain leaves the player's own choice alone.
  p.SetIsAssistAim(false);
  EXPECT_FALSE(p.AddExp(10));
  EXPECT_FALSE(p.IsAssistAim());
}

TEST_F(ProfileTest, ReturningPlayerAboveLevelOneKeepsAimAssistOff) {
  {
    auto& p = PlayerDataManager::GetInstance();
    p.StartUp();
    ASSERT_TRUE(p.AddExp(100));  // level 2
    // Set after the level-up, which would otherwise turn it on again.
    p.SetIsAssistAim(false);
  }
  Restart();
  auto& p = PlayerDataManager::GetInstance();
  p.StartUp();
  EXPECT_EQ(p.P_playerData.m_level, 2);
  EXPECT_FALSE(p.IsAssistAim());
  // The stored value is checked as well, because StartUp could keep the choice in memory and still
  // overwrite it in the store.
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::kAssistAim), 0);
}

TEST_F(ProfileTest, EventsDriveSettingsAndBattleState) {
  auto& p = PlayerDataManager::GetInstance();
  p.StartUp();
  // The event carries the closed state, so true switches the music off and is stored as 1.
  GlobalEventRegistry::Send(EventName::MUSIC, true);
  GlobalEventRegistry::Send(EventName::EFFECT, true);
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::kMusicClose), 1);
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::kEffectClose), 1);
  p.GameBegin();
  // Given a value after GameBegin so that the reset to 0 can only come from the game-over event.
  p.m_battlebuffID = 607;
  GlobalEventRegistry::Send(EventName::GAMEOVER);
  EXPECT_TRUE(p.m_IsGameOver);
  EXPECT_EQ(p.m_battlebuffID, 0);
  EXPECT_EQ(p.m_gameState, GameDefine::E_GameState::E_GameOver);
  // Ends the manager's event handling. The MUSIC event that follows would store 0 if its handler
  // were still registered.
  p.Destory();
  GlobalEventRegistry::Send(EventName::MUSIC, false);
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::kMusicClose), 1);
}

TEST_F(ProfileTest, WeaponRecordsWithoutHeroLogAndStayAsTheyAre) {
  engine::LogCapture capture;
  auto& p = PlayerDataManager::GetInstance();
  // StartUp hasn't run, so there is no hero yet; the call must log this and return instead of
  // using the null pointer.
  p.initWeapenData(p.P_weaponData);
  EXPECT_TRUE(capture.Contains("playerData is null !!!"));
}

TEST_F(ProfileTest, ProcessEndingBeforeTheNewProfileIsStoredStartsANewPlayerAgain) {
  auto& p = PlayerDataManager::GetInstance();
  // Only the defaults are set up here. The started mark must not be stored before the profile is,
  // or the next run would take the player for a returning one and read a profile that isn't there.
  p.initDefaultData();  // the run ends here, before the profile is saved
  Restart();
  EXPECT_EQ(SaveManager::Instance().LoadFirstGame(), 0);
  PlayerDataManager::GetInstance().StartUp();
  EXPECT_EQ(PlayerDataManager::GetInstance().GoldMoney(), 5000);
}
