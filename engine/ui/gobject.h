#pragma once
// The UI toolkit's object tree (headless): objects with position, size,
// relations, visibility and alpha; components with children, controllers and
// transitions. Every toolkit object is a component on its own scene object
// (its display object), so screens can attach behaviour to it and handles
// keep references safe. Objects outside the tree wait under a hidden,
// persistent holder; objects on the UI root are kept across scene changes.
//
// Setting a value from code raises no change event; a click does.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/value.h"

namespace engine::ui {

class GObject;
class GComponent;
class GButton;
class GList;
class GTextField;
class GLoader;
class GGraph;
class GImage;
class GProgressBar;
class GSlider;
class GMovieClip;
class Controller;
class Transition;
class Gesture;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};
struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct EventContext {
  GObject* sender = nullptr;     // the object whose listeners run
  GObject* initiator = nullptr;  // where the event started
  std::string type;
  std::any data;
  int touchId = -1;
  Vec2 position;  // root coordinates of the touch
  bool stopped = false;
  void StopPropagation() { stopped = true; }
};
using EventCallback = std::function<void(EventContext&)>;

// Handlers of one event, called in the order added.
class EventListener {
 public:
  // Adds a handler; answers an id for Remove.
  int Add(EventCallback cb);
  // Adds a handler known by owner and method; adding the same pair again has
  // no effect.
  void Add(const void* owner, std::string_view method, EventCallback cb);
  void Remove(int id);
  void Remove(const void* owner, std::string_view method);
  // Replaces every handler by this one.
  void Set(EventCallback cb);
  void Clear();
  bool isEmpty() const { return list_.empty(); }
  size_t count() const { return list_.size(); }
  // Calls the handlers present when the call starts (handlers removed
  // meanwhile are skipped).
  void Call(EventContext& ctx) { list_.Send(ctx); }

 private:
  struct Key {
    int id = 0;
    const void* owner = nullptr;
    std::string method;
  };
  Listeners<void(EventContext&), Key> list_;
  int nextId_ = 1;
};

enum class RelationType { Size, Width, Height };

class GObject : public Component {
 public:
  GObject() = default;
  ~GObject() override;

  // --- identity
  const std::string& name() const { return name_; }
  void SetName(std::string name);
  const std::string& id() const { return id_; }
  void SetId(std::string id) { id_ = std::move(id); }
  // Item URL this object was built from ("ui://..."); empty for plain objects.
  const std::string& resourceURL() const { return resourceURL_; }
  // Kind name from the package ("text", "component", "button", ...).
  const std::string& kind() const { return kind_; }
  std::any data;  // user data

  // --- tree
  GComponent* parent() const;
  void RemoveFromParent();
  // Destroys the object and its children (its scene object goes too).
  void Dispose();
  bool isDisposed() const { return destroyed(); }
  // The scene object that stands for this object.
  Object* displayObject() const { return object(); }
  // True when the object is a descendant of the UI root.
  bool onStage() const;

  // --- geometry (local to the parent)
  float x() const { return x_; }
  float y() const { return y_; }
  void SetX(float v) { x_ = v; }
  void SetY(float v) { y_ = v; }
  void SetXY(float x, float y) { x_ = x; y_ = y; }
  Vec2 xy() const { return {x_, y_}; }
  float width() const { return w_; }
  float height() const { return h_; }
  void SetWidth(float w) { SetSize(w, h_); }
  void SetHeight(float h) { SetSize(w_, h); }
  virtual void SetSize(float w, float h);
  float scaleX() const { return sx_; }
  float scaleY() const { return sy_; }
  void SetScale(float sx, float sy);
  Vec2 pivot() const { return pivot_; }
  void SetPivot(float px, float py, bool asAnchor = false) { pivot_ = {px, py}; pivotAsAnchor_ = asAnchor; }
  bool pivotAsAnchor() const { return pivotAsAnchor_; }
  // Local point to root coordinates and back.
  Vec2 LocalToGlobal(Vec2 p) const;
  Vec2 GlobalToLocal(Vec2 p) const;
  // Bounds in root coordinates.
  bool HitTest(Vec2 global) const;

  // Keeps this object's size at the target's size plus the difference at the
  // time the relation was added.
  void AddRelation(GObject* target, RelationType type);
  void RemoveRelation(GObject* target, RelationType type);
  bool HasRelation(const GObject* target, RelationType type) const;

