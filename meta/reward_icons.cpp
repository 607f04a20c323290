/*
 * Resolves reward objects to pictures and quality frames by two separate routes. The functions in
 * `meta` fill interface cells with picture names, while IconManager goes from an object id to a
 * name and then to a loaded texture. Both read the `items` table on each call and keep no state of
 * their own.
 */
#include "meta/reward_icons.h"

#include <algorithm>

#include "combat/player/player_data.h"
#include "config/config_manager.h"
#include "engine/context.h"
#include "engine/logger.h"
#include "framework/ui/fgui_loader.h"

namespace meta {

// A missing row or picture gives an empty name, unlike IconManager, which answers "-1".
std::string RewardIconName(const GameDefine::ObjectInfo& info) {
  using EN_ObjectType = GameDefine::EN_ObjectType;
  switch (info.objectType) {
    case EN_ObjectType::ObjectDiamond: return "z_diamond1";
    case EN_ObjectType::ObjectGold: return "z_gold2";
    case EN_ObjectType::ObjectEnergy: return "icon_tl";
    case EN_ObjectType::ObjectWeapen:
      return config::ConfigManager::GetCsvData("wpnConfig")
          .getById(PlayerData::WeaponRowKey(info.objectId), "wpn_config")
          .value_or("");
    default:
      return config::ConfigManager::GetCsvData("items").getById(std::to_string(info.objectId), "items_pic").value_or("");
  }
}

int RewardQualityPage(std::int32_t itemId) {
  const auto& items = config::ConfigManager::GetCsvData("items");
  const std::string id = std::to_string(itemId);
  // The page is used as a controller index, so a negative `items_value` is raised to 0.
  return items.getIntById(id, "items_type") == 2 ? std::max(0, items.getIntById(id, "items_value")) : 0;
}

void ShowRewardCell(const RewardCell& cell, const GameDefine::ObjectInfo& info) {
  if (cell.root) cell.root->SetVisible(true);
  if (cell.count) cell.count->SetText("x" + std::to_string(info.objectNum));
  if (cell.quality) cell.quality->SetSelectedIndex(RewardQualityPage(info.objectId));
  if (cell.icon) {
    // Cleared before the URL is set, so that the name is already treated as a package picture when
    // the loader receives it. Other loader types have no such flag and are left alone.
    if (auto* loader = dynamic_cast<FGUILoader*>(cell.icon)) loader->addressed = false;
    cell.icon->SetUrl(RewardIconName(info));
  }
}

// With 4 cells and 2 rewards, cells 0 and 1 are filled and cells 2 and 3 hidden. Filling a cell
// shows its root again, so cells hidden by a shorter list can be reused.
void FillRewardList(const std::vector<RewardCell>& cells, const std::vector<GameDefine::ObjectInfo>& rewards) {
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i < rewards.size())
      ShowRewardCell(cells[i], rewards[i]);
    else if (cells[i].root)
      cells[i].root->SetVisible(false);
  }
}

}  // namespace meta

IconManager& IconManager::Instance() { return engine::Slot<IconManager>(); }

std::string IconManager::GetItemNameByItemId(std::int32_t id) const {
  switch (id) {
    case 1234: return "luckBag";
    case 7777: return "icon_tl";
    case 8888: return "z_diamond1";
    case 9999: return "z_gold2";
    default: return config::ConfigManager::GetCsvData("items").getById(std::to_string(id), "items_pic").value_or("-1");
  }
}

// The two shortcuts use the same picture names as the switch in GetItemNameByItemId, so a renamed
// picture has to be changed in both places. An item without a picture is looked up as "-1".
engine::AssetPtr IconManager::GetSpriteOfItemByItemId(std::int32_t id) const {
  if (id == 8888) return GetSpriteOfDiamond();
  if (id == 9999) return GetSpriteOfGold();
  return GetSpriteByImgName(GetItemNameByItemId(id));
}

engine::AssetPtr IconManager::GetSpriteByImgName(const std::string& name) const {
  // Existence is checked before loading, and a missing asset and one of another kind end in the
  // same logged null.
  engine::AssetPtr sprite = engine::Assets::Exists(name) ? engine::Assets::LoadNow(name) : nullptr;
  if (sprite && sprite->kind == engine::AssetKind::Texture) return sprite;
  LogSystem::Logger::LogError("can not load " + name);
  return nullptr;
}

std::string IconManager::GetBoardNameOfColor(std::int32_t grade) {
  switch (grade) {
    case 1: return "contianer_bag_green";
    case 2: return "contianer_bag_blue";
    case 3: return "contianer_bag_perpul";
    default: return "contianer_bag_normal";
  }
}

std::string IconManager::GetBoardNameByTypeAndId(std::int32_t objectType, std::int32_t id) {
  if (objectType != static_cast<std::int32_t>(GameDefine::EN_ObjectType::ObjectItem)) return GetBoardNameOfColor(0);
  const auto& items = config::ConfigManager::GetCsvData("items");
  const std::string key = std::to_string(id);
  // No clamp is needed here, because the board switch sends unknown grades to the normal board: a
  // value of 2 gives blue, 7 or -1 the normal one.
  return GetBoardNameOfColor(items.getIntById(key, "items_type") == 2 ? items.getIntById(key, "items_value") : 0);
}
