#pragma once
// The monthly sign-in board of the older canvas ("items/attendace/attendanceSystem",
// opened by the daily first login). The month page lets the player sign in once
// per calendar day: a sign-in grants that day of the month's reward from table
// "sign_in_<days of the month>" (doubled for a VIP player on rows marked
// VIP_level 1) and counts the days of the month and the days in all. The
// cumulative page holds forty awards of table sign_in_total, each claimable
// once the days in all reach its `day`.
//
// The record (AttendanceBook) is what pays: a sign-in and a claim each check
// the stored record and store the grant with the new record as one unit, so a
// day pays once and an award once whatever button is shown, however often it
// is tapped and wherever the process is killed. A month begins anew when the
// year or the month differs from the last sign-in's.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/tween/tween.h"
#include "framework/data/game_define.h"

namespace engine {
class Object;
}

// The stored sign-in record and the rules over it.
struct AttendanceBook {
  static constexpr int kAwards = 40;

  static std::int32_t MonthDays();  // "attendanceMonthDays"
  static std::int32_t TotalDays();  // "attendanceDays"
  static bool Claimed(int award);   // "awardStatus_" + award
  // The table of the month of `today`: "sign_in_" + its number of days.
  static std::string DayTable(const engine::DateTime& today);
  // The date of the last sign-in is `today`.
  static bool SignedOn(const engine::DateTime& today);
  // A month other than the last sign-in's (year and month compared) starts
  // with no days signed.
  static void StartMonth(const engine::DateTime& today);
  // Row `day` of the month's table, doubled for a VIP player on a VIP row.
  static GameDefine::ObjectInfo DayReward(const engine::DateTime& today, int day);
  // Signs in for `today`: grants the next day's reward, counts the day and
  // stores the date, all as one unit. False (nothing granted) when today is
  // already signed or the month's days are all signed.
  static bool SignIn(const engine::DateTime& today);
  // The `day` of award n (1..40).
  static std::int32_t AwardDay(int award);
  // The items of award n that hold something (type and count above 0).
  static std::vector<GameDefine::ObjectInfo> AwardItems(int award);
  static bool CanClaim(int award);
  // Grants award n and marks it claimed, as one unit; false (nothing granted)
  // unless it can be claimed.
  static bool Claim(int award);
};

class AttendanceAdd;

// One day cell ("attItem_" + day).
class AttendanceItem : public engine::Component {
 public:
  // The number after the last "_" of the object's name; 0 without one.
  int day() const;
  // Pictures, count and VIP mark from the day's row; signed days show their finish panel.
  void Fill(const std::string& table, int signedDays);
  void ShowFinished(bool finished);
};

// The month page.
class AttendanceMonth : public engine::Component {
 public:
  static constexpr float kCheckRise = 120, kCheckSeconds = 1.5f;
  static constexpr float kCellRow = 105;

  void Reflect(engine::Fields& f) override { f.Field("itemTemplate", itemTemplate); }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // GETNETTIMERESULT: today from the network time, the month, the day cells.
  void OnNetTime(bool ok);
  // The sign-in button. Nothing happens before today is known or once it is signed.
  void SignIn();
  // The close button: the board goes.
  void Close();

  bool hasToday() const { return m_hasToday; }
  const engine::DateTime& today() const { return m_today; }
  engine::Object* cell(int day) const;
  engine::Object* signButton() const { return m_button.get(); }

  std::string itemTemplate = "items/attendace/attItem";

 private:
  void BuildDays();
  void ShowTexts();
  void SetSignable();

  engine::Handle<engine::Object> m_check, m_monthText, m_monthNumText, m_button, m_content;
  engine::Handle<AttendanceAdd> m_addPage;
  engine::DateTime m_today;
  bool m_hasToday = false;
  engine::Subscriptions m_subscriptions;
  bool m_contentSized = false;
};

class AttendanceAddAward;

// The cumulative award page.
class AttendanceAdd : public engine::Component {
 public:
  static constexpr float kCellSpacing = 129;

  void Reflect(engine::Fields& f) override {
    f.Field("awardTemplate", awardTemplate);
    f.Field("detailRow", detailRow);
  }
  void Start() override;

  // The award's contents in the detail panel and the one button that fits it.
  void ShowDetails(int award);
  // The get button: the selected award, if it can be claimed.
  void GetAward();
  // After a sign-in: the total, every cell's state and the buttons.
  void Refresh();

  int selected() const { return m_selected; }
  AttendanceAddAward* cell(int award) const;
  engine::Object* detailPanel() const { return m_panel.get(); }
  engine::Object* button(const char* name) const;

  std::string awardTemplate = "items/attendace/addAward";
  std::string detailRow = "items/attendace/add_item";

 private:
  void Find();
  void ShowButtons();
  engine::Handle<engine::Object> m_check, m_total, m_panel, m_buttons;
  int m_selected = 0;
  bool m_found = false;
};

// One cumulative award cell ("addAward_" + n).
class AttendanceAddAward : public engine::Component {
 public:
  enum class State { Locked, Reached, Claimed };
  static constexpr float kNormalScale = 0.9f, kSelectedScale = 1.1f;

  void Reflect(engine::Fields& f) override;
  void Start() override;
  // The state's picture of the family the cell shows now; enlarged while the
  // page shows its details.
  void RefreshStatus();
  // Shows the state's picture of the selected family.
  void ShowSelected();
  // A tap: the cell's details on its page.
  void Tapped();
  State state() const;
  int award() const { return m_award; }
  std::int32_t awardDay() const { return m_day; }

  // Locked, reached and claimed pictures of the selected and the normal family.
  std::string lockSelected = "add_lock_sel", reachSelected = "add_reach_sel", claimSelected = "add_claim_sel";
  std::string lockNormal = "add_lock", reachNormal = "add_reach", claimNormal = "add_claim";

 private:
  void Take();
  engine::Handle<AttendanceAdd> m_page;
  int m_award = 0;
  std::int32_t m_day = 0;
  bool m_taken = false;
};

// Registers the board's components by class name.
void RegisterAttendanceComponents();
