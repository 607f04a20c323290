// Damage numbers and the hit reaction, the countdown marker and the
// invincibility glow, on stepped game time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "combat/player/player_data.h"
#include "enemies/enemy_markers.h"
#include "engine/canvas_ui.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "profile/player_data_manager.h"
#include "support/installed_fake.h"
#include "tree_fixture.h"

namespace {

using testing_support::TreeTest;
namespace TV = TreeVariable;

// Puts the installed EnemyMarkers service on top of TreeTest. The tests reach it through
// engine::Service, drive it with events sent to an enemy's object, and read the result from the
// components that it made.
class MarkersTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    engine::canvas::RegisterCanvasComponents();
    InstallEnemyMarkers();
    StepTo(1);
  }
  // The damage number last taken from the pool.
  static engine::Object* Number() {
    engine::Object* found = nullptr;
    // A number back in its pool lies at x below -400, so the position tells a shown number from a
    // parked one. With several shown the last one found wins, so the tests that call this let each
    // number go back before the next hit.
    for (engine::Object* o : engine::Object::FindAllContaining("EnemyBlood"))
      if (o->activeInHierarchy() && o->transform().position().x > -400) found = o;
    return found;
  }
  // Neither this helper nor Colour checks for null: the number must have a child "Blood" that
  // carries a Text.
  static std::string Text(engine::Object* n) { return n->FindChild("Blood")->GetComponent<engine::canvas::Text>()->text; }
  static glm::vec4 Colour(engine::Object* n) {
    return n->FindChild("Blood")->GetComponent<engine::canvas::Text>()->color;
  }
};

// The event's first argument picks the colour: 0 is white, 1 orange, 2 and 3 red. The damage is
// cut to a whole number, not rounded, so 57.9 shows as "57" and 100.99 as "100".
TEST_F(MarkersTest, APlayerHitShowsItsWholeDamageInTheColourOfItsClassForASecond) {
  EnemyModel* m = Enemy({"1"});
  engine::Service<EnemyMarkers>()->NameCreate(*m);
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
    // Narrowed to vec3 because alpha belongs to the fade and is not part of the class colour.
    EXPECT_EQ(glm::vec3(Colour(n)), c.colour);
    EXPECT_EQ(n->transform().position(), glm::vec3(1, 2, 3));
    // A number lives for one second; the extra 0.05 s covers the frame in which it goes back. The
    // next case needs it parked, or Number() could find the old one.
    StepTo(engine::Time::time() + 1.05);
    EXPECT_LT(n->transform().position().x, -400);  // back in its pool
  }
}

// The tree variables carry the reaction: the hit writes state 7, keeps the interrupted state 11 in
// m_lastAiState and stores the hit class in m_hit. The stored state is the one that comes back
// when the reaction ends.
TEST_F(MarkersTest, AHitAtCoverStartsTheHitReactionAndTheTreeRevertsAfterIt) {
  Floor();
  Cover(1, {0, 0, 10});
  EnemyModel* m = Enemy({"1"});
  engine::Service<EnemyMarkers>()->NameCreate(*m);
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
  // The two probes stand on either side of the 1.1 s hold: at 1.0 s state 7 must still be set, at
  // 1.3 s state 11 must be back.
  StepTo(at + 1.0);
  EXPECT_EQ(t->Get<int>(TV::m_aiState), 7);
  StepTo(at + 1.3);
  EXPECT_EQ(t->Get<int>(TV::m_aiState), 11);
  // While it walks (state 2) a hit changes nothing.
  t->Set<int>(TV::m_aiState, 2);
  GlobalEventRegistry::SendTarget(m->object(), EventName::PLAYERHITENEMY, 0, 5.0f, glm::vec3(0));
  EXPECT_EQ(t->Get<int>(TV::m_aiState), 2);
}

