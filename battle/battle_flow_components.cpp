#include "battle/battle_flow_components.h"

#include "battle/canvas_hud.h"
#include "battle/endless_calculation.h"
#include "battle/feature_ui.h"
#include "battle/game_mode_manager.h"
#include "engine/canvas_ui.h"
#include "engine/component.h"
#include "engine/render/render.h"

void RegisterBattleFlowComponents() {
  engine::RegisterRenderComponents();
  engine::canvas::RegisterCanvasComponents();
  using engine::ComponentRegistry;
  ComponentRegistry::Register<GameModeManager>("GameModeManager");
  ComponentRegistry::Register<EndModeS1>("EndModeS1");
  ComponentRegistry::Register<EndModeF1>("EndModeF1");
  ComponentRegistry::Register<EndModeF2>("EndModeF2");
  ComponentRegistry::Register<FeatureUI>("FeatureUI");
  ComponentRegistry::Register<EndlessCalculation>("EndlessCalculation");
  RegisterCanvasBattleComponents();
}
