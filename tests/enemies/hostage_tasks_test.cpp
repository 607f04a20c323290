// A hostage level (hard level 43: a kidnapper, its hostage and a bomber
// beside it) with the enemies' trees: the kidnapper takes its hostage and
// starts the kill timer, the bomber plants its bomb; deaths and countdowns
// decide what follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle_fixture.h"
#include "config/csv_reader.h"
#include "tree_fixture.h"
#include "enemies/ai_behavior_tree_cache.h"
#include "enemies/enemy_markers.h"
#include "enemies/tree_variables.h"
#include "enemies/weapons/enemy_weapons.h"
#include "engine/bt/bt.h"

namespace {

using engine::bt::BehaviorTree;
using engine::bt::Status;
using testing_support::BattleTest;
namespace TV = TreeVariable;

// Plays a whole hostage level and checks how two countdowns, the kidnapper's kill timer and the
// bomber's bomb, end or get cancelled. The level number, trees and listeners are put in place
// first, then SetUp picks the three characters out of the spawner by id. Start runs the level
// until both countdowns exist and notes when each was first seen; tests then kill someone or wait,
// measuring from those times. Outcomes are read from the trees' variables, the shared countdown
// table and the list of models reported as lost. The second fixture runs single kidnap tasks
// against a small hand-written sheet instead.
class HostageLevelTest : public BattleTest {
 protected:
  void BeforeScene() override {
    GlobalData::Instance().m_levelNum = 43;  // a hard level: a bomber beside the kidnapper
    InstallEnemyTrees();
    InstallEnemyMarkers();
    // Keeps every reported model in order of arrival, so tests can tell whose loss it was and
    // whether it was reported twice.
    GlobalEventRegistry::Register(EventName::GAMEFAIL_MODE, EventOwner(this), MethodTag("lost"),
                                  [this](engine::Handle<EnemyModel> who) { lost_.push_back(who.get()); });
    Count(EventName::NO_REBORN, "noReborn");
  }
  void SetUp() override {
    BattleTest::SetUp();
    kidnapper_ = spawner_->m_allenemys["enemy1"].get();
    hostage_ = spawner_->m_allenemys["people1"].get();
    bomber_ = spawner_->m_allenemys["enemy2"].get();
    // Has to come before the type checks, which read through these pointers; an id that was not
    // spawned would leave one null.
    ASSERT_TRUE(kidnapper_ && hostage_ && bomber_);
    ASSERT_EQ(kidnapper_->enemy_type, EnemyModel::KIDNAP);
    ASSERT_EQ(hostage_->enemy_type, EnemyModel::SURRENDERPEOPLE);
    // The bomber has the same type as the kidnapper, so type alone does not tell them apart; what
    // differs is whether their row names a hostage.
    ASSERT_EQ(bomber_->enemy_type, EnemyModel::KIDNAP);
  }
  static BehaviorTree* Tree(EnemyModel* m) { return m->object()->GetComponent<EnemyTreeAgent>()->tree(); }
  // Gives -1 when the tree has no such variable, so a missing state cannot pass for the 2 or 3 the
  // tests look for.
  static int State(EnemyModel* m) { return Tree(m)->Get<int>(TV::m_aiState).value_or(-1); }
  // Countdowns are keyed by the object's name, so each model counts under its own name and has at
  // most one entry.
  static bool Counting(EnemyModel* m) { return CountDownCtrl::Instance().DataDict.count(m->object()->name()) != 0; }
  // Returns shared ownership, so the data stays valid for the caller even if the entry is removed;
  // null when nothing is counting.
  static std::shared_ptr<CountDownData> Countdown(EnemyModel* m) {
    auto it = CountDownCtrl::Instance().DataDict.find(m->object()->name());
    return it == CountDownCtrl::Instance().DataDict.end() ? nullptr : it->second;
  }
  // Runs to the first cover and on until the kill timer and the bomb are set.
  void Start() {
    Arrive();
    // Gives up after 300 steps, and the asserts below then say which countdown is absent.
    for (int i = 0; i < 60 * 5 && !(Counting(kidnapper_) && Counting(bomber_)); ++i) {
      Step();
      // Zero means not seen yet, so only the first sighting is stored. It can trail the real start
      // by a step, which the tests allow for in their tolerances.
      if (Counting(kidnapper_) && kidnapStarted_ == 0) kidnapStarted_ = engine::Time::time();
      if (Counting(bomber_) && started_ == 0) started_ = engine::Time::time();
    }
    ASSERT_TRUE(Counting(kidnapper_));
    ASSERT_TRUE(Counting(bomber_));
  }
  BombModel* Bomb() const { return bomber_->object()->GetComponentInChildren<BombModel>(true); }
  // Calls the death directly with a player's explosion as the cause, so no weapon or aim is
  // involved.
  void Kill(EnemyModel* m) { m->Dead(3, DamageInfo(nullptr, DamageType::PlayerExplosion, nullptr, 100000)); }

