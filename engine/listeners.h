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
//
// A Subscription ends one listener when it is reset or destroyed, so that a
// listener lives exactly as long as the object holding its subscription. It
// may outlive its list: it then does nothing.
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

namespace detail {

// What a subscription reaches of a list: its dispatch depth and its pending
// removals. `compact` drops the removed nodes.
struct ListenerCore {
  int depth = 0;       // dispatches running
  bool dirty = false;  // removed nodes wait for the end of the outermost dispatch
  void (*compact)(ListenerCore&) = nullptr;
};

// The removal mark of a listener and the list it is in.
struct ListenerLink {
  bool removed = false;
  ListenerCore* core = nullptr;  // valid while not removed

  void End() {
    if (removed) return;
    removed = true;
    core->dirty = true;
    if (core->depth == 0) core->compact(*core);
  }
};

}  // namespace detail

// Ends one listener when reset or destroyed; movable, not copyable.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::weak_ptr<detail::ListenerLink> link) : link_(std::move(link)) {}
  // A moved-from weak_ptr is empty: the source ends nothing afterwards.
  Subscription(Subscription&& o) noexcept = default;
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      reset();
      link_ = std::move(o.link_);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  // Removes the listener (also during a dispatch: it is not called again).
  void reset() {
    if (auto link = link_.lock()) link->End();
    link_.reset();
  }
  // Whether its listener is still in a list.
  bool active() const {
    auto link = link_.lock();
    return link && !link->removed;
  }

 private:
  std::weak_ptr<detail::ListenerLink> link_;
};

// The subscriptions of one holder, ended together by Clear or on destruction.
class Subscriptions {
 public:
  Subscriptions() = default;
  Subscriptions(Subscriptions&&) noexcept = default;
  // The subscriptions held before end with their old elements.
  Subscriptions& operator=(Subscriptions&&) noexcept = default;
  ~Subscriptions() { Clear(); }

  void Add(Subscription s) { items_.push_back(std::move(s)); }
  Subscriptions& operator+=(Subscription s) {
    Add(std::move(s));
    return *this;
  }
  // Ends every subscription held (a listener that Clear ends is not called again).
  void Clear() {
    auto old = std::move(items_);
    items_.clear();
    old.clear();  // in order of subscription
  }
  bool empty() const { return items_.empty(); }
  size_t size() const { return items_.size(); }

 private:
  std::vector<Subscription> items_;
};

// One listener: its key and its removal mark. The callback lives in the
// derived node type.
template <class Key>
struct ListenerNode : detail::ListenerLink {
  using KeyType = Key;
  Key key{};
};

// A list over nodes of type Node (derived from ListenerNode). A node keeps its
// address while a dispatch runs; removed nodes are freed once none runs.
template <class Node>
class ListenerList : private detail::ListenerCore {
 public:
  using Key = typename Node::KeyType;

  ListenerList() { compact = &CompactCore; }
  ListenerList(const ListenerList&) = delete;
  ListenerList& operator=(const ListenerList&) = delete;
  ~ListenerList() {
    for (auto& n : items_) n->removed = true;  // their subscriptions end nothing
    if (!frames_) return;
    // Destroyed by a listener: no running dispatch calls anybody else, and
    // the outermost one keeps the nodes until its listener has returned.
    Frame* outermost = frames_;
    for (Frame* f = frames_; f; f = f->outer) {
      f->dead = true;
      outermost = f;
    }
    outermost->kept = std::make_unique<std::vector<std::shared_ptr<Node>>>(std::move(items_));
  }

  void Insert(std::shared_ptr<Node> node) { (void)Add(std::move(node)); }
  void Insert(std::unique_ptr<Node> node) { Insert(std::shared_ptr<Node>(std::move(node))); }

  // Adds a listener that ends with the subscription answered.
  Subscription Subscribe(std::shared_ptr<Node> node) { return Subscription(Add(std::move(node))); }

