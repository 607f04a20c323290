/*
 * Steps a test world frame by frame and checks which timer callbacks ran, when, and what the
 * scheduler still holds. Callbacks are queued by In or InSchedule under a name, Step advances the
 * game clock, and due events run during that frame's walk over the event list. IsPending and
 * CancelAll find events by that name, while the created, active and inactive counts show events
 * being retired and reused. A test that needs game time 0 or a fresh pause count partway through
 * creates another engine Context. The last two tests need no frames: they read the time scale
 * straight after changing it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/time/pause_game_manager.h"
#include "framework/time/timer_util.h"
#include "support/world_fixture.h"

namespace {

// Gives the timers a component whose object can be destroyed while an event still refers to it;
// runs counts the calls that really arrived.
class Owner : public engine::Component {
 public:
  int runs = 0;
  void Tick() { ++runs; }
};

class TimerTest : public testing_support::WorldTest {
 protected:
  // A callback that records the game time of each run.
  TimerUtil::Callback Recorder(std::vector<double>& times, const char* name = "Record") {
    // The callback keeps a reference to times, so the vector has to outlive each step in which the
    // event may still run. The null first argument means that the event has no owner whose
    // destruction could cancel it.
    return TimerUtil::Callback(nullptr, name, [&times] { times.push_back(engine::Time::time()); });
  }
};

constexpr double kDt = 0.1;

// One row of the schedule table. The fields iterations, interval and endless together select which
// overload the loop calls, so -1 as interval is a marker and cannot be tested as a real interval;
// the negative-interval row uses -3 for that reason.
struct ScheduleCase {
  const char* label;
  double delay;
  int iterations;   // 1: the single-run form
  double interval;  // -1: the form without interval
  bool endless;     // InSchedule
  int frames;
  std::vector<double> runs;  // game times of the runs
};

TEST_F(TimerTest, RunsAtTheScheduledGameTimes) {
  // Worked example: delay 0.25 with interval 0.375 gives 0.25, then 0.25 + 0.375 = 0.625, then
  // 1.0. Without an interval the delay itself is the spacing, hence 0.25, 0.5, 0.75. Delay and
  // interval counted as 0 still allow one run per frame, so two runs land on 0.125 and 0.25. The
  // endless row stops at 0.875 because its 8 frames end at 1.0, before the next due time of 1.125.
  const std::vector<ScheduleCase> cases = {
      // Delay 0 runs on the next frame's walk, also at game time 0.
      {"delay 0 at time 0", 0, 1, -1, false, 3, {0.125}},
      {"one run after 0.375", 0.375, 1, -1, false, 6, {0.375}},
      {"three runs every delay", 0.25, 3, -1, false, 12, {0.25, 0.5, 0.75}},
      {"three runs at an interval", 0.25, 3, 0.375, false, 12, {0.25, 0.625, 1.0}},
      {"negative delay and interval count as 0", -5, 2, -3, false, 4, {0.125, 0.25}},
      {"endless until cancelled", 0.375, 0, 0.25, true, 8, {0.375, 0.625, 0.875}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    engine::Context run;  // a fresh scheduler and world: game time starts at 0
    std::vector<double> times;
    // The order of the branches matters: endless comes first because its iterations value of 0 is
    // not used, and the single-run form has to be picked before the form that repeats at the
    // delay.
    if (c.endless)
      TimerUtil::InSchedule(c.delay, Recorder(times), c.interval);
    else if (c.interval == -1 && c.iterations == 1)
      TimerUtil::In(c.delay, Recorder(times));
    else if (c.interval == -1)
      TimerUtil::In(c.delay, Recorder(times), c.iterations);
    else
      TimerUtil::In(c.delay, Recorder(times), c.iterations, c.interval);
    Step(c.frames, 0.125);  // exact in binary: due times compare exactly
    // Stops here on a wrong count, since the loop below indexes c.runs by the position in times.
    ASSERT_EQ(times.size(), c.runs.size());
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.runs[i], 1e-6) << "run " << i;
  }
}

TEST_F(TimerTest, ArgumentIsHandedToTheCallback) {
  std::vector<int> got;
  // The std::any handed to In reaches both iterations unchanged; any_cast needs the exact stored
  // type, here int.
  TimerUtil::In(0.1, TimerUtil::ArgCallback(nullptr, "Take", [&](const std::any& a) { got.push_back(std::any_cast<int>(a)); }),
                std::any(7), 2);
  Step(3, kDt);
  EXPECT_EQ(got, (std::vector<int>{7, 7}));
}

TEST_F(TimerTest, NothingBecomesDueWhileTimeIsStopped) {
  std::vector<double> times;
  TimerUtil::In(0.2, Recorder(times));
  PauseGameManager::Instance().PauseGame();
  // Twenty frames of 0.1 would cover 2 s, ten times the delay, but at time scale 0 the game clock
  // stands still and the event stays pending.
  Step(20, kDt);
  EXPECT_TRUE(times.empty());
  EXPECT_TRUE(TimerUtil::IsPending("Record"));
  PauseGameManager::Instance().ResumeGame();
  // The delay continues from where it stood: two frames of 0.1 reach the due time of 0.2.
  Step(2, kDt);
  ASSERT_EQ(times.size(), 1u);
}

TEST_F(TimerTest, CancelByNameCrossesOwnersAndAnonymousCallbacksAreDelegate) {
  auto* a = engine::Object::Create("a")->AddComponent<Owner>();
  auto* b = engine::Object::Create("b")->AddComponent<Owner>();
  int anonymous = 0;
  // TIMER_METHOD names the event after the method, so both owners' events are called "Tick". The
  // plain lambdas below carry no name of their own and share the name "delegate".
  TimerUtil::In(0.1, TIMER_METHOD(a, Tick));
  TimerUtil::In(0.1, TIMER_METHOD(b, Tick));
  TimerUtil::In(0.1, [&] { ++anonymous; });
  TimerUtil::In(0.1, [&] { ++anonymous; });
  EXPECT_TRUE(TimerUtil::IsPending("Tick"));
  TimerUtil::CancelAll("Tick");  // both owners' events
  EXPECT_FALSE(TimerUtil::IsPending("Tick"));
  EXPECT_TRUE(TimerUtil::IsPending("delegate"));
  TimerUtil::CancelAll("tick");  // exact, case-sensitive: nothing
  Step(3, kDt);
  EXPECT_EQ(a->runs + b->runs, 0);
  // The two lambdas ran, so neither CancelAll call above touched them.
  EXPECT_EQ(anonymous, 2);
  TimerUtil::In(0.1, [&] { ++anonymous; });
  // Cancelling "delegate" hits whatever unnamed callbacks are pending, which is why the count
  // stays at 2 although a third lambda was scheduled.
  TimerUtil::CancelAll("delegate");
  Step(3, kDt);
  EXPECT_EQ(anonymous, 2);
}

TEST_F(TimerTest, ACallbackOfADestroyedOwnerIsSkipped) {
  auto* o = engine::Object::Create("o")->AddComponent<Owner>();
  auto* keep = engine::Object::Create("k")->AddComponent<Owner>();
  TimerUtil::In(0.2, TIMER_METHOD(o, Tick));
  TimerUtil::In(0.2, TIMER_METHOD(keep, Tick));
  // Moves to 0.1, halfway to the due time, so the owner dies while its event is still waiting.
  Step(1, kDt);
  engine::Object::Destroy(o->object());
  Step(4, kDt);  // would be a use of freed memory if it ran
  EXPECT_EQ(keep->runs, 1);
  // The skipped event has left the active list as well; it is not kept for another try.
  EXPECT_EQ(TimerUtil::ActiveCount(), 0);
}

TEST_F(TimerTest, ASceneLoadDropsEveryPendingCallback) {
  WriteScene("Next", R"({"objects": [{"name": "thing"}]})");
  std::vector<double> times;
  TimerUtil::In(0.3, Recorder(times));
  // Two kinds of event are pending at the load: a single run due at 0.3 and an endless one that
  // would otherwise run again and again.
  TimerUtil::InSchedule(0.1, Recorder(times, "Endless"), 0.1);
  Step(1, kDt);
  ASSERT_TRUE(engine::SceneManager::LoadScene("Next"));
  EXPECT_FALSE(TimerUtil::IsPending("Record"));
  EXPECT_FALSE(TimerUtil::IsPending("Endless"));
  // Counts from here because "Endless" could already run in the frame before the load. The ten
  // frames below cover the due time of "Record" and many intervals of "Endless", so a survivor
  // would show up.
  const size_t before = times.size();
  Step(10, kDt);
  EXPECT_EQ(times.size(), before);
  // The scheduler survives the change and keeps working.
  TimerUtil::In(0.1, Recorder(times));
  Step(2, kDt);
  EXPECT_EQ(times.size(), before + 1);
}

TEST_F(TimerTest, CallbacksThatChangeTheSchedule) {
  std::vector<std::string> log;
  // Scheduling inside a callback: first visited in the next walk.
  TimerUtil::In(0.1, TimerUtil::Callback(nullptr, "Outer", [&] {
    log.push_back("outer@" + std::to_string(engine::Time::frameCount()));
    // Delay 0 makes the inner event due at once, but the walk goes from the last event towards the
    // first, so an event appended during the walk lies behind its current position. It waits for
    // frame 2.
    TimerUtil::In(0, TimerUtil::Callback(nullptr, "Inner", [&] {
      log.push_back("inner@" + std::to_string(engine::Time::frameCount()));
    }));
  }));
  Step(3, kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"outer@1", "inner@2"}));

  // Cancelling its own method inside an endless callback: it runs once.
  int self = 0;
  TimerUtil::InSchedule(0.1, TimerUtil::Callback(nullptr, "Self", [&] {
    ++self;
    // The event is cancelled while it is being run, and must not be put back for its next interval
    // afterwards; five frames leave room for further runs.
    TimerUtil::CancelAll("Self");
  }), 0.1);
  Step(5, kDt);
  EXPECT_EQ(self, 1);

  // DestroyAll inside a callback empties both lists safely.
  int later = 0;
  TimerUtil::In(0.5, [&] { ++later; });
  // Due before the 0.5 event, which is therefore destroyed while pending. The event that makes
  // this call is itself in the list being emptied, so the walk has to cope with its current event
  // disappearing.
  TimerUtil::In(0.1, [] { TimerUtil::DestroyAll(); });
  Step(8, kDt);
  EXPECT_EQ(later, 0);
  // DestroyAll resets the created count too, so recycled events are not kept, unlike after a
  // normal run.
  EXPECT_EQ(TimerUtil::CreatedCount(), 0);
}

TEST_F(TimerTest, AfterDestroyAllInACallbackTheWalkGoesOnOverTheNewEvents) {
  int old = 0, fresh = 0;
  // Nine old events plus the one below make ten. The walk begins at index 9, where DestroyAll
  // shrinks the list to nothing and three new events fill indexes 0 to 2; going on at index 8
  // would be out of range.
  for (int i = 0; i < 9; ++i) TimerUtil::In(0, [&] { ++old; });
  // Visited first (the walk starts at the last event).
  TimerUtil::In(0, [&] {
    TimerUtil::DestroyAll();
    for (int i = 0; i < 3; ++i) TimerUtil::In(0, [&] { ++fresh; });
  });
  Step(1, kDt);
  EXPECT_EQ(old, 0);
  EXPECT_EQ(fresh, 3);  // same frame: the walk continues from the new last event
  EXPECT_EQ(TimerUtil::ActiveCount(), 0);
  // Only the three fresh events exist now, each run once and returned for reuse.
  EXPECT_EQ(TimerUtil::InactiveCount(), 3);
}

TEST_F(TimerTest, AThrowingCallbackIsLoggedAndCountsAsRun) {
  int runs = 0;
  TimerUtil::In(0.1, TimerUtil::Callback(nullptr, "Bad", [&] {
    ++runs;
    // The exception must stay inside the scheduler: the neighbouring event of the same frame still
    // runs, and the throwing one uses up its single iteration instead of being tried again in the
    // later frames.
    throw std::runtime_error("broken");
  }));
  std::vector<double> times;
  TimerUtil::In(0.1, Recorder(times));
  Step(5, kDt);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(times.size(), 1u);
  EXPECT_TRUE(log_.Contains("Bad"));
}

TEST_F(TimerTest, SchedulingWithoutCallbackLogsAndSchedulesNothing) {
  // A default-constructed Callback holds no function. The call reports this and returns without
  // taking an event.
  TimerUtil::In(0.1, TimerUtil::Callback());
  EXPECT_TRUE(log_.Contains("Error: (TimerUtil) Aborted event because function is null."));
  EXPECT_EQ(TimerUtil::ActiveCount(), 0);
}

TEST_F(TimerTest, EventsAreRecycled) {
  for (int round = 0; round < 3; ++round) {
    // Each round's ten events finish before the next round asks for ten, so rounds two and three
    // reuse those of the first and the created count stays at 10.
    for (int i = 0; i < 10; ++i) TimerUtil::In(0, [] {});
    Step(2, kDt);
  }
  EXPECT_EQ(TimerUtil::CreatedCount(), 10);
  EXPECT_EQ(TimerUtil::InactiveCount(), 10);
  // The index counts active events. None is active here, so index 0 yields this text rather than
  // an exception.
  EXPECT_EQ(TimerUtil::EventDescription(0), "Argument out of range.");
  TimerUtil::In(1, TimerUtil::ArgCallback(nullptr, "Show", [](const std::any&) {}), std::any(std::vector<int>{1, 2}));
  // The description is the callback name with its argument in brackets, a vector being written out
  // element by element.
  EXPECT_EQ(TimerUtil::EventDescription(0), "Show(1, 2)");
  // Three rounds of ten used ids 1 to 30, so the next event gets 31 although the event object is
  // recycled.
  EXPECT_EQ(TimerUtil::EventId(0), 31);  // ids are never reused
}

TEST_F(TimerTest, PendingByNameFollowsEachEventToItsEndAndReuse) {
  std::vector<double> times;
  TimerUtil::In(0.1, Recorder(times, "Once"));
  TimerUtil::InSchedule(0.1, Recorder(times, "Endless"), 0.1);
  Step(2, kDt);
  EXPECT_FALSE(TimerUtil::IsPending("Once"));  // ran out by itself
  EXPECT_TRUE(TimerUtil::IsPending("Endless"));
  // The recycled event of "Once" now carries another name.
  TimerUtil::In(0.1, Recorder(times, "Reused"));
  // "Once" has finished and its event was free, so "Reused" took it over and no third event was
  // created. Cancelling the old name must then leave the new holder alone.
  EXPECT_EQ(TimerUtil::CreatedCount(), 2);
  TimerUtil::CancelAll("Once");
  EXPECT_TRUE(TimerUtil::IsPending("Reused"));
  const size_t before = times.size();
  Step(2, kDt);
  EXPECT_GT(times.size(), before + 1);  // "Reused" ran beside "Endless"
  TimerUtil::CancelAll();
  EXPECT_FALSE(TimerUtil::IsPending("Endless"));
  TimerUtil::DestroyAll();
  TimerUtil::In(0.1, Recorder(times, "After"));
  EXPECT_TRUE(TimerUtil::IsPending("After"));
  EXPECT_FALSE(TimerUtil::IsPending("Endless"));
  // A fresh list starts at index 0 again, and a callback without an argument is described with
  // empty brackets.
  EXPECT_EQ(TimerUtil::EventDescription(0), "After()");
}

TEST_F(TimerTest, With1200EventsEachIsVisitedOnceEveryThreeFrames) {
  std::vector<int> runsPerFrame;
  int runs = 0;
  for (int i = 0; i < 1200; ++i) TimerUtil::In(0, [&] { ++runs; });
  for (int f = 0; f < 4; ++f) {
    const int before = runs;
    Step(1, kDt);
    runsPerFrame.push_back(runs - before);
  }
  // One frame visits at most 500 events, so 1200 need frames of 500, 500 and 200; the fourth finds
  // nothing left.
  EXPECT_EQ(runsPerFrame, (std::vector<int>{500, 500, 200, 0}));

  // Endless events at interval 0: each runs on one frame of three.
  engine::Context next;  // a fresh scheduler
  std::vector<int> hits(1200, 0);
  for (int i = 0; i < 1200; ++i) TimerUtil::InSchedule(0, [&hits, i] { ++hits[size_t(i)]; }, 0);
  // A full pass over 1200 events takes three frames, so nine frames make three passes and three
  // hits for each event, even though interval 0 makes it due all the time.
  Step(9, kDt);
  for (int i = 0; i < 1200; ++i) ASSERT_EQ(hits[size_t(i)], 3) << "event " << i;
}

TEST_F(TimerTest, AStraySchedulerRemovesItself) {
  auto* o = engine::Object::Create("NotTimers");
  // A scheduler component added by hand to an ordinary object takes itself off within one frame,
  // while the object stays and can still be queried.
  o->AddComponent<TimerUtil>();
  Step(1, kDt);
  EXPECT_EQ(o->GetComponent<TimerUtil>(), nullptr);
}

// ---- nested pause ---------------------------------------------------------------

struct PauseCase {
  const char* label;
  std::string ops;  // p = pause, r = resume, s = set scale 0.5 elsewhere
  double scale;
  int count;
};

TEST_F(TimerTest, NestedPausePairs) {
  // In "spr" the resume gives 1, not the 0.5 set before the pause. In "prrrp" the count goes 1, 0,
  // 0, 0, 1; if it could fall to -2, the last pause would only reach -1 instead of 1.
  const std::vector<PauseCase> cases = {
      {"two pauses one resume", "ppr", 0, 1},
      {"two pauses two resumes", "pprr", 1, 0},
      {"resume without pause", "r", 1, 0},
      {"resume without pause, then pause", "rp", 0, 1},
      {"pause at 0.5 resumes to 1", "spr", 1, 0},
      {"extra resumes never go below 0", "prrrp", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    engine::Context run;  // a fresh pause count at time scale 1
    for (char op : c.ops) {
      if (op == 'p') PauseGameManager::Instance().PauseGame();
      if (op == 'r') PauseGameManager::Instance().ResumeGame();
      if (op == 's') engine::Time::SetTimeScale(0.5);
    }
    EXPECT_EQ(engine::Time::timeScale(), c.scale);
    EXPECT_EQ(PauseGameManager::Instance().pauseCount(), c.count);
  }
}

TEST_F(TimerTest, TimeUtilityClampsAndRemembers) {
  struct Case {
    double in, out;
    bool warns;
  };
  // Inputs outside 0.1 to 1 are moved to the nearer bound with a warning, and inputs within it
  // pass silently. The warning for 3 mentions 0.1 as well, so one search text serves both bounds.
  for (const Case& c : {Case{0, 0.1, true}, Case{1, 1, false}, Case{0.5, 0.5, false}, Case{3, 1, true}}) {
    log_.Clear();
    EXPECT_DOUBLE_EQ(TimeUtility::ClampTimeScale(c.in), c.out);
    EXPECT_EQ(log_.Contains("0.1"), c.warns) << c.in;
  }
  const double step = world().fixedDeltaTime();
  TimeUtility::SetTimeScale(0.5);
  // The physics step shrinks with the time scale, so the scale of 0.5 halves it.
  EXPECT_DOUBLE_EQ(world().fixedDeltaTime(), step * 0.5);
  TimeUtility::SetPaused(true);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  TimeUtility::SetPaused(false);
  // Unpausing brings back the 0.5 from before the pause, whereas PauseGameManager resumes to 1.
  EXPECT_EQ(engine::Time::timeScale(), 0.5);
  // Without this line the test would end at scale 0.5 with the shortened physics step.
  TimeUtility::SetTimeScale(1);
}

}  // namespace
