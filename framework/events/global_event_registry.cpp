#include "framework/events/global_event_registry.h"

namespace events::detail {

namespace {

State& S() { return Registry(); }

// A descriptor's numbers only name it; they are the same in every context.
void Cache(std::size_t& number, void* entry) {
  if (number == 0) number = engine::Context::NewCacheNumber();
  engine::Context::Current().Cache(number, entry);
}

// Drops the tables of destroyed target objects that no send is walking.
void SweepTargets() {
  auto& s = S();
  for (auto it = s.targets.begin(); it != s.targets.end();) {
    ListenerList& l = it->second.list;
    if (!l.dispatching()) {
      const std::uint64_t key = it->first.object;
      const bool gone = engine::detail::ResolveSlot(uint32_t(key & 0xffffffffu), uint32_t(key >> 32)) == nullptr;
      if (gone || l.empty()) {
        it = s.targets.erase(it);
        continue;
      }
    }
    ++it;
  }
  s.targetsAtLastSweep = s.targets.size();
}

}  // namespace

GlobalEntry& GlobalSlow(std::string_view name, EventSlot* slot) {
  auto& g = S().globals;
  auto it = g.find(name);
  if (it == g.end()) {
    auto e = std::make_unique<GlobalEntry>();
    e->name = std::string(name);
    it = g.emplace(e->name, std::move(e)).first;
  }
  if (slot) Cache(slot->global, it->second.get());
  return *it->second;
}

TargetName& TargetNameSlow(std::string_view name, EventSlot* slot) {
  auto& t = S().targetNames;
  auto it = t.find(name);
  if (it == t.end()) {
    auto e = std::make_unique<TargetName>();
    e->name = std::string(name);
    it = t.emplace(e->name, std::move(e)).first;
  }
  if (slot) Cache(slot->target, it->second.get());
  return *it->second;
}

TargetEntry* TargetList(engine::Object* target, const TargetName& name, int arity, bool create) {
  auto& s = S();
  const TargetKey key{engine::Handle<engine::Object>(target).key(), &name, arity};
  auto it = s.targets.find(key);
  if (it != s.targets.end()) return &it->second;
  if (!create) return nullptr;
  if (s.targets.size() >= 2 * s.targetsAtLastSweep + 64) SweepTargets();
  return &s.targets[key];
}

void ThrowEmptyName() { throw EventRegistryError("event name is empty"); }

// The signature belongs to the live callbacks: an entry whose callbacks are
// all gone takes the signature of its next registration or send. Callbacks of
// the old signature that a running send still holds are all removed or of
// destroyed owners, so that send never calls them. False on a conflict.
template <class Entry>
bool TakeSignatureIfFree(Entry& e, const void* sig, const std::string& text) {
  if (e.sig != nullptr && !e.list.empty()) return false;
  e.list.Clear();
  e.sig = sig;
  e.sigText = text;
  return true;
}

void FixGlobalSig(GlobalEntry& e, const void* sig, const std::string& text, const char* what) {
  if (TakeSignatureIfFree(e, sig, text)) return;
  throw EventRegistryError("event \"" + e.name + "\": cannot " + what + " as " + text + ", it is " + e.sigText);
}

// As for global names, per object, name and number of arguments.
void FixTargetSig(TargetEntry& e, const TargetName& t, const void* sig, const std::string& text,
                  const char* what) {
  if (TakeSignatureIfFree(e, sig, text)) return;
  throw EventRegistryError("target event \"" + t.name + "\": cannot " + what + " as " + text + ", it is " +
                           e.sigText);
}

void ThrowNoRegistration(std::string_view name) {
  throw EventRegistryError("unregister event \"" + std::string(name) + "\": the name has no registration");
}

void CheckTargetReceiver(engine::Object* target, std::string_view name, int options, bool found) {
  if (found || !(options & GlobalEventRegistry::kReceiverRequired)) return;
  throw EventRegistryError("target event \"" + std::string(name) + "\" has no receiver on " +
                           (target ? "\"" + target->name() + "\"" : std::string("no object")));
}

}  // namespace events::detail

size_t GlobalEventRegistry::ListenerCount(std::string_view name) {
  auto& g = events::detail::S().globals;
  auto it = g.find(name);
  return it == g.end() ? 0 : it->second->list.size();
}

size_t GlobalEventRegistry::TargetListenerCount(EventTarget target, std::string_view name, int arity) {
  auto& s = events::detail::S();
  auto it = s.targetNames.find(name);
  if (it == s.targetNames.end() || !target.object || arity < 0 || arity > 3) return 0;
  auto* entry = events::detail::TargetList(target.object, *it->second, arity, false);
  return entry ? entry->list.size() : 0;
}

std::string GlobalEventRegistry::SignatureOf(std::string_view name) {
  auto& g = events::detail::S().globals;
  auto it = g.find(name);
  return it == g.end() ? std::string() : it->second->sigText;
}

