/*
 * Checks the pool manager that hands out game objects by template name and enemy bodies by enemy
 * id. The fixture registers components, writes templates and fills the tables before a test first
 * calls Instance(), because that call reads the pool table and prebuilds the enemy bodies. Tests
 * then take objects with Instantiate or GetAndSetEnemy, give them back with Remove, and read the
 * parked and spawned counts and the body cache. A second fixture loads the table and templates of
 * the test data folder, with the enemy body rows filtered out.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "config/table_rows.h"
#include "engine/canvas_ui.h"
#include "engine/battle_components.h"
#include "framework/audio/audio_components.h"
#include "framework/pools/resouces_loading.h"
#include "support/world_fixture.h"

namespace {

// A stand-in enemy body: type and model from the table, set-up calls counted.
struct FakeEnemyBody : engine::Component, PooledEnemyBody {
  int type = 0;
  std::string model;
  std::vector<std::string> inits, sets;
  int PoolEnemyType() const override { return type; }
  std::string PoolEnemyModel() const override { return model; }
  // Type and model come from the enemy table, so a body set up for "1001" answers 1 and "m001". An
  // id whose model cell is absent gets "-1" as its model.
  void InitBody(const std::string& id) override {
    inits.push_back(id);
    type = config::tables::enemy::Instance().getIntById(id, "enemy_type");
    model = config::tables::enemy::Instance().getById(id, "enemy_model").value_or("-1");
  }
  // Records the id but leaves type and model as InitBody set them. The separate lists let a test
  // tell a freshly built body from one taken out of the cache.
  void SetBodyData(const std::string& id) override { sets.push_back(id); }
};

using Rows = std::vector<testing_support::TableRow>;

class ResoucesLoadingTest : public testing_support::WorldTest {
 protected:
  // The templates below name their component by text, so "FakeEnemyBody" has to be registered
  // before an object is built from them.
  ResoucesLoadingTest() {
    RegisterFrameworkAudioComponents();
    engine::ComponentRegistry::Register<FakeEnemyBody>("FakeEnemyBody");
    WriteTemplate("prefabs/PlayerGunBullet", R"({"name": "PlayerGunBullet"})");
    WriteTemplate("actor/enemym001", R"({"name": "body", "components": [{"type": "FakeEnemyBody"}]})");
    WriteTemplate("actor/enemym003", R"({"name": "body", "components": [{"type": "FakeEnemyBody"}]})");
    // The rows cover the edge cases of loading: a repeated name with another count, a name with no
    // template behind it, and two enemy bodies with count 0, for which a pool exists but nothing
    // is parked ahead.
    testing_support::SetRowsOf(&ResoucesLoading::PrefabTable, "PREFEB_CONFIG", "name", Rows{
        {{"name", "PlayerGunBullet"}, {"path", "prefabs/"}, {"count", "2"}},
        {{"name", "PlayerGunBullet"}, {"path", "prefabs/"}, {"count", "5"}},
        {{"name", "Missing"}, {"path", "prefabs/"}, {"count", "1"}},
        {{"name", "enemym001"}, {"path", "actor/"}, {"count", "0"}},
        {{"name", "enemym003"}, {"path", "actor/"}, {"count", "0"}},
    });
    // 1001 and 1002 share model and type, so one body can serve both ids. The template name is
    // "enemy" plus the model: m001 leads to enemym001. For m099 there is neither a template nor a
    // pool row.
    testing_support::SetTable("enemy", "enemy_ID", Rows{
        {{"enemy_ID", "1001"}, {"enemy_model", "m001"}, {"enemy_type", "1"}},
        {{"enemy_ID", "1002"}, {"enemy_model", "m001"}, {"enemy_type", "1"}},
        {{"enemy_ID", "1003"}, {"enemy_model", "m003"}, {"enemy_type", "3"}},
        {{"enemy_ID", "1099"}, {"enemy_model", "m099"}, {"enemy_type", "9"}},
    });
    // enemy_nub is the number of bodies to prebuild: two for 1001 and none for 1003, which gives
    // the cache of two that the tests start from.
    testing_support::SetTable("enemy_endless", "ID", Rows{
        {{"ID", "1"}, {"enemy_ID", "1001"}, {"enemy_nub", "2"}},
        {{"ID", "2"}, {"enemy_ID", "1003"}, {"enemy_nub", "0"}},
    });
  }
};

TEST_F(ResoucesLoadingTest, InstanceLoadsThePoolTableAndPrebuildsEndlessBodies) {
  int prepared = 0;
  // The hook has to be in place before the first Instance() call. The second call below returns
  // the same object without preparing the assets again, so the counter stays at 1.
  ResoucesLoading::ContextState().PrepareEnemyAssets = [&] { ++prepared; };
  ResoucesLoading* r = ResoucesLoading::Instance();
  ASSERT_TRUE(r);
  EXPECT_EQ(ResoucesLoading::Instance(), r);
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(r->object()->name(), "ResoucesLoading");
  EXPECT_TRUE(r->object()->persistent());
  EXPECT_EQ(engine::SpawnPools::Get("MyGame"), r->pool());
  // The repeated row is not loaded again; its second sub-pool is refused.
  EXPECT_EQ(r->pool()->parkedCount("PlayerGunBullet"), 2);
  // A failed load is remembered as a null entry: Has() answers true while Get() gives null.
  // Callers must therefore test the pointer and not rely on Has().
  EXPECT_TRUE(TemplateCache::Instance().Has("Missing"));
  EXPECT_EQ(TemplateCache::Instance().Get("Missing"), nullptr);
  EXPECT_EQ(log_.Count(engine::LogType::Error, "prefabs/Missing 找不到该预置"), 1u);
  ASSERT_EQ(r->m_modelCache.size(), 2u);
  auto* body = dynamic_cast<FakeEnemyBody*>(r->m_modelCache[0].get());
  ASSERT_TRUE(body);
  EXPECT_EQ(body->inits, std::vector<std::string>{"1001"});
  // Prebuilt bodies wait at -255 on each axis, which differs from the -500 that Remove uses for
  // objects given back.
  EXPECT_EQ(body->object()->transform().position(), glm::vec3(-255, -255, -255));
}

TEST_F(ResoucesLoadingTest, FindsTheSceneObjectBeforeCreatingOne) {
  // The object exists under the expected name before the first Instance() call, which has to adopt
  // it; a second object would fail the comparison.
  engine::Object* o = engine::Object::Create("ResoucesLoading");
  ResoucesLoading* r = ResoucesLoading::Instance();
  EXPECT_EQ(r->object(), o);
}

TEST_F(ResoucesLoadingTest, InstantiateRemoveAndReuse) {
  ResoucesLoading* r = ResoucesLoading::Instance();
  engine::Object* a = r->Instantiate(ResoucesLoading::PLAYER_BULLET, glm::vec3(1, 1, 1), glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->parent(), r->object());
  EXPECT_TRUE(a->activeInHierarchy());
  r->Remove(a);
  EXPECT_FALSE(a->activeSelf());
  // Remove does three things to a spawned object: it switches it off, moves it out of the way and
  // marks it as no longer spawned.
  EXPECT_EQ(a->transform().position(), glm::vec3(-500, -500, -500));
  EXPECT_FALSE(r->pool()->IsSpawned(a));
  r->Remove(a);  // not spawned any more: left alone
  r->Remove(nullptr);
  // This object never came from the pool, so Remove has to leave both its active flag and its
  // position alone.
  engine::Object* stranger = engine::Object::Create("stranger");
  r->Remove(stranger);
  EXPECT_TRUE(stranger->activeSelf());
  EXPECT_EQ(stranger->transform().position(), glm::vec3(0));
  // The bullet was one of the two parked objects. Instantiate built no third one, and the repeated
  // and foreign removals neither added nor destroyed any.
  EXPECT_EQ(r->pool()->totalCount("PlayerGunBullet"), 2);
  // "Missing" has a table row but no template, while "NoSuchName" has no row at all. Both answer
  // null, so callers must check the result.
  EXPECT_EQ(r->Instantiate("Missing"), nullptr);
  EXPECT_EQ(r->Instantiate("NoSuchName"), nullptr);
}

TEST_F(ResoucesLoadingTest, RestParentKeepsTheWorldPosition) {
  ResoucesLoading* r = ResoucesLoading::Instance();
  engine::Object* a = r->Instantiate(ResoucesLoading::PLAYER_BULLET, glm::vec3(3, 0, 0), glm::quat(1, 0, 0, 0));
  engine::Object* other = engine::Object::Create("hand");
  other->transform().SetPosition(glm::vec3(10, 0, 0));
  // The bullet keeps its world position of 3 under a parent at 10, so its local offset becomes 3 -
  // 10 = -7. RestParent must convert that offset back; carrying it over unchanged would move the
  // bullet.
  a->SetParent(other, true);
  r->RestParent(a);
  EXPECT_EQ(a->parent(), r->object());
  EXPECT_EQ(a->transform().position(), glm::vec3(3, 0, 0));
}

TEST_F(ResoucesLoadingTest, RemoveAllDespawnKeepsEnemyBodies) {
  ResoucesLoading* r = ResoucesLoading::Instance();
  engine::Object* bullet = r->Instantiate(ResoucesLoading::PLAYER_BULLET);
  PooledEnemyBody* body = r->GetAndSetEnemy("1003");
  ASSERT_TRUE(body);
  // PooledEnemyBody is a plain interface beside engine::Component, so the object is reached by a
  // dynamic_cast across to the component side.
  auto* bodyObj = dynamic_cast<engine::Component*>(body)->object();
  // The bullet goes back to the pool, but enemy bodies are skipped and stay spawned until they are
  // removed one by one.
  r->RemoveAllDespawn();
  EXPECT_FALSE(r->pool()->IsSpawned(bullet));
  EXPECT_TRUE(r->pool()->IsSpawned(bodyObj));
  // Given back, a body is renamed by its type.
  r->Remove(bodyObj);
  // The name is "enemy" plus the type. The 3 shows that InitBody ran for 1003, since nothing else
  // in the fake sets the type.
  EXPECT_EQ(bodyObj->name(), "enemy3");
  EXPECT_FALSE(r->pool()->IsSpawned(bodyObj));
}

TEST_F(ResoucesLoadingTest, GetAndSetEnemyTakesTheFirstMatchingBodyOfTheCache) {
  ResoucesLoading* r = ResoucesLoading::Instance();
  ASSERT_EQ(r->m_modelCache.size(), 2u);
  auto* first = dynamic_cast<FakeEnemyBody*>(r->m_modelCache[0].get());
  auto* second = dynamic_cast<FakeEnemyBody*>(r->m_modelCache[1].get());
  // Switched off beforehand, so that the check below proves GetAndSetEnemy turns the body on
  // again.
  first->object()->SetActive(false);
  // 1002 has the type and model of 1001.
  PooledEnemyBody* got = r->GetAndSetEnemy("1002");
  EXPECT_EQ(got, static_cast<PooledEnemyBody*>(first));
  EXPECT_TRUE(first->object()->activeSelf());
  // A cached body is reused through SetBodyData with the new id, although it was built for 1001.
  EXPECT_EQ(first->sets, std::vector<std::string>{"1002"});
  // Handing a body out takes it from the cache, so two enemies cannot share it. The other body
  // moves up to index 0.
  ASSERT_EQ(r->m_modelCache.size(), 1u);
  EXPECT_EQ(r->m_modelCache[0].get(), second);
  // Another type: built anew, cache untouched.
  PooledEnemyBody* sniper = r->GetAndSetEnemy("1003");
  ASSERT_TRUE(sniper);
  EXPECT_EQ(sniper->PoolEnemyType(), 3);
  EXPECT_EQ(r->m_modelCache.size(), 1u);
  // Back in the cache once, only through AddModelCache.
  r->AddModelCache(got);
  r->AddModelCache(got);
  // The cache held one body, and adding the same one twice brings it to 2, not 3. A duplicate
  // entry would let one body be handed out twice.
  EXPECT_EQ(r->m_modelCache.size(), 2u);
}

TEST_F(ResoucesLoadingTest, UnknownEnemyIdsAnswerNone) {
  ResoucesLoading* r = ResoucesLoading::Instance();
  // Drops what loading has already logged, such as the error for the missing template, so the
  // counts below belong to the calls in this test.
  log_.Clear();
  EXPECT_EQ(r->GetAndSetEnemy("777"), nullptr);
  EXPECT_EQ(r->CreateEnemy("777"), nullptr);
  // GetAndSetEnemy and CreateEnemy log the error once each, which makes 2.
  EXPECT_EQ(log_.Count(engine::LogType::Error, "can not find enemy enmey_ID=777"), 2u);
  // In the table but without a pooled body.
  EXPECT_EQ(r->CreateEnemy("1099"), nullptr);
  // The row is found and its model m099 gives the name enemym099; the lookup fails at the pool, so
  // the error names the body and not the id.
  EXPECT_EQ(log_.Count(engine::LogType::Error, "enemym099"), 1u);
}

TEST_F(ResoucesLoadingTest, ABodyWithoutTheEnemyComponentIsGivenBack) {
  // These tables replace the ones from the fixture's constructor. That works because Instance()
  // has not been called yet.
  WriteTemplate("actor/enemym002", R"({"name": "plain"})");
  testing_support::SetRowsOf(&ResoucesLoading::PrefabTable, "PREFEB_CONFIG", "name",
                             Rows{{{"name", "enemym002"}, {"path", "actor/"}, {"count", "0"}}});
  // Left empty because the fixture's rows ask for 1001 and 1003, ids that the new enemy table no
  // longer has.
  testing_support::SetTable("enemy_endless", "ID", {});
  testing_support::SetTable("enemy", "enemy_ID", Rows{
      {{"enemy_ID", "1"}, {"enemy_model", "m002"}, {"enemy_type", "2"}}});
  ResoucesLoading* r = ResoucesLoading::Instance();
  EXPECT_EQ(r->CreateEnemy("1"), nullptr);
  // CreateEnemy spawns the body before it finds that the enemy component is missing. It then has
  // to return the body: none stay spawned and one is parked, so the failed call leaks nothing.
  EXPECT_EQ(r->pool()->spawnedCount("enemym002"), 0);
  EXPECT_EQ(r->pool()->parkedCount("enemym002"), 1);
}

// Pins the text of each listed constant. Templates and pool rows are looked up by these strings,
// so a changed letter would make Instantiate answer null at run time without a compile error.
TEST(ResoucesLoadingNamesTest, TemplateNameConstants) {
  const std::pair<std::string_view, std::string_view> names[] = {
      {ResoucesLoading::ENEMY_BULLET, "EnemyGunBullet"},
      {ResoucesLoading::PLAYER_BULLET, "PlayerGunBullet"},
      {ResoucesLoading::ENEMYFIREBOMB, "FireBomb"},
      {ResoucesLoading::ENEMYFIREGROUND, "FireGround"},
      {ResoucesLoading::PLAYERGRENADE, "PlayerGrenade"},
      {ResoucesLoading::ENEMYGRENADE, "EnemyGrenade"},
      {ResoucesLoading::SHRAPNEL_ENEMY, "Shrapnel_enemy"},
      {ResoucesLoading::RPG_PRO, "RP_projectile"},
      {ResoucesLoading::RPG_PRO_ENEMY, "RP_projectile_enemy"},
      {ResoucesLoading::AXE_KINGSHIELD_BOSS, "KingShieldAxe"},
      {ResoucesLoading::GRENADE_WARNING_RED, "ef_shoulei_yujing"},
      {ResoucesLoading::GRENADE_WARNING_GREEN, "ef_shoulei_yujing_lvse"},
      {ResoucesLoading::GRENADELINE, "line"},
      {ResoucesLoading::WARNLINE, "WarnLine"},
      {ResoucesLoading::EF_DIMIAN, "ef_dimian_bao"},
      {ResoucesLoading::EF_SHADAI, "ef_dimian_bao_shadai"},
      {ResoucesLoading::EF_DIREN, "ef_shouji_diren_hongse"},
      {ResoucesLoading::EF_UAVHURT, "ef_wurenji_shouji"},
      {ResoucesLoading::ROCKET_FIREEF, "ef_huojiantong_qiangkou01"},
      {ResoucesLoading::EF_DIREN_GONGJI, "ef_diren_gongji"},
      {ResoucesLoading::EF_GUNFIRE, "ef_gunfire"},
      {ResoucesLoading::ENEMY_BLOOD, "EnemyBlood"},
      {ResoucesLoading::ENEMY_SCANE_PLATE, "EnemyScanPlane"},
      {ResoucesLoading::ENEMY_SCORE, "EnemyScore"},
      {ResoucesLoading::SCORE_DES, "ScoreDes"},
      {ResoucesLoading::ENEMYZOMBIEBOMB, "ZombieBomb"},
      {ResoucesLoading::RPG_BOMB, "ef_huojiantong_baozha"},
      {ResoucesLoading::OIL_BOMB, "ef_Youqitong_baozha"},
      {ResoucesLoading::AVATAR_BOMBEFFECT, "ef_quanpingbaozha"},
      {ResoucesLoading::AVATAR_BOMB, "AvatarBomb"},
      {ResoucesLoading::SPRAYVENOM, "SprayVenom"},
  };
  for (const auto& [constant, text] : names) EXPECT_EQ(constant, text);
}

// The shipped table and templates: every row becomes a preloaded sub-pool.
class ShippedPoolTest : public testing_support::WorldTest {
 protected:
  ShippedPoolTest() {
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    RegisterFrameworkAudioComponents();
    engine::RegisterBattleComponents();
    engine::canvas::RegisterCanvasComponents();  // the enemies' health plates
    // Classes of the combat and enemy layers that the pooled bullets, effects,
    // grenades, rockets and thrown objects carry.
    for (const char* name : {"HitScanBullet", "MuzzleFlash", "MuzzleFlashOwer", "LaserOwer", "Grenades", "GrenadesTail",
                             "Explosion", "RPGProjectile", "RPGTail", "Shrapnel", "FireBomb", "ZombieBomb", "PathHandle", "MyBezier", "AvatarBomb", "AxeControl", "StormSkill"})
      engine::ComponentRegistry::Register<CombatStandIn>(name);
  }
  // One empty component registered under many names lets the templates be built without the real
  // classes. The test looks at loading and counts, so it needs no behaviour from them.
  class CombatStandIn : public engine::Component {};
};

TEST_F(ShippedPoolTest, EveryRowLoadsItsTemplateAndPreloads) {
  auto shipped = testing_support::ShippedTable("PREFEB_CONFIG");
  // ShippedTable answers null when the file cannot be read; stopping here keeps the loop from
  // dereferencing it.
  ASSERT_TRUE(shipped);
  // Enemy bodies carry the enemy layer's components: the enemy tests load them.
  std::vector<testing_support::TableRow> rows;
  for (int i = 0; i < shipped->num(); ++i) {
    const std::string name = shipped->get(i, "name").value_or("");
    // rfind with position 0 can match only at the start, so this is a prefix test: "enemym001" is
    // skipped, while a name with "enemym" further in would stay.
    if (name.rfind("enemym", 0) == 0) continue;
    rows.push_back({{"name", name}, {"path", shipped->get(i, "path").value_or("")},
                    {"count", shipped->get(i, "count").value_or("")}});
  }
  config::CSVReader* prefabs = &ResoucesLoading::PrefabTable();
  testing_support::SetRows(*prefabs, "PREFEB_CONFIG", "name", rows);
  // With no rows left after the filter, the loop below would check nothing and still pass.
  ASSERT_GT(prefabs->num(), 0);
  testing_support::SetTable("enemy_endless", "ID", {});
  ResoucesLoading* r = ResoucesLoading::Instance();
  for (int i = 0; i < prefabs->num(); ++i) {
    const std::string name = prefabs->get(i, "name").value_or("");
    // The pool is checked apart from the count, because a row with count 0 parks nothing even when
    // its pool exists.
    EXPECT_TRUE(r->pool()->HasPrefabPool(name)) << name;
    EXPECT_EQ(r->pool()->parkedCount(name), prefabs->getInt(i, "count")) << name;
  }
  EXPECT_EQ(log_.Count(engine::LogType::Warning), 0u);
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);
  // Read before the rocket is taken, so the test holds for whatever count the table gives: one
  // fewer while it is out, the same number once it is back.
  const int parked = r->pool()->parkedCount(ResoucesLoading::RPG_PRO);
  engine::Object* rocket = r->Instantiate(ResoucesLoading::RPG_PRO);
  ASSERT_TRUE(rocket);
  EXPECT_EQ(r->pool()->parkedCount(ResoucesLoading::RPG_PRO), parked - 1);
  r->Remove(rocket);
  EXPECT_EQ(r->pool()->parkedCount(ResoucesLoading::RPG_PRO), parked);
}

}  // namespace
