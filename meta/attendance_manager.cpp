/*
 * Runs the steps of the day's first visit once per component, after start-up is done. Update waits
 * for that moment and calls Begin, which either restores the stored activities or requests new
 * ones, turns the ranking week over and opens the sign-in board. The stored last sign-in date and
 * a flag in GlobalData decide whether the visit counts as the first; this code reads that date but
 * does not write it.
 */
#include "meta/attendance_manager.h"

#include <string_view>

#include "engine/clock.h"
#include "engine/device.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"
#include "engine/scene.h"
#include "engine/logger.h"
#include "framework/data/global_data.h"
#include "framework/startup/main.h"
#include "meta/lobby_services.h"
#include "meta/pop_ui_manager.h"
#include "meta/rank_manager.h"
#include "profile/pref_keys.h"

namespace {

namespace keys = prefkeys;

// The Monday (year * 10000 + month * 100 + day) the weekly ranking last turned over for.
constexpr std::string_view kRankWeek = "RankWeek";

// Packs a date into one comparable number: month 3, day 5 adds 305 to the year times 10000.
std::int32_t Stamp(const engine::DateTime& d) { return d.year * 10000 + d.month * 100 + d.day; }

}  // namespace

std::int32_t AttendanceManager::GetAttendanceYear() { return engine::Clock::Now().year; }
std::int32_t AttendanceManager::GetAttendanceMonth() { return engine::Clock::Now().month; }
std::int32_t AttendanceManager::GetAttendanceDay() { return engine::Clock::Now().day; }
// The default 0 matches no real date, so a player without a stored sign-in counts as a first
// visit.
std::int32_t AttendanceManager::GetLastAttendanceYear() { return engine::Prefs::GetInt(keys::kLastYear, 0); }
std::int32_t AttendanceManager::GetLastAttendanceMonth() { return engine::Prefs::GetInt(keys::kLastMonth, 0); }
std::int32_t AttendanceManager::GetLastAttendanceDay() { return engine::Prefs::GetInt(keys::kLastDay, 0); }

bool AttendanceManager::isFirstLoginToday() {
  if (GlobalData::Instance().m_isAttenderShow) return false;
  const engine::DateTime now = engine::Clock::Now();
  return now.year != GetLastAttendanceYear() || now.month != GetLastAttendanceMonth() ||
         now.day != GetLastAttendanceDay();
}

bool AttendanceManager::TodayIsMonday() { return engine::Clock::Now().dayOfWeek == 1; }

void AttendanceManager::Update() {
  if (m_begun) return;
  // From the start scene the day begins once the start-up has reached the hall.
  if (const Main* main = Main::instance(); main && !main->startupDone()) return;
  Begin();
}

void AttendanceManager::Begin() {
  // Set before the work, so later frames do not repeat it whichever branch is taken.
  m_begun = true;
  const bool online = engine::Device::internetReachability() != engine::NetworkReachability::NotReachable;
  if (!isFirstLoginToday() || !online) {
    meta::Activities().ReadLocal();
    return;
  }
  RequestHttp();
  // The week turns over for every player, whatever the board below; the
  // day's energy resets belong to the day change (EnergySystem).
  TurnOverWeek();
  // Leaving here or at the next check keeps the board unmarked, so a later lobby component can run
  // these steps again on the same day; the stored Monday then prevents a second ranking reset.
  if (meta::Tutorial().GetInterfaceIsLock(kSignInInterface)) return;
  if (PopUiManager::GetInstance().IsShowVIP()) return;
  OpenAttendance();
}

bool AttendanceManager::TurnOverWeek() {
  if (!TodayIsMonday()) return false;
  const std::int32_t today = Stamp(engine::Clock::Now());
  if (engine::Prefs::GetInt(kRankWeek, 0) == today) return false;
  // Reset and stamp belong in one batch: a reset stored without its stamp would be repeated on the
  // next visit.
  engine::PrefsBatch batch;
  RankManager::Instance().Reset();
  engine::Prefs::SetInt(kRankWeek, today);
  return true;
}

// The answer is handled whether or not the lobby object still exists.
void AttendanceManager::RequestHttp() { meta::Activities().RequestList(&AttendanceManager::OnRequestFinish); }

void AttendanceManager::OnRequestFinish(bool opened) {
  if (!opened) meta::Activities().ReadLocal();
}

void AttendanceManager::OpenAttendance() {
  // Looks for the board by handle, then by name, and creates one only when both fail, which avoids
  // duplicates.
  engine::Object* board = m_attendance.get();
  if (!board) board = engine::Object::FindByName(kBoardName);
  if (board) {
    board->SetActive(true);
  } else {
    board = engine::Resources::Instantiate(kBoard, glm::vec3(0, 0, 0), glm::quat(1, 0, 0, 0));
    if (!board) {
      LogSystem::Logger::LogError(std::string("AttendanceManager: no board template ") + kBoard);
      // Returns before the shown flag is set, so a failed creation does not count as shown.
      return;
    }
    // The name is what lets a later component find this board.
    board->SetName(kBoardName);
  }
  m_attendance = engine::Handle<engine::Object>(board);
  GlobalData::Instance().m_isAttenderShow = true;
}
