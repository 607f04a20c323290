#pragma once
// The shop screen (SHOP_UI): one list of 19 rows from table shop: a header and
// four diamond goods, a header and four gold goods, a header and eight
// packages. A row shows its goods kind's price (the VIP price and a "20% OFF"
// label on diamond prices when the VIP pack is owned), whether it is owned, a
// gift line on diamond and gold rows and, on packages, a preview of the
// contents. Buying goes through BuyManager: real-money goods at once, others
// after a balance check; a player short of diamonds (gold) is sent to the pack
// offer screen's diamond (gold) page with "Diamond not enough!" ("Gold not
// enough!"). The list is rebuilt on every PLAYERDATACHANGE while shown.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/listeners.h"
#include "framework/ui/gui_mediator.h"
#include "meta/buy_manager.h"

namespace Shop {
class UI_Shop;
class UI_Com_shopItem;
}  // namespace Shop

// Column `type` of table shop.
enum class EN_GoodType : std::int32_t { GoodDiamond = 1, GoodGold = 2, GoodWeapen = 3, GoodPresent = 4, GoodMax = 5 };

// One row of table shop.
struct GoodInfor {
  std::int32_t goodId = 0;
  EN_GoodType goodType = EN_GoodType::GoodMax;
  std::string goodName;
  std::string goodDescribe;
  std::string goodIcon;
  std::int32_t goodDiscount = 0;
  bool goodHaveNum = false;  // owned; set when the row is drawn
  std::int32_t goodLv = 1;
  std::int32_t starLv = 1;
  EN_KindType kindsId = EN_KindType::e_Null;
  std::string typeName;
};

class ShopMediator : public FGUIMediator {
 public:
  static constexpr int kRows = 19;
  static constexpr int kDiamondRows = 4, kGoldRows = 4, kPackageRows = 8;

  void OnInit() override;
  void OnShow() override;
  void OnHide() override;

  Shop::UI_Shop* view() const;

  // The goods of table shop by type, in table order (type 3 rows and the VIP
  // pack, kind 14, are sold elsewhere and skipped).
  void InitData();
  // Builds (or redraws) the 19 rows.
  void InitList();
  void RenderRow(int index, engine::ui::GObject* item);
  // Buys a row's goods kind; false when refused (short, at the ceiling, or a
  // unit the shop does not sell in).
  static bool BuyGood(const GoodInfor& good);
  // The goods drawn on row `index`; none for a header or a row the table has no goods for.
  GoodInfor* GoodAt(int index);

  // The gift amount shown on the diamond and gold row of a goods id (1..8); none otherwise.
  static std::optional<std::string> GiftAmount(std::int32_t goodId);
  // The record of table shop's row `id`.
  static GoodInfor ReadGood(const std::string& id);
  // A price as its shortest decimal text ("0.99", "300").
  static std::string PriceText(float price);

  std::vector<GoodInfor> diamondsInfors, goldsInfors, packagesInfors;

 private:
  void ReSize();
  void Refresh();
  engine::Subscriptions m_subscriptions;
  mutable Shop::UI_Shop* m_view = nullptr;
};
