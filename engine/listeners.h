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
#include <concepts>
#include <cstddef>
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
    if (!frame_) return;
    // Destroyed by a listener: the running dispatches stop, and the outermost
    // one frees the nodes once its listener has returned.
    Frame* f = frame_;
    for (;; f = f->outer) {
      f->destroyed = true;
      if (!f->outer) break;
    }
    f->orphans = std::move(items_);
  }

  void Insert(std::unique_ptr<Node> node) {
    if (!frame_) {
      if constexpr (LivingKey<Key>)
        for (auto& n : items_)
          if (!n->removed && !n->key.alive()) Mark(*n);
      if (dirty_) Compact();
    }
    items_.push_back(std::move(node));
  }

  // Removes the last listener with this key; false if there is none.
  bool Remove(const Key& key) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      Node& n = **it;
      if (n.removed || !(n.key == key)) continue;
      Mark(n);
      if (!frame_) Compact();
      return true;
    }
    return false;
  }

  // Removes every listener whose key satisfies pred; answers how many.
  template <class Pred>
  size_t RemoveIf(Pred&& pred) {
    size_t count = 0;
    for (auto& n : items_)
      if (!n->removed && pred(std::as_const(n->key))) {
        Mark(*n);
        ++count;
      }
    if (count && !frame_) Compact();
    return count;
  }

  // Removes every listener.
  void Clear() {
    if (frame_) {
      for (auto& n : items_) Mark(*n);
      return;
    }
    auto old = std::move(items_);  // freed after the list is consistent again
    items_.clear();
    dirty_ = false;
  }

  // Whether a live listener's key satisfies pred.
  template <class Pred>
  bool AnyOf(Pred&& pred) const {
    for (const auto& n : items_)
      if (Live(*n) && pred(std::as_const(n->key))) return true;
    return false;
  }

  // Live listeners.
  size_t size() const {
    size_t count = 0;
    for (const auto& n : items_)
      if (Live(*n)) ++count;
    return count;
  }
  bool empty() const {
    for (const auto& n : items_)
      if (Live(*n)) return false;
    return true;
  }
  bool dispatching() const { return frame_ != nullptr; }

  // Visits the live listeners present now, in order. A visit answering
  // false ends the dispatch.
  template <class Visit>
  void Dispatch(Visit&& visit) {
    const size_t count = items_.size();
    if (count == 0) return;
    Scope scope(*this);
    for (size_t i = 0; i < count; ++i) {
      Node& n = *items_[i];
      if (n.removed) continue;
      if constexpr (LivingKey<Key>) {
        if (!n.key.alive()) {
          Mark(n);
          continue;
        }
      }
      if constexpr (std::is_same_v<std::invoke_result_t<Visit&, Node&>, bool>) {
        const bool more = visit(n);
        if (scope.frame.destroyed || !more) return;
      } else {
        visit(n);
        if (scope.frame.destroyed) return;
      }
    }
  }

 private:
  // A running dispatch; those of nested dispatches are chained outwards.
  struct Frame {
    Frame* outer = nullptr;
    bool destroyed = false;
    std::vector<std::unique_ptr<Node>> orphans;
  };
  struct Scope {
    explicit Scope(ListenerList& l) : list(l) {
      frame.outer = l.frame_;
      l.frame_ = &frame;
    }
    ~Scope() {
      if (frame.destroyed) return;
      list.frame_ = frame.outer;
      if (!frame.outer && list.dirty_) list.Compact();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ListenerList& list;
    Frame frame;
  };

  static bool Live(const Node& n) {
    if (n.removed) return false;
    if constexpr (LivingKey<Key>) return n.key.alive();
    return true;
  }
  void Mark(Node& n) {
    n.removed = true;
    dirty_ = true;
  }
  void Compact() {
    std::erase_if(items_, [](const std::unique_ptr<Node>& n) { return n->removed; });
    dirty_ = false;
  }

  std::vector<std::unique_ptr<Node>> items_;
  Frame* frame_ = nullptr;  // the innermost running dispatch
  bool dirty_ = false;      // removed nodes wait for the end of the outermost dispatch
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
