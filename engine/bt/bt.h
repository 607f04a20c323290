#pragma once
// Behaviour trees over asset files: data/trees/<path>.json
//   {"variables": [{"name": "m_alert", "type": "bool", "value": false}, ...],
//    "globals":   [{"name": "m_allNextTarget", "type": "object"}],
//    "root": {"type": "Sequence", "children": [
//       {"type": "Wait", "fields": {"waitTime": 0.5}},
//       {"type": "SetVariable", "fields": {"variable": "m_alert", "value": true}},
//       {"type": "MyGameTask", "fields": {"target": {"var": "m_aimTarget"}, "speed": 2}},
//       {"type": "Subtree", "tree": "common/idle"}]}}
// Field values are literals or references to a tree variable ({"var": name})
// or a global one ({"global": name}). A file that is malformed, names an
// unknown task or variable type, has a bad field, or nests without end is
// refused at load with its path and the reason.
//
// Each BehaviorTree component builds its own tasks and variables from the
// shared asset and is ticked once per frame in the update phase; a root that
// completes starts again on the next tick. Restart (and enabling again after
// a disable) builds everything afresh.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/value.h"

namespace engine::bt {

enum class Status { Inactive = 0, Failure = 1, Success = 2, Running = 3 };

// A transform held by a variable (the object it belongs to).
struct TransformRef {
  Handle<Object> object;
  Transform* get() const { return object ? &object->transform() : nullptr; }
  friend bool operator==(const TransformRef& a, const TransformRef& b) { return a.object == b.object; }
};

struct VariableType {
  std::string name;
  std::type_index type = typeid(void);
  std::any initial;
  // From an asset value; none when it does not fit.
  std::function<std::optional<std::any>(const Value&)> parse;
  std::function<std::optional<std::any>(std::string_view)> fromText;
  std::function<std::string(const std::any&)> toText;
  std::function<bool(const std::any&, const std::any&)> equals;
  // Ordering for numbers; null for other types.
  std::function<int(const std::any&, const std::any&)> compare;
};

class VariableTypes {
 public:
  // Built in: "int", "float", "bool", "string", "vector3", "rotation", "object", "transform".
  static const VariableType* Find(std::string_view name);
  static const VariableType* ForType(std::type_index type);
  template <class T>
  static const VariableType* ForType() { return ForType(typeid(T)); }
  // A game type with a text form; asset values of it are texts.
  template <class T>
  static void Register(std::string name, std::function<std::optional<T>(std::string_view)> parse,
                       std::function<std::string(const T&)> format) {
    VariableType t;
    t.name = std::move(name);
    t.type = typeid(T);
    t.initial = T{};
    t.fromText = [parse](std::string_view s) -> std::optional<std::any> {
      if (auto v = parse(s)) return std::any(*v);
      return std::nullopt;
    };
    auto fromText = t.fromText;
    t.parse = [fromText](const Value& v) -> std::optional<std::any> {
      if (!v.isString()) return std::nullopt;
      return fromText(v.asString());
    };
    t.toText = [format](const std::any& a) { return format(std::any_cast<const T&>(a)); };
    t.equals = [format](const std::any& a, const std::any& b) {
      return format(std::any_cast<const T&>(a)) == format(std::any_cast<const T&>(b));
    };
    Add(std::move(t));
  }

 private:
  static void Add(VariableType type);
};

class Variable {
 public:
  Variable(std::string name, const VariableType& type, std::any value)
      : name_(std::move(name)), type_(&type), value_(std::move(value)) {}
  const std::string& name() const { return name_; }
  const VariableType& type() const { return *type_; }
  template <class T>
  T* As() { return std::any_cast<T>(&value_); }
  template <class T>
  const T* As() const { return std::any_cast<T>(&value_); }
  // Replaces the value; false when the value's type is not the variable's.
  bool Assign(const std::any& v);
  const std::any& value() const { return value_; }
  std::string ToText() const { return type_->toText(value_); }
  bool SetText(std::string_view text);

