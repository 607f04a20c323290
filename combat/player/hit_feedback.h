#pragma once
// Hit feedback of the player: the five direction marks that tell from which
// side an enemy's shot came, one mark that fades out, and the revive effect.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"

// One direction mark (an image on the same object): shown at full alpha,
// hidden 2 s later.
class PlayerHitEffect : public engine::Component {
 public:
  static constexpr float kShowTime = 2.0f;
  void showHitEffect();
  void hideEffect();
  void Update() override;

  float timeCount = 0;
  bool isCDTime = false;
};

class PlayerHitTips : public engine::Component {
 public:
  void Start() override;
  void EnemyHitPlayerEvent(engine::Handle<engine::Object> enemy);

  engine::Handle<engine::Object> cameraTrans;
  engine::Handle<PlayerHitEffect> leftTwoEffect, leftOneEffect, middleEffect, rightOneEffect, rightTwoEffect;

 private:
  engine::Subscriptions m_subscriptions;
};

// Shown for m_effecttime seconds each time it is enabled.
class RebornEffect : public engine::Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void DestoryInTime();

  float m_effecttime = 3.0f;
};
