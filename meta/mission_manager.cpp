/*
 * Works out the state of each mission from counters kept elsewhere and pays out rewards.
 * MissionDataManager reads the table once into m_missionList and maps condition ids to counters;
 * MissionManager copies rows from there into its daily and main-line lists, then fills in progress
 * and state. A state holds only as of the last refresh, so the lists must be refreshed before
 * their states are read.
 */
#include "meta/mission_manager.h"

#include <algorithm>

#include "combat/weapons/weapon_data_manager.h"
#include "config/config_manager.h"
#include "config/row_binding.h"
#include "engine/context.h"
#include "engine/prefs_batch.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/add_object_manager.h"
#include "meta/energy_mgr.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"

namespace {

using Data = MissionDataManager;
using Content = GameDefine::ObjectInfo;
using Condition = MissionDataManager::STR_Condition;

constexpr auto kMissionRow = config::Bind<STR_MissionContent>(
    config::Int(&STR_MissionContent::missionType, "mission_type"), config::Int(&STR_MissionContent::id, "mission_ID"),
    config::Int(&STR_MissionContent::type, "mission_main_type"), config::Text(&STR_MissionContent::name, "mission_name"),
    config::Text(&STR_MissionContent::describe, "mission_describe"),
    config::Group(&STR_MissionContent::objList, 3, config::Int(&Content::objectType, "mission_reward_type#"),
                  config::Int(&Content::objectId, "mission_reward_ID#"),
                  config::Int(&Content::objectNum, "mission_reward_number#")));
constexpr auto kConditionRow = config::Bind<Condition>(config::Int(&Condition::conditionId, "mission_complete"),
                                                       config::Int(&Condition::conditionType, "mission_complete_type"),
                                                       config::Int(&Condition::conditionMaxNum, "mission_complete_number"));

// Reorders by state, ascending; equal states keep their order.
void OrderByState(std::vector<STR_MissionContent>& list) {
  // By the enum's values this puts collectable missions (1) first, then unfinished (2), then
  // collected (3).
  std::stable_sort(list.begin(), list.end(),
                   [](const STR_MissionContent& a, const STR_MissionContent& b) { return a.state < b.state; });
}

// Drops the reward slots a row leaves empty, whose count is -1.
bool Grants(const Content& reward) {
  return static_cast<std::int32_t>(reward.objectType) > 0 && reward.objectNum >= 1;
}

}  // namespace

// ---- MissionDataManager

MissionDataManager& MissionDataManager::Instance() { return engine::Slot<MissionDataManager>(); }

void MissionDataManager::InitMissionList() {
  if (m_built) return;
  m_built = true;
  // Ids are counted, not read, so the table's ids must run from 1 to the row count without a gap.
  const int rows = config::ConfigManager::GetCsvData("mission").num();
  for (int id = 1; id <= rows; ++id) m_missionList.push_back(GetMissionCsvDataById(id));
}

STR_MissionContent MissionDataManager::GetMissionCsvDataById(int csvId) const {
  const auto& table = config::ConfigManager::GetCsvData("mission");
  const std::string id = std::to_string(csvId);
  STR_MissionContent c;
  kMissionRow.Read(table, id, c);
  kConditionRow.Read(table, id, c.condition);
  c.condition.conditionCurrentNum = 0;
  c.state = EN_missionState::e_null;
  return c;
}

std::int32_t MissionDataManager::GetMissionConditionNumById(EN_missionConditionId id) const {
  using C = EN_missionConditionId;
  SaveManager& save = SaveManager::Instance();
  PlayerDataManager& player = PlayerDataManager::GetInstance();
  const auto n = static_cast<std::int32_t>(id);
  switch (id) {
    case C::e_weaponNum: return WeaponDataManager::Instance().getWeaponHaveNum();
    case C::e_weaponUp: return save.loadWeaponUpNum();
    case C::e_equieUp: return save.loadEquipUpNum();
    case C::e_roleLevel: return player.P_playerData.m_level;
    case C::e_fightSuccess: return save.loadSuccessNum();
    case C::e_headShoot: return player.P_gameData.m_HeadShootNum;
    // Whole-number division: a stored 5 gives 0, 6 gives 1 and 11 gives 2.
    case C::e_generalMaxLevel: return (save.getGeneralMaxLevel() - 1) / 5;
    case C::e_difficultMaxLevel: return (save.getDifficultMaxLevel() - 1) / 5;
    case C::e_buyVip: return save.loadVIPPresent() ? 1 : 0;
    case C::e_dailyFightLevel:
    case C::e_dailyUseBuff:
    case C::e_dailyHeadShoot:
    case C::e_dailyKill:
    case C::e_dailyWeaponUp:
    case C::e_dailyEquipUp:
    // The daily counter's type is the id less 100: e_dailyKill, 105, reads type 5.
    case C::e_dailyUseItem: return save.loadDailyDataByType(n - 100);
    case C::e_dailyAddEnergy1:
    case C::e_dailyAddEnergy2:
    // Ids 109 to 111 become the energy values 0 to 2.
    case C::e_dailyAddEnergy3: return EnergyMgr::Instance().GetTimeOver(static_cast<EN_TASKENERGY>(n - 109));
    default: return 0;
  }
}

// ---- MissionManager

MissionManager& MissionManager::Instance() {
  return engine::Slot<MissionManager>();
}

// Fills the lists at once, so that the two ClearDaily methods know the daily ids even when nothing
// has been refreshed yet.
MissionManager::MissionManager() { InitMission(); }

