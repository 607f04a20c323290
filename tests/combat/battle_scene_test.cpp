// The player's side of the battle scene "PlayScene_1" as the game loads it:
// the root walks the route of level 1 (three covers), the controller turns
// the widgets' events into actions and answers from the live state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/action_fixture.h"
#include "combat/actions/action_manager.h"
#include "combat/combat_components.h"
#include "combat/items/grenades.h"
#include "combat/player/player_data.h"
#include "combat/player/player_root_controller.h"
#include "combat/player/role_controller.h"
#include "combat/player/rotation.h"
#include "combat/services/battle_services.h"
#include "config/table_rows.h"
#include "engine/engine.h"
#include "engine/nav/nav.h"
#include "engine/render/render.h"
#include "framework/data/global_data.h"
#include "framework/pools/resouces_loading.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/player_data_manager.h"

namespace {

using testing_support::EconomyTest;
using testing_support::RecordingScreens;
using GS = GameDefine::E_GameState;
using RAT = GameDefine::RoleActionType;

// The grenade in the hand records what it is asked.
class RecordingGrenade : public Grenades {
 public:
  bool initGrenades(engine::Object* hand, DamageType, const ItemUseData&) override {
    heldBy = engine::Handle<engine::Object>(hand);
    return true;
  }
  void ThrowGrenade(const glm::vec3&, const glm::vec3& lob) override { thrownWith = lob; }
  engine::Handle<engine::Object> heldBy;
  glm::vec3 thrownWith{0};
};

class BattleSceneTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    RegisterCombatComponents();
    engine::ComponentRegistry::Replace<RecordingGrenade>("Grenades");
    // The pool's grenade carries the grenade component.
    auto grenade = engine::Value::ParseJson(R"({"name": "PlayerGrenade", "components": [{"type": "Grenades"}]})");
    ASSERT_TRUE(grenade);
    engine::World::Get().scenes().AddTemplate("prefabs/PlayerGrenade", *grenade);
    testing_support::SetRowsOf(&ResoucesLoading::PrefabTable, "PREFEB_CONFIG", "name", std::vector<testing_support::TableRow>{{{"name", "PlayerGrenade"},
                                                                                             {"path", "prefabs/"},
                                                                                             {"count", "1"}}});
    GUIManager::SetImpl(std::make_unique<RecordingScreens>(&screens_));
    GlobalData::Instance().m_levelNum = 1;  // route 1|2|3
    profile().P_weaponData[1].m_weaponID = 1201001;  // a sniper rifle in slot 1
    Count(EventName::UITAKEGRENADE, "takeGrenade");
    Count(EventName::UITHROWGRENADE, "throwGrenade");
    Count(EventName::GRENADE_THROWOUT, "throwOut");
    Count(EventName::UITAKERPG, "takeRPG");
    Count(EventName::UITHROWRPG, "throwRPG");
    Count(EventName::PLAYER_FIRST_ARRIVED, "firstArrived");
    Count(EventName::PLAYARRIVE, "arrive");
    Count(EventName::CHANGEWEAPONFINISH, "swapped");
    Count(EventName::UIADDHP, "addHp");
    GlobalEventRegistry::Register(EventName::RUNSIDE, EventOwner(this), MethodTag("side"),
                                  [this](int side) { sides_.push_back(side); });
    ASSERT_TRUE(engine::SceneManager::LoadScene("PlayScene_1"));
    root_ = engine::Object::FindByName("Player");
    police_ = engine::Object::FindByName("Police");
    ASSERT_NE(root_, nullptr);
    ASSERT_NE(police_, nullptr);
    ctl_ = police_->GetComponent<RoleController>();
    mgr_ = police_->GetComponent<ActionManager>();
    data_ = police_->GetComponent<PlayerData>();
    rootCtl_ = root_->GetComponent<PlayerRootController>();
    ASSERT_TRUE(ctl_ && mgr_ && data_ && rootCtl_);
    Step(2);
  }

  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  void StepFor(double seconds) { engine::World::Get().StepFor(seconds, 1.0 / 60.0); }
  bool RunState() { return GlobalEventRegistry::Ask(EventName::RUNSTATE); }
  bool Active(RAT t) const { return mgr_->Find(t)->m_Act; }
  int State() const { return police_->GetComponent<engine::Animator>()->GetInteger("State"); }
  float PlanarToTarget() const {
    const glm::vec3 a = police_->transform().position(), b = data_->m_TargetPos;
    return std::hypot(a.x - b.x, a.z - b.z);
  }
  // Steps until the character stands at its cover (bounded); answers the game time then.
  double RunUntilArrived() {
    for (int i = 0; i < 60 * 10 && (ctl_->IsRunToTarget || !ctl_->m_IsReachEnd); ++i) Step();
    EXPECT_TRUE(ctl_->m_IsReachEnd);
    EXPECT_FALSE(ctl_->IsRunToTarget);
    return engine::Time::time();
  }
  // Runs to the next cover and waits until settled.
  void Move(const events::EventDef<events::Plain<>>& e) {
    GlobalEventRegistry::Send(e);
    Step(3);
    RunUntilArrived();
    StepFor(0.6);
  }
  void Settle() {
    GlobalEventRegistry::Send(EventName::NEWLEVEL);
    RunUntilArrived();
    StepFor(0.6);
  }

  std::vector<std::pair<std::string, int>> screens_;
  std::vector<int> sides_;
  engine::Object* root_ = nullptr;
  engine::Object* police_ = nullptr;
  RoleController* ctl_ = nullptr;
  ActionManager* mgr_ = nullptr;
  PlayerData* data_ = nullptr;
  PlayerRootController* rootCtl_ = nullptr;
};

