#pragma once
// Instant-hit guns: the player's gun on the battle camera (Shoot), the gun of
// enemies and turrets (Shooter), the pooled hit-scan bullet both spawn, the
// muzzle markers and flashes, the tracer line, the laser sight and the list
// that keeps the newest bullet holes and impact effects.
#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "combat/damage/damage_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "framework/data/game_define.h"

namespace engine {
class LineRenderer;
class Renderer;
class AudioSource;
}  // namespace engine
class PlayerData;
class WeaponData;

// Marker of the player's visible muzzle.
class MuzzleFireOwer : public engine::Component {};

// Marker of a shot that answers FIREOBJ (the event has no sender).
class MuzzleBulletOwer : public engine::Component {};

// Hides its object m_showTime after it was shown.
class MuzzleFlash : public engine::Component {
 public:
  void OnEnable() override;
  void Update() override;
  float m_showTime = 0.1f;
  double m_shownAt = 0;
};

// A flash of a partner's gun: hides m_showTime after it was shown, and at once
// on Shoot(kHideCount).
class MuzzleFlashFriend : public engine::Component {
 public:
  static constexpr std::int32_t kHideCount = 10000;
  void OnEnable() override;
  void Update() override;
  void Shoot(std::int32_t shootCount);
  float m_showTime = 0.1f;
  double m_shownAt = 0;
};

// A gun's aim origin; for enemy guns also the owner of the flashes.
class MuzzleFlashOwer : public engine::Component {
 public:
  void SetMuzzleFlash();
  // Shows the owner unless attackCount is -1 (then hides it), then shows every flash.
  void Shoot(std::int32_t attackCount);
  std::vector<engine::Handle<MuzzleFlash>> m_flashes;
};

// One beam of a laser sight. Fields "m_laserType" (1 flashes with the shots,
// 2 steady), "maxWidth", "minWidth".
class LaserScope : public engine::Component {
 public:
  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void Shoot(std::int32_t attackCount);
  void SetNumber(std::int32_t n) { m_number = n; }
  bool LineOn() const { return m_lineOn; }
  void SetLine(bool on);

  float scrollSpeed = 0.5f, pulseSpeed = 1.5f, noiseSize = 1.0f, maxWidth = 0.003f, minWidth = 0.002f;
  float aniDir = 1;
  double m_enableTime = 0;
  float m_enableTimeC = 0.2f;
  std::int32_t m_number = 0;
  std::int32_t m_laserType = 1;
  float m_length = 0;  // the drawn length of the last frame
  engine::Handle<engine::LineRenderer> lRenderer;

 private:
  bool m_lineOn = false;
  engine::Subscriptions m_subscriptions;
};

class LaserOwer : public engine::Component {
 public:
  void SetLaserScope();
  // Shows the holder unless attackCount is -1, then passes the count to every beam.
  void Shoot(std::int32_t attackCount);
  std::vector<engine::Handle<LaserScope>> m_laserScope;
};

// The tracer line: flies ahead at `speed` and hides at the end of its flight.
class SimpleBullet : public engine::Component {
 public:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void ProjectEnd(const glm::vec3& end);

  float speed = 210;
  float m_lifeTime = 0.5f;
  float dist = 10000;
  double spawnTime = 0;

 private:
  engine::Subscriptions m_subscriptions;
};

// Keeps the newest five bullet holes and five impact effects; older ones go back to the pool.
class DecalManager {
 public:
  static DecalManager& Instance();
  void Add(engine::Object* decal);
  void AddEffect(engine::Object* effect);
  // Empties both lists (the end of a battle).
  void Clear();
  size_t decalCount() const { return m_Decals.size(); }
  size_t effectCount() const { return m_DecalsEffect.size(); }

  float m_MaxDecals = 5;
  float m_MaxDecalsEff = 5;

 private:
  static void AddTo(std::vector<engine::Handle<engine::Object>>& list, float max, engine::Object* o);
  std::vector<engine::Handle<engine::Object>> m_Decals;
  std::vector<engine::Handle<engine::Object>> m_DecalsEffect;
};

// The pooled bullet: armed by CREATE_BULLET, it casts at once and shows the impact.
class HitScanBullet : public engine::Component {
 public:
  static constexpr float kRange = 200;  // shorter than the 600 of the aim ray: kept

  void Awake() override;
  void SetDmp(const std::any& source, std::int32_t count);
  void DoHit();
  void PlayEffect(const DamageInfo& damage);

  float m_range = kRange;
  engine::Handle<engine::Component> m_attackSource;
  std::int32_t m_attackCount = -1;
  bool m_Initialized = false;

 private:
  engine::Subscriptions m_subscriptions;
};

// The player's gun on the battle camera.
class Shoot : public engine::Component {
 public:
  static constexpr float kAimRay = 600;

  void Reflect(engine::Fields& f) override;
  void Start() override;

  void Fire();
  void InitByData();
  glm::vec3 GetTargetPosition(const engine::Transform& t) const;
  void Activate();
  void Deactivate();
  virtual void ShowMuzzleFlash();
  virtual void SpawnProjectiles();
  virtual void ShowBulletWhiteLine(const glm::vec3& target);
  virtual void ShowInstantBullet(const glm::vec3& target);

  std::int32_t ProjectileCount = 1;
  float ProjectileSpread = 0;
  bool hasProjectileTemplate = true;
  std::string MuzzleFlashTemplate;  // resource path; empty: none
  std::int32_t m_shootCount = 0;
  GameDefine::RoleActionType m_ShooterOwner = GameDefine::RoleActionType::E_Empty;
  engine::Handle<engine::Object> gun, fire, m_line, m_Whiteline, m_MuzzleFlash;
  engine::Handle<PlayerData> m_playerData;

 private:
  // Replaces an effect object: the old one is destroyed, never left running.
  static void Replace(engine::Handle<engine::Object>& slot, engine::Object* made);
  engine::Subscriptions m_subscriptions;
};

// The gun of an enemy or turret.
class Shooter : public engine::Component {
 public:
  void Start() override;
  void SetWeaponData(engine::Component* attackSource);
  void Fire();
  void ShowEffect(std::int32_t attackCount);
  void ShowLaser(std::int32_t show);
  void ShowFireEffect(std::int32_t show);
  virtual void PlayFireSound();
  virtual void SpawnProjectiles();
  virtual void ShowInstantBullet();

  float ProjectileFiringRate = 0.3f;
  float ProjectileSpawnDelay = 0;
  std::int32_t ProjectileCount = 1;
  float ProjectileSpread = 0;
  float SoundFireDelay = 0;
  engine::Handle<MuzzleFlashOwer> m_flash;
  engine::Handle<LaserOwer> m_laser;
  WeaponData* m_weaponData = nullptr;  // the owner's record
  engine::Handle<engine::Object> m_MuzzleFlash, m_line;
  engine::Handle<engine::Component> m_attackSource;
  std::int32_t m_attackCount = -1;
};
