/*
 * Drives the arsenal's main screen: the two equipped guns, four equipment buttons, the list of
 * owned and locked weapons, and the bag tabs. OnShow binds the handlers and fills each area once;
 * afterwards events rebuild the areas they concern. The weapon list is drawn from haveWeapons and
 * notHaveWeapons, snapshots which InitWeaponListData must refresh before SetWeaponListCount lays
 * out the cells. The bag list reads the item manager's containers directly, with selectTab
 * choosing which one. Clicks open the detail screens with a ProxyData that carries the chosen
 * weapon, item or equipment.
 */
#include "screens/arsenal/weapon_mediator.h"

#include "engine/random.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/graph_host.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "profile/player_data_manager.h"
#include "screens/arsenal/arsenal_common.h"
#include "ui_packages/Common.h"
#include "ui_packages/Weapon.h"

namespace {
using engine::ui::GButton;
using engine::ui::GObject;

constexpr std::int32_t kTutorialWeapon = 1201;
// Indexed by tab number. Tab 0 is the weapon list, and OnTabChanged returns before it would read a
// title for it.
const char* const kBagTitles[5] = {"", "Props", "Gun Parts", "Medals", "Clips"};

// A loadout value holds the weapon id in front of its last three digits: 1201004 gives 1201.
// Anything below 1000, negatives included, gives 0 for an empty slot.
std::int32_t LoadoutWeapon(std::int32_t value) { return value >= 1000 ? value / 1000 : 0; }
}  // namespace

Weapon::UI_Weapon* WeaponMediator::Root() const { return dynamic_cast<Weapon::UI_Weapon*>(view()); }

// Returns a pointer to the manager's own container, so its contents can change between two calls.
// Tab 0 has no bag and gives null, which BagCount counts as 0.
ItemManager::Bag* WeaponMediator::BagOfTab(std::int32_t tab) {
  auto& items = ItemManager::instance();
  switch (tab) {
    case 1: return &items.m_dicTacticItems;
    case 2: return &items.m_dicWeaponItems;
    case 3: return &items.m_dicWarMedal;
    case 4: return &items.m_dicSpecialClip;
    default: return nullptr;
  }
}

std::string WeaponMediator::CellName(std::int32_t ownedIndex) { return "owenWeapon" + std::to_string(ownedIndex); }

void WeaponMediator::OnInit() {
  HostAddressedObject(Root()->m_heroModel.get(), modelPath, [this](engine::Object* model) {
    m_obj = model;
    if (model->children().empty()) return;
    // The scale and position go to the model's first child and leave the hosted object itself
    // alone.
    engine::Transform& first = model->children().front()->transform();
    first.SetLocalScale({290, 290, 290});
    first.SetLocalPosition({0, -315.67f, 153});
  });
  ReSize();
}

void WeaponMediator::ReSize() {
  auto* root = Root();
  const float a = arsenal::DesignScale();
  for (GObject* obj : {static_cast<GObject*>(root->m_bagTabCom.get()), static_cast<GObject*>(root->m_weaponList.get()),
                       static_cast<GObject*>(root->m_bagList.get())})
    obj->SetScale(a < 1 ? a : 1, a < 1 ? a : 1);
  if (a < 1)
    for (GObject* list : {static_cast<GObject*>(root->m_weaponList.get()), static_cast<GObject*>(root->m_bagList.get())}) {
      // The list is drawn at scale a, so its own height must grow to make up for that. With a =
      // 0.8 and h = 836 the addition is 0.2 * 1000 / 0.8 = 250, and 1086 is drawn as 868.8. Since
      // the result is stored in the list, each further run would enlarge it again; call this from
      // OnInit, not from OnShow.
      const float h = list->height();
      list->SetHeight(h + (1 - a) * (164 + h) / a);
    }
}

void WeaponMediator::OnShow() {
  auto* root = Root();
  AddListener();
  // The backgrounds sit behind the hero model.
  if (auto* d = root->m_bg1->displayObject()) d->transform().SetLocalPosition({0, 0, 200});
  if (auto* d = root->m_bg2->displayObject()) d->transform().SetLocalPosition({0, 0, 142});
  for (auto* b : {root->m_glassBtn.get(), root->m_shoseBtn.get(), root->m_armorBtn.get(), root->m_glovesBtn.get()})
    b->m_t0->Play();
  root->m_mainGun->m_t0->Play();
  root->m_subGun->m_t0->Play();
  // Set before InitBagList, which then creates no bag cells but still installs the renderer that
  // OnTabChanged relies on.
  selectTab = 0;
  root->m_c1->SetSelectedIndex(0);
  root->m_bagTabCom->m_gunTab->SetSelected(true);
  InitEquipInfo();
  InitWeapon();
  InitWeaponList();
  InitBagList();
}

