#include "enemies/enemy_components.h"

#include "enemies/boss_skills.h"
#include "enemies/damage_handler.h"
#include "enemies/drop_items.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_markers.h"
#include "enemies/enemy_model.h"
#include "enemies/weapons/enemy_weapons.h"
#include "engine/component.h"
#include "engine/layers.h"
#include "engine/physics/physics.h"

void RegisterEnemyComponents() {
  int layer = 8;
  for (const char* name : {"Enemy", "Police", "People", "Debris", "Empty", "Crate", "Sand", "Floor", "RPG", "PlayerCover"})
    engine::LayerNames::Set(layer++, name);
  using engine::ComponentRegistry;
  ComponentRegistry::Register<EnemyModel>("EnemyModel");
  ComponentRegistry::Register<DamageHandler>("DamageHandler");
  ComponentRegistry::Register<DropItemHandle>("DropItemHandle");
  ComponentRegistry::Register<EnemyBornManager>("EnemyBornManager");
  RegisterEnemyWeaponComponents();
  RegisterEnemyMarkerComponents();
  RegisterBossSkillComponents();
}
