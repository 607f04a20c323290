// Timer, state, reset and table-value tasks as a table of cases over one
// enemy's tree variables; the timed edge cases on stepped game time.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "framework/data/global_data.h"
#include "support/installed_fake.h"
#include "tree_fixture.h"

namespace {

using engine::bt::BehaviorTree;
using engine::bt::Status;
using testing_support::TreeTest;
namespace TV = TreeVariable;

// Timers are stored as the game time at which they end, and 0 stands for no wait. The cases
// therefore need a clock that is well above 0.
class TimerTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    // Row 1 as shipped where the cases read it; rows 2 and 3 pause for 0.2-0.5 s and 40-50 s.
    EnemyAiRows("1,30,1,2,0.5,0.1,1,3,3,5,1301\n2,30,0.2,0.5,0.5,0.1,1,3,3,5,-1\n3,30,40,50,0.5,0.1,1,3,3,5,-1\n");
    // Starting at 10 keeps ends in the past positive: now - 1 is 9, a wait that is over, and can't
    // be taken for 0, no wait at all.
    StepTo(10);
  }
  // A variable that is missing or of another type reads as -99, which no case expects, so it fails
  // a check instead of passing for a 0.
  static float F(BehaviorTree* t, const char* name) { return t->Get<float>(name).value_or(-99); }
  static int I(BehaviorTree* t, const char* name) { return t->Get<int>(name).value_or(-99); }
};

// One run of a single node: `before` prepares the tree's variables or the enemy, the node is
// ticked once, its status is compared with `expected`, and `check` looks at what it wrote. Both
// functions get the same `now`, so ends can be given relative to it.
struct Case {
  const char* name;
  const char* node;
  std::function<void(BehaviorTree*, float now, EnemyModel*)> before;
  Status expected;
  std::function<void(BehaviorTree*, float now)> check;
};

