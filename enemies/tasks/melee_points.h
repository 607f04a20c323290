#pragma once
// The task that spreads melee enemies beside the player's covers, and its
// defaults. The data check reads them from tools/lookup_names.json, which the
// lookup_names program writes from these.
namespace melee_points {

// The task's registered name.
inline constexpr const char* kTask = "SetAiBlindageAllTarget";
// The width of the spread across a cover (field "m_distance"), half of it to each side.
inline constexpr float kDefaultWidth = 3;
// How far behind a cover's stand point when the behaviour row's `atk_distance` is -1.
inline constexpr float kDefaultBack = 3;

}  // namespace melee_points
