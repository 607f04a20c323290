/*
 * Changes values over time, stepped once per Update phase. A maker function creates a tween
 * through Start, which hands it to the context's TweenManager; the manager advances the playing
 * ones each frame. GoTo turns an absolute time into a loop number and an eased fraction, calls
 * Begin once when the delay is over, then Apply, where the concrete tween writes its value. A
 * Sequence is itself a tween whose Apply calls GoTo on its children, so the manager leaves nested
 * tweens alone.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/systems.h"
#include "engine/ui/gobject.h"
#include "engine/world.h"

namespace engine::tween {
namespace {

constexpr float kPi = 3.14159265358979f;

// Four parabolas, the later ones shifted and lifted so that neighbours meet at 1. The second spans
// 1/2.75 to 2/2.75: its lowest point, at 1.5/2.75, is 0.75, and at its end 7.5625 * (0.5/2.75)^2 +
// 0.75 = 1.
float OutBounce(float t) {
  const float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Eases a power curve in, out or in-out.
float Power(float t, int n, int kind) {
  switch (kind) {
    case 0: return std::pow(t, float(n));
    case 1: return 1 - std::pow(1 - t, float(n));
    // The two halves meet at 0.5. With n = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives
    // 1 - 0.25 / 2 = 0.875.
    default: return t < 0.5f ? std::pow(2.0f, float(n - 1)) * std::pow(t, float(n)) : 1 - std::pow(-2 * t + 2, float(n)) / 2;
  }
}

// The running tweens of one context.
class TweenManager {
 public:
  void Add(TweenPtr t) { tweens_.push_back(std::move(t)); }

  // Calls fn on the active top-level tweens of a target and returns how many there were. A null
  // target matches them all, which KillAll relies on and the per-target calls must rule out first.
  template <class Fn>
  int ForTarget(const void* target, Fn fn) {
    int n = 0;
    // fn may complete a tween, and its callback may start new ones, so the walk uses a copy that
    // Add cannot invalidate.
    auto list = tweens_;
    for (auto& t : list)
      if (t->active() && !t->nested() && (target == nullptr || t->target() == target)) {
        fn(*t);
        ++n;
      }
    return n;
  }

 private:
  void Update() {
    const float dt = static_cast<float>(World::Get().deltaTime());
    const float real = static_cast<float>(World::Get().unscaledDeltaTime());
    // Callbacks can add tweens while this runs. Those go into tweens_ and get their first step in
    // the next update; the copied pointers also keep the current ones alive.
    auto list = tweens_;
    for (auto& t : list)
      if (t->playing() && !t->nested()) t->Advance(t->realTime() ? real : dt);
    // A tween placed in a sequence was registered by Start like the rest; it is dropped here and
    // lives on through the sequence's items.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const TweenPtr& t) { return !t->active() || t->nested(); }),
                  tweens_.end());
  }
  std::vector<TweenPtr> tweens_;
  // Declared after tweens_, so it is destroyed first and the callback is unregistered before the
  // list goes away.
  FrameService service_{FramePhase::Update, system_order::kTweens, [this] { Update(); }};
};

template <class T, class... Args>
std::shared_ptr<T> Start(Args&&... args) {
  auto t = std::shared_ptr<T>(new T(std::forward<Args>(args)...));
  Slot<TweenManager>().Add(t);
  return t;
}

// A value read and written through callables.
template <class V>
class ValueTween final : public Tween {
 public:
  ValueTween(std::function<V()> get, std::function<void(const V&)> set, V to, float duration, const void* target,
             Handle<Entity> guard)
      : Tween(duration, target, guard), get_(std::move(get)), set_(std::move(set)), to_(to) {}

 protected:
  // Runs when the delay has passed, so the start is the value at that moment, not at creation.
  // From 2 to 10 the change is 8, and e = 0.25 writes 4.
  void Begin() override {
    from_ = get_();
    change_ = relative_ ? to_ : to_ - from_;
  }
  void Apply(float e, float previous) override {
    // A relative tween adds just the step since the last call to whatever the value is now, so
    // changes made by others survive. With to_ = 10, going from e = 0.25 to 0.5 adds 2.5.
    if (relative_) set_(get_() + change_ * (e - previous));
    else set_(from_ + change_ * e);
  }

 private:
  std::function<V()> get_;
  std::function<void(const V&)> set_;
  V to_, from_{}, change_{};
};

class RotateTween final : public Tween {
 public:
  RotateTween(Transform& t, const glm::vec3& euler, float duration, bool local)
      : Tween(duration, &t.object(), Handle<Entity>(&t.object())), t_(t), euler_(euler), local_(local) {}

 protected:
  void Begin() override {
    from_ = local_ ? t_.localRotation() : t_.rotation();
    to_ = Transform::FromEuler(euler_);
  }
  void Apply(float e, float previous) override {
    glm::quat q;
    if (relative_) {
      const float angle = glm::angle(to_);
      // A turn of almost zero has no meaningful axis, so a fixed unit axis stands in.
      const glm::vec3 axis = angle > 1e-6f ? glm::axis(to_) : glm::vec3(0, 1, 0);
      // Multiplying on the right applies the step about the object's own axes, on top of its
      // present rotation.
      q = (local_ ? t_.localRotation() : t_.rotation()) * glm::angleAxis(angle * (e - previous), axis);
    } else {
      // slerp takes the shorter way round, so an absolute turn from 0 to 270 degrees goes 90
      // degrees in the opposite direction.
      q = glm::slerp(from_, to_, e);
    }
    if (local_) t_.SetLocalRotation(q);
    else t_.SetRotation(q);
  }

 private:
  Transform& t_;
  glm::vec3 euler_;
  bool local_;
  glm::quat from_{1, 0, 0, 0}, to_{1, 0, 0, 0};
};

class PathTween final : public Tween {
 public:
  PathTween(Transform& t, std::vector<glm::vec3> points, float duration, bool local)
      : Tween(duration, &t.object(), Handle<Entity>(&t.object())), t_(t), points_(std::move(points)), local_(local) {}

 protected:
  // Puts the current position in front of the points and sums the distances. Relative points are
  // offsets from the start, not from the point before. Start (0,0,0) with points (3,0,0) and
  // (3,4,0) gives lengths 0, 3, 7.
  void Begin() override {
    const glm::vec3 start = local_ ? t_.localPosition() : t_.position();
    path_.assign(1, start);
    for (const auto& p : points_) path_.push_back(relative_ ? start + p : p);
    lengths_.assign(1, 0.0f);
    for (size_t i = 1; i < path_.size(); ++i) lengths_.push_back(lengths_.back() + glm::length(path_[i] - path_[i - 1]));
  }
  void Apply(float e, float) override {
    const float total = lengths_.back();
    // With no points, or all of them at the start, the total is 0; the last entry is used and the
    // segment search, which needs two entries, is skipped.
    glm::vec3 at = path_.back();
    if (total > 0) {
      // Eases that overshoot are held at the ends of the path.
      const float d = std::clamp(e, 0.0f, 1.0f) * total;
      // Finds the segment that contains distance d. With lengths 0, 3, 7 and e = 0.5, d is 3.5, so
      // i becomes 2, f = 0.5 / 4 = 0.125, and the position is (3, 0.5, 0).
      size_t i = 1;
      while (i + 1 < path_.size() && lengths_[i] < d) ++i;
      const float seg = lengths_[i] - lengths_[i - 1];
      // Repeated points make a segment of length 0; taking its end avoids dividing by zero.
      const float f = seg > 0 ? (d - lengths_[i - 1]) / seg : 1;
      at = path_[i - 1] + (path_[i] - path_[i - 1]) * f;
    }
    if (local_) t_.SetLocalPosition(at);
    else t_.SetPosition(at);
  }

 private:
  Transform& t_;
  std::vector<glm::vec3> points_, path_;
  std::vector<float> lengths_;
  bool local_;
};

using Vec3Get = std::function<glm::vec3()>;
using Vec3Set = std::function<void(const glm::vec3&)>;

// The tween's target is the object, not the Transform, so Tweens::Kill and the like must be given
// the object's address.
TweenPtr Vec3(Transform& t, Vec3Get get, Vec3Set set, const glm::vec3& to, float duration) {
  return Start<ValueTween<glm::vec3>>(std::move(get), std::move(set), to, duration, &t.object(),
                                      Handle<Entity>(&t.object()));
}

// The clamp keeps overshooting eases from writing an alpha outside 0 to 1.
TweenPtr Alpha(Entity* owner, std::function<float()> get, std::function<void(float)> set, float to, float duration) {
  return Start<ValueTween<float>>(std::move(get), [set](const float& a) { set(std::clamp(a, 0.0f, 1.0f)); }, to,
                                  duration, owner, Handle<Entity>(owner));
}

}  // namespace

// --- easing -------------------------------------------------------------------------------

float Evaluate(Ease ease, float t) {
  // Written as a negation so that NaN also gives 0. The exact ends matter for curves that miss
  // them: the InExpo formula would give 2^-10, about 0.001, at t = 0.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  // Back and Elastic curves leave the range 0 to 1 on the way: InBack at t = 0.5 is about -0.088.
  // Code that uses the result has to cope with that.
  const float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
  const float c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return Power(t, 2, 0);
    case Ease::OutQuad: return Power(t, 2, 1);
    case Ease::InOutQuad: return Power(t, 2, 2);
    case Ease::InCubic: return Power(t, 3, 0);
    case Ease::OutCubic: return Power(t, 3, 1);
    case Ease::InOutCubic: return Power(t, 3, 2);
    case Ease::InQuart: return Power(t, 4, 0);
    case Ease::OutQuart: return Power(t, 4, 1);
    case Ease::InOutQuart: return Power(t, 4, 2);
    case Ease::InQuint: return Power(t, 5, 0);
    case Ease::OutQuint: return Power(t, 5, 1);
    case Ease::InOutQuint: return Power(t, 5, 2);
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo: return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::InElastic: return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
    case Ease::OutElastic: return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    case Ease::InOutElastic:
      return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                      : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    // Each half is a scaled bounce, the first one mirrored. At t = 0.25, OutBounce(0.5) is
    // 0.765625, so the result is about 0.117.
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  return t;
}

std::optional<Ease> EaseByName(std::string_view name) {
  // The index of a name is cast straight to Ease, so this table must follow the order of the
  // enum's values, counted from 0. Matching is exact, including case.
  static constexpr std::string_view kNames[] = {
      "Linear",    "InQuad",    "OutQuad",    "InOutQuad",    "InCubic",  "OutCubic",  "InOutCubic", "InQuart",
      "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",     "InOutQuint", "InSine",  "OutSine",    "InOutSine",
      "InExpo",    "OutExpo",   "InOutExpo",  "InCirc",       "OutCirc",  "InOutCirc", "InBack",     "OutBack",
      "InOutBack", "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce", "InOutBounce"};
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (kNames[i] == name) return static_cast<Ease>(i);
  return std::nullopt;
}

// --- tween ---------------------------------------------------------------------------------

Tween::Tween(float duration, const void* target, Handle<Entity> guard)
    : duration_(std::isfinite(duration) && duration > 0 ? duration : 0),
      guarded_(guard.assigned()),
      target_(target),
      guard_(guard) {}

// Total time including the delay: delay 0.5, duration 2 and 3 loops give 6.5. A negative loop
// count means endless.
float Tween::span() const {
  if (loops_ < 0) return std::numeric_limits<float>::infinity();
  return delay_ + duration_ * float(loops_);
}

void Tween::Kill(bool complete) {
  if (!active()) return;
  // Jumping to the end writes the final value and runs the completion callback. An endless tween
  // has no end, so it stops where it is.
  if (complete && loops_ > 0) GoTo(span());
  killed_ = true;
}

// Takes an absolute time counted from before the delay, not a step. If the target is gone the
// tween is killed before Begin or Apply can touch it, and the completion callback does not run.
void Tween::GoTo(float time) {
  if (!active()) return;
  if (!TargetAlive()) {
    killed_ = true;
    return;
  }
  elapsed_ = std::max(0.0f, time);
  if (elapsed_ < delay_) return;
  if (!begun_) {
    begun_ = true;
    applied_ = 0;
    Begin();
  }
  const float local = elapsed_ - delay_;
  // The end is handled apart because the division below would give one loop too many there. With
  // duration 2 and 3 loops, local = 5 is loop 2 at p = 0.5, while local = 6 is pinned to loop 2 at
  // p = 1.
  const bool end = loops_ > 0 && local >= duration_ * float(loops_);
  int loop;
  float p;
  if (end) {
    loop = loops_ - 1;
    p = 1;
  } else {
    // The constructor turns a negative or non-finite duration into 0, and such a tween goes
    // straight to p = 1 instead of dividing by zero.
    loop = duration_ > 0 ? static_cast<int>(local / duration_) : 0;
    p = duration_ > 0 ? (local - float(loop) * duration_) / duration_ : 1;
  }
  while (loop_ < loop) {  // each finished loop ends, then starts over
    Apply(1, applied_);
    // Takes the whole change back so the next loop starts from the same base. With a change of 8
    // and applied_ at 0.75, the line above adds the last 2 and this one subtracts 8.
    if (relative_) Apply(0, 1);
    applied_ = 0;
    ++loop_;
  }
  const float e = Evaluate(ease_, p);
  Apply(e, applied_);
  applied_ = e;
  // Apply can run outside code, such as a setter or a sequence callback, that kills this tween; it
  // then does not count as completed.
  if (end && !killed_) {
    completed_ = true;
    if (onComplete_) World::Guard("tween completion", onComplete_);
  }
}

// --- sequence ------------------------------------------------------------------------------

Sequence::Sequence() : Tween(0, nullptr, {}) { SetEase(Ease::Linear); }

// Marking the child nested hands its timing over to this sequence. The end moves only if the child
// finishes later than what is already there, and duration_ follows it because GoTo works from
// duration_.
void Sequence::Place(float at, const TweenPtr& t) {
  if (!t) return;
  t->nested_ = true;
  t->playing_ = true;
  items_.push_back({at, t, nullptr});
  end_ = std::max(end_, at + t->span());
  duration_ = end_;
}

Sequence& Sequence::Append(const TweenPtr& t) {
  // Remembered for Join, which starts its tween together with the last appended one. Append 2
  // seconds, then Join 3: both start at 0, and the next Append starts at 3. Insert leaves this
  // mark alone.
  lastStart_ = end_;
  Place(end_, t);
  return *this;
}
Sequence& Sequence::Join(const TweenPtr& t) {
  Place(lastStart_, t);
  return *this;
}
Sequence& Sequence::Insert(float at, const TweenPtr& t) {
  Place(std::max(0.0f, at), t);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (seconds > 0) end_ += seconds;
  duration_ = end_;
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  // A callback takes no time: it sits at the current end, and a tween appended next starts at the
  // same moment.
  items_.push_back({end_, nullptr, std::move(fn)});
  return *this;
}

// Nothing to record here: a child reads its start value when its own time comes, so appended moves
// carry on from where the previous one left off.
void Sequence::Begin() {}

void Sequence::Apply(float eased, float) {
  // The constructor sets a linear ease, which makes this the time in seconds within the sequence.
  // Another ease would warp the timing of the children.
  const float local = eased * duration_;
  // Walks by index because a callback may append items and reallocate the vector.
  for (size_t i = 0; i < items_.size(); ++i) {
    // The small tolerance lets rounding errors pass, so an item starting right at the end is still
    // reached.
    if (local + 1e-6f < items_[i].start) continue;
    if (items_[i].tween) {
      // A large step may go past a child's span; GoTo then writes its final value and completes
      // it.
      items_[i].tween->GoTo(local - items_[i].start);
    } else if (!items_[i].called) {
      // Set before the call, so a callback that drives the sequence again does not run twice.
      items_[i].called = true;
      if (items_[i].callback) World::Guard("sequence callback", items_[i].callback);
    }
  }
}

// Registered at once, so fill it before the next update: while empty its duration is 0, and with a
// finite loop count its first GoTo completes it.
SequencePtr NewSequence() { return Start<Sequence>(); }

// --- makers --------------------------------------------------------------------------------

TweenPtr Move(Transform& t, const glm::vec3& to, float duration) {
  return Vec3(t, [&t] { return t.position(); }, [&t](const glm::vec3& v) { t.SetPosition(v); }, to, duration);
}
TweenPtr LocalMove(Transform& t, const glm::vec3& to, float duration) {
  return Vec3(t, [&t] { return t.localPosition(); }, [&t](const glm::vec3& v) { t.SetLocalPosition(v); }, to,
              duration);
}
// Reads the position afresh and replaces y alone, so another tween can move x and z at the same
// time.
TweenPtr MoveY(Transform& t, float to, float duration) {
  return Start<ValueTween<float>>([&t] { return t.position().y; },
                                  [&t](const float& y) {
                                    glm::vec3 p = t.position();
                                    p.y = y;
                                    t.SetPosition(p);
                                  },
                                  to, duration, &t.object(), Handle<Entity>(&t.object()));
}
TweenPtr LocalMoveY(Transform& t, float to, float duration) {
  return Start<ValueTween<float>>([&t] { return t.localPosition().y; },
                                  [&t](const float& y) {
                                    glm::vec3 p = t.localPosition();
                                    p.y = y;
                                    t.SetLocalPosition(p);
                                  },
                                  to, duration, &t.object(), Handle<Entity>(&t.object()));
}
TweenPtr Scale(Transform& t, const glm::vec3& to, float duration) {
  return Vec3(t, [&t] { return t.localScale(); }, [&t](const glm::vec3& v) { t.SetLocalScale(v); }, to, duration);
}
TweenPtr Scale(Transform& t, float to, float duration) { return Scale(t, glm::vec3(to), duration); }
TweenPtr Rotate(Transform& t, const glm::vec3& euler, float duration) {
  return Start<RotateTween>(t, euler, duration, false);
}
TweenPtr LocalRotate(Transform& t, const glm::vec3& euler, float duration) {
  return Start<RotateTween>(t, euler, duration, true);
}
TweenPtr Path(Transform& t, std::vector<glm::vec3> points, float duration, bool local) {
  auto p = Start<PathTween>(t, std::move(points), duration, local);
  // With a linear ease the speed along the path is constant, because PathTween measures by
  // distance.
  p->SetEase(Ease::Linear);
  return p;
}
template <class T>
TweenPtr FadeColor(T& element, float to, float duration) {
  return Alpha(&element, [&element] { return element.color.w; }, [&element](float a) { element.color.w = a; }, to,
               duration);
}
TweenPtr Fade(canvas::Image& image, float to, float duration) { return FadeColor(image, to, duration); }
TweenPtr Fade(canvas::Text& text, float to, float duration) { return FadeColor(text, to, duration); }
TweenPtr Fade(ui::GObject& object, float to, float duration) {
  return Alpha(&object, [&object] { return object.alpha(); }, [&object](float a) { object.SetAlpha(a); }, to,
               duration);
}
// No guard handle is passed, so no object's lifetime is watched: what the callables refer to must
// outlive the tween. The target serves as a key for the Tweens calls.
TweenPtr Float(std::function<float()> get, std::function<void(float)> set, float to, float duration,
               const void* target) {
  return Start<ValueTween<float>>(std::move(get), [set = std::move(set)](const float& v) { set(v); }, to, duration,
                                  target, Handle<Entity>());
}
TweenPtr FloatFrom(float from, float to, float duration, std::function<void(float)> set, const void* target) {
  // Both callables share this value, so the tween starts at from and a relative tween can read
  // back what was last written.
  auto value = std::make_shared<float>(from);
  return Float([value] { return *value; },
               [value, set = std::move(set)](float v) {
                 *value = v;
                 set(v);
               },
               to, duration, target);
}

// --- by target --------------------------------------------------------------------------------

int Tweens::Kill(const void* target, bool complete) {
  // ForTarget takes null to mean every tween, so without this check a null target would kill them
  // all.
  if (!target) return 0;
  return Slot<TweenManager>().ForTarget(target, [complete](Tween& t) { t.Kill(complete); });
}
int Tweens::Pause(const void* target) {
  if (!target) return 0;
  return Slot<TweenManager>().ForTarget(target, [](Tween& t) { t.Pause(); });
}
int Tweens::Play(const void* target) {
  if (!target) return 0;
  return Slot<TweenManager>().ForTarget(target, [](Tween& t) { t.Play(); });
}
int Tweens::KillAll(bool complete) {
  return Slot<TweenManager>().ForTarget(nullptr, [complete](Tween& t) { t.Kill(complete); });
}
// Unlike the calls above, null is let through and counts every active tween outside sequences.
int Tweens::Count(const void* target) {
  return Slot<TweenManager>().ForTarget(target, [](Tween&) {});
}

}  // namespace engine::tween
