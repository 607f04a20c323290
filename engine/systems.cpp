/*
 * Keeps a list of callbacks sorted by order and runs those of one phase when asked. FrameService
 * ties an entry to an object's lifetime, adding it on construction and removing it on destruction.
 */
#include "engine/systems.h"

#include <algorithm>

#include "engine/context.h"
#include "engine/world.h"

namespace engine {

int FrameSystems::Add(FramePhase phase, int order, Fn fn) {
  const int id = nextId_++;
  Entry e{id, phase, order, std::move(fn)};
  // upper_bound puts a new entry after those of equal order, so ties run in the order they were
  // added.
  auto at = std::upper_bound(entries_.begin(), entries_.end(), order,
                             [](int o, const Entry& x) { return o < x.order; });
  entries_.insert(at, std::move(e));
  return id;
}

void FrameSystems::Remove(int id) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; }),
                 entries_.end());
}

void FrameSystems::Run(FramePhase phase) {
  // A service may add or remove services while it runs: walk a copy of the ids.
  std::vector<int> ids;
  for (const auto& e : entries_)
    if (e.phase == phase) ids.push_back(e.id);
  for (int id : ids) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) continue;
    // The copy keeps the callable alive if it removes its own entry or an Add reallocates the
    // list.
    Fn fn = it->fn;
    World::Guard("frame service", fn);
  }
}

void FrameSystems::RunCurrent(FramePhase phase) {
  if (!Context::HasCurrent()) return;
  if (auto* s = Context::Current().Find<FrameSystems>()) s->Run(phase);
}

FrameService::FrameService(FramePhase phase, int order, FrameSystems::Fn fn)
    : id_(Slot<FrameSystems>().Add(phase, order, std::move(fn))) {}

FrameService::~FrameService() {
  if (!Context::HasCurrent()) return;
  if (auto* s = Context::Current().Find<FrameSystems>()) s->Remove(id_);
}

}  // namespace engine