// The marker counts from 10 down to 0. Its text rounds the time left up while its slider uses the
// exact share, so 5.1 s after the start, with 4.9 s left, it reads "5" with a fill near 0.49.
TEST_F(MarkersTest, ACountdownShowsTenTicksFastAtFiveAndRunsOutOnce) {
  CountDownView* v = CountDownCtrl::Instance().Create(10, glm::vec3(0), "enemy1");
  ASSERT_NE(v, nullptr);
  // The marker stands 0.2 above the point it is given.
  EXPECT_EQ(v->transform().position(), glm::vec3(0, 0.2f, 0));
  v->m_warnClips[0] = "tick";
  v->m_warnClips[1] = "tick_fast";
  int over = 0, starts = 0;
  // The callbacks are added after Create but before the first step. The start callback still
  // arrives, because it is raised by the step and not by Create.
  v->m_onTimeover.push_back([&] { ++over; });
  v->m_onTimeStart.push_back([&] { ++starts; });
  Step();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(v->m_timeNumText->text, "10");
  EXPECT_FALSE(v->singFast);
  const double at = engine::Time::time();
  // At 4.9 s there are 5.1 s left, so the fast tick is still off; 0.2 s later the time left has
  // passed below five and it is on.
  StepTo(at + 4.9);
  EXPECT_FALSE(v->singFast);
  StepTo(at + 5.1);
  EXPECT_TRUE(v->singFast);
  EXPECT_EQ(v->m_timeNumText->text, "5");
  ASSERT_NE(v->m_timeSliderImage.get(), nullptr);
  EXPECT_NEAR(v->m_timeSliderImage->fillAmount, 0.49f, 0.02f);  // the fill shrinks with the time left
  StepTo(at + 10.2);
  EXPECT_EQ(over, 1);
  EXPECT_FALSE(v->object()->activeSelf());
  // More steps after the end show that neither callback is raised a second time by a marker that
  // has run out.
  Step(30);
  EXPECT_EQ(over, 1);
  EXPECT_EQ(starts, 1);
  // A countdown that ran out stays registered until closed.
  EXPECT_EQ(CountDownCtrl::Instance().DataDict.count("enemy1"), 1u);
  CountDownCtrl::Instance().CloseAll();
  EXPECT_TRUE(CountDownCtrl::Instance().DataDict.empty());
}

// Closing ends a countdown early: the view is hidden and its time-over callbacks are not called,
// neither at the close nor in the steps that follow.
TEST_F(MarkersTest, AClosedCountdownHidesWithoutItsTimeOver) {
  CountDownView* v = CountDownCtrl::Instance().Create(3, glm::vec3(0), "k");
  int over = 0;
  v->m_onTimeover.push_back([&] { ++over; });
  Step(30);
  CountDownCtrl::Instance().Close("k");
  // A key that was never registered is ignored, so callers need not check before closing.
  CountDownCtrl::Instance().Close("unknown");
  Step();
  EXPECT_FALSE(v->object()->activeSelf());
  Step(300);
  EXPECT_EQ(over, 0);
}

// The event carries the enemy and a flag. With 1 the "wudi" effect is shown and the model becomes
// Invincible; with 0 both go back. Glow and state change in the same call, so no step is needed
// between sending and checking.
TEST_F(MarkersTest, TheInvincibleEventShowsTheGlowAndSetsTheState) {
  EnemyModel* m = Enemy({"1"});
  engine::Service<EnemyMarkers>()->AddBodyEffects(*m);
  auto* fx = m->GetComponent<EffectOnEnemy>();
  ASSERT_NE(fx, nullptr);
  ASSERT_NE(fx->GetEff("wudi"), nullptr);
  // AddBodyEffects makes the effect hidden, so a fresh enemy does not glow before the first event.
  EXPECT_FALSE(fx->GetEff("wudi")->activeSelf());
  GlobalEventRegistry::SendTarget(m->object(), EventName::ENEMY_EFFECT_INVICCIBLE, engine::Handle<EnemyModel>(m), 1);
  EXPECT_TRUE(fx->GetEff("wudi")->activeSelf());
  EXPECT_EQ(m->m_enemyState, EnemyModel::E_ENEMY_STATE::Invincible);
  GlobalEventRegistry::SendTarget(m->object(), EventName::ENEMY_EFFECT_INVICCIBLE, engine::Handle<EnemyModel>(m), 0);
  EXPECT_FALSE(fx->GetEff("wudi")->activeSelf());
  EXPECT_EQ(m->m_enemyState, EnemyModel::E_ENEMY_STATE::Normal);
  // An effect name that the body does not have is reported by false.
  EXPECT_FALSE(fx->SetEff("nothing", true));
}