  // --- state
  bool visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e) { enabled_ = e; }
  // Visible and enabled along the parent chain.
  bool visibleInTree() const;
  bool enabledInTree() const;
  bool touchable() const { return touchable_; }
  void SetTouchable(bool t) { touchable_ = t; }
  bool draggable() const { return draggable_; }
  void SetDraggable(bool d) { draggable_ = d; }

  // --- events
  EventListener onClick, onTouchBegin, onTouchEnd, onDragStart, onDragMove, onDragEnd;
  // Events by name: the built-in ones above ("onClick", ...) and custom ones
  // such as "onDrop".
  EventListener& On(std::string_view type);
  bool hasEventListeners(std::string_view type) const;
  void DispatchEvent(std::string_view type, std::any data = {});
  // A tap on this object: the object's own click handling (buttons, lists),
  // then its click handlers, bubbling to the parents. Disabled objects get none.
  void SimulateClick();

  // Drag with a touch (see GRoot's touch input).
  void StartDrag(int touchId = -1);
  void StopDrag();
  bool dragging() const;

  // Gestures owned by the object.
  template <class T>
  T* AddGesture() {
    auto g = std::make_unique<T>(this);
    T* raw = g.get();
    gestures_.push_back(std::move(g));
    return raw;
  }
  const std::vector<std::unique_ptr<Gesture>>& gestures() const { return gestures_; }

  // Construction hook: called once after the object's children, controllers
  // and transitions exist (children first). Generated classes bind their
  // fields here and throw when the layout does not match.
  virtual void ConstructFromXML(const Value& description);

  // Conversions.
  GComponent* asCom();
  GButton* asButton();
  GList* asList();
  GTextField* asTextField();
  GLoader* asLoader();
  GGraph* asGraph();
  GImage* asImage();
  GProgressBar* asProgress();
  GSlider* asSlider();

  // Called by the toolkit while building from a package.
  virtual void SetupFromDescription(const Value& description);

 protected:
  friend class GComponent;
  friend class GRoot;
  friend class UIPackage;
  friend class UIObjectFactory;
  friend class GList;
  // Own click handling before the click handlers (buttons toggle here).
  virtual void HandleClick(EventContext& /*ctx*/) {}
  void OnDestroy() override;
  void NotifySizeChanged();

  std::string name_, id_, resourceURL_, kind_;
  Handle<GComponent> parent_;
  float x_ = 0, y_ = 0, w_ = 0, h_ = 0, sx_ = 1, sy_ = 1;
  Vec2 pivot_;
  bool pivotAsAnchor_ = false;
  bool visible_ = true, enabled_ = true, touchable_ = true, draggable_ = false;
  float alpha_ = 1;

 private:
  struct Relation {
    Handle<GObject> target;
    RelationType type;
    float dw, dh;
  };
  std::vector<Relation> relations_;
  std::vector<Handle<GObject>> dependents_;
  std::vector<std::pair<std::string, std::unique_ptr<EventListener>>> custom_;
  std::vector<std::unique_ptr<Gesture>> gestures_;
  void ApplyRelation(const GObject& target);
  EventListener* BuiltIn(std::string_view type);
};

// A named set of pages with one selected.
class Controller {
 public:
  Controller(GComponent* owner, std::string name, std::vector<std::string> pages, int selected = 0);
  const std::string& name() const { return name_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  const std::vector<std::string>& pages() const { return pages_; }
  int selectedIndex() const { return selected_; }
  int previousIndex() const { return previous_; }
  // Throws std::out_of_range outside -1..pageCount-1.
  void SetSelectedIndex(int index);
  const std::string& selectedPage() const;
  void SetSelectedPage(std::string_view page);
  GComponent* owner() const;
  // Told whenever the selection changes.
  EventListener onChanged;

 private:
  Handle<GComponent> owner_;
  std::string name_;
  std::vector<std::string> pages_;
  int selected_ = 0, previous_ = -1;
};

// A timed effect of a component. It finishes after its duration on real
// time, so it also runs while the game's time scale is 0.
class Transition {
 public:
  Transition(GComponent* owner, int index, std::string name, float duration);
  const std::string& name() const { return name_; }
  float duration() const { return duration_; }
  int index() const { return index_; }
  GComponent* owner() const;
  bool playing() const { return playing_; }
  void Play(std::function<void()> onComplete = {});
  // Plays `times` times (-1: endless) after `delay` seconds.
  void Play(int times, float delay, std::function<void()> onComplete = {});
  // Stops without running the completion callback.
  void Stop();
  // Ends at once and runs the completion callback (tests).
  void Complete();
  // Real seconds played in the current run.
  float elapsed() const { return elapsed_; }

