/*
 * Turns an enemy hit into one of five direction marks and runs the timed revive effect.
 * PlayerHitTips finds the camera and the marks by name in Start, then on ENEMYHITPLAYER measures
 * where the enemy lies relative to the view and calls showHitEffect on one mark. That mark counts
 * frame time in its own Update and hides itself through alpha, leaving its object active.
 */
#include "combat/player/hit_feedback.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/canvas_ui.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"

namespace {
void SetAlpha(engine::Component& c, float alpha) {
  if (auto* image = c.GetComponent<engine::canvas::Image>()) image->color = {1, 1, 1, alpha};
}

engine::Handle<PlayerHitEffect> MarkNamed(const char* name) {
  engine::Object* o = engine::Object::FindByName(name);
  return engine::Handle<PlayerHitEffect>(o ? o->GetComponent<PlayerHitEffect>() : nullptr);
}
}  // namespace

void PlayerHitEffect::showHitEffect() {
  SetAlpha(*this, 1);
  // Restarting the count gives a mark that is already showing another full display time.
  timeCount = 0;
  isCDTime = true;
}

void PlayerHitEffect::hideEffect() {
  isCDTime = false;
  SetAlpha(*this, 0);
}

void PlayerHitEffect::Update() {
  if (!isCDTime) return;
  timeCount += static_cast<float>(engine::World::Get().deltaTime());
  if (timeCount > kShowTime) hideEffect();
}

void PlayerHitTips::Start() {
  cameraTrans = engine::Handle<engine::Object>(engine::Object::FindByName("Main Camera"));
  leftOneEffect = MarkNamed("leftOneTips");
  leftTwoEffect = MarkNamed("leftTwoTips");
  middleEffect = MarkNamed("middleTips");
  rightOneEffect = MarkNamed("rightOneTips");
  rightTwoEffect = MarkNamed("rightTwoTips");
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::ENEMYHITPLAYER, this, &PlayerHitTips::EnemyHitPlayerEvent);
}

void PlayerHitTips::EnemyHitPlayerEvent(engine::Handle<engine::Object> enemy) {
  engine::Object* camera = cameraTrans.get();
  engine::Object* attacker = enemy.get();
  if (!camera || !attacker) return;
  const glm::vec3 eye = camera->transform().position();
  const glm::vec3 ahead = eye + camera->transform().forward() * 200.0f;
  const glm::vec3 toEnemy = eye - attacker->transform().position();
  // Normalizing a zero vector would give NaN, which fails each comparison below and would pick
  // rightTwoEffect.
  if (glm::length(toEnemy) <= 0) return;
  const glm::vec3 a = glm::normalize(eye - ahead);
  const glm::vec3 b = glm::normalize(toEnemy);
  // Both vectors are reversed, which cancels out in the cross product, and the 200 units vanish in
  // normalize. With view and enemy level, s is the sine of the enemy's angle: looking along +z, an
  // enemy at +x gives 1 and rightTwoEffect, one 30 degrees to that side gives 0.5 and
  // rightOneEffect. One straight behind gives 0 and the middle mark, just like one straight ahead.
  const float s = glm::cross(a, b).y;
  const engine::Handle<PlayerHitEffect>& mark = s < -0.7f   ? leftTwoEffect
                                                : s < -0.3f ? leftOneEffect
                                                : s < 0.3f  ? middleEffect
                                                : s < 0.7f  ? rightOneEffect
                                                            : rightTwoEffect;
  if (PlayerHitEffect* m = mark.get()) m->showHitEffect();
}

void RebornEffect::Awake() {
  // Multiplying on the right turns the object about its own x axis, on top of the rotation it was
  // given. In OnEnable this would add another quarter turn at each showing.
  transform().SetLocalRotation(transform().localRotation() * glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
  m_effecttime = 3.0f;
  TimerUtil::In(3.0, TimerUtil::Callback(EventOwner(this), "DestoryInTime", [this] { DestoryInTime(); }));
}

void RebornEffect::OnEnable() {
  object()->SetActive(true);
  TimerUtil::In(m_effecttime, TimerUtil::Callback(EventOwner(this), "DestoryInTime", [this] { DestoryInTime(); }));
}

void RebornEffect::DestoryInTime() { object()->SetActive(false); }
