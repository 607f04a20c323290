/*
 * Shows the purchase pop-up and freezes game time while it is up. OnShow wires the buttons, takes
 * the time scale and fills in the counts; the ways out all reach RestoreTime. Closing by hand
 * restores time and then hides, which runs OnHide and restores again, so m_holdingTime makes the
 * second call do nothing. The same flag is what Selling reports.
 */
#include "battle/buy_item_pop_mediator.h"

#include <string>

#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/pause_game_manager.h"
#include "profile/player_data_manager.h"
#include "ui_packages/BuyItemPop.h"

namespace {
using R = GlobalEventRegistry;
}  // namespace

BuyItemPop::UI_BuyItemPop* BuyItemPopMediator::view() const {
  if (!m_view) m_view = dynamic_cast<BuyItemPop::UI_BuyItemPop*>(GUIMediator::view());
  return m_view;
}

Common::UI_Com_buyHP* BuyItemPopMediator::medicalWidget() const {
  return view() ? view()->m_buyItemCom->m_buyHPCom.get() : nullptr;
}

Common::UI_Com_buyAirbomb* BuyItemPopMediator::airBombWidget() const {
  return view() ? view()->m_buyItemCom->m_buyAirBombCom.get() : nullptr;
}

void BuyItemPopMediator::OnShow() {
  auto* v = view();
  if (!v) return;
  FitToDesign({medicalWidget(), airBombWidget()});
  // A second OnShow without a hide between keeps the existing subscription, so one change event
  // does not refresh the text twice.
  if (m_subscriptions.empty()) {
    m_subscriptions += R::Subscribe(EventName::PLAYERDATACHANGE, this, &BuyItemPopMediator::RefreshCurrency);
  }
  v->m_bgBtn->onClick.Set([this](engine::ui::EventContext&) { OnClickClose(); });
  SetBuyHandlers();
  if (data()) v->m_buyItemCom->m_c1->SetSelectedIndex(data()->mainIndex);
  StopTime();
  RefreshItemCount();
  RefreshCurrency();
}

void BuyItemPopMediator::OnHide() {
  if (!m_subscriptions.empty()) {
    m_subscriptions.Clear();
  }
  RestoreTime();
}

void BuyItemPopMediator::RefreshCurrency() {
  if (auto* v = view())
    v->m_diamondTxt->SetText("[color=#FFFFFF,#9DAAB0]" + std::to_string(PlayerDataManager::GetInstance().Diamonds()) +
                             "[/color]");
}

void BuyItemPopMediator::OnClickClose() {
  RestoreTime();
  HideSelf();
}

void BuyItemPopMediator::OnBought() {
  R::Send(EventName::PLAYERDATACHANGE);
  RefreshItemCount();
  RestoreTime();
  HideSelf();
}

// The guard matters when the pop-up is shown twice: a second pass would read the scale already set
// to 0 and store that as m_scaleBefore, leaving the game frozen after closing.
void BuyItemPopMediator::StopTime() {
  if (m_holdingTime) return;
  m_holdingTime = true;
  // Under a counted pause the counter gives time back itself.
  m_scaleBefore = PauseGameManager::Instance().pauseCount() > 0 ? 1.0 : engine::Time::timeScale();
  engine::Time::SetTimeScale(0);
}

void BuyItemPopMediator::RestoreTime() {
  if (!m_holdingTime) return;
  m_holdingTime = false;
  engine::Time::SetTimeScale(PauseGameManager::Instance().pauseCount() > 0 ? 0.0 : m_scaleBefore);
}
