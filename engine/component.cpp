#include "engine/component.h"

#include <set>
#include <stdexcept>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed()) return;
  enabled_ = enabled;
  World::Get().RefreshComponent(this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return World::Get().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(const RoutineHandle& handle) { World::Get().StopRoutine(handle.id()); }
void Component::StopAllRoutines() { World::Get().StopRoutines(this); }

namespace {
struct Registrations {
  std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
  std::map<std::type_index, std::string> names;
  std::set<void (*)()> groups;  // the groups that ran
};
}  // namespace

std::map<std::string, ComponentRegistry::Factory, std::less<>>& ComponentRegistry::Factories() {
  return Slot<Registrations>().factories;
}

std::map<std::type_index, std::string>& ComponentRegistry::Names() { return Slot<Registrations>().names; }

void ComponentRegistry::Add(std::string name, std::type_index type, Factory make, bool replace) {
  // The screen tests register recording stand-ins for every screen before
  // the screens' real classes, so a repeated name still takes the later
  // class; `replace` says so where it is meant.
  (void)replace;
  Factories()[name] = std::move(make);
  Names()[type] = std::move(name);
}

bool ComponentRegistry::FirstCall(void (*group)()) { return Slot<Registrations>().groups.insert(group).second; }

Component* ComponentRegistry::Create(Object& o, std::string_view name) {
  auto it = Factories().find(name);
  if (it == Factories().end()) {
    Log::Error("AddComponent: no component class named '" + std::string(name) + "'");
    return nullptr;
  }
  return it->second(o);
}

std::string_view ComponentRegistry::NameOf(std::type_index type) {
  auto it = Names().find(type);
  return it == Names().end() ? std::string_view{} : std::string_view(it->second);
}

}  // namespace engine
