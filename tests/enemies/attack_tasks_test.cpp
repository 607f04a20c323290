// Attack, aim and item tasks on one enemy's tree variables: the results and
// the variables they leave, and the delayed melee strike on stepped time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "engine/anim/animator.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/pause_game_manager.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "framework/core/layers.h"
#include "tree_fixture.h"

namespace {

using engine::bt::BehaviorTree;
using engine::bt::Status;
using testing_support::TreeTest;
namespace TV = TreeVariable;

// Gives the tests an enemy table of three rows that differ in their item: r has 402, m has 403 and
// n has -1, which stands for no item.
class AttackTasksTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    ReplaceTable("enemy",
                 "enemies\nenemy_ID,enemy_type,item_ID\nr,6,402\nm,1,403\nn,1,-1\n");
    StepTo(1);
  }
};

// One task run: node is the task as JSON, enemyId picks the table row and kind goes to the enemy's
// creation. before prepares the tree's variables, and check reads them after the tick.
struct Case {
  const char* name;
  const char* node;
  const char* enemyId;
  int kind;
  std::function<void(BehaviorTree*)> before;
  Status expected;
  std::function<void(BehaviorTree*)> check;
};

TEST_F(AttackTasksTest, ResultsAndVariables) {
  auto nothing = [](BehaviorTree*) {};
  // Prepares a chosen target point with a cover on the given layer. The dictionary is keyed by the
  // same vector that is stored as the next target, so a lookup by that point finds the cover.
  // m_stand starts at 1, so a 0 afterwards shows that the task wrote it.
  auto standsAt = [](int layer) {
    return [=](BehaviorTree* t) {
      const glm::vec3 p(1, 0, 1);
      t->Set<glm::vec3>(TV::m_nextTarget, p);
      OrderedMap<glm::vec3, Blindage> dic;
      dic.Set(p, Blindage{"blindage_1", layer, 0});
      t->Set<SharedDicVec3>(TV::m_allTargetDic, SharedDicVec3(dic));
      t->Set<int>(TV::m_stand, 1);
    };
  };
  auto stand = [](int v) { return [=](BehaviorTree* t) { EXPECT_EQ(t->Get<int>(TV::m_stand), v); }; };
  // The item cases differ by row: m has item 403, so IsHaveItemId succeeds, yet AcUseItem fails
  // because nobody is wounded. Row n with -1 fails both.
  const Case cases[] = {
      {"a shot at a point of a high cover always stands", R"({"type": "AcPlayAim", "fields": {"fire": true}})", "n",
       1, standsAt(Layers::Default()), Status::Success, stand(0)},
      {"the aim draws its sideways error", R"({"type": "AcPlayRpgAim"})", "n", 1, nothing, Status::Success,
       [](BehaviorTree* t) {
         // A missing variable reads as 9, which breaks the 0.3 limit, so a task that stores
         // nothing cannot pass.
         const float e = t->Get<float>(TV::m_r_aim).value_or(9);
         EXPECT_LE(std::abs(e), 0.3f);
         EXPECT_NE(e, 0);
       }},
      {"snipers do not always aim", R"({"type": "IsAiAlwaysAim"})", "n", 3, nothing, Status::Failure, nothing},
      {"the others do", R"({"type": "IsAiAlwaysAim"})", "n", 1, nothing, Status::Success, nothing},
      {"the alert is raised once", R"({"type": "SetAcAlert"})", "n", 1, nothing, Status::Success,
       [](BehaviorTree* t) { EXPECT_EQ(t->Get<bool>(TV::m_alert), true); }},
      {"a raised alert is not raised again", R"({"type": "SetAcAlert"})", "n", 1,
       [](BehaviorTree* t) { t->Set<bool>(TV::m_alert, true); }, Status::Failure, nothing},
      {"without a gun nothing is left to reload", R"({"type": "IsAiNeedChange"})", "n", 1, nothing,
       Status::Failure, nothing},
      {"a rocket item is used without healing", R"({"type": "AcUseItem"})", "r", 6, nothing, Status::Success,
       nothing},
      {"a medical kit with nobody wounded heals nobody", R"({"type": "AcUseItem"})", "m", 1, nothing,
       Status::Failure, nothing},
      {"no item: nothing to use", R"({"type": "AcUseItem"})", "n", 1, nothing, Status::Failure, nothing},
      {"an item number above 0", R"({"type": "IsHaveItemId"})", "m", 1, nothing, Status::Success, nothing},
      {"no item number", R"({"type": "IsHaveItemId"})", "n", 1, nothing, Status::Failure, nothing},
      {"no target: no rocket point", R"({"type": "SetAiRpgTarget", "fields": {"m_head": 2}})", "n", 1, nothing,
       Status::Failure, nothing},
      {"a running turret pause is kept", R"({"type": "SetCannonCdTimeBegin"})", "n", 1,
       [](BehaviorTree* t) { t->Set<float>(TV::m_cdTime, 50.0f); }, Status::Failure,
       [](BehaviorTree* t) { EXPECT_EQ(t->Get<float>(TV::m_cdTime), 50.0f); }},
      {"no turret on the object", R"({"type": "IsCheckedTarget"})", "n", 1, nothing, Status::Failure, nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new enemy and tree for every case keep variables set by one case out of the next.
    EnemyModel* m = Enemy({"1"}, {0, 0, -20}, c.kind);
    // The row is set before the task is built and run, since the item cases depend on it.
    m->enemy_ID = c.enemyId;
    BehaviorTree* t = OneTask(m, c.node);
    // The tree is used right below, so a null one must end the test here.
    ASSERT_TRUE(t);
    c.before(t);
    EXPECT_EQ(t->Tick(), c.expected);
    c.check(t);
  }
}

// The shipped soldier's controller has the base layer and two upper-body masks:
// the rocket aim turns the base layer and asks the masks for nothing they lack.
TEST_F(AttackTasksTest, RocketAimFadesTheBaseLayerOnlyAndWarnsOfNothing) {
  EnemyModel* m = Enemy({"1"}, {0, 0, -20}, 6);
  auto* animator = engine::Object::Create("body", m->object())->AddComponent<engine::Animator>();
  ASSERT_TRUE(animator->SetController("enemy_normal"));
  // The state checks below read layers 0 to 2, so all three must exist.
  ASSERT_EQ(animator->layerCount(), 3);
  Step();
  BehaviorTree* t = OneTask(m, R"({"type": "AcPlayRpgAim"})");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Tick(), Status::Success);
  // The fade needs time to finish, so the states are read some steps after the tick and not
  // straight away.
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("RpgAimed"));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Empty0"));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(2).IsName("Empty0"));
  EXPECT_EQ(log_.Count(engine::LogType::Warning), 0u);
}

