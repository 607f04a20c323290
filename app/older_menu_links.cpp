/*
 * Points the callbacks of the older canvases at MainFunc's static methods, so that their buttons
 * lead to the menu, shop, weapon page and level map. The handlers live in shared instances, and
 * installing again replaces them.
 */
#include "app/older_menu_links.h"

#include "engine/context.h"
#include "engine/object.h"
#include "meta/item_cells.h"
#include "meta/item_manager.h"
#include "screens/arsenal/older_bag_canvas.h"
#include "screens/arsenal/older_canvas_common.h"
#include "screens/lobby/older_menus.h"

namespace app {

void InstallOlderMenuLinks(engine::Context&) {
  auto& routes = older_canvas::Routes();
  routes.back = [] { MainFunc::back(); };
  routes.gotoShop = [](std::int32_t goodsType) { MainFunc::gotoShop(goodsType); };
  routes.gotoWeapon = [](std::int32_t weaponClass, std::int32_t index) { MainFunc::gotoWeapon(weaponClass, index); };
  older_canvas::BagCells().bind = [](engine::Object* cell,
                                     std::int32_t itemId) -> std::shared_ptr<ItemSingleControlView> {
    // A null cell, or one without the control, yields a null view; otherwise the item is set
    // before the view is handed out.
    auto* control = cell ? cell->GetComponent<ItemSingleControl>() : nullptr;
    if (!control) return nullptr;
    control->setItemId(itemId);
    return control->view();
  };
  meta::OlderLevelMapLink::Instance().gotoLevel = [](std::int32_t level) { MainFunc::gotoLevel(level); };
}

}  // namespace app
