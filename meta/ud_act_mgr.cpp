/*
 * Turns a server list, or the stored copy of it, into open activities and counts the player's
 * deeds against their tasks. ReadReply fills the waiting lists, opens what is due, starts tasks
 * and settles finished ones, in that order because each step works on the result of the one
 * before; ReadLocal rebuilds the open list from what SaveDate stored. From then on StatisticsData
 * counts, settles and stores. Tasks, counts and states are parallel vectors, and the position in
 * them is also part of the storage key. Both ways of opening start the shared ratios in GlobalData
 * from 1.
 */
#include "meta/ud_act_mgr.h"

#include <algorithm>
#include <tuple>

#include "combat/weapons/weapon_data_manager.h"
#include "config/config_manager.h"
#include "config/function_switch.h"
#include "engine/prefs.h"
#include "engine/logger.h"
#include "framework/data/global_data.h"
#include "profile/equip_ui_data.h"
#include "profile/player_data_manager.h"
#include "profile/pref_keys.h"
#include "profile/save_manager.h"

using engine::Prefs;
namespace keys = prefkeys;

namespace {

std::tuple<int, int, int> DateOf(const engine::DateTime& t) { return {t.year, t.month, t.day}; }

// A stored date text, or `fallback` with a log line when it does not read.
engine::DateTime StoredDate(const std::string& key, const engine::DateTime& fallback) {
  // A missing key is normal for a new activity and stays silent; a text that does not parse is
  // logged.
  if (!Prefs::HasKey(key)) return fallback;
  const std::string text = Prefs::GetString(key);
  if (auto t = activity::ParseDateTime(text)) return *t;
  LogSystem::Logger::LogWarning("activities: stored " + key + " '" + text + "' is not a date; using now");
  return fallback;
}

}  // namespace

UDActMgr& UDActMgr::Instance() { return engine::Slot<UDActMgr>(); }

UDActMgr::~UDActMgr() = default;

void UDActMgr::RequestAct(std::vector<UDAct> elements) {
  // All four lists go together, so nothing opened from the previous list outlives it.
  m_waitActList.clear();
  m_openActList.clear();
  m_waitNoticeList.clear();
  m_openNoticeList.clear();
  for (auto& act : elements) {
    if (act.m_status != 1) continue;
    if (act.m_classify == 2)
      m_waitActList.push_back(std::move(act));
    else if (act.m_classify == 3)
      m_waitNoticeList.push_back(std::move(act));
  }
}

namespace {
// Why a request brought no usable answer, for the log.
std::string FailureCause(const engine::HttpResult& result) {
  if (result.timedOut) return "no answer in time (" + result.error + ")";
  if (!result.response) return "no connection (" + result.error + ")";
  const int status = result.response->status;
  if (status >= 300 && status < 400) return "HTTP status " + std::to_string(status) + " (a redirect, not followed)";
  return "HTTP status " + std::to_string(status);
}
}  // namespace

bool UDActMgr::ReadReply(std::string_view body, activity::BodyForm form, std::string* error) {
  std::string why;
  // Parsed into a local first: on failure the lists, the ratios and the stored progress have not
  // been touched.
  auto elements = activity::ReadActivityReply(body, form, activity::RewardCounts(), &why);
  if (!elements) {
    LogSystem::Logger::LogWarning("activities: reply not read: " + why);
    if (error) *error = why;
    return false;
  }
  RequestAct(std::move(*elements));
  OpenAct();
  InitTaskState();
  RefreshTaskState();
  return true;
}

bool UDActMgr::CanOpenAct(const UDAct& act) const {
  auto begin = activity::ParseDateTime(act.m_beginTime);
  auto end = activity::ParseDateTime(act.m_endTime);
  if (!begin || !end) {
    LogSystem::Logger::LogWarning("activities: activity " + std::to_string(act.m_id) + " window '" +
                                  act.m_beginTime + "' - '" + act.m_endTime + "' does not read; kept closed");
    return false;
  }
  // Both ends count as inside the window, to the second.
  const std::int64_t now = engine::Clock::UnixSeconds();
  return begin->unixSeconds <= now && now <= end->unixSeconds;
}

