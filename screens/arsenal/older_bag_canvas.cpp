/*
 * Draws the bag as a grid of cells with a detail panel for the selected entry, and sells entries
 * from a second panel. Both components work through the current item id held by the ItemManager
 * singleton: a tab rebuilds the cells and selects an entry, UpdateUi reads the id to fill the
 * panel, and the sell panel copies it when enabled. The item source and sell buttons send global
 * events that the bag screen itself hears. The views of the cells come from a binder kept in the
 * engine context.
 */
#include "screens/arsenal/older_bag_canvas.h"

#include <algorithm>

#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/item_manager.h"
#include "meta/reward_icons.h"
#include "screens/arsenal/arsenal_common.h"
#include "screens/arsenal/older_canvas_common.h"

namespace older_canvas {
BagCellBinder& BagCells() { return engine::Context::Current().Get<BagCellBinder>(); }
}  // namespace older_canvas

namespace {

using older_canvas::SetText;

constexpr const char* kName = "Panel/Panel/PanelItemDes/TextItemName1";
constexpr const char* kNum = "Panel/Panel/PanelItemDes/TextItemNum1";
constexpr const char* kDes = "Panel/Panel/PanelItemDes/TextItemDes1";
constexpr const char* kPrice = "Panel/Panel/PanelPrice/TextItemPrice1";
constexpr const char* kQuality = "Panel/Panel/PanelItemDes/ImageItemQuality1";
constexpr const char* kItemImage = "Panel/Panel/PanelItemDes/ImageItemQuality1/ImageItem1";
constexpr const char* kTypeSelected = "Panel/PanelItemBtm/itemTypeSelected";
constexpr const char* kContent = "Panel/Panel/ScrollItems/PanelEmpty";
// Awake and UpdateUi pick these by position: 0 buy, 1 use, 2 get, 3 sell. A new order has to be
// carried over to both.
constexpr const char* kButtons[4] = {"Panel/Panel/ButtonItemBuy", "Panel/Panel/ButtonItemUse",
                                     "Panel/Panel/ButtonItemGet", "Panel/Panel/ButtonSellShow"};

// The colour of a value grade. Grade 3 is given as (255, 0, 255, 255) on the
// 0..1 scale, which shows as full magenta.
glm::vec4 GradeColour(std::int32_t grade) {
  switch (grade) {
    case 1: return {0, 1, 0, 1};
    case 2: return {0, 0, 1, 1};
    case 3: return {1, 0, 1, 1};
    default: return {1, 1, 1, 1};
  }
}

ItemManager& Items() { return ItemManager::instance(); }

// The bags in grid order: props, gun parts, medals, clips.
std::vector<ItemManager::Bag*> Bags() {
  // This is also the tab order: show type 1 takes entry 0 and type 4 takes entry 3, while type 0
  // shows all four.
  auto& i = Items();
  return {&i.m_dicTacticItems, &i.m_dicWeaponItems, &i.m_dicWarMedal, &i.m_dicSpecialClip};
}

engine::canvas::Text* Named(const engine::Component& c, std::string_view name) {
  engine::Object* o = c.object()->FindDescendant(name);
  return o ? o->GetComponent<engine::canvas::Text>() : nullptr;
}
engine::canvas::Image* NamedImage(const engine::Component& c, std::string_view name) {
  engine::Object* o = c.object()->FindDescendant(name);
  return o ? o->GetComponent<engine::canvas::Image>() : nullptr;
}

}  // namespace

// ---- ItemUiControl ----

engine::Object* ItemUiControl::Content() const { return older_canvas::Find(*this, kContent); }

