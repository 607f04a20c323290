/*
 * Turns JSON descriptions into object trees and switches between scenes. Build,
 * InstantiateTemplate and Activate all go through BuildWhole, which runs the recursive
 * BuildInactive under one BuildBudget and inside a ConstructionScope; the finished tree goes to
 * World::Awaken once that scope has closed. CheckDescription walks the same data without creating
 * objects, so scenes and templates can be judged before use. Both paths share the template cache,
 * where a failed read is remembered as well as a parse. Asynchronous loads queue in pending_,
 * advance one step per ProcessPending call and end in the same Activate as a synchronous load.
 */
#include "engine/scene.h"

#include <algorithm>
#include <set>

#include "engine/component.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {

// Writes `out` only after all three elements have proved to be numbers, so a failed read leaves
// the target as it was. ValueFields relies on this to keep a component's default when the field is
// malformed.
bool ReadVec3(const Value& v, glm::vec3& out) {
  if (!v.isArray() || v.size() != 3) return false;
  const auto& a = v.asArray();
  for (const auto& e : a)
    if (!e.isNumber()) return false;
  out = glm::vec3(float(a[0].asDouble()), float(a[1].asDouble()), float(a[2].asDouble()));
  return true;
}

// Applies the "fields" object of a description to a component.
class ValueFields final : public Fields {
 public:
  ValueFields(const Value& fields, std::string context) : fields_(fields), context_(std::move(context)) {}

  // An absent key leaves `v` untouched, so the value the component already holds serves as its
  // default. The other overloads follow the same rule. A number is accepted as a boolean here, but
  // a text is reported through Bad.
  void Field(std::string_view name, bool& v) override {
    if (auto* f = Find(name)) {
      if (f->isBool() || f->isNumber()) v = f->asBool(); else Bad(name, "a boolean");
    }
  }
  void Field(std::string_view name, int& v) override {
    if (auto* f = Find(name)) {
      if (f->isNumber()) v = static_cast<int>(f->asInt()); else Bad(name, "a number");
    }
  }
  void Field(std::string_view name, float& v) override {
    if (auto* f = Find(name)) {
      if (f->isNumber()) v = static_cast<float>(f->asDouble()); else Bad(name, "a number");
    }
  }
  void Field(std::string_view name, double& v) override {
    if (auto* f = Find(name)) {
      if (f->isNumber()) v = f->asDouble(); else Bad(name, "a number");
    }
  }
  void Field(std::string_view name, std::string& v) override {
    if (auto* f = Find(name)) {
      if (f->isString()) v = f->asString(); else Bad(name, "a text");
    }
  }
  void Field(std::string_view name, glm::vec3& v) override {
    if (auto* f = Find(name))
      if (!ReadVec3(*f, v)) Bad(name, "[x, y, z]");
  }
  // A present list replaces the component's default entries instead of adding to them; an absent
  // one keeps them.
  void Field(std::string_view name, std::vector<std::string>& v) override {
    if (auto* f = Find(name)) {
      v.clear();
      for (const auto& e : f->asArray()) v.push_back(e.asString());
    }
  }
  void Field(std::string_view name, std::vector<int>& v) override {
    if (auto* f = Find(name)) {
      v.clear();
      for (const auto& e : f->asArray()) v.push_back(static_cast<int>(e.asInt()));
    }
  }
  void Field(std::string_view name, std::vector<float>& v) override {
    if (auto* f = Find(name)) {
      v.clear();
      for (const auto& e : f->asArray()) v.push_back(static_cast<float>(e.asDouble()));
    }
  }
  // Takes the raw value whatever its kind, leaving the component to interpret it.
  void Field(std::string_view name, Value& v) override {
    if (auto* f = Find(name)) v = *f;
  }

  // Has to run after Reflect, because used_ fills up only as the component asks for its fields.
  // With {"sped": 3} and a component that asks for "speed", "sped" is never looked up and is named
  // here.
  void ReportUnknown() const {
    for (const auto& [k, _] : fields_.asObject())
      if (!used_.count(k)) Log::Warning(context_ + ": unknown field '" + k + "'");
  }

