/*
 * Builds the two lots and carries out their purchase. BuyLot checks the lot, charges what
 * LotCharge computes and then grants the items; a failed charge leads to the diamond page instead.
 * The lots are plain values built anew on each call, so this code keeps no state between
 * purchases.
 */
#include "battle/battle_item_lots.h"

#include <memory>
#include <string>

#include "config/config_manager.h"
#include "engine/prefs_batch.h"
#include "engine/logger.h"
#include "framework/data/game_define.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/add_object_manager.h"
#include "meta/vip_manage.h"
#include "profile/player_data_manager.h"

namespace {
constexpr float kMedicalKitPrice = 150;
constexpr std::int32_t kAirBomb = 901;
}  // namespace

BattleItemLot MedicalKitLot() {
  const auto& shop = config::ConfigManager::GetCsvData("item_shop");
  return {shop.getIntById("3", "item_ID"), shop.getIntById("3", "item_number"), kMedicalKitPrice};
}

BattleItemLot AirBombLot() {
  const auto& use = config::ConfigManager::GetCsvData("item_use");
  const std::string id = std::to_string(kAirBomb);
  return {kAirBomb, use.getIntById(id, "item_nub"), use.getFloatById(id, "item_price")};
}

std::int32_t LotCharge(const BattleItemLot& lot) { return VipManage::GetInstance().DiamondPrice(lot.price); }

LotPurchase BuyLot(const BattleItemLot& lot) {
  // Has to precede the charge: a negative price could turn the debit into a credit, and a count of
  // -1 takes an item away, as using one does. A price of 0 passes.
  if (lot.itemId < 1 || lot.count < 1 || lot.price < 0) {
    LogSystem::Logger::LogWarning("battle item lot refused: item " + std::to_string(lot.itemId) + " count " +
                                  std::to_string(lot.count) + " price " + std::to_string(lot.price));
    return LotPurchase::Refused;
  }
  {
    // The charge and the lot reach the store together.
    engine::PrefsBatch batch;
    if (PlayerDataManager::GetInstance().DiamondsChange(-LotCharge(lot))) {
      AddObjectManager::Instance().AddObjectByObjectInfo(
          GameDefine::ObjectInfo{GameDefine::EN_ObjectType::ObjectItem, lot.itemId, lot.count});
      return LotPurchase::Bought;
    }
  }
  // Reached only after a failed charge, once the batch's scope has closed, so the page opens
  // outside it.
  auto page = std::make_shared<ProxyData>();
  page->mainIndex = 2;
  GUIManager::Call(UINames::POPINFO_UI, true, page);
  return LotPurchase::ShortOfDiamonds;
}
