#pragma once
// The player controller on the player's character: turns the touch widgets',
// tutorial's and battle flow's named events into action events for the
// action machine, carries out what the action states ask (shoot, reload,
// swap, grenades, rockets, death, revive, victory), runs the character
// between the cover points, keeps the visible gun model in step with the held
// weapon and answers RUNSTATE, WEAPONTYPE, GETPLAYERDATA, RIGHTHAND and
// ROLESTATE from the live state.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "combat/player/covers_manager.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "framework/data/game_define.h"

class ActionManager;
class CannonsManager;
class FPSCameraController;
class Grenades;
class PlayerData;
class RPGGun;
namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
}  // namespace engine

class RoleController : public engine::Component {
 public:
  using ActionEvent = GameDefine::ActionEvent;
  enum class CurWeapon : std::int32_t { E_Gun = 0, E_Sniper = 1, E_Grenade = 2, E_RPG = 3 };

  static constexpr std::int32_t kGrenadeItem = 401;
  static constexpr std::int32_t kRocketItem = 402;
  static constexpr float kSlideDistance = 1.5f;     // ground-plane distance that ends a run
  static constexpr float kRunDistance = 1.0f;       // a nearer point starts no run
  static constexpr float kReviveCrouch = 1.55f;     // a revive this near the target crouches
  static constexpr double kSettleDelay = 0.5;       // arrival to RUNSTATE false
  static constexpr double kGodTime = 3.0;           // revive invulnerability

  RoleController();
  ~RoleController() override;

  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // ---- work asked by the action states and the animation events ----
  virtual void Shoot();
  // Lowers the reload budget by 3 and answers the new budget.
  virtual float Reload();
  virtual void ReloadTimeReset();
  // Swaps to the slot of the last SWAPWEAPON.
  virtual void SwapWeapon();
  virtual void SwapWeapon(std::int32_t slot);
  virtual void SwapWeaponEnd();
  virtual void GrenadeAim();
  virtual void GrenadeFire();
  virtual void GrenadeFire(const glm::vec3& target);
  virtual void GrenadeGiveUp();
  void AniGrenadeFire();
  void ThrowGrenades();
  virtual void DestoryGrenades();
  virtual void RPGAim();
  virtual void RPGFire();
  void RPGRecover();
  void AniEventRPGFireEnd();
  virtual void DestoryRPG();
  virtual void ChangeWeaponByCurID();
  void ChangeWeaponByID(std::int32_t id);
  virtual void CameraMoveFirst(std::int32_t type);
  virtual void CameraMoveThird();
  virtual void ShowSniperAimCross();
  virtual void LeftMoveAct();
  virtual void RightMoveAct();
  virtual void RunByDirection();
  virtual void DeadHandle();
  virtual void Resurgence();
  virtual void AddShock();
  void RemoveShock();

  virtual void ChangeHp(std::int32_t delta);
  void SendMessageDelay(ActionEvent e, float delay);
  void TurnToTarget(const glm::vec3& point);
  void DirRecover();
  virtual PlayerData* GetPlayerData() const;
  float EventGetplayerDistence() const;
  std::int32_t EventGetPlayerCurState() const;
  virtual void RunToFirstCover();
  // The medical kit; refused (false, nothing spent) while the player cannot be healed.
  virtual bool EventSkillAddHp();

  // ---- answers ----
  bool RunState() const { return m_IsChangeCover; }
  std::int32_t WeaponType() const;
  engine::Object* EventGethand();
  GameDefine::RoleActionType GetCurState();

  std::int32_t RunDir() const { return runDir; }
  // Stores the direction, copies it into the cover list and sends ROLEACTIONDIR.
  void RunDir(std::int32_t dir);

  // Registers the animation-event methods of this class (once per context).
  static void RegisterAnimationEvents();

  // ---- state ----
  engine::Handle<engine::Object> m_GrenadeObject;
  engine::Handle<engine::Object> m_RPGObject;
  glm::vec3 m_limitOrgAngles{0.0f};
  glm::vec3 m_GrenadeFireTarget{0.0f};
  glm::vec3 m_GrenadeHight{0.0f, 3.0f, 0.0f};
  engine::Handle<PlayerData> m_PlayerData;
  engine::Handle<CoversManager> m_coversManager;
  engine::Handle<CannonsManager> m_cannonManager;
  engine::Handle<engine::Object> m_rightHand, m_leftHand, m_playerGun;
  engine::Handle<ActionManager> m_ActionManager;
  engine::Handle<engine::NavMeshAgent> agent;
  engine::Handle<engine::Animator> m_animator;
  engine::Handle<engine::AudioSource> m_Audio;
  engine::Handle<FPSCameraController> CameraController;

  std::int32_t m_ReloadType = 0;   // argument of the last RELOADCLIP
  std::int32_t m_DirMove = -1;     // -1 left, 1 right
  CurWeapon m_curweapon = CurWeapon::E_Gun;
  bool m_IsGameOver = false;
  bool m_IsReachEnd = true;
  bool m_IsThrowDone = true;
  bool m_IsChangeCover = false;
  bool IsRunToTarget = false;
  bool m_IsFirstTarget = true;
  std::int32_t m_RoleID = 11;
  std::int32_t m_PlayerControllerID = 0;
  std::int32_t curIndex = 0;
  std::int32_t runDir = 1;
  std::int32_t m_SwapPos = 0;
  float m_ReloadCount = 0;         // reload budget
  bool m_IsCanFire = true;         // cleared while crouching or casting the avatar skill
  CoversManager::CoverPointEntry m_Nextitem, m_Curitem;
  glm::vec2 m_CurPosition{0.0f}, m_TargetPosition{0.0f};
  bool m_IsSmoothRotate = false;
  glm::quat m_targetRotation{1, 0, 0, 0};
  glm::vec3 m_relativePos{0.0f};
  glm::vec3 m_RotatetargettPosition{0.0f};
  bool m_IsShaking = false;        // a tremor of the avatar skill runs

 private:
  // Registers a handler and remembers how to remove it.
  template <class E, class F>
  void On(const E& event, F&& fn);
  void RegisterAll();
  void UnregisterAll();
  void Act(ActionEvent e) const;
  void UpAct(ActionEvent e) const;

  void UpdateRunToTarget();
  void UpdatePlayer();
  void RoleRunToTarget();
  void WriteTarget(const CoversManager::CoverPointEntry& point, const glm::vec3& angles);
  void reachTarget();
  void RunStateRecover();
  void EventReachTarget();
  void Move(std::int32_t dir);
  void SetCovers();
  void EventRotateToCenter(std::int32_t tag);
  void Victory();
  void RoleDead();
  void EventResurgence();
  void GuideAward(std::int32_t value, std::int32_t weaponId);
  void RPGGiveUp();
  // Copies the held weapon's model ("items/" + wpn_model) onto the gun.
  void DressGun();
  void SetGunVisible(bool visible);
  void StoreDirFromAnimator();
  RPGGun* Launcher() const;
  Grenades* HeldGrenade() const;
  std::int32_t CurrentCoverCount() const;

  engine::Subscriptions m_subscriptions;
};
