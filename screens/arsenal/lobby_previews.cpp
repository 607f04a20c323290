/*
 * Turns drags and global events into changes of a hero model, a gun model and a camera. The drag
 * surfaces ask the event registry for the preview object, keep a handle to its controller and pass
 * pointer positions on; the controller turns its own transform by the distance from the last
 * position. A change of hero has to show the model first, then find the placeholder gun in its
 * hand, then build the real gun there. Tweens carry the zoom pose, while the gun's spin and the
 * camera zoom advance frame by frame in Update.
 */
#include "screens/arsenal/lobby_previews.h"

#include <algorithm>

#include "combat/player/gun_markers.h"
#include "combat/weapons/weapon_data_manager.h"
#include "engine/anim/animator.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "engine/world.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/save_manager.h"
#include "screens/arsenal/main_model_change.h"

namespace {
float FrameTime() { return static_cast<float>(engine::World::Get().deltaTime()); }

// Turns an object about its own axes by Euler angles in degrees.
void RotateSelf(engine::Transform& t, const glm::vec3& euler) {
  // The new turn is multiplied on the right, so it applies in the object's current local frame on
  // top of the turn it has; on the left it would turn about the parent's axes.
  t.SetLocalRotation(t.localRotation() * engine::Transform::FromEuler(euler));
}
}  // namespace

// ---------------------------------------------------------------- hero preview

std::vector<engine::Object*> UIPlayerController::PlayerList() const {
  // The list gets one entry for each name, even where the lookup yields null, so its indices stay
  // the character ids. Code that uses an entry has to test it first, as ShowOnly does.
  std::vector<engine::Object*> list;
  for (const auto& name : players) list.push_back(object()->FindChild(name));
  return list;
}

engine::Animator* UIPlayerController::animator() const {
  engine::Object* o = m_animatorObject.get();
  return o ? o->GetComponentInChildren<engine::Animator>(true) : nullptr;
}

// With index 1 of three heroes, entries 0 and 2 are switched off and 1 is switched on. An index
// outside the list hides every hero and leaves m_animatorObject null, which the animator and gun
// lookups test for.
void UIPlayerController::ShowOnly(std::int32_t index) {
  const auto list = PlayerList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]) list[i]->SetActive(static_cast<std::int32_t>(i) == index);
  m_playerIndex = index;
  m_animatorObject = index >= 0 && index < static_cast<std::int32_t>(list.size()) ? list[static_cast<size_t>(index)]
                                                                                   : nullptr;
}

void UIPlayerController::Awake() {
  m_rotation = {0, 0, 0};
  const auto count = static_cast<std::int32_t>(players.size());
  std::int32_t id = SaveManager::Instance().GetCharacterId();
  // A stored id outside the list shows the first hero.
  if (id < 0 || id >= count) id = 0;
  ShowOnly(id);
  InitPlayerModelInfo();
  // The placeholder gun: the shown hero's own, else the first in the rig.
  engine::Object* shown = m_animatorObject.get();
  PlayerGun* gun = shown ? shown->GetComponentInChildren<PlayerGun>(true) : nullptr;
  if (!gun) gun = GetComponentInChildren<PlayerGun>(true);
  if (gun) m_UIplayerGun = gun->object();
  EventOwner me(this);
  m_subscriptions += GlobalEventRegistry::Subscribe(EventText::ChangeUIPlayerState, me, "ChangeUIPlayerState",
                                                    [this] { ChangeUIPlayerState(); });
  m_subscriptions += GlobalEventRegistry::Subscribe(EventText::ChangeUIPlayerStateByID, me, "ChangeUIPlayerStateByID",
                                                    [this](int id) { ChangeUIPlayerState(id); });
  m_subscriptions += GlobalEventRegistry::Subscribe(EventText::GetUIPlayer, me, "GetUIPlayer",
                                                    [this] { return engine::Handle<engine::Object>(object()); });
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::WEAPONEQUIPCHANGE, me, "ChangeUIPlayerWeapon",
                                                    [this] { ChangeUIPlayerWeapon(); });
}

void UIPlayerController::OnEnable() {
  // Made on the first enabling, kept while disabled.
  if (!m_onEnabled.empty()) return;
  EventOwner me(this);
  m_onEnabled += GlobalEventRegistry::Subscribe(EventName::GOTOEQUIPUIMODEL, me, "ChangePlayerModel",
                                                [this] { ChangePlayerModel(); });
  m_onEnabled += GlobalEventRegistry::Subscribe(EventName::EXITEQUIPMODEL, me, "ResetPlayerModel",
                                                [this] { ResetPlayerModel(); });
}

