#pragma once
// Registers the battle flow's scene components by name: "GameModeManager",
// "EndModeS1", "EndModeF1", "EndModeF2", "FeatureUI", "EndlessCalculation",
// "ZombiAttackEffect" (with the camera and canvas classes the close-up
// template uses), the mediators of the pre-battle screen, the in-battle
// purchase and the boss warning, and the components of the older canvas
// battle layer.
void RegisterBattleFlowComponents();

namespace engine {
class Context;
}
// Installs this layer's answers to the player's side: the battle statistics,
// the older canvas's result boards and the older tutorial's step (none while
// their scene or manager is not up).
void InstallBattleFlowServices(engine::Context& context);
