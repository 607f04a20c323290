#pragma once
// What the older arsenal canvases share: child lookups by path, the older
// main menu's routes, and small drawing helpers.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/pointer.h"

namespace engine {
class Object;
}  // namespace engine
namespace engine::canvas {
class Button;
class Image;
class Text;
}  // namespace engine::canvas

namespace older_canvas {

// The older main menu's steps the canvases take: back to the menu, the shop
// at a goods type, the weapon page at a class and index. The menu scene sets
// them; while unset a step is logged and does nothing.
struct MenuRoutes {
  std::function<void()> back;
  std::function<void(std::int32_t goodsType)> gotoShop;
  std::function<void(std::int32_t weaponClass, std::int32_t index)> gotoWeapon;
};
MenuRoutes& Routes();
void Back();
void GotoShop(std::int32_t goodsType);
void GotoWeapon(std::int32_t weaponClass, std::int32_t index);

// Components of the object at `path` under `c`'s object (null when missing).
engine::Object* Find(const engine::Component& c, std::string_view path);
engine::canvas::Text* TextAt(const engine::Component& c, std::string_view path);
engine::canvas::Image* ImageAt(const engine::Component& c, std::string_view path);
engine::canvas::Button* ButtonAt(const engine::Component& c, std::string_view path);
void SetText(const engine::Component& c, std::string_view path, std::string text);
void SetActive(const engine::Component& c, std::string_view path, bool active);
// Calls `fn` on every click of the button at `path` while `c` lives.
void OnClick(engine::Component& c, std::string_view path, std::function<void()> fn);

// Shows the item source board `panel` (with the inventory's ItemGet) for
// `itemId`, dropping the level rows of the item it showed before.
void ShowItemSource(engine::Object* panel, std::int32_t itemId);

// Fills the item source board at `panel` ("name", "count" owned, "levels"
// where it drops, "icon") and shows it.
void FillItemSource(const engine::Component& c, std::string_view panel, std::int32_t itemId);

// Lets a finger tap the button of its object: a finger lifted inside the
// element clicks the button.
class CanvasTap : public engine::Component, public engine::PointerHandler {
 public:
  void OnPointerClick(const engine::PointerEvent& e) override;
};

// Plays the button sound of the canvases.
void PlayButton();
// Reports upgrades to the activities (kind as UDActMgr counts them).
void Statistics(std::int32_t kind, std::int32_t amount);

}  // namespace older_canvas

// Registers the components of the older weapon, equipment and bag canvases.
void RegisterOlderArsenalComponents();
