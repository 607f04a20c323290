/*
 * Ties four mediator types to class-name strings read from the shared UI names table, so the key
 * under which a mediator is registered and the name its screen entry carries cannot drift apart.
 */
#include "screens/lobby/lobby_screens.h"

#include "engine/component.h"
#include "framework/ui/ui_names.h"
#include "screens/lobby/bottom_menu_mediator.h"
#include "screens/lobby/pop_info_mediator.h"
#include "screens/lobby/setting_mediator.h"
#include "screens/lobby/top_menu_mediator.h"

void RegisterLobbyBarMediators() {
  engine::ComponentRegistry::Register<TopMenuMediator>(UINames::TOPMENU_UI.mediatorClass);
  engine::ComponentRegistry::Register<BottomMenuMediator>(UINames::BOTTOMMENU_UI.mediatorClass);
  engine::ComponentRegistry::Register<SettingMediator>(UINames::SETTING_UI.mediatorClass);
  engine::ComponentRegistry::Register<PopInfoMediator>(UINames::POPINFO_UI.mediatorClass);
}
