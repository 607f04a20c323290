#pragma once
// The older menus' bag page: a grid of props, gun parts, medals and clips
// with five type buttons and a detail panel of the selected entry
// (ItemUiControl), and its sell panel (ItemSell).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/listeners.h"

class ItemSingleControlView;
namespace engine {
class Object;
}

namespace older_canvas {
// Gives a new grid cell its item and answers the cell's view, which the
// inventory keeps while the cell is shown. Set by whoever provides the cell
// component; while unset the cells are placed without an item.
struct BagCellBinder {
  std::function<std::shared_ptr<ItemSingleControlView>(engine::Object* cell, std::int32_t itemId)> bind;
};
BagCellBinder& BagCells();
}  // namespace older_canvas

class ItemUiControl : public engine::Component {
 public:
  static constexpr float kCellWidth = 92, kRowHeight = 100, kGridWidth = 550;
  static constexpr const char* kEmptyBoard = "contianer_bag_normal";
  int m_numc = 6;
  // The grid cell with the inventory's cell component ItemSingleControl.
  std::string cellTemplate = "menu/ItemSingleControl";
  std::string emptyTemplate = "menu/BagEmptyCell";
  int m_curShowType = 0;
  int m_quility = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Reflect(engine::Fields& f) override {
    f.Field("cellTemplate", cellTemplate);
    f.Field("emptyTemplate", emptyTemplate);
  }

  void changeShowType(int type);
  void showByTyep();
  void UpdateUi();
  void buyGoto();
  void useGoto();
  void showGet();
  void showSell();
  void backFromItem();

  // The grid content and the cells of the entries shown (in grid order).
  engine::Object* Content() const;
  const std::vector<engine::Object*>& shownCells() const { return m_cells; }

 private:
  engine::Object* NewCell(const std::string& templ, int n);
  void Goto(const char* column);
  std::vector<engine::Object*> m_cells;
  std::vector<std::shared_ptr<ItemSingleControlView>> m_views;
  engine::Subscriptions m_subscriptions;
  engine::Subscription m_back;  // while enabled
};

class ItemSell : public engine::Component {
 public:
  std::int32_t m_itemId = 0;
  std::int32_t m_sellNum = 1;
  void Awake() override;
  void OnEnable() override;
  void Refresh();
  // 2 one fewer, 1 one more, 0 all owned; other modes change nothing.
  void changeSellNum(int mode);
  void sell();
};

// Registers ItemUiControl and ItemSell by their class names.
void RegisterOlderBagComponents();
