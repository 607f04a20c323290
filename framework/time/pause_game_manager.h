#pragma once
// Counted pause of game time: the first pause stops time (time scale 0) and
// only the resume of the last pause starts it again, always at scale 1.
// TimeUtility clamps, fades and pauses the time scale with a remembered value.

class PauseGameManager {
 public:
  static PauseGameManager& Instance();
  void PauseGame();
  void ResumeGame();
  int pauseCount() const { return m_PauseCount; }
  // Forgets the instance and its count (tests).
  static void Reset();

 private:
  int m_PauseCount = 0;
};

class TimeUtility {
 public:
  static inline double m_MinTimeScale = 0.1;
  static inline double m_MaxTimeScale = 1.0;

  static double TimeScale();
  // Clamped into [m_MinTimeScale, m_MaxTimeScale]; scales the physics step.
  static void SetTimeScale(double value);
  // Logs a warning when the value had to be clamped.
  static double ClampTimeScale(double t);
  static double AdjustedTimeScale();
  // One step of a fade towards the target; call once per frame.
  static void FadeTimeScale(double targetTimeScale, double fadeSpeed);
  static bool Paused() { return m_Paused; }
  static void SetPaused(bool paused);
  // The physics step that belongs to time scale 1 (taken at first use).
  static double InitialFixedTimeStep();
  // Start values again (tests).
  static void Reset();

 private:
  static inline bool m_Paused = false;
  static inline double m_TimeScaleOnPause = 1.0;
  static inline double m_InitialFixedTimeStep = 0;  // 0: not taken yet
};
