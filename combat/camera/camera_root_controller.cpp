/*
 * Turns the player's camera rig from three sides: look input steps pitch and yaw within limits, an
 * aim assist swings the rig toward a visible enemy, and scripted turns recentre it or pose it when
 * the battle is won. Start records the rest pose that the limits and reported angles are measured
 * from, so it has to run before the first look step. The assist is a small state machine stepped
 * in LateUpdate, waiting, detecting and moving in turn. Look input and the assist share
 * m_RootAngle, which is read back from the transform after the assist or the recentring has turned
 * the rig.
 */
#include "combat/camera/camera_root_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "combat/camera/camera_util.h"
#include "combat/camera/fps_camera_controller.h"
#include "combat/physics/collider_cache.h"
#include "combat/player/player_data.h"
#include "combat/player/rotation.h"
#include "combat/services/battle_services.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/world.h"
#include "framework/core/layers.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"

namespace combat {
// One roster holder per engine slot; DetectEnemy copes with a null roster by treating it as no
// enemies.
AimTargets& AimTargets::Instance() { return engine::Slot<AimTargets>(); }
}  // namespace combat

using combat::camera::FrameTime;
using combat::camera::MainCamera;

namespace {

constexpr float kLowest = -500;  // an enemy fallen below this is not aimed at

// Nothing on the layer "Default" between the point and the camera.
bool Visible(const glm::vec3& from, const glm::vec3& camera) {
  return !engine::Physics::Linecast(from, camera, nullptr, Layers::Bit(Layers::Default()));
}

}  // namespace

void CameraRootController::Reflect(engine::Fields& f) {
  f.Field("m_limitAnglesUp", m_limitAnglesUp);
  f.Field("m_limitAnglesDown", m_limitAnglesDown);
  f.Field("aimAssistSpeed", aimAssistSpeed);
}

void CameraRootController::Awake() {
  const int stored = PlayerDataManager::GetInstance().P_playerinfo.m_TouchSen;
  // A stored sensitivity of zero or less counts as unset and leaves the field's own default in
  // place.
  if (stored > 0) m_cameraMoveSpeed = static_cast<float>(stored);
  m_vectoyPosition = {-0.72f, -0.4f, 1};
  m_vectoyRotation = {-8, 0, 0};
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::SIGHTENEMY, this, &CameraRootController::Aimed);
  // Answers a request for the rig with a handle to this component, so the asker does not hold a
  // raw pointer.
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::GETCAMARE, EventOwner(this), MethodTag("GetCamera"),
                                                    [this] { return engine::Handle<CameraRootController>(this); });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::GAMESUCESS, this, &CameraRootController::EventGameSucess);
}

void CameraRootController::Start() {
  m_RootAngle = transform().localEulerAngles();
  m_limitOrgAngles = m_RootAngle;
  // The down limits come in as amounts below the rest pose and are negated so that adding them
  // gives the lower bound. The flag keeps this to one time; a second negation would put the lower
  // bound above the rest pose.
  if (!m_negated) {
    m_limitAnglesDown = {-m_limitAnglesDown.x, -m_limitAnglesDown.y, 0};
    m_negated = true;
  }
  m_DownAngle = 45;
  m_UpAngle = 100;
  engine::Camera* main = MainCamera();
  if (main) CameraController = main->object()->GetComponent<FPSCameraController>();
  if (FPSCameraController* cam = CameraController.get()) m_cameraSpeedFactor = cam->minFov / cam->maxFov;
  m_ScrennCenter = {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f,
                    main ? main->transform().position().z : 0.0f};
  // May come back empty when nobody answers yet; UpDateCameraRoot asks again in that case.
  m_playerData = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA);
}

// ---- look ------------------------------------------------------------------------

float CameraRootController::limitValue(float value, float upper, float lower, float centre) {
  // Clamps an angle while allowing for full turns. With centre 0 and limits -60 to 60, 350 lies
  // more than 180 above the centre, is retried as -10 and returned as -10; 250 becomes -110 and
  // ends at -60, the nearer limit. A value shifted down by 360 from above centre + 180 still lies
  // above centre - 180, so the two branches cannot bounce it back and forth.
  if (value > upper) {
    if (value > centre + 180) {
      const float r = limitValue(value - 360, upper, lower, centre);
      return r > upper + 0.5f || r < lower - 0.5f ? upper : r;
    }
    return upper;
  }
  if (value < lower) {
    if (value < centre - 180) {
      const float r = limitValue(value + 360, upper, lower, centre);
      return r > upper + 0.5f || r < lower - 0.5f ? lower : r;
    }
    return lower;
  }
  return value;
}