 private:
  const Value* Find(std::string_view name) {
    if (!fields_.has(name)) return nullptr;
    // Marked as used before its kind is examined, so a field of the wrong kind is reported by Bad
    // alone and not a second time as unknown.
    used_.insert(std::string(name));
    return &fields_[name];
  }
  void Bad(std::string_view name, const char* want) {
    Log::Warning(context_ + ": field '" + std::string(name) + "' should be " + want);
  }
  // A reference, not a copy: the description must outlive this object. BuildInactive creates one
  // per component and drops it before moving to the next.
  const Value& fields_;
  std::string context_;
  std::set<std::string, std::less<>> used_;
};

}  // namespace

// --- building ---------------------------------------------------------------------

Object* SceneLoader::BuildInactive(const Value& d, Object* parent, const std::string& context, int depth,
                                   BuildBudget& budget) {
  // A null result has two meanings. With budget.exceeded set, the whole build is to be thrown
  // away; without it, just this object and its children are skipped and its siblings are still
  // built.
  if (budget.exceeded) return nullptr;
  // Depth grows by one for each child level and for each template expansion, starting from 0 at
  // the root, so 64 is the last depth accepted. Going past it does not set budget.exceeded: the
  // branch is dropped and the rest of the build goes on.
  if (depth > 64) {
    Log::Error(context + ": objects nested too deep (a template includes itself?)");
    return nullptr;
  }
  if (!d.isObject()) {
    Log::Error(context + ": an object description must be a JSON object");
    return nullptr;
  }
  // Members of the wrong kind are named, then read as absent.
  auto wrong = [&](const char* member, bool sound, const char* want) {
    // True only for a member that is present and of the wrong kind; an absent member is fine.
    if (!d.has(member) || sound) return false;
    Log::Error(context + ": '" + member + "' of an object should be " + want + ", not " + d[member].ToJson());
    return true;
  };
  // The one member whose wrong kind ends the object, since without its base there is nothing to
  // build on. The calls below ignore the answer and just log.
  if (wrong("template", d["template"].isString(), "a text")) return nullptr;
  wrong("name", d["name"].isString(), "a text");
  wrong("tag", d["tag"].isString(), "a text");
  wrong("components", d["components"].isArray(), "a list");
  wrong("children", d["children"].isArray(), "a list");
  World& w = World::Get();
  Object* o = nullptr;
  if (d.has("template")) {
    const std::string& path = d["template"].asString();
    if (auto r = refused_.find(path); r != refused_.end()) {
      // Refused before: so is whatever includes it.
      budget.cycle = r->second;
      // Treated like a fresh refusal: BuildWhole logs the stored reason, and InstantiateTemplate
      // then records the including template as refused too.
      budget.exceeded = true;
      return nullptr;
    }
    // budget.templates is the chain being expanded, so finding the path in it means a cycle. With
    // [x, a, b] in progress and `a` asked for again, the text starts at the first `a`: 'a' -> 'b'
    // -> 'a', leaving out x, which merely leads into the cycle.
    auto in = std::find(budget.templates.begin(), budget.templates.end(), path);
    if (in != budget.templates.end()) {
      budget.cycle = "templates include each other: ";
      for (auto it = in; it != budget.templates.end(); ++it) budget.cycle += "'" + *it + "' -> ";
      budget.cycle += "'" + path + "'";
      budget.exceeded = true;
      return nullptr;
    }
    const Value* t = LoadTemplate(path);
    if (!t) {
      Log::Error(context + ": template '" + path + "' not found");
      return nullptr;
    }
    // On the chain only while its own expansion runs, so two siblings using the same template are
    // not taken for a cycle.
    budget.templates.push_back(path);
    // The base builds the object with its own components and children; the rest of this call then
    // lays the including description over that same object.
    o = BuildInactive(*t, parent, "template '" + path + "'", depth + 1, budget);
    budget.templates.pop_back();
    // When the budget is exceeded the partly built object is still returned, so that BuildWhole
    // has a root to destroy.
    if (!o || budget.exceeded) return o;
  } else {
    // Counted only where an object is really created, so a chain of templates ending in one object
    // costs 1. The 20000th object is still built; the 20001st sets exceeded.
    if (++budget.objects > kMaxObjectsPerBuild) {
      budget.exceeded = true;
      return nullptr;
    }
    o = w.CreateObject(d["name"].isString() ? d["name"].asString() : "Object", parent);
  }
  // From here on, members that are present override what a base template set and absent ones keep
  // it, so an instance needs to state only its differences. The name is set again because an
  // object from a template still carries the template's name.
  if (d["name"].isString()) o->SetName(d["name"].asString());
  if (d.has("active")) o->activeSelf_ = d["active"].asBool(true);
  // Also reaches the children a base template already built.
  o->UpdateActiveInHierarchy(!parent || parent->activeInHierarchy_);
  if (d.has("layer")) o->SetLayer(static_cast<int>(d["layer"].asInt()));
  if (d["tag"].isString()) o->SetTag(d["tag"].asString());
  glm::vec3 v;
  if (d.has("position")) {
    if (ReadVec3(d["position"], v)) o->transform().SetLocalPosition(v);
    else Log::Warning(context + ": bad position of '" + o->name() + "'");
  }
  if (d.has("rotation")) {
    if (ReadVec3(d["rotation"], v)) o->transform().SetLocalEulerAngles(v);
    else Log::Warning(context + ": bad rotation of '" + o->name() + "'");
  }
  if (d.has("scale")) {
    if (ReadVec3(d["scale"], v)) o->transform().SetLocalScale(v);
    else Log::Warning(context + ": bad scale of '" + o->name() + "'");
  }
  // A bad entry is skipped and the remaining ones are still created. Components listed here are
  // added after those the base template already made.
  for (const auto& cd : d["components"].asArray()) {
    if (!cd.isObject() || !cd["type"].isString()) {
      Log::Error(context + ": a component of '" + o->name() + "' should be an object with a text 'type', not " +
                 cd.ToJson());
      continue;
    }
    // Logged without a `continue`: the component is still created and its Reflect still runs.
    if (cd.has("fields") && !cd["fields"].isObject())
      Log::Error(context + ": the fields of " + cd["type"].asString() + " on '" + o->name() +
                 "' should be an object, not " + cd["fields"].ToJson());
    const std::string& type = cd["type"].asString();
    Component* c = ComponentRegistry::Create(*o, type);
    if (!c) {
      Log::Error(context + ": object '" + o->name() + "' names unknown component '" + type + "'");
      continue;
    }
    // Set before Reflect and before the tree is awakened, since the callers run Awaken only after
    // the whole build.
    if (cd.has("enabled")) c->enabled_ = cd["enabled"].asBool(true);
    ValueFields fields(cd["fields"], context + ": " + type + " on '" + o->name() + "'");
    World::Guard("Reflect", [&] { c->Reflect(fields); });
    fields.ReportUnknown();
  }
  // The returned child is not needed, as it was created with `o` as its parent; a null one is just
  // skipped. Once the budget is exceeded, `o` goes back up unfinished so the root can be destroyed
  // with all below it.
  for (const auto& child : d["children"].asArray()) {
    BuildInactive(child, o, context, depth + 1, budget);
    if (budget.exceeded) return o;
  }
  // Applies to root objects only; on a child the member has no effect. A base template expanded as
  // a root runs this line too, so "persistent": false in the including description does not undo
  // the base's true.
  if (d["persistent"].asBool(false) && !parent) w.DontDestroyOnLoad(o);
  return o;
}