 private:
  std::string name_;
  const VariableType* type_;
  std::any value_;
};

// Named variables in declaration order.
class Variables {
 public:
  Variable* Find(std::string_view name) const;
  // The variable when it has this C++ type; null when missing or of another type.
  template <class T>
  Variable* Find(std::string_view name) const {
    Variable* v = Find(name);
    return v && v->type().type == typeid(T) ? v : nullptr;
  }
  template <class T>
  std::optional<T> Get(std::string_view name) const {
    if (Variable* v = Find<T>(name)) return *v->template As<T>();
    return std::nullopt;
  }
  template <class T>
  bool Set(std::string_view name, T value) {
    Variable* v = Find<T>(name);
    return v && v->Assign(std::any(std::move(value)));
  }
  // Adds a variable; an existing one of the same type is kept (and answered),
  // one of another type makes this answer null.
  Variable* Declare(const std::string& name, const VariableType& type, std::any initial);
  const std::vector<std::unique_ptr<Variable>>& all() const { return list_; }
  void Clear() { list_.clear(); }

 private:
  std::vector<std::unique_ptr<Variable>> list_;
};

// The store shared by every tree of the run.
Variables& Globals();

class BehaviorTree;
class TaskFields;

// A field of a task: a literal or a variable's value.
template <class T>
class Shared {
 public:
  Shared() = default;
  Shared(T literal) : literal_(std::move(literal)) {}  // NOLINT: a literal default
  T Get() const {
    if (ref_) {
      if (const T* p = ref_->As<T>()) return *p;
      return T{};
    }
    return literal_;
  }
  void Set(const T& v) {
    if (ref_) ref_->Assign(std::any(v));
    else literal_ = v;
  }
  bool isShared() const { return ref_ != nullptr; }
  Variable* variable() const { return ref_; }
  void Bind(Variable* v) { ref_ = v; }

 private:
  T literal_{};
  Variable* ref_ = nullptr;
};

class Task {
 public:
  virtual ~Task() = default;

  // Names the fields the asset may set.
  virtual void Bind(TaskFields& /*fields*/) {}
  // Once, when the tree is built.
  virtual void OnAwake() {}
  // Each time the task starts.
  virtual void OnStart() {}
  // Each tick while it runs; a task without one succeeds.
  virtual Status OnUpdate() { return Status::Success; }
  // When it stops (done or aborted).
  virtual void OnEnd() {}

  Object* owner() const { return owner_; }
  BehaviorTree* tree() const { return tree_; }
  template <class T>
  T* GetComponent() const { return owner_ ? owner_->GetComponent<T>() : nullptr; }
  const std::string& className() const { return className_; }
  const std::string& name() const { return name_; }
  bool running() const { return running_; }
  const std::vector<std::unique_ptr<Task>>& children() const { return children_; }

  // Runs one tick of this node (starting it first when it is not running).
  Status Tick();
  // Stops it and its running children without a result.
  void Abort();

 protected:
  // The node's work for one tick; composites and decorators override it.
  virtual Status Run() { return OnUpdate(); }
  // Children allowed: tasks none, decorators one, composites at least one.
  enum class Kind { Task, Decorator, Composite };
  virtual Kind kind() const { return Kind::Task; }

 private:
  friend class TreeBuilder;
  // What a tick reads first, together.
  bool running_ = false;
  Object* owner_ = nullptr;
  BehaviorTree* tree_ = nullptr;

 protected:
  std::vector<std::unique_ptr<Task>> children_;

 private:
  std::string className_, name_;
};

class Composite : public Task {
 protected:
  Kind kind() const override { return Kind::Composite; }
};
class Decorator : public Task {
 protected:
  Kind kind() const override { return Kind::Decorator; }
  Task& child() const { return *children_.front(); }
};

// Binds a task's fields to the asset's values.
class TaskFields {
 public:
  virtual ~TaskFields() = default;
  template <class T>
  void Field(std::string_view name, Shared<T>& v) {
    const VariableType* type = VariableTypes::ForType<T>();
    std::any literal;
    Variable* ref = nullptr;
    if (!Resolve(name, type, &literal, &ref)) return;
    if (ref) v.Bind(ref);
    else if (literal.has_value()) v.Set(std::any_cast<T>(literal));
  }
  template <class T>
  void Field(std::string_view name, T& v) {
    Shared<T> s(v);
    Field(name, s);
    if (s.isShared()) Error("field '" + std::string(name) + "' takes a literal only");
    else v = s.Get();
  }
  // A field naming a variable ("name", {"var": name} or {"global": name}); null if absent.
  virtual Variable* VariableRef(std::string_view name) = 0;
  // The raw asset value of a field; null if absent.
  virtual const Value* Raw(std::string_view name) = 0;
  virtual void Error(const std::string& why) = 0;

