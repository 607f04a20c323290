#pragma once
// Scripted camera moments and screen shakes of a battle: table-driven camera
// actions (a second camera that moves, turns and zooms toward a marker
// "Cam_" + number), camera clips on an orbiting rig, the feature look-at,
// the tutorial close-up, and the screen-shake controller that feeds the
// battle camera's tremor from the animated shake objects of
// "Camera/CameraEffect".
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "combat/services/battle_services.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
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

// A camera clip played headless: a resource whose "clip" member lists
// "positions" and "eulers" (local keys, spread evenly over "length" seconds).
class CameraClipPlayer : public engine::Component {
 public:
  struct Clip {
    float length = 0;
    std::vector<glm::vec3> positions, eulers;
  };
  // Loads the clip of a resource path; false when it has none.
  bool AddClip(const std::string& path, const std::string& name);
  void RemoveClip(const std::string& name);
  void Play(const std::string& name);
  void Stop();
  bool isPlaying() const { return !playing_.empty(); }
  bool HasClip(const std::string& name) const { return clips_.count(name) > 0; }
  void Update() override;

 private:
  std::map<std::string, Clip> clips_;
  std::string playing_;
  float time_ = 0;
};

// The rig of a camera clip ("Camera/CameraAnimationRoot"): plays the clip on
// its child "CloseCamera" and, once it has finished, opens the battle screen
// and removes itself.
class OrbitCamera : public engine::Component {
 public:
  void Awake() override;
  void Update() override;
  void PlayAni(const std::string& clip);
  void StopAni();

  engine::Handle<CameraClipPlayer> m_curAnim;
  engine::Handle<engine::Object> m_cameraRoot;
  engine::Handle<engine::Camera> m_camera;
  std::string m_name;
  bool m_IsPlay = false;
};

// The look-at of a feature: the main camera swings toward a point and zooms
// in, and back on CAMERA_FEATURE_END; then the component removes itself.
class CameraFeatureCtl : public engine::Component {
 public:
  enum class RoteType : std::int32_t { None = 0, RotTo = 1, Wait = 2, RotFrom = 3 };
  void Awake() override;
  void LateUpdate() override;
  void Begin(glm::vec3 point);
  void End() { rotate = RoteType::RotFrom; }

  float m_hoffset = 3, m_rSpeed = 5, m_fovSpeed = 1, m_Aspeed = 5, m_fovTo = 20, m_fovFrom = 45;
  glm::quat m_tarRot{1, 0, 0, 0};
  engine::Handle<engine::Camera> m_mainCam;
  glm::vec3 m_localEuler{0};
  RoteType rotate = RoteType::None;

 private:
  engine::Subscriptions m_subscriptions;
};

// The tutorial close-up of an object, on the close-up rig (child "Camera").
class CloseUpManager : public engine::Component {
 public:
  // What the close-up asks of the layers above combat; none installed:
  // nothing happens and the player counts as standing.
  struct Hooks {
    static Hooks& Instance();
    std::function<void(bool)> showLuckBagUi;
    std::function<bool()> isCrouched;
  };
  static constexpr float kWide = 60, kNarrow = 15;

  void Awake() override;
  void FixedUpdate() override;
  void StartCloseUp(engine::Object* target);
  // Zooming in, holding or zooming out.
  bool Running() const { return m_isStartCloseUp || m_isEndCloseUp || m_holding; }
  // Switches the close-up camera off and puts the rig and the camera back
  // where they stood before the close-up; done when the close-up ends.
  void PutCameraBack();

  engine::Handle<engine::Camera> m_mainCamera, m_closeUpCamera;
  engine::Handle<engine::Object> m_sceneUI, m_closeUpObject;
  float m_updateTime = 0;
  bool m_isStartCloseUp = false;
  bool m_isEndCloseUp = false;

 private:
  bool m_holding = false;  // between the zoom-in and the zoom-out
  bool m_moved = false;    // the rest pose below is held
  glm::vec3 m_restPosition{0};
  glm::quat m_restRotation{1, 0, 0, 0};
  void ShowWord(bool show);
  void BeginZoomOut();
  void Finish();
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
  // Plays a camera clip on a new animation rig at the transform's place.
  void PlayCamAnimation(const std::string& clip, engine::Object* at);
  void StopCamAnimation();

  engine::Handle<engine::Object> m_cameraObj;
  engine::Handle<engine::Camera> m_curCamera;
  engine::Handle<CameraAction> m_cameraAction;
  engine::Handle<engine::Object> m_CameraAnimationRoot;
};
