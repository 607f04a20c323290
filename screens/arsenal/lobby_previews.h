#pragma once
// The drag-rotated gun preview, its drag surface and the field-of-view zoom of
// the hero preview camera.
#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object.h"

class UIWeaponController : public engine::Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Pointer callbacks (screen positions in pixels): one degree per pixel.
  void OnBeginDrag(glm::vec2 pointer);
  void OnDrag(glm::vec2 pointer);
  void OnEndDrag(glm::vec2 pointer);

  glm::vec2 m_lastpoint{0, 0};
  glm::vec3 m_rotation{0, 0, 0};
  bool m_isAutoRotate = true;

 private:
  bool m_listening = false;
};

// The drag surface of the gun preview: forwards drags to the controller that
// answers "GetUIWeapon" (looked up again while none has answered).
class DrogWeaponController : public engine::Component {
 public:
  void OnEnable() override;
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
  void OnDestroy() override;
  void Update() override;
  // True zooms in: over 0.5 s the field of view moves by the whole range,
  // clamped to [m_minfov, m_maxfov].
  void MoveFov(bool zoomIn);

  float m_maxfov = 50;
  float m_minfov = 40;

 private:
  bool m_listening = false;
  float m_speed = 0;     // degrees per second of the running zoom
  float m_zoomLeft = 0;  // seconds left of it
};
