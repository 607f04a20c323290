#pragma once
// The world: owns every scene object, runs the frame loop and keeps time.
//
// Frame order of Step(): first-frame hooks, physics steps, first-frame hooks
// of anything new, per-frame hooks, routines, after-update hooks, end-of-frame
// waits, destruction, pending scene activation.
// An exception thrown by a hook, a routine step or a world callback ends only
// that step: it is logged as an error and the frame goes on.
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class SceneLoader;

class World {
 public:
  // The world of the current context, made on first use; it ends with the
  // context, its objects freed without their destroy hooks.
  static World& Get();

  // --- frame loop
  // A negative, NaN or infinite step counts as 0.
  void Step(double realSeconds);
  // Steps `frames` frames of `realSeconds` each.
  void StepFrames(int frames, double realSeconds = 1.0 / 60.0);
  // Steps frames of `frameSeconds` until the real time advanced by `seconds`.
  void StepFor(double seconds, double frameSeconds = 1.0 / 60.0);

  // --- time
  double time() const { return time_; }
  double deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  double unscaledTime() const { return realTime_; }
  double unscaledDeltaTime() const { return realDelta_; }
  double realtimeSinceStartup() const { return realTime_; }
  double timeScale() const { return timeScale_; }
  // Negative scales stop time (0); NaN and infinite scales are ignored, since
  // they would poison game time for the rest of the run.
  void SetTimeScale(double scale) {
    if (!std::isfinite(scale)) return;
    timeScale_ = scale < 0 ? 0 : scale;
  }
  double fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(double step) { fixedDeltaTime_ = std::isfinite(step) && step > 0 ? step : fixedDeltaTime_; }
  int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  // --- objects
  Object* CreateObject(std::string name, Object* parent = nullptr);
  // Marks the object, its children and components destroyed at once
  // (OnDisable, OnDestroy); memory is freed at the end of the frame.
  void Destroy(Object* object);
  void Destroy(Component* component);
  void DontDestroyOnLoad(Object* object);
  const std::vector<Object*>& roots() const { return roots_; }
  // Every live object in scene order (depth first).
  void ForEachObject(const std::function<void(Object&)>& fn) const;
  size_t objectCount() const { return liveObjects_; }

  // Activates a freshly built tree (creation and enable hooks), e.g. after a
  // template was instantiated or a scene was built inactive.
  void Awaken(Object* root);
  // While held, new objects wait for Awaken before their hooks run.
  class ConstructionScope {
   public:
    ConstructionScope() { ++World::Get().constructing_; }
    ~ConstructionScope() { --World::Get().constructing_; }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
  };

  // --- application
  void SendFocus(bool focused);
  void SendPause(bool paused);
  void SendQuit();

  // --- scenes (see scene.h)
  SceneLoader& scenes() { return *scenes_; }
  int currentSceneId() const { return currentSceneId_; }

  // Runs a callable, logging an exception as an error with the context text.
  static bool Guard(const char* context, const std::function<void()>& fn);

  // --- routines
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  bool RoutineRunning(uint64_t id) const;
  void StopRoutine(uint64_t id);
  void StopRoutines(Component* owner);
  size_t routineCount() const { return routines_.size(); }

  // The objects whose watched transform moved since it was last taken
  // (Transform::Watch), in the order they moved; `out` receives the list and
  // the world keeps out's old storage, emptied.
  void TakeMovedObjects(std::vector<Handle<Object>>& out) {
    out.swap(moved_);
    moved_.clear();
  }
  // The watched objects whose layer changed since they were last taken, in
  // the order of the changes (an object may be listed more than once).
  void TakeRelayeredObjects(std::vector<Handle<Object>>& out) {
    out.swap(relayered_);
    relayered_.clear();
  }
  bool anyRelayered() const { return !relayered_.empty(); }

  // Internal: slot lookup for handles.
  Entity* Resolve(uint32_t index, uint32_t generation) const;

  ~World();

 private:
  friend class Object;
  friend class Transform;
  friend class Component;
  friend class SceneLoader;
  World();

  struct Slot {
    Entity* entity = nullptr;
    uint32_t generation = 1;
  };
  struct RoutineState {
    uint64_t id = 0;
    Handle<Component> owner;
    Component* ownerRaw = nullptr;
    Routine::Handle coro;
    WaitKind kind = WaitKind::NextFrame;
    int64_t frame = 0;
    double until = 0;
    std::function<bool()> condition;
    uint64_t waitFor = 0;
    bool stopped = false;
    bool running = false;  // inside resume
  };
  enum List { kUpdateList = 0, kLateList = 1, kFixedList = 2 };

  void Register(Entity* e);
  void Unregister(Entity* e);
  void PlaceObject(Object* o, Object* parent);
  void OnComponentAttached(Component* c);
  // Enable/disable transitions of one component (effective state).
  void RefreshComponent(Component* c);
  void ComponentBecameLive(Component* c);
  void ComponentBecameIdle(Component* c);
  void AddToFrameLists(Component* c);
  void AddToList(Component* c, List list);
  void RemoveFromList(Component* c, List list);
  void CompactLists();
  void ObjectActivityChanged(Object* o);
  void DestroyTree(Object* o);
  void DestroyComponentNow(Component* c);
  void FreePending();
  void RunStarts();
  void RunList(List list, const char* hook);
  void RunRoutines(bool endOfFrame);
  void ResumeRoutine(RoutineState& r);
  void ScheduleWait(RoutineState& r);
  void RemoveFinishedRoutines();
  void StopRoutines(Component* owner, uint64_t startedBefore);
  void CallHook(Component* c, const char* hook, void (Component::*fn)());
  void ForEachLiveComponent(const char* context, const std::function<void(Component&)>& fn);

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<std::unique_ptr<Object>> objects_;  // owned, index-stable until freed
  std::vector<Object*> roots_;
  std::vector<Object*> pendingFreeObjects_;
  std::vector<Component*> pendingFreeComponents_;
  std::vector<Component*> lists_[3];
  bool listsDirty_ = false;
  std::vector<Handle<Component>> startQueue_;
  std::vector<Handle<Object>> moved_;
  std::vector<Handle<Object>> relayered_;
  std::vector<std::unique_ptr<RoutineState>> routines_;
  uint64_t nextRoutineId_ = 1;
  size_t liveObjects_ = 0;
  int constructing_ = 0;
  int currentSceneId_ = 1;
  bool inEndOfFrame_ = false;

  double time_ = 0, deltaTime_ = 0, realTime_ = 0, realDelta_ = 0, timeScale_ = 1;
  double fixedDeltaTime_ = 0.02, fixedAccumulator_ = 0;
  bool inFixedStep_ = false;
  int64_t frameCount_ = 0;

  std::unique_ptr<SceneLoader> scenes_;
};

// Static view of the world's clock, as game code reads it.
struct Time {
  static double time() { return World::Get().time(); }
  static double deltaTime() { return World::Get().deltaTime(); }
  static double unscaledTime() { return World::Get().unscaledTime(); }
  static double unscaledDeltaTime() { return World::Get().unscaledDeltaTime(); }
  static double realtimeSinceStartup() { return World::Get().realtimeSinceStartup(); }
  static double timeScale() { return World::Get().timeScale(); }
  static void SetTimeScale(double s) { World::Get().SetTimeScale(s); }
  static double fixedDeltaTime() { return World::Get().fixedDeltaTime(); }
  static int64_t frameCount() { return World::Get().frameCount(); }
};

}  // namespace engine
