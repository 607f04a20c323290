/*
 * Formats messages with a time and, on request, the caller's name and line, filters them by the
 * settings in force and hands them to engine::Log. The short Log, LogWarning and LogError
 * overloads forward to the long ones with the caller part switched on; those check the settings,
 * then go through Write and FormatMessage. The caller's name is parsed out of the function
 * signature text in the Where argument.
 */
#include "engine/logger.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/clock.h"
#include "engine/context.h"
#include "engine/log.h"

namespace LogSystem {
using engine::LogType;

namespace {

// Splits a qualified name at "::" outside template brackets and parentheses.
std::vector<std::string_view> SplitScopes(std::string_view name) {
  // For example, "a::B<c::D>::f" gives "a", "B<c::D>" and "f", because the inner "::" lies at
  // depth 1.
  std::vector<std::string_view> parts;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '<' || c == '(' || c == '[' || c == '{') ++depth;
    else if (c == '>' || c == ')' || c == ']' || c == '}') --depth;
    else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      parts.push_back(name.substr(start, i - start));
      start = i + 2;
      ++i;
    }
  }
  // The rest is added even when no "::" was found, so the result has at least one part and
  // CallerName can call back() on it.
  parts.push_back(name.substr(start));
  return parts;
}

// Drops template arguments: "Pool<int>" -> "Pool".
std::string_view StripTemplate(std::string_view part) {
  // In an operator name the '<' belongs to the name: "operator<" would otherwise shrink to
  // "operator".
  if (part.starts_with("operator")) return part;
  const auto lt = part.find('<');
  // A part that begins with '<' is kept whole, since cutting there would leave nothing.
  return lt == std::string_view::npos || lt == 0 ? part : part.substr(0, lt);
}

// The settings in force: the current context's, or the start values without one.
Logger Settings() { return engine::Context::HasCurrent() ? Logger::Instance() : Logger(); }

void Write(LogType type, std::string_view message, bool isShowStack, const Logger::Where& where) {
  const std::string line = Logger::FormatMessage(message, isShowStack, where);
  engine::Log::Write(type, line);
}

}  // namespace

Logger& Logger::Instance() { return engine::Slot<Logger>(); }

// Traced on "static void ns::Foo<int>::Bar(int)": the first loop cuts at the '(', the second moves
// the start past "static void ", the split gives "ns", "Foo<int>" and "Bar", and the answer is
// "Foo.Bar".
std::string Logger::CallerName(std::string_view fn, std::string_view file_name) {
  constexpr std::string_view kAnonymous = "(anonymous namespace)";
  // Cut the parameter list: the first '(' outside template brackets. The
  // symbols of an operator name ("operator()", "operator<<") are skipped.
  int depth = 0;
  size_t cut = fn.size();
  for (size_t i = 0; i < fn.size(); ++i) {
    // The character before is checked so that an identifier merely ending in "operator", such as
    // "myoperator", is not taken for the keyword.
    if (fn.substr(i).starts_with("operator") &&
        (i == 0 || !(std::isalnum(static_cast<unsigned char>(fn[i - 1])) || fn[i - 1] == '_'))) {
      i += 8;
      if (fn.substr(i).starts_with("()") || fn.substr(i).starts_with("[]")) {
        // Stops on the closing bracket; the loop's own step then reaches the '(' of the parameter
        // list in "operator()(int)".
        i += 1;
        continue;
      }
      while (i < fn.size() && std::string_view("<>=!+-*/%^&|~,").find(fn[i]) != std::string_view::npos)
        ++i;
      // Undoes one step because the loop adds one again; otherwise the '(' after "operator<<"
      // would be skipped and the cut missed.
      --i;
      continue;
    }
    // clang names an unnamed namespace "(anonymous namespace)".
    if (fn.substr(i).starts_with(kAnonymous)) {
      // Skipped as a unit, or its '(' would be taken for the start of the parameters.
      i += kAnonymous.size() - 1;
      continue;
    }
    const char c = fn[i];
    if (c == '<') {
      ++depth;
    } else if (c == '>') {
      // Depth stays at 0 on an unmatched '>', since a negative value would keep the '(' test below
      // from matching.
      if (depth > 0) --depth;
    } else if (c == '(' && depth == 0) {
      cut = i;
      break;
    }
  }
  std::string_view head = fn.substr(0, cut);
  // Cut the return type and specifiers: the last blank outside brackets.
  depth = 0;
  size_t name_start = 0;
  for (size_t i = 0; i < head.size(); ++i) {
    const char c = head[i];
    if (c == '<' || c == '(' || c == '[') ++depth;
    else if ((c == '>' || c == ')' || c == ']') && depth > 0) --depth;
    else if (c == ' ' && depth == 0) {
      // Keep "operator new" and friends together.
      if (head.substr(name_start, i - name_start).ends_with("operator")) continue;
      // Each later blank at depth 0 overrides the one before, so the name starts after the last.
      // Blanks inside brackets, as in "Map<int, long>", do not count.
      name_start = i + 1;
    }
  }
  head = head.substr(name_start);
  while (!head.empty() && (head.front() == '*' || head.front() == '&')) head.remove_prefix(1);

  const auto parts = SplitScopes(head);
  std::string method(StripTemplate(parts.back()));
  std::string cls;
  if (parts.size() >= 2) {
    cls = std::string(StripTemplate(parts[parts.size() - 2]));
  } else {
    // A function with no enclosing scope is named after its file: "src/main.cpp" and "Run" give
    // "main.Run".
    cls = std::filesystem::path(std::string(file_name)).stem().string();
  }
  if (method.empty()) method = std::string(fn);
  return cls + "." + method;
}

