/*
 * Keeps the player's countable items in five maps and mirrors each to stored preferences. An
 * item's type from the items table picks both its map and its key prefix. Counts change through
 * AddItem, which then rewrites the stored copy of that bag. The selection is only an id, looked up
 * again on use, so it can outlive its entry. A sale is checked first, then pays and takes the
 * items, and the events go out last.
 */
#include "meta/item_manager.h"

#include "config/config_manager.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "engine/logger.h"
#include "framework/ui/notice_manager.h"
#include "meta/add_object_manager.h"
#include "profile/player_data_manager.h"
#include "profile/pref_keys.h"
#include "profile/save_utilty.h"

namespace {

// Must list the same types as BagOfType: save writes nothing unless both know the type.
const char* PrefixOf(std::int32_t type) {
  switch (type) {
    case 1: return ItemManager::KeyTactic;
    case 2: return ItemManager::KeyWeaponItem;
    case 3: return ItemManager::KeyWarMedal;
    case 4: return ItemManager::KeySpecialClip;
    case 9: return ItemManager::KeyAvatarBomb;
    default: return nullptr;
  }
}

}  // namespace

ItemManager& ItemManager::instance() { return engine::Slot<ItemManager>(); }

ItemManager::ItemManager() = default;
ItemManager::~ItemManager() = default;

std::int32_t ItemManager::TypeOf(std::int32_t id) {
  return config::tables::items::Instance().getIntById(std::to_string(id), "items_type");
}

ItemManager::Bag* ItemManager::BagOfType(std::int32_t type) {
  switch (type) {
    case 1: return &m_dicTacticItems;
    case 2: return &m_dicWeaponItems;
    case 3: return &m_dicWarMedal;
    case 4: return &m_dicSpecialClip;
    case 9: return &m_dicAvatarBomb;
    default: return nullptr;
  }
}

ItemManager::Bag* ItemManager::getDicionaryById(std::int32_t id) { return BagOfType(TypeOf(id)); }

ItemMember* ItemManager::Find(std::int32_t id) {
  Bag* bag = getDicionaryById(id);
  if (bag == nullptr) return nullptr;
  auto it = bag->find(id);
  return it == bag->end() ? nullptr : &it->second;
}

void ItemManager::initItems() {
  for (Bag* bag : {&m_dicTacticItems, &m_dicWeaponItems, &m_dicWarMedal, &m_dicSpecialClip, &m_dicAvatarBomb})
    bag->clear();
  // Cleared before load, because loadDiction selects an item only while m_curItem is 0.
  m_curItem = 0;
  load();
}

// Adds to what the bags hold, so they must be empty first: a stored 4 loaded twice would become 8.
void ItemManager::load() {
  engine::PrefsBatch batch;
  for (const char* prefix : {KeyTactic, KeyWeaponItem, KeyWarMedal, KeySpecialClip, KeyAvatarBomb})
    loadDiction(nullptr, prefix);
}

void ItemManager::loadDiction(Bag*, const std::string& prefix) {
  // All three values are read before the first AddItem, since AddItem saves the bag and overwrites
  // these same keys with the part loaded so far.
  const std::int32_t n = engine::Prefs::GetInt(prefkeys::BagNum(prefix), 0);
  const auto ids = SaveUtilty::GetIntArray(prefkeys::BagIds(prefix));
  const auto counts = SaveUtilty::GetIntArray(prefkeys::BagCounts(prefix));
  // A damaged bag loads the entries it still holds whole.
  const size_t usable = std::min({static_cast<size_t>(std::max(n, 0)), ids.size(), counts.size()});
  // With 3 announced, 3 ids and 2 counts, two entries load and the shortfall is logged.
  if (usable < static_cast<size_t>(std::max(n, 0)))
    LogSystem::Logger::LogError("bag '" + prefix + "' holds " + std::to_string(usable) + " of its " +
                                std::to_string(n) + " entries");
  for (size_t i = 0; i < usable; ++i) AddItem(ids[i], counts[i]);
  if (usable >= 1 && m_curItem == 0) setCurrentItemId(ids[0]);
}

void ItemManager::AddItem(std::int32_t id, std::int32_t num) {
  const std::int32_t type = TypeOf(id);
  Bag* bag = BagOfType(type);
  if (bag == nullptr) return;
  auto it = bag->find(id);
  if (it != bag->end()) {
    it->second.addNum(num);
    // Holding 3 and adding -3 leaves 0, so the entry goes, and with it the link to its cell.
    if (it->second.m_num < 1) bag->erase(it);
  } else if (num >= 1) {
    bag->emplace(id, ItemMember(id, num));
  } else {
    // Nothing to take from: an entry with no items is not made.
    return;
  }
  save(type);
}

void ItemManager::removeItem(std::int32_t id) {
  const std::int32_t type = TypeOf(id);
  Bag* bag = BagOfType(type);
  if (bag == nullptr || bag->erase(id) == 0) return;
  save(type);
}

