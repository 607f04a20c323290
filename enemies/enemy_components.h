#pragma once
// Registers the enemy layer's component classes for scene files and names
// the game's physics layers (Enemy 8, Police 9, People 10, Debris 11,
// Empty 12, Crate 13, Sand 14, Floor 15, RPG 16, PlayerCover 17).
void RegisterEnemyComponents();

namespace engine {
class Context;
}
// Installs the spawner of the scene up as the level in play.
void InstallEnemyLevel(engine::Context& context);
