/*
 * Runs turrets that pick the nearest active enemy, aim at it and fire, and switches on the ones a
 * level uses. Arm loads the item's range, fan angle and weapon. ChangeCannonState drives the rest:
 * S_Scan stores a target, and S_Aim and S_Fire work on that stored target and do nothing once it
 * is no longer active. CannonsManager turns every scene point off before it arms those the level
 * names.
 */
#include "combat/items/cannon.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "combat/player/gun_markers.h"
#include "combat/scene_names.h"
#include "combat/services/battle_services.h"
#include "combat/shooting/shooting.h"
#include "combat/weapons/weapon_records.h"
#include "config/config_manager.h"
#include "engine/scene.h"

namespace {
constexpr float kFarAway = 10000;

// Strictly inside the triangle (a, b, c) on the ground plane: the three cross
// products of the corners seen from p have one sign; a point on an edge is
// outside. (The two halves of the fan share their centre edge with opposite
// windings, so a point that rounding puts beside it is inside exactly one.)
bool InTriangle(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
  // For p (1,1) in the triangle (0,0), (4,0), (0,4) the products are 4, 8 and 4, all positive, so
  // p is inside. Accepting all negative as well makes the winding of the corners irrelevant.
  const glm::vec2 u = a - p, v = b - p, w = c - p;
  auto cross = [](const glm::vec2& l, const glm::vec2& r) { return l.x * r.y - l.y * r.x; };
  const float c1 = cross(u, v), c2 = cross(v, w), c3 = cross(w, u);
  return (c1 > 0 && c2 > 0 && c3 > 0) || (c1 < 0 && c2 < 0 && c3 < 0);
}

// Height is dropped, so the fan test ignores how far above or below the turret a target stands.
glm::vec2 Ground(const glm::vec3& v) { return {v.x, v.z}; }

// fmod keeps the sign of its input, hence the correction: -90 becomes 270, and 450 becomes 90.
float Wrap360(float degrees) {
  const float d = std::fmod(degrees, 360.0f);
  return d < 0 ? d + 360.0f : d;
}
}  // namespace

Cannon::Cannon() = default;
// Destroying the m_weaponData pointer needs WeaponData to be a complete type, as it is here.
Cannon::~Cannon() = default;

void Cannon::Reflect(engine::Fields& f) { f.Field("m_ScanLimitLF", m_ScanLimitLF); }

void Cannon::Awake() {
  m_cannonType = object()->layer();
  m_rhand = engine::Handle<RightHand>(GetComponentInChildren<RightHand>(true));
  // Without a RightHand there is no shooter and no weapon either: the turret can still find and
  // face a target, but S_Fire has nothing to fire.
  if (RightHand* muzzle = m_rhand.get()) {
    engine::Object* ef = engine::Resources::Instantiate("effect/ef_gunfire", muzzle->transform().position(),
                                                        muzzle->transform().rotation(), muzzle->object());
    if (ef) {
      ef->transform().SetLocalPosition({0, -0.679f, 0.09f});
      ef->transform().SetLocalEulerAngles({90, 0, 0});
      ef->transform().SetLocalScale(glm::vec3(1));
      if (auto* laser = ef->GetComponentInChildren<LaserOwer>(true)) m_laserOwner = engine::Handle<engine::Object>(laser->object());
    }
    m_shooter = engine::Handle<Shooter>(GetComponentInChildren<Shooter>(true));
  }
  m_Turrettransform = engine::Handle<engine::Object>(object()->Find(kUpperPart));
  m_Targettransform = nullptr;
  // Comes after the muzzle and shooter lookups, because Arm uses both, and before the laser, which
  // needs the weapon record Arm creates.
  Arm(DEFAULT_ITEMID);
  if (m_rhand.get() && m_weaponData) m_weaponData->CreateLaser(object(), m_laserOwner.get());
}

