#pragma once
// The stored-preference keys of the game: fixed keys as constants, patterns
// as functions. Every reader and writer builds its key here, so two writers
// never disagree on a spelling. Patterns join their parts with no separator;
// numbers are decimal.
#include <cstdint>
#include <string>
#include <string_view>

namespace prefkeys {

// ---- profile records ----
inline constexpr std::string_view kRoleUniqueID = "PlayerData_m_UniqueID";
inline constexpr std::string_view kRoleID = "PlayerData_m_roleID";
inline constexpr std::string_view kRoleLevel = "PlayerData_m_level";
inline constexpr std::string_view kRoleCurExp = "PlayerData_m_curExp";
std::string RoleEquipID(int slot);       // "PlayerData_m_equipID" + 0..4
std::string WeaponSlotID(int slot);      // "WeaponData_m_weaponID" + 0..2
std::string WeaponSlotLevel(int slot);   // "WeaponData_m_level" + 0..2
std::string ItemSlotID(int slot);        // "ItemData_m_itemID" + 0..2
std::string ItemSlotNum(int slot);       // "ItemData_m_itemNum" + 0..2
inline constexpr std::string_view kGold = "PlayerInfo_m_GoldMoney";
inline constexpr std::string_view kDiamonds = "PlayerInfo_m_Diamonds";
inline constexpr std::string_view kTouchSen = "PlayerInfo_m_TouchSen";
inline constexpr std::string_view kMusicClose = "PlayerInfo_m_IsMusicClose";
inline constexpr std::string_view kEffectClose = "PlayerInfo_m_IsEffectclose";
inline constexpr std::string_view kPopBuyUI = "PlayerInfo_m_IsPopBuyUI";
inline constexpr std::string_view kKillNum = "GameData_m_KillNum";
inline constexpr std::string_view kHeadShootNum = "GameData_m_HeadShootNum";
inline constexpr std::string_view kLevelNoS = "GameData_m_level_no_s";
inline constexpr std::string_view kLevelNoD = "GameData_m_level_no_d";
inline constexpr std::string_view kFirstgame = "Firstgame";
inline constexpr std::string_view kAssistAim = "AssistAim";
inline constexpr std::string_view kCharacterId = "CharacterId";
inline constexpr std::string_view kLuckBagNumber = "LuckBagNumber";

// ---- mode records ----
std::string ModeLevelState(int mode, int level);  // "Mode" + m + "LevelStates" + l
std::string ModeLevelStar(int mode, int level);   // "Mode" + m + "LevelStars" + l

// ---- daily data ----
inline constexpr std::string_view kDayStamp = "FPSnowdayOfYear";
std::string DailyData(int type);          // "dailyData" + type (1..8)
std::string MissionIsGet(int missionId);  // "missionIsGet" + id
std::string MissionIsStart(int missionId);
inline constexpr std::string_view kTodayBattleFaile = "TodayBattleFaile";
std::string GiftPopID(int popId);         // "GiftPopID" + id
inline constexpr std::string_view kLastGetVipAwardDate = "lastGetVipAwardDate";
inline constexpr std::string_view kOnlineDay = "OnlineDay";

// ---- online-time rewards ----
inline constexpr std::string_view kOnlineCountDownTime = "OnlineCountDownTime";
inline constexpr std::string_view kOnlineCount = "OnlineCount";
std::string OnlineState(int index);       // "OnlineStates_" + index

// ---- counters ----
inline constexpr std::string_view kGameFailNum = "gameFailNum";
inline constexpr std::string_view kGameSuccessNum = "gameSuccessNum";
inline constexpr std::string_view kGameCommboNum = "gameCommboNum";
inline constexpr std::string_view kWeaponUpNum = "weaponUpNum";
inline constexpr std::string_view kEquipUpNum = "equipUpNum";
inline constexpr std::string_view kMaxInfinite = "maxInfinite";

// ---- ranking ----
inline constexpr std::string_view kRankId = "RankData_m_id";
inline constexpr std::string_view kRankWeekScore = "RankData_m_weekScore";
inline constexpr std::string_view kRankRecodeScore = "RankData_m_recodeScore";
inline constexpr std::string_view kRankRank = "RankData_m_rank";
inline constexpr std::string_view kRankNikeName = "RankData_m_nikeName";
inline constexpr std::string_view kEnemyRankData = "EnemyRankData";
inline constexpr std::string_view kPowerStages = "PowerStages";
inline constexpr std::string_view kPowerStagesReward = "PowerStages_reward";
inline constexpr std::string_view kRankAwards = "RankAwards";
inline constexpr std::string_view kRankAwardsReward = "RankAwards_reward";

// ---- shop, offers, codes ----
inline constexpr std::string_view kFirstGiftCostMoney = "FirstGift_CostMoney";
inline constexpr std::string_view kFirstGiftState = "FirstGift_GiftState";
inline constexpr std::string_view kFirstBuyDiamondState = "FirstBuyDiamondState";
std::string SGoodsCount(int kind);        // "SGoodsCount" + kind
inline constexpr std::string_view kIsBuyNewbiePresent = "isBuyNewbiePresent";
inline constexpr std::string_view kIsBuyVip = "isBuyVip";
inline constexpr std::string_view kPopNewbie = "PopNewbie";
inline constexpr std::string_view kCdKeyArray = "CdKeyArray";
inline constexpr std::string_view kGameFirstReBorn = "GameFirstReBorn";
inline constexpr std::string_view kIsCostMoney = "IsCostMoney";

// ---- tutorial and one-time flags ----
inline constexpr std::string_view kGuideData = "guideData";
inline constexpr std::string_view kShootGuideId = "ShootGuideId";
inline constexpr std::string_view kGuideThrowGrend = "GuideThrowGrend";
std::string SpecialGuid(std::string_view id);  // "SpecialGuid_" + id
inline constexpr std::string_view kWeaponUpgrade = "weaponUpgrade";
inline constexpr std::string_view kEquipUpgrade = "equipUpgrade";
inline constexpr std::string_view kShopBuy = "shopBuy";
std::string Chapter(int chapter);               // "Chapter_" + chapter
inline constexpr std::string_view kSeeCg = "seeCg";

// ---- weapons ----
std::string WeaponPart(int weaponId, int partIndex);  // weapon id + "1" + part index (0..6)
std::int32_t WeaponPartDefault(int weaponId, int partIndex);  // w*1000 + (p+1)*100 + 1
inline constexpr std::string_view kTujiGun = "tujiGun";
inline constexpr std::string_view kSniperGun = "sniperGun";
inline constexpr std::string_view kMachineGun = "machineGun";
std::string GunIds(std::string_view gunClass);   // class + "Id"
std::string GunLocks(std::string_view gunClass); // class + "lock"
std::string ObtainState(int weaponId);           // "obtainState" + id
std::int32_t ObtainStateDefault(int weaponId);   // 2 for 1101, else 0
inline constexpr std::string_view kWeaponLevel = "weaponLevel";

// ---- items (bag: "tactic", "weaponItem", "warMedalItem", "specialClip", "avatarBomb") ----
std::string BagNum(std::string_view bag);
std::string BagIds(std::string_view bag);
std::string BagCounts(std::string_view bag);

// ---- energy ----
inline constexpr std::string_view kEnergyFirst = "EnergyData_first";
inline constexpr std::string_view kEnergyLastConnetTime = "EnergyData_lastConnetTime";
inline constexpr std::string_view kEnergyCur = "EnergyData_m_curEnergy";
inline constexpr std::string_view kEnergyBuyCount = "EnergyData_m_buyCount";
inline constexpr std::string_view kEnergyBeginTime = "EnergyData_m_beginTime";
inline constexpr std::string_view kEnergyTaskCondition = "Energy_TaskCondition";
// Real seconds the game ran since the last offline reckoning (float).
inline constexpr std::string_view kEnergyOnlineSpan = "EnergyData_m_onlineSpan";

// ---- activities (i: stored activity index, a: activity id, j: task index) ----
inline constexpr std::string_view kActivityCount = "ActivityCount";
std::string ActivityId(int index);               // "ActivityCount" + i
std::string ActivityMode(int index);             // "ActivityCountMode" + i
std::string ActivityField(std::string_view activityId, std::string_view field);  // a + field
std::string ActivityTaskCount(std::string_view activityId, int task);  // a + "taskCount" + j
std::string ActivityTaskState(std::string_view activityId, int task);  // a + "taskStates" + j

// ---- monthly sign-in ----
inline constexpr std::string_view kLastYear = "lastYear";
inline constexpr std::string_view kLastMonth = "lastMonth";
inline constexpr std::string_view kLastDay = "lastDay";
inline constexpr std::string_view kAttendanceMonthDays = "attendanceMonthDays";
inline constexpr std::string_view kAttendanceDays = "attendanceDays";
std::string AwardStatus(int n);                  // "awardStatus_" + n

}  // namespace prefkeys
