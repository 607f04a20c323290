/*
 * Shared behaviour of the screens that sell battle items: it wires the buy buttons, shows the
 * owned counts and turns a click into a purchase. Derived classes supply the widgets; a null one
 * is skipped.
 */
#include "battle/battle_item_shop.h"

#include <string>

#include "engine/ui/ui.h"
#include "meta/item_manager.h"
#include "ui_packages/Common.h"

namespace {
constexpr std::int32_t kMedicalKit = 403, kAirBomb = 901;
}  // namespace

void BattleItemShop::SetBuyHandlers() {
  if (auto* hp = medicalWidget())
    hp->m_medicalBuyBtn->onClick.Set([this](engine::ui::EventContext&) { OnClickBuyMedical(); });
  if (auto* bomb = airBombWidget())
    bomb->m_airBombBuyBtn->onClick.Set([this](engine::ui::EventContext&) { OnClickBuyAirBomb(); });
}

void BattleItemShop::RefreshItemCount() {
  auto& items = ItemManager::instance();
  if (auto* hp = medicalWidget()) hp->m_medicalCount->SetText(std::to_string(items.getItemNumById(kMedicalKit)));
  if (auto* bomb = airBombWidget()) bomb->m_airBombCount->SetText(std::to_string(items.getItemNumById(kAirBomb)));
}

void BattleItemShop::OnClickBuyMedical() { Buy(MedicalKitLot()); }
void BattleItemShop::OnClickBuyAirBomb() { Buy(AirBombLot()); }

void BattleItemShop::Buy(const BattleItemLot& lot) {
  // Selling is asked first: while it answers false, a click neither charges nor opens the diamond
  // page.
  if (Selling() && BuyLot(lot) == LotPurchase::Bought) OnBought();
}

void BattleItemShop::FitToDesign(std::initializer_list<engine::ui::GObject*> objects) {
  auto* root = engine::ui::GRoot::inst();
  if (!root || root->height() <= 0) return;
  // A 1080 x 2400 root gives 1080 / 1.875 = 576, and 576 / 720 = 0.8; at 1080 x 1920 the factor is
  // 1.
  const float f = (root->width() / (root->height() / 1280.0f)) / 720.0f;
  const float s = f < 1 ? f : 1;
  for (auto* o : objects)
    if (o) o->SetScale(s, s);
}
