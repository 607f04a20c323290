/*
 * Turns a shot into bullets, damage, marks and effects for the player's gun and for the enemy and
 * turret guns. A gun instantiates a bullet at its muzzle, turns it by the spread and sends it
 * CREATE_BULLET; the bullet then traces its hit at once instead of flying there. The visible
 * tracer is a separate object that does no damage and gets its end by PROJECTEND. Flashes, laser
 * beams and tracers are reused by switching their objects on and off, so activation has to come
 * before any call that sets their timing. Bullets and impact effects end up in DecalManager, which
 * limits how many stay in the scene.
 */
#include "combat/shooting/shooting.h"

#include <cmath>

#include "combat/physics/collider_cache.h"
#include "combat/player/gun_markers.h"
#include "combat/player/player_data.h"
#include "combat/player/role_controller.h"
#include "combat/services/battle_services.h"
#include "combat/weapons/weapon_records.h"
#include "engine/audio.h"
#include "engine/context.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/core/layers.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "framework/time/timer_util.h"

namespace {
constexpr int kNoReceiver = GlobalEventRegistry::kNoReceiverRequired;

glm::quat AngleAxis(float degrees, const glm::vec3& axis) { return glm::angleAxis(glm::radians(degrees), axis); }

// Turns about the object's own forward by a whole random angle and about its
// own up by a random angle within the spread.
void RollAndSpread(engine::Object& o, float spread) {
  glm::quat r = o.transform().rotation();
  r = r * AngleAxis(static_cast<float>(engine::Random::Range(0, 360)), glm::vec3(0, 0, 1));
  // Multiplied on the right after the roll, so it turns about the already rolled up axis. The shot
  // therefore leaves the barrel line in a random direction around it, not just to the left or
  // right. A spread of 0 leaves only the roll.
  r = r * AngleAxis(engine::Random::Range(-spread, spread), glm::vec3(0, 1, 0));
  o.transform().SetRotation(r);
}

// Keeps the present rotation when the target is within about a millionth of a unit, where no
// direction can be derived.
void Face(engine::Object& o, const glm::vec3& target) {
  const glm::vec3 d = target - o.transform().position();
  if (glm::dot(d, d) > 1e-12f) o.transform().LookAt(target);
}

// Asked anew at each use; callers check for null before they read weapon data.
PlayerData* AskPlayer() { return GlobalEventRegistry::Ask(EventName::GETPLAYERDATA).get(); }

template <class T>
T* FindAmongChildren(const char* objectName) {
  engine::Object* o = engine::Object::FindByName(objectName);
  return o ? o->GetComponentInChildren<T>(true) : nullptr;
}
}  // namespace

// ---- markers and flashes ---------------------------------------------------

void MuzzleFlash::OnEnable() { m_shownAt = engine::Time::time(); }

void MuzzleFlash::Update() {
  if (object()->activeSelf() && engine::Time::time() - m_shownAt > m_showTime) object()->SetActive(false);
}

void MuzzleFlashFriend::OnEnable() { m_shownAt = engine::Time::time(); }

void MuzzleFlashFriend::Update() {
  if (engine::Time::time() - m_shownAt > m_showTime) object()->SetActive(false);
}

// Reacts to kHideCount alone; other counts neither show the object nor restart its time.
void MuzzleFlashFriend::Shoot(std::int32_t shootCount) {
  if (shootCount == kHideCount) object()->SetActive(false);
}

// Has to run again after a flash is added below this object, as Shooter::SetWeaponData does, or
// Shoot will not reach the new one.
void MuzzleFlashOwer::SetMuzzleFlash() {
  m_flashes.clear();
  for (MuzzleFlash* f : object()->GetComponentsInChildren<MuzzleFlash>(true)) m_flashes.emplace_back(f);
}

void MuzzleFlashOwer::Shoot(std::int32_t attackCount) {
  object()->SetActive(attackCount != -1);
  for (auto& f : m_flashes)
    if (MuzzleFlash* flash = f.get()) {
      flash->object()->SetActive(true);
      // Stamped here as well as on enabling, so a flash still showing from the shot before gets
      // its full time again.
      flash->m_shownAt = engine::Time::time();
    }
}

// ---- laser sight -------------------------------------------------------------

