/*
 * Keeps the player's energy: spending, buying, regeneration while playing and catching up for time
 * away. EnergyMgr::Init must run first; it builds EnergyData from the tables, loads the saved
 * values and creates the EnergySystem object, whose Update feeds elapsed time to Breath. When the
 * network time arrives, OnRequestTime compares it with the last reckoning and subtracts the time
 * already counted by Breath, so no period pays twice. The energy, countdown, purchase count and
 * both reckoning values are stored together by Save. Three daily time windows and their states are
 * tracked beside this and stored separately.
 */
#include "meta/energy_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "config/config_manager.h"
#include "config/row_binding.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/buy_energy_board.h"
#include "meta/net_time.h"
#include "profile/hero_data.h"
#include "profile/player_data_manager.h"
#include "profile/pref_keys.h"
#include "profile/save_manager.h"
#include "profile/save_utilty.h"
#include "profile/services.h"

namespace keys = prefkeys;
using engine::Prefs;

namespace {

struct Limits {
  std::int32_t store = 0, renew = 0;
  float time = 0;
};
constexpr auto kRenewRow = config::Bind<Limits>(config::Int(&Limits::store, "store_max"),
                                                config::Int(&Limits::renew, "renew_max"),
                                                config::Float(&Limits::time, "renew_time"));
struct Purchase {
  std::int32_t cost = 0, amount = 0;
};
constexpr auto kPurchaseRow = config::Bind<Purchase>(config::Int(&Purchase::cost, "cost_diamond"),
                                                     config::Int(&Purchase::amount, "buy_strength"));
// The price table ends here; SetBuyEnergyInfo uses this row for later purchases too, so the
// twelfth costs the same as the tenth.
constexpr std::int32_t kLastPurchaseRow = 10;
constexpr std::int32_t kUseEnergyStatistics = 14;

// "yyyy-MM-dd HH:mm:ss" of a date-time's own fields.
std::string WallText(const engine::DateTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}
// Seconds of a wall-clock text on one scale (as if it were UTC); none if unreadable.
std::optional<std::int64_t> WallSeconds(const std::string& text) {
  int y, mo, d, h, mi, s;
  char tail;
  // The extra %c catches trailing text: a clean text fills six fields, while one with a letter
  // after the seconds fills seven and is rejected, as is one that breaks off early.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > engine::DaysInMonth(y, mo) || h < 0 || h > 23 || mi < 0 || mi > 59 ||
      s < 0 || s > 59)
    return std::nullopt;
  // The result is meant for differences between two such values, so the real time zone does not
  // matter as long as both texts use the same one.
  return engine::ToUnix(y, mo, d, h, mi, s, 0);
}

// Both ends count: for 12 to 14, 14:00:00 is second 50400 and inside, 14:00:01 is outside.
bool Within(int secondOfDay, int fromHour, int toHour) {
  return secondOfDay >= fromHour * 3600 && secondOfDay <= toHour * 3600;
}

}  // namespace

// ---- EnergyData

void EnergyData::Init() {
  // The defaults of 0 stay for values that are not read, and lead to no storage and no
  // regeneration below.
  Limits limits;
  kRenewRow.ReadAt(config::ConfigManager::GetCsvData("physical_strength_renew"), 0, limits);
  if (limits.store < 0 || limits.renew < 0 || !(limits.time > 0))
    LogSystem::Logger::LogError("physical_strength_renew: the first row has no usable limits; energy does not regenerate");
  // Must be set before the next line, since std::clamp needs an upper bound that is not below the
  // lower one.
  m_saveLimit = std::max(0, limits.store);
  // Regeneration stops at the store limit at the latest: a store_max of 200 and a renew_max of 250
  // give 200. The base is kept apart so that UpdateEnergyLimitUp can start from it again.
  m_recoverLimitBase = m_recoverLimit = std::clamp(limits.renew, 0, m_saveLimit);
  // Seconds per point. 0 means that energy does not regenerate; Breath, OnRequestTime and
  // GetPercent test for it before using or dividing by it.
  m_recoverTime = limits.time > 0 && std::isfinite(limits.time) ? limits.time : 0;
  // A new player starts with the regeneration limit filled; for a returning one Load replaces the
  // value.
  m_curEnergy = m_recoverLimit;
  m_buyCount = 1;
  SetBuyEnergyInfo(1);
}

