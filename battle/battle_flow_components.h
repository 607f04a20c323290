#pragma once
// Registers the battle flow's scene components by name: "GameModeManager",
// "EndModeS1", "EndModeF1", "EndModeF2", "FeatureUI", "EndlessCalculation",
// "ZombiAttackEffect" (with the camera and canvas classes the close-up
// template uses), and the mediators of the pre-battle screen, the in-battle
// purchase and the boss warning.
void RegisterBattleFlowComponents();