void LaserScope::Reflect(engine::Fields& f) {
  f.Field("m_laserType", m_laserType);
  f.Field("maxWidth", maxWidth);
  f.Field("minWidth", minWidth);
}

void LaserScope::Awake() {
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::BULLET_LINE, EventOwner(this), MethodTag("SetNumber"),
                                           [this](engine::Handle<engine::Object>, int n) { SetNumber(n); });
  lRenderer = object()->GetComponent<engine::LineRenderer>();
  SetLine(false);
}

// Drawn once per beam, so the beams of one gun stay lit for different times.
void LaserScope::Start() { m_enableTimeC = engine::Random::Range(0.2f, 0.4f); }

// The lit state is kept apart from the renderer, so the timing in Shoot and LateUpdate also works
// on an object without a line.
void LaserScope::SetLine(bool on) {
  m_lineOn = on;
  if (engine::LineRenderer* line = lRenderer.get()) line->SetEnabled(on);
}

// Type 1 beams flicker with the shot count, while type 2 beams are lit by any count, even -1;
// those disappear only because LaserOwer switches their parent object off. For type 1 the count
// picks the beam: count 8 gives (8 - 1) % 5 = 2, so beams numbered 2, 7 and so on may light, about
// half of the time. A beam already lit is not prolonged.
void LaserScope::Shoot(std::int32_t attackCount) {
  if (m_laserType == 1) {
    if (attackCount == -1) {
      SetLine(false);
      return;
    }
    // Remainders keep the sign of the dividend: count 0 gives -1, which no beam has.
    if ((attackCount - 1) % 5 == m_number % 5 && engine::Random::Range(1, 100) <= 49 && !m_lineOn) {
      SetLine(true);
      m_enableTime = engine::Time::time() + m_enableTimeC;
    }
  } else if (m_laserType == 2) {
    SetLine(true);
  }
}

void LaserScope::LateUpdate() {
  // Type 2 is switched on again each frame, whatever turned it off; type 1 goes dark once the time
  // set in Shoot has passed.
  if (m_laserType == 2) SetLine(true);
  else if (m_laserType == 1 && engine::Time::time() > m_enableTime && m_lineOn) SetLine(false);
  if (!m_lineOn) return;
  engine::RaycastHit hit;
  const bool hitSomething = engine::Physics::Raycast(transform().position(), transform().forward(), &hit, 100.0f,
                                                     Layers::Mask::BulletBlockers());
  // The ray looks 100 units ahead. With nothing in the way the beam is drawn 200 long, so it has
  // no visible end within the tested range.
  m_length = hitSomething ? hit.distance : 200.0f;
  if (engine::LineRenderer* line = lRenderer.get()) {
    // Both points are local, from the origin along the object's own z axis, so the beam follows
    // each turn of the gun.
    line->useWorldSpace = false;
    line->startWidth = maxWidth;
    line->endWidth = minWidth;
    line->SetPositionCount(2);
    line->SetPosition(0, glm::vec3(0));
    line->SetPosition(1, glm::vec3(0, 0, m_length));
  }
}

void LaserOwer::SetLaserScope() {
  m_laserScope.clear();
  for (LaserScope* s : object()->GetComponentsInChildren<LaserScope>(true)) m_laserScope.emplace_back(s);
}

// Count -1 is passed on even though the group is already switched off: it clears the lit state of
// type 1 beams, which would otherwise still be lit when the group is shown again.
void LaserOwer::Shoot(std::int32_t attackCount) {
  object()->SetActive(attackCount != -1);
  for (auto& s : m_laserScope)
    if (LaserScope* scope = s.get()) scope->Shoot(attackCount);
}

// ---- tracer ----------------------------------------------------------------

void SimpleBullet::Awake() {
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::PROJECTEND, EventOwner(this), MethodTag("ProjectEnd"),
                                           [this](glm::vec3 end) { ProjectEnd(end); });
}

void SimpleBullet::Start() { spawnTime = engine::Time::time(); }

// Each flight has its own distance and life budget.
void SimpleBullet::OnEnable() {
  // Runs at each activation and resets what ProjectEnd set for the flight before. PROJECTEND must
  // therefore be sent after the tracer is switched on, or its life falls back to 0.5 seconds.
  spawnTime = engine::Time::time();
  dist = 10000;
  m_lifeTime = 0.5f;
}

