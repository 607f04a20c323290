#pragma once
// The activity model: one activity or notice of the game server's list, its
// task progress and the task rows of table active_mission.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.h"
#include "framework/data/game_define.h"

enum class EN_TASKSTATE : std::int32_t { NotStart = 0, Start = 1, WaitGet = 2, Got = 3 };

enum class EN_CDTYPE : std::int32_t {
  Null = 0,
  UpgradeWeaponPart = 1,
  joinEndless = 2,
  UpgradeEquip = 3,
  HeadShoot = 4,
  Chapter = 5,
  CureBag = 6,
  KillEnemy = 7,
  Level = 8,
  Grenade = 9,
  CostDiamond = 10,
  Buy_1304 = 11,
  Buy_1205 = 12,
  Act_Chapter = 13,
  Act_Strength = 14,
};

// One task: a row of table active_mission.
struct ST_ACTTASK {
  std::int32_t m_chapter = 0;       // active_days
  std::int32_t m_chapterCount = 0;  // active_mission_type
  std::string m_Desciption;         // active_mission_describe
  std::int32_t m_readType = 0;      // mission_complete_type: 1 a current value, 2 a running sum
  std::int32_t m_cdtType = 0;       // active_mission_complete (EN_CDTYPE)
  std::int32_t m_cdtCount = 0;      // active_mission_complete_number
};

struct UDActMission {
  std::int32_t m_gotoType = 0;
  std::vector<ST_ACTTASK> m_tasks;
  std::vector<std::int32_t> m_taskCount;
  std::vector<std::int32_t> m_tasksStates;  // EN_TASKSTATE values
  std::int32_t m_chapterIndex = 1;
  engine::DateTime m_chapterTime;

  EN_TASKSTATE State(size_t task) const { return static_cast<EN_TASKSTATE>(m_tasksStates.at(task)); }
  void SetState(size_t task, EN_TASKSTATE s) { m_tasksStates.at(task) = static_cast<std::int32_t>(s); }
};

struct UDAct {
  std::int32_t m_id = 0;
  std::int32_t m_status = 0;
  std::int32_t m_classify = 0;
  std::int32_t m_priority = 0;
  std::int32_t m_mode = 0;
  std::int32_t m_mark = 0;
  std::string m_beginTime;
  std::string m_endTime;
  std::string m_description;
  std::string m_tips;
  std::string m_title;
  std::string m_name;
  std::string m_pic;
  std::int32_t m_rewardNum = 0;
  float m_expRatio = 1.0f;
  float m_dropRatio = 1.0f;
  std::map<std::int32_t, std::vector<GameDefine::ObjectInfo>> m_rewards;
  UDActMission m_mission;
};

// One entry of the gift tab (a row of table gifts).
struct UDGift {
  std::int32_t m_id = 0;
  std::string m_name;
  std::string m_pic;
  std::string m_describe;
  std::string m_anglePic;
  std::int32_t m_goodsID = 0;
};

namespace activity {

// Server ratios outside this range are clamped into it (a ratio below 1 never
// lowers the game-wide ratios anyway); a ratio that is not a number reads 1.
inline constexpr float kMinRatio = 1.0f;
inline constexpr float kMaxRatio = 10.0f;
float ClampRatio(double ratio);

// The one date-and-time format of the server's window texts and of the stored
// keys: "yyyy-MM-dd HH:mm:ss", a local time of the device. The reader also
// takes '/' between the date parts, one-digit fields and a date alone.
std::string FormatDateTime(const engine::DateTime& t);
// The instant of a date text read as the device's local time; none when the
// text is not such a date (an impossible day included).
std::optional<engine::DateTime> ParseDateTime(std::string_view text);
// "yyyy-MM-dd".
std::string FormatDate(const engine::DateTime& t);

// Whether a reward triple may be granted: a known object type, an id above 0
// for a weapon or an item (a currency's id is not read) and a count from 1 to
// 9,999,999.
bool IsValidReward(const GameDefine::ObjectInfo& info);

}  // namespace activity