  // Called by the UI root once per frame.
  void Tick(double realDelta, int64_t frame);

 private:
  Handle<GComponent> owner_;
  int index_;
  std::string name_;
  float duration_;
  bool playing_ = false;
  float elapsed_ = 0, delay_ = 0;
  int times_ = 1;
  int64_t startFrame_ = 0;
  std::function<void()> onComplete_;
};

// A reference to a transition that stays safe when its component is gone.
class TransitionRef {
 public:
  TransitionRef() = default;
  TransitionRef(Transition* t);  // NOLINT: implicit on purpose
  Transition* get() const;
  Transition* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const TransitionRef& a, const TransitionRef& b) {
    return a.owner_ == b.owner_ && a.index_ == b.index_;
  }

 private:
  Handle<GComponent> owner_;
  int index_ = -1;
};

class GComponent : public GObject {
 public:
  GComponent();
  ~GComponent() override;

  // --- children, drawn in order (a later child is on top)
  GObject* AddChild(GObject* child);
  GObject* AddChildAt(GObject* child, int index);
  GObject* RemoveChild(GObject* child, bool dispose = false);
  GObject* RemoveChildAt(int index, bool dispose = false);
  void RemoveChildren(int begin = 0, int end = -1, bool dispose = false);
  int numChildren() const;
  // Throws std::out_of_range past the end.
  GObject* GetChildAt(int index) const;
  GObject* GetChild(std::string_view name) const;
  GObject* GetChildById(std::string_view id) const;
  // Path of child names separated by '.' or '/'.
  GObject* GetChildByPath(std::string_view path) const;
  int GetChildIndex(const GObject* child) const;
  void SetChildIndex(GObject* child, int index);
  std::vector<GObject*> children() const;

  // --- controllers and transitions
  Controller* AddController(std::string name, std::vector<std::string> pages, int selected = 0);
  Controller* GetController(std::string_view name) const;
  Controller* GetControllerAt(int index) const;  // throws std::out_of_range
  int numControllers() const { return static_cast<int>(controllers_.size()); }
  Transition* AddTransition(std::string name, float duration);
  Transition* GetTransition(std::string_view name) const;
  Transition* GetTransitionAt(int index) const;  // throws std::out_of_range
  int numTransitions() const { return static_cast<int>(transitions_.size()); }

  // Whether empty parts of the component catch touches.
  bool opaque() const { return opaque_; }
  void SetOpaque(bool o) { opaque_ = o; }
  // How far the children are moved up and left (a scrolled list's position):
  // children stand at their position minus this offset.
  virtual Vec2 contentOffset() const { return {}; }
  // Whether children outside the component's rectangle take no touches.
  virtual bool clipsChildren() const { return false; }

  void SetupFromDescription(const Value& description) override;

 protected:
  friend class Controller;
  friend class GObject;
  virtual void OnControllerChanged(Controller* c);
  // Told after a child was added, removed or moved in the order.
  virtual void OnChildrenChanged() {}
  // Told after a child's size or scale changed.
  virtual void OnChildResized(GObject* /*child*/) {}
  void OnDestroy() override;
  bool opaque_ = true;

 private:
  void Compact() const;
  mutable std::vector<Handle<GObject>> children_;
  std::vector<std::unique_ptr<Controller>> controllers_;
  std::vector<std::unique_ptr<Transition>> transitions_;
};

// Moves an object out of the tree: under the hidden holder.
void Detach(GObject* obj);
// Creates a toolkit object of class T on a new scene object under the holder.
template <class T>
T* NewObject(std::string name = {});
Object* DetachedHolder();

template <class T>
T* NewObject(std::string name) {
  Object* o = Object::Create(name.empty() ? "GObject" : name, DetachedHolder());
  T* t = o->AddComponent<T>();
  t->SetName(name.empty() ? std::string() : name);
  return t;
}

}  // namespace engine::ui
