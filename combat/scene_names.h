#pragma once
// Names of the battle scene's objects that the battle code finds by name. The
// data check reads them from tools/lookup_names.json, which the lookup_names
// program writes from these.
namespace scene_names {

// The enemies' spawn points: kSpawnPrefix + number, children of kSpawnParent.
inline constexpr const char* kSpawnParent = "bornPoint";
inline constexpr const char* kSpawnPrefix = "spawnPoint_";
// The enemies' covers: kEnemyCoverPrefix + number, children of kEnemyCoverParent.
inline constexpr const char* kEnemyCoverParent = "blindage";
inline constexpr const char* kEnemyCoverPrefix = "blindage_";
// The player's covers (SceneCover, by `m_tag`) below kPlayerCoverParent.
inline constexpr const char* kPlayerCoverParent = "barrier";
// The turret points (SceneCannon, by `m_tag`) below kTurretParent.
inline constexpr const char* kTurretParent = "cannons";
// The battle centre of a wave: kCenterPointPrefix + the number in the wave's
// cell BattleGroundCenter, anywhere in the scene.
inline constexpr const char* kCenterPointPrefix = "CenterPoint_";

}  // namespace scene_names
