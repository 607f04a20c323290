#pragma once
// Wires the battle camera to the enemy layer: the kill camera answers the
// enemies' last shot, reads the damage code's kill record, the aim assist
// sees the spawner's living enemies, the enemies' trees wait for the camera
// manager's scripted moves and the tutorial close-up reaches the spawner's
// lucky-bag marker and the crouch button.
namespace engine {
class Context;
}

namespace app {
void InstallBattleCameraLinks(engine::Context& context);
}
