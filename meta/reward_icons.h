#pragma once
// The picture and the quality frame of a reward unit on the lobby screens.
#include <cstdint>
#include <string>

#include "framework/data/game_define.h"

namespace meta {

// Fixed pictures for diamonds, gold and energy, else the item's own picture.
std::string RewardIconName(const GameDefine::ObjectInfo& info);
// The frame page of an item: its `items_value` for an upgrade material
// (`items_type` 2), else 0.
int RewardQualityPage(std::int32_t itemId);

}  // namespace meta
