/*
 * Runs the player character in battle: it receives game events, sends the matching action events,
 * and carries out the steps of running between covers, changing weapons, throwing grenades, firing
 * rockets, dying and reviving. Awake fills the player data from the profile, dresses the gun and
 * subscribes; Start picks up what other components prepared in their Awake. A run passes through
 * PlayerData: WriteTarget stores the goal, PlayerRootController walks the agent there, and
 * REACHTARGET comes back to end the run. Delayed steps go through TimerUtil, and m_IsGameOver ends
 * the work per frame.
 */
#include "combat/player/role_controller.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "combat/actions/action_manager.h"
#include "combat/items/cannon.h"
#include "combat/items/grenades.h"
#include "combat/items/rpg_gun.h"
#include "combat/player/gun_markers.h"
#include "combat/player/player_data.h"
#include "combat/player/player_root_controller.h"
#include "combat/player/rotation.h"
#include "combat/services/battle_services.h"
#include "config/config_manager.h"
#include "engine/anim/animator.h"
#include "engine/audio.h"
#include "engine/context.h"
#include "engine/nav/nav.h"
#include "engine/random.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "framework/time/timer_util.h"
#include "profile/player_data_manager.h"

using AE = GameDefine::ActionEvent;
using GameState = GameDefine::E_GameState;
using Effect = GameDefine::E_EffectType;

namespace {

struct RoleAnimationEvents {
  bool registered = false;
};

}  // namespace

RoleController::RoleController() = default;
RoleController::~RoleController() = default;

// Binds the two callbacks that carry on the throw and the rocket shot. The flag makes later calls
// from other instances return at once.
void RoleController::RegisterAnimationEvents() {
  auto& done = engine::Slot<RoleAnimationEvents>();
  if (done.registered) return;
  done.registered = true;
  engine::AnimationEvents::Register<RoleController>("AniGrenadeFire", &RoleController::AniGrenadeFire);
  engine::AnimationEvents::Register<RoleController>("AniEventRPGFireEnd", &RoleController::AniEventRPGFireEnd);
}

void RoleController::Reflect(engine::Fields& f) { f.Field("m_RoleID", m_RoleID); }

void RoleController::Awake() {
  RegisterAnimationEvents();
  auto& profile = PlayerDataManager::GetInstance();
  profile.GameBegin();
  // CameraMoveFirst, CameraMoveThird, Shoot and RunByDirection compare m_RoleID with this id, so a
  // character with another id does not move the camera through them.
  m_PlayerControllerID = 11;

  if (engine::Object* camera = engine::Object::FindByName("Main Camera"))
    CameraController = engine::Handle<FPSCameraController>(camera->GetComponent<FPSCameraController>());
  m_animator = engine::Handle<engine::Animator>(GetComponent<engine::Animator>());
  m_coversManager = engine::Handle<CoversManager>(GetComponent<CoversManager>());
  m_cannonManager = engine::Handle<CannonsManager>(GetComponent<CannonsManager>());
  m_GrenadeHight = {0, 3, 0};
  if (!m_PlayerData) m_PlayerData = engine::Handle<PlayerData>(GetComponent<PlayerData>());

  m_curweapon = CurWeapon::E_Gun;
  // Fills the data that ChangeWeaponByCurID reads further down; in the opposite order the gun
  // would be chosen before the profile had been loaded.
  if (PlayerData* data = m_PlayerData.get()) data->initAll(profile.P_playerData, profile.P_weaponData, profile.P_itemData);
  m_IsGameOver = false;
  m_Audio = engine::Handle<engine::AudioSource>(GetComponent<engine::AudioSource>());
  // Victory puts these angles back after the aiming of the battle has turned the character.
  m_limitOrgAngles = transform().localEulerAngles();
  if (auto* hand = GetComponentInChildren<RightHand>(true)) m_rightHand = engine::Handle<engine::Object>(hand->object());
  if (auto* hand = GetComponentInChildren<LeftHand>(true)) m_leftHand = engine::Handle<engine::Object>(hand->object());
  if (auto* gun = GetComponentInChildren<PlayerGun>(true)) m_playerGun = engine::Handle<engine::Object>(gun->object());

  ChangeWeaponByCurID();
  RegisterAll();
  auto& services = combat::Services::Instance();
  if (services.statistics) services.statistics->setOnlyUseWeapon(true);
  profile.m_gameState = GameState::E_GamePlay;
  services.popUpLevel = profile.P_playerData.m_level;
}

void RoleController::Start() {
  m_ActionManager = engine::Handle<ActionManager>(GetComponent<ActionManager>());
  if (!m_PlayerData) m_PlayerData = engine::Handle<PlayerData>(GetComponent<PlayerData>());
  // The agent handle is filled in PlayerRootController::Awake, so it is copied in Start, when it
  // can no longer be empty merely because of the order in which components wake.
  if (engine::Object* root = engine::Object::FindByName("Player"))
    if (auto* rc = root->GetComponent<PlayerRootController>()) agent = rc->agent;
}

void RoleController::OnDestroy() {
  UnregisterAll();
  // RPGAim creates the launcher as an object of its own and later only hides it, so it has to be
  // destroyed here.
  if (m_RPGObject) engine::Object::Destroy(m_RPGObject.get());
}

// ---- events ------------------------------------------------------------------

template <class E, class F>
void RoleController::On(const E& event, F&& fn) {
  // The running number gives each handler its own tag, from RoleController#0 upwards. SWAPWEAPON
  // is subscribed twice by this object, and the tags tell the two handlers apart.
  const MethodTag tag("RoleController#" + std::to_string(m_subscriptions.size()));
  m_subscriptions += GlobalEventRegistry::Subscribe(event, EventOwner(this), tag, std::forward<F>(fn));
}

