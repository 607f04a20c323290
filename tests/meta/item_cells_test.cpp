// The item widgets of the older bag canvas: the bag cell, the board of the
// levels that give an item, and its level rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_manager.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/render/render.h"
#include "engine/world.h"
#include "meta/item_cells.h"
#include "meta/item_manager.h"
#include "meta_fixture.h"
#include "profile/save_manager.h"

namespace {

using engine::Object;
using engine::canvas::Text;

// Swaps a whole table for the given text. Clear comes first, otherwise rows loaded earlier would
// stay beside the test's own. The reader is held by reference, so the change reaches the manager's
// table and not a copy.
void Replace(const char* table, const std::string& text) {
  config::CSVReader& reader = config::ConfigManager::GetCsvData(table);
  reader.Clear();
  reader.LoadText(table, text);
}

class ItemCells : public testing_support::MetaTest {
 protected:
  // The base fixture goes first, and the two tables are replaced after it so that the test rows
  // are the ones in force. Component types are registered before a test builds its objects.
  void SetUp() override {
    MetaTest::SetUp();
    engine::canvas::RegisterCanvasComponents();
    RegisterItemCells();
    // Each row covers one form of items_get: 801 has six levels, 802 has a -1 in the middle, 803
    // has only -1, and 804 has four levels.
    Replace("items",
            "items\nitems_ID,items_type,items_value,items_name,items_describe,items_pic,items_sell,items_use,items_buy,"
            "items_get,items_get_word\n"
            "801,2,3,Kit,d,part_kit3,10,-1,-1,1|2|3|4|5|41,w\n"
            "802,2,1,Small,d,part_kit1,10,-1,-1,5|-1|8,w\n"
            "803,3,1,Medal,d,medal_bronze,10,-1,-1,-1,Won in no level\n"
            "804,1,0,Nade,d,item_grenade,10,-1,-1,1|2|3|4,w\n");
    // Level 8 has a row here, so when item 802 leaves it out, the -1 before it is the reason and
    // not a missing level.
    Replace("level", "levels\nID,name\n1,L1\n2,L2\n3,L3\n4,L4\n5,L5\n8,L8\n40,L40\n41,L41\n");
  }
  // Runs whole frames of fixed length. Tests that expect objects to disappear call this before
  // they look.
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  // Every object starts at 400 by 300, the size the four-level test expects to find unchanged.
  static Object* Ui(const std::string& name, Object* parent = nullptr) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<engine::canvas::RectTransform>()->sizeDelta = {400, 300};
    return o;
  }
  // The item-source board with its list area.
  ItemGet* Board() {
    // The list area stands apart from the board, and nothing hands the board a pointer to it, yet
    // the rows appear there. Treat the object names as part of the setup.
    area_ = Ui("PanelItemGet");
    Object* board = Ui("itemGet");
    Object* panel = Ui("Panel", board);
    Ui("ImageItemGet", Ui("ImageItemColorGet", panel)->AddComponent<engine::canvas::Image>()->object())
        ->AddComponent<engine::canvas::Image>();
    Ui("TextItemNameGet", panel)->AddComponent<Text>();
    Ui("TextItemNumGet", panel)->AddComponent<Text>();
    describe_ = Ui("TextItemGetDescribe", Ui("Panel", panel))->AddComponent<Text>();
    // The component is added last, when the children it works with already exist.
    return board->AddComponent<ItemGet>();
  }
  // The true asks for rows on inactive objects too. Without it, the closing test would find no
  // rows merely because the area is switched off.
  std::vector<ItemSingleGet*> Rows() const { return area_->GetComponentsInChildren<ItemSingleGet>(true); }
  Text* Describe() const { return describe_; }

  // Null until Board() runs. A second Board() call points both fields at the new objects.
  Object* area_ = nullptr;
  Text* describe_ = nullptr;
};

TEST_F(ItemCells, SixLevelsGiveSixRowsAndAGrownList) {
  ItemGet* board = Board();
  items().AddItem(801, 3);
  board->setData(801);
  const std::vector<ItemSingleGet*> rows = Rows();
  ASSERT_EQ(rows.size(), 6u);
  // Rows go downwards in steps of 70: row 0 at 0, row 1 at -70, row 5 at -350.
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_FLOAT_EQ(rows[i]->object()->transform().localPosition().y, -70.0f * static_cast<float>(i));
  // The height is six rows of 70, which makes 420. The width changes as well, from 400 to 580.
  EXPECT_EQ(area_->GetComponent<engine::canvas::RectTransform>()->sizeDelta, glm::vec2(580, 420));
  EXPECT_EQ(Object::FindByName("TextItemNameGet")->GetComponent<Text>()->text, "Kit");
  EXPECT_EQ(Object::FindByName("TextItemNumGet")->GetComponent<Text>()->text, "3");
  EXPECT_FALSE(Describe()->object()->activeSelf());
  // Level 40 is of the simple campaign, 41 of the difficult one.
  EXPECT_EQ(rows[5]->m_levelId, 41);
  EXPECT_EQ(rows[5]->m_txtlevelType.get()->text, "<color=#ff0000>[Difficult]</color>");
  EXPECT_EQ(rows[4]->m_txtlevelType.get()->text, "<color=#00ff00>[Normal]</color>");
  EXPECT_EQ(rows[0]->m_txtlevel.get()->text, "L1");
}

