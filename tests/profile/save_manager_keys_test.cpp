// Each save-manager operation against the stored key it owns: what a write
// leaves in the store and what the matching read answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs.h"
#include "profile/luck_bag_manager.h"
#include "profile/pref_keys.h"
#include "profile/save_manager.h"
#include "profile/save_utilty.h"
#include "profile_fixture.h"
#include "config/temp_data.h"
#include "support/installed_fake.h"

using engine::Prefs;
using profile_test::ProfileTest;

namespace {

using Stored = std::variant<std::int32_t, float, std::string>;

// One row holds both the raw form in the store and the getter's answer after a restart, because
// the two can differ: NewbiePopUpShown stores 1 under PopNewbie while GetCanPopNewbie() then
// answers false, so its readBack is 0.
struct KeyCase {
  const char* name;
  std::function<void(SaveManager&)> write;  // run on a fresh store
  // The rows spell the key out as a literal. If the manager starts writing under other text, the
  // row fails, where a shared constant would change on both sides and hide that existing saves are
  // no longer found.
  std::string key;
  // The alternative held here picks the Prefs getter in the test body, so the row must use the
  // type the manager stores: counters kept as text need std::string("2"), not 2.
  Stored stored;                                   // what the key then holds
  std::function<std::int32_t(SaveManager&)> read;  // the matching read
  // Reads of other types are folded into this one integer: flags become 1 or 0, money is scaled by
  // 100, and two answers are packed by place value, as in GoodsCountSaved, where id 9 and count 4
  // give 9 * 100 + 4 = 904.
  std::int32_t readBack;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing row would be shown as a dump of the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// ProfileTest is an ordinary fixture, so the parameter comes in through WithParamInterface; that
// keeps the same set-up and Restart() as the TEST_F cases below.
class SaveManagerKeys : public ProfileTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SaveManagerKeys, WriteStoresTheKeyAndTheReadAnswersIt) {
  const KeyCase& c = GetParam();
  auto& save = SaveManager::Instance();
  c.write(save);
  // A missing key ends the case here. Going on would make the getters answer their fallbacks and
  // report a wrong value instead of an absent one.
  ASSERT_TRUE(Prefs::HasKey(c.key)) << c.key;
  if (auto* i = std::get_if<std::int32_t>(&c.stored)) {
    // No row stores -99, so a fallback cannot pass for a real 0, which several rows expect.
    EXPECT_EQ(Prefs::GetInt(c.key, -99), *i);
  } else if (auto* f = std::get_if<float>(&c.stored)) {
    // Exact comparison holds because the one float row adds 2.5 and 1.25, and both of them and
    // their sum 3.75 are exact in binary.
    EXPECT_EQ(Prefs::GetFloat(c.key, -99.f), *f);
  } else {
    // With int and float ruled out the variant must hold a string, so std::get cannot throw.
    EXPECT_EQ(Prefs::GetString(c.key), std::get<std::string>(c.stored));
  }
  // A new run reads the value back from the store, not from memory.
  Restart();
  // Instance() is asked again because the reference above belongs to the run before Restart().
  EXPECT_EQ(c.read(SaveManager::Instance()), c.readBack);
}

// Rows that write more than once pin down how writes combine. Adding: failures 2 then 3 leave 5,
// and spends of 2.5 and 1.25 leave 3.75. Keeping the larger: waves 7 then 4 leave 7. Replacing:
// AssistAim true then false leaves 0. FirstGiftTakenStaysTaken shows that a spend of 6, which
// moves state 0 to 1, does not pull state 2 back. Rows with a numbered key also check a neighbour:
// resetting gift 43 leaves GiftPopID44 at 1.
const KeyCase kKeyCases[] = {
    {"TodayFailuresAdd", [](SaveManager& s) { s.SaveTodayFaileNum(2); s.SaveTodayFaileNum(3); },
     "TodayBattleFaile", 5, [](SaveManager& s) { return s.LoadTodayFaileNum(); }, 5},
    {"TodayFailuresReset", [](SaveManager& s) { s.SaveTodayFaileNum(4); s.ResetTodayFialeNum(); },
     "TodayBattleFaile", 0, [](SaveManager& s) { return s.LoadTodayFaileNum(); }, 0},
    {"GiftPopCountAdds", [](SaveManager& s) { s.SaveGiftPopCount(43, 1); s.SaveGiftPopCount(43, 2); },
     "GiftPopID43", 3, [](SaveManager& s) { return s.LoadGiftPopCount(43); }, 3},
    {"GiftPopCountResetKeepsOthers",
     [](SaveManager& s) { s.SaveGiftPopCount(43, 2); s.SaveGiftPopCount(44, 1); s.ResetGiftPopCount(43); },
     "GiftPopID44", 1, [](SaveManager& s) { return s.LoadGiftPopCount(43); }, 0},
    {"DailyCounterAdds", [](SaveManager& s) { s.addDailyDataByType(3, 2); s.addDailyDataByType(3, 5); },
     "dailyData3", 7, [](SaveManager& s) { return s.loadDailyDataByType(3); }, 7},
    {"MissionAwardFlag", [](SaveManager& s) { s.saveMissionAwardDataById(7, true); },
     "missionIsGet7", 1, [](SaveManager& s) { return s.getMissionAwardDataById(7) ? 1 : 0; }, 1},
    {"MissionAwardFlagCleared",
     [](SaveManager& s) { s.saveMissionAwardDataById(7, true); s.saveMissionAwardDataById(7, false); },
     "missionIsGet7", 0, [](SaveManager& s) { return s.getMissionAwardDataById(7) ? 1 : 0; }, 0},
    {"MissionStartFlag", [](SaveManager& s) { s.saveMissionIsStartById(12, true); },
     "missionIsStart12", 1, [](SaveManager& s) { return s.getMissionIsStartById(12) ? 1 : 0; }, 1},
    {"VipAwardDate", [](SaveManager& s) { s.saveLastGetVipAwardDate({2024, 3, 5}); },
     "lastGetVipAwardDate", 20240305, [](SaveManager& s) { return s.getLastGetVipAwardDate().month; }, 3},
    {"FirstGiftSpend", [](SaveManager& s) { s.SetCostMoney(2.5f); s.SetCostMoney(1.25f); },
     "FirstGift_CostMoney", 3.75f,
     [](SaveManager& s) { s.LoadFirstGift(); return static_cast<std::int32_t>(s.CostMoney * 100); }, 375},
    {"FirstGiftStateReached", [](SaveManager& s) { s.SetCostMoney(6.f); },
     "FirstGift_GiftState", 1, [](SaveManager& s) { s.LoadFirstGift(); return s.GiftState; }, 1},
    {"FirstGiftTakenStaysTaken", [](SaveManager& s) { s.GiftState = 2; s.SetCostMoney(6.f); },
     "FirstGift_GiftState", 2, [](SaveManager& s) { s.LoadFirstGift(); return s.GiftState; }, 2},
    {"FirstBoughtDiamond", [](SaveManager& s) { s.FirstBoughtDiamond(); },
     "FirstBuyDiamondState", 1, [](SaveManager& s) { return s.CheckFirstBuyDiamond() ? 1 : 0; }, 0},
    {"GoodsCountAdds",
     [](SaveManager& s) { SGood g = s.LoadSGoodById(18); s.RecodeBuyCount(g, 2); s.RecodeBuyCount(g, 1); },
     "SGoodsCount18", 3, [](SaveManager& s) { return s.LoadSGoodById(18).m_count; }, 3},
    {"GoodsCountSaved", [](SaveManager& s) { s.SaveSGood(SGood{9, 4}); },
     "SGoodsCount9", 4, [](SaveManager& s) { return s.LoadSGoodById(9).m_id * 100 + s.LoadSGoodById(9).m_count; },
     904},
    {"NewbiePresent", [](SaveManager& s) { s.saveNewBiePresent(); },
     "isBuyNewbiePresent", std::string("True"), [](SaveManager& s) { return s.loadNewBiePresent() ? 1 : 0; }, 1},
    {"VipPresent", [](SaveManager& s) { s.saveVIPPresent(); },
     "isBuyVip", std::string("True"), [](SaveManager& s) { return s.loadVIPPresent() ? 1 : 0; }, 1},
    {"NewbiePopUpShown", [](SaveManager& s) { s.SetCanPopNewbie(); },
     "PopNewbie", 1, [](SaveManager& s) { return s.GetCanPopNewbie() ? 1 : 0; }, 0},
    {"FailuresAsText", [](SaveManager& s) { s.saveFailNum(); s.saveFailNum(); },
     "gameFailNum", std::string("2"), [](SaveManager& s) { return s.loadFailNum(); }, 2},
    {"WinsAsText", [](SaveManager& s) { s.saveSuccessNum(); },
     "gameSuccessNum", std::string("1"), [](SaveManager& s) { return s.loadSuccessNum(); }, 1},
    {"BestComboKeepsTheLarger", [](SaveManager& s) { s.saveCommboNum(8); s.saveCommboNum(8); s.saveCommboNum(2); },
     "gameCommboNum", std::string("8"), [](SaveManager& s) { return s.loadCommboNum(); }, 8},
    {"WeaponUpgradesAdd", [](SaveManager& s) { s.addWeaponUpNum(2); s.addWeaponUpNum(3); },
     "weaponUpNum", 5, [](SaveManager& s) { return s.loadWeaponUpNum(); }, 5},
    {"EquipUpgradesAdd", [](SaveManager& s) { s.addEquipUpNum(1); s.addEquipUpNum(1); },
     "equipUpNum", 2, [](SaveManager& s) { return s.loadEquipUpNum(); }, 2},
    {"BestWaveKeepsTheLarger", [](SaveManager& s) { s.SaveMaxInfinite(7); s.SaveMaxInfinite(4); },
     "maxInfinite", 7, [](SaveManager& s) { return s.GetMaxInfinite(); }, 7},
    {"GuideSteps", [](SaveManager& s) { s.loadGuide(1); s.saveGuide(1, 4); },
     "guideData", std::string("4|1"), [](SaveManager& s) { return s.loadGuide(1) * 10 + s.loadGuide(2); }, 41},
    {"BattleGuideStep", [](SaveManager& s) { s.SetGuideId(3); },
     "ShootGuideId", 3, [](SaveManager& s) { return s.GetGuideId(); }, 3},
    {"GrenadeGuide", [](SaveManager& s) { s.SetGuideThrowGrend(1); },
     "GuideThrowGrend", 1, [](SaveManager& s) { return s.GetGuideThrowGrend(); }, 1},
    {"SpecialGuide", [](SaveManager& s) { s.SetGuidSpecial("boss_3"); },
     "SpecialGuid_boss_3", 1,
     [](SaveManager& s) { return (s.IsGuidSpecial("boss_3") ? 10 : 0) + (s.IsGuidSpecial("boss_4") ? 1 : 0); }, 10},
    {"AssistAim", [](SaveManager& s) { s.SaveAssistAim(true); },
     "AssistAim", 1, [](SaveManager& s) { return s.GetAssistAim() ? 1 : 0; }, 1},
    {"AssistAimOff", [](SaveManager& s) { s.SaveAssistAim(true); s.SaveAssistAim(false); },
     "AssistAim", 0, [](SaveManager& s) { return s.GetAssistAim() ? 1 : 0; }, 0},
    {"CharacterId", [](SaveManager& s) { s.SetCharacterId(5); },
     "CharacterId", 5, [](SaveManager& s) { return s.GetCharacterId(); }, 5},
    {"ChapterDiamondBox", [](SaveManager& s) { s.SetChapterDimandFlag(3, 2); },
     "Chapter_3", 2, [](SaveManager& s) { return s.GetChapterDimandFlag(3) * 10 + s.GetChapterDimandFlag(4); }, 20},
    {"LuckBag",
     [](SaveManager&) {
       // saveLuckBag() takes no count; it stores what LuckBagManager holds at that moment, so the
       // number has to be set first.
       LuckBagManager::setNumber(4);
       SaveManager::Instance().saveLuckBag();
     },
     "LuckBagNumber", 4,
     [](SaveManager& s) {
       // Zeroing the static count first means that the 4 can only come from loadLuckBag(), not
       // from what the write step left in memory.
       LuckBagManager::setNumber(0);
       s.loadLuckBag();
       return LuckBagManager::getNumber();
     },
     4},
    {"FirstGame", [](SaveManager& s) { s.SaveFirstGame(1); },
     "Firstgame", 1, [](SaveManager& s) { return s.LoadFirstGame(); }, 1},
};

// The row name becomes the end of the test name, so it has to be unique within the table and made
// of letters, digits or underscores; GoogleTest rejects anything else when it registers the tests.
INSTANTIATE_TEST_SUITE_P(Operations, SaveManagerKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- reads of a fresh store ----

TEST_F(ProfileTest, FreshStoreReadsTheDefaults) {
  auto& save = SaveManager::Instance();
  EXPECT_EQ(save.LoadTodayFaileNum(), 0);
  EXPECT_EQ(save.LoadGiftPopCount(43), 0);
  EXPECT_FALSE(save.getMissionAwardDataById(1));
  EXPECT_FALSE(save.loadNewBiePresent());
  // The stored mark has the opposite sense to the answer: with no key the pop-up may be shown, and
  // SetCanPopNewbie() stores 1 to turn this false.
  EXPECT_TRUE(save.GetCanPopNewbie());
  // The battle guide counts its steps from 1, so an absent key must not read as 0.
  EXPECT_EQ(save.GetGuideId(), 1);
  EXPECT_EQ(save.loadCommboNum(), 0);
  EXPECT_EQ(save.GetMaxInfinite(), 0);
  EXPECT_FALSE(save.CheckFirstBuyDiamond());
  // The id comes from the argument even when nothing is stored, so the result can go straight into
  // RecodeBuyCount(), as the GoodsCountAdds row does.
  EXPECT_EQ(save.LoadSGoodById(3).m_id, 3);
  EXPECT_EQ(save.LoadSGoodById(3).m_count, 0);
  // CostMoney and GiftState are plain fields that this call fills from the store; the getters
  // above need no such step.
  save.LoadFirstGift();
  EXPECT_EQ(save.CostMoney, 0.f);
  EXPECT_EQ(save.GiftState, 0);
}

// An absent key reads as 0 and a new best must be strictly greater, so saving 0 leaves no key
// behind. The same rule makes the second 8 in BestComboKeepsTheLarger change nothing.
TEST_F(ProfileTest, ABestComboNotAboveTheStoredOneWritesNothing) {
  auto& save = SaveManager::Instance();
  save.saveCommboNum(0);
  EXPECT_FALSE(Prefs::HasKey(prefkeys::kGameCommboNum));
}

// Both pack flags are text cut at '|', and the first part alone decides. Letter case is ignored,
// so "true|x" counts as owned, while "|True" has an empty first part and does not. Empty text
// means not owned.
TEST_F(ProfileTest, PackFlagsReadOnlyTheFirstPartAsAFlag) {
  auto& save = SaveManager::Instance();
  const std::pair<const char*, bool> cases[] = {{"", false}, {"True", true}, {"true|x", true},
                                                {"False", false}, {"|True", false}};
  for (const auto& [text, owned] : cases) {
    Prefs::SetString(prefkeys::kIsBuyNewbiePresent, text);
    Prefs::SetString(prefkeys::kIsBuyVip, text);
    EXPECT_EQ(save.loadNewBiePresent(), owned) << text;
    EXPECT_EQ(save.loadVIPPresent(), owned) << text;
  }
}

TEST_F(ProfileTest, VipPackTellsTheVipService) {
  // Keeping the list of calls, rather than the last value, lets the test catch a repeated
  // notification as well as a wrong one.
  struct Vip final : profile::VipStatus {
    void SetIsBuyVip(bool b) override { calls.push_back(b); }
    std::vector<bool> calls;
  } vip;
  // The fake has to be in place before the save, since the notification is sent during
  // saveVIPPresent().
  testing_support::InstallFake<profile::VipStatus>(vip);
  SaveManager::Instance().saveVIPPresent();
  EXPECT_EQ(vip.calls, (std::vector<bool>{true}));
}

// This read has a side effect: finding nothing stored, it writes step 1 for both guides as "1|1".
// The GuideSteps row makes the same read before its write, which then gives "4|1".
TEST_F(ProfileTest, FirstGuideReadWritesTheStartSteps) {
  auto& save = SaveManager::Instance();
  EXPECT_EQ(save.loadGuide(1), 1);
  EXPECT_EQ(Prefs::GetString(prefkeys::kGuideData), "1|1");
}

// The date is kept as year * 10000 + month * 100 + day, so 20231231 splits into 2023, 12 and 31.
TEST_F(ProfileTest, VipDatesSplitBackByDigits) {
  auto& save = SaveManager::Instance();
  save.saveLastGetVipAwardDate({2023, 12, 31});
  EXPECT_EQ(save.getLastGetVipAwardDate(), (VipDate{2023, 12, 31}));
  // A stored 0 would split into year 0, month 0 and day 0; the read answers 1970-1-1 instead,
  // which is a valid date and the same answer a fresh store gives.
  Prefs::SetInt(prefkeys::kLastGetVipAwardDate, 0);
  EXPECT_EQ(save.getLastGetVipAwardDate(), (VipDate{1970, 1, 1}));
}

// ---- profile records ----

TEST_F(ProfileTest, ProfileRecordsUseTheirKeys) {
  auto& save = SaveManager::Instance();
  GameDefine::P_RoleData role;
  role.m_UniqueID = 1;
  role.m_roleID = 1002;
  role.m_level = 4;
  role.m_curExp = 37;
  // Five slots are stored under the indexes 0 to 4, which is why PlayerData_m_equipID4 is expected
  // to hold 15.
  role.m_equipID = {11, 12, 13, 14, 15};
  save.SavePlayerData(role);
  // The braces zero all three slots, so the slots left unset are saved with weapon id 0; slot 0 is
  // checked for that after the restart.
  std::array<GameDefine::P_WeaponData, 3> weapons{};
  weapons[2].m_weaponID = 1301001;
  weapons[2].m_level = 3;
  weapons[2].m_bulletNum = 99;  // not stored
  save.SaveWeaponData(weapons);
  // Item keys are numbered by position in the list, not by item id: the third entry, id 403 with 5
  // pieces, lands in ItemData_m_itemNum2.
  save.SaveItemData({GameDefine::P_ItemData{401, 2}, GameDefine::P_ItemData{402, 0}, GameDefine::P_ItemData{403, 5}});
  GameDefine::P_PlayerInfo info;
  info.m_GoldMoney = 700;
  info.m_Diamonds = 30;
  info.m_TouchSen = 45;
  info.m_IsMusicClose = true;
  info.m_IsEffectclose = false;
  info.m_IsPopBuyUI = true;
  save.SavePlayerInfo(info);
  // The values fill the struct in field order, so 9 comes back as m_KillNum, 12 as m_level_no_s
  // and 3 is found under m_level_no_d.
  save.SaveGameData({9, 4, 12, 3});

  EXPECT_EQ(Prefs::GetInt("PlayerData_m_roleID"), 1002);
  EXPECT_EQ(Prefs::GetInt("PlayerData_m_equipID4"), 15);
  EXPECT_EQ(Prefs::GetInt("WeaponData_m_weaponID2"), 1301001);
  EXPECT_EQ(Prefs::GetInt("WeaponData_m_level2"), 3);
  EXPECT_EQ(Prefs::GetInt("ItemData_m_itemNum2"), 5);
  EXPECT_EQ(Prefs::GetInt("PlayerInfo_m_IsMusicClose"), 1);
  // The -1 fallback separates a stored false from a flag that was never written; with the plain
  // read both would look like 0.
  EXPECT_EQ(Prefs::GetInt("PlayerInfo_m_IsEffectclose", -1), 0);
  EXPECT_EQ(Prefs::GetInt("GameData_m_level_no_d"), 3);

  Restart();
  auto& again = SaveManager::Instance();
  auto r = again.LoadPlayerData();
  EXPECT_EQ(r.m_level, 4);
  EXPECT_EQ(r.m_curExp, 37);
  EXPECT_EQ(r.m_equipID, role.m_equipID);
  auto w = again.LoadWeapondata();
  EXPECT_EQ(w[2].m_weaponID, 1301001);
  // The 99 set before the save is lost on purpose: the bullet count has no stored form, so a
  // loaded weapon starts with 0.
  EXPECT_EQ(w[2].m_bulletNum, 0);
  EXPECT_EQ(w[0].m_weaponID, 0);
  EXPECT_EQ(again.LoadItemData()[0].m_itemNum, 2);
  auto i = again.LoadPlayerInfo();
  EXPECT_EQ(i.m_TouchSen, 45);
  EXPECT_TRUE(i.m_IsMusicClose);
  EXPECT_FALSE(i.m_IsEffectclose);
  EXPECT_TRUE(i.m_IsPopBuyUI);
  auto g = again.LoadGameData();
  EXPECT_EQ(g.m_KillNum, 9);
  EXPECT_EQ(g.m_level_no_s, 12);
}

// ---- mode records ----

TEST_F(ProfileTest, StarArraysAreModeZerosOwnAndShowLaterChanges) {
  auto& save = SaveManager::Instance();
  // These must stay references. They are bound before the saves and are expected to show them, so
  // both calls have to hand out mode 0's own vectors, and those must not be replaced by others on
  // a save.
  const auto& stars = save.loadLevelStar();
  const auto& states = save.loadLevelStatus();
  // Levels are numbered from 1 in the manager's calls but from 0 in the arrays and keys, so level
  // 3 is stars[2] and ModeLevelStar(0, 2).
  save.saveLevelStar(3, 2);
  save.saveLevelStatus(3, 2);
  EXPECT_EQ(stars[2], 2);
  EXPECT_EQ(states[2], 2);
  EXPECT_EQ(save.loadLevelStarForLevel(3), 2);
  EXPECT_EQ(Prefs::GetInt(prefkeys::ModeLevelStar(0, 2)), 2);
  // Every level is rewritten, not only the changed one.
  EXPECT_TRUE(Prefs::HasKey(prefkeys::ModeLevelStar(0, 79)));
  // Mode 0 has 80 levels here. The numbers just outside 1 to 80 answer 0 instead of reaching past
  // either end of the array.
  EXPECT_EQ(save.loadLevelStarForLevel(0), 0);
  EXPECT_EQ(save.loadLevelStarForLevel(81), 0);
  // Read back by a new run.
  Restart();
  EXPECT_EQ(SaveManager::Instance().loadLevelStarForLevel(3), 2);
  EXPECT_EQ(SaveManager::Instance().loadLevelStatusForLevel(3), 2);
}

TEST_F(ProfileTest, MaxLevelScansFromTheTopOfEachHalf) {
  auto& save = SaveManager::Instance();
  // The scan runs down from the top of a half and stops at the first level whose state is not 0.
  // Level 40, merely open, therefore wins over level 12 with its higher state 2, and the closed
  // levels between them do not matter.
  save.saveLevelStatus(40, 1);
  save.saveLevelStatus(12, 2);
  EXPECT_EQ(save.getGeneralMaxLevel(), 40);
  EXPECT_EQ(save.GetMaxLevel(), 40);
  save.saveLevelStatus(80, 1);
  // The second half covers levels 41 to 80 and is counted from its own start, so level 80 answers
  // 40.
  EXPECT_EQ(save.getDifficultMaxLevel(), 40);
  EXPECT_EQ(save.GetMaxLevel(), 40);
  // Level 80 has to be closed again, or the scan would stop there and never come down to 43.
  save.saveLevelStatus(80, 0);
  save.saveLevelStatus(43, 1);
  EXPECT_EQ(save.getDifficultMaxLevel(), 3);
  // Once the second half has an open level its number is the answer, even when it is smaller: 43
  // gives 3, although the first half still reaches 40.
  EXPECT_EQ(save.GetMaxLevel(), 3);
}

TEST_F(ProfileTest, StoredFirstLevelStateIsKeptAndAZeroOpensIt) {
  // The small table must be in place before LoadModeData() runs, since the row count and
  // LevelCount size the mode list and its arrays.
  config_test::TempData data;
  data.Table("mode", "game modes\nID,ModeName,LevelCount,LockState\n1,Campaign,3,0\n2,Hard,2,1\n");
  // The first level of mode 0 is stored as passed, while that of mode 1 is left unset. Loading
  // keeps the 2 and raises the missing one from 0 to 1, although the table marks mode 1 as locked.
  Prefs::SetInt(prefkeys::ModeLevelState(0, 0), 2);
  Prefs::SetInt(prefkeys::ModeLevelStar(0, 0), 3);
  Prefs::SetInt(prefkeys::ModeLevelState(1, 1), 2);
  auto& save = SaveManager::Instance();
  save.LoadModeData();
  ASSERT_EQ(save.ModeGroup.size(), 2u);
  EXPECT_EQ(save.ModeGroup[0].ModeName, "Campaign");
  EXPECT_EQ(save.ModeGroup[1].ID, 2);
  EXPECT_EQ(save.ModeGroup[1].LockState, 1);
  EXPECT_EQ(save.ModeGroup[0].LevelStates, (std::vector<std::int32_t>{2, 0, 0}));
  EXPECT_EQ(save.ModeGroup[0].LevelStars, (std::vector<std::int32_t>{3, 0, 0}));
  EXPECT_EQ(save.ModeGroup[1].LevelStates, (std::vector<std::int32_t>{1, 2}));
  // A mode's own level call rewrites the other modes with what they hold.
  save.SetModeStar(1, 2, 1);
  EXPECT_EQ(Prefs::GetInt(prefkeys::ModeLevelStar(1, 1)), 1);
  EXPECT_EQ(Prefs::GetInt(prefkeys::ModeLevelStar(0, 0)), 3);
  EXPECT_EQ(Prefs::GetInt(prefkeys::ModeLevelState(1, 0)), 1);
}

// ---- online-time rewards ----

TEST_F(ProfileTest, OnlineDataRoundTripsThroughTheStore) {
  auto& save = SaveManager::Instance();
  save.LoadOnlineData();
  // Loading also writes the number of rewards. The next load compares it with the table to decide
  // whether the stored states still fit.
  EXPECT_EQ(Prefs::GetInt(prefkeys::kOnlineCount), 3);
  // Assigning the field stores nothing by itself; the time reaches the store along with the state
  // changes below.
  save.OnlineTime = 125.5f;
  save.SetOnlineStates(0, 3);
  save.SetOnlineStates(1, 2);
  Restart();
  auto& again = SaveManager::Instance();
  again.LoadOnlineData();
  EXPECT_EQ(again.OnlineStates, (std::vector<std::int32_t>{3, 2, 0}));
  EXPECT_EQ(again.OnlineTime, 125.5f);
  ASSERT_EQ(again.m_onlineCondition.size(), 3u);
}

TEST_F(ProfileTest, OnlineStateUnchangedWritesNothing) {
  auto& save = SaveManager::Instance();
  save.LoadOnlineData();
  save.OnlineTime = 50;
  // The state is already 0, so the call returns without saving, and the stored time stays at the 0
  // written by the load instead of becoming 50.
  save.SetOnlineStates(0, 0);
  EXPECT_EQ(Prefs::GetFloat(prefkeys::kOnlineCountDownTime, -1.f), 0.f);
  save.SetOnlineStates(7, 1);  // no such reward
  EXPECT_FALSE(Prefs::HasKey(prefkeys::OnlineState(7)));
  EXPECT_EQ(Prefs::GetFloat(prefkeys::kOnlineCountDownTime, -1.f), 0.f);
  // A real change saves the current time together with the state, so 50 appears in the store now.
  save.SetOnlineStates(0, 1);
  EXPECT_EQ(Prefs::GetFloat(prefkeys::kOnlineCountDownTime, -1.f), 50.f);
}

TEST_F(ProfileTest, OnlineDataDiscardedForAnotherTableStaysDiscardedInTheNextRun) {
  // Five stored rewards against three in the table: the states can no longer be matched to rows,
  // so states and time are both dropped.
  Prefs::SetInt(prefkeys::kOnlineCount, 5);
  for (int i = 0; i < 5; ++i) Prefs::SetInt(prefkeys::OnlineState(i), 3);
  Prefs::SetFloat(prefkeys::kOnlineCountDownTime, 900.f);
  SaveManager::Instance().LoadOnlineData();
  EXPECT_EQ(SaveManager::Instance().OnlineStates, (std::vector<std::int32_t>{0, 0, 0}));
  // The run ends before anything else is saved.
  Restart();
  auto& again = SaveManager::Instance();
  again.LoadOnlineData();
  // Resetting memory alone would not be enough. With the count already corrected to 3, this run
  // would find it matching and accept the old states of 3 and the 900 seconds.
  EXPECT_EQ(again.OnlineStates, (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(again.OnlineTime, 0.f);
}

TEST_F(ProfileTest, CheckStateSkipsTakenRewardsAndStopsAtTheFirstChange) {
  auto& save = SaveManager::Instance();
  save.LoadOnlineData();
  // The thresholds are taken from the loaded table, so the cases keep testing the exact boundary
  // when the configured times change.
  const auto& cond = save.m_onlineCondition;
  ASSERT_EQ(cond.size(), 3u);
  struct Case {
    std::vector<std::int32_t> before;
    float time;
    std::vector<std::int32_t> after;
  };
  // One call makes at most one change. State 0 becomes 1 whatever the time, and 1 becomes 2 once
  // the time is at or above that reward's threshold. States 2 and 3 are passed over. In the second
  // case the first reward turns 2 and the second stays 0 until another call, which is the third
  // case.
  const Case cases[] = {
      {{0, 0, 0}, 0.f, {1, 0, 0}},
      {{1, 0, 0}, cond[0], {2, 0, 0}},           // the threshold itself is reached
      {{2, 0, 0}, cond[0], {2, 1, 0}},           // a reward ready to take is passed over
      {{3, 0, 0}, cond[0], {3, 1, 0}},
      {{3, 1, 0}, cond[1], {3, 2, 0}},
      {{3, 3, 3}, cond[2] + 10, {3, 3, 3}},
      {{3, 3, 0}, cond[2] - 1, {3, 3, 1}},
  };
  for (const auto& c : cases) {
    // The fields are set directly, bypassing SetOnlineStates(), so a case does not depend on what
    // the one before it left.
    save.OnlineStates = c.before;
    save.OnlineTime = c.time;
    save.CheckState();
    EXPECT_EQ(save.OnlineStates, c.after) << "time " << c.time;
  }
}

TEST_F(ProfileTest, ResetOnlineDataAndTheEnergyDayChange) {
  auto& save = SaveManager::Instance();
  save.LoadOnlineData();
  save.OnlineTime = 400;
  // Changing a state also stores the time of 400, so the later check for 0 proves that the day
  // change rewrites the key and not just the field.
  save.SetOnlineStates(0, 3);
  save.SaveTodayFaileNum(2);
  save.SaveGiftPopCount(43, 3);
  // Gift 42 is the control: the day change clears the count of gift 43 but must leave this one at
  // 1.
  save.SaveGiftPopCount(42, 1);
  save.OnNewOnlineDay();
  EXPECT_EQ(save.OnlineStates, (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(Prefs::GetInt(prefkeys::OnlineState(0), -1), 0);
  EXPECT_EQ(Prefs::GetFloat(prefkeys::kOnlineCountDownTime, -1.f), 0.f);
  EXPECT_EQ(save.LoadTodayFaileNum(), 0);
  EXPECT_EQ(save.LoadGiftPopCount(43), 0);
  EXPECT_EQ(save.LoadGiftPopCount(42), 1);
}

// ---- codes, rivals, weapons, clearing ----

TEST_F(ProfileTest, UsedGiftCodesAccumulateAcrossRuns) {
  SaveManager::Instance().SaveCdKeyInDB("AB12");
  Restart();
  auto& save = SaveManager::Instance();
  // The new code has to be appended to the list stored by the earlier run; writing just the codes
  // seen in this run would make AB12 usable again.
  save.SaveCdKeyInDB("CD34");
  EXPECT_TRUE(save.IsHaveCdKeyInDB("AB12"));
  EXPECT_TRUE(save.IsHaveCdKeyInDB("CD34"));
  // A code matches as a whole entry, so the beginning of a used code does not count as used.
  EXPECT_FALSE(save.IsHaveCdKeyInDB("AB1"));
  EXPECT_EQ(Prefs::GetString(prefkeys::kCdKeyArray), "AB12\nCD34");
}

TEST_F(ProfileTest, RivalsRoundTripInTheirTextForm) {
  auto& save = SaveManager::Instance();
  // With nothing stored the list is empty, not five blank rivals; padding to the requested count
  // happens only when some are stored.
  EXPECT_TRUE(save.LoadArrayRank(5).empty());
  save.SaveArrayRank({RankData{0, "Ké,n", 5, 9, 2}, RankData{0, "Lu", 3, 4, 7}});
  // Commas separate the fields, so a comma in a name is written as %2C and the é as its UTF-8
  // bytes %C3%A9. The leading id is not part of the text, so it comes back as the default.
  EXPECT_EQ(SaveUtilty::GetStringArray(prefkeys::kEnemyRankData),
            (std::vector<std::string>{"K%C3%A9%2Cn,5,9,2", "Lu,3,4,7"}));
  auto rivals = save.LoadArrayRank(4);
  ASSERT_EQ(rivals.size(), 4u);
  EXPECT_EQ(rivals[0].m_nikeName, "Ké,n");
  EXPECT_EQ(rivals[0].m_recodeScore, 9);
  EXPECT_EQ(rivals[1].m_rank, 7);
  // Two rivals are stored and four were asked for, so the rest are filled with default entries.
  EXPECT_EQ(rivals[3], RankData{});
}

TEST_F(ProfileTest, WeaponLoadRunsTheManagerThenSavesLevelsAndLists) {
  // The three methods append to one string, so the test checks the order of the calls as well as
  // their number.
  struct Weapons final : profile::WeaponStore {
    void SetPartLevel(std::int32_t, std::int32_t, std::int32_t) override {}
    void LoadWeapons() override { calls += "load "; }
    void SaveWeaponLevels() override { calls += "levels "; }
    void SaveWeaponLocks() override { calls += "locks "; }
    bool IsNoHaveGunById(std::int32_t) override { return false; }
    std::unique_ptr<profile::LoadoutWeapon> NewLoadoutWeapon() override { return nullptr; }
    std::string calls;
  } weapons;
  testing_support::InstallFake<profile::WeaponStore>(weapons);
  SaveManager::Instance().loadWeaponData();
  EXPECT_EQ(weapons.calls, "load levels locks ");
  // The fake stores nothing, so these 18 zeros are written by the manager itself.
  EXPECT_EQ(SaveUtilty::GetIntArray(prefkeys::kWeaponLevel), std::vector<std::int32_t>(18, 0));
}

TEST_F(ProfileTest, ClearAllDataEmptiesTheStore) {
  auto& save = SaveManager::Instance();
  save.SaveFirstGame(1);
  // This adds the per-level keys, so the clearing is checked on numbered keys as well as on a
  // single named one; level 2 is ModeLevelState(0, 1).
  save.saveLevelStatus(2, 1);
  save.ClearAllData();
  EXPECT_FALSE(Prefs::HasKey(prefkeys::kFirstgame));
  EXPECT_FALSE(Prefs::HasKey(prefkeys::ModeLevelState(0, 1)));
}

}  // namespace
