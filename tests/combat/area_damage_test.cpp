// Blasts, breakable props, breakable cover pieces and burning: who a blast
// of each kind hurts and how much, one hit per target, crates that blow up
// as oil explosions, pieces that break in pairs, burns on their own record.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "combat/damage/area_damage.h"
#include "combat/items/cannon_damage.h"
#include "combat/items_fixture.h"
#include "combat/weapons/weapon_records.h"
#include "config/config_manager.h"
#include "engine/audio.h"
#include "engine/render/render.h"
#include "framework/time/timer_util.h"

namespace {

using testing_support::ItemsTest;
using testing_support::RecordingReceiver;

class AreaDamageTest : public ItemsTest {
 protected:
  // An object that blows up with its Explosion.
  engine::Object* Bomb(const glm::vec3& at) {
    engine::Object* o = engine::Object::Create("bomb");
    o->transform().SetPosition(at);
    o->AddComponent<Explosion>();
    return o;
  }
  static void Blow(engine::Object* bomb, DamageType type, const ItemUseData& item) {
    GlobalEventRegistry::SendTarget(bomb, EventName::EXPLOSION_CREATE, type, item);
  }
};

TEST_F(AreaDamageTest, ABlastOverThreeCollidersOfOneTargetHurtsItOnceAtTheFirst) {
  engine::Object* enemy = Target("enemy", Layers::Enemy(), {1, 0, 0}, 3);
  engine::Object* other = Target("other", Layers::Enemy(), {-1, 0, 0}, 2);
  Blow(Bomb({0, 0, 0}), DamageType::PlayerExplosion, Item(1, 5, 200, 200));
  ASSERT_EQ(Hits(enemy).taken.size(), 1u);
  EXPECT_EQ(Hits(enemy).taken[0].collider.get(), enemy->children()[0]);
  ASSERT_EQ(Hits(other).taken.size(), 1u);
  EXPECT_EQ(Hits(other).taken[0].collider.get(), other->children()[0]);
}

struct ReachCase {
  const char* name;
  DamageType type;
  std::set<std::string> hurt;  // of the layers Enemy, Police, People, Crate, Default
};

class BlastReachTest : public AreaDamageTest, public testing::WithParamInterface<ReachCase> {};

TEST_P(BlastReachTest, EachKindOfBlastReachesItsLayersOnly) {
  const ReachCase& c = GetParam();
  std::vector<std::pair<std::string, engine::Object*>> targets;
  float x = -2;
  for (auto [name, layer] : {std::pair{"Enemy", Layers::Enemy()}, std::pair{"Police", Layers::Police()},
                             std::pair{"People", Layers::People()}, std::pair{"Crate", Layers::Crate()},
                             std::pair{"Default", 0}}) {
    targets.emplace_back(name, Target(name, layer, {x, 0, 2}));
    x += 1;
  }
  Blow(Bomb({0, 0, 0}), c.type, Item(8, 5, 50, 50));
  for (auto& [name, target] : targets)
    EXPECT_EQ(Hits(target).taken.size(), c.hurt.count(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BlastReachTest,
    testing::Values(ReachCase{"Enemy", DamageType::EnemyExplosion, {"Police", "People", "Default"}},
                    ReachCase{"Player", DamageType::PlayerExplosion, {"Enemy", "People", "Crate", "Default"}},
                    ReachCase{"Oil", DamageType::OilExplosion, {"Enemy"}},
                    ReachCase{"All", DamageType::AllExplosion, {"Enemy", "Police", "People"}},
                    ReachCase{"Zombie", DamageType::ZombieExplosion, {"Police", "People"}},
                    ReachCase{"FireGround", DamageType::EnemyFireGround,
                              {"Enemy", "Police", "People", "Crate", "Default"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct AmountCase {
  const char* name;
  DamageType type;
  const char* multiply;  // the level's items_multiply cell
  float factor;
};

class BlastAmountTest : public AreaDamageTest, public testing::WithParamInterface<AmountCase> {};

TEST_P(BlastAmountTest, EveryTargetInReachTakesTheSameRolledAmount) {
  const AmountCase& c = GetParam();
  SetLevel(std::string("1,") + c.multiply + ",1000,30,-1,801");
  engine::Object* near = Target("near", Layers::People(), {0.5f, 0, 0});
  engine::Object* edge = Target("edge", Layers::People(), {0, 0, 4.6f});  // its collider touches the reach
  engine::Object* beyond = Target("beyond", Layers::People(), {0, 0, 5.5f});
  ItemUseData item = Item(8, 5, 100, 200);
  item.AddFactor(2);
  Blow(Bomb({0, 0, 0}), c.type, item);
  ASSERT_EQ(Hits(near).taken.size(), 1u);
  ASSERT_EQ(Hits(edge).taken.size(), 1u);
  EXPECT_TRUE(Hits(beyond).taken.empty());
  // No fall-off: the edge takes what the centre takes.
  const float amount = Hits(near).taken[0].amount;
  EXPECT_FLOAT_EQ(Hits(edge).taken[0].amount, amount);
  EXPECT_GE(amount, 200 * c.factor);
  EXPECT_LE(amount, 400 * c.factor);
}

INSTANTIATE_TEST_SUITE_P(Levels, BlastAmountTest,
                         testing::Values(AmountCase{"PlayerTimesLevel", DamageType::PlayerExplosion, "1.5", 1.5f},
                                         AmountCase{"PlayerMissingCell", DamageType::PlayerExplosion, "", 1.0f},
                                         AmountCase{"AllNotScaled", DamageType::AllExplosion, "1.5", 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EffectCase {
  std::int32_t itemType;
  const char* effect;  // empty: none
};

class BlastEffectTest : public AreaDamageTest, public testing::WithParamInterface<EffectCase> {};

TEST_P(BlastEffectTest, TheItemTypeChoosesTheEffectWhichGoesBackAfterFiveSeconds) {
  const EffectCase& c = GetParam();
  EXPECT_EQ(Explosion::EffectOf(c.itemType), c.effect);
  engine::Object* enemy = Target("enemy", Layers::Enemy(), {1, 0, 0});
  const size_t bangs = engine::AudioOutput::CountOf("fight_bomb");
  Blow(Bomb({0, 0, 0}), DamageType::PlayerExplosion, Item(c.itemType, 5, 10, 10));
  EXPECT_EQ(Hits(enemy).taken.size(), 1u);  // with or without an effect the blast hurts
  const bool effect = *c.effect != 0;
  if (effect) {
    EXPECT_EQ(Spawned(c.effect), 1);
  }
  EXPECT_EQ(engine::AudioOutput::CountOf("fight_bomb") - bangs, effect ? 1u : 0u);
  StepFor(5.1);
  if (effect) {
    EXPECT_EQ(Spawned(c.effect), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, BlastEffectTest,
                         testing::Values(EffectCase{1, ResoucesLoading::OIL_BOMB}, EffectCase{5, ResoucesLoading::OIL_BOMB},
                                         EffectCase{2, ResoucesLoading::RPG_BOMB}, EffectCase{3, ResoucesLoading::RPG_BOMB},
                                         EffectCase{9, ResoucesLoading::AVATAR_BOMBEFFECT}, EffectCase{8, ""},
                                         EffectCase{10, ""}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.itemType); });

// ---- crates ------------------------------------------------------------------

class CrateTest : public AreaDamageTest {
 protected:
  // An oil drum (item 451) on the crate layer, built as a template is.
  engine::Object* Crate(const std::string& name, const glm::vec3& at) {
    auto d = engine::Value::ParseJson(R"({"name": "crate", "layer": 13, "components": [
        {"type": "MeshRenderer"}, {"type": "SphereCollider", "fields": {"radius": 0.4}},
        {"type": "Explosion"}, {"type": "SimpleDamage", "fields": {"m_itemId": "451"}}]})");
    engine::World::Get().scenes().AddTemplate("test/Crate", *d);
    engine::Object* o = engine::Resources::Instantiate("test/Crate", at, glm::quat(1, 0, 0, 0));
    o->SetName(name);
    engine::Physics::SyncTransforms();
    return o;
  }
  static void Shoot(engine::Object* target) {
    DamageInfo shot(nullptr, DamageType::PlayerBullet, nullptr, 0);
    engine::Collider* c = target->GetComponent<engine::Collider>();
    shot.SetHit(Hit{engine::Handle<engine::Collider>(c), target->transform().position(), {0, 0, 1}});
    GlobalEventRegistry::SendTarget(target, EventName::DAMAGE, shot);
  }
};

TEST_F(CrateTest, AShotCrateExplodesAsOilThatHurtsEnemiesOnlyAndNoOtherCrate) {
  engine::Object* crate = Crate("crate", {0, 0, 0});
  engine::Object* neighbour = Crate("neighbour", {2, 0, 0});
  engine::Object* enemy = Target("enemy", Layers::Enemy(), {0, 0, 2});
  engine::Object* player = Target("player", Layers::Police(), {0, 0, -2});
  SimpleDamage* prop = crate->GetComponent<SimpleDamage>();
  ASSERT_FLOAT_EQ(prop->m_MaxHealth, 50);
  int shots = 0;
  while (!prop->isDie() && shots < 100) {
    Shoot(crate);
    ++shots;
  }
  ASSERT_TRUE(prop->isDie());
  EXPECT_GE(shots, 10);  // 1 to 5 a shot
  EXPECT_EQ(stats_.crates, 1);
  ASSERT_EQ(Hits(enemy).taken.size(), 1u);
  EXPECT_EQ(Hits(enemy).taken[0].type, DamageType::OilExplosion);
  EXPECT_GE(Hits(enemy).taken[0].amount, 300);
  EXPECT_TRUE(Hits(player).taken.empty());
  EXPECT_FLOAT_EQ(neighbour->GetComponent<SimpleDamage>()->m_CurrentHealth, 50);
  EXPECT_FALSE(crate->GetComponent<engine::Renderer>()->enabled());
  EXPECT_FALSE(crate->GetComponent<engine::Collider>()->enabled());
  Shoot(crate);  // a broken crate takes nothing more
  EXPECT_EQ(stats_.crates, 1);
  EXPECT_EQ(Hits(enemy).taken.size(), 1u);
  // A new level makes it whole.
  GlobalEventRegistry::Send(EventName::NEWLEVEL);
  EXPECT_FALSE(prop->isDie());
  EXPECT_TRUE(crate->GetComponent<engine::Renderer>()->enabled());
  EXPECT_TRUE(crate->GetComponent<engine::Collider>()->enabled());
}

TEST_F(CrateTest, APropOffTheCrateLayerBreaksWithoutABlast) {
  engine::Object* crate = Crate("barrel", {0, 0, 0});
  crate->SetLayer(0);
  engine::Object* enemy = Target("enemy", Layers::Enemy(), {0, 0, 2});
  DamageInfo big(nullptr, DamageType::PlayerExplosion, nullptr, 1000);
  GlobalEventRegistry::SendTarget(crate, EventName::DAMAGE, big);
  EXPECT_TRUE(crate->GetComponent<SimpleDamage>()->isDie());
  EXPECT_EQ(stats_.crates, 0);
  EXPECT_TRUE(Hits(enemy).taken.empty());
}

// ---- cover pieces ------------------------------------------------------------

// barrier (or blindage) / <cover> (BlindageHP, audio) / break_1 .. break_4 and the smoke.
class CoverTest : public AreaDamageTest {
 protected:
  template <class Piece>
  engine::Object* Cover(const std::string& side, const std::string& cover) {
    engine::Object* parent = engine::Object::Create(side);
    engine::Object* c = engine::Object::Create(cover, parent);
    c->AddComponent<BlindageHP>()->MaxHp(40);
    c->AddComponent<engine::AudioSource>();
    engine::Object* smoke = engine::Object::Create("ef_yanti_posui", c);
    smoke->AddComponent<engine::ParticleSystem>();
    for (int i = 1; i <= 4; ++i) {
      engine::Object* piece = engine::Object::Create("break_" + std::to_string(i), c);
      piece->transform().SetLocalPosition({static_cast<float>(i), 0, 0});
      piece->AddComponent<engine::BoxCollider>();
      piece->AddComponent<Piece>();
    }
    Step(1);  // the pieces take their hit points on their first frame
    return c;
  }
  static void Hit(engine::Object* piece, DamageType type, engine::Component* source, float amount = 0) {
    DamageInfo d(source, type, nullptr, amount);
    GlobalEventRegistry::SendTarget(piece, EventName::DAMAGE, d);
  }
  static bool Shown(engine::Object* cover, int i) {
    return cover->FindChild("break_" + std::to_string(i))->activeSelf();
  }
};

struct ChipCase {
  const char* name;
  const char* cover;
  DamageType type;
  bool chips;
};

class PieceChipTest : public CoverTest, public testing::WithParamInterface<ChipCase> {};

TEST_P(PieceChipTest, OnlyEnemyBulletsChipTheStoneBarrierAndOnlyThePlayersSideTheRest) {
  const ChipCase& c = GetParam();
  engine::Object* cover = Cover<BlindageDamage>("barrier", c.cover);
  auto* piece = cover->FindChild("break_1")->GetComponent<BlindageDamage>();
  ASSERT_FLOAT_EQ(piece->CurrentHp(), 40);
  Hit(piece->object(), c.type, nullptr);
  EXPECT_EQ(piece->CurrentHp() < 40, c.chips);
}

INSTANTIATE_TEST_SUITE_P(
    Bullets, PieceChipTest,
    testing::Values(ChipCase{"PlayerOnCover", "blindage_1", DamageType::PlayerBullet, true},
                    ChipCase{"PartnerOnCover", "blindage_1", DamageType::PartnerBullet, true},
                    ChipCase{"EnemyOnCover", "blindage_1", DamageType::EnemyBullet, false},
                    ChipCase{"BlastOnCover", "blindage_1", DamageType::PlayerExplosion, false},
                    ChipCase{"EnemyOnStone", "barrier_shiTou", DamageType::EnemyBullet, true},
                    ChipCase{"PlayerOnStone", "barrier_shiTou", DamageType::PlayerBullet, false},
                    ChipCase{"PartnerOnStone", "barrier_shiTou", DamageType::PartnerBullet, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoverTest, PiecesBreakInPairsAndANewLevelRestoresThemWithTheLevelsHitPoints) {
  engine::Object* cover = Cover<BlindageDamage>("barrier", "blindage_1");
  const size_t broken = engine::AudioOutput::CountOf("fight_stone_broken");
  int guides = 0;
  GlobalEventRegistry::Register<int>("GUIDE_START", EventOwner(this), MethodTag("guide"), [&](int step) {
    if (step == 13) ++guides;
  });
  engine::Object* smoke = cover->FindChild("ef_yanti_posui");
  // Breaking break_2 hides nothing else.
  Hit(cover->FindChild("break_2"), DamageType::PartnerBullet, nullptr);
  EXPECT_TRUE(Shown(cover, 2));
  while (Shown(cover, 2)) Hit(cover->FindChild("break_2"), DamageType::PlayerBullet, nullptr);
  EXPECT_TRUE(Shown(cover, 1));
  EXPECT_TRUE(Shown(cover, 3));
  EXPECT_EQ(guides, 1);
  EXPECT_TRUE(smoke->GetComponent<engine::ParticleSystem>()->isPlaying());
  // Breaking break_3 hides break_4 too.
  while (Shown(cover, 3)) Hit(cover->FindChild("break_3"), DamageType::PlayerBullet, nullptr);
  EXPECT_FALSE(Shown(cover, 4));
  EXPECT_TRUE(Shown(cover, 1));
  EXPECT_EQ(guides, 2);
  EXPECT_EQ(engine::AudioOutput::CountOf("fight_stone_broken") - broken, 2u);
  // The level gives a player cover 1000 hit points and shows every piece again.
  GlobalEventRegistry::Send(EventName::NEWLEVEL);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_TRUE(Shown(cover, i)) << i;
    EXPECT_FLOAT_EQ(cover->FindChild("break_" + std::to_string(i))->GetComponent<BlindageDamage>()->CurrentHp(), 1000);
  }
}

TEST_F(CoverTest, AnEnemyCoverTakesTheEnemyHitPointsAndAnyOtherKeepsItsOwn) {
  engine::Object* enemyCover = Cover<BlindageDamage>("blindage", "cover_e");
  engine::Object* other = Cover<BlindageDamage>("elsewhere", "cover_o");
  GlobalEventRegistry::Send(EventName::NEWLEVEL);
  EXPECT_FLOAT_EQ(enemyCover->GetComponent<BlindageHP>()->MaxHp(), 30);
  EXPECT_FLOAT_EQ(other->GetComponent<BlindageHP>()->MaxHp(), 40);
}

// An enemy whose gun is a plain weapon record.
class Gunner : public engine::Component, public EnemyAttacker {
 public:
  WeaponData weapon;
  WeaponData* AttackerWeapon() override { return &weapon; }
  float AttackerAtk() const override { return 0; }
  const std::string& AttackerGuidFire() const override { return guid; }
  std::string guid = "-1";
};

TEST_F(CoverTest, TurretPiecesIgnoreTurretBulletsAndTakeOneToFiveFromAWeakGun) {
  engine::Object* stone = Cover<CannonDamage>("barrier", "barrier_shiTou");
  engine::Object* gunner = engine::Object::Create("gunner");
  auto* gun = gunner->AddComponent<Gunner>();
  gun->weapon.Weapon_fire_power(0.5f);
  gun->weapon.Weapon_crit(0);
  auto* piece = stone->FindChild("break_1")->GetComponent<CannonDamage>();
  ASSERT_FLOAT_EQ(piece->m_currentHp, 40);
  Hit(piece->object(), DamageType::PartnerBullet, nullptr);
  Hit(piece->object(), DamageType::PlayerBullet, nullptr);
  EXPECT_FLOAT_EQ(piece->m_currentHp, 40);
  std::set<int> losses;
  for (int i = 0; i < 200; ++i) {
    DamageInfo d(gun, DamageType::EnemyBullet, nullptr, 0);
    const float loss = CannonDamage::Loss(d);
    EXPECT_GE(loss, 1);
    EXPECT_LE(loss, 5);
    losses.insert(static_cast<int>(loss));
  }
  EXPECT_EQ(losses.size(), 5u);
  // A hit that leaves the piece whole sounds 0.25 s later.
  const size_t before = engine::AudioOutput::CountOf("hit_cover1") + engine::AudioOutput::CountOf("hit_cover2");
  Hit(piece->object(), DamageType::EnemyBullet, gun);
  EXPECT_LT(piece->m_currentHp, 40);
  StepFor(0.2);
  EXPECT_EQ(engine::AudioOutput::CountOf("hit_cover1") + engine::AudioOutput::CountOf("hit_cover2"), before);
  StepFor(0.1);
  EXPECT_EQ(engine::AudioOutput::CountOf("hit_cover1") + engine::AudioOutput::CountOf("hit_cover2"), before + 1);
}

TEST_F(CoverTest, ATurretPieceLeftAtExactlyZeroBreaksAndTakesItsPartner) {
  engine::Object* cover = Cover<CannonDamage>("barrier", "barrier_shiTou");
  engine::Object* gunner = engine::Object::Create("gunner");
  auto* gun = gunner->AddComponent<Gunner>();
  gun->weapon.Weapon_fire_power(0.5f);
  auto* piece = cover->FindChild("break_3")->GetComponent<CannonDamage>();
  // Find a seed whose first loss is known, then leave exactly that much.
  engine::Random::InitState(99);
  const float loss = CannonDamage::Loss(DamageInfo(gun, DamageType::EnemyBullet, nullptr, 0));
  engine::Random::InitState(99);
  piece->m_currentHp = loss;
  Hit(piece->object(), DamageType::EnemyBullet, gun);
  EXPECT_FLOAT_EQ(piece->m_currentHp, 0);
  EXPECT_FALSE(Shown(cover, 3));
  EXPECT_FALSE(Shown(cover, 4));
  EXPECT_TRUE(Shown(cover, 1));
}

// ---- burning -----------------------------------------------------------------

class BurnTest : public AreaDamageTest {
 protected:
  void SetUp() override {
    AreaDamageTest::SetUp();
    config::CSVReader& skills = config::ConfigManager::GetCsvData("boss_skill");
    skills.Clear();
    skills.LoadText("boss_skill", "boss skills\nID,skill_type,param_1,param_2,param_3\n1306,14,0,0,7\n");
  }
  engine::Object* Burnable(const std::string& name, int layer, const glm::vec3& at) {
    engine::Object* o = Target(name, layer, at);
    o->AddComponent<DebufDamage>();
    return o;
  }
  static ItemUseData Venom(float time, float gap) {
    ItemUseData item = Item(10, 100, 0, 0);
    item.Item_ID("1306");
    item.Shot_time(time);
    item.Shot_gap(gap);
    return item;
  }
};

TEST_F(BurnTest, EachBurnTickCarriesItsOwnTargetsHitAndTheBurnOnlyStops) {
  engine::Object* player = Burnable("player", Layers::Police(), {1, 0, 0});
  // The hostage is a body lent out by the spawn pool.
  engine::Object* hostage = ResoucesLoading::Instance()->Instantiate(ResoucesLoading::ENEMY_SCANE_PLATE, {-1, 0, 0},
                                                                      glm::quat(1, 0, 0, 0));
  hostage->SetLayer(Layers::People());
  hostage->AddComponent<RecordingReceiver>();
  hostage->AddComponent<DebufDamage>();
  engine::Object* body = engine::Object::Create("hostage_body", hostage);
  body->SetLayer(Layers::People());
  body->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
  ColliderCache::Instance().Add(body, hostage);
  Blow(Bomb({0, 0, 0}), DamageType::ZombieExplosion, Venom(3, 1));
  ASSERT_EQ(Hits(player).taken.size(), 1u);
  ASSERT_EQ(Hits(hostage).taken.size(), 1u);
  EXPECT_FLOAT_EQ(Hits(player).taken[0].amount, 0);  // the blast itself is of raw amount 0
  auto* burn = player->GetComponent<DebufDamage>();
  ASSERT_TRUE(burn->IsBurnning());
  EXPECT_FLOAT_EQ(burn->KeptDamage().DamageF(), 7);
  StepFor(3.5);
  EXPECT_FALSE(burn->IsBurnning());
  for (engine::Object* o : {player, hostage}) {
    const auto& taken = Hits(o).taken;
    ASSERT_EQ(taken.size(), 1u + 3u) << o->name();  // the blast, then ticks at 0, 1 and 2 s
    for (size_t i = 1; i < taken.size(); ++i) {
      EXPECT_EQ(taken[i].collider.get(), o == player ? player->children()[0] : body) << o->name() << " tick " << i;
      EXPECT_FLOAT_EQ(taken[i].amount, 7);
    }
    // The burning character stays where it is, in the fight.
    EXPECT_TRUE(o->activeSelf());
    EXPECT_NE(o->transform().position(), glm::vec3(-500, -500, -500));
  }
  EXPECT_TRUE(ResoucesLoading::Instance()->pool()->IsSpawned(hostage));
}

TEST_F(BurnTest, OnlyAZombieBlastSetsACharacterAlight) {
  engine::Object* player = Burnable("player", Layers::Police(), {1, 0, 0});
  Blow(Bomb({0, 0, 0}), DamageType::AllExplosion, Venom(3, 1));
  EXPECT_FALSE(player->GetComponent<DebufDamage>()->IsBurnning());
  StepFor(1.5);
  EXPECT_EQ(Hits(player).taken.size(), 1u);
}

}  // namespace