void SimpleBullet::Update() {
  const float step = speed * static_cast<float>(engine::Time::deltaTime());
  transform().Translate(transform().forward() * step);
  dist -= step;
  // Whichever budget runs out first ends the flight. Switching the object off also frees the
  // tracer: both ShowInstantBullet methods skip a shot while it is still active.
  if (engine::Time::time() > spawnTime + m_lifeTime || dist < 0) {
    spawnTime = engine::Time::time();
    object()->SetActive(false);
  }
}

// Turns the remaining distance into a life time: 30 units at a speed of 100 give 0.3 seconds. It
// measures from the present position, so the tracer must already stand at its start.
void SimpleBullet::ProjectEnd(const glm::vec3& end) {
  spawnTime = engine::Time::time();
  m_lifeTime = glm::length(end - transform().position()) / speed;
}

// ---- decals ----------------------------------------------------------------

DecalManager& DecalManager::Instance() { return engine::Slot<DecalManager>(); }

// The list runs from oldest to newest. Handles of destroyed objects are dropped first so that they
// don't count against the limit. With a limit of 3, a fourth object makes the size 4, and the
// first one is taken out and handed to Remove.
void DecalManager::AddTo(std::vector<engine::Handle<engine::Object>>& list, float max, engine::Object* o) {
  if (!o) return;
  std::erase_if(list, [](const engine::Handle<engine::Object>& h) { return !h.get(); });
  // An object that is already listed keeps its place and age, so it is never counted or removed
  // twice.
  for (const auto& h : list)
    if (h.get() == o) return;
  list.emplace_back(o);
  if (static_cast<float>(list.size()) > max) {
    engine::Object* oldest = list.front().get();
    list.erase(list.begin());
    if (oldest && ResoucesLoading::HasInstance()) ResoucesLoading::Instance()->Remove(oldest);
  }
}

void DecalManager::Add(engine::Object* decal) { AddTo(m_Decals, m_MaxDecals, decal); }
// Effects have a list and limit of their own, so they can't push bullet marks out.
void DecalManager::AddEffect(engine::Object* effect) { AddTo(m_DecalsEffect, m_MaxDecalsEff, effect); }
// Only forgets the handles; the objects themselves are not removed here.
void DecalManager::Clear() {
  m_Decals.clear();
  m_DecalsEffect.clear();
}

// ---- hit-scan bullet -----------------------------------------------------------

void HitScanBullet::Awake() {
  // CREATE_BULLET both arms the bullet and makes it hit. SHOW_BULLETEFFECT lets the effect be
  // played from outside, with a hit that DoHit did not show itself.
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::CREATE_BULLET, EventOwner(this), MethodTag("SetDmp"),
                                           [this](const std::any& source, int count) { SetDmp(source, count); });
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::SHOW_BULLETEFFECT, EventOwner(this), MethodTag("PlayEffect"),
                                           [this](const DamageInfo& d) { PlayEffect(d); });
}

void HitScanBullet::SetDmp(const std::any& source, std::int32_t count) {
  // any_cast matches the exact type only. Senders must wrap a Handle of engine::Component, not of
  // a derived class, or the bullet ends up with an empty source.
  const auto* h = std::any_cast<engine::Handle<engine::Component>>(&source);
  m_attackSource = h ? *h : engine::Handle<engine::Component>();
  m_attackCount = count;
  m_Initialized = true;
  // An earlier hit on a body may have hidden the renderer, so a reused bullet has to show it again
  // before the new hit decides.
  if (engine::Renderer* r = object()->GetComponent<engine::Renderer>()) r->SetEnabled(true);
  // Comes last, because the hit reads the source and the count stored above.
  DoHit();
}

