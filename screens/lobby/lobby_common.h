#pragma once
// What the lobby's screens share: the fit to the design size and the roads
// between the lobby scene and a battle scene.
#include <functional>

#include "engine/ui/ui.h"

namespace lobby {

// (root width / (root height / 1280)) / 720; 1 while the root has no height.
float DesignScaleFactor();
// Scales `obj` to the factor when it is below 1, else to (1, 1).
void FitToDesign(engine::ui::GObject* obj);

// Switches to GlobalData's next scene behind the loading screen; `activated`
// runs once the new scene is active, then the loading screen hides. When the
// scene cannot be loaded (missing or damaged) the loading screen hides and
// `failed` runs instead.
void LoadNextScene(std::function<void()> activated = {}, std::function<void()> failed = {});

// The battle scene of the level in hand could not be loaded: the player is
// back in the hall (with its top and bottom bars), told so by a prompt.
void BattleSceneNotLoaded();
// The prompt's text.
inline constexpr const char* kBattleNotLoadedPrompt = "This level could not be loaded. Please try another level.";

// Leaves a battle for the lobby: clears the battle statistics, points the
// next scene at "Menu", clears the sound pool, ends the profile's battle and
// shows the loading screen; 0.5 s of real time later runs `beforeLoad` and
// loads the lobby scene, where `afterLoad` runs and the hall, the top bar and
// the bottom bar open in this order.
void LeaveBattle(std::function<void()> beforeLoad, std::function<void()> afterLoad = {});

}  // namespace lobby
