/*
 * Registers the canvas battle components with the engine's registry under string names. A single
 * guarded function covers the HUD, scan, boss, board and guide classes, and ends by calling the
 * item file's own registration, so one call sets up the whole layer.
 */
#include "battle/battle_canvas.h"
#include "battle/canvas_boards.h"
#include "battle/canvas_hud.h"
#include "battle/canvas_items.h"
#include "battle/canvas_scan.h"
#include "battle/older_guide.h"
#include "engine/component.h"

void RegisterCanvasBattleComponents() {
  // The guard is keyed by this function's own address, so a repeated call leaves before any name
  // is registered a second time.
  if (!engine::ComponentRegistry::FirstCall(&RegisterCanvasBattleComponents)) return;
  using engine::ComponentRegistry;
  ComponentRegistry::Register<PlayTimeCount>("PlayTimeCount");
  ComponentRegistry::Register<CommboStatus>("CommboStatus");
  ComponentRegistry::Register<WaringEffect>("WaringEffect");
  ComponentRegistry::Register<EnemyLevelTips>("EnemyLevelTips");
  ComponentRegistry::Register<HitDeadEffect>("HitDeadEffect");
  ComponentRegistry::Register<HitHeadEffect>("HitHeadEffect");
  ComponentRegistry::Register<ScanEnemyUI>("ScanEnemyUI");
  ComponentRegistry::Register<ScanEnemy>("ScanEnemy");
  ComponentRegistry::Register<BossKingBlood>("BossKingBlood");
  ComponentRegistry::Register<BossUIMgr>("BossUIMgr");
  ComponentRegistry::Register<TextPopEffect>("TextPopEffect");
  ComponentRegistry::Register<SucessBoardManager>("SucessBoardManager");
  ComponentRegistry::Register<SucessBoardManager2>("SucessBoardManager2");
  ComponentRegistry::Register<ReBornManager>("ReBornManager");
  ComponentRegistry::Register<FailBoardManager>("FailBoardManager");
  ComponentRegistry::Register<SceneUI>("SceneUI");
  ComponentRegistry::Register<SceneUIManager>("SceneUIManager");
  ComponentRegistry::Register<RsetScene>("RsetScene");
  ComponentRegistry::Register<PauseMissionManager>("PauseMissionManager");
  // The two namespaced classes are registered without their battle:: prefix, like the global ones.
  ComponentRegistry::Register<battle::GuideEffectManager>("GuideEffectManager");
  ComponentRegistry::Register<battle::Level3SkillGuid>("Level3SkillGuid");
  RegisterCanvasItemComponents();
}
