#include "combat/camera/camera_effects.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "combat/camera/camera_root_controller.h"
#include "combat/camera/camera_util.h"
#include "combat/camera/fps_camera_controller.h"
#include "combat/player/rotation.h"
#include "config/config_manager.h"
#include "engine/canvas_ui.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/systems.h"
#include "engine/world.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "profile/player_data_manager.h"

using combat::camera::FrameTime;
using combat::camera::MainCamera;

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

// ---- camera clips ------------------------------------------------------------------

bool CameraClipPlayer::AddClip(const std::string& path, const std::string& name) {
  const engine::Value* description = engine::World::Get().scenes().LoadTemplate(path);
  if (!description || !description->has("clip")) return false;
  const engine::Value& c = (*description)["clip"];
  Clip clip;
  clip.length = static_cast<float>(c["length"].asDouble(0));
  auto keys = [](const engine::Value& list, std::vector<glm::vec3>& out) {
    for (const engine::Value& k : list.asArray())
      if (k.asArray().size() == 3)
        out.emplace_back(k.asArray()[0].asDouble(), k.asArray()[1].asDouble(), k.asArray()[2].asDouble());
  };
  keys(c["positions"], clip.positions);
  keys(c["eulers"], clip.eulers);
  clips_[name] = std::move(clip);
  return true;
}

void CameraClipPlayer::RemoveClip(const std::string& name) {
  if (playing_ == name) Stop();
  clips_.erase(name);
}

void CameraClipPlayer::Play(const std::string& name) {
  if (!clips_.count(name)) return;
  playing_ = name;
  time_ = 0;
}

void CameraClipPlayer::Stop() { playing_.clear(); }

void CameraClipPlayer::Update() {
  auto it = clips_.find(playing_);
  if (it == clips_.end()) return;
  const Clip& clip = it->second;
  time_ += FrameTime();
  const float t = clip.length > 0 ? std::min(time_ / clip.length, 1.0f) : 1.0f;
  auto sample = [t](const std::vector<glm::vec3>& keys) {
    if (keys.size() == 1) return keys[0];
    const float at = t * static_cast<float>(keys.size() - 1);
    const size_t i = std::min(static_cast<size_t>(at), keys.size() - 2);
    return glm::mix(keys[i], keys[i + 1], at - static_cast<float>(i));
  };
  if (!clip.positions.empty()) transform().SetLocalPosition(sample(clip.positions));
  if (!clip.eulers.empty()) transform().SetLocalEulerAngles(sample(clip.eulers));
  if (t >= 1) playing_.clear();
}

void OrbitCamera::Awake() {
  m_cameraRoot = object()->FindChild("CloseCamera");
  if (engine::Object* root = m_cameraRoot.get()) m_camera = root->GetComponent<engine::Camera>();
}

void OrbitCamera::PlayAni(const std::string& clip) {
  engine::Object* root = m_cameraRoot.get();
  if (!root) return;
  CameraClipPlayer* player = root->GetComponent<CameraClipPlayer>();
  if (!player) player = root->AddComponent<CameraClipPlayer>();
  m_curAnim = player;
  if (player->isPlaying()) player->Stop();
  if (!player->AddClip(clip, clip)) {
    LogSystem::Logger::LogWarning("camera clip not found: " + clip);
    return;
  }
  root->transform().SetPosition({0.73f, 1.77f, -4.26f});
  root->transform().SetEulerAngles(glm::vec3(0));
  player->SetEnabled(true);
  player->Play(clip);
  m_name = clip;
  m_IsPlay = true;
}

void OrbitCamera::StopAni() {
  if (CameraClipPlayer* player = m_curAnim.get()) player->RemoveClip(m_name);
  m_IsPlay = false;
  m_name.clear();
}

