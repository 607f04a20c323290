/*
 * Instantiates an addressed object and puts it into a UI graph when it arrives, after checking
 * that both the object and the graph exist.
 */
#include "framework/ui/graph_host.h"

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/logger.h"

engine::AssetHandle HostAddressedObject(engine::ui::GGraph* graph, const std::string& address,
                                        std::function<void(engine::Object*)> arrived) {
  engine::Handle<engine::ui::GGraph> host(graph);
  return engine::Assets::InstantiateAsync(address, [host, address, arrived = std::move(arrived)](engine::Object* o) {
    if (o == nullptr) {
      LogSystem::Logger::LogWarning("no object at address '" + address + "' to host");
      return;
    }
    engine::ui::GGraph* g = host.get();
    if (g == nullptr) {
      engine::Object::Destroy(o);
      return;
    }
    g->SetNativeObject(o);
    // Runs after hosting, so arrived finds the object already in the graph.
    if (arrived) arrived(o);
  });
}
