#include "meta/reward_icons.h"

#include <algorithm>

#include "config/config_manager.h"

namespace meta {

std::string RewardIconName(const GameDefine::ObjectInfo& info) {
  using EN_ObjectType = GameDefine::EN_ObjectType;
  switch (info.objectType) {
    case EN_ObjectType::ObjectDiamond: return "z_diamond1";
    case EN_ObjectType::ObjectGold: return "z_gold2";
    case EN_ObjectType::ObjectEnergy: return "icon_tl";
    default:
      return config::ConfigManager::GetCsvData("items").getById(std::to_string(info.objectId), "items_pic").value_or("");
  }
}

int RewardQualityPage(std::int32_t itemId) {
  const auto& items = config::ConfigManager::GetCsvData("items");
  const std::string id = std::to_string(itemId);
  return items.getIntById(id, "items_type") == 2 ? std::max(0, items.getIntById(id, "items_value")) : 0;
}

}  // namespace meta