 protected:
  // Literal (parsed by `type`) or variable reference of the field; false when absent or bad.
  virtual bool Resolve(std::string_view name, const VariableType* type, std::any* literal, Variable** ref) = 0;
};

// Node shapes: the root and its children.
struct NodeDesc {
  std::string type;
  std::string name;
  Value fields;
  std::vector<NodeDesc> children;
};

class TreeAsset {
 public:
  struct VarDecl {
    std::string name;
    const VariableType* type;
    std::any initial;
  };
  std::string path;
  std::vector<VarDecl> variables;
  NodeDesc root;

  // data/trees/<path>.json, read and checked once per run; null (error logged
  // with the file and the reason, once) when refused. A later call answers the
  // first one's asset or refusal.
  static std::shared_ptr<const TreeAsset> Load(const std::string& path, std::string* error = nullptr);
  // Loads every tree of the data folder; the refusals, one "<file>: <why>" each.
  static std::vector<std::string> LoadAll();
  // Checks a description; `path` names it in errors.
  static std::shared_ptr<const TreeAsset> Parse(const Value& d, const std::string& path, std::string* error);
};
using TreeAssetRef = std::shared_ptr<const TreeAsset>;

// Game tasks by class name. A name is registered once: a second registration
// under it throws std::logic_error naming it, and the first one stays.
class TaskFactory {
 public:
  using Make = std::function<std::unique_ptr<Task>()>;
  template <class T>
  static void Register(const std::string& className) {
    Add(className, [] { return std::make_unique<T>(); });
  }
  static bool Has(std::string_view className);
  static std::unique_ptr<Task> Create(std::string_view className);

 private:
  static void Add(const std::string& className, Make make);
};

// Fields "tree" (asset path), "startWhenEnabled", "restartWhenComplete", "pauseWhenDisabled".
class BehaviorTree : public Component {
 public:
  bool startWhenEnabled = true;
  bool restartWhenComplete = true;
  // Keeps tasks and variables over a disable instead of building afresh.
  bool pauseWhenDisabled = false;

  bool SetTree(const std::string& path);
  void SetTree(TreeAssetRef asset);
  const TreeAssetRef& asset() const { return asset_; }
  // Builds fresh tasks and variables from the asset.
  void Restart();
  // Ticks the tree once (the update phase does this each frame).
  Status Tick();
  Status lastStatus() const { return last_; }
  int ticks() const { return ticks_; }
  Task* root() const { return root_.get(); }

  Variables& variables() { return variables_; }
  Variable* GetVariable(std::string_view name) const { return variables_.Find(name); }
  template <class T>
  std::optional<T> Get(std::string_view name) const { return variables_.Get<T>(name); }
  template <class T>
  bool Set(std::string_view name, T value) { return variables_.Set<T>(name, std::move(value)); }

  void Reflect(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Build();
  std::string path_;
  TreeAssetRef asset_;
  Variables variables_;
  std::unique_ptr<Task> root_;
  Status last_ = Status::Inactive;
  int ticks_ = 0;
  bool built_ = false;
  bool stale_ = false;  // disabled since built
  // Tasks and variables replaced or destroyed during a tick, freed when it ends.
  int ticking_ = 0;  // nested ticks under way
  std::vector<std::unique_ptr<Task>> retired_;
  std::vector<Variables> retiredVariables_;
};

// Registers "BehaviorTree" for scene files.
void RegisterBehaviourTreeComponents();

}  // namespace engine::bt
