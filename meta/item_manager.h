#pragma once
// The player's countable items in five bags chosen by the item's type (table
// items, column items_type), each written to stored preferences whenever it
// changes: P+"Num" entries, P+"Id" ids and P+"IdofNum" counts (both joined
// with "|", ids ascending).
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "profile/services.h"

// The bag cell of the older bag canvas that shows an item.
class ItemSingleControlView {
 public:
  virtual ~ItemSingleControlView() = default;
  virtual void setSelected(bool selected) = 0;
  virtual void setItemNum(std::int32_t num) = 0;
};

class ItemMember {
 public:
  ItemMember(std::int32_t id, std::int32_t num) : m_ID(id), m_num(num) {}
  std::int32_t getId() const { return m_ID; }
  std::int32_t getNum() const { return m_num; }
  // Adds; a sum beyond 32 bits (an absurd grant, say from a gift code) stops at
  // the limit instead of wrapping.
  void addNum(std::int32_t delta) {
    const std::int64_t sum = static_cast<std::int64_t>(m_num) + delta;
    m_num = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
  }
  void setControl(std::weak_ptr<ItemSingleControlView> control) { m_objControl = std::move(control); }
  std::shared_ptr<ItemSingleControlView> getConrtol() const { return m_objControl.lock(); }
  void levelUp() {}

  std::int32_t m_ID;
  std::int32_t m_num;
  std::weak_ptr<ItemSingleControlView> m_objControl;
};

class ItemManager final : public profile::ItemCounts {
 public:
  enum class TYPE_ITEM : std::int32_t { TACTICITEM = 1, WEAPONITEM = 2, WARMEDAL = 3, SPECIALCLIP = 4, AVATARBOMB = 9 };
  using Bag = std::map<std::int32_t, ItemMember>;

  static constexpr const char* KeyTactic = "tactic";
  static constexpr const char* KeyWeaponItem = "weaponItem";
  static constexpr const char* KeyWarMedal = "warMedalItem";
  static constexpr const char* KeySpecialClip = "specialClip";
  static constexpr const char* KeyAvatarBomb = "avatarBomb";

  // The current context's inventory, created on first use.
  static ItemManager& instance();

  ItemManager();
  ~ItemManager() override;

  void initItems();
  void load();
  void loadDiction(Bag* bag, const std::string& prefix);
  // The one way to change a count; a count that drops below 1 removes the entry.
  void AddItem(std::int32_t id, std::int32_t num);
  void removeItem(std::int32_t id);
  void save(std::int32_t type);
  void saveDiction(const Bag& bag, const std::string& prefix);
  std::int32_t getItemNumById(std::int32_t id) override;
  Bag* getDicionaryById(std::int32_t id);
  std::vector<std::int32_t> getItemGetLevels(std::int32_t id) const;
  // Sells for gold (items_sell each). Refused (false, nothing changes) for a
  // count below 1, more than held, or gold that would pass 9,999,999.
  // A sale refused because the gold would pass the ceiling shows
  // kSellCeilingPrompt.
  static constexpr const char* kSellCeilingPrompt = "Gold coins have reached the limit and cannot be sold";
  bool sell(std::int32_t sellNum, std::int32_t itemId);
  bool sell(std::int32_t sellNum);
  void setCurrentItemId(std::int32_t id);
  std::int32_t getCurrentItemId() const;
  std::int32_t getCurrentItemNum() const;
  void buy() {}
  void use() {}

  static std::int32_t TypeOf(std::int32_t id);

  Bag m_dicTacticItems, m_dicWeaponItems, m_dicWarMedal, m_dicSpecialClip, m_dicAvatarBomb;

 private:
  Bag* BagOfType(std::int32_t type);
  ItemMember* Find(std::int32_t id);
  const ItemMember* Current() const;
  bool SellChecked(std::int32_t sellNum, std::int32_t itemId);

  std::int32_t m_curItem = 0;  // the selected item's id; 0 for none
};
