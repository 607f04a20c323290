/*
 * Turns JSON tree descriptions into task trees and ticks them. TreeAsset::Parse reads the nodes
 * into a NodeDesc hierarchy, splices included trees in place and checks the result with a trial
 * build; Load caches the outcome, refusals too. Each BehaviorTree builds its own tasks and
 * variables from the shared asset through TreeBuilder, wakes the tasks and, while enabled, is
 * ticked by the frame service of TreeSystem. That one object per context also holds the variable
 * types, task factories and globals, and is normally reached through System().
 */
#include "engine/bt/bt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <sstream>

#include "engine/context.h"
#include "engine/data_json.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/systems.h"
#include "engine/world.h"

namespace engine::bt {

void RegisterStandardTasks();

namespace {

constexpr int kMaxDepth = 64;

// Everything behaviour trees keep for one run.
struct TreeSystem {
  TreeSystem() { AddBuiltinTypes(); }
  void Tick() {
    // Walks a snapshot because a task may enable, disable or destroy trees during the loop; each
    // handle is therefore checked again just before its tick.
    for (auto& h : trees.snapshot())
      if (BehaviorTree* t = h.get(); t && t->isActiveAndEnabled() && t->startWhenEnabled) t->Tick();
  }
  void AddBuiltinTypes();