// count is the number of the next purchase, starting at 1, and picks the row with its price and
// energy. It must be called again whenever m_buyCount changes, or the board would show and charge
// the old price.
void EnergyData::SetBuyEnergyInfo(std::int32_t count) {
  Purchase p;
  kPurchaseRow.Read(config::ConfigManager::GetCsvData("physical_strength"),
                    std::to_string(std::clamp(count, 1, kLastPurchaseRow)), p);
  m_needDiamond = p.cost;
  m_addEnergy = p.amount;
}

// ---- EnergyMgr

EnergyMgr& EnergyMgr::Instance() { return engine::Slot<EnergyMgr>(); }

EnergyMgr::~EnergyMgr() = default;

// Builds fresh state, then lays the saved values over it. The data and the hero's bonus come first
// because Load clamps against the limits; the object is created last so that its new-day reset
// works on loaded values and is not overwritten by them.
void EnergyMgr::Init() {
  m_myData = std::make_unique<EnergyData>();
  m_myData->Init();
  const HeroData* hero = PlayerDataManager::GetInstance().m_playerData.get();
  UpdateEnergyLimitUp(hero ? static_cast<std::int32_t>(hero->hero_Energy_max) : 0);
  m_beginTime = m_myData->m_recoverTime;
  m_lastConnetTime = kZeroTime;
  m_timeOverArray = {0, 0, 0};
  m_onlineSpan = 0;
  {
    engine::PrefsBatch batch;
    // On the first start nothing has been saved yet, so the starting values above are kept and
    // written by the Save below.
    if (!IsFirst()) {
      Load();
      LoadEnergyTask();
    }
    // Writes back at once, so values that Load had to correct are also corrected in the store.
    Save();
    SaveEnergyTask();
  }
  Create();
  // Init may run again; a second subscription would handle the same answer twice and add the time
  // away twice.
  if (!m_requestTime.active())
    m_requestTime = GlobalEventRegistry::Subscribe(EventName::RETURNENERGYTIME, this, &EnergyMgr::OnRequestTime);
}

// Callers pass a 64-bit sum so that it cannot overflow before it is clamped. With a limit of 200,
// 190 plus 20 ends at 200 and the surplus is lost. m_myData must exist, and storing is left to the
// caller.
void EnergyMgr::SetEnergy(std::int64_t value) {
  m_myData->m_curEnergy = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, m_myData->m_saveLimit));
}

void EnergyMgr::AddEnergy(std::int32_t n) {
  if (!m_myData) return;
  SetEnergy(static_cast<std::int64_t>(m_myData->m_curEnergy) + n);
  Save();
}

void EnergyMgr::ShowBuyBoard(const std::string& title) {
  // One board at a time: while the handle still reaches a board, further calls do nothing.
  if (m_onlyObj.get()) return;
  if (!m_myData) {
    LogSystem::Logger::LogWarning("EnergyMgr: no energy data; the purchase board stays closed");
    return;
  }
  engine::Object* board = engine::Resources::Instantiate(UIBuyEnergy::kResource);
  if (!board) return;
  m_onlyObj = engine::Handle<engine::Object>(board);
  auto* ui = board->GetComponentInChildren<UIBuyEnergy>(true);
  if (!ui) {
    LogSystem::Logger::LogError(std::string("EnergyMgr: ") + UIBuyEnergy::kResource + " has no UIBuyEnergy");
    return;
  }
  // m_buyCount numbers the next purchase, so one less is the count already made today; the seconds
  // per point become whole minutes.
  ui->SetInfo(title, m_myData->m_addEnergy, m_myData->m_needDiamond, m_myData->m_buyCount - 1,
              static_cast<std::int32_t>(m_myData->m_recoverTime / 60));
}

bool EnergyMgr::UseEnergy(std::int32_t n) {
  // A negative amount is refused because subtracting it would raise the energy. Spending down to
  // exactly 0 is allowed.
  if (!m_myData || n < 0 || m_myData->m_curEnergy - n < 0) return false;
  engine::PrefsBatch batch;
  SetEnergy(static_cast<std::int64_t>(m_myData->m_curEnergy) - n);
  Save();
  if (auto* activities = engine::Service<profile::ActivityStatistics>()) activities->StatisticsData(kUseEnergyStatistics, n);
  return true;
}