// Takes the highest ratio instead of multiplying: activities with 1.5 and 2 give 2. It can only
// raise, so callers must reset both ratios to 1 first, or the bonus of a closed activity would
// stay.
void UDActMgr::RaiseRatios(const UDAct& act) {
  auto& global = GlobalData::Instance();
  global.m_dropRatio = std::max(global.m_dropRatio, activity::ClampRatio(act.m_dropRatio));
  global.m_expRatio = std::max(global.m_expRatio, activity::ClampRatio(act.m_expRatio));
}

void UDActMgr::OpenAct() {
  auto& global = GlobalData::Instance();
  global.m_dropRatio = 1.0f;
  global.m_expRatio = 1.0f;
  m_openActList.clear();
  const engine::DateTime now = engine::Clock::Now();
  for (auto& act : m_waitActList) {
    const bool open = CanOpenAct(act);
    // A closed activity also gets its tasks, with zero counts and states; stored progress is read
    // just for the open ones.
    UDActMission mission;
    mission.m_tasks = GetConfig(act.m_mode);
    mission.m_taskCount.assign(mission.m_tasks.size(), 0);
    mission.m_tasksStates.assign(mission.m_tasks.size(), 0);
    mission.m_chapterTime = now;
    act.m_mission = std::move(mission);
    if (!open) continue;
    const std::string id = std::to_string(act.m_id);
    auto& m = act.m_mission;
    m.m_chapterIndex = Prefs::GetInt(keys::ActivityField(id, "chapterIndex"), 1);
    RaiseRatios(act);
    m.m_chapterTime = StoredDate(keys::ActivityField(id, "chapterTime"), now);
    for (size_t j = 0; j < m.m_tasks.size(); ++j) {
      const auto& task = m.m_tasks[j];
      const int jj = static_cast<int>(j);
      if (task.m_readType == 1) {
        // A current value is read afresh from the game, whatever count was stored.
        m.m_taskCount[j] = ReadDefault(task.m_readType, task.m_cdtType);
      } else {
        // A nonzero special is the task's own target (see SpecialProcess) and wins over a stored
        // count, so that the count passes the test in RefreshTaskState.
        const std::int32_t special = SpecialProcess(task.m_cdtType, task.m_cdtCount);
        m.m_taskCount[j] = Prefs::GetInt(keys::ActivityTaskCount(id, jj), special);
        if ((task.m_cdtType == 1 || task.m_cdtType == 3) && special != 0) m.m_taskCount[j] = special;
      }
      m.m_tasksStates[j] = Prefs::GetInt(keys::ActivityTaskState(id, jj), 0);
    }
    m_openActList.push_back(act);
  }
  OpenNotice();
  SaveDate();
}

// Appends without clearing, so it relies on RequestAct having emptied the open notices.
void UDActMgr::OpenNotice() {
  for (const auto& notice : m_waitNoticeList)
    if (CanOpenAct(notice)) m_openNoticeList.push_back(notice);
}

// Keeps the table's row order. The index of a row within its mode becomes the task index in the
// stored keys, so inserting or reordering rows would attach stored counts and states to other
// tasks.
std::vector<ST_ACTTASK> UDActMgr::GetConfig(std::int32_t actType) {
  const auto& table = config::ConfigManager::GetCsvData("active_mission");
  std::vector<ST_ACTTASK> tasks;
  for (int i = 0; i < table.num(); ++i) {
    if (table.getInt(i, "active_mode") != actType) continue;
    ST_ACTTASK t;
    t.m_chapter = table.getInt(i, "active_days");
    t.m_chapterCount = table.getInt(i, "active_mission_type");
    t.m_Desciption = table.get(i, "active_mission_describe").value_or("-1");
    if (t.m_Desciption.empty()) t.m_Desciption = "-1";
    t.m_readType = table.getInt(i, "mission_complete_type");
    t.m_cdtType = table.getInt(i, "active_mission_complete");
    t.m_cdtCount = table.getInt(i, "active_mission_complete_number");
    tasks.push_back(std::move(t));
  }
  return tasks;
}