TEST_F(BattleSceneTest, TheSceneHasThePlayersObjectGraph) {
  for (const char* name : {"Player", "Police", "CameraRoot", "Main Camera", "barrier", "BattleGroundCenter", "Floor"})
    EXPECT_NE(engine::Object::FindByName(name), nullptr) << name;
  EXPECT_EQ(police_->parent(), root_);
  EXPECT_NE(root_->GetComponent<engine::NavMeshAgent>(), nullptr);
  EXPECT_TRUE(ctl_->m_rightHand && ctl_->m_leftHand && ctl_->m_playerGun);
  EXPECT_TRUE(ctl_->CameraController);
  EXPECT_EQ(ctl_->agent.get(), root_->GetComponent<engine::NavMeshAgent>());
  EXPECT_EQ(profile().m_gameState, GS::E_GamePlay);
  // The gun is dressed from the held weapon's model.
  auto* gun = ctl_->m_playerGun->GetComponent<engine::Renderer>();
  ASSERT_TRUE(gun->sharedMesh);
  EXPECT_EQ(gun->sharedMesh->name, data_->WeaponData()->wpn_model);
}

TEST_F(BattleSceneTest, RunsToTheFirstCoverAndHoldsRunStateUntilHalfASecondAfterArrival) {
  GlobalEventRegistry::Send(EventName::NEWLEVEL);
  EXPECT_TRUE(RunState());
  EXPECT_TRUE(ctl_->IsRunToTarget);
  EXPECT_EQ(ctl_->curIndex, 0);
  Step(3);
  EXPECT_TRUE(Active(RAT::E_Run));
  const double arrived = RunUntilArrived();
  EXPECT_LT(PlanarToTarget(), RoleController::kSlideDistance);
  EXPECT_TRUE(RunState());
  StepFor(0.45);
  EXPECT_TRUE(RunState());
  EXPECT_LT(engine::Time::time() - arrived, 0.5);
  StepFor(0.1);
  EXPECT_FALSE(RunState());
  EXPECT_EQ(Seen("firstArrived"), 1);
  EXPECT_EQ(Seen("arrive"), 1);
  ASSERT_FALSE(sides_.empty());
  EXPECT_EQ(sides_.back(), 1);  // at the first cover
  // Slid into a crouch behind the cover.
  EXPECT_TRUE(Active(RAT::E_Crouch));
  EXPECT_EQ(GlobalEventRegistry::Ask(EventName::ROLESTATE), RAT::E_Crouch);
}

TEST_F(BattleSceneTest, TheRootTurnsToTheBattleCentreAndTheTurnEnds) {
  Settle();
  engine::Object* center = engine::Object::FindByName("BattleGroundCenter");
  EXPECT_TRUE(rootCtl_->m_IsSmoothRotate || rootCtl_->m_RotateTag == 2);
  for (int i = 0; i < 60 * 5 && rootCtl_->m_IsSmoothRotate; ++i) Step();
  EXPECT_FALSE(rootCtl_->m_IsSmoothRotate);
  glm::vec3 to = center->transform().position() - root_->transform().position();
  to.y = 0;
  EXPECT_LT(combat::AngleBetween(root_->transform().rotation(), combat::LookRotation(to)), 1.5f);
}