bool EnergyMgr::BuyEnergy() {
  // Refused when storage is full, as nothing could be added. Just below full it goes ahead, and
  // AddEnergy cuts what does not fit.
  if (!m_myData || m_myData->m_curEnergy >= m_myData->m_saveLimit) return false;
  engine::PrefsBatch batch;
  if (!PlayerDataManager::GetInstance().DiamondsChange(-m_myData->m_needDiamond)) return false;
  // Raised before AddEnergy, whose Save stores the count together with the new energy.
  m_myData->m_buyCount += 1;
  AddEnergy(m_myData->m_addEnergy);
  // Must follow AddEnergy: it replaces m_addEnergy with the amount of the next purchase, and the
  // player has paid for the current one.
  m_myData->SetBuyEnergyInfo(m_myData->m_buyCount);
  return true;
}

// Counts from the base limit, not the current one, so repeated calls do not add up: a base of 100
// with 20 gives 120, and a later call with 30 gives 130.
void EnergyMgr::UpdateEnergyLimitUp(std::int32_t value) {
  if (!m_myData) {
    LogSystem::Logger::Log("m_myData is null");
    return;
  }
  // Regeneration never reaches past the store limit.
  m_myData->m_recoverLimit =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(m_myData->m_recoverLimitBase) + value, 0,
                                                         m_myData->m_saveLimit));
}

bool EnergyMgr::IsRecoverOver() const { return m_myData && m_myData->m_curEnergy >= m_myData->m_recoverLimit; }
// m_beginTime counts down the seconds to the next point: 125 shows as 2 minutes here and 5 seconds
// in GetSecond.
std::int32_t EnergyMgr::GetMinute() const { return static_cast<std::int32_t>(m_beginTime / 60); }
std::int32_t EnergyMgr::GetSecond() const { return static_cast<std::int32_t>(std::fmod(m_beginTime, 60.0f)); }
// The share of the period still to wait, falling from 1 towards 0.
float EnergyMgr::GetPercent() const {
  return m_myData && m_myData->m_recoverTime > 0 ? m_beginTime / m_myData->m_recoverTime : 0;
}

void EnergyMgr::Breath(double seconds) {
  if (!m_myData || !(seconds > 0) || !std::isfinite(seconds)) return;
  // Counted even when energy is full or does not regenerate, because OnRequestTime subtracts the
  // complete time played from the network span.
  m_onlineSpan += seconds;
  // The countdown stands still at the limit and goes on from the same value once energy is spent.
  if (m_myData->m_curEnergy >= m_myData->m_recoverLimit || m_myData->m_recoverTime <= 0) return;
  m_beginTime -= static_cast<float>(seconds);
  if (m_beginTime <= 0) {
    // Reset before AddEnergy, whose Save stores the countdown; otherwise the spent countdown would
    // be stored with the new point.
    m_beginTime = m_myData->m_recoverTime;
    AddEnergy(1);
    GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  }
}

void EnergyMgr::OnRequestTime(bool ok) {
  if (ok && m_myData) {
    const engine::DateTime net = NetTimeManager::Instance().m_netTime;
    const std::optional<std::int64_t> last = WallSeconds(m_lastConnetTime);
    engine::PrefsBatch batch;
    // Without a usable last reckoning there is no span to pay for; this time just becomes the
    // starting point.
    if (!last || m_lastConnetTime == kZeroTime) {
      m_lastConnetTime = WallText(net);
      m_onlineSpan = 0;
    } else {
      const std::int64_t span = engine::ToUnix(net.year, net.month, net.day, net.hour, net.minute, net.second, 0) - *last;
      // A clock that went backwards adds nothing and leaves the last reckoning and the online span
      // in place for the next answer.
      if (span < 0) {
        LogSystem::Logger::LogWarning("EnergyMgr: the network time " + WallText(net) +
                                      " is before the last reckoning " + m_lastConnetTime + "; no offline energy");
      } else {
        // With 3600 seconds since the last reckoning, 1200 of them played, and 300 per point, 2400
        // seconds away give 8 points. The lower bound of 0 covers an online span slightly longer
        // than the network's whole seconds.
        const double away = std::max(0.0, static_cast<double>(span) - m_onlineSpan);
        const float period = m_myData->m_recoverTime;
        if (period > 0) AddRecoverEnergy(static_cast<std::int64_t>(away / period), away);
        m_lastConnetTime = WallText(net);
        // Goes together with the new reckoning time: time played before it is settled and must not
        // be subtracted again.
        m_onlineSpan = 0;
      }
    }
    Save();
  }
  // Both events are sent even when the request failed, so listeners waiting for the answer are
  // told either way.
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  GlobalEventRegistry::Send(EventName::ENERGYRECOVERTIME);
}

