#pragma once
// The item widgets of the older bag canvas: the bag cell of one item
// (ItemSingleControl), the board that tells where an item is won
// (ItemGet) with one row per level (ItemSingleGet), and two click
// components without behaviour (ItemBuy, ItemUse).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/pointer.h"

class ItemSingleControlView;

namespace engine::canvas {
class Button;
class Image;
class Text;
}  // namespace engine::canvas

namespace meta {
// The older level map's road to a level; none installed: nothing happens.
struct OlderLevelMapLink {
  std::function<void(std::int32_t level)> gotoLevel;
  static OlderLevelMapLink& Instance();
};
}  // namespace meta

class ItemSingleControl : public engine::Component, public engine::PointerHandler {
 public:
  std::int32_t m_itemId = 0;
  std::int32_t m_itemNum = 1;
  engine::Handle<engine::Object> m_imgSelected;
  engine::Handle<engine::canvas::Text> m_txtItemNum;
  engine::Handle<engine::canvas::Image> m_imageItem;
  engine::Handle<engine::canvas::Image> m_imageQuality;

  void Awake() override;
  void setItemId(std::int32_t id);
  void updateShow();
  // A count of 0 or below removes the cell.
  void setItemNum(std::int32_t num);
  void setSelected(bool selected);
  void OnPointerClick(const engine::PointerEvent& e) override;
  // What the inventory keeps of the cell once setItemId found its entry.
  std::shared_ptr<ItemSingleControlView> view() const;

 private:
  std::shared_ptr<class ItemCellView> m_view;
};

class ItemGet : public engine::Component {
 public:
  static constexpr float kRowStep = 70;
  static constexpr float kListWidth = 580;
  static constexpr int kGrowFrom = 5;

  std::int32_t m_itemId = 0;
  engine::Handle<engine::canvas::Image> m_imgQuality, m_imgItem;
  engine::Handle<engine::canvas::Text> m_txtItemName, m_txtItemNum, m_txtItemGetDescribe;
  std::string m_rowTemplate = "common/itemGetLevel";

  void Awake() override;
  void Reflect(engine::Fields& f) override { f.Field("rowTemplate", m_rowTemplate); }
  void setData(std::int32_t itemId);
  void UpdateUi();
};

class ItemSingleGet : public engine::Component {
 public:
  static constexpr int kLastNormalLevel = 40;
  std::int32_t m_levelId = 0;
  engine::Handle<engine::canvas::Button> m_imgGoGet;
  engine::Handle<engine::canvas::Text> m_txtlevelType, m_txtlevel, m_typeText;
  bool m_bCanGo = false;

  void setlevelId(std::int32_t id);
  void updateShow();
  void goLevel();
  void OnDisable() override;
};

class ItemBuy : public engine::Component {};
class ItemUse : public engine::Component {};

void RegisterItemCells();