std::string Logger::GetStackInfo(Where where) {
  return CallerName(where.function_name(), where.file_name()) + "():第" +
         std::to_string(where.line()) + "行";
}

std::string_view Logger::GetTimeFormat() {
  // Must describe the same layout that GetTime prints for each setting; change the two together.
  return Settings().UseFullTimeFormat ? "yyyy-MM-dd HH:mm:ss.fff" : "HH:mm:ss.fff";
}

std::string Logger::GetTime() {
  const engine::DateTime t = engine::Clock::Now();
  char buf[64];
  if (Settings().UseFullTimeFormat) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
  } else {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", t.hour, t.minute, t.second,
                  t.millisecond);
  }
  return buf;
}

// With the caller part the line reads "[time] text @ Foo.Bar():第12行" and ends in a line break,
// which engine::Log leaves out of its echo.
std::string Logger::FormatMessage(std::string_view text, bool isShowStack, Where where) {
  std::string out;
  if (isShowStack) {
    out.reserve(text.size() + 64);
    out += "[";
    out += GetTime();
    out += "] ";
    out += text;
    out += " @ ";
    out += GetStackInfo(where);
    out += "\n";
  } else {
    out += text;
    out += GetTime();
  }
  return out;
}

void Logger::Log(std::string_view message, Where where) { Log(message, nullptr, true, where); }

void Logger::Log(std::string_view message, const engine::Object*, bool isShowStack, Where where) {
  const Logger s = Settings();
  // LogLv acts as a threshold: Info lets all three kinds through, Warning drops infos, and any
  // other value leaves errors only.
  if (s.EnableLog && s.LogLv == LogLevel::Info) Write(LogType::Info, message, isShowStack, where);
}

void Logger::LogWarning(std::string_view message, Where where) {
  LogWarning(message, nullptr, true, where);
}

void Logger::LogWarning(std::string_view message, const engine::Object*, bool isShowStack,
                        Where where) {
  const Logger s = Settings();
  if (s.EnableLog && (s.LogLv == LogLevel::Info || s.LogLv == LogLevel::Warning))
    Write(LogType::Warning, message, isShowStack, where);
}

void Logger::LogError(std::string_view message, Where where) {
  LogError(message, nullptr, true, where);
}

void Logger::LogError(std::string_view message, const engine::Object*, bool isShowStack,
                      Where where) {
  // Errors ignore LogLv, so EnableLog is the one setting here that silences them.
  if (Settings().EnableLog) Write(LogType::Error, message, isShowStack, where);
}

}  // namespace LogSystem
