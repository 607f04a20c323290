/*
 * Loads animator controllers from JSON and plays them as layered state machines. Parse checks a
 * whole file and turns state names into indices, Load keeps the result for the context, and
 * SetController gives each animator its own parameter values and layer states over the shared
 * controller. Enabled animators are ticked in the Update phase: each layer may take a transition,
 * then advances its clocks and its fade. Passing an event's time sends the method name to the
 * object's components. Those receivers may destroy the animator or swap its controller, so the
 * code looks everything up again after sending.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/context.h"
#include "engine/data_json.h"
#include "engine/log.h"
#include "engine/systems.h"
#include "engine/world.h"

namespace engine {
namespace {

// Loaded controllers, live animators and event methods of one context.
struct AnimationSystem {
  // Works on a snapshot, so animators may be added or removed during the loop. Each handle is
  // checked when its turn comes, because an event from an earlier animator may have destroyed or
  // disabled a later one.
  void Tick() {
    const float dt = static_cast<float>(World::Get().deltaTime());
    for (auto& h : animators.snapshot())
      if (Animator* a = h.get(); a && a->isActiveAndEnabled()) a->Tick(dt * a->speed);
  }
  // A null entry stands for a controller that was refused; its reason is in refusals.
  std::map<std::string, AnimatorControllerRef, std::less<>> controllers;
  std::map<std::string, std::string, std::less<>> refusals;  // path -> why, for the controllers refused
  HandleList<Animator> animators;
  // Event method name to the calls that may handle it; a call returns true if the component was
  // one it could serve.
  std::map<std::string, std::vector<std::function<bool(Component*)>>, std::less<>> methods;
  // Keep this member last: members are built in order and destroyed in reverse, so the lists that
  // Tick uses exist for as long as the service does.
  FrameService service{FramePhase::Update, system_order::kAnimators, [this] { Tick(); }};
};

bool Fail(std::string* error, const std::string& path, const std::string& why) {
  if (error) *error = "anim/" + path + ".json: " + why;
  return false;
}

// A missing optional key succeeds and leaves *out alone, so the default already in the struct
// stands. A value that is present must be a finite number, even when the key is optional.
bool ReadNumber(const Value& v, const char* key, float* out, bool required) {
  if (!v.has(key)) return !required;
  if (!v[key].isNumber()) return false;
  const double d = v[key].asDouble();
  if (!std::isfinite(d)) return false;
  *out = static_cast<float>(d);
  return true;
}

// Lets callers write "Base.Run" for state "Run" of layer "Base". "Basement" stays whole because no
// dot follows the layer name, and so does "Base." because nothing follows the dot. The result
// views the caller's text and must not outlive it.
std::string_view StripLayer(std::string_view state, const AnimLayer& layer) {
  if (state.size() > layer.name.size() + 1 && state.substr(0, layer.name.size()) == layer.name &&
      state[layer.name.size()] == '.')
    return state.substr(layer.name.size() + 1);
  return state;
}

}  // namespace

int AnimLayer::Find(std::string_view state) const {
  state = StripLayer(state, *this);
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

// --- controller files ------------------------------------------------------------------

std::shared_ptr<AnimatorController> AnimatorController::Parse(const Value& d, const std::string& path,
                                                               std::string* error) {
  // Filled step by step but returned only if the whole file passes, so no half-read controller
  // gets out. Parameters come before layers, and states before transitions, because the later
  // parts are checked against the earlier ones.
  auto c = std::make_shared<AnimatorController>();
  c->path = path;
  auto fail = [&](const std::string& why) {
    Fail(error, path, why);
    return nullptr;
  };
  if (!d.isObject()) return fail("not a JSON object");
  if (d.has("parameters") && !d["parameters"].isArray()) return fail("'parameters' must be a list");
  for (const auto& p : d["parameters"].asArray()) {
    AnimParam param;
    param.name = p["name"].asString();
    if (param.name.empty()) return fail("a parameter without a name");
    const std::string& type = p["type"].asString();
    if (type == "int") param.type = AnimParamType::Int;
    else if (type == "float") param.type = AnimParamType::Float;
    else if (type == "bool") param.type = AnimParamType::Bool;
    else if (type == "trigger") param.type = AnimParamType::Trigger;
    else return fail("parameter '" + param.name + "' has unknown type '" + type + "'");
    if (p.has("default")) {
      // Values of all types are kept as floats, with true as 1 and false as 0. The default is not
      // compared with the declared type.
      if (p["default"].isBool()) param.value = p["default"].asBool() ? 1.0f : 0.0f;
      else if (!ReadNumber(p, "default", &param.value, true)) return fail("parameter '" + param.name + "': bad default");
    }
    for (const auto& other : c->parameters)
      if (other.name == param.name) return fail("parameter '" + param.name + "' declared twice");
    c->parameters.push_back(param);
  }
  if (!d["layers"].isArray() || d["layers"].size() == 0) return fail("'layers' must be a non-empty list");
  for (const auto& l : d["layers"].asArray()) {
    AnimLayer layer;
    layer.name = l["name"].asString();
    if (layer.name.empty()) return fail("a layer without a name");
    if (!ReadNumber(l, "weight", &layer.weight, false)) return fail("layer '" + layer.name + "': bad weight");
    if (!l["states"].isArray() || l["states"].size() == 0) return fail("layer '" + layer.name + "' has no states");
    for (const auto& s : l["states"].asArray()) {
      AnimState st;
      st.name = s["name"].asString();
      const std::string where = "state '" + layer.name + "." + st.name + "'";
      if (st.name.empty()) return fail("a state without a name in layer '" + layer.name + "'");
      if (layer.Find(st.name) >= 0) return fail(where + " declared twice");
      // Info and Advance divide by the length, so zero must not get through. It is also read
      // before the events, whose times are checked against it.
      if (!ReadNumber(s, "length", &st.length, false) || !(st.length > 0)) return fail(where + ": length must be above 0");
      if (!ReadNumber(s, "speed", &st.speed, false)) return fail(where + ": bad speed");
      st.loop = s["loop"].asBool(false);
      for (const auto& e : s["events"].asArray()) {
        AnimEvent ev;
        ev.method = e["method"].asString();
        if (ev.method.empty() || !ReadNumber(e, "time", &ev.time, true) || ev.time < 0 || ev.time > st.length)
          return fail(where + ": an event needs a method and a time within the state");
        st.events.push_back(ev);
      }
      // Advance fires events in list order, so within a pass this makes them go out by time. The
      // sort is not stable: events with equal times may come out in either order.
      std::sort(st.events.begin(), st.events.end(), [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
      layer.states.push_back(std::move(st));
    }
    if (l.has("default")) {
      layer.defaultState = layer.Find(l["default"].asString());
      if (layer.defaultState < 0) return fail("layer '" + layer.name + "': unknown default state");
    }
    for (const auto& t : l["transitions"].asArray()) {
      AnimTransition tr;
      const std::string& from = t["from"].asString();
      tr.from = from == "any" || from.empty() ? -1 : layer.Find(from);
      tr.to = layer.Find(t["to"].asString());
      // -1 means "any state" in tr.from but is also what Find returns for an unknown name, so the
      // text itself is needed to tell the two apart.
      if ((tr.from < 0 && from != "any" && !from.empty()) || tr.to < 0)
        return fail("layer '" + layer.name + "': a transition names an unknown state");
      if (!ReadNumber(t, "duration", &tr.duration, false) || tr.duration < 0)
        return fail("layer '" + layer.name + "': bad transition duration");
      if (!ReadNumber(t, "exitTime", &tr.exitTime, false)) return fail("layer '" + layer.name + "': bad exit time");
      for (const auto& cd : t["conditions"].asArray()) {
        AnimCondition cond;
        cond.param = cd["param"].asString();
        auto it = std::find_if(c->parameters.begin(), c->parameters.end(),
                               [&](const AnimParam& p) { return p.name == cond.param; });
        // Refused here because Holds treats an unknown parameter as a failed condition, and the
        // transition would silently never be taken.
        if (it == c->parameters.end()) return fail("a transition tests unknown parameter '" + cond.param + "'");
        static const std::pair<const char*, AnimCondition::Mode> kModes[] = {
            {"if", AnimCondition::If},         {"ifNot", AnimCondition::IfNot}, {"greater", AnimCondition::Greater},
            {"less", AnimCondition::Less},     {"equals", AnimCondition::Equals},
            {"notEqual", AnimCondition::NotEqual}};
        const std::string mode = cd.has("mode") ? cd["mode"].asString() : "if";
        bool known = false;
        for (const auto& [n, m] : kModes)
          if (mode == n) {
            cond.mode = m;
            known = true;
            break;
          }
        if (!known) return fail("a transition condition has unknown mode '" + mode + "'");
        if (!ReadNumber(cd, "value", &cond.value, false)) return fail("a transition condition has a bad value");
        tr.conditions.push_back(cond);
      }
      // Without either, the transition would hold as soon as its source state was current. A
      // negative exit time counts as none.
      if (tr.conditions.empty() && tr.exitTime < 0)
        return fail("layer '" + layer.name + "': a transition needs conditions or an exit time");
      layer.transitions.push_back(std::move(tr));
    }
    c->layers.push_back(std::move(layer));
  }
  return c;
}

// Keeps refusals as well as successes, so a bad file is read and logged once per context and later
// calls get the stored reason. A hit on a good controller leaves *error untouched, so test the
// returned pointer and not the text.
AnimatorControllerRef AnimatorController::Load(const std::string& path, std::string* error) {
  auto& sys = Slot<AnimationSystem>();
  if (auto it = sys.controllers.find(path); it != sys.controllers.end()) {
    if (!it->second && error) *error = sys.refusals[path];
    return it->second;
  }
  std::string why;
  std::shared_ptr<AnimatorController> c;
  if (auto v = ReadDataJson("anim/" + path + ".json", &why)) c = Parse(*v, path, &why);
  if (!c) {
    Log::Error("animator controller refused: " + why);
    sys.refusals[path] = why;
  }
  if (error) *error = why;
  sys.controllers[path] = c;
  return c;
}

std::vector<std::string> AnimatorController::LoadAll() {
  return LoadEachDataJson("anim", [](const std::string& path, std::string* why) { return Load(path, why) != nullptr; });
}

// --- animator -------------------------------------------------------------------------------

bool Animator::SetController(const std::string& path) {
  // The path is kept even if loading fails; the animator is then left without controller,
  // parameters or layers.
  controllerPath_ = path;
  auto c = AnimatorController::Load(path);
  SetController(c);
  return c != nullptr;
}

// Drops all playing state and parameter values, even if the same controller is set again.
// References into layers_ do not survive this call, which is why Tick fetches them anew after
// events.
void Animator::SetController(AnimatorControllerRef controller) {
  controller_ = std::move(controller);
  params_.clear();
  layers_.clear();
  if (!controller_) return;
  params_ = controller_->parameters;
  for (const auto& l : controller_->layers) {
    LayerState ls;
    ls.weight = l.weight;
    ls.current.state = l.defaultState;
    layers_.push_back(ls);
  }
  if (!layers_.empty()) layers_[0].weight = 1;  // the base layer always counts fully
}

// Common path of Play, CrossFade and the transitions in Tick. A negative layer means the first
// layer that has the state. If the state is not found, it warns and what is playing stays as it
// was.
bool Animator::Start(std::string_view state, int layer, float normalizedTime, float duration) {
  if (!controller_) return false;
  if (layer < 0) {
    for (size_t i = 0; i < controller_->layers.size() && layer < 0; ++i)
      if (controller_->layers[i].Find(state) >= 0) layer = static_cast<int>(i);
  }
  const int index = layer >= 0 && layer < layerCount() ? controller_->layers[layer].Find(state) : -1;
  if (index < 0) {
    Log::Warning("Animator on '" + object()->name() + "': no state '" + std::string(state) + "'");
    return false;
  }
  const AnimState& st = controller_->layers[layer].states[index];
  LayerState& ls = layers_[layer];
  // Normalized time becomes seconds: 0.5 in a 2 s state starts at 1 s. The final true marks the
  // state as fresh, so an event exactly at the starting time still fires.
  Playing p{index, std::max(0.0f, normalizedTime) * st.length, true};
  // With a duration the current state keeps running while the new one fades in, and a target
  // already fading in is replaced. Without one the switch is immediate and ends any fade.
  if (duration > 0) {
    ls.next = p;
    ls.fade = duration;
    ls.fadeElapsed = 0;
  } else {
    ls.current = p;
    ls.next = Playing{};
    ls.fade = 0;
  }
  return true;
}

bool Animator::Play(std::string_view state, int layer, float normalizedTime) {
  return Start(state, layer, normalizedTime, 0);
}
bool Animator::CrossFade(std::string_view state, float duration, int layer, float normalizedTime) {
  // An endless or NaN duration becomes an immediate switch; an infinite fade would never complete.
  return Start(state, layer, normalizedTime, std::isfinite(duration) ? duration : 0);
}

int Animator::GetLayerIndex(std::string_view name) const {
  if (!controller_) return -1;
  for (size_t i = 0; i < controller_->layers.size(); ++i)
    if (controller_->layers[i].name == name) return static_cast<int>(i);
  return -1;
}
void Animator::SetLayerWeight(int layer, float weight) {
  if (layer >= 0 && layer < layerCount() && std::isfinite(weight)) layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}
float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0;
}

// Used by the setters: the type must match exactly, and a wrong name or type is logged and changes
// nothing. The overload below serves the getters and checks neither, so they return 0 or false for
// an unknown name.
AnimParam* Animator::Param(std::string_view name, AnimParamType type) {
  for (auto& p : params_)
    if (p.name == name) {
      if (p.type == type) return &p;
      Log::Warning("Animator on '" + object()->name() + "': parameter '" + std::string(name) + "' has another type");
      return nullptr;
    }
  Log::Warning("Animator on '" + object()->name() + "': no parameter '" + std::string(name) + "'");
  return nullptr;
}
const AnimParam* Animator::Param(std::string_view name) const {
  for (auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}
void Animator::SetInteger(std::string_view name, int v) {
  // Stored as a float, which is exact only up to 16777216 in size; 16777217 would read back as
  // 16777216.
  if (auto* p = Param(name, AnimParamType::Int)) p->value = static_cast<float>(v);
}
int Animator::GetInteger(std::string_view name) const {
  auto* p = Param(name);
  return p ? static_cast<int>(p->value) : 0;
}
void Animator::SetFloat(std::string_view name, float v) {
  if (auto* p = Param(name, AnimParamType::Float)) p->value = v;
}
float Animator::GetFloat(std::string_view name) const {
  auto* p = Param(name);
  return p ? p->value : 0;
}
void Animator::SetBool(std::string_view name, bool v) {
  if (auto* p = Param(name, AnimParamType::Bool)) p->value = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  auto* p = Param(name);
  return p && p->value != 0;
}
// Stays set until a transition that tests it is taken or ResetTrigger is called, so it can wait
// through a running fade.
void Animator::SetTrigger(std::string_view name) {
  if (auto* p = Param(name, AnimParamType::Trigger)) p->value = 1;
}
void Animator::ResetTrigger(std::string_view name) {
  if (auto* p = Param(name, AnimParamType::Trigger)) p->value = 0;
}
bool Animator::HasParameter(std::string_view name) const { return Param(name) != nullptr; }

AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
  AnimatorStateInfo info;
  if (!controller_ || layer < 0 || layer >= layerCount() || p.state < 0) return info;
  const AnimState& st = controller_->layers[layer].states[p.state];
  info.name = st.name;
  info.length = st.length;
  info.loop = st.loop;
  // Counts whole passes too: 3 s into a looping 2 s state gives 1.5.
  info.normalizedTime = p.time / st.length;
  info.valid = true;
  return info;
}
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  return layer >= 0 && layer < layerCount() ? Info(layer, layers_[layer].current) : AnimatorStateInfo{};
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  return IsInTransition(layer) ? Info(layer, layers_[layer].next) : AnimatorStateInfo{};
}
bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[layer].next.state >= 0;
}

// All conditions must pass, along with the source state and the exit time. The exit time is
// compared with the total normalized time, so a looping state that has passed it stays past it:
// 0.9 in a 2 s state is reached at 1.8 s and holds from then on.
bool Animator::Holds(const AnimTransition& t, const LayerState& ls) const {
  if (t.from >= 0 && t.from != ls.current.state) return false;
  if (t.from < 0 && t.to == ls.current.state) return false;  // "any state" does not restart its own target
  if (t.exitTime >= 0) {
    // The layer index comes from the position of ls in layers_, so ls must be an element of that
    // vector and never a copy.
    const AnimatorStateInfo info = Info(static_cast<int>(&ls - layers_.data()), ls.current);
    if (info.normalizedTime < t.exitTime) return false;
  }
  for (const auto& c : t.conditions) {
    const AnimParam* p = Param(c.param);
    if (!p) return false;
    bool ok = false;
    switch (c.mode) {
      case AnimCondition::If: ok = p->value != 0; break;
      case AnimCondition::IfNot: ok = p->value == 0; break;
      case AnimCondition::Greater: ok = p->value > c.value; break;
      case AnimCondition::Less: ok = p->value < c.value; break;
      case AnimCondition::Equals: ok = p->value == c.value; break;
      case AnimCondition::NotEqual: ok = p->value != c.value; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Moves one state's clock, collects the events it passed and sends them last. After the first send
// p may no longer be valid, so nothing touches it from there on.
void Animator::Advance(int layer, Playing& p, float dt) {
  if (p.state < 0) return;
  const AnimState& st = controller_->layers[layer].states[p.state];
  const float before = p.time;
  const bool fresh = p.fresh;
  p.fresh = false;
  float after = before + dt * st.speed;
  if (!st.loop) after = std::min(after, st.length);
  p.time = after;
  // A state that did not move forward fires nothing, except that a fresh one still checks its
  // starting time, even with dt 0.
  if (st.events.empty() || (after <= before && !fresh)) return;
  // Each pass of the state fires each of its events once.
  std::vector<std::string> due;
  const float len = st.length;
  const int firstPass = static_cast<int>(std::floor(before / len));
  const int lastPass = st.loop ? static_cast<int>(std::floor(after / len)) : 0;
  for (int pass = std::max(0, firstPass); pass <= lastPass; ++pass)
    for (const auto& e : st.events) {
      const float at = float(pass) * len + e.time;
      // The span excludes its start and includes its end, so an event on the border of two ticks
      // fires once. With length 2, an event at 0.5 and a move from 1.8 to 2.6, pass 0 gives 0.5,
      // which is too early, and pass 1 gives 2.5, which fires.
      if ((at > before || (fresh && at >= before)) && at <= after) due.push_back(e.method);
    }
  Handle<Animator> self(this);
  for (const auto& m : due) {
    if (!self) return;
    AnimationEvents::Send(*object(), m);
  }
}

void Animator::Tick(float dt) {
  // Written as a negation so that NaN is turned away along with negative steps.
  if (!controller_ || !(dt >= 0)) return;
  Handle<Animator> self(this);
  for (int l = 0; l < layerCount() && self; ++l) {
    LayerState& ls = layers_[l];
    // Transitions are not examined during a fade. Otherwise the first one in file order that holds
    // wins, at most one per layer and tick.
    if (ls.next.state < 0) {
      for (const auto& t : controller_->layers[l].transitions) {
        if (!Holds(t, ls)) continue;
        // Taking a transition uses up the triggers it tests. Layers run in order, so a trigger
        // spent here is already gone for the later layers in this tick.
        for (const auto& c : t.conditions)
          if (AnimParam* p = const_cast<AnimParam*>(Param(c.param)); p && p->type == AnimParamType::Trigger) p->value = 0;
        Start(controller_->layers[l].states[t.to].name, l, 0, t.duration);
        break;
      }
    }
    // With a zero duration Start has already replaced the current state, so the new one advances
    // in this same tick.
    Advance(l, layers_[l].current, dt);
    // A receiver may have destroyed this animator or set a controller with fewer layers, so both
    // are checked and the layer is fetched again before use.
    if (!self || l >= layerCount()) return;
    LayerState& after = layers_[l];
    if (after.next.state >= 0) {
      Advance(l, after.next, dt);
      if (!self || l >= layerCount()) return;
      LayerState& blend = layers_[l];
      blend.fadeElapsed += dt;
      // The incoming state takes over with its own clock, so it does not restart. A 0.25 s fade in
      // steps of 0.1 ends on the third tick, at 0.3.
      if (blend.fadeElapsed >= blend.fade) {
        blend.current = blend.next;
        blend.next = Playing{};
        blend.fade = blend.fadeElapsed = 0;
      }
    }
  }
}

void Animator::Reflect(Fields& f) {
  f.Field("controller", controllerPath_);
  f.Field("speed", speed);
}

void Animator::Awake() {
  // A controller already set from code is kept; the stored path is only used when there is none.
  if (!controllerPath_.empty() && !controller_) SetController(controllerPath_);
}

void Animator::OnEnable() { Slot<AnimationSystem>().animators.Add(this); }

void Animator::OnDisable() {
  // This lookup can return null, in which case there is no list to leave.
  if (auto* s = FindInContext<AnimationSystem>()) s->animators.Remove(this);
}

// --- events --------------------------------------------------------------------------------

void AnimationEvents::Add(const std::string& method, std::function<bool(Component*)> call) {
  Slot<AnimationSystem>().methods[method].push_back(std::move(call));
}

bool AnimationEvents::Send(Object& object, const std::string& method) {
  auto& sys = Slot<AnimationSystem>();
  auto it = sys.methods.find(method);
  bool any = false;
  if (it != sys.methods.end()) {
    // Calls and components are copied because a receiver may register methods or change the
    // object's components while the loops run.
    auto calls = it->second;
    std::vector<Handle<Component>> comps;
    for (const auto& c : object.components())
      if (!c->destroyed()) comps.emplace_back(c.get());
    for (auto& h : comps) {
      for (auto& call : calls) {
        Component* c = h.get();
        if (!c) break;
        bool handled = false;
        World::Guard("animation event", [&] { handled = call(c); });
        // The first call that handles the event ends the search for this component, but the other
        // components still get their turn, so one event can reach several.
        if (handled) {
          any = true;
          break;
        }
      }
    }
  }
  if (!any) Log::Warning("animation event '" + method + "' on '" + object.name() + "' has no receiver");
  return any;
}

void RegisterAnimationComponents() {
  // Guarded so that repeated calls register the class once.
  if (ComponentRegistry::FirstCall(&RegisterAnimationComponents)) ComponentRegistry::Register<Animator>("Animator");
}

}  // namespace engine
