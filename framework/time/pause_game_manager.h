#pragma once
// Counted pause of game time: the first pause stops time (time scale 0) and
// only the resume of the last pause starts it again, always at scale 1.
// TimeUtility clamps, fades and pauses the time scale with a remembered value.
// Both belong to the current context.

class PauseGameManager {
 public:
  static PauseGameManager& Instance();
  void PauseGame();
  void ResumeGame();
  int pauseCount() const { return m_PauseCount; }

 private:
  int m_PauseCount = 0;
};

class TimeUtility {
 public:
  static TimeUtility& Instance();

  double m_MinTimeScale = 0.1;
  double m_MaxTimeScale = 1.0;

  static double TimeScale();
  // Clamped into [m_MinTimeScale, m_MaxTimeScale]; scales the physics step.
  static void SetTimeScale(double value);
  // Logs a warning when the value had to be clamped.
  static double ClampTimeScale(double t);
  static double AdjustedTimeScale();
  // One step of a fade towards the target; call once per frame.
  static void FadeTimeScale(double targetTimeScale, double fadeSpeed);
  static bool Paused() { return Instance().m_Paused; }
  static void SetPaused(bool paused);
  // The physics step that belongs to time scale 1 (taken at first use).
  static double InitialFixedTimeStep();

 private:
  bool m_Paused = false;
  double m_TimeScaleOnPause = 1.0;
  double m_InitialFixedTimeStep = 0;  // 0: not taken yet
};
