/*
 * Loads pooled rockets into a launcher, fires them and flies them until they blow up. Load takes a
 * rocket from the pool and sends it CREATE_RPG; FireAt sends RPG_FIRE and lets go of it. From then
 * on the rocket moves itself in Update, and Explode raises the blast and returns it to the pool.
 * Launcher and rocket talk through events targeted at the rocket object, so CREATE_RPG has to come
 * first: it supplies the damage type, the item data and the start of the range.
 */
#include "combat/items/rpg_gun.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics.h"
#include "engine/world.h"
#include "framework/core/layers.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "framework/time/timer_util.h"

namespace {
constexpr float kMuzzleTime = 0.2f;
}  // namespace

// ---- RPGTail -----------------------------------------------------------------

void RPGTail::SetActivity(bool show) {
  if (object()->activeSelf() != show) object()->SetActive(show);
}

// ---- RPGProjectile -----------------------------------------------------------

void RPGProjectile::Awake() {
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::CREATE_RPG, EventOwner(this), MethodTag("SetData"),
                                           [this](DamageType t, const ItemUseData& item) { SetData(t, item); });
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::RPG_FIRE, EventOwner(this), MethodTag("Fire"),
                                           [this](glm::vec3 target) { Fire(target); });
}

void RPGProjectile::Start() {
  FindTail();
  // Takes the state from m_IsFire instead of plainly hiding the trail, because the rocket may
  // already have been fired when Start runs.
  if (RPGTail* tail = m_RPGTail.get()) tail->SetActivity(m_IsFire);
}

// Searches on demand, since SetData and Launch can be called before Start.
void RPGProjectile::FindTail() {
  if (!m_RPGTail.get()) m_RPGTail = engine::Handle<RPGTail>(GetComponentInChildren<RPGTail>(true));
}

void RPGProjectile::SetData(DamageType type, const ItemUseData& item) {
  m_IsFire = false;
  m_damageType = type;
  m_itemData = item;
  // Fly measures m_CheckDistence from this point, where the rocket was loaded.
  m_pos = transform().position();
  FindTail();
  if (RPGTail* tail = m_RPGTail.get()) tail->SetActivity(false);
}

void RPGProjectile::Launch(const glm::vec3& target) {
  // Leaving the launcher comes first, so the hand's later movement no longer drags the rocket
  // along.
  ResoucesLoading::Instance()->RestParent(object());
  m_target = target;
  transform().LookAt(target);
  transform().Translate(transform().forward() * 0.5f);
  FindTail();
  if (RPGTail* tail = m_RPGTail.get()) tail->SetActivity(true);
}

void RPGProjectile::Fire(const glm::vec3& target) {
  Launch(target);
  m_IsFire = true;
}

void RPGProjectile::Update() {
  if (m_IsFire) Fly(static_cast<float>(engine::Time::deltaTime()));
}

// Moves one step, then tests range, obstacle and target in that order, with at most one explosion
// per call. At speed 50 and a frame of 0.02 s the step is 1 unit. A wall 4 units ahead is already
// found by the 5-unit ray, but the rocket flies on until the hit point is less than 2 away.
void RPGProjectile::Fly(float dt) {
  transform().Translate(transform().forward() * speed * dt);
  const glm::vec3 at = transform().position();
  if (glm::distance(at, m_pos) > m_CheckDistence) {
    Explode();
    return;
  }
  if (const auto hit = GetTargetByRay(); hit && glm::distance(*hit, at) < kNear) {
    m_IsFire = false;
    Explode();
  } else if (glm::distance(at, m_target) < kNear) {
    Explode();
  }
}

std::optional<glm::vec3> RPGProjectile::GetTargetByRay() const {
  // Brings the physics scene up to date with transforms changed this frame, so the casts test
  // current positions.
  engine::Physics::SyncTransforms();
  const glm::vec3 from = transform().position(), dir = transform().forward();
  engine::RaycastHit hit;
  if (m_damageType == DamageType::EnemyExplosion) {
    if (engine::Physics::Raycast(from, dir, &hit, kLookAhead, Layers::Mask::EnemyBlockers())) return hit.point;
    return std::nullopt;
  }
  // Enemies are tried first with a wide, short sweep: radius 1.2 over 0.1 units reaches at most
  // 1.3, which is within kNear, so an enemy beside the flight line counts although the thin ray
  // would miss it. An enemy found here also takes precedence over a blocker ahead.
  if (engine::Physics::SphereCast(from, kEnemySweep, dir, &hit, 0.1f, Layers::Bit(Layers::Enemy())))
    return hit.point;
  if (engine::Physics::Raycast(from, dir, &hit, kLookAhead, Layers::Mask::PlayerBlockers())) return hit.point;
  return std::nullopt;
}

void RPGProjectile::Explode() {
  // The blast is requested while the rocket is still in place; only afterwards does it return to
  // the pool, with m_IsFire off so that Update leaves it at rest.
  GlobalEventRegistry::SendTarget(object(), EventName::EXPLOSION_CREATE, m_damageType, m_itemData);
  GlobalEventRegistry::Send(EventName::GRENADERBOOM);
  m_IsFire = false;
  ResoucesLoading::Instance()->Remove(object());
}