void UIPlayerController::InitPlayerModelInfo() {
  // The pose read here is the one ResetPlayerModel returns to, so this has to run before a zoom
  // moves the transform; a call while zoomed would store the zoomed pose as the home pose.
  m_initPos = transform().localPosition();
  m_initScale = transform().localScale();
  m_targetPos = {-230, -380, 690};
  m_targetScale = {335, 335, 335};
  engine::tween::Tweens::Kill(object(), true);
}

void UIPlayerController::ChangeUIPlayerState() {
  engine::Animator* a = animator();
  const bool aiming = a && a->GetInteger(kState) == m_state_Aim;
  ChangeUIPlayerState(aiming ? m_state_Idle : m_state_Aim);
}

void UIPlayerController::ChangeUIPlayerState(std::int32_t id) {
  if (engine::Animator* a = animator()) a->SetInteger(kState, id);
  // Aiming keeps the turn that drags have added up. Going idle replaces it with an absolute yaw of
  // 180 degrees.
  if (id != m_state_Idle) return;
  m_rotation.y = 180;
  transform().SetLocalEulerAngles(m_rotation);
}

void UIPlayerController::ChangePreCharacter() {
  const auto count = static_cast<std::int32_t>(players.size());
  // Wraps at the low end: with three heroes, 0 goes to 2 and 2 goes to 1. Without the count test
  // an empty list would ask for hero -1.
  if (count > 0) SwitchTo(m_playerIndex - 1 < 0 ? count - 1 : m_playerIndex - 1);
}

void UIPlayerController::ChangeNextCharacter() {
  const auto count = static_cast<std::int32_t>(players.size());
  if (count > 0) SwitchTo(m_playerIndex + 1 >= count ? 0 : m_playerIndex + 1);
}

void UIPlayerController::SwitchTo(std::int32_t index) {
  // The order matters: ShowOnly sets the hero that the hand lookup and the animator use, and the
  // hand gives the placeholder whose pose ChangeUIPlayerWeapon copies.
  ShowOnly(index);
  engine::Object* shown = m_animatorObject.get();
  Hand_R* hand = shown ? shown->GetComponentInChildren<Hand_R>(true) : nullptr;
  m_UIplayerGun = hand && !hand->object()->children().empty() ? hand->object()->children().front() : nullptr;
  ChangeUIPlayerState(m_state_Aim);
  ChangeUIPlayerWeapon();
  SaveManager::Instance().SetCharacterId(m_playerIndex);
}

void UIPlayerController::ChangeUIPlayerWeapon() {
  const std::string model = MainGunModel();
  const std::string path = "items/" + model;
  // This leaves before the old gun is destroyed, so a missing model keeps the gun already in the
  // hand. An empty name is tested separately because the path would then be just the folder.
  if (model.empty() || !engine::Resources::Exists(path)) {
    LogSystem::Logger::LogWarning("no gun model for the main weapon: '" + model + "'");
    return;
  }
  if (m_gun.get()) engine::Object::Destroy(m_gun.get());
  m_gun = engine::Resources::Instantiate(path);
  engine::Object* gun = m_gun.get();
  engine::Object* temp = m_UIplayerGun.get();
  if (!gun || !temp) return;
  // The local pose is copied under the placeholder's own parent, so the same numbers give the same
  // place in the hand. The placeholder is hidden and not destroyed, because its pose is read again
  // at the next weapon change.
  gun->SetParent(temp->parent(), false);
  gun->transform().SetLocalPosition(temp->transform().localPosition());
  gun->transform().SetLocalRotation(temp->transform().localRotation());
  gun->transform().SetLocalScale(temp->transform().localScale());
  temp->SetActive(false);
}

void UIPlayerController::MoveTo(const glm::vec3& position, const glm::vec3& scale) {
  engine::tween::LocalMove(transform(), position, 0.5f);
  engine::tween::Scale(transform(), scale, 0.5f);
  engine::tween::Rotate(transform(), {0, 180, 0}, 1.0f);
}

void UIPlayerController::ChangePlayerModel() { MoveTo(m_targetPos, m_targetScale); }
void UIPlayerController::ResetPlayerModel() { MoveTo(m_initPos, m_initScale); }

void UIPlayerController::OnBeginDrag(glm::vec2 pointer) { m_lastpoint = pointer; }

void UIPlayerController::OnDrag(glm::vec2 pointer) {
  // Pixels since the last event count as degrees: from x 300 to 290 the step is +10, from 300 to
  // 315 it is -15. Storing the new x afterwards keeps each step relative; otherwise the whole
  // distance would be added again at every move.
  m_rotation.y = m_lastpoint.x - pointer.x;
  RotateSelf(transform(), m_rotation);
  m_lastpoint.x = pointer.x;
}

