/*
 * Tracks asynchronous work by polling: an awaiting routine asks keepWaiting() once a frame, and
 * the two combining classes move their own state forward inside that call. A single result merely
 * reports the state its owner gave it. The parallel wait inspects results that somebody else must
 * start, while the queue starts its own, one at a time, and removes each from its working list
 * after success.
 */
#include "framework/loading/async_result.h"

#include <charconv>
#include <cstdint>

#include "engine/logger.h"

namespace {

// to_chars writes the shortest digits that read back as the same float, independent of locale, so
// 0.5f gives "0.5". It adds no terminator, hence the explicit end pointer.
std::string FloatText(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// any_cast matches the exact stored type and converts nothing, so each supported type needs its
// own test; an unsigned int, for instance, prints as "object".
std::string AnyText(const std::any& a) {
  if (!a.has_value()) return {};
  if (const auto* s = std::any_cast<std::string>(&a)) return *s;
  if (const auto* s = std::any_cast<const char*>(&a)) return *s ? *s : "";
  if (const auto* i = std::any_cast<int>(&a)) return std::to_string(*i);
  if (const auto* i = std::any_cast<int64_t>(&a)) return std::to_string(*i);
  if (const auto* f = std::any_cast<float>(&a)) return FloatText(*f);
  if (const auto* d = std::any_cast<double>(&a)) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, *d);
    return std::string(buf, r.ptr);
  }
  if (const auto* b = std::any_cast<bool>(&a)) return *b ? "True" : "False";
  return "object";
}

// Cancel is left out, so a cancelled result is neither a success nor a failure to the group and
// the queue.
bool Ended(AsyncState s) { return s == AsyncState::Failed || s == AsyncState::TimeOut; }

}  // namespace

std::string_view ToString(AsyncState state) {
  switch (state) {
    case AsyncState::Waiting: return "Waiting";
    case AsyncState::Running: return "Running";
    case AsyncState::Success: return "Success";
    case AsyncState::Failed: return "Failed";
    case AsyncState::TimeOut: return "TimeOut";
    case AsyncState::Cancel: return "Cancel";
    case AsyncState::Freeze: return "Freeze";
  }
  return "?";
}

// --- AsyncResult

void AsyncResult::Cancel() {
  // The callback still sees the old state, and a state it sets itself is overwritten by the next
  // line.
  if (onCancel) onCancel(*this);
  state = AsyncState::Cancel;
}

void AsyncResult::Start() {
  Cancel();
  progress = 0;
  state = AsyncState::Running;
  speed = 0;
  errorCode = 0;
  error.clear();
  // Runs last so that work finishing at once can set Success here without the resets above undoing
  // it.
  if (onStart) onStart(*this);
}

bool AsyncResult::keepWaiting() { return state == AsyncState::Waiting || state == AsyncState::Running; }

std::string AsyncResult::ToString() const {
  return "[AsyncResult: state=" + std::string(::ToString(state)) + " progress=" + FloatText(progress) +
         " message=" + message + " error=" + error + " userdata=" + AnyText(userData) + "]";
}

// --- WaitAsyncResult

WaitAsyncResult::WaitAsyncResult(std::vector<std::shared_ptr<AsyncResult>> w, std::function<void(AsyncResult&)> r)
    : waits(std::move(w)), onResult(std::move(r)) {}

// Handles one running result per call, the first in the list. With {Success, Running, Failed} the
// second goes to onResult and the wait goes on; the third is noticed only when nothing runs any
// more.
bool WaitAsyncResult::keepWaiting() {
  std::shared_ptr<AsyncResult> running;
  for (const auto& r : waits)
    if (r && r->state == AsyncState::Running) {
      running = r;
      break;
    }
  if (running) {
    if (onResult) onResult(*running);
    if (Ended(running->state)) {
      state = AsyncState::Failed;
      error = running;
    }
  } else {
    // Starting from true lets an empty list succeed; a null entry clears it and so blocks success.
    bool allDone = true;
    std::shared_ptr<AsyncResult> failed;
    for (const auto& r : waits) {
      if (!r || r->state != AsyncState::Success) allDone = false;
      if (r && !failed && Ended(r->state)) failed = r;
    }
    if (allDone) {
      state = AsyncState::Success;
    } else if (failed) {
      // A result that failed while nobody watched it running still fails the group.
      state = AsyncState::Failed;
      error = failed;
    }
  }
  return state == AsyncState::Waiting || state == AsyncState::Running;
}

std::string WaitAsyncResult::ToString() const {
  return "[WaitAsyncResult: state=" + std::string(::ToString(state)) + " err=" + (error ? error->ToString() : "") +
         "]";
}

// --- QueueAsyncResult

QueueAsyncResult::QueueAsyncResult(std::vector<std::shared_ptr<AsyncResult>> w, OnResult r)
    : all(std::move(w)), onResult(std::move(r)) {
  waits = all;
}

QueueAsyncResult::QueueAsyncResult(std::shared_ptr<AsyncResult> one, OnResult r)
    : QueueAsyncResult(std::vector<std::shared_ptr<AsyncResult>>{std::move(one)}, std::move(r)) {}

QueueAsyncResult& QueueAsyncResult::Start() {
  waits = all;
  currOp.reset();
  state = AsyncState::Running;
  return *this;
}

void QueueAsyncResult::Retry() {
  // The result stays at the front of waits, so the next check picks it again. Its Start() cancels
  // as well, so onCancel runs twice per retry.
  if (currOp) currOp->Cancel();
  state = AsyncState::Running;
  currOp.reset();
}

void QueueAsyncResult::Fail() { state = AsyncState::Failed; }

void QueueAsyncResult::Cancel() { state = AsyncState::Cancel; }

bool QueueAsyncResult::keepWaiting() {
  auto waitingState = [this] {
    return state == AsyncState::Running || state == AsyncState::Freeze || state == AsyncState::Waiting;
  };
  // A queue of one takes at least three checks: the first starts the result, a later one sees
  // Success and removes it, and the next finds the list empty and ends the queue.
  if (!currOp) {
    if (waits.empty()) {
      state = AsyncState::Success;
      return false;
    }
    currOp = waits.front();
    currOp->Start();
    return true;
  }
  if (state != AsyncState::Running) return state == AsyncState::Freeze || state == AsyncState::Waiting;
  if (Ended(currOp->state)) {
    LogSystem::Logger::Log(currOp->ToString());
    if (!onResult) {
      state = AsyncState::Failed;
      return false;
    }
    // Set before the handler runs, so its Retry, Fail or Cancel has the last word. If it decides
    // nothing, the queue stays frozen and the handler is not called again for this failure.
    state = AsyncState::Freeze;
    auto op = currOp;  // the handler may clear currOp (Retry)
    onResult(*this, *op);
    return waitingState();
  }
  if (currOp->state == AsyncState::Success) {
    if (!waits.empty()) waits.erase(waits.begin());
    currOp.reset();
    return waitingState();
  }
  if (currOp->state == AsyncState::Running) return true;
  return waitingState();
}

std::string QueueAsyncResult::ToString() const {
  return "[QueueAsyncResult: state=" + std::string(::ToString(state)) + " err=" + (error ? error->ToString() : "") +
         "]";
}
