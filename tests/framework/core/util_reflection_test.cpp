// Types found by registered name, named fields written out, collections as
// text, and materials found by name through a cache.
#include <gtest/gtest.h>

#include <list>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/render.h"
#include "framework/core/util.h"

namespace {

struct Turret : engine::Component {
  int level = 2;
  float turn = 0.5f;
  std::string label = "north";
  glm::vec3 aim{1, 0, 0};
  void Reflect(engine::Fields& f) override {
    f.Field("level", level);
    f.Field("turn", turn);
    f.Field("label", label);
    f.Field("aim", aim);
  }
};

TEST(UtilReflection, FindTypeAnswersTheRegisteredTypeWhichMakesOne) {
  engine::ComponentRegistry::Register<Turret>("Turret");
  auto type = Util::FindType("Turret");
  ASSERT_TRUE(type);
  EXPECT_EQ(type->name, "Turret");
  engine::Object* o = engine::Object::Create("o");
  engine::Component* made = type->create(*o);
  ASSERT_NE(dynamic_cast<Turret*>(made), nullptr);
  EXPECT_EQ(o->GetComponent<Turret>(), made);
  // Names are exact; an unregistered one finds nothing and makes nothing.
  EXPECT_FALSE(Util::FindType("turret"));
  EXPECT_FALSE(Util::FindType(""));
}

TEST(UtilReflection, DumpsWriteEachNamedFieldInBindingOrder) {
  engine::ComponentRegistry::Register<Turret>("Turret");
  engine::Object* o = engine::Object::Create("o");
  auto* t = dynamic_cast<Turret*>(Util::FindType("Turret")->create(*o));
  ASSERT_NE(t, nullptr);
  t->level = 7;
  EXPECT_EQ(Util::DumpPublicField(*t), "Turret\n  level = 7\n  turn = 0.5\n  label = north\n  aim = 1|0|0\n");
  EXPECT_EQ(Util::DumpPublicProperty(*t),
            "Turret\n  level : int = 7\n  turn : float = 0.5\n  label : string = north\n  aim : vector3 = 1|0|0\n");
}

TEST(UtilReflection, DumpCollectionListsTheItemsInOrder) {
  EXPECT_EQ(Util::DumpCollection(std::vector<int>{3, 1, 2}), "[3, 1, 2]");
  EXPECT_EQ(Util::DumpCollection(std::set<std::string>{"b", "a"}), "[a, b]");
  EXPECT_EQ(Util::DumpCollection(std::list<float>{}), "[]");
  EXPECT_EQ(Util::DumpCollection(std::vector<std::string>{"x y", "z"}), "[x y, z]");
}

TEST(UtilReflection, FindShaderCachesWhatItFoundAndLogsWhatIsMissing) {
  engine::LogCapture log;
  EXPECT_EQ(Util::FindShader("Glow"), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error, "缺少Shader：Glow  ， 检查Graphics Settings的预置shader"), 1u);
  // Looking does not make one; once the run has it, it is found, and kept.
  EXPECT_EQ(engine::FindMaterial("Glow"), nullptr);
  auto glow = engine::MaterialNamed("Glow");
  EXPECT_EQ(Util::FindShader("Glow"), glow);
  EXPECT_EQ(Util::FindShader("Glow"), glow);
  // A second miss is logged again: nothing is cached for a missing name.
  EXPECT_EQ(Util::FindShader("Blur"), nullptr);
  EXPECT_EQ(Util::FindShader("Blur"), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error, "缺少Shader：Blur"), 2u);
}

}  // namespace
