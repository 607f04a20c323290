#include "engine/listeners.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "support/world_fixture.h"

namespace {

using Named = engine::Listeners<void(), std::string>;

// Listeners "a", "b", "c" that log their names; "a" also runs a change once.
struct Fixture {
  explicit Fixture(std::function<void(Fixture&)> change = {}) : change(std::move(change)) {
    for (const char* name : {"a", "b", "c"}) Add(name);
  }
  void Add(const std::string& name) {
    list.Add(name, [this, name] {
      log.push_back(name);
      if (name == "a" && change) std::exchange(change, {})(*this);
    });
  }
  std::vector<std::string> Send() {
    log.clear();
    list.Send();
    return log;
  }
  Named list;
  std::vector<std::string> log;
  std::function<void(Fixture&)> change;
};

using Names = std::vector<std::string>;

struct ChangeCase {
  const char* label;
  std::function<void(Fixture&)> change;  // made by "a" during the first dispatch
  Names first, second;
  size_t after;  // live listeners after the first dispatch
};

class ChangesDuringADispatch : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangesDuringADispatch, TakeEffectByTheRule) {
  const ChangeCase& c = GetParam();
  Fixture f(c.change);
  EXPECT_EQ(f.Send(), c.first);
  EXPECT_EQ(f.list.size(), c.after);
  EXPECT_FALSE(f.list.dispatching());
  EXPECT_EQ(f.Send(), c.second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangesDuringADispatch,
    testing::Values(
        ChangeCase{"AddedWaitsForTheNextDispatch", [](Fixture& f) { f.Add("d"); }, {"a", "b", "c"},
                   {"a", "b", "c", "d"}, 4},
        ChangeCase{"RemovedLaterIsNotCalled", [](Fixture& f) { f.list.Remove("c"); }, {"a", "b"}, {"a", "b"}, 2},
        ChangeCase{"RemovedEarlierIsGoneNextTime", [](Fixture& f) { f.list.Remove("a"); }, {"a", "b", "c"},
                   {"b", "c"}, 2},
        ChangeCase{"RemovedAndAddedAgainMovesToTheEnd",
                   [](Fixture& f) {
                     f.list.Remove("b");
                     f.Add("b");
                   },
                   {"a", "c"}, {"a", "c", "b"}, 3},
        ChangeCase{"ClearedCallsNobodyElse", [](Fixture& f) { f.list.Clear(); }, {"a"}, {}, 0},
        ChangeCase{"ClearedThenAddedWaits",
                   [](Fixture& f) {
                     f.list.Clear();
                     f.Add("d");
                   },
                   {"a"}, {"d"}, 1},
        ChangeCase{"RemovedByPredicate", [](Fixture& f) { f.list.RemoveIf([](const std::string& k) { return k != "a"; }); },
                   {"a"}, {"a"}, 1}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.label); });

// A list of one listener is dispatched apart from longer ones; the same rule
// holds for it. The lone listener "a" runs one change on its first call and
// then uses what it captured (freed too early, the sanitizer reports it).
struct Lone {
  std::unique_ptr<Named> list = std::make_unique<Named>();
  Names log;
  std::function<void(Lone&)> change;
  int calls = 0;
  void Add(const std::string& name) {
    list->Add(name, [this, name, text = std::string(40, 'x')] {
      ++calls;
      if (name == "a" && change) std::exchange(change, {})(*this);
      log.push_back(name + text.substr(0, 0));
    });
  }
  Names Send() {
    log.clear();
    if (list) list->Send();
    return log;
  }
};

struct LoneCase {
  const char* label;
  std::function<void(Lone&)> change;
  Names first, second;
};

class ALoneListener : public testing::TestWithParam<LoneCase> {};

