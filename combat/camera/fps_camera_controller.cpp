/*
 * Runs the battle camera as a set of small effects that share one transform and one field of view.
 * Calls from the player controller and global events set flags, targets and base poses. Update
 * then gives each effect its step in a fixed order, so a later step builds on or writes over what
 * an earlier one left. The shot kick and the timed zooms run as routines beside it. The kill
 * camera moves the object from its rig onto the bullet and slows time, then hands back parent,
 * pose, speed and culling mask in two stages.
 */
#include "combat/camera/fps_camera_controller.h"

#include <algorithm>
#include <cmath>

#include "combat/camera/camera_effects.h"
#include "combat/camera/camera_util.h"
#include "combat/player/player_data.h"
#include "combat/services/battle_services.h"
#include "combat/shooting/shooting.h"
#include "engine/random.h"
#include "engine/render/render.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "framework/effects/effect_components.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"

using combat::camera::FrameTime;

namespace {

constexpr int kSnipe = 1;  // EN_WeaponTakeType::e_Snipe
constexpr float kRocketScope = 15;
constexpr float kNormalFov = 48;

// Turns about a local axis (degrees).
void RotateSelf(engine::Transform& t, const glm::vec3& axis, float degrees) {
  // Multiplying on the right turns about the object's own, already turned axis; on the left it
  // would turn about the parent's.
  t.SetLocalRotation(t.localRotation() * glm::angleAxis(glm::radians(degrees), axis));
}

}  // namespace

engine::Routine CameraMoveFov(engine::Handle<engine::Camera> camera, float target, float speed, float time,
                              float lower, float upper, float delay) {
  if (!camera) co_return;
  // Only a narrowing zoom waits, for instance from 48 to 15; a widening one starts at once.
  if (target < camera->fieldOfView && delay > 0) co_await engine::WaitForSeconds{delay};
  float remaining = time;
  while (remaining > 0) {
    // The handle is resolved again after every suspension, because the camera may have been
    // destroyed in between.
    engine::Camera* cam = camera.get();
    if (!cam) co_return;
    const float dt = FrameTime();
    remaining -= dt;
    cam->fieldOfView = std::clamp(cam->fieldOfView + speed * dt / time, lower, upper);
    co_await engine::WaitFrame{};
  }
  if (engine::Camera* cam = camera.get()) cam->fieldOfView = target;
}

glm::vec3 FPSCameraController::Normalized(glm::vec3 e) {
  // One wrap per component is enough for input from -540 to 540: 350 becomes -10. Without it, 359
  // and 1 would count as 358 degrees apart, and the kick return would turn the long way round.
  for (int i = 0; i < 3; ++i) {
    if (e[i] > 180) e[i] -= 360;
    if (e[i] < -180) e[i] += 360;
  }
  return e;
}

engine::Camera* FPSCameraController::camera() const { return object()->GetComponent<engine::Camera>(); }

void FPSCameraController::Awake() {
  m_bulletLerp = GameCommomHandle(this, kBulletLerpStep);
  using R = GlobalEventRegistry;
  m_subscriptions += R::Subscribe(EventName::MOVEDIR, this, &FPSCameraController::EventCameraMove);
  m_subscriptions += R::Subscribe(EventName::GAMESUCESS, this, &FPSCameraController::EventGameSucess);
  m_subscriptions += R::Subscribe(EventName::SHAKECAMERA, this, &FPSCameraController::EventExplosionShake);
  m_subscriptions += R::Subscribe(EventText::MessageType, this, &FPSCameraController::EventMessageHandle);
  m_subscriptions += R::Subscribe(EventName::BULLETTARGETDIS, this, &FPSCameraController::EventTargetDis);
  m_subscriptions += R::Subscribe(EventName::BULLETCLOSE, this, &FPSCameraController::EventGetClose);
  m_subscriptions += R::Subscribe(EventText::HideBooldTxt, this, &FPSCameraController::HideBooldTxt);
  // The first camera to wake fills the shake service; one that is already set stays.
  auto& services = combat::Services::Instance();
  if (!services.shock) services.shock = &ShockScreenCtrl::Instance();
}