// The three launcher tasks still answer Success without a usable launcher. The failure shows in
// the log alone, with one error from each task, hence 3.
TEST_F(AttackTasksTest, AStandInLauncherIsReportedAndNotUsed) {
  EnemyModel* m = Enemy({"1"}, {0, 0, -20}, 6);
  for (const char* task : {"InitRPG", "FireRPG", "DestoryRPG"}) {
    BehaviorTree* t = OneTask(m, std::string(R"({"type": ")") + task + "\"}");
    EXPECT_EQ(t->Tick(), Status::Success) << task;
  }
  EXPECT_EQ(log_.Count(engine::LogType::Error, "get RPG Component failed!!"), 3u);
}

TEST_F(AttackTasksTest, MeleeStrikesNowAndTheDelayedStrikeWaitsForGameTime) {
  EnemyModel* m = Enemy({"1"}, {0, 0, -20}, 18);
  std::vector<std::pair<EnemyModel*, int>> strikes;
  // The handler writes to a local list by reference, so no strike may be raised after the test
  // body ends. The handle is resolved to a plain pointer, to be compared with the enemy.
  GlobalEventRegistry::Register(EventName::SHOW_ZOMBIE_ATTACK, EventOwner(this), MethodTag("strike"),
                                [&](engine::Handle<EnemyModel> who, int hand) { strikes.emplace_back(who.get(), hand); });
  BehaviorTree* hit = OneTask(m, R"({"type": "AcHandAttack"})");
  // AcHandAttack takes the hand from this tree variable, and the 2 arrives as the event's second
  // argument. SetZombieAttack below takes it from its m_hand field instead.
  hit->Set<int>(TV::m_attactId, 2);
  EXPECT_EQ(hit->Tick(), Status::Success);
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_EQ(strikes[0], std::make_pair(m, 2));

  strikes.clear();
  BehaviorTree* later = OneTask(m, R"({"type": "SetZombieAttack", "fields": {"m_hand": 1, "m_delay": 0.5}})");
  // Success comes at once, before the strike: the task does not stay running for the length of the
  // delay.
  EXPECT_EQ(later->Tick(), Status::Success);
  EXPECT_TRUE(strikes.empty());
  // No step runs between the tick and the pause, so the whole 0.5 seconds are still to wait when
  // the game resumes.
  PauseGameManager::Instance().PauseGame();
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_TRUE(strikes.empty());  // the paused game holds the delay
  PauseGameManager::Instance().ResumeGame();
  // Read after the resume, so the paused steps do not count. The checks at 0.45 and 0.55 lie on
  // either side of the 0.5 delay and leave room for the length of a step.
  const double start = engine::Time::time();
  StepTo(start + 0.45);
  EXPECT_TRUE(strikes.empty());
  StepTo(start + 0.55);
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_EQ(strikes[0], std::make_pair(m, 1));
}

}  // namespace

