#pragma once
// Network time. GetNetTime, a scene component, answers the asking events while
// it is active: GETNETTIME from the device clock at the end of the frame,
// ENERGYNETTIME and GET_ENERGY_TIME from the date server over HTTP.
// NetTimeManager keeps the last time obtained, for whoever reads it after the
// answer. A date-server reply that cannot be read is a failure like a
// transport error: the kept time stays as it was, the answer says false and
// a log line tells why, so the callers go on with the local clock.
// An ask with showLoading shows the loading board until it is answered; a
// device-clock ask not answered within kLoadingTimeout answers false.
#include <any>
#include <optional>
#include <string>
#include <string_view>

#include "engine/clock.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"

class NetTimeManager {
 public:
  static NetTimeManager& Instance();
  // The last time obtained; the default date until the first answer.
  engine::DateTime m_netTime;
};

// The date server's reply: a decimal 32-bit count of seconds (surrounding
// blanks allowed) added to 1970-01-01 08:00:00. None for anything else.
std::optional<engine::DateTime> ParseDateServerReply(std::string_view body);

// The date server of the current context: a setting, kDefaultUrl unless set.
std::string& DateServerUrl();

class GetNetTime : public engine::Component {
 public:
  // The date server: plain HTTP, port 8091, root path.
  static constexpr std::string_view kDefaultUrl = "http://127.0.0.1:8091/";
  static constexpr double kRequestTimeout = 8;  // seconds, for every request
  static constexpr double kLoadingTimeout = 8;  // seconds, for a device-clock ask
  static constexpr const char* kLoadingBoard = "common/LoadingBoard";

  std::string m_url{DateServerUrl()};
  bool m_isRequesting = false;
  bool m_isShowLoading = false;
  engine::Handle<engine::Object> loading;  // the device-clock ask's loading board

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // GETNETTIME: ignored while one runs; answered from the device clock.
  void GetNewTime(bool showLoading);
  // ENERGYNETTIME: the date server, answered by RETURNENERGYTIME.
  void GetEnergyTime(bool showLoading);
  // GET_ENERGY_TIME: the date server, answered by CAN_GET_ENERGY with `data`.
  void OnRequestNetTime(bool showLoading, const std::any& data);
  // The device-clock ask ran out of time: answers false.
  void closeLoading();

 private:
  engine::Routine DeviceClockAnswer();
  // Ends the device-clock ask: no time-out pending, no board shown.
  void EndDeviceClockAsk();
  engine::Subscriptions m_subscriptions;
};
