/*
 * Two independent ways of stopping and scaling game time write the same engine time scale: a
 * counter of nested pauses, and a utility that clamps, fades and pauses. Neither reads the other's
 * state, so the last write decides the speed.
 */
#include "framework/time/pause_game_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/context.h"
#include "engine/world.h"
#include "engine/logger.h"

PauseGameManager& PauseGameManager::Instance() { return engine::Slot<PauseGameManager>(); }

void PauseGameManager::PauseGame() {
  ++m_PauseCount;
  if (m_PauseCount >= 1) engine::Time::SetTimeScale(0);
}

void PauseGameManager::ResumeGame() {
  --m_PauseCount;
  if (m_PauseCount > 0) return;
  engine::Time::SetTimeScale(1);
  // A resume without a matching pause would leave -1, and the next pause would then only reach 0
  // and not stop time.
  if (m_PauseCount < 0) m_PauseCount = 0;
}

TimeUtility& TimeUtility::Instance() { return engine::Slot<TimeUtility>(); }

double TimeUtility::TimeScale() { return engine::Time::timeScale(); }

double TimeUtility::InitialFixedTimeStep() {
  TimeUtility& u = Instance();
  if (u.m_InitialFixedTimeStep <= 0) u.m_InitialFixedTimeStep = engine::World::Get().fixedDeltaTime();
  return u.m_InitialFixedTimeStep;
}

void TimeUtility::SetTimeScale(double value) {
  const double scale = ClampTimeScale(value);
  // Derived from the step at scale 1, so repeated calls do not compound: with 0.02, scale 0.5
  // gives 0.01 every time. It must be read before the step is overwritten below.
  const double step = InitialFixedTimeStep();
  engine::Time::SetTimeScale(scale);
  engine::World::Get().SetFixedDeltaTime(step * scale);
}

double TimeUtility::ClampTimeScale(double t) {
  const TimeUtility& u = Instance();
  if (t >= u.m_MinTimeScale && t <= u.m_MaxTimeScale) return t;
  LogSystem::Logger::LogWarning("TimeScale out of range, supported range is " + std::to_string(u.m_MinTimeScale) +
                                " to " + std::to_string(u.m_MaxTimeScale));
  return std::clamp(t, u.m_MinTimeScale, u.m_MaxTimeScale);
}

double TimeUtility::AdjustedTimeScale() {
  return 1.0 / (TimeScale() * (0.02 / engine::World::Get().fixedDeltaTime()));
}

void TimeUtility::FadeTimeScale(double target, double fadeSpeed) {
  if (TimeScale() == target) return;
  target = ClampTimeScale(target);
  // Capped at 1 so a long frame cannot overshoot. At 1/60 s and speed 0.1 the factor is 0.1, so a
  // fade from 1.0 to 0.5 first gives 0.95.
  const double f = std::min(1.0, engine::Time::deltaTime() * 60.0 * fadeSpeed);
  const double current = TimeScale();
  const double next = current + (target - current) * f;
  SetTimeScale(std::abs(next - target) <= 0.01 ? target : next);
}

void TimeUtility::SetPaused(bool paused) {
  TimeUtility& u = Instance();
  if (paused == u.m_Paused) return;
  if (paused) {
    u.m_Paused = true;
    u.m_TimeScaleOnPause = TimeScale();
    // Written directly, because SetTimeScale would raise 0 to the minimum scale.
    engine::Time::SetTimeScale(0);
  } else {
    u.m_Paused = false;
    engine::Time::SetTimeScale(u.m_TimeScaleOnPause);
    u.m_TimeScaleOnPause = 1.0;
  }
}