// Adds the points for the time away and carries the rest into the countdown. Energy at or above
// the limit, for example after a purchase, is left as it is and not cut down.
void EnergyMgr::AddRecoverEnergy(std::int64_t points, double elapsed) {
  EnergyData& d = *m_myData;
  if (d.m_curEnergy >= d.m_recoverLimit) return;
  if (d.m_curEnergy + points < d.m_recoverLimit) {
    SetEnergy(d.m_curEnergy + points);
    // With 700 seconds and a period of 300, two points are added and the remaining 100 seconds
    // come off the countdown. It can fall to 0 or below; the next Breath then grants that point.
    m_beginTime -= static_cast<float>(std::fmod(elapsed, static_cast<double>(d.m_recoverTime)));
  } else {
    SetEnergy(d.m_recoverLimit);
    m_beginTime = d.m_recoverTime;
  }
}

// Marks the window around the current time as 1 and takes the mark off the others. States of 2 are
// left alone, so {2, 0, 0} at 19:00 becomes {2, 1, 0}, and at 20:30, between windows, {2, 0, 0}
// again.
void EnergyMgr::OnCheckTime() {
  const engine::DateTime now = engine::Clock::Now();
  const int second = now.hour * 3600 + now.minute * 60 + now.second;
  static constexpr int kWindows[3][2] = {{12, 14}, {18, 20}, {21, 23}};
  for (int i = 0; i < 3; ++i) {
    if (!Within(second, kWindows[i][0], kWindows[i][1])) continue;
    // A window already at 2 must not go back to 1 while its hours last.
    if (m_timeOverArray[static_cast<size_t>(i)] == 2) return;
    for (auto& s : m_timeOverArray)
      if (s == 1) s = 0;
    m_timeOverArray[static_cast<size_t>(i)] = 1;
    return;
  }
  for (auto& s : m_timeOverArray)
    if (s == 1) s = 0;
}

std::int32_t EnergyMgr::GetTimeOver(EN_TASKENERGY index) {
  // Brings the states up to date first, so a caller does not depend on when EnergySystem last
  // checked.
  OnCheckTime();
  const auto i = static_cast<size_t>(index);
  return i < m_timeOverArray.size() ? m_timeOverArray[i] : 0;
}

void EnergyMgr::SetTimeOver(EN_TASKENERGY index, std::int32_t state) {
  // A negative index becomes a very large one here, so the single comparison below catches both
  // ends. The change stays in memory until SaveEnergyTask is called.
  const auto i = static_cast<size_t>(index);
  if (i < m_timeOverArray.size()) m_timeOverArray[i] = std::clamp(state, 0, 2);
}

void EnergyMgr::LoadEnergyTask() {
  const auto stored = SaveUtilty::GetIntArray(keys::kEnergyTaskCondition);
  // A stored array that is too short is filled with 0 and odd values are forced into 0 to 2, so
  // the states are valid whatever was stored.
  for (size_t i = 0; i < m_timeOverArray.size(); ++i)
    m_timeOverArray[i] = i < stored.size() ? std::clamp(stored[i], 0, 2) : 0;
}

void EnergyMgr::SaveEnergyTask() {
  SaveUtilty::SetIntArray(keys::kEnergyTaskCondition,
                          std::vector<std::int32_t>(m_timeOverArray.begin(), m_timeOverArray.end()));
}

void EnergyMgr::ResetEnergyTask() {
  m_timeOverArray = {0, 0, 0};
  SaveEnergyTask();
}

void EnergyMgr::ResetBuyCount() {
  if (!m_myData) return;
  m_myData->m_buyCount = 1;
  m_myData->SetBuyEnergyInfo(1);
  Save();
}

// Needs m_myData with its limits set. Stored values are checked against the present table rather
// than taken as they are, since the limits may differ from those in force when they were saved.
void EnergyMgr::Load() {
  m_lastConnetTime = Prefs::GetString(keys::kEnergyLastConnetTime, kZeroTime);
  // An unreadable time becomes the zero time, which OnRequestTime treats as no reckoning yet.
  if (!WallSeconds(m_lastConnetTime)) m_lastConnetTime = kZeroTime;
  SetEnergy(Prefs::GetInt(keys::kEnergyCur));
  m_myData->m_buyCount = std::max(1, Prefs::GetInt(keys::kEnergyBuyCount));
  m_myData->SetBuyEnergyInfo(m_myData->m_buyCount);
  const float begin = Prefs::GetFloat(keys::kEnergyBeginTime);
  // A countdown longer than the period starts afresh: 500 stored with a period of 300 gives 300.
  m_beginTime = std::isfinite(begin) && begin <= m_myData->m_recoverTime ? begin : m_myData->m_recoverTime;
  const float span = Prefs::GetFloat(keys::kEnergyOnlineSpan);
  m_onlineSpan = std::isfinite(span) && span > 0 ? span : 0;
}

