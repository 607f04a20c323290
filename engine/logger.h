#pragma once
// The game's logger: a master switch, a lowest level and a fixed line format
// with local time and caller position, written to the engine's log.
//
//   "[HH:mm:ss.fff] message @ Class.Method():第N行\n"
//
// The caller is taken from std::source_location at the call site.
#include <cstdint>
#include <string>
#include <string_view>
#include <version>
#if __cpp_lib_source_location
#include <source_location>
#endif

namespace engine {
class Object;
}

namespace LogSystem {

#if __cpp_lib_source_location
using CallSite = std::source_location;
#else
// Compilers whose library lacks std::source_location (clang 14 with
// libstdc++ 12) get the same interface from the builtins; the function is
// then its bare name, so the class is taken from the file name.
struct CallSite {
  static constexpr CallSite current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
                                    unsigned line = __builtin_LINE()) {
    CallSite c;
    c.file_ = file;
    c.function_ = function;
    c.line_ = line;
    return c;
  }
  constexpr const char* file_name() const { return file_; }
  constexpr const char* function_name() const { return function_; }
  constexpr unsigned line() const { return line_; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  unsigned line_ = 0;
};
#endif

enum class LogLevel : std::int32_t { Info = 0, Warning = 1, Error = 2 };

class Logger {
 public:
  using Where = CallSite;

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
