// The toolkit list: where its layouts put the cells, how it scrolls and pages,
// and touches reaching the cells through the scroll position and the clip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pointer.h"
#include "engine/ui/ui.h"
#include "support/world_fixture.h"

using namespace engine::ui;

namespace {

// Cells: c 50 x 20, w 80 x 30, p 120 x 50 (one view of the list).
const char* kPackage = R"({"format": "sp-ui-package", "version": 1, "id": "lst00001", "name": "Lists",
 "items": [
  {"id": "cell", "name": "Cell", "type": "component", "width": 50, "height": 20},
  {"id": "wide", "name": "Wide", "type": "component", "width": 80, "height": 30},
  {"id": "page", "name": "Page", "type": "component", "width": 120, "height": 50},
  {"id": "host", "name": "Host", "type": "component", "width": 1280, "height": 720, "opaque": false,
   "children": [{"name": "list", "type": "list", "x": 100, "y": 100, "width": 120, "height": 50,
                 "defaultItem": "ui://lst00001cell"},
                {"name": "keys", "type": "list", "layout": "flow_hz", "lineGap": 5, "columnGap": 10,
                 "columnCount": 3, "lineCount": 2, "overflow": "scroll", "scroll": "both", "pageMode": true}]}]})";

class UiListTest : public testing_support::WorldTest {
 protected:
  UiListTest() {
    data_.Write("ui/Lists_fui.bytes", kPackage);
    UIPackage::AddPackage("Assets/FGUI/Res/Lists");
    host_ = UIPackage::CreateObject("Lists", "Host")->asCom();
    GRoot::inst()->AddChild(host_);
    list_ = host_->GetChild("list")->asList();
  }
  // Fills the list with one cell per letter of `cells` (c, w or p).
  void Fill(const std::string& cells) {
    list_->itemProvider = [cells](int i) {
      const char k = cells[size_t(i)];
      return std::string("ui://lst00001") + (k == 'w' ? "wide" : k == 'p' ? "page" : "cell");
    };
    list_->SetNumItems(int(cells.size()));
  }
  std::vector<Vec2> Positions() const {
    std::vector<Vec2> out;
    for (GObject* c : list_->children()) out.push_back(c->xy());
    return out;
  }
  Vec2 Content() const { return {list_->scrollPane()->contentWidth(), list_->scrollPane()->contentHeight()}; }
  // A horizontally scrolling list of pages.
  void Pages(const std::string& cells) {
    list_->SetLayout(ListLayoutType::SingleRow);
    list_->SetOverflow(OverflowType::Scroll);
    list_->SetScrollType(ScrollType::Horizontal);
    list_->scrollPane()->pageMode = true;
    Fill(cells);
  }
  // A tap at a root point; answers the index of the list cell clicked, or -1.
  int TapAt(float x, float y) {
    int clicked = -1;
    const int id = list_->onClickItem.Add(
        [&](EventContext& c) { clicked = list_->GetChildIndex(std::any_cast<GObject*>(c.data)); });
    GRoot::inst()->TouchBegin(0, x, y);
    GRoot::inst()->TouchEnd(0, x, y);
    list_->onClickItem.Remove(id);
    return clicked;
  }

  GComponent* host_ = nullptr;
  GList* list_ = nullptr;
};

std::string Show(const std::vector<Vec2>& v) {
  std::string s;
  for (const Vec2& p : v) s += "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
  return s;
}

