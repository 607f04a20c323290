#pragma once
// Wires the older menu scene's canvases together: the arsenal canvases' steps
// back to the menu, to the shop and to the weapon page, the bag grid's cells,
// and the item-source board's road to the level map.
namespace engine {
class Context;
}

namespace app {
void InstallOlderMenuLinks(engine::Context& context);
}
