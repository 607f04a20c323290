#pragma once
// Data sources that announce their changes, so that screens redraw from
// events instead of polling.
#include <any>
#include <functional>
#include <string>

#include "engine/listeners.h"
#include "framework/events/event_owner.h"

// Names of the change events.
struct DataEvent {
  static constexpr const char* EVENT_INIT = "event.init";        // the source has its data
  static constexpr const char* EVENT_ADD = "event.add";          // an entry was added
  static constexpr const char* EVENT_REMOVE = "event.remove";    // an entry was removed
  static constexpr const char* EVENT_CHANGED = "event.changed";  // a value changed
  static constexpr const char* EVENT_UPDATE = "event.update";    // an entry was updated
};

// A multicast handler (key, current value, old value). Subscribers are called
// in subscription order; they may subscribe and unsubscribe during a dispatch
// (those added are called from the next dispatch, those removed no more). A
// subscriber whose owner was destroyed is not called and no longer counts.
class EventHandler {
 public:
  using Fn = std::function<void(const std::string& key, const std::any& currentValue, const std::any& oldValue)>;

  void Add(EventOwner owner, MethodTag tag, Fn fn) { list_.Add(ListenerKey{owner, std::move(tag)}, std::move(fn)); }
  // Removes the last subscription with that identity; false if there is none.
  bool Remove(const EventOwner& owner, const MethodTag& tag) { return list_.Remove(ListenerKey{owner, tag}); }
  // Removes every subscription; none of them is called again, also not by a
  // dispatch that is running.
  void Clear() { list_.Clear(); }
  void Invoke(const std::string& key, const std::any& currentValue, const std::any& oldValue) {
    list_.Send(key, currentValue, oldValue);
  }
  size_t Count() const { return list_.size(); }

 private:
  engine::Listeners<void(const std::string&, const std::any&, const std::any&), ListenerKey> list_;
};

class EventDispatch {
 public:
  virtual ~EventDispatch() = default;
  // Calls every subscriber with the three values; nothing without subscribers.
  void DispatchEvent(const std::string& key, const std::any& currentValue, const std::any& oldValue);
  // Removes every subscriber (also those still to be called by a running
  // dispatch).
  void Dispose();

  EventHandler eventHandler;
};

// The data source of a screen. A subclass builds its data in Init and then
// dispatches DataEvent::EVENT_INIT.
class DataBase : public EventDispatch {
 public:
  virtual void Init() {}
  virtual void Send(const std::any& /*data*/) {}
  virtual void OnMsgCallback() {}
  void MsgCallback(const std::any& /*data*/) {}
};

// Base of the data models.
class DataModel : public EventDispatch {
 public:
  virtual void Update(const std::any& /*value*/) {}
};
