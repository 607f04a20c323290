/*
 * Fills an inventory cell, an item's detail panel and the panel's rows of source levels from
 * ItemManager, the icon service and the tables. A cell and its bag entry are linked both ways:
 * setItemId gives the entry a view that passes on counts and selection, and a click reports the
 * current item to the manager. The panel creates one row per source level, and a row's button
 * jumps to its level through OlderLevelMapLink. Parts are found by path and kept as handles tested
 * at each use, so a missing part is simply not drawn.
 */
#include "meta/item_cells.h"

#include "config/config_manager.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "framework/data/game_define.h"
#include "meta/item_manager.h"
#include "meta/reward_icons.h"
#include "profile/save_manager.h"

namespace {
// A null object, a missing child and a child without the component all give an empty handle, so
// callers need a single get() test.
template <class T>
engine::Handle<T> At(const engine::Object* o, std::string_view path) {
  engine::Object* child = o ? o->Find(path) : nullptr;
  return engine::Handle<T>(child ? child->GetComponent<T>() : nullptr);
}

// The sprite name when the picture loads (the icon service logs a miss), else none.
std::string Sprite(const engine::AssetPtr& loaded, const std::string& name) { return loaded ? name : std::string(); }

constexpr std::int32_t kItemType = static_cast<std::int32_t>(GameDefine::EN_ObjectType::ObjectItem);
}  // namespace

meta::OlderLevelMapLink& meta::OlderLevelMapLink::Instance() { return engine::Slot<OlderLevelMapLink>(); }

// The inventory's view of a cell, alive as long as the cell.
class ItemCellView final : public ItemSingleControlView {
 public:
  explicit ItemCellView(ItemSingleControl* cell) : m_cell(cell) {}
  void setSelected(bool selected) override {
    if (ItemSingleControl* c = m_cell.get()) c->setSelected(selected);
  }
  void setItemNum(std::int32_t num) override {
    if (ItemSingleControl* c = m_cell.get()) c->setItemNum(num);
  }

 private:
  // A handle, not a raw pointer: if the view outlives the cell, get() gives null and both calls do
  // nothing.
  engine::Handle<ItemSingleControl> m_cell;
};

// ---- ItemSingleControl -----------------------------------------------------------------------

void ItemSingleControl::Awake() {
  // setItemId looks up only the images, so the selection mark and the count text depend on this
  // having run first.
  m_imgSelected = engine::Handle<engine::Object>(object()->FindChild("ImageSelected"));
  m_txtItemNum = At<engine::canvas::Text>(object(), "Image/Text");
  if (engine::Object* mark = m_imgSelected.get()) mark->SetActive(false);
  if (auto* t = m_txtItemNum.get()) t->text.clear();
}

void ItemSingleControl::setItemId(std::int32_t id) {
  m_itemId = id;
  m_imageItem = At<engine::canvas::Image>(object(), "ImageItem");
  // White removes any tint, so the sprite shows in its own colours.
  if (auto* image = m_imageItem.get()) image->color = {1, 1, 1, 1};
  // The quality board is the Image on the cell's own object, not on a child.
  m_imageQuality = engine::Handle<engine::canvas::Image>(GetComponent<engine::canvas::Image>());
  ItemManager& items = ItemManager::instance();
  m_itemNum = items.getItemNumById(id);
  // An id without a bag, or absent from its bag, gets no new view: the cell is still drawn, but no
  // bag entry is linked to it.
  if (ItemManager::Bag* bag = items.getDicionaryById(id)) {
    if (auto it = bag->find(id); it != bag->end()) {
      m_view = std::make_shared<ItemCellView>(this);
      it->second.setControl(m_view);
    }
  }
  updateShow();
}

std::shared_ptr<ItemSingleControlView> ItemSingleControl::view() const { return m_view; }

void ItemSingleControl::updateShow() {
  const IconManager& icons = IconManager::Instance();
  if (auto* image = m_imageItem.get())
    image->sprite = Sprite(icons.GetSpriteOfItemByItemId(m_itemId), icons.GetItemNameByItemId(m_itemId));
  if (auto* board = m_imageQuality.get()) {
    const std::string name = IconManager::GetBoardNameByTypeAndId(kItemType, m_itemId);
    board->sprite = Sprite(icons.GetSpriteByImgName(name), name);
  }
  if (auto* t = m_txtItemNum.get()) t->text = std::to_string(m_itemNum);
}

// A count of 0 or less removes the whole cell. setItemId differs: it shows a 0 and keeps the cell.
void ItemSingleControl::setItemNum(std::int32_t num) {
  m_itemNum = num;
  if (auto* t = m_txtItemNum.get()) t->text = std::to_string(num);
  if (num <= 0) engine::Object::Destroy(object());
}

void ItemSingleControl::setSelected(bool selected) {
  if (engine::Object* mark = m_imgSelected.get()) mark->SetActive(selected);
}

void ItemSingleControl::OnPointerClick(const engine::PointerEvent& /*e*/) {
  // Ids of 0 or less, as in a cell not yet given an item, must not become the current item.
  if (m_itemId <= 0) return;
  ItemManager::instance().setCurrentItemId(m_itemId);
  setSelected(true);
}

// ---- ItemGet ---------------------------------------------------------------------------------

void ItemGet::Awake() {
  m_imgQuality = At<engine::canvas::Image>(object(), "Panel/ImageItemColorGet");
  m_imgItem = At<engine::canvas::Image>(object(), "Panel/ImageItemColorGet/ImageItemGet");
  m_txtItemName = At<engine::canvas::Text>(object(), "Panel/TextItemNameGet");
  m_txtItemNum = At<engine::canvas::Text>(object(), "Panel/TextItemNumGet");
  m_txtItemGetDescribe = At<engine::canvas::Text>(object(), "Panel/Panel/TextItemGetDescribe");
  if (auto* t = m_txtItemGetDescribe.get()) {
    t->text.clear();
    t->object()->SetActive(false);
  }
}

