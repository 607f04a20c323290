/*
 * Carries each line to stderr, then to the sink, then to the listeners, with the switches, the
 * sink and the listener list kept in one state per context. LogCapture inserts itself as the sink,
 * forwards to the one it replaced and puts that back on destruction, so nested captures must end
 * in reverse order of creation.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/context.h"

namespace engine {
namespace {
struct LogState {
  Log::Sink sink;
  bool echo = true;
  bool enabled = true;
  struct Entry {
    std::uint64_t id;
    std::shared_ptr<Log::Listener> fn;
  };
  std::vector<Entry> listeners;
  // Incremented before use, so the first id is 1 and 0 stays free to mean that nothing was added.
  std::uint64_t lastId = 0;
  bool telling = false;  // listeners are being told of a line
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
    // The view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", Prefix(type), static_cast<int>(line.size()), line.data());
  }
  // The sink and the listeners get the text as it was passed, including a final line break that
  // the echo leaves out.
  if (state && state->sink) state->sink(type, text);
  if (!state || state->listeners.empty() || state->telling) return;
  state->telling = true;
  // The list may change while it is told: each listener is looked up again.
  std::vector<std::uint64_t> ids;
  ids.reserve(state->listeners.size());
  // Copying the ids fixes who hears this line: with listeners 1, 2 and 3, if 1 removes 2 and adds
  // 4, only 1 and 3 are called.
  for (const auto& e : state->listeners) ids.push_back(e.id);
  try {
    for (std::uint64_t id : ids) {
      auto it = std::find_if(state->listeners.begin(), state->listeners.end(),
                             [id](const LogState::Entry& e) { return e.id == id; });
      if (it == state->listeners.end()) continue;
      std::shared_ptr<Log::Listener> fn = it->fn;  // kept while it runs, even if removed
      (*fn)(text, std::string_view{}, type);
    }
  } catch (...) {
    // Without this reset, one throwing listener would leave the flag set and no listener in this
    // context would be told of later lines.
    state->telling = false;
    throw;
  }
  state->telling = false;
}

std::uint64_t Log::AddListener(Listener listener) {
  auto& state = Slot<LogState>();
  if (!listener) return 0;
  const std::uint64_t id = ++state.lastId;
  state.listeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
  return id;
}

void Log::RemoveListener(std::uint64_t id) {
  if (!Context::HasCurrent()) return;
  LogState* state = Context::Current().Find<LogState>();
  if (!state) return;
  std::erase_if(state->listeners, [id](const LogState::Entry& e) { return e.id == id; });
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
  // The lambda holds this object's address, so the capture must stay in place while its sink is
  // installed.
  previous_ = Log::SetSink([this](LogType t, std::string_view s) {
    entries_.push_back({t, std::string(s)});
    if (previous_) previous_(t, s);
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

size_t LogCapture::Count(LogType type, std::string_view needle) const {
  size_t n = 0;
  // With the default empty needle, find succeeds on each text, so the count covers all entries of
  // the type.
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
