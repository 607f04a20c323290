/*
 * Checks what gun and ally records hold after a load and what they create in the world. The laser
 * tests write small templates carrying a probe, let CreateLaser spawn them under a slot, and read
 * back the names, indices and angles of the children. The spread test samples many random
 * rotations and compares the widest turn with the expected range. The table tests load one record
 * several times in a row, to show which fields a load replaces and which ones a negative id leaves
 * alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "combat/economy_fixture.h"
#include "combat/weapons/mercenary_data.h"
#include "combat/weapons/weapon_records.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "support/world_fixture.h"

namespace {

using engine::Object;

// The signed difference of two angles in degrees, in (-180, 180].
float Turn(float to, float from) {
  // fmod keeps the sign of its first argument and stays within 360 either way, so one correction
  // is enough. 359.7 against 0 becomes -0.3.
  float d = std::fmod(to - from, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d <= -180.f) d += 360.f;
  return d;
}

// A beam of the laser sight: keeps the index the weapon record sends it.
class BeamProbe : public engine::Component {
 public:
  void Awake() override {
    // Registered for the probe's own object, so each beam records only the index sent to itself.
    // OnDestroy has to name the same object, event, owner and tag to undo it.
    GlobalEventRegistry::RegisterTarget(object(), EventName::BULLET_LINE, EventOwner(this), MethodTag("n"),
                                        [this](engine::Handle<Object>, int n) { number = n; });
  }
  void OnDestroy() override {
    GlobalEventRegistry::UnregisterTarget<2>(object(), EventName::BULLET_LINE, EventOwner(this), MethodTag("n"));
  }
  // Stays -1 if no index was sent, which differs from the -2 that Beams() reports for a child
  // without a probe.
  int number = -1;
};

class Lasers : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    engine::ComponentRegistry::Register<BeamProbe>("BeamProbe");
    // Player and enemy beams differ only in the case of the first letter. Each template is named
    // after its path, so the tests can tell which one was spawned.
    for (const char* path : {"effect/laser1", "effect/Laser1", "effect/Laser2"}) {
      // Drops the seven characters of "effect/".
      const std::string name = std::string(path).substr(7);
      WriteTemplate(path, R"({"name": ")" + name + R"(", "components": [{"type": "BeamProbe"}]})");
    }
    owner_ = Object::Create("gun");
    slot_ = Object::Create("slot");
    // Away from the origin, so a beam left at the world origin would show a local position other
    // than zero.
    slot_->transform().SetPosition(glm::vec3(1, 2, 3));
  }

  // The beams under the slot: their names and the indices they were sent.
  std::vector<std::pair<std::string, int>> Beams() const {
    std::vector<std::pair<std::string, int>> out;
    for (Object* child : slot_->children()) {
      auto* probe = child->GetComponent<BeamProbe>();
      out.emplace_back(child->name(), probe ? probe->number : -2);
      EXPECT_NEAR(glm::length(child->transform().localPosition()), 0.f, 1e-5f);
    }
    // Sorted by name, then index, so that the order of the children does not matter in the
    // comparison.
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::pair<std::string, int>> Nine(const std::string& name) {
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0; i < 9; ++i) out.emplace_back(name, i);
    return out;
  }

  Object* owner_ = nullptr;
  Object* slot_ = nullptr;
};

TEST_F(Lasers, EnemyGunBeamsByWeaponType) {
  struct Case { float type; std::vector<std::pair<std::string, int>> beams; };
  const std::vector<Case> cases = {
      {1, Nine("Laser1")}, {2, {{"Laser2", 0}}}, {3, {}}, {0, {}}};
  for (const Case& c : cases) {
    // A new slot for each case, or the beams of the case before would be counted again.
    slot_ = Object::Create("slot");
    WeaponData w;
    w.wpn_type = c.type;
    w.CreateLaser(owner_, slot_);
    EXPECT_EQ(Beams(), c.beams) << "type " << c.type;
  }
}

TEST_F(Lasers, PlayerGunHasBeamsOnlyAsAMachineGun) {
  for (int type : {1, 2, 3}) {
    slot_ = Object::Create("slot");
    HeroWeaponData w;
    w.wpn_type = type;
    w.CreateLaser(owner_, slot_);
    // The player's types are read differently: 3 has the nine beams here, while 1, which has them
    // on an enemy gun, has none.
    const auto expected = type == 3 ? Nine("laser1") : std::vector<std::pair<std::string, int>>{};
    EXPECT_EQ(Beams(), expected) << "type " << type;
  }
}

TEST_F(Lasers, NineBeamsFanOutAroundTheSlotDirection) {
  WeaponData w;
  w.wpn_type = 1;
  w.CreateLaser(owner_, slot_);
  std::vector<std::pair<float, float>> turns;
  for (Object* child : slot_->children()) {
    const glm::vec3 e = engine::Transform::ToEuler(child->transform().localRotation());
    // Euler angles may come back as 359.7 for -0.3, which Turn folds back. Rounding to a tenth
    // removes float noise that could otherwise change the sort order.
    turns.emplace_back(std::round(Turn(e.x, 0) * 10) / 10, std::round(Turn(e.y, 0) * 10) / 10);
  }
  std::sort(turns.begin(), turns.end());
  std::vector<std::pair<float, float>> expected;
  // A grid of three pitches by three yaws, 0.3 degrees apart, with the middle beam straight along
  // the slot. Built in ascending order to match the sorted turns.
  for (float a : {-0.3f, 0.f, 0.3f})
    for (float b : {-0.3f, 0.f, 0.3f}) expected.emplace_back(a, b);
  ASSERT_EQ(turns.size(), expected.size());
  for (size_t i = 0; i < turns.size(); ++i) {
    EXPECT_NEAR(turns[i].first, expected[i].first, 1e-4f);
    EXPECT_NEAR(turns[i].second, expected[i].second, 1e-4f);
  }
}

// The player's spread widens with the crosshair and is measured on the table's
// accuracy, not on the total.
TEST(HeroSpread, WidensWithTheCrosshairAndUsesTheBaseAccuracy) {
  // A fixed seed makes the lower bounds below repeatable; they need some draws to land near the
  // edge of the range.
  engine::Random::InitState(7);
  HeroWeaponData w;
  w.accuracy_angle = 10;
  w.accuracy = 0.5f;         // half range 5
  w.para_1 = 2;
  w.Weapon_accuracy(1.f);    // a total of 1 would mean no spread at all
  const glm::quat r = engine::Transform::FromEuler(glm::vec3(10, 20, 30));
  auto widest = [&] {
    float most = 0;
    for (int i = 0; i < 200; ++i) {
      const glm::vec3 e = engine::Transform::ToEuler(HeroWeaponData::GetRandomRotation(w, r));
      EXPECT_NEAR(Turn(e.z, 30), 0, 1e-3);
      // Keeps the larger of pitch and yaw, whichever way they turn. Roll is checked apart, because
      // the spread must not touch it.
      most = std::max({most, std::abs(Turn(e.x, 10)), std::abs(Turn(e.y, 20))});
    }
    return most;
  };
  const float alone = widest();  // nobody answers: k = 0, range 5
  EXPECT_LE(alone, 5.01f);
  // Base accuracy gives 10 * (1 - 0.5) = 5. Had the total of 1 been used, the widest turn would be
  // 0 and fail here.
  EXPECT_GT(alone, 4.f);
  int owner = 0;
  // Answers the crosshair query with 1 from now on; the address of the local serves only as the
  // owner's key.
  GlobalEventRegistry::Register(EventName::GETCROSSHAIRDISTANCE, EventOwner(&owner), MethodTag("k"),
                                [] { return 1.f; });
  const float wide = widest();  // range 5 * (1 * 2 + 1) = 15
  EXPECT_LE(wide, 15.01f);
  // Above 12 is out of reach for the narrow range of 5, so the answer must have widened it.
  EXPECT_GT(wide, 12.f);
}

class Records : public testing_support::EconomyTest {};

TEST_F(Records, NegativeIdKeepsBonusesAndTotals) {
  HeroWeaponData w;
  w.LoadDataById("1101");
  w.penetrate_add = 7;
  // With an argument the method sets the total, so a later read returning 42 shows that nothing
  // was computed again.
  w.Weapon_fire_rate(42);
  // Only the id field takes the negative value; the load stops before it clears bonuses or totals.
  w.LoadDataById("-1");
  EXPECT_EQ(w.wpn_all_ID, -1);
  EXPECT_FLOAT_EQ(w.penetrate_add, 7);
  EXPECT_FLOAT_EQ(w.Weapon_fire_rate(), 42);
}

TEST_F(Records, EnemyGunReadsItsLevelRowAndItsBaseRow) {
  WeaponData w;
  // The last three digits are the level: 1101002 is level 2 of 1101. Price and bonuses come from
  // the level's row, type and base values from the weapon's row, and a total is the sum of both.
  w.LoadDataById("1101002");
  EXPECT_EQ(w.wpn_all_ID, "1101002");
  EXPECT_EQ(w.wpn_ID, 1101);
  EXPECT_EQ(w.wpn_lv, 2);
  EXPECT_FLOAT_EQ(w.wpn_money, 200);
  EXPECT_FLOAT_EQ(w.combat_add, 10);
  EXPECT_FLOAT_EQ(w.wpn_type, 1);
  EXPECT_FLOAT_EQ(w.Weapon_all_combat(), w.combat + 10);
  EXPECT_FLOAT_EQ(w.Weapon_fire_power(), w.fire_power + 2);
  EXPECT_FLOAT_EQ(w.highest_star, 3);
  w.LoadDataById("-1");  // leaves the record as it is
  // Unlike the player's record, which takes over the -1, this one keeps its old id.
  EXPECT_EQ(w.wpn_all_ID, "1101002");
  EXPECT_EQ(w.wpn_lv, 2);
}

// An ally's records: empty ones with the grenade, or the given hero, gun and
// first item.
TEST_F(Records, MercenaryHoldsItsHeroGunAndItem) {
  engine::Object* o = engine::Object::Create("Ally");
  auto* ally = o->AddComponent<MercenaryData>();
  EXPECT_EQ(ally->m_MercenaryID, 0);
  ally->Init();
  // An ASSERT, since the lines below dereference the three records.
  ASSERT_TRUE(ally->m_heroData && ally->m_weaponData && ally->m_itemData);
  EXPECT_EQ(ally->m_heroData->hero_ID, HeroData().hero_ID);
  EXPECT_TRUE(ally->m_weaponData->wpn_all_ID.empty());
  EXPECT_EQ(ally->m_itemData->Item_ID(), "401");

  const std::int32_t items[] = {403, 401};
  // Of the item list only the first entry is used, so 403 wins over 401.
  ally->Init(1, 7, 1101002, items);
  EXPECT_EQ(ally->m_heroData->hero_ID, 1);
  EXPECT_EQ(ally->m_weaponData->wpn_ID, 1101);
  EXPECT_EQ(ally->m_weaponData->wpn_lv, 2);
  EXPECT_EQ(ally->m_itemData->Item_ID(), "403");
  // An empty list leaves the item without an id. It does not fall back to the 401 that Init
  // without arguments gives.
  ally->Init(1, 7, 1101002, {});
  EXPECT_TRUE(ally->m_itemData->Item_ID().empty());
}

}  // namespace

TEST_F(Records, EachLoadReadsTheWeaponsSpecialClip) {
  HeroWeaponData hero;
  hero.LoadDataById("1101005");  // a level id: its weapon's clip
  EXPECT_EQ(hero.m_bulletItem.item_ID, 701);
  EXPECT_EQ(hero.m_bulletItem.wpn_ID, 1101);
  EXPECT_EQ(hero.m_bulletItem.fixed_damage, 20);
  EXPECT_FLOAT_EQ(hero.m_bulletItem.Percent_damage, 0.1f);
  EXPECT_EQ(hero.m_bulletItem.item_number, 30);
  EXPECT_FLOAT_EQ(hero.m_bulletItem.item_price, 50);
  EXPECT_EQ(hero.m_bulletItem.item_name, "PiercingClip");
  // The load has to clear the clip of the weapon before, or 1102 would keep the values of 1101.
  hero.LoadDataById("1102");  // no clip: the fields are empty again
  EXPECT_EQ(hero.m_bulletItem.item_ID, 0);
  EXPECT_EQ(hero.m_bulletItem.fixed_damage, 0);
  EXPECT_TRUE(hero.m_bulletItem.item_name.empty());
  hero.LoadDataById("1201");
  hero.LoadDataById("-1");  // a negative id loads none
  // 702 came with 1201 and survives the negative id, so that load does not clear the clip either.
  EXPECT_EQ(hero.m_bulletItem.item_ID, 702);
  WeaponData enemy;
  enemy.LoadDataById("1301001");
  EXPECT_EQ(enemy.m_bulletItem.item_ID, 703);
}
