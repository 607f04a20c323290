#pragma once
// Data sources that announce their changes, so that screens redraw from
// events instead of polling.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
// (those added are called from the next dispatch, those removed no more).
class EventHandler {
 public:
  using Fn = std::function<void(const std::string& key, const std::any& currentValue, const std::any& oldValue)>;

  void Add(EventOwner owner, MethodTag tag, Fn fn);
  // Removes the last subscription with that identity; false if there is none.
  bool Remove(const EventOwner& owner, const MethodTag& tag);
  // Removes every subscription; none of them is called again, also not by a
  // dispatch that is running.
  void Clear();
  void Invoke(const std::string& key, const std::any& currentValue, const std::any& oldValue);
  size_t Count() const;

 private:
  struct Entry {
    EventOwner owner;
    MethodTag tag;
    Fn fn;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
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