void ItemGet::setData(std::int32_t itemId) {
  m_itemId = itemId;
  UpdateUi();
}

void ItemGet::UpdateUi() {
  // Hidden again at each update, because the item shown before may have turned the description on.
  if (auto* t = m_txtItemGetDescribe.get()) {
    t->text.clear();
    t->object()->SetActive(false);
  }
  const IconManager& icons = IconManager::Instance();
  if (auto* board = m_imgQuality.get()) {
    const std::string name = IconManager::GetBoardNameByTypeAndId(kItemType, m_itemId);
    board->sprite = Sprite(icons.GetSpriteByImgName(name), name);
  }
  if (auto* image = m_imgItem.get())
    image->sprite = Sprite(icons.GetSpriteOfItemByItemId(m_itemId), icons.GetItemNameByItemId(m_itemId));
  ItemManager& items = ItemManager::instance();
  if (auto* t = m_txtItemNum.get()) t->text = std::to_string(items.getItemNumById(m_itemId));
  const config::CSVReader& table = config::ConfigManager::GetCsvData("items");
  const std::string key = std::to_string(m_itemId);
  if (auto* t = m_txtItemName.get()) t->text = table.getById(key, "items_name").value_or("-1");

  engine::Object* area = engine::Object::FindByName("PanelItemGet");
  const std::vector<std::int32_t> levels = items.getItemGetLevels(m_itemId);
  int rows = 0;
  for (std::int32_t level : levels) {
    // -1 ends the list: levels 3, 7, -1 make two rows.
    if (level == -1) break;
    engine::Object* row = engine::Resources::Instantiate(m_rowTemplate, area);
    if (!row) break;
    // Rows stack downward from the top: the first sits at 0, the third at minus two steps.
    row->transform().SetLocalPosition({0, -kRowStep * static_cast<float>(rows), 0});
    if (auto* cell = row->GetComponent<ItemSingleGet>()) cell->setlevelId(level);
    ++rows;
  }
  // Shorter lists keep the area's existing size; from kGrowFrom rows on, its height is the row
  // count times the step.
  if (rows >= kGrowFrom && area)
    if (auto* rect = area->GetComponent<engine::canvas::RectTransform>())
      rect->sizeDelta = {kListWidth, kRowStep * static_cast<float>(rows)};
  // A leading -1 means the item has words in place of levels. An empty list shows neither rows nor
  // words.
  if (!levels.empty() && levels.front() == -1)
    if (auto* t = m_txtItemGetDescribe.get()) {
      t->object()->SetActive(true);
      t->text = table.getById(key, "items_get_word").value_or("-1");
    }
}

// ---- ItemSingleGet -------------------------------------------------------------------------

void ItemSingleGet::setlevelId(std::int32_t id) {
  m_levelId = id;
  m_imgGoGet = At<engine::canvas::Button>(object(), "ButtonGet");
  m_txtlevelType = At<engine::canvas::Text>(object(), "TextGetLevelType");
  m_txtlevel = At<engine::canvas::Text>(object(), "TextGetLevel");
  m_typeText = At<engine::canvas::Text>(object(), "TypeText");
  if (auto* button = m_imgGoGet.get()) {
    // The listener holds a handle, so a click arriving after the row is destroyed finds null and
    // does nothing.
    engine::Handle<ItemSingleGet> self(this);
    button->AddListener([self] {
      if (ItemSingleGet* s = self.get()) s->goLevel();
    });
  }
  updateShow();
}

void ItemSingleGet::updateShow() {
  if (auto* t = m_typeText.get()) t->text.clear();
  if (auto* t = m_txtlevel.get())
    t->text = config::ConfigManager::GetCsvData("level").getById(std::to_string(m_levelId), "name").value_or("-1");
  engine::canvas::Image* picture = nullptr;
  if (auto* button = m_imgGoGet.get()) picture = button->GetComponent<engine::canvas::Image>();
  // The picture for a closed level is set first and replaced below when the level can be entered.
  if (picture) picture->sprite = "text_item7";
  // The boundary is inclusive: a level equal to kLastNormalLevel still counts as normal.
  if (auto* t = m_txtlevelType.get())
    t->text = m_levelId <= kLastNormalLevel ? "<color=#00ff00>[Normal]</color>" : "<color=#ff0000>[Difficult]</color>";
  // Read once here and reused by goLevel, so a status that changes later has no effect until
  // updateShow runs again.
  m_bCanGo = SaveManager::Instance().loadLevelStatusForLevel(m_levelId) != 0;
  if (m_bCanGo && picture) picture->sprite = "text_item5";
}

void ItemSingleGet::goLevel() {
  if (!m_bCanGo) return;
  // With no gotoLevel installed, the press does nothing.
  if (const auto& go = meta::OlderLevelMapLink::Instance().gotoLevel) go(m_levelId);
}

// A disabled row is destroyed instead of kept for reuse; UpdateUi creates new rows each time.
void ItemSingleGet::OnDisable() { engine::Object::Destroy(object()); }

// Ties each name to its class, so it has to run before a component is requested from the registry
// by one of these names.
void RegisterItemCells() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<ItemSingleControl>("ItemSingleControl");
  ComponentRegistry::Register<ItemGet>("ItemGet");
  ComponentRegistry::Register<ItemSingleGet>("ItemSingleGet");
  ComponentRegistry::Register<ItemBuy>("ItemBuy");
  ComponentRegistry::Register<ItemUse>("ItemUse");
}