  EnemyModel *kidnapper_ = nullptr, *hostage_ = nullptr, *bomber_ = nullptr;
  std::vector<EnemyModel*> lost_;
  double started_ = 0;        // the bomb's countdown was first seen
  double kidnapStarted_ = 0;  // the kill timer's
};

TEST_F(HostageLevelTest, TheKidnapperTakesItsHostageAndStartsTheKillTimer) {
  Start();
  EXPECT_EQ(Tree(kidnapper_)->Get<engine::Handle<engine::Object>>(TV::SurrenderGo)->get(), hostage_->object());
  EXPECT_EQ(State(hostage_), 2);  // taken
  // Turning (0, 0, -1) by the hostage's rotation gives the point one unit behind its back, where
  // the kidnapper is to stand.
  const glm::vec3 behind = hostage_->transform().position() + hostage_->transform().rotation() * glm::vec3(0, 0, -1);
  EXPECT_NEAR(glm::distance(*Tree(kidnapper_)->Get<glm::vec3>(TV::m_lastTarget), behind), 0, 1e-4);
  // The kidnapper's item_power serves as the length of the kill timer, here 15 s.
  EXPECT_NEAR(Countdown(kidnapper_)->m_maxTime, kidnapper_->item_power, 1e-6);
  EXPECT_FLOAT_EQ(kidnapper_->item_power, 15);
  StepFor(5);
  // 15 s less the 5 s just run leaves 10, with 0.1 to spare for step timing.
  EXPECT_LT(Countdown(kidnapper_)->m_curTime, 10.1f);
}

TEST_F(HostageLevelTest, KillingTheKidnapperFreesTheHostageAndCountsTheKill) {
  Start();
  // Looks in the list of enemies still to be fought, which is separate from the table by id that
  // SetUp reads.
  auto fighting = [this](EnemyModel* m) {
    return std::count(spawner_->m_enemys.begin(), spawner_->m_enemys.end(), engine::Handle<EnemyModel>(m)) != 0;
  };
  ASSERT_TRUE(fighting(kidnapper_));
  Kill(kidnapper_);
  EXPECT_EQ(State(hostage_), 3);  // freed
  EXPECT_FALSE(Counting(kidnapper_));
  EXPECT_FALSE(fighting(kidnapper_));  // the spawner counted the kill
  StepFor(20);  // past the kill time: nothing more happens to the hostage
  EXPECT_GT(hostage_->Enemy_CurrentHp(), 0);
  // The bomber is still alive and its bomb runs for about 20 s, so its loss may or may not have
  // been reported by now. Both outcomes are accepted, but the hostage must not be in the list.
  EXPECT_TRUE(lost_.empty() || lost_ == std::vector<EnemyModel*>{bomber_});
  EXPECT_EQ(std::count(lost_.begin(), lost_.end(), hostage_), 0);
}

TEST_F(HostageLevelTest, AKillTimerThatRunsOutKillsTheHostageAndLosesTheLevel) {
  Start();
  Kill(bomber_);  // the bomb is out of the way
  while (hostage_->Enemy_CurrentHp() > 0 && engine::Time::time() < kidnapStarted_ + 16) Step();
  // The loop also stops at 16 s, so a timer that never fired would show up here as a miss of about
  // one second.
  EXPECT_NEAR(engine::Time::time() - kidnapStarted_, 15, 0.1);
  EXPECT_LE(hostage_->Enemy_CurrentHp(), 0);
  EXPECT_TRUE(hostage_->m_dead);
  EXPECT_EQ(std::count(lost_.begin(), lost_.end(), hostage_), 1);
  StepFor(1);
  // The extra second gives a repeated report time to arrive; the count must stay at one.
  EXPECT_EQ(std::count(lost_.begin(), lost_.end(), hostage_), 1);  // once
}

TEST_F(HostageLevelTest, TheBombFlashesAndExplodesWhenItsCountdownEnds) {
  Start();
  BombModel* bomb = Bomb();
  ASSERT_NE(bomb, nullptr);
  // The bomb is attached to the first of the carrier's body objects, which is why Bomb() searches
  // the children.
  EXPECT_EQ(bomb->object()->parent(), bomber_->m_bodys.front().get());
  Step();
  EXPECT_TRUE(bomb->Flash()->activeSelf());  // from the countdown's start
  // The kill timer would run out at 15 s, before the bomb's 20 s, and cost the hostage's life in
  // the middle of this test.
  Kill(kidnapper_);  // the hostage is safe; only the bomb goes on
  while (engine::Time::time() < started_ + 19.5) Step();
  // Nothing at 19.5 s and one notice by 20.5 s place the explosion at about 20 s.
  EXPECT_EQ(Seen("noReborn"), 0);
  while (engine::Time::time() < started_ + 20.5) Step();
  EXPECT_EQ(Seen("noReborn"), 1);
  EXPECT_FALSE(bomb->Flash()->activeSelf());
  // The loss follows the explosion by one second, so 1.1 s is enough to see it, reported for the
  // carrier.
  StepFor(1.1);
  EXPECT_EQ(std::count(lost_.begin(), lost_.end(), bomber_), 1);
}

TEST_F(HostageLevelTest, KillingTheCarrierRemovesTheBombAndItsCountdown) {
  Start();
  BombModel* bomb = Bomb();
  ASSERT_NE(bomb, nullptr);
  StepFor(5);
  Kill(bomber_);  // the death reaches the bomb through the carrier's object
  EXPECT_FALSE(bomb->object()->activeSelf());
  EXPECT_FALSE(Counting(bomber_));
  // With the 5 s before, 25 s have passed, beyond both the 20 s countdown and the second that
  // follows an explosion.
  StepFor(20);
  EXPECT_EQ(Seen("noReborn"), 0);
  // Counts the bomber alone, because the kidnapper lives on and its own timer does lose the
  // hostage in this time.
  EXPECT_EQ(std::count(lost_.begin(), lost_.end(), bomber_), 0);
}

TEST_F(HostageLevelTest, AKidnapperWithoutAHostageFindsNoneAndChangesNothing) {
  Arrive();
  StepFor(1);
  // The bomber's row names no hostage: its tree planted a bomb instead.
  EXPECT_EQ(Tree(bomber_)->Get<engine::Handle<engine::Object>>(TV::SurrenderGo)->get(), nullptr);
  // Still at zero, since a place behind a hostage is worked out only when there is one.
  EXPECT_EQ(Tree(bomber_)->Get<glm::vec3>(TV::m_lastTarget), glm::vec3(0));
  EXPECT_EQ(CountDownCtrl::Instance().DataDict.size(), 2u);  // the kill timer and the bomb
}

// The kidnap tasks on their own: a spawner whose sheet names the hostages.
class KidnapTasksTest : public testing_support::TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    spawner_ = engine::Object::Create("spawner")->AddComponent<EnemyBornManager>();
    // A title line, the column names, then four rows. Row 1 leads to the hostage registered below
    // as people1; rows 2 and 3 name none, and row 4 names a 7 that has no entry.
    sheet_.LoadText("level_test", "waves\nID,enemy_ID,kidnap_ID\n1,1006,enemy1\n2,1006,0\n3,1006,-1\n4,1006,7\n");
    // The spawner holds only a pointer, so the sheet is a member of the fixture and lives through
    // the test.
    spawner_->m_levelData = &sheet_;
    hostage_ = Enemy({"1"}, {0, 0, 0}, EnemyModel::SURRENDERPEOPLE);
    // No wave is spawned here, so the hostage is entered by hand in the table where the tasks look
    // for it.
    spawner_->m_allenemys["people1"] = engine::Handle<EnemyModel>(hostage_);
  }
  // The same enemy is built each time and only the ID picks the sheet row: "4" becomes "enemy4"
  // and so reads row 4.
  EnemyModel* Kidnapper(const std::string& row) {
    EnemyModel* m = Enemy({"1"}, {0, 0, -5}, EnemyModel::KIDNAP);
    m->ID = "enemy" + row;
    return m;
  }
  config::CSVReader sheet_;
  EnemyBornManager* spawner_ = nullptr;
  EnemyModel* hostage_ = nullptr;
};