  // Removes the last listener with this key; false if there is none.
  bool Remove(const Key& key) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      Node& n = **it;
      if (n.removed || !(n.key == key)) continue;
      Mark(n);
      if (depth == 0) Compact();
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
    if (count && depth == 0) Compact();
    return count;
  }

  // Removes every listener.
  void Clear() {
    for (auto& n : items_) Mark(*n);
    if (depth > 0) return;
    auto old = std::move(items_);  // freed once the list is consistent again
    items_.clear();
    dirty = false;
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
  bool empty() const { return !AnyOf([](const Key&) { return true; }); }
  bool dispatching() const { return depth > 0; }

  // Visits the live listeners present now, in order. A visit answering
  // false ends the dispatch.
  template <class Visit>
  void Dispatch(Visit&& visit) {
    const size_t count = items_.size();
    if (count == 0) return;
    // The common case, without the loop: one listener, no dispatch running
    // (so that none of the list's state carries from one send to the next).
    if (count == 1 && depth == 0 && KeysKnownAlive()) {
      Node& n = *items_[0];
      if (n.removed) return;
      Frame frame(*this, typename Frame::Outermost{});
      (void)visit(n);
      return;
    }
    DispatchAll(count, visit);
  }

 private:
  static constexpr std::uint64_t kUnknown = ~std::uint64_t{0};
  // A running dispatch, innermost first; it ends with its frame.
  struct Frame {
    struct Outermost {};  // while none runs
    Frame(ListenerList& l, Outermost) : list(&l), outer(nullptr) {
      l.frames_ = this;
      l.depth = 1;
    }
    explicit Frame(ListenerList& l) : list(&l), outer(l.frames_) {
      l.frames_ = this;
      ++l.depth;
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame() {
      if (dead) [[unlikely]]  // the list is gone
        return;
      if (outer) {
        list->frames_ = outer;
        --list->depth;
        return;
      }
      list->frames_ = nullptr;
      list->depth = 0;
      if (list->dirty) [[unlikely]]
        list->Compact();
    }
    ListenerList* list;
    Frame* outer;
    bool dead = false;                                  // the list was destroyed meanwhile
    std::unique_ptr<std::vector<std::shared_ptr<Node>>> kept;  // then its nodes, in the outermost
  };

  // Apart, so that the common case above needs few registers.
  template <class Visit>
  [[gnu::noinline]] void DispatchAll(size_t count, Visit& visit) {
    Frame frame(*this);
    Walk(frame, count, visit);
  }

  // Whether no key needs asking: keys that never die, or stamped keys all
  // found alive at the stamp that stands now.
  bool KeysKnownAlive() const {
    if constexpr (StampedKey<Key>) return aliveAt_ == Key::LifeStamp();
    return !LivingKey<Key>;
  }

  std::weak_ptr<detail::ListenerLink> Add(std::shared_ptr<Node> node) {
    if (depth == 0) {
      if constexpr (LivingKey<Key>)
        for (auto& n : items_)
          if (!n->removed && !n->key.alive()) Mark(*n);
      if (dirty) Compact();
    }
    node->removed = false;
    node->core = this;
    std::weak_ptr<detail::ListenerLink> link = node;
    items_.push_back(std::move(node));
    aliveAt_ = kUnknown;  // the new key is not checked yet
    return link;
  }

  // The loop of a dispatch, over the first `count` nodes (those present when
  // it began). Nodes keep their addresses; the vector may grow meanwhile.
  template <class Visit>
  void Walk(const Frame& frame, size_t count, Visit& visit) {
    [[maybe_unused]] std::uint64_t stamp = 0;
    [[maybe_unused]] bool known = false;  // every key alive at the stamp
    if constexpr (StampedKey<Key>) {
      stamp = Key::LifeStamp();
      known = aliveAt_ == stamp;
    }
    for (size_t i = 0; i < count; ++i) {
      Node& n = *items_[i];
      if (n.removed) continue;
      if constexpr (LivingKey<Key>) {
        bool ask = true;
        // A listener may have ended a key: from then on each one is asked.
        if constexpr (StampedKey<Key>) ask = !known || Key::LifeStamp() != stamp;
        if (ask && !n.key.alive()) {
          Mark(n);
          continue;
        }
      }
      if constexpr (std::is_same_v<std::invoke_result_t<Visit&, Node&>, bool>) {
        if (!visit(n)) return;
      } else {
        visit(n);
      }
      if (frame.dead) [[unlikely]]
        return;
    }
    // Every key asked or known alive, none ended since, none added meanwhile.
    if constexpr (StampedKey<Key>)
      if (!known && Key::LifeStamp() == stamp && items_.size() == count) aliveAt_ = stamp;
  }

  static bool Live(const Node& n) {
    if (n.removed) return false;
    if constexpr (LivingKey<Key>) return n.key.alive();
    return true;
  }
  void Mark(Node& n) {
    n.removed = true;
    dirty = true;
  }
  [[gnu::noinline]] void Compact() {
    std::erase_if(items_, [](const std::shared_ptr<Node>& n) { return n->removed; });
    dirty = false;
  }
  static void CompactCore(detail::ListenerCore& c) { static_cast<ListenerList&>(c).Compact(); }

  std::vector<std::shared_ptr<Node>> items_;
  std::uint64_t aliveAt_ = kUnknown;  // the stamp at which every key was alive
  Frame* frames_ = nullptr;           // the innermost running dispatch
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

  void Add(Key key, std::function<Fn> fn) { this->Insert(Make(std::move(key), std::move(fn))); }
  void Add(std::function<Fn> fn)
    requires std::is_same_v<Key, NoKey>
  {
    Add(NoKey{}, std::move(fn));
  }
  // Adds a listener that ends with the subscription answered.
  Subscription Subscribe(Key key, std::function<Fn> fn) {
    return ListenerList<Node>::Subscribe(Make(std::move(key), std::move(fn)));
  }
  Subscription Subscribe(std::function<Fn> fn)
    requires std::is_same_v<Key, NoKey>
  {
    return Subscribe(NoKey{}, std::move(fn));
  }

  // Calls every listener with the same arguments.
  template <class... Args>
  void Send(Args&&... args) {
    this->Dispatch([&](Node& n) { n.fn(args...); });
  }

 private:
  static std::shared_ptr<Node> Make(Key key, std::function<Fn> fn) {
    auto n = std::make_shared<Node>();
    n->key = std::move(key);
    n->fn = std::move(fn);
    return n;
  }
};

}  // namespace engine
