/*
 * Fills the switches from row 0 of two tables when Instance() first builds the object for a
 * context. Required integers go through RequiredInt, which logs an error before it falls back,
 * while optional texts go through Setting, which falls back silently. The constructor opens both
 * tables first, because the later reads use them.
 */
#include "config/function_switch.h"

#include "engine/application.h"
#include "engine/context.h"
#include "engine/logger.h"

namespace config {
namespace {

// The integer of a cell of row 0; `fallback` with an error line when the table,
// the row or the cell is missing or not an integer.
int RequiredInt(const CSVReader& table, std::string_view column, int fallback) {
  auto text = table.get(0, column);
  // ParseInt accepts surrounding white space, so " 1 " gives 1, while "1x" ends at the fallback.
  auto value = (table.num() > 0 && text) ? ParseInt(*text) : std::nullopt;
  if (value) return *value;
  const std::string where =
      table.num() > 0 ? " line " + std::to_string(table.DataList()[0]->LineNumber()) : std::string(" (no row)");
  LogSystem::Logger::LogError(table.FileName() + where + " column " + std::string(column) + ": no integer, using " +
                     std::to_string(fallback));
  return fallback;
}

// An optional setting from row 0 of GAME_CONFIG: the default when absent or empty.
std::string Setting(const CSVReader& table, std::string_view column, std::string_view fallback) {
  auto text = table.num() > 0 ? table.get(0, column) : std::nullopt;
  // An empty cell counts as absent: a blank channel gives "999".
  if (text && !text->empty()) return *text;
  return std::string(fallback);
}

}  // namespace

FunctionSwitch::FunctionSwitch() {
  BUILD_CONFIG = std::make_unique<CSVReader>("BUILD_CONFIG");
  GAME_CONFIG = std::make_unique<CSVReader>("GAME_CONFIG");
  CrashReportAppId = Setting(*GAME_CONFIG, "crash_report_app_id", "");
  if (GAME_CONFIG->num() > 0) {
    auto version = GAME_CONFIG->get(0, "gameversion");
    if (version) {
      // With no row at all VERSION stays empty and nothing is logged.
      VERSION = *version;
    } else {
      LogSystem::Logger::LogWarning("GAME_CONFIG: no column gameversion");
    }
  }
  // A number above zero turns the guide on; 0, -1 and the fallback leave it off.
  m_isGuide = RequiredInt(*BUILD_CONFIG, "isGuide", 0) > 0;
  SDK = RequiredInt(*BUILD_CONFIG, "sdk", 0);
  m_isDebug = engine::Application::isDevelopmentBuild();
  CHANNEL = Setting(*GAME_CONFIG, "channel", kDefaultChannel);
  GAMEID = Setting(*GAME_CONFIG, "game_id", kDefaultGameId);
  SetServerUrl(Setting(*GAME_CONFIG, "server_url", kDefaultServerUrl));
}

void FunctionSwitch::SetServerUrl(std::string url) {
  if (url.rfind("http://", 0) == 0)
    LogSystem::Logger::LogWarning("FunctionSwitch: game-server address " + url + " is not encrypted");
  URL_Http = std::move(url);
}

FunctionSwitch& FunctionSwitch::Instance() {
  // The constructor is private and std::make_shared cannot reach it, hence the plain new.
  return engine::Context::Current().GetOr<FunctionSwitch>(
      [] { return std::shared_ptr<FunctionSwitch>(new FunctionSwitch()); });
}

std::string_view FunctionSwitch::PLATFORM() {
  if (engine::Application::isEditor()) return "Android";
  return engine::Application::platformName();
}

}  // namespace config