void RoleController::RegisterAll() {
  // A second call without UnregisterAll in between would make each event act twice.
  if (!m_subscriptions.empty()) return;
  // Stores the slot that SwapWeapon reads later; the other SWAPWEAPON handler below starts the
  // action. This one is subscribed first, so that the slot is set before the action begins where
  // handlers run in order of subscription.
  On(EventName::SWAPWEAPON, [this](int slot) { m_SwapPos = slot; });
  On(EventName::CROUCH, [this](bool crouch) { Act(crouch ? AE::Event_Crouch : AE::Event_Idle); });
  On(EventName::RELOADCLIP, [this](int type) {
    m_ReloadType = type;
    UpAct(AE::Event_Reload);
  });
  On(EventName::RELOADSPECIALCLIP, [this](bool special) {
    if (PlayerData* d = m_PlayerData.get(); d && d->WeaponData()) d->WeaponData()->m_IsLoadSpecialBullet = special;
  });
  On(EventName::LEFTMOVE, [this] { Move(-1); });
  On(EventName::RIGHTMOVE, [this] { Move(1); });
  On(EventName::GRENADE_AIM, [this] { Act(AE::Event_GrendeAim); });
  On(EventName::GRENADE_FIRE, [this](glm::vec3) { Act(AE::Event_GrendeFire); });
  On(EventName::GRENADE_GIVEUP, [] {});
  On(EventName::OPENSNIPEGLASS, [this](bool open) { SetGunVisible(!open); });
  On(EventName::SHOWPLAYER, [this](bool show) {
    if (engine::Object* body = object()->FindDescendant("ZJ001"))
      if (auto* r = body->GetComponent<engine::Renderer>()) r->SetEnabled(show);
  });
  On(EventName::FIRE, [this] {
    Act(AE::Event_Fire);
    PlayerDataManager::GetInstance().m_IsPlayerShoot = true;
  });
  On(EventName::FIREUP, [this] { Act(AE::Event_Idle); });
  On(EventName::IDLE, [this] { Act(AE::Event_Idle); });
  On(EventName::RUNSTATE, [this] { return RunState(); });
  On(EventName::SWAPWEAPON, [this](int) { UpAct(AE::Event_Swap); });
  On(EventName::WEAPONTYPE, [this] { return WeaponType(); });
  // Missing data is logged and answered with an empty handle, so whoever asks has to check the
  // result, as PlayerRootController::Update does.
  On(EventName::GETPLAYERDATA, [this] {
    PlayerData* data = GetPlayerData();
    if (!data) LogSystem::Logger::LogError("m_PlayerData is null");
    return engine::Handle<PlayerData>(data);
  });
  On(EventName::SKILLADDHP, [this] { EventSkillAddHp(); });
  On(EventName::GAMESUCESS, [this] { Victory(); });
  On(EventName::GAMEFAIL_ROLEDEAD, [this] { RoleDead(); });
  On(EventName::RPG_AIM, [this] { Act(AE::Event_RPGAim); });
  On(EventName::RPG_FIRE, [this] { Act(AE::Event_RPGFire); });
  On(EventName::RPG_GIVEUP, [this] { RPGGiveUp(); });
  On(EventName::RIGHTHAND, [this] { return engine::Handle<engine::Object>(EventGethand()); });
  On(EventName::RESURGENCE, [this] { EventResurgence(); });
  On(EventName::SENDGUIDEAWARD, [this](int value, int weaponId) { GuideAward(value, weaponId); });
  On(EventName::REACHTARGET, [this] { EventReachTarget(); });
  On(EventName::NEWLEVEL, [this] { SetCovers(); });
  On(EventName::ROTATETOCENTER, [this](int tag) { EventRotateToCenter(tag); });
  On(EventName::RELEASSKILL, [this] { Act(AE::Event_AvatarSkill); });
  On(EventName::ROLESTATE, [this] { return GetCurState(); });
  On(EventText::GUIDE_STATE, [this](int step) {
    if (step == 33) UpAct(AE::Event_ForceCrouch);
  });
}

void RoleController::UnregisterAll() { m_subscriptions.Clear(); }

// The role id travels with the action so that a listener can tell which character is meant. UpAct
// does the same on the separate event for the upper body.
void RoleController::Act(ActionEvent e) const { GlobalEventRegistry::Send(EventName::ACTIONEVENT, e, m_RoleID); }
void RoleController::UpAct(ActionEvent e) const { GlobalEventRegistry::Send(EventName::UPACTIONEVENT, e, m_RoleID); }

// ---- per frame ----------------------------------------------------------------

void RoleController::Update() {
  if (m_IsGameOver) return;
  if (IsRunToTarget) UpdateRunToTarget();
  // Tested again instead of using else, because UpdateRunToTarget can end the run, and the
  // character then gets its facing in the same frame.
  if (!IsRunToTarget) UpdatePlayer();
}

// Watches a run until the character is within kSlideDistance of its target, then starts the slide.
// At a stopping point the run settles; at a passing point the next cover becomes the target.
void RoleController::UpdateRunToTarget() {
  PlayerData* data = m_PlayerData.get();
  if (!data) return;
  m_Curitem.targetPosition = data->m_TargetPos;
  m_Curitem.ShouldStop = data->m_ShouldStop;
  const glm::vec3 here = transform().position();
  // m_CurPosition takes the target and m_TargetPosition the character's own place. Only x and z go
  // in, so a difference in height does not delay the slide. AniEventRPGFireEnd measures the same
  // pair later.
  m_CurPosition = {data->m_TargetPos.x, data->m_TargetPos.z};
  m_TargetPosition = {here.x, here.z};
  if (glm::length(m_CurPosition - m_TargetPosition) >= kSlideDistance) return;
  IsRunToTarget = false;
  GlobalEventRegistry::Send(EventName::SLIDEBEGIN);
  Act(AE::Event_Slide);
  // An index outside 0 to count - 1 has no successor to ask for, so it ends the run like a
  // stopping point. With no covers at all, every index falls outside.
  if (m_Curitem.ShouldStop || curIndex < 0 || curIndex >= CurrentCoverCount()) {
    reachTarget();
    return;
  }
  CoversManager* covers = m_coversManager.get();
  const CoversManager::CoverPointEntry* next = covers ? covers->getNextItem(runDir, curIndex) : nullptr;
  if (!next) {
    reachTarget();
    return;
  }
  // getNextItem leaves the index and direction it settled on in the manager. Both are copied back,
  // or this class would count on from a different cover than the manager.
  curIndex = covers->curIndex;
  RunDir(covers->runDir);
  m_Nextitem = *next;
  glm::vec3 angles = next->targetTransform ? next->targetTransform->transform().localEulerAngles() : glm::vec3(0);
  // IsRunToTarget stays false from here, so the arrival at this next point is reported through
  // REACHTARGET and not by this method.
  WriteTarget(*next, angles);
}

