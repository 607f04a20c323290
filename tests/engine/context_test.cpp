#include "engine/context.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string>* g_log = nullptr;

struct Counter {
  int value = 0;
};
struct Leaf {
  ~Leaf() {
    if (g_log) g_log->push_back("Leaf");
  }
};
// Uses Leaf while it is made, so Leaf finishes first and must outlive it.
struct Root {
  Root() { engine::Slot<Leaf>(); }
  ~Root() {
    if (g_log) g_log->push_back(engine::Context::Current().Find<Leaf>() ? "Root with Leaf" : "Root without Leaf");
  }
};
struct Service {
  virtual ~Service() = default;
  virtual int Answer() const { return 1; }
};
struct FakeService : Service {
  int Answer() const override { return 42; }
};

TEST(Context, SlotsAreMadeOnceAndBelongToTheirContext) {
  engine::Context outer;
  engine::Slot<Counter>().value = 7;
  {
    engine::Context inner;
    EXPECT_EQ(engine::Slot<Counter>().value, 0);
    engine::Slot<Counter>().value = 3;
    EXPECT_EQ(&engine::Context::Current(), &inner);
  }
  EXPECT_EQ(&engine::Context::Current(), &outer);
  EXPECT_EQ(engine::Slot<Counter>().value, 7);
}

TEST(Context, DestroysNewestFirstSoDependenciesOutliveTheirUsers) {
  std::vector<std::string> log;
  g_log = &log;
  {
    engine::Context context;
    engine::Slot<Root>();
  }
  g_log = nullptr;
  EXPECT_EQ(log, (std::vector<std::string>{"Root with Leaf", "Leaf"}));
}

TEST(Context, InstalledImplementationsReplaceAndFindNeverMakes) {
  engine::Context context;
  EXPECT_EQ(context.Find<Service>(), nullptr);
  EXPECT_EQ(engine::Slot<Service>().Answer(), 1);
  context.Set<Service>(std::make_shared<FakeService>());
  EXPECT_EQ(engine::Slot<Service>().Answer(), 42);
  context.Drop<Service>();
  EXPECT_EQ(context.Find<Service>(), nullptr);
  EXPECT_THROW(context.Set<Service>(nullptr), std::invalid_argument);
}

// An answer to Service made on first use; it asks for Service while it goes.
struct MadeService : Service {
  static inline int made = 0;
  MadeService() { ++made; }
  ~MadeService() override {
    if (g_log) g_log->push_back(engine::Service<Service>() ? "answer found" : "no answer");
  }
  int Answer() const override { return 7; }
};

TEST(Context, InstalledServicesAreFoundMadeOnFirstUseAndGoWithTheirContext) {
  EXPECT_EQ(engine::Service<Service>(), nullptr);  // no context
  std::vector<std::string> log;
  g_log = &log;
  MadeService::made = 0;
  {
    engine::Context context;
    EXPECT_EQ(context.Service<Service>(), nullptr);  // none installed
    context.Install<Service, MadeService>();
    EXPECT_EQ(MadeService::made, 0);  // not before it is asked for
    ASSERT_NE(engine::Service<Service>(), nullptr);
    EXPECT_EQ(engine::Service<Service>()->Answer(), 7);
    EXPECT_EQ(engine::Service<Service>(), context.Find<MadeService>());  // the slot itself
    EXPECT_EQ(MadeService::made, 1);
    {
      engine::Context inner;  // a nested context has its own services
      EXPECT_EQ(engine::Service<Service>(), nullptr);
    }
    // A ready-made answer replaces it; the slot stays.
    auto fake = std::make_shared<FakeService>();
    context.Install<Service>(fake);
    EXPECT_EQ(engine::Service<Service>(), fake.get());
    context.Uninstall<Service>();
    EXPECT_EQ(engine::Service<Service>(), nullptr);
    EXPECT_THROW(context.Install<Service>(nullptr), std::invalid_argument);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"no answer"}));
  log.clear();
  MadeService::made = 0;
  {
    // The answer is installed before it is made, so it goes first and asks
    // for itself while the context ends: it is not made again.
    engine::Context context;
    context.Install<Service, MadeService>();
    engine::Service<Service>();
  }
  g_log = nullptr;
  EXPECT_EQ(MadeService::made, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"no answer"}));
}

TEST(Context, SharedSlotsOutliveTheContext) {
  std::shared_ptr<Counter> kept;
  {
    engine::Context context;
    kept = context.Share<Counter>();
    kept->value = 5;
  }
  EXPECT_EQ(kept->value, 5);
}

TEST(Context, CachedPointersBelongToTheirContextAndGoWithAnyReplacedSlot) {
  const std::size_t n = engine::Context::NewCacheNumber();
  int a = 0, b = 0;
  EXPECT_EQ(engine::Context::CachedInCurrent(n), nullptr);  // no context
  engine::Context outer;
  EXPECT_EQ(engine::Context::CachedInCurrent(n), nullptr);
  outer.Cache(n, &a);
  EXPECT_EQ(engine::Context::CachedInCurrent(n), &a);
  {
    engine::Context inner;
    EXPECT_EQ(engine::Context::CachedInCurrent(n), nullptr);
    inner.Cache(n, &b);
    EXPECT_EQ(engine::Context::CachedInCurrent(n), &b);
    EXPECT_EQ(outer.Cached(n), &a);
  }
  EXPECT_EQ(engine::Context::CachedInCurrent(n), &a);
  {
    // Ended out of order: the current one keeps its own entries.
    auto first = std::make_unique<engine::Context>();
    auto second = std::make_unique<engine::Context>();
    second->Cache(n, &b);
    first.reset();
    EXPECT_EQ(engine::Context::CachedInCurrent(n), &b);
  }
  EXPECT_EQ(engine::Context::CachedInCurrent(n), &a);

  // Growing the table and adding slots keep the entries.
  outer.Cache(engine::Context::NewCacheNumber() + 1000, &b);
  engine::Slot<Counter>();
  outer.Set<Service>(std::make_shared<Service>());
  EXPECT_EQ(engine::Context::CachedInCurrent(n), &a);
  // Replacing or dropping any slot forgets them all.
  outer.Set<Service>(std::make_shared<FakeService>());
  EXPECT_EQ(engine::Context::CachedInCurrent(n), nullptr);
  outer.Cache(n, &a);
  outer.Drop<Counter>();
  EXPECT_EQ(outer.Cached(n), nullptr);
  outer.Cache(n, &a);
  outer.Drop<Counter>();  // nothing there: nothing forgotten
  EXPECT_EQ(engine::Context::CachedInCurrent(n), &a);
}

}  // namespace
