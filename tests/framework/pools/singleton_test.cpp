/*
 * Covers three kinds of single instance. Singleton creates its object on first use, runs Init once
 * and can be released while holders keep the old object. SingleDataBase does the same lookup for
 * data sources, with one instance per engine context. SingletonBehaviour never creates anything:
 * its instance is the component created last, and it is null again once that component is
 * destroyed.
 */
#include "framework/pools/singleton.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace {

class Counted : public Singleton<Counted> {
 public:
  // Static, so the counts outlive single instances and tests; SetUp has to set them back to 0.
  static inline int made = 0;
  static inline int inits = 0;
  int value = 0;
  bool initialised = false;

 protected:
  void Init() override {
    ++inits;
    initialised = true;
  }

 private:
  // The constructor is private, so the base template needs friendship to create the object.
  friend class Singleton<Counted>;
  Counted() { ++made; }
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Counted::made = 0;
    Counted::inits = 0;
  }
};

TEST_F(SingletonTest, CreatedOnFirstUseAndInitialisedOnce) {
  EXPECT_FALSE(Counted::hasInstance());
  Counted& a = Counted::Instance();
  Counted& b = Counted::instance();
  EXPECT_EQ(&a, &b);
  EXPECT_TRUE(Counted::hasInstance());
  EXPECT_TRUE(a.initialised);  // the subclass's Init ran
  EXPECT_EQ(Counted::made, 1);
  EXPECT_EQ(Counted::inits, 1);
}

TEST_F(SingletonTest, ReleaseDisposesAndForgets) {
  // Shared() gives joint ownership. Without this pointer, Release could destroy the object and the
  // reads below would touch freed memory.
  auto held = Counted::Shared();
  held->value = 42;
  Counted::Release();
  EXPECT_FALSE(Counted::hasInstance());
  EXPECT_TRUE(held->isReleased);
  EXPECT_EQ(held->value, 42);  // a holder's copy stays valid
  Counted& fresh = Counted::Instance();
  // The old object is still held, so the new one cannot have been given the same address and the
  // comparison is meaningful.
  EXPECT_NE(&fresh, held.get());
  EXPECT_EQ(fresh.value, 0);
  EXPECT_FALSE(fresh.isReleased);
  EXPECT_EQ(Counted::made, 2);
}

TEST_F(SingletonTest, ReleaseWithoutInstanceDoesNothing) {
  Counted::Release();
  EXPECT_FALSE(Counted::hasInstance());
  EXPECT_EQ(Counted::made, 0);
}

class ShopData : public SingleDataBase<ShopData> {
 public:
  int rows = 0;
};

TEST(SingleDataBaseTest, OneInstancePerContext) {
  EXPECT_FALSE(ShopData::hasInstance());
  ShopData::Instance().rows = 3;
  EXPECT_EQ(&ShopData::Instance(), &ShopData::Instance());
  EXPECT_EQ(ShopData::Instance().rows, 3);
  // The new context becomes current, so the next Instance() call makes a fresh source with rows at
  // 0 instead of finding the 3.
  engine::Context next;
  EXPECT_EQ(ShopData::Instance().rows, 0);
}

// A single-instance source is a screen data source like any other: a mediator
// holds it as a DataBase and hears its "event.init".
class ReadySource : public SingleDataBase<ReadySource> {
 public:
  void Init() override { DispatchEvent(DataEvent::EVENT_INIT, {}, {}); }
};

TEST(SingleDataBaseTest, IsADataSourceHeldByTheSharedInstance) {
  std::shared_ptr<DataBase> source = ReadySource::Shared();
  EXPECT_EQ(source.get(), &ReadySource::Instance());
  int owner = 0;
  std::vector<std::string> heard;
  // Subscribed before the explicit Init below, since an event sent earlier would go unheard.
  source->eventHandler.Add(&owner, "Ready",
                           [&](const std::string& key, const std::any&, const std::any&) { heard.push_back(key); });
  source->Init();
  EXPECT_EQ(heard, std::vector<std::string>{"event.init"});
  // A new context has an instance of its own; a holder keeps the old one.
  engine::Context next;
  EXPECT_NE(source.get(), &ReadySource::Instance());
  // The change of context did not destroy the old source or drop its subscriber, because the
  // shared pointer still holds it.
  EXPECT_EQ(source->eventHandler.Count(), 1u);
}

class Hud : public SingletonBehaviour<Hud> {};

class SingletonBehaviourTest : public testing_support::WorldTest {};

TEST_F(SingletonBehaviourTest, LastCreatedIsTheInstance) {
  // Asking for the instance does not create one, so callers must expect null until a component
  // exists.
  EXPECT_EQ(Hud::Instance(), nullptr);
  Hud* first = world().CreateObject("first")->AddComponent<Hud>();
  EXPECT_EQ(Hud::Instance(), first);
  Hud* second = world().CreateObject("second")->AddComponent<Hud>();
  EXPECT_EQ(Hud::instance(), second);
}

TEST_F(SingletonBehaviourTest, DestroyingTheInstanceClearsIt) {
  engine::Object* o = world().CreateObject("hud");
  o->AddComponent<Hud>();
  world().Destroy(o);
  // Null right after Destroy, before another frame has run, so no caller in the same frame gets a
  // dying component.
  EXPECT_EQ(Hud::Instance(), nullptr);
  Step();
  EXPECT_EQ(Hud::Instance(), nullptr);
}

TEST_F(SingletonBehaviourTest, DestroyingAnOlderDuplicateKeepsTheLiveInstance) {
  engine::Object* older = world().CreateObject("older");
  older->AddComponent<Hud>();
  Hud* live = world().CreateObject("live")->AddComponent<Hud>();
  // The older component must clear the instance only if it is the instance itself; clearing
  // without that check would lose the live one.
  world().Destroy(older);
  Step();
  EXPECT_EQ(Hud::Instance(), live);
}

}  // namespace
