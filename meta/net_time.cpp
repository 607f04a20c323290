/*
 * Answers requests for the current time that arrive as global events, either from the device clock
 * or from a date server over HTTP. Each successful path first stores the time in NetTimeManager
 * and then sends its answer event, so listeners can read m_netTime while handling it. The
 * device-clock path allows one ask at a time, tracked by m_isRequesting and bounded by a timer.
 * The HTTP paths do not use that flag and may overlap.
 */
#include "meta/net_time.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "engine/context.h"
#include "engine/http.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/routine.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"

namespace {

// The date server's times are wall-clock times eight hours after UTC.
constexpr int kDateServerOffsetMinutes = 8 * 60;

// The time in a date-server answer, or none with the reason logged. No answer
// at all is a player without a network, which is normal and only noted; a
// server that answers wrongly is warned of.
std::optional<engine::DateTime> ReadAnswer(const engine::HttpResult& result, std::string_view path) {
  if (!result.response) {
    LogSystem::Logger::Log("GetNetTime: no date server answer (" + result.error + ") for " +
                                  std::string(path) + "; the local clock stays in use");
    return std::nullopt;
  }
  if (!result.response->isSuccess() || result.response->body.empty()) {
    LogSystem::Logger::LogWarning("GetNetTime: date server answered status " +
                                  std::to_string(result.response->status) +
                                  (result.response->body.empty() ? " with no body" : "") + " for " +
                                  std::string(path) + "; the local clock stays in use");
    return std::nullopt;
  }
  auto time = ParseDateServerReply(result.response->body);
  if (!time) {
    // Cut to 40 bytes so that a whole error page does not end up in the log.
    std::string shown = result.response->body.substr(0, 40);
    LogSystem::Logger::LogWarning("GetNetTime: date server reply \"" + shown + "\" for " + std::string(path) +
                                  " is not a count of seconds; the local clock stays in use");
  }
  return time;
}

engine::Handle<engine::Object> ShowLoadingBoard() {
  return engine::Handle<engine::Object>(engine::Resources::Instantiate(GetNetTime::kLoadingBoard));
}

void RemoveLoadingBoard(engine::Handle<engine::Object>& board) {
  // The handle gives null once the board is gone, so a repeated call does nothing.
  if (engine::Object* o = board.get()) engine::Object::Destroy(o);
  board = {};
}

engine::HttpRequest DateRequest(const std::string& url) {
  engine::HttpRequest r;
  r.url = url;
  r.timeoutSeconds = GetNetTime::kRequestTimeout;
  return r;
}

}  // namespace

NetTimeManager& NetTimeManager::Instance() { return engine::Slot<NetTimeManager>(); }

std::optional<engine::DateTime> ParseDateServerReply(std::string_view body) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!body.empty() && blank(body.front())) body.remove_prefix(1);
  while (!body.empty() && blank(body.back())) body.remove_suffix(1);
  if (body.empty() || body.front() == '+') return std::nullopt;
  std::int32_t seconds = 0;
  // The number must fill the whole text and fit 32 bits: "86400" gives 1970-01-02 08:00:00, while
  // "12a" and "2147483648" give none. A leading minus is accepted and leads to times before the
  // epoch.
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), seconds);
  if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
  return engine::FromUnix(seconds, kDateServerOffsetMinutes);
}

void GetNetTime::OnEnable() {
  // A second enable without a disable must not subscribe twice, or each ask would be handled
  // twice.
  if (!m_subscriptions.empty()) return;
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::GETNETTIME, this, &GetNetTime::GetNewTime);
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::ENERGYNETTIME, this, &GetNetTime::GetEnergyTime);
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::GET_ENERGY_TIME, this, &GetNetTime::OnRequestNetTime);
}

void GetNetTime::OnDisable() {
  if (m_subscriptions.empty()) return;
  m_subscriptions.Clear();
  // A device-clock request stopped with the component; the next one may start.
  m_isRequesting = false;
}

void GetNetTime::GetNewTime(bool showLoading) {
  if (m_isRequesting) return;
  m_isShowLoading = showLoading;
  m_isRequesting = true;
  TimerUtil::In(kLoadingTimeout, TIMER_METHOD(this, closeLoading));
  // An existing board is kept, so a single handle is enough to remove it later.
  if (m_isShowLoading && !loading) loading = ShowLoadingBoard();
  StartRoutine(DeviceClockAnswer());
}

engine::Routine GetNetTime::DeviceClockAnswer() {
  co_await engine::WaitEndOfFrame{};
  // False when closeLoading ended the ask before the frame did; the stored time then stays
  // untouched.
  const bool ok = m_isRequesting;
  if (ok) NetTimeManager::Instance().m_netTime = engine::Clock::Now();
  // Ended before the answer, so that a listener may ask again at once.
  EndDeviceClockAsk();
  GlobalEventRegistry::Send(EventName::GETNETTIMERESULT, ok);
}

void GetNetTime::closeLoading() {
  EndDeviceClockAsk();
  GlobalEventRegistry::Send(EventName::GETNETTIMERESULT, false);
}

void GetNetTime::EndDeviceClockAsk() {
  // The string names the method given to the timer in GetNewTime, so the two have to be renamed
  // together. Without the cancel, an answered ask would later send a false result too.
  TimerUtil::CancelAll("closeLoading");
  m_isRequesting = false;
  RemoveLoadingBoard(loading);
}

// The board is an object of its own, created without a parent, so it has to be removed here.
void GetNetTime::OnDestroy() { RemoveLoadingBoard(loading); }

void GetNetTime::GetEnergyTime(bool showLoading) {
  m_isShowLoading = showLoading;
  // The callback captures nothing from the component, so the answer does not depend on the
  // component still existing.
  engine::Http::Send(DateRequest(m_url), [](const engine::HttpResult& result) {
    auto time = ReadAnswer(result, "ENERGYNETTIME");
    if (time) NetTimeManager::Instance().m_netTime = *time;
    GlobalEventRegistry::Send(EventName::RETURNENERGYTIME, time.has_value());
  });
}

void GetNetTime::OnRequestNetTime(bool showLoading, const std::any& data) {
  engine::Handle<engine::Object> board = showLoading ? ShowLoadingBoard() : engine::Handle<engine::Object>();
  // Each request carries its own board handle, so overlapping requests remove their own boards.
  // The lambda is mutable because removing the board also resets the captured handle.
  engine::Http::Send(DateRequest(m_url), [data, board](const engine::HttpResult& result) mutable {
    RemoveLoadingBoard(board);
    auto time = ReadAnswer(result, "GET_ENERGY_TIME");
    if (time) NetTimeManager::Instance().m_netTime = *time;
    // On failure the event carries false together with the device's time, so receivers have to
    // check the flag before using the time as the server's; `data` goes back unchanged.
    GlobalEventRegistry::Send(EventName::CAN_GET_ENERGY, time.has_value(), time ? *time : engine::Clock::Now(), data);
  });
}

namespace {
struct DateServerSetting {
  std::string url{GetNetTime::kDefaultUrl};
};
}  // namespace

// GetNetTime copies this into m_url when it is constructed, so a changed address reaches only
// components created afterwards.
std::string& DateServerUrl() { return engine::Slot<DateServerSetting>().url; }