void RoleController::UpdatePlayer() {
  PlayerData* data = m_PlayerData.get();
  if (!data) return;
  if (!data->m_IsFirst) {
    // Outside first person the character takes the angle of its cover turned half round: a stored
    // y of 90 gives 270.
    transform().SetEulerAngles({data->m_TarAngle.x, data->m_TarAngle.y + 180.0f, data->m_TarAngle.z});
    return;
  }
  glm::vec3 point{0};
  CameraRootController* rig = GlobalEventRegistry::Ask(EventName::GETCAMARE).get();
  if (rig && rig->m_TargetTransform) {
    point = rig->m_TargetTransform->transform().position();
  } else if (engine::Camera* cam = engine::Camera::main()) {
    const engine::Ray ray = cam->ScreenPointToRay(
        {static_cast<float>(engine::Screen::width() / 2), static_cast<float>(engine::Screen::height() / 2), 0});
    // Without a target on the camera rig, a point 1000 units along the ray through the middle of
    // the screen stands in for what the player looks at.
    point = ray.GetPoint(1000);
  } else {
    return;
  }
  const glm::vec3 dir = point - transform().position();
  // A zero direction has no heading, so the last rotation is kept.
  if (glm::length(dir) > 0) transform().SetEulerAngles(engine::Transform::ToEuler(combat::LookRotation(dir)));
}

void RoleController::FixedUpdate() {
  if (!m_IsSmoothRotate) return;
  m_relativePos = m_RotatetargettPosition - transform().position();
  if (glm::length(m_relativePos) > 0) {
    glm::vec3 e = engine::Transform::ToEuler(combat::LookRotation(m_relativePos));
    // The quarter turn sets the character side on to the target: a heading of 30 degrees becomes
    // 120.
    e.y += 90.0f;
    m_targetRotation = engine::Transform::FromEuler(e);
    const float t = static_cast<float>(engine::World::Get().fixedDeltaTime() * 5.0);
    transform().SetRotation(combat::LerpRotation(transform().rotation(), m_targetRotation, t));
  }
  // On the way to the first cover the turn goes on at each physics step and is worked out anew
  // from the moving position. RunStateRecover clears m_IsFirstTarget, and the next step is then
  // the last.
  if (!m_IsFirstTarget) m_IsSmoothRotate = false;
}

// ---- covers -------------------------------------------------------------------

std::int32_t RoleController::CurrentCoverCount() const {
  const CoversManager* covers = m_coversManager.get();
  return covers ? covers->GetPosListCount() : 0;
}

// The direction is held here, in the covers manager and by the listeners of ROLEACTIONDIR, so a
// change goes through this method to keep them in step. -1 is left and 1 is right.
void RoleController::RunDir(std::int32_t dir) {
  runDir = dir;
  if (CoversManager* covers = m_coversManager.get()) covers->runDir = dir;
  GlobalEventRegistry::Send(EventName::ROLEACTIONDIR, static_cast<float>(dir), m_RoleID);
}

void RoleController::SetCovers() {
  // A shake left over from before is ended now and its timer cancelled; otherwise that timer could
  // fire later and cut short a shake of the new level.
  TimerUtil::CancelAll("RemoveShock");
  RemoveShock();
  Act(AE::Event_ForceCrouch);
  // The covers have to be in the list before RunToFirstCover, which gives up when the count is 0.
  if (CoversManager* covers = m_coversManager.get()) covers->AddSceneCovers();
  if (CannonsManager* cannons = m_cannonManager.get()) cannons->AddSceneCannons();
  RunToFirstCover();
}

void RoleController::RunToFirstCover() {
  if (CurrentCoverCount() == 0) {
    LogSystem::Logger::LogWarning("the level has no player cover");
    return;
  }
  m_DirMove = -1;
  Act(AE::Event_Run);
  // Marks this run as the opening one: FixedUpdate keeps turning the character during it, and
  // RunStateRecover announces the first arrival.
  m_IsFirstTarget = true;
  RunDir(-1);
  // The run starts as if from index 1 heading left, so the step requested from the manager leads
  // towards index 0.
  curIndex = 1;
  RoleRunToTarget();
  // Must follow RoleRunToTarget, which writes the new m_TargetPos; before it, the turn would aim
  // at the previous target.
  if (PlayerData* data = m_PlayerData.get()) TurnToTarget(data->m_TargetPos);
}

void RoleController::Move(std::int32_t dir) {
  // A new move is refused while one is under way. LeftMoveAct and RightMoveAct clear the flag, and
  // reachTarget sets it again.
  if (!m_IsReachEnd) return;
  // A route of one point (or none) has nowhere to run to.
  const CoversManager* covers = m_coversManager.get();
  // Peeking asks for the next index without advancing the manager; the advance is left to
  // getNextItem in RoleRunToTarget.
  if (!covers || covers->PeekNextIndex(dir, curIndex) < 0) return;
  m_DirMove = dir;
  Act(AE::Event_Run);
}

void RoleController::LeftMoveAct() {
  m_IsReachEnd = false;
  RunDir(-1);
}

void RoleController::RightMoveAct() {
  m_IsReachEnd = false;
  RunDir(1);
}

