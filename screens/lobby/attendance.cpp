/*
 * Runs the sign-in board: a daily sign-in advances the month's calendar, and the total of signed
 * days unlocks extra awards. AttendanceBook holds the rules and keeps counts and claim flags in
 * Prefs, from which the pages redraw. AttendanceMonth waits for the network time before it builds
 * its cells; a sign-in goes through the book and then refreshes AttendanceAdd. AttendanceAdd makes
 * the award cells, and a tapped cell hands its number back for the details. Cells take their
 * number from their object's name, so they must be named before they are filled.
 */
#include "screens/lobby/attendance.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "config/config_manager.h"
#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"
#include "engine/scene.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/add_object_manager.h"
#include "meta/attendance_manager.h"
#include "meta/net_time.h"
#include "meta/pop_ui_manager.h"
#include "meta/reward_icons.h"
#include "meta/vip_manage.h"
#include "profile/pref_keys.h"

namespace {
using engine::canvas::SetSprite;
using engine::canvas::SetText;

namespace keys = prefkeys;
using Obj = GameDefine::EN_ObjectType;

// Day cells per row of the month list.
constexpr int kCellsPerRow = 5;

const config::CSVReader& Totals() { return config::tables::sign_in_total::Instance(); }

std::string N(std::int64_t n) { return std::to_string(n); }

// Yields null when the chain of parents ends early, so a caller tests only the final result.
engine::Object* Up(engine::Object* o, int levels) {
  for (; o && levels > 0; --levels) o = o->parent();
  return o;
}

void SetSize(engine::Object* o, float w, float h) {
  // A null object or one without a RectTransform is passed over, so the result of a Find can go in
  // directly.
  if (auto* rect = o ? o->GetComponent<engine::canvas::RectTransform>() : nullptr) rect->sizeDelta = {w, h};
}

void SetInteractable(engine::Object* o, bool on) {
  if (auto* b = o ? o->GetComponent<engine::canvas::Button>() : nullptr) b->interactable = on;
}

void Show(engine::Object* o, bool on) {
  if (o) o->SetActive(on);
}

// The number after the last "_" of a name; 0 without one.
int NameNumber(const std::string& name) {
  const size_t at = name.rfind('_');
  if (at == std::string::npos) return 0;
  int n = 0;
  // The whole tail must be a number: "attItem_12" gives 12, while "attItem_12b", a bare "attItem_"
  // or a number too large for int gives 0.
  auto [end, ec] = std::from_chars(name.data() + at + 1, name.data() + name.size(), n);
  return ec == std::errc() && end == name.data() + name.size() ? n : 0;
}

// The board picture of a reward: the quality board of an upgrade material, else the normal one.
std::string BoardPicture(std::int32_t type, std::int32_t id) { return IconManager::GetBoardNameByTypeAndId(type, id); }

std::string ItemPicture(std::int32_t type, std::int32_t id) {
  return meta::RewardIconName({static_cast<Obj>(type), id, 1});
}

// The check mark rises and fades out; it is put back where it was.
void PlayCheck(engine::Object* check) {
  if (!check) return;
  // A tween still running on the label is ended before y is read below, because y is the height
  // the label returns to.
  engine::tween::Tweens::Kill(check, true);
  check->SetActive(true);
  // The label can be destroyed while it rises, so the callback holds a handle and not the pointer.
  engine::Handle<engine::Object> handle(check);
  const float y = check->transform().localPosition().y;
  auto move = engine::tween::LocalMoveY(check->transform(), y + AttendanceMonth::kCheckRise, AttendanceMonth::kCheckSeconds);
  move->SetUpdate(true);
  move->OnComplete([handle, y] {
    if (engine::Object* o = handle.get()) {
      o->SetActive(false);
      glm::vec3 p = o->transform().localPosition();
      p.y = y;
      o->transform().SetLocalPosition(p);
    }
  });
}

}  // namespace

// ---------------------------------------------------------------- AttendanceBook

std::int32_t AttendanceBook::MonthDays() { return engine::Prefs::GetInt(keys::kAttendanceMonthDays, 0); }
// Counts signed days across months: StartMonth leaves it alone and claiming an award does not
// spend it, so a total of 15 can serve both a 7-day and a 15-day award.
std::int32_t AttendanceBook::TotalDays() { return engine::Prefs::GetInt(keys::kAttendanceDays, 0); }
bool AttendanceBook::Claimed(int award) { return engine::Prefs::GetInt(keys::AwardStatus(award), 0) == 1; }