void FPSCameraController::OnDestroy() {
  // If the camera goes away in the middle of a kill view, the blood text layer must not stay
  // hidden.
  RestoreCulling();
}

// Records the pose the scene gave the camera as its rest pose. The kick return, the end of an
// explosion swing and the end of the kill camera all go back to these angles, so nothing may turn
// the camera before this has run.
void FPSCameraController::Start() {
  if (engine::Object* rig = engine::Object::FindByName("CameraRoot")) {
    followTarget = rig;
    m_parentTransform = rig;
  }
  engine::Transform& t = transform();
  m_OrignAngle = Normalized(t.localEulerAngles());
  m_CurAngle = m_OrignAngle;
  m_OrignPosition = t.localPosition();
  m_LeftPosition = m_OrignPosition;
  // The shift is taken off x: a rest place at x 0.5 gives a right-hand place at -0.67.
  m_RightPosition = m_OrignPosition + glm::vec3(-kRightShift, 0, 0);
  m_TargetPosition = m_OrignPosition;
  smooth = 0.25f;
  maxFov = kNormalFov;
  if (engine::Camera* cam = camera()) cam->fieldOfView = maxFov;
  shakeRotate = {5, 0, 0};
  m_isExplosion = false;
  RotateDir = -1;
  RotateSpeef = 0.01f;
  m_bulletPosiotion = {0, -0.005f, -0.6f};
  m_shoot = GetComponent<Shoot>();
}

// The side shift comes before the tremor because the tremor writes the whole local position, base
// plus offset. The explosion swing comes before the kick return, which reads the angles the swing
// has just written.
void FPSCameraController::Update() {
  UpdateSideShift();
  UpdateOrbit();
  UpdateExplosion();
  UpdateKickReturn();
  UpdateTremor();
  UpdateScope();
}

// ---- scope -------------------------------------------------------------------------

void FPSCameraController::UpdateScope() {
  if (static_cast<int>(GlobalEventRegistry::Ask(EventName::UIWeaponType)) != kSnipe || !m_ChangeCamera) return;
  engine::Camera* cam = camera();
  if (!cam) return;
  float f = cam->fieldOfView;
  // Sensitivity is the time in seconds for the whole zoom, so a larger value is slower and it must
  // not be 0. From 48 to 15 with 0.25 gives 33 / 0.25 = 132 degrees per second.
  const float step = std::abs(maxFov - minFov) / sensitivity * FrameTime();
  if (m_IsFirst) {
    if (f <= minFov) m_ChangeCamera = false;
    f -= step;
  } else {
    if (f >= maxFov) m_ChangeCamera = false;
    f += step;
  }
  // The flag is cleared on the step after the limit was reached, and the clamp swallows that extra
  // step. It needs minFov not above maxFov.
  cam->fieldOfView = std::clamp(f, minFov, maxFov);
}

void FPSCameraController::CameraMoveFirst(std::int32_t type) {
  if (type == 1) {
    // The mark must be set before the toggle, which reads it to choose the scope value and clears
    // it at its end.
    m_IsRPG = true;
    CameraMoveFirst();
  } else if (type == 0) {
    m_IsRPG = false;
  }
}

void FPSCameraController::CameraMoveFirst() {
  m_playerdata = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA);
  HeroWeaponData* weapon = m_playerdata ? m_playerdata->WeaponData() : nullptr;
  // Without weapon data the last lower limit serves as the aim value.
  const float aimFov = weapon ? weapon->aim_fov : minFov;
  // Going in only sets the limits and the flag, and UpdateScope does the zoom. Going out clears
  // the flag, so that UpdateScope does not work against the routine started below.
  if (!m_IsFirst) {
    m_ChangeCamera = true;
    maxFov = kNormalFov;
    m_IsFirst = true;
    minFov = m_IsRPG ? kRocketScope : aimFov;
  } else {
    m_ChangeCamera = false;
    m_IsFirst = false;
    const float a = m_IsRPG ? kRocketScope : aimFov;
    engine::Camera* cam = camera();
    const float f = cam ? cam->fieldOfView : maxFov;
    minFov = std::min(a, f);
    maxFov = std::max(a, f);
    // With the scope fully closed in, a equals f and the rate is positive. An aim value of 18
    // gives a speed of 1.5 x 30 = 45 over 0.5 seconds, so 48 is reached after a third of a second
    // and the clamp holds it there.
    const float rate = a < f ? -1.5f : 1.5f;
    GlobalEventRegistry::Send(EventName::CROUCH, true);
    minFov = aimFov;
    maxFov = kNormalFov;
    if (cam)
      StartRoutine(CameraMoveFov(cam, kNormalFov, rate * (kNormalFov - aimFov), 0.5f, aimFov, kNormalFov, 0.25f));
  }
  GlobalEventRegistry::Send(EventText::IsFirst, m_IsFirst);
  m_IsRPG = false;
}