// The budget belongs to the caller: one template gets its own, while a scene passes the same one
// for all its objects. If the budget held, a null result was already logged by BuildInactive and
// is passed on.
Object* SceneLoader::BuildWhole(const Value& description, Object* parent, const std::string& context,
                                BuildBudget& budget) {
  Object* o = BuildInactive(description, parent, context, 0, budget);
  if (!budget.exceeded) return o;
  if (o) World::Get().Destroy(o);
  // An empty text means the object count ran out, not a cycle. The reason is stored in the budget
  // as well as logged, because InstantiateTemplate reads it afterwards for refused_.
  if (budget.cycle.empty())
    budget.cycle = "builds more than " + std::to_string(kMaxObjectsPerBuild) + " objects in one instantiation";
  Log::Error(context + ": " + budget.cycle + "; refused");
  return nullptr;
}

// The inner block makes the ConstructionScope end before Awaken is called, by which time the tree
// is complete.
Object* SceneLoader::Build(const Value& description, Object* parent, const std::string& context) {
  Object* o;
  {
    World::ConstructionScope scope;
    BuildBudget budget;
    o = BuildWhole(description, parent, context, budget);
  }
  if (o) World::Get().Awaken(o);
  return o;
}

// --- templates --------------------------------------------------------------------

const Value* SceneLoader::LoadTemplate(const std::string& path) {
  // Failures are cached as an empty optional, so a missing or broken file is read and logged once,
  // and later calls return null quietly. The pointer given out leads into the map, whose nodes
  // stay put when other templates are added.
  auto it = templates_.find(path);
  if (it == templates_.end()) {
    std::optional<Value> parsed;
    auto text = DataFiles::ReadText("resources/" + path + ".json");
    if (!text) {
      Log::Warning("template '" + path + "' not found");
    } else {
      std::string err;
      parsed = Value::ParseJson(*text, &err);
      if (!parsed) Log::Error("template '" + path + "' is broken: " + err);
    }
    it = templates_.emplace(path, std::move(parsed)).first;
  }
  return it->second ? &*it->second : nullptr;
}

