#pragma once
// Scenes and object templates, both read from the data folder:
//   data/scenes/<Name>.json      {"objects": [ <object>, ... ]}
//   data/resources/<path>.json   <object>
// where <object> is
//   {"name": "...", "active": true, "layer": 0, "tag": "Untagged",
//    "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
//    "persistent": false, "template": "resource/path" (optional base),
//    "components": [{"type": "ClassName", "enabled": true, "fields": {...}}],
//    "children": [ <object>, ... ]}
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/listeners.h"
#include "engine/object.h"
#include "engine/value.h"

namespace engine {

// An asynchronous scene load. Progress rises to 0.9 and stays there while
// activation is held back; once allowed, the scene activates in a later frame
// and progress becomes 1.
class AsyncOperation {
 public:
  const std::string& sceneName() const { return sceneName_; }
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  bool allowSceneActivation() const { return allowActivation_; }
  int priority() const { return priority_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
  // Called once when done (activated or failed).
  std::function<void(AsyncOperation&)> completed;

 private:
  friend class SceneLoader;
  std::string sceneName_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  bool allowActivation_ = true;
  int framesLoaded_ = 0;
  int priority_ = 0;
  std::shared_ptr<const Value> description_;
  std::string error_;
};

class SceneLoader {
 public:
  using LoadedListener = std::function<void(const std::string& sceneName)>;

  // Loads and activates a scene at once; false (error logged) if it is missing or broken.
  bool LoadScene(const std::string& name);
  // Starts an asynchronous load; a missing scene fails in a later frame.
  // Loads advance one at a time: among those not yet begun, a higher
  // priority goes first, equal priorities in request order.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, int priority = 0);
  const std::string& activeSceneName() const { return activeScene_; }
  bool SceneExists(const std::string& name) const;

  // "Scene loaded" notices, sent after the new scene's objects were created
  // and enabled and before their first-frame hooks. Returns an id for removal.
  int AddLoadedListener(LoadedListener listener);
  void RemoveLoadedListener(int id);

  // Frames an asynchronous load takes to reach 0.9 (at least 1).
  void SetLoadFrames(int frames) { loadFrames_ = frames < 1 ? 1 : frames; }

  // Templates by resource path; null (and a warning) if missing or broken.
  const Value* LoadTemplate(const std::string& path);
  bool TemplateExists(const std::string& path);
  // Registers a template from memory (tests, generated content).
  void AddTemplate(const std::string& path, Value description);
  // What keeps a template from being built, found without building it: it is
  // missing or broken, a member has the wrong kind, a component is unknown, a
  // template it uses is missing or it is part of a cycle. Empty when sound.
  std::string CheckTemplate(const std::string& path);
  // The same for a scene's objects. Each file's answer is worked out once and
  // kept: a template's while no template is added, a scene's while its file
  // reads the same. A loaded scene's parse is kept too, for its next load.
  std::string CheckScene(const std::string& name);
  // Checks every scene and every template of the data folder; one
  // "<file>: <why>" for each refused.
  std::vector<std::string> CheckAll();
  // Builds a template's objects and runs their creation hooks; null if missing.
  Object* Instantiate(const std::string& path, Object* parent = nullptr);
  Object* Instantiate(const std::string& path, const glm::vec3& position, const glm::quat& rotation,
                      Object* parent = nullptr);
  // Builds objects from a description (a scene object or template).
  Object* Build(const Value& description, Object* parent, const std::string& context);

  // Objects one instantiation (or one scene) may build; a description that
  // expands past it (a template holding itself twice doubles at each level)
  // is refused whole, with an error naming it.
  static constexpr int64_t kMaxObjectsPerBuild = 20000;

  // Called by the world at the end of each frame.
  void ProcessPending();

 private:
  struct BuildBudget {
    int64_t objects = 0;
    bool exceeded = false;                // over the object budget or in a cycle: refused whole
    std::vector<std::string> templates;  // the templates being expanded, outermost first
    std::string cycle;                    // "a -> b -> a" once a template includes itself
  };
  // One instantiation of a template, refused once for good when it cannot be built.
  Object* InstantiateTemplate(const std::string& path, Object* parent, const glm::vec3* position,
                              const glm::quat* rotation);
  void Activate(const std::string& name, const Value& description);
  // One whole instantiation: null, nothing left behind and an error logged
  // when it goes over the budget.
  Object* BuildWhole(const Value& description, Object* parent, const std::string& context, BuildBudget& budget);
  Object* BuildInactive(const Value& description, Object* parent, const std::string& context, int depth,
                        BuildBudget& budget);
  // A scene file as read, parsed and (once asked) checked.
  struct SceneFile {
    std::string text;                          // to notice a file that changed
    std::shared_ptr<const Value> description;  // the parse, while it is kept
    std::string error;                         // why the file is broken
    std::optional<std::string> problem;        // the check's answer, once worked out
    bool loaded = false;                       // loaded once: its parse is kept
  };
  // The scene's file with its parse, parsed again only when its text changed
  // or the parse was not kept; null with `error` set when it is missing or
  // broken. `load` keeps the parse for the scene's next load; without it, a
  // file whose check was answered comes without its parse.
  SceneFile* ReadScene(const std::string& name, std::string* error, bool load);
  std::string CheckDescription(const Value& d, std::vector<std::string>& chain, int depth);

  std::string activeScene_;
  std::vector<std::shared_ptr<AsyncOperation>> pending_;
  Listeners<void(const std::string&), int> listeners_;
  int nextListener_ = 1;
  int loadFrames_ = 3;
  int activations_ = 0;  // counts Activate calls, to notice a load started inside another
  std::map<std::string, std::optional<Value>, std::less<>> templates_;
  // Templates refused whole (a cycle, over the budget): decided once, not per instantiation.
  std::map<std::string, std::string, std::less<>> refused_;  // template -> why
  std::set<std::string, std::less<>> checked_;  // templates CheckTemplate found sound
  std::map<std::string, std::string, std::less<>> templateProblems_;  // and those it refused, with why
  std::map<std::string, SceneFile, std::less<>> scenes_;
};

// Resource-path access for game code.
struct Resources {
  static Object* Instantiate(const std::string& path, Object* parent = nullptr);
  static Object* Instantiate(const std::string& path, const glm::vec3& position, const glm::quat& rotation,
                             Object* parent = nullptr);
  static bool Exists(const std::string& path);
  // Whether the template's root (or a base template of it) declares a component of the class.
  static bool Declares(const std::string& path, std::string_view className);
  // Instantiates a template whose root declares a T and answers that T; null
  // (an error logged) when the template is missing or is of another kind.
  template <class T>
  static T* InstantiateAs(const std::string& path, const glm::vec3& position, const glm::quat& rotation,
                          Object* parent = nullptr) {
    if (!CheckKind(path, ComponentRegistry::NameOf<T>())) return nullptr;
    Object* o = Instantiate(path, position, rotation, parent);
    return o ? o->GetComponent<T>() : nullptr;
  }

 private:
  static bool CheckKind(const std::string& path, std::string_view className);
};

struct SceneManager {
  static bool LoadScene(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, int priority = 0);
  static const std::string& ActiveSceneName();
};

}  // namespace engine
