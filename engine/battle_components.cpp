/*
 * Registers the component classes of five engine layers by calling each layer's own function,
 * behind a FirstCall guard that makes repeated calls harmless.
 */
#include "engine/battle_components.h"

#include "engine/anim/animator.h"
#include "engine/bt/bt.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"

namespace engine {

void RegisterBattleComponents() {
  if (!ComponentRegistry::FirstCall(&RegisterBattleComponents)) return;
  RegisterPhysicsComponents();
  RegisterNavigationComponents();
  RegisterAnimationComponents();
  bt::RegisterBehaviourTreeComponents();
  RegisterRenderComponents();
}

}  // namespace engine
