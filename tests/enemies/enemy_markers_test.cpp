// Damage numbers and the hit reaction, the countdown marker and the
// invincibility glow, on stepped game time.
#include <gtest/gtest.h>

#include <string>

#include "combat/player/player_data.h"
#include "enemies/enemy_markers.h"
#include "engine/canvas_ui.h"
#include "framework/data/table_view.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/pool_shipped_tables.h"
#include "framework/pools/resouces_loading.h"
#include "tree_fixture.h"

namespace {

using testing_support::TreeTest;
namespace TV = TreeVariable;

class MarkersTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    engine::canvas::RegisterCanvasComponents();
    FrameworkTables::Set("PREFEB_CONFIG", testing_support::ShippedTable("PREFEB_CONFIG"));
    InstallEnemyMarkers();
    StepTo(1);
  }
  // The damage number last taken from the pool.
  static engine::Object* Number() {
    engine::Object* found = nullptr;
    for (engine::Object* o : engine::Object::FindAllContaining("EnemyBlood"))
      if (o->activeInHierarchy() && o->transform().position().x > -400) found = o;
    return found;
  }
  static std::string Text(engine::Object* n) { return n->FindChild("Blood")->GetComponent<engine::canvas::Text>()->text; }
  static glm::vec4 Colour(engine::Object* n) {
    return n->FindChild("Blood")->GetComponent<engine::canvas::Text>()->color;
  }
};

