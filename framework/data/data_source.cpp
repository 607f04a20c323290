#include "framework/data/data_source.h"

#include <algorithm>

void EventHandler::Add(EventOwner owner, MethodTag tag, Fn fn) {
  auto e = std::make_shared<Entry>();
  e->owner = owner;
  e->tag = std::move(tag);
  e->fn = std::move(fn);
  entries_.push_back(std::move(e));
}

bool EventHandler::Remove(const EventOwner& owner, const MethodTag& tag) {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if ((*it)->owner == owner && (*it)->tag == tag) {
      (*it)->removed = true;
      entries_.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

void EventHandler::Clear() {
  for (auto& e : entries_) e->removed = true;
  entries_.clear();
}

void EventHandler::Invoke(const std::string& key, const std::any& currentValue, const std::any& oldValue) {
  if (entries_.empty()) return;
  const auto snapshot = entries_;
  for (const auto& e : snapshot) {
    if (e->removed || !e->owner.alive()) continue;
    e->fn(key, currentValue, oldValue);
  }
}

size_t EventHandler::Count() const { return entries_.size(); }

void EventDispatch::DispatchEvent(const std::string& key, const std::any& currentValue, const std::any& oldValue) {
  eventHandler.Invoke(key, currentValue, oldValue);
}

void EventDispatch::Dispose() { eventHandler.Clear(); }