// Follows six numbers frame by frame. Each rises to about 0.2, drifts to one side, falls back to
// around its starting height and fades out, then returns to the pool before the next hit.
TEST_F(MarkersTest, ANumberRisesToOneSideAndFallsInItsOwnPlaneWhileItFades) {
  engine::Object* cam = engine::Object::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  // The camera stands off the world axes, so the path is measured in the number's own rotation
  // below and not in world x and y.
  cam->transform().SetPosition({4, 3, -8});
  EnemyModel* m = Enemy({"1"});
  engine::Service<EnemyMarkers>()->NameCreate(*m);
  // Holds -1 or 1 for the side each number ended on. Two entries after six hits mean that both
  // sides were used.
  std::set<float> sides;
  for (int hit = 0; hit < 6; ++hit) {
    SCOPED_TRACE(hit);
    // A number back from an earlier hit keeps its faded text (the pool fills on the first hit).
    for (engine::Object* o : engine::Object::FindAllContaining("EnemyBlood"))
      if (engine::Object* b = o->FindChild("Blood")) b->GetComponent<engine::canvas::Text>()->color.w = 0;
    // Each hit has its own x, so a reused number that kept its earlier place would fail the
    // position check.
    const glm::vec3 at(1.0f * static_cast<float>(hit), 2, 3);
    GlobalEventRegistry::SendTarget(m->object(), EventName::PLAYERHITENEMY, 0, 10.0f, at);
    engine::Object* n = Number();
    ASSERT_NE(n, nullptr);
    auto* text = n->FindChild("Blood")->GetComponent<engine::canvas::Text>();
    // The rotation is read once at the start. Its inverse turns world offsets into the number's
    // axes: x to the side, y up, z out of its plane.
    const glm::quat turn = n->transform().rotation();
    EXPECT_EQ(n->transform().position(), at);
    const double t0 = engine::Time::time();
    float peak = -1;
    glm::vec3 local(0);
    // Sampling stops just short of one second, so the last value of local is the end of the flight
    // and not the parking place of the pool.
    while (engine::Time::time() < t0 + 0.98) {
      Step();
      const double t = engine::Time::time() - t0;
      local = glm::inverse(turn) * (n->transform().position() - at);
      EXPECT_NEAR(local.z, 0, 1e-4f);  // in the plane the number faces
      peak = std::max(peak, local.y);
      const float alpha = text->color.w;
      // The windows keep clear of the moments where the fade changes: it fades in at first, is
      // opaque from 0.25 to 0.48 s and is partly gone by 0.7 s. The first hit skips the early
      // check because there was no pooled text to clear before it.
      if (hit > 0 && t < 0.15) { EXPECT_LT(alpha, 1); }
      if (t > 0.25 && t < 0.48) { EXPECT_FLOAT_EQ(alpha, 1); }
      if (t > 0.7 && t < 0.8) { EXPECT_TRUE(alpha > 0.1f && alpha < 0.9f) << alpha; }
    }
    EXPECT_NEAR(peak, 0.2f, 0.03f);  // the middle point
    // The end point varies within a box: 0.45 to 0.8 to either side, and from 0.21 below to 0.05
    // above the start.
    EXPECT_GE(std::fabs(local.x), 0.45f);
    EXPECT_LE(std::fabs(local.x), 0.8f);
    EXPECT_GE(local.y, -0.21f);
    EXPECT_LE(local.y, 0.05f);
    EXPECT_LT(text->color.w, 0.1f);
    sides.insert(local.x > 0 ? 1.0f : -1.0f);
    // Back in its pool, where no tween pulls it out again.
    StepTo(t0 + 1.05);
    Step(5);
    EXPECT_LT(n->transform().position().x, -400);
    // A tween left on a parked number could still move it, or disturb the next hit that takes it
    // from the pool.
    EXPECT_EQ(engine::tween::Tweens::Count(n), 0);
  }
  EXPECT_EQ(sides.size(), 2u);  // both sides come up
}

