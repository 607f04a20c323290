/*
 * Fades a hurt overlay in and out and switches effect objects on the player on and off. A hit
 * event makes the overlay opaque, and each physics step then either hides it or advances its fade,
 * reading the image's own alpha to know where the cycle stands. Effects are created inactive in
 * Start and shown or hidden by role events, with a timer toggling them for the bullet line. A role
 * event that finds no created effect does nothing.
 */
#include "combat/player/role_effects.h"

#include <algorithm>

#include "combat/player/player_data.h"
#include "combat/services/battle_services.h"
#include "combat/ui/hp_progress_update.h"
#include "engine/canvas_ui.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"
#include "profile/hero_data.h"

// ---- hurt overlay -------------------------------------------------------------

void PlayerHurtEffect::Awake() {
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::PLAYER_HURT, this, &PlayerHurtEffect::ShowEffectSingle);
}

void PlayerHurtEffect::Start() {
  m_sprite = engine::Handle<engine::canvas::Image>(GetComponent<engine::canvas::Image>());
  // Without this object the handle stays empty and HpPercent works from the player data instead.
  if (engine::Object* bar = engine::Object::FindByName("hpProgress"))
    m_progressScript = engine::Handle<HPProgressUpdate>(bar->GetComponent<HPProgressUpdate>());
}

float PlayerHurtEffect::Alpha() const {
  const engine::canvas::Image* image = m_sprite.get();
  return image ? image->color.w : 0;
}

void PlayerHurtEffect::SetAlpha(float a) {
  if (engine::canvas::Image* image = m_sprite.get()) image->color = {1, 1, 1, a};
}

void PlayerHurtEffect::FixedUpdate() {
  // Expiry is tested before health, so a healthy player's overlay disappears in the same step the
  // flash ends.
  if (m_isShowEffect && engine::Time::time() >= m_flashEnds) cancelShowEffect();
  if (HpPercent() >= kLowHp && !m_isShowEffect) {
    SetAlpha(0);
    return;
  }
  showHurtEffect(static_cast<float>(engine::World::Get().deltaTime()));
}

float PlayerHurtEffect::HpPercent() const {
  if (const HPProgressUpdate* bar = m_progressScript.get()) return bar->GetHpPercent();
  // The battle screen's health bar is no scene object: the player's own data
  // says what it shows. Without either the health counts as full.
  const PlayerData* player = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA).get();
  const HeroData* hero = player ? player->HeroData1() : nullptr;
  // A maximum of zero would divide by zero below; 100 keeps the low-health pulse off.
  if (!hero || hero->GetHeroMaxHP() <= 0) return 100;
  return 100.0f * static_cast<float>(player->Hero_CurHP()) / static_cast<float>(hero->GetHeroMaxHP());
}

void PlayerHurtEffect::showHurtEffect(float dt) {
  const float a = Alpha();
  // The exact comparisons work because the clamp below ends each fade on exactly 0 or 1. From
  // opaque, a 0.05 s step gives t = 0.2 and alpha 0.8; once 0.25 s have added up alpha is 0, and
  // the next step starts fading in.
  if (a == 1) {
    updateTime = 0;
    m_isShow = false;
  } else if (a == 0) {
    updateTime = 0;
    m_isShow = true;
  }
  updateTime += dt;
  const float t = std::clamp(updateTime / kFadeTime, 0.0f, 1.0f);
  SetAlpha(m_isShow ? t : 1 - t);
}

void PlayerHurtEffect::ShowEffectSingle() {
  // Hits during a flash are dropped, so they neither restart the fade nor extend its end time.
  if (m_isShowEffect) return;
  m_isShowEffect = true;
  m_flashEnds = engine::Time::time() + kFlashTime;
  SetAlpha(1);
}

// ---- role effects -------------------------------------------------------------

void EffectOnRole::Reflect(engine::Fields& f) {
  f.Field("m_EffectPrefeb", m_EffectPrefeb);
  int type = static_cast<int>(m_curEffctType);
  f.Field("m_curEffctType", type);
  // The enum passes through an int, so it must be copied back for a changed field value to take
  // effect.
  m_curEffctType = static_cast<EffectType>(type);
}

void EffectOnRole::Awake() {
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::ROLEEFFECT, this, &EffectOnRole::RoleEffect);
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::ROLEEFFECTCLOSE, this, &EffectOnRole::RoleEffectClose);
}

void EffectOnRole::Start() {
  if (m_EffectPrefeb.empty() || !engine::Resources::Exists(m_EffectPrefeb)) return;
  PlayerData* player = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA).get();
  const glm::vec3 at = player ? player->transform().position() : transform().position();
  engine::Object* e = engine::Resources::Instantiate(m_EffectPrefeb, at, transform().rotation());
  if (!e) return;
  e->SetActive(false);
  e->SetParent(object(), true);
  if (m_curEffctType == EffectType::E_BulletLine) {
    m_orgPosition = {0, 0, 1};
    // Set after parenting, because a local position is relative to the parent.
    e->transform().SetLocalPosition(m_orgPosition);
  }
  m_effect = engine::Handle<engine::Object>(e);
}

void EffectOnRole::RoleEffect(EffectType t) {
  engine::Object* e = m_effect.get();
  if (!e) return;
  if (t == m_curEffctType) e->SetActive(true);
  // Not limited to the matching kind: an effect of another kind is also moved to its m_orgPosition
  // and blinks.
  if (t == EffectType::E_BulletLine) {
    e->transform().SetLocalPosition(m_orgPosition);
    // A second streak start would add a second flip per frame and stop the blinking.
    if (!m_blinking)
      TimerUtil::InSchedule(0, TimerUtil::Callback(EventOwner(this), "AlphUpdate", [this] { AlphUpdate(); }), 0.0001);
    m_blinking = true;
  }
}

void EffectOnRole::RoleEffectClose(EffectType t) {
  engine::Object* e = m_effect.get();
  if (!e) return;
  if (t == m_curEffctType) e->SetActive(false);
  if (t == EffectType::E_BulletLine) {
    // Blinking may have left an effect of another kind active, which the kind check above would
    // not hide.
    e->SetActive(false);
    TimerUtil::CancelAll("AlphUpdate");
    m_blinking = false;
  }
}

void EffectOnRole::AlphUpdate() {
  if (engine::Object* e = m_effect.get()) e->SetActive(!e->activeSelf());
}