void RoleController::RunByDirection() {
  RoleRunToTarget();
  // Sent after RoleRunToTarget, because the manager may have changed the direction there and
  // listeners should get the final one.
  if (m_RoleID == m_PlayerControllerID) GlobalEventRegistry::Send(EventName::MOVEDIR, runDir);
}

// Hands a cover over to PlayerRootController, whose Update compares m_TargetPos with the agent's
// destination and sends the agent off when they differ.
void RoleController::WriteTarget(const CoversManager::CoverPointEntry& point, const glm::vec3& angles) {
  PlayerData* data = m_PlayerData.get();
  if (!data) return;
  data->m_TarAngle = angles;
  data->m_TargetPos = point.targetPosition;
  data->m_ShouldStop = point.ShouldStop;
}

void RoleController::RoleRunToTarget() {
  m_IsChangeCover = true;
  // A run already in progress keeps its target; asking the manager again would skip a cover.
  if (IsRunToTarget) return;
  CoversManager* covers = m_coversManager.get();
  const CoversManager::CoverPointEntry* next = covers ? covers->getNextItem(runDir, curIndex) : nullptr;
  if (!next) {
    // Nowhere to go: the character stays where it stands.
    m_IsChangeCover = false;
    // The move methods have cleared this flag by now. Left false, it would make Move refuse all
    // later input.
    m_IsReachEnd = true;
    return;
  }
  curIndex = covers->curIndex;
  RunDir(covers->runDir);
  m_Nextitem = *next;
  WriteTarget(*next, next->targetTransform ? next->targetTransform->transform().eulerAngles() : glm::vec3(0));
  // A point within kRunDistance starts no run. The agent still walks there, and REACHTARGET alone
  // reports the arrival.
  if (glm::length(transform().position() - next->targetPosition) > kRunDistance) {
    IsRunToTarget = true;
    Act(AE::Event_Run);
  }
}

void RoleController::EventReachTarget() {
  const std::int32_t state = EventGetPlayerCurState();
  // Once the run has settled, a further report is ignored unless the animator's State is 11 or 12;
  // otherwise the arrival steps would be scheduled twice.
  if (m_IsReachEnd && state != 11 && state != 12) return;
  IsRunToTarget = false;
  reachTarget();
}

void RoleController::reachTarget() {
  // Set before the delay, so the next move is accepted at once while the arrival events wait for
  // kSettleDelay.
  m_IsReachEnd = true;
  TimerUtil::In(kSettleDelay, TimerUtil::Callback(EventOwner(this), "RunStateRecover", [this] { RunStateRecover(); }));
}

// Tells the rest of the game about an arrival, kSettleDelay after reachTarget.
void RoleController::RunStateRecover() {
  m_IsChangeCover = false;
  if (m_IsFirstTarget) {
    // Tag 2 makes PlayerRootController turn the root to the battle centre and then the camera rig.
    // This is done once for each run begun by RunToFirstCover, as the flag is cleared right after.
    GlobalEventRegistry::Send(EventName::ROTATETOCENTER, 2);
    m_IsFirstTarget = false;
    GlobalEventRegistry::Send(EventName::PLAYER_FIRST_ARRIVED);
  }
  AudioMusicManager::StopEffectByID("player_footstep1");
  TimerUtil::In(3.0, TimerUtil::Callback(EventOwner(this), "delayReach",
                                         [] { GlobalEventRegistry::Send(EventText::GUIDE_START, 4); }));
  const std::int32_t count = CurrentCoverCount();
  // Reports where the character stands: 1 for the first cover, 2 for the last, 3 for one between.
  // With four covers, index 0 gives 1, index 3 gives 2, and indices 1 and 2 give 3. A single cover
  // gives 1, since the first test wins.
  GlobalEventRegistry::Send(EventName::RUNSIDE, curIndex == 0 ? 1 : curIndex == count - 1 ? 2 : 3);
  const std::int32_t step = combat::Services::Instance().guideStep;
  // The current guide step names the row in the sheet, and a start condition of 2 there ties the
  // tutorial to this arrival.
  if (config::ConfigManager::GetCsvData("guide").getIntById(std::to_string(step), "conditions_start") == 2)
    GlobalEventRegistry::Send(EventText::GUIDE_START, 2);
  GlobalEventRegistry::Send(EventName::PLAYARRIVE);
}

void RoleController::EventRotateToCenter(std::int32_t tag) {
  // Only tag 1 turns the character; PlayerRootController handles the other tags.
  if (tag != 1) return;
  if (PlayerData* data = m_PlayerData.get()) {
    m_RotatetargettPosition = data->m_TargetPos;
    m_IsSmoothRotate = true;
  }
}

void RoleController::TurnToTarget(const glm::vec3& point) {
  m_RotatetargettPosition = point;
  m_IsSmoothRotate = true;
}

void RoleController::DirRecover() {
  RunDir(1);
  GlobalEventRegistry::Send(EventName::MOVEDIR, -1);
}

// ---- weapons and the gun model --------------------------------------------------

void RoleController::SetGunVisible(bool visible) {
  // Only the renderer is switched. The gun object stays active, so DressGun can change its look
  // while it is hidden.
  if (engine::Object* gun = m_playerGun.get())
    if (auto* r = gun->GetComponent<engine::Renderer>()) r->SetEnabled(visible);
}

// Brings back the weapon recorded in the hero data, for use after a grenade or the launcher has
// taken its place.
void RoleController::ChangeWeaponByCurID() {
  const PlayerData* data = m_PlayerData.get();
  if (data && data->HeroData1()) ChangeWeaponByID(data->HeroData1()->hero_cur_weaponID);
}