// A zero vector counts as an end that is not set, so a strip with one end exactly at the origin is
// not drawn. Of the four cases only the last, with both ends away from the origin, gets its two
// points.
TEST_F(MarkersTest, TheWarningStripDrawsOnlyOnceBothEndsAreSet) {
  struct Case {
    glm::vec3 start, end;
    bool draws;
  } cases[] = {{{0, 0, 0}, {0, 0, 0}, false},
               {{1, 0, 2}, {0, 0, 0}, false},
               {{0, 0, 0}, {3, 0, 4}, false},
               {{1, 0, 2}, {3, 0, 4}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start.x << "," << c.end.x);
    engine::Object* o = engine::Object::Create("warn");
    auto* line = o->AddComponent<engine::LineRenderer>();
    auto* warn = o->AddComponent<RectangleWarn>();
    Step();
    EXPECT_EQ(line->positionCount(), 0);
    // The widths follow the ends in the same order: 0.5 at the start and 2.0 at the end.
    warn->SetPos(c.start, c.end, 0.5f, 2.0f);
    Step();
    // An assertion and not an expectation, because the reads below need both points to exist.
    ASSERT_EQ(line->positionCount(), c.draws ? 2 : 0);
    if (!c.draws) continue;
    EXPECT_EQ(line->GetPosition(0), c.start);
    EXPECT_EQ(line->GetPosition(1), c.end);
    EXPECT_FLOAT_EQ(line->startWidth, 0.5f);
    EXPECT_FLOAT_EQ(line->endWidth, 2.0f);
    // Moved ends are drawn on the next frame; destroyed, the strip is gone.
    warn->SetPos({5, 0, 5}, {6, 0, 6}, 1, 1);
    Step();
    EXPECT_EQ(line->GetPosition(1), glm::vec3(6, 0, 6));
    // The handle reads null once the object is destroyed. The raw pointers o, line and warn must
    // not be used after DestroySelf has taken effect.
    engine::Handle<engine::Object> handle(o);
    warn->DestroySelf();
    Step();
    EXPECT_EQ(handle.get(), nullptr);
  }
}

}  // namespace

namespace {

// Adds access to the plate over an enemy. A plate decides what to show on a timed refresh, so a
// change to the model is seen after Refresh() and not at once.
class PlateTest : public MarkersTest {
 protected:
  NamePlate* PlateOf(EnemyModel* m) {
    engine::Service<EnemyMarkers>()->NameCreate(*m);
    // Plate() belongs to the concrete class and not to the EnemyMarkers interface. The cast holds
    // because SetUp installed that implementation; with a fake in its place it would be invalid.
    engine::Object* p = static_cast<GameEnemyMarkers*>(engine::Service<EnemyMarkers>())->Plate(*m);
    return p ? p->GetComponent<NamePlate>() : nullptr;
  }
  // One refresh interval plus 0.02 s, so that the frame which does the refresh is surely included.
  void Refresh() { StepTo(engine::Time::time() + NamePlate::kRefresh + 0.02); }
};

// With 100 hit points, 20 does not count as low and 15 does. Plate and icon change places over two
// refreshes: one is switched by the first, the other follows on the second.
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
  // Zero is below the low mark too, but a dead enemy shows neither plate nor icon.
  m->enemy_CurrentHp = 0;
  Refresh();
  EXPECT_FALSE(plate->activeSelf());
  EXPECT_FALSE(icon->activeSelf());
}

// The fill is the sent hit points divided by enemy_HP and kept between 0 and 1. With 200 at most,
// 50 gives 0.25, -30 gives 0 and 260 gives 1. It changes on the event itself, without waiting for
// a refresh.
TEST_F(PlateTest, ThePlateNamesTheEnemyAndFillsItsBarByTheHitPoints) {
  EnemyModel* m = Enemy({"1"});
  m->enemy_HP = 200;
  m->enemy_name = "Raider";
  m->enemy_LV = "7";
  NamePlate* p = PlateOf(m);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->m_nameT.get() && p->m_levelT.get() && p->m_bloodImg.get());
  EXPECT_EQ(p->m_nameT->text, "Raider");
  EXPECT_EQ(p->m_levelT->text, "Level 7");
  EXPECT_FLOAT_EQ(p->m_bloodImg->fillAmount, 1);
  struct Case {
    float hp, fill;
  } cases[] = {{50, 0.25f}, {0, 0}, {-30, 0}, {260, 1}, {199, 0.995f}};
  for (const Case& c : cases) {
    GlobalEventRegistry::SendTarget(m->object(), EventName::CHANGEENEMYHP, c.hp);
    EXPECT_FLOAT_EQ(p->m_bloodImg->fillAmount, c.fill) << c.hp;
  }
  // A reused body is named again and its bar is full.
  m->enemy_name = "Sniper";
  GlobalEventRegistry::SendTarget(p->object(), EventName::ENEMY_NAME_CREATE, engine::Handle<EnemyModel>(m));
  EXPECT_EQ(p->m_nameT->text, "Sniper");
  EXPECT_FLOAT_EQ(p->m_bloodImg->fillAmount, 1);
}