// The source decides the damage type and the layers that stop the shot; a source that is neither
// enemy nor player counts as a partner. Position and rotation of this object are the shot's line,
// so both must be final before the call.
void HitScanBullet::DoHit() {
  engine::Component* source = m_attackSource.get();
  const bool enemy = DamageInfo::IsEnemy(source);
  const DamageType type = enemy                          ? DamageType::EnemyBullet
                          : DamageInfo::IsPlayer(source) ? DamageType::PlayerBullet
                                                         : DamageType::PartnerBullet;
  std::uint32_t mask = enemy ? Layers::Mask::EnemyBlockers() : Layers::Mask::PlayerBlockers();
  // A guid other than "-1" makes a guided shot: the mask shrinks to the Police layer, and the
  // bullet is turned to the player's first HitPoint, which discards the spread. Without a HitPoint
  // it keeps its direction. An empty source fails the cast and keeps the normal mask.
  if (auto* attacker = dynamic_cast<EnemyAttacker*>(source); attacker && attacker->AttackerGuidFire() != "-1") {
    mask = Layers::Bit(Layers::Police());
    if (PlayerData* pd = AskPlayer())
      if (engine::Object* head = pd->object()->GetComponentInChildren<HitPoint>() ? pd->object()->GetComponentInChildren<HitPoint>()->object() : nullptr)
        Face(*object(), head->transform().position());
  }
  const DamageInfo damage(source, type, object(), 0);
  if (BattleUtil::Instance().AttackOnePoint(damage, m_range, mask)) {
    // The hit is read from `damage` only after AttackOnePoint has reported one.
    engine::Object* hitObject = damage.GetHit().object();
    engine::Object* receiver = ColliderCache::Instance().GetRootDamages(hitObject);
    // Without a damage root the hit object is plain scenery, and the bullet shows its own effect.
    // Otherwise no effect is played here, and the mark is hidden on characters, so no bullet hole
    // floats on a moving body.
    if (!receiver) {
      PlayEffect(damage);
    } else {
      const int layer = receiver->layer();
      if (layer == Layers::Police() || layer == Layers::People() || layer == Layers::Enemy())
        if (engine::Renderer* r = object()->GetComponent<engine::Renderer>()) r->SetEnabled(false);
    }
  } else {
    object()->SetActive(false);
  }
  // Done after a miss too, so inactive bullets also take a place in the list and are handed to
  // Remove in their turn.
  DecalManager::Instance().Add(object());
}

// Moves the bullet onto the hit point and turns it to face out of the surface, so that it serves
// as the mark. Without a hit object nothing happens.
void HitScanBullet::PlayEffect(const DamageInfo& damage) {
  const Hit& hit = damage.GetHit();
  engine::Object* hitObject = hit.object();
  if (!hitObject) return;
  transform().SetPosition(hit.hit_pos);
  // A zero normal gives no direction, so the bullet then keeps the rotation of its flight.
  if (glm::dot(hit.hit_normal, hit.hit_normal) > 1e-12f) transform().LookAt(hit.hit_pos + hit.hit_normal);
  // The random roll varies the look of the marks. The compare is exact: on an object with any
  // other world scale the mark keeps the roll that LookAt gave it.
  if (hitObject->transform().lossyScale() == glm::vec3(1, 1, 1)) {
    transform().SetRotation(transform().rotation() *
                            AngleAxis(static_cast<float>(engine::Random::Range(0, 360)), glm::vec3(0, 0, 1)));
  }
  const int layer = hitObject->layer();
  const bool onEnemy = layer == Layers::Enemy();
  const bool onPolice = layer == Layers::Police();
  if (onEnemy || onPolice)
    if (engine::Renderer* r = object()->GetComponent<engine::Renderer>()) r->SetEnabled(false);
  if (onEnemy) {
    // The event goes to the damage root but carries the object that was actually hit, so the
    // receiver can tell which part it was.
    if (engine::Object* receiver = ColliderCache::Instance().GetRootDamages(hitObject))
      GlobalEventRegistry::SendTargetWith(kNoReceiver, receiver, EventName::ENEMY_HIT_EFFECT,
                                          engine::Handle<engine::Object>(hitObject));
  } else if (!onPolice && ResoucesLoading::HasInstance()) {
    // Counts 0, 5, 10 and all negative ones take EF_SHADAI, the rest EF_DIMIAN: 7 % 5 is 2, so
    // EF_DIMIAN. The player's gun sends count 0 and so gets EF_SHADAI each time.
    const char* name = m_attackCount % 5 <= 0 ? ResoucesLoading::EF_SHADAI : ResoucesLoading::EF_DIMIAN;
    if (engine::Object* e = ResoucesLoading::Instance()->Instantiate(name, transform().position(), transform().rotation()))
      DecalManager::Instance().AddEffect(e);
  }
  // Each hit on an enemy sounds, but on the Police layer only about every tenth: count 20 plays,
  // 21 does not.
  if (onEnemy || (onPolice && m_attackCount % 10 <= 0))
    AudioMusicManager::Play3DEffectByID("Bullet_BodyImpact", object()->GetComponent<engine::AudioSource>());
}