TEST_F(ItemCells, FourLevelsKeepTheListSizeAndAMinusOneEndsTheList) {
  ItemGet* board = Board();
  board->setData(804);
  EXPECT_EQ(Rows().size(), 4u);
  // Four rows of 70 need 280, which fits in the 300 the area already has, so neither side changes.
  EXPECT_EQ(area_->GetComponent<engine::canvas::RectTransform>()->sizeDelta, glm::vec2(400, 300));

  // The old area has to be gone before Board() makes another of the same name, and the step lets
  // the destruction take effect.
  Object::Destroy(area_);
  Step();
  ItemGet* second = Board();
  second->setData(802);
  // The list 5|-1|8 stops at the -1, so level 5 is the only row.
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Rows()[0]->m_levelId, 5);
}

TEST_F(ItemCells, AnItemWonNowhereShowsItsText) {
  ItemGet* board = Board();
  board->setData(803);
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(Describe()->object()->activeSelf());
  EXPECT_EQ(Describe()->text, "Won in no level");
  // Filling the same board again checks that no text is left over from the item before.
  board->setData(804);
  EXPECT_FALSE(Describe()->object()->activeSelf()) << "the next fill hides it again";
}

TEST_F(ItemCells, OnlyAReachedLevelMovesThePlayer) {
  std::vector<int> went;
  meta::OlderLevelMapLink::Instance().gotoLevel = [&went](int level) { went.push_back(level); };
  // This saved status makes level 1 reachable, while level 3, in row 2, stays closed.
  SaveManager::Instance().saveLevelStatus(1, 2);
  ItemGet* board = Board();
  board->setData(804);
  const std::vector<ItemSingleGet*> rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  auto picture = [](ItemSingleGet* row) { return row->m_imgGoGet.get()->object()->GetComponent<engine::canvas::Image>()->sprite; };
  EXPECT_TRUE(rows[0]->m_bCanGo);
  EXPECT_EQ(picture(rows[0]), "text_item5");
  EXPECT_FALSE(rows[2]->m_bCanGo);
  EXPECT_EQ(picture(rows[2]), "text_item7");
  // The closed row is clicked first. If it moved the player, a 3 would stand before the 1 in the
  // list.
  rows[2]->m_imgGoGet.get()->Click();
  rows[0]->m_imgGoGet.get()->Click();
  EXPECT_EQ(went, std::vector<int>{1});
}

TEST_F(ItemCells, ClosingTheBoardRemovesItsRows) {
  ItemGet* board = Board();
  board->setData(804);
  ASSERT_EQ(Rows().size(), 4u);
  // Only the area is switched off, not the board. The rows are gone after the next step.
  area_->SetActive(false);
  Step();
  EXPECT_TRUE(Rows().empty());
}

TEST_F(ItemCells, ABagCellShowsItsCountFollowsTheSelectionAndGoesWithTheLastPiece) {
  items().AddItem(801, 2);
  items().AddItem(804, 1);
  // Builds a cell with its children in place before the control is added, and gives the id last.
  // The picture starts fully transparent, so the later check for an alpha of 1 proves that the
  // cell itself made it visible.
  auto cell = [](const char* name, int id) {
    Object* o = Ui(name);
    o->AddComponent<engine::canvas::Image>();
    Ui("ImageSelected", o);
    Ui("ImageItem", o)->AddComponent<engine::canvas::Image>()->color.w = 0;
    Ui("Text", Ui("Image", o))->AddComponent<Text>();
    auto* c = o->AddComponent<ItemSingleControl>();
    c->setItemId(id);
    return c;
  };
  ItemSingleControl* kit = cell("cell801", 801);
  ItemSingleControl* nade = cell("cell804", 804);
  EXPECT_FALSE(kit->m_imgSelected.get()->activeSelf());
  EXPECT_EQ(kit->m_txtItemNum.get()->text, "2");
  EXPECT_EQ(kit->m_imageItem.get()->color.w, 1);

  kit->OnPointerClick({});
  EXPECT_EQ(items().getCurrentItemId(), 801);
  EXPECT_TRUE(kit->m_imgSelected.get()->activeSelf());
  nade->OnPointerClick({});
  EXPECT_FALSE(kit->m_imgSelected.get()->activeSelf()) << "the inventory clears the old selection";
  EXPECT_TRUE(nade->m_imgSelected.get()->activeSelf());

  // A handle turns null once its object is destroyed, while the plain pointer would be left
  // dangling.
  const engine::Handle<ItemSingleControl> gone(nade);
  // The sale applies to the selected item. The last click chose 804, of which there is a single
  // piece, so selling one uses it up.
  ASSERT_TRUE(items().sell(1));
  Step();
  EXPECT_EQ(gone.get(), nullptr) << "the last piece sold removes the cell";

  Object* empty = Ui("cell0");
  Ui("ImageSelected", empty);
  // No id is set here, so the cell keeps 0. It also lacks the picture and count children, which a
  // click on it must do without.
  auto* none = empty->AddComponent<ItemSingleControl>();
  none->OnPointerClick({});
  EXPECT_FALSE(none->m_imgSelected.get()->activeSelf()) << "a cell of id 0 selects nothing";
  EXPECT_EQ(items().getCurrentItemId(), 0);
}

}  // namespace