void ItemManager::save(std::int32_t type) {
  const Bag* bag = BagOfType(type);
  const char* prefix = PrefixOf(type);
  if (bag == nullptr || prefix == nullptr) return;
  saveDiction(*bag, prefix);
}

void ItemManager::saveDiction(const Bag& bag, const std::string& prefix) {
  engine::PrefsBatch batch;
  std::vector<std::int32_t> ids, counts;
  // One walk over the map fills both lists, so the same index in each belongs to the same item, as
  // loadDiction expects.
  for (const auto& [id, member] : bag) {
    ids.push_back(id);
    counts.push_back(member.m_num);
  }
  engine::Prefs::SetInt(prefkeys::BagNum(prefix), static_cast<std::int32_t>(bag.size()));
  SaveUtilty::SetIntArray(prefkeys::BagIds(prefix), ids);
  SaveUtilty::SetIntArray(prefkeys::BagCounts(prefix), counts);
}

std::int32_t ItemManager::getItemNumById(std::int32_t id) {
  const ItemMember* m = Find(id);
  return m ? m->m_num : 0;
}

std::vector<std::int32_t> ItemManager::getItemGetLevels(std::int32_t id) const {
  std::vector<std::int32_t> levels;
  const std::string text = config::tables::items::Instance().getById(std::to_string(id), "items_get").value_or("");
  // Parts that are not a number, or do not fit an int, are skipped: "12|x|7" gives 12 and 7.
  for (const std::string& part : SaveUtilty::Split(text, '|')) {
    try {
      levels.push_back(std::stoi(part));
    } catch (const std::exception&) {
    }
  }
  return levels;
}

bool ItemManager::SellChecked(std::int32_t sellNum, std::int32_t itemId) {
  // The lower bound matters too: a negative sellNum would pass the stock test and make AddItem
  // below add items.
  if (sellNum < 1 || getItemNumById(itemId) < sellNum) return false;
  // Multiplied in 64 bits, and narrowed only after CanAdd has accepted the amount.
  const std::int64_t gold =
      static_cast<std::int64_t>(config::tables::items::Instance().getIntById(std::to_string(itemId), "items_sell")) *
      sellNum;
  if (gold < 0) return false;
  if (!PlayerDataManager::GetInstance().CanAdd(PlayerDataManager::Currency::Gold, gold)) {
    NoticeManager::ShowPrompt(kSellCeilingPrompt);
    return false;
  }
  engine::PrefsBatch batch;
  AddObjectManager::Instance().AddObjectByObjectInfo(
      {GameDefine::EN_ObjectType::ObjectGold, 0, static_cast<std::int32_t>(gold)});
  AddItem(itemId, -sellNum);
  return true;
}

bool ItemManager::sell(std::int32_t sellNum, std::int32_t itemId) {
  const bool sold = SellChecked(sellNum, itemId);
  GlobalEventRegistry::Send(EventName::ITEMUPDATEUI);
  return sold;
}

bool ItemManager::sell(std::int32_t sellNum) {
  const std::int32_t id = m_curItem;
  std::shared_ptr<ItemSingleControlView> cell;
  // The cell is taken before the sale, because selling the last piece erases the entry that holds
  // the link to it.
  if (const ItemMember* m = Current()) cell = m->getConrtol();
  const bool sold = id != 0 && SellChecked(sellNum, id);
  if (sold) {
    const std::int32_t left = getItemNumById(id);
    if (cell) cell->setItemNum(left);
    // With 5 held and 5 sold, left is 0: the selection is dropped before either event, so a
    // listener asking for the current item gets 0.
    if (left < 1) {
      m_curItem = 0;
      GlobalEventRegistry::Send(EventName::ITEMSELLUPDATE);
    }
  }
  GlobalEventRegistry::Send(EventName::ITEMUPDATEUI);
  return sold;
}

// An id whose entry has gone gives null, the same as no selection.
const ItemMember* ItemManager::Current() const {
  return m_curItem == 0 ? nullptr : const_cast<ItemManager*>(this)->Find(m_curItem);
}

// The old cell is unmarked while m_curItem still names it, the new one marked after the change. An
// id below 1, or one its bag does not hold, clears the selection. An id whose type has no bag
// leaves the selection as it was, and its cell is marked again.
void ItemManager::setCurrentItemId(std::int32_t id) {
  if (const ItemMember* old = Current()) {
    if (auto cell = old->getConrtol()) cell->setSelected(false);
  }
  if (id < 1) {
    m_curItem = 0;
  } else if (Bag* bag = getDicionaryById(id)) {
    auto it = bag->find(id);
    m_curItem = it == bag->end() ? 0 : id;
  }
  if (const ItemMember* now = Current()) {
    if (auto cell = now->getConrtol()) cell->setSelected(true);
  }
  GlobalEventRegistry::Send(EventName::ITEMUPDATEUI);
}

std::int32_t ItemManager::getCurrentItemId() const { return Current() ? m_curItem : 0; }
std::int32_t ItemManager::getCurrentItemNum() const {
  const ItemMember* m = Current();
  return m ? m->m_num : 0;
}