// Wraps the path in a one-member description, so that a missing file, broken JSON and cycles are
// all found by CheckDescription. Sound templates are recorded there in checked_; just the problems
// are stored here.
std::string SceneLoader::CheckTemplate(const std::string& path) {
  if (checked_.count(path)) return {};
  if (auto known = templateProblems_.find(path); known != templateProblems_.end()) return known->second;
  std::vector<std::string> chain;
  std::string problem = CheckDescription(Value(Value::Object{{"template", Value(path)}}), chain, 0);
  if (!problem.empty()) templateProblems_.emplace(path, problem);
  return problem;
}

std::string SceneLoader::CheckScene(const std::string& name) {
  std::string error;
  SceneFile* file = ReadScene(name, &error, false);
  if (!file) return error;
  // An unset problem means not checked yet, while an empty text means checked and sound. The parse
  // is needed only in the first case, and ReadScene may return the file without it in the second.
  if (!file->problem) {
    const Value& d = *file->description;
    std::string problem;
    if (d.has("objects") && !d["objects"].isArray()) {
      problem = "'objects' of the scene should be a list, not " + d["objects"].ToJson();
    } else {
      std::vector<std::string> chain;
      for (const auto& object : d["objects"].asArray())
        if (problem = CheckDescription(object, chain, 0); !problem.empty()) break;
    }
    file->problem = std::move(problem);
  }
  // Only a scene that is loaded keeps its parse: the start checks them all.
  if (!file->loaded) file->description.reset();
  return *file->problem;
}

// Both checks have the same signature, so one loop serves the two folders through a member
// pointer. The names come without their extension, giving entries such as "scenes/Main.json:
// <why>".
std::vector<std::string> SceneLoader::CheckAll() {
  std::vector<std::string> refused;
  for (const auto& [folder, check] : {std::pair{"scenes", &SceneLoader::CheckScene},
                                      std::pair{"resources", &SceneLoader::CheckTemplate}})
    for (const std::string& name : DataFiles::List(folder, ".json"))
      if (std::string why = (this->*check)(name); !why.empty())
        refused.push_back(std::string(folder) + "/" + name + ".json: " + why);
  return refused;
}

