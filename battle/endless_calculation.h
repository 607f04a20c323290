#pragma once
// The score of the endless mode for the older canvas layer: each kill is
// worth its combo x 20 plus the enemy's points (x 1.5 for a head shot). When
// the endless scene ends the total, with the VIP bonus of 10 %, goes to the
// weekly ranking.
#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"

class EnemyModel;

class EndlessCalculation : public engine::Component {
 public:
  static constexpr float kVipBonus = 0.1f;
  static constexpr float kHeadMultiplier = 1.5f;
  static constexpr std::int32_t kComboPoints = 20;

  // The one placed in the endless scene, or null.
  static EndlessCalculation* Instance();

  void Awake() override;
  void OnDestroy() override;

  void SetScore(std::int32_t score) { m_totalScore = static_cast<float>(score); }
  void EventEnemyDead(engine::Handle<EnemyModel> model, std::int32_t head, std::int32_t count);

  float TotalScore() const { return m_totalScore; }
  std::int32_t HeadCount() const { return m_headCount; }
  std::int32_t ComboMax() const { return m_comboMax; }

  float m_totalScore = 0;
  float m_killScore = 0;
  std::int32_t m_headCount = 0;
  std::int32_t m_comboMax = 0;

 private:
  engine::Subscriptions m_subscriptions;
};
