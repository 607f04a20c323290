#pragma once
// Wires the battle input widgets to the tutorial's control locks and the
// purchase pop-ups of the meta-game.
namespace engine {
class Context;
}

namespace app {
void InstallBattleWidgetLinks(engine::Context& context);
}