namespace {

// Screens that remember which are open.
class OpenScreens final : public IGUIManager {
 public:
  // Both pointers stay owned by the test, which reads them after handing this object to
  // GUIManager. They must outlive every call made through it.
  explicit OpenScreens(std::set<std::string>* open, int* opened) : open_(open), opened_(opened) {}
  void Call(const UIKey& info, bool open, std::shared_ptr<ProxyData>) override {
    // insert reports true just for a key that was not there, so opening an open screen adds
    // nothing to the count. Closing a closed one erases nothing and does no harm.
    if (open && open_->insert(info.key).second) ++*opened_;
    if (!open) open_->erase(info.key);
  }
  bool IsOpen(const UIKey& info) override { return open_->count(info.key) > 0; }
  void CloseAll(const std::vector<const UIKey*>&) override { open_->clear(); }
  FGUIMediator* GetMediator(const UIKey&) override { return nullptr; }

 private:
  std::set<std::string>* open_;
  int* opened_;
};

TEST_F(AttackTasksTest, TheCameraSwitchAndTheFightUiOpenAndCloseTheBattleScreen) {
  std::set<std::string> open;
  int opened = 0;
  GUIManager::SetImpl(std::make_unique<OpenScreens>(&open, &opened));
  std::vector<bool> bars;
  int giveUps = 0;
  // Records the value of every bar event in order, so repeats show as well as changes.
  GlobalEventRegistry::Register<bool>("ShowBossHPBar", EventOwner(this), MethodTag("bar"),
                                      [&](bool show) { bars.push_back(show); });
  GlobalEventRegistry::Register(EventName::GIVEUPFIRE, EventOwner(this), MethodTag("giveUp"), [&] { ++giveUps; });
  EnemyModel* m = Enemy({"1"});
  const std::string key = UINames::BATTLE_UI.key;

  // Starts with a close while nothing is open: the task succeeds and its bar event is still sent,
  // as the first false in the list at the end.
  EXPECT_EQ(OneTask(m, R"({"type": "SetCamEnable", "fields": {"m_enable": false}})")->Tick(), Status::Success);
  EXPECT_EQ(open.count(key), 0u);
  EXPECT_EQ(OneTask(m, R"({"type": "SetCamEnable", "fields": {"m_enable": true}})")->Tick(), Status::Success);
  EXPECT_EQ(open.count(key), 1u);
  // Already open: not opened again, the events still sent.
  EXPECT_EQ(OneTask(m, R"({"type": "SetCamEnable", "fields": {"m_enable": true}})")->Tick(), Status::Success);
  // Two enabling runs have passed by now, but the second found the screen open, so the count stays
  // at 1.
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(OneTask(m, R"({"type": "SetCamEnable", "fields": {"m_enable": false}})")->Tick(), Status::Success);
  EXPECT_EQ(open.count(key), 0u);
  EXPECT_EQ(OneTask(m, R"({"type": "SetFightUi", "fields": {"m_bVisible": true}})")->Tick(), Status::Success);
  EXPECT_EQ(open.count(key), 1u);
  EXPECT_EQ(OneTask(m, R"({"type": "SetFightUi", "fields": {"m_bVisible": false}})")->Tick(), Status::Success);
  EXPECT_EQ(open.count(key), 0u);
  // Four matches the number of SetCamEnable runs; the two SetFightUi runs add none.
  EXPECT_EQ(giveUps, 4);
  // One entry for each of the six runs, equal to the flag it was given. The two true values in a
  // row come from the repeated enable, which sends its event although the screen is already open.
  EXPECT_EQ(bars, (std::vector<bool>{false, true, true, false, true, false}));
}

}  // namespace