void FPSCameraController::CameraMoveThird() {
  m_IsRPG = false;
  maxFov = kNormalFov;
  m_ChangeCamera = true;
  m_IsFirst = false;
  GlobalEventRegistry::Send(EventText::IsFirst, false);
}

// ---- shot and kick -----------------------------------------------------------------

void FPSCameraController::ShootFire() {
  PlayerData* data = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA).get();
  // Without weapon data the values of the last weapon, or the field defaults, stay in force.
  if (HeroWeaponData* w = data ? data->WeaponData() : nullptr) {
    m_MaxupValue = w->max_value;
    m_back_speed = w->back_speed;
    m_dowmValue = w->down_value;
    m_upValue = w->up_value;
    m_shakeValue = w->shake_value;
    m_recoil = w->Weapon_recoil();
  }
  m_CurAngle = transform().localEulerAngles();
  StartRoutine(Shake(1.5f));
  if (Shoot* gun = m_shoot ? m_shoot.get() : GetComponent<Shoot>()) {
    gun->Fire();
    ++gun->m_shootCount;
  }
}

// Spreads one random kick over frames, not seconds: v = 1.5 falls by 0.5 a frame, so three frames
// each add a third of shakeX and shakeY. The pitch turns about the negative x axis, so kicks drive
// the angle below its rest value.
engine::Routine FPSCameraController::Shake(float v) {
  float shakeX = engine::Random::Range(m_dowmValue, m_upValue);
  float shakeY = engine::Random::Range(m_OrignAngle.y - m_shakeValue, m_OrignAngle.y + m_shakeValue);
  Shoot* gun = m_shoot.get();
  // While the shot count is at most 2 the sideways part is not random, which keeps the first shots
  // of a burst steady.
  if (gun && gun->m_shootCount <= 2) shakeY = m_OrignAngle.y;
  const glm::vec3 now = Normalized(transform().localEulerAngles());
  m_CurAngle.x = now.x;
  m_CurAngle.y = now.y;
  // Caps the climb. With rest 0, a maximum of 3 and recoil 1, a view at -3.2 with a kick of 0.2
  // gives 3.4, over 3, so the upward part is dropped and only the sideways part remains.
  if (std::abs(m_CurAngle.x - shakeX) > std::abs(m_OrignAngle.x - m_MaxupValue * m_recoil)) shakeX = 0;
  float remaining = v;
  m_curshakeTime = v;
  while (true) {
    co_await engine::WaitFrame{};
    remaining -= 0.5f;
    m_curshakeTime = remaining;
    RotateSelf(transform(), glm::vec3(-1, 0, 0), 0.5f / v * shakeX);
    RotateSelf(transform(), glm::vec3(0, 1, 0), 0.5f / v * shakeY);
    if (!(remaining > 0)) break;
  }
  // Sets off UpdateKickReturn, which stands still during the kick unless the return from an
  // earlier shot is still under way.
  m_IsBackToNormal = false;
}

