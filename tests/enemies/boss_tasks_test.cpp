// The boss skill tasks on one enemy's tree variables: the cooldown cycle,
// the skill list, the type tests, the shield, the leap, the charge and the
// zombie's self-destruction, on stepped game time.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_markers.h"
#include "engine/audio.h"
#include "engine/tween/tween.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "sound_bank.h"
#include "tree_fixture.h"

namespace {

using engine::bt::BehaviorTree;
using engine::bt::Status;
using testing_support::TreeTest;
namespace TV = TreeVariable;

// Ticks boss skill tasks singly or in short sequences on an enemy's behaviour tree, then checks
// the returned status, the tree variables and the enemy itself. The tasks talk through those
// variables: m_lskillIds holds the listed skills, m_skillCdTime maps a skill id to the game time
// when its cooldown ends, and m_curSkillId names the chosen skill. The list must be filled and the
// cooldowns started before a skill can be chosen. Small replacement tables supply the numbers, so
// expected times and states can be read from their rows.
class BossTasksTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    testing_support::SoundBank();
    // Expected values below come from these rows. Skill 11 is type 1 with param_2 of 2 and a 5 s
    // cooldown, 12 is type 2 with 3 s, 13 is type 3 with param_3 of 2 and 15 s, and 16 is type 13.
    // Changing a cell changes what the tests must expect.
    ReplaceTable("boss_skill",
                 "boss skills\nID,skill_type,param_1,param_2,param_3,param_4,param_5,param_6,cd_time\n"
                 "11,1,5,2,0,0,8,150,5\n12,2,10,0,0,2,200,3,3\n13,3,0,0,2,4,0,0,15\n"
                 "14,7,0,0,0,0,0,0,4\n15,9,0,0,0,0,0,0,4\n16,13,4,300,0,0.5,1,0,0\n");
    // The first cell is matched with an enemy's enemyAI_ID and the rest are its skill slots. There
    // is no row 9 on purpose: a case below uses it for an enemy without skills.
    SkillRows("1,11,12,-1\n2,13,0,-1\n3,11,11,-1\n4,11,-1,-1\n5,16,-1,-1\n");
  }
  // Replaces the whole table, so rows given by an earlier call are gone.
  static void SkillRows(const std::string& rows) {
    ReplaceTable("enemyAI", "enemy behaviour\nID,skill_1,skill_2,skill_3\n" + rows);
  }
  EnemyModel* Boss(const char* ai = "1", glm::vec3 at = {0, 0, -20}) {
    EnemyModel* m = Enemy({"1"}, at, 13);
    m->enemyAI_ID = ai;
    return m;
  }
  // Gives the live cooldown map of one tree by reference. Run puts a new tree into the caller's
  // pointer, so ask Cd(t) again after it instead of keeping the map.
  struct SkillMapView {
    BehaviorTree* t;
    OrderedMap<std::string, float>& map() const {
      return t->variables().Find<SharedFloatDic>(TV::m_skillCdTime)->As<SharedFloatDic>()->Value();
    }
  };
  static SkillMapView Cd(BehaviorTree* t) { return SkillMapView{t}; }
  // Runs the skill list and the cooldown start on a boss's own tree.
  BehaviorTree* StartSkills(EnemyModel* m) {
    // The order matters: SetSkillId fills the list that SetAllSkillCdBegin walks, and a Sequence
    // stops at its first failure, so an empty list starts no cooldown. The tree is only built
    // here; the caller ticks it.
    BehaviorTree* t = OneTask(m, R"({"type": "Sequence", "children": [
        {"type": "SetSkillId", "fields": {"m_skillNum": 3}},
        {"type": "SetAllSkillCdBegin", "fields": {"m_param": "cd_time"}}]})");
    return t;
  }
  // Ticks one task on the boss's tree, keeping the variables it had.
  Status Run(EnemyModel* m, BehaviorTree*& t, const std::string& node) {
    // Names and values are copied out before OneTask replaces the tree, then assigned by name to
    // the new one. A variable the new tree lacks is skipped. Without this, each step of a cooldown
    // cycle would begin with empty variables.
    std::vector<std::pair<std::string, std::any>> kept;
    for (const auto& v : t->variables().all()) kept.emplace_back(v->name(), v->value());
    t = OneTask(m, node);
    for (const auto& [name, value] : kept)
      if (engine::bt::Variable* v = t->variables().Find(name)) v->Assign(value);
    return t->Tick();
  }
};

