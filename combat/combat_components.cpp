/*
 * Makes the battle's component classes known to the engine's registry under fixed names, by which
 * scene and template files ask for them. One call covers everything: the engine, canvas and audio
 * groups first, then the classes of the character, camera, items, guns and battle controls, and
 * last the methods that character animations call. It must run before a scene or template that
 * uses these names is loaded.
 */
#include "combat/combat_components.h"

#include "combat/actions/action_manager.h"
#include "combat/camera/bullet_effect.h"
#include "combat/camera/camera_effects.h"
#include "combat/camera/crosshair.h"
#include "combat/camera/debug_ui_manager.h"
#include "combat/items/combat_items.h"
#include "combat/player/covers_manager.h"
#include "combat/player/gun_markers.h"
#include "combat/player/hit_feedback.h"
#include "combat/player/player_data.h"
#include "combat/player/player_root_controller.h"
#include "combat/player/role_effects.h"
#include "combat/player/role_controller.h"
#include "combat/services/battle_services.h"
#include "combat/ui/hp_progress_update.h"
#include "combat/shooting/shooting.h"
#include "combat/ui/battle_ui_manager.h"
#include "combat/damage/damage_info.h"
#include "engine/audio.h"
#include "framework/audio/audio_components.h"
#include "engine/battle_components.h"
#include "engine/canvas_ui.h"
#include "engine/component.h"

void RegisterCombatComponents() {
  // The function's own address is the key for this check. Later calls return here, so several
  // callers may each make sure the classes are registered without entering them twice.
  if (!engine::ComponentRegistry::FirstCall(&RegisterCombatComponents)) return;
  using engine::ComponentRegistry;
  // These three groups hold classes used beside the battle ones, so a caller needs no separate
  // calls for them.
  engine::RegisterBattleComponents();
  engine::canvas::RegisterCanvasComponents();
  RegisterFrameworkAudioComponents();
  // The text is the key and the template argument is the class behind it. When a class is renamed
  // in code, its text has to stay, or existing files no longer find it.
  ComponentRegistry::Register<PlayerData>("PlayerData");
  ComponentRegistry::Register<RoleController>("RoleController");
  ComponentRegistry::Register<ActionManager>("ActionManager");
  ComponentRegistry::Register<CoversManager>("CoversManager");
  ComponentRegistry::Register<SceneCover>("SceneCover");
  ComponentRegistry::Register<PlayerRootController>("PlayerRootController");
  ComponentRegistry::Register<BattleGroundCenter>("BattleGroundCenter");
  ComponentRegistry::Register<PlayerHitTips>("PlayerHitTips");
  ComponentRegistry::Register<PlayerHitEffect>("PlayerHitEffect");
  ComponentRegistry::Register<RebornEffect>("RebornEffect");
  ComponentRegistry::Register<PlayerHurtEffect>("PlayerHurtEffect");
  ComponentRegistry::Register<EffectOnRole>("EffectOnRole");
  ComponentRegistry::Register<HPProgressUpdate>("HPProgressUpdate");
  ComponentRegistry::Register<PlayerGun>("PlayerGun");
  ComponentRegistry::Register<LeftHand>("LeftHand");
  ComponentRegistry::Register<RightHand>("RightHand");
  ComponentRegistry::Register<PlayerLaser>("PlayerLaser");
  ComponentRegistry::Register<PlayerManager>("PlayerManager");
  // The battle camera, its rig, the crosshair and the kill bullet.
  ComponentRegistry::Register<FPSCameraController>("FPSCameraController");
  ComponentRegistry::Register<CameraRootController>("CameraRootController");
  ComponentRegistry::Register<CameraAction>("CameraAction");
  ComponentRegistry::Register<CameraShakeClip>("CameraShakeClip");
  ComponentRegistry::Register<CameraClipPlayer>("CameraClipPlayer");
  ComponentRegistry::Register<OrbitCamera>("OrbitCamera");
  ComponentRegistry::Register<CameraFeatureCtl>("CameraFeatureCtl");
  ComponentRegistry::Register<CloseUpManager>("CloseUpManager");
  ComponentRegistry::Register<CrossHairSight>("CrossHairSight");
  ComponentRegistry::Register<FireCrosshairEffect>("FireCrosshairEffect");
  ComponentRegistry::Register<CrosshairColorChange>("CrosshairColorChange");
  ComponentRegistry::Register<BulletEffect>("BulletEffect");
  // Rotate and CustomPoint share a header with the tuning panel but are scene parts, so they are
  // registered in every build.
  ComponentRegistry::Register<Rotate>("Rotate");
  ComponentRegistry::Register<CustomPoint>("CustomPoint");
  // Goes through a function of its own because the panel exists in development builds only; the
  // condition stays out of this list.
  RegisterCameraTuningPanel();
  // Blasts, breakable pieces, grenades, launchers and turrets.
  RegisterCombatItemComponents();
  // Guns, bullets and their markers.
  ComponentRegistry::Register<Shoot>("Shoot");
  ComponentRegistry::Register<Shooter>("Shooter");
  ComponentRegistry::Register<HitScanBullet>("HitScanBullet");
  ComponentRegistry::Register<SimpleBullet>("SimpleBullet");
  // The spelling of such names is part of the key and must match the files letter for letter.
  ComponentRegistry::Register<MuzzleFlashOwer>("MuzzleFlashOwer");
  ComponentRegistry::Register<MuzzleFireOwer>("MuzzleFireOwer");
  ComponentRegistry::Register<MuzzleFlash>("MuzzleFlash");
  ComponentRegistry::Register<MuzzleFlashFriend>("MuzzleFlashFriend");
  ComponentRegistry::Register<MuzzleBulletOwer>("MuzzleBulletOwer");
  ComponentRegistry::Register<LaserOwer>("LaserOwer");
  ComponentRegistry::Register<LaserScope>("LaserScope");
  ComponentRegistry::Register<HitPoint>("HitPoint");
  ComponentRegistry::Register<BodyPoint>("BodyPoint");
  // The canvas battle controls.
  RegisterBattleWidgets();
  // Both calls are static and need no character in the scene. They sit behind the check at the
  // top, so they too run only once.
  ActionManager::RegisterAnimationEvents();
  RoleController::RegisterAnimationEvents();
}
