#include "enemies/drop_items.h"

#include "config/config_manager.h"
#include "engine/context.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"

DropItem RollDrop(const std::string& dropId, float r) {
  if (dropId == "-1") return DropItem(9999, 0);
  const config::CSVReader& drop = config::ConfigManager::GetCsvData("drop");
  const auto column = [](const char* name, int i) { return std::string(name) + std::to_string(i); };
  float total = 0;
  for (int i = 1; i <= 10; ++i) {
    const float w = drop.getFloatById(dropId, column("drop_weight", i));
    if (w == -1) break;
    total += w;
  }
  if (total <= 0) return DropItem();
  float s = 0;
  for (int i = 1; i <= 10; ++i) {
    const float w = drop.getFloatById(dropId, column("drop_weight", i));
    if (w == -1) break;
    if (s / total <= r && r < (s + w) / total) {
      const std::int32_t count = drop.getIntById(dropId, column("drop_nub", i));
      return DropItem(drop.getIntById(dropId, column("drop_ID", i)), count < 0 ? 0 : count);
    }
    s += w;
  }
  return DropItem();
}

DropItemDataManger& DropItemDataManger::Instance() { return engine::Slot<DropItemDataManger>(); }

void DropItemDataManger::ClearItemNum() {
  m_dropItemList.clear();
  m_dropRealItemDic.clear();
}

void DropItemDataManger::AddDropItemNumByType(std::int32_t kind, std::int32_t n) {
  auto& e = m_dropItemList[kind];
  e.type = kind;
  e.num += n;
}

std::int32_t DropItemDataManger::GetDropItemNumByType(std::int32_t kind) const {
  auto it = m_dropItemList.find(kind);
  return it == m_dropItemList.end() ? 0 : it->second.num;
}

void DropItemDataManger::AddDropRealItemNumByType(std::int32_t id, std::int32_t n) {
  auto& e = m_dropRealItemDic[id];
  e.itemId = id;
  e.itemCount += n;
}

std::int32_t DropItemDataManger::GetDropRealItemNumByType(std::int32_t id) const {
  auto it = m_dropRealItemDic.find(id);
  return it == m_dropRealItemDic.end() ? 0 : it->second.itemCount;
}

EN_DropItemType DropItemDataManger::GetT(const DropItem& item) {
  EN_DropItemType t = EN_DropItemType::e_null;
  switch (item.itemId) {
    case 5001: t = EN_DropItemType::e_kill; break;
    case 5002: t = EN_DropItemType::e_head; break;
    case 1234: return EN_DropItemType::e_luck;
    case 8888: t = EN_DropItemType::e_diamond; break;
    default: break;
  }
  const std::int32_t itemsType =
      config::ConfigManager::GetCsvData("items").getIntById(std::to_string(item.itemId), "items_type");
  if (itemsType == 2 || itemsType == 4) t = EN_DropItemType::e_equip;
  return t;
}

void DropItemHandle::Awake() {
  DropItemDataManger::Instance().ClearItemNum();
  GlobalEventRegistry::Register(EventName::DROPITEM, EventOwner(this), MethodTag("RefreshItem"),
                                [this](const DropItem& item) { RefreshItem(item); });
  m_registered = true;
}

void DropItemHandle::OnDestroy() {
  if (m_registered) GlobalEventRegistry::Unregister(EventName::DROPITEM, EventOwner(this), MethodTag("RefreshItem"));
  m_registered = false;
}

void DropItemHandle::RefreshItem(const DropItem& item) {
  if (item.itemCount < 1 || static_cast<std::int32_t>(DropItemDataManger::GetT(item)) != type) return;
  auto& counts = DropItemDataManger::Instance();
  counts.AddDropItemNumByType(type, item.itemCount);
  m_shown = counts.GetDropItemNumByType(type);
  if (item.itemId != 8888) counts.AddDropRealItemNumByType(item.itemId, item.itemCount);
}
