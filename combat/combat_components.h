#pragma once
// Registers the player's battle component classes for scene and template
// files (with the engine's battle, canvas and audio classes they sit beside)
// and the animation-event methods of the character.
void RegisterCombatComponents();

namespace engine {
class Context;
}
// Installs the battle scene's answers of this layer: the screen shake (once a
// battle camera made it) and the battle HUD of the scene up.
void InstallCombatServices(engine::Context& context);