// ---- launchers ---------------------------------------------------------------

void RocketLauncher::Awake() {
  transform().SetLocalPosition(glm::vec3(0));
  transform().SetLocalEulerAngles(m_setup.localEuler);
}

// Without a hand it only logs a warning, and loading goes on at the launcher's present place. A
// damage type other than the two explosions ends before the rocket is exchanged, so one loaded
// earlier stays.
void RocketLauncher::Load(engine::Object* hand, DamageType type, const ItemUseData& item) {
  FiredOut() = false;
  m_itemData = item;
  m_damageType = type;
  if (hand) {
    m_rightHand = engine::Handle<engine::Object>(hand);
    object()->SetParent(hand, false);
    transform().SetLocalScale(glm::vec3(0.8f));
    // The muzzle effect is created on the first load and kept for later ones.
    if (!m_fireEf.get()) {
      engine::Object* ef = ResoucesLoading::Instance()->Instantiate(ResoucesLoading::ROCKET_FIREEF,
                                                                    transform().position(), transform().rotation());
      if (ef) ef->SetParent(object(), true);
      m_fireEf = engine::Handle<engine::Object>(ef);
    }
    PlayFireEf(false);
  } else {
    LogSystem::Logger::LogWarning("_righthand is null");
  }
  const char* key = type == DamageType::PlayerExplosion  ? ResoucesLoading::RPG_PRO
                    : type == DamageType::EnemyExplosion ? m_setup.enemyProjectile
                                                         : nullptr;
  if (!key) return;
  // An unfired rocket from an earlier load goes back to the pool before its handle is overwritten.
  RemoveProjectile();
  engine::Object* rocket = ResoucesLoading::Instance()->Instantiate(key, transform().position(), transform().rotation());
  m_projectile = engine::Handle<engine::Object>(rocket);
  if (!rocket) return;
  rocket->SetActive(true);
  rocket->SetParent(object(), true);
  // The rocket must be seated before CREATE_RPG is sent, because SetData stores its world position
  // as the start of the range.
  rocket->transform().SetLocalPosition(m_setup.projectileLocal);
  GlobalEventRegistry::SendTarget(rocket, EventName::CREATE_RPG, type, item);
  if (engine::Object* ef = m_fireEf.get()) {
    ef->transform().SetPosition(rocket->transform().position());
    ef->transform().SetRotation(rocket->transform().rotation());
  }
}

void RocketLauncher::FireAt(glm::vec3 target) {
  if (target == glm::vec3(0)) target = GlobalEventRegistry::Ask(EventName::GETSIGHTPOINT);
  if (engine::Object* rocket = m_projectile.get()) {
    PlayFireEf(true);
    GlobalEventRegistry::SendTarget(rocket, EventName::RPG_FIRE, target);
    m_projectile = nullptr;  // it flies on its own now
  }
  FiredOut() = true;
  // With shots at 0 and 0.1 s, the first timer ends at 0.2 s, finds the count at 2 instead of 1
  // and leaves the newer flash alone; the second hides it at 0.3 s.
  const std::uint64_t shot = ++m_shot;
  engine::Handle<RocketLauncher> self(this);
  TimerUtil::In(kMuzzleTime, TimerUtil::Callback(EventOwner(this), "HideFireEf", [self, shot] {
    if (RocketLauncher* l = self.get(); l && l->m_shot == shot) l->PlayFireEf(false);
  }));
}

void RocketLauncher::PutAway(bool sendBoom) {
  if (sendBoom) GlobalEventRegistry::Send(EventName::GRENADERBOOM);
  if (!FiredOut()) RemoveProjectile();
  PlayFireEf(false);
  object()->SetActive(false);
  // Cleared last, because the mark decides above whether a rocket is still there to be returned.
  FiredOut() = false;
}

void RocketLauncher::RemoveProjectile() {
  if (engine::Object* rocket = m_projectile.get()) ResoucesLoading::Instance()->Remove(rocket);
  m_projectile = nullptr;
}

void RocketLauncher::PlayFireEf(bool show) {
  if (engine::Object* ef = m_fireEf.get()) ef->SetActive(show);
}

void RocketLauncher::ResetRPGGunPos() {
  transform().SetLocalPosition(glm::vec3(0));
  if (engine::Object* ef = m_fireEf.get()) ef->transform().SetLocalPosition(glm::vec3(0));
}

void RocketLauncher::ResetProjectPos() {
  if (engine::Object* rocket = m_projectile.get()) rocket->transform().SetLocalPosition(glm::vec3(0));
}

// Has an effect only between Load and FireAt; once fired, the rocket is no longer held and the
// call does nothing.
void RocketLauncher::SetflySpeed(float s) {
  if (engine::Object* rocket = m_projectile.get())
    if (auto* p = rocket->GetComponent<RPGProjectile>()) p->Speed(s);
}

// The pool key given here is for the enemies' rocket alone; Load picks the player's rocket itself.
RPGGun::RPGGun()
    : RocketLauncher(Setup{{90, 0, 0}, {-0.008f, 0.123f, -0.243f}, ResoucesLoading::RPG_PRO_ENEMY}) {}
