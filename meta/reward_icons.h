#pragma once
// The picture and the quality frame of a reward unit on the lobby screens.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/ui/ui.h"

#include "framework/data/game_define.h"

namespace meta {

// Fixed pictures for diamonds, gold and energy, a weapon's icon, else the
// item's own picture.
std::string RewardIconName(const GameDefine::ObjectInfo& info);
// The frame page of an item: its `items_value` for an upgrade material
// (`items_type` 2), else 0.
int RewardQualityPage(std::int32_t itemId);

// The parts of one package reward cell; any part may be missing.
struct RewardCell {
  engine::ui::GObject* root = nullptr;
  engine::ui::GLoader* icon = nullptr;
  engine::ui::GTextField* count = nullptr;  // "x" + the count
  engine::ui::Controller* quality = nullptr;
};
// Shows one reward in a cell: its package picture (never an addressed
// asset), its count and its quality page.
void ShowRewardCell(const RewardCell& cell, const GameDefine::ObjectInfo& info);
// Fills the cells in order, reward i in cell i; cells past the list are
// hidden and rewards past the cells are not shown.
void FillRewardList(const std::vector<RewardCell>& cells, const std::vector<GameDefine::ObjectInfo>& rewards);

}  // namespace meta

// Object id to picture name, sprite and quality board. Reserved ids come
// before the item table: 1234 lucky bag, 7777 energy, 8888 diamonds, 9999 gold.
class IconManager {
 public:
  static IconManager& Instance();

  // The picture name of an object id; an item's `items_pic` otherwise.
  std::string GetItemNameByItemId(std::int32_t id) const;
  engine::AssetPtr GetSpriteOfItemByItemId(std::int32_t id) const;
  // The picture stored under that path, given with or without its ".png"; none (logged "can not load " + name)
  // when missing or not a picture. Nothing is cached.
  engine::AssetPtr GetSpriteByImgName(const std::string& name) const;
  engine::AssetPtr GetSpriteOfDiamond() const { return GetSpriteByImgName("z_diamond1"); }
  engine::AssetPtr GetSpriteOfGold() const { return GetSpriteByImgName("z_gold2"); }
  // Board of a grade: 1 green, 2 blue, 3 purple, any other the normal board.
  static std::string GetBoardNameOfColor(std::int32_t grade);
  engine::AssetPtr GetSpriteOfColorById(std::int32_t grade) const { return GetSpriteByImgName(GetBoardNameOfColor(grade)); }
  // An item (object type 4) of `items_type` 2 has the board of its
  // `items_value`; everything else the normal board.
  static std::string GetBoardNameByTypeAndId(std::int32_t objectType, std::int32_t id);
  engine::AssetPtr GetSpriteOfBoardByTypeAndId(std::int32_t objectType, std::int32_t id) const {
    return GetSpriteByImgName(GetBoardNameByTypeAndId(objectType, id));
  }
};
