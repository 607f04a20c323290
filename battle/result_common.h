#pragma once
// What the result screens share: the layout factor, the map title, their UI
// effects and the road from a finished battle back to a scene.
#include <functional>
#include <string>

#include "engine/ui/ui.h"

namespace engine {
class Object;
}

namespace battle {

// The addressed UI effects of the result screens.
inline constexpr const char* kSuccessTitleEffect = "Assets/Res/Effect/UI/uief_wuqishengji.prefab";
inline constexpr const char* kStarEffect = "Assets/Res/Effect/UI/uief_xingxing_award.prefab";
inline constexpr const char* kLevelUpEffect = "Assets/Res/Effect/UI/uief_goumaichenggong1.prefab";
inline constexpr const char* kRewardEffect = "Assets/Res/Effect/UI/uief_goumaichenggong.prefab";

// (root width / (root height / 1280)) / 720, capped at 1.
float DesignScale();
// Scales to the design factor (both directions); nothing for a missing object.
void ScaleToDesign(engine::ui::GObject* obj);

// "MAP {chapter}/{level in chapter}", five levels a chapter.
std::string MapTitle(int level);

// Plays an effect's particles with those of its children; false while the
// effect has not arrived.
bool PlayEffect(engine::Object* effect);

// The end of a battle's records before leaving it: the battle statistics
// (with the free-revive flag), the sound pool and the profile's battle state
// (buff, shooting, game over).
void EndBattleRecords();

// Leaves the battle for GlobalData's next scene: the loading screen now;
// after 0.5 s of real time the battle HUD and the result screens close and
// the scene loads; `loaded` runs once it is active, then the loading screen
// hides. Runs on the UI root, so it outlives the screen that started it.
void LeaveBattle(std::function<void()> loaded);
// The lobby as a battle is left to it: the hall with its top and bottom bars.
void OpenHall();

}  // namespace battle
