/*
 * Runs a scene load as a coroutine that polls the operation each frame, drives the caller's bar
 * callback and holds activation back until both progress and display time suffice. One clock, game
 * or real, is chosen at the start and used for measuring and for the later pauses. The two image
 * helpers look their object up by name on every call and do nothing when it is missing.
 */
#include "framework/loading/scene_load.h"

#include <algorithm>

#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/world.h"
#include "engine/logger.h"

namespace {

// A wait of game or real seconds.
struct Pause {
  bool realTime;
  double seconds;
  auto operator co_await() const {
    return realTime ? engine::WaitForRealSeconds{seconds}.operator co_await()
                    : engine::WaitForSeconds{seconds}.operator co_await();
  }
};

engine::canvas::RectTransform* BarImage(const std::string& name) {
  engine::Object* o = name.empty() ? nullptr : engine::Object::FindByName(name);
  return o ? o->GetComponent<engine::canvas::RectTransform>() : nullptr;
}

}  // namespace

// The settings are taken by value, so the coroutine keeps its own copy of the callbacks across
// suspensions.
engine::Routine LoadSceneBehindBar(SceneLoadBar load) {
  const bool real = load.realTime;
  auto now = [real] { return real ? engine::Time::realtimeSinceStartup() : engine::Time::time(); };
  const double start = now();
  auto op = engine::SceneManager::LoadSceneAsync(load.scene);
  if (load.started) load.started(op);
  load.place(0);
  op->SetAllowSceneActivation(false);
  for (;;) {
    if (load.alive && !load.alive()) co_return;
    if (op->failed()) {
      LogSystem::Logger::LogError("loading scene '" + load.scene + "' failed: " + op->error());
      if (load.failed) load.failed();
      co_return;
    }
    const double elapsed = now() - start;
    // The tiny tolerance stops a rounding error in the subtraction from costing another frame.
    if (op->progress() >= 0.9f && elapsed + 1e-9 >= load.minimum) break;
    const double progress = op->progress();
    // With minimum 2, elapsed 0.5 and progress 0.8, t is 0.25 and the bar stands at 0.2. A minimum
    // of 0 gives t = 1 and avoids the division.
    const double t = load.minimum > 0 ? std::clamp(elapsed / load.minimum, 0.0, 1.0) : 1.0;
    load.place(std::min(progress * t, progress));
    co_await engine::WaitEndOfFrame{};
  }
  co_await engine::WaitEndOfFrame{};
  load.place(1);
  co_await Pause{real, 0.1};
  op->SetAllowSceneActivation(true);
  if (!load.activated) co_return;
  co_await Pause{real, 0.1};
  if (!op->isDone() || op->failed()) {
    LogSystem::Logger::LogError("scene '" + load.scene + "' was not activated");
    if (load.failed) load.failed();
    co_return;
  }
  load.activated();
}

// Without the image, y and width keep the values the caller passed in.
void MeasureBarImage(const std::string& name, float& y, float& width) {
  if (auto* rect = BarImage(name)) {
    y = rect->anchoredPosition.y;
    width = rect->sizeDelta.x;
  }
}

void PlaceBarImage(const std::string& name, float width, float y, float value) {
  if (auto* rect = BarImage(name)) rect->anchoredPosition = {width * value, y};
}