TEST_F(UiListTest, LayoutsPlaceTheCellsInTheListsView) {
  const struct {
    const char* name;
    ListLayoutType layout;
    float lineGap, columnGap;
    int lineCount, columnCount;
    const char* cells;
    std::vector<Vec2> at;
    Vec2 content;
  } cases[] = {
      {"column", ListLayoutType::SingleColumn, 5, 10, 0, 0, "ccc", {{0, 0}, {0, 25}, {0, 50}}, {50, 70}},
      {"row", ListLayoutType::SingleRow, 5, 10, 0, 0, "ccc", {{0, 0}, {60, 0}, {120, 0}}, {170, 20}},
      {"flow wraps at the width", ListLayoutType::FlowHorizontal, 5, 10, 0, 0, "cccc",
       {{0, 0}, {60, 0}, {0, 25}, {60, 25}}, {110, 45}},
      {"flow by column count", ListLayoutType::FlowHorizontal, 5, 10, 0, 3, "cccc",
       {{0, 0}, {60, 0}, {120, 0}, {0, 25}}, {170, 45}},
      {"flow lines as tall as their tallest cell", ListLayoutType::FlowHorizontal, 0, 0, 0, 0, "cwcc",
       {{0, 0}, {0, 20}, {0, 50}, {50, 50}}, {100, 70}},
      {"vertical flow wraps at the height", ListLayoutType::FlowVertical, 5, 10, 0, 0, "ccc",
       {{0, 0}, {0, 25}, {60, 0}}, {110, 45}},
      {"vertical flow by line count", ListLayoutType::FlowVertical, 5, 10, 1, 0, "cwc",
       {{0, 0}, {60, 0}, {150, 0}}, {200, 30}},
      {"pages of the view's size", ListLayoutType::Pagination, 5, 10, 0, 0, "ccccc",
       {{0, 0}, {60, 0}, {0, 25}, {60, 25}, {120, 0}}, {240, 45}},
      {"one cell a page", ListLayoutType::Pagination, 0, 0, 1, 1, "ccc", {{0, 0}, {120, 0}, {240, 0}}, {360, 20}},
      {"no cells", ListLayoutType::Pagination, 5, 10, 0, 0, "", {}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    list_->SetLayout(c.layout);
    list_->SetLineGap(c.lineGap);
    list_->SetColumnGap(c.columnGap);
    list_->SetLineCount(c.lineCount);
    list_->SetColumnCount(c.columnCount);
    Fill(c.cells);
    EXPECT_EQ(Show(Positions()), Show(c.at));
    EXPECT_EQ(Content(), c.content);
  }
}

TEST_F(UiListTest, ThePackageDescriptionSetsTheLayout) {
  GList* keys = host_->GetChild("keys")->asList();
  EXPECT_EQ(keys->layout(), ListLayoutType::FlowHorizontal);
  EXPECT_EQ(keys->lineGap(), 5);
  EXPECT_EQ(keys->columnGap(), 10);
  EXPECT_EQ(keys->columnCount(), 3);
  EXPECT_EQ(keys->lineCount(), 2);
  EXPECT_EQ(keys->overflow(), OverflowType::Scroll);
  EXPECT_EQ(keys->scrollType(), ScrollType::Both);
  EXPECT_TRUE(keys->scrollPane()->pageMode);
  // Without keys: one column that shows its cells beyond its rectangle.
  EXPECT_EQ(list_->layout(), ListLayoutType::SingleColumn);
  EXPECT_EQ(list_->overflow(), OverflowType::Visible);
  EXPECT_FALSE(list_->scrollPane()->pageMode);
}

// Cells move whenever cells come, go or change size, and a flow wraps again
// when the list is resized.
TEST_F(UiListTest, CellsMoveWhenCellsOrTheListChange) {
  list_->itemRenderer = [](int i, GObject* cell) { cell->SetHeight(10.0f * float(i + 1)); };
  Fill("ccc");
  EXPECT_EQ(Show(Positions()), "(0,0)(0,10)(0,30)");  // sizes the renderer gave
  list_->itemRenderer = nullptr;
  for (GObject* c : list_->children()) c->SetHeight(20);
  EXPECT_EQ(Show(Positions()), "(0,0)(0,20)(0,40)");

  GObject* last = list_->GetChildAt(2);
  list_->RemoveChildToPoolAt(1);
  EXPECT_EQ(last->y(), 20);
  list_->GetChildAt(0)->SetSize(50, 40);
  EXPECT_EQ(last->y(), 40);
  list_->GetChildAt(0)->SetScale(1, 2);
  EXPECT_EQ(last->y(), 80);
  list_->AddChildAt(list_->GetFromPool(), 0);
  EXPECT_EQ(Show(Positions()), "(0,0)(0,20)(0,100)");
  list_->SetChildIndex(last, 0);
  EXPECT_EQ(Show(Positions()), "(0,0)(0,20)(0,40)");
  for (GObject* c : list_->children()) {
    c->SetSize(50, 20);
    c->SetScale(1, 1);
  }
  list_->RemoveChildrenToPool();
  EXPECT_EQ(Content(), (Vec2{0, 0}));

  list_->SetLayout(ListLayoutType::FlowHorizontal);
  Fill("ccc");
  EXPECT_EQ(Show(Positions()), "(0,0)(50,0)(0,20)");
  list_->SetSize(200, 50);
  EXPECT_EQ(Show(Positions()), "(0,0)(50,0)(100,0)");
}

TEST_F(UiListTest, PagesMoveTheContentAndAnimatedPagesEndWithOneScrollEnd) {
  Pages("pppppppp");
  int scrolls = 0, ends = 0;
  list_->scrollPane()->onScroll.Add([&](EventContext&) { ++scrolls; });
  list_->scrollPane()->onScrollEnd.Add([&](EventContext& c) {
    EXPECT_EQ(c.sender, list_);
    ++ends;
  });
  ASSERT_EQ(list_->scrollPane()->pageCountX(), 8);
  // From code and without animation: at once and without events.
  list_->scrollPane()->SetCurrentPageX(3, false);
  EXPECT_EQ(list_->scrollPane()->posX(), 360);
  EXPECT_EQ(list_->scrollPane()->currentPageX(), 3);
  EXPECT_EQ(list_->GetChildAt(3)->LocalToGlobal({0, 0}).x, 100);  // at the list's own place
  EXPECT_EQ(scrolls + ends, 0);

  // Animated: it moves on real time (also with the game paused) and settles once.
  world().SetTimeScale(0);
  list_->scrollPane()->SetCurrentPageX(5, true);
  EXPECT_EQ(list_->scrollPane()->posX(), 360);
  Step(3);
  EXPECT_GT(list_->scrollPane()->posX(), 360);
  EXPECT_LT(list_->scrollPane()->posX(), 600);
  EXPECT_TRUE(list_->scrollPane()->tweening());
  EXPECT_EQ(ends, 0);
  Step(30);
  EXPECT_EQ(list_->scrollPane()->posX(), 600);
  EXPECT_EQ(list_->scrollPane()->currentPageX(), 5);
  EXPECT_EQ(ends, 1);
  EXPECT_GE(scrolls, 3);
  // To the page it is on: nothing moves, nothing is raised.
  list_->scrollPane()->SetCurrentPageX(5, true);
  Step(30);
  EXPECT_EQ(ends, 1);

  // Pages past either end stop at the end.
  list_->scrollPane()->SetCurrentPageX(20, false);
  EXPECT_EQ(list_->scrollPane()->currentPageX(), 7);
  EXPECT_EQ(list_->scrollPane()->posX(), 840);
  list_->scrollPane()->SetCurrentPageX(-3, false);
  EXPECT_EQ(list_->scrollPane()->posX(), 0);
  // Cells cleared and filled again in one frame leave the position as it was.
  list_->scrollPane()->SetCurrentPageX(6, false);
  list_->RemoveChildrenToPool();
  EXPECT_EQ(list_->scrollPane()->posX(), 0);
  list_->SetNumItems(8);
  EXPECT_EQ(list_->scrollPane()->currentPageX(), 6);
  Step();
  EXPECT_EQ(list_->scrollPane()->currentPageX(), 6);
  // Fewer cells for a frame bring the position within the content.
  list_->scrollPane()->SetCurrentPageX(7, false);
  list_->SetNumItems(2);
  EXPECT_EQ(list_->scrollPane()->posX(), 120);
  EXPECT_EQ(list_->scrollPane()->currentPageX(), 1);
  EXPECT_EQ(list_->GetChildAt(1)->LocalToGlobal({0, 0}).x, 100);
  Step();
  list_->SetNumItems(8);
  EXPECT_EQ(list_->scrollPane()->posX(), 120);
  // A user swipe raises both events.
  list_->scrollPane()->SimulateScrollToPageX(0);
  EXPECT_EQ(list_->scrollPane()->posX(), 0);
  EXPECT_EQ(ends, 2);
}

// Content that is no whole number of views: the last page is the far end.
TEST_F(UiListTest, TheLastPageIsTheFarEndOfTheContent) {
  Pages("wwwwwww");  // 560 wide: four whole views and a part
  ASSERT_EQ(list_->scrollPane()->maxPosX(), 440);
  EXPECT_EQ(list_->scrollPane()->pageCountX(), 5);
  list_->scrollPane()->SetCurrentPageX(4, false);
  EXPECT_EQ(list_->scrollPane()->posX(), 440);
  EXPECT_EQ(list_->scrollPane()->currentPageX(), 4);
  list_->scrollPane()->SetCurrentPageX(3, false);
  EXPECT_EQ(list_->scrollPane()->currentPageX(), 3);
  // Lists that do not scroll, or not along that axis, stay where they are.
  list_->SetScrollType(ScrollType::Vertical);
  EXPECT_EQ(list_->scrollPane()->posX(), 0);
  list_->SetOverflow(OverflowType::Hidden);
  list_->scrollPane()->SetPosX(100);
  list_->scrollPane()->SetPosY(100);
  EXPECT_EQ(list_->scrollPane()->posX(), 0);
  EXPECT_EQ(list_->scrollPane()->posY(), 0);
}

TEST_F(UiListTest, AScrollEndThatDisposesTheListEndsThere) {
  Pages("pppp");
  list_->scrollPane()->onScrollEnd.Add([this](EventContext&) { host_->Dispose(); });
  engine::Handle<GComponent> host(host_);
  list_->scrollPane()->SetCurrentPageX(2, true);
  Step(40);
  EXPECT_EQ(host.get(), nullptr);
}

TEST_F(UiListTest, ScrollToViewMovesTheLeastThatShowsTheCell) {
  list_->SetLineGap(5);
  list_->SetOverflow(OverflowType::Scroll);
  Fill("cccccccccc");  // cell i at 25 i, 20 high; the view is 50 high
  const struct {
    int index;
    bool setFirst;
    float pos;
  } steps[] = {{5, false, 95}, {1, false, 25}, {2, true, 50}, {9, false, 195},
               {3, false, 75}, {4, false, 75}, {12, false, 75}, {-1, false, 75}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.index);
    list_->ScrollToView(s.index, false, s.setFirst);
    EXPECT_EQ(list_->scrollPane()->posY(), s.pos);
    EXPECT_EQ(list_->lastScrollTarget(), s.index);
  }
  list_->ScrollToView(0, true);
  EXPECT_EQ(list_->scrollPane()->posY(), 75);
  Step(30);
  EXPECT_EQ(list_->scrollPane()->posY(), 0);

  // In page mode the view goes to the page holding the cell.
  list_->scrollPane()->pageMode = true;
  list_->SetLayout(ListLayoutType::SingleRow);
  list_->SetColumnGap(10);
  list_->SetScrollType(ScrollType::Horizontal);
  list_->ScrollToView(5);  // at 300
  EXPECT_EQ(list_->scrollPane()->posX(), 240);
  list_->ScrollToView(4);  // at 240, shown
  EXPECT_EQ(list_->scrollPane()->posX(), 240);
}