void Cannon::Arm(const std::string& itemId) {
  m_loaded = true;
  // Starts from an empty record so that nothing of the previous item lingers.
  m_itemData = ItemUseData();
  m_itemData.LoadDataById(itemId);
  m_atkAngle = config::ConfigManager::GetCsvData("item_use").getFloatById(itemId, "atk_angle");
  m_atkDis = m_itemData.Item_range();
  if (!m_rhand.get()) return;
  // Created once and reloaded on later calls, so the record keeps its address when the turret is
  // rearmed.
  if (!m_weaponData) m_weaponData = std::make_unique<WeaponData>();
  m_weaponData->LoadDataById(config::ConfigManager::GetCsvData("item_use").getById(itemId, "shot_wpn").value_or("-1"));
  if (Shooter* gun = m_shooter.get()) gun->SetWeaponData(this);
}

void Cannon::SetNewWeapon(const std::string& itemId) { Arm(itemId); }

std::int32_t Cannon::getValueByName(const std::string& name) const {
  return config::ConfigManager::GetCsvData("item_use").getIntById(m_itemData.Item_ID(), name);
}

void Cannon::ChangeCannonState(CannonState state) {
  switch (state) {
    case CannonState::S_Lock:
      m_IsScanTurret = false;
      break;
    case CannonState::S_Scan:
      // With the flag off, UpdateTurret leaves the upper part where it stands and only tests for a
      // target.
      m_IsScanTurret = false;
      m_scanTarget = engine::Handle<engine::Object>(UpdateTurret());
      break;
    case CannonState::S_Fire:
      if (!LiveTarget()) break;
      if (Shooter* gun = m_shooter.get()) {
        gun->Fire();
        gun->ShowEffect(0);
      }
      break;
    case CannonState::S_Aim:
      if (engine::Object* target = LiveTarget()) AimAt(target->transform().position());
      break;
    default:
      break;
  }
}

engine::Object* Cannon::UpdateTurret() {
  engine::Object* upper = m_Turrettransform.get();
  if (m_IsScanTurret && upper) {
    const glm::vec3 e = upper->transform().localEulerAngles();
    float yaw = Wrap360(e.y) + static_cast<float>(m_ScanDir);
    // Turns back at a limit: with limits 90 to 270 and a step of 1, a yaw of 270 becomes 271, the
    // direction flips, the clamp restores 270 and the next call gives 269. Wrapping comes first
    // because a negative angle would fall below the lower limit.
    if (yaw > m_ScanLimitLF.y || yaw < m_ScanLimitLF.x) m_ScanDir = -m_ScanDir;
    yaw = std::clamp(yaw, m_ScanLimitLF.x, m_ScanLimitLF.y);
    upper->transform().SetLocalEulerAngles({e.x, yaw, e.z});
    m_CurScanAngle = yaw;
  }
  engine::Object* target = GetScanTarget();
  // Only the nearest enemy is put to the fan test; if it stands outside, the result is null
  // whatever the others do.
  if (target && upper && InAttackFan(upper->transform(), target->transform().position(), m_atkAngle, m_atkDis)) {
    m_Targettransform = engine::Handle<engine::Object>(target);
    return target;
  }
  m_Targettransform = nullptr;
  return nullptr;
}

// A resolvable handle is not enough; the target must still be in the level's active list. With no
// level the target is dropped too.
engine::Object* Cannon::LiveTarget() {
  engine::Object* target = m_scanTarget.get();
  if (!target) return nullptr;
  if (combat::BattleLevel* level = combat::Services::Instance().level)
    for (engine::Transform* t : level->GetActiveEnemys())
      if (&t->object() == target) return target;
  // Killed since the scan (and perhaps back in the pool): no longer a target.
  m_scanTarget.reset();
  return nullptr;
}

engine::Object* Cannon::GetScanTarget() {
  m_AllTargets.clear();
  if (combat::BattleLevel* level = combat::Services::Instance().level)
    for (engine::Transform* t : level->GetActiveEnemys()) m_AllTargets.emplace_back(&t->object());
  if (m_AllTargets.empty()) return nullptr;
  const glm::vec3 at = transform().position();
  float best = kFarAway;
  engine::Object* nearest = nullptr;
  for (auto& h : m_AllTargets) {
    engine::Object* o = h.get();
    if (!o) continue;
    const float d = glm::distance(at, o->transform().position());
    // Strictly less, so of two enemies equally far away the one listed first wins.
    if (d < best) {
      best = d;
      nearest = o;
    }
  }
  // The fallback applies when no enemy is nearer than kFarAway; the first listed is then returned,
  // and may be null if its handle no longer resolves.
  return nearest ? nearest : m_AllTargets.front().get();
}

