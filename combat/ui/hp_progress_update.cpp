/*
 * Draws the player's hit points as a filled image, a text and a shine at the filled end. Awake
 * finds the scene objects and subscribes; Start then fetches the maximum, so a positive report
 * arriving before it draws "0/0" and an empty bar. UpdateProgress is the one place that stores a
 * report and redraws, while SetPlayerHp and GetHpPercent read back what it left in the image and
 * in m_curHp.
 */
#include "combat/ui/hp_progress_update.h"

#include <cmath>

#include "combat/player/player_data.h"
#include "combat/services/battle_services.h"
#include "combat/ui/battle_ui_manager.h"
#include "combat/ui/battle_widgets.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/hero_data.h"

namespace {
using R = GlobalEventRegistry;

// Cuts the fraction instead of rounding, so 99.9 shows as "99" and a living player with 0.5 of 500
// shows "0/500".
std::string Whole(float v) { return std::to_string(static_cast<long long>(std::trunc(v))); }
}  // namespace

void HPProgressUpdate::Awake() {
  m_hpImage = engine::Handle<engine::canvas::Image>(GetComponent<engine::canvas::Image>());
  if (engine::Object* text = engine::Object::FindByName("hpProgressText"))
    m_progressText = engine::Handle<engine::canvas::Text>(text->GetComponent<engine::canvas::Text>());
  if (engine::Object* fire = engine::Object::FindByName("fireButton"))
    m_fireButtonScript = engine::Handle<FireButtonPress>(fire->GetComponent<FireButtonPress>());
  if (engine::Object* shine = engine::Object::FindByName("ef_xuetiao_guang")) {
    m_ProgressEffect = engine::Handle<engine::Object>(shine);
    // The resting y and z are kept from here; UpdateProgress recomputes only x.
    m_effecfPosition = shine->transform().localPosition();
    shine->SetActive(false);
  }
  m_subscriptions += R::Subscribe(EventName::UPDATEPROGRESS, EventOwner(this), MethodTag("UpdateProgress"),
                                  [this](float hp) { UpdateProgress(hp); });
  m_subscriptions +=
      R::Subscribe(EventName::RESURGENCE, EventOwner(this), MethodTag("Resurgence"), [this] { Resurgence(); });
  m_subscriptions +=
      R::Subscribe(EventName::SETPLAYERHP, EventOwner(this), MethodTag("SetPlayerHp"), [this] { SetPlayerHp(); });
}

void HPProgressUpdate::Start() {
  m_playerData = R::Ask(EventName::GETPLAYERDATA);
  if (PlayerData* data = m_playerData.get())
    if (HeroData* hero = data->HeroData1()) m_maxHP = static_cast<float>(hero->GetHeroMaxHP());
  // Without player data there is no maximum to show, and no death to report.
  if (m_maxHP > 0) UpdateProgress(m_maxHP);
}

// With 300 of 500 the fill is 0.6, the text "300/500", and 60 % also sends code 43. With 420 of
// 500 code 43 is sent (84 %), but the shine stays off because 0.84 is not below 0.8.
void HPProgressUpdate::UpdateProgress(float hp) {
  R::Send(EventText::GUIDE_START, 21);
  m_curHp = hp;
  engine::canvas::Image* image = m_hpImage.get();
  engine::canvas::Text* text = m_progressText.get();
  if (hp <= 0 || m_maxHP <= 0) {
    if (text) text->text = "0/0";
    if (image) image->fillAmount = 0;
    // An unknown maximum also empties the bar, but only a report of zero or less counts as death.
    if (hp <= 0) {
      if (FireButtonPress* fire = m_fireButtonScript.get()) fire->GiveUpFireUI();
      R::Send(EventName::GAMEFAIL_ROLEDEAD);
    }
  } else {
    if (image) image->fillAmount = hp / m_maxHP;
    if (text) text->text = Whole(hp) + "/" + Whole(m_maxHP);
    if (hp / m_maxHP * 100 < kGuideBelowPercent) R::Send(EventText::GUIDE_START, 43);
  }
  engine::Object* shine = m_ProgressEffect.get();
  if (!shine || !image) return;
  const float fill = image->fillAmount;
  shine->SetActive(fill < kShineBelow);
  if (fill >= kShineBelow) return;
  // Along the bar to its filled end.
  const auto* bar = GetComponent<engine::canvas::RectTransform>();
  const float width = bar ? bar->sizeDelta.x : 0;
  const float x = bar ? bar->anchoredPosition.x : 0;
  // A bar 200 wide at x 10 with fill 0.6 puts the shine at 10 + 200 * 0.6 = 130.
  shine->transform().SetLocalPosition({x + width * fill, m_effecfPosition.y, m_effecfPosition.z});
}

void HPProgressUpdate::SetPlayerHp() {
  // The percent comes from the drawn fill and is truncated, so 0.597 is stored as 59.
  const engine::canvas::Image* image = m_hpImage.get();
  const float fill = image ? image->fillAmount : 0;
  if (auto* stats = combat::Services::Instance().statistics)
    stats->setHpPercent(static_cast<std::int32_t>(std::trunc(fill * 100)));
}

void HPProgressUpdate::Resurgence() {
  auto* hud = dynamic_cast<BattleUIManager*>(combat::Services::Instance().hud);
  if (hud && hud->m_hideMaskType > BattleUIManager::E_Arrive) hud->HideEventMask(true, BattleUIManager::E_commom);
}

float HPProgressUpdate::GetHpPercent() const {
  if (m_maxHP <= 0) return 100;
  return m_curHp / m_maxHP * 100;
}