std::int32_t UDActMgr::ReadDefault(std::int32_t, std::int32_t cdtType) {
  switch (static_cast<EN_CDTYPE>(cdtType)) {
    case EN_CDTYPE::Chapter: {
      auto& save = SaveManager::Instance();
      // The mode data is loaded on demand; if the group is still empty, the result is 0 and
      // element 0 is not touched.
      if (save.ModeGroup.empty()) save.LoadModeData();
      return !save.ModeGroup.empty() && save.ModeGroup[0].GetlevelIsUnlock(25) ? 1 : 0;
    }
    case EN_CDTYPE::Level:
      return static_cast<std::int32_t>(PlayerDataManager::GetInstance().GetPlayerLevel());
    case EN_CDTYPE::Buy_1304:
      // The answer is inverted: false gives 1, which meets a target of 1.
      return WeaponDataManager::Instance().IsNoHaveGunById(1304) ? 0 : 1;
    case EN_CDTYPE::Buy_1205:
      return WeaponDataManager::Instance().IsNoHaveGunById(1205) ? 0 : 1;
    default:
      return 0;
  }
}

std::int32_t UDActMgr::SpecialProcess(std::int32_t cdType, std::int32_t requestCount) {
  std::int32_t possible = 0;
  if (cdType == static_cast<std::int32_t>(EN_CDTYPE::UpgradeEquip)) {
    possible = GetAllEquipUpCount();
  } else if (cdType == static_cast<std::int32_t>(EN_CDTYPE::UpgradeWeaponPart)) {
    possible = WeaponDataManager::Instance().GetAllWeaponUpCount();
  } else {
    return 0;
  }
  // With a target of 5 and a possible count of 3 the result is 5, which fills the task; with 8 it
  // is 0, and the normal count applies.
  return possible < requestCount ? requestCount : 0;
}

// Slots 0 to count - 1 hold id and mode, by which ReadLocal finds the activities; the other fields
// are keyed by id. Slots left from a longer list stay stored but lie beyond the count and are not
// read.
void UDActMgr::SaveDate() {
  Prefs::SetInt(keys::kActivityCount, static_cast<std::int32_t>(m_openActList.size()));
  for (size_t i = 0; i < m_openActList.size(); ++i) {
    const auto& act = m_openActList[i];
    const auto& m = act.m_mission;
    const std::string id = std::to_string(act.m_id);
    Prefs::SetInt(keys::ActivityId(static_cast<int>(i)), act.m_id);
    Prefs::SetInt(keys::ActivityMode(static_cast<int>(i)), act.m_mode);
    Prefs::SetInt(keys::ActivityField(id, "chapterIndex"), m.m_chapterIndex);
    Prefs::SetString(keys::ActivityField(id, "chapterTime"), activity::FormatDateTime(m.m_chapterTime));
    Prefs::SetString(keys::ActivityField(id, "activityBeginTime"), act.m_beginTime);
    Prefs::SetString(keys::ActivityField(id, "activityEndTime"), act.m_endTime);
    Prefs::SetFloat(keys::ActivityField(id, "dropRatio"), act.m_dropRatio);
    Prefs::SetFloat(keys::ActivityField(id, "expRatio"), act.m_expRatio);
    for (size_t j = 0; j < m.m_tasks.size(); ++j) {
      Prefs::SetInt(keys::ActivityTaskCount(id, static_cast<int>(j)), m.m_taskCount[j]);
      Prefs::SetInt(keys::ActivityTaskState(id, static_cast<int>(j)), m.m_tasksStates[j]);
    }
  }
}

