#pragma once
// What killed enemies drop and what the battle collected: counts by drop kind
// and by real item id (read by the result screens), and the counter widget of
// one kind, which is also what adds each dropped item to the counts.
#include <cstdint>
#include <map>
#include <string>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"

namespace engine::canvas {
class Image;
class Text;
}  // namespace engine::canvas

class DropItem {
 public:
  DropItem() = default;
  DropItem(std::int32_t id, std::int32_t count) : itemId(id), itemCount(count) {}
  std::int32_t itemId = 0;
  std::int32_t itemCount = 0;
  // "itemId itemCount".
  std::string ToString() const { return std::to_string(itemId) + " " + std::to_string(itemCount); }
  bool operator==(const DropItem&) const = default;
};

struct DropItemAndType {
  std::int32_t type = 0;
  DropItem item;
};

enum class EN_DropItemType : std::int32_t {
  e_null = 0,
  e_equip = 2,
  e_luck = 1234,
  e_kill = 5001,
  e_head = 5002,
  e_diamond = 8888,
};

// The drop roll of a `drop` row: weights 1..10 up to the first -1, r in [0, 1).
// A row "-1" gives (9999, 0); a negative count becomes 0; a draw past the
// weights gives (0, 0).
DropItem RollDrop(const std::string& dropId, float r);

class DropItemDataManger {
 public:
  struct DropItemStru {
    std::int32_t type = 0;
    std::int32_t num = 0;
  };
  static DropItemDataManger& Instance();

  void ClearItemNum();
  void AddDropItemNumByType(std::int32_t kind, std::int32_t n);
  std::int32_t GetDropItemNumByType(std::int32_t kind) const;
  void AddDropRealItemNumByType(std::int32_t id, std::int32_t n);
  std::int32_t GetDropRealItemNumByType(std::int32_t id) const;
  const std::map<std::int32_t, DropItem>& GetItems() const { return m_dropRealItemDic; }

  // The kind a dropped item counts under.
  static EN_DropItemType GetT(const DropItem& item);

 private:
  std::map<std::int32_t, DropItemStru> m_dropItemList;
  std::map<std::int32_t, DropItem> m_dropRealItemDic;
};

// The counter of one drop kind on the battle screen. Field "type"; children
// "dropDiamondIcon" (the counter icon), "dropDiamondNum" (its text) and
// "item_icon" (the flying item, none on the lucky-bag counter).
class DropItemHandle : public engine::Component {
 public:
  static constexpr float kPulse = 0.2f, kShow = 0.05f, kShrink = 0.5f, kFly = 0.2f, kFadeOut = 0.1f;

  void Reflect(engine::Fields& f) override { f.Field("type", type); }
  void Awake() override;
  void Start() override;
  void RefreshItem(const DropItem& item);
  void RefreshDiamond();

  std::int32_t type = 0;
  std::int32_t m_shown = 0;  // the count the widget shows
  engine::Handle<engine::Object> DropDiamondIcon, m_item_icon;
  engine::Handle<engine::canvas::Text> diamondText;
  engine::Handle<engine::canvas::Image> m_IconImage;
  glm::vec3 m_BeginPos{0};

 private:
  void PlayDiamondAction();
  engine::Subscriptions m_subscriptions;
};