void ItemUiControl::Awake() {
  EventOwner me(this);
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::ITEMSHOWGET, me, MethodTag("showGet"), [this] { showGet(); });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::ITEMSHOWSELL, me, MethodTag("showSell"), [this] { showSell(); });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::ITEMUPDATEUI, me, MethodTag("UpdateUi"), [this] { UpdateUi(); });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::ITEMSELLUPDATE, me, MethodTag("showByTyep"), [this] { showByTyep(); });
  older_canvas::SetActive(*this, "ItemGetUi", false);
  older_canvas::SetActive(*this, "ItemSellUi", false);
  if (auto* image = older_canvas::ImageAt(*this, kItemImage)) image->color.w = 0;
  // Button names count from 1 and types from 0, so itemBtn1 shows type 0. The type is captured by
  // value because the loop variable is gone when a click arrives.
  for (int type = 0; type < 5; ++type)
    older_canvas::OnClick(*this, "Panel/PanelItemBtm/itemBtn" + std::to_string(type + 1),
                          [this, type] { changeShowType(type); });
  older_canvas::OnClick(*this, kButtons[0], [this] { buyGoto(); });
  older_canvas::OnClick(*this, kButtons[1], [this] { useGoto(); });
  older_canvas::OnClick(*this, kButtons[2], [] { GlobalEventRegistry::Send(EventName::ITEMSHOWGET); });
  older_canvas::OnClick(*this, kButtons[3], [] { GlobalEventRegistry::Send(EventName::ITEMSHOWSELL); });
  older_canvas::OnClick(*this, "ItemGetUi/ButtonClose", [this] { older_canvas::SetActive(*this, "ItemGetUi", false); });
  older_canvas::OnClick(*this, "ItemSellUi/ButtonClose", [this] { older_canvas::SetActive(*this, "ItemSellUi", false); });
  if (engine::Object* content = Content()) {
    if (auto* rect = content->GetComponent<engine::canvas::RectTransform>()) {
      rect->sizeDelta = {kGridWidth, static_cast<float>(m_numc) * kRowHeight};
      rect->anchoredPosition = {0, -static_cast<float>(m_numc) * kRowHeight};
    }
    // m_numc is both the column count and the least number of rows, so 5 would give 25 background
    // cells. They are not added to m_cells, so showByTyep leaves them standing when it removes the
    // item cells.
    for (int n = 0; n < m_numc * m_numc; ++n) NewCell(emptyTemplate, n);
  }
}

void ItemUiControl::OnDestroy() {
  // The bags belong to the ItemManager singleton and not to this screen, so the links from their
  // entries to the cell views are dropped here.
  for (auto* bag : Bags())
    for (auto& [id, member] : *bag) member.setControl({});
}

void ItemUiControl::OnEnable() {
  m_back = GlobalEventRegistry::SubscribeTarget(object(), EventName::MAINMENUBACK, EventOwner(this),
                                                MethodTag("backFromItem"), [this] { backFromItem(); });
  // This comes first because it sets the current id, and UpdateUi then fills the panel for that
  // id.
  changeShowType(0);
  UpdateUi();
}

void ItemUiControl::OnDisable() {
  older_canvas::SetActive(*this, "ItemGetUi", false);
  m_back.reset();
}

// Cells fill row by row: with 5 columns, n = 7 lands in column 7 % 5 = 2 of row 7 / 5 = 1, and y
// is negative because rows run downwards. The result is null without a content object or when the
// template yields nothing; showByTyep skips such a cell.
engine::Object* ItemUiControl::NewCell(const std::string& templ, int n) {
  engine::Object* content = Content();
  if (content == nullptr) return nullptr;
  engine::Object* cell = engine::Resources::Instantiate(templ, content);
  if (cell == nullptr) return nullptr;
  // Placed on the canvas as well, where taps find it.
  const glm::vec2 at{static_cast<float>(n % m_numc) * kCellWidth, -static_cast<float>(n / m_numc) * kRowHeight};
  cell->transform().SetLocalPosition({at, 0});
  if (auto* rect = cell->GetComponent<engine::canvas::RectTransform>()) rect->anchoredPosition = at;
  return cell;
}

void ItemUiControl::changeShowType(int type) {
  if (type < 0 || type > 4) return;
  m_curShowType = type;
  engine::Object* marker = older_canvas::Find(*this, kTypeSelected);
  engine::Object* button = older_canvas::Find(*this, "Panel/PanelItemBtm/itemBtn" + std::to_string(type + 1));
  if (marker && button) marker->transform().SetLocalPosition(button->transform().localPosition() + glm::vec3(0, 4, 0));
  showByTyep();
}