void UDActMgr::ReadLocal() {
  m_openActList.clear();
  auto& global = GlobalData::Instance();
  global.m_dropRatio = 1.0f;
  global.m_expRatio = 1.0f;
  const engine::DateTime now = engine::Clock::Now();
  const std::string nowText = activity::FormatDateTime(now);
  const std::int32_t count = Prefs::GetInt(keys::kActivityCount, 0);
  for (std::int32_t i = 0; i < count; ++i) {
    UDAct act;
    act.m_status = 1;
    act.m_classify = 2;
    act.m_id = Prefs::GetInt(keys::ActivityId(i), 0);
    act.m_mode = Prefs::GetInt(keys::ActivityMode(i), 0);
    const std::string id = std::to_string(act.m_id);
    act.m_beginTime = Prefs::GetString(keys::ActivityField(id, "activityBeginTime"), nowText);
    act.m_endTime = Prefs::GetString(keys::ActivityField(id, "activityEndTime"), nowText);
    act.m_dropRatio = activity::ClampRatio(Prefs::GetFloat(keys::ActivityField(id, "dropRatio"), 1.0f));
    act.m_expRatio = activity::ClampRatio(Prefs::GetFloat(keys::ActivityField(id, "expRatio"), 1.0f));
    auto& m = act.m_mission;
    m.m_tasks = GetConfig(act.m_mode);
    m.m_chapterIndex = Prefs::GetInt(keys::ActivityField(id, "chapterIndex"), 1);
    m.m_chapterTime = StoredDate(keys::ActivityField(id, "chapterTime"), now);
    for (size_t j = 0; j < m.m_tasks.size(); ++j) {
      const auto& task = m.m_tasks[j];
      const int jj = static_cast<int>(j);
      // Here a stored count wins even for a current value; ReadDefault fills in when the key is
      // missing.
      m.m_taskCount.push_back(
          Prefs::GetInt(keys::ActivityTaskCount(id, jj), ReadDefault(task.m_readType, task.m_cdtType)));
      m.m_tasksStates.push_back(Prefs::GetInt(keys::ActivityTaskState(id, jj), 0));
    }
    // Tested before the ratios are raised, so an activity whose window has passed gives no bonus;
    // its stored progress is left alone.
    if (!CanOpenAct(act)) continue;
    RaiseRatios(act);
    m_openActList.push_back(std::move(act));
  }
}

void UDActMgr::InitTaskState() {
  for (auto& act : m_openActList) InitTaskStateByTye(act);
}

void UDActMgr::InitTaskStateByTye(UDAct& act) {
  auto& m = act.m_mission;
  // Calendar days are compared, not 24 hours: a chapter reached at 23:50 can start at 00:00.
  const bool laterDay = DateOf(engine::Clock::Now()) > DateOf(m.m_chapterTime);
  for (size_t j = 0; j < m.m_tasks.size(); ++j) {
    const EN_TASKSTATE s = m.State(j);
    if (s != EN_TASKSTATE::NotStart && s != EN_TASKSTATE::Start) continue;
    if (act.m_mode == 1) {
      // In mode 1 only the current chapter's tasks start: chapter 1 at once, a later one not
      // before the day after m_chapterTime.
      if (m.m_tasks[j].m_chapter != m.m_chapterIndex) continue;
      if (m.m_chapterIndex != 1 && !laterDay) continue;
    }
    m.SetState(j, EN_TASKSTATE::Start);
  }
}

void UDActMgr::RefreshTaskState() {
  for (auto& act : m_openActList) RefreshTaskState(act.m_mission, act.m_mode);
}

