/*
 * Ties each component class of the combat items to a string name in the engine's registry, in one
 * function that has to run before scene or template files naming them are loaded.
 */
#include "combat/items/combat_items.h"

#include "combat/damage/area_damage.h"
#include "combat/items/cannon.h"
#include "combat/items/cannon_damage.h"
#include "combat/items/grenades.h"
#include "combat/items/rpg_gun.h"
#include "engine/component.h"

void RegisterCombatItemComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<Explosion>("Explosion");
  ComponentRegistry::Register<SimpleDamage>("SimpleDamage");
  ComponentRegistry::Register<BlindageHP>("BlindageHP");
  ComponentRegistry::Register<BlindageDamage>("BlindageDamage");
  ComponentRegistry::Register<DebufDamage>("DebufDamage");
  ComponentRegistry::Register<Grenades>("Grenades");
  ComponentRegistry::Register<GrenadesTail>("GrenadesTail");
  ComponentRegistry::Register<MyBezier>("MyBezier");
  // RocketLauncher, the base of this class, has no entry: its FiredOut is pure virtual, so only
  // concrete launchers can be created by name.
  ComponentRegistry::Register<RPGGun>("RPGGun");
  ComponentRegistry::Register<RPGProjectile>("RPGProjectile");
  ComponentRegistry::Register<RPGTail>("RPGTail");
  ComponentRegistry::Register<Cannon>("Cannon");
  ComponentRegistry::Register<SceneCannon>("SceneCannon");
  ComponentRegistry::Register<CannonsManager>("CannonsManager");
  ComponentRegistry::Register<CannonDamage>("CannonDamage");
}
