#pragma once
// Waitable results of asynchronous work. A routine that awaits one resumes
// on the first frame at which it no longer keeps waiting:
//
//   auto r = std::make_shared<AsyncResult>();
//   r->Start();
//   co_await *r;           // r must outlive the wait (or: co_await Wait(r))
//
// AsyncResult is set by the operation that owns it (state, progress);
// WaitAsyncResult waits for several results in parallel; QueueAsyncResult
// starts results one after another.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"
#include "engine/routine.h"

enum class AsyncState { Waiting = 0, Running = 1, Success = 2, Failed = 3, TimeOut = 4, Cancel = 5, Freeze = 6 };
std::string_view ToString(AsyncState state);

class Waitable {
 public:
  virtual ~Waitable() = default;
  // Asked once per frame by an awaiting routine; may advance the state.
  virtual bool keepWaiting() = 0;
  virtual std::string ToString() const = 0;
  auto operator co_await() {
    return engine::WaitUntil{[this] { return !keepWaiting(); }}.operator co_await();
  }
};

// Awaits a shared waitable, keeping it alive for the wait.
inline engine::WaitUntil Wait(std::shared_ptr<Waitable> w) {
  return engine::WaitUntil{[w = std::move(w)] { return !w->keepWaiting(); }};
}

class AsyncResult : public Waitable {
 public:
  using Action = std::function<void(AsyncResult&)>;

  // Runs onCancel (when set), then the state becomes Cancel.
  void Cancel();
  // Cancel first (onCancel runs on every start), then back to a fresh
  // Running state, then onStart (when set).
  void Start();
  // While Waiting or Running.
  bool keepWaiting() override;
  // "[AsyncResult: state=.. progress=.. message=.. error=.. userdata=..]"
  std::string ToString() const override;

  int userDataInt = 0;
  std::any userData;  // printed when it holds text or a number
  AsyncState state = AsyncState::Waiting;
  float progress = 0;
  float speed = 0;
  std::string message;
  std::string error;
  int errorCode = 0;
  std::string text;
  std::string text1;
  engine::AssetPtr objValue;
  Action onCancel;
  Action onStart;
  Action onSuccess;  // for the owning operation; never run here
};

// Waits for several results in parallel. It succeeds once none is running
// and all have succeeded (an empty list at once), and fails when a result is
// Failed or TimeOut: right after onResult saw it running, or once none is
// running any more. Results still Waiting (or cancelled) keep it waiting.
class WaitAsyncResult : public Waitable {
 public:
  WaitAsyncResult(std::vector<std::shared_ptr<AsyncResult>> waits, std::function<void(AsyncResult&)> onResult = {});

  bool keepWaiting() override;
  // "[WaitAsyncResult: state=.. err=..]"
  std::string ToString() const override;

  AsyncState state = AsyncState::Running;
  float progress = 0;
  std::shared_ptr<AsyncResult> error;  // the result that failed
  std::vector<std::shared_ptr<AsyncResult>> waits;
  std::function<void(AsyncResult&)> onResult;
};

// Starts results one after another. A failed or timed-out result fails the
// queue, or, with onResult, freezes it until the handler decides with Retry,
// Fail or Cancel.
class QueueAsyncResult : public Waitable {
 public:
  using OnResult = std::function<void(QueueAsyncResult&, AsyncResult&)>;

  QueueAsyncResult(std::vector<std::shared_ptr<AsyncResult>> waits, OnResult onResult = {});
  QueueAsyncResult(std::shared_ptr<AsyncResult> one, OnResult onResult = {});

  // Restarts the queue from its first result.
  QueueAsyncResult& Start();
  // Cancels the current result and starts it again on the next check.
  void Retry();
  void Fail();
  void Cancel();

  bool keepWaiting() override;
  // "[QueueAsyncResult: state=.. err=..]"
  std::string ToString() const override;

  AsyncState state = AsyncState::Running;
  float progress = 0;
  std::shared_ptr<AsyncResult> error;  // not set
  std::shared_ptr<AsyncResult> currOp;
  std::vector<std::shared_ptr<AsyncResult>> all;
  std::vector<std::shared_ptr<AsyncResult>> waits;
  OnResult onResult;
  std::function<void(QueueAsyncResult&)> onCancel;  // not run
  std::function<void(QueueAsyncResult&)> onStart;   // not run
};