// A started task whose count reaches its target moves to WaitGet. In mode 1 two waiting tasks of
// the current chapter also advance the chapter: with index 3 and two tasks at their targets, the
// index becomes 4 and the time is set to now, so InitTaskStateByTye holds the new tasks back until
// a later day.
void UDActMgr::RefreshTaskState(UDActMission& m, std::int32_t mode) {
  if (mode == 1) {
    int reached = 0;
    for (size_t j = 0; j < m.m_tasks.size(); ++j) {
      if (m.m_tasks[j].m_chapter != m.m_chapterIndex) continue;
      if (m.State(j) == EN_TASKSTATE::Start && m.m_taskCount[j] >= m.m_tasks[j].m_cdtCount)
        m.SetState(j, EN_TASKSTATE::WaitGet);
      if (m.State(j) == EN_TASKSTATE::WaitGet) ++reached;
    }
    if (reached >= 2) {
      ++m.m_chapterIndex;
      m.m_chapterTime = engine::Clock::Now();
    }
    return;
  }
  for (size_t j = 0; j < m.m_tasks.size(); ++j)
    if (m.State(j) == EN_TASKSTATE::Start && m.m_taskCount[j] >= m.m_tasks[j].m_cdtCount)
      m.SetState(j, EN_TASKSTATE::WaitGet);
}

void UDActMgr::StatisticsData(std::int32_t cdType, std::int32_t data) {
  for (auto& act : m_openActList) StatisticsData(act.m_mission, cdType, data);
}

void UDActMgr::StatisticsData(UDActMission& m, std::int32_t cdType, std::int32_t addData) {
  for (size_t j = 0; j < m.m_tasks.size(); ++j) {
    const auto& task = m.m_tasks[j];
    // Deeds count just for started tasks of the same kind; those done before the start are not
    // kept.
    if (m.State(j) != EN_TASKSTATE::Start || task.m_cdtType != cdType) continue;
    if (task.m_readType == 2) {
      // Added in 64 bits and clamped, so a full counter stays at INT32_MAX instead of overflowing.
      const std::int64_t sum = static_cast<std::int64_t>(m.m_taskCount[j]) + addData;
      m.m_taskCount[j] = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
    } else if (task.m_readType == 1) {
      m.m_taskCount[j] = addData;
    }
  }
  // States are settled before saving, so a count that reaches its target is stored together with
  // its new state.
  RefreshTaskState();
  SaveDate();
}

bool UDActMgr::CheckActTask(std::int32_t mode, const UDAct& act) const {
  if (mode == 5 || !CanOpenAct(act)) return false;
  const auto& m = act.m_mission;
  if (mode == 1) {
    // RefreshTaskState has already moved the index on when two tasks waited, so the finished
    // chapter is index - 1: with index 2 the tasks of chapter 1 are examined.
    int waiting = 0;
    for (size_t j = 0; j < m.m_tasks.size() && j < m.m_tasksStates.size(); ++j)
      if (m.m_tasks[j].m_chapter == m.m_chapterIndex - 1 && m.State(j) == EN_TASKSTATE::WaitGet) ++waiting;
    return waiting >= 2;
  }
  return std::any_of(m.m_tasksStates.begin(), m.m_tasksStates.end(),
                     [](std::int32_t s) { return s == static_cast<std::int32_t>(EN_TASKSTATE::WaitGet); });
}

void UDActMgr::RequestList(std::function<void(bool opened)> done) {
  // The manager lives as long as the context that runs the callback.
  const std::string url = config::FunctionSwitch::Instance().URL_Http;
  HttpUtility::Instance().RequestActivity(
      [this, done, url](const engine::HttpResult& result) {
        bool opened = false;
        if (result.ok()) {
          opened = ReadReply(result.response->body, activity::BodyForm::ZlibOrPlain);
        } else {
          // Not a fault of the game: it plays on with the local list.
          LogSystem::Logger::Log("activities: no list from " + url + ": " + FailureCause(result) +
                                 "; the local list is used");
        }
        // Called after success and failure alike; false also means a reply that could not be read.
        if (done) done(opened);
      },
      0);
}
