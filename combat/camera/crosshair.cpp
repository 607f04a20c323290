/*
 * Casts a ray along the sight on a repeating timer and turns the result into an aim point, a tint
 * signal and enter or leave signals for enemies and crates; a second component spreads four
 * crosshair arms after a shot and draws them back. In the sight, Probe records the hit first, then
 * crossHairEnter or Miss acts on it. In the fire effect, FireEffect only sets a deadline and a
 * spread limit, and FixedUpdate moves the arms against the rest positions taken in Start. The aim
 * point, the floor test and the current spread are answered through the event registry.
 */
#include "combat/camera/crosshair.h"

#include "combat/camera/camera_root_controller.h"
#include "combat/physics/collider_cache.h"
#include "combat/player/player_data.h"
#include "engine/canvas_ui.h"
#include "engine/world.h"
#include "framework/core/layers.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"

namespace {

// Null stands both for a missing object and for one without an Image, so the handles filled in
// Awake can be empty and crossHair tests each before tinting.
engine::canvas::Image* ImageAt(engine::Object* from, std::string_view path) {
  engine::Object* o = from ? from->Find(path) : nullptr;
  return o ? o->GetComponent<engine::canvas::Image>() : nullptr;
}

// The collider cache answers first; a collider it has no root for falls back to the top of its own
// hierarchy, so a targeted event still has a receiver.
engine::Object* RootOf(engine::Object* hit) {
  engine::Object* root = ColliderCache::Instance().GetRoot(hit);
  return root ? root : hit->root();
}

}  // namespace

// ---- CrosshairColorChange ----------------------------------------------------------

void CrosshairColorChange::Awake() {
  m_crouchSprite = ImageAt(object(), "CrouchCrosshair/crossHairImage");
  m_grenadeCrossHair = ImageAt(object(), "CrouchCrosshair/grenadesProgress");
  m_fireLeftSprite = ImageAt(object(), "FireCrosshair/CrosshairImage/crossFireLeft");
  m_fireRightSprite = ImageAt(object(), "FireCrosshair/CrosshairImage/crossFireRight");
  m_fireUpSprite = ImageAt(object(), "FireCrosshair/CrosshairImage/crossFireUp");
  m_fireDownSprite = ImageAt(object(), "FireCrosshair/CrosshairImage/crossFireDown");
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::GAMESUCESS, this, &CrosshairColorChange::Hide);
}

void CrosshairColorChange::crossHair(const glm::vec4& color) {
  for (auto* h : {&m_crouchSprite, &m_grenadeCrossHair, &m_fireLeftSprite, &m_fireRightSprite, &m_fireUpSprite,
                  &m_fireDownSprite})
    if (engine::canvas::Image* image = h->get()) image->color = color;
}

// ---- CrossHairSight ----------------------------------------------------------------

void CrossHairSight::Awake() {
  using R = GlobalEventRegistry;
  m_subscriptions +=
      R::Subscribe(EventName::GETSIGHTPOINT, EventOwner(this), MethodTag("GetSightPoint"), [this] { return GetSightPoint(); });
  m_subscriptions +=
      R::Subscribe(EventName::ISFLOOR, EventOwner(this), MethodTag("IsFloor"), [this] { return IsFloor(); });
  m_subscriptions += R::Subscribe(EventName::GETUISLIP, this, &CrossHairSight::GetSelf);
  m_subscriptions += R::Subscribe(EventName::UIRIGHTSLIP, this, &CrossHairSight::aimAssist);
  m_subscriptions += R::Subscribe(EventName::UILEFTSLIP, this, &CrossHairSight::aimAssist);
}

void CrossHairSight::Start() {
  TimerUtil::InSchedule(0.1, TIMER_METHOD(this, ScanAim), 0.1);
  m_camera = GlobalEventRegistry::Ask(EventName::GETCAMARE);
  m_currentSightObject.reset();
  m_playerData = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA);
}

void CrossHairSight::OnDestroy() {
  // The string has to match the method named in TIMER_METHOD in Start, so rename both together.
  TimerUtil::CancelAll("ScanAim");
}

bool CrossHairSight::IsFloor() const { return m_sightName == Layers::Floor(); }

// On a hit, the point and layer are stored before the caller judges the layer. On no hit only
// m_hit is cleared; the aim point is left for Miss to place, so a caller must follow a -1 with
// Miss.
int CrossHairSight::Probe(const glm::vec3& origin) {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin, transform().forward(), &hit, kRange, Layers::Mask::PlayerBlockers())) {
    m_hit = {};
    return -1;
  }
  m_hit = hit;
  m_sightPoint = hit.point;
  m_sightName = hit.object()->layer();
  return m_sightName;
}