MissionManager::~MissionManager() = default;

void MissionManager::InitMission() {
  auto& data = MissionDataManager::Instance();
  data.InitMissionList();
  if (m_dailyMissionList.empty())
    for (const auto& m : data.m_missionList)
      if (m.missionType == EN_MissionType::e_daily) m_dailyMissionList.push_back(m);
  if (m_mainMissionList.empty()) {
    bool any = false;
    std::int32_t lastChain = 0;
    for (const auto& m : data.m_missionList) {
      // Takes the first row of each run with an equal chain number: 1, 1, 2, 2 gives the first 1
      // and the first 2. The any flag keeps a first chain numbered 0 from matching the starting
      // value of lastChain.
      if (m.missionType != EN_MissionType::e_mainLine || (any && m.type == lastChain)) continue;
      m_mainMissionList.push_back(m);
      lastChain = m.type;
      any = true;
    }
  }
}

void MissionManager::RefreshCurrentMission(EN_MissionType type) {
  if (type == EN_MissionType::e_null || type == EN_MissionType::e_daily)
    RefreshCurrentDailyMission();
  else if (type == EN_MissionType::e_mainLine)
    RefreshCurrentMainMission();
}

// Reads the counter first, since the state depends on it. The collected flag counts only once the
// target is reached; below it the mission is e_unComplete whatever the flag says.
void MissionManager::RefreshSingleMissionData(STR_MissionContent& content) const {
  content.condition.conditionCurrentNum =
      MissionDataManager::Instance().GetMissionConditionNumById(content.condition.conditionId);
  if (!IsMissionComplete(content.condition))
    content.state = EN_missionState::e_unComplete;
  else
    content.state = IsMissionAwardGet(content.id) ? EN_missionState::e_alreadyGet : EN_missionState::e_completeUnGet;
}

void MissionManager::RefreshCurrentDailyMission() {
  for (auto& m : m_dailyMissionList) RefreshSingleMissionData(m);
  OrderByState(m_dailyMissionList);
}

// Lists one mission per chain: the first not collected, or the last when all are. With three in
// chain 1, the first collected and the second at 4 of 10, the second is listed and chain moves to
// 2, so the third no longer matches. Chains must be numbered from 1 without a gap, in ascending
// order and in adjacent rows; after a missing number no later chain is listed.
void MissionManager::RefreshCurrentMainMission() {
  const auto& all = MissionDataManager::Instance().m_missionList;
  m_mainMissionList.clear();
  std::int32_t chain = 1;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].missionType != EN_MissionType::e_mainLine || all[i].type != chain) continue;
    STR_MissionContent m = all[i];
    RefreshSingleMissionData(m);
    const bool next = i + 1 < all.size() && all[i + 1].type == chain;
    if (m.state == EN_missionState::e_alreadyGet && next) continue;
    m_mainMissionList.push_back(std::move(m));
    ++chain;
  }
  OrderByState(m_mainMissionList);
}

bool MissionManager::IsMissionComplete(const MissionDataManager::STR_Condition& c) {
  return c.conditionCurrentNum >= c.conditionMaxNum;
}

bool MissionManager::IsMissionAwardGet(int missionId) { return SaveManager::Instance().getMissionAwardDataById(missionId); }

bool MissionManager::IsAnyMissionCompleteNotGetByType(EN_MissionType type) {
  auto waiting = [](const std::vector<STR_MissionContent>& list) {
    return std::any_of(list.begin(), list.end(),
                       [](const STR_MissionContent& m) { return m.state == EN_missionState::e_completeUnGet; });
  };
  bool any = false;
  if (type == EN_MissionType::e_null || type == EN_MissionType::e_daily) {
    RefreshCurrentDailyMission();
    any = waiting(m_dailyMissionList);
  }
  if (type == EN_MissionType::e_null || type == EN_MissionType::e_mainLine) {
    RefreshCurrentMainMission();
    // Only the scan is skipped when a daily reward waits; the main list has been refreshed by then
    // either way.
    any = any || waiting(m_mainMissionList);
  }
  return any;
}

bool MissionManager::ReceiveAward(const STR_MissionContent& content) {
  // The caller's state may be out of date, so it is worked out again on a copy; a second call
  // finds the collected flag and returns false.
  STR_MissionContent current = content;
  RefreshSingleMissionData(current);
  if (current.state != EN_missionState::e_completeUnGet) return false;
  {
    engine::PrefsBatch batch;
    std::vector<GameDefine::ObjectInfo> grants;
    std::copy_if(content.objList.begin(), content.objList.end(), std::back_inserter(grants), Grants);
    AddObjectManager::Instance().AddObjectByObjectInfoList(grants);
    SaveManager::Instance().saveMissionAwardDataById(content.id, true);
  }
  // Sent after the batch has ended and after the last use of content, which may be an element of a
  // list that a listener refreshes.
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  return true;
}

void MissionManager::ClearDailyAwardData() {
  engine::PrefsBatch batch;
  // Clears only the stored flags; the state in the list stays as it was until the next refresh.
  for (const auto& m : m_dailyMissionList) SaveManager::Instance().saveMissionAwardDataById(m.id, false);
}

// The same walk for the started flag, which plays no part in the states worked out above.
void MissionManager::ClearDailyIstartData() {
  engine::PrefsBatch batch;
  for (const auto& m : m_dailyMissionList) SaveManager::Instance().saveMissionIsStartById(m.id, false);
}
