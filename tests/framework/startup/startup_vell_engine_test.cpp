/*
 * Tests the startup chain, its steps and the delegate that connects them. The engine prepares all
 * steps in startup and adds up their asset counts, then loads one step at a time, moving on when
 * the current step reports completion. Progress calls from the steps become fractions of the
 * total, and an error halts the chain. Subscribers must be attached before startup, since an empty
 * chain completes inside that call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/startup/initiators.h"

namespace {

// A step driven by the test: it reports when told to.
struct ManualStep : BaseInitiator {
  ManualStep(std::string n, int count) : name(std::move(n)), count(count) {}
  void startup(const std::any&) override {
    // The engine adds up assetCount after preparing the steps, so it has to be set here and not in
    // StartLoad.
    assetCount = count;
    ++startups;
  }
  // Counts the call without completing, so the chain waits on this step until the test calls Done
  // or Fail.
  void StartLoad() override { ++loads; }
  std::string getName() const override { return name; }
  // The engine counts these calls and does not use the value: this sends 1.0 each time, yet the
  // first of four assets is reported as 0.25.
  void Tick() { loaderProgressHandler(1.0f); }
  void Done() { loaderCompleteHandler(); }
  void Fail(const std::string& t) { loaderErrorHandler(t); }
  std::string name;
  int count;
  int startups = 0, loads = 0;
};

struct Journal {
  std::vector<float> progress;
  std::vector<std::string> errors;
  int completions = 0;
  // The handlers capture this journal by pointer, so it must outlive any call the engine makes.
  // Without the progress flag the engine's progress delegate stays empty, a case of its own below.
  void Attach(VellEngine& e, bool withProgress = true) {
    e.loaderCompleteHandler.Add([this] { ++completions; });
    if (withProgress) e.loaderProgressHandler.Add([this](float p) { progress.push_back(p); });
    e.loaderErrorHandler.Add([this](const std::string& t) { errors.push_back(t); });
  }
};

TEST(VellEngine, RefusesTheSameStepTwiceAndKeepsTheList) {
  VellEngine engine;
  auto step = std::make_shared<ManualStep>("a", 1);
  engine.AddInitiator(step);
  // Caught by hand because the message text is compared too, which EXPECT_THROW would not do.
  try {
    engine.AddInitiator(step);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "重复添加！");
  }
  EXPECT_EQ(engine.steps().size(), 1u);
  // Another object of the same class is a new step.
  engine.AddInitiator(std::make_shared<ManualStep>("a", 1));
  EXPECT_EQ(engine.steps().size(), 2u);
}

TEST(VellEngine, RunsStepsOneAfterAnotherAndReportsFractions) {
  VellEngine engine;
  auto a = std::make_shared<ManualStep>("a", 1);
  auto b = std::make_shared<ManualStep>("b", 3);
  engine.AddInitiator(a);
  engine.AddInitiator(b);
  Journal j;
  j.Attach(engine);
  engine.startup({});
  // 1 asset from a plus 3 from b.
  EXPECT_EQ(engine.allCount, 4);
  EXPECT_EQ(a->startups, 1);
  EXPECT_EQ(b->startups, 1);  // every step is prepared up front
  EXPECT_EQ(a->loads, 1);
  EXPECT_EQ(b->loads, 0);  // but started only after the one before
  a->Tick();
  a->Done();
  EXPECT_EQ(b->loads, 1);
  // The finished step lost its subscribers.
  EXPECT_TRUE(a->loaderCompleteHandler.empty());
  EXPECT_TRUE(a->loaderProgressHandler.empty());
  b->Tick();
  b->Tick();
  b->Tick();
  // All assets are counted and progress stands at 1.0, but completion waits for the last step's
  // own report.
  EXPECT_EQ(j.completions, 0);
  b->Done();
  EXPECT_EQ(j.completions, 1);
  // The count runs on across steps: a gives 1/4, then b gives 2/4, 3/4 and 4/4.
  EXPECT_EQ(j.progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(engine.current(), nullptr);
}

TEST(VellEngine, CountsProgressOnlyWithASubscriber) {
  VellEngine engine;
  auto a = std::make_shared<ManualStep>("a", 2);
  engine.AddInitiator(a);
  Journal j;
  j.Attach(engine, /*withProgress=*/false);
  engine.startup({});
  a->Tick();
  a->Tick();
  // Two ticks leave the count at 0 because nobody listens. Completion does not depend on the
  // count, so the chain still finishes.
  EXPECT_EQ(engine.currentCount, 0);
  a->Done();
  EXPECT_EQ(j.completions, 1);
}

