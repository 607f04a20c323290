/*
 * Gives the older arsenal canvases one way to find child objects by path, to leave for another
 * page and to show where an item comes from. Most helpers take the calling component and search
 * below its object, so a path is relative to that canvas. Page changes run the functions held by
 * Routes(), which belong to the current context. One registration call covers the weapon,
 * equipment and bag canvases together with CanvasTap.
 */
#include "screens/arsenal/older_canvas_common.h"

#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "meta/item_cells.h"
#include "meta/item_manager.h"
#include "profile/services.h"
#include "screens/arsenal/arsenal_common.h"
#include "screens/arsenal/older_bag_canvas.h"
#include "screens/arsenal/older_equip_canvas.h"
#include "screens/arsenal/older_weapon_canvas.h"

namespace older_canvas {

// Kept in the engine context, so the scene that sets the routes and the canvas that takes one must
// run under the same context.
MenuRoutes& Routes() { return engine::Context::Current().Get<MenuRoutes>(); }

void Back() {
  if (auto& f = Routes().back) f();
  else LogSystem::Logger::LogWarning("older menu: no back step");
}
void GotoShop(std::int32_t goodsType) {
  if (auto& f = Routes().gotoShop) f(goodsType);
  else LogSystem::Logger::LogWarning("older menu: no shop page");
}
void GotoWeapon(std::int32_t weaponClass, std::int32_t index) {
  if (auto& f = Routes().gotoWeapon) f(weaponClass, index);
  else LogSystem::Logger::LogWarning("older menu: no weapon page");
}

engine::Object* Find(const engine::Component& c, std::string_view path) { return engine::canvas::Child(c, path); }
engine::canvas::Text* TextAt(const engine::Component& c, std::string_view path) {
  return engine::canvas::At<engine::canvas::Text>(c.object(), path);
}
engine::canvas::Image* ImageAt(const engine::Component& c, std::string_view path) {
  return engine::canvas::At<engine::canvas::Image>(c.object(), path);
}
engine::canvas::Button* ButtonAt(const engine::Component& c, std::string_view path) {
  return engine::canvas::ButtonAt(c.object(), path);
}
void SetText(const engine::Component& c, std::string_view path, std::string text) {
  engine::canvas::SetText(c.object(), path, text);
}
void SetActive(const engine::Component& c, std::string_view path, bool active) {
  if (engine::Object* o = Find(c, path)) o->SetActive(active);
}
void OnClick(engine::Component& c, std::string_view path, std::function<void()> fn) {
  auto* button = ButtonAt(c, path);
  if (button == nullptr) {
    LogSystem::Logger::LogWarning("older canvas: no button " + std::string(path));
    return;
  }
  // The listener stays with the button, which can outlive the component. The handle turns null
  // once the component is gone, so an `fn` that captured it is not run.
  engine::Handle<engine::Component> owner(&c);
  button->AddListener([owner, fn = std::move(fn)] {
    if (owner.get()) fn();
  });
}

void ShowItemSource(engine::Object* panel, std::int32_t itemId) {
  auto* source = panel ? panel->GetComponent<ItemGet>() : nullptr;
  // A panel without ItemGet or an id below 1 leaves the board as it was, open or closed.
  if (source == nullptr || itemId < 1) return;
  // The rows go when the board closes.
  panel->SetActive(false);
  panel->SetActive(true);
  // The data goes in last: rows made before the switch off and on would be dropped with the old
  // ones.
  source->setData(itemId);
}

void FillItemSource(const engine::Component& c, std::string_view panel, std::int32_t itemId) {
  const std::string at(panel);
  SetActive(c, at, true);
  SetText(c, at + "/name", arsenal::ItemText(itemId, "items_name"));
  SetText(c, at + "/count", std::to_string(ItemManager::instance().getItemNumById(itemId)));
  std::string levels;
  // Levels 3, 7 and 12 become "3 7 12"; without levels the text is empty, which clears that of the
  // item before.
  for (std::int32_t level : ItemManager::instance().getItemGetLevels(itemId))
    levels += (levels.empty() ? "" : " ") + std::to_string(level);
  SetText(c, at + "/levels", levels);
  if (auto* i = ImageAt(c, at + "/icon")) i->sprite = arsenal::ItemIcon(itemId);
}

void CanvasTap::OnPointerClick(const engine::PointerEvent&) {
  if (auto* b = GetComponent<engine::canvas::Button>()) b->Click();
}

void PlayButton() { AudioMusicManager::PlayEffectByID("UI_button"); }

void Statistics(std::int32_t kind, std::int32_t amount) {
  // Zero or negative amounts are not reported, and without the activity service the call does
  // nothing.
  if (amount <= 0) return;
  if (auto* acts = engine::Service<profile::ActivityStatistics>()) acts->StatisticsData(kind, amount);
}

}  // namespace older_canvas

void RegisterOlderArsenalComponents() {
  engine::ComponentRegistry::Register<older_canvas::CanvasTap>("CanvasTap");
  RegisterOlderWeaponComponents();
  RegisterOlderEquipComponents();
  RegisterOlderBagComponents();
}