// ---- the player's gun ---------------------------------------------------------

void Shoot::Reflect(engine::Fields& f) {
  f.Field("ProjectileCount", ProjectileCount);
  f.Field("ProjectileSpread", ProjectileSpread);
  f.Field("MuzzleFlashTemplate", MuzzleFlashTemplate);
  f.Field("hasProjectileTemplate", hasProjectileTemplate);
}

// Destroys the object held before unless it is the same one. A null `made` still empties the slot,
// which is how a failed load of a line leads to the plain tracer in InitByData.
void Shoot::Replace(engine::Handle<engine::Object>& slot, engine::Object* made) {
  if (engine::Object* old = slot.get(); old && old != made) engine::Object::Destroy(old);
  slot = engine::Handle<engine::Object>(made);
}

// The gun marker under the camera gives the aim, the fire marker on the character the place where
// flashes and lines appear. Both must be found before InitByData, which returns without building
// anything when one is missing.
void Shoot::Start() {
  m_shootCount = 0;
  m_playerData = engine::Handle<PlayerData>(AskPlayer());
  if (auto* cam = FindAmongChildren<FPSCameraController>("Main Camera"))
    if (auto* m = cam->object()->GetComponentInChildren<MuzzleFlashOwer>(true)) gun = engine::Handle<engine::Object>(m->object());
  if (auto* role = FindAmongChildren<RoleController>("Police"))
    if (auto* m = role->object()->GetComponentInChildren<MuzzleFireOwer>(true)) fire = engine::Handle<engine::Object>(m->object());
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::LASTBULLET, EventOwner(this), MethodTag("HideLine"), [this] {
    if (engine::Object* line = m_line.get()) line->SetActive(false);
  });
  InitByData();
}

void Shoot::InitByData() {
  engine::Object* f = fire.get();
  engine::Object* g = gun.get();
  PlayerData* pd = m_playerData.get() ? m_playerData.get() : AskPlayer();
  if (!f || !g || !pd || !pd->WeaponData()) return;
  // Made as a child of the fire marker, so it moves with the weapon. An empty name keeps the
  // loaded object's own.
  const auto make = [&](const std::string& path, const std::string& name, bool shown) -> engine::Object* {
    engine::Object* o = engine::Resources::Instantiate(path, f->transform().position(), f->transform().rotation(), f);
    if (!o) return nullptr;
    if (!name.empty()) o->SetName(g->name() + name);
    o->SetActive(shown);
    return o;
  };
  // Has no parent, unlike the flash: a tracer in flight must not swing along with the gun.
  const auto line = [&](const std::string& path) -> engine::Object* {
    engine::Object* o = engine::Resources::Instantiate(path, f->transform().position(), g->transform().rotation());
    return o;
  };
  // Each type replaces only what it names. Type 3 changes the flash and leaves tracer and laser as
  // they were, and an unlisted type changes nothing.
  switch (static_cast<int>(pd->WeaponData()->spark_type)) {
    case 3:
      Replace(m_MuzzleFlash, make("effect/ef_m004_nz_fire", "ef_m004_nz_fire", false));
      break;
    case 2:
      Replace(m_MuzzleFlash, make("effect/ef_juese_gongji_lanse", "ef_juese_gongji_lanse", false));
      Replace(m_line, line("effect/bulletlineblue"));
      Replace(m_Whiteline, make("effect/Laser_Player", "", true));
      break;
    case 1:
      if (!MuzzleFlashTemplate.empty()) Replace(m_MuzzleFlash, make(MuzzleFlashTemplate, "fireEffect", false));
      Replace(m_line, line("effect/bulletlineWhite"));
      Replace(m_Whiteline, make("effect/Laser_Player", "", true));
      break;
    default:
      break;
  }
  // Fills an empty slot only, so a tracer chosen above or in an earlier call stays.
  if (!m_line.get()) Replace(m_line, line("effect/BulletLine"));
  // ShowInstantBullet takes an inactive tracer only, so one left active here would block the first
  // shots.
  if (engine::Object* l = m_line.get(); l && l->GetComponent<SimpleBullet>()) l->SetActive(false);
}

