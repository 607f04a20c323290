#pragma once
// Registers the classes of what explodes, flies or breaks on the player's
// side (blasts, breakable props and cover pieces, burning, grenades, rocket
// launchers, turrets) for scene and template files.
void RegisterCombatItemComponents();