TEST_F(BossTasksTest, TheFirstReadySkillInListOrderIsChosen) {
  StepTo(100);
  EnemyModel* m = Boss();
  BehaviorTree* t = StartSkills(m);
  ASSERT_EQ(t->Tick(), Status::Success);
  EXPECT_EQ(t->GetVariable(TV::m_lskillIds)->ToText(), "2 Objects");
  // The map stores end times, so taking off skill 11's 5 s gives the moment the cooldowns began.
  // Later steps count from it: 12 is ready at +3 s and 11 at +5 s, so +2 finds none, +4 finds 12
  // and +6 finds both.
  const float started = Cd(t).map().Find("11") ? *Cd(t).map().Find("11") - 5 : 0;
  EXPECT_NEAR(started, 100, 0.02);
  const char* choose = R"({"type": "SetCurSkillId"})";
  StepTo(started + 2);
  EXPECT_EQ(Run(m, t, choose), Status::Failure);  // neither is ready
  StepTo(started + 4);
  ASSERT_EQ(Run(m, t, choose), Status::Success);
  EXPECT_EQ(t->Get<std::string>(TV::m_curSkillId), "12");
  StepTo(started + 6);
  ASSERT_EQ(Run(m, t, choose), Status::Success);
  EXPECT_EQ(t->Get<std::string>(TV::m_curSkillId), "11");  // both ready: the first listed
  // Used, the first one waits its cooldown again and the second is chosen.
  EXPECT_EQ(Run(m, t, R"({"type": "SetCurSkillCdBegin", "fields": {"m_param": "cd_time"}})"), Status::Success);
  // Measured from now and not from the old end time. Skill 12 was never used, so it has stayed
  // ready since +3 s and is the next choice.
  EXPECT_NEAR(*Cd(t).map().Find("11"), engine::Time::time() + 5, 0.02);
  ASSERT_EQ(Run(m, t, choose), Status::Success);
  EXPECT_EQ(t->Get<std::string>(TV::m_curSkillId), "12");
}

TEST_F(BossTasksTest, SkillListsAndCooldownsByCase) {
  struct Case {
    const char* name;
    const char* ai;
    Status expected;
    std::vector<std::string> ids;
    std::size_t cooldowns;
  };
  // In the duplicate case the list keeps both entries while the map gets one key. The failure
  // therefore comes from starting the cooldowns, not from reading the list.
  const Case cases[] = {
      {"only cells above 0 are skills (13, 0, -1)", "2", Status::Success, {"13"}, 1},
      {"a skill listed twice is refused", "3", Status::Failure, {"11", "11"}, 1},
      {"no skill: the cooldowns do not start", "9", Status::Failure, {}, 0},
  };
  StepTo(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BehaviorTree* t = StartSkills(Boss(c.ai));
    EXPECT_EQ(t->Tick(), c.expected);
    const auto* ids = t->variables().Find<SharedListStr>(TV::m_lskillIds)->As<SharedListStr>();
    EXPECT_EQ(ids->mValue.value_or(std::vector<std::string>{}), c.ids);
    EXPECT_EQ(Cd(t).map().size(), c.cooldowns);
  }
  // One report for the whole loop: the other two cases must not log it.
  EXPECT_EQ(log_.Count(engine::LogType::Error, "skill 11 is listed twice"), 1u);
}

TEST_F(BossTasksTest, SingleCooldownsStartOnceAndEndOnce) {
  StepTo(10);
  // Row 4 lists skill 11 alone, so 13 has no entry in the map when the first check runs.
  EnemyModel* m = Boss("4");
  BehaviorTree* t = StartSkills(m);
  t->Tick();
  const char* begin = R"({"type": "SetSkillCdBegain", "fields": {"m_skillId": "13", "m_param": "cd_time"}})";
  const char* over = R"({"type": "IsSkillCdTimeOver", "fields": {"m_skillId": "13"}})";
  EXPECT_EQ(Run(m, t, over), Status::Failure);  // not in the map
  EXPECT_EQ(Run(m, t, begin), Status::Success);
  const float until = *Cd(t).map().Find("13");
  EXPECT_NEAR(until, engine::Time::time() + 15, 0.02);
  // Two seconds into a 15 s cooldown. Starting it again must not push the end from about 25 to 27.
  StepTo(12);
  EXPECT_EQ(Run(m, t, begin), Status::Success);  // a running cooldown is left
  EXPECT_EQ(*Cd(t).map().Find("13"), until);
  EXPECT_EQ(Run(m, t, over), Status::Failure);
  StepTo(until + 0.1);
  EXPECT_EQ(Run(m, t, over), Status::Success);
  // The check writes 0 when it finds the cooldown over. That 0 marks the skill as free, so the
  // next start sets a new end time instead of leaving the entry alone.
  EXPECT_EQ(*Cd(t).map().Find("13"), 0);  // ended, not restarted
  EXPECT_EQ(Run(m, t, begin), Status::Success);
  EXPECT_GT(*Cd(t).map().Find("13"), engine::Time::time());
}

