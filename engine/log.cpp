#include "engine/log.h"

#include <cstdio>

#include "engine/context.h"

namespace engine {
namespace {
struct LogState {
  Log::Sink sink;
  bool echo = true;
  bool enabled = true;
};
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
  // Without a context (process start and end) a line goes to stderr only.
  LogState* state = Context::HasCurrent() ? &Slot<LogState>() : nullptr;
  if (state && !state->enabled) return;
  if (!state || state->echo) {
    // One line per entry: a text that ends its own line gets no second break.
    std::string_view line = text;
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    std::fprintf(stderr, "%s%.*s\n", Prefix(type), static_cast<int>(line.size()), line.data());
  }
  if (state && state->sink) state->sink(type, text);
}

Log::Sink Log::SetSink(Sink sink) {
  auto& state = Slot<LogState>();
  Sink old = std::move(state.sink);
  state.sink = std::move(sink);
  return old;
}

void Log::SetEcho(bool echo) { Slot<LogState>().echo = echo; }

void Log::SetEnabled(bool enabled) { Slot<LogState>().enabled = enabled; }

bool Log::enabled() { return !Context::HasCurrent() || Slot<LogState>().enabled; }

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