TEST_F(MarkersTest, APlayerHitShowsItsWholeDamageInTheColourOfItsClassForASecond) {
  EnemyModel* m = Enemy({"1"});
  EnemyServices::Instance().markers->NameCreate(*m);
  struct Case {
    int iscrit;
    float damage;
    const char* text;
    glm::vec3 colour;
  } cases[] = {{0, 12.2f, "12", {1, 1, 1}}, {1, 57.9f, "57", {249.0f / 255, 144.0f / 255, 0}}, {2, 3, "3", {1, 0, 0}},
               {3, 100.99f, "100", {1, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GlobalEventRegistry::SendTarget(m->object(), EventName::PLAYERHITENEMY, c.iscrit, c.damage, glm::vec3(1, 2, 3));
    engine::Object* n = Number();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(Text(n), c.text);
    EXPECT_EQ(glm::vec3(Colour(n)), c.colour);
    EXPECT_EQ(n->transform().position(), glm::vec3(1, 2, 3));
    StepTo(engine::Time::time() + 1.05);
    EXPECT_LT(n->transform().position().x, -400);  // back in its pool
  }
}

TEST_F(MarkersTest, AHitAtCoverStartsTheHitReactionAndTheTreeRevertsAfterIt) {
  Floor();
  Cover(1, {0, 0, 10});
  EnemyModel* m = Enemy({"1"});
  EnemyServices::Instance().markers->NameCreate(*m);
  engine::bt::BehaviorTree* t = GiveTree(m);
  ASSERT_TRUE(t);
  Step();
  t->Set<int>(TV::m_aiState, 11);
  t->Set<int>(TV::m_currentBulletCount, 30);
  GlobalEventRegistry::SendTarget(m->object(), EventName::PLAYERHITENEMY, 2, 40.0f, glm::vec3(0));
  EXPECT_EQ(t->Get<int>(TV::m_aiState), 7);
  EXPECT_EQ(t->Get<int>(TV::m_lastAiState), 11);
  EXPECT_EQ(t->Get<int>(TV::m_hit), 2);
  // A heavy hit holds the reaction for 1.1 s, then the state before it returns.
  const double at = engine::Time::time();
  StepTo(at + 1.0);
  EXPECT_EQ(t->Get<int>(TV::m_aiState), 7);
  StepTo(at + 1.3);
  EXPECT_EQ(t->Get<int>(TV::m_aiState), 11);
  // While it walks (state 2) a hit changes nothing.
  t->Set<int>(TV::m_aiState, 2);
  GlobalEventRegistry::SendTarget(m->object(), EventName::PLAYERHITENEMY, 0, 5.0f, glm::vec3(0));
  EXPECT_EQ(t->Get<int>(TV::m_aiState), 2);
}

TEST_F(MarkersTest, ACountdownShowsTenTicksFastAtFiveAndRunsOutOnce) {
  CountDownView* v = CountDownCtrl::Instance().Create(10, glm::vec3(0), "enemy1");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->transform().position(), glm::vec3(0, 0.2f, 0));
  v->m_warnClips[0] = "tick";
  v->m_warnClips[1] = "tick_fast";
  int over = 0, starts = 0;
  v->m_onTimeover.push_back([&] { ++over; });
  v->m_onTimeStart.push_back([&] { ++starts; });
  Step();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(v->m_timeNumText->text, "10");
  EXPECT_FALSE(v->singFast);
  const double at = engine::Time::time();
  StepTo(at + 4.9);
  EXPECT_FALSE(v->singFast);
  StepTo(at + 5.1);
  EXPECT_TRUE(v->singFast);
  EXPECT_EQ(v->m_timeNumText->text, "5");
  StepTo(at + 10.2);
  EXPECT_EQ(over, 1);
  EXPECT_FALSE(v->object()->activeSelf());
  Step(30);
  EXPECT_EQ(over, 1);
  EXPECT_EQ(starts, 1);
  // A countdown that ran out stays registered until closed.
  EXPECT_EQ(CountDownCtrl::Instance().DataDict.count("enemy1"), 1u);
  CountDownCtrl::Instance().CloseAll();
  EXPECT_TRUE(CountDownCtrl::Instance().DataDict.empty());
}

TEST_F(MarkersTest, AClosedCountdownHidesWithoutItsTimeOver) {
  CountDownView* v = CountDownCtrl::Instance().Create(3, glm::vec3(0), "k");
  int over = 0;
  v->m_onTimeover.push_back([&] { ++over; });
  Step(30);
  CountDownCtrl::Instance().Close("k");
  CountDownCtrl::Instance().Close("unknown");
  Step();
  EXPECT_FALSE(v->object()->activeSelf());
  Step(300);
  EXPECT_EQ(over, 0);
}

TEST_F(MarkersTest, TheInvincibleEventShowsTheGlowAndSetsTheState) {
  EnemyModel* m = Enemy({"1"});
  EnemyServices::Instance().markers->AddBodyEffects(*m);
  auto* fx = m->GetComponent<EffectOnEnemy>();
  ASSERT_NE(fx, nullptr);
  ASSERT_NE(fx->GetEff("wudi"), nullptr);
  EXPECT_FALSE(fx->GetEff("wudi")->activeSelf());
  GlobalEventRegistry::SendTarget(m->object(), EventName::ENEMY_EFFECT_INVICCIBLE, engine::Handle<EnemyModel>(m), 1);
  EXPECT_TRUE(fx->GetEff("wudi")->activeSelf());
  EXPECT_EQ(m->m_enemyState, EnemyModel::E_ENEMY_STATE::Invincible);
  GlobalEventRegistry::SendTarget(m->object(), EventName::ENEMY_EFFECT_INVICCIBLE, engine::Handle<EnemyModel>(m), 0);
  EXPECT_FALSE(fx->GetEff("wudi")->activeSelf());
  EXPECT_EQ(m->m_enemyState, EnemyModel::E_ENEMY_STATE::Normal);
  EXPECT_FALSE(fx->SetEff("nothing", true));
}

}  // namespace