// Gives the first blocker in the line of sight. A hit on the RPG layer counts as no hit, and the
// answer is then a point 300 units ahead, so callers always get something to face.
glm::vec3 Shoot::GetTargetPosition(const engine::Transform& t) const {
  engine::RaycastHit hit;
  const glm::vec3 origin = t.position(), dir = t.forward();
  if (engine::Physics::Raycast(origin, dir, &hit, kAimRay, Layers::Mask::PlayerBlockers()) &&
      hit.object()->layer() != Layers::RPG())
    return hit.point;
  return origin + dir * 300.0f;
}

void Shoot::Fire() {
  SpawnProjectiles();
  ShowMuzzleFlash();
}

void Shoot::Activate() {
  if (engine::Object* m = m_MuzzleFlash.get()) m->SetActive(true);
}
void Shoot::Deactivate() {
  if (engine::Object* m = m_MuzzleFlash.get()) m->SetActive(false);
}

void Shoot::SpawnProjectiles() {
  PlayerData* pd = AskPlayer();
  engine::Object* g = gun.get();
  if (!g || !pd || !pd->WeaponData() || !ResoucesLoading::HasInstance()) return;
  // The bullets trace in the same frame, so physics must first take over the moves made since its
  // last step.
  engine::Physics::SyncTransforms();
  for (int i = 0; i < ProjectileCount && hasProjectileTemplate; ++i) {
    const glm::quat base = g->transform().rotation();
    // Below a count of 3 the shot starts from the gun's exact rotation; from 3 on the weapon's
    // random deviation is added before the spread.
    const glm::quat rot = m_shootCount < 3 ? base : HeroWeaponData::GetRandomRotation(*pd->WeaponData(), base);
    engine::Object* b = ResoucesLoading::Instance()->Instantiate(ResoucesLoading::PLAYER_BULLET, g->transform().position(), rot);
    if (!b) continue;
    RollAndSpread(*b, ProjectileSpread);
    // The bullet traces as soon as it gets this, so all turning has to be done before it.
    GlobalEventRegistry::SendTargetWith(kNoReceiver, b, EventName::CREATE_BULLET,
                                        std::any(engine::Handle<engine::Component>(pd)), 0);
    // Laser and tracer are shown once per shot, however many projectiles it has. They follow the
    // gun's straight aim, not the scattered bullet.
    if (i == 0) {
      const glm::vec3 aim = GetTargetPosition(g->transform());
      ShowBulletWhiteLine(aim);
      ShowInstantBullet(aim);
    }
  }
}

// Weapon type 5 fires without a flash.
void Shoot::ShowMuzzleFlash() {
  PlayerData* pd = AskPlayer();
  if (pd && pd->WeaponData() && pd->WeaponData()->wpn_type != 5) Activate();
}

// The line starts at the fire marker, but the target was found from the gun marker. It is
// therefore turned to face the target instead of copying the gun's rotation.
void Shoot::ShowBulletWhiteLine(const glm::vec3& target) {
  PlayerData* pd = AskPlayer();
  engine::Object* w = m_Whiteline.get();
  engine::Object* f = fire.get();
  if (!pd || !pd->WeaponData() || pd->WeaponData()->is_ballistic == 0 || !w || !f) return;
  if (auto* laser = w->GetComponent<PlayerLaser>()) laser->Shoot(true);
  w->SetActive(true);
  w->transform().SetPosition(f->transform().position());
  Face(*w, target);
}