void WeaponMediator::OnHide() { RemoveListener(); }

void WeaponMediator::AddListener() {
  auto* root = Root();
  GButton* tabs[5] = {root->m_bagTabCom->m_gunTab.get(), root->m_bagTabCom->m_itemTab.get(),
                      root->m_bagTabCom->m_partTab.get(), root->m_bagTabCom->m_medalTab.get(),
                      root->m_bagTabCom->m_bulletTab.get()};
  for (int i = 0; i < 5; ++i) {
    // Stored as an int because OnTabChanged reads it back with any_cast<int>; another integer type
    // would make the tab do nothing.
    tabs[i]->data = i;
    tabs[i]->onChanged.Set([this](engine::ui::EventContext& ctx) { OnTabChanged(ctx.sender->asButton()); });
  }
  // The numbers are positions in m_equipDatas. Slot 2 has no button here, so 3 follows 1.
  // InitEquipInfo repeats the table and must agree with it.
  const std::pair<Weapon::UI_Btn_equipItem*, int> equips[4] = {
      {root->m_glassBtn.get(), 0}, {root->m_armorBtn.get(), 1}, {root->m_shoseBtn.get(), 3}, {root->m_glovesBtn.get(), 4}};
  for (const auto& [button, slot] : equips) {
    // A plain copy, because lambdas cannot capture a structured binding before C++20.
    const int index = slot;
    button->data = index;
    button->onClick.Set([this, index](auto&) { OnClickEquipBtn(index); });
  }
  root->m_mainGun->onClick.Set([this](auto&) { OnClickMainWeapon(); });
  root->m_subGun->onClick.Set([this](auto&) { OnClickSubWeapon(); });
  // The click handlers above are replaced on each show, but subscriptions would pile up, so they
  // are made just when none exist.
  if (!m_subscriptions.empty()) return;
  EventOwner me(this);
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::ITEMUPDATEUI, me, "OnSellUpdate", [this] { OnSellUpdate(); });
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::PLAYERDATACHANGE, me, "OnDataChange", [this] {
    OnDataChange();
    InitEquipInfo();
  });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::WEAPONUIREFRESH, me, "OnWeaponChange", [this] { InitWeapon(); });
  // The upgrade screen sends this after a level-up, or after a failed roll that used up materials,
  // since either can change which notices apply.
  m_subscriptions += GlobalEventRegistry::Subscribe(EventText::RefreshRedPoint, me, "OnDataChange", [this] {
    OnDataChange();
    InitEquipInfo();
  });
  m_subscriptions += GlobalEventRegistry::Subscribe(EventText::GoWeapon, me, "GoWeapon", [this] { GoWeapon(); });
  m_subscriptions += GlobalEventRegistry::Subscribe(EventText::scrollView, me, "ScrollView", [this] { ScrollView(); });
}

void WeaponMediator::RemoveListener() {
  m_subscriptions.Clear();
}

void WeaponMediator::InitEquipInfo() {
  // Rebuilt for every slot, so that an index in the vector equals its slot number. A detail screen
  // that still holds an old entry keeps it alive through its shared_ptr.
  m_equipDatas.clear();
  for (std::int32_t slot = 0; slot < kEquipPieceCount; ++slot)
    m_equipDatas.push_back(std::make_shared<EquipUIData>(SavedEquipData(slot)));
  auto* root = Root();
  const std::pair<Weapon::UI_Btn_equipItem*, int> equips[4] = {
      {root->m_glassBtn.get(), 0}, {root->m_armorBtn.get(), 1}, {root->m_shoseBtn.get(), 3}, {root->m_glovesBtn.get(), 4}};
  for (auto [button, index] : equips) {
    const EquipUIData& d = *m_equipDatas[static_cast<size_t>(index)];
    button->m_canLevelUp->SetVisible(d.CheckUpgradeCondition() && !d.m_isMax);
    button->SetTitle("Lv." + std::to_string(d.m_nowData.m_level));
  }
}

void WeaponMediator::InitWeapon() {
  auto& profile = PlayerDataManager::GetInstance();
  auto* root = Root();
  root->m_mainGun->m_name->SetText("MAIN");
  root->m_subGun->m_name->SetText("SUB");
  const std::pair<Weapon::UI_Com_mainsubWeapon*, std::int32_t> slots[2] = {
      {root->m_mainGun.get(), profile.GetFirstWeaponIDs()}, {root->m_subGun.get(), profile.GetSecondWeaponIDs()}};
  for (auto [slot, value] : slots) {
    // An empty slot switches to page 1 and skips the rest, so stars and icon are not looked up for
    // weapon 0.
    if (value < 1000) {
      slot->m_c1->SetSelectedIndex(1);
      continue;
    }
    const std::int32_t w = value / 1000;
    slot->m_c1->SetSelectedIndex(0);
    slot->m_starList->SetNumItems(std::max(0, arsenal::WeaponInt(w, "highest_star")));
    arsenal::SetIcon(slot->m_weaponIcon.get(), arsenal::WeaponText(w, "wpn_config"));
  }
}

