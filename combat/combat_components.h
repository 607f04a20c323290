#pragma once
// Registers the player's battle component classes for scene and template
// files (with the engine's battle, canvas and audio classes they sit beside)
// and the animation-event methods of the character.
void RegisterCombatComponents();