// The HUD's scan marker: every call the plates make, in order.
class ScanMarkerLog final : public engine::Component, public EnemyScanMarker {
 public:
  // Arguments become part of the logged word, so ShowScanUI(1) is kept as "scan1" and a test can
  // compare whole call lists.
  void ShowScanUI(std::int32_t type) override { calls.push_back("scan" + std::to_string(type)); }
  void ShowWarning(bool show) override { calls.push_back(show ? "warn" : "nowarn"); }
  void ShowKillNum(bool show) override { calls.push_back(show ? "kills" : "nokills"); }
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
  std::vector<std::string> calls;
};

// Sets the dark kill mode and supplies the player and the scan marker. They are not handed to the
// plates: handlers for GETPLAYERDATA and SCANENEMYTYPE return them on request.
class DarkKillTest : public PlateTest {
 protected:
  struct DarkMode final : EnemyGameMode {
    void Init() override {}
    std::int32_t GameMode() override { return EnemyServices::DARK_KILL; }
  } mode_;
  void SetUp() override {
    PlateTest::SetUp();
    testing_support::InstallFake<EnemyGameMode>(mode_);
    player_ = engine::Object::Create("Police")->AddComponent<PlayerData>();
    player_->LoadWeapenData();
    // The weapon must be in place before a test calls Scope(), which writes to WeaponData()
    // without a null check.
    player_->ChangeWeaponByID(1201);
    ASSERT_NE(player_->WeaponData(), nullptr);
    GlobalEventRegistry::Register(EventName::GETPLAYERDATA, EventOwner(this), MethodTag("player"),
                                  [this] { return engine::Handle<PlayerData>(player_); });
    engine::Object* hud = engine::Object::Create("ScanEnemyUI");
    scan_ = hud->AddComponent<ScanMarkerLog>();
    GlobalEventRegistry::Register(EventName::SCANENEMYTYPE, EventOwner(this), MethodTag("scan"),
                                  [hud] { return engine::Handle<engine::Object>(hud); });
  }
  // Steps to the next refresh of the plates made in one frame.
  void RefreshOnce(const NamePlate* p) {
    // m_time moves on when the plate refreshes, so the loop ends on the very step of the refresh.
    // It would not end for a plate that no longer updates.
    const double next = p->m_time;
    while (p->m_time == next) Step();
  }
  void Scope(bool sniper, bool open) {
    // Weapon type 2 makes the scope a sniper's; m_IsFirst says whether it is open. Scanning needs
    // both.
    player_->WeaponData()->wpn_type = sniper ? 2 : 0;
    player_->m_IsFirst = open;
  }
  PlayerData* player_ = nullptr;
  ScanMarkerLog* scan_ = nullptr;
};

// A scan ends after two seconds of aim, and looking away from any enemy ends the scans of all. The
// mission target differs from the other enemy by its kind, ESCAPEENMEY, and that decides between
// T_Target and T_NotTarget.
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
  // By now 2.5 s have passed since the target was sighted. Its scan would be done had the look
  // away from the other enemy not cancelled it.
  StepTo(engine::Time::time() + 1.5);
  EXPECT_FALSE(tp->m_IsScanDone);
  EXPECT_FALSE(op->m_IsScanDone);
  // Held for 2 s: the mission target is told from the other.
  GlobalEventRegistry::SendTarget(target->object(), EventName::SIGHTENEMY, 0);
  GlobalEventRegistry::SendTarget(target->object(), EventName::SIGHTENEMY, 1);
  GlobalEventRegistry::SendTarget(other->object(), EventName::SIGHTENEMY, 1);
  // The new scan is not done at 1.9 s and is done at 2.1 s, so the time from the cancelled one was
  // not carried over.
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

