/*
 * Delivers events to listeners through a handler table keyed by the hash of the event name. Bind
 * fills a helper's table from the handler lists declared for the target's class chain, and
 * delivery asks the target's Check before calling OnEvent, which throws for an unknown key.
 * Declarations and collected lists are shared in the registry, while each helper owns its table.
 */
#include "framework/events/uevent.h"

#include <algorithm>
#include <stdexcept>

#include "engine/name_hash.h"
#include "engine/logger.h"

namespace UtilityQuib {

std::int32_t UEvent::StringToHash(std::string_view text) { return engine::NameHash(text); }

void UEvent::SendTo(IEventListener* target) const {
  if (sender) sender->SendTo(target, *this);
}

std::vector<HandleInfo> EventHandlerHelper::Collect(const IEventListener& target) {
  Registry& state = State();
  std::vector<std::vector<HandleInfo>> byClass;  // most derived first
  std::optional<std::type_index> type = std::type_index(typeid(target));
  while (type) {
    auto declared = state.declared.find(*type);
    // The walk stops at the first undeclared class, so bases beyond it contribute nothing.
    if (declared == state.declared.end()) break;
    auto cached = state.cache.find(*type);
    if (cached == state.cache.end()) {
      for (const HandleInfo& h : declared->second.handlers)
        LogSystem::Logger::Log(h.evt.evt + " = " + declared->second.name + "=>" + h.method);
      cached = state.cache.emplace(*type, declared->second.handlers).first;
    }
    byClass.push_back(cached->second);
    type = declared->second.base;
  }
  std::vector<HandleInfo> out;
  // Reversed to put bases first: groups gathered as C, B, A come out as A, B, C.
  for (auto it = byClass.rbegin(); it != byClass.rend(); ++it) out.insert(out.end(), it->begin(), it->end());
  return out;
}

void EventHandlerHelper::Bind(IEventListener& target) {
  for (const HandleInfo& h : Collect(target)) {
    auto call = h.call;
    // The closure holds a reference, so the target must outlive this entry.
    Add(h.evt, [call, &target](const UEvent& e) { call(target, e); });
  }
}

void EventHandlerHelper::Add(const UEvent& evt, EventHandlerFunc func) {
  if (!funcs.emplace(evt.key, std::move(func)).second)
    throw std::invalid_argument("a handler for event \"" + evt.evt + "\" is already added");
  bloom |= Bit(evt.key);
}

bool EventHandlerHelper::Check(const UEvent& evt) const {
  // A clear bit proves absence; a set one does not, as keys 1 and 33 share bit 1.
  if ((bloom & Bit(evt.key)) == 0) return false;
  return funcs.contains(evt.key);
}

void EventHandlerHelper::OnEvent(const UEvent& evt) {
  auto it = funcs.find(evt.key);
  if (it == funcs.end()) throw std::out_of_range("no handler for event \"" + evt.evt + "\"");
  it->second(evt);
}

void EventHandlerHelper::Remove(const UEvent& evt) {
  funcs.erase(evt.key);
  // Keys can share a bit, so the filter is rebuilt from those that remain.
  bloom = 0;
  for (const auto& [key, func] : funcs) bloom |= Bit(key);
}

namespace {
void Deliver(IEventListener* target, const UEvent& evt) {
  if (target && target->Check(evt)) target->OnEvent(evt);
}
}  // namespace

void EventObject::SendTo(IEventListener* target, const UEvent& evt) { Deliver(target, evt); }
void EventBehaviour::SendTo(IEventListener* target, const UEvent& evt) { Deliver(target, evt); }

}  // namespace UtilityQuib
