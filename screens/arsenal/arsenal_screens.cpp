/*
 * Ties the arsenal's screen and model classes to the names under which the component registry
 * knows them. The mediators take theirs from the mediatorClass of their UINames keys, so key and
 * registration share one string. The registration has to run before one of these classes is asked
 * for by name.
 */
#include "screens/arsenal/arsenal_screens.h"

#include "engine/component.h"
#include "framework/ui/ui_names.h"
#include "screens/arsenal/equip_info_mediator.h"
#include "screens/arsenal/hero_info_mediator.h"
#include "screens/arsenal/item_info_mediator.h"
#include "screens/arsenal/lobby_previews.h"
#include "screens/arsenal/main_model_change.h"
#include "screens/arsenal/upgrade_info_mediator.h"
#include "screens/arsenal/weapon_info_mediator.h"
#include "screens/arsenal/weapon_mediator.h"

void RegisterArsenalMediators() {
  engine::ComponentRegistry::Register<WeaponMediator>(UINames::WEAPON_UI.mediatorClass);
  engine::ComponentRegistry::Register<ItemInfoMediator>(UINames::ITEMINFO_UI.mediatorClass);
  engine::ComponentRegistry::Register<WeaponInfoMediator>(UINames::WEAPONINFO_UI.mediatorClass);
  engine::ComponentRegistry::Register<UpgradeInfoMediator>(UINames::UPGRADEINFO_UI.mediatorClass);
  engine::ComponentRegistry::Register<EquipInfoMediator>(UINames::EQUIPINFO_UI.mediatorClass);
  engine::ComponentRegistry::Register<HeroInfoMediator>(UINames::HEROINFO_UI.mediatorClass);
  // From here on the names are literals, as no screen key supplies them. They are independent of
  // the C++ identifiers: renaming a class must not change its string, or lookups by the old name
  // stop matching.
  engine::ComponentRegistry::Register<MainModelChange>("MainModelChange");
  engine::ComponentRegistry::Register<Hand_R>("Hand_R");
  engine::ComponentRegistry::Register<UIPlayerController>("UIPlayerController");
  engine::ComponentRegistry::Register<DrogController>("DrogController");
  engine::ComponentRegistry::Register<UIWeaponController>("UIWeaponController");
  engine::ComponentRegistry::Register<DrogWeaponController>("DrogWeaponController");
  engine::ComponentRegistry::Register<UIPlayercameracontroller>("UIPlayercameracontroller");
}