// Call this after Probe with the same origin. For a wall or the floor the point that Probe stored
// stays; for no hit, a rocket or debris it is replaced by the point 600 units ahead of the origin.
void CrossHairSight::Miss(const glm::vec3& origin, int layer) {
  crossHairExit();
  // Rockets in flight and debris do not stop the aim.
  if (layer < 0 || layer == Layers::RPG() || layer == Layers::Debris())
    m_sightPoint = origin + transform().forward() * kRange;
}

// Finish goes out before start, both for step 6. It is sent on each probe that meets an enemy, not
// only the first, and never for a crate.
void CrossHairSight::GuideStep() {
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, 6);
  GlobalEventRegistry::Send(EventText::GUIDE_START, 6);
}

void CrossHairSight::ScanAim() {
  const glm::vec3 origin = transform().position();
  const int layer = Probe(origin);
  if (layer >= 0 && (layer == Layers::Enemy() || layer == Layers::Crate())) {
    crossHairEnter(m_hit.object());
    if (layer == Layers::Enemy()) GuideStep();
    return;
  }
  Miss(origin, layer);
}

void CrossHairSight::aimAssist(bool right) {
  PlayerData* data = m_playerData.get();
  if (!data || !data->m_IsFirst) return;
  // The shift is along the world x axis, not the sight's own right, while the ray keeps the
  // sight's direction.
  const float offset = right ? kNudge : -kNudge;
  const glm::vec3 origin = transform().position() + glm::vec3(offset, 0, 0);
  const int layer = Probe(origin);
  if (layer >= 0 && (layer == Layers::Enemy() || layer == Layers::Crate())) {
    crossHairEnter(m_hit.object());
    // UpDateCameraRoot takes screen fractions, so the shift is scaled and divided by the screen
    // width: to the right, 0.15 * -20 / 1280 is about -0.0023. The sign is opposite to the probe's
    // shift.
    if (CameraRootController* rig = m_camera.get()) rig->UpDateCameraRoot({offset * -20 / sceenWidth, 0});
    if (layer == Layers::Enemy()) GuideStep();
    return;
  }
  Miss(origin, layer);
}

// The object is remembered so that crossHairExit can later tell the same root that the aim has
// left. The signal goes to the hit root and also to general listeners, and repeats on every probe
// that still meets a target.
void CrossHairSight::crossHairEnter(engine::Object* hit) {
  m_currentSightObject = hit;
  GlobalEventRegistry::Send(EventText::SetCrosshairColor, true);
  GlobalEventRegistry::SendTarget(RootOf(hit), EventName::SIGHTENEMY, 1);
  GlobalEventRegistry::Send(EventName::SIGHTENEMY, 1);
}

void CrossHairSight::crossHairExit() {
  GlobalEventRegistry::Send(EventText::SetCrosshairColor, false);
  // The handle is empty before the first target and after the target is destroyed; then only the
  // tint is reset and no leave signal is sent.
  if (engine::Object* o = m_currentSightObject.get()) {
    GlobalEventRegistry::SendTarget(RootOf(o), EventName::SIGHTENEMY, 0);
    GlobalEventRegistry::Send(EventName::SIGHTENEMY, 0);
  }
}

// ---- FireCrosshairEffect -----------------------------------------------------------

void FireCrosshairEffect::Awake() {
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::GETCROSSHAIRDISTANCE, EventOwner(this), MethodTag("GetCrossHairDistance"),
                                     [this] { return GetCrossHairDistance(); });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::PLAYER_GUN_ENEMY, this, &FireCrosshairEffect::GunFireHand);
}

void FireCrosshairEffect::Start() {
  m_playerData = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA);
  // The component may sit on CrosshairImage itself or on an object above it.
  engine::Object* image = object()->name() == "CrosshairImage" ? object() : object()->FindDescendant("CrosshairImage");
  // Records an arm together with its world position at rest, from which spread and recovery are
  // measured. A missing arm leaves an empty handle, which FixedUpdate skips.
  auto arm = [&](const char* name, engine::Handle<engine::Object>& slot, glm::vec3& rest) {
    engine::Object* o = image ? image->FindChild(name) : nullptr;
    slot = o;
    if (o) rest = o->transform().position();
  };
  arm("crossFireLeft", m_fireLeft, m_fireLeftPos);
  arm("crossFireRight", m_fireRight, m_fireRightPos);
  arm("crossFireUp", m_fireUp, m_fireUpPos);
  arm("crossFireDown", m_fireDown, m_fireDownPos);
  m_sightTempPos = {1, 1, 1};
  engine::Object* hit = image ? image->FindDescendant("CrossFireHit") : nullptr;
  if (!hit) hit = object()->FindDescendant("CrossFireHit");
  m_crossFireHit = hit;
  m_crossFireHitImg = hit ? hit->GetComponent<engine::canvas::Image>() : nullptr;
}

