/*
 * Builds the patterned preference keys by plain concatenation and computes the default values that
 * go with two of the weapon keys. Nothing is range-checked, so a negative slot simply yields a key
 * with a minus sign in it. A stored value is found again only under the identical text, so
 * changing a literal here cuts existing saves off from their data.
 */
#include "profile/pref_keys.h"

namespace prefkeys {

namespace {
std::string Cat(std::string_view a, int n) { return std::string(a) + std::to_string(n); }
}  // namespace

std::string RoleEquipID(int slot) { return Cat("PlayerData_m_equipID", slot); }
std::string WeaponSlotID(int slot) { return Cat("WeaponData_m_weaponID", slot); }
std::string WeaponSlotLevel(int slot) { return Cat("WeaponData_m_level", slot); }
std::string ItemSlotID(int slot) { return Cat("ItemData_m_itemID", slot); }
std::string ItemSlotNum(int slot) { return Cat("ItemData_m_itemNum", slot); }
// Mode 0, level 4 gives "Mode0LevelStates4". The inner result is a temporary that lives until the
// outer call returns, so viewing it is fine.
std::string ModeLevelState(int mode, int level) { return Cat(Cat("Mode", mode) + "LevelStates", level); }
std::string ModeLevelStar(int mode, int level) { return Cat(Cat("Mode", mode) + "LevelStars", level); }
std::string DailyData(int type) { return Cat("dailyData", type); }
std::string MissionIsGet(int id) { return Cat("missionIsGet", id); }
std::string MissionIsStart(int id) { return Cat("missionIsStart", id); }
std::string GiftPopID(int id) { return Cat("GiftPopID", id); }
std::string OnlineState(int index) { return Cat("OnlineStates_", index); }
std::string SGoodsCount(int kind) { return Cat("SGoodsCount", kind); }
std::string SpecialGuid(std::string_view id) { return "SpecialGuid_" + std::string(id); }
std::string Chapter(int chapter) { return Cat("Chapter_", chapter); }
// Weapon 1101 with part 2 gives "110112".
std::string WeaponPart(int weaponId, int partIndex) { return std::to_string(weaponId) + "1" + std::to_string(partIndex); }
// Weapon 1101 with part 2 gives 1101000 + 300 + 1 = 1101301; the part index counts from 0, the
// hundreds digit from 1.
std::int32_t WeaponPartDefault(int weaponId, int partIndex) { return weaponId * 1000 + (partIndex + 1) * 100 + 1; }
std::string GunIds(std::string_view gunClass) { return std::string(gunClass) + "Id"; }
std::string GunLocks(std::string_view gunClass) { return std::string(gunClass) + "lock"; }
std::string ObtainState(int weaponId) { return Cat("obtainState", weaponId); }
std::int32_t ObtainStateDefault(int weaponId) { return weaponId == 1101 ? 2 : 0; }
// The bag "tactic" uses "tacticNum", "tacticId" and "tacticIdofNum" across this function and the
// next two.
std::string BagNum(std::string_view bag) { return std::string(bag) + "Num"; }
std::string BagIds(std::string_view bag) { return std::string(bag) + "Id"; }
std::string BagCounts(std::string_view bag) { return std::string(bag) + "IdofNum"; }
std::string ActivityId(int index) { return Cat("ActivityCount", index); }
std::string ActivityMode(int index) { return Cat("ActivityCountMode", index); }
std::string ActivityField(std::string_view a, std::string_view field) { return std::string(a) + std::string(field); }
// The activity id leads the key: id "7" with task 2 gives "7taskCount2".
std::string ActivityTaskCount(std::string_view a, int task) { return Cat(std::string(a) + "taskCount", task); }
std::string ActivityTaskState(std::string_view a, int task) { return Cat(std::string(a) + "taskStates", task); }
std::string AwardStatus(int n) { return Cat("awardStatus_", n); }

}  // namespace prefkeys