// Follows the same shape as BuildInactive but stops at the first problem and returns it. It is
// stricter: a name of the wrong kind or an unknown component is refused here, where a build would
// log it and carry on. It does not count objects against the budget.
std::string SceneLoader::CheckDescription(const Value& d, std::vector<std::string>& chain, int depth) {
  if (depth > 64) return "objects nested too deep";
  if (!d.isObject()) return "an object description must be a JSON object, not " + d.ToJson();
  for (const auto& [member, want] : {std::pair{"template", "a text"}, std::pair{"name", "a text"},
                                     std::pair{"tag", "a text"}, std::pair{"components", "a list"},
                                     std::pair{"children", "a list"}}) {
    if (!d.has(member)) continue;
    const Value& v = d[member];
    // `want` doubles as the choice of test: "a text" asks for a string, anything else for a list.
    const bool sound = std::string_view(want) == "a text" ? v.isString() : v.isArray();
    if (!sound) return "'" + std::string(member) + "' of an object should be " + want + ", not " + v.ToJson();
  }
  if (d.has("template")) {
    const std::string& path = d["template"].asString();
    if (std::find(chain.begin(), chain.end(), path) != chain.end()) {
      std::string cycle;
      for (auto it = std::find(chain.begin(), chain.end(), path); it != chain.end(); ++it) cycle += "'" + *it + "' -> ";
      return "templates include each other: " + cycle + "'" + path + "'";
    }
    // A template already found sound is not walked again, however many objects use it.
    if (!checked_.count(path)) {
      // Asked before loading, because LoadTemplate returns null both for a missing file and for a
      // broken one, and the two get different answers.
      if (!TemplateExists(path)) return "template '" + path + "' is not there";
      const Value* t = LoadTemplate(path);
      if (!t) return "template '" + path + "' is broken";
      chain.push_back(path);
      std::string problem = CheckDescription(*t, chain, depth + 1);
      chain.pop_back();
      // Only the outermost template adds its name here. If an object uses 'a', 'a' uses 'b' and
      // 'b' names unknown component X, the inner call returns "template 'b': unknown component
      // 'X'", the level of 'a' passes it on unchanged, and the object's level makes it "template
      // 'a': template 'b': unknown component 'X'".
      if (!problem.empty()) return chain.empty() ? "template '" + path + "': " + problem : problem;
      checked_.insert(path);
    }
  }
  for (const auto& cd : d["components"].asArray()) {
    if (!cd.isObject() || !cd["type"].isString())
      return "a component should be an object with a text 'type', not " + cd.ToJson();
    if (!ComponentRegistry::Has(cd["type"].asString()))
      return (chain.size() > 1 ? "template '" + chain.back() + "': " : std::string()) + "unknown component '" +
             cd["type"].asString() + "'";
  }
  for (const auto& child : d["children"].asArray())
    if (std::string problem = CheckDescription(child, chain, depth + 1); !problem.empty()) return problem;
  return {};
}

// The cache answers first, so a template added from memory exists without a file and one known to
// be broken does not. Otherwise the file's presence is enough; it is not parsed here.
bool SceneLoader::TemplateExists(const std::string& path) {
  if (auto it = templates_.find(path); it != templates_.end()) return it->second.has_value();
  return DataFiles::Exists("resources/" + path + ".json");
}

void SceneLoader::AddTemplate(const std::string& path, Value description) {
  refused_.erase(path);
  // What was found of the templates may have changed with this one.
  checked_.clear();
  templateProblems_.clear();
  // Clears just the answers; each scene's text and any kept parse stay, so the next check can
  // reuse them.
  for (auto& [_, scene] : scenes_) scene.problem.reset();
  // Also replaces a remembered failure, so a path once missing or broken becomes usable.
  templates_[path] = std::move(description);
}

Object* SceneLoader::Instantiate(const std::string& path, Object* parent) {
  return InstantiateTemplate(path, parent, nullptr, nullptr);
}

Object* SceneLoader::Instantiate(const std::string& path, const glm::vec3& position, const glm::quat& rotation,
                                 Object* parent) {
  return InstantiateTemplate(path, parent, &position, &rotation);
}

// A null position or rotation keeps the one the template describes.
Object* SceneLoader::InstantiateTemplate(const std::string& path, Object* parent, const glm::vec3* position,
                                         const glm::quat* rotation) {
  if (refused_.count(path)) return nullptr;  // logged when it was refused
  const Value* t = LoadTemplate(path);
  if (!t) return nullptr;
  Object* o;
  {
    World::ConstructionScope scope;
    BuildBudget budget;
    // The outermost template is put on the chain by hand, since BuildInactive adds only those
    // named by a "template" member. Without it, a template including itself would be expanded once
    // more before the cycle was noticed.
    budget.templates.push_back(path);
    o = BuildWhole(*t, parent, "template '" + path + "'", budget);
    // Remembered only for a cycle or an exceeded budget. Other failures, such as a missing base
    // template, are tried afresh on the next call.
    if (!o && budget.exceeded) refused_.emplace(path, budget.cycle);
    // Placed before Awaken, so creation hooks already find the object where the caller asked for
    // it.
    if (o && position) o->transform().SetPosition(*position);
    if (o && rotation) o->transform().SetRotation(*rotation);
  }
  if (o) World::Get().Awaken(o);
  return o;
}

// --- scenes -------------------------------------------------------------------------

bool SceneLoader::SceneExists(const std::string& name) const { return DataFiles::Exists("scenes/" + name + ".json"); }