TEST_F(BattleSceneTest, TurnsThatMeetAcrossTheEulerWrapEnd) {
  // 359.6 and 0.2 degrees of yaw are the same facing give or take 0.6 degrees.
  root_->transform().SetEulerAngles({0, 359.6f, 0});
  rootCtl_->m_targetRotation = engine::Transform::FromEuler({0, 0.2f, 0});
  rootCtl_->m_IsSmoothRotate = true;
  Step(2);
  EXPECT_FALSE(rootCtl_->m_IsSmoothRotate);
}

TEST_F(BattleSceneTest, LeftAndRightRunsBounceAtTheEnds) {
  Settle();
  Move(EventName::RIGHTMOVE);
  EXPECT_EQ(ctl_->curIndex, 1);
  EXPECT_EQ(sides_.back(), 3);
  Move(EventName::RIGHTMOVE);
  EXPECT_EQ(ctl_->curIndex, 2);
  EXPECT_EQ(sides_.back(), 2);
  Move(EventName::RIGHTMOVE);  // past the last: back to the middle
  EXPECT_EQ(ctl_->curIndex, 1);
  EXPECT_EQ(ctl_->RunDir(), -1);
  Move(EventName::LEFTMOVE);
  EXPECT_EQ(ctl_->curIndex, 0);
  Move(EventName::LEFTMOVE);  // before the first: back to the middle
  EXPECT_EQ(ctl_->curIndex, 1);
  EXPECT_EQ(ctl_->RunDir(), 1);
  const auto* point = ctl_->m_coversManager->getItemByIndex(1);
  EXPECT_LT(std::hypot(police_->transform().position().x - point->targetPosition.x,
                       police_->transform().position().z - point->targetPosition.z),
            RoleController::kSlideDistance);
}

TEST_F(BattleSceneTest, AMoveDuringARunIsIgnored) {
  Settle();
  GlobalEventRegistry::Send(EventName::RIGHTMOVE);
  Step(3);
  ASSERT_FALSE(ctl_->m_IsReachEnd);
  GlobalEventRegistry::Send(EventName::LEFTMOVE);
  Step(2);
  EXPECT_EQ(ctl_->RunDir(), 1);
  RunUntilArrived();
  EXPECT_EQ(ctl_->curIndex, 1);
}

TEST_F(BattleSceneTest, ARouteOfOneCoverIgnoresLeftAndRightMoves) {
  auto& covers = *ctl_->m_coversManager;
  Settle();
  covers.RemoveAllEndItem();
  covers.AddByTag({0, data_->m_TargetPos, nullptr, true});
  ctl_->curIndex = 0;
  for (const auto* e : {&EventName::LEFTMOVE, &EventName::RIGHTMOVE}) {
    GlobalEventRegistry::Send(*e);
    Step(3);
    EXPECT_TRUE(ctl_->m_IsReachEnd);
    EXPECT_FALSE(RunState());
    EXPECT_FALSE(Active(RAT::E_Run));
    EXPECT_EQ(ctl_->curIndex, 0);
  }
}

TEST_F(BattleSceneTest, SwapDressesTheGunFromTheNewWeapon) {
  Settle();
  GlobalEventRegistry::Send(EventName::SWAPWEAPON, 1);
  EXPECT_EQ(ctl_->m_SwapPos, 1);
  StepFor(1.0);
  EXPECT_EQ(GlobalEventRegistry::Ask(EventName::WEAPONTYPE), data_->HeroData1()->hero_cur_weaponID);
  EXPECT_EQ(data_->WeaponData()->wpn_type, 2);
  EXPECT_EQ(ctl_->m_curweapon, RoleController::CurWeapon::E_Sniper);
  auto* gun = ctl_->m_playerGun->GetComponent<engine::Renderer>();
  EXPECT_EQ(gun->sharedMesh->name, data_->WeaponData()->wpn_model);
  EXPECT_EQ(gun->materialName(), data_->WeaponData()->wpn_model + "_tex");
  EXPECT_FLOAT_EQ(ctl_->m_ReloadCount, data_->WeaponData()->Weapon_reload_speed());
  EXPECT_EQ(Seen("swapped"), 1);
}

