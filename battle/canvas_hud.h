#pragma once
// The HUD widgets of the older canvas battle layer, each working from its
// object's creation to its destruction: the level countdown, the combo
// window, the grenade and rocket warning, the off-screen enemy tips and the
// kill pictures. They listen to the HUD screen's events and feed the same
// statistics; some also send the older tutorial's start codes.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/tween/tween.h"
#include "framework/events/global_event_registry.h"

class EnemyModel;
namespace engine {
class Animator;
class AudioSource;
class ParticleSystem;
namespace canvas {
class Image;
class Text;
}  // namespace canvas
}  // namespace engine

// Registers the widgets of this file and of the scan, boss and board files by class name.
void RegisterCanvasBattleComponents();

// Unregisters on destruction whatever the component registered.
class CanvasWidget : public engine::Component {
 public:
  void OnDestroy() override;

 protected:
  template <class E, class F>
  void On(const E& event, const char* tag, F&& fn) {
    m_subscriptions += GlobalEventRegistry::Subscribe(event, EventOwner(this), MethodTag(tag), std::forward<F>(fn));
  }
  engine::Subscriptions m_subscriptions;
};

// The level countdown "m : ss" on its own text; hidden in the endless mode.
class PlayTimeCount : public CanvasWidget {
 public:
  int maxTime = 0, minute = 0, second = 0;
  double m_time = 0;
  bool m_timeOut = false;
  engine::Handle<engine::canvas::Text> timeText;
  bool m_running = false;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  std::string CountdownText() const;
  int CostTime() const { return maxTime - minute * 60 - second; }

 private:
  void Show();
};

// The combo of the canvas layer: a fixed 15 s window after each kill, drawn
// as a draining bar.
class CommboStatus : public CanvasWidget {
 public:
  static constexpr float kWindow = 15;
  static constexpr double kVoiceDelay = 0.25;
  static constexpr double kAnimationReset = 2;
  float m_audioRandom = 0.5f;
  bool m_isCommboTimeStart = false;
  float m_maxCommboTime = kWindow;
  float m_commboTime = kWindow;
  int m_headCount = 0;
  int m_commboCount = 0;
  engine::Handle<engine::canvas::Text> m_commboText;
  engine::Handle<engine::canvas::Image> m_commboProgress;
  engine::Handle<engine::canvas::Image> m_image;
  engine::Handle<engine::ParticleSystem> ef_kill_guanxiao;
  engine::Handle<engine::Animator> m_animator;
  std::vector<std::string> m_commbos{"combo_1", "combo_3", "combo_4"};

  void Awake() override;
  void FixedUpdate() override;
  void EnemyDeadShow(engine::Handle<EnemyModel> enemy, int head);
  void ShowCommbo(int count);

 private:
  void SetPicturesAlpha(float alpha);
};

// The warning picture of a landing grenade or an enemy rocket, fading over 5 s.
class WaringEffect : public CanvasWidget {
 public:
  float m_hitHideMaxTime = 5;
  std::string grenadeWarningImage = "battleUI/warning_grenade";
  std::string rpgWarningImage = "battleUI/warning_rpg";
  engine::Handle<engine::canvas::Image> m_image;

  void Awake() override;
  void Reflect(engine::Fields& f) override;
  void GrendAlert();
  void RpgAlert();

 private:
  void Warn(const std::string& picture);
  engine::tween::TweenPtr m_fade;
};

// Blinking tips at the left and right edges while live enemies stand off screen.
class EnemyLevelTips : public CanvasWidget {
 public:
  static constexpr std::int32_t kBust = 7;
  static constexpr double kCheckEvery = 0.1;
  static constexpr float kFallTime = 0.7f, kRiseTime = 0.3f;
  engine::Handle<engine::canvas::Image> m_leftTipsSprite, m_rightTipsSprite;
  std::vector<std::string> tipSprites{"battleUI/enemyTips", "battleUI/enemyTipsSpecial"};
  double updateTime = 0;
  bool m_isShow = false;
  float m_time = 0;

  void Awake() override;
  void Reflect(engine::Fields& f) override;
  void LateUpdate() override;
  // The blink's alpha after t seconds.
  static float BlinkAlpha(float t);

 private:
  double m_lastCheck = -1;
};

// The canvas kill sound.
class HitDeadEffect : public CanvasWidget {
 public:
  void Awake() override;
  void EnemyDeadShow2(engine::Handle<EnemyModel> enemy, int head, int count);
};

// The canvas head-shot and multi-kill pictures.
class HitHeadEffect : public CanvasWidget {
 public:
  std::map<std::string, std::string> m_imgs;  // picture key -> sprite
  engine::Handle<engine::canvas::Image> m_image, m_imageBg;

  void Awake() override;
  void EnemyDeadShow2(engine::Handle<EnemyModel> enemy, int head, int count);

 private:
  void Pop(engine::canvas::Image& image, const std::string& sprite);
};