// The reward table is picked by the length of the month, so a month of 30 days reads "sign_in_30".
std::string AttendanceBook::DayTable(const engine::DateTime& today) {
  return "sign_in_" + N(engine::DaysInMonth(today.year, today.month));
}

// Year, month and day must all match, since the same day number comes back every month.
bool AttendanceBook::SignedOn(const engine::DateTime& today) {
  return today.year == AttendanceManager::GetLastAttendanceYear() &&
         today.month == AttendanceManager::GetLastAttendanceMonth() &&
         today.day == AttendanceManager::GetLastAttendanceDay();
}

// Clears the month's count when the last sign-in fell in another month or year. With 20 days
// signed in January, the first call in February turns 20 into 0. It compares with the stored last
// date, so it has to run before SignIn overwrites that date.
void AttendanceBook::StartMonth(const engine::DateTime& today) {
  const bool sameMonth = today.year == AttendanceManager::GetLastAttendanceYear() &&
                         today.month == AttendanceManager::GetLastAttendanceMonth();
  if (!sameMonth && MonthDays() != 0) engine::Prefs::SetInt(keys::kAttendanceMonthDays, 0);
}

// `day` is the position in the month's run of sign-ins, not the calendar date: the first sign-in
// of a month earns row 1 even on the 10th.
GameDefine::ObjectInfo AttendanceBook::DayReward(const engine::DateTime& today, int day) {
  const auto& table = config::ConfigManager::GetCsvData(DayTable(today));
  const std::string id = N(day);
  GameDefine::ObjectInfo info{static_cast<Obj>(table.getIntById(id, "items_type")), table.getIntById(id, "items_ID"),
                              table.getIntById(id, "items_nub")};
  // Only rows with VIP_level 1 double, and only for a buyer of VIP: an amount of 50 becomes 100.
  if (VipManage::GetInstance().GetIsBuyVip() && table.getIntById(id, "VIP_level") == 1) info.objectNum *= 2;
  return info;
}

// Grants the next reward of the month and records the day. False means nothing was granted, either
// because today is already signed or because the month has no row left; the caller then leaves its
// display alone.
bool AttendanceBook::SignIn(const engine::DateTime& today) {
  if (SignedOn(today)) return false;
  engine::PrefsBatch batch;
  // Must come before MonthDays() is read, or the first sign-in of a new month would continue last
  // month's count.
  StartMonth(today);
  const std::int32_t day = MonthDays() + 1;
  // With 30 days already counted in a 30-day month, day would be 31, which the table for that
  // month does not cover.
  if (day > engine::DaysInMonth(today.year, today.month)) return false;
  const GameDefine::ObjectInfo reward = DayReward(today, day);
  // A row without a usable item grants nothing, yet the day below still counts.
  if (static_cast<std::int32_t>(reward.objectType) > 0 && reward.objectNum > 0)
    AddObjectManager::Instance().AddObjectByObjectInfo(reward);
  engine::Prefs::SetInt(keys::kAttendanceMonthDays, day);
  engine::Prefs::SetInt(keys::kAttendanceDays, TotalDays() + 1);
  // These three values are what SignedOn compares, so from here on a second call today returns
  // false.
  engine::Prefs::SetInt(keys::kLastDay, today.day);
  engine::Prefs::SetInt(keys::kLastMonth, today.month);
  engine::Prefs::SetInt(keys::kLastYear, today.year);
  return true;
}

std::int32_t AttendanceBook::AwardDay(int award) { return Totals().getIntById(N(award), "day"); }

// Reads three numbered column groups and skips empty ones, so a position in the result need not
// match the column number.
std::vector<GameDefine::ObjectInfo> AttendanceBook::AwardItems(int award) {
  const auto& t = Totals();
  const std::string id = N(award);
  std::vector<GameDefine::ObjectInfo> items;
  for (int k = 1; k <= 3; ++k) {
    GameDefine::ObjectInfo info{static_cast<Obj>(t.getIntById(id, "items_type" + N(k))),
                                t.getIntById(id, "items_ID" + N(k)), t.getIntById(id, "items_nub" + N(k))};
    // An empty cell reads -1: no item (a negative count would take items away).
    if (static_cast<std::int32_t>(info.objectType) > 0 && info.objectNum > 0) items.push_back(info);
  }
  return items;
}

