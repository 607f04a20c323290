#pragma once
// Delayed callbacks on game time: once after a delay, a number of times at an
// interval, or without end until cancelled. Scheduled callbacks wait while the
// game is paused, and every pending one is dropped when a new scene has loaded.
//
// Each callback carries its owner and its method name. Cancelling is by method
// name across all owners; a callback whose owner was destroyed is skipped.
//
//   TimerUtil::In(0.5f, TIMER_METHOD(this, ShowWarning));
//   TimerUtil::InSchedule(0.1f, TIMER_METHOD(this, ScanAim), 0.1f);
//   TimerUtil::CancelAll("ScanAim");
//
// The scheduler is a component on the persistent object "Timers", created on
// the first scheduling; its events belong to the current context. Each frame
// it walks the scheduled events from the last to the first, visiting at most
// MaxEventsPerFrame of them and continuing the walk in the next frame when
// there are more.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "framework/events/event_owner.h"

class TimerUtil : public engine::Component {
 public:
  using Function = std::function<void()>;
  using ArgFunction = std::function<void(const std::any&)>;
  using FunctionType = Function;
  using ArgFunctionType = ArgFunction;

  // A callback without argument, with its owner and method name. Without a
  // name it counts as an anonymous function ("delegate").
  struct Callback {
    Callback() = default;
    template <class F>
      requires std::is_invocable_v<F&>
    Callback(F&& f) : fn(std::forward<F>(f)) {}  // NOLINT: implicit on purpose
    template <class F>
      requires std::is_invocable_v<F&>
    Callback(EventOwner o, std::string n, F&& f) : owner(o), name(std::move(n)), fn(std::forward<F>(f)) {}
    EventOwner owner;
    std::string name;
    Function fn;
  };
  // A callback with one object argument.
  struct ArgCallback {
    ArgCallback() = default;
    template <class F>
      requires std::is_invocable_v<F&, const std::any&>
    ArgCallback(F&& f) : fn(std::forward<F>(f)) {}  // NOLINT
    template <class F>
      requires std::is_invocable_v<F&, const std::any&>
    ArgCallback(EventOwner o, std::string n, F&& f) : owner(o), name(std::move(n)), fn(std::forward<F>(f)) {}
    EventOwner owner;
    std::string name;
    ArgFunction fn;
  };

  struct Event {
    int Id = 0;  // 0: cancelled or finished
    EventOwner Owner;
    std::string Name;
    FunctionType Function;
    ArgFunctionType ArgFunction;
    std::any Arguments;
    int Iterations = 1;  // runs still to come; 0: without end
    double Interval = -1;
    double DueTime = 0;
    double StartTime = 0;
    double LifeTime = 0;
    bool Paused = false;
    bool CancelOnLoad = true;

    // The method name: the callback's name, "delegate" for an anonymous
    // callback, empty without a callback.
    std::string MethodName() const;
    // The method name followed by the argument in parentheses.
    std::string Description() const;
  };

  static constexpr int MaxEventsPerFrame = 500;

  // ---- scheduling
  static void In(double delay, Callback callback);
  static void In(double delay, Callback callback, int iterations);
  static void In(double delay, Callback callback, int iterations, double interval);
  static void In(double delay, ArgCallback callback, std::any arguments);
  static void In(double delay, ArgCallback callback, std::any arguments, int iterations);
  static void In(double delay, ArgCallback callback, std::any arguments, int iterations, double interval);
  // Runs without end: first after `delay`, then every `interval`.
  static void InSchedule(double delay, Callback callback, double interval);

  // ---- cancelling
  static void CancelAll();
  // Every event whose method name is exactly `methodName`, whoever scheduled it.
  static void CancelAll(const std::string& methodName);
  // Empties the scheduled and the recycled lists at once.
  static void DestroyAll();
  // Whether an event of that method name is scheduled and not cancelled.
  static bool IsPending(const std::string& methodName);

  // ---- diagnostics
  static int CreatedCount();   // active plus recycled
  static int InactiveCount();  // recycled
  static int ActiveCount();
  // Description of the active event at index ("Argument out of range." if none).
  static std::string EventDescription(int index);
  // Id of the active event at index (0 if none).
  static int EventId(int index);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void Schedule(double time, Function func, ArgFunction argFunc, std::any args, int iterations,
                       double interval, const EventOwner& owner, std::string name);
};

// A callback of member `Method` of `obj`, named "Method".
#define TIMER_METHOD(obj, Method) \
  TimerUtil::Callback((obj), #Method, [timer_self_ = (obj)] { timer_self_->Method(); })
// A callback of member `Method(const std::any&)` of `obj`, named "Method".
#define TIMER_ARG_METHOD(obj, Method) \
  TimerUtil::ArgCallback((obj), #Method, [timer_self_ = (obj)](const std::any& a) { timer_self_->Method(a); })