// The ids of the launcher and the grenade hide the gun, because another model is then in the hand.
// For other ids the type and the look come from the WeaponData of the player data, not from the
// id, so a caller has to switch the player data first.
void RoleController::ChangeWeaponByID(std::int32_t id) {
  if (id == kRocketItem) {
    if (!m_playerGun) {
      LogSystem::Logger::Log("m_playerGun is null");
      return;
    }
    m_curweapon = CurWeapon::E_RPG;
    if (!m_playerGun->GetComponent<engine::Renderer>()) {
      LogSystem::Logger::Log("m_playerGun get Render failed!");
      return;
    }
    SetGunVisible(false);
    return;
  }
  if (id == kGrenadeItem) {
    m_curweapon = CurWeapon::E_Grenade;
    SetGunVisible(false);
    return;
  }
  const PlayerData* data = m_PlayerData.get();
  const HeroWeaponData* weapon = data ? data->WeaponData() : nullptr;
  // Weapon type 2 is the sniper rifle. With no weapon data the character counts as holding an
  // ordinary gun.
  m_curweapon = weapon && weapon->wpn_type == 2 ? CurWeapon::E_Sniper : CurWeapon::E_Gun;
  DressGun();
  SetGunVisible(true);
}

// Gives the gun in the hand the look of the current weapon: the weapon's model is created for a
// moment, its mesh and material are put on the existing renderer, and the model is destroyed
// again. The gun object and the handle to it stay the same.
void RoleController::DressGun() {
  const PlayerData* data = m_PlayerData.get();
  const HeroWeaponData* weapon = data ? data->WeaponData() : nullptr;
  engine::Object* gun = m_playerGun.get();
  if (!weapon || !gun) return;
  const std::string path = "items/" + weapon->wpn_model;
  // A weapon whose model is not among the resources leaves the gun with its previous look.
  if (!engine::Resources::Exists(path)) return;
  engine::Object* model = engine::Resources::Instantiate(path);
  if (!model) return;
  auto* from = model->GetComponentInChildren<engine::Renderer>(true);
  auto* to = gun->GetComponent<engine::Renderer>();
  if (from && to) {
    to->sharedMesh = from->sharedMesh;
    to->sharedMaterial = from->sharedMaterial;
  }
  engine::Object::Destroy(model);
}

std::int32_t RoleController::WeaponType() const {
  const PlayerData* data = m_PlayerData.get();
  return data && data->HeroData1() ? data->HeroData1()->hero_cur_weaponID : 0;
}

PlayerData* RoleController::GetPlayerData() const { return m_PlayerData.get(); }

void RoleController::SwapWeapon() {
  // The slot was stored when SWAPWEAPON arrived. Afterwards the camera is set for the new weapon
  // in whichever view the player is using.
  SwapWeapon(m_SwapPos);
  PlayerData* data = m_PlayerData.get();
  if (data && data->m_IsFirst)
    CameraMoveFirst(0);
  else
    CameraMoveThird();
  // Awake starts this as true, and a single swap is enough to clear it.
  if (auto* stats = combat::Services::Instance().statistics) stats->setOnlyUseWeapon(false);
}

void RoleController::SwapWeapon(std::int32_t slot) {
  // The fire button is released before the change, so that a held trigger does not carry over to
  // the new weapon.
  GlobalEventRegistry::Send(EventName::BUTTONFIREUP);
  AudioMusicManager::PlayEffectByID("wpn_switch", m_Audio.get(), 0, false);
  PlayerData* data = m_PlayerData.get();
  if (!data) return;
  // Has to come before the rest: the reload count, the model, the scope and the camera are all set
  // up after the player data has moved to the new slot.
  data->ChangeWeapon(slot);
  if (HeroWeaponData* w = data->WeaponData()) {
    m_ReloadCount = w->Weapon_reload_speed();
    m_curweapon = w->wpn_type == 2 ? CurWeapon::E_Sniper : CurWeapon::E_Gun;
  }
  DressGun();
  ShowSniperAimCross();
  if (FPSCameraController* cam = CameraController.get()) cam->ChangeWeapon2();
}

void RoleController::SwapWeaponEnd() {
  const PlayerData* data = m_PlayerData.get();
  const bool sniper = data && data->WeaponData() && data->WeaponData()->wpn_type == 2;
  // Starts the sway in PlayerRootController only for a sniper rifle in first person; in other
  // cases the event ends it. The short-circuit on sniper also keeps a null data pointer from being
  // read.
  GlobalEventRegistry::Send(EventName::SNIPERAIM, sniper && data->m_IsFirst);
  GlobalEventRegistry::Send(EventName::CHANGEWEAPONFINISH);
}

void RoleController::ShowSniperAimCross() {
  const PlayerData* data = m_PlayerData.get();
  if (!data) return;
  if (data->WeaponData() && data->WeaponData()->wpn_type == 2)
    GlobalEventRegistry::Send(EventName::OPENSNIPEGLASS, data->m_IsFirst);
  else
    GlobalEventRegistry::Send(EventName::SHOWPLAYER, true);
}

// Type 0 is the plain change into first person and does nothing when that view is already on.
// Other types are passed to the camera in either view and end the sniper sway.
void RoleController::CameraMoveFirst(std::int32_t type) {
  if (m_RoleID != m_PlayerControllerID) return;
  FPSCameraController* cam = CameraController.get();
  if (cam && cam->IsFirst()) {
    if (type == 0) return;
    GlobalEventRegistry::Send(EventName::SHOWPLAYER, true);
    cam->CameraMoveFirst(type);
    GlobalEventRegistry::Send(EventName::SNIPERAIM, false);
    return;
  }
  if (type == 0) {
    if (cam) cam->CameraMoveFirst();
    return;
  }
  if (cam) cam->CameraMoveFirst(type);
  GlobalEventRegistry::Send(EventName::SNIPERAIM, false);
}

void RoleController::CameraMoveThird() {
  if (m_RoleID != m_PlayerControllerID) return;
  GlobalEventRegistry::Send(EventName::SHOWPLAYER, true);
  GlobalEventRegistry::Send(EventName::OPENSNIPEGLASS, false);
  GlobalEventRegistry::Send(EventName::SNIPERAIM, false);
  if (FPSCameraController* cam = CameraController.get()) cam->CameraMoveThird();
}