TEST_P(ALoneListener, ChangesItsListByTheRule) {
  const LoneCase& c = GetParam();
  Lone f;
  f.change = c.change;
  f.Add("a");
  EXPECT_EQ(f.Send(), c.first);
  if (f.list) {
    EXPECT_FALSE(f.list->dispatching());
  }
  EXPECT_EQ(f.Send(), c.second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ALoneListener,
    testing::Values(LoneCase{"RemovesItself", [](Lone& f) { f.list->Remove("a"); }, {"a"}, {}},
                    LoneCase{"AddsOneForTheNextDispatch", [](Lone& f) { f.Add("b"); }, {"a"}, {"a", "b"}},
                    LoneCase{"ClearsTheList", [](Lone& f) { f.list->Clear(); }, {"a"}, {}},
                    LoneCase{"DestroysTheList", [](Lone& f) { f.list.reset(); }, {"a"}, {}},
                    LoneCase{"SendsAgainFromWithin", [](Lone& f) { f.list->Send(); }, {"a", "a"}, {"a"}},
                    LoneCase{"RemovesItselfInANestedSend",
                             [](Lone& f) {
                               f.change = [](Lone& g) { g.list->Remove("a"); };
                               f.list->Send();
                             },
                             {"a", "a"}, {}}),
    [](const testing::TestParamInfo<LoneCase>& info) { return std::string(info.param.label); });

TEST(Listeners, ALoneListenerThatThrowsLeavesTheListSound) {
  Lone f;
  f.change = [](Lone&) { throw std::runtime_error("boom"); };
  f.Add("a");
  EXPECT_THROW(f.list->Send(), std::runtime_error);
  EXPECT_FALSE(f.list->dispatching());
  EXPECT_EQ(f.Send(), (Names{"a"}));
  // Removal after the failed send compacts at once: nothing runs any more.
  f.list->Remove("a");
  EXPECT_TRUE(f.list->empty());
  EXPECT_EQ(f.Send(), Names{});
}

TEST(Listeners, ARemovedListenerKeepsRunningUntilItReturns) {
  // The running callback removes itself, then uses what it captured; so does
  // one removed by a nested dispatch. Freed too early, the sanitizer reports it.
  Named list;
  std::vector<std::string> log;
  int depth = 0;
  list.Add("self", [&, text = std::string(40, 's')] {
    list.Remove("self");
    log.push_back(text.substr(0, 1));
  });
  list.Add("nested", [&, text = std::string(40, 'n')] {
    if (depth++ == 0) {
      list.Send();  // "self" is gone: only this one runs again
      list.Remove("nested");
      list.Send();  // nobody is left
    }
    log.push_back(text.substr(0, 1));
  });
  list.Send();
  EXPECT_EQ(log, (Names{"s", "n", "n"}));
  EXPECT_TRUE(list.empty());
}

TEST(Listeners, NestedDispatchesFollowTheSameRule) {
  Named list;
  Names log;
  int depth = 0;
  list.Add("outer", [&] {
    log.push_back("outer" + std::to_string(depth));
    if (depth < 2) {
      ++depth;
      if (depth == 2) list.Add("late", [&] { log.push_back("late"); });
      list.Send();
    }
  });
  list.Add("tail", [&] {
    log.push_back("tail" + std::to_string(depth));
    if (depth == 2) list.Remove("tail");  // innermost: the outer dispatches skip it
  });
  list.Send();
  // "late" was added before the innermost dispatch began, so that one calls it.
  EXPECT_EQ(log, (Names{"outer0", "outer1", "outer2", "tail2", "late"}));
  log.clear();
  list.Send();
  EXPECT_EQ(log, (Names{"outer2", "late"}));
}

TEST(Listeners, AnExceptionReachesTheSenderAndTheListStaysSound) {
  Named list;
  Names log;
  bool fail = true;
  list.Add("a", [&] {
    log.push_back("a");
    list.Remove("d");
    list.Add("e", [&] { log.push_back("e"); });
  });
  list.Add("b", [&] {
    log.push_back("b");
    if (fail) throw std::runtime_error("b failed");
  });
  list.Add("c", [&] { log.push_back("c"); });
  list.Add("d", [&] { log.push_back("d"); });
  EXPECT_THROW(list.Send(), std::runtime_error);
  EXPECT_EQ(log, (Names{"a", "b"}));
  EXPECT_FALSE(list.dispatching());
  EXPECT_EQ(list.size(), 4u);  // a, b, c, e
  fail = false;
  list.Remove("a");
  log.clear();
  list.Send();
  EXPECT_EQ(log, (Names{"b", "c", "e"}));
}

TEST(Listeners, KeyedRemoval) {
  Named list;
  Names log;
  for (const char* tag : {"x1", "y", "x2", "x3"})
    list.Add(std::string(1, tag[0]), [&log, tag] { log.push_back(tag); });
  EXPECT_TRUE(list.Remove("x"));  // the last one with the key
  EXPECT_FALSE(list.Remove("z"));
  list.Send();
  EXPECT_EQ(log, (Names{"x1", "y", "x2"}));
  EXPECT_EQ(list.RemoveIf([](const std::string& k) { return k == "x"; }), 2u);
  EXPECT_FALSE(list.AnyOf([](const std::string& k) { return k == "x"; }));
  EXPECT_TRUE(list.AnyOf([](const std::string& k) { return k == "y"; }));
  EXPECT_FALSE(list.Remove("x"));
  log.clear();
  list.Send();
  EXPECT_EQ(log, (Names{"y"}));
}

// A key that stops counting once its owner is gone.
struct OwnedKey {
  std::shared_ptr<int> owner;
  bool alive() const { return *owner != 0; }
};

TEST(Listeners, AListenerWhoseKeyDiedIsNeverCalledAndNoLongerCounts) {
  engine::Listeners<void(int&), OwnedKey> list;
  auto first = std::make_shared<int>(1), second = std::make_shared<int>(1);
  list.Add({first}, [&](int& calls) {
    ++calls;
    *second = 0;  // dies during the dispatch: not called after this
  });
  list.Add({second}, [](int& calls) { calls += 100; });
  int calls = 0;
  list.Send(calls);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_FALSE(list.AnyOf([&](const OwnedKey& k) { return k.owner == second; }));
  *first = 0;
  EXPECT_TRUE(list.empty());
  list.Send(calls);
  EXPECT_EQ(calls, 1);
}

// A key held by handle, asked only after some handle may have stopped resolving.
struct EntityKey {
  engine::Handle<engine::Entity> owner;
  bool alive() const { return owner.get() != nullptr; }
  static std::uint64_t LifeStamp() { return engine::HandleDeathStamp(); }
};

class StampedKeys : public testing_support::WorldTest {};

TEST_F(StampedKeys, OwnersEndedBeforeOrDuringADispatchOrBeforeTheirRegistrationAreNotCalled) {
  engine::Listeners<void(std::string&), EntityKey> list;
  auto* a = engine::Object::Create("a");
  auto* b = engine::Object::Create("b");
  auto* c = engine::Object::Create("c");
  bool endC = false;
  list.Add({a}, [&](std::string& calls) {
    calls += 'a';
    if (endC) engine::Object::Destroy(c);
  });
  list.Add({b}, [](std::string& calls) { calls += 'b'; });
  list.Add({c}, [](std::string& calls) { calls += 'c'; });
  std::string calls;
  list.Send(calls);
  list.Send(calls);  // every key known alive
  EXPECT_EQ(calls, "abcabc");

  calls.clear();
  endC = true;
  list.Send(calls);  // c ends during the dispatch
  EXPECT_EQ(calls, "ab");
  endC = false;
  engine::Object::Destroy(b);
  list.Send(calls);  // b ended between two dispatches
  EXPECT_EQ(calls, "aba");
  EXPECT_EQ(list.size(), 1u);

  // Added with an owner that ended before the last dispatch: asked all the same.
  auto* d = engine::Object::Create("d");
  engine::Object::Destroy(d);
  list.Send(calls);
  list.Add({d}, [](std::string& calls) { calls += 'd'; });
  calls.clear();
  list.Send(calls);
  EXPECT_EQ(calls, "a");
  EXPECT_EQ(list.size(), 1u);
}

// One listener known alive is called without asking its key, until an owner
// ends: between two dispatches, or its own during its call.
TEST_F(StampedKeys, ALoneListenerIsNotCalledOnceItsOwnerEnded) {
  for (bool duringItsCall : {false, true}) {
    SCOPED_TRACE(duringItsCall ? "ended during its call" : "ended between dispatches");
    engine::Listeners<void(std::string&), EntityKey> list;
    auto* a = engine::Object::Create("a");
    list.Add({a}, [&, a](std::string& calls) {
      calls += 'a';
      if (duringItsCall && calls.size() == 2) engine::Object::Destroy(a);
    });
    std::string calls;
    list.Send(calls);
    list.Send(calls);  // known alive now
    if (!duringItsCall) engine::Object::Destroy(a);
    list.Send(calls);
    list.Send(calls);
    EXPECT_EQ(calls, "aa");
    EXPECT_TRUE(list.empty());
  }
}

TEST(Listeners, AListDestroyedByItsListenerCallsNobodyAfterIt) {
  for (bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "from a nested dispatch" : "from the dispatch");
    auto list = std::make_unique<Named>();
    Names log;
    bool inner = false;
    list->Add("a", [&, text = std::string(40, 'a')] {
      if (nested && !inner) {
        inner = true;
        list->Send();
      } else {
        list.reset();
      }
      log.push_back(text.substr(0, 1));
    });
    list->Add("b", [&] { log.push_back("b"); });
    list->Send();
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(log, nested ? (Names{"a", "a"}) : (Names{"a"}));
  }
}

