/*
 * Turns names into component factories and materials, and component fields into readable text.
 * Type lookups go to the engine's registry and the dumps read ObjectUtils::Fields, while a
 * material is asked of the engine once and then kept in a slot that later calls share. A failed
 * lookup gives nullopt or null.
 */
#include <map>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/render/render.h"
#include "engine/logger.h"
#include "framework/core/object_utils.h"
#include "framework/core/util.h"

namespace {

// Materials found by FindShader, by name, for the run.
struct ShaderCache {
  std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> byName;
};

}  // namespace

std::optional<Util::ComponentType> Util::FindType(std::string_view name) {
  const engine::ComponentRegistry::Factory* factory = engine::ComponentRegistry::Find(name);
  if (!factory) return std::nullopt;
  return ComponentType{std::string(name), *factory};
}

std::string Util::DumpPublicField(engine::Component& component) {
  std::string out = std::string(component.className()) + "\n";
  for (const ObjectUtils::NamedField& f : ObjectUtils::Fields(component)) out += "  " + f.name + " = " + f.value + "\n";
  return out;
}

// Walks the same field list as DumpPublicField and adds the type of each entry.
std::string Util::DumpPublicProperty(engine::Component& component) {
  std::string out = std::string(component.className()) + "\n";
  for (const ObjectUtils::NamedField& f : ObjectUtils::Fields(component))
    out += "  " + f.name + " : " + f.type + " = " + f.value + "\n";
  return out;
}

std::shared_ptr<engine::Material> Util::FindShader(const std::string& name) {
  auto& cache = engine::Slot<ShaderCache>().byName;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::shared_ptr<engine::Material> found = engine::FindMaterial(name);
  if (!found) {
    LogSystem::Logger::LogError("缺少Shader：" + name + "  ， 检查Graphics Settings的预置shader");
    return nullptr;
  }
  // Only materials that were found are stored, so a missing name is searched and logged again on
  // each call and can still succeed later. The stored pointer keeps the material alive.
  cache.emplace(name, found);
  return found;
}