TEST_F(BattleSceneTest, GrenadeAimAndThrowReleaseTheGrenadeOnce) {
  Settle();
  GlobalEventRegistry::Send(EventName::GRENADE_AIM);
  Step(1);
  Step(1);
  EXPECT_TRUE(Active(RAT::E_GrenadesAim));
  EXPECT_EQ(Seen("takeGrenade"), 1);
  EXPECT_EQ(ctl_->m_curweapon, RoleController::CurWeapon::E_Grenade);
  EXPECT_FALSE(ctl_->m_playerGun->GetComponent<engine::Renderer>()->enabled());
  auto* grenade = ctl_->m_GrenadeObject->GetComponent<RecordingGrenade>();
  ASSERT_NE(grenade, nullptr);
  EXPECT_EQ(grenade->heldBy.get(), GlobalEventRegistry::Ask(EventName::RIGHTHAND).get());
  GlobalEventRegistry::Send(EventName::GRENADE_FIRE, glm::vec3(0));
  StepFor(1.2);
  EXPECT_EQ(Seen("throwGrenade"), 1);
  EXPECT_EQ(Seen("throwOut"), 1);
  EXPECT_EQ(grenade->thrownWith, glm::vec3(0, 3, 0));
  EXPECT_TRUE(ctl_->m_IsThrowDone);
  EXPECT_EQ(ctl_->m_curweapon, RoleController::CurWeapon::E_Gun);
  EXPECT_TRUE(ctl_->m_playerGun->GetComponent<engine::Renderer>()->enabled());
  EXPECT_TRUE(Active(RAT::E_Crouch));
}

TEST_F(BattleSceneTest, RocketAimAndFire) {
  Settle();
  GlobalEventRegistry::Send(EventName::RPG_AIM);
  Step(2);
  EXPECT_TRUE(Active(RAT::E_RPG_Aim));
  EXPECT_EQ(Seen("takeRPG"), 1);
  ASSERT_TRUE(ctl_->m_RPGObject);
  EXPECT_TRUE(ctl_->m_RPGObject->activeSelf());
  EXPECT_EQ(ctl_->m_curweapon, RoleController::CurWeapon::E_RPG);
  StepFor(0.6);  // the aim animation ends
  GlobalEventRegistry::Send(EventName::RPG_FIRE);
  Step(2);
  EXPECT_TRUE(Active(RAT::E_RPG_Fire));
  EXPECT_EQ(Seen("throwRPG"), 1);
  StepFor(1.0);
  EXPECT_TRUE(Active(RAT::E_Crouch));
  EXPECT_FALSE(ctl_->m_RPGObject->activeSelf());  // put away
  EXPECT_TRUE(ctl_->m_playerGun->GetComponent<engine::Renderer>()->enabled());
}

TEST_F(BattleSceneTest, DeathRequestsTheFailScreenAndTheReviveGivesThreeSecondsOfGodMode) {
  Settle();
  GlobalEventRegistry::Send(EventName::GAMEFAIL_ROLEDEAD);
  GlobalEventRegistry::Send(EventName::GAMEFAIL_ROLEDEAD);  // a second death changes nothing
  Step(2);
  EXPECT_TRUE(Active(RAT::E_Dead));
  EXPECT_EQ(profile().m_gameState, GS::E_Dead);
  StepFor(1.7);
  ASSERT_EQ(screens_.size(), 1u);
  EXPECT_EQ(screens_[0], std::make_pair(std::string("GameFail"), 0));  // the revive offer
  // The fail screen clears the game-over flag and sends the revive.
  data_->ChangeHp(-100000);
  profile().m_IsGameOver = false;
  GlobalEventRegistry::Send(EventName::RESURGENCE);
  Step(3);
  EXPECT_FALSE(Active(RAT::E_Dead));
  EXPECT_EQ(profile().m_gameState, GS::E_God);
  EXPECT_EQ(data_->Hero_CurHP(), data_->HeroData1()->GetHeroMaxHP());
  EXPECT_TRUE(Active(RAT::E_Crouch));  // at the cover
  StepFor(2.8);
  EXPECT_EQ(profile().m_gameState, GS::E_God);
  StepFor(0.3);
  EXPECT_EQ(profile().m_gameState, GS::E_GamePlay);
}