// The range test comes first, so the 0 that stands for no selection is refused before a flag or
// table row is looked up.
bool AttendanceBook::CanClaim(int award) {
  return award >= 1 && award <= kAwards && !Claimed(award) && TotalDays() >= AwardDay(award);
}

// Grants every item of the award, then sets its flag, which makes CanClaim refuse it from then on.
// The check is repeated here, so callers need not test beforehand.
bool AttendanceBook::Claim(int award) {
  if (!CanClaim(award)) return false;
  engine::PrefsBatch batch;
  for (const auto& item : AwardItems(award)) AddObjectManager::Instance().AddObjectByObjectInfo(item);
  engine::Prefs::SetInt(keys::AwardStatus(award), 1);
  return true;
}

// ---------------------------------------------------------------- AttendanceItem

int AttendanceItem::day() const { return NameNumber(object()->name()); }

// The row is chosen by the number in the object's name. Sign-ins fill the calendar in order, so
// with signedDays 4 cells 1 to 4 show as finished and cell 5 is the next one.
void AttendanceItem::Fill(const std::string& table, int signedDays) {
  const auto& rows = config::ConfigManager::GetCsvData(table);
  const std::string id = N(day());
  const std::int32_t type = rows.getIntById(id, "items_type");
  const std::int32_t item = rows.getIntById(id, "items_ID");
  SetSprite(object(), BoardPicture(type, item));
  SetSprite(object()->Find("itemImage"), ItemPicture(type, item));
  SetText(object()->Find("underBoard/Text"), N(rows.getIntById(id, "items_nub")));
  Show(object()->Find("vipDouble"), rows.getIntById(id, "VIP_level") != -1);
  ShowFinished(day() <= signedDays);
}

void AttendanceItem::ShowFinished(bool finished) { Show(object()->Find("finishPanel"), finished); }

// ---------------------------------------------------------------- AttendanceMonth

void AttendanceMonth::Awake() {
  engine::Object* page = object();
  // The lookups rely on the prefab's nesting: the board is three levels above this page, and the
  // extra-award page hangs under the object two levels up. Moving the page in the hierarchy leaves
  // these handles empty.
  engine::Object* board = Up(page, 3);
  if (board) m_check = engine::Handle<engine::Object>(board->Find("checkText"));
  m_monthText = engine::Handle<engine::Object>(page->Find("monthTitle/monthText"));
  m_monthNumText = engine::Handle<engine::Object>(page->Find("monthTitle/monnthNumText"));
  m_button = engine::Handle<engine::Object>(page->Find("monthBtm/Button"));
  if (engine::Object* add = Up(page, 2) ? Up(page, 2)->Find("rightBoard/scollAdd/allAddAward") : nullptr)
    m_addPage = engine::Handle<AttendanceAdd>(add->GetComponent<AttendanceAdd>());
  if (auto* b = m_button ? m_button->GetComponent<engine::canvas::Button>() : nullptr)
    b->AddListener(this, &AttendanceMonth::SignIn);
  if (auto* close = board ? board->Find("closeButton") : nullptr)
    if (auto* b = close->GetComponent<engine::canvas::Button>()) b->AddListener(this, &AttendanceMonth::Close);
}

void AttendanceMonth::OnEnable() {
  // Being enabled again while still subscribed must not add a second subscription, or one answer
  // would be handled twice.
  if (!m_subscriptions.empty()) return;
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::GETNETTIMERESULT, this, &AttendanceMonth::OnNetTime);
}

void AttendanceMonth::OnDisable() {
  m_subscriptions.Clear();
}

// Only asks for the time; the page is filled in OnNetTime, so the subscription from OnEnable must
// be in place to receive the answer.
void AttendanceMonth::Start() { GlobalEventRegistry::Send(EventName::GETNETTIME, true); }

// On failure m_hasToday is left as it was, so without an earlier good answer SignIn stays inert.
// On success the date is kept in m_today and used for the later sign-in as well.
void AttendanceMonth::OnNetTime(bool ok) {
  if (!ok) {
    PopUiManager::GetInstance().ShowPopUI(meta::PresentBoards::EN_PopType::e_NetError, true);
    return;
  }
  m_today = NetTimeManager::Instance().m_netTime;
  m_hasToday = true;
  SetText(m_monthNumText.get(), N(m_today.month));
  // Runs before the text and the cells are drawn, as both read the month's count and would
  // otherwise show last month's.
  AttendanceBook::StartMonth(m_today);
  ShowTexts();
  SetSignable();
  BuildDays();
}

