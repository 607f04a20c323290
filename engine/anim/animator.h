#pragma once
// Animators over controller files: data/anim/<path>.json
//   {"parameters": [{"name": "State", "type": "int|float|bool|trigger", "default": 0}],
//    "layers": [{"name": "Base Layer", "weight": 1, "default": "idle",
//      "states": [{"name": "idle", "length": 1.0, "loop": true, "speed": 1,
//                  "events": [{"time": 0.5, "method": "AniEventStep"}]}],
//      "transitions": [{"from": "idle" (or "any"), "to": "run", "duration": 0.1,
//                       "exitTime": 0.9 (optional, normalised),
//                       "conditions": [{"param": "State", "mode": "equals|notEqual|greater|less|if|ifNot",
//                                       "value": 1}]}]}]}
// An animation event calls the method of that name on the components of the
// animator's object (see AnimationEvents), once per pass of its state.
// Animators advance in the update phase on game time times their speed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/value.h"

namespace engine {

struct AnimEvent {
  float time = 0;  // seconds into the state
  std::string method;
};

struct AnimState {
  std::string name;
  float length = 1;
  bool loop = false;
  float speed = 1;
  std::vector<AnimEvent> events;
};

enum class AnimParamType { Int, Float, Bool, Trigger };

struct AnimParam {
  std::string name;
  AnimParamType type = AnimParamType::Float;
  float value = 0;
};

struct AnimCondition {
  enum Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  std::string param;
  Mode mode = If;
  float value = 0;
};

struct AnimTransition {
  int from = -1;  // state index; -1: from any state
  int to = 0;
  float duration = 0;
  float exitTime = -1;  // normalised; below 0: none
  std::vector<AnimCondition> conditions;
};

struct AnimLayer {
  std::string name;
  float weight = 1;
  int defaultState = 0;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  int Find(std::string_view state) const;
};

class AnimatorController {
 public:
  std::string path;
  std::vector<AnimLayer> layers;
  std::vector<AnimParam> parameters;

  // data/anim/<path>.json, read and checked once per run; null (error logged
  // with the file and the reason, once) when missing or malformed. A later
  // call answers the first one's controller or refusal.
  static std::shared_ptr<const AnimatorController> Load(const std::string& path, std::string* error = nullptr);
  // Loads every controller of the data folder; the refusals, one "<file>: <why>" each.
  static std::vector<std::string> LoadAll();
  // Checks and reads a controller description; null with `error` set.
  static std::shared_ptr<AnimatorController> Parse(const Value& d, const std::string& path, std::string* error);
};
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;  // passes so far; the fraction is the place in the current pass
  float length = 0;
  bool loop = false;
  bool valid = false;
  bool IsName(std::string_view n) const { return valid && name == n; }
};

// Fields "controller" (path) and "speed".
class Animator : public Component {
 public:
  float speed = 1;

  // Swaps the controller; states go to the layers' defaults, parameters to theirs.
  bool SetController(const std::string& path);
  void SetController(AnimatorControllerRef controller);
  const AnimatorControllerRef& controller() const { return controller_; }

  // Starts a state at once (layer -1: the first layer that has it). A name may
  // carry its layer ("Base Layer.run").
  bool Play(std::string_view state, int layer = -1, float normalizedTime = 0);
  // Blends into a state over `duration` seconds; the current state stays
  // current until the blend ends.
  bool CrossFade(std::string_view state, float duration, int layer = -1, float normalizedTime = 0);

  int layerCount() const { return static_cast<int>(layers_.size()); }
  int GetLayerIndex(std::string_view name) const;
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;

  void SetInteger(std::string_view name, int v);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool v);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;

  // Advances by dt seconds of game time (called by the animation service).
  void Tick(float dt);

  void Reflect(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  using Component::Start;  // the first-frame hook, beside the state start below

 private:
  struct Playing {
    int state = -1;
    float time = 0;  // seconds, unbounded
    bool fresh = true;
  };
  struct LayerState {
    float weight = 1;
    Playing current, next;
    float fade = 0, fadeElapsed = 0;
  };
  AnimParam* Param(std::string_view name, AnimParamType type);
  const AnimParam* Param(std::string_view name) const;
  bool Start(std::string_view state, int layer, float normalizedTime, float duration);
  void Advance(int layer, Playing& p, float dt);
  bool Holds(const AnimTransition& t, const LayerState& ls) const;
  AnimatorStateInfo Info(int layer, const Playing& p) const;

  std::string controllerPath_;
  AnimatorControllerRef controller_;
  std::vector<AnimParam> params_;
  std::vector<LayerState> layers_;
};

// The methods animation events may call, by name, per component class.
class AnimationEvents {
 public:
  template <class T>
  static void Register(const std::string& method, void (T::*fn)()) {
    Add(method, [fn](Component* c) {
      if (auto* t = dynamic_cast<T*>(c)) {
        (t->*fn)();
        return true;
      }
      return false;
    });
  }
  // Calls the method on every component of the object that has it; false
  // (a warning logged) when none has.
  static bool Send(Object& object, const std::string& method);

 private:
  static void Add(const std::string& method, std::function<bool(Component*)> call);
};

// Registers "Animator" for scene files.
void RegisterAnimationComponents();

}  // namespace engine
