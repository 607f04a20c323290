#pragma once
// Hosting of addressed 3D objects (models, effects) in a screen's graph.
#include <functional>
#include <string>

#include "engine/assets.h"
#include "engine/ui/ui.h"

namespace engine {
class Object;
}

// Instantiates the object at `address` through the addressed assets and, when
// it arrives (a later frame), hosts it in `graph` and runs `arrived` with it.
// Nothing is hosted or run when the asset fails; an instance that arrives
// after its graph is gone is destroyed.
engine::AssetHandle HostAddressedObject(engine::ui::GGraph* graph, const std::string& address,
                                        std::function<void(engine::Object*)> arrived = {});
