// A task class name is registered once: a second registration is refused at
// once, naming the name, and the first registration keeps working. Component
// groups run once per context, and a stand-in replaces a class by Replace.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/battle_components.h"
#include "engine/bt/bt.h"
#include "engine/canvas_ui.h"
#include "engine/component.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/render/render.h"
#include "engine/world.h"

namespace {

struct First : engine::Component {};
struct Second : engine::Component {};

struct FirstTask : engine::bt::Task {
  engine::bt::Status OnUpdate() override { return engine::bt::Status::Success; }
};
struct SecondTask : engine::bt::Task {
  engine::bt::Status OnUpdate() override { return engine::bt::Status::Failure; }
};

// The message of what `f` throws; empty when it throws nothing.
template <class F>
std::string Refusal(F f) {
  try {
    f();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "";
}

TEST(ComponentRegistration, OneClassMayStandUnderSeveralNames) {
  EXPECT_EQ(Refusal([] {
              engine::ComponentRegistry::Register<First>("One");
              engine::ComponentRegistry::Register<First>("Other");
            }),
            "");
  EXPECT_TRUE(engine::ComponentRegistry::Has("One"));
  EXPECT_TRUE(engine::ComponentRegistry::Has("Other"));
}

TEST(ComponentRegistration, AStandInReplacesAClassOnlyWhenItSaysSo) {
  engine::ComponentRegistry::Register<First>("Marked");
  engine::ComponentRegistry::Replace<Second>("Marked");
  engine::Object* o = engine::Object::Create("holder");
  EXPECT_NE(dynamic_cast<Second*>(engine::ComponentRegistry::Create(*o, "Marked")), nullptr);
  EXPECT_EQ(engine::ComponentRegistry::NameOf<Second>(), "Marked");
}

// Groups that share a lower group each register it; it runs once per context.
void SharedGroup() {
  if (engine::ComponentRegistry::FirstCall(&SharedGroup)) engine::ComponentRegistry::Register<First>("Shared");
}
void OneGroup() { SharedGroup(); }
void OtherGroup() { SharedGroup(); }

TEST(ComponentRegistration, AGroupRegistersOncePerContext) {
  EXPECT_EQ(Refusal([] {
              OneGroup();
              OtherGroup();
            }),
            "");
  EXPECT_TRUE(engine::ComponentRegistry::Has("Shared"));
  engine::Context next;
  EXPECT_FALSE(engine::ComponentRegistry::Has("Shared"));
  OtherGroup();
  EXPECT_TRUE(engine::ComponentRegistry::Has("Shared"));
}

TEST(ComponentRegistration, TheShippedGroupsShareTheirLowerGroups) {
  // The engine's groups are asked for by several layers' groups.
  EXPECT_EQ(Refusal([] {
              engine::RegisterBattleComponents();
              engine::canvas::RegisterCanvasComponents();
              engine::RegisterRenderComponents();
              engine::RegisterBattleComponents();
              engine::canvas::RegisterCanvasComponents();
            }),
            "");
  EXPECT_TRUE(engine::ComponentRegistry::Has("Renderer"));
  EXPECT_TRUE(engine::ComponentRegistry::Has("RectTransform"));
}

TEST(TaskRegistration, ASecondRegistrationUnderANameIsRefusedAndTheFirstStays) {
  engine::bt::TaskFactory::Register<FirstTask>("Checked");
  EXPECT_EQ(Refusal([] { engine::bt::TaskFactory::Register<SecondTask>("Checked"); }),
            "task class \"Checked\" is registered twice");
  EXPECT_NE(dynamic_cast<FirstTask*>(engine::bt::TaskFactory::Create("Checked").get()), nullptr);
}

TEST(TaskRegistration, AGameTaskCannotTakeTheNameOfAStandardOne) {
  ASSERT_TRUE(engine::bt::TaskFactory::Has("Sequence"));
  EXPECT_EQ(Refusal([] { engine::bt::TaskFactory::Register<FirstTask>("Sequence"); }),
            "task class \"Sequence\" is registered twice");
}

}  // namespace