void UIPlayerController::OnEndDrag(glm::vec2) {}

void UIPlayerController::OnDrop(glm::vec2) { RotateSelf(transform(), m_rotation); }

UIPlayerController* DrogController::controller() {
  // The registry is asked only while the cached handle is empty, so a preview that appears later
  // is found at the next pointer event. Until then the result is null and the forwarding methods
  // do nothing.
  if (!m_controller.get()) {
    engine::Handle<engine::Object> answered = GlobalEventRegistry::Ask(EventText::GetUIPlayer);
    if (answered.get()) m_controller = answered->GetComponent<UIPlayerController>();
  }
  return m_controller.get();
}

void DrogController::OnBeginDrag(glm::vec2 pointer) {
  if (auto* c = controller()) c->OnBeginDrag(pointer);
}
void DrogController::OnDrag(glm::vec2 pointer) {
  if (auto* c = controller()) c->OnDrag(pointer);
}
void DrogController::OnEndDrag(glm::vec2 pointer) {
  if (auto* c = controller()) c->OnEndDrag(pointer);
}
void DrogController::OnDrop(glm::vec2 pointer) {
  if (auto* c = controller()) c->OnDrop(pointer);
}
void DrogController::OnPointerUp(const engine::PointerEvent& e) {
  if (engine::Pointer::Contains(*object(), e.position)) OnDrop(e.position);
  OnEndDrag(e.position);
}

// ---------------------------------------------------------------- gun preview

float UIWeaponController::ScaleOfIndex(std::int32_t index) {
  // Zero is a signal and not a size: SetUiWeaponScale tests for it, because applying it would
  // shrink the model to nothing.
  switch (index) {
    case 0:
    case 3:
    case 17: return 9;
    case 1:
    case 2:
    case 4: return 8;
    case 5: return 7;
    case 6:
    case 7:
    case 8: return 5;
    default: return 0;
  }
}

void UIWeaponController::SetUiWeaponScale() {
  const float scale = ScaleOfIndex(WeaponDataManager::Instance().m_currentDataIndex());
  if (scale > 0) transform().SetLocalScale({scale, scale, scale});
}

void UIWeaponController::Awake() {
  m_rotation = {0, 0, 0};
  glm::vec3 p = transform().localPosition();
  p.x = -12;
  transform().SetLocalPosition(p);
  SetUiWeaponScale();
}

void UIWeaponController::OnEnable() {
  if (!m_subscriptions.empty()) return;
  m_subscriptions += GlobalEventRegistry::Subscribe(EventText::GetUIWeapon, EventOwner(this), "GetUIWeapon",
                                                    [this] { return engine::Handle<engine::Object>(object()); });
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::WEAPONUIREFRESH, EventOwner(this), "SetUiWeaponScale",
                                                    [this] { SetUiWeaponScale(); });
}

void UIWeaponController::OnDisable() { m_subscriptions.Clear(); }

void UIWeaponController::Update() {
  // OnBeginDrag stops the spin so that it does not add to the finger's turn. OnEndDrag lets it go
  // on from where the drag left off, as both multiply into the same local rotation.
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
  m_subscriptions += GlobalEventRegistry::Subscribe(EventText::UICameraMoveFov, EventOwner(this), "MoveFov",
                                                    [this](bool in) { MoveFov(in); });
}

void UIPlayercameracontroller::MoveFov(bool zoomIn) {
  // m_speed holds the change over the whole 0.5 s: with limits 40 and 50 it is -10 for zooming in
  // and 10 for zooming out. A call during a running zoom starts a new half second from the present
  // field of view.
  const float range = m_maxfov - m_minfov;
  m_speed = zoomIn ? -range : range;
  m_zoomLeft = 0.5f;
}

void UIPlayercameracontroller::Update() {
  if (m_zoomLeft <= 0) return;
  auto* camera = GetComponent<engine::Camera>();
  if (camera == nullptr) return;
  // The last step is cut to the time left, so the shares dt / 0.5 add up to one full range. A
  // frame of 0.1 s at -10 changes the view by -2 degrees; the clamp ends a zoom early when it
  // began partway.
  const float dt = std::min(FrameTime(), m_zoomLeft);
  m_zoomLeft -= dt;
  camera->fieldOfView = std::clamp(camera->fieldOfView + m_speed * dt / 0.5f, m_minfov, m_maxfov);
}