TEST_F(KidnapTasksTest, AKidnapperWhoseRowNamesNoPresentHostageFindsNone) {
  struct Case {
    const char* row;
    const char* why;
  };
  for (const Case& c : {Case{"2", "kidnap_ID 0"}, Case{"3", "kidnap_ID -1"}, Case{"4", "hostage 7 is not present"}}) {
    SCOPED_TRACE(c.why);
    for (const char* task : {"kidnapInit", "KidnapPeople", "DelayKill"}) {
      EnemyModel* m = Kidnapper(c.row);
      // Builds a tree of a single node, for example {"type": "DelayKill"}, so the tick's result is
      // that task's own.
      BehaviorTree* t = OneTask(m, std::string(R"({"type": ")") + task + "\"}");
      // A marker value that no task would compute here, so a failing task that still wrote a
      // target would be noticed.
      t->Set<glm::vec3>(TV::m_nextTarget, {9, 9, 9});
      EXPECT_EQ(t->Tick(), Status::Failure) << task;
      EXPECT_EQ(t->Get<glm::vec3>(TV::m_nextTarget), glm::vec3(9, 9, 9));
      EXPECT_EQ(t->Get<engine::Handle<engine::Object>>(TV::SurrenderGo)->get(), nullptr);
    }
  }
  // Covers DelayKill above all: without a hostage it must not leave a kill timer running.
  EXPECT_TRUE(CountDownCtrl::Instance().DataDict.empty());
}

