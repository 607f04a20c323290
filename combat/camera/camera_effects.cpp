#include "combat/camera/camera_effects.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "combat/camera/fps_camera_controller.h"
#include "combat/player/rotation.h"
#include "config/config_manager.h"
#include "engine/canvas_ui.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/systems.h"
#include "engine/world.h"
#include "framework/core/logger.h"
#include "framework/time/timer_util.h"

namespace {

float FrameTime() { return static_cast<float>(engine::Time::deltaTime()); }

engine::Camera* MainCamera() {
  engine::Object* o = engine::Object::FindByName("Main Camera");
  return o ? o->GetComponent<engine::Camera>() : nullptr;
}

}  // namespace

// ---- shake objects -----------------------------------------------------------------

void CameraShakeClip::Reflect(engine::Fields& f) {
  f.Field("amplitude", amplitude);
  f.Field("frequency", frequency);
  f.Field("duration", duration);
}

void CameraShakeClip::OnEnable() {
  time_ = 0;
  transform().SetLocalPosition(glm::vec3(0));
}

void CameraShakeClip::Update() {
  time_ += FrameTime();
  if (time_ >= duration || duration <= 0) {
    transform().SetLocalPosition(glm::vec3(0));
    return;
  }
  const float fade = 1 - time_ / duration;
  transform().SetLocalPosition(amplitude * (std::sin(6.2831853f * frequency * time_) * fade));
}

// ---- ShockScreenCtrl ---------------------------------------------------------------

ShockScreenCtrl& ShockScreenCtrl::Instance() { return engine::Slot<ShockScreenCtrl>(); }

ShockScreenCtrl::~ShockScreenCtrl() {
  if (auto* services = engine::FindInContext<combat::Services>(); services && services->shock == this)
    services->shock = nullptr;
}

engine::Object* ShockScreenCtrl::CameraObject() {
  if (engine::Object* cam = m_cameraObject.get(); cam && m_effectObject) return cam;
  engine::Object* cam = engine::Object::FindByName("Main Camera");
  if (!cam) return nullptr;
  m_cameraObject = cam;
  engine::Object* effect = cam->FindChild("CameraEffect");
  if (!effect) {
    effect = engine::Resources::Instantiate(kTemplatesPath, cam);
    if (effect) effect->SetName("CameraEffect");
  }
  m_effectObject = effect;
  m_tpcm = cam->GetComponent<FPSCameraController>();
  for (size_t i = 0; i < m_shock.size(); ++i) {
    ShockData& s = m_shock[i];
    s.state = eShockState::eNone;
    s.strShockName = m_fileNameGrp[i];
    s.shakeObject = effect ? effect->FindChild(s.strShockName) : nullptr;
  }
  return cam;
}

void ShockScreenCtrl::AddShock(std::int32_t id, std::int32_t type) {
  if (type < 0 || type >= static_cast<std::int32_t>(m_shock.size()) || !CameraObject()) return;
  ShockData& s = m_shock[static_cast<size_t>(type)];
  s.id = static_cast<std::uint32_t>(id);
  s.beginTime = engine::Time::time();
  s.state = eShockState::eStart;
  if (m_index < 0 || type <= m_index) m_bRefreshShock = true;
}

void ShockScreenCtrl::Update() {
  if (!m_cameraObject) return;
  const double now = engine::Time::time();
  for (size_t i = 0; i < m_shock.size(); ++i) {
    const ShockData& s = m_shock[i];
    if (s.state != eShockState::eStart) continue;
    if (now <= s.beginTime + s.lastTime) {
      if (m_bRefreshShock) Shock(static_cast<std::int32_t>(i));
    } else {
      FinishShock(static_cast<std::int32_t>(i));
    }
  }
  if (engine::Object* shake = m_shakeObject.get())
    if (FPSCameraController* cam = m_tpcm.get()) cam->AddDetlaPos(shake->transform().localPosition());
}

void ShockScreenCtrl::Shock(std::int32_t type) {
  if (m_index < 0 || !m_shakeObject || type <= m_index) {
    m_index = type;
    m_shakeObject = m_shock[static_cast<size_t>(type)].shakeObject;
    if (engine::Object* o = m_shakeObject.get()) {
      o->SetActive(false);
      o->SetActive(true);
    }
  }
  m_bRefreshShock = false;
}

void ShockScreenCtrl::FinishShock(std::int32_t type) {
  if (m_index < 0 || type <= m_index) m_bRefreshShock = true;
  if (type == m_index) {
    if (engine::Object* o = m_shakeObject.get()) o->SetActive(false);
    m_index = -1;
    m_shakeObject.reset();
  }
  m_shock[static_cast<size_t>(type)].state = eShockState::eNone;
}

