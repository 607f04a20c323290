#pragma once
// Scripted camera moments and screen shakes of a battle: table-driven camera
// actions (a second camera that moves, turns and zooms toward a marker
// "Cam_" + number), and the screen-shake controller that feeds the battle
// camera's tremor from the animated shake objects of "Camera/CameraEffect".
#include <array>
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "combat/services/battle_services.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/render/render.h"

class FPSCameraController;
namespace engine::canvas {
class Image;
}

// The animation of one shake object: while active it moves its object's
// local position along a decaying wave, restarting whenever it is enabled;
// at rest after `duration` seconds. Fields "amplitude" (x, y, z),
// "frequency" (waves per second), "duration".
class CameraShakeClip : public engine::Component {
 public:
  glm::vec3 amplitude{0.05f, 0.05f, 0};
  float frequency = 12;
  float duration = 2.5f;
  void Reflect(engine::Fields& f) override;
  void OnEnable() override;
  void Update() override;

 private:
  float time_ = 0;
};

// ShockScreenCtrl: up to three running shakes by type (0 big, 1 middle,
// 2 small); a smaller type wins over a larger one that runs.
class ShockScreenCtrl final : public combat::ShockScreen {
 public:
  enum class eShockState : std::int32_t { eNone = 0, eReady = 1, eStart = 2 };
  struct ShockData {
    std::uint32_t id = 0;
    double beginTime = 0;
    double lastTime = 2.5;
    eShockState state = eShockState::eNone;
    engine::Handle<engine::Object> shakeObject;
    std::string strShockName;
  };
  static constexpr const char* kTemplatesPath = "Camera/CameraEffect";

  static ShockScreenCtrl& Instance();
  ~ShockScreenCtrl() override;

  void AddShock(std::int32_t id, std::int32_t type) override;
  void RemoveShock(std::int32_t id) override;
  // Advances the shakes and passes the shake object's local position to the battle camera.
  void Update();

  // Finds "Main Camera" and its effect object (made from the template when missing); null without a camera.
  engine::Object* CameraObject();

  engine::Handle<engine::Object> m_cameraObject, m_effectObject, m_shakeObject;
  engine::Handle<FPSCameraController> m_tpcm;
  std::array<const char*, 3> m_fileNameGrp{"BigShake", "MidShake", "SmallShake"};
  std::int32_t m_index = -1;
  std::array<ShockData, 3> m_shock{};
  bool m_bRefreshShock = false;

 private:
  void Shock(std::int32_t type);
  void FinishShock(std::int32_t type);
};

// One row of table CameraConfig ("Cam_" + action id).
struct CameraConfigRow {
  std::int32_t m_ID = -1;
  std::int32_t m_Enable = -1, m_targetObj = 0, m_moveType = 0, m_ChangeType = 0, m_rotateType = 0;
  float m_moveSpeed = 0, m_moveDelay = 0, m_TargetFOV = 0, m_ChangeTime = 0, m_ChangeDelay = 0;
  float m_rotateSpeed = 0, m_rotateDelay = 0, m_FadeIn = -1, m_FadeOut = -1, m_disenableTime = 0;
  // The row of the action id; Enable -1 when the row is missing.
  static CameraConfigRow Load(std::int32_t id);
};

// The camera action on the action camera's object.
class CameraAction : public engine::Component, public CameraConfigRow {
 public:
  void Awake() override;

  void InitCamera(std::int32_t id);
  void LoadCameraConfig(std::int32_t id);
  void PlayAction();
  void Disablecamera();
  // Fades of the fade image toward alpha 1 and 0 (one tenth per frame).
  void CameraFadeIn();
  void CameraFadeOut();

  engine::Camera* actionCamera() const { return m_camera.get(); }

  engine::Handle<engine::Object> m_TarObject;
  engine::Handle<engine::Camera> m_camera;
  engine::Handle<engine::canvas::Image> m_backImage;
  glm::vec4 m_color{1, 1, 1, 1};
  float m_curFadeAlpha = 0;
  int m_FadeDir = 0;
  bool m_AcmeraAcionOver = true;

 private:
  void Move();
  void Rotate();
  void ChangeFov();
  engine::Routine MoveRoutine();
  engine::Routine RotateRoutine();
  engine::Routine FadeRoutine(int dir, float target);
  engine::RoutineHandle m_rotating, m_fading;
};

// The camera actions of a battle (one per context).
class CameraManager {
 public:
  static constexpr const char* kConfigCamera = "actor/common/ConfigCamera";
  static CameraManager& Instance();

  // Sets up the action camera for row id: made once from the template when
  // no camera is given, else the given camera's object gets the action.
  void CreateCamera(std::int32_t id, engine::Camera* camera = nullptr);
  void playCameraAction();
  bool GetActionIsOver() const;

  engine::Handle<engine::Object> m_cameraObj;
  engine::Handle<engine::Camera> m_curCamera;
  engine::Handle<CameraAction> m_cameraAction;
  engine::Handle<engine::Object> m_CameraAnimationRoot;
};
