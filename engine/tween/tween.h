#pragma once
// Tweens: values moved from where they are to a target over a duration,
// eased, on game time (or real time), advanced once per frame in the update
// phase. A tween starts on the next frame; its start value is taken when its
// delay has passed (inside a sequence: when the sequence reaches it).
//
//   auto t = tween::Move(obj->transform(), {0, 5, 0}, 1.0f);
//   t->SetEase(tween::Ease::OutQuad).OnComplete([] { ... });
//   auto up = tween::LocalMoveY(child, 1, 0.2f);
//   up->SetRelative();
//   tween::NewSequence()->Append(up).AppendCallback([] { ... });
//
// Relative tweens add their change to whatever the value is at each frame,
// so several of them (or a moving parent) combine. A tween whose target
// object or component is destroyed dies with it.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/handle.h"
#include "engine/object.h"

namespace engine {
class Component;
namespace canvas {
class Image;
class Text;
}  // namespace canvas
namespace ui {
class GObject;
}  // namespace ui
}  // namespace engine

namespace engine::tween {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// The eased value of t in [0, 1] (t is clamped); 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);
// "OutQuad" and the like; none for an unknown name.
std::optional<Ease> EaseByName(std::string_view name);

class Sequence;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  Tween& SetEase(Ease ease) { ease_ = ease; return *this; }
  Tween& SetDelay(float seconds) { delay_ = seconds > 0 ? seconds : 0; return *this; }
  Tween& SetRelative(bool relative = true) { relative_ = relative; return *this; }
  // Real time instead of game time (keeps running while the game is paused).
  Tween& SetUpdate(bool realTime) { realTime_ = realTime; return *this; }
  // Plays the tween `loops` times (-1: for ever), each from its start.
  Tween& SetLoops(int loops) { loops_ = loops == 0 ? 1 : loops; return *this; }
  Tween& OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return *this; }
  // The key that Kill/Pause by target find it with.
  Tween& SetTarget(const void* target) { target_ = target; return *this; }

  void Pause() { playing_ = false; }
  void Play() { playing_ = true; }
  // Stops the tween; with `complete` it first jumps to its end (completion callback included).
  void Kill(bool complete = false);

  bool active() const { return !killed_ && !completed_; }
  bool playing() const { return playing_ && active(); }
  bool completed() const { return completed_; }
  float duration() const { return duration_; }
  float delay() const { return delay_; }
  float elapsed() const { return elapsed_; }
  const void* target() const { return target_; }
  bool realTime() const { return realTime_; }
  bool nested() const { return nested_; }

  // Moves to `time` seconds from the start (delay included); completes at the end.
  void GoTo(float time);
  // One frame of the manager.
  void Advance(float dt) { GoTo(elapsed_ + dt); }
  // Length with delay and loops; infinite for endless loops.
  float span() const;

 protected:
  Tween(float duration, const void* target, Handle<Entity> guard);
  // Takes the start value.
  virtual void Begin() {}
  // Applies the eased progress; `previous` is the progress applied last time (0 after Begin).
  virtual void Apply(float eased, float previous) = 0;
  // True while the target still exists.
  bool TargetAlive() const { return !guarded_ || guard_.get() != nullptr; }
  bool relative_ = false;

 private:
  friend class Sequence;
  Ease ease_ = Ease::OutQuad;
  float duration_;
  float delay_ = 0;
  float elapsed_ = 0;
  float applied_ = 0;
  int loops_ = 1;
  int loop_ = 0;
  bool realTime_ = false;
  bool playing_ = true;
  bool killed_ = false;
  bool completed_ = false;
  bool begun_ = false;
  bool nested_ = false;
  bool guarded_ = false;
  const void* target_ = nullptr;
  Handle<Entity> guard_;
  std::function<void()> onComplete_;
};
using TweenPtr = std::shared_ptr<Tween>;

// Tweens on a time line: Append places after everything so far, Join beside
// the last appended one, Insert at a time.
class Sequence final : public Tween {
 public:
  Sequence();
  Sequence& Append(const TweenPtr& t);
  Sequence& Join(const TweenPtr& t);
  Sequence& Insert(float at, const TweenPtr& t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);

 protected:
  void Begin() override;
  void Apply(float eased, float previous) override;

 private:
  struct Item {
    float start;
    TweenPtr tween;
    std::function<void()> callback;
    bool called = false;
  };
  void Place(float at, const TweenPtr& t);
  std::vector<Item> items_;
  float lastStart_ = 0;
  float end_ = 0;
};
using SequencePtr = std::shared_ptr<Sequence>;

SequencePtr NewSequence();

// Transforms (target: the object).
TweenPtr Move(Transform& t, const glm::vec3& to, float duration);
TweenPtr LocalMove(Transform& t, const glm::vec3& to, float duration);
TweenPtr MoveY(Transform& t, float to, float duration);
TweenPtr LocalMoveY(Transform& t, float to, float duration);
TweenPtr Scale(Transform& t, const glm::vec3& to, float duration);
TweenPtr Scale(Transform& t, float to, float duration);
// To Euler angles (degrees); the shortest way round. Relative: turns by the angles.
TweenPtr Rotate(Transform& t, const glm::vec3& euler, float duration);
TweenPtr LocalRotate(Transform& t, const glm::vec3& euler, float duration);
// Through the points in turn along straight segments, at an even speed.
TweenPtr Path(Transform& t, std::vector<glm::vec3> points, float duration, bool local = false);
// Alpha of UI images, texts and toolkit objects (target: the component).
TweenPtr Fade(canvas::Image& image, float to, float duration);
TweenPtr Fade(canvas::Text& text, float to, float duration);
TweenPtr Fade(ui::GObject& object, float to, float duration);
// Any float through a getter and a setter (target: `target`, may be null).
TweenPtr Float(std::function<float()> get, std::function<void(float)> set, float to, float duration,
               const void* target = nullptr);
// A float from a value to a value, given to `set` (target: `target`).
TweenPtr FloatFrom(float from, float to, float duration, std::function<void(float)> set,
                   const void* target = nullptr);

// The tweens of the current context.
class Tweens {
 public:
  // Kill, pause or resume every running tween with this target; the count touched.
  static int Kill(const void* target, bool complete = false);
  static int Pause(const void* target);
  static int Play(const void* target);
  static int KillAll(bool complete = false);
  // Running (not nested) tweens, all or of one target.
  static int Count(const void* target = nullptr);
};

}  // namespace engine::tween
