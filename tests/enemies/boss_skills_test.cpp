// The boss components in a battle scene: the axe's arc and strike, the
// storm's strikes, the campaign boss hooks, healing, the half-health tip and
// the animator controllers of the enemy kinds.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "sound_bank.h"
#include "enemies/ai_behavior_tree_cache.h"
#include "enemies/animator_common.h"
#include "enemies/boss_skills.h"
#include "enemies/enemy_services.h"
#include "enemies/tree_variables.h"
#include "enemies/weapons/enemy_weapons.h"
#include "engine/canvas_ui.h"
#include "framework/time/pause_game_manager.h"
#include "profile/save_manager.h"
#include "support/installed_fake.h"

namespace {

using testing_support::BattleTest;
namespace TV = TreeVariable;

// Drives boss components inside a running battle and judges them by what leaves them: events,
// damage sent to the player, sound names, active flags and tree variables. A test usually calls
// Arrive so that Live() has an enemy, starts a skill or sets the hit points, steps game time and
// then compares. The strike counters sit in the fixture, which gtest builds anew for each test, so
// they start at zero. The campaign hook tests further down derive from this class and share its
// scene.
class BossSkillsTest : public BattleTest {
 protected:
  void BeforeScene() override { InstallEnemyTrees(); }
  void SetUp() override {
    BattleTest::SetUp();
    testing_support::SoundBank();
  }
  // Takes the object by name through the game's own loader, with no rotation (w = 1). The tests
  // later read activeSelf() on it to see whether it went back to the pool.
  engine::Object* Pooled(const char* name, const glm::vec3& at) {
    return ResoucesLoading::Instance()->Instantiate(name, at, glm::quat(1, 0, 0, 0));
  }
  // Counts the strikes of one damage type that reach the player.
  void CountStrikes() {
    // Registered on the player's object, so a strike sent to another target is not counted. The
    // damage type is the key, and operator[] gives 0 for a type that never arrived, which the "no
    // strike yet" checks rely on.
    GlobalEventRegistry::RegisterTarget(police_, EventName::DAMAGE, EventOwner(this), MethodTag("strikes"),
                                        [this](const DamageInfo& d) { ++strikes_[static_cast<int>(d.Type())]; });
  }
  glm::vec3 PlayerAt() const { return police_->transform().position(); }
  std::map<int, int> strikes_;
};

TEST_F(BossSkillsTest, TheAxePeaksHalfwayAndStrikesWhereItLands) {
  Arrive();
  StepFor(2);  // the player stands at his first cover
  CountStrikes();
  Count(EventText::ShowAxe, "ShowAxe");
  int shakes = 0;
  // Shakes of another kind are ignored, so the later count of 1 belongs to kind 2 alone.
  GlobalEventRegistry::Register(EventName::SHAKECAMERA, EventOwner(this), MethodTag("shake"),
                                [&](int kind, glm::vec3) { shakes += kind == 2; });
  const glm::vec3 from = PlayerAt() + glm::vec3(0, 0, 12);
  engine::Object* axe = Pooled(ResoucesLoading::AXE_KINGSHIELD_BOSS, from);
  ASSERT_NE(axe, nullptr);
  auto* control = axe->GetComponent<AxeControl>();
  ASSERT_NE(control, nullptr);
  engine::Object* core = control->m_core.get();
  ASSERT_NE(core, nullptr);
  const double t0 = engine::Time::time();
  // The first 2 is the height of the arc and the last 2 the flight time in seconds, hence a peak
  // of 2 after 1 s. The miss test below passes 1 as the time and its axe is gone within 1.2 s.
  control->ThrowAxe(PlayerAt(), 2, 40, 2);
  float peak = 0;
  double peakAt = 0;
  // Stops 0.05 s before the landing, so the zero checks after the loop still see the axe in
  // flight. The StepFor(0.1) that follows carries it over the 2 s mark.
  while (engine::Time::time() < t0 + 1.95) {
    Step();
    // The height is the core's local position, so it counts from the core's parent and needs no
    // ground height.
    if (core->transform().localPosition().y > peak) {
      peak = core->transform().localPosition().y;
      peakAt = engine::Time::time() - t0;
    }
  }
  EXPECT_NEAR(peak, 2, 0.02);
  EXPECT_NEAR(peakAt, 1, 0.05);
  EXPECT_EQ(strikes_[static_cast<int>(DamageType::EnemyAxe)], 0);
  EXPECT_EQ(Seen("ShowAxe"), 0);
  StepFor(0.1);
  EXPECT_EQ(strikes_[static_cast<int>(DamageType::EnemyAxe)], 1);
  EXPECT_EQ(Seen("ShowAxe"), 1);
  EXPECT_EQ(shakes, 1);
  EXPECT_EQ(engine::AudioOutput::CountOf("BOSS_dw_blade-2"), 1u);
  EXPECT_FALSE(axe->activeSelf());  // back in the pool
}

TEST_F(BossSkillsTest, AnAxeThatMissesGoesBackWithoutEffects) {
  Arrive();
  StepFor(2);
  CountStrikes();
  Count(EventText::ShowAxe, "ShowAxe");
  engine::Object* axe = Pooled(ResoucesLoading::AXE_KINGSHIELD_BOSS, PlayerAt() + glm::vec3(20, 0, 20));
  // The landing point is about 22.4 units from the player (20 across, 10 along), and the axe
  // starts 10 units away from it.
  axe->GetComponent<AxeControl>()->ThrowAxe(PlayerAt() + glm::vec3(20, 0, 10), 2, 40, 1);
  StepFor(1.2);
  EXPECT_EQ(strikes_[static_cast<int>(DamageType::EnemyAxe)], 0);
  EXPECT_EQ(Seen("ShowAxe"), 0);
  EXPECT_FALSE(axe->activeSelf());
}

TEST_F(BossSkillsTest, TheStormWarnsThenStrikesEveryFrameForItsDuration) {
  Arrive();
  StepFor(2);
  EnemyModel* boss = Live().front();
  CountStrikes();
  engine::Object* storm = Pooled("Storm", Head(boss));
  auto* skill = storm->GetComponent<StormSkill>();
  ASSERT_NE(skill, nullptr);
  const double t0 = engine::Time::time();
  // The two half seconds add up to 1 s before the strikes start. At 0.6 s the warning is out but
  // m_skilling is still false; by 1.05 s it is true. The third value is the strike time, 3 s, and
  // the fourth shows up as the warning's x scale of 2.
  skill->InitSkill(0.5f, 0.5f, 3.0f, 2.0f, 1.0f, boss);
  StepFor(0.6);
  engine::Object* warn = engine::Object::FindByName("ef_King_Axe_Warn");
  ASSERT_NE(warn, nullptr);
  EXPECT_EQ(warn->transform().localScale(), glm::vec3(2, 1, 1));
  EXPECT_NEAR(warn->transform().position().y, PlayerAt().y, 1e-4);
  EXPECT_FALSE(skill->m_skilling);
  EXPECT_EQ(strikes_[static_cast<int>(DamageType::ZombieStorm)], 0);
  while (engine::Time::time() < t0 + 1.05) Step();
  EXPECT_TRUE(skill->m_skilling);
  ASSERT_NE(skill->m_effect.get(), nullptr);
  EXPECT_EQ(skill->m_effect->parent(), boss->m_hitPoint.get());
  while (skill->m_skilling && engine::Time::time() < t0 + 6) Step();
  EXPECT_FALSE(skill->m_skilling);
  // 3 s at 60 frames a second.
  EXPECT_NEAR(strikes_[static_cast<int>(DamageType::ZombieStorm)], 180, 2);
  EXPECT_FALSE(storm->activeSelf());
  // Half a second more must add no strikes, which shows that the count stopped with the skill and
  // not merely with the loop above.
  Step(30);
  EXPECT_NEAR(strikes_[static_cast<int>(DamageType::ZombieStorm)], 180, 2);
}

TEST_F(BossSkillsTest, AStormWithoutATargetShowsNothing) {
  Arrive();
  EnemyModel* boss = Live().front();
  // Replaces the target lookup before the skill starts, so the storm finds nobody. The 1.5 s
  // stepped below outlast its whole schedule of 0.1 + 0.1 + 1 s.
  EnemyTargets::Instance().target = [](int) -> engine::Object* { return nullptr; };
  auto* skill = Pooled("Storm", Head(boss))->GetComponent<StormSkill>();
  skill->InitSkill(0.1f, 0.1f, 1.0f, 2.0f, 1.0f, boss);
  StepFor(1.5);
  EXPECT_FALSE(skill->m_skilling);
  EXPECT_EQ(engine::Object::FindByName("ef_King_Axe_Warn"), nullptr);
}

// A campaign shield king with 1000 hit points and its tree.
class BossHooksTest : public BossSkillsTest {
 protected:
  // Turns the first live enemy into the wanted kind instead of spawning one. The 50 is a
  // percentage of enemy_HP and the 3 is the tutorial step to ask for: with 1000 hit points, 500
  // sends nothing and 499 sends step 3. Calls Arrive itself, so a test calls it once.
  EnemyModel* King(int kind = EnemyModel::KINGSHIELD) {
    Arrive();
    EnemyModel* m = Live().front();
    m->enemy_type = kind;
    m->enemy_HP = 1000;
    m->Enemy_CurrentHp(1000);
    engine::Service<BossHooks>()->Attach(*m, 50, 3);
    return m;
  }
  // Answers isGuide() with whatever the test put in running. It is a fixture member, so it lives
  // as long as the test body that installs it.
  struct Guide final : EnemyGuide {
    bool running = false;
    bool isGuide() override { return running; }
    void skipNext() override {}
  };
  void Listen() {
    GlobalEventRegistry::Register(EventText::GUIDE_START, EventOwner(this), MethodTag("guide"),
                                  [this](int step) { guides_.push_back(step); });
    Count(EventName::PLAYER_DOWN_ACTION, "down");
  }
  engine::bt::BehaviorTree* Tree(EnemyModel* m) { return m->object()->GetComponent<EnemyTreeAgent>()->tree(); }
  std::vector<int> guides_;
  Guide guide_;
};

TEST_F(BossHooksTest, TheFirstLevelsScriptedMomentStartsOnceBelowATenth) {
  testing_support::InstallFake<EnemyGuide>(guide_);
  EnemyModel* m = King();
  ASSERT_NE(m->GetComponent<LevelBoosAk>(), nullptr);
  Listen();
  m->Enemy_CurrentHp(100);
  Step(3);
  EXPECT_EQ(Seen("down"), 0);  // 100 is not below 99.999994
  EXPECT_EQ(m->m_enemyState, EnemyModel::E_ENEMY_STATE::Normal);
  // One point under a tenth of 1000 is enough, and a single frame must then do everything: send
  // the action, make the king invincible and write the skill and flag variables.
  m->Enemy_CurrentHp(99);
  Step();
  EXPECT_EQ(Seen("down"), 1);
  EXPECT_EQ(m->m_enemyState, EnemyModel::E_ENEMY_STATE::Invincible);
  EXPECT_EQ(Tree(m)->Get<std::string>(TV::m_curSkillId), "1304");
  EXPECT_EQ(Tree(m)->Get<int>(TV::m_guidspecial), 1);
  const auto* cd = Tree(m)->variables().Find<SharedFloatDic>(TV::m_skillCdTime)->As<SharedFloatDic>();
  // The forced skill needs an entry in the cooldown map, because IsSkillCdTimeOver fails for an id
  // that is not there.
  ASSERT_NE(cd->mValue->Find("1304"), nullptr);
  Step(10);
  EXPECT_EQ(Seen("down"), 1);  // once per battle
}

TEST_F(BossHooksTest, TheScriptedMomentWaitsOnItsConditions) {
  struct Case {
    const char* name;
    bool stored, tutorial;
    int level, kind;
  };
  // Each row breaks one condition and keeps the others met. The stored flag is not cleared inside
  // the loop, so its row has to stay last or it would block the rows after it as well.
  const Case cases[] = {
      {"a tutorial step runs", false, true, 1, EnemyModel::KINGSHIELD},
      {"not the first level", false, false, 2, EnemyModel::KINGSHIELD},
      {"not the shield king", false, false, 1, EnemyModel::COWBOY},
      {"already seen (stored)", true, false, 1, EnemyModel::KINGSHIELD},
  };
  testing_support::InstallFake<EnemyGuide>(guide_);
  Listen();
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored) SaveManager::Instance().SetGuidSpecial(LevelBoosAk::kSpecialFlag);
    guide_.running = c.tutorial;
    GlobalData::Instance().m_levelNum = c.level;
    EnemyModel* m = first ? King(c.kind) : Live().front();
    first = false;
    m->enemy_type = c.kind;
    // From the second row on, the body still has the 50 hit points and the hook of the row before.
    // Detaching and stepping one frame removes that component before the new one is attached under
    // the new conditions.
    engine::Service<BossHooks>()->Detach(*m);
    Step();
    engine::Service<BossHooks>()->Attach(*m, 0, 3);
    m->Enemy_CurrentHp(50);
    Step(2);
    EXPECT_EQ(Seen("down"), 0);
    EXPECT_EQ(m->m_enemyState, EnemyModel::E_ENEMY_STATE::Normal);
  }
}