TEST(VellEngine, AnErrorStopsTheChainWithTheStepStillCurrent) {
  VellEngine engine;
  auto a = std::make_shared<ManualStep>("a", 1);
  auto b = std::make_shared<ManualStep>("b", 1);
  engine.AddInitiator(a);
  engine.AddInitiator(b);
  Journal j;
  j.Attach(engine);
  engine.startup({});
  a->Fail("Assets/x.bytes");
  EXPECT_EQ(j.errors, (std::vector<std::string>{"Assets/x.bytes"}));
  // The failed step stays current, so a caller can see where the chain stopped, and b is never
  // started.
  EXPECT_EQ(engine.current(), a.get());
  EXPECT_EQ(b->loads, 0);
  EXPECT_EQ(j.completions, 0);
}

TEST(VellEngine, NoStepsCompletesAtOnce) {
  VellEngine engine;
  Journal j;
  j.Attach(engine);
  engine.startup({});
  EXPECT_EQ(j.completions, 1);
  EXPECT_TRUE(j.progress.empty());
}

TEST(BaseInitiator, UnimplementedOperationsThrowAndDestroyDropsSubscribers) {
  // Overrides nothing, so the calls below reach the base class, which throws instead of silently
  // doing nothing.
  struct Bare : BaseInitiator {};
  Bare bare;
  EXPECT_THROW(bare.startup({}), std::logic_error);
  EXPECT_THROW(bare.getName(), std::logic_error);
  bare.loaderCompleteHandler.Add([] {});
  bare.loaderProgressHandler.Add([](float) {});
  bare.loaderErrorHandler.Add([](const std::string&) {});
  bare.destroy();
  EXPECT_TRUE(bare.loaderCompleteHandler.empty());
  EXPECT_TRUE(bare.loaderProgressHandler.empty());
  EXPECT_TRUE(bare.loaderErrorHandler.empty());
}

TEST(FlyWeaponInitiator, LoadsNothingAndCompletes) {
  FlyWeaponInitiator step;
  step.startup({});
  EXPECT_EQ(step.assetCount, 0);
  int done = 0;
  // Added before StartLoad because the step reports completion inside that call; a later
  // subscriber would miss it.
  step.loaderCompleteHandler.Add([&] { ++done; });
  step.StartLoad();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(step.getName(), "FlyWeaponInitiator");
}

TEST(Delegate, RemovalDuringACallStopsLaterSubscribers) {
  Delegate<> d;
  std::vector<int> calls;
  // Declared ahead of the first subscriber, which captures it by reference: the real id is known
  // only after the second Add.
  Delegate<>::Id second = 0;
  d.Add([&] {
    calls.push_back(1);
    d.Remove(second);
    // A subscriber added during a call waits for the next one, so the first call records just 1.
    d.Add([&] { calls.push_back(3); });
  });
  second = d.Add([&] { calls.push_back(2); });
  d();
  EXPECT_EQ(calls, (std::vector<int>{1}));
  d();
  // In the second call the first subscriber runs again, and removing the id that is already gone
  // has no effect. It adds another subscriber, which waits in turn, and the one added earlier
  // records 3.
  EXPECT_EQ(calls, (std::vector<int>{1, 1, 3}));
}

}  // namespace