TEST_F(TimerTest, TimerStateAndTableTasks) {
  // Stores v seconds from now, so at 10 a v of 3 becomes 13. With relative false v is stored as it
  // is, which the value 0 and the random draws need.
  auto set = [](const char* var, float v, bool relative = true) {
    return [=](BehaviorTree* t, float now, EnemyModel*) { t->Set<float>(var, relative ? now + v : v); };
  };
  auto nothing = [](BehaviorTree*, float, EnemyModel*) {};
  // The counterpart of `set`, with the same meaning of `relative`. The 1e-3 allows for float
  // rounding in the sum of clock and length.
  auto is = [](const char* var, float v, bool relative = true) {
    return [=](BehaviorTree* t, float now) { EXPECT_NEAR(F(t, var), relative ? now + v : v, 1e-3) << var; };
  };
  auto state = [](int v) { return [=](BehaviorTree* t, float) { EXPECT_EQ(I(t, TV::m_aiState), v); }; };
  // Points the enemy at another enemyAI row, and so at other limits for the burst pause.
  auto ai = [](const char* row) { return [=](BehaviorTree*, float, EnemyModel* m) { m->enemyAI_ID = row; }; };
  // Each node is given as the JSON a tree file would hold. A case with nullptr as its check is
  // about the status only.
  const Case cases[] = {
      {"a fixed wait starts", R"({"type": "SetAiTimeBegin", "fields": {"m_aiTime": 5}})", nothing, Status::Success,
       is(TV::m_aiTime, 5)},
      {"a running wait is not restarted", R"({"type": "SetAiTimeBegin", "fields": {"m_aiTime": 5}})",
       set(TV::m_aiTime, 3), Status::Failure, is(TV::m_aiTime, 3)},
      {"a wait drawn between two enemyAI columns",
       R"({"type": "SetAiTimeBegin", "fields": {"m_lowtime": "idle_lowerlimit", "m_uppertime": "idle_upperlimit"}})",
       nothing, Status::Success,
       [](BehaviorTree* t, float now) {
         // The length is drawn at random, so only its bounds can be tested. The limits read here
         // are 1 and 3, which puts the end between 11 and 13 when now is 10.
         EXPECT_GE(F(t, TV::m_aiTime), now + 1 - 1e-3);
         EXPECT_LE(F(t, TV::m_aiTime), now + 3 + 1e-3);
       }},
      {"an animation wait", R"({"type": "SetAniTimeBegin", "fields": {"m_aniTime": 0.4}})", nothing, Status::Success,
       is(TV::m_aniTime, 0.4f)},
      {"a shot interval of a gun without a rate is a second", R"({"type": "SetAttackTimeBegin"})", nothing,
       Status::Success, is(TV::m_aniTime, 1)},
      {"a burst pause of 0.2 to 0.5 s is 1 s", R"({"type": "SetCdTimeBegin"})", ai("2"), Status::Success,
       is(TV::m_cdTime, 1)},
      {"a burst pause of 40 to 50 s is 30 s", R"({"type": "SetCdTimeBegin"})", ai("3"), Status::Success,
       is(TV::m_cdTime, 30)},
      {"a burst pause within the bounds", R"({"type": "SetCdTimeBegin"})", ai("1"), Status::Success,
       [](BehaviorTree* t, float now) {
         // Row 1 pauses for 1 to 2 s, which lies inside the allowed 1 to 30 s and is used as
         // drawn. The two cases above show the clamping: 0.2 to 0.5 is raised to 1, 40 to 50 is
         // cut to 30.
         EXPECT_GE(F(t, TV::m_cdTime), now + 1 - 1e-3);
         EXPECT_LE(F(t, TV::m_cdTime), now + 2 + 1e-3);
       }},
      {"a skill wait", R"({"type": "SetSheetTimeBegain", "fields": {"m_param": "param_1"}})",
       [](BehaviorTree* t, float, EnemyModel*) { t->Set<std::string>(TV::m_curSkillId, "1301"); }, Status::Success,
       is(TV::m_sheetTime, 5)},
      {"a flight time", R"({"type": "SetFlyTimeBegin", "fields": {"m_param": "param_3"}})",
       [](BehaviorTree* t, float, EnemyModel*) { t->Set<std::string>(TV::m_curSkillId, "1303"); }, Status::Success,
       is(TV::m_flyTim, 1.5f)},
      {"a wait past its end is over and cleared", R"({"type": "IsAiTimeOver"})", set(TV::m_aiTime, -0.1f),
       Status::Success, is(TV::m_aiTime, 0, false)},
      {"a wait before its end is not over", R"({"type": "IsAiTimeOver"})", set(TV::m_aiTime, 1), Status::Failure,
       is(TV::m_aiTime, 1)},
      {"no wait is over at once", R"({"type": "IsAniTimeOver"})", set(TV::m_aniTime, 0, false), Status::Success,
       is(TV::m_aniTime, 0, false)},
      {"the burst pause ends", R"({"type": "IsCdTimeOver"})", set(TV::m_cdTime, -1), Status::Success,
       is(TV::m_cdTime, 0, false)},
      {"the skill wait ends", R"({"type": "IsSheetTimeOver"})", set(TV::m_sheetTime, -1), Status::Success,
       is(TV::m_sheetTime, 0, false)},
      {"the flight has not ended", R"({"type": "IsFlyTimeEnd"})", set(TV::m_flyTim, 2), Status::Failure,
       is(TV::m_flyTim, 2)},
      {"within `before` of the end", R"({"type": "IsAiTimeOverBefore", "fields": {"before": 2}})",
       set(TV::m_aiTime, 1.9f), Status::Success, is(TV::m_aiTime, 1.9f)},
      {"earlier than `before`", R"({"type": "IsAiTimeOverBefore", "fields": {"before": 2}})", set(TV::m_aiTime, 2.1f),
       Status::Failure, is(TV::m_aiTime, 2.1f)},
      {"no wait is never nearly over", R"({"type": "IsAiTimeOverBefore", "fields": {"before": 2}})",
       set(TV::m_aiTime, 0, false), Status::Failure, is(TV::m_aiTime, 0, false)},
      {"another timer by name", R"({"type": "IsAiTimeOverBefore", "fields": {"before": 1, "m_times": "m_cdTime"}})",
       set(TV::m_cdTime, 0.5f), Status::Success, is(TV::m_cdTime, 0.5f)},
      {"no wait runs", R"({"type": "IsAiTimeZero"})", set(TV::m_aiTime, 0, false), Status::Success, nullptr},
      {"a wait runs", R"({"type": "IsAiTimeZero"})", set(TV::m_aiTime, 0.5f), Status::Failure, nullptr},
      {"the state is", R"({"type": "IsAiState", "fields": {"m_status": 3}})",
       [](BehaviorTree* t, float, EnemyModel*) { t->Set<int>(TV::m_aiState, 3); }, Status::Success, nullptr},
      {"the state is not", R"({"type": "IsAiState", "fields": {"m_status": 4}})",
       [](BehaviorTree* t, float, EnemyModel*) { t->Set<int>(TV::m_aiState, 3); }, Status::Failure, nullptr},
      {"a new state clears the waits and the draw", R"({"type": "SetAiState", "fields": {"m_status": 5}})",
       [](BehaviorTree* t, float now, EnemyModel*) {
         // Everything is given a value other than 0 first, so that a variable the task forgets to
         // clear shows up.
         t->Set<float>(TV::m_aiTime, now + 1);
         t->Set<float>(TV::m_aniTime, now + 1);
         t->Set<float>(TV::m_aiRandom, 0.4f);
         // Set as well, although the task must leave it alone: a change of state may not shorten
         // the pause between bursts.
         t->Set<float>(TV::m_cdTime, now + 1);
       },
       Status::Success,
       [](BehaviorTree* t, float now) {
         EXPECT_EQ(I(t, TV::m_aiState), 5);
         EXPECT_EQ(F(t, TV::m_aiTime), 0);
         EXPECT_EQ(F(t, TV::m_aniTime), 0);
         // A cleared draw is 0, the value at which SetAiRandom draws again; a state change thus
         // brings a new draw.
         EXPECT_EQ(F(t, TV::m_aiRandom), 0);
         EXPECT_NEAR(F(t, TV::m_cdTime), now + 1, 1e-3);  // the burst pause goes on
       }},
      {"back to the state before the hit", R"({"type": "SetAiRevertState"})",
       [](BehaviorTree* t, float, EnemyModel*) {
         // The two states differ, so a task that left the current one in place would be noticed.
         t->Set<int>(TV::m_aiState, 7);
         t->Set<int>(TV::m_lastAiState, 11);
       },
       Status::Success, state(11)},
      {"a kept draw is not drawn again", R"({"type": "SetAiRandom"})", set(TV::m_aiRandom, 0.7f, false),
       Status::Success, is(TV::m_aiRandom, 0.7f, false)},
      {"a draw below the column", R"({"type": "IsAiRandom", "fields": {"m_aiRandom": "move_idle"}})",
       set(TV::m_aiRandom, 0.3f, false), Status::Success, nullptr},
      {"a draw above the column", R"({"type": "IsAiRandom", "fields": {"m_aiRandom": "move_idle"}})",
       set(TV::m_aiRandom, 0.6f, false), Status::Failure, nullptr},
      {"the attack number", R"({"type": "IsAttactIndex", "fields": {"m_index": 2}})",
       [](BehaviorTree* t, float, EnemyModel*) { t->Set<int>(TV::m_attactId, 2); }, Status::Success, nullptr},
      {"an action set", R"({"type": "SetActState", "fields": {"m_ActStatus": 13}})", nothing, Status::Success,
       [](BehaviorTree* t, float) { EXPECT_EQ(I(t, TV::m_ActType), 13); }},
      {"an action tested", R"({"type": "IsActStete", "fields": {"m_ActStatus": 6}})",
       [](BehaviorTree* t, float, EnemyModel*) { t->Set<int>(TV::m_ActType, 7); }, Status::Failure, nullptr},
      {"a loaded enemy", R"({"type": "IsAiLoaded"})", nothing, Status::Success, nullptr},
      {"an enemy not loaded", R"({"type": "IsAiLoaded"})",
       [](BehaviorTree*, float, EnemyModel* m) { m->m_loaded = false; }, Status::Failure, nullptr},
      {"the enemyAI value into a variable",
       R"({"type": "GetValueFromSheet", "fields": {"m_sheetName": 1, "m_param1": "atk_distance", "m_sharedValue": {"var": "m_TimeCount"}}})",
       nothing, Status::Success, is(TV::m_TimeCount, 30, false)},
      {"the value of the enemy's skill",
       R"({"type": "GetValueFromSheet", "fields": {"m_sheetName": 2, "m_param1": "skill_1", "m_param2": "param_5", "m_sharedValue": {"var": "m_TimeCount"}}})",
       nothing, Status::Success, is(TV::m_TimeCount, 8, false)},
      {"a skill parameter",
       R"({"type": "GetSkillParam", "fields": {"m_skillId": {"var": "m_curSkillId"}, "m_param": "cd_time", "m_targetParam": {"var": "m_TimeCount"}}})",
       [](BehaviorTree* t, float, EnemyModel*) { t->Set<std::string>(TV::m_curSkillId, "1302"); }, Status::Success,
       is(TV::m_TimeCount, 8, false)},
      {"a missing skill cell is 0",
       R"({"type": "GetSkillParam", "fields": {"m_skillId": "9999", "m_param": "cd_time", "m_targetParam": {"var": "m_TimeCount"}}})",
       set(TV::m_TimeCount, 5, false), Status::Success, is(TV::m_TimeCount, 0, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new enemy and a new tree for each case, so that no timer or state is carried over from the
    // one before.
    EnemyModel* m = Enemy({});
    BehaviorTree* t = OneTask(m, c.node);
    // The clock isn't stepped between this line and the tick, so the task works with the same time
    // as the checks.
    const float now = EnemyTask::Now();
    c.before(t, now, m);
    EXPECT_EQ(t->Tick(), c.expected);
    if (c.check) c.check(t, now);
  }
}

TEST_F(TimerTest, AWaitEndsAfterItsTimeAndIsNearlyOverBeforeIt) {
  StepTo(10);
  EnemyModel* m = Enemy({});
  BehaviorTree* begin = OneTask(m, R"({"type": "SetAiTimeBegin", "fields": {"m_aiTime": 5}})");
  ASSERT_EQ(begin->Tick(), Status::Success);
  // The end as stored is used from here on instead of a computed 15, since the clock may have
  // stopped slightly off 10.
  const float end = *begin->Get<float>(TV::m_aiTime);
  EXPECT_NEAR(end, 15, 0.02);
  EXPECT_EQ(begin->Tick(), Status::Failure);  // the second call keeps the first end
  EXPECT_EQ(*begin->Get<float>(TV::m_aiTime), end);
  // Both tests read the variables of one tree.
  BehaviorTree* t = OneTask(m, R"({"type": "Selector", "children": [
      {"type": "Sequence", "children": [{"type": "IsAiTimeOverBefore", "fields": {"before": 2}},
                                        {"type": "SetVariable", "fields": {"variable": "m_hit", "value": 1}}]},
      {"type": "SetVariable", "fields": {"variable": "m_hit", "value": 0}}]})");
  // This is another tree than the one that began the wait, so the end is copied over by hand.
  t->Set<float>(TV::m_aiTime, end);
  // With an end near 15 this is about 12.95: 2.05 s are left, more than the 2 of `before`, so the
  // answer is no. At about 13.05 only 1.95 s are left and it is yes. The margin of 0.05 keeps the
  // length of a frame from deciding the result.
  StepTo(end - 2.05);
  t->Tick();
  EXPECT_EQ(t->Get<int>(TV::m_hit), 0);
  StepTo(end - 1.95);
  t->Tick();
  EXPECT_EQ(t->Get<int>(TV::m_hit), 1);
  EXPECT_EQ(*t->Get<float>(TV::m_aiTime), end);  // not cleared
  BehaviorTree* over = OneTask(m, R"({"type": "IsAiTimeOver"})");
  over->Set<float>(TV::m_aiTime, end);
  // Just before the end the task fails and keeps the timer; just after it succeeds and sets the
  // timer back to 0, unlike the test for nearly over.
  StepTo(end - 0.02);
  EXPECT_EQ(over->Tick(), Status::Failure);
  StepTo(end + 0.02);
  EXPECT_EQ(over->Tick(), Status::Success);
  EXPECT_EQ(*over->Get<float>(TV::m_aiTime), 0);
}

