#pragma once
// The turret item: a scene turret on the player's side that sweeps its upper
// part, picks the nearest live enemy, checks that it lies in its attack fan,
// turns to it and fires a gun of its own. Its decisions over time come from
// its behaviour tree, which calls ChangeCannonState; CannonsManager arms the
// turrets a level lists.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "combat/damage/damage_info.h"
#include "combat/items/item_use_data.h"
#include "combat/player/gun_markers.h"
#include "combat/shooting/shooting.h"
#include "engine/component.h"
#include "engine/handle.h"

class Cannon : public engine::Component, public PlayerItemAttacker {
 public:
  enum class CannonState : std::int32_t {
    S_None = 0, S_Lock = 1, S_UnLock = 2, S_Scan = 3, S_Idle = 4, S_Fire = 5, S_Aim = 6, S_Die = 7,
  };
  static constexpr const char* DEFAULT_ITEMID = "801";
  static constexpr const char* kUpperPart = "m010_cannon/up";

  Cannon();
  ~Cannon() override;
  void Awake() override;
  void Reflect(engine::Fields& f) override;

  // PlayerItemAttacker
  WeaponData* AttackerWeapon() override { return m_weaponData.get(); }

  bool Loaded() const { return m_loaded; }
  void Loaded(bool v) { m_loaded = v; }
  WeaponData* GetWeaponData() const { return m_weaponData.get(); }
  const ItemUseData& ItemData() const { return m_itemData; }
  int CannonType() const { return m_cannonType; }

  void SetNewWeapon(const std::string& itemId);
  void ChangeCannonState(CannonState state);
  // The scan step: the sweep (when on), then the nearest enemy when it lies in the fan.
  engine::Object* UpdateTurret();
  // The nearest live enemy of the spawner, or none.
  engine::Object* GetScanTarget();
  void SetIsScan(bool value) { m_IsScanTurret = value; }
  void StartStopScan(bool value) { m_IsScanTurret = value; }
  bool IsScan() const { return m_IsScanTurret; }
  void BackToNormal();
  // The integer of the turret's item row in column `name`; -1 when missing.
  std::int32_t getValueByName(const std::string& name) const;

  // Whether P lies strictly inside the fan of `upper` (barrel: its downward
  // axis), `angle` degrees wide and `reach` long, on the ground plane.
  static bool InAttackFan(const engine::Transform& upper, const glm::vec3& p, float angle, float reach);

  engine::Object* UpperPart() const { return m_Turrettransform.get(); }
  engine::Object* ScanTarget() const { return m_scanTarget.get(); }
  engine::Object* TargetInFan() const { return m_Targettransform.get(); }
  Shooter* GetShooter() const { return m_shooter.get(); }
  float m_CurScanAngle = 0;
  std::int32_t m_ScanDir = 1;
  glm::vec3 m_ScanLimitLF{150, 210, 0};  // x lowest, y highest local yaw
  float m_atkAngle = 0;
  float m_atkDis = 0;

 private:
  void Arm(const std::string& itemId);
  void AimAt(const glm::vec3& p);
  // The last scan's target while it is still a live enemy of the spawner;
  // a target killed since is dropped.
  engine::Object* LiveTarget();

  engine::Handle<engine::Object> m_Turrettransform, m_Targettransform, m_scanTarget, m_laserOwner;
  engine::Handle<Shooter> m_shooter;
  engine::Handle<RightHand> m_rhand;
  std::unique_ptr<WeaponData> m_weaponData;
  std::vector<engine::Handle<engine::Object>> m_AllTargets;
  ItemUseData m_itemData;
  bool m_IsScanTurret = true;
  bool m_loaded = false;
  int m_cannonType = 0;
};

// A turret point of the scene; field "m_tag" is its number in the level tables.
class SceneCannon : public engine::Component {
 public:
  void Reflect(engine::Fields& f) override;
  Cannon* Turret() const;
  std::int32_t m_tag = 0;
};

// The turret points of the scene's "cannons" object, armed per level.
class CannonsManager : public engine::Component {
 public:
  // Disarms every point, then arms those of the level's cannon_points with its cannon_ID.
  virtual void AddSceneCannons();
  std::map<std::string, engine::Handle<SceneCannon>> m_barriers;

 private:
  bool m_mapped = false;
};