// Lower accuracy gives a wider limit: accuracy 0.8 with para_2 at 2 gives (1 - 0.8) * 2 * 0.5 =
// 0.2. Without player data or a weapon the limit is 0, so the arms do not open.
float FireCrosshairEffect::MaxSpread() const {
  PlayerData* data = m_playerData.get();
  HeroWeaponData* w = data ? data->WeaponData() : nullptr;
  return w ? (1 - w->Weapon_accuracy()) * w->para_2 * 0.5f : 0.0f;
}

void FireCrosshairEffect::FireEffect() {
  PlayerData* data = m_playerData.get();
  // Start may have run before the player data could be had, so it is asked for again here and
  // kept.
  if (!data) data = (m_playerData = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA)).get();
  HeroWeaponData* w = data ? data->WeaponData() : nullptr;
  if (!w) return;
  // The kick lasts half of one divided by the rate: a rate of 10 gives 0.05 seconds.
  const float rate = w->Weapon_fire_rate();
  // A weapon without a fire rate kicks for one physics step.
  m_fireTime = rate > 0 ? 1 / rate * 0.5f : static_cast<float>(engine::Time::fixedDeltaTime());
  m_fireDistance = w->increase_spped;
  m_recoverDistance = w->decrease_speed;
  // The limit is fixed per shot, so a weapon change does not move it until the next shot.
  m_spread = MaxSpread();
  engine::Object* left = m_fireLeft.get();
  // At full spread a shot does not extend the kick.
  if (!left || left->transform().position().x - m_fireLeftPos.x >= -m_spread)
    m_scaleTime = engine::Time::time() + m_fireTime;
}

// Two phases share this step: before m_scaleTime the arms open and the hit mark grows, afterwards
// the mark is hidden and the arms close.
void FireCrosshairEffect::FixedUpdate() {
  const float dt = static_cast<float>(engine::Time::fixedDeltaTime());
  const float M = m_spread;
  auto move = [](engine::Handle<engine::Object>& h, glm::vec3 delta) {
    if (engine::Object* o = h.get()) o->transform().SetPosition(o->transform().position() + delta);
  };
  auto pos = [](const engine::Handle<engine::Object>& h) {
    engine::Object* o = h.get();
    return o ? o->transform().position() : glm::vec3(0);
  };
  engine::Object* hit = m_crossFireHit.get();
  auto* rect = hit ? hit->GetComponent<engine::canvas::RectTransform>() : nullptr;
  if (engine::Time::time() < m_scaleTime) {
    const float step = dt * m_fireDistance;
    // The limit is tested before the move, so an arm can pass it by less than one step. With a
    // limit of 0.2 and steps of 0.024, an arm at 0.192 still moves, to 0.216, and then stops.
    if (m_fireLeft && pos(m_fireLeft).x - m_fireLeftPos.x > -M) move(m_fireLeft, {-step, 0, 0});
    if (m_fireRight && pos(m_fireRight).x - m_fireRightPos.x < M) move(m_fireRight, {step, 0, 0});
    if (m_fireUp && pos(m_fireUp).y - m_fireUpPos.y < M) move(m_fireUp, {0, step, 0});
    if (m_fireDown && pos(m_fireDown).y - m_fireDownPos.y > -M) move(m_fireDown, {0, -step, 0});
    // The mark widens by both arms' travel at 100 size units per world unit: a step of 0.024 adds
    // 4.8, and a limit of 0.2 stops growth once the width reaches 56 + 40 = 96.
    if (rect && rect->sizeDelta.x < m_hitV.x + 2 * M * 100) rect->sizeDelta += glm::vec2(step * 200);
    return;
  }
  if (hit && hit->activeSelf()) hit->SetActive(false);
  const float step = dt * m_recoverDistance;
  // Each arm moves back only while it is on the outer side of its rest position, so it may end
  // less than one step past it and then stays there.
  if (m_fireLeft && pos(m_fireLeft).x < m_fireLeftPos.x) move(m_fireLeft, {step, 0, 0});
  if (m_fireRight && pos(m_fireRight).x > m_fireRightPos.x) move(m_fireRight, {-step, 0, 0});
  if (m_fireUp && pos(m_fireUp).y > m_fireUpPos.y) move(m_fireUp, {0, -step, 0});
  if (m_fireDown && pos(m_fireDown).y < m_fireDownPos.y) move(m_fireDown, {0, step, 0});
}

// A mark already showing is left alone, so quick shots do not throw its growth back to the
// starting size. FixedUpdate hides it when the kick is over, which lets the next shot start
// afresh.
void FireCrosshairEffect::GunFireHand() {
  engine::Object* hit = m_crossFireHit.get();
  if (!hit || hit->activeSelf()) return;
  if (auto* rect = hit->GetComponent<engine::canvas::RectTransform>()) rect->sizeDelta = m_hitV;
  hit->SetActive(true);
}

// The right arm's offset serves as the spread, since it opens toward positive x.
float FireCrosshairEffect::GetCrossHairDistance() const {
  engine::Object* right = m_fireRight.get();
  return right ? right->transform().position().x - m_fireRightPos.x : 0.0f;
}