void FPSCameraController::UpdateKickReturn() {
  if (m_IsBackToNormal) return;
  // In degrees: a back speed of 0.25 returns 25 degrees per second, or 0.5 in a frame of 0.02
  // seconds. Pitch and yaw each get the full step.
  const float step = m_back_speed * FrameTime() * 100;
  const glm::vec3 now = Normalized(transform().localEulerAngles());
  m_CurAngle.x = now.x;
  m_CurAngle.y = now.y;
  const float dx = m_CurAngle.x - m_OrignAngle.x, dy = m_CurAngle.y - m_OrignAngle.y;
  // A step never passes the rest angle: a fast return (a step wider than the
  // snap window) would otherwise swing across it every frame, never settling.
  const float sx = std::min(step, std::abs(dx)), sy = std::min(step, std::abs(dy));
  engine::Transform& t = transform();
  glm::vec3 e = t.localEulerAngles();
  if (dx > kSnap) t.SetLocalEulerAngles({e.x - sx, e.y, 0});
  else if (dx < -kSnap) t.SetLocalEulerAngles({e.x + sx, e.y, 0});
  // Read again so that the yaw write keeps the pitch written just above.
  e = t.localEulerAngles();
  if (dy > kSnap) t.SetLocalEulerAngles({e.x, e.y - sy, 0});
  else if (dy < -kSnap) t.SetLocalEulerAngles({e.x, e.y + sy, 0});
  // Both differences were measured before this frame's step, and both must be inside the window
  // before the exact rest angles are set.
  if (std::abs(dx) < kSnap && std::abs(dy) < kSnap) {
    m_IsBackToNormal = true;
    t.SetLocalEulerAngles(m_OrignAngle);
    // A burst ends only once the view has settled; after that the next shots count as first shots
    // again in Shake.
    if (Shoot* gun = m_shoot.get(); gun && gun->m_shootCount > 3) gun->m_shootCount = 0;
  }
}

void FPSCameraController::ChangeWeapon2() {
  if (Shoot* gun = m_shoot ? m_shoot.get() : GetComponent<Shoot>()) gun->InitByData();
}

// ---- explosion swing ----------------------------------------------------------------

void FPSCameraController::EventExplosionShake(std::int32_t type, glm::vec3 position) {
  // The distance is taken from the rig, not the camera. Without a rig every explosion counts as
  // near.
  if (engine::Object* rig = followTarget.get())
    if (glm::distance(rig->transform().position(), position) > kExplosionRange) return;
  shakeRotate = glm::vec3(0);
  shakeBaseRotate = transform().localEulerAngles();
  m_isExplosion = true;
  if (type == 2) {
    ShakeValue = axeShake;
  } else if (type == 1) {
    ShakeValue = maxShake;
  } else {
    return;
  }
  m_preValue = m_preFactor * ShakeValue;
}

void FPSCameraController::UpdateExplosion() {
  if (!m_isExplosion) return;
  // The swing ends once its width or speed has faded. A type 1 swing starts at 0.75 and shrinks by
  // 0.7 at each turn: 0.525, 0.37, 0.26, then 0.18, which is below 0.25 and ends it at the rest
  // angles.
  if (std::abs(ShakeValue) < 0.25f || std::abs(m_preValue) < 0.08f) {
    transform().SetLocalEulerAngles(m_OrignAngle);
    m_isExplosion = false;
    return;
  }
  // Past the peak on one side, width and speed change sign and shrink, so the view heads for a
  // smaller peak on the other side.
  if (shakeRotate.x > 0 && ShakeValue > 0 && shakeRotate.x > ShakeValue) {
    ShakeValue = -std::abs(ShakeValue) * m_ShakeFactor;
    m_preValue = -std::abs(m_preValue) * m_preFactor;
  } else if (shakeRotate.x < 0 && ShakeValue < 0 && shakeRotate.x < ShakeValue) {
    ShakeValue = std::abs(ShakeValue) * m_ShakeFactor;
    m_preValue = std::abs(m_preValue) * m_preFactor;
  }
  // The cap keeps a long frame from leaping past the peak: at a speed of 0.525 a frame adds at
  // most 0.42 degrees. Below 125 frames a second the swing runs slower instead.
  const float dt = std::min(FrameTime(), 0.008f);
  m_limitTime = dt;
  shakeRotate.x += dt * m_preValue * 100;
  if (shakeRotate.x > 300) shakeRotate.x -= 360;
  // Written as base plus offset, not added up, so turns made by other effects since the last frame
  // are replaced.
  transform().SetLocalEulerAngles(shakeRotate + shakeBaseRotate);
}

