/*
 * Drives the player's action machine with events and checks which actions are active, what the
 * animator was told and in what order the controller was called. Whole-body and upper-body events
 * share one bounded queue, of which each frame takes one entry, so most tests send, step and then
 * look. Timed changes are checked shortly before and after they are due. The last test reads the
 * transition table itself and compares it with the events that each action sends when it starts,
 * since a wrong row there could restart an action without end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "combat/action_fixture.h"
#include "combat/actions/state_data.h"
#include "engine/application.h"
#include "engine/input.h"
#include "framework/ui/ui_names.h"
#include "profile/player_data_manager.h"

namespace {

using testing_support::ActionTest;
using AE = GameDefine::ActionEvent;
using RAT = GameDefine::RoleActionType;

TEST_F(ActionTest, BothLayersIdleAtCreationAndOneQueuedEventIsConsumedPerFrame) {
  EXPECT_TRUE(Active(RAT::E_Idle));
  EXPECT_TRUE(Active(RAT::E_UpIdle));
  EXPECT_EQ(mgr_->m_EventID, AE::Event_Idle);
  Act(AE::Event_Crouch);
  Act(AE::Event_Fire);
  Act(AE::Event_Crouch, 12);  // another role: dropped
  EXPECT_EQ(mgr_->queue().size(), 2u);
  Step();
  EXPECT_TRUE(Active(RAT::E_Crouch));
  EXPECT_FALSE(Active(RAT::E_Idle));
  // With no direction sent yet the crouch takes its right-hand form, 31; the left one would be 32.
  EXPECT_EQ(State(), 31);
  Step();
  EXPECT_TRUE(Active(RAT::E_Fire));
  EXPECT_FALSE(Active(RAT::E_Crouch));
  EXPECT_EQ(State(), 2);
  EXPECT_TRUE(mgr_->queue().empty());
  // The current event is set back after use, so a frame with an empty queue does not act on it
  // again.
  EXPECT_EQ(mgr_->m_EventID, AE::Event_Empty);
}

TEST_F(ActionTest, EventsAfterTheGameIsOverAreDropped) {
  profile().m_IsGameOver = true;
  Act(AE::Event_Fire);
  // No step is needed: the event is refused when it is sent, not when a frame would take it.
  EXPECT_TRUE(mgr_->queue().empty());
}

TEST_F(ActionTest, EventsSentDuringAFrameWaitForTheNextOne) {
  // The run's start asks for Run again; that event is consumed in the next frame
  // and restarts nothing.
  Act(AE::Event_Run);
  Step();
  EXPECT_TRUE(Active(RAT::E_Run));
  // Put there by the recording controller, which sends Run from inside RunByDirection.
  ASSERT_EQ(mgr_->queue().size(), 1u);
  EXPECT_EQ(mgr_->queue().front(), AE::Event_Run);
  const auto calls = ctl_->calls.size();
  Step();
  EXPECT_TRUE(mgr_->queue().empty());
  // An unchanged number of calls shows that the action was not started again.
  EXPECT_EQ(ctl_->calls.size(), calls);
}

// The reload runs on the upper body and stays active through the death, so its timer shows whether
// a frame was updated to the end.
TEST_F(ActionTest, RejectWhileDeadFreezesTheWholeFrame) {
  UpAct(AE::Event_Reload);
  Step();
  ASSERT_TRUE(Active(RAT::E_Reload));
  Act(AE::Event_Dead);
  Step();
  ASSERT_TRUE(Active(RAT::E_Dead));
  const float reloadTime = mgr_->m_actReload->m_timeCount;
  // The dead player refuses Fire. The event is still used up, and the frame stops at the dead
  // action.
  Act(AE::Event_Fire);
  Step();
  EXPECT_TRUE(Active(RAT::E_Dead));
  EXPECT_FALSE(Active(RAT::E_Fire));
  EXPECT_TRUE(mgr_->queue().empty());
  // The reload comes after the dead action: it was not updated in that frame.
  EXPECT_FLOAT_EQ(mgr_->m_actReload->m_timeCount, reloadTime);
  // With nothing queued there is nothing to refuse, and the reload timer runs on.
  Step();
  EXPECT_LT(mgr_->m_actReload->m_timeCount, reloadTime);
}

TEST_F(ActionTest, BreakAndEndHandlersRunBeforeTheNextStart) {
  Drive({AE::Event_GrendeAim});
  ASSERT_TRUE(Active(RAT::E_GrenadesAim));
  ctl_->calls.clear();
  Drive({AE::Event_Idle});  // give up: a Break row
  // Comparing the whole list fixes order and number: the grenade is taken away before the weapon,
  // camera and cross are set, and one extra call fails the test.
  EXPECT_EQ(ctl_->calls, (std::vector<std::string>{"DestoryGrenades", "ChangeWeaponByCurID", "CameraMoveFirst0",
                                                   "ShowSniperAimCross"}));
  Drive({AE::Event_Dead});
  ctl_->calls.clear();
  // Sent as an upper-body event, yet it moves the whole body from death to crouch, as both kinds
  // go through the same queue.
  UpAct(AE::Event_Crouch);  // the revive: an Allow row ends the death normally
  Step();
  EXPECT_EQ(ctl_->calls, (std::vector<std::string>{"Resurgence", "CameraMoveThird", "ShowSniperAimCross"}));
  EXPECT_TRUE(Active(RAT::E_Crouch));
}

// The flag upper picks the way the event is sent; parameter names the animator integer in which
// the result is expected.
struct DirCase {
  const char* name;
  AE event;
  bool upper;
  float dir;
  const char* parameter;
  int value;
};

class DirVariants : public ActionTest, public ::testing::WithParamInterface<DirCase> {};

TEST_P(DirVariants, LeftOrRightFromDir) {
  const DirCase& c = GetParam();
  // Sent first, because the left or right form is chosen when the action starts.
  GlobalEventRegistry::Send(EventName::ROLEACTIONDIR, c.dir, 11);
  // A slide is entered from a run. The empty frame consumes the Run that the run's start sends, so
  // that the slide is next in the queue.
  if (c.event == AE::Event_Slide) Drive({AE::Event_Run, AE::Event_Empty});
  if (c.upper) UpAct(c.event);
  else Act(c.event);
  Step();
  EXPECT_EQ(anim_->GetInteger(c.parameter), c.value);
}

// Values ending in 2 are the left forms and those ending in 1 the right ones. The slides test the
// border: -0.5 is already left, and 0 counts as right.
INSTANTIATE_TEST_SUITE_P(
    Actions, DirVariants,
    ::testing::Values(DirCase{"RunLeft", AE::Event_Run, false, -1, "State", 12},
                      DirCase{"RunRight", AE::Event_Run, false, 1, "State", 11},
                      DirCase{"SlideLeft", AE::Event_Slide, false, -0.5f, "State", 92},
                      DirCase{"SlideRight", AE::Event_Slide, false, 0, "State", 91},
                      DirCase{"CrouchLeft", AE::Event_Crouch, false, -1, "State", 32},
                      DirCase{"CrouchRight", AE::Event_Crouch, false, 1, "State", 31},
                      DirCase{"ReloadLeft", AE::Event_Reload, true, -1, "UpState", 42},
                      DirCase{"ReloadRight", AE::Event_Reload, true, 1, "UpState", 41}),
    [](const auto& info) { return std::string(info.param.name); });

// No event is sent for the crouch: the slide is still active after 0.1 seconds and has ended by
// itself by 0.2.
TEST_F(ActionTest, SlideTurnsIntoCrouchAfterItsDelay) {
  Drive({AE::Event_Run, AE::Event_Empty, AE::Event_Slide});
  ASSERT_TRUE(Active(RAT::E_Slide));
  StepFor(0.1);
  EXPECT_TRUE(Active(RAT::E_Slide));
  StepFor(0.1);
  EXPECT_TRUE(Active(RAT::E_Crouch));
}

// The budget is written to m_ReloadCount before the reload; recover is the time in seconds after
// which the upper body should be idle again.
struct ReloadCase {
  const char* name;
  float budget;
  double recover;
};
class ReloadRecovery : public ActionTest, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(ReloadRecovery, UpperBodyReturnsAfterTheRecoveryTime) {
  ctl_->m_ReloadCount = GetParam().budget;
  UpAct(AE::Event_Reload);
  Step();
  ASSERT_TRUE(Active(RAT::E_Reload));
  const float reloadTime = data_->WeaponData()->Weapon_reload_speed();
  ASSERT_GT(reloadTime, 0);
  // The clip is stretched or squeezed to fill the weapon's reload time: a clip of 3 seconds for a
  // reload of 1.5 would play at speed 2.
  EXPECT_FLOAT_EQ(anim_->GetFloat("reloadSpeed"), ClipLength(anim_, ActionReload::kClip) / reloadTime);
  // Checks 0.05 seconds before the due time and 0.05 after it, so for 1.0 at 0.95 and 1.05.
  StepFor(GetParam().recover - 0.05);
  EXPECT_TRUE(Active(RAT::E_Reload));
  StepFor(0.1);
  EXPECT_FALSE(Active(RAT::E_Reload));
  EXPECT_TRUE(Active(RAT::E_UpIdle));
  EXPECT_EQ(UpState(), -10);
  EXPECT_NE(std::find(ctl_->calls.begin(), ctl_->calls.end(), "ReloadTimeReset"), ctl_->calls.end());
}

// The budget decides the wait: 2.5 is spent by this reload and recovers after 1 second, 3.5 leaves
// some over and takes 2.
INSTANTIATE_TEST_SUITE_P(Budgets, ReloadRecovery,
                         ::testing::Values(ReloadCase{"SpentAfterThisReload", 2.5f, 1.0},
                                           ReloadCase{"LeftAfterThisReload", 3.5f, 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionTest, AReloadWithoutItsRecoveryForcesTheUpperIdleAfterFiveSeconds) {
  UpAct(AE::Event_Reload);
  Step();
  // Takes away the planned return to idle, so that only the action's own limit of five seconds can
  // end the reload.
  mgr_->m_actReload->recoveries().CancelAll();
  StepFor(4.9);
  EXPECT_TRUE(Active(RAT::E_Reload));
  StepFor(0.2);
  EXPECT_FALSE(Active(RAT::E_Reload));
  EXPECT_TRUE(Active(RAT::E_UpIdle));
  StepFor(0.2);
  // The forced idle must not be sent again frame after frame, which would fill the queue.
  EXPECT_LE(mgr_->queue().size(), 1u);
}

// Equal events sent in one frame act each in a frame of its own, in order.
TEST_F(ActionTest, TwoEqualEventsOfOneFrameActInTwoFrames) {
  // Counts all shots so far. The third step shows that no further Fire was left in the queue.
  auto shots = [&] { return std::count(ctl_->calls.begin(), ctl_->calls.end(), "Shoot"); };
  Act(AE::Event_Fire);
  Act(AE::Event_Fire);
  EXPECT_EQ(mgr_->queue().size(), 2u);
  Step();
  EXPECT_EQ(shots(), 1);
  Step();
  EXPECT_EQ(shots(), 2);
  Step();
  EXPECT_EQ(shots(), 2);
}

TEST_F(ActionTest, TheQueueStaysBoundedAndEachFrameTakesOne) {
  engine::LogCapture log;
  // No frame runs in between, so nothing is taken out: the queue fills to kMaxQueued, and the
  // events beyond that are dropped with a warning.
  for (int i = 0; i < 1000; ++i) UpAct(AE::Event_UpIdle);
  EXPECT_EQ(mgr_->queue().size(), ActionManager::kMaxQueued);
  EXPECT_GT(log.Count(engine::LogType::Warning, "action queue full"), 0u);
  Step();
  EXPECT_EQ(mgr_->queue().size(), ActionManager::kMaxQueued - 1);
  // An event repeated every frame does not grow the queue.
  for (int f = 0; f < 200; ++f) {
    UpAct(AE::Event_UpIdle);
    Step();
  }
  EXPECT_EQ(mgr_->queue().size(), ActionManager::kMaxQueued - 1);
}

// The events in before bring the player into the action named by active, from which the death has
// to take over.
struct DeathCase {
  const char* name;
  std::vector<AE> before;
  RAT active;
};
class DeathForces : public ActionTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(DeathForces, ThroughAnyWholeBodyAction) {
  // Drive takes an initializer list, so the events of the vector go in one at a time, each with
  // its own frame.
  for (AE e : GetParam().before) Drive({e});
  ASSERT_TRUE(Active(GetParam().active));
  Drive({AE::Event_Dead});
  EXPECT_TRUE(Active(RAT::E_Dead));
  EXPECT_FALSE(Active(GetParam().active));
  EXPECT_EQ(State(), 10);
}

// Run and the grenade throw send their own event at the start. The empty frame behind them uses it
// up, otherwise Dead would wait behind it and not act in its one frame.
INSTANTIATE_TEST_SUITE_P(
    From, DeathForces,
    ::testing::Values(DeathCase{"Idle", {}, RAT::E_Idle}, DeathCase{"Fire", {AE::Event_Fire}, RAT::E_Fire},
                      DeathCase{"Crouch", {AE::Event_Crouch}, RAT::E_Crouch},
                      DeathCase{"Run", {AE::Event_Run, AE::Event_Empty}, RAT::E_Run},
                      DeathCase{"Slide", {AE::Event_Run, AE::Event_Empty, AE::Event_Slide}, RAT::E_Slide},
                      DeathCase{"GrenadeAim", {AE::Event_GrendeAim}, RAT::E_GrenadesAim},
                      DeathCase{"GrenadeThrow", {AE::Event_GrendeAim, AE::Event_GrendeFire, AE::Event_Empty}, RAT::E_GrenadesFire},
                      DeathCase{"RocketAim", {AE::Event_RPGAim}, RAT::E_RPG_Aim},
                      DeathCase{"AvatarSkill", {AE::Event_AvatarSkill}, RAT::E_AvatarSkill}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionTest, AGrenadeInTheHandHoldsTheThrowUntilItIsOut) {
  Drive({AE::Event_GrendeAim, AE::Event_GrendeFire});
  ASSERT_TRUE(Active(RAT::E_GrenadesFire));
  Drive({AE::Event_Empty, AE::Event_Crouch});  // its own event 7, then Crouch before the release
  EXPECT_TRUE(Active(RAT::E_GrenadesFire));
  // Until this call the throw refuses other actions. The Crouch sent before it was used up and not
  // kept, so it has to be sent again.
  mgr_->GrenadeThrowOut();
  // Cleared after the release, so that the first entry is the first call made by leaving the
  // throw.
  ctl_->calls.clear();
  Drive({AE::Event_Crouch});
  EXPECT_TRUE(Active(RAT::E_Crouch));
  EXPECT_EQ(ctl_->calls.front(), "ChangeWeaponByCurID");
}

TEST_F(ActionTest, ReviveAfterDeathAndTheFailScreen) {
  Drive({AE::Event_Fire, AE::Event_Dead});
  StepFor(1.7);  // the death clip ends
  ASSERT_EQ(screens_.size(), 1u);
  // Index 0 goes with a revive still on offer; after NO_REBORN the second death opens the same
  // screen with 1.
  EXPECT_EQ(screens_[0], (std::pair<std::string, int>{UINames::GAMEFAIL_UI.key, 0}));
  Drive({AE::Event_Reborn});
  EXPECT_TRUE(Active(RAT::E_Crouch));
  EXPECT_FALSE(Active(RAT::E_Dead));
  // Without a revive left the board follows.
  Count(EventName::POPFAILBOARD, "fail");
  GlobalEventRegistry::Send(EventName::NO_REBORN);
  Drive({AE::Event_Dead});
  StepFor(1.7);
  ASSERT_EQ(screens_.size(), 2u);
  EXPECT_EQ(screens_[1].second, 1);
  EXPECT_EQ(Seen("fail"), 1);
}

TEST_F(ActionTest, VictoryEndsWithTheSuccessBoard) {
  Count(EventName::POPSUCESSBOARD, "win");
  Drive({AE::Event_Crouch, AE::Event_Victory});
  EXPECT_TRUE(Active(RAT::E_Vectory));
  EXPECT_EQ(State(), 1000);
  // The board is due between 1.5 and 2.5 seconds after the victory starts and comes once.
  StepFor(1.5);
  EXPECT_EQ(Seen("win"), 0);
  StepFor(1.0);
  EXPECT_EQ(Seen("win"), 1);
  // Nothing leaves the victory.
  Drive({AE::Event_Fire, AE::Event_Dead, AE::Event_Crouch});
  EXPECT_TRUE(Active(RAT::E_Vectory));
}

// Both managers have a timed return to idle pending. Ending the player's reload must cancel the
// player's own and leave that of role 12, or the other character would stay in its weapon swap.
TEST_F(ActionTest, EndingAReloadCancelsOnlyThisPlayersRecoveries) {
  engine::Object* other = engine::Object::Create("Ally");
  other->AddComponent<engine::Animator>()->SetController("player");
  auto* second = other->AddComponent<ActionManager>();
  second->SetRoleID(12);
  UpAct(AE::Event_Swap, 12);
  UpAct(AE::Event_Reload);
  Step();
  ASSERT_TRUE(second->Find(RAT::E_SwapWeapon)->m_Act);
  UpAct(AE::Event_UpIdle);  // ends the reload at once: its recoveries are cancelled
  Step();
  ASSERT_FALSE(Active(RAT::E_Reload));
  // Long enough for the swap of role 12 to end through its recovery.
  StepFor(0.3);
  EXPECT_FALSE(second->Find(RAT::E_SwapWeapon)->m_Act);
  EXPECT_TRUE(second->Find(RAT::E_UpIdle)->m_Act);
}

TEST_F(ActionTest, DebugKeysNeverActInReleaseCode) {
  // The flag and all the keys are set, so nothing but the template argument false can keep the
  // debug code from acting.
  engine::Application::SetDevelopmentBuild(true);
  for (const char* k : {"g", "s", "space", "f", "r", "t", "a", "d", "c"}) engine::Keyboard::Press(k);
  for (const char* k : {"e", "q", "w", "v", "o", "p"}) engine::Keyboard::Release(k);
  int gifts = 0;
  GlobalEventRegistry::Register(EventName::SENDGUIDEAWARD, EventOwner(this), MethodTag("gift"),
                                [&](int, int) { ++gifts; });
  engine::World::Get().StepFrames(1);  // the keys read as pressed and released in this frame
  // In a development build the step above has already acted on the keys. Queue and counter are
  // emptied, so that only the direct call below is measured.
  mgr_->m_EventList.clear();
  gifts = 0;
  mgr_->DebugControll<false>();
  EXPECT_TRUE(mgr_->queue().empty());
  EXPECT_EQ(gifts, 0);
}

#if defined(SP_DEVELOPMENT_BUILD)
TEST_F(ActionTest, DebugKeysOfADevelopmentBuildOnlyWithTheDevelopmentFlag) {
  engine::Application::SetDevelopmentBuild(false);
  // The same key is released twice: with the flag off the player stays idle, with it on the
  // victory starts within one frame.
  engine::Keyboard::Release("v");
  Step();
  EXPECT_TRUE(Active(RAT::E_Idle));
  engine::Application::SetDevelopmentBuild(true);
  engine::Keyboard::Release("v");
  Step();
  EXPECT_TRUE(Active(RAT::E_Vectory));
}
#endif

// Ties kDevelopmentBuild to NDEBUG, while the version with false stays dead in both kinds of
// build.
TEST(DebugKeys, CompiledOnlyIntoDevelopmentBuilds) {
#if defined(NDEBUG)
  EXPECT_FALSE(kDevelopmentBuild);
#else
  EXPECT_TRUE(kDevelopmentBuild);
#endif
  EXPECT_FALSE(DebugKeysLive<false>());
}

// ---- the shipped StateTranslate ----

class StateTable : public ActionTest {};

TEST_F(StateTable, EveryRowNamesKnownActionsAndEventsAndNoRowRestartsFromItsOwnStart) {
  const StateData& data = StateData::GetInstance();
  ASSERT_GT(data.size(), 0u);
  std::set<int> types;
  // The known types come from the manager's own actions, so a row naming an action that was never
  // created is found.
  for (BaseAction* a : mgr_->actions()) types.insert(static_cast<int>(a->m_ActionType));
  const std::set<int> events = {-11, -10, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 31, 32, 41, 42, 91, 92,
                                100, 101, 102, 999, 1000, 1001};
  // The events each action's start sends at once (the controller modelled as it works).
  std::map<int, std::set<int>> startEvents;
  for (BaseAction* a : mgr_->actions()) {
    std::set<int> sent;
    // The probes listen beside the manager while OnStart is called directly. They are removed
    // after each action, so each set holds the events of one start only.
    GlobalEventRegistry::Register(EventName::ACTIONEVENT, EventOwner(this), MethodTag("probe"),
                                  [&](AE e, int) { sent.insert(static_cast<int>(e)); });
    GlobalEventRegistry::Register(EventName::UPACTIONEVENT, EventOwner(this), MethodTag("probeUp"),
                                  [&](AE e, int) { sent.insert(static_cast<int>(e)); });
    // Without this the run would send nothing if an earlier start had already set the flag.
    ctl_->running = false;
    a->OnStart();
    GlobalEventRegistry::Unregister(EventName::ACTIONEVENT, EventOwner(this), MethodTag("probe"));
    GlobalEventRegistry::Unregister(EventName::UPACTIONEVENT, EventOwner(this), MethodTag("probeUp"));
    startEvents[static_cast<int>(a->m_ActionType)] = sent;
  }
  // The two actions known to send their own event, checked first: if the probes heard nothing, the
  // restart check below would pass without testing anything.
  EXPECT_EQ(startEvents[1], std::set<int>{1});
  EXPECT_EQ(startEvents[7], std::set<int>{7});
  std::set<std::pair<int, int>> seen;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const int behave = static_cast<int>(data.m_ActionList[i]);
    const int event = static_cast<int>(data.m_EventList[i]);
    const int end = static_cast<int>(data.m_EndActionList[i]);
    const int cond = static_cast<int>(data.m_ConditionIDList[i]);
    // Rows are counted from 1 in the messages.
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_TRUE(types.contains(behave)) << behave;
    EXPECT_TRUE(types.contains(end)) << end;
    EXPECT_TRUE(events.contains(event)) << event;
    EXPECT_TRUE(cond >= -1 && cond <= 3) << cond;
    // An action and an event together name one row; a second row for the same pair would make the
    // result depend on the search order.
    EXPECT_TRUE(seen.insert({behave, event}).second) << "a second row for " << behave << "/" << event;
    EXPECT_FALSE(event == 0 && (behave == 0 || behave == -10)) << "rows for event 0 match from creation";
    // A row restarts when it ends in the action it began from and its condition is neither 0 nor
    // 4. For example, a row from 1 to 1 on event 1 with condition 1 would fail here: the run sends
    // event 1 as it starts, so it would start itself anew each time.
    const bool restarts = behave == end && cond != 0 && cond != 4;
    EXPECT_FALSE(restarts && startEvents[behave].contains(event)) << "restarts itself from its own start";
  }
  // Death, victory and the forced crouch reach every whole-body action but death and victory.
  for (int b : {0, 1, 2, 3, 6, 7, 9, 100, 101, 102})
    for (int e : {10, 1000, 999}) EXPECT_TRUE(seen.contains({b, e})) << b << "/" << e;
}

}  // namespace