// There is one tracer, so a shot fired while it is still flying shows none.
void Shoot::ShowInstantBullet(const glm::vec3& target) {
  PlayerData* pd = AskPlayer();
  engine::Object* l = m_line.get();
  engine::Object* f = fire.get();
  engine::Object* g = gun.get();
  if (!pd || !pd->WeaponData() || !l || !f || !g || l->activeSelf()) return;
  const float rate = pd->WeaponData()->spark_rate;
  const int bullets = GlobalEventRegistry::Ask(EventName::GETCURRENTBULLET);
  // Shows a tracer on every spark_rate-th bullet, by the bullets left: with a rate of 3, counts 9,
  // 6, 3 and 0 show one, 8 and 7 don't. A rate of 0 shows none.
  if (rate == 0 || std::fmod(static_cast<float>(bullets), rate) != 0) return;
  engine::RaycastHit hit;
  const bool hitSomething = engine::Physics::Raycast(g->transform().position(), g->transform().forward(), &hit, kAimRay,
                                                     Layers::Mask::BulletBlockers());
  // Switched on before the end is sent below, because enabling resets the life time.
  l->SetActive(true);
  l->transform().SetPosition(f->transform().position());
  Face(*l, target);
  l->transform().Translate(l->transform().forward() * 2.0f);
  // Without a hit no end is sent, and the tracer flies for its default half second.
  if (hitSomething)
    GlobalEventRegistry::SendTargetWith(kNoReceiver, l, EventName::PROJECTEND, hit.transform()->position());
}

// ---- the enemy and turret gun -------------------------------------------------

void Shooter::Start() {
  // The shot sound is started by PlayFireSound, not by the audio source when it is enabled.
  if (auto* audio = object()->GetComponent<engine::AudioSource>()) audio->SetPlayOnAwake(false);
}

// Must run before Fire: without the flash owner found here SpawnProjectiles returns at once. A
// source of neither kind keeps the weapon data set before. Later calls update the source and rate
// but reuse the flash and tracer already built.
void Shooter::SetWeaponData(engine::Component* attackSource) {
  m_attackSource = engine::Handle<engine::Component>(attackSource);
  if (auto* enemy = dynamic_cast<EnemyAttacker*>(attackSource)) m_weaponData = enemy->AttackerWeapon();
  else if (auto* item = dynamic_cast<PlayerItemAttacker*>(attackSource)) m_weaponData = item->AttackerWeapon();
  if (m_weaponData) {
    const float rate = m_weaponData->Weapon_fire_rate();
    if (rate > 0) {  // a missing or zero rate keeps the default interval
      ProjectileFiringRate = 1.0f / rate;
      // Keeps the delayed bullet at least 0.1 seconds ahead of the next shot where the interval
      // allows. A rate of 5 gives an interval of 0.2 and a delay of at most 0.1; a rate of 20
      // would give -0.05, which becomes 0.
      ProjectileSpawnDelay = std::max(0.0f, std::min(ProjectileSpawnDelay, 1.0f / rate - 0.1f));
    }
  }
  if (!m_laser.get()) m_laser = object()->GetComponentInChildren<LaserOwer>(true);
  if (!m_flash.get()) m_flash = object()->GetComponentInChildren<MuzzleFlashOwer>(true);
  MuzzleFlashOwer* owner = m_flash.get();
  if (!owner) return;
  if (!m_MuzzleFlash.get()) {
    std::string name = m_weaponData ? m_weaponData->m_fireEffect : std::string();
    if (name.empty() || name == "-1") name = ResoucesLoading::EF_DIREN_GONGJI;
    // The fallback is written back, so the weapon data names the effect really used.
    if (m_weaponData) m_weaponData->m_fireEffect = name;
    engine::Object* flash = engine::Resources::Instantiate("effect/" + name, owner->transform().position(),
                                                              owner->transform().rotation(), owner->object());
    if (flash) {
      flash->SetName(object()->name() + "MuzzleFlash");
      // Added before SetMuzzleFlash collects the flashes; in the other order the new one would be
      // left out of the owner's list.
      if (!flash->GetComponent<MuzzleFlash>()) flash->AddComponent<MuzzleFlash>();
      owner->SetMuzzleFlash();
      flash->SetActive(false);
      m_MuzzleFlash = engine::Handle<engine::Object>(flash);
    }
  }
  if (!m_line.get()) {
    engine::Object* line = engine::Resources::Instantiate("effect/BulletLine", owner->transform().position(),
                                                             owner->transform().rotation(), owner->object());
    if (line) {
      line->SetActive(false);
      m_line = engine::Handle<engine::Object>(line);
    }
  }
}

