#pragma once
// The drag-rotated previews of the older canvas menus: the hero (idle and aim
// states, a zoom pose, next and previous hero) and the gun, their drag
// surfaces, and the field-of-view zoom of the hero preview camera.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/object.h"
#include "engine/pointer.h"

namespace engine {
class Animator;
}

// The hero preview. Field "players": the child hero models by character id.
// Drags turn it one degree per pixel about its own up axis.
class UIPlayerController : public engine::Component {
 public:
  static constexpr const char* kState = "State";
  static constexpr std::int32_t m_state_Idle = 0;
  static constexpr std::int32_t m_state_Aim = 1;

  void Reflect(engine::Fields& f) override { f.Field("players", players); }
  void Awake() override;
  void OnEnable() override;

  void InitPlayerModelInfo();
  // Toggles idle and aim; back to idle the hero faces the viewer again.
  void ChangeUIPlayerState();
  void ChangeUIPlayerState(std::int32_t id);
  void ChangePreCharacter();
  void ChangeNextCharacter();
  // Always builds the main gun anew into the shown hero's hand.
  void ChangeUIPlayerWeapon();
  // Tweens to the zoom pose (0.5 s move and scale, 1 s turn) and back.
  void ChangePlayerModel();
  void ResetPlayerModel();

  void OnBeginDrag(glm::vec2 pointer);
  void OnDrag(glm::vec2 pointer);
  void OnEndDrag(glm::vec2 pointer);
  void OnDrop(glm::vec2 pointer);

  std::vector<engine::Object*> PlayerList() const;
  engine::Object* gun() const { return m_gun.get(); }
  engine::Object* placeholder() const { return m_UIplayerGun.get(); }
  engine::Animator* animator() const;

  std::vector<std::string> players;
  std::int32_t m_playerIndex = 0;
  glm::vec2 m_lastpoint{0, 0};
  glm::vec3 m_rotation{0, 0, 0};
  glm::vec3 m_initPos{0, 0, 0};
  glm::vec3 m_initScale{1, 1, 1};
  glm::vec3 m_targetPos{-230, -380, 690};
  glm::vec3 m_targetScale{335, 335, 335};

 private:
  void ShowOnly(std::int32_t index);
  // Shows hero `index` aiming, with the main gun, and stores the choice.
  void SwitchTo(std::int32_t index);
  void MoveTo(const glm::vec3& position, const glm::vec3& scale);
  engine::Handle<engine::Object> m_UIplayerGun;
  engine::Handle<engine::Object> m_gun;
  engine::Handle<engine::Object> m_animatorObject;
  engine::Subscriptions m_subscriptions;
  engine::Subscriptions m_onEnabled;
};

// The drag surface of the hero preview: forwards drags and drops to the
// controller that answers "GetUIPlayer" (looked up again while none has). A
// finger down on its element begins a drag, each move drags, and the lift
// ends it, dropping first when the finger is still over the surface.
class DrogController : public engine::Component, public engine::PointerHandler {
 public:
  void OnEnable() override { controller(); }
  void OnPointerDown(const engine::PointerEvent& e) override { OnBeginDrag(e.position); }
  void OnPointerMove(const engine::PointerEvent& e) override { OnDrag(e.position); }
  void OnPointerUp(const engine::PointerEvent& e) override;
  void OnBeginDrag(glm::vec2 pointer);
  void OnDrag(glm::vec2 pointer);
  void OnEndDrag(glm::vec2 pointer);
  void OnDrop(glm::vec2 pointer);
  void OnClick() {}
  UIPlayerController* controller();

 private:
  engine::Handle<UIPlayerController> m_controller;
};

class UIWeaponController : public engine::Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // A uniform scale by the weapon index the weapon records show: 0, 3 and 17
  // -> 9; 1, 2 and 4 -> 8; 5 -> 7; 6, 7 and 8 -> 5; others keep the scale.
  void SetUiWeaponScale();
  static float ScaleOfIndex(std::int32_t index);

  // Pointer callbacks (screen positions in pixels): one degree per pixel.
  void OnBeginDrag(glm::vec2 pointer);
  void OnDrag(glm::vec2 pointer);
  void OnEndDrag(glm::vec2 pointer);

  glm::vec2 m_lastpoint{0, 0};
  glm::vec3 m_rotation{0, 0, 0};
  bool m_isAutoRotate = true;

 private:
  engine::Subscriptions m_subscriptions;
};

// The drag surface of the gun preview: forwards drags to the controller that
// answers "GetUIWeapon" (looked up again while none has answered); fingers on
// its element drag as on the hero's surface, without the drop.
class DrogWeaponController : public engine::Component, public engine::PointerHandler {
 public:
  void OnEnable() override;
  void OnPointerDown(const engine::PointerEvent& e) override { OnBeginDrag(e.position); }
  void OnPointerMove(const engine::PointerEvent& e) override { OnDrag(e.position); }
  void OnPointerUp(const engine::PointerEvent& e) override { OnEndDrag(e.position); }
  void OnBeginDrag(glm::vec2 pointer);
  void OnDrag(glm::vec2 pointer);
  void OnEndDrag(glm::vec2 pointer);
  UIWeaponController* controller();

 private:
  engine::Handle<UIWeaponController> m_controller;
};

// Zooms the camera on the same object between m_minfov and m_maxfov.
class UIPlayercameracontroller : public engine::Component {
 public:
  void Awake() override;
  void Update() override;
  // True zooms in: over 0.5 s the field of view moves by the whole range,
  // clamped to [m_minfov, m_maxfov].
  void MoveFov(bool zoomIn);

  float m_maxfov = 50;
  float m_minfov = 40;

 private:
  engine::Subscriptions m_subscriptions;
  float m_speed = 0;     // degrees per second of the running zoom
  float m_zoomLeft = 0;  // seconds left of it
};