// Applies one look step. In first person the weapon's aim_angle replaces the general gain; without
// a weapon the general gain stays.
void CameraRootController::UpDateCameraRoot(glm::vec2 delta) {
  if (PlayerDataManager::GetInstance().m_IsGameOver) return;
  m_cameraSpeedFactor = 1;
  PlayerData* data = m_playerData.get();
  if (!data) data = (m_playerData = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA)).get();
  float gain = m_UpAngle;
  if (data && data->m_IsFirst) {
    if (HeroWeaponData* w = data->WeaponData()) gain = w->aim_angle;
    m_DownAngle = gain;
  }
  if (delta.x == 0 && delta.y == 0) return;
  // Set after the zero check, so a touch that does not move leaves the frame idle for
  // AimMoveEnable.
  m_lookFrame = engine::Time::frameCount();
  // Sensitivity acts as an exponent: 0 leaves the gain as it is, kDefaultSpeed doubles it (100
  // becomes 200), and twice that quadruples it.
  const float k = gain * std::pow(2.0f, m_cameraMoveSpeed / kDefaultSpeed);
  const float pitch = limitValue(m_RootAngle.x - yFactor * k * delta.y, m_limitOrgAngles.x + m_limitAnglesUp.x,
                                 m_limitOrgAngles.x + m_limitAnglesDown.x, m_limitOrgAngles.x);
  const float yaw = limitValue(m_RootAngle.y + k * delta.x, m_limitOrgAngles.y + m_limitAnglesUp.y,
                               m_limitOrgAngles.y + m_limitAnglesDown.y, m_limitOrgAngles.y);
  m_RootAngle = {pitch, yaw, 0};
  transform().SetLocalEulerAngles(m_RootAngle);
  // The player data gets the offset from the rest pose, not the raw rig angles.
  if (data) data->SetCurAngles(m_RootAngle - m_limitOrgAngles);
}

void CameraRootController::CameraMoveSpeed(float value) {
  auto& profile = PlayerDataManager::GetInstance();
  // The profile keeps whole numbers: 7.9 is used as 7.9 from now on, but stored as 7.
  profile.P_playerinfo.m_TouchSen = static_cast<std::int32_t>(value);
  m_cameraMoveSpeed = value;
  SaveManager::Instance().SavePlayerInfo(profile.P_playerinfo);
}

// The assist may move when no look step was taken this frame, and not once an aimed rig has
// reached its target.
bool CameraRootController::AimMoveEnable() const {
  const bool idle = m_lookFrame != engine::Time::frameCount();
  if (m_IsAimed && m_IsArrTarget) return false;
  return idle;
}

void CameraRootController::OnDrag() {
  // Forgetting the target makes the next detection choose afresh instead of pulling back to the
  // old enemy.
  m_TargetTransform.reset();
  m_bDraging = true;
}

void CameraRootController::OnDrop() {
  aimStatus = AssistAimStatus::None;
  m_bDraging = false;
}

// ---- aim assist --------------------------------------------------------------------

bool CameraRootController::AssistOn() const { return PlayerDataManager::GetInstance().IsAssistAim(); }

// Runs one state per frame. Detect and Move alternate while a target holds, so the goal is
// recomputed before each turning step; falling back to None brings in the pause of Redetect.
void CameraRootController::LateUpdate() {
  if (!AssistOn()) return;
  switch (aimStatus) {
    case AssistAimStatus::None:
      // The flag stays up until Redetect ends; without it a new routine would start on each frame
      // spent in None.
      if (!once) {
        targetRot = glm::quat(1, 0, 0, 0);
        once = true;
        StartRoutine(Redetect());
      }
      break;
    case AssistAimStatus::Detect:
      DetectEnemy();
      break;
    case AssistAimStatus::Move:
      MoveAim();
      break;
    case AssistAimStatus::Finish:
      break;
  }
}

engine::Routine CameraRootController::Redetect() {
  co_await engine::WaitForSeconds{0.25};
  aimStatus = AssistAimStatus::Detect;
  once = false;
}

