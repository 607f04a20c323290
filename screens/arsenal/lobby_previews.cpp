#include "screens/arsenal/lobby_previews.h"

#include <algorithm>

#include "engine/render/render.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"

namespace {
float FrameTime() { return static_cast<float>(engine::World::Get().deltaTime()); }
}  // namespace

void UIWeaponController::Awake() {
  m_rotation = {0, 0, 0};
  glm::vec3 p = transform().localPosition();
  p.x = -12;
  transform().SetLocalPosition(p);
}

void UIWeaponController::OnEnable() {
  if (m_listening) return;
  m_listening = true;
  GlobalEventRegistry::Register(EventText::GetUIWeapon, EventOwner(this), "GetUIWeapon",
                                [this] { return engine::Handle<engine::Object>(object()); });
}

void UIWeaponController::OnDisable() {
  if (!m_listening) return;
  m_listening = false;
  GlobalEventRegistry::Unregister(EventText::GetUIWeapon, EventOwner(this), MethodTag("GetUIWeapon"));
}

void UIWeaponController::Update() {
  if (!m_isAutoRotate) return;
  // One radian per second about the local up axis.
  const float radians = FrameTime();
  transform().SetLocalRotation(transform().localRotation() * glm::angleAxis(radians, glm::vec3(0, 1, 0)));
}

void UIWeaponController::OnBeginDrag(glm::vec2 pointer) {
  m_lastpoint = pointer;
  m_isAutoRotate = false;
}

void UIWeaponController::OnDrag(glm::vec2 pointer) {
  m_isAutoRotate = false;
  m_rotation.z = m_lastpoint.x - pointer.x;
  transform().SetLocalRotation(transform().localRotation() * engine::Transform::FromEuler(m_rotation));
  m_lastpoint.x = pointer.x;
}

void UIWeaponController::OnEndDrag(glm::vec2) { m_isAutoRotate = true; }

UIWeaponController* DrogWeaponController::controller() {
  if (!m_controller.get()) {
    engine::Handle<engine::Object> answered = GlobalEventRegistry::Ask(EventText::GetUIWeapon);
    if (answered.get()) m_controller = answered->GetComponent<UIWeaponController>();
  }
  return m_controller.get();
}

void DrogWeaponController::OnEnable() {
  if (auto* c = controller()) c->transform().SetEulerAngles({270, 96, 0});
}

void DrogWeaponController::OnBeginDrag(glm::vec2 pointer) {
  if (auto* c = controller()) c->OnBeginDrag(pointer);
}
void DrogWeaponController::OnDrag(glm::vec2 pointer) {
  if (auto* c = controller()) c->OnDrag(pointer);
}
void DrogWeaponController::OnEndDrag(glm::vec2 pointer) {
  if (auto* c = controller()) c->OnEndDrag(pointer);
}

void UIPlayercameracontroller::Awake() {
  m_listening = true;
  GlobalEventRegistry::Register(EventText::UICameraMoveFov, EventOwner(this), "MoveFov",
                                [this](bool in) { MoveFov(in); });
}

void UIPlayercameracontroller::OnDestroy() {
  if (!m_listening) return;
  m_listening = false;
  GlobalEventRegistry::Unregister(EventText::UICameraMoveFov, EventOwner(this), MethodTag("MoveFov"));
}

void UIPlayercameracontroller::MoveFov(bool zoomIn) {
  const float range = m_maxfov - m_minfov;
  m_speed = zoomIn ? -range : range;
  m_zoomLeft = 0.5f;
}

void UIPlayercameracontroller::Update() {
  if (m_zoomLeft <= 0) return;
  auto* camera = GetComponent<engine::Camera>();
  if (camera == nullptr) return;
  const float dt = std::min(FrameTime(), m_zoomLeft);
  m_zoomLeft -= dt;
  camera->fieldOfView = std::clamp(camera->fieldOfView + m_speed * dt / 0.5f, m_minfov, m_maxfov);
}