void AttendanceMonth::ShowTexts() { SetText(m_monthText.get(), N(AttendanceBook::MonthDays())); }

void AttendanceMonth::SetSignable() { SetInteractable(m_button.get(), !AttendanceBook::SignedOn(m_today)); }

engine::Object* AttendanceMonth::cell(int day) const {
  return m_content ? m_content->FindChild("attItem_" + N(day)) : nullptr;
}

// Can run once per time answer: the content is sized the first time, and cells are found by name
// and refilled rather than made again.
void AttendanceMonth::BuildDays() {
  const int days = engine::DaysInMonth(m_today.year, m_today.month);
  if (!m_contentSized) {
    if (object()->children().empty()) return;
    m_content = engine::Handle<engine::Object>(object()->children().front());
    // Rounds up to whole rows: 31 days give (31 + 4) / 5 = 7 rows. The height adds one spare row,
    // so the content is 8 times kCellRow tall.
    const int rows = (days + kCellsPerRow - 1) / kCellsPerRow;
    SetSize(m_content.get(), 0, static_cast<float>(rows) * kCellRow + kCellRow);
    m_contentSized = true;
  }
  const std::string table = AttendanceBook::DayTable(m_today);
  const std::int32_t signedDays = AttendanceBook::MonthDays();
  for (int d = 1; d <= days; ++d) {
    // An answer that comes again fills the cells already made.
    engine::Object* c = cell(d);
    if (!c) {
      c = engine::Resources::Instantiate(itemTemplate, glm::vec3(0, 0, 0), glm::quat(1, 0, 0, 0), m_content.get());
      if (!c) return;
      // Named before Fill, which reads the day from the name; cell() also finds it by this name
      // next time.
      c->SetName("attItem_" + N(d));
    }
    auto* item = c->GetComponent<AttendanceItem>();
    if (!item) item = c->AddComponent<AttendanceItem>();
    item->Fill(table, signedDays);
  }
}

void AttendanceMonth::SignIn() {
  if (!m_hasToday || AttendanceBook::SignedOn(m_today)) return;
  // Taken before the sign-in raises the count: with 4 days signed this is 5, the cell to mark.
  // Read afterwards, it would point at cell 6.
  const std::int32_t day = AttendanceBook::MonthDays() + 1;
  if (!AttendanceBook::SignIn(m_today)) return;
  PlayCheck(m_check.get());
  if (engine::Object* c = cell(day))
    if (auto* item = c->GetComponent<AttendanceItem>()) item->ShowFinished(true);
  ShowTexts();
  // The total has grown by one, which may unlock an award on the other page.
  if (AttendanceAdd* add = m_addPage.get()) add->Refresh();
  SetInteractable(m_button.get(), false);
}

void AttendanceMonth::Close() {
  if (engine::Object* board = engine::Object::FindByName(AttendanceManager::kBoardName))
    engine::Object::Destroy(board);
}

// ---------------------------------------------------------------- AttendanceAdd

void AttendanceAdd::Find() {
  // Start, ShowDetails and Refresh all call this, so whichever runs first does the lookups, and
  // the button gets its listener once.
  if (m_found) return;
  m_found = true;
  engine::Object* page = object();
  if (engine::Object* board = Up(page, 4)) m_check = engine::Handle<engine::Object>(board->Find("checkText"));
  engine::Object* side = Up(page, 2);
  if (!side) return;
  m_total = engine::Handle<engine::Object>(side->Find("addTitle/addText"));
  m_panel = engine::Handle<engine::Object>(side->Find("addInfoPanel"));
  m_buttons = engine::Handle<engine::Object>(side->Find("addGetAward"));
  if (auto* b = button("addGetAwardButton") ? button("addGetAwardButton")->GetComponent<engine::canvas::Button>() : nullptr)
    b->AddListener(this, &AttendanceAdd::GetAward);
}

engine::Object* AttendanceAdd::button(const char* name) const { return m_buttons ? m_buttons->FindChild(name) : nullptr; }

AttendanceAddAward* AttendanceAdd::cell(int award) const {
  engine::Object* o = object()->FindChild("addAward_" + N(award));
  return o ? o->GetComponent<AttendanceAddAward>() : nullptr;
}