void ShockScreenCtrl::RemoveShock(std::int32_t id) {
  for (size_t i = 0; i < m_shock.size(); ++i)
    if (m_shock[i].state == eShockState::eStart && m_shock[i].id == static_cast<std::uint32_t>(id)) {
      FinishShock(static_cast<std::int32_t>(i));
      break;
    }
  if (FPSCameraController* cam = m_tpcm.get()) cam->EndDetlaShack();
}

// ---- camera actions ----------------------------------------------------------------

CameraConfigRow CameraConfigRow::Load(std::int32_t id) {
  CameraConfigRow row;
  row.m_ID = id;
  auto& table = config::ConfigManager::GetCsvData("CameraConfig");
  const std::string key = "Cam_" + std::to_string(id);
  auto i = [&](const char* c) { return static_cast<std::int32_t>(table.getIntById(key, c)); };
  auto f = [&](const char* c) { return table.getFloatById(key, c); };
  row.m_Enable = i("Enable");
  row.m_targetObj = i("targetObj");
  row.m_moveSpeed = f("moveSpeed");
  row.m_moveType = i("moveType");
  row.m_moveDelay = f("moveDelay");
  row.m_TargetFOV = f("TargetFOV");
  row.m_ChangeTime = f("ChangeTime");
  row.m_ChangeType = i("ChangeType");
  row.m_ChangeDelay = f("ChangeDelay");
  row.m_rotateType = i("rotateType");
  row.m_rotateSpeed = f("rotateSpeed");
  row.m_rotateDelay = f("rotateDelay");
  row.m_FadeIn = f("FadeIn");
  row.m_FadeOut = f("FadeOut");
  row.m_disenableTime = f("disenableTime");
  return row;
}

void CameraAction::Awake() {
  engine::Camera* cam = GetComponentInChildren<engine::Camera>(true);
  m_camera = cam;
  if (engine::Camera* main = MainCamera(); cam && main && cam != main) {
    cam->transform().SetRotation(main->transform().rotation());
    cam->transform().SetPosition(main->transform().position());
    cam->fieldOfView = main->fieldOfView;
  }
  m_backImage = GetComponentInChildren<engine::canvas::Image>(true);
  m_color = glm::vec4(1, 1, 1, 1);
  if (engine::canvas::Image* image = m_backImage.get()) m_curFadeAlpha = image->color.w;
}

void CameraAction::LoadCameraConfig(std::int32_t id) {
  static_cast<CameraConfigRow&>(*this) = CameraConfigRow::Load(id);
  m_TarObject.reset();
  engine::Camera* main = MainCamera();
  if (m_Enable == 1) {
    m_TarObject = engine::Object::FindByName("Cam_" + std::to_string(m_targetObj));
    if (!m_TarObject) LogSystem::Logger::LogWarning("get Cam_ failed !");
  } else if (m_Enable == 0 && main) {
    if (engine::Camera* cam = m_camera.get()) cam->transform().SetRotation(main->transform().rotation());
    m_TarObject = main->object();
  }
}

void CameraAction::InitCamera(std::int32_t id) {
  LoadCameraConfig(id);
  if (m_Enable == -1) {
    LogSystem::Logger::Log("DisAble !");
    return;
  }
  engine::Camera* cam = m_camera.get();
  if (!cam) return;
  if (m_Enable == 0)
    if (engine::Camera* main = MainCamera()) cam->transform().SetRotation(main->transform().rotation());
  // The view starts from the main camera's field of view (taken at set-up),
  // so that the change of field of view animates toward TargetFOV.
  cam->SetEnabled(false);
  if (m_FadeIn < 0 && m_FadeOut < 0)
    if (engine::canvas::Image* image = m_backImage.get()) image->SetEnabled(false);
}

void CameraAction::PlayAction() {
  if (m_Enable == -1) {
    LogSystem::Logger::LogWarning("DisAble !");
    return;
  }
  if (m_disenableTime > 0) {
    m_AcmeraAcionOver = false;
    TimerUtil::In(m_disenableTime, TIMER_METHOD(this, Disablecamera));
  } else {
    m_AcmeraAcionOver = true;
  }
  if (engine::Camera* cam = m_camera.get()) cam->SetEnabled(true);
  TimerUtil::In(m_moveDelay, TIMER_METHOD(this, Move));
  TimerUtil::In(m_rotateDelay, TIMER_METHOD(this, Rotate));
  TimerUtil::In(m_ChangeDelay, TIMER_METHOD(this, ChangeFov));
}

void CameraAction::Disablecamera() {
  if (engine::Camera* cam = m_camera.get()) cam->SetEnabled(false);
  m_AcmeraAcionOver = true;
}