void RoleController::Shoot() {
  if (m_RoleID != m_PlayerControllerID) return;
  const PlayerData* data = m_PlayerData.get();
  if (data && data->WeaponData()) AudioMusicManager::Play3DEffectByID(data->WeaponData()->sound_fire, m_Audio.get());
  if (engine::Time::timeScale() < 0.8) AudioMusicManager::PauseAllEffect();
  if (FPSCameraController* cam = CameraController.get()) cam->ShootFire();
}

// Takes 3 off the reload count for each call and returns the rest. A count of 7 gives 4, then 1,
// then -2, so the result can fall below zero; ReloadTimeReset or a weapon swap fills it again.
float RoleController::Reload() {
  m_ReloadCount -= 3.0f;
  const PlayerData* data = m_PlayerData.get();
  if (data && data->WeaponData()) {
    const std::string& clip = data->WeaponData()->sound_reload;
    if (engine::AudioSource* audio = m_Audio.get()) {
      // The same clip still playing from the previous step is stopped first, so that the sound
      // starts from its beginning.
      if (audio->clip() && audio->clip()->name == clip) audio->Stop();
      AudioMusicManager::PlayEffectByID(clip, audio, 0, false);
    }
  }
  return m_ReloadCount;
}

void RoleController::ReloadTimeReset() {
  const PlayerData* data = m_PlayerData.get();
  if (data && data->WeaponData()) m_ReloadCount = data->WeaponData()->Weapon_reload_speed();
}

// ---- grenades --------------------------------------------------------------------

void RoleController::StoreDirFromAnimator() {
  // The cast cuts off the fraction: 1.0 and -1.0 give the two directions, while a value between
  // them gives 0.
  if (const engine::Animator* a = m_animator.get()) RunDir(static_cast<std::int32_t>(a->GetFloat("Dir")));
}

Grenades* RoleController::HeldGrenade() const {
  engine::Object* g = m_GrenadeObject.get();
  return g ? g->GetComponent<Grenades>() : nullptr;
}

// Takes a grenade from the pool loader and puts it in the hand. If the grenade, the player data or
// the setup fails, the throw is given up and the character returns to its gun and to idle.
void RoleController::GrenadeAim() {
  StoreDirFromAnimator();
  m_GrenadeObject = engine::Handle<engine::Object>(ResoucesLoading::Instance()->Instantiate(ResoucesLoading::PLAYERGRENADE));
  // Allows AniGrenadeFire one throw for this grenade.
  m_IsThrowDone = false;
  Grenades* grenade = HeldGrenade();
  PlayerData* data = m_PlayerData.get();
  engine::Object* hand = GlobalEventRegistry::Ask(EventName::RIGHTHAND).get();
  if (grenade && data && grenade->initGrenades(hand, kPlayerExplosion, data->ItemData1())) {
    ChangeWeaponByID(kGrenadeItem);
    GlobalEventRegistry::Send(EventName::UITAKEGRENADE);
    return;
  }
  GrenadeGiveUp();
  ChangeWeaponByCurID();
  Act(AE::Event_Idle);
}

void RoleController::GrenadeFire() {
  GlobalEventRegistry::Send(EventName::UITHROWGRENADE);
  StoreDirFromAnimator();
  GrenadeFire(glm::vec3(0));
}

void RoleController::GrenadeFire(const glm::vec3& /*target*/) {
  Act(AE::Event_GrendeFire);
  // The landing point is fixed when the throw begins. The grenade leaves the hand later, when the
  // animation calls AniGrenadeFire, and camera movement in between does not change the target.
  m_GrenadeFireTarget = GlobalEventRegistry::Ask(EventName::GETSIGHTPOINT);
}

void RoleController::AniGrenadeFire() {
  // The flag is also set when the grenade is destroyed, so neither a repeated animation event nor
  // one arriving after a cancelled throw can throw again.
  if (m_IsThrowDone) return;
  ThrowGrenades();
  if (ActionManager* mgr = m_ActionManager.get()) mgr->GrenadeThrowOut();
  GlobalEventRegistry::Send(EventName::GRENADE_THROWOUT);
  m_IsThrowDone = true;
  if (!AudioMusicManager::CheckIsPlayingEffect("fight_grenade_throw"))
    AudioMusicManager::PlayEffectByID("fight_grenade_throw");
}

void RoleController::ThrowGrenades() {
  if (Grenades* grenade = HeldGrenade()) grenade->ThrowGrenade(m_GrenadeFireTarget, m_GrenadeHight);
  // The thrown grenade is let go here, so a later DestoryGrenades, for example when the player
  // dies, does not remove it in flight.
  m_GrenadeObject = nullptr;
  m_curweapon = CurWeapon::E_Gun;
  ChangeWeaponByCurID();
}

// Also runs with no grenade in hand, as when RoleDead calls it: HeldGrenade then returns null and
// only the sound, the flag and the weapon are reset.
void RoleController::GrenadeGiveUp() {
  AudioMusicManager::StopEffectByID("fight_grenade_throw");
  DestoryGrenades();
  ChangeWeaponByCurID();
}

void RoleController::DestoryGrenades() {
  if (Grenades* grenade = HeldGrenade()) grenade->OnDestroyByCustom();
  m_GrenadeObject = nullptr;
  m_IsThrowDone = true;
}

// ---- rocket launcher -------------------------------------------------------------

RPGGun* RoleController::Launcher() const {
  engine::Object* o = m_RPGObject.get();
  return o ? o->GetComponent<RPGGun>() : nullptr;
}

