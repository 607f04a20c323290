#pragma once
// Multicast listener lists, with one rule for changes during a dispatch.
//
// A dispatch calls the listeners present when it began, in the order they
// were added, before it returns. Listeners may be added and removed while a
// dispatch runs, also from nested dispatches of the same list: those added
// are first called by the next dispatch, those removed (the running one too)
// are not called after their removal. An exception thrown by a listener ends
// the dispatch and reaches its caller; the list stays sound. A list destroyed
// by one of its listeners calls nobody after it.
//
// Every listener carries a key that identifies it for removal. A key with an
// `alive()` member also tells whether its listener still counts: once it is
// not alive the listener is never called again and is dropped in passing.
// Such a key may also name a stamp (`static uint64_t LifeStamp()`) that moves
// whenever a key that was alive may stop being so; while it stands still, a
// dispatch does not ask keys it already found alive again.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// The key of listeners that are only ever removed all at once.
struct NoKey {
  friend bool operator==(NoKey, NoKey) { return true; }
};

template <class Key>
concept LivingKey = requires(const Key& k) {
  { k.alive() } -> std::convertible_to<bool>;
};
template <class Key>
concept StampedKey = LivingKey<Key> && requires {
  { Key::LifeStamp() } -> std::convertible_to<std::uint64_t>;
};

// One listener: its key and its removal mark. The callback lives in the
// derived node type.
template <class Key>
struct ListenerNode {
  using KeyType = Key;
  Key key{};
  bool removed = false;
};

// A list over nodes of type Node (derived from ListenerNode). A node keeps its
// address while a dispatch runs; removed nodes are freed once none runs.
template <class Node>
class ListenerList {
 public:
  using Key = typename Node::KeyType;

  ListenerList() = default;
  ListenerList(const ListenerList&) = delete;
  ListenerList& operator=(const ListenerList&) = delete;
  ~ListenerList() {
    if (!core_ || core_->depth == 0) return;
    // Destroyed by a listener: nobody else is called, and the outermost
    // dispatch frees the nodes once its listener has returned.
    for (auto& n : core_->items) n->removed = true;
    core_->orphaned = true;
    (void)core_.release();
  }

  void Insert(std::unique_ptr<Node> node) {
    if (!core_) core_ = std::make_unique<Core>();
    Core& c = *core_;
    if (c.depth == 0) {
      if constexpr (LivingKey<Key>)
        for (auto& n : c.items)
          if (!n->removed && !n->key.alive()) Mark(c, *n);
      if (c.dirty) Compact(c);
    }
    c.items.push_back(std::move(node));
    c.aliveAt = kUnknown;  // the new key is not checked yet
  }

  // Removes the last listener with this key; false if there is none.
  bool Remove(const Key& key) {
    if (!core_) return false;
    Core& c = *core_;
    for (auto it = c.items.rbegin(); it != c.items.rend(); ++it) {
      Node& n = **it;
      if (n.removed || !(n.key == key)) continue;
      Mark(c, n);
      if (c.depth == 0) Compact(c);
      return true;
    }
    return false;
  }

  // Removes every listener whose key satisfies pred; answers how many.
  template <class Pred>
  size_t RemoveIf(Pred&& pred) {
    if (!core_) return 0;
    Core& c = *core_;
    size_t count = 0;
    for (auto& n : c.items)
      if (!n->removed && pred(std::as_const(n->key))) {
        Mark(c, *n);
        ++count;
      }
    if (count && c.depth == 0) Compact(c);
    return count;
  }

  // Removes every listener.
  void Clear() {
    if (!core_) return;
    Core& c = *core_;
    if (c.depth > 0) {
      for (auto& n : c.items) Mark(c, *n);
      return;
    }
    auto old = std::move(c.items);  // freed once the list is consistent again
    c.items.clear();
    c.dirty = false;
  }

  // Whether a live listener's key satisfies pred.
  template <class Pred>
  bool AnyOf(Pred&& pred) const {
    if (core_)
      for (const auto& n : core_->items)
        if (Live(*n) && pred(std::as_const(n->key))) return true;
    return false;
  }

