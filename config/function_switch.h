#pragma once
// Build and distribution switches of the current context. Set up on its first
// Instance(): the tutorial and SDK switches come from table "BUILD_CONFIG"
// (columns isGuide, sdk), the version from "GAME_CONFIG" (column gameversion),
// both from their first row.
// Channel, game id, server address and crash-report id are settings: they start
// at their defaults, may be given in optional columns of "GAME_CONFIG"
// (channel, game_id, server_url, crash_report_app_id) and may be assigned at
// run time (the title-scene start path overwrites CHANNEL and VERSION).
#include <memory>
#include <string>
#include <string_view>

#include "config/csv_reader.h"

namespace config {

class FunctionSwitch {
 public:
  static constexpr std::string_view AUDIOMGR = "AudioMgr";
  static constexpr std::string_view kDefaultChannel = "999";
  static constexpr std::string_view kDefaultGameId = "1003";
  static constexpr std::string_view kDefaultServerUrl = "https://localhost:9300/tenvo";

  static FunctionSwitch& Instance();

  // The name of the running platform as the engine names it, sent to the game
  // server; inside the desktop editor it answers "Android".
  static std::string_view PLATFORM();

  std::unique_ptr<CSVReader> BUILD_CONFIG;
  std::unique_ptr<CSVReader> GAME_CONFIG;
  std::string CrashReportAppId;  // no default; never written to the log
  std::string VERSION;
  bool m_isGuide = false;
  int SDK = 0;
  bool m_isDebug = false;
  std::string CHANNEL;
  std::string GAMEID;
  std::string URL_Http;

  // Replaces the server address; a plain "http://" address is accepted but
  // reported, as requests then travel unencrypted.
  void SetServerUrl(std::string url);

 private:
  FunctionSwitch();
};

}  // namespace config