  // Held by pointer so that addresses stay fixed as the list grows: variables and assets point at
  // their type, and types are compared by address.
  std::vector<std::unique_ptr<VariableType>> types;
  std::map<std::string, TaskFactory::Make, std::less<>> factories;
  bool standardTasks = false;
  std::map<std::string, TreeAssetRef, std::less<>> assets;
  std::map<std::string, std::string, std::less<>> refusals;  // path -> why, for the assets refused
  Variables globals;
  HandleList<BehaviorTree> trees;
  // Declared last, so it is destroyed first and its callback cannot outlive the members that Tick
  // uses.
  FrameService service{FramePhase::Update, system_order::kBehaviourTrees, [this] { Tick(); }};
};

TreeSystem& System() {
  auto& s = Slot<TreeSystem>();
  if (!s.standardTasks) {
    // Set before the call, so a registration that comes back through System() does not start a
    // second one.
    s.standardTasks = true;
    RegisterStandardTasks();
  }
  return s;
}

std::optional<glm::vec3> Vec3Of(const Value& v) {
  if (!v.isArray() || v.size() != 3) return std::nullopt;
  glm::vec3 out;
  for (int i = 0; i < 3; ++i) {
    if (!v.asArray()[i].isNumber()) return std::nullopt;
    out[i] = static_cast<float>(v.asArray()[i].asDouble());
  }
  return out;
}

std::optional<glm::vec3> Vec3OfText(std::string_view s) {
  glm::vec3 v;
  std::string text(s);
  if (std::sscanf(text.c_str(), "%f,%f,%f", &v.x, &v.y, &v.z) != 3) return std::nullopt;
  return v;
}

std::string Vec3Text(const glm::vec3& v) {
  std::ostringstream o;
  o << v.x << "," << v.y << "," << v.z;
  return o.str();
}

// Wraps typed functions into the type-erased ones of VariableType. The any_casts throw on a value
// of another type, so callers must pass values that hold exactly T; Variable::Assign keeps to that
// by checking the type first.
template <class T>
VariableType Basic(std::string name, std::function<std::optional<T>(const Value&)> parse,
                   std::function<std::optional<T>(std::string_view)> fromText, std::function<std::string(const T&)> text,
                   bool ordered) {
  VariableType t;
  t.name = std::move(name);
  t.type = typeid(T);
  t.initial = T{};
  t.parse = [parse](const Value& v) -> std::optional<std::any> {
    if (auto x = parse(v)) return std::any(*x);
    return std::nullopt;
  };
  t.fromText = [fromText](std::string_view s) -> std::optional<std::any> {
    if (auto x = fromText(s)) return std::any(*x);
    return std::nullopt;
  };
  t.toText = [text](const std::any& a) { return text(std::any_cast<const T&>(a)); };
  t.equals = [](const std::any& a, const std::any& b) { return std::any_cast<const T&>(a) == std::any_cast<const T&>(b); };
  // compare stays empty for types without an order, bool included, so it has to be tested before
  // it is called.
  if constexpr (std::is_arithmetic_v<T>) {
    if (ordered)
      t.compare = [](const std::any& a, const std::any& b) {
        const T& x = std::any_cast<const T&>(a);
        const T& y = std::any_cast<const T&>(b);
        return x < y ? -1 : (y < x ? 1 : 0);
      };
  }
  return t;
}

template <class T>
std::optional<T> NumberText(std::string_view s) {
  std::string text(s);
  char* end = nullptr;
  const double d = std::strtod(text.c_str(), &end);
  // The whole text must be one finite number: "12" passes, while "12abc" fails because parsing
  // stops at 'a'. For int the fraction is cut, so "2.9" gives 2.
  if (text.empty() || *end || !std::isfinite(d)) return std::nullopt;
  return static_cast<T>(d);
}

void TreeSystem::AddBuiltinTypes() {
  auto add = [this](VariableType t) { types.push_back(std::make_unique<VariableType>(std::move(t))); };
  add(Basic<int>(
      "int", [](const Value& v) -> std::optional<int> { if (v.isNumber()) return int(v.asInt()); return std::nullopt; },
      NumberText<int>, [](const int& v) { return std::to_string(v); }, true));
  add(Basic<float>(
      "float",
      [](const Value& v) -> std::optional<float> { if (v.isNumber()) return float(v.asDouble()); return std::nullopt; },
      NumberText<float>,
      [](const float& v) {
        std::ostringstream o;
        o << v;
        return o.str();
      },
      true));
  add(Basic<bool>(
      "bool", [](const Value& v) -> std::optional<bool> { if (v.isBool()) return v.asBool(); return std::nullopt; },
      [](std::string_view s) -> std::optional<bool> {
        if (s == "true") return true;
        if (s == "false") return false;
        return std::nullopt;
      },
      [](const bool& v) { return std::string(v ? "true" : "false"); }, false));
  add(Basic<std::string>(
      "string",
      [](const Value& v) -> std::optional<std::string> { if (v.isString()) return v.asString(); return std::nullopt; },
      [](std::string_view s) -> std::optional<std::string> { return std::string(s); },
      [](const std::string& v) { return v; }, false));
  add(Basic<glm::vec3>("vector3", Vec3Of, Vec3OfText, Vec3Text, false));
  // Written as three Euler angles in JSON and text but held as a quaternion, so the printed angles
  // may differ from those entered for the same rotation.
  add(Basic<glm::quat>(
      "rotation",
      [](const Value& v) -> std::optional<glm::quat> {
        if (auto e = Vec3Of(v)) return Transform::FromEuler(*e);
        return std::nullopt;
      },
      [](std::string_view s) -> std::optional<glm::quat> {
        if (auto e = Vec3OfText(s)) return Transform::FromEuler(*e);
        return std::nullopt;
      },
      [](const glm::quat& q) { return Vec3Text(Transform::ToEuler(q)); }, false));
  // Objects and transforms start empty; the game fills them at run time.
  auto objectName = [](const Object* o) { return o ? o->name() : std::string("null"); };
  add(Basic<Handle<Object>>(
      "object", [](const Value& v) -> std::optional<Handle<Object>> { if (v.isNull()) return Handle<Object>(); return std::nullopt; },
      [](std::string_view s) -> std::optional<Handle<Object>> {
        if (s == "null") return Handle<Object>();
        return std::nullopt;
      },
      [objectName](const Handle<Object>& h) { return objectName(h.get()); }, false));
  add(Basic<TransformRef>(
      "transform", [](const Value& v) -> std::optional<TransformRef> { if (v.isNull()) return TransformRef{}; return std::nullopt; },
      [](std::string_view s) -> std::optional<TransformRef> {
        if (s == "null") return TransformRef{};
        return std::nullopt;
      },
      [objectName](const TransformRef& t) { return objectName(t.object.get()); }, false));
}

}  // namespace

// --- types and variables ----------------------------------------------------------------

const VariableType* VariableTypes::Find(std::string_view name) {
  for (const auto& t : System().types)
    if (t->name == name) return t.get();
  return nullptr;
}

const VariableType* VariableTypes::ForType(std::type_index type) {
  for (const auto& t : System().types)
    if (t->type == type) return t.get();
  return nullptr;
}

void VariableTypes::Add(VariableType type) {
  auto& types = System().types;
  // A known name is overwritten in place, which keeps pointers already held by variables and
  // assets valid.
  for (auto& t : types)
    if (t->name == type.name) {
      *t = std::move(type);
      return;
    }
  types.push_back(std::make_unique<VariableType>(std::move(type)));
}

bool Variable::Assign(const std::any& v) {
  // A variable never changes type after its declaration; equals and toText rely on this when they
  // cast the stored value.
  if (!v.has_value() || std::type_index(v.type()) != type_->type) return false;
  value_ = v;
  return true;
}

bool Variable::SetText(std::string_view text) {
  if (!type_->fromText) return false;
  auto v = type_->fromText(text);
  if (!v) return false;
  value_ = std::move(*v);
  return true;
}

Variable* Variables::Find(std::string_view name) const {
  for (const auto& v : list_)
    if (v->name() == name) return v.get();
  return nullptr;
}

Variable* Variables::Declare(const std::string& name, const VariableType& type, std::any initial) {
  // Declaring again with the same type returns the existing variable with its current value and
  // ignores the new initial one. Another type gives null.
  if (Variable* v = Find(name)) return &v->type() == &type ? v : nullptr;
  if (!initial.has_value()) initial = type.initial;
  list_.push_back(std::make_unique<Variable>(name, type, std::move(initial)));
  return list_.back().get();
}

Variables& Globals() { return System().globals; }

// --- tasks -----------------------------------------------------------------------------

Status Task::Tick() {
  // OnStart and OnEnd frame one run, not one tick. If Run returns Running, Running, Success, then
  // OnStart is called once, Run three times and OnEnd once, and the next tick begins a new run.
  if (!running_) {
    running_ = true;
    OnStart();
  }
  const Status s = Run();
  if (s != Status::Running) {
    running_ = false;
    OnEnd();
  }
  return s;
}

void Task::Abort() {
  if (!running_) return;
  // Children end before their parent, so a parent's OnEnd finds them already stopped. A task that
  // is not running returns above without visiting its children.
  for (auto& c : children_) c->Abort();
  running_ = false;
  OnEnd();
}

bool TaskFactory::Has(std::string_view className) { return System().factories.count(className) > 0; }

std::unique_ptr<Task> TaskFactory::Create(std::string_view className) {
  auto& f = System().factories;
  auto it = f.find(className);
  return it == f.end() ? nullptr : it->second();
}

void TaskFactory::Add(const std::string& className, Make make) {
  // Uses the slot directly, so adding a class does not itself set off the standard registration.
  // emplace leaves an existing entry alone, and the failed insertion becomes the exception.
  if (!Slot<TreeSystem>().factories.emplace(className, std::move(make)).second)
    throw std::logic_error("task class \"" + className + "\" is registered twice");
}

// --- building ----------------------------------------------------------------------------

// Builds task instances from node descriptions, reporting the first fault.
class TreeBuilder final : public TaskFields {
 public:
  // owner and tree are null in the trial build made by TreeAsset::Parse, so a task's Bind must
  // work without them.
  TreeBuilder(Variables& vars, Object* owner, BehaviorTree* tree) : vars_(vars), owner_(owner), tree_(tree) {}