TEST_F(BattleSceneTest, AReviveAwayFromTheCoverRunsBack) {
  Settle();
  GlobalEventRegistry::Send(EventName::GAMEFAIL_ROLEDEAD);
  StepFor(1.7);
  data_->m_TargetPos += glm::vec3(3, 0, 0);
  profile().m_IsGameOver = false;
  GlobalEventRegistry::Send(EventName::RESURGENCE);
  Step(3);
  EXPECT_TRUE(Active(RAT::E_Run));
}

TEST_F(BattleSceneTest, AMedicalKitIsRefusedWhileInvulnerableOrDead) {
  Settle();
  data_->ChangeHp(-data_->Hero_CurHP() + 1);  // room for any heal
  const int hurt = data_->Hero_CurHP();
  for (GS state : {GS::E_God, GS::E_Dead}) {
    profile().m_gameState = state;
    GlobalEventRegistry::Send(EventName::SKILLADDHP);
    EXPECT_EQ(Seen("addHp"), 0);
    EXPECT_EQ(data_->Hero_CurHP(), hurt);
  }
  profile().m_gameState = GS::E_GamePlay;
  GlobalEventRegistry::Send(EventName::SKILLADDHP);
  EXPECT_EQ(Seen("addHp"), 1);
  const auto& kit = data_->ItemData3();
  const int max = data_->HeroData1()->GetHeroMaxHP();
  EXPECT_GE(data_->Hero_CurHP(), std::min(max, hurt + static_cast<int>(kit.AddFactor() * kit.Item_damage_lower() * max) - 1));
  EXPECT_LE(data_->Hero_CurHP(), std::min(max, hurt + static_cast<int>(kit.AddFactor() * kit.Item_damage_upper() * max)));
}

TEST_F(BattleSceneTest, AKitWithAFactorOfZeroHealsNothing) {
  Settle();
  data_->ChangeHp(-200);
  const int hurt = data_->Hero_CurHP();
  data_->ItemData3().AddFactor(0);
  GlobalEventRegistry::Send(EventName::SKILLADDHP);
  EXPECT_EQ(data_->Hero_CurHP(), hurt);
}

TEST_F(BattleSceneTest, VictoryEndsThePerFrameWork) {
  Settle();
  GlobalEventRegistry::Send(EventName::GAMESUCESS);
  EXPECT_TRUE(ctl_->m_IsGameOver);
  EXPECT_TRUE(profile().m_IsGameOver);
  Step(3);
  EXPECT_TRUE(Active(RAT::E_Vectory));
  EXPECT_EQ(State(), 1000);
  const glm::vec3 at = root_->transform().position();
  data_->m_TargetPos += glm::vec3(5, 0, 0);
  StepFor(0.5);
  EXPECT_EQ(root_->transform().position(), at);  // the root stays
}

TEST_F(BattleSceneTest, AnswersComeFromTheLiveState) {
  Settle();
  EXPECT_EQ(GlobalEventRegistry::Ask(EventName::GETPLAYERDATA).get(), data_);
  EXPECT_EQ(GlobalEventRegistry::Ask(EventName::WEAPONTYPE), data_->HeroData1()->hero_cur_weaponID);
  auto* animator = police_->GetComponent<engine::Animator>();
  animator->SetFloat("Dir", 0.5f);
  EXPECT_EQ(GlobalEventRegistry::Ask(EventName::RIGHTHAND).get(), ctl_->m_leftHand.get());
  animator->SetFloat("Dir", -1.0f);
  EXPECT_EQ(GlobalEventRegistry::Ask(EventName::RIGHTHAND).get(), ctl_->m_rightHand.get());
  EXPECT_EQ(GlobalEventRegistry::Ask(EventName::ROLESTATE), RAT::E_Crouch);
  GlobalEventRegistry::Send(EventName::CROUCH, false);
  StepFor(0.3);
  EXPECT_EQ(GlobalEventRegistry::Ask(EventName::ROLESTATE), RAT::E_Empty);
  EXPECT_EQ(data_->m_actionState, RAT::E_Empty);
}

}  // namespace