TEST_F(KidnapTasksTest, TheKidnapperStandsOneUnitBehindItsHostage) {
  EnemyModel* m = Kidnapper("1");
  m->m_loaded = true;
  BehaviorTree* t = OneTask(m, R"({"type": "KidnapPeople"})");
  EXPECT_EQ(t->Tick(), Status::Success);
  // The hostage stands at the origin without rotation, so one unit behind it is (0, 0, -1).
  EXPECT_NEAR(glm::distance(*t->Get<glm::vec3>(TV::m_nextTarget), glm::vec3(0, 0, -1)), 0, 1e-6);
  EXPECT_NEAR(glm::distance(*t->Get<glm::vec3>(TV::m_lastTarget), glm::vec3(0, 0, -1)), 0, 1e-6);
  // Turned to face -x, behind it is +x.
  hostage_->transform().SetEulerAngles({0, -90, 0});
  // The same tree is ticked again, so the place is worked out afresh from the hostage's present
  // facing and not kept from the first tick.
  EXPECT_EQ(t->Tick(), Status::Success);
  EXPECT_NEAR(glm::distance(*t->Get<glm::vec3>(TV::m_nextTarget), glm::vec3(1, 0, 0)), 0, 1e-5);
}

TEST_F(KidnapTasksTest, TheModeSuccessFollowsOneSecondLater) {
  StepTo(1);
  int won = 0;
  GlobalEventRegistry::Register(EventName::GAMESUCESS_MODE, EventOwner(this), MethodTag("won"),
                                [&](engine::Handle<EnemyModel>) { ++won; });
  EnemyModel* m = Kidnapper("1");
  // The task succeeds at once and only the event is delayed, so the tree does not wait for it.
  EXPECT_EQ(OneTask(m, R"({"type": "AcGameSucess"})")->Tick(), Status::Success);
  const double t0 = engine::Time::time();
  // Checks at 0.95 s and 1.05 s after the tick enclose the one-second delay.
  StepTo(t0 + 0.95);
  EXPECT_EQ(won, 0);
  StepTo(t0 + 1.05);
  EXPECT_EQ(won, 1);
}

TEST_F(KidnapTasksTest, RemovalTasks) {
  EnemyModel* m = Kidnapper("1");
  // The raw pointer cannot be used once the object is gone, so the handle is taken now to ask
  // about it at the end.
  engine::Handle<engine::Object> o(m->object());
  EXPECT_EQ(OneTask(m, R"({"type": "AcDestroy"})")->Tick(), Status::Success);
  StepTo(engine::Time::time() + EnemyModel::kDisappearDelay + 0.1);
  // AcDestroy only moves the model far away after its delay; the object still exists, so the next
  // task can run on it.
  EXPECT_EQ(m->transform().position(), glm::vec3(-255, -255, -255));  // out of the scene
  EXPECT_EQ(OneTask(m, R"({"type": "RemoveObject"})")->Tick(), Status::Success);
  // The handle is read after one more step, by which time RemoveObject has really destroyed the
  // object and it gives null.
  Step();
  EXPECT_EQ(o.get(), nullptr);
}

}  // namespace