void WeaponMediator::InitWeaponListData() {
  haveWeapons.clear();
  notHaveWeapons.clear();
  // The cell of the tutorial weapon is found again when the list is drawn.
  scrollIndex = 0;
  auto& weapons = WeaponDataManager::Instance();
  // The order of these maps sets the order of the list, within the owned and the locked group
  // alike. The records are copied, so later changes need another call.
  for (const auto* map : {&weapons.m_dicWeaponTuji, &weapons.m_dicWeaponSniper, &weapons.m_dicWeaponMachine})
    for (const auto& [id, info] : *map) (info.m_isLock ? notHaveWeapons : haveWeapons).push_back(info);
}

void WeaponMediator::SetWeaponListCount() {
  auto* list = Root()->m_weaponList.get();
  list->RemoveChildrenToPool();
  const int h = static_cast<int>(haveWeapons.size()), l = static_cast<int>(notHaveWeapons.size());
  list->itemProvider = [this](int index) {
    // Counted anew at each call instead of captured, because the vectors are refilled while the
    // list keeps this function.
    const int h = static_cast<int>(haveWeapons.size());
    return index == 0 || index == h + 1 ? Weapon::UI_Com_weaponTitle::URL : Weapon::UI_Com_weaponItem::URL;
  };
  list->itemRenderer = [this](int index, GObject* cell) { RenderWeaponCell(index, cell); };
  // One title is always there and the second just when something is locked. With 3 owned and 2
  // locked there are 7 cells: title 0, owned 1 to 3, title 4, locked 5 and 6. With none locked
  // there are 4, and index h + 1 is not reached.
  list->SetNumItems(h + l + 1 + (l > 0 ? 1 : 0));
  list->EnsureBoundsCorrect();
}

void WeaponMediator::InitWeaponList() {
  InitWeaponListData();
  SetWeaponListCount();
  Root()->m_weaponList->scrollPane()->ScrollTop();
}

void WeaponMediator::RenderWeaponCell(int index, GObject* obj) {
  const int h = static_cast<int>(haveWeapons.size());
  if (index == 0 || index == h + 1) {
    if (auto* title = dynamic_cast<Weapon::UI_Com_weaponTitle*>(obj)) title->m_title->SetText(index == 0 ? "OWNED" : "LOCKED");
    return;
  }
  auto* cell = dynamic_cast<Weapon::UI_Com_weaponItem*>(obj);
  if (cell == nullptr) return;
  // Skips the titles in front of the cell: one for an owned weapon, two and the owned cells for a
  // locked one. With 3 owned, index 5 becomes locked entry 0.
  const WeaponInfo& r = index <= h ? haveWeapons[static_cast<size_t>(index - 1)]
                                   : notHaveWeapons[static_cast<size_t>(index - h - 2)];
  // Cells come back from the pool with their old names: every cell is named
  // anew, so the tutorial never finds a name on the wrong cell.
  if (index <= h) {
    cell->SetName(CellName(index - 1));
  } else if (r.m_id == kTutorialWeapon) {
    // Remembers where the locked tutorial weapon was drawn, for ScrollView to use.
    scrollIndex = index;
    cell->SetName("lockWeapon1201");
  } else {
    cell->SetName("lockWeapon");
  }
  const std::int32_t s = arsenal::WeaponInt(r.m_id, "highest_star");
  arsenal::SetIcon(cell->m_icon.get(), arsenal::WeaponText(r.m_id, "wpn_config"));
  arsenal::SelectPage(cell->m_c1, s - 3);
  arsenal::ShowStars(cell, s);
  cell->m_c2->SetSelectedIndex(r.m_isLock ? 1 : 0);
  cell->m_levelUpNotice->SetVisible(!r.m_isLock && WeaponDataManager::Instance().IsWeaponUp(r.m_id));
  // Copied because r refers into a vector that the next data change clears, while the click
  // handler lives on with the cell.
  const std::int32_t id = r.m_id;
  cell->onClick.Set([this, id](auto&) { OpenWeaponInfo(id); });
}

void WeaponMediator::OpenWeaponInfo(std::int32_t weaponId) {
  // Looks the record up again at the click, so a weapon bought or changed since the list was drawn
  // opens with its present state.
  const WeaponInfo* live = WeaponDataManager::Instance().FindWeapon(weaponId);
  if (live == nullptr) return;
  auto data = std::make_shared<ProxyData>();
  data->weaponData = *live;
  GUIManager::Call(UINames::WEAPONINFO_UI, true, data);
}

