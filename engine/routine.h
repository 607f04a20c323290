#pragma once
// Routines: C++20 coroutines started on a component and resumed by the
// world's frame loop.
//
//   engine::Routine Blink(Obj* o) {
//     co_await engine::WaitForSeconds{0.5};
//     ...
//   }
//   StartRoutine(Blink(o));
//
// Arguments are copied into the coroutine frame; do not pass references to
// values that end before the routine does (lambda captures included).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until, Routine };

struct WaitRequest {
  WaitKind kind = WaitKind::NextFrame;
  double seconds = 0;
  std::function<bool()> condition;
  uint64_t routine = 0;
};

class Routine {
 public:
  struct promise_type {
    WaitRequest wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  Handle release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

// Identifies a started routine; answers running() until it ends or stops.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id) : id_(id) {}
  uint64_t id() const { return id_; }
  bool running() const;
  void Stop() const;
  explicit operator bool() const { return id_ != 0; }

 private:
  uint64_t id_ = 0;
};

namespace detail {
struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(request); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resume in the next frame.
struct WaitFrame {
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::NextFrame}}; }
};
// Resume once this many seconds of game time passed (waits while time scale is 0).
struct WaitForSeconds {
  double seconds;
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::GameSeconds, seconds}}; }
};
// Resume once this many seconds of real time passed.
struct WaitForRealSeconds {
  double seconds;
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::RealSeconds, seconds}}; }
};
// Resume at the end of the current frame (after every after-update hook).
struct WaitEndOfFrame {
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::EndOfFrame}}; }
};
// Resume on the first frame the condition holds (checked once per frame).
struct WaitUntil {
  std::function<bool()> condition;
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::Until, 0, condition}}; }
};
// Resume once another routine has ended.
struct WaitRoutine {
  RoutineHandle routine;
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::Routine, 0, {}, routine.id()}}; }
};

}  // namespace engine