void AttendanceAdd::Start() {
  Find();
  for (int n = 1; n <= AttendanceBook::kAwards; ++n) {
    if (cell(n)) continue;
    engine::Object* c = engine::Resources::Instantiate(
        awardTemplate, glm::vec3(kCellSpacing * static_cast<float>(n - 1), 0, 0), glm::quat(1, 0, 0, 0), object());
    if (!c) break;
    c->SetName("addAward_" + N(n));
    c->transform().SetLocalPosition({kCellSpacing * static_cast<float>(n - 1), 0, 0});
  }
  SetText(m_total.get(), N(AttendanceBook::TotalDays()));
  for (int n = 1; n <= AttendanceBook::kAwards; ++n) {
    // Opens on the first unclaimed award, whether or not it is reached yet.
    if (AttendanceBook::Claimed(n)) continue;
    ShowDetails(n);
    // Awards past the third are scrolled to: for n = 5 the row moves left by four spacings, which
    // puts cell 5 where cell 1 stood.
    if (n > 3) {
      glm::vec3 p = object()->transform().localPosition();
      p.x -= kCellSpacing * static_cast<float>(n - 1);
      object()->transform().SetLocalPosition(p);
    }
    break;
  }
  // With every award claimed nothing gets selected, and ShowButtons then hides all three buttons.
  if (m_selected == 0) ShowButtons();
}

// Selects an award: rebuilds the detail rows, enlarges its cell, shrinks the others and picks the
// matching button. It changes the cells' scale but not their pictures.
void AttendanceAdd::ShowDetails(int award) {
  Find();
  engine::Object* panel = m_panel.get();
  if (panel) {
    // A copy of the list, because detaching a row changes the panel's own children. Detaching also
    // keeps old rows from standing beside the new ones.
    const std::vector<engine::Object*> rows = panel->children();
    for (engine::Object* row : rows) {
      row->SetParent(nullptr, false);
      engine::Object::Destroy(row);
    }
  }
  m_selected = award;
  for (int n = 1; n <= AttendanceBook::kAwards; ++n)
    if (AttendanceAddAward* c = cell(n)) {
      const float s = n == award ? AttendanceAddAward::kSelectedScale : AttendanceAddAward::kNormalScale;
      c->object()->transform().SetLocalScale({s, s, s});
    }
  const auto& t = Totals();
  const std::string id = N(award);
  // Without a suffix, items_nub is the number of items in the award; items_nub1 to items_nub3 are
  // their amounts. The clamp turns an empty cell's -1 into 0 rows and stops at the three column
  // groups.
  const int count = std::clamp(t.getIntById(id, "items_nub"), 0, 3);
  for (int k = 1; k <= count && panel; ++k) {
    engine::Object* row = engine::Resources::Instantiate(detailRow, panel);
    if (!row) break;
    row->transform().SetLocalScale({1, 1, 1});
    row->transform().SetLocalPosition({0, 0, 0});
    if (row->children().empty()) continue;
    engine::Object* item = row->children().front();
    const std::int32_t type = t.getIntById(id, "items_type" + N(k));
    const std::int32_t objectId = t.getIntById(id, "items_ID" + N(k));
    SetText(item->Find("underboard/itemName"), t.getById(id, "items_name" + N(k)).value_or("-1"));
    engine::Object* countText = item->Find("countUnderBoard/Text");
    // A weapon gets a wide board, its picture from the weapon table and no amount; other items get
    // a square board with the amount.
    if (type == static_cast<std::int32_t>(Obj::ObjectWeapen)) {
      SetSprite(item, "bg_weapon_borad_at");
      SetSize(item, 320, 140);
      SetSprite(item->Find("itemImage"),
                config::tables::wpnConfig::Instance().getById(N(objectId), "wpn_config").value_or("-1"));
      SetSize(item->Find("itemImage"), 300, 120);
      Show(countText, false);
    } else {
      SetSprite(item, BoardPicture(type, objectId));
      SetSize(item, 100, 100);
      SetSprite(item->Find("itemImage"), ItemPicture(type, objectId));
      SetSize(item->Find("itemImage"), 100, 100);
      SetText(countText, t.getById(id, "items_nub" + N(k)).value_or("-1"));
    }
  }
  ShowButtons();
}

void AttendanceAdd::ShowButtons() {
  // All three are hidden first, so at most one shows afterwards.
  for (const char* name : {"addGetAwardButton", "addGetAwardFinish", "addGetAwardUnFinish"}) Show(button(name), false);
  if (m_selected < 1) return;
  // Claimed is tested before the day count, so a claimed award keeps its finished mark.
  const char* shown = AttendanceBook::Claimed(m_selected)                                   ? "addGetAwardFinish"
                      : AttendanceBook::TotalDays() < AttendanceBook::AwardDay(m_selected) ? "addGetAwardUnFinish"
                                                                                           : "addGetAwardButton";
  Show(button(shown), true);
}