// Picks or rechecks the target and computes the rig's goal rotation. The early returns for a boss
// show, a missing camera or no usable enemy leave the state at Detect, so the search repeats next
// frame.
void CameraRootController::DetectEnemy() {
  combat::EnemyRoster* roster = combat::AimTargets::Instance().roster;
  if (roster && roster->BossShow()) return;
  engine::Camera* main = MainCamera();
  if (!main) return;
  const glm::vec3 camPos = main->transform().position();
  std::vector<combat::AimEnemy> enemies = roster ? roster->ActiveEnemies() : std::vector<combat::AimEnemy>{};
  auto usable = [&](const combat::AimEnemy& e) {
    engine::Object* root = e.root.get();
    engine::Object* head = e.hitPoint.get();
    return root && head && Visible(head->transform().position(), camPos) &&
           root->transform().position().y >= kLowest;
  };
  if (!m_TargetTransform) {
    // The nearest usable one (the first of equals): sight lines are drawn
    // nearest first, up to the first clear one.
    const combat::AimEnemy* chosen = nullptr;
    const glm::vec3 here = transform().position();
    std::vector<std::pair<float, const combat::AimEnemy*>> byDistance;
    for (const combat::AimEnemy& e : enemies)
      if (engine::Object* root = e.root.get()) {
        const float d = glm::distance(here, root->transform().position());
        // A NaN distance would break the ordering that the sort relies on; as infinity it goes
        // last.
        byDistance.emplace_back(std::isnan(d) ? std::numeric_limits<float>::infinity() : d, &e);
      }
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, e] : byDistance)
      if (usable(*e)) {
        chosen = e;
        break;
      }
    if (!chosen) return;
    // A dead enemy that is nearest ends this attempt, and the search resumes after the pause.
    if (chosen->hp <= 0) {
      m_TargetTransform.reset();
      aimStatus = AssistAimStatus::None;
      return;
    }
    if (!chosen->bodyPoints.empty() && chosen->bodyPoints.back())
      m_bodyPosTr = chosen->bodyPoints.back();
    else
      LogSystem::Logger::LogError("target is null !");
    engine::Object* head = chosen->hitPoint.get();
    engine::Object* body = m_bodyPosTr.get();
    auto screenDistance = [&](engine::Object* o) {
      const glm::vec3 s = main->WorldToScreenPoint(o->transform().position());
      return glm::distance(glm::vec2(s), glm::vec2(m_ScrennCenter));
    };
    // The head wins when it is at least as near the screen centre as the body and has a collider:
    // at 40 against 60 pixels the head is taken, but without a collider the body is.
    const bool headFirst = !body || (screenDistance(head) <= screenDistance(body) &&
                                     head->GetComponent<engine::Collider>() != nullptr);
    m_TargetTransform = headFirst ? head : body;
  }
  engine::Object* aim = m_TargetTransform.get();
  engine::Object* owner = aim ? ColliderCache::Instance().GetRoot(aim) : nullptr;
  const combat::AimEnemy* enemy = nullptr;
  // Finds the enemy the target belongs to, by its cached root or by its place in the hierarchy,
  // since a target kept from an earlier frame comes without its roster entry.
  for (const combat::AimEnemy& e : enemies) {
    engine::Object* root = e.root.get();
    if (root && (root == owner || (aim && (aim == root || aim->IsChildOf(root))))) {
      enemy = &e;
      break;
    }
  }
  // Checked again on each detection, so a target that died, fell or went behind cover is dropped.
  if (enemy && enemy->hp > 0 && usable(*enemy)) {
    engine::Object* target = m_TargetTransform.get();
    targetRot = combat::LookRotation(target->transform().position() - camPos);
    // MoveAim turns this transform and not the camera, so the camera's local angles are taken off:
    // a look yaw of 30 with a camera yaw of 2 gives 28.
    targetAngle = engine::Transform::ToEuler(targetRot) - main->transform().localEulerAngles();
    aimStatus = AssistAimStatus::Move;
    m_IsArrTarget = false;
  } else {
    aimStatus = AssistAimStatus::None;
    m_TargetTransform.reset();
  }
}

