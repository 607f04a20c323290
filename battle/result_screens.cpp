/*
 * Binds the result mediators to the class names carried by their UI keys. The names are read from
 * the keys instead of being spelled out here, so a renamed class needs no second edit.
 */
#include "battle/result_screens.h"

#include "battle/game_fail_mediator.h"
#include "battle/game_level_up_mediator.h"
#include "battle/game_success_mediator.h"
#include "battle/get_reward_mediator.h"
#include "engine/component.h"
#include "framework/ui/ui_names.h"

void RegisterResultScreens() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<GameSuccessMediator>(UINames::GAMESUCCESS_UI.mediatorClass);
  ComponentRegistry::Register<GameFailMediator>(UINames::GAMEFAIL_UI.mediatorClass);
  ComponentRegistry::Register<GameLevelUpMediator>(UINames::GAMELEVELUP_UI.mediatorClass);
  ComponentRegistry::Register<GetRewardMediator>(UINames::GETREWARD_UI.mediatorClass);
}
