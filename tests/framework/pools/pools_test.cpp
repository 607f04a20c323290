/*
 * Exercises the object pool and the list and set pools built on it. Get hands out a free object or
 * makes a new one, and Release puts it back, with optional callbacks on both paths. The counts
 * show where objects are, and misuse such as a double or foreign release is expected to be logged
 * and otherwise ignored. The list and set pools also empty what is given back and belong to the
 * current engine context.
 */
#include "framework/pools/pools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/logger.h"

namespace {

struct Thing {
  int value = 0;
  int gets = 0;
  int releases = 0;
};

class PoolTest : public ::testing::Test {
 protected:
  // Several tests provoke errors on purpose; they are read from the capture and need not be
  // echoed.
  void SetUp() override { engine::Log::SetEcho(false); }

  // Matches part of a message, so tests may pass just a fragment of the error text.
  size_t Errors(const char* text) const { return capture.Count(engine::LogType::Error, text); }

  engine::LogCapture capture;
  // The callbacks count on the object itself, which shows how often each object passed through Get
  // and Release.
  ObjectPool<Thing> pool{[](Thing& t) { ++t.gets; }, [](Thing& t) { ++t.releases; }};
};

TEST_F(PoolTest, FreshPoolIsEmpty) {
  EXPECT_EQ(pool.countAll(), 0);
  EXPECT_EQ(pool.countInactive(), 0);
  EXPECT_EQ(pool.countActive(), 0);
}

TEST_F(PoolTest, CountsAfterTwoGetsAndOneRelease) {
  Thing* a = pool.Get();
  Thing* b = pool.Get();
  ASSERT_NE(a, b);
  pool.Release(a);
  // countAll covers objects in use and free ones: 2 made, 1 free, so 2 - 1 = 1 active.
  EXPECT_EQ(pool.countAll(), 2);
  EXPECT_EQ(pool.countInactive(), 1);
  EXPECT_EQ(pool.countActive(), 1);
}

TEST_F(PoolTest, ReleasedObjectIsReusedLastInFirstOut) {
  Thing* a = pool.Get();
  Thing* b = pool.Get();
  a->value = 7;
  pool.Release(a);
  pool.Release(b);
  EXPECT_EQ(pool.Get(), b);
  Thing* again = pool.Get();
  EXPECT_EQ(again, a);
  EXPECT_EQ(again->value, 7);  // the pool does not reset objects itself
  EXPECT_EQ(again->gets, 2);
  EXPECT_EQ(again->releases, 1);
  EXPECT_EQ(pool.countAll(), 2);
}

TEST_F(PoolTest, CallbacksAreOptional) {
  ObjectPool<Thing> plain;
  Thing* t = plain.Get();
  plain.Release(t);
  EXPECT_EQ(t->gets, 0);
  EXPECT_EQ(t->releases, 0);
  EXPECT_EQ(plain.countInactive(), 1);
}

TEST_F(PoolTest, ReleasingTheLastReleasedObjectAgainIsAnError) {
  Thing* a = pool.Get();
  pool.Release(a);
  pool.Release(a);
  EXPECT_EQ(Errors("Internal error. Trying to destroy object that is already released to pool."), 1u);
  EXPECT_EQ(pool.countInactive(), 1);
  EXPECT_EQ(a->releases, 1);  // the release callback ran once
  pool.Get();
  EXPECT_EQ(pool.countInactive(), 0);  // handed out once, not twice
}

TEST_F(PoolTest, DoubleReleaseBelowTheTopIsCaughtToo) {
  Thing* a = pool.Get();
  Thing* b = pool.Get();
  pool.Release(a);
  pool.Release(b);
  // The free stack holds a below b, so comparing with the top alone would miss this. Accepting it
  // would give a, b, a and hand a out twice.
  pool.Release(a);  // a is free but not on top
  EXPECT_EQ(Errors("already released to pool"), 1u);
  EXPECT_EQ(pool.countInactive(), 2);
  Thing* x = pool.Get();
  Thing* y = pool.Get();
  EXPECT_NE(x, y);
  EXPECT_EQ(pool.countInactive(), 0);
  EXPECT_EQ(pool.countAll(), 2);
}

TEST_F(PoolTest, ForeignOrNullObjectIsRefused) {
  Thing outside;
  pool.Release(&outside);
  pool.Release(nullptr);
  // The foreign object and the null pointer are refused with the same message, hence 2.
  EXPECT_EQ(Errors("does not belong to this pool"), 2u);
  EXPECT_EQ(pool.countInactive(), 0);
  EXPECT_EQ(outside.releases, 0);
}

TEST_F(PoolTest, ListPoolEmptiesReleasedLists) {
  std::vector<int>* list = ListPool<int>::Get();
  list->assign({1, 2, 3});
  ListPool<int>::Release(list);
  EXPECT_TRUE(list->empty());
  EXPECT_EQ(ListPool<int>::Get(), list);
  EXPECT_EQ(ListPool<int>::Pool().countAll(), 1);
  ListPool<int>::Release(list);
  ListPool<int>::Release(list);
  EXPECT_EQ(Errors("already released to pool"), 1u);
  // Constructing a context makes it the current one, and Pool() looks its pool up there, so the
  // count starts again at 0.
  engine::Context next;  // a pool of its own
  EXPECT_EQ(ListPool<int>::Pool().countAll(), 0);
}

TEST_F(PoolTest, HashSetPoolEmptiesReleasedSets) {
  auto* set = HashSetPool<std::string>::Get();
  set->insert("a");
  set->insert("b");
  HashSetPool<std::string>::Release(set);
  EXPECT_TRUE(set->empty());
  EXPECT_EQ(HashSetPool<std::string>::Pool().countInactive(), 1);
  engine::Context next;  // a pool of its own
  EXPECT_EQ(HashSetPool<std::string>::Pool().countAll(), 0);
}

}  // namespace
