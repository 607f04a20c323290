#pragma once
// Lookups and cell filling shared by the arsenal screens.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/ui.h"

namespace Common {
class UI_Com_reward;
class UI_Com_consumeItem;
}

namespace engine {
class Object;
class ParticleSystem;
}  // namespace engine

namespace arsenal {

// The daily counter of equipment upgrades.
inline constexpr int kDailyEquipUp = 7;

// The addressed upgrade effect of the upgrade screens.
inline constexpr const char* kUpgradeEffect = "Assets/Res/Effect/UI/uief_zhuangbei_shengji2.prefab";
// The effect's particles: those of its first child; null while it has not arrived.
engine::ParticleSystem* UpgradeParticles(engine::Object* effect);
// Plays the effect's particles with those of their children; answers whether
// there was an effect to play.
bool PlayUpgradeEffect(engine::Object* effect);

// Cells of table wpnConfig and items by id ("-1" or -1 when missing).
std::string WeaponText(std::int32_t weaponId, std::string_view column);
std::int32_t WeaponInt(std::int32_t weaponId, std::string_view column);
float WeaponFloat(std::int32_t weaponId, std::string_view column);
std::string ItemText(std::int32_t itemId, std::string_view column);
std::int32_t ItemInt(std::int32_t itemId, std::string_view column);

// The icon of an item (its items_pic).
std::string ItemIcon(std::int32_t itemId);
// The grade frame of an item cell: items_value for gun parts, else 0.
std::int32_t ItemGrade(std::int32_t itemId);

// Shows a url through the toolkit's own loading, not the addressed assets.
void SetIcon(engine::ui::GLoader* loader, std::string url);
// The children "star1" to "star6" of a component: visible up to `stars`.
void ShowStars(engine::ui::GComponent* com, std::int32_t stars);
// Selects a page when the controller has it; a page outside is logged.
void SelectPage(engine::ui::Controller* c, std::int32_t page);
// The layout factor of the stage against the 720 x 1280 design.
float DesignScale();
// Scales to the design factor when it is below 1, else to 1.
void ScaleToDesign(engine::ui::GObject* obj);

// The reward cell of an item: grade frame and icon.
void FillItemCell(Common::UI_Com_reward* cell, std::int32_t itemId);

// A material cell of an upgrade screen: name, "owned/needed", the enough
// page, grade frame and icon.
void FillMaterialCell(Common::UI_Com_consumeItem* cell, std::int32_t itemId, std::int32_t needed);
// The idle signal of a screen's 3D model: counts `current` down in game time
// and, once it has run out, sends "SetAniTrigger" "show" and waits 15 to 25 s.
void TickIdleShow(float& current);
// After an equipment upgrade attempt: one more upgrade and the daily counter.
void CountEquipUpgrade();
// Raises the saved piece of hero slot `slot` by `levels`.
void RaiseHeroEquip(std::int32_t slot, std::int32_t levels);
// Opens the pack offer screen on `page`.
void OpenPackOffer(int page);

// Number texts: "12" for whole values, "12.50" otherwise; "15.3%" for a rate.
std::string StatText(double value);
std::string PercentText(double rate);

}  // namespace arsenal