void ItemUiControl::showByTyep() {
  // Old cells, their views and the links from the entries go first. The links are cleared in all
  // four bags and not just the ones shown next, so no entry keeps a view from the previous tab.
  for (engine::Object* cell : m_cells) engine::Object::Destroy(cell);
  m_cells.clear();
  m_views.clear();
  const auto bags = Bags();
  for (auto* bag : bags)
    for (auto& [id, member] : *bag) member.setControl({});

  std::vector<ItemManager::Bag*> shown;
  const ItemManager::Bag* selectFrom = nullptr;
  // With all bags shown, the first filled one supplies the selection: if the props are empty and
  // the gun parts are not, the first gun part is selected. When all are empty the last bag stands
  // in, which gives id 0 at the end.
  if (m_curShowType == 0) {
    shown = bags;
    selectFrom = bags.back();
    for (const auto* bag : bags)
      if (!bag->empty()) {
        selectFrom = bag;
        break;
      }
  } else {
    shown.push_back(bags[static_cast<size_t>(m_curShowType - 1)]);
    selectFrom = shown.front();
  }
  int n = 0;
  for (auto* bag : shown) {
    for (auto& [id, member] : *bag) {
      engine::Object* cell = NewCell(cellTemplate, n++);
      if (cell == nullptr) continue;
      m_cells.push_back(cell);
      if (auto& bind = older_canvas::BagCells().bind) {
        auto view = bind(cell, id);
        member.setControl(view);
        m_views.push_back(std::move(view));
      }
    }
  }
  // The content holds every row, at least the rows of empty cells.
  if (engine::Object* content = Content()) {
    if (auto* rect = content->GetComponent<engine::canvas::RectTransform>()) {
      // Rounds up to whole rows: with 5 columns, 26 cells give (26 + 4) / 5 = 6 rows, while 0 to
      // 25 cells stay at the minimum of 5.
      const int rows = std::max(m_numc, (n + m_numc - 1) / m_numc);
      rect->sizeDelta = {kGridWidth, static_cast<float>(rows) * kRowHeight};
      rect->anchoredPosition = {0, -static_cast<float>(rows) * kRowHeight};
    }
  }
  Items().setCurrentItemId(selectFrom && !selectFrom->empty() ? selectFrom->begin()->first : 0);
}

void ItemUiControl::UpdateUi() {
  const std::int32_t id = Items().getCurrentItemId();
  auto* quality = older_canvas::ImageAt(*this, kQuality);
  auto* image = older_canvas::ImageAt(*this, kItemImage);
  // showByTyep selects id 0 for an empty tab, so this branch is the panel's empty state.
  if (id < 1) {
    for (const char* path : {kName, kNum, kDes, kPrice}) SetText(*this, path, "");
    if (image) image->color.w = 0;
    if (quality) quality->sprite = kEmptyBoard;
    for (const char* path : kButtons)
      if (auto* b = older_canvas::ButtonAt(*this, path)) b->interactable = false;
    return;
  }
  // All four are enabled first, since an empty selection may have disabled them. Buy and use are
  // then decided again at the end by their own columns, where a negative value switches the button
  // off.
  for (const char* path : kButtons)
    if (auto* b = older_canvas::ButtonAt(*this, path)) b->interactable = true;
  m_quility = arsenal::ItemInt(id, "items_value");
  SetText(*this, kDes, arsenal::ItemText(id, "items_describe"));
  const glm::vec4 colour = GradeColour(m_quility);
  if (auto* t = older_canvas::TextAt(*this, kName)) {
    t->text = arsenal::ItemText(id, "items_name");
    t->color = colour;
  }
  if (auto* t = older_canvas::TextAt(*this, kNum)) {
    t->text = std::to_string(Items().getCurrentItemNum());
    t->color = colour;
  }
  SetText(*this, kPrice, std::to_string(arsenal::ItemInt(id, "items_sell")));
  if (image) {
    image->sprite = IconManager::Instance().GetItemNameByItemId(id);
    image->color.w = 1;
  }
  if (quality) quality->sprite = IconManager::GetBoardNameByTypeAndId(4, id);
  if (auto* b = older_canvas::ButtonAt(*this, kButtons[1])) b->interactable = arsenal::ItemInt(id, "items_use") >= 0;
  if (auto* b = older_canvas::ButtonAt(*this, kButtons[0])) b->interactable = arsenal::ItemInt(id, "items_buy") >= 0;
}