  // Creates one task, checks its child count against its kind, binds its fields and then recurses.
  // A null result means error() holds the first fault, and tasks built so far are freed on the way
  // out.
  std::unique_ptr<Task> Build(const NodeDesc& d, const std::string& where) {
    auto task = TaskFactory::Create(d.type);
    if (!task) return Fail(where + ": unknown task type '" + d.type + "'");
    task->className_ = d.type;
    task->name_ = d.name.empty() ? d.type : d.name;
    task->owner_ = owner_;
    task->tree_ = tree_;
    const auto kind = task->kind();
    const size_t n = d.children.size();
    if (kind == Task::Kind::Task && n > 0) return Fail(where + ": task '" + d.type + "' takes no children");
    if (kind == Task::Kind::Decorator && n != 1) return Fail(where + ": decorator '" + d.type + "' needs one child");
    if (kind == Task::Kind::Composite && n == 0) return Fail(where + ": composite '" + d.type + "' needs children");
    if (!d.fields.isNull() && !d.fields.isObject()) return Fail(where + ": 'fields' must be an object");
    // These members describe the node being bound, and the recursion below overwrites them.
    // Binding and the unknown-field check must therefore be finished before the first child is
    // built.
    fields_ = &d.fields;
    used_.clear();
    where_ = where + " (" + d.type + ")";
    task->Bind(*this);
    if (!error_.empty()) return nullptr;
    // Raw notes each name that Bind asks for, so a field left over here is one the task does not
    // know, such as a misspelt one.
    for (const auto& [k, _] : d.fields.asObject())
      if (!used_.count(k)) return Fail(where_ + ": unknown field '" + k + "'");
    for (size_t i = 0; i < n; ++i) {
      // The place grows by child index: "root/1/0" is the first child of the root's second child.
      auto child = Build(d.children[i], where + "/" + std::to_string(i));
      if (!child) return nullptr;
      task->children_.push_back(std::move(child));
    }
    return task;
  }
  const std::string& error() const { return error_; }