TEST_F(BossHooksTest, TheTutorialStepIsAskedForOnEveryFrameBelowTheThreshold) {
  // Outside level 1 the scripted moment cannot start, so only the tutorial request is at work
  // here.
  GlobalData::Instance().m_levelNum = 2;
  EnemyModel* m = King();
  Listen();
  struct Case {
    float hp;
    std::size_t sends;
  };
  // Five frames are stepped per value: 500 is exactly half and sends nothing, 499 and 1 send on
  // each frame, and 0 sends nothing because a dead boss no longer asks.
  for (const Case& c : {Case{500, 0}, Case{499, 5}, Case{1, 5}, Case{0, 0}}) {
    SCOPED_TRACE(c.hp);
    guides_.clear();
    m->Enemy_CurrentHp(c.hp);
    Step(5);
    EXPECT_EQ(guides_.size(), c.sends);
    if (!guides_.empty()) {
      EXPECT_EQ(guides_.front(), 3);
    }
  }
  // A body reused without a threshold loses its hook.
  engine::Service<BossHooks>()->Detach(*m);
  Step();
  EXPECT_EQ(m->GetComponent<LevelBoosAk>(), nullptr);
}

TEST_F(BossSkillsTest, HealingNeverPassesTheMaximum) {
  Arrive();
  EnemyModel* m = Live().front();
  auto* cure = m->GetComponent<CureEnemy>();  // the soldiers' bodies carry it
  ASSERT_NE(cure, nullptr);
  m->enemy_HP = 1000;
  m->Enemy_CurrentHp(900);
  ASSERT_NE(cure->m_cureObj.get(), nullptr);
  EXPECT_FALSE(cure->m_cureObj->activeSelf());
  // The value is a share of the maximum: 900 + 0.3 x 1000 would be 1200 and is cut to 1000.
  GlobalEventRegistry::SendTarget(m->object(), EventName::ADDENEMYHP, 0.3f);
  EXPECT_EQ(m->Enemy_CurrentHp(), 1000);
  EXPECT_TRUE(cure->m_cureObj->activeSelf());
  m->Enemy_CurrentHp(500);
  // Tells a share of the maximum from a share of the current health: 500 + 250 gives 750, where a
  // quarter of 500 would give 625.
  GlobalEventRegistry::SendTarget(m->object(), EventName::ADDENEMYHP, 0.25f);
  EXPECT_EQ(m->Enemy_CurrentHp(), 750);
}

