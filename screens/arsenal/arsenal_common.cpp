/*
 * Turns table rows and inventory counts into what the arsenal screens display, and carries the
 * steps their upgrade flows share. The text, integer and float lookups make a string key of a
 * numeric id and read one column of wpnConfig or items; the item's icon and grade are built on
 * them, and the cell fillers on those. No state is kept here: the functions act on the widgets
 * handed in, or on the save, profile, UI and event singletons. Several take a null widget and do
 * nothing, but FillMaterialCell needs a real cell.
 */
#include "screens/arsenal/arsenal_common.h"

#include <charconv>

#include "config/config_manager.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/render/render.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "engine/logger.h"
#include "framework/ui/fgui_loader.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/item_manager.h"
#include "profile/hero_data.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "ui_packages/Common.h"

namespace arsenal {

namespace {
using config::tables::items;
using config::tables::wpnConfig;
std::string Id(std::int32_t id) { return std::to_string(id); }

// Rounds to a fixed number of decimals and keeps trailing zeros: 12.5 with 2 decimals gives
// "12.50". std::to_chars ignores the locale, so the separator is a point everywhere.
std::string Fixed(double value, int decimals) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}
}  // namespace

std::string WeaponText(std::int32_t weaponId, std::string_view column) {
  return wpnConfig::Instance().getById(Id(weaponId), column).value_or("-1");
}
std::int32_t WeaponInt(std::int32_t weaponId, std::string_view column) {
  return wpnConfig::Instance().getIntById(Id(weaponId), column);
}
float WeaponFloat(std::int32_t weaponId, std::string_view column) {
  return wpnConfig::Instance().getFloatById(Id(weaponId), column);
}
std::string ItemText(std::int32_t itemId, std::string_view column) {
  return items::Instance().getById(Id(itemId), column).value_or("-1");
}
std::int32_t ItemInt(std::int32_t itemId, std::string_view column) {
  return items::Instance().getIntById(Id(itemId), column);
}

std::string ItemIcon(std::int32_t itemId) { return ItemText(itemId, "items_pic"); }

// A row of items_type 2 with items_value 3 gives 3; a row of another type gives 0 whatever its
// items_value holds.
std::int32_t ItemGrade(std::int32_t itemId) {
  return ItemInt(itemId, "items_type") == 2 ? ItemInt(itemId, "items_value") : 0;
}

void SetIcon(engine::ui::GLoader* loader, std::string url) {
  if (loader == nullptr) return;
  // The flag goes down first so that it is already in place when SetUrl runs; a loader of another
  // class fails the cast and just gets the url.
  if (auto* own = dynamic_cast<FGUILoader*>(loader)) own->addressed = false;
  loader->SetUrl(std::move(url));
}

// With 3 stars, star1 to star3 show and star4 to star6 hide; 0 hides them all. A component with
// fewer star children is fine, as missing names are skipped.
void ShowStars(engine::ui::GComponent* com, std::int32_t stars) {
  if (com == nullptr) return;
  for (int i = 1; i <= 6; ++i)
    if (engine::ui::GObject* star = com->GetChild("star" + std::to_string(i))) star->SetVisible(i <= stars);
}

void SelectPage(engine::ui::Controller* c, std::int32_t page) {
  if (c == nullptr) return;
  // With 4 pages, 0 to 3 pass, while -1 or 4 leaves the current page as it was. The check matters
  // because grades come straight from table cells.
  if (page < 0 || page >= c->pageCount()) {
    LogSystem::Logger::LogWarning("controller " + c->name() + " has no page " + std::to_string(page));
    return;
  }
  c->SetSelectedIndex(page);
}

// Brings the stage to a height of 1280 and compares its width with 720. A 1080 x 2400 stage is
// divided by 1.875, leaving a width of 576 and a factor of 0.8; 1080 x 1920 gives exactly 1. A
// stage without height gives 1 instead of a division by zero.
float DesignScale() {
  auto* root = engine::ui::GRoot::inst();
  if (root->height() <= 0) return 1;
  return (root->width() / (root->height() / 1280.f)) / 720.f;
}