void RoleController::RPGAim() {
  GlobalEventRegistry::Send(EventName::BUTTONFIREUP);
  GlobalEventRegistry::Send(EventName::UITAKERPG);
  ChangeWeaponByID(kRocketItem);
  engine::Object* hand = m_rightHand.get();
  // The launcher is created on first use and then kept, because DestoryRPG only deactivates it.
  // Later aims switch it on again and set it up afresh for the hand.
  if (!m_RPGObject) {
    const glm::vec3 at = hand ? hand->transform().position() : transform().position();
    const glm::quat turn = hand ? hand->transform().rotation() : transform().rotation();
    m_RPGObject = engine::Handle<engine::Object>(engine::Resources::Instantiate("items/RPG_Gun", at, turn));
  }
  engine::Object* launcher = m_RPGObject.get();
  if (!launcher) return;
  launcher->SetActive(true);
  PlayerData* data = m_PlayerData.get();
  if (RPGGun* gun = Launcher(); gun && data)
    gun->initRPG(hand, kPlayerExplosion, data->ItemData2());
  else
    LogSystem::Logger::LogError("get RPG Component failed!!");
}

void RoleController::RPGFire() {
  GlobalEventRegistry::Send(EventName::UITHROWRPG);
  AudioMusicManager::PlayEffectByID("fight_rocket", m_Audio.get(), 0, false);
  if (!m_RPGObject) return;
  RPGGun* gun = Launcher();
  if (!gun) {
    LogSystem::Logger::LogError("get RPG Component failed!!");
    return;
  }
  gun->FireRPG(glm::vec3(0));
  // The gun returns 0.2 s after the shot, so the change of weapon does not fall in the same frame
  // as the launch.
  TimerUtil::In(0.2, TimerUtil::Callback(EventOwner(this), "ChangeWeaponByCurID", [this] { ChangeWeaponByCurID(); }));
}

void RoleController::AniEventRPGFireEnd() {
  // Returns to cover only when the character was near its target at the last measurement in
  // UpdateRunToTarget; a crouch in the middle of a run would break it off.
  if (glm::length(m_CurPosition - m_TargetPosition) < kSlideDistance) Act(AE::Event_Crouch);
}

void RoleController::RPGRecover() { Act(AE::Event_Crouch); }

void RoleController::RPGGiveUp() {
  ChangeWeaponByCurID();
  DestoryRPG();
}

void RoleController::DestoryRPG() {
  RPGGun* gun = Launcher();
  if (!gun) return;
  GlobalEventRegistry::Send(EventName::GRENADERBOOM);
  // A rocket not yet fired goes away with the launcher, while one in flight is left alone. The
  // flag is therefore tested before it is reset for the next use at the end.
  if (!gun->m_IsRPGFireOut) gun->RemoveProjectile();
  gun->SetActiveFale();
  m_RPGObject->SetActive(false);
  gun->m_IsRPGFireOut = false;
}

// ---- hit points, death, revive, victory -----------------------------------------

void RoleController::ChangeHp(std::int32_t delta) {
  if (PlayerData* data = m_PlayerData.get()) data->ChangeHp(delta);
}

bool RoleController::EventSkillAddHp() {
  PlayerData* data = m_PlayerData.get();
  const GameState state = PlayerDataManager::GetInstance().m_gameState;
  // Healing is ignored while invulnerable or dead: the kit is kept for later.
  if (!data || !data->HeroData1() || state == GameState::E_God || state == GameState::E_Dead) return false;
  AudioMusicManager::PlayEffectByID("fight_add_hp");
  GlobalEventRegistry::Send(EventName::UIADDHP);
  const ItemUseData& kit = data->ItemData3();
  const float r = engine::Random::Range(kit.Item_damage_lower(), kit.Item_damage_upper());
  // The heal is a share of the maximum hit points, cut to a whole number: a factor of 1, a draw of
  // 0.25 and a maximum of 800 give 200.
  const auto heal = static_cast<std::int32_t>(kit.AddFactor() * r * static_cast<float>(data->HeroData1()->GetHeroMaxHP()));
  data->ChangeHp(heal);
  return true;
}

// Ends the battle as won. The camera and the upper body are brought back to rest before the
// victory action takes over the whole body.
void RoleController::Victory() {
  TimerUtil::CancelAll("RemoveShock");
  RemoveShock();
  CameraMoveThird();
  Act(AE::Event_UpIdle);
  Act(AE::Event_Victory);
  GlobalEventRegistry::Send(EventName::ROLEEFFECT, Effect::E_Vectory);
  // Set before the angles are restored; from here Update returns early, so UpdatePlayer does not
  // turn the character away again.
  m_IsGameOver = true;
  transform().SetLocalEulerAngles(m_limitOrgAngles);
  // This flag makes PlayerRootController stop the agent.
  PlayerDataManager::GetInstance().m_IsGameOver = true;
  GlobalEventRegistry::Send(EventName::MOVEDIR, -1);
  // Clearing the pool comes before the victory sound, which it could otherwise cut off.
  AudioMusicManager::ClearPool();
  AudioMusicManager::Play3DEffectByID("fight_yes", m_Audio.get());
  if (PlayerData* data = m_PlayerData.get()) data->DataGameOver();
}

void RoleController::RoleDead() {
  GlobalEventRegistry::Send(EventName::GIVEUPFIRE);
  auto& profile = PlayerDataManager::GetInstance();
  // Death is handled once, and not after a victory. The order to cease fire above goes out in
  // either case.
  if (profile.m_IsGameOver) return;
  GrenadeGiveUp();
  AudioMusicManager::ClearPool();
  Act(AE::Event_Dead);
  // Only the profile's flag is set. m_IsGameOver of this class stays false, so Update goes on
  // running and a revived character needs no restart.
  profile.m_IsGameOver = true;
}

void RoleController::DeadHandle() {
  AudioMusicManager::Play3DEffectByID("player_Dead", m_Audio.get());
  // While this state lasts, EventSkillAddHp refuses to heal.
  PlayerDataManager::GetInstance().m_gameState = GameState::E_Dead;
  CameraMoveThird();
  // Sent here as well, because CameraMoveThird returns without sending anything for a role that is
  // not the player's.
  GlobalEventRegistry::Send(EventName::OPENSNIPEGLASS, false);
  GlobalEventRegistry::Send(EventName::SHOWPLAYER, true);
  GlobalEventRegistry::Send(EventName::GIVEUPFIRE);
}

