#include "screens/arsenal/arsenal_screens.h"

#include "engine/component.h"
#include "framework/ui/ui_names.h"
#include "screens/arsenal/item_info_mediator.h"
#include "screens/arsenal/upgrade_info_mediator.h"
#include "screens/arsenal/weapon_info_mediator.h"
#include "screens/arsenal/weapon_mediator.h"

void RegisterArsenalMediators() {
  engine::ComponentRegistry::Register<WeaponMediator>(UINames::WEAPON_UI.mediatorClass);
  engine::ComponentRegistry::Register<ItemInfoMediator>(UINames::ITEMINFO_UI.mediatorClass);
  engine::ComponentRegistry::Register<WeaponInfoMediator>(UINames::WEAPONINFO_UI.mediatorClass);
  engine::ComponentRegistry::Register<UpgradeInfoMediator>(UINames::UPGRADEINFO_UI.mediatorClass);
}
