/*
 * Drives the bag page built from "menu/BagCanvas" through its buttons and events, then checks the
 * cells, texts, selection, gold and recorded menu steps. Each fixture puts its table rows and the
 * cell hook in place before StartProfile, sets item counts with Hold, and only then builds the
 * page. The selected item id lives in items(), and the page, its sell panel and its source board
 * work from it, so a test can change it from outside. The first fixture swaps the grid cell for a
 * bare one with a recording view, while the tap fixture keeps the real cell and sends pointer
 * input.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/pointer.h"
#include "engine/value.h"
#include "engine/world.h"
#include "meta/item_cells.h"
#include "meta/item_manager.h"
#include "older_canvas_fixture.h"
#include "screens/arsenal/older_bag_canvas.h"

using older_test::OlderCanvasTest;

namespace {

// A stand-in for the inventory's grid cell: it records its item and selection.
struct CellView : ItemSingleControlView {
  // Kept as a plain flag, so a test can ask which entry is marked without the cell having any
  // image.
  void setSelected(bool s) override { selected = s; }
  void setItemNum(std::int32_t n) override { num = n; }
  std::int32_t itemId = 0, num = 0;
  bool selected = false;
};

// The profile starts with three of 401 and two of 402, which the tests rely on when they don't
// call Hold or Empty.
class OlderBagCanvasTest : public OlderCanvasTest {
 protected:
  // Tables runs before StartProfile, so a derived fixture's rows are in place when the profile
  // starts.
  void SetUp() override {
    Tables();
    // A cell with nothing but a RectTransform is registered under this path, so these tests can
    // check positions without an ItemSingleControl on the cell.
    engine::World::Get().scenes().AddTemplate(
        "menu/ItemSingleControl", *engine::Value::ParseJson(R"({"name": "cell", "components": [{"type": "RectTransform"}]})"));
    // The hook gets a cell and its item id. It renames the cell so that Cells can report the list
    // by name, and keeps a second reference to the view so the test can inspect it. It captures
    // the fixture, so it is usable only while the test lives.
    older_canvas::BagCells().bind = [this](engine::Object* cell, std::int32_t id) {
      cell->SetName("item" + std::to_string(id));
      auto view = std::make_shared<CellView>();
      view->itemId = id;
      views_.push_back(view);
      return view;
    };
    StartProfile();
  }
  virtual void Tables() {}
  // Sets these ids to zero whatever the profile began with. The tests call it before Open, so the
  // first build of the page already sees the zero counts.
  void Empty() {
    for (int id : {401, 402, 403, 501, 502, 503, 611, 612, 701, 702, 703}) Hold(id, 0);
  }
  // Canvas runs one frame before it returns. page_ must be set here before ButtonOf is used.
  ItemUiControl* Open() {
    page_ = Canvas("menu/BagCanvas");
    return page_->GetComponent<ItemUiControl>();
  }
  // Names come out in shown order, so comparing the result checks both which entries are listed
  // and how they are sorted.
  std::vector<std::string> Cells(ItemUiControl* c) {
    std::vector<std::string> names;
    for (engine::Object* o : c->shownCells()) names.push_back(o->name());
    return names;
  }
  // Nothing is checked for null here, so the path must exist under page_ and carry a Button.
  engine::canvas::Button* ButtonOf(const char* path) {
    return page_->Find(path)->GetComponent<engine::canvas::Button>();
  }
  engine::Object* page_ = nullptr;
  // Views in the order they were bound. Rebuilding the list adds to the end, so index 0 stays the
  // first entry of the first build.
  std::vector<std::shared_ptr<CellView>> views_;
};

TEST_F(OlderBagCanvasTest, AnEmptyBagSelectsNothingAndShowsOnlyTheEmptyCells) {
  Empty();
  ItemUiControl* c = Open();
  EXPECT_EQ(items().getCurrentItemId(), 0);
  EXPECT_TRUE(c->shownCells().empty());
  // Six columns by six rows of empty cells remain, although no entry is shown.
  EXPECT_EQ(c->Content()->children().size(), 36u);
  for (const char* path : {"Panel/Panel/ButtonItemBuy", "Panel/Panel/ButtonItemUse", "Panel/Panel/ButtonItemGet",
                           "Panel/Panel/ButtonSellShow"})
    EXPECT_FALSE(ButtonOf(path)->interactable) << path;
  EXPECT_EQ(TextOf(page_, "Panel/Panel/PanelItemDes/TextItemName1"), "");
  EXPECT_EQ(TextOf(page_, "Panel/Panel/PanelPrice/TextItemPrice1"), "");
  EXPECT_EQ(page_->Find("Panel/Panel/PanelItemDes/ImageItemQuality1")->GetComponent<engine::canvas::Image>()->sprite,
            "contianer_bag_normal");
  // The last empty cell sits in the sixth column of the sixth row.
  const glm::vec3 last = c->Content()->children().back()->transform().localPosition();
  // Counting from zero, column 5 at 92 units gives x = 460 and row 5 at 100 units gives y = -500;
  // rows run downwards.
  EXPECT_EQ(last, glm::vec3(5 * 92, -5 * 100, 0));
}

TEST_F(OlderBagCanvasTest, TypesShowTheirBagsAndSelectTheFirstEntry) {
  // 401, 402 (props) and 501 (a gun part).
  Hold(501, 4);
  // Opened after Hold, so the first list already contains the gun part.
  ItemUiControl* c = Open();
  EXPECT_EQ(Cells(c), (std::vector<std::string>{"item401", "item402", "item501"}));
  EXPECT_EQ(items().getCurrentItemId(), 401);
  EXPECT_TRUE(views_[0]->selected);
  EXPECT_EQ(TextOf(page_, "Panel/Panel/PanelItemDes/TextItemName1"), "Grenade");
  EXPECT_EQ(TextOf(page_, "Panel/Panel/PanelItemDes/TextItemNum1"), "3");
  EXPECT_TRUE(ButtonOf("Panel/Panel/ButtonSellShow")->interactable);
  // 401 cannot be used (items_use -1).
  EXPECT_FALSE(ButtonOf("Panel/Panel/ButtonItemUse")->interactable);
  EXPECT_TRUE(ButtonOf("Panel/Panel/ButtonItemBuy")->interactable);

  Click(page_, "Panel/PanelItemBtm/itemBtn3");  // gun parts
  // The button's number is one above the type it shows: itemBtn3 gives type 2.
  EXPECT_EQ(c->m_curShowType, 2);
  EXPECT_EQ(Cells(c), std::vector<std::string>{"item501"});
  EXPECT_EQ(items().getCurrentItemId(), 501);
  const glm::vec3 marker = page_->Find("Panel/PanelItemBtm/itemTypeSelected")->transform().localPosition();
  // The marker takes the button's position, raised by 4 units.
  EXPECT_EQ(marker, page_->Find("Panel/PanelItemBtm/itemBtn3")->transform().localPosition() + glm::vec3(0, 4, 0));
  Click(page_, "Panel/PanelItemBtm/itemBtn4");  // medals: none held
  EXPECT_TRUE(c->shownCells().empty());
  // Switching to a type without entries drops the old selection to 0, which also turns the buy
  // button off.
  EXPECT_EQ(items().getCurrentItemId(), 0);
  EXPECT_FALSE(ButtonOf("Panel/Panel/ButtonItemBuy")->interactable);
}

// Forty props more than the grid's six rows hold.
class OlderBagManyTest : public OlderBagCanvasTest {
  void Tables() override {
    UseRows("items", {});
    // The rows are appended after UseRows, to the table in the test's own data folder. The stream
    // closes when this method returns, so the rows are on disk before StartProfile runs.
    std::ofstream rows(data_.path() / "tables" / "items.csv", std::ios::app);
    for (int i = 0; i < 40; ++i)
      rows << 800 + i << ",1,1,Prop" << i << ",A prop,item_grenade,5,-1,-1,1,Drops\n";
  }
};

TEST_F(OlderBagManyTest, EveryEntryOfALongBagLiesInsideTheScrolledContent) {
  Empty();
  for (int i = 0; i < 40; ++i) Hold(800 + i, 1);
  ItemUiControl* c = Open();
  ASSERT_EQ(c->shownCells().size(), 40u);
  const auto* rect = c->Content()->GetComponent<engine::canvas::RectTransform>();
  for (engine::Object* cell : c->shownCells()) {
    const glm::vec3 at = cell->transform().localPosition();
    EXPECT_GE(at.x, 0);
    EXPECT_LT(at.x, rect->sizeDelta.x) << cell->name();
    // The cell's lower edge must lie within the content. In the seventh row that is 600 + 100 =
    // 700, exactly the height.
    EXPECT_LE(-at.y + ItemUiControl::kRowHeight, rect->sizeDelta.y) << cell->name();
  }
  // The last entry has index 39: 39 / 6 = 6 is its row and 39 mod 6 = 3 its column.
  EXPECT_EQ(c->shownCells().back()->transform().localPosition(), glm::vec3(3 * 92, -6 * 100, 0));
  EXPECT_FLOAT_EQ(rect->sizeDelta.y, 700);
  // A shorter list gives the content back its six rows.
  Click(page_, "Panel/PanelItemBtm/itemBtn3");
  EXPECT_FLOAT_EQ(rect->sizeDelta.y, 600);
}

// Destinations coded in items_buy and items_use: t div 10 = 5 the shop at
// type t mod 10, t div 10 = 1 the weapon page, anything else nothing.
class OlderBagGotoTest : public OlderBagCanvasTest {
  void Tables() override {
    // After the sell price come the use and then the buy destination. 401 uses 12 and buys at 53;
    // 402 uses 30 and has -1 for buying. The third column is the grade.
    UseRows("items", {"401,1,0,Grenade,Grenade description,item_grenade,20,12,53,1|2|3,Drops",
                        "402,1,3,Mine,Mine description,item_grenade,40,30,-1,1|2|3,Drops"});
  }
};

TEST_F(OlderBagGotoTest, BuyAndUseGoWhereTheirColumnsSay) {
  ItemUiControl* c = Open();
  ASSERT_EQ(items().getCurrentItemId(), 401);
  Click(page_, "Panel/Panel/ButtonItemBuy");
  Click(page_, "Panel/Panel/ButtonItemUse");
  // Buying reads 53, so shop type 53 mod 10 = 3. Using reads 12, and 12 div 10 = 1 is the weapon
  // page.
  EXPECT_EQ(steps_, (std::vector<std::string>{"shop 3", "weapon 0 0"}));
  items().setCurrentItemId(402);
  steps_.clear();
  c->useGoto();  // 30: nothing
  EXPECT_TRUE(steps_.empty());
  // A destination of -1 disables the button, whereas 30 merely leads nowhere.
  EXPECT_FALSE(ButtonOf("Panel/Panel/ButtonItemBuy")->interactable);
  // Grade 3 is drawn in full magenta.
  EXPECT_EQ(page_->Find("Panel/Panel/PanelItemDes/TextItemName1")->GetComponent<engine::canvas::Text>()->color,
            glm::vec4(1, 0, 1, 1));
  items().setCurrentItemId(0);
  // Called directly with nothing selected: it must return without taking a route.
  c->buyGoto();
  EXPECT_TRUE(steps_.empty());
}

TEST_F(OlderBagCanvasTest, TheSellCountStaysWithinTheOwnedCountAndSellingOutSelectsTheNext) {
  ItemUiControl* c = Open();
  ASSERT_EQ(items().getCurrentItemId(), 401);  // 3 held, 20 gold each
  Click(page_, "Panel/Panel/ButtonSellShow");
  ASSERT_TRUE(Active(page_, "ItemSellUi"));
  engine::Object* panel = page_->Find("ItemSellUi");
  auto* sell = panel->GetComponent<ItemSell>();
  EXPECT_EQ(sell->m_sellNum, 1);
  struct Case {
    int mode, count;
  };
  // Starting from 1, mode 2 takes one off but stops at 1, mode 1 adds one but stops at the 3 held,
  // mode 0 jumps to the maximum, and the unknown mode 9 changes nothing.
  for (const Case& s : {Case{2, 1}, Case{1, 2}, Case{1, 3}, Case{1, 3}, Case{9, 3}, Case{2, 2}, Case{0, 3}}) {
    sell->changeSellNum(s.mode);
    EXPECT_EQ(sell->m_sellNum, s.count) << s.mode;
  }
  // Three pieces at 20 gold each.
  EXPECT_EQ(TextOf(panel, "TextItemPrice"), "60");
  EXPECT_EQ(TextOf(panel, "TextSellNum"), "3");
  const int gold = profile().GoldMoney();
  Click(panel, "ButtonSell");
  EXPECT_EQ(profile().GoldMoney(), gold + 60);
  EXPECT_EQ(items().getItemNumById(401), 0);
  // The list is rebuilt without the entry and the next one is selected.
  EXPECT_EQ(Cells(c), std::vector<std::string>{"item402"});
  EXPECT_EQ(items().getCurrentItemId(), 402);
  // The panel still names the sold entry: selling again sells nothing.
  Click(panel, "ButtonSell");
  // Were the panel to follow the new selection, this click would sell from the two pieces of 402.
  EXPECT_EQ(items().getItemNumById(402), 2);
  EXPECT_EQ(profile().GoldMoney(), gold + 60);
}

TEST_F(OlderBagCanvasTest, BackLeavesForTheMainMenuWhileThePageIsActive) {
  Open();
  GlobalEventRegistry::SendTarget(page_, EventName::MAINMENUBACK);
  EXPECT_EQ(steps_, std::vector<std::string>{"back"});
  page_->SetActive(false);
  // An inactive page must not react to the event, so the step count stays at one.
  GlobalEventRegistry::SendTarget(page_, EventName::MAINMENUBACK);
  EXPECT_EQ(steps_.size(), 1u);
}

// ---- the item source board of the selected entry

TEST_F(OlderBagCanvasTest, TheSourceBoardShowsTheSelectedEntryAndItsLevelsOnce) {
  Open();
  ASSERT_EQ(items().getCurrentItemId(), 401);
  engine::Object* board = page_->Find("ItemGetUi");
  // Counts only children that carry ItemSingleGet, so anything else in the panel doesn't distort
  // the number.
  auto rows = [board] {
    int n = 0;
    for (engine::Object* o : board->Find("PanelItemGet")->children()) n += o->GetComponent<ItemSingleGet>() != nullptr;
    return n;
  };
  Click(page_, "Panel/Panel/ButtonItemGet");
  Step(1);
  ASSERT_TRUE(board->activeSelf());
  EXPECT_EQ(TextOf(board, "Panel/TextItemNameGet"), "Grenade");
  EXPECT_EQ(TextOf(board, "Panel/TextItemNumGet"), "3");
  const int levels = static_cast<int>(items().getItemGetLevels(401).size());
  // Without this check, an item with no levels would let the row comparison pass as 0 == 0.
  ASSERT_GT(levels, 0);
  EXPECT_EQ(rows(), levels);
  // Asked again while open, and for another entry: one set of rows.
  Click(page_, "Panel/Panel/ButtonItemGet");
  items().setCurrentItemId(402);
  Click(page_, "Panel/Panel/ButtonItemGet");
  Step(1);
  EXPECT_EQ(TextOf(board, "Panel/TextItemNameGet"), "Rocket");
  EXPECT_EQ(rows(), static_cast<int>(items().getItemGetLevels(402).size()));
  Click(board, "ButtonClose");
  Step(1);
  EXPECT_FALSE(board->activeSelf());
  EXPECT_EQ(rows(), 0);
  // With nothing selected the board stays shut.
  items().setCurrentItemId(0);
  // Sent directly, because the button is not interactable while nothing is selected.
  GlobalEventRegistry::Send(EventName::ITEMSHOWGET);
  EXPECT_FALSE(board->activeSelf());
}

TEST_F(OlderBagCanvasTest, TheSellPanelCloses) {
  Open();
  Click(page_, "Panel/Panel/ButtonSellShow");
  ASSERT_TRUE(Active(page_, "ItemSellUi"));
  Click(page_, "ItemSellUi/ButtonClose");
  EXPECT_FALSE(Active(page_, "ItemSellUi"));
}

// The shipped grid cells, tapped where they are drawn.
class OlderBagTapTest : public OlderCanvasTest {
 protected:
  // The bare cell template is not registered here, so the cells keep their own ItemSingleControl.
  void SetUp() override {
    UseRows("items", {});
    {
      // The inner block closes the stream, and so writes the rows, before the profile starts.
      std::ofstream rows(data_.path() / "tables" / "items.csv", std::ios::app);
      for (int i = 0; i < 40; ++i) rows << 800 + i << ",1,1,Prop" << i << ",A prop,item_grenade,5,-1,-1,1,Drops\n";
    }
    // The id is set before the view is handed back. A cell without the component yields null.
    older_canvas::BagCells().bind = [](engine::Object* cell, std::int32_t id) -> std::shared_ptr<ItemSingleControlView> {
      auto* control = cell->GetComponent<ItemSingleControl>();
      if (control == nullptr) return nullptr;
      control->setItemId(id);
      return control->view();
    };
    StartProfile();
    // With the usual items at zero, 800 becomes the first entry and therefore the selected one.
    for (int id : {401, 402, 403, 501, 502, 503, 611, 612, 701, 702, 703}) Hold(id, 0);
    for (int i = 0; i < 40; ++i) Hold(800 + i, 1);
  }
  // The screen point of an element: its anchored positions summed up the canvas.
  static glm::vec2 Centre(engine::Object* o) {
    // Scale and rotation are left out, and parents without a RectTransform add nothing.
    glm::vec2 at{0, 0};
    for (; o; o = o->parent())
      if (auto* r = o->GetComponent<engine::canvas::RectTransform>()) at += r->anchoredPosition;
    return at;
  }
  // Press and release use the same pointer and the same point, with a frame after each.
  void Tap(glm::vec2 at) {
    engine::Pointer::Down(1, at);
    Step(1);
    engine::Pointer::Up(1, at);
    Step(1);
  }
};

TEST_F(OlderBagTapTest, EveryCellOfALongBagCanBeTapped) {
  engine::Object* page = Canvas("menu/BagCanvas");
  auto* c = page->GetComponent<ItemUiControl>();
  ASSERT_EQ(c->shownCells().size(), 40u);
  ASSERT_EQ(items().getCurrentItemId(), 800);
  // With six cells in a row, these are the end of the first row and start of the second, the end
  // of the sixth and start of the seventh, the last cell, and the first again to see the selection
  // return.
  for (int n : {5, 6, 35, 36, 39, 0}) {
    engine::Object* cell = c->shownCells()[static_cast<size_t>(n)];
    Tap(Centre(cell));
    EXPECT_EQ(items().getCurrentItemId(), 800 + n) << n;
    EXPECT_EQ(TextOf(page, "Panel/Panel/PanelItemDes/TextItemName1"), "Prop" + std::to_string(n)) << n;
    // Tapping must also clear the mark of the cell selected before, so every cell is checked.
    for (engine::Object* other : c->shownCells())
      EXPECT_EQ(other->Find("ImageSelected")->activeSelf(), other == cell) << n << " " << other->name();
  }
}

}  // namespace
