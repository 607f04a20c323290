#pragma once
// The server-published activities and notices. A reply of the game server is
// read whole into the waiting lists (an unreadable reply changes nothing:
// the activities already open stay open and keep counting); those whose
// window holds the local time open, get their task set from table
// active_mission and keep a counter and a state per task in stored
// preferences, so a later run restores them without the server (ReadLocal).
// The battle drop and experience ratios are raised to the best open activity.
// Deeds arrive through StatisticsData with an EN_CDTYPE kind.
//
// Window and stored date texts have one fixed format (activity::FormatDateTime);
// a text that does not read keeps the activity closed, with a log line.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "meta/http_utility.h"
#include "meta/lobby_services.h"
#include "meta/ud_act.h"
#include "profile/services.h"

class UDActMgr final : public profile::ActivityStatistics, public meta::ServerActivities {
 public:
  // The current context's manager, created on first use.
  static UDActMgr& Instance();
  ~UDActMgr() override;

  // Replaces the waiting lists (and empties the open ones) with the elements
  // of a complete reply: Status 1 and Classify 2 are activities, 3 notices.
  void RequestAct(std::vector<UDAct> elements);
  // Reads a reply body and, when it is readable, runs RequestAct, OpenAct,
  // InitTaskState and RefreshTaskState; otherwise nothing changes.
  bool ReadReply(std::string_view body, activity::BodyForm form, std::string* error = nullptr);

  bool CanOpenAct(const UDAct& act) const;
  void OpenAct();
  void OpenNotice();
  static std::vector<ST_ACTTASK> GetConfig(std::int32_t actType);
  static std::int32_t ReadDefault(std::int32_t readType, std::int32_t cdtType);
  static std::int32_t SpecialProcess(std::int32_t cdType, std::int32_t requestCount);
  void SaveDate();
  void ReadLocal() override;
  void InitTaskState();
  void InitTaskStateByTye(UDAct& act);
  void RefreshTaskState();
  void RefreshTaskState(UDActMission& mission, std::int32_t mode);
  void StatisticsData(std::int32_t cdType, std::int32_t data) override;
  void StatisticsData(EN_CDTYPE cdType, std::int32_t data) { StatisticsData(static_cast<std::int32_t>(cdType), data); }
  bool CheckActTask(std::int32_t mode, const UDAct& act) const;

  // The daily first login's request (the client's default time-out; a plain
  // JSON body is read too).
  void RequestList(std::function<void(bool opened)> done) override;

  std::vector<UDAct> m_waitActList;
  std::vector<UDAct> m_openActList;
  std::vector<UDAct> m_waitNoticeList;
  std::vector<UDAct> m_openNoticeList;

 private:
  void StatisticsData(UDActMission& mission, std::int32_t cdType, std::int32_t addData);
  void RaiseRatios(const UDAct& act);
};