  // Accepts "hp" or {"var": "hp"} for a tree variable and {"global": "hp"} for a global one. A
  // missing field gives null without an error; an unknown name gives null and records one.
  Variable* VariableRef(std::string_view name) override {
    const Value* v = Raw(name);
    if (!v) return nullptr;
    std::string var;
    bool global = false;
    if (v->isString()) var = v->asString();
    else if (v->has("var")) var = (*v)["var"].asString();
    else if (v->has("global")) var = (*v)["global"].asString(), global = true;
    Variable* found = global ? Globals().Find(var) : vars_.Find(var);
    if (!found) Error("field '" + std::string(name) + "' names unknown variable '" + var + "'");
    return found;
  }
  const Value* Raw(std::string_view name) override {
    if (!fields_ || !fields_->has(name)) return nullptr;
    used_.insert(std::string(name));
    return &(*fields_)[name];
  }
  void Error(const std::string& why) override {
    // Only the first fault is kept, as later ones may just follow from it.
    if (error_.empty()) error_ = where_ + ": " + why;
  }

 protected:
  // Fills either literal or ref and returns true. False covers two cases: the field is missing,
  // with no error recorded, or it is faulty and Error has been called.
  bool Resolve(std::string_view name, const VariableType* type, std::any* literal, Variable** ref) override {
    const Value* v = Raw(name);
    if (!v) return false;
    if (!type) {
      Error("field '" + std::string(name) + "' has a type without a variable type");
      return false;
    }
    if (v->isObject() && (v->has("var") || v->has("global"))) {
      Variable* found = VariableRef(name);
      if (!found) return false;
      // Comparing addresses is enough, because a type name has one entry in the type list.
      if (&found->type() != type) {
        Error("field '" + std::string(name) + "' wants a " + type->name + " variable, '" + found->name() + "' is " +
              found->type().name);
        return false;
      }
      *ref = found;
      return true;
    }
    auto parsed = type->parse(*v);
    if (!parsed) {
      Error("field '" + std::string(name) + "' is not a " + type->name);
      return false;
    }
    *literal = std::move(*parsed);
    return true;
  }

