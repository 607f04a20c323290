/*
 * Fills the engine's component registry, so that the battle's classes can be created from their
 * names. One function does it in a single pass: the engine's render and canvas classes, then the
 * battle's own components, the mediators and last the older canvas layer.
 */
#include "battle/battle_flow_components.h"

#include "battle/boss_warn_ui_mediator.h"
#include "battle/buy_item_pop_mediator.h"
#include "battle/canvas_hud.h"
#include "battle/endless_calculation.h"
#include "battle/feature_ui.h"
#include "battle/game_mode_manager.h"
#include "battle/ready_battle_mediator.h"
#include "battle/zombi_attack_effect.h"
#include "engine/canvas_ui.h"
#include "engine/component.h"
#include "engine/render/render.h"
#include "framework/ui/ui_names.h"

void RegisterBattleFlowComponents() {
  // Keyed by this function's own address: later calls return here, so several callers may ask for
  // the registration.
  if (!engine::ComponentRegistry::FirstCall(&RegisterBattleFlowComponents)) return;
  engine::RegisterRenderComponents();
  engine::canvas::RegisterCanvasComponents();
  using engine::ComponentRegistry;
  ComponentRegistry::Register<GameModeManager>("GameModeManager");
  ComponentRegistry::Register<EndModeS1>("EndModeS1");
  ComponentRegistry::Register<EndModeF1>("EndModeF1");
  ComponentRegistry::Register<EndModeF2>("EndModeF2");
  ComponentRegistry::Register<FeatureUI>("FeatureUI");
  ComponentRegistry::Register<EndlessCalculation>("EndlessCalculation");
  ComponentRegistry::Register<ZombiAttackEffect>("ZombiAttackEffect");
  // The mediators' keys come from their UINames entries, so a changed mediatorClass carries over
  // here.
  ComponentRegistry::Register<ReadyBattleMediator>(UINames::READYBATTLE_UI.mediatorClass);
  ComponentRegistry::Register<BuyItemPopMediator>(UINames::BUYITEMPOP_UI.mediatorClass);
  ComponentRegistry::Register<BossWarnUIMediator>(UINames::BOSSWARN_UI.mediatorClass);
  RegisterCanvasBattleComponents();
}
