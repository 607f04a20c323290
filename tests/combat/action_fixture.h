/*
 * Sets up one player whose action machine can be driven by events and watched from outside. Act
 * and UpAct only queue an event; a world step lets ActionManager consume it, switch actions, set
 * the animator's integers and call the controller. RecordingController turns those calls into a
 * list of names, and RecordingScreens does the same for opened screens. The manager is created
 * last, because it starts its idle actions at once and these work on the components added before
 * it.
 */
#pragma once
// The player's character on the shipped tables and animator controller: an
// animator, a recording controller, the battle data and the action machine,
// in a world stepped frame by frame; the fail screen calls are recorded.
#include <memory>
#include <string>
#include <vector>

#include "combat/actions/action_manager.h"
#include "combat/actions/player_actions.h"
#include "combat/economy_fixture.h"
#include "combat/player/player_data.h"
#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/gui_manager.h"

namespace testing_support {

// What the action states ask of the controller, in order. Like the real
// controller, the grenade throw sends GrendeFire (7) and a run's start sends
// Run (1) once per run.
class RecordingController : public RoleController {
 public:
  void Note(std::string s) { calls.push_back(std::move(s)); }
  void Shoot() override { Note("Shoot"); }
  // Also runs the base class, so the reload budget in m_ReloadCount and the returned time stay
  // real.
  float Reload() override {
    Note("Reload");
    return RoleController::Reload();
  }
  void ReloadTimeReset() override { Note("ReloadTimeReset"); }
  void SwapWeapon() override { Note("SwapWeapon"); }
  void SwapWeaponEnd() override { Note("SwapWeaponEnd"); }
  void GrenadeAim() override { Note("GrenadeAim"); }
  // The event goes into the queue while the throw is starting, so it is consumed one frame later.
  void GrenadeFire() override {
    Note("GrenadeFire");
    Send(GameDefine::ActionEvent::Event_GrendeFire);
  }
  void DestoryGrenades() override { Note("DestoryGrenades"); }
  void RPGAim() override { Note("RPGAim"); }
  void RPGFire() override { Note("RPGFire"); }
  void DestoryRPG() override { Note("DestoryRPG"); }
  void ChangeWeaponByCurID() override { Note("ChangeWeaponByCurID"); }
  // The argument becomes part of the name: 0 is noted as CameraMoveFirst0.
  void CameraMoveFirst(std::int32_t t) override { Note("CameraMoveFirst" + std::to_string(t)); }
  void CameraMoveThird() override { Note("CameraMoveThird"); }
  void ShowSniperAimCross() override { Note("ShowSniperAimCross"); }
  void LeftMoveAct() override { Note("LeftMoveAct"); }
  void RightMoveAct() override { Note("RightMoveAct"); }
  void RunByDirection() override {
    Note("RunByDirection");
    // Once set, the flag stays set, so a test that needs Run sent again has to clear it itself.
    if (!running) Send(GameDefine::ActionEvent::Event_Run);
    running = true;
  }
  void DeadHandle() override { Note("DeadHandle"); }
  void Resurgence() override { Note("Resurgence"); }
  void AddShock() override { Note("AddShock"); }

  // 11 is the role of the player under test.
  void Send(GameDefine::ActionEvent e) { GlobalEventRegistry::Send(EventName::ACTIONEVENT, e, 11); }
  std::vector<std::string> calls;
  bool running = false;
};

class RecordingScreens : public IGUIManager {
 public:
  explicit RecordingScreens(std::vector<std::pair<std::string, int>>* log) : log_(log) {}
  void Call(const UIKey& info, bool open, std::shared_ptr<ProxyData> data) override {
    // Closing a screen leaves no entry. The number is the mainIndex, or -1 without data.
    if (open) log_->emplace_back(info.key, data ? data->mainIndex : -1);
  }
  bool IsOpen(const UIKey&) override { return false; }
  void CloseAll(const std::vector<const UIKey*>&) override {}
  FGUIMediator* GetMediator(const UIKey&) override { return nullptr; }

 private:
  std::vector<std::pair<std::string, int>>* log_;
};

class ActionTest : public EconomyTest {
 protected:
  using AE = GameDefine::ActionEvent;
  using RAT = GameDefine::RoleActionType;

  void SetUp() override {
    EconomyTest::SetUp();
    GUIManager::SetImpl(std::make_unique<RecordingScreens>(&screens_));
    player_ = engine::Object::Create("Police");
    anim_ = player_->AddComponent<engine::Animator>();
    ASSERT_TRUE(anim_->SetController("player"));
    ctl_ = player_->AddComponent<RecordingController>();
    data_ = player_->AddComponent<PlayerData>();
    data_->initAll(profile().P_playerData, profile().P_weaponData);
    // The game code asks for the player's data through this event, so the fixture answers with the
    // component made above.
    GlobalEventRegistry::RegisterAnswer<engine::Handle<PlayerData>>(
        EventName::GETPLAYERDATA.name, EventOwner(this), MethodTag("data"),
        [this] { return engine::Handle<PlayerData>(data_); });
    mgr_ = player_->AddComponent<ActionManager>();
  }
  void TearDown() override {
    EconomyTest::TearDown();
  }

  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  void StepFor(double seconds) { engine::World::Get().StepFor(seconds, 1.0 / 60.0); }
  // Takes effect at the next step at the earliest. An event for a role other than 11 is dropped by
  // this player's manager.
  void Act(AE e, int role = 11) { GlobalEventRegistry::Send(EventName::ACTIONEVENT, e, role); }
  void UpAct(AE e, int role = 11) { GlobalEventRegistry::Send(EventName::UPACTIONEVENT, e, role); }
  bool Active(RAT t) const { return mgr_->Find(t)->m_Act; }
  // The whole-body actions show in State, the upper-body ones in UpState.
  int State() const { return anim_->GetInteger("State"); }
  int UpState() const { return anim_->GetInteger("UpState"); }
  // Sends the events one per frame; Event_Empty only steps a frame.
  void Drive(std::initializer_list<AE> events) {
    for (AE e : events) {
      if (e != AE::Event_Empty) Act(e);
      Step();
    }
  }

  engine::Object* player_ = nullptr;
  engine::Animator* anim_ = nullptr;
  RecordingController* ctl_ = nullptr;
  PlayerData* data_ = nullptr;
  ActionManager* mgr_ = nullptr;
  std::vector<std::pair<std::string, int>> screens_;
};

}  // namespace testing_support