 private:
  std::unique_ptr<Task> Fail(const std::string& why) {
    // A fault already recorded deeper in the build wins over this more general one.
    if (error_.empty()) error_ = why;
    return nullptr;
  }
  Variables& vars_;
  Object* owner_;
  BehaviorTree* tree_;
  const Value* fields_ = nullptr;
  std::set<std::string, std::less<>> used_;
  std::string where_, error_;
};

namespace {

struct Parser {
  std::string* error;
  std::vector<std::string> includes;  // paths being read, outermost first
  TreeAsset* asset;

  bool Fail(const std::string& why) {
    // Names the outermost tree, the one that was asked for; faults in finding an included tree
    // name that tree in the message itself.
    if (error && error->empty()) *error = "trees/" + includes.front() + ".json: " + why;
    return false;
  }

  bool Declare(const Value& list, bool global) {
    if (!list.isNull() && !list.isArray()) return Fail(std::string(global ? "'globals'" : "'variables'") + " must be a list");
    for (const auto& v : list.asArray()) {
      const std::string& name = v["name"].asString();
      const std::string& typeName = v["type"].asString();
      if (name.empty()) return Fail("a variable without a name");
      const VariableType* type = VariableTypes::Find(typeName);
      if (!type) return Fail("variable '" + name + "' has unknown variable type '" + typeName + "'");
      std::any initial = type->initial;
      if (v.has("value")) {
        auto parsed = type->parse(v["value"]);
        if (!parsed) return Fail("variable '" + name + "': the value is not a " + typeName);
        initial = std::move(*parsed);
      }
      if (global) {
        // Globals go straight into the live table, where the trial build looks them up. One that
        // already exists with this type keeps its current value.
        if (!Globals().Declare(name, *type, initial))
          return Fail("global '" + name + "' is already a " + Globals().Find(name)->type().name);
        continue;
      }
      // The first declaration of a name sets the initial value. The outer tree is declared before
      // its nodes are read, so if it gives hp 100 and an included tree gives hp 50, the result is
      // 100.
      auto same = std::find_if(asset->variables.begin(), asset->variables.end(),
                               [&](const TreeAsset::VarDecl& d) { return d.name == name; });
      if (same != asset->variables.end()) {
        if (same->type != type) return Fail("variable '" + name + "' declared with two types");
        continue;
      }
      asset->variables.push_back({name, type, std::move(initial)});
    }
    return true;
  }

