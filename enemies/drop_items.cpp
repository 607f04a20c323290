/*
 * Rolls weighted drops, keeps the battle's tallies and animates the counters that show them.
 * RollDrop turns one table row into a DropItem. A DROPITEM event reaches the counter widgets, and
 * one whose type matches GetT adds the item to the shared DropItemDataManger, then redraws its
 * number and plays its animation. The tallies therefore depend on the widgets: a kind with no
 * listening counter is not counted, and two counters of one kind would count it twice.
 */
#include "enemies/drop_items.h"

#include "config/config_manager.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/tween/tween.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"

DropItem RollDrop(const std::string& dropId, float r) {
  if (dropId == "-1") return DropItem(9999, 0);
  const config::CSVReader& drop = config::ConfigManager::GetCsvData("drop");
  const auto column = [](const char* name, int i) { return std::string(name) + std::to_string(i); };
  float total = 0;
  // This pass finds the total so that the next can compare r with running shares. Weights 1 and 3
  // followed by -1 total 4: r below 0.25 takes the first entry, r from 0.25 up to 1 the second.
  for (int i = 1; i <= 10; ++i) {
    const float w = drop.getFloatById(dropId, column("drop_weight", i));
    if (w == -1) break;
    total += w;
  }
  // Also keeps the shares below from dividing by zero.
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
  // A kind seen for the first time gets a zeroed entry here, so adding needs no separate insert.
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
    // Returns before the table lookup, so items_type cannot change this kind. The other ids can be
    // overridden: 5001 with items_type 2 counts as e_equip.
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
  // Each counter empties the shared tallies as it wakes, so the counters must be awake before the
  // first drop is counted.
  DropItemDataManger::Instance().ClearItemNum();
  if (engine::Object* icon = object()->FindChild("dropDiamondIcon")) DropDiamondIcon = engine::Handle<engine::Object>(icon);
  if (engine::Object* num = object()->FindChild("dropDiamondNum")) diamondText = num->GetComponent<engine::canvas::Text>();
  if (engine::Object* item = object()->FindChild("item_icon")) {
    m_item_icon = engine::Handle<engine::Object>(item);
    m_IconImage = item->GetComponent<engine::canvas::Image>();
    m_BeginPos = item->transform().localPosition();
  }
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::DROPITEM, EventOwner(this), MethodTag("RefreshItem"),
                                                    [this](const DropItem& item) { RefreshItem(item); });
}

void DropItemHandle::Start() {
  m_shown = DropItemDataManger::Instance().GetDropItemNumByType(type);
  if (engine::canvas::Text* text = diamondText.get()) text->text = std::to_string(m_shown);
}

void DropItemHandle::RefreshItem(const DropItem& item) {
  // Empty rolls such as (9999, 0) and (0, 0) stop here, as do items that belong to another
  // counter.
  if (item.itemCount < 1 || static_cast<std::int32_t>(DropItemDataManger::GetT(item)) != type) return;
  if (type != static_cast<std::int32_t>(EN_DropItemType::e_luck))
    if (engine::Object* icon = m_item_icon.get()) icon->SetActive(true);
  auto& counts = DropItemDataManger::Instance();
  counts.AddDropItemNumByType(type, item.itemCount);
  RefreshDiamond();
  // Diamonds stay out of the real-item map and are found only under their kind.
  if (item.itemId != 8888) counts.AddDropRealItemNumByType(item.itemId, item.itemCount);
}

void DropItemHandle::RefreshDiamond() {
  m_shown = DropItemDataManger::Instance().GetDropItemNumByType(type);
  if (engine::canvas::Text* text = diamondText.get()) text->text = std::to_string(m_shown);
  if (type != static_cast<std::int32_t>(EN_DropItemType::e_luck)) {
    PlayDiamondAction();
    return;
  }
  engine::Object* counter = DropDiamondIcon.get();
  if (!counter) return;
  namespace tw = engine::tween;
  // Works because the sequence below names the counter as its target; a quick second drop then
  // restarts the pulse instead of competing with it. The icon comes to rest at scale 0.6.
  tw::Tweens::Kill(counter);
  tw::NewSequence()
      ->Append(tw::Scale(counter->transform(), 1.0f, kPulse))
      .Append(tw::Scale(counter->transform(), 0.6f, kPulse))
      .SetTarget(counter);
}

void DropItemHandle::PlayDiamondAction() {
  namespace tw = engine::tween;
  engine::Object* icon = m_item_icon.get();
  engine::Object* counter = DropDiamondIcon.get();
  if (!icon) return;
  // A drop that comes while the last one still flies starts over.
  tw::Tweens::Kill(icon);
  if (counter) tw::Tweens::Kill(counter);
  icon->transform().SetLocalPosition(m_BeginPos);
  engine::canvas::Image* image = m_IconImage.get();
  // The fade-in runs beside the sequence, whose opening interval has the same length, so shrinking
  // starts once the icon is visible. With image and counter present the whole takes 0.05 + 0.5 +
  // 0.2 + 0.1 + 0.2 + 0.2 = 1.25 s.
  if (image) tw::Fade(*image, 1.0f, kShow)->SetTarget(icon);
  auto seq = tw::NewSequence();
  seq->AppendInterval(kShow)
      .Append(tw::Scale(icon->transform(), 0.8f, kShrink))
      .Append(tw::LocalMove(icon->transform(), glm::vec3(0), kFly));
  if (image) seq->Append(tw::Fade(*image, 0.0f, kFadeOut));
  if (counter)
    seq->Append(tw::Scale(counter->transform(), 1.5f, kPulse)).Append(tw::Scale(counter->transform(), 1.0f, kPulse));
  // Lets the Kill at the top find this sequence when the next drop arrives.
  seq->SetTarget(icon);
}
