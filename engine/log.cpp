#include "engine/log.h"

#include <cstdio>

namespace engine {
namespace {
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}
bool& Echo() {
  static bool echo = true;
  return echo;
}
const char* Prefix(LogType type) {
  switch (type) {
    case LogType::Info: return "";
    case LogType::Warning: return "warning: ";
    case LogType::Error: return "error: ";
  }
  return "";
}
}  // namespace

void Log::Write(LogType type, std::string_view text) {
  if (Echo()) {
    // One line per entry: a text that ends its own line gets no second break.
    std::string_view line = text;
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    std::fprintf(stderr, "%s%.*s\n", Prefix(type), static_cast<int>(line.size()), line.data());
  }
  if (auto& sink = CurrentSink()) sink(type, text);
}

Log::Sink Log::SetSink(Sink sink) {
  Sink old = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return old;
}

void Log::SetEcho(bool echo) { Echo() = echo; }

LogCapture::LogCapture() {
  previous_ = Log::SetSink([this](LogType t, std::string_view s) {
    entries_.push_back({t, std::string(s)});
    if (previous_) previous_(t, s);
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

size_t LogCapture::Count(LogType type, std::string_view needle) const {
  size_t n = 0;
  for (const auto& e : entries_)
    if (e.type == type && e.text.find(needle) != std::string::npos) ++n;
  return n;
}

bool LogCapture::Contains(std::string_view needle) const {
  for (const auto& e : entries_)
    if (e.text.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace engine