// A touch reaches the cell shown under it: the scroll position moves the
// cells, and cells outside the list's rectangle take no touch unless the
// list shows its overflow.
TEST_F(UiListTest, TouchesReachTheCellShownThroughTheScrollAndTheClip) {
  Pages("ppppp");  // the list stands at (100, 100), 120 x 50
  EXPECT_EQ(TapAt(130, 120), 0);
  list_->scrollPane()->SetCurrentPageX(2, false);
  EXPECT_EQ(TapAt(130, 120), 2);
  EXPECT_EQ(TapAt(219, 149), 2);
  // Cell 3 stands at 220..340 beside the list: clipped.
  EXPECT_EQ(TapAt(230, 120), -1);
  EXPECT_EQ(GRoot::inst()->ObjectUnderPoint({230, 120}), nullptr);
  // A finger of the pointer layer, in screen pixels from the bottom left.
  int clicked = -1;
  list_->onClickItem.Add([&](EventContext& c) { clicked = list_->GetChildIndex(std::any_cast<GObject*>(c.data)); });
  const Vec2 at = GRoot::inst()->ToScreen({150, 110});
  engine::Pointer::Down(5, {at.x, at.y});
  engine::Pointer::Up(5, {at.x, at.y});
  Step();
  EXPECT_EQ(clicked, 2);
  // Showing its overflow the list no longer scrolls, and the cell beside it takes the touch.
  list_->SetOverflow(OverflowType::Visible);
  EXPECT_EQ(TapAt(230, 120), 1);
}

}  // namespace
