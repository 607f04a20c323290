/*
 * Passes events on to the handler's subscribers; Dispose empties the handler but leaves the
 * dispatcher usable.
 */
#include "framework/data/data_source.h"

void EventDispatch::DispatchEvent(const std::string& key, const std::any& currentValue, const std::any& oldValue) {
  eventHandler.Invoke(key, currentValue, oldValue);
}

void EventDispatch::Dispose() { eventHandler.Clear(); }
