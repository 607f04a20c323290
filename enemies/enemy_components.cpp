/*
 * Puts the enemy layer's classes into the component registry under their string names: the core
 * ones here, the weapons, markers and boss skills through their own register functions. The
 * physics layers are named in the same pass.
 */
#include "enemies/enemy_components.h"

#include "enemies/boss_skills.h"
#include "enemies/damage_handler.h"
#include "enemies/drop_items.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_markers.h"
#include "enemies/enemy_model.h"
#include "enemies/weapons/enemy_weapons.h"
#include "engine/component.h"
#include "engine/physics/physics.h"
#include "framework/core/layers.h"

void RegisterEnemyComponents() {
  // FirstCall ends a repeated call here, so several callers may ask for the registration.
  if (!engine::ComponentRegistry::FirstCall(&RegisterEnemyComponents)) return;
  Layers::NameGameLayers();
  using engine::ComponentRegistry;
  ComponentRegistry::Register<EnemyModel>("EnemyModel");
  ComponentRegistry::Register<DamageHandler>("DamageHandler");
  ComponentRegistry::Register<DropItemHandle>("DropItemHandle");
  ComponentRegistry::Register<EnemyBornManager>("EnemyBornManager");
  RegisterEnemyWeaponComponents();
  RegisterEnemyMarkerComponents();
  RegisterBossSkillComponents();
}
