// Object-to-object events: the handler table and its filter, pooled
// arguments, binding by registration lists and delivery through a sender.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "framework/events/uevent.h"

namespace {

using namespace UtilityQuib;

// Two names whose keys share their low five bits (one filter bit), and a
// third whose bit differs from both.
struct SharedBit {
  UEvent a{"a"}, b{"b"}, other{"c"};
  SharedBit() {
    for (int i = 0;; ++i) {
      UEvent candidate("evt" + std::to_string(i));
      if (candidate.key != a.key && (candidate.key & 31) == (a.key & 31)) {
        b = candidate;
        break;
      }
    }
    for (int i = 0;; ++i) {
      UEvent candidate("other" + std::to_string(i));
      if ((candidate.key & 31) != (a.key & 31)) {
        other = candidate;
        break;
      }
    }
  }
};

TEST(UEventTest, FilterBitSharedByTwoKeysLeavesTheMapToDecide) {
  SharedBit names;
  EventHandlerHelper helper;
  int calls = 0;
  helper.Add(names.a, [&](const UEvent&) { ++calls; });
  EXPECT_TRUE(helper.Check(names.a));
  EXPECT_FALSE(helper.Check(names.b));  // its bit is set, the map has no key
  EXPECT_FALSE(helper.Check(names.other));
  helper.Add(names.b, [&](const UEvent&) { calls += 10; });
  helper.Add(names.other, [](const UEvent&) {});
  helper.Remove(names.a);
  EXPECT_TRUE(helper.Check(names.b));  // the shared bit stays for the other key
  EXPECT_FALSE(helper.Check(names.a));
  helper.OnEvent(names.b);
  EXPECT_EQ(calls, 10);
  helper.Remove(names.b);
  EXPECT_EQ(helper.bloom, EventHandlerHelper::Bit(names.other.key));
  EXPECT_THROW(helper.Add(names.other, [](const UEvent&) {}), std::invalid_argument);
  EXPECT_THROW(helper.OnEvent(names.a), std::out_of_range);
}

TEST(UEventTest, PooledArgumentsComeThirtyTwoAtATimeLastFirstAndUncleared) {
  using Args = EventArgs<int>;
  auto first = Args::Create();
  EXPECT_TRUE(first->pooled);
  EXPECT_EQ(Args::instances().size(), 31u);
  std::vector<std::shared_ptr<Args>> taken{first};
  for (int i = 0; i < 31; ++i) taken.push_back(Args::Create());
  EXPECT_TRUE(Args::instances().empty());
  taken.push_back(Args::Create());  // the 33rd makes 32 more
  EXPECT_EQ(Args::instances().size(), 31u);
  first->data = 7;
  first->Release();
  EXPECT_EQ(Args::Create(), first);  // the last of the free list
  EXPECT_EQ(first->data, 7);         // not cleared
  // An argument not made by Create is dropped on release.
  const auto before = Args::instances().size();
  auto own = std::make_shared<Args>();
  own->Release();
  EXPECT_EQ(Args::instances().size(), before);
}

TEST(UEventTest, ArgumentsByTypeAndTheirTexts) {
  UEvent e("hit");
  e.SetArgs(3, 2.5f, std::string("head"));
  auto typed = e.GetArg<int, float, std::string>();
  const auto twoOnly = e.GetArg<int, float>();
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->data.Get<2>(), "head");
  EXPECT_EQ(twoOnly, nullptr);
  EXPECT_EQ(e.arg->ToString(), "[EventArgs:[EventArgsParam:3\n2.5\nhead");
  auto one = EventArgs<int>::Create();
  one->data = 4;
  EXPECT_EQ(one->ToString(), "[EventArgs:4");
  const UEvent clone = e.Clone(nullptr);
  EXPECT_TRUE(clone.SafeEquals(e));
  EXPECT_EQ(clone.arg, e.arg);
  EXPECT_EQ(UEvent("hit").key, UEvent::StringToHash("hit"));
}

// Handlers declared by lists: a base class and a derived one.
class Hud : public EventObject {
 public:
  void OnShow(const UEvent& e) { seen.push_back("Hud.OnShow " + e.evt); }
  std::vector<std::string> seen;
};
class BossHud : public Hud {
 public:
  void OnBoss(const UEvent& e) { seen.push_back("BossHud.OnBoss " + e.evt); }
};

TEST(UEventTest, BindingCollectsBaseHandlersFirstOncePerClass) {
  engine::LogCapture log;
  EventHandlerHelper::Declare<Hud>("Hud", {{{"show", "open"}, &Hud::OnShow, "OnShow"}});
  EventHandlerHelper::Declare<BossHud, Hud>("BossHud", {{{"boss"}, &BossHud::OnBoss, "OnBoss"}});
  BossHud hud;
  const auto infos = EventHandlerHelper::Collect(hud);
  ASSERT_EQ(infos.size(), 3u);
  EXPECT_EQ(infos[0].evt.evt, "show");
  EXPECT_EQ(infos[1].evt.evt, "open");
  EXPECT_EQ(infos[2].evt.evt, "boss");
  EXPECT_EQ(log.Count(engine::LogType::Info, "boss = BossHud=>OnBoss"), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Info, "open = Hud=>OnShow"), 1u);
  hud.helper.Bind(hud);
  EXPECT_EQ(log.Count(engine::LogType::Info, "show = Hud=>OnShow"), 1u);  // collected once

  // A sender delivers only what the target handles.
  EventObject sender;
  UEvent boss("boss");
  boss.sender = &sender;
  boss.SendTo(&hud);
  UEvent("open").Clone(&sender).SendTo(&hud);
  UEvent("unknown").Clone(&sender).SendTo(&hud);
  UEvent("show").SendTo(&hud);  // no sender: nothing
  boss.SendTo(nullptr);
  EXPECT_EQ(hud.seen, (std::vector<std::string>{"BossHud.OnBoss boss", "Hud.OnShow open"}));
}

class Panel : public EventBehaviour {
 public:
  void OnOpen(const UEvent&) { ++opens; }
  int opens = 0;
};

TEST(UEventTest, BehaviourBindsItsHandlersWhenCreated) {
  EventHandlerHelper::Declare<Panel>("Panel", {{{"open"}, &Panel::OnOpen, "OnOpen"}});
  auto* panel = engine::Object::Create("panel")->AddComponent<Panel>();
  EventObject sender;
  sender.SendTo(panel, UEvent("open"));
  EXPECT_EQ(panel->opens, 1);
  EXPECT_FALSE(panel->isBoardcastTarget);
  panel->RegisterBoardcastTarget();
  EXPECT_TRUE(panel->isBoardcastTarget);
}

}  // namespace
