/*
 * Gathers the endless score from kill events and hands it over when the component is destroyed.
 * Awake publishes the live instance and subscribes; from then on EventEnemyDead adds to the total
 * and SetScore replaces it.
 */
#include "battle/endless_calculation.h"

#include <algorithm>
#include <cmath>

#include "config/config_manager.h"
#include "enemies/enemy_model.h"
#include "engine/context.h"
#include "engine/live_instance.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/rank_manager.h"
#include "meta/vip_manage.h"

EndlessCalculation* EndlessCalculation::Instance() { return engine::LiveInstance<EndlessCalculation>::Get(); }

void EndlessCalculation::Awake() {
  engine::LiveInstance<EndlessCalculation>::Set(this);
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::ENEMYDEAD_SHOW2, EventOwner(this), MethodTag("EventEnemyDead"),
                                     [this](engine::Handle<EnemyModel> m, int head, int count) { EventEnemyDead(m, head, count); });
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::SETSCORE, EventOwner(this), MethodTag("SetScore"),
                                                    [this](int score) { SetScore(score); });
}

void EndlessCalculation::OnDestroy() {
  if (!engine::Context::HasCurrent()) return;
  engine::Context& context = engine::Context::Current();
  engine::LiveInstance<EndlessCalculation>::Clear(this);
  // The services are looked up, never made: a run that is ending has no ranking to feed.
  const VipManage* vip = context.Find<VipManage>();
  // The bonus goes in before the hand-over, and the cast then drops the fraction: 1005 becomes
  // 1105.5 and is passed on as 1105.
  if (vip && vip->GetIsBuyVip()) m_totalScore += m_totalScore * kVipBonus;
  if (RankManager* rank = context.Find<RankManager>()) rank->SetPlayerScore(static_cast<std::int32_t>(m_totalScore));
}

void EndlessCalculation::EventEnemyDead(engine::Handle<EnemyModel> model, std::int32_t head, std::int32_t count) {
  const EnemyModel* m = model.get();
  // A model that is already gone is looked up as "-1", so the combo part still counts.
  m_killScore = static_cast<float>(
      config::ConfigManager::GetCsvData("enemy").getIntById(m ? m->enemy_ID : std::string("-1"), "enemy_points"));
  float multiplier = 1.0f;
  if (head == 1) {
    multiplier = kHeadMultiplier;
    ++m_headCount;
  }
  m_comboMax = std::max(m_comboMax, count);
  // The multiplier applies to the enemy's points only. A head shot with combo 3 on an enemy worth
  // 15 gives 60 + 22.5 = 82.5; that value is sent for display, while the total grows by 82.
  const float points = static_cast<float>(count * kComboPoints) + m_killScore * multiplier;
  GlobalEventRegistry::Send(EventName::SCORE_SHOW, model, static_cast<int>(head), points);
  m_totalScore += std::trunc(points);
}
