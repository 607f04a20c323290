/*
 * Walks the navigation agent to the target position in the player data, reports the arrival, and
 * turns or sways the root transform when events ask for it. Awake subscribes the handlers, and
 * Start fetches the player data. Update keeps the agent's destination current and watches for the
 * arrival, which EventRun arms. EventRotateToCenter only prepares a turn that FixedUpdate then
 * carries out step by step, while EventSniperAim starts the Sway routine, which runs until the aim
 * flag is off.
 */
#include "combat/player/player_root_controller.h"

#include <cmath>

#include "combat/player/player_data.h"
#include "combat/player/rotation.h"
#include "combat/services/battle_services.h"
#include "engine/nav/nav.h"
#include "engine/random.h"
#include "engine/world.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/player_data_manager.h"

void BattleGroundCenter::Awake() {
  m_center = GlobalEventRegistry::Subscribe(EventName::BATTLEGROUNDCENTER, EventOwner(this),
                                           MethodTag("BattleGroundCenter"),
                                           [this] { return engine::Handle<engine::Object>(object()); });
}

void PlayerRootController::Awake() {
  agent = engine::Handle<engine::NavMeshAgent>(GetComponent<engine::NavMeshAgent>());
  // FixedUpdate and Sway set the heading of this transform, so the agent must not turn it as well
  // while steering.
  if (engine::NavMeshAgent* a = agent.get()) a->updateRotation = false;
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::SNIPERAIM, this, &PlayerRootController::EventSniperAim);
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::SLIDEBEGIN, this, &PlayerRootController::EventSlideBegin);
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::SLIDEEND, this, &PlayerRootController::EventSlideEnd);
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::AGENTMOVE, this, &PlayerRootController::EventRun);
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::ROTATETOCENTER, this, &PlayerRootController::EventRotateToCenter);
}

void PlayerRootController::Start() {
  m_RootOrignAngle = transform().localEulerAngles();
  // Asked in Start because the answer comes from a subscription RoleController makes in its Awake;
  // asked in Awake, the result would depend on which component woke first.
  m_playerdata = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA);
}

void PlayerRootController::Update() {
  engine::NavMeshAgent* a = agent.get();
  if (PlayerDataManager::GetInstance().m_IsGameOver) {
    if (a) a->isStopped = true;
    return;
  }
  const PlayerData* data = m_playerdata.get();
  if (!data) {
    LogSystem::Logger::Log("playerdata is null");
    return;
  }
  if (!a || !a->isActiveAndEnabled()) return;
  // Set back every frame, so walking resumes once the game-over flag that stopped the agent is
  // cleared.
  a->isStopped = false;
  // Asking again for the destination in hand would hold the path pending for ever.
  if (a->destination() != data->m_TargetPos || a->pathStatus() == engine::NavPathStatus::PathInvalid)
    a->SetDestination(data->m_TargetPos);
  const glm::vec3 next = a->nextPosition();
  if (m_beginMove) {
    if (next == m_curposition) {
      ++m_equCount;
      // Standing still is not enough, since an agent also stands while its path is being computed
      // or when it is blocked. With kStillFrames at 5, the sixth still frame in a row is the first
      // that can report.
      if (m_equCount > kStillFrames && !a->pathPending() && a->pathStatus() == engine::NavPathStatus::PathComplete &&
          a->remainingDistance() <= kArrivalDistance) {
        GlobalEventRegistry::Send(EventName::REACHTARGET);
        // One report for each move: the flag stays off until EventRun sets it again.
        m_beginMove = false;
        return;
      }
    } else {
      m_equCount = 0;  // still frames count in a row
    }
  }
  m_curposition = next;
}

void PlayerRootController::EventRun() {
  m_beginMove = true;
  m_equCount = 0;
}