void OrbitCamera::Update() {
  CameraClipPlayer* player = m_curAnim.get();
  if (!m_IsPlay || !player || player->isPlaying()) return;
  StopAni();
  auto proxy = std::make_shared<ProxyData>();
  proxy->mainIndex = 1;
  GUIManager::Call(UINames::BATTLE_UI, true, proxy);
  if (combat::EnemyRoster* roster = combat::AimTargets::Instance().roster) roster->EndBossShow();
  engine::Object::Destroy(object());
}

void CameraManager::PlayCamAnimation(const std::string& clip, engine::Object* at) {
  if (engine::Object* old = m_CameraAnimationRoot.get()) engine::Object::Destroy(old);
  const glm::vec3 position = at ? at->transform().position() : glm::vec3(0);
  const glm::quat rotation = at ? at->transform().rotation() : glm::quat(1, 0, 0, 0);
  m_CameraAnimationRoot = engine::Resources::Instantiate("Camera/CameraAnimationRoot", position, rotation);
  engine::Object* rig = m_CameraAnimationRoot.get();
  OrbitCamera* orbit = rig ? rig->GetComponent<OrbitCamera>() : nullptr;
  if (!orbit && rig) orbit = rig->AddComponent<OrbitCamera>();
  if (orbit) orbit->PlayAni(clip);
}

void CameraManager::StopCamAnimation() {
  if (engine::Object* rig = m_CameraAnimationRoot.get())
    if (auto* orbit = rig->GetComponent<OrbitCamera>()) orbit->StopAni();
}

// ---- feature look-at ---------------------------------------------------------------

void CameraFeatureCtl::Awake() {
  engine::Camera* cam = GetComponent<engine::Camera>();
  if (!cam) cam = MainCamera();
  m_mainCam = cam;
  if (cam) m_localEuler = cam->transform().localEulerAngles();
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::CAMERA_FEATURE_BEGIN, this, &CameraFeatureCtl::Begin);
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::CAMERA_FEATURE_END, this, &CameraFeatureCtl::End);
}

void CameraFeatureCtl::Begin(glm::vec3 point) {
  engine::Camera* cam = m_mainCam.get();
  if (!cam) return;
  m_tarRot = combat::LookRotation(point + glm::vec3(0, m_hoffset, 0) - cam->transform().position());
  rotate = RoteType::RotTo;
}

void CameraFeatureCtl::LateUpdate() {
  engine::Camera* cam = m_mainCam.get();
  if (!cam) return;
  const float dt = FrameTime();
  engine::Transform& t = cam->transform();
  if (rotate == RoteType::RotTo) {
    const bool turned = combat::AngleBetween(t.rotation(), m_tarRot) <= 0.1f;
    t.SetRotation(turned ? m_tarRot : glm::slerp(t.rotation(), m_tarRot, std::min(m_rSpeed * dt, 1.0f)));
    const bool zoomed = std::abs(cam->fieldOfView - m_fovTo) <= 0.1f;
    if (!zoomed) {
      m_fovSpeed += m_Aspeed * dt;
      cam->fieldOfView = glm::mix(cam->fieldOfView, m_fovTo, std::min(m_fovSpeed * dt, 1.0f));
    } else {
      cam->fieldOfView = m_fovTo;
    }
    if (turned && zoomed) rotate = RoteType::Wait;
  } else if (rotate == RoteType::RotFrom) {
    t.SetLocalEulerAngles(m_localEuler);
    cam->fieldOfView = m_fovFrom;
    rotate = RoteType::None;
    engine::Object::DestroyComponent(this);
  }
}

// ---- tutorial close-up -------------------------------------------------------------

CloseUpManager::Hooks& CloseUpManager::Hooks::Instance() { return engine::Slot<Hooks>(); }

void CloseUpManager::Awake() {
  m_mainCamera = MainCamera();
  if (engine::Object* c = object()->FindChild("Camera")) m_closeUpCamera = c->GetComponent<engine::Camera>();
  m_sceneUI = engine::Object::FindByName("sceneUI");
}

