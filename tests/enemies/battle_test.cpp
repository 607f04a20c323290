// The first headless battle on "PlayScene_1": the level's sheet releases its
// waves, the player's shots kill by ray, enemies fire back; the damage
// formula and the drop roll as tables of cases.
#include "enemies/battle_fixture.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <set>

#include "combat/services/battle_services.h"
#include "config/csv_reader.h"
#include "combat/ui/battle_ui_manager.h"
#include "enemies/weapons/enemy_weapons.h"
#include "framework/ui/ui_names.h"
#include "support/installed_fake.h"

namespace {

using testing_support::BattleTest;

TEST_F(BattleTest, EveryRowOfTheSheetHasAHiddenBodyBeforeTheFirstArrival) {
  EXPECT_EQ(spawner_->m_allenemys.size(), 5u);
  EXPECT_TRUE(spawner_->m_enemys.empty());
  for (auto& [key, h] : spawner_->m_allenemys) {
    ASSERT_TRUE(h.get()) << key;
    EXPECT_FALSE(h->m_loaded);
    EXPECT_EQ(h->object()->layer(), Layers::Enemy());
  }
  EXPECT_EQ(spawner_->m_waveCount[1], 3);
  EXPECT_EQ(spawner_->m_waveCount[2], 2);
  // The battle HUD opened with the spawner.
  EXPECT_EQ(screens_, (std::vector<std::pair<std::string, int>>{{UINames::BATTLE_UI.key, 1}}));
}

TEST_F(BattleTest, ShotsKillTheWavesAndTheLastDeathWinsOnce) {
  Arrive();
  EXPECT_EQ(spawner_->m_enemys.size(), 3u);  // rows 1-3: wave 1, one group
  StepFor(1.2);                               // the last of them activates after 1 s
  for (EnemyModel* m : Live()) EXPECT_TRUE(m->m_loaded);
  int heads = 0, kills = 0;
  GlobalEventRegistry::Register(EventName::ENEMYDEAD_SHOW, EventOwner(this), MethodTag("show"),
                                [&](engine::Handle<EnemyModel>, int head) { heads += head; ++kills; });
  // Shoot whoever stands until the sheet is done.
  for (int guard = 0; guard < 4000 && won_ == 0; ++guard) {
    auto live = Live();
    EnemyModel* target = nullptr;
    for (EnemyModel* m : live)
      if (m->m_loaded && m->Enemy_CurrentHp() > 0) target = m;
    if (target) FireAt(Head(target));
    data_->Hero_CurHP(data_->HeroData1()->GetHeroMaxHP());  // the player outlives the test
    Step(3);
  }
  EXPECT_EQ(won_, 1);
  EXPECT_EQ(kills, 5);
  EXPECT_GE(heads, 1);  // shots at heads, some of them head shots
  EXPECT_TRUE(spawner_->m_enemys.empty());
  EXPECT_EQ(EnemyBornManager::LastWave(), 2);
  GlobalEventRegistry::Send(EventName::ENEMYDEAD, spawner_->m_allenemys.begin()->second);
  EXPECT_EQ(won_, 1);  // a repeated death changes nothing
}

TEST_F(BattleTest, TheSecondWaveWaitsForItsThreshold) {
  Arrive();
  StepFor(1.2);
  auto live = Live();
  ASSERT_EQ(live.size(), 3u);
  const DamageInfo fire(nullptr, DamageType::EnemyFireGround, nullptr, 0);
  // A death by fire leaves the list like any other.
  live[0]->Dead(3, fire);
  EXPECT_EQ(spawner_->m_enemys.size(), 2u);  // alive 2 > 1: rows 4-5 wait
  live[1]->Dead(3, fire);
  EXPECT_EQ(spawner_->m_enemys.size(), 3u);  // alive 1 <= 1, left 0 <= 1: rows 4 and 5 together
  EXPECT_EQ(spawner_->m_currentEnemyCount, 4);
  StepFor(2.5);
  for (EnemyModel* m : Live()) m->Dead(3, fire);
  EXPECT_EQ(won_, 1);
}

// The first endless sheet: two soldiers of wave 1, then a zombie (threshold
// 2) and a bomb zombie (threshold 1) of wave 2, then a sniper of wave 3. The
// first death meets both wave-2 thresholds, yet releases only the zombie.
TEST_F(BattleTest, ADeathReleasesAtMostTheNextGroup) {
  StartEndless();
  const config::CSVReader& sheet = *spawner_->m_levelData;
  ASSERT_EQ(sheet.num(), 5);
  spawner_->FirstArrived();
  StepFor(1.2);
  ASSERT_EQ(spawner_->m_enemys.size(), 2u);
  const DamageInfo boom(nullptr, DamageType::PlayerExplosion, nullptr, 100000);
  struct Death {
    const char* who;       // the enemy that falls
    int released;          // the last released row after it
    std::set<std::string> standing;  // the enemies then in the fight
  };
  const Death deaths[] = {
      {"1001", 2, {"1002", "1009"}},
      {"1002", 3, {"1009", "1010"}},
      {"1009", 4, {"1010", "1003"}},
  };
  for (const Death& d : deaths) {
    EnemyModel* victim = nullptr;
    for (EnemyModel* m : Live())
      if (m->enemy_ID == d.who) victim = m;
    ASSERT_NE(victim, nullptr) << d.who;
    victim->Dead(3, boom);
    EXPECT_EQ(spawner_->m_currentEnemyCount, d.released) << d.who;
    std::set<std::string> standing;
    for (EnemyModel* m : Live()) standing.insert(m->enemy_ID);
    EXPECT_EQ(standing, d.standing) << d.who;
    StepFor(2.5);
  }
}

TEST_F(BattleTest, EnemiesShootThePlayerAndCanKillHim) {
  Arrive();
  const int full = data_->Hero_CurHP();
  float lastProgress = -1;
  int hits = 0;
  GlobalEventRegistry::Register(EventName::UPDATEPROGRESS, EventOwner(this), MethodTag("hp"),
                                [&](float hp) { lastProgress = hp; });
  GlobalEventRegistry::Register(EventName::ENEMYHITPLAYER, EventOwner(this), MethodTag("hit"),
                                [&](engine::Handle<engine::Object>) { ++hits; });
  // The guns spread: some shots miss.
  for (int i = 0; i < 60 * 30 && hits == 0; ++i) Step();
  ASSERT_GT(hits, 0);
  EXPECT_LT(data_->Hero_CurHP(), full);
  EXPECT_EQ(lastProgress, static_cast<float>(data_->Hero_CurHP()));
  data_->ChangeHp(3 - data_->Hero_CurHP());
  ASSERT_EQ(data_->Hero_CurHP(), 3);
  const int before = hits;
  for (int i = 0; i < 60 * 60 && hits == before; ++i) Step();
  EXPECT_EQ(data_->Hero_CurHP(), 0);
  EXPECT_EQ(lastProgress, 0.0f);
}

TEST_F(BattleTest, AShotPast200UnitsMissesThoughTheAimRayReaches600) {
  Arrive();
  StepFor(1.2);
  EnemyModel* m = Live().front();
  const float hp = m->Enemy_CurrentHp();
  // Move the enemy 250 units down the line of fire.
  const glm::vec3 from = gun_->transform().position();
  const glm::vec3 dir = glm::normalize(Head(m) - from);
  m->transform().SetPosition(m->transform().position() + dir * 250.0f);
  engine::Physics::SyncTransforms();
  auto* shoot = engine::Object::FindByName("Main Camera")->GetComponent<Shoot>();
  gun_->transform().LookAt(Head(m));
  EXPECT_NEAR(glm::length(shoot->GetTargetPosition(gun_->transform()) - from), glm::length(Head(m) - from), 0.5f);
  FireAt(Head(m));
  EXPECT_EQ(m->Enemy_CurrentHp(), hp);
}

TEST_F(BattleTest, EndlessModeBuildsTheNextSheetTwoSecondsAfterTheLastDeath) {
  StartEndless();
  ASSERT_GT(spawner_->m_levelData->num(), 0);
  const int before = Seen("newLevel");
  spawner_->FirstArrived();
  KillTheSheet();
  ASSERT_TRUE(spawner_->m_enemys.empty());
  EXPECT_EQ(won_, 0);
  StepFor(1.9);
  EXPECT_EQ(Seen("newLevel"), before);
  StepFor(0.2);
  EXPECT_EQ(Seen("newLevel"), before + 1);
  EXPECT_EQ(spawner_->m_level_count, 2);
  EXPECT_EQ(PlayerDataManager::GetInstance().m_IsGameOver, false);
  EXPECT_GE(engine::Prefs::GetInt("maxInfinite"), 2);
}

// The input mask goes up at the mask level that the player's next arrival
// takes down again.
TEST_F(BattleTest, EndlessModeShowsTheInputMaskAtTheCommonLevelAfterTheLastDeath) {
  struct RecordingHud final : combat::BattleHud {
    std::vector<std::pair<bool, std::int32_t>> masks;
    void HideEventMask(bool hide, std::int32_t type) override { masks.emplace_back(hide, type); }
    void SetTouchEnable(bool) override {}
  } hud;
  combat::Services::Instance().hud = &hud;
  StartEndless();
  spawner_->FirstArrived();
  KillTheSheet();
  combat::Services::Instance().hud = nullptr;
  ASSERT_FALSE(hud.masks.empty());
  EXPECT_EQ(hud.masks.back(), std::make_pair(false, BattleUIManager::E_commom));
}

// ---- the damage formula --------------------------------------------------------

struct FormulaCase {
  const char* name;
  DamageType type;
  const char* part;  // "head", "torso", "legs"
  float firePower;
  float crit;        // 0 never, 2 always
  float raw;
  float base;        // before the 0..2 of bullets
  int iscrit;
  bool bullet;
  bool special = false;  // a special clip of fixed 20 and percent 0.5 is loaded
};

class FormulaTest : public BattleTest, public testing::WithParamInterface<FormulaCase> {};

TEST_P(FormulaTest, AttackBySideDefenceByPartCritAndHeadShot) {
  const FormulaCase& c = GetParam();
  Arrive();
  StepFor(1.2);
  EnemyModel* m = Live().front();  // enemy_def 10: head 5, torso 10, limbs 12
  HeroWeaponData* w = data_->WeaponData();
  w->Weapon_fire_power(c.firePower);
  // A total of 0 is recomputed from the row: the row's chance goes too, so
  // that "never" does not depend on the random draws.
  w->crit = c.crit;
  w->crit_add = 0;
  w->Weapon_crit(c.crit);
  w->headshot_damage = 2;
  w->crit_damage = 1.5f;
  w->m_bulletItem.fixed_damage = 20;
  w->m_bulletItem.Percent_damage = 0.5f;
  w->m_IsLoadSpecialBullet = c.special;
  data_->HeroData1()->hero_total_wpn = 0;
  engine::Object* part = m->object()->FindChild(c.part);
  ASSERT_NE(part, nullptr);
  const DamageInfo d(data_, c.type, nullptr, c.raw);
  d.SetHit(Hit{engine::Handle<engine::Collider>(part->GetComponent<engine::Collider>()), part->transform().position(), {0, 0, -1}});
  for (int i = 0; i < 20; ++i) {
    BattleUtil::AttackStu stu;
    DamageHandler::GetDamage(d, stu);
    EXPECT_EQ(stu.Iscrit, c.iscrit);
    if (c.bullet) {
      EXPECT_GE(d.DamageF(), c.base);
      EXPECT_LE(d.DamageF(), c.base + 2);
      EXPECT_EQ(d.DamageF(), std::floor(d.DamageF()));
    } else {
      EXPECT_EQ(d.DamageF(), c.base);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaTest,
    testing::Values(FormulaCase{"HeadShot", DamageType::PlayerBullet, "head", 30, 0, 0, 50, 2, true},
                    FormulaCase{"CritOnTheTorso", DamageType::PlayerBullet, "torso", 30, 2, 0, 30, 1, true},
                    FormulaCase{"LimbBelowDefenceDealsTheMinimum", DamageType::PlayerBullet, "legs", 10, 0, 0, 1, 0, true},
                    FormulaCase{"CritHeadShot", DamageType::PlayerBullet, "head", 10, 2, 0, 15, 2, true},
                    FormulaCase{"ExplosionIgnoresDefence", DamageType::PlayerExplosion, "head", 30, 0, 80, 80, 3, false},
                    FormulaCase{"SpecialBulletAddsFixedAndPercent", DamageType::PlayerBullet, "torso", 30, 0, 0, 55, 0, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleTest, EnemyBulletsMeetThePlayersBodyDefence) {
  Arrive();
  StepFor(1.2);
  EnemyModel* m = Live().front();
  m->GetWeaponData()->Weapon_fire_power(25);
  m->GetWeaponData()->Weapon_crit(0);
  HeroData* hero = data_->HeroData1();
  hero->hero_cur_def_body = 5;
  hero->hero_total_def = 2;
  engine::Object* body = police_->FindChild("PoliceBody");
  const DamageInfo d(m, DamageType::EnemyBullet, nullptr, 0);
  d.SetHit(Hit{engine::Handle<engine::Collider>(body->GetComponent<engine::Collider>()), body->transform().position(), {}});
  BattleUtil::AttackStu stu;
  DamageHandler::GetDamage(d, stu);
  EXPECT_GE(d.DamageF(), 15);
  EXPECT_LE(d.DamageF(), 17);
  EXPECT_EQ(stu.Iscrit, 0);
}

// ---- drops -------------------------------------------------------------------

struct DropCase {
  const char* row;
  float r;
  DropItem drop;
};

TEST(DropRoll, BoundariesNegativeCountsAndFallbacks) {
  engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
  const DropCase cases[] = {
      {"1", 0.0f, {5001, 20}}, {"1", 0.29f, {5001, 20}}, {"1", 0.30f, {401, 1}}, {"1", 0.999f, {401, 1}},
      {"2", 0.95f, {501, 0}},  // drop_nub -5 becomes 0
      {"-1", 0.5f, {9999, 0}}, {"unknown", 0.5f, {0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(RollDrop(c.row, c.r), c.drop) << c.row << " " << c.r;
}

TEST_F(BattleTest, CountersCountTheirOwnKindOnly) {
  auto* root = engine::Object::Create("drops");
  auto* kills = root->AddComponent<DropItemHandle>();
  kills->type = 5001;
  auto* heads = root->AddComponent<DropItemHandle>();
  heads->type = 5002;
  GlobalEventRegistry::Send(EventName::DROPITEM, DropItem(9999, 0));
  GlobalEventRegistry::Send(EventName::DROPITEM, DropItem(5002, 1));
  GlobalEventRegistry::Send(EventName::DROPITEM, DropItem(5001, 1));
  GlobalEventRegistry::Send(EventName::DROPITEM, DropItem(8888, 3));  // no diamond counter on screen
  auto& counts = DropItemDataManger::Instance();
  EXPECT_EQ(counts.GetDropItemNumByType(5001), 1);
  EXPECT_EQ(counts.GetDropItemNumByType(5002), 1);
  EXPECT_EQ(counts.GetDropItemNumByType(8888), 0);
  EXPECT_EQ(counts.GetDropRealItemNumByType(5002), 1);
  EXPECT_EQ(counts.GetDropRealItemNumByType(9999), 0);
}

// ---- guns and decals -------------------------------------------------------------

TEST_F(BattleTest, TheDecalListsKeepTheNewestFiveAndBothClear) {
  auto& decals = DecalManager::Instance();
  auto* pool = ResoucesLoading::Instance();
  std::vector<engine::Object*> made;
  for (int i = 0; i < 6; ++i) made.push_back(pool->Instantiate(ResoucesLoading::PLAYER_BULLET));
  for (auto* o : made) decals.Add(o);
  decals.Add(made.back());
  EXPECT_EQ(decals.decalCount(), 5u);
  EXPECT_FALSE(pool->pool()->IsSpawned(made.front()));
  for (int i = 0; i < 3; ++i) decals.AddEffect(pool->Instantiate(ResoucesLoading::EF_DIMIAN));
  decals.Clear();
  EXPECT_EQ(decals.decalCount(), 0u);
  EXPECT_EQ(decals.effectCount(), 0u);
}

TEST_F(BattleTest, AWeaponChangeReplacesTheEffectObjects) {
  auto* shoot = engine::Object::FindByName("Main Camera")->GetComponent<Shoot>();
  data_->WeaponData()->spark_type = 2;
  shoot->InitByData();
  engine::Handle<engine::Object> line = shoot->m_line, streak = shoot->m_Whiteline;
  ASSERT_TRUE(line.get() && streak.get());
  shoot->InitByData();
  Step();
  EXPECT_FALSE(line.get());  // the old ones are gone
  EXPECT_FALSE(streak.get());
  EXPECT_TRUE(shoot->m_line.get() && shoot->m_Whiteline.get());
}

TEST_F(BattleTest, TheLaserFanTakesTurnsByIndex) {
  auto* o = engine::Object::Create("beam");
  auto* scope = o->AddComponent<LaserScope>();
  scope->m_number = 1;
  int on = 0;
  for (int n = 0; n < 200; ++n) {
    scope->SetLine(false);
    scope->Shoot(0);  // (0 - 1) % 5 is -1: never
    EXPECT_FALSE(scope->LineOn());
    scope->Shoot(3);  // not its turn
    EXPECT_FALSE(scope->LineOn());
    scope->Shoot(7);  // its turn: 49 in 99
    on += scope->LineOn();
  }
  EXPECT_GT(on, 60);
  EXPECT_LT(on, 140);
  scope->Shoot(-1);
  EXPECT_FALSE(scope->LineOn());
}

}  // namespace

namespace {

// A kill camera that takes the last shot and answers later.
class AnsweringCamera final : public LastBulletCamera {
 public:
  bool WillPlay() override { return true; }
};

TEST_F(BattleTest, TheLastEnemyWaitsForTheKillCameraWhenOneAnswers) {
  AnsweringCamera camera;
  testing_support::InstallFake<LastBulletCamera>(camera);
  std::any message;
  GlobalEventRegistry::Register(EventName::BULLETTARGET, EventOwner(this), MethodTag("target"),
                                [&](const std::any& m) { message = m; });
  Arrive();
  StepFor(3.0);
  const DamageInfo fire(nullptr, DamageType::EnemyFireGround, nullptr, 0);
  for (int round = 0; round < 5 && spawner_->m_enemys.size() > 1; ++round) {
    auto live = Live();
    for (size_t i = 0; i + 1 < live.size() || (i < live.size() && spawner_->m_currentEnemyCount < 4); ++i)
      live[i]->Dead(3, fire);
    StepFor(2.5);
  }
  ASSERT_EQ(spawner_->m_enemys.size(), 1u);
  EnemyModel* last = Live().front();
  last->Enemy_CurrentHp(1);
  data_->WeaponData()->Weapon_fire_power(100000);
  FireAt(Head(last));
  EXPECT_EQ(last->Enemy_CurrentHp(), 0);
  EXPECT_EQ(won_, 0);  // the camera plays first
  ASSERT_TRUE(message.has_value());
  GlobalEventRegistry::SendTarget(last->object(), EventName::LASTBULLETEND, message);
  EXPECT_EQ(won_, 1);
  engine::Context::Current().Uninstall<LastBulletCamera>();
}

// Every campaign sheet names enemies whose bodies are pooled and whose drops exist.
TEST(LevelSheets, NameEnemiesTemplatesAndDropsThatExist) {
  engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
  auto enemy = testing_support::ShippedTable("enemy");
  auto prefabs = testing_support::ShippedTable("PREFEB_CONFIG");
  auto drop = testing_support::ShippedTable("drop");
  auto level = testing_support::ShippedTable("level");
  ASSERT_TRUE(enemy && prefabs && drop && level);
  std::set<std::string> pooled;
  for (int i = 0; i < prefabs->num(); ++i) pooled.insert(prefabs->get(i, "name").value_or(""));
  for (int n = 1; n <= level->num(); ++n) {
    auto sheet = testing_support::ShippedTable("level_" + std::to_string(n));
    ASSERT_TRUE(sheet) << "level_" << n;
    ASSERT_GT(sheet->num(), 0) << "level_" << n;
    for (int r = 0; r < sheet->num(); ++r) {
      const std::string id = sheet->get(r, "enemy_ID").value_or("");
      const std::string model = enemy->getById(id, "enemy_model").value_or("-1");
      ASSERT_NE(model, "-1") << "level_" << n << " row " << r << " enemy " << id;
      EXPECT_TRUE(pooled.count("enemy" + model)) << model;
      EXPECT_TRUE(engine::Resources::Exists("prefabs/enemy" + model)) << model;
      const std::string d = enemy->getById(id, "drop_ID").value_or("-1");
      if (d != "-1") {
        EXPECT_NE(drop->getById(d, "drop_ID1"), "-1") << "drop " << d;
      }
    }
  }
}

}  // namespace

namespace {

// A fire bomb lobbed at an enemy: its burning patch kills, and the spawner
// counts that death like any other.
TEST_F(BattleTest, AKillByAFirePatchCountsForTheSpawner) {
  Arrive();
  StepFor(1.2);
  auto live = Live();
  ASSERT_EQ(live.size(), 3u);
  EnemyModel* victim = live[0];
  engine::Object* hand = engine::Object::Create("hand");
  auto* bomb = ResoucesLoading::Instance()->Instantiate(ResoucesLoading::ENEMYFIREBOMB)->GetComponent<FireBomb>();
  ASSERT_NE(bomb, nullptr);
  ItemUseData fire;
  fire.Item_type(8);
  fire.Item_range(0.6f);
  fire.Item_damage_lower(100000);
  fire.Item_damage_upper(100000);
  fire.Shot_time(1);
  fire.Shot_gap(0.5f);
  bomb->initFireBomb(hand, DamageType::EnemyFireGround, fire, 0.9f);
  bomb->ThrowFireBomb(Head(victim));
  StepFor(1.0);
  EXPECT_LE(victim->Enemy_CurrentHp(), 0);
  EXPECT_EQ(spawner_->m_enemys.size(), 2u);
  for (EnemyModel* m : Live()) EXPECT_NE(m, victim);
  // What the turrets choose from: the live enemies only.
  const std::vector<engine::Transform*>& active = spawner_->GetActiveEnemys();
  EXPECT_EQ(active.size(), 2u);
  EXPECT_EQ(std::count(active.begin(), active.end(), &victim->transform()), 0);
}

}  // namespace

namespace {

// The whole road of a grenade: the controller takes it from the pool into the
// hand, throws it at the sight point, and its blast hurts the enemy there once.
TEST_F(BattleTest, AGrenadeThrownByThePlayerHurtsTheEnemyWhereItLands) {
  Arrive();
  StepFor(1.2);
  auto live = Live();
  ASSERT_FALSE(live.empty());
  EnemyModel* victim = live[0];
  const float before = victim->Enemy_CurrentHp();
  const glm::vec3 at = victim->transform().position();
  GlobalEventRegistry::Register(EventName::GETSIGHTPOINT, EventOwner(this), MethodTag("sight"), [at] { return at; });
  int booms = 0;
  GlobalEventRegistry::Register(EventName::GRENADERBOOM, EventOwner(this), MethodTag("boom"), [&] { ++booms; });
  StepFor(0.6);
  GlobalEventRegistry::Send(EventName::GRENADE_AIM);
  Step(2);
  ASSERT_TRUE(ctl_->m_GrenadeObject);
  GlobalEventRegistry::Send(EventName::GRENADE_FIRE, glm::vec3(0));
  StepFor(3.0);
  EXPECT_EQ(booms, 1);
  EXPECT_LT(victim->Enemy_CurrentHp(), before);
}

// The player's shot takes an enemy where it stands at the moment of the shot:
// one that stepped aside is missed at its old place and hit at its new one,
// while the rest of the battle's colliders stayed where they were.
TEST_F(BattleTest, AShotAfterAnEnemyMovedHitsItWhereItNowStands) {
  Arrive();
  StepFor(1.2);
  EnemyModel* m = Live().front();
  const float hp = m->Enemy_CurrentHp();
  ASSERT_GT(hp, 0);
  const glm::vec3 was = Head(m);
  FireAt(was);  // a shot before the move takes everything up once
  const float afterFirst = m->Enemy_CurrentHp();
  ASSERT_LT(afterFirst, hp);
  ASSERT_GT(afterFirst, 0);
  m->transform().SetPosition(m->transform().position() + glm::vec3(2.5f, 0, 0));
  FireAt(was);
  EXPECT_EQ(m->Enemy_CurrentHp(), afterFirst) << "nothing of it is left at its old place";
  FireAt(Head(m));
  EXPECT_LT(m->Enemy_CurrentHp(), afterFirst);
}

// A body killed falls apart (its parts are thrown and fall), goes back to the
// pool and is handed out again for a later enemy of its kind: it comes whole,
// every part where it stands in the body. Before, the parts kept their fallen
// places, so a later soldier had his torso under the ground and could only be
// hit in the head.
TEST_F(BattleTest, ABodyUsedAgainAfterADeathComesWhole) {
  Arrive();
  StepFor(1.2);
  EnemyModel* m = Live().front();
  std::vector<std::pair<engine::Rigidbody*, glm::vec3>> rest;
  for (engine::Rigidbody* rb : m->object()->GetComponentsInChildren<engine::Rigidbody>(true))
    rest.emplace_back(rb, rb->transform().localPosition());
  ASSERT_FALSE(rest.empty());
  for (int i = 0; i < 200 && m->Enemy_CurrentHp() > 0; ++i) {
    FireAt(Head(m));
    Step();
  }
  ASSERT_TRUE(m->m_dead);
  StepFor(3);
  const auto moved = [&] {
    return std::any_of(rest.begin(), rest.end(), [](const auto& r) {
      return glm::distance(r.first->transform().localPosition(), r.second) > 0.5f;
    });
  };
  ASSERT_TRUE(moved()) << "the dead body fell apart";
  const std::string kind = m->enemy_ID;
  EnemyModel* again = dynamic_cast<EnemyModel*>(ResoucesLoading::Instance()->GetAndSetEnemy(kind));
  ASSERT_EQ(again, m) << "the pool hands out the body it got back";
  for (const auto& [rb, at] : rest) {
    EXPECT_LT(glm::distance(rb->transform().localPosition(), at), 1e-4f) << rb->object()->name();
    EXPECT_TRUE(rb->isKinematic) << rb->object()->name();
    EXPECT_EQ(rb->velocity, glm::vec3(0)) << rb->object()->name();
  }
}

}  // namespace