void RoleController::EventResurgence() {
  // Addressed to this object alone, before the agent is restarted.
  GlobalEventRegistry::SendTarget(object(), EventName::RESURGENCE);
  UpAct(AE::Event_Crouch);
  if (engine::NavMeshAgent* a = agent.get()) {
    // Switching the agent off and on makes it drop its old path and begin again from where the
    // character stands.
    a->SetEnabled(false);
    a->SetEnabled(true);
  }
}

// Refills the player data, makes the character invulnerable for kGodTime and clears away what
// death interrupted. A timer then returns the game to normal play.
void RoleController::Resurgence() {
  PlayerData* data = m_PlayerData.get();
  if (data) data->ResurgenceInit();
  PlayerDataManager::GetInstance().m_gameState = GameState::E_God;
  TimerUtil::In(kGodTime, TimerUtil::Callback(EventOwner(this), "ReBornToNormal", [] {
                  PlayerDataManager::GetInstance().m_gameState = GameState::E_GamePlay;
                }));
  GlobalEventRegistry::Send(EventName::ROLEEFFECT, Effect::E_Resurgence);
  GlobalEventRegistry::Send(EventName::GRENADE_GIVEUP);
  GlobalEventRegistry::Send(EventName::UIHPEFEECT, false);
  RPGGiveUp();
  // Death in the middle of a run leaves this flag false, and Move would then refuse input after
  // the revival.
  m_IsReachEnd = true;
  AudioMusicManager::ClearPool();
  UpAct(AE::Event_UpIdle);
  // Near its cover the character crouches at once; farther away it runs the rest of the way.
  if (data && glm::length(transform().position() - data->m_TargetPos) <= kReviveCrouch)
    Act(AE::Event_Crouch);
  else
    Act(AE::Event_Run);
}

// ---- tremor, queries, tutorial ---------------------------------------------------

void RoleController::AddShock() {
  TimerUtil::In(0.5, TimerUtil::Callback(EventOwner(this), "AddShock", [this] {
                  // Checked when the timer fires, because the battle may have ended during the
                  // half second of waiting.
                  if (m_IsGameOver || PlayerDataManager::GetInstance().m_IsGameOver) return;
                  if (FPSCameraController* cam = CameraController.get()) cam->BeginDetlaShack();
                  m_IsShaking = true;
                  if (auto* shock = combat::Services::Instance().shock) shock->AddShock(5001, 0);
                  // The shake ends 3 s after the call, 0.5 s of delay plus 2.5 s of shaking.
                  // SetCovers and Victory cancel this timer by its name, so the name has to match
                  // theirs.
                  TimerUtil::In(2.5, TimerUtil::Callback(EventOwner(this), "RemoveShock", [this] { RemoveShock(); }));
                }));
}

void RoleController::RemoveShock() {
  if (auto* shock = combat::Services::Instance().shock) shock->RemoveShock(5001);
  // A call with no shake running, as at the start of a level, must not end a camera shake that
  // never began.
  if (!m_IsShaking) return;
  m_IsShaking = false;
  if (FPSCameraController* cam = CameraController.get()) cam->EndDetlaShack();
}

void RoleController::SendMessageDelay(ActionEvent e, float delay) {
  TimerUtil::In(delay, TimerUtil::Callback(EventOwner(this), "SendMessageDelay", [this, e] { UpAct(e); }));
}

float RoleController::EventGetplayerDistence() const {
  const PlayerData* data = m_PlayerData.get();
  // Missing data gives 0, which a caller cannot tell from standing on the target.
  return data ? glm::length(transform().position() - data->m_TargetPos) : 0.0f;
}

std::int32_t RoleController::EventGetPlayerCurState() const {
  const engine::Animator* a = m_animator.get();
  return a ? a->GetInteger("State") : 0;
}

engine::Object* RoleController::EventGethand() {
  StoreDirFromAnimator();
  // The free hand depends on the direction just read from the animator: 1 and 0 give the left
  // hand, -1 the right.
  return runDir >= 0 ? m_leftHand.get() : m_rightHand.get();
}

// Only the two crouching states are recognised; anything else gives E_Empty. The query also writes
// its result to m_actionState in the player data, so asking changes what readers of that field
// see.
GameDefine::RoleActionType RoleController::GetCurState() {
  using RAT = GameDefine::RoleActionType;
  RAT state = RAT::E_Empty;
  if (const engine::Animator* a = m_animator.get()) {
    const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    if (info.IsName("crouchleftforword") || info.IsName("crouchrightforword")) state = RAT::E_Crouch;
  }
  if (PlayerData* data = m_PlayerData.get()) data->m_actionState = state;
  return state;
}

void RoleController::GuideAward(std::int32_t value, std::int32_t weaponId) {
  if (static_cast<int>(GlobalData::CurModeType()) == 1) return;
  if (value != 1 && value != 2) return;
  GlobalEventRegistry::Send(EventName::CROUCH, true);
  PlayerData* data = m_PlayerData.get();
  if (!data) return;
  // The awarded weapon goes into the first slot before the branches below, which both rely on
  // finding it there.
  data->P_weapondata[0].m_weaponID = weaponId;
  if (data->WeaponData() && data->WeaponData()->wpn_type == 2) {
    // With a sniper rifle in hand the change goes through the full swap action to slot 0, which
    // also deals with the scope.
    GlobalEventRegistry::Send(EventName::SWAPWEAPON, 0);
  } else {
    // The player data changes first, since ChangeWeaponByID of this class takes the type and model
    // from it.
    data->ChangeWeaponByID(weaponId);
    ChangeWeaponByID(weaponId);
  }
  GlobalEventRegistry::Send(EventName::REFRESHBULLETNUM);
  if (data->m_IsFirst)
    CameraMoveFirst(0);
  else
    CameraMoveThird();
  GlobalEventRegistry::Send(EventName::UNUSESPECIALBULLET);
}
