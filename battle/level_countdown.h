#pragma once
// The level countdown shared by the HUD screen and the canvas countdown: one
// tick per second of game time, shown as "m : ss".
#include <string>

namespace battle {

// One second less: 1 : 00 becomes 0 : 59.
inline void CountdownTick(int& minute, int& second) {
  if (second != 0) {
    --second;
  } else {
    second = 59;
    --minute;
  }
}

// "m : ss" (3 min 5 s reads "3 : 05").
inline std::string CountdownText(int minute, int second) {
  return std::to_string(minute) + (second > 9 ? " : " : " : 0") + std::to_string(second);
}

// Whether the tick due at `last` + 1 s has come (at most one per frame, so a
// long frame is caught up one second per frame); moves `last` on when it has.
inline bool CountdownDue(double now, double& last) {
  if (now < last + 1) return false;
  last += 1;
  return true;
}

}  // namespace battle