TEST_F(BossTasksTest, SkillTypesBecomeStates) {
  struct Case {
    const char* name;
    const char* skill;
    const char* node;
    Status expected;
    int state;  // m_aiState after it; -1: unchanged (99)
  };
  // The three state numbers are arbitrary but distinct, so a type mapped to the wrong field shows
  // up. Types 1, 2 and 3 pick shield, axe and leap; another type fails and leaves the state as it
  // was.
  const char* king = R"({"type": "SetKingSkillStatus", "fields": {"m_shieldState": 21, "m_axeState": 22, "m_jumpState": 23}})";
  const char* cowboy = R"({"type": "SetCowBoySkillStatus", "fields": {"m_shootState": 31, "m_burnState": 32, "m_rpgState": 33}})";
  const Case cases[] = {
      {"shield", "11", king, Status::Success, 21},
      {"axe", "12", king, Status::Success, 22},
      {"leap", "13", king, Status::Success, 23},
      {"a cowboy skill is no king's", "14", king, Status::Failure, -1},
      {"shooting", "14", cowboy, Status::Success, 31},
      {"rockets", "15", cowboy, Status::Success, 33},
      {"a king skill is no cowboy's", "11", cowboy, Status::Failure, -1},
      {"the type itself", "16", R"({"type": "SetStateBySkillID"})", Status::Success, 13},
      {"the type matches", "12", R"({"type": "IsCurSkillIdType", "fields": {"m_skillType": 2}})", Status::Success, -1},
      {"the type differs", "12", R"({"type": "IsCurSkillIdType", "fields": {"m_skillType": 3}})", Status::Failure, -1},
      {"an unknown skill has type 0", "77", R"({"type": "IsCurSkillIdType", "fields": {"m_skillType": 0}})",
       Status::Success, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BehaviorTree* t = OneTask(Boss(), c.node);
    t->Set<std::string>(TV::m_curSkillId, c.skill);
    // 99 is a value none of the nodes writes, so finding it afterwards proves that the state was
    // not touched.
    t->Set<int>(TV::m_aiState, 99);
    EXPECT_EQ(t->Tick(), c.expected);
    EXPECT_EQ(t->Get<int>(TV::m_aiState), c.state == -1 ? 99 : c.state);
  }
}

TEST_F(BossTasksTest, CheckSkillIdComparesTheTypesOfTwoVariables) {
  BehaviorTree* t = OneTask(Boss(), R"({"type": "CheckSkillID",
      "fields": {"m_skillStr": {"var": "m_curSkillId"}, "m_skillType": {"var": "m_aiTime"}}})");
  t->Set<std::string>(TV::m_curSkillId, "13");
  // The expected type comes from a float variable here: 3.0 matches skill 13, whose type is 3, and
  // 2.0 does not.
  t->Set<float>(TV::m_aiTime, 3.0f);
  EXPECT_EQ(t->Tick(), Status::Success);
  t->Set<float>(TV::m_aiTime, 2.0f);
  EXPECT_EQ(t->Tick(), Status::Failure);
}

// A spawner with these enemies in the fight.
class ShieldTest : public BossTasksTest {
 protected:
  void SetUp() override {
    BossTasksTest::SetUp();
    InstallEnemyMarkers();
    // The shield tasks find the other enemies through the spawner, so one has to exist before they
    // are ticked.
    spawner_ = engine::Object::Create("spawner")->AddComponent<EnemyBornManager>();
  }
  EnemyModel* InFight(int kind, glm::vec3 at) {
    EnemyModel* m = Enemy({"1"}, at, kind);
    m->enemy_HP = 100;
    m->Enemy_CurrentHp(100);
    // Being in m_enemys is what puts an enemy in the fight; creating it with Enemy alone is not
    // enough.
    spawner_->m_enemys.emplace_back(m);
    return m;
  }
  EnemyBornManager* spawner_ = nullptr;
};