void CameraAction::Move() {
  engine::Object* target = m_TarObject.get();
  engine::Camera* cam = m_camera.get();
  if (!target || !cam) return;
  if (m_moveType == 2) cam->transform().SetPosition(target->transform().position());
  else if (m_moveType == 1) StartRoutine(MoveRoutine());
}

engine::Routine CameraAction::MoveRoutine() {
  while (true) {
    engine::Object* target = m_TarObject.get();
    engine::Camera* cam = m_camera.get();
    if (!target || !cam) co_return;
    engine::Transform& t = cam->transform();
    const glm::vec3 goal = target->transform().position();
    if (glm::distance(t.position(), goal) <= 0.05f) co_return;
    t.SetPosition(glm::mix(t.position(), goal, std::min(FrameTime() * m_moveSpeed, 1.0f)));
    co_await engine::WaitFrame{};
  }
}

void CameraAction::Rotate() {
  engine::Object* target = m_TarObject.get();
  engine::Camera* cam = m_camera.get();
  if (!target || !cam) return;
  if (m_rotateType == 2) {
    cam->transform().SetEulerAngles(target->transform().eulerAngles());
  } else if (m_rotateType == 1) {
    StopRoutine(m_rotating);
    m_rotating = StartRoutine(RotateRoutine());
  }
}

engine::Routine CameraAction::RotateRoutine() {
  while (true) {
    engine::Object* target = m_TarObject.get();
    engine::Camera* cam = m_camera.get();
    if (!target || !cam) co_return;
    engine::Transform& t = cam->transform();
    const glm::quat goal = target->transform().rotation();
    if (combat::AngleBetween(t.rotation(), goal) <= 1) co_return;
    t.SetRotation(glm::slerp(t.rotation(), goal, std::min(FrameTime() * m_rotateSpeed, 1.0f)));
    co_await engine::WaitFrame{};
  }
}

void CameraAction::ChangeFov() {
  engine::Camera* cam = m_camera.get();
  if (!cam) return;
  if (m_ChangeType == 2) {
    cam->fieldOfView = m_TargetFOV;
  } else if (m_ChangeType == 1 && m_ChangeTime > 0) {
    const float f = cam->fieldOfView;
    const float s = f < m_TargetFOV ? 1.0f : -1.0f;
    const float hi = std::max(f, m_TargetFOV), lo = std::min(f, m_TargetFOV);
    StartRoutine(CameraMoveFov(cam, m_TargetFOV, s * (hi - lo) / m_ChangeTime, m_ChangeTime, lo, hi, 0));
  }
}

void CameraAction::CameraFadeIn() {
  StopRoutine(m_fading);
  m_fading = StartRoutine(FadeRoutine(1, 1));
}

void CameraAction::CameraFadeOut() {
  StopRoutine(m_fading);
  m_fading = StartRoutine(FadeRoutine(-1, 0));
}

// Steps by a tenth each frame until the alpha stands at the target.
engine::Routine CameraAction::FadeRoutine(int dir, float target) {
  m_FadeDir = dir;
  while (m_curFadeAlpha != target) {
    m_curFadeAlpha = std::clamp(m_curFadeAlpha + 0.1f * static_cast<float>(dir), 0.0f, 1.0f);
    if (std::abs(m_curFadeAlpha - target) < 1e-4f) m_curFadeAlpha = target;
    if (engine::canvas::Image* image = m_backImage.get())
      image->color = glm::vec4(m_color.x, m_color.y, m_color.z, m_curFadeAlpha);
    co_await engine::WaitFrame{};
  }
}

// ---- CameraManager -----------------------------------------------------------------

CameraManager& CameraManager::Instance() { return engine::Slot<CameraManager>(); }

void CameraManager::CreateCamera(std::int32_t id, engine::Camera* camera) {
  CameraAction* action = nullptr;
  if (!camera) {
    if (!m_cameraObj) m_cameraObj = engine::Resources::Instantiate(kConfigCamera);
    engine::Object* o = m_cameraObj.get();
    camera = o ? o->GetComponentInChildren<engine::Camera>(true) : nullptr;
    action = o ? o->GetComponentInChildren<CameraAction>(true) : nullptr;
  } else {
    action = camera->object()->GetComponent<CameraAction>();
    if (!action) action = camera->object()->AddComponent<CameraAction>();
  }
  m_curCamera = camera;
  m_cameraAction = action;
  if (!action) {
    LogSystem::Logger::LogError("m_cameraAction is null !!");
    return;
  }
  action->InitCamera(id);
}

void CameraManager::playCameraAction() {
  if (CameraAction* action = m_cameraAction.get()) action->PlayAction();
}

bool CameraManager::GetActionIsOver() const {
  if (CameraAction* action = m_cameraAction.get()) return action->m_AcmeraAcionOver;
  return !m_CameraAnimationRoot;
}