// Only a stage narrower than the design shrinks the object. The other case sets 1 outright, so a
// shrink from an earlier call does not linger.
void ScaleToDesign(engine::ui::GObject* obj) {
  if (obj == nullptr) return;
  const float a = DesignScale();
  if (a < 1)
    obj->SetScale(a, a);
  else
    obj->SetScale(1, 1);
}

// The owned count is read once, so text and page agree: 3 owned of 5 needed shows "3/5" on page 0,
// 5 of 5 shows page 1.
void FillMaterialCell(Common::UI_Com_consumeItem* cell, std::int32_t itemId, std::int32_t needed) {
  const std::int32_t owned = ItemManager::instance().getItemNumById(itemId);
  cell->m_name->SetText(ItemText(itemId, "items_name"));
  cell->m_count->SetText(std::to_string(owned) + "/" + std::to_string(needed));
  cell->m_c2->SetSelectedIndex(owned >= needed ? 1 : 0);
  SelectPage(cell->m_c1, ItemGrade(itemId));
  SetIcon(cell->m_icon.get(), ItemIcon(itemId));
}

// Meant to be called once per frame. The call that brings the counter to 0 or below only
// subtracts; the next one sends the signal and draws a new wait.
void TickIdleShow(float& current) {
  if (current > 0) {
    current -= static_cast<float>(engine::World::Get().deltaTime());
    return;
  }
  current = engine::Random::Range(15.f, 25.f);
  GlobalEventRegistry::Send(EventText::SetAniTrigger, std::string("show"));
}

void OpenPackOffer(int page) {
  auto data = std::make_shared<ProxyData>();
  data->mainIndex = page;
  GUIManager::Call(UINames::POPINFO_UI, true, data);
}

void FillItemCell(Common::UI_Com_reward* cell, std::int32_t itemId) {
  if (cell == nullptr) return;
  SelectPage(cell->m_c1, ItemGrade(itemId));
  SetIcon(cell->m_icon.get(), ItemIcon(itemId));
}

// The shortest float form of a whole value has neither point nor exponent, so 12 is returned at
// once, and so is 12.000000001, which narrows to 12. Anything else is written with two decimals,
// which also spells out values that came with an exponent.
std::string StatText(double value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value));
  std::string plain(buf, r.ptr);
  if (plain.find('.') == std::string::npos && plain.find('e') == std::string::npos) return plain;
  return Fixed(value, 2);
}

std::string PercentText(double rate) { return Fixed(rate * 100, 1) + "%"; }

engine::ParticleSystem* UpgradeParticles(engine::Object* effect) {
  // An effect without children must be turned away here, since front() needs at least one element.
  if (effect == nullptr || effect->children().empty()) return nullptr;
  return effect->children().front()->GetComponent<engine::ParticleSystem>();
}

bool PlayUpgradeEffect(engine::Object* effect) {
  engine::ParticleSystem* particles = UpgradeParticles(effect);
  if (particles == nullptr) return false;
  for (engine::ParticleSystem* p : particles->object()->GetComponentsInChildren<engine::ParticleSystem>(true)) p->Play();
  return true;
}

// The equipment screen calls this for a failed roll too, but not for a purchase refused for lack
// of means.
void CountEquipUpgrade() {
  auto& save = SaveManager::Instance();
  save.addEquipUpNum(1);
  save.addDailyDataByType(kDailyEquipUp, 1);
}

// Does nothing while there is no hero record. The slot is passed on unchecked, so a caller has to
// rule out -1 first.
void RaiseHeroEquip(std::int32_t slot, std::int32_t levels) {
  if (auto& hero = PlayerDataManager::GetInstance().m_playerData) hero->UpgradeEquip(slot, levels);
}

}  // namespace arsenal