void PlayerRootController::EventRotateToCenter(std::int32_t tag) {
  // Tag 1 belongs to RoleController::EventRotateToCenter, which turns the character and not this
  // root.
  if (tag == 1) return;
  m_RotateTag = tag;
  m_BattleCenter = GlobalEventRegistry::Ask(EventName::BATTLEGROUNDCENTER);
  engine::Object* center = m_BattleCenter.get();
  if (!center) return;
  m_IsSmoothRotate = true;
  glm::vec3 p = center->transform().position();
  // Levelling the centre to the root's height keeps the turn horizontal: with the root at y 1 and
  // the centre at y 4, the direction still has y 0.
  p.y = transform().position().y;
  center->transform().SetPosition(p);
  m_relativePos = p - transform().position();
  // A zero direction has no heading, so the current rotation becomes the target and the turn ends
  // at the next physics step.
  if (glm::length(m_relativePos) > 0) m_targetRotation = combat::LookRotation(m_relativePos);
  else m_targetRotation = transform().rotation();
  if (auto* hud = combat::Services::Instance().hud) hud->HideEventMask(false, 1);
}

void PlayerRootController::FixedUpdate() {
  if (!m_IsSmoothRotate) return;
  // A fixed step of 0.02 s gives 0.1, a share of the angle still left, so the turn slows down
  // towards its end.
  const float t = static_cast<float>(engine::World::Get().fixedDeltaTime() * 5.0);
  transform().SetRotation(combat::LerpRotation(transform().rotation(), m_targetRotation, t));
  // The turn ends by the angle left between the rotations; Euler triples wrap.
  if (combat::AngleBetween(transform().rotation(), m_targetRotation) < kTurnDone) {
    m_IsSmoothRotate = false;
    if (m_RotateTag == 2)
      if (CameraRootController* rig = GlobalEventRegistry::Ask(EventName::GETCAMARE).get()) rig->RotateToCenter();
  }
  if (auto* hud = combat::Services::Instance().hud) hud->SetTouchEnable(false);
}

void PlayerRootController::EventSniperAim(bool aim) {
  m_IsShakeSnip = aim;
  if (!aim) return;
  const PlayerData* data = m_playerdata.get();
  if (data && data->WeaponData()) m_SniperShake = data->WeaponData()->stability_angle;
  // A repeated aim event must not start a second sway on top of the first. Closing the scope only
  // clears the flag, which Sway reads between strokes.
  if (!m_sway.running() && object()->activeInHierarchy()) m_sway = StartRoutine(Sway(kSwayTime));
}

// Each stroke picks random offsets within the amplitude and spreads them evenly over the duration.
// An offset of 0.8 degrees over 2 s at 0.02 s a frame adds 0.008 degrees in each of 100 frames.
engine::Routine PlayerRootController::Sway(double duration) {
  while (true) {
    const float amp = m_SniperShake;
    const float x = engine::Random::Range(m_RootOrignAngle.x - amp, m_RootOrignAngle.x + amp);
    const float y = engine::Random::Range(m_RootOrignAngle.y - amp, m_RootOrignAngle.y + amp);
    float shakeX = x - m_RootOrignAngle.x;
    if (shakeX > 180) shakeX -= 360;
    if (shakeX < -180) shakeX += 360;
    float shakeY = y - m_RootOrignAngle.y;
    double left = duration;
    if (std::fabs(shakeX) > 2 * amp || std::fabs(shakeY) > 2 * amp) {
      shakeX = shakeY = 0;
      left = 0;
      co_await engine::WaitFrame{};
    }
    double step = engine::World::Get().deltaTime();
    // A step of zero would never use up the remaining time, and the stroke would not end.
    while (!(step > 0)) {  // stopped time: wait for a frame that advances
      co_await engine::WaitFrame{};
      step = engine::World::Get().deltaTime();
    }
    while (left > 0) {
      co_await engine::WaitFrame{};
      left -= step;
      const float share = static_cast<float>(step / duration);
      glm::quat r = transform().localRotation();
      r = r * glm::angleAxis(glm::radians(share * shakeX), glm::vec3(1, 0, 0));
      r = r * glm::angleAxis(glm::radians(share * shakeY), glm::vec3(0, 1, 0));
      transform().SetLocalRotation(r);
    }
    if (!m_IsShakeSnip) co_return;
  }
}