TEST(Listeners, AVisitAnsweringFalseEndsTheDispatch) {
  engine::Listeners<int()> list;
  for (int i = 1; i <= 3; ++i) list.Add([i] { return i; });
  std::vector<int> seen;
  list.Dispatch([&](auto& listener) {
    seen.push_back(listener.fn());
    return seen.size() < 2;
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_FALSE(list.dispatching());
}

// ---- subscriptions ----------------------------------------------------------------

TEST(Subscriptions, EndTheirListenerWhenResetDestroyedOrClearedAndOutliveTheirList) {
  Named list;
  Names log;
  auto add = [&](const std::string& name) {
    return list.Subscribe(name, [&log, name] { log.push_back(name); });
  };
  auto a = add("a");
  engine::Subscriptions held;
  held += add("b");
  held += add("c");
  {
    auto scoped = add("d");
    EXPECT_TRUE(scoped.active());
    list.Send();
  }  // d ends with its scope
  EXPECT_EQ(log, (Names{"a", "b", "c", "d"}));
  EXPECT_EQ(list.size(), 3u);

  auto moved = std::move(a);  // the listener stays; the moved-from one ends nothing
  a.reset();
  EXPECT_FALSE(a.active());
  EXPECT_TRUE(moved.active());
  held.Clear();
  log.clear();
  list.Send();
  EXPECT_EQ(log, (Names{"a"}));

  // Assigning over a subscription ends what it held.
  moved = add("e");
  log.clear();
  list.Send();
  EXPECT_EQ(log, (Names{"e"}));

  auto outliving = std::make_unique<Named>();
  auto late = outliving->Subscribe("x", [] {});
  outliving.reset();
  EXPECT_FALSE(late.active());
  late.reset();  // the list is gone: nothing to end
}

TEST(Subscriptions, EndedDuringADispatchTheyAreNotCalledAfterwards) {
  Named list;
  Names log;
  engine::Subscription b, c;
  auto a = list.Subscribe("a", [&] {
    log.push_back("a");
    c.reset();  // later in this dispatch: skipped
  });
  b = list.Subscribe("b", [&] {
    log.push_back("b");
    b.reset();  // the running one: this call finishes, no other follows
  });
  c = list.Subscribe("c", [&] { log.push_back("c"); });
  list.Send();
  EXPECT_EQ(log, (Names{"a", "b"}));
  EXPECT_FALSE(list.dispatching());
  EXPECT_EQ(list.size(), 1u);
  log.clear();
  list.Send();
  EXPECT_EQ(log, (Names{"a"}));
}

TEST(Subscriptions, AListDestroyedDuringADispatchLeavesItsSubscriptionsHarmless) {
  auto list = std::make_unique<Named>();
  engine::Subscription second;
  Names log;
  auto first = list->Subscribe("a", [&] {
    list.reset();
    second.reset();  // its list is gone: nothing to end, nothing freed twice
    log.push_back("a");
  });
  second = list->Subscribe("b", [&] { log.push_back("b"); });
  list->Send();
  EXPECT_EQ(log, (Names{"a"}));
  EXPECT_FALSE(first.active());
}

}  // namespace
