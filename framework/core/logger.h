#pragma once
// The game's logger: a master switch, a lowest level and a fixed line format
// with local time and caller position, written to the engine's log.
//
//   "[HH:mm:ss.fff] message @ Class.Method():第N行\n"
//
// The caller is taken from std::source_location at the call site.
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

namespace engine {
class Object;
}

namespace LogSystem {

enum class LogLevel : std::int32_t { Info = 0, Warning = 1, Error = 2 };

class Logger {
 public:
  using Where = std::source_location;

  // The settings of the current context, made on first use. Without a
  // context (process start and end) lines are written with the start values.
  static Logger& Instance();

  // Master switch; nothing is written while it is false.
  bool EnableLog = true;
  // Time with date ("yyyy-MM-dd HH:mm:ss.fff") instead of time only.
  bool UseFullTimeFormat = false;
  // The lowest level written (errors are written at every level).
  LogLevel LogLv = LogLevel::Info;

  // Written when EnableLog and LogLv is Info.
  static void Log(std::string_view message, Where where = Where::current());
  static void Log(std::string_view message, const engine::Object* context, bool isShowStack,
                  Where where = Where::current());
  // Written when EnableLog and LogLv is Info or Warning.
  static void LogWarning(std::string_view message, Where where = Where::current());
  static void LogWarning(std::string_view message, const engine::Object* context, bool isShowStack,
                         Where where = Where::current());
  // Written whenever EnableLog.
  static void LogError(std::string_view message, Where where = Where::current());
  static void LogError(std::string_view message, const engine::Object* context, bool isShowStack,
                       Where where = Where::current());

  // With isShowStack: "[" time "] " text " @ " caller "\n".
  // Without: text followed directly by the time.
  static std::string FormatMessage(std::string_view text, bool isShowStack,
                                   Where where = Where::current());
  // The pattern of the printed time.
  static std::string_view GetTimeFormat();
  // The current local time (engine::Clock::Now()) printed with GetTimeFormat().
  static std::string GetTime();
  // "Class.Method():第N行" for a call position.
  static std::string GetStackInfo(Where where = Where::current());

  // "Class" and "Method" of a compiler function signature; a free function
  // takes the stem of its source file as class.
  static std::string CallerName(std::string_view function_name, std::string_view file_name);
};

}  // namespace LogSystem