TEST_F(BossSkillsTest, TheHealEffectsShowForThreeSecondsAfterEachHeal) {
  auto* police = police_->GetComponent<CurePolice>();  // on the scene's player
  ASSERT_NE(police, nullptr);
  engine::Object* fx = police->m_cureObj.get();
  ASSERT_NE(fx, nullptr);
  ASSERT_NE(fx->GetComponent<CureCtrl>(), nullptr);
  EXPECT_FALSE(fx->activeSelf());
  // The second round shows that the same effect object can be shown again and gets its full three
  // seconds once more.
  for (int heal = 0; heal < 2; ++heal) {
    SCOPED_TRACE(heal);
    GlobalEventRegistry::Send(EventName::SKILLADDHP);
    EXPECT_TRUE(fx->activeSelf());
    StepFor(2.9);
    EXPECT_TRUE(fx->activeSelf());
    StepFor(0.2);
    EXPECT_FALSE(fx->activeSelf());
  }
}

struct RecordingPresents final : EnemyPresents {
  int shown = 0;
  void ShowVipPresent() override { ++shown; }
};

TEST_F(BossSkillsTest, TheHalfHealthTipPausesAndItsClickSendsBothAwardNumbers) {
  Arrive();
  EnemyModel* m = Live().front();
  m->enemy_HP = 1000;
  m->Enemy_CurrentHp(1000);
  std::vector<std::pair<int, int>> awards;
  GlobalEventRegistry::Register(EventName::SENDGUIDEAWARD, EventOwner(this), MethodTag("award"),
                                [&](int kind, int weapon) { awards.emplace_back(kind, weapon); });
  RecordingPresents presents;
  testing_support::InstallFake<EnemyPresents>(presents);
  auto* tip = m->object()->AddComponent<Level15BoosAk>();
  ASSERT_NE(tip->m_guid.get(), nullptr);
  Step();
  EXPECT_FALSE(tip->m_guid->activeSelf());
  m->Enemy_CurrentHp(499);
  Step();
  EXPECT_TRUE(tip->m_guid->activeSelf());
  EXPECT_EQ(tip->m_text->text, Level15BoosAk::kText);
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 1);
  // Health stays under half during these frames. A second pause here would leave the game paused
  // after the single click.
  Step(3);
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 1);  // shown once
  tip->m_bu->Click();
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 0);
  EXPECT_EQ(awards, (std::vector<std::pair<int, int>>{{2, 1101}}));  // the weapon the board names
  EXPECT_EQ(data_->P_weapondata[0].m_weaponID, 1101);  // the player controller took it
  EXPECT_EQ(tip->m_guid.get(), nullptr);
  GlobalEventRegistry::Send(EventName::SENDPOP);
  EXPECT_EQ(presents.shown, 1);
  // Once the component is gone, SENDPOP must no longer reach it, so the count stays at 1.
  engine::Object::DestroyComponent(tip);
  Step();
  GlobalEventRegistry::Send(EventName::SENDPOP);
  EXPECT_EQ(presents.shown, 1);
}