// The fan is two triangles from the turret to points at `reach`, at minus half, zero and plus half
// the angle around the barrel's downward axis. Their outer edges are straight, so coverage dips
// between the corners: with a level barrel, 60 degrees and reach 10 it is about 9.66 at 15 degrees
// off centre. An angle of 0 leaves no area and accepts nothing.
bool Cannon::InAttackFan(const engine::Transform& upper, const glm::vec3& p, float angle, float reach) {
  const glm::vec3 down(0, -1, 0);
  const glm::vec3 e = upper.eulerAngles();
  const glm::vec3 at = upper.position();
  const glm::vec3 m = at + upper.rotation() * down * reach;
  const glm::vec3 l = at + engine::Transform::FromEuler({e.x, e.y - angle / 2, e.z}) * down * reach;
  const glm::vec3 r = at + engine::Transform::FromEuler({e.x, e.y + angle / 2, e.z}) * down * reach;
  const glm::vec2 q = Ground(p);
  return InTriangle(q, Ground(at), Ground(l), Ground(m)) || InTriangle(q, Ground(at), Ground(m), Ground(r));
}

void Cannon::AimAt(const glm::vec3& p) {
  engine::Object* upper = m_Turrettransform.get();
  if (!upper) return;
  // LookAt points the forward axis at p; the local quarter turn that follows carries the downward
  // axis onto that direction.
  upper->transform().LookAt(p);
  // The model's barrel is its downward axis.
  upper->transform().SetRotation(upper->transform().rotation() *
                                 glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
}

void Cannon::BackToNormal() {
  if (engine::Object* upper = m_Turrettransform.get()) upper->transform().SetLocalEulerAngles({0, 180, 0});
}

// ---- scene points ------------------------------------------------------------

void SceneCannon::Reflect(engine::Fields& f) { f.Field("m_tag", m_tag); }

Cannon* SceneCannon::Turret() const { return GetComponentInChildren<Cannon>(true); }

void CannonsManager::AddSceneCannons() {
  engine::Object* root = engine::Object::FindByName(scene_names::kTurretParent);
  if (!root) return;
  // The map is built once and keyed by the tag as text, to match the level's list. If two points
  // share a tag, emplace keeps the first.
  if (!m_mapped) {
    for (SceneCannon* point : root->GetComponentsInChildren<SceneCannon>(true))
      m_barriers.emplace(std::to_string(point->m_tag), engine::Handle<SceneCannon>(point));
    m_mapped = true;
  }
  for (auto& [tag, h] : m_barriers) {
    SceneCannon* point = h.get();
    if (!point) continue;
    point->object()->SetActive(false);
    if (Cannon* turret = point->Turret()) turret->Loaded(false);
  }
  combat::Services& s = combat::Services::Instance();
  const std::string level = s.LevelId();
  const std::vector<std::string> points = s.LevelData().getArrayById(level, "cannon_points");
  // Returning here leaves every point switched off, which is the state of a level without turrets.
  if (points.empty() || points.front() == "-1") return;
  const std::string item = s.LevelData().getById(level, "cannon_ID").value_or("-1");
  for (const std::string& tag : points) {
    auto it = m_barriers.find(tag);
    SceneCannon* point = it == m_barriers.end() ? nullptr : it->second.get();
    if (!point) continue;  // the level names a point the scene does not have
    // Activation precedes arming: should it run the turret's Awake, that arms the default item,
    // and SetNewWeapon then replaces it and sets the loaded flag again.
    point->object()->SetActive(true);
    if (Cannon* turret = point->Turret()) turret->SetNewWeapon(item);
  }
}
