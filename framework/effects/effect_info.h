#pragma once
// One row of table `effectConfig`, read by row id (the effect id as decimal text).
//
// The columns `relyon` and `loop` land crossed: `m_IsLoop` comes from
// `relyon` and `m_IsRelyOn` from `loop`. The rows are authored against this
// reading, so it stays. `delay` and `time` are read as integers: a fractional
// cell does not parse and reads -1.
#include <string>

#include <glm/vec3.hpp>

class EffectInfo {
 public:
  EffectInfo() = default;
  explicit EffectInfo(int id) { LoadEffectByID(id); }
  // Reloads the row; always true.
  bool LoadEffectByID(int id);

  int m_ID = 0;
  int m_effectID = 0;
  std::string m_effectpath;
  std::string m_effectName;
  float m_delayTime = 0;
  bool m_IsLoop = false;
  int m_PosType = 0;
  glm::vec3 m_position{0, 0, 0};
  int m_rotateType = 0;
  glm::vec3 m_rotation{0, 0, 0};
  float m_playTime = 0;
  bool m_IsRelyOn = false;
  std::string m_effectVoice;
};