// ---- sideways shift and tremor -------------------------------------------------------

void FPSCameraController::EventCameraMove(std::int32_t direction) {
  m_moveper_value = glm::vec3(0);
  // The scoped view does not shift; the request is dropped, not kept for later.
  if (m_IsFirst) return;
  m_TargetPosition = direction >= 0 ? m_RightPosition : m_LeftPosition;
  m_IsCameraMove = true;
}

void FPSCameraController::UpdateSideShift() {
  if (!m_IsCameraMove) return;
  engine::Transform& t = transform();
  glm::vec3 p = t.localPosition();
  // Each frame covers a tenth of what is left, whatever the frame time. A shift of 1.17 starts
  // with 0.117 and takes about 30 frames to come within 0.05, where it stops without snapping to
  // the target.
  m_moveper_value = {std::abs(p.x - m_TargetPosition.x) / 10, 0, 0};
  // Toward the target: the shift back to the right-hand place comes home too.
  p += m_TargetPosition.x < p.x ? -m_moveper_value : m_moveper_value;
  t.SetLocalPosition(p);
  if (std::abs(p.x - m_TargetPosition.x) < 0.05f) m_IsCameraMove = false;
}

// Takes the present position as the tremor's base, so a second call during a tremor would make a
// shaken position the base.
void FPSCameraController::BeginDetlaShack() {
  m_IsDeltaShack = true;
  m_deltaPos = glm::vec3(0);
  m_deltaShackOrgPos = transform().localPosition();
  m_deltaOrgRotation = transform().eulerAngles();
}

void FPSCameraController::EndDetlaShack() {
  if (m_IsDeltaShack) {
    m_deltaPos = glm::vec3(0);
    transform().SetLocalPosition(m_deltaShackOrgPos);
  }
  m_IsDeltaShack = false;
}

void FPSCameraController::UpdateTremor() {
  // An offset set through AddDetlaPos during this call shows in the same frame.
  ShockScreenCtrl::Instance().Update();
  if (m_IsDeltaShack) transform().SetLocalPosition(m_deltaShackOrgPos + m_deltaPos);
}

// ---- victory zoom --------------------------------------------------------------------

void FPSCameraController::EventGameSucess() {
  engine::Camera* cam = camera();
  const float f = cam ? cam->fieldOfView : maxFov;
  TimerUtil::In(f >= 30 ? 0.1 : 0.4, TIMER_METHOD(this, GameSucess));
}

void FPSCameraController::GameSucess() {
  engine::Camera* cam = camera();
  if (!cam) return;
  // The step is fixed once from this frame's time. From 15 with frames of 0.02 seconds it is 35 x
  // 0.02 = 0.7, so a second of such frames adds 35, cut off at maxFov.
  StartRoutine(GameSucessBegin((m_VectoryFovBegin - cam->fieldOfView) * FrameTime()));
}

engine::Routine FPSCameraController::GameSucessBegin(float step) {
  for (float t = 0; t < 1; t += FrameTime()) {
    if (engine::Camera* cam = camera()) cam->fieldOfView = std::clamp(cam->fieldOfView + step, minFov, maxFov);
    co_await engine::WaitFrame{};
  }
  engine::Camera* cam = camera();
  // The second half measures its step from where the first half really ended, because the clamp
  // may have stopped it early.
  if (cam) StartRoutine(GameSucessEnd((30 - cam->fieldOfView) * FrameTime()));
}

engine::Routine FPSCameraController::GameSucessEnd(float step) {
  for (float t = 0; t < 1; t += FrameTime()) {
    if (engine::Camera* cam = camera()) cam->fieldOfView = std::clamp(cam->fieldOfView + step, minFov, maxFov);
    co_await engine::WaitFrame{};
  }
}

// ---- kill camera ---------------------------------------------------------------------

void FPSCameraController::EventMessageHandle(std::int32_t type) {
  if (type == 0) EventLastbulletEnd();
}

void FPSCameraController::EventTargetDis(float distance) {
  m_BulletTargetDis = distance;
  // A bullet already at its target has no distance to orbit over.
  if (distance > 0) RotateSpeef = 0.5f / distance;
  EventLastbullet();
}