TEST_F(ShieldTest, TheShieldNeedsMoreOthersThanItsValue) {
  EnemyModel* boss = InFight(13, {0, 0, -20});
  InFight(1, {2, 0, -20});
  InFight(1, {4, 0, -20});
  const char* ok = R"({"type": "IsShieldOk", "fields": {"m_param": "param_2"}})";
  auto run = [&] {
    BehaviorTree* t = OneTask(boss, ok);
    // Set on the tree of each run, because m_param names a column and the skill id picks the row.
    // The king is in the spawner's list too but does not count: three entries are two others,
    // which is not more than 2.
    t->Set<std::string>(TV::m_curSkillId, "11");  // param_2: 2
    return t->Tick();
  };
  EXPECT_EQ(run(), Status::Failure);  // two others
  InFight(1, {6, 0, -20});
  EXPECT_EQ(run(), Status::Success);  // three
}

TEST_F(ShieldTest, TheShieldSoundsAfterHalfASecondAndHoldsTheOthersAfterOne) {
  StepTo(1);
  EnemyModel* boss = InFight(13, {0, 0, -20});
  boss->object()->AddComponent<engine::AudioSource>();
  boss->m_Audio = boss->object()->GetComponent<engine::AudioSource>();
  EnemyModel* other = InFight(1, {3, 0, -20});
  BehaviorTree* t = OneTask(boss, R"({"type": "SetKingShildStatu", "fields": {"m_sKingStatu": 1}})");
  const double t0 = engine::Time::time();
  // The task only starts the timeline and returns. The sound at 0.5 s and the invincibility at 1 s
  // come from stepped game time, so the checks sit 0.05 s on either side of each moment.
  EXPECT_EQ(t->Tick(), Status::Success);  // at once
  StepTo(t0 + 0.45);
  EXPECT_EQ(engine::AudioOutput::CountOf("BOSS_dw_defense_2"), 0u);
  StepTo(t0 + 0.55);
  EXPECT_EQ(engine::AudioOutput::CountOf("BOSS_dw_defense_2"), 1u);
  StepTo(t0 + 0.95);
  EXPECT_EQ(other->m_enemyState, EnemyModel::E_ENEMY_STATE::Normal);
  StepTo(t0 + 1.05);
  EXPECT_EQ(other->m_enemyState, EnemyModel::E_ENEMY_STATE::Invincible);
  EXPECT_EQ(boss->m_enemyState, EnemyModel::E_ENEMY_STATE::Normal);  // the king guards the others
  EXPECT_EQ(engine::AudioOutput::CountOf("BOSS_dw_defense_1"), 1u);
  // Lowered at once.
  EXPECT_EQ(OneTask(boss, R"({"type": "SetKingShildStatu", "fields": {"m_sKingStatu": 0}})")->Tick(), Status::Success);
  // No time is stepped between the tick and this check, so lowering must act within the tick
  // itself.
  EXPECT_EQ(other->m_enemyState, EnemyModel::E_ENEMY_STATE::Normal);
}

TEST_F(BossTasksTest, TheLeapArcsByItsHeightPerUnitOfDistance) {
  EnemyModel* m = Boss("1", {0, 0, 0});
  // m_high is a factor and not a height: over 10 units, 0.5 gives an arc of 5. With m_bToTar true
  // the leap ends at m_to.
  BehaviorTree* t = OneTask(m, R"({"type": "JumpToTarget", "fields": {"m_bToTar": true, "m_high": 0.5}})");
  t->Set<std::string>(TV::m_curSkillId, "13");  // param_3: 2 s
  t->Set<glm::vec3>(TV::m_to, {10, 0, 0});
  t->Set<glm::vec3>(TV::m_from, {0, 0, 0});
  const double t0 = engine::Time::time();
  EXPECT_EQ(t->Tick(), Status::Success);
  float top = 0;
  glm::vec3 atTop{0};
  // Runs 0.2 s past the 2 s flight, so the position read after the loop is the landing point.
  while (engine::Time::time() < t0 + 2.2) {
    Step();
    const glm::vec3 p = m->transform().position();
    if (p.y > top) {
      top = p.y;
      atTop = p;
    }
  }
  EXPECT_NEAR(top, 5, 0.1);  // 0.5 x 10 above the start height
  EXPECT_NEAR(atTop.x, 5, 0.2);
  EXPECT_NEAR(glm::distance(m->transform().position(), glm::vec3(10, 0, 0)), 0, 1e-3);
  // And back to where it stood.
  OneTask(m, R"({"type": "JumpToTarget", "fields": {"m_bToTar": false, "m_high": 0}})");
  BehaviorTree* back = OneTask(m, R"({"type": "JumpToTarget", "fields": {"m_bToTar": false, "m_high": 0}})");
  back->Set<std::string>(TV::m_curSkillId, "13");
  // With m_bToTar false the leap ends at m_from. This is a new tree, so the start point and the
  // skill id that gives the flight time are set again.
  back->Set<glm::vec3>(TV::m_from, {0, 0, 0});
  back->Tick();
  StepTo(engine::Time::time() + 2.2);
  EXPECT_NEAR(glm::length(m->transform().position()), 0, 1e-3);
}

