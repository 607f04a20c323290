#pragma once
// Wires the battle camera to the enemy layer: the kill camera answers the
// enemies' last shot, reads the damage code's kill record, and the aim assist
// sees the spawner's living enemies.
namespace engine {
class Context;
}

namespace app {
void InstallBattleCameraLinks(engine::Context& context);
}