// The file is read on every call and its text compared with the cached one; that is how an edited
// scene is noticed. The returned pointer leads into scenes_ and holds only until the entry is
// erased or replaced.
SceneLoader::SceneFile* SceneLoader::ReadScene(const std::string& name, std::string* error, bool load) {
  auto text = DataFiles::ReadText("scenes/" + name + ".json");
  if (!text) {
    scenes_.erase(name);
    *error = "scene '" + name + "' not found";
    return nullptr;
  }
  auto it = scenes_.find(name);
  if (it == scenes_.end() || it->second.text != *text) {
    // Starting from a fresh SceneFile drops the old parse, error, check answer and loaded mark
    // together, as they all described the former text.
    SceneFile file;
    file.text = std::move(*text);
    it = scenes_.insert_or_assign(name, std::move(file)).first;
  }
  SceneFile& file = it->second;
  // A check answered before needs no parse.
  if (!load && file.problem) return &file;
  // A kept error counts as an answer: a broken file whose text has not changed is not parsed
  // again.
  if (!file.description && file.error.empty()) {
    std::string err;
    auto v = Value::ParseJson(file.text, &err);
    if (v && v->isObject()) file.description = std::make_shared<const Value>(std::move(*v));
    else file.error = "scene '" + name + "' is broken: " + (v ? "not an object" : err);
  }
  if (!file.description) {
    *error = file.error;
    return nullptr;
  }
  // Once set, the mark stays while the text is the same, so a later check does not discard the
  // parse of a loaded scene.
  file.loaded = file.loaded || load;
  return &file;
}

// The file is read and parsed before Activate is reached, so a missing or broken scene leaves the
// current one running.
bool SceneLoader::LoadScene(const std::string& name) {
  std::string err;
  SceneFile* file = ReadScene(name, &err, true);
  if (!file) {
    Log::Error("LoadScene: " + err);
    return false;
  }
  // Held while it activates: a hook may load the scene again.
  const std::shared_ptr<const Value> description = file->description;
  Activate(name, *description);
  return true;
}

// Nothing is read here; a missing or broken file shows up as a failed operation when
// ProcessPending reaches it.
std::shared_ptr<AsyncOperation> SceneLoader::LoadSceneAsync(const std::string& name, int priority) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  op->priority_ = priority;
  // Behind the load already under way and every waiting one of at least this priority.
  auto begun = [](const std::shared_ptr<AsyncOperation>& o) { return o->framesLoaded_ > 0 || o->description_; };
  // With A begun at priority 0, then B waiting at 5 and C at 1, a new load of priority 3 passes A
  // because it has begun and B because 5 >= 3, and goes in before C. Passing equal priorities
  // keeps them in request order.
  auto at = pending_.begin();
  while (at != pending_.end() && (begun(*at) || (*at)->priority_ >= priority)) ++at;
  pending_.insert(at, op);
  return op;
}

// With loadFrames_ at 3, the first two calls bring progress to 0.3 and 0.6, the third reads the
// file and sets 0.9, and the fourth activates the scene if that is allowed.
void SceneLoader::ProcessPending() {
  if (pending_.empty()) return;
  // One load advances at a time, in request order.
  auto op = pending_.front();
  // Erases the front entry, which is still this operation: a load requested during Activate is
  // queued behind one that has begun. The entry goes before the callback runs, so a callback that
  // starts another load sees a queue without it; the local `op` keeps the operation alive
  // meanwhile.
  auto finish = [&](AsyncOperation& o) {
    o.done_ = true;
    pending_.erase(pending_.begin());
    if (o.completed) World::Guard("scene load completion", [&] { o.completed(o); });
  };
  if (!op->description_) {
    if (++op->framesLoaded_ < loadFrames_) {
      op->progress_ = 0.9f * float(op->framesLoaded_) / float(loadFrames_);
      return;
    }
    std::string err;
    // Shares ownership of the parse, so a file that changes or disappears while activation is held
    // back does not affect this load.
    if (SceneFile* file = ReadScene(op->sceneName_, &err, true)) op->description_ = file->description;
    if (!op->description_) {
      op->failed_ = true;
      op->error_ = err;
      Log::Error("LoadSceneAsync: " + err);
      finish(*op);
      return;
    }
    op->progress_ = 0.9f;
    return;  // activation, if allowed, in a later frame
  }
  // A load held back stays at the front, so those queued behind it wait too.
  if (!op->allowActivation_) return;
  Activate(op->sceneName_, *op->description_);
  op->progress_ = 1.0f;
  finish(*op);
}