TEST_F(DarkKillTest, TheScanMarkerFollowsTheAimOnlyThroughAnOpenScopeAndThenShowsTheResult) {
  EnemyModel* target = Enemy({"1"}, {0, 0, -20}, EnemyModel::ESCAPEENMEY);
  NamePlate* p = PlateOf(target);
  ASSERT_NE(p, nullptr);
  auto aim = [&](int on) {
    // Cleared before sending, so the returned list holds just the calls of this one event.
    scan_->calls.clear();
    GlobalEventRegistry::SendTarget(target->object(), EventName::SIGHTENEMY, on);
    return scan_->calls;
  };
  using Calls = std::vector<std::string>;
  Scope(false, true);  // a rifle's scope is no sniper scope
  EXPECT_EQ(aim(1), Calls{});
  Scope(true, false);
  EXPECT_EQ(aim(1), Calls{});
  Scope(true, true);
  EXPECT_EQ(aim(1), Calls{"scan1"});
  EXPECT_EQ(aim(0), Calls{"scan0"});
  aim(1);
  StepTo(engine::Time::time() + 2.1);
  ASSERT_EQ(p->m_enemyState, NamePlate::EnemyState::T_Target);
  // Scanned: aiming shows the result, looking away hides it; no new scan starts.
  EXPECT_EQ(aim(1), Calls{"scan3"});
  EXPECT_EQ(aim(0), Calls{"scan0"});
  EXPECT_EQ(p->m_enemyState, NamePlate::EnemyState::T_Target);
}

// The counts cover one refresh of two plates. The kill counter call comes from both, hence 2,
// while warnings come from the target alone, hence 1.
TEST_F(DarkKillTest, EachRefreshShowsTheKillCounterOutsideTheScopeAndTheTargetsWarningOnceThePlayerFired) {
  EnemyModel* target = Enemy({"1"}, {0, 0, -20}, EnemyModel::ESCAPEENMEY);
  EnemyModel* other = Enemy({"1"}, {3, 0, -20}, 1);
  target->enemy_HP = other->enemy_HP = 100;
  target->enemy_CurrentHp = other->enemy_CurrentHp = 100;
  NamePlate* p = PlateOf(target);
  ASSERT_TRUE(p && PlateOf(other));
  struct Case {
    bool scope, fired;
    float targetHp;
    int kills, noKills, warns, noWarns, hides;  // calls of one refresh of both plates
  } cases[] = {
      {false, false, 100, 2, 0, 0, 0, 0},  // not fired yet: no warning
      {true, false, 100, 0, 2, 0, 0, 0},
      {false, true, 100, 2, 0, 1, 0, 0},   // only the mission target warns
      {true, true, 0, 0, 2, 0, 1, 1},      // a dead target: hidden and no warning
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scope << c.fired << c.targetHp);
    Scope(true, c.scope);
    PlayerDataManager::GetInstance().m_IsPlayerShoot = c.fired;
    target->enemy_CurrentHp = c.targetHp;
    // The first refresh takes in the new settings and ends on a refresh boundary. After the log is
    // cleared, the second gives the calls of exactly one refresh. Waiting on p serves both plates
    // because they were made in the same frame.
    RefreshOnce(p);
    scan_->calls.clear();
    RefreshOnce(p);
    EXPECT_EQ(scan_->Count("kills"), c.kills);
    EXPECT_EQ(scan_->Count("nokills"), c.noKills);
    EXPECT_EQ(scan_->Count("warn"), c.warns);
    EXPECT_EQ(scan_->Count("nowarn"), c.noWarns);
    EXPECT_EQ(scan_->Count("scan0"), c.hides);
  }
}

TEST_F(DarkKillTest, AScannedEnemysResultIsHiddenWhenTheScopeCloses) {
  EnemyModel* other = Enemy({"1"}, {3, 0, -20}, 1);
  other->enemy_HP = other->enemy_CurrentHp = 100;
  NamePlate* p = PlateOf(other);
  Scope(true, true);
  GlobalEventRegistry::SendTarget(other->object(), EventName::SIGHTENEMY, 1);
  StepTo(engine::Time::time() + 2.1);
  ASSERT_TRUE(p->m_IsScanDone);
  scan_->calls.clear();
  // While the scope stays open a refresh leaves the result alone; the hide call comes with the
  // refresh after it closes.
  Refresh();
  EXPECT_EQ(scan_->Count("scan0"), 0);
  Scope(true, false);
  Refresh();
  EXPECT_EQ(scan_->Count("scan0"), 1);
  // The plate keeps its result mark.
  EXPECT_TRUE(p->eiconNotTarget->activeSelf());
}

}  // namespace
