#pragma once
// The canvas hit-point bar "hpProgress": a filled image with the text
// "hp/max" ("hpProgressText") and a shine ("ef_xuetiao_guang") at the filled
// end while the bar is below 0.8. It reports the player's death, the
// hit-point percent of the objectives and the older tutorial's codes 21
// (every report) and 43 (below 85 %).
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"

#include <glm/vec3.hpp>

class FireButtonPress;
class PlayerData;
namespace engine::canvas {
class Image;
class Text;
}  // namespace engine::canvas

class HPProgressUpdate : public engine::Component {
 public:
  static constexpr float kShineBelow = 0.8f;
  static constexpr float kGuideBelowPercent = 85;

  engine::Handle<PlayerData> m_playerData;
  engine::Handle<engine::canvas::Text> m_progressText;
  engine::Handle<FireButtonPress> m_fireButtonScript;
  float m_maxHP = 0;
  float m_curHp = 0;
  engine::Handle<engine::canvas::Image> m_hpImage;
  engine::Handle<engine::Object> m_ProgressEffect;
  glm::vec3 m_effecfPosition{0};

  void Awake() override;
  void Start() override;

  // One hit-point report.
  void UpdateProgress(float hp);
  void SetPlayerHp();
  void Resurgence();
  // The player's hit points in percent of the maximum (100 before the bar knows one).
  virtual float GetHpPercent() const;

 private:
  engine::Subscriptions m_subscriptions;
};
