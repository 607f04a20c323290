#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/systems.h"
#include "support/world_fixture.h"

namespace {

class Member : public engine::Component {};

class HandleListTest : public testing_support::WorldTest {
 protected:
  Member* Make(const std::string& name) { return engine::Object::Create(name)->AddComponent<Member>(); }
  static std::vector<std::string> Names(const engine::HandleList<Member>& list) {
    std::vector<std::string> out;
    for (const auto& h : list.snapshot())
      if (Member* m = h.get()) out.push_back(m->object()->name());
    return out;
  }
};

TEST_F(HandleListTest, KeepsTheOrderOfJoiningAndEachMemberOnce) {
  engine::HandleList<Member> list;
  Member* a = Make("a");
  Member* b = Make("b");
  Member* c = Make("c");
  list.Add(a);
  list.Add(b);
  list.Add(a);
  list.Add(c);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "c"}));
  list.Remove(b);
  list.Remove(b);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c"}));
  list.Add(b);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c", "b"}));
}

// A component destroyed without leaving the list is skipped, and its entry
// does not pile up: lists of short-lived members stay the size of the living.
TEST_F(HandleListTest, EntriesOfDestroyedMembersDropOut) {
  engine::HandleList<Member> list;
  Member* kept = Make("kept");
  list.Add(kept);
  for (int i = 0; i < 1000; ++i) {
    Member* brief = Make("brief");
    list.Add(brief);
    engine::Object::Destroy(brief->object());
    world().Step(1.0 / 60);
  }
  EXPECT_EQ(Names(list), (std::vector<std::string>{"kept"}));
  EXPECT_LT(list.size(), 64u);
  // A new member that took a freed slot is not taken for the old one.
  Member* fresh = Make("fresh");
  list.Add(fresh);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"kept", "fresh"}));
}

}  // namespace
