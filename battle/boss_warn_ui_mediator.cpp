/*
 * Plays the banner transition and arms one named hide timer, cleared before each arming and again
 * on hide, so showing the banner twice in a row leaves a single close pending.
 */
#include "battle/boss_warn_ui_mediator.h"

#include "framework/time/timer_util.h"
#include "ui_packages/BossWarnUI.h"

BossWarnUI::UI_BossWarnUI* BossWarnUIMediator::view() const {
  if (!m_view) m_view = dynamic_cast<BossWarnUI::UI_BossWarnUI*>(GUIMediator::view());
  return m_view;
}

void BossWarnUIMediator::OnShow() {
  if (auto* v = view(); v && v->m_t0) v->m_t0->Play();
  if (!data()) return;
  TimerUtil::CancelAll(kHideTimer);
  TimerUtil::In(data()->delay, TimerUtil::Callback(EventOwner(this), kHideTimer, [this] { HideSelf(); }));
}

void BossWarnUIMediator::OnHide() { TimerUtil::CancelAll(kHideTimer); }