  // Live listeners.
  size_t size() const {
    size_t count = 0;
    if (core_)
      for (const auto& n : core_->items)
        if (Live(*n)) ++count;
    return count;
  }
  bool empty() const { return !AnyOf([](const Key&) { return true; }); }
  bool dispatching() const { return core_ && core_->depth > 0; }

  // Visits the live listeners present now, in order. A visit answering
  // false ends the dispatch. Kept out of line: inlined into a large sender,
  // the loop loses its registers to the sender's.
  template <class Visit>
  [[gnu::noinline]] void Dispatch(Visit&& visit) {
    Core* c = core_.get();
    if (!c) return;
    const size_t count = c->items.size();
    if (count == 0) return;
    Scope scope(*c);
    [[maybe_unused]] std::uint64_t stamp = 0;
    [[maybe_unused]] bool known = false;  // every key alive at the stamp
    if constexpr (StampedKey<Key>) {
      stamp = Key::LifeStamp();
      known = c->aliveAt == stamp;
    }
    for (size_t i = 0; i < count; ++i) {
      Node& n = *c->items[i];
      if (n.removed) continue;
      if constexpr (LivingKey<Key>) {
        bool ask = true;
        // A listener may have ended a key: from then on each one is asked.
        if constexpr (StampedKey<Key>) ask = !known || Key::LifeStamp() != stamp;
        if (ask && !n.key.alive()) {
          Mark(*c, n);
          continue;
        }
      }
      if constexpr (std::is_same_v<std::invoke_result_t<Visit&, Node&>, bool>) {
        if (!visit(n)) return;
      } else {
        visit(n);
      }
    }
    // Every key asked or known alive, none ended since, none added meanwhile.
    if constexpr (StampedKey<Key>)
      if (!known && Key::LifeStamp() == stamp && c->items.size() == count) c->aliveAt = stamp;
  }

 private:
  static constexpr std::uint64_t kUnknown = ~std::uint64_t{0};
  struct Core {
    std::vector<std::unique_ptr<Node>> items;
    std::uint64_t aliveAt = kUnknown;  // the stamp at which every key was alive
    int depth = 0;          // dispatches running
    bool dirty = false;     // removed nodes wait for the end of the outermost dispatch
    bool orphaned = false;  // the list was destroyed during a dispatch
  };
  struct Scope {
    explicit Scope(Core& c) : core(c) { ++core.depth; }
    ~Scope() {
      if (--core.depth > 0) return;
      if (core.orphaned)
        delete &core;
      else if (core.dirty)
        Compact(core);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    Core& core;
  };

  static bool Live(const Node& n) {
    if (n.removed) return false;
    if constexpr (LivingKey<Key>) return n.key.alive();
    return true;
  }
  static void Mark(Core& c, Node& n) {
    n.removed = true;
    c.dirty = true;
  }
  static void Compact(Core& c) {
    std::erase_if(c.items, [](const std::unique_ptr<Node>& n) { return n->removed; });
    c.dirty = false;
  }

  std::unique_ptr<Core> core_;  // made by the first listener
};

template <class Fn, class Key>
struct FunctionNode : ListenerNode<Key> {
  std::function<Fn> fn;
};

// Listeners that are functions of one signature.
template <class Fn, class Key = NoKey>
class Listeners : public ListenerList<FunctionNode<Fn, Key>> {
 public:
  using Node = FunctionNode<Fn, Key>;

  void Add(Key key, std::function<Fn> fn) {
    auto n = std::make_unique<Node>();
    n->key = std::move(key);
    n->fn = std::move(fn);
    this->Insert(std::move(n));
  }
  void Add(std::function<Fn> fn)
    requires std::is_same_v<Key, NoKey>
  {
    Add(NoKey{}, std::move(fn));
  }

  // Calls every listener with the same arguments.
  template <class... Args>
  void Send(Args&&... args) {
    this->Dispatch([&](Node& n) { n.fn(args...); });
  }
};

}  // namespace engine