void CameraRootController::MoveAim() {
  // A look step during a drag takes precedence over the assist.
  if (!AimMoveEnable() && m_bDraging) {
    aimStatus = AssistAimStatus::None;
    return;
  }
  const glm::quat goal = engine::Transform::FromEuler(targetAngle);
  if (m_IsAimed && combat::AngleBetween(transform().rotation(), goal) < 0.1f) {
    m_IsArrTarget = true;
    aimStatus = AssistAimStatus::None;
  } else {
    aimStatus = AssistAimStatus::Detect;
  }
  m_RootAngle = transform().localEulerAngles();
  // Sent before the turn below, so listeners get the offset the rig had at the start of this step.
  GlobalEventRegistry::Send(EventText::CurAngle, m_RootAngle - m_limitOrgAngles);
  // The cap at 1 keeps a long frame from turning past the goal.
  transform().SetRotation(glm::slerp(transform().rotation(), goal, std::min(FrameTime() * aimAssistSpeed, 1.0f)));
  // The look step goes on from where the assist turned the rig: with the angles
  // of before the turn, the next drag would throw the view back by it.
  m_RootAngle = transform().localEulerAngles();
}

// ---- scripted turns -----------------------------------------------------------------

void CameraRootController::RotateToCenter() {
  // Only requests the turn; FixedUpdate carries it out over the following physics steps.
  m_IsSmoothRotate = true;
  m_targetRotation = {5, 0, 0};
}

// Eases the rig to the requested rotation, with touch held off until it arrives so that look input
// does not work against it.
void CameraRootController::FixedUpdate() {
  if (!m_IsSmoothRotate) return;
  combat::BattleHud* hud = combat::Services::Instance().hud;
  if (hud) hud->SetTouchEnable(false);
  const float dt = static_cast<float>(engine::Time::fixedDeltaTime());
  const glm::quat goal = engine::Transform::FromEuler(m_targetRotation);
  transform().SetRotation(combat::LerpRotation(transform().rotation(), goal, dt * 10));
  glm::vec3 diff = transform().eulerAngles() - m_targetRotation;
  // Brings each difference into -180 to 180; a yaw of 358 against 0 counts as -2, not as nearly a
  // full turn.
  for (int i = 0; i < 3; ++i) diff[i] = std::remainder(diff[i], 360.0f);
  // Each step covers a share of what remains, so the turn ends within a tolerance instead of
  // waiting for an exact match.
  if (glm::length(diff) < 4.5f) {
    if (hud) {
      hud->HideEventMask(true, 1);
      hud->SetTouchEnable(true);
    }
    m_IsSmoothRotate = false;
    m_RootAngle = transform().localEulerAngles();
  }
}

void CameraRootController::EventGameSucess() {
  const glm::vec3 e = transform().localEulerAngles();
  // Takes the short way round: a pitch of 350 against -8 differs by 358, which becomes -2, and
  // lerpRotation then turns by +2.
  auto nearer = [](float d) { return std::abs(d - 360) < std::abs(d) ? d - 360 : d; };
  m_RotationDis = {nearer(e.x - m_vectoyRotation.x), nearer(e.y - m_limitOrgAngles.y), e.z - m_limitOrgAngles.z};
  StartRoutine(lerpRotation(1.0f));
  StartRoutine(InterpolationChange(m_vectoyPosition, 3.0f));
}

engine::Routine CameraRootController::lerpRotation(float time) {
  for (float t = 0; t < time; t += FrameTime()) {
    const float dt = FrameTime();
    // Each frame turns by its share of the whole: 20 degrees over 1 second at 0.02 seconds per
    // frame is 0.4 degrees. Roll is taken out in full each frame, because combined pitch and yaw
    // steps build it up.
    const glm::vec3 step{-m_RotationDis.x * dt / time, -m_RotationDis.y * dt / time,
                         -transform().localEulerAngles().z};
    transform().SetLocalRotation(transform().localRotation() * engine::Transform::FromEuler(step));
    co_await engine::WaitFrame{};
  }
}

engine::Routine CameraRootController::InterpolationChange(glm::vec3 position, float time) {
  for (float t = 0; t < time; t += FrameTime()) {
    // Here time sets both how long the routine runs and how strongly it pulls: with 3 and a frame
    // of 0.02 seconds, 6 percent of the remaining distance is covered, so the move slows as it
    // nears the position.
    transform().SetLocalPosition(glm::mix(transform().localPosition(), position, std::min(time * FrameTime(), 1.0f)));
    co_await engine::WaitFrame{};
  }
}