void WeaponMediator::OnDataChange() {
  // Unlike InitWeaponList, this refresh does not scroll to the top, so an update does not throw
  // the player back to the start of the list.
  InitWeapon();
  InitWeaponListData();
  SetWeaponListCount();
}

void WeaponMediator::OpenSlot(std::int32_t value) {
  const std::int32_t w = LoadoutWeapon(value);
  // The search covers owned weapons alone, and the test of w keeps an empty slot from opening
  // anything.
  for (const WeaponInfo& r : haveWeapons)
    if (w != 0 && r.m_id == w) OpenWeaponInfo(r.m_id);
}

void WeaponMediator::OnClickMainWeapon() { OpenSlot(PlayerDataManager::GetInstance().GetFirstWeaponIDs()); }
void WeaponMediator::OnClickSubWeapon() { OpenSlot(PlayerDataManager::GetInstance().GetSecondWeaponIDs()); }

void WeaponMediator::OnClickEquipBtn(std::int32_t index) {
  // Also covers a click before InitEquipInfo has filled the vector.
  if (index < 0 || index >= static_cast<std::int32_t>(m_equipDatas.size())) return;
  auto data = std::make_shared<ProxyData>();
  data->equipData = m_equipDatas[static_cast<size_t>(index)];
  GUIManager::Call(UINames::EQUIPINFO_UI, true, data);
}

int WeaponMediator::BagCount() const {
  const ItemManager::Bag* bag = BagOfTab(selectTab);
  return bag ? static_cast<int>(bag->size()) : 0;
}

void WeaponMediator::InitBagList() {
  auto* list = Root()->m_bagList.get();
  list->RemoveChildrenToPool();
  list->itemRenderer = [this](int index, GObject* cell) { RenderBagCell(index, cell); };
  list->SetNumItems(BagCount());
  list->scrollPane()->ScrollTop();
}

void WeaponMediator::RenderBagCell(int index, GObject* obj) {
  auto* cell = dynamic_cast<Common::UI_Com_bagItem*>(obj);
  ItemManager::Bag* bag = BagOfTab(selectTab);
  if (cell == nullptr || bag == nullptr || index < 0 || index >= static_cast<int>(bag->size())) return;
  // The cell index counts entries in the container's own order, so cell 0 is its first entry. The
  // check above keeps the iterator from passing the end.
  const ItemMember& entry = std::next(bag->begin(), index)->second;
  cell->m_count->SetText(std::to_string(entry.getNum()));
  arsenal::SelectPage(cell->m_c1, arsenal::ItemGrade(entry.getId()));
  arsenal::SetIcon(cell->m_icon.get(), arsenal::ItemIcon(entry.getId()));
  const std::int32_t tab = selectTab;
  // The handler owns copies of the entry and the tab, since the item may be sold or the tab
  // changed before the click comes.
  const ItemMember copy = entry;
  cell->onClick.Set([tab, copy](auto&) {
    auto data = std::make_shared<ProxyData>();
    data->mainIndex = tab;
    data->bagItemData = copy;
    GUIManager::Call(UINames::ITEMINFO_UI, true, data);
  });
}

void WeaponMediator::OnTabChanged(GButton* tab) {
  // The tab being left can report a change as well and is ignored here.
  if (tab == nullptr || !tab->selected()) return;
  const auto* index = std::any_cast<int>(&tab->data);
  if (index == nullptr) return;
  selectTab = *index;
  auto* root = Root();
  if (selectTab == 0) {
    root->m_c1->SetSelectedIndex(0);
    // Clears the cells of the last bag, since the page now shows weapons.
    root->m_bagList->SetNumItems(0);
    return;
  }
  root->m_c1->SetSelectedIndex(1);
  root->m_bagTitle->m_title->SetText(kBagTitles[selectTab]);
  root->m_bagList->SetNumItems(BagCount());
}

// With the weapon tab open this sets 0 cells, so an item update there costs nothing.
void WeaponMediator::OnSellUpdate() { Root()->m_bagList->SetNumItems(BagCount()); }

// Goes through the button's click and leaves selectTab, the page and the bag list to OnTabChanged.
void WeaponMediator::GoWeapon() { Root()->m_bagTabCom->m_gunTab->FireClick(true, true); }

// When the tutorial weapon has no locked cell, scrollIndex is 0 and the list moves to its first
// title.
void WeaponMediator::ScrollView() { Root()->m_weaponList->ScrollToView(scrollIndex); }

void WeaponMediator::Update() { arsenal::TickIdleShow(current); }
