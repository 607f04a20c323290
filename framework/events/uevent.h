#pragma once
// Object-to-object events: an event (UEvent) names its handler by a 32-bit
// hash of its name and carries an optional sender and argument; a listener
// keeps a table of handlers keyed by that hash (EventHandlerHelper) and a
// sender delivers an event to it directly. Arguments are pooled records of
// one to six values.
//
// A class declares its handlers with an explicit registration list
// (EventHandlerHelper::Declare): each entry lists event names and the method
// that handles them. Binding a listener collects the lists of its class and of
// its declared base classes, the most basic first.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/context.h"

namespace UtilityQuib {

class IEventListener;
class IEventSender;

// The base of every event argument.
class EventArg {
 public:
  virtual ~EventArg() = default;
  virtual std::string ToString() const { return {}; }
};

namespace detail {
template <class T>
std::string Text(const T& value) {
  if constexpr (requires { value.ToString(); }) {
    return value.ToString();
  } else if constexpr (requires(std::ostream& os) { os << value; }) {
    std::ostringstream os;
    os << value;
    return os.str();
  } else {
    return {};
  }
}
}  // namespace detail

// The values of an argument: param0 to param5 as the tuple `param`.
template <class... Ts>
struct EventArgsParam {
  static_assert(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 6, "one to six parameters");
  std::tuple<Ts...> param;
  template <std::size_t I>
  auto& Get() {
    return std::get<I>(param);
  }
  // "[EventArgsParam:" then the parameters, one per line (no closing bracket).
  std::string ToString() const {
    std::string out = "[EventArgsParam:";
    bool first = true;
    std::apply([&](const auto&... v) { ((out += (first ? "" : "\n") + detail::Text(v), first = false), ...); },
               param);
    return out;
  }
};

// A pooled argument holding a T. Create takes one from the run's free list
// (filling it with 32 new ones when empty); Release gives a pooled one back.
// Values left in a reused argument are not cleared.
template <class T>
class EventArgs : public EventArg, public std::enable_shared_from_this<EventArgs<T>> {
 public:
  T data{};
  bool pooled = false;

  struct Pool {
    std::vector<std::shared_ptr<EventArgs>> instances;
  };
  static std::vector<std::shared_ptr<EventArgs>>& instances() { return engine::Slot<Pool>().instances; }

  static std::shared_ptr<EventArgs> Create() {
    auto& free = instances();
    if (free.empty()) {
      for (int i = 0; i < 32; ++i) {
        auto a = std::make_shared<EventArgs>();
        a->pooled = true;
        free.push_back(std::move(a));
      }
    }
    std::shared_ptr<EventArgs> a = std::move(free.back());
    free.pop_back();
    return a;
  }
  // A pooled argument goes back to the end of the free list; any other is dropped.
  void Release() {
    if (pooled) instances().push_back(this->shared_from_this());
  }
  std::string ToString() const override { return "[EventArgs:" + detail::Text(data); }
};

// One event: the hash of its name, the name, an optional sender and argument.
class UEvent {
 public:
  explicit UEvent(std::string name) : key(StringToHash(name)), evt(std::move(name)) {}

  std::int32_t key;
  std::string evt;
  IEventSender* sender = nullptr;
  std::shared_ptr<EventArg> arg;

  static std::int32_t StringToHash(std::string_view text);

  // The same name, key and argument with another sender.
  UEvent Clone(IEventSender* newSender) const {
    UEvent e = *this;
    e.sender = newSender;
    return e;
  }
  // Delivered by the sender; nothing without one.
  void SendTo(IEventListener* target) const;
  void SendTo(IEventListener* target, std::shared_ptr<EventArg> argument) {
    arg = std::move(argument);
    SendTo(target);
  }
  UEvent& SetArg(std::shared_ptr<EventArg> argument) {
    arg = std::move(argument);
    return *this;
  }
  // A pooled argument of two to five values.
  template <class... Ts>
  UEvent& SetArgs(Ts... values) {
    static_assert(sizeof...(Ts) >= 2 && sizeof...(Ts) <= 5, "two to five values");
    auto a = EventArgs<EventArgsParam<Ts...>>::Create();
    a->data.param = std::make_tuple(std::move(values)...);
    arg = std::move(a);
    return *this;
  }
  // The argument as values of these types; null when it holds other types.
  template <class... Ts>
  std::shared_ptr<EventArgs<EventArgsParam<Ts...>>> GetArg() const {
    return std::dynamic_pointer_cast<EventArgs<EventArgsParam<Ts...>>>(arg);
  }
  // Same key (two names of equal hash count as equal).
  bool Equals(const UEvent& other) const { return key == other.key; }
  // Same key and same name.
  bool SafeEquals(const UEvent& other) const { return key == other.key && evt == other.evt; }
};

using EventHandlerFunc = std::function<void(const UEvent&)>;

class IEventListener {
 public:
  virtual ~IEventListener() = default;
  virtual void Add(const UEvent& evt, EventHandlerFunc func) = 0;
  virtual void Remove(const UEvent& evt) = 0;
  virtual bool Check(const UEvent& evt) const = 0;
  virtual void OnEvent(const UEvent& evt) = 0;
};

class IEventSender {
 public:
  virtual ~IEventSender() = default;
  virtual void SendTo(IEventListener* target, const UEvent& evt) = 0;
};

// The event names one method handles: one UEvent per name, in order.
struct EventHandlerAttribute {
  EventHandlerAttribute(std::initializer_list<std::string> names) {
    for (const auto& n : names) eventList.emplace_back(n);
  }
  std::vector<UEvent> eventList;
};

// One handler of a class: the declaring class, the event and the method.
struct HandleInfo {
  std::type_index type;
  UEvent evt;
  std::string method;
  std::function<void(IEventListener&, const UEvent&)> call;
};

// A listener's handler table: key -> handler, plus a 32-bit filter of the
// keys' low five bits that answers most misses without the map.
class EventHandlerHelper {
 public:
  std::map<std::int32_t, EventHandlerFunc> funcs;
  std::uint64_t bloom = 0;

