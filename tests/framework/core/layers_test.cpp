/*
 * Checks how layer numbers are looked up by name, how collision masks are built from them, and how
 * an object tree is moved to another layer. LayersTest fills the engine's name table before a test
 * body runs, so lookups resolve against the game's names. The numbers found stay with the current
 * engine::Context, and a second Context inside a test starts a new run. SetLayerTest builds a
 * small object tree instead and compares the layers left behind by Extension::SetLayer.
 */
#include "framework/core/layers.h"

#include <gtest/gtest.h>

#include "engine/layers.h"
#include "engine/log.h"
#include "framework/core/extension.h"
#include "support/world_fixture.h"

namespace {

// The game's layer table as the game names it (the scenes' layer numbers
// rely on these numbers).
class LayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    SetLayerTable();
  }
  static void SetLayerTable() { Layers::NameGameLayers(); }
  // n must be 0 to 31, because a shift outside that range is undefined; Layers::Bit is the one
  // that takes other numbers. Expected masks are built with this helper, so they do not depend on
  // the function under test.
  static std::uint32_t Bit(int n) { return std::uint32_t{1} << n; }
  engine::LogCapture capture;
};

TEST_F(LayersTest, NumbersComeFromTheLayerTable) {
  EXPECT_EQ(Layers::Default(), 0);
  EXPECT_EQ(Layers::Enemy(), 8);
  EXPECT_EQ(Layers::Police(), 9);  // the player's layer in the scenes
  EXPECT_EQ(Layers::People(), 10);
  EXPECT_EQ(Layers::RPG(), 16);
  EXPECT_EQ(Layers::PlayerCover(), 17);
  EXPECT_EQ(Layers::Cover, "PlayerCover");
  EXPECT_EQ(engine::LayerNames::NameToLayer(Layers::crate), Layers::Crate());
  EXPECT_EQ(capture.Count(engine::LogType::Error), 0u);
}

TEST_F(LayersTest, Masks) {
  struct Case {
    const char* name;
    std::uint32_t mask;
    std::uint32_t expected;
  };
  const std::uint32_t all = 0xFFFFFFFFu;
  // The blocker masks start from all 32 bits and clear the ignored layers, while Players starts
  // empty and sets bits 9 and 10, the Police and People layers.
  const Case cases[] = {
      {"BulletBlockers", Layers::Mask::BulletBlockers(), all & ~Bit(11)},
      {"PlayerBlockers", Layers::Mask::PlayerBlockers(), all & ~(Bit(17) | Bit(11) | Bit(9))},
      {"EnemyBlockers", Layers::Mask::EnemyBlockers(), all & ~(Bit(8) | Bit(11) | Bit(13))},
      {"Players", Layers::Mask::Players(), Bit(10) | Bit(9)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.mask, c.expected) << c.name;
  EXPECT_EQ(Layers::Mask::BulletBlockers() & Bit(Layers::Debris()), 0u);
  EXPECT_NE(Layers::Mask::BulletBlockers() & Bit(Layers::Enemy()), 0u);
}

TEST_F(LayersTest, NumbersAreResolvedOncePerRun) {
  EXPECT_EQ(Layers::Enemy(), 8);
  engine::LayerNames::Set(8, "");
  engine::LayerNames::Set(20, "Enemy");
  // The table now has Enemy at 20, yet the number found by the first call stays in use for the
  // rest of the run.
  EXPECT_EQ(Layers::Enemy(), 8);
  engine::Context next;  // a run whose layer table has Enemy at 20
  // The new context does not inherit the table, so it is filled again before Enemy is moved.
  SetLayerTable();
  engine::LayerNames::Set(8, "");
  engine::LayerNames::Set(20, "Enemy");
  EXPECT_EQ(Layers::Enemy(), 20);
  // The mask is built from this run's number too, so the bit cleared for Enemy is now 20.
  EXPECT_EQ(Layers::Mask::EnemyBlockers() & Bit(20), 0u);
}

TEST_F(LayersTest, MissingLayerAddsNoBitAndIsReported) {
  engine::Context next;  // only the built-in names
  engine::Log::SetEcho(false);
  engine::LogCapture capture;
  EXPECT_EQ(Layers::Debris(), -1);
  // A missing layer is -1 and gives a zero bit. Clearing zero leaves all 32 bits set, while
  // Players, which sets bits, ends as 0 | 0.
  EXPECT_EQ(Layers::Mask::BulletBlockers(), 0xFFFFFFFFu);
  EXPECT_EQ(Layers::Mask::Players(), 0u);
  EXPECT_GE(capture.Count(engine::LogType::Error, "no layer named \"Debris\""), 1u);
}

TEST(LayerBitTest, OutOfRangeLayersHaveNoBit) {
  EXPECT_EQ(Layers::Bit(0), 1u);
  EXPECT_EQ(Layers::Bit(31), 0x80000000u);
  EXPECT_EQ(Layers::Bit(-1), 0u);
  EXPECT_EQ(Layers::Bit(32), 0u);
}

TEST(TagsTest, Names) {
  EXPECT_EQ(Tags::mainCamera, "Main Camera");
  EXPECT_EQ(Tags::hpProgress, "HpProgress");
  EXPECT_EQ(Tags::weponType3, "shotGun");
  EXPECT_EQ(Tags::weponRight, "rightGun");
}

class SetLayerTest : public testing_support::WorldTest {
 protected:
  // root has the children a and off; b hangs below a, and deep below the inactive off. b starts on
  // layer 3 and the others on 0, so a walk that stops early shows up in the layers.
  void SetUp() override {
    root = world().CreateObject("root");
    a = world().CreateObject("a", root);
    b = world().CreateObject("b", a);
    off = world().CreateObject("off", root);
    off->SetActive(false);
    deep = world().CreateObject("deep", off);
    b->SetLayer(3);
  }
  engine::Object *root = nullptr, *a = nullptr, *b = nullptr, *off = nullptr, *deep = nullptr;
};

TEST_F(SetLayerTest, WithChildrenReachesInactiveDescendants) {
  Extension::SetLayer(root, 8, true);
  for (engine::Object* o : {root, a, b, off, deep}) EXPECT_EQ(o->layer(), 8) << o->name();
}

TEST_F(SetLayerTest, WithoutChildrenOnlyTheObject) {
  Extension::SetLayer(root, 8, false);
  EXPECT_EQ(root->layer(), 8);
  EXPECT_EQ(a->layer(), 0);
  EXPECT_EQ(b->layer(), 3);
  EXPECT_EQ(deep->layer(), 0);
}

TEST_F(SetLayerTest, ObjectAlreadyOnTheLayerIsLeftWithItsChildren) {
  // a is on layer 0 already, so the call ends before it reaches the children, and b keeps 3
  // although the last argument asks for them.
  Extension::SetLayer(a, 0, true);
  EXPECT_EQ(b->layer(), 3);
  Extension::SetLayer(nullptr, 5, true);  // no object: nothing happens
}

}  // namespace
