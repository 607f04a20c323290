#include "framework/time/pause_game_manager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/world.h"
#include "framework/core/logger.h"

namespace {
std::unique_ptr<PauseGameManager>& InstanceSlot() {
  static std::unique_ptr<PauseGameManager> p;
  return p;
}
}  // namespace

PauseGameManager& PauseGameManager::Instance() {
  auto& p = InstanceSlot();
  if (!p) p = std::make_unique<PauseGameManager>();
  return *p;
}

void PauseGameManager::Reset() { InstanceSlot().reset(); }

void PauseGameManager::PauseGame() {
  ++m_PauseCount;
  if (m_PauseCount >= 1) engine::Time::SetTimeScale(0);
}

void PauseGameManager::ResumeGame() {
  --m_PauseCount;
  if (m_PauseCount > 0) return;
  engine::Time::SetTimeScale(1);
  if (m_PauseCount < 0) m_PauseCount = 0;
}

double TimeUtility::TimeScale() { return engine::Time::timeScale(); }

double TimeUtility::InitialFixedTimeStep() {
  if (m_InitialFixedTimeStep <= 0) m_InitialFixedTimeStep = engine::World::Get().fixedDeltaTime();
  return m_InitialFixedTimeStep;
}

void TimeUtility::SetTimeScale(double value) {
  const double scale = ClampTimeScale(value);
  const double step = InitialFixedTimeStep();
  engine::Time::SetTimeScale(scale);
  engine::World::Get().SetFixedDeltaTime(step * scale);
}

double TimeUtility::ClampTimeScale(double t) {
  if (t >= m_MinTimeScale && t <= m_MaxTimeScale) return t;
  LogSystem::Logger::LogWarning("TimeScale out of range, supported range is " + std::to_string(m_MinTimeScale) +
                                " to " + std::to_string(m_MaxTimeScale));
  return std::clamp(t, m_MinTimeScale, m_MaxTimeScale);
}

double TimeUtility::AdjustedTimeScale() {
  return 1.0 / (TimeScale() * (0.02 / engine::World::Get().fixedDeltaTime()));
}

void TimeUtility::FadeTimeScale(double target, double fadeSpeed) {
  if (TimeScale() == target) return;
  target = ClampTimeScale(target);
  const double f = std::min(1.0, engine::Time::deltaTime() * 60.0 * fadeSpeed);
  const double current = TimeScale();
  const double next = current + (target - current) * f;
  SetTimeScale(std::abs(next - target) <= 0.01 ? target : next);
}

void TimeUtility::SetPaused(bool paused) {
  if (paused == m_Paused) return;
  if (paused) {
    m_Paused = true;
    m_TimeScaleOnPause = TimeScale();
    engine::Time::SetTimeScale(0);
  } else {
    m_Paused = false;
    engine::Time::SetTimeScale(m_TimeScaleOnPause);
    m_TimeScaleOnPause = 1.0;
  }
}

void TimeUtility::Reset() {
  m_MinTimeScale = 0.1;
  m_MaxTimeScale = 1.0;
  m_Paused = false;
  m_TimeScaleOnPause = 1.0;
  m_InitialFixedTimeStep = 0;
}
