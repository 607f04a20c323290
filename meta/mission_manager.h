#pragma once
// Missions from table `mission`: daily missions, whose counters and collected
// flags reset every day, and main-line chains of which only the current link
// is listed. Progress is never stored here: a mission's current value is read
// on demand from the counters the rest of the game keeps. The lists are
// refreshed and ordered by state on every ask; collecting grants the rewards
// and stores the collected flag as one stored unit.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/data/game_define.h"
#include "profile/services.h"

struct STR_MissionContent;

class MissionDataManager {
 public:
  enum class EN_MissionType : std::int32_t { e_null = 0, e_daily = 1, e_mainLine = 2, e_max = 3, e_attMonthDay = 4, e_attMonthAll = 5 };
  enum class EN_missionState : std::int32_t { e_null = 0, e_completeUnGet = 1, e_unComplete = 2, e_alreadyGet = 3, e_max = 4 };
  enum class EN_conditionType : std::int32_t { e_null = 0, e_notCanAdd = 1, e_canAdd = 2, e_max = 3 };
  enum class EN_missionConditionId : std::int32_t {
    e_mainNull = 0,
    e_weaponNum = 1,
    e_weaponUp = 2,
    e_equieUp = 3,
    e_roleLevel = 4,
    e_fightSuccess = 5,
    e_headShoot = 6,
    e_generalMaxLevel = 7,
    e_difficultMaxLevel = 8,
    e_mainMax = 9,
    e_dailyNull = 100,
    e_buyVip = 101,
    e_dailyFightLevel = 102,
    e_dailyUseBuff = 103,
    e_dailyHeadShoot = 104,
    e_dailyKill = 105,
    e_dailyWeaponUp = 106,
    e_dailyEquipUp = 107,
    e_dailyUseItem = 108,
    e_dailyAddEnergy1 = 109,
    e_dailyAddEnergy2 = 110,
    e_dailyAddEnergy3 = 111,
    e_dailyMax = 112,
  };
  struct STR_Condition {
    EN_missionConditionId conditionId = EN_missionConditionId::e_mainNull;
    EN_conditionType conditionType = EN_conditionType::e_null;
    std::int32_t conditionMaxNum = 0;
    std::int32_t conditionCurrentNum = 0;
  };

  static MissionDataManager& Instance();
  // Every row of the table (ids "1" .. row count), built once.
  void InitMissionList();
  STR_MissionContent GetMissionCsvDataById(int csvId) const;
  // The current value of a condition; 0 for an id outside the table.
  std::int32_t GetMissionConditionNumById(EN_missionConditionId id) const;

  std::vector<STR_MissionContent> m_missionList;
  bool m_built = false;
};

struct STR_MissionContent {
  MissionDataManager::EN_MissionType missionType = MissionDataManager::EN_MissionType::e_null;
  std::int32_t id = 0;
  std::int32_t type = 0;  // chain number
  std::string name;
  std::string describe;
  MissionDataManager::STR_Condition condition;
  std::vector<GameDefine::ObjectInfo> objList;  // three rewards; a missing one has count -1
  MissionDataManager::EN_missionState state = MissionDataManager::EN_missionState::e_null;
};

class MissionManager final : public profile::DailyMissions {
 public:
  using EN_MissionType = MissionDataManager::EN_MissionType;
  using EN_missionState = MissionDataManager::EN_missionState;

  // The current context's instance, built on first touch.
  static MissionManager& Instance();
  MissionManager();
  ~MissionManager() override;

  void InitMission();
  void RefreshCurrentMission(EN_MissionType type);
  void RefreshCurrentDailyMission();
  void RefreshCurrentMainMission();
  void RefreshSingleMissionData(STR_MissionContent& content) const;
  static bool IsMissionComplete(const MissionDataManager::STR_Condition& condition);
  static bool IsMissionAwardGet(int missionId);
  bool IsAnyMissionCompleteNotGetByType(EN_MissionType type);
  // Grants the rewards (those with a type and a count of at least 1) and stores
  // the collected flag, all as one stored unit, then sends PLAYERDATACHANGE.
  // Only a mission whose target is reached and whose reward was not collected
  // is granted; the answer says whether it was.
  bool ReceiveAward(const STR_MissionContent& content);

  void ClearDailyAwardData() override;
  void ClearDailyIstartData() override;

  std::vector<STR_MissionContent> m_dailyMissionList;
  std::vector<STR_MissionContent> m_mainMissionList;
};
