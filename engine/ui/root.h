#pragma once
// The UI root (a persistent scene object "GRoot"), touch input, gestures and
// the toolkit's settings.
#include <map>
#include <string>

#include "engine/ui/gobject.h"

namespace engine::ui {

class Gesture {
 public:
  explicit Gesture(GObject* host);
  virtual ~Gesture() = default;
  GObject* host() const { return host_.get(); }
  bool enabled = true;
  virtual void OnTouchBegin(int /*touchId*/) {}
  virtual void OnTouchEnd(int /*touchId*/) {}
  virtual void Tick(double /*realDelta*/) {}

 private:
  Handle<GObject> host_;
};

// Begins after the touch was held `trigger` seconds (at the touch itself for
// trigger 0), repeats onAction every `interval` seconds unless `once`, and
// ends when the touch ends.
class LongPressGesture : public Gesture {
 public:
  explicit LongPressGesture(GObject* host) : Gesture(host) {}
  float trigger = 1.5f;
  float interval = 1.0f;
  bool once = false;
  EventListener onBegin, onAction, onEnd;
  bool active() const { return began_; }
  void OnTouchBegin(int touchId) override;
  void OnTouchEnd(int touchId) override;
  void Tick(double realDelta) override;

 private:
  void Fire(EventListener& l);
  bool down_ = false, began_ = false;
  double held_ = 0, sinceAction_ = 0;
  int touchId_ = -1;
};

struct UIConfig {
  std::string defaultFont;
  std::map<std::string, std::string> fonts;  // registered font names
  bool enhancedTextOutline = false;
  bool soundEnabled = false;
  std::string buttonSound;  // address or name of the click sound
  float buttonSoundVolumeScale = 1;
  bool addressedPackageResources = false;
};

class GRoot : public GComponent {
 public:
  // The root of the current context, created on first use; the settings too
  // belong to the context.
  static GRoot* inst();
  static bool exists();
  static UIConfig& config();

  // Root size (default 1280 x 720); relations follow it.
  void SetContentSize(float w, float h) { SetSize(w, h); }

  // --- touch input (root coordinates, y downwards)
  // Each frame the root also takes the fingers of the platform's touch list
  // (engine/pointer.h, screen pixels from the bottom left): a finger's down,
  // moves and up reach the objects under it as the calls below would; a finger
  // that went down and up between two frames is a tap.
  void TouchBegin(int touchId, float x, float y);
  void TouchMove(int touchId, float x, float y);
  void TouchEnd(int touchId, float x, float y);
  Vec2 touchPosition(int touchId = -1) const;
  // Root coordinates of a screen point (pixels, origin at the bottom left) and back.
  Vec2 FromScreen(Vec2 screen) const;
  Vec2 ToScreen(Vec2 root) const;
  // The topmost visible, touchable object under the point, or null.
  GObject* ObjectUnderPoint(Vec2 p, const GObject* exclude = nullptr) const;
  // The object being dragged, or null.
  GObject* dragTarget() const { return drag_.target.get(); }

  // Ends every playing transition now, running their completions (tests).
  void CompleteAllTransitions();
  size_t playingTransitions() const { return playing_.size(); }

  void Update() override;

  // Internal: bookkeeping for timed parts.
  void AddPlaying(Transition* t);
  void AddTween(GProgressBar* bar);
  void AddScrolling(GList* list);
  void BeginDrag(GObject* obj, int touchId);
  void EndDrag(GObject* obj);

 private:
  struct TouchState {
    Vec2 pos;
    Handle<GObject> target;
    bool down = false;
  };
  void PollFingers();
  std::map<int, TouchState> touches_;
  std::map<int, bool> fingers_;  // fingers of the touch list that began here
  int lastTouch_ = -1;
  std::vector<TransitionRef> playing_;
  std::vector<Handle<GProgressBar>> tweens_;
  std::vector<Handle<GList>> scrolling_;
  struct {
    Handle<GObject> target;
    int touchId = -1;
    Vec2 last;
  } drag_;
};

}  // namespace engine::ui
