#include <gtest/gtest.h>

#include "app/game_context.h"
#include "engine/canvas_ui.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "meta/item_cells.h"
#include "meta/item_manager.h"
#include "screens/arsenal/older_bag_canvas.h"
#include "screens/arsenal/older_canvas_common.h"

namespace {

// The older menu scene's canvases are joined by the game: the arsenal
// canvases' routes lead to the menu, the bag grid's cells are the inventory's
// cells, and the item-source board reaches the level map.
TEST(OlderMenuLinks, TheGameJoinsTheOlderCanvases) {
  engine::Log::SetEcho(false);
  app::GameContext game;
  engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
  engine::Prefs::UseStore(std::make_unique<engine::MemoryPrefsStore>());
  const auto& routes = older_canvas::Routes();
  EXPECT_TRUE(routes.back && routes.gotoShop && routes.gotoWeapon);
  EXPECT_TRUE(meta::OlderLevelMapLink::Instance().gotoLevel);
  ASSERT_TRUE(older_canvas::BagCells().bind);

  ItemManager::instance().initItems();
  ItemManager::instance().AddItem(403, 3);
  engine::Object* cell = engine::Resources::Instantiate("menu/ItemSingleControl");
  ASSERT_NE(cell, nullptr);
  auto view = older_canvas::BagCells().bind(cell, 403);
  ASSERT_NE(view, nullptr);
  auto* count = cell->Find("Image/Text")->GetComponent<engine::canvas::Text>();
  EXPECT_EQ(count->text, std::to_string(ItemManager::instance().getItemNumById(403)));
  // The inventory speaks to the cell through the view the grid keeps.
  view->setItemNum(7);
  EXPECT_EQ(count->text, "7");
  // A cell without the component is placed without an item.
  engine::Object* bare = engine::Resources::Instantiate("menu/BagEmptyCell");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(older_canvas::BagCells().bind(bare, 403), nullptr);
}

}  // namespace