namespace {

class PlateTest : public MarkersTest {
 protected:
  NamePlate* PlateOf(EnemyModel* m) {
    EnemyServices::Instance().markers->NameCreate(*m);
    engine::Object* p = static_cast<GameEnemyMarkers*>(EnemyServices::Instance().markers)->Plate(*m);
    return p ? p->GetComponent<NamePlate>() : nullptr;
  }
  void Refresh() { StepTo(engine::Time::time() + NamePlate::kRefresh + 0.02); }
};

TEST_F(PlateTest, ThePlateShowsWhileAimedOrLowAndOtherwiseGivesWayToTheKindIcon) {
  EnemyModel* m = Enemy({"1"});
  m->enemy_HP = 100;
  m->enemy_CurrentHp = 20;
  NamePlate* p = PlateOf(m);
  ASSERT_NE(p, nullptr);
  engine::Object* plate = p->m_namePlate.get();
  engine::Object* icon = p->m_eiconbg.get();
  ASSERT_TRUE(plate && icon);
  GlobalEventRegistry::SendTarget(m->object(), EventName::SIGHTENEMY, 1);
  Refresh();
  EXPECT_TRUE(plate->activeSelf());
  GlobalEventRegistry::SendTarget(m->object(), EventName::SIGHTENEMY, 0);
  Refresh();  // 20 %, not aimed: the plate hides first...
  EXPECT_FALSE(plate->activeSelf());
  EXPECT_FALSE(icon->activeSelf());
  Refresh();  // ...and the kind icon shows on the next refresh
  EXPECT_TRUE(icon->activeSelf());
  m->enemy_CurrentHp = 15;
  Refresh();
  EXPECT_TRUE(plate->activeSelf());
  Refresh();
  EXPECT_FALSE(icon->activeSelf());
  GlobalEventRegistry::SendTarget(m->object(), EventName::CHANGEENEMYHP, 40.0f);
  EXPECT_FLOAT_EQ(p->m_blood, 0.4f);
  m->enemy_CurrentHp = 0;
  Refresh();
  EXPECT_FALSE(plate->activeSelf());
  EXPECT_FALSE(icon->activeSelf());
}

class DarkKillTest : public PlateTest {
 protected:
  struct DarkMode final : EnemyGameMode {
    void Init() override {}
    std::int32_t GameMode() override { return EnemyServices::DARK_KILL; }
  } mode_;
  void SetUp() override {
    PlateTest::SetUp();
    EnemyServices::Instance().gameMode = &mode_;
    player_ = engine::Object::Create("Police")->AddComponent<PlayerData>();
    player_->LoadWeapenData();
    player_->ChangeWeaponByID(1201);
    ASSERT_NE(player_->WeaponData(), nullptr);
    GlobalEventRegistry::Register(EventName::GETPLAYERDATA, EventOwner(this), MethodTag("player"),
                                  [this] { return engine::Handle<PlayerData>(player_); });
  }
  void Scope(bool sniper, bool open) {
    player_->WeaponData()->wpn_type = sniper ? 2 : 0;
    player_->m_IsFirst = open;
  }
  PlayerData* player_ = nullptr;
};

TEST_F(DarkKillTest, OnlyASniperScopeHeldTwoSecondsScansAndLookingAwayCancelsEveryScan) {
  EnemyModel* target = Enemy({"1"}, {0, 0, -20}, EnemyModel::ESCAPEENMEY);
  EnemyModel* other = Enemy({"1"}, {3, 0, -20}, 1);
  NamePlate* tp = PlateOf(target);
  NamePlate* op = PlateOf(other);
  ASSERT_TRUE(tp && op);
  // A closed scope neither aims nor scans.
  Scope(true, false);
  GlobalEventRegistry::SendTarget(target->object(), EventName::SIGHTENEMY, 1);
  EXPECT_EQ(tp->m_lastAimed, 0);
  EXPECT_EQ(tp->m_enemyState, NamePlate::EnemyState::T_None);
  // Open: both start scanning; looking away from one early cancels both.
  Scope(true, true);
  GlobalEventRegistry::SendTarget(target->object(), EventName::SIGHTENEMY, 1);
  GlobalEventRegistry::SendTarget(other->object(), EventName::SIGHTENEMY, 1);
  EXPECT_EQ(tp->m_enemyState, NamePlate::EnemyState::T_Scaning);
  StepTo(engine::Time::time() + 1.0);
  GlobalEventRegistry::SendTarget(other->object(), EventName::SIGHTENEMY, 0);
  StepTo(engine::Time::time() + 1.5);
  EXPECT_FALSE(tp->m_IsScanDone);
  EXPECT_FALSE(op->m_IsScanDone);
  // Held for 2 s: the mission target is told from the other.
  GlobalEventRegistry::SendTarget(target->object(), EventName::SIGHTENEMY, 0);
  GlobalEventRegistry::SendTarget(target->object(), EventName::SIGHTENEMY, 1);
  GlobalEventRegistry::SendTarget(other->object(), EventName::SIGHTENEMY, 1);
  StepTo(engine::Time::time() + 1.9);
  EXPECT_FALSE(tp->m_IsScanDone);
  StepTo(engine::Time::time() + 0.2);
  EXPECT_TRUE(tp->m_IsScanDone);
  EXPECT_EQ(tp->m_enemyState, NamePlate::EnemyState::T_Target);
  EXPECT_EQ(op->m_enemyState, NamePlate::EnemyState::T_NotTarget);
  EXPECT_TRUE(tp->m_namePlate->activeSelf());
  EXPECT_TRUE(tp->eiconTarget->activeSelf());
  EXPECT_FALSE(tp->eiconNotTarget->activeSelf());
  EXPECT_TRUE(op->eiconNotTarget->activeSelf());
}

}  // namespace