TEST_F(BossTasksTest, TheChargeAcceleratesToItsCoverAndPoundsOnce) {
  Floor();
  Cover(1, {0, 0, 10});
  EnemyModel* m = Boss("1", {0, 0, -10});
  m->object()->AddComponent<engine::AudioSource>();
  m->m_Audio = m->object()->GetComponent<engine::AudioSource>();
  BehaviorTree* t = OneTask(m, R"({"type": "MoveToTarget", "fields": {"m_speed": 2, "m_aspeed": 4}})");
  int frames = 0;
  std::vector<float> steps;
  float last = m->transform().position().z;
  // Failure means "not there yet" for this task, so it is ticked once per frame until it succeeds.
  // The limit of 600 frames, 10 s at 60 a second, keeps a charge that never arrives from hanging
  // the test.
  while (t->Tick() == Status::Failure && frames < 600) {
    Step();
    ++frames;
    steps.push_back(m->transform().position().z - last);
    last = m->transform().position().z;
  }
  ASSERT_LT(frames, 600);
  EXPECT_EQ(t->Get<glm::vec3>(TV::m_target), glm::vec3(0, 0, 10));
  EXPECT_EQ(m->transform().position(), glm::vec3(0, 0, 10));  // put exactly on the cover
  // 20 units from 2 u/s at 4 u/s²: about 2.7 s, each step longer than the one before.
  EXPECT_NEAR(frames / 60.0, (-2 + std::sqrt(4 + 2 * 4 * 19.9)) / 4, 0.05);
  EXPECT_GT(steps[steps.size() / 2], steps[1]);
  EXPECT_EQ(engine::AudioOutput::CountOf("BOSS_dw_pound"), 1u);
  EXPECT_EQ(t->Tick(), Status::Success);  // arrived again: no second pound
  EXPECT_EQ(engine::AudioOutput::CountOf("BOSS_dw_pound"), 1u);
}

TEST_F(BossTasksTest, AZombieWithoutAnExplosionSkillStaysAlive) {
  // Enemy 1 has skills of types 1 and 2, while enemy 5 has skill 16 of type 13, the explosion.
  SkillRows("1,11,12,-1\n5,16,-1,-1\n");
  struct Case {
    const char* ai;
    bool explodes;
  };
  std::vector<EnemyModel*> deaths;
  GlobalEventRegistry::Register(EventName::ENEMYDEAD, EventOwner(this), MethodTag("dead"),
                                [&deaths](engine::Handle<EnemyModel> who) { deaths.push_back(who.get()); });
  for (const Case& c : {Case{"1", false}, Case{"5", true}}) {
    SCOPED_TRACE(c.ai);
    EnemyModel* m = Enemy({"1"}, {0, 0, -20}, 20);
    m->enemyAI_ID = c.ai;
    deaths.clear();
    // Success comes back in both cases, so the status says nothing about the explosion. The
    // ENEMYDEAD event and m_loaded tell them apart.
    EXPECT_EQ(OneTask(m, R"({"type": "AcZombieExplosion"})")->Tick(), Status::Success);
    EXPECT_EQ(deaths, c.explodes ? std::vector<EnemyModel*>{m} : std::vector<EnemyModel*>{});
    EXPECT_EQ(m->m_loaded, !c.explodes);
  }
}

TEST_F(BossTasksTest, TheSummonDrawPicksAGestureAndItsWait) {
  std::map<int, int> waits;  // tenths of a second
  // The gesture is drawn at random, so many draws are needed to see all three. If they are equally
  // likely, 60 draws miss one with a chance below one in a billion.
  for (int i = 0; i < 60; ++i) {
    BehaviorTree* t = OneTask(Boss(), R"({"type": "AcPlaySummon"})");
    EXPECT_EQ(t->Tick(), Status::Success);
    // m_aiTime holds an end time, so the current time is taken off. Rounding to tenths absorbs
    // float error and turns waits of 0, 1 and 1.7 s into the keys 0, 10 and 17.
    ++waits[static_cast<int>(std::lround((*t->Get<float>(TV::m_aiTime) - engine::Time::time()) * 10))];
  }
  EXPECT_EQ(waits.size(), 3u);
  EXPECT_TRUE(waits.count(0) && waits.count(10) && waits.count(17));
}

}  // namespace
