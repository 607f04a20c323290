#pragma once
// Registers the component classes of the battle layers for scene and
// template files: colliders and rigid bodies, navigation floors, obstacles
// and agents, animators, behaviour-tree owners, renderers, particles, line
// renderers and cameras.
namespace engine {
void RegisterBattleComponents();
}  // namespace engine