void EnergyMgr::Save() {
  if (!m_myData) return;
  engine::PrefsBatch batch;
  Prefs::SetString(keys::kEnergyLastConnetTime, m_lastConnetTime);
  Prefs::SetInt(keys::kEnergyCur, m_myData->m_curEnergy);
  Prefs::SetInt(keys::kEnergyBuyCount, m_myData->m_buyCount);
  Prefs::SetFloat(keys::kEnergyBeginTime, m_beginTime);
  // Belongs to the reckoning time above; storing one without the other would pay the time played
  // again as time away, or hold back time that is due.
  Prefs::SetFloat(keys::kEnergyOnlineSpan, static_cast<float>(m_onlineSpan));
}

// Asking also sets the mark, so it returns true once per store; a second call during the same
// start would already get false.
bool EnergyMgr::IsFirst() {
  if (Prefs::GetInt(keys::kEnergyFirst) != 0) return false;
  Prefs::SetInt(keys::kEnergyFirst, 1);
  return true;
}

void EnergyMgr::Create() {
  // The object outlives scene changes, so a repeated Init must not add a second one, which would
  // run the countdown twice as fast.
  if (m_energySystem) return;
  engine::World& world = engine::World::Get();
  engine::Object* object = world.CreateObject("EnergySystem");
  world.DontDestroyOnLoad(object);
  object->AddComponent<EnergySystem>();
  // The network time answers wherever the game asks: the object is kept across scenes.
  object->AddComponent<GetNetTime>();
  m_energySystem = engine::Handle<engine::Object>(object);
}

// ---- EnergySystem

bool EnergySystem::LocalCheckNewDay() {
  const engine::DateTime now = engine::Clock::Now();
  char today[16];
  std::snprintf(today, sizeof today, "%04d-%02d-%02d", now.year, now.month, now.day);
  // Asking uses up the answer: the day is stored at once, so a second call on the same date
  // returns false.
  if (Prefs::GetString(keys::kOnlineDay) == today) return false;
  Prefs::SetString(keys::kOnlineDay, today);
  return true;
}

void EnergySystem::Awake() {
  engine::PrefsBatch batch;
  // On a day already seen, the purchase count and window states that Init loaded stay as they are.
  if (!LocalCheckNewDay()) return;
  SaveManager::Instance().OnNewOnlineDay();
  // Every player's day: the energy price starts again and the free windows
  // are open again, whether or not the sign-in board is shown today.
  EnergyMgr& energy = EnergyMgr::Instance();
  energy.ResetBuyCount();
  energy.ResetEnergyTask();
}

void EnergySystem::Update() {
  // Unscaled time keeps energy regenerating when the game's time is slowed or paused.
  const double dt = engine::Time::unscaledDeltaTime();
  EnergyMgr& energy = EnergyMgr::Instance();
  energy.Breath(dt);
  m_sinceWindowCheck += dt;
  // The windows change by the hour, so they are checked at intervals rather than on each frame.
  if (m_sinceWindowCheck >= kWindowCheckSeconds) {
    m_sinceWindowCheck = 0;
    energy.OnCheckTime();
  }
  SaveManager& save = SaveManager::Instance();
  // True throughout the first second of each online minute, for example from 60.0 up to 61.0, so
  // CheckState can run on many frames in a row and has to bear that.
  if (static_cast<std::int64_t>(save.OnlineTime) % 60 == 0) save.CheckState();
  // Online time stops growing once the last state is 3.
  if (save.OnlineStates.empty() || save.OnlineStates.back() != 3) save.OnlineTime += static_cast<float>(dt);
}

void EnergySystem::OnApplicationFocus(bool focused) {
  if (focused) {
    GlobalEventRegistry::Send(EventName::ENERGYNETTIME, true);
    return;
  }
  // Breath stores nothing between points, so the running countdown and online span are saved here
  // in case the game does not come back.
  engine::PrefsBatch batch;
  SaveManager::Instance().SaveOnlineData();
  EnergyMgr::Instance().Save();
}

void EnergySystem::OnApplicationQuit() {
  // The same stores as on losing focus, for an exit that comes without it.
  engine::PrefsBatch batch;
  SaveManager::Instance().SaveOnlineData();
  EnergyMgr::Instance().Save();
}