  // One entry of a class's registration list.
  template <class T>
  struct Marked {
    EventHandlerAttribute attribute;
    void (T::*method)(const UEvent&);
    std::string name;
  };
  // Declares the handlers of class T (named className), whose nearest
  // declared base class is Base (void for none). A second declaration of a
  // class replaces the first. Per run.
  template <class T, class Base = void>
  static void Declare(std::string className, std::vector<Marked<T>> methods) {
    Declaration d;
    d.name = std::move(className);
    if constexpr (!std::is_void_v<Base>) d.base = std::type_index(typeid(Base));
    for (auto& m : methods) {
      auto method = m.method;
      for (const UEvent& e : m.attribute.eventList)
        d.handlers.push_back(HandleInfo{typeid(T), e, m.name, [method](IEventListener& self, const UEvent& evt) {
                                          (dynamic_cast<T&>(self).*method)(evt);
                                        }});
    }
    State().declared[typeid(T)] = std::move(d);
    State().cache.clear();
  }
  // The handlers of the target's class and its declared bases, the most basic
  // first. A class is collected once per run; collecting it logs each entry
  // as "<event> = <class>=><method>".
  static std::vector<HandleInfo> Collect(const IEventListener& target);

  // Adds every collected handler of the target, bound to it.
  void Bind(IEventListener& target);
  // Throws std::invalid_argument when the key already has a handler.
  void Add(const UEvent& evt, EventHandlerFunc func);
  bool Check(const UEvent& evt) const;
  // Throws std::out_of_range for a key without a handler (callers check first).
  void OnEvent(const UEvent& evt);
  void Remove(const UEvent& evt);

  static std::uint64_t Bit(std::int32_t key) { return std::uint64_t{1} << (static_cast<std::uint32_t>(key) & 31u); }

 private:
  struct Declaration {
    std::string name;
    std::optional<std::type_index> base;
    std::vector<HandleInfo> handlers;
  };
  struct Registry {
    std::map<std::type_index, Declaration> declared;
    std::map<std::type_index, std::vector<HandleInfo>> cache;
  };
  static Registry& State() { return engine::Slot<Registry>(); }
};

// A plain object that takes and sends events through its own handler table.
class EventObject : public IEventListener, public IEventSender {
 public:
  void Add(const UEvent& evt, EventHandlerFunc func) override { helper.Add(evt, std::move(func)); }
  void Remove(const UEvent& evt) override { helper.Remove(evt); }
  bool Check(const UEvent& evt) const override { return helper.Check(evt); }
  void OnEvent(const UEvent& evt) override { helper.OnEvent(evt); }
  void SendTo(IEventListener* target, const UEvent& evt) override;
  EventHandlerHelper helper;
};

// A scene component that binds its own declared handlers when it is created
// (on Awake, once the whole object exists).
class EventBehaviour : public engine::Component, public IEventListener, public IEventSender {
 public:
  void Awake() override { helper.Bind(*this); }
  void Add(const UEvent& evt, EventHandlerFunc func) override { helper.Add(evt, std::move(func)); }
  void Remove(const UEvent& evt) override { helper.Remove(evt); }
  bool Check(const UEvent& evt) const override { return helper.Check(evt); }
  void OnEvent(const UEvent& evt) override { helper.OnEvent(evt); }
  void SendTo(IEventListener* target, const UEvent& evt) override;
  void RegisterBoardcastTarget() { isBoardcastTarget = true; }
  EventHandlerHelper helper;
  bool isBoardcastTarget = false;
};

}  // namespace UtilityQuib
