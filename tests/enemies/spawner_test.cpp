// The spawner beyond the plain waves: hostage rows, guard mode, the endless
// level loaded frame by frame, the questions other parts ask it, the story
// fade and the clean-up at the end of a battle.
#include "enemies/battle_fixture.h"

#include "config/config_manager.h"
#include "engine/canvas_ui.h"
#include "engine/tween/tween.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "support/installed_fake.h"

namespace {

using testing_support::BattleTest;

// Stands in for the game mode service: it answers the number given at construction and counts Init
// calls, so a test can tell that the mode was set up exactly once.
class FixedMode final : public EnemyGameMode {
 public:
  explicit FixedMode(int mode) : mode_(mode) {}
  void Init() override { ++inits; }
  std::int32_t GameMode() override { return mode_; }
  int inits = 0;

 private:
  int mode_;
};

class RecordingTree final : public EnemyBehaviorTree {
 public:
  // Adding the bool counts only the calls that switch the tree on; a call with false adds 0 and
  // leaves no trace.
  void SetEnabled(bool enabled) override { enables += enabled; }
  void SetVariable(const char* name, int value) override { vars[name] = value; }
  // Indexing the map inserts a null entry for a name that was not stored before, so an unset
  // object variable reads as nullptr.
  engine::Object* GetObjectVariable(const char* name) override { return objects[name]; }
  int enables = 0;
  std::map<std::string, int> vars;
  std::map<std::string, engine::Object*> objects;
};

class RecordingTrees final : public EnemyTrees {
 public:
  // The tree is built on the first request for a model and the same one is returned afterwards.
  // Map nodes stay where they are as others are added, so the pointer handed out stays valid. The
  // number argument is ignored: one model has one recorder here.
  EnemyBehaviorTree* Get(EnemyModel& model, int) override { return &trees[&model]; }
  void RemoveNextTarget(const glm::vec3&) override { ++removed; }
  void ClearNextTargets() override { ++cleared; }
  std::map<EnemyModel*, RecordingTree> trees;
  int removed = 0, cleared = 0;
};

class RecordingMarkers final : public EnemyMarkers {
 public:
  void NameCreate(EnemyModel&) override {}
  void HideName(EnemyModel&) override {}
  void CloseAllCountDowns() override { ++closed; }
  void AddBodyEffects(EnemyModel&) override { ++effects; }
  int closed = 0, effects = 0;
};

// Records which screens open and close.
class ScreenLog final : public IGUIManager {
 public:
  // Keeps key and direction in call order and drops the proxy data, so comparing the whole vector
  // also proves that no other screen was touched.
  void Call(const UIKey& info, bool open, std::shared_ptr<ProxyData>) override {
    calls.emplace_back(info.key, open);
  }
  // Callers see no screen as open and get no mediator, so code under test can't depend on real
  // screens.
  bool IsOpen(const UIKey&) override { return false; }
  void CloseAll(const std::vector<const UIKey*>&) override {}
  FGUIMediator* GetMediator(const UIKey&) override { return nullptr; }
  std::vector<std::pair<std::string, bool>> calls;
};

// Rows 1 and 2 form wave 1 and row 3 is wave 2. Only row 1 has a hostage; the -1 in the pm_
// columns of the others means none, which gives 3 + 1 = 4 bodies. The hostage has its own spawn
// point (2), delay (0.5 s) and path, where "3|4" is split into "3" and "4".
constexpr const char* kHostageSheet =
    "waves\n"
    "ID,enemy_ID,wave,spawn_pos,attack_pos,spawn_delay,enemy_number,pm_ID,pm_spawn,pm_delay,pm_move\n"
    "1,1001,1,1,1|2,0,1,1005,2,0.5,3|4\n"
    "2,1001,1,2,1|2,0,1,-1,-1,-1,-1\n"
    "3,1001,2,3,1|2,0,0,-1,-1,-1,-1\n";

// A level with a hostage row, in a mode set before the scene loads.
class ModeBattle : public BattleTest {
 protected:
  // Pure here, so it may be called only once the derived fixture is fully constructed; BeforeScene
  // meets that, a call from this class's constructor would not.
  virtual int Mode() const = 0;
  // The spawner builds its bodies from these three things while the scene loads, so mode, trees
  // and sheet have to be in place first. The sheet is a reference to the shared table, which is
  // emptied before the three rows go in.
  void BeforeScene() override {
    mode_ = std::make_unique<FixedMode>(Mode());
    testing_support::InstallFake<EnemyGameMode>(*mode_);
    testing_support::InstallFake<EnemyTrees>(trees_);
    config::CSVReader& sheet = config::ConfigManager::GetCsvData("level_1");
    sheet.Clear();
    sheet.LoadText("level_1", kHostageSheet);
  }
  // The fakes are withdrawn before the base class takes the battle apart. They are members, so
  // they still exist at this point and are destroyed only after TearDown returns.
  void TearDown() override {
    engine::Context::Current().Uninstall<EnemyGameMode>();
    engine::Context::Current().Uninstall<EnemyTrees>();
    BattleTest::TearDown();
  }
  // Goes through Dead rather than setting the hit points to 0, because only a real death takes the
  // body off the spawner's lists and can bring on the next row.
  void Kill(EnemyModel* m) { m->Dead(3, DamageInfo(nullptr, DamageType::EnemyFireGround, nullptr, 0)); }
  std::unique_ptr<FixedMode> mode_;
  RecordingTrees trees_;
};

class HostageBattle : public ModeBattle {
  int Mode() const override { return EnemyServices::SAVE_PEOPLE; }
};

TEST_F(HostageBattle, AHostageRowBuildsBothBodiesAndReleasesTheHostageWithItsRow) {
  EXPECT_EQ(mode_->inits, 1);
  ASSERT_EQ(spawner_->m_allenemys.size(), 4u);  // three enemies, one hostage
  // Hostages are looked up by the ID of the row that brings them: "1" finds one, "2" has -1 in its
  // pm_ columns and finds nothing.
  EnemyModel* hostage = spawner_->GetPeople("1");
  ASSERT_NE(hostage, nullptr);
  EXPECT_EQ(hostage->enemy_type, EnemyModel::PEOPLE);
  // Loading a body switches its tree on once, before the fight has begun.
  EXPECT_EQ(trees_.trees[hostage].enables, 1);
  EXPECT_EQ(spawner_->GetPeople("2"), nullptr);
  Arrive();
  ASSERT_EQ(spawner_->m_peoples.size(), 1u);
  EXPECT_EQ(spawner_->m_enemys.size(), 2u);  // hostages are not enemies of the wave
  EXPECT_EQ(spawner_->count, 2);
  EXPECT_EQ(hostage->attack_pos, (std::vector<std::string>{"3", "4"}));
  const glm::vec3 point = engine::Object::FindByName("spawnPoint_2")->transform().position();
  // The hostage stands at the point from pm_spawn (2), not at the one its row gives the enemy (1).
  EXPECT_EQ(hostage->transform().position(), point);
  // Brackets the 0.5 s of pm_delay: at 0.4 s the hostage is still out of the fight, at 0.6 s it is
  // in.
  StepFor(0.4);
  EXPECT_FALSE(hostage->m_loaded);
  StepFor(0.2);
  EXPECT_TRUE(hostage->m_loaded);
}

TEST_F(HostageBattle, AHostagesDeathLeavesItsListFailsTheLevelAndReleasesNothing) {
  int failed = 0;
  GlobalEventRegistry::Register(EventName::GAMEFAIL_MODE, EventOwner(this), MethodTag("fail"),
                                [&](engine::Handle<EnemyModel>) { ++failed; });
  Arrive();
  // Waits past the hostage's 0.5 s delay, so that the one killed is already in the fight.
  StepFor(1.0);
  EnemyModel* hostage = spawner_->GetPeople("1");
  Kill(hostage);
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(spawner_->m_peoples.empty());
  EXPECT_EQ(spawner_->m_enemys.size(), 2u);
  // The counter runs one behind the number of rows released: 1 after rows 1 and 2, 2 once row 3 is
  // out. The hostage's death must not move it.
  EXPECT_EQ(spawner_->m_currentEnemyCount, 1);  // row 3 waits for the wave before it
  Kill(spawner_->m_enemys.front().get());
  EXPECT_EQ(spawner_->m_currentEnemyCount, 1);  // one of wave 1 alive > 0
  // Taking the front again is right because the first victim has left the list. This death brings
  // the living down to 0, the enemy_number of row 3, and so releases it.
  Kill(spawner_->m_enemys.front().get());
  EXPECT_EQ(spawner_->m_currentEnemyCount, 2);
}

class GuardBattle : public ModeBattle {
  int Mode() const override { return EnemyServices::GUARD; }
};

// Being on the released list and being in the fight are separate states: in guard mode the enemies
// are listed on arrival, but m_loaded stays false until PEOPLE_ARRIVED.
TEST_F(GuardBattle, EnemiesWaitForTheHostagesArrivalAndAreNotHealedByItsRepeats) {
  Arrive();  // guard mode too releases its first group on the first arrival
  EnemyModel* hostage = spawner_->GetPeople("1");
  StepFor(1.0);
  EXPECT_TRUE(hostage->m_loaded);  // the hostage comes after its own delay
  for (auto& h : spawner_->m_enemys) EXPECT_FALSE(h->m_loaded);
  EXPECT_EQ(GlobalEventRegistry::Ask(EventName::ENEMY_TYPE_COUNT, 1), 0);  // not answered in guard mode
  GlobalEventRegistry::Send(EventName::PEOPLE_ARRIVED);
  Step();
  EnemyModel* first = spawner_->m_enemys.front().get();
  ASSERT_TRUE(first->m_loaded);
  // 10 is a marker value. If a repeated PEOPLE_ARRIVED put the enemy into the fight a second time,
  // its hit points would be filled up again and the last check would fail.
  first->Enemy_CurrentHp(10);
  GlobalEventRegistry::Send(EventName::PEOPLE_ARRIVED);
  StepFor(1.0);
  EXPECT_EQ(first->Enemy_CurrentHp(), 10);
}

// ---- questions and commands -------------------------------------------------

TEST_F(BattleTest, ActiveEnemysAreTheReleasedOnesInTheFightAndAlive) {
  EXPECT_TRUE(spawner_->GetActiveEnemys().empty());
  Arrive();
  StepFor(0.2);
  EXPECT_EQ(spawner_->GetActiveEnemys().size(), 1u);  // row 1 comes at once, rows 2-3 later
  StepFor(1.0);
  auto live = Live();
  ASSERT_EQ(live.size(), 3u);
  // Setting the hit points alone leaves the body on the released list, so this shows that the
  // active list filters by life as well as by release. The survivors keep their order.
  live[1]->Enemy_CurrentHp(0);
  const auto& active = spawner_->GetActiveEnemys();
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(active[0], &live[0]->transform());
  EXPECT_EQ(active[1], &live[2]->transform());
  // Callers get a reference to one list that each call fills anew, so what a caller holds on to
  // changes with the next question.
  EXPECT_EQ(&spawner_->GetActiveEnemys(), &active);  // the same list, refilled
}

TEST_F(BattleTest, StoppedEnemiesStillAliveFightAgainOnResume) {
  Arrive();
  StepFor(1.2);
  auto live = Live();
  ASSERT_EQ(live.size(), 3u);
  // Stopping takes the enemies out of the fight by clearing m_loaded but leaves them on the
  // released list, which is why the active list is empty at once.
  spawner_->StopAllEnemys();
  EXPECT_TRUE(spawner_->GetActiveEnemys().empty());
  for (EnemyModel* m : live) EXPECT_FALSE(m->m_loaded);
  // Dies between stop and resume, so the resume has to look at life again instead of waking
  // everyone it stopped.
  live[1]->Enemy_CurrentHp(0);
  spawner_->ResumeAllEnemys();
  EXPECT_TRUE(live[0]->m_loaded);
  EXPECT_FALSE(live[1]->m_loaded);  // died while stopped
  EXPECT_TRUE(live[2]->m_loaded);
  EXPECT_EQ(spawner_->GetActiveEnemys().size(), 2u);
  spawner_->ResumeAllEnemys();  // nothing stopped any more
  EXPECT_FALSE(live[1]->m_loaded);
}

// Of three fighters one is made a shield king and one is left without hit points, so exactly one,
// live[2], should be told.
TEST_F(BattleTest, TheInvincibilityStatusReachesEveryFighterButShieldKings) {
  RecordingMarkers markers;
  testing_support::InstallFake<EnemyMarkers>(markers);
  Arrive();
  StepFor(1.2);
  auto live = Live();
  live[0]->enemy_type = EnemyModel::KINGSHIELD;
  live[1]->Enemy_CurrentHp(0);
  // Filled by a listener on every fighter. Comparing the whole map proves both that live[2] got
  // status 1 and that the other two heard nothing.
  std::map<EnemyModel*, int> status;
  for (EnemyModel* m : live)
    GlobalEventRegistry::RegisterTarget(m->object(), EventName::ENEMY_EFFECT_INVICCIBLE, EventOwner(this),
                                        MethodTag("status"), [&](engine::Handle<EnemyModel> h, int s) { status[h.get()] = s; });
  spawner_->SetActiveEnemyStatu(1);
  EXPECT_EQ(status, (std::map<EnemyModel*, int>{{live[2], 1}}));
  EXPECT_EQ(markers.effects, 1);
  engine::Context::Current().Uninstall<EnemyMarkers>();
}

TEST_F(BattleTest, AllBodiesDisappearReturnToTheCacheAndGetTheirTreesBack) {
  RecordingTrees trees;
  testing_support::InstallFake<EnemyTrees>(trees);
  // The scene was loaded before this fake was installed, so the sheet is loaded again to make
  // every body ask the recording trees.
  spawner_->Init();
  for (int i = 0; i < spawner_->m_levelData->num(); ++i) spawner_->LoadOneEnemy(i);
  Arrive();
  StepFor(1.2);
  spawner_->DisappearAllEnemys();
  for (auto& [key, h] : spawner_->m_allenemys) {
    EXPECT_FALSE(h->m_loaded) << key;
    // Bodies that disappear aren't destroyed; they are parked at -255 on all three axes, out of
    // the fight.
    EXPECT_EQ(h->transform().position(), glm::vec3(-255)) << key;
  }
  spawner_->EnableAllTree();
  // Two switch-ons for each body: one when it was loaded, one from EnableAllTree.
  for (auto& [key, h] : spawner_->m_allenemys) EXPECT_EQ(trees.trees[h.get()].enables, 2) << key;
  spawner_->RemoveAllEnemy();
  // Cached bodies serve the next sheet: its bodies are the same objects.
  std::set<EnemyModel*> before;
  // Taken after RemoveAllEnemy, which leaves the entries readable until Init starts the next
  // sheet.
  for (auto& [key, h] : spawner_->m_allenemys) before.insert(h.get());
  spawner_->Init();
  for (int i = 0; i < spawner_->m_levelData->num(); ++i) spawner_->LoadOneEnemy(i);
  for (auto& [key, h] : spawner_->m_allenemys) EXPECT_TRUE(before.count(h.get())) << key;
  engine::Context::Current().Uninstall<EnemyTrees>();
}

TEST_F(BattleTest, TheLastEnemyQuestionClosesTheHudOnlyWhenItAnswersYes) {
  auto log = std::make_unique<ScreenLog>();
  // SetImpl takes ownership of the log, so a plain pointer is kept first to read the calls later.
  ScreenLog* screens = log.get();
  GUIManager::SetImpl(std::move(log));
  Arrive();
  StepFor(1.2);
  EXPECT_FALSE(GlobalEventRegistry::Ask(EventName::ISLASTENMEY));  // three alive, rows left
  const DamageInfo fire(nullptr, DamageType::EnemyFireGround, nullptr, 0);
  auto live = Live();
  live[0]->Dead(3, fire);
  live[1]->Dead(3, fire);  // rows 4-5 come
  // Two of three died and rows 4 and 5 add two: 3 - 2 + 2 = 3.
  ASSERT_EQ(spawner_->m_enemys.size(), 3u);
  StepFor(2.5);
  // The list is fetched anew before each kill, since the earlier copy holds bodies that are dead
  // by now.
  Live()[0]->Dead(3, fire);
  EXPECT_FALSE(GlobalEventRegistry::Ask(EventName::ISLASTENMEY));  // two alive
  EXPECT_TRUE(screens->calls.empty());
  Live()[0]->Dead(3, fire);
  // With one enemy left and no rows to come the answer is yes, and asking has a side effect: it
  // closes the battle screen. The empty call list above shows that a no closes nothing.
  EXPECT_TRUE(GlobalEventRegistry::Ask(EventName::ISLASTENMEY));
  EXPECT_EQ(screens->calls, (std::vector<std::pair<std::string, bool>>{{UINames::BATTLE_UI.key, false}}));
}

TEST_F(BattleTest, TheLuckyBagMarkerAndThePlayersDownAction) {
  engine::Object* marker = engine::Object::Create("luckBag");
  spawner_->showLuckBagUi(false);  // none set: nothing
  EXPECT_TRUE(marker->activeSelf());
  spawner_->m_luckUi = "luckBag";
  spawner_->showLuckBagUi(false);
  EXPECT_FALSE(marker->activeSelf());
  // The marker is inactive at this moment, so the lookup by name must also reach objects that are
  // switched off.
  spawner_->showLuckBagUi(true);
  EXPECT_TRUE(marker->activeSelf());
  std::vector<std::string> order;
  GlobalEventRegistry::Register(EventName::GIVEUPFIRE, EventOwner(this), MethodTag("giveUp"),
                                [&] { order.push_back("giveUp"); });
  GlobalEventRegistry::Register(EventName::CROUCH, EventOwner(this), MethodTag("crouch"),
                                [&](bool down) { order.push_back(down ? "crouch" : "stand"); });
  // One event fans out into two, and the order counts: firing stops before the player goes down.
  GlobalEventRegistry::Send(EventName::PLAYER_DOWN_ACTION);
  EXPECT_EQ(order, (std::vector<std::string>{"giveUp", "crouch"}));
}

class RecordingText final : public StoryText {
 public:
  void Reveal(engine::Object& image, const std::string& text) override { shown.emplace_back(image.name(), text); }
  std::vector<std::pair<std::string, std::string>> shown;
};

// The fade is guarded by a static flag that is true until the first LEVEL1_GUID_OVER. The second
// event must neither start another fade nor show the text twice.
TEST_F(BattleTest, TheStoryFadeDarkensOverTwoSecondsThenRevealsItsTextOnce) {
  RecordingText text;
  testing_support::InstallFake<StoryText>(text);
  ASSERT_TRUE(EnemyBornManager::isFade());
  GlobalEventRegistry::Send(EventName::LEVEL1_GUID_OVER);
  GlobalEventRegistry::Send(EventName::LEVEL1_GUID_OVER);  // once per run
  EXPECT_FALSE(EnemyBornManager::isFade());
  engine::Object* fade = spawner_->m_fade.get();
  ASSERT_NE(fade, nullptr);
  auto* image = fade->Find("fadeCanvas/fadeImage")->GetComponent<engine::canvas::Image>();
  // Halfway through the two seconds the alpha lies strictly between clear and opaque, and the text
  // has to wait for the end. The next step brings the total to 2.1 s.
  StepFor(1.0);
  EXPECT_GT(image->color.w, 0.0f);
  EXPECT_LT(image->color.w, 1.0f);
  EXPECT_TRUE(text.shown.empty());
  StepFor(1.1);
  EXPECT_EQ(image->color.w, 1.0f);
  EXPECT_EQ(text.shown, (std::vector<std::pair<std::string, std::string>>{
                            {"fadeImage", "Shield King escaped and continued to pursue!"}}));
  engine::Context::Current().Uninstall<StoryText>();
}

TEST_F(BattleTest, TheEndOfTheBattleClearsTweensTreeTargetsAndCountdowns) {
  RecordingTrees trees;
  RecordingMarkers markers;
  testing_support::InstallFake<EnemyTrees>(trees);
  testing_support::InstallFake<EnemyMarkers>(markers);
  Arrive();
  engine::Object* spinner = engine::Object::Create("spinner");
  // Ten seconds is far longer than the test runs, so the tween can end only by being cleared. It
  // belongs to an unrelated object, which shows that all tweens are dropped, not just the
  // spawner's.
  engine::tween::Rotate(spinner->transform(), {0, 90, 0}, 10.0f);
  Step();
  ASSERT_GE(engine::tween::Tweens::Count(spinner), 1);
  // Handles instead of raw pointers, because a body may be gone after the clean-up; get() then
  // gives null and the check is skipped.
  std::vector<engine::Handle<EnemyModel>> bodies;
  for (auto& [key, h] : spawner_->m_allenemys) bodies.push_back(h);
  engine::Object::Destroy(spawner_->object());
  Step();
  EXPECT_EQ(EnemyBornManager::instance(), nullptr);
  EXPECT_EQ(engine::tween::Tweens::Count(), 0);
  EXPECT_EQ(trees.cleared, 1);
  EXPECT_EQ(markers.closed, 1);
  for (auto& h : bodies)
    if (EnemyModel* m = h.get()) {
      EXPECT_FALSE(m->m_loaded);
    }
  // Its events went with it.
  EXPECT_FALSE(GlobalEventRegistry::Ask(EventName::ISLASTENMEY));
  // Sent with the spawner gone: a listener left behind would run on a destroyed object.
  GlobalEventRegistry::Send(EventName::PLAYER_FIRST_ARRIVED);
  engine::Context::Current().Uninstall<EnemyTrees>();
  engine::Context::Current().Uninstall<EnemyMarkers>();
}

// ---- the next endless level ------------------------------------------------------

TEST_F(BattleTest, TheNextEndlessLevelLoadsARowPerFrameAndReleasesAfterTheLast) {
  StartEndless();
  spawner_->FirstArrived();
  KillTheSheet();
  ASSERT_TRUE(spawner_->m_enemys.empty());
  StepFor(2.1);  // the next sheet
  const int rows = spawner_->m_levelData->num();
  ASSERT_GT(rows, 1);
  EXPECT_TRUE(spawner_->m_allenemys.empty());
  // The arrival only starts the loading. Rows then come in one at a time, the first in the next
  // frame and the others 0.1 s apart, and no enemy is released until the last is built.
  GlobalEventRegistry::Send(EventName::PLAYER_FIRST_ARRIVED);
  EXPECT_TRUE(spawner_->m_allenemys.empty());  // nothing in the frame of the arrival
  Step();
  EXPECT_EQ(spawner_->m_allenemys.size(), 1u);
  GlobalEventRegistry::Send(EventName::PLAYER_FIRST_ARRIVED);  // while loading: nothing more
  Step(3);
  EXPECT_EQ(spawner_->m_allenemys.size(), 1u);  // 0.1 s between rows
  StepFor(0.1);
  EXPECT_EQ(spawner_->m_allenemys.size(), 2u);
  EXPECT_TRUE(spawner_->m_enemys.empty());
  // The limit of 60 steps turns a release that never comes into a failed check instead of an
  // endless loop.
  for (int i = 0; i < 60 && spawner_->m_enemys.empty(); ++i) Step();
  EXPECT_EQ(static_cast<int>(spawner_->m_allenemys.size()), rows);
  EXPECT_FALSE(spawner_->m_enemys.empty());
  // Remembered to show that a further arrival on the same level neither loads nor releases
  // anything more.
  const auto released = spawner_->m_enemys.size();
  GlobalEventRegistry::Send(EventName::PLAYER_FIRST_ARRIVED);  // the same level again: nothing
  StepFor(1.0);
  EXPECT_EQ(spawner_->m_enemys.size(), released);
}

}  // namespace