TEST_F(BossSkillsTest, EveryKindHasItsOwnControllerCopy) {
  AnimatorCommon& cache = AnimatorCommon::Instance();
  cache.Init();
  EXPECT_EQ(cache.m_animtorDict.size(), EnemyKindTrees().size());
  std::set<std::string> resources;
  for (const auto& [kind, controller] : cache.m_animtorDict) {
    ASSERT_NE(controller, nullptr) << kind;
    EXPECT_EQ(controller->path, AnimatorCommon::ResourceOf(kind));
    resources.insert(controller->path);
  }
  // Kinds may share a resource, as 91 and 9 share "enemy_escape", so the set counts distinct paths
  // and not kinds.
  EXPECT_EQ(resources.size(), 14u);
  // Same path but different objects: each of the two kinds holds its own copy.
  EXPECT_NE(cache.GetAnimator(91), cache.GetAnimator(9));
  EXPECT_EQ(cache.GetAnimator(91)->path, "enemy_escape");
  EXPECT_EQ(cache.GetAnimator(9)->path, "enemy_escape");
  EXPECT_EQ(cache.GetAnimator(91), cache.GetAnimator(91));  // cached
  // A kind outside the enumeration gets the common controller, cached on first request.
  EXPECT_EQ(cache.GetAnimator(77)->path, "enemy_normal");
  EXPECT_EQ(cache.m_animtorDict.count(77), 1u);
  cache.Clear();
  EXPECT_TRUE(cache.m_animtorDict.empty());
}

TEST_F(BossSkillsTest, BodiesGetTheirKindsControllerHiddenUntilReleased) {
  // Walks the bodies of the whole level before the first wave arrives, so the controller must be
  // assigned when a body is prepared, not when it is released.
  for (const auto& [key, h] : spawner_->m_allenemys) {
    EnemyModel* m = h.get();
    ASSERT_NE(m->m_animator.get(), nullptr) << key;
    EXPECT_EQ(m->m_animator->controller()->path, AnimatorCommon::ResourceOf(m->enemy_type)) << key;
    EXPECT_FALSE(m->m_animator->enabled());
  }
  Arrive();
  StepFor(3);  // each is shown when its spawn delay has passed
  for (EnemyModel* m : Live()) EXPECT_TRUE(m->m_animator->object()->activeSelf());
}

}  // namespace