TEST_F(TimerTest, RandomDrawsAreKeptAndBothAttacksComeUp) {
  EnemyModel* m = Enemy({});
  BehaviorTree* draw = OneTask(m, R"({"type": "SetAiRandom"})");
  draw->Tick();
  const float first = *draw->Get<float>(TV::m_aiRandom);
  // The draw must not be 0, because 0 means that none has been made yet and the next tick would
  // draw again.
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 1);
  draw->Tick();
  EXPECT_EQ(*draw->Get<float>(TV::m_aiRandom), first);
  BehaviorTree* attack = OneTask(m, R"({"type": "SetAttactIndex"})");
  std::set<int> seen;
  // If both numbers are equally likely, 40 draws miss one of them with a chance of 2 * 0.5^40,
  // about 2 in a million million. The comparison of sets also rules out any number other than 1
  // and 2.
  for (int i = 0; i < 40; ++i) {
    attack->Tick();
    seen.insert(*attack->Get<int>(TV::m_attactId));
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST_F(TimerTest, ResetsSetTheBossVariablesBackToZero) {
  // Hides the Case above within this test. The variables are grouped by type because the tree is
  // written and read through typed calls, so a name in the wrong list would not be checked
  // properly.
  struct Case {
    const char* task;
    std::vector<const char*> floats, ints, points;
  } cases[] = {
      {"ResetKingData",
       {TV::m_aiTime, TV::m_TimeCount, TV::m_inviccbleTime, TV::m_axeTime, TV::m_flyTim, TV::m_sheetTime},
       {TV::m_aiState, TV::m_guidspecial},
       {TV::m_target, TV::m_to, TV::m_from}},
      {"ResetCowBoyData",
       {TV::m_aiTime, TV::m_TimeCount, TV::m_aniTime, TV::m_sheetTime, TV::m_flyTim},
       {TV::m_aiState, TV::m_currentBulletCount},
       {TV::m_nextTarget, TV::m_lastTarget, TV::m_rpg_target}},
      {"ResetBossShooterData",
       {TV::m_TimeCount, TV::m_r_aim, "m_ActRandParam", "m_TimeCountParam", "m_AimTime", "m_RandomAction",
        "m_RandomMin", "m_RandomMax", "m_actionRandom", "m_changeRandom", "m_lastOtherTime"},
       {TV::m_currentBulletCount, TV::m_aiState, TV::m_ActType, TV::m_ActTimes, TV::m_EnterState},
       {TV::m_nextTarget, TV::m_lastTarget, TV::m_preTarget, TV::m_rpg_target}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.task);
    EnemyModel* m = Enemy({});
    BehaviorTree* t = OneTask(m, std::string(R"({"type": ")") + c.task + "\"}");
    // Fills every listed variable with something other than 0, so the zeros found after the tick
    // must come from the reset.
    for (auto* n : c.floats) t->Set<float>(n, 4.5f);
    for (auto* n : c.ints) t->Set<int>(n, 9);
    for (auto* n : c.points) t->Set<glm::vec3>(n, {1, 2, 3});
    // glm takes w first, so this is half a turn about x and differs from the identity (1, 0, 0, 0)
    // that a reset writes.
    t->Set<glm::quat>(TV::m_camRot, glm::quat(0, 1, 0, 0));
    t->Set<bool>(TV::m_AttackMove, true);
    t->Set<float>(TV::m_cdTime, 4.5f);  // no reset touches it
    EXPECT_EQ(t->Tick(), Status::Success);
    for (auto* n : c.floats) EXPECT_EQ(*t->Get<float>(n), 0) << n;
    for (auto* n : c.ints) EXPECT_EQ(*t->Get<int>(n), 0) << n;
    for (auto* n : c.points) EXPECT_EQ(*t->Get<glm::vec3>(n), glm::vec3(0)) << n;
    EXPECT_EQ(*t->Get<float>(TV::m_cdTime), 4.5f);
    const bool king = std::string(c.task) == "ResetKingData";
    // Comparing with a bool tests both directions: the king's reset must bring back the identity,
    // and the other two must leave the rotation alone.
    EXPECT_EQ(*t->Get<glm::quat>(TV::m_camRot) == glm::quat(1, 0, 0, 0), king);
    // Reversed for this flag: only the boss shooter's reset turns it off, so it has to remain true
    // after the others.
    EXPECT_EQ(*t->Get<bool>(TV::m_AttackMove), std::string(c.task) != "ResetBossShooterData");
  }
}

// A camera service whose answer the test sets by hand; it starts as not finished.
class FixedCamera final : public EnemyCameraActions {
 public:
  bool over = false;
  bool GetActionIsOver() override { return over; }
};

TEST_F(TimerTest, TheCameraMoveIsDoneWhenTheCameraSaysSoOrInTheEndlessMode) {
  EnemyModel* m = Enemy({});
  BehaviorTree* t = OneTask(m, R"({"type": "IsCamMoveDone"})");
  // A missing camera service counts as done, so a tree that waits for the camera isn't held up for
  // good.
  EXPECT_EQ(t->Tick(), Status::Success);  // no camera moves at all
  FixedCamera cam;
  testing_support::InstallFake<EnemyCameraActions>(cam);
  EXPECT_EQ(t->Tick(), Status::Failure);
  cam.over = true;
  EXPECT_EQ(t->Tick(), Status::Success);
  // Put back to false so that the next success can only come from the endless mode.
  cam.over = false;
  GlobalData::Instance().m_curModeType = EN_MODETYPE::E_Infinite;
  EXPECT_EQ(t->Tick(), Status::Success);
  // The fake lives on this test's stack, so it has to be withdrawn before the function returns.
  engine::Context::Current().Uninstall<EnemyCameraActions>();
}

TEST_F(TimerTest, ActorStatusMakesTheEnemyInvincible) {
  EnemyModel* m = Enemy({});
  // Without a field the task falls back to its default, which is Invincible; the second tree gives
  // 0 explicitly and brings the same enemy back to Normal.
  OneTask(m, R"({"type": "SetActorStatus"})")->Tick();
  EXPECT_EQ(m->m_enemyState, EnemyModel::E_ENEMY_STATE::Invincible);
  OneTask(m, R"({"type": "SetActorStatus", "fields": {"m_status": 0}})")->Tick();
  EXPECT_EQ(m->m_enemyState, EnemyModel::E_ENEMY_STATE::Normal);
}

TEST_F(TimerTest, NodesWithFieldsOutsideTheirRangeAreRefused) {
  // The first two lie on either side of the sheet numbers 1 and 2 used in the cases above. The
  // next two are numbers beyond their lists, and the last names a field that the task doesn't
  // have.
  for (const char* node : {R"({"type": "GetValueFromSheet", "fields": {"m_sheetName": 0}})",
                           R"({"type": "GetValueFromSheet", "fields": {"m_sheetName": 3}})",
                           R"({"type": "SetActState", "fields": {"m_ActStatus": 15}})",
                           R"({"type": "SetNextPointByType", "fields": {"m_nextPointType": 8}})",
                           R"({"type": "SetAiTimeBegin", "fields": {"m_wait": 1}})"}) {
    SCOPED_TRACE(node);
    std::string error;
    auto v = engine::Value::ParseJson(std::string(R"({"root": )") + node + "}", &error);
    // The text itself must be valid JSON; otherwise the refusal below would prove nothing about
    // the check of the fields.
    ASSERT_TRUE(v);
    // A bad field refuses the whole tree: the result is null and the reason is left in `error`, so
    // the mistake shows when the tree is loaded and not in the middle of a fight.
    EXPECT_EQ(engine::bt::TreeAsset::Parse(*v, "bad", &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