void CloseUpManager::StartCloseUp(engine::Object* target) {
  GlobalEventRegistry::Send(EventName::GIVEUPFIRE);
  m_closeUpObject = target;
  if (!m_moved) {
    m_moved = true;
    m_restPosition = transform().position();
    if (engine::Camera* cam = m_closeUpCamera.get()) m_restRotation = cam->transform().localRotation();
  }
  if (engine::Object* player = engine::Object::FindByName("Player"))
    transform().SetPosition(player->transform().position() + glm::vec3(0, 2, 0));
  if (engine::Camera* cam = m_closeUpCamera.get()) {
    if (target) cam->transform().LookAt(target->transform().position());
    engine::Transform& t = cam->transform();
    t.SetLocalRotation(t.localRotation() * glm::angleAxis(glm::radians(-4.0f), glm::vec3(1, 0, 0)));
    cam->SetEnabled(true);
  }
  if (engine::Object* ui = m_sceneUI.get()) ui->SetActive(false);
  if (const auto& show = Hooks::Instance().showLuckBagUi) show(false);
  engine::Time::SetTimeScale(0.8);
  m_isStartCloseUp = true;
  m_isEndCloseUp = false;
  m_updateTime = 0;
}

void CloseUpManager::PutCameraBack() {
  engine::Camera* cam = m_closeUpCamera.get();
  if (cam) cam->SetEnabled(false);
  if (!m_moved) return;
  m_moved = false;
  transform().SetPosition(m_restPosition);
  if (cam) cam->transform().SetLocalRotation(m_restRotation);
}

void CloseUpManager::ShowWord(bool show) {
  engine::Object* text = engine::Object::FindByName("closeUpCanvas");
  text = text ? text->Find("closeUpText") : nullptr;
  if (!text) return;
  if (show) {
    const std::string step = std::to_string(combat::Services::Instance().guideStep);
    const std::string word =
        config::ConfigManager::GetCsvData("guide").getById(step, "camera_word").value_or("-1");
    if (word != "-1")
      if (auto* label = text->GetComponent<engine::canvas::Text>()) label->text = word;
  }
  text->SetActive(show);
}

void CloseUpManager::BeginZoomOut() {
  ShowWord(false);
  m_updateTime = 0;
  m_holding = false;
  m_isEndCloseUp = true;
}

void CloseUpManager::FixedUpdate() {
  engine::Camera* cam = m_closeUpCamera.get();
  if (!cam || (!m_isStartCloseUp && !m_isEndCloseUp)) return;
  m_updateTime += static_cast<float>(engine::Time::fixedDeltaTime());
  const float t = std::min(2 * m_updateTime, 1.0f);
  if (m_isStartCloseUp) {
    cam->fieldOfView = glm::mix(kWide, kNarrow, t);
    if (t < 1) return;
    ShowWord(true);
    m_isStartCloseUp = false;
    m_holding = true;
    TimerUtil::In(1.5, TIMER_METHOD(this, BeginZoomOut));
    return;
  }
  cam->fieldOfView = glm::mix(kNarrow, kWide, t);
  if (t >= 1) Finish();
}

void CloseUpManager::Finish() {
  m_isEndCloseUp = false;
  PutCameraBack();
  // The close-up slowed the game down; the battle goes on at full speed.
  engine::Time::SetTimeScale(1);
  PlayerDataManager::GetInstance().m_gameState = GameDefine::E_GameState::E_GamePlay;
  if (engine::Object* ui = m_sceneUI.get()) ui->SetActive(true);
  if (const auto& show = Hooks::Instance().showLuckBagUi) show(true);
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, 23);
  GlobalEventRegistry::Send(EventText::GUIDE_START, 42);
  const auto& crouched = Hooks::Instance().isCrouched;
  if (!crouched || !crouched()) GlobalEventRegistry::Send(EventName::CROUCH, true);
}
