#pragma once
// Debug overlays: small components beside a text of the UI toolkit that show
// the frame rate, a touch position, a progress value or tuning values.
// They are compiled only into development builds (kDevelopmentBuild) and
// even there act only while the application runs as a development build;
// in other builds their hooks do nothing and they are not registered.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "framework/core/development_build.h"

namespace engine::ui {
class GTextField;
}


// Compiled in and running as a development build.
bool DebugOverlaysEnabled();

// Registers the overlay classes by name, in development builds only.
void RegisterDebugOverlays();

// The texts the debug panel keeps by object name: its tuning texts, read by
// the overlays, and the game information they hand back.
class DebugPanelInfo {
 public:
  static DebugPanelInfo& Instance();
  // The tuning text kept under name, or the empty text.
  std::string GetEditorDefaultInfo(std::string_view name) const;
  void SetEditorDefaultInfo(std::string name, std::string text);
  void SetGameInfo(std::string name, std::string text);
  // The game information handed over under name, or the empty text.
  std::string GetGameInfo(std::string_view name) const;

 private:
  std::map<std::string, std::string, std::less<>> editor_, game_;
};

// The base: finds the text on its object.
class DebugOverlay : public engine::Component {
 protected:
  engine::ui::GTextField* label() const;
  void Show(std::string text) const;
  // The slider value of "Slider_1" to "Slider_6" for the first of those
  // numbers that this object's name contains; false when none applies.
  bool SliderValueForName(double& value) const;
};

class ShowFPS : public DebugOverlay {
 public:
  float f_UpdateInterval = 0.5f;
  // The build's debug switch; off unless given.
  std::function<bool()> isDebug;
  float fps() const { return fps_; }
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  bool Counting() const;
  int frames_ = 0;
  double lastInterval_ = 0;
  float fps_ = 0;
};

class ShowPoint : public DebugOverlay {
 public:
  void Start() override;
  void OnDestroy() override;
};

class ShowProgressText : public DebugOverlay {
 public:
  // Shows value times 100 as an integer.
  void SetProgressText(float value);
};

class ShowSliderValue : public DebugOverlay {
 public:
  void Start() override;
  void UpdateLabel(float value);
};

class ShowEditorValue : public DebugOverlay {
 public:
  void Start() override;
};

class ShowDebugValue : public DebugOverlay {
 public:
  float progressVal() const { return progress_; }
  float editorVal() const { return editor_; }
  void Start() override;
  void setProgressVal(float value);
  void setEditorVal(float value);
  // The same as setProgressVal.
  void UpdateLabel(float value);

 private:
  void Publish();
  float progress_ = 5.0f;
  float editor_ = 0;
};

// A piecewise linear curve of (time, value) keys, in ascending time; held
// at its end keys outside them.
struct LinearCurve {
  struct Key {
    float time, value;
  };
  std::vector<Key> keys;
  float Evaluate(float t) const;
};

class MoveSample : public DebugOverlay {
 public:
  LinearCurve curve;
  void Start() override;
  void Update() override;

 private:
  float startX_ = 0;
  bool started_ = false;
};