void FPSCameraController::EventGetClose(float value) {
  if (value == 0) RotateSpeef = 0.5f;
}

void FPSCameraController::HideBooldTxt() {
  engine::Camera* cam = camera();
  if (!cam) return;
  // The mask is saved on the first call only; a second save would store the mask with the layer
  // already off, and the layer would never come back.
  if (!m_cullingHidden) {
    m_savedCullingMask = cam->cullingMask;
    m_cullingHidden = true;
  }
  cam->cullingMask &= ~(1 << kBloodTextLayer);
}

void FPSCameraController::RestoreCulling() {
  if (!m_cullingHidden) return;
  m_cullingHidden = false;
  if (engine::Camera* cam = camera()) cam->cullingMask = m_savedCullingMask;
}

void FPSCameraController::EventLastbullet() {
  if (!m_bulllet) m_bulllet = GlobalEventRegistry::Ask(EventName::GETBULLET);
  engine::Object* bullet = m_bulllet.get();
  // Bullet and camera root are both checked before anything is changed, so a failed start leaves
  // view, time and sound as they were.
  if (!bullet) {
    LogSystem::Logger::LogError("m_bulllet is null");
    return;
  }
  engine::Object* root = bullet->FindDescendant("BulletCameraRoot");
  if (!root) {
    LogSystem::Logger::LogError("m_bulllet is null");
    return;
  }
  m_bullletCameraRoot = root;
  if (engine::Camera* cam = camera()) cam->fieldOfView = kKillFov;
  HideBooldTxt();
  engine::Time::SetTimeScale(0.01);
  AudioMusicManager::PauseAllEffect();
  GlobalEventRegistry::Send(EventName::GIVEUPFIRE);
  RotateSpeef = 0.05f;
  // The angle and the root's rotation are zeroed together. UpdateOrbit writes the angle into that
  // rotation, and a leftover turn would make its first step jump.
  RotateY = 0;
  root->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  object()->SetParent(root, true);
  // The orbit starts only when the ride has arrived. The callback holds a handle because the
  // controller may be gone by then.
  m_bulletLerp.LerpPosition(object(), m_bulletPosiotion, 0.05f, 0.0001f,
                            [self = engine::Handle<FPSCameraController>(this)] {
                              if (FPSCameraController* c = self.get()) c->BeginRotate();
                            });
  GlobalEventRegistry::Send(EventName::ROLEEFFECT, GameDefine::E_EffectType::E_BulletLine);
  RotateDir = transform().localPosition().x >= 0 ? 1 : -1;
}

void FPSCameraController::UpdateOrbit() {
  // The orbit stops just past 6 degrees. RotateSpeef is added per frame: at 0.5 the thirteenth
  // step reaches 6.5 and is the last.
  if (!m_IsLastBullet || std::abs(RotateY) > 6) return;
  RotateY += RotateSpeef * static_cast<float>(RotateDir);
  if (engine::Object* root = m_bullletCameraRoot.get())
    root->transform().SetLocalEulerAngles({0, RotateY, 0});
}

void FPSCameraController::EventLastbulletEnd() {
  // The ride is cancelled before the camera changes parent, as its target is a place relative to
  // the bullet's root.
  m_bulletLerp.CancelLerpPosition();
  engine::Time::SetTimeScale(0.2);
  m_IsLastBullet = false;
  if (engine::Object* rig = m_parentTransform.get()) object()->SetParent(rig, true);
  TimerUtil::In(0.14, TIMER_METHOD(this, EventTimeRecor));
  GlobalEventRegistry::Send(EventName::ROLEEFFECTCLOSE, GameDefine::E_EffectType::E_BulletLine);
}

void FPSCameraController::EventTimeRecor() {
  // The camera goes to the place of the last chosen side, not to the rest position, so a shift
  // made before the kill view still holds.
  transform().SetLocalPosition(m_TargetPosition);
  transform().SetLocalEulerAngles(m_OrignAngle);
  engine::Time::SetTimeScale(1);
  RestoreCulling();
}
