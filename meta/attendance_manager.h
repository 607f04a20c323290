#pragma once
// The daily first login, a component on a lobby scene object. On the first
// frame after the start-up has reached the hall it decides whether this is the
// day's first visit that has not yet seen the monthly sign-in board (no sign-in
// stored for today's date, the board not shown in this run). Online, it then
// asks the game server for the day's activities and, unless the tutorial still
// locks the sign-in or the VIP goods are not owned, opens the board, resets
// today's energy purchases and energy tasks and, on a Monday, turns the weekly
// ranking over. Otherwise (not the first visit, or offline) the stored
// activities are restored; so is a request that brings no list.
//
// The weekly turn-over runs once per Monday: the Monday it ran for is stored
// with the new week, so a restart on the same Monday does not wipe the week
// begun that morning.
#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"

class AttendanceManager : public engine::Component {
 public:
  static constexpr const char* kBoard = "items/attendace/attendanceSystem";
  static constexpr const char* kBoardName = "attendanceSystem";
  // The interface id of the sign-in for the tutorial lock.
  static constexpr int kSignInInterface = 11;

  void Update() override;

  // The decision and the daily steps (what the first frame runs).
  void Begin();
  static bool isFirstLoginToday();
  static bool TodayIsMonday();
  static void RequestHttp();
  // Creates the board (or shows the existing one again) and marks it shown.
  void OpenAttendance();
  // No list: the stored activities are restored.
  static void OnRequestFinish(bool opened);
  // The weekly turn-over on a Monday not yet turned over; answers whether it ran.
  static bool TurnOverWeek();

  static std::int32_t GetAttendanceYear();
  static std::int32_t GetAttendanceMonth();
  static std::int32_t GetAttendanceDay();
  static std::int32_t GetLastAttendanceYear();
  static std::int32_t GetLastAttendanceMonth();
  static std::int32_t GetLastAttendanceDay();

  engine::Handle<engine::Object> m_attendance;
  bool begun() const { return m_begun; }

 private:
  bool m_begun = false;
};
