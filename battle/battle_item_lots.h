#pragma once
// The two battle items sold for diamonds on the pre-battle screen and in the
// in-battle purchase pop-up: the medical kit lot (table item_shop, row "3":
// item_ID, item_number; 150 diamonds) and the air-bomb lot (item 901, table
// item_use row "901": item_nub, item_price). Both are charged at the VIP
// diamond price, truncated toward zero.
#include <cstdint>

struct BattleItemLot {
  std::int32_t itemId = -1;
  std::int32_t count = -1;
  float price = -1;  // diamonds before the VIP discount
};

enum class LotPurchase { Bought, ShortOfDiamonds, Refused };

BattleItemLot MedicalKitLot();
BattleItemLot AirBombLot();

// The diamonds the lot costs now.
std::int32_t LotCharge(const BattleItemLot& lot);

// Takes the charge and grants {item, id, count}, stored together. Short of
// diamonds: nothing changes and the diamond page of the pack offer screen
// (POPINFO_UI, mainIndex 2) opens. A lot with a missing id, count or price
// (the tables' -1) is refused and logged: nothing is charged or granted.
LotPurchase BuyLot(const BattleItemLot& lot);