void AttendanceAdd::GetAward() {
  const int award = m_selected;
  if (!AttendanceBook::Claim(award)) return;
  PlayCheck(m_check.get());
  // Redrawn after the claim, so the button turns to finished; ShowSelected then gives the cell its
  // claimed picture, which ShowDetails does not touch.
  ShowDetails(award);
  if (AttendanceAddAward* c = cell(award)) c->ShowSelected();
}

void AttendanceAdd::Refresh() {
  Find();
  SetText(m_total.get(), N(AttendanceBook::TotalDays()));
  for (int n = 1; n <= AttendanceBook::kAwards; ++n)
    if (AttendanceAddAward* c = cell(n)) c->RefreshStatus();
  ShowButtons();
}

// ---------------------------------------------------------------- AttendanceAddAward

void AttendanceAddAward::Reflect(engine::Fields& f) {
  f.Field("lockSelected", lockSelected);
  f.Field("reachSelected", reachSelected);
  f.Field("claimSelected", claimSelected);
  f.Field("lockNormal", lockNormal);
  f.Field("reachNormal", reachNormal);
  f.Field("claimNormal", claimNormal);
}

// Runs once, from Start or from an earlier RefreshStatus or ShowSelected. The object must carry
// its final name by then, since the award number is read here and kept.
void AttendanceAddAward::Take() {
  if (m_taken) return;
  m_taken = true;
  if (engine::Object* parent = object()->parent())
    m_page = engine::Handle<AttendanceAdd>(parent->GetComponent<AttendanceAdd>());
  m_award = NameNumber(object()->name());
  m_day = AttendanceBook::AwardDay(m_award);
  if (auto* b = object()->GetComponent<engine::canvas::Button>()) b->AddListener(this, &AttendanceAddAward::Tapped);
}

void AttendanceAddAward::Tapped() {
  if (AttendanceAdd* page = m_page.get()) page->ShowDetails(m_award);
}

void AttendanceAddAward::Start() {
  Take();
  SetText(object()->Find("awardDayText"), N(m_day) + (m_day <= 1 ? "Day" : "Days"));
  RefreshStatus();
}

// The day count decides first, so the claim flag matters only once the award's day is reached.
AttendanceAddAward::State AttendanceAddAward::state() const {
  if (AttendanceBook::TotalDays() < m_day) return State::Locked;
  return AttendanceBook::Claimed(m_award) ? State::Claimed : State::Reached;
}

void AttendanceAddAward::RefreshStatus() {
  Take();
  auto* image = object()->GetComponent<engine::canvas::Image>();
  const std::string shown = image ? image->sprite : std::string();
  // The current sprite tells which picture set the cell uses, and the new state is drawn from the
  // same set: a cell showing lockSelected whose day is now reached gets reachSelected, one showing
  // lockNormal gets reachNormal.
  const bool selectedFamily = shown == lockSelected || shown == reachSelected || shown == claimSelected;
  const State s = state();
  const std::string& picture = selectedFamily ? (s == State::Locked ? lockSelected : s == State::Claimed ? claimSelected : reachSelected)
                                              : (s == State::Locked ? lockNormal : s == State::Claimed ? claimNormal : reachNormal);
  if (image) image->sprite = picture;
  // The cell whose details the page shows stays enlarged.
  const AttendanceAdd* page = m_page.get();
  const float scale = page && page->selected() == m_award ? kSelectedScale : kNormalScale;
  object()->transform().SetLocalScale({scale, scale, scale});
}

// Switches the cell to the selected picture set whatever it showed before; later RefreshStatus
// calls then stay in that set.
void AttendanceAddAward::ShowSelected() {
  Take();
  const State s = state();
  SetSprite(object(), s == State::Locked ? lockSelected : s == State::Claimed ? claimSelected : reachSelected);
  object()->transform().SetLocalScale({kSelectedScale, kSelectedScale, kSelectedScale});
}

void RegisterAttendanceComponents() {
  engine::ComponentRegistry::Register<AttendanceMonth>("AttendanceMonth");
  engine::ComponentRegistry::Register<AttendanceItem>("AttendanceItem");
  engine::ComponentRegistry::Register<AttendanceAdd>("AttendanceAdd");
  engine::ComponentRegistry::Register<AttendanceAddAward>("AttendanceAddAward");
}