void Shooter::Fire() {
  // The timers hold a handle instead of the pointer, so a gun destroyed during the delay is
  // skipped when they run.
  engine::Handle<Shooter> self(this);
  if (SoundFireDelay != 0)
    TimerUtil::In(SoundFireDelay, TimerUtil::Callback(EventOwner(this), "PlayFireSound", [self] {
      if (Shooter* s = self.get()) s->PlayFireSound();
    }));
  else
    PlayFireSound();
  // A delay of 0 spawns within this call instead of going through the timer.
  if (ProjectileSpawnDelay != 0)
    TimerUtil::In(ProjectileSpawnDelay, TimerUtil::Callback(EventOwner(this), "SpawnProjectiles", [self] {
      if (Shooter* s = self.get()) s->SpawnProjectiles();
    }));
  else
    SpawnProjectiles();
}

// An empty id or "-1" means a silent weapon.
void Shooter::PlayFireSound() {
  if (m_weaponData && !m_weaponData->sound_fire.empty() && m_weaponData->sound_fire != "-1")
    AudioMusicManager::Play3DEffectByID(m_weaponData->sound_fire, object()->GetComponent<engine::AudioSource>());
}

void Shooter::SpawnProjectiles() {
  MuzzleFlashOwer* owner = m_flash.get();
  if (!owner || !ResoucesLoading::HasInstance()) return;
  engine::Physics::SyncTransforms();
  // Decides only which bullet object is taken; the bullet works out damage type and layers from
  // the source itself.
  const bool enemy = DamageInfo::IsEnemy(m_attackSource.get());
  for (int i = 0; i < ProjectileCount; ++i) {
    const glm::quat base = owner->transform().rotation();
    const glm::quat rot = m_weaponData ? WeaponData::GetRandomRotation(*m_weaponData, base) : base;
    engine::Object* b = ResoucesLoading::Instance()->Instantiate(
        enemy ? ResoucesLoading::ENEMY_BULLET : ResoucesLoading::PLAYER_BULLET, owner->transform().position(), rot);
    if (!b) continue;
    // Turned before it is armed: the spread decides where the shot lands.
    RollAndSpread(*b, ProjectileSpread);
    // The count is the one last given to ShowEffect, ShowLaser or ShowFireEffect. It picks the
    // impact effect and sound, so it has to be set before Fire.
    GlobalEventRegistry::SendTargetWith(kNoReceiver, b, EventName::CREATE_BULLET, std::any(m_attackSource), m_attackCount);
    if (i == 0) ShowInstantBullet();
  }
}

// The ray starts at this object, but the tracer is placed at the flash owner and takes over its
// rotation. As with the player's gun, an active tracer is left alone and the end is sent only
// after activation.
void Shooter::ShowInstantBullet() {
  engine::Object* l = m_line.get();
  MuzzleFlashOwer* owner = m_flash.get();
  if (!l || !owner || l->activeSelf()) return;
  engine::RaycastHit hit;
  const bool hitSomething = engine::Physics::Raycast(transform().position(), transform().forward(), &hit, Shoot::kAimRay,
                                                     Layers::Mask::BulletBlockers());
  l->transform().SetPosition(owner->transform().position());
  l->transform().SetRotation(owner->transform().rotation());
  l->SetActive(true);
  if (hitSomething)
    GlobalEventRegistry::SendTargetWith(kNoReceiver, l, EventName::PROJECTEND, hit.transform()->position());
}

// Count -1 hides flash and laser, any other shows them. The count is stored even when neither
// exists, since the bullets use it too.
void Shooter::ShowEffect(std::int32_t attackCount) {
  m_attackCount = attackCount;
  if (MuzzleFlashOwer* f = m_flash.get()) f->Shoot(attackCount);
  if (LaserOwer* l = m_laser.get()) l->Shoot(attackCount);
}

// Takes a shot count like ShowEffect, not a yes or no: 0 still shows the laser group, and only -1
// hides it.
void Shooter::ShowLaser(std::int32_t show) {
  m_attackCount = show;
  if (LaserOwer* l = m_laser.get()) l->Shoot(show);
}

void Shooter::ShowFireEffect(std::int32_t show) {
  m_attackCount = show;
  if (MuzzleFlashOwer* f = m_flash.get()) f->Shoot(show);
}
