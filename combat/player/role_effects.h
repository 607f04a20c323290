#pragma once
// Feedback on the player: the full-screen hurt overlay, which flashes on each
// hit and pulses while health is low, and the per-kind effects shown on the
// player (revive, victory, the kill-camera streak).
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "framework/data/game_define.h"

namespace engine::canvas {
class Image;
}
class HPProgressUpdate;

// On the overlay image. Each physics step: at or above kLowHp percent and
// without a running flash the overlay is invisible; otherwise it fades out
// from opaque and in again, kFadeTime per fade.
class PlayerHurtEffect : public engine::Component {
 public:
  static constexpr float kLowHp = 30;
  static constexpr float kFadeTime = 0.25f;
  static constexpr double kFlashTime = 0.5;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  // A hit: starts the flash unless one runs.
  void ShowEffectSingle();
  void cancelShowEffect() { m_isShowEffect = false; }

  float updateTime = 0;
  bool m_isShow = false;
  bool m_isShowEffect = false;
  double m_flashEnds = 0;  // game time at which the running flash ends
  engine::Handle<engine::canvas::Image> m_sprite;
  engine::Handle<HPProgressUpdate> m_progressScript;

 private:
  // The player's health in percent: the health bar's when there is one.
  float HpPercent() const;
  void showHurtEffect(float dt);
  void SetAlpha(float a);
  float Alpha() const;
  engine::Subscriptions m_subscriptions;
};

// Shows one kind of effect on the player on ROLEEFFECT of its kind; the
// kill-camera streak (E_BulletLine) makes every instance blink until
// ROLEEFFECTCLOSE E_BulletLine. Fields "m_EffectPrefeb" (template path) and
// "m_curEffctType".
class EffectOnRole : public engine::Component {
 public:
  using EffectType = GameDefine::E_EffectType;

  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void RoleEffect(EffectType t);
  void RoleEffectClose(EffectType t);
  void AlphUpdate();

  std::string m_EffectPrefeb;
  EffectType m_curEffctType = EffectType::E_Cure;
  glm::vec3 m_orgPosition{0, 0, 0};
  engine::Handle<engine::Object> m_effect;

 private:
  engine::Subscriptions m_subscriptions;
  bool m_blinking = false;
};