void SceneLoader::Activate(const std::string& name, const Value& description) {
  World& w = World::Get();
  // A hook of the old or new objects, or a listener, may load another scene
  // at once; the later load wins and this one stops where it notices.
  const int activation = ++activations_;
  // If this call took number 4 and a hook loads another scene, the counter becomes 5 and this
  // stays true for the rest of the call.
  auto superseded = [&] { return activations_ != activation; };
  // A copy, because destroying roots or the hooks this runs may change the world's own list during
  // the loop.
  auto roots = w.roots_;
  for (Object* r : roots)
    if (!r->destroyed() && !r->persistent_) w.Destroy(r);
  // Leaves before activeScene_ is written, so the name set by the later load stands.
  if (superseded()) return;
  // The old objects are freed at the end of the frame like any other destroyed
  // object: a synchronous load may come from one of their own hooks or routines.
  ++w.currentSceneId_;
  // Set before anything is built or awakened, so hooks of the new objects that ask for the active
  // scene get the new name.
  activeScene_ = name;
  std::vector<Object*> built;
  {
    World::ConstructionScope scope;
    BuildBudget budget;  // for the whole scene
    for (const auto& od : description["objects"].asArray()) {
      if (Object* o = BuildWhole(od, nullptr, "scene '" + name + "'", budget)) built.push_back(o);
      if (budget.exceeded) {
        // Going over the budget discards the objects of the whole scene, not just the one that
        // crossed the limit. The old scene is already gone by then, so the activation completes
        // with an empty scene and listeners are still told.
        for (Object* o : built) w.Destroy(o);
        built.clear();
        break;
      }
    }
  }
  // Awakened only after all roots are built, so a hook of the first object can already find the
  // last.
  for (Object* o : built) w.Awaken(o);
  if (superseded()) return;
  listeners_.Dispatch([&](auto& listener) {
    // Tested before each listener: once one of them loads another scene, the remaining ones are
    // not called with this outdated name.
    if (superseded()) return false;
    World::Guard("scene loaded listener", [&] { listener.fn(name); });
    return true;
  });
}

int SceneLoader::AddLoadedListener(LoadedListener listener) {
  // Ids count up from 1, so the id of a removed listener is not handed out again.
  int id = nextListener_++;
  listeners_.Add(id, std::move(listener));
  return id;
}

void SceneLoader::RemoveLoadedListener(int id) { listeners_.Remove(id); }

// --- facades -------------------------------------------------------------------------

Object* Resources::Instantiate(const std::string& path, Object* parent) {
  return World::Get().scenes().Instantiate(path, parent);
}
Object* Resources::Instantiate(const std::string& path, const glm::vec3& position, const glm::quat& rotation,
                               Object* parent) {
  return World::Get().scenes().Instantiate(path, position, rotation, parent);
}
bool Resources::Exists(const std::string& path) { return World::Get().scenes().TemplateExists(path); }

// Reads the template data and builds nothing. It looks at the root's own components and then
// follows the "template" member to each base in turn; components on children do not count.
bool Resources::Declares(const std::string& path, std::string_view className) {
  std::string at = path;
  // The limit also ends the walk when templates include each other, which then answers false.
  for (int depth = 0; depth < 64; ++depth) {
    const Value* t = World::Get().scenes().LoadTemplate(at);
    if (!t) return false;
    for (const auto& c : (*t)["components"].asArray())
      if (c["type"].asString() == className) return true;
    if (!t->has("template")) return false;
    at = (*t)["template"].asString();
  }
  return false;
}

// Existence is tested first so that a missing resource gets its own message. A file that is there
// but does not parse passes that test and fails in Declares.
bool Resources::CheckKind(const std::string& path, std::string_view className) {
  if (!Exists(path)) {
    Log::Error("resource '" + path + "' not found");
    return false;
  }
  if (className.empty() || !Declares(path, className)) {
    Log::Error("resource '" + path + "' is not a " + (className.empty() ? "registered class" : std::string(className)));
    return false;
  }
  return true;
}

// These calls forward to the current world's loader and keep no state of their own.
bool SceneManager::LoadScene(const std::string& name) { return World::Get().scenes().LoadScene(name); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, int priority) {
  return World::Get().scenes().LoadSceneAsync(name, priority);
}
const std::string& SceneManager::ActiveSceneName() { return World::Get().scenes().activeSceneName(); }

}  // namespace engine
