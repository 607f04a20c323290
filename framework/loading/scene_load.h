#pragma once
// A scene switch behind a loading bar. The scene loads with its activation
// held back until the load reached 0.9 and a minimum display time passed;
// meanwhile the bar follows the load's progress scaled by the elapsed share
// of that time. Then, at the end of a frame, the bar reaches 1 and 0.1 s
// later the activation is allowed.
//
//   StartRoutine(LoadSceneBehindBar({.scene = "Menu", .minimum = 1,
//                                    .place = [this](double v) { PlaceBar(v); }}));
#include <functional>
#include <memory>
#include <string>

#include "engine/routine.h"
#include "engine/scene.h"

struct SceneLoadBar {
  std::string scene;
  // Minimum display time, seconds.
  double minimum = 0;
  // Measured and waited in real time (unaffected by the time scale), else game time.
  bool realTime = false;
  // Moves the bar to a fraction 0..1.
  std::function<void(double)> place;
  // Optional: told the load once it started.
  std::function<void(const std::shared_ptr<engine::AsyncOperation>&)> started;
  // Optional: checked each frame while loading; once false the routine ends quietly.
  std::function<bool()> alive;
  // Optional: runs after a failed load (or a failed activation) was logged.
  std::function<void()> failed;
  // Optional: with it, the scene must be active 0.1 s after the activation was
  // allowed (else that is a failure), and then this runs. Without it the
  // routine ends once the activation is allowed.
  std::function<void()> activated;
};

engine::Routine LoadSceneBehindBar(SceneLoadBar load);

// The moving image of a canvas loading bar, a RectTransform found by object
// name: Measure reads its height position and width (when it exists), Place
// puts it at (width × value, y).
void MeasureBarImage(const std::string& name, float& y, float& width);
void PlaceBarImage(const std::string& name, float width, float y, float value);
