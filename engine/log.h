#pragma once
// The engine's log: one sink for info, warning and error lines, and any number
// of listeners told of every line. The sink, the listeners and the echo switch
// belong to the current context. Tests capture it with a LogCapture.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Info, Warning, Error };

struct LogEntry {
  LogType type;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(LogType, std::string_view)>;
  // Told of every line written: its text, the stack text (empty: the engine
  // records no stacks) and its type.
  using Listener = std::function<void(std::string_view message, std::string_view stack, LogType type)>;

  static void Info(std::string_view text) { Write(LogType::Info, text); }
  static void Warning(std::string_view text) { Write(LogType::Warning, text); }
  static void Error(std::string_view text) { Write(LogType::Error, text); }
  static void Write(LogType type, std::string_view text);

  // Replaces the sink (default: stderr). Returns the previous one.
  static Sink SetSink(Sink sink);
  // Echo to stderr besides any sink (on by default; tests switch it off).
  static void SetEcho(bool echo);
  // The master switch: while off nothing is written, neither echoed nor given
  // to the sink (on by default).
  static void SetEnabled(bool enabled);
  static bool enabled();

  // Adds a listener, called after the sink in the order listeners were
  // added; answers its id for removal (0 for an empty one, not added). Lines
  // written while listeners are told of a line reach the sink but no
  // listener, so a listener cannot feed itself. A listener removed meanwhile
  // is not called after its removal.
  static std::uint64_t AddListener(Listener listener);
  // Removes the listener of that id; unknown ids are ignored.
  static void RemoveListener(std::uint64_t id);
};

// Collects every line written while it lives (and keeps the previous sink working).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  // Number of entries of a type whose text contains `needle`.
  size_t Count(LogType type, std::string_view needle = {}) const;
  bool Contains(std::string_view needle) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  Log::Sink previous_;
};

}  // namespace engine