  bool Node(const Value& v, NodeDesc* out, int depth) {
    // The root has depth 0 and depth 64 still passes. An include adds a level too, so long include
    // chains meet the same limit.
    if (depth > kMaxDepth) return Fail("nodes nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (!v.isObject()) return Fail("a node must be an object");
    out->type = v["type"].asString();
    if (out->type.empty()) return Fail("a node without a type");
    // The included root is written into this very node, so no Subtree task exists at run time, and
    // apart from "tree" nothing on the Subtree node is used.
    if (out->type == "Subtree") {
      const std::string& path = v["tree"].asString();
      if (path.empty()) return Fail("a Subtree node names no tree");
      // Checks just the chain now being read: A including B including A fails, while the same tree
      // included twice side by side is fine.
      if (std::find(includes.begin(), includes.end(), path) != includes.end())
        return Fail("tree '" + path + "' includes itself");
      std::string err;
      auto d = ReadDataJson("trees/" + path + ".json", &err);
      if (!d) return Fail("included tree '" + path + "': " + err);
      if (!d->isObject()) return Fail("included tree '" + path + "' is not a JSON object");
      includes.push_back(path);
      // Variables come before the nodes, since a nested include may declare the same names and the
      // first declaration counts.
      const bool ok = Declare((*d)["variables"], false) && Declare((*d)["globals"], true) &&
                      Node((*d)["root"], out, depth + 1);
      // Done on failure as well, so the chain always matches the recursion.
      includes.pop_back();
      return ok;
    }
    out->name = v["name"].asString();
    out->fields = v["fields"];
    if (v.has("children") && !v["children"].isArray()) return Fail("'children' of '" + out->type + "' must be a list");
    for (const auto& c : v["children"].asArray()) {
      // The reference to the new child stays valid during the recursion, which adds only to that
      // child's own list and not to this one.
      out->children.emplace_back();
      if (!Node(c, &out->children.back(), depth + 1)) return false;
    }
    return true;
  }
};

}  // namespace

std::shared_ptr<const TreeAsset> TreeAsset::Parse(const Value& d, const std::string& path, std::string* error) {
  auto asset = std::make_shared<TreeAsset>();
  asset->path = path;
  std::string err;
  // Collects into a local string, so the caller may pass a null error pointer and still get the
  // checks.
  Parser p{&err, {path}, asset.get()};
  bool ok = d.isObject() ? true : p.Fail("not a JSON object");
  ok = ok && p.Declare(d["variables"], false) && p.Declare(d["globals"], true);
  ok = ok && (d.has("root") ? p.Node(d["root"], &asset->root, 0) : p.Fail("no 'root' node"));
  if (ok) {
    // A trial build checks task types, children and fields.
    Variables vars;
    for (const auto& v : asset->variables) vars.Declare(v.name, *v.type, v.initial);
    // Binds against throwaway variables with the declared types. The tasks are dropped at once;
    // what counts is whether an error came up.
    TreeBuilder b(vars, nullptr, nullptr);
    if (!b.Build(asset->root, "root")) {
      err = "trees/" + path + ".json: " + b.error();
      ok = false;
    }
  }
  if (!ok) {
    if (error) *error = err;
    return nullptr;
  }
  return asset;
}

std::shared_ptr<const TreeAsset> TreeAsset::Load(const std::string& path, std::string* error) {
  auto& sys = System();
  // A null entry marks a refused path. It is answered from refusals without reading the file or
  // logging again, so a corrected file is not picked up within the same context.
  if (auto it = sys.assets.find(path); it != sys.assets.end()) {
    if (!it->second && error) *error = sys.refusals[path];
    return it->second;
  }
  std::string why;
  std::shared_ptr<const TreeAsset> asset;
  if (auto v = ReadDataJson("trees/" + path + ".json", &why)) asset = Parse(*v, path, &why);
  if (!asset) {
    Log::Error("behaviour tree refused: " + why);
    sys.refusals[path] = why;
  }
  if (error) *error = why;
  sys.assets[path] = asset;
  return asset;
}

std::vector<std::string> TreeAsset::LoadAll() {
  return LoadEachDataJson("trees", [](const std::string& path, std::string* why) { return Load(path, why) != nullptr; });
}

// --- tree component ------------------------------------------------------------------------

bool BehaviorTree::SetTree(const std::string& path) {
  path_ = path;
  auto a = TreeAsset::Load(path);
  // Runs on failure too: a null asset tears down the old tree and leaves the component without
  // one.
  SetTree(a);
  return a != nullptr;
}

void BehaviorTree::SetTree(TreeAssetRef asset) {
  asset_ = std::move(asset);
  Build();
}

void BehaviorTree::Build() {
  // Lets running tasks reach OnEnd while their variables still exist.
  if (root_) root_->Abort();
  if (ticking_ > 0) {
    // A task of this tick is still on the stack: its tree dies after the tick.
    retired_.push_back(std::move(root_));
    // The variables are kept along with the tasks, which may hold pointers into them from
    // VariableRef or Resolve.
    retiredVariables_.push_back(std::move(variables_));
    variables_ = Variables();
  }
  // Tasks go before the variables they may point to.
  root_.reset();
  variables_.Clear();
  last_ = Status::Inactive;
  ticks_ = 0;
  built_ = true;
  stale_ = false;
  if (!asset_) return;
  // Must come before the build, because Bind looks variables up by name.
  for (const auto& v : asset_->variables) variables_.Declare(v.name, *v.type, v.initial);
  TreeBuilder b(variables_, object(), this);
  root_ = b.Build(asset_->root, "root");
  if (!root_) {
    Log::Error("behaviour tree '" + asset_->path + "' on '" + object()->name() + "': " + b.error());
    return;
  }
  // Awake every task, depth first.
  std::vector<Task*> stack{root_.get()};
  while (!stack.empty()) {
    Task* t = stack.back();
    stack.pop_back();
    World::Guard("task OnAwake", [t] { t->OnAwake(); });
    // Pushed in reverse so that the first child is popped next. For a root with children A and B
    // the order is root, A and what lies below it, then B.
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(it->get());
  }
}

void BehaviorTree::Restart() { Build(); }

Status BehaviorTree::Tick() {
  if (!root_) return Status::Inactive;
  // A finished tree keeps returning its result without running again, unless restartWhenComplete
  // is set. Inactive means it has not been ticked since it was built.
  if (last_ != Status::Running && last_ != Status::Inactive && !restartWhenComplete) return last_;
  ++ticks_;
  // Stands as the result if the guarded call ends before it assigns one.
  Status s = Status::Failure;
  // Copied because a task may rebuild or destroy the tree during the tick, which empties root_
  // while this task is still on the stack.
  Task* root = root_.get();
  ++ticking_;
  World::Guard("behaviour tree tick", [&] { s = root->Tick(); });
  // Ticks can nest, so retired trees are freed when the outermost one returns, tasks before
  // variables.
  if (--ticking_ == 0) {
    retired_.clear();
    retiredVariables_.clear();
  }
  if (root_) last_ = s;
  return s;
}

void BehaviorTree::Reflect(Fields& f) {
  f.Field("tree", path_);
  f.Field("startWhenEnabled", startWhenEnabled);
  f.Field("restartWhenComplete", restartWhenComplete);
  f.Field("pauseWhenDisabled", pauseWhenDisabled);
}

void BehaviorTree::Awake() {
  // A tree assigned before Awake is kept rather than replaced by the one from the path field.
  if (!path_.empty() && !asset_) SetTree(path_);
}

void BehaviorTree::OnEnable() {
  // stale_ is set by OnDisable once a tree has been built, so the first enabling does not rebuild
  // what Awake has just made. With pauseWhenDisabled the tasks go on from where they were.
  if (stale_ && !pauseWhenDisabled) Build();  // a new life: nothing of the last one carries over
  stale_ = false;
  System().trees.Add(this);
}

void BehaviorTree::OnDisable() {
  // Gives running tasks their OnEnd; a paused tree is left in the middle of its run instead.
  if (root_ && !pauseWhenDisabled) root_->Abort();
  stale_ = built_;
  // Looks the system up without creating it, as the component may be disabled when the context
  // holds none.
  if (auto* s = FindInContext<TreeSystem>()) s->trees.Remove(this);
}

void BehaviorTree::OnDestroy() {
  // Handing the tasks to retired_ keeps the running one alive until it has returned; otherwise
  // they are freed here.
  if (ticking_ > 0) retired_.push_back(std::move(root_));  // a task destroyed its own object
  root_.reset();
}

void RegisterBehaviourTreeComponents() {
  if (ComponentRegistry::FirstCall(&RegisterBehaviourTreeComponents))
    ComponentRegistry::Register<BehaviorTree>("BehaviorTree");
}

}  // namespace engine::bt
