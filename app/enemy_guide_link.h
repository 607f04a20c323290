#pragma once
// Wires the enemies to the older tutorial: a tutorial enemy's death moves the
// tutorial on, and a boss holds its scripted moment while a step runs.
namespace engine {
class Context;
}

namespace app {
void InstallEnemyGuideLink(engine::Context& context);
}