void ItemUiControl::Goto(const char* column) {
  const std::int32_t t = arsenal::ItemInt(Items().getCurrentItemId(), column);
  if (t < 0) return;
  // The tens choose the target and the last digit is its argument: 53 calls GotoShop(3), 10 to 19
  // all call GotoWeapon(0, 0), and a value such as 23 does nothing.
  if (t / 10 == 5) older_canvas::GotoShop(t % 10);
  else if (t / 10 == 1) older_canvas::GotoWeapon(0, 0);
}
void ItemUiControl::buyGoto() { Goto("items_buy"); }
void ItemUiControl::useGoto() { Goto("items_use"); }

void ItemUiControl::showGet() {
  older_canvas::ShowItemSource(older_canvas::Find(*this, "ItemGetUi"), Items().getCurrentItemId());
}
void ItemUiControl::showSell() { older_canvas::SetActive(*this, "ItemSellUi", true); }
void ItemUiControl::backFromItem() { older_canvas::Back(); }

// ---- ItemSell ----

void ItemSell::Awake() {
  older_canvas::OnClick(*this, "ButtonSub", [this] { changeSellNum(2); });
  older_canvas::OnClick(*this, "ButtonAdd", [this] { changeSellNum(1); });
  older_canvas::OnClick(*this, "ButtonMax", [this] { changeSellNum(0); });
  older_canvas::OnClick(*this, "ButtonSell", [this] { sell(); });
}

void ItemSell::OnEnable() {
  // The id is copied so that sell can tell whether the selection has changed since the panel was
  // enabled. The count starts again at 1 each time.
  m_itemId = Items().getCurrentItemId();
  m_sellNum = 1;
  Refresh();
}

void ItemSell::Refresh() {
  auto* name = Named(*this, "TextSellName");
  if (m_itemId <= 0 || name == nullptr) return;
  name->text = arsenal::ItemText(m_itemId, "items_name");
  if (auto* t = Named(*this, "TextItemPrice")) t->text = std::to_string(arsenal::ItemInt(m_itemId, "items_sell") * m_sellNum);
  if (auto* t = Named(*this, "TextItemNum")) t->text = std::to_string(Items().getCurrentItemNum());
  if (auto* t = Named(*this, "TextSellNum")) t->text = std::to_string(m_sellNum);
  if (auto* i = NamedImage(*this, "ImageSellItem")) i->sprite = IconManager::Instance().GetItemNameByItemId(m_itemId);
  if (auto* i = NamedImage(*this, "ImageSellQuality")) i->sprite = IconManager::GetBoardNameByTypeAndId(4, m_itemId);
}

void ItemSell::changeSellNum(int mode) {
  const std::int32_t owned = Items().getCurrentItemNum();
  // Stepping stays between 1 and the owned count: at 1 the minus does nothing, and with 4 owned
  // the plus stops at 4. Mode 0 picks everything owned, or 1 when nothing is.
  if (mode == 2 && m_sellNum >= 2) --m_sellNum;
  else if (mode == 1 && m_sellNum < owned) ++m_sellNum;
  else if (mode == 0) m_sellNum = std::max<std::int32_t>(1, owned);
  Refresh();
}

void ItemSell::sell() {
  // The manager is given only a count and sells from its current entry, so the sale is refused
  // when that is no longer the entry this panel shows.
  if (m_itemId <= 0 || Items().getCurrentItemId() != m_itemId) return;
  Items().sell(m_sellNum);
  // The current entry can be a different one after the sale, and the panel is then left as it is.
  // For the same entry, a pick of 3 with 2 left falls to 2, and with none left it becomes 1.
  if (Items().getCurrentItemId() != m_itemId) return;
  m_sellNum = std::clamp<std::int32_t>(m_sellNum, 1, std::max<std::int32_t>(1, Items().getCurrentItemNum()));
  Refresh();
}

void RegisterOlderBagComponents() {
  engine::ComponentRegistry::Register<ItemUiControl>("ItemUiControl");
  engine::ComponentRegistry::Register<ItemSell>("ItemSell");
}
