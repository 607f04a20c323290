/*
 * Turns the shop table into one list with three titled sections and sells from it. InitData sorts
 * the goods into three vectors, and InitList then has the list draw its rows through RenderRow,
 * which finds each row's goods with GoodAt; the data must therefore be ready first.
 * PLAYERDATACHANGE repeats both steps while the screen is shown, so ownership and VIP prices stay
 * current. The buy button leads to BuyGood, which checks ownership and money again.
 */
#include "screens/lobby/shop_mediator.h"

#include <array>
#include <charconv>

#include "config/config_manager.h"
#include "engine/ui/ui.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/fgui_loader.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/vip_manage.h"
#include "ui_packages/Shop.h"

namespace {

using Unit = GameDefine::EN_UnitType;

// The gift amounts of the diamond and gold rows, by goods id - 1.
constexpr std::array<const char*, 8> kGifts = {"1888", "8888", "18888", "28888", "8", "60", "375", "1000"};

// Each number is the row of a section title, and the goods follow it: diamonds in rows 1 to 4,
// gold in 6 to 9, packages from 11. GoodAt and IsHeader both depend on this layout.
constexpr int kDiamondHeader = 0, kGoldHeader = 5, kPackageHeader = 10;

bool IsHeader(int index) { return index == kDiamondHeader || index == kGoldHeader || index == kPackageHeader; }

const char* HeaderTitle(int index) {
  return index == kDiamondHeader ? "DIAMONDS" : index == kGoldHeader ? "GOLDS" : "PACKAGES";
}

}  // namespace

// Text columns missing from the table become "-1". goodHaveNum is not read here; RenderRow fills
// it in.
GoodInfor ShopMediator::ReadGood(const std::string& id) {
  const auto& table = config::tables::shop::Instance();
  GoodInfor g;
  g.goodId = table.getIntById(id, "ID");
  g.goodType = static_cast<EN_GoodType>(table.getIntById(id, "type"));
  g.goodName = table.getById(id, "name").value_or("-1");
  g.goodDescribe = table.getById(id, "describe").value_or("-1");
  g.goodIcon = table.getById(id, "pic").value_or("-1");
  g.goodDiscount = table.getIntById(id, "discount_nub");
  g.kindsId = static_cast<EN_KindType>(table.getIntById(id, "goods_ID"));
  g.typeName = table.getById(id, "wpn_type_describe").value_or("-1");
  return g;
}

Shop::UI_Shop* ShopMediator::view() const {
  if (!m_view) m_view = dynamic_cast<Shop::UI_Shop*>(GUIMediator::view());
  return m_view;
}

std::optional<std::string> ShopMediator::GiftAmount(std::int32_t goodId) {
  // Ids 1 to 8 map to entries 0 to 7: id 5 gives "8", and id 9 gives nothing.
  if (goodId < 1 || goodId > static_cast<std::int32_t>(kGifts.size())) return std::nullopt;
  return kGifts[static_cast<size_t>(goodId - 1)];
}

std::string ShopMediator::PriceText(float price) {
  char text[64];
  // The fixed format keeps exponents out of the price: 100000 stays "100000", where the plain
  // shortest form would be "1e+05".
  auto [end, ec] = std::to_chars(text, text + sizeof text, price, std::chars_format::fixed);
  return ec == std::errc() ? std::string(text, end) : std::string("-1");
}

void ShopMediator::OnInit() { ReSize(); }

void ShopMediator::ReSize() {
  auto* v = view();
  auto* root = engine::ui::GRoot::inst();
  if (!v || !v->m_shopItemList || !root || root->height() <= 0) return;
  engine::ui::GList* list = v->m_shopItemList.get();
  // The screen width, measured at a height of 1280, is compared with 720. A 1080 by 1920 screen
  // gives 1; 1080 by 2400 gives 576 / 720 = 0.8.
  const float f = (root->width() / (root->height() / 1280.0f)) / 720.0f;
  if (f < 1 && f > 0) {
    list->SetScale(f, f);
    const float h = list->height();
    // Makes up for the shrinking: at f = 0.8 a height of 1000 becomes 1291, which covers about
    // 1033 on screen, the old height plus 0.2 * 164. It grows from the current height, so a second
    // call on the same view would stretch it again; OnInit makes the one call.
    list->SetHeight(h + ((1 - f) * 164 + (1 - f) * h) / f);
  } else {
    list->SetScale(1, 1);
  }
}

void ShopMediator::OnShow() {
  // Subscribes just when nothing is held, so showing the screen twice without hiding it does not
  // refresh it twice per event.
  if (m_subscriptions.empty()) {
    m_subscriptions +=
        GlobalEventRegistry::Subscribe(EventName::PLAYERDATACHANGE, EventOwner(this), "Refresh", [this] { Refresh(); });
  }
  InitData();
  InitList();
}

void ShopMediator::OnHide() {
  m_subscriptions.Clear();
}

void ShopMediator::Refresh() {
  InitData();
  InitList();
}

void ShopMediator::InitData() {
  diamondsInfors.clear();
  goldsInfors.clear();
  packagesInfors.clear();
  const auto& table = config::tables::shop::Instance();
  for (int i = 0; i < table.num(); ++i) {
    // Weapons and the VIP pack are left out before sorting, so they take up no row.
    const std::int32_t type = table.getInt(i, "type");
    const std::int32_t kind = table.getInt(i, "goods_ID");
    if (type == static_cast<std::int32_t>(EN_GoodType::GoodWeapen) ||
        kind == static_cast<std::int32_t>(EN_KindType::e_VIPPre))
      continue;
    const std::string id = table.get(i, "ID").value_or("");
    switch (static_cast<EN_GoodType>(type)) {
      case EN_GoodType::GoodPresent: packagesInfors.push_back(ReadGood(id)); break;
      case EN_GoodType::GoodGold: goldsInfors.push_back(ReadGood(id)); break;
      case EN_GoodType::GoodDiamond: diamondsInfors.push_back(ReadGood(id)); break;
      default: break;
    }
  }
  // Too few goods cause a warning and no failure. Goods beyond a section's rows stay in the vector
  // but are not reached by GoodAt.
  if (diamondsInfors.size() < kDiamondRows || goldsInfors.size() < kGoldRows || packagesInfors.size() < kPackageRows)
    LogSystem::Logger::LogWarning("shop: table shop lists " + std::to_string(diamondsInfors.size()) + " diamond, " +
                                  std::to_string(goldsInfors.size()) + " gold and " +
                                  std::to_string(packagesInfors.size()) +
                                  " package goods; the rows without goods stay hidden");
}

// Row 7 gives 7 - 5 - 1 = 1, the second gold entry. Titles and rows without goods give null. The
// pointer leads into a vector that InitData clears, so it must not be kept past a refresh.
GoodInfor* ShopMediator::GoodAt(int index) {
  auto pick = [](std::vector<GoodInfor>& list, int i) -> GoodInfor* {
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
  };
  if (index > kDiamondHeader && index < kGoldHeader) return pick(diamondsInfors, index - kDiamondHeader - 1);
  if (index > kGoldHeader && index < kPackageHeader) return pick(goldsInfors, index - kGoldHeader - 1);
  if (index > kPackageHeader && index < kRows) return pick(packagesInfors, index - kPackageHeader - 1);
  return nullptr;
}

void ShopMediator::InitList() {
  auto* v = view();
  if (!v || !v->m_shopItemList) return;
  engine::ui::GList* list = v->m_shopItemList.get();
  // The provider picks the template by the same IsHeader test that RenderRow uses, so the casts
  // there match. Both functions are set before the row count, which makes the list build its rows.
  list->itemProvider = [](int index) { return IsHeader(index) ? Shop::UI_Com_title::URL : Shop::UI_Com_shopItem::URL; };
  list->itemRenderer = [this](int index, engine::ui::GObject* item) { RenderRow(index, item); };
  list->SetNumItems(kRows);
}

void ShopMediator::RenderRow(int index, engine::ui::GObject* item) {
  if (IsHeader(index)) {
    if (auto* title = dynamic_cast<Shop::UI_Com_title*>(item); title && title->m_title)
      title->m_title->SetText(HeaderTitle(index));
    return;
  }
  auto* row = dynamic_cast<Shop::UI_Com_shopItem*>(item);
  if (!row) return;
  GoodInfor* found = GoodAt(index);
  // Set both ways, since a row hidden earlier may have goods after a refresh.
  row->SetVisible(found != nullptr);
  if (!found) {
    // A row without goods also loses its handlers, so it cannot sell what it showed before.
    if (row->m_buyBtn) row->m_buyBtn->onClick.Clear();
    if (row->m_detialBtn) row->m_detialBtn->onClick.Clear();
    return;
  }
  GoodInfor& good = *found;
  const BuyManager::KindsInfo kind = BuyManager::GetKindsById(good.kindsId);
  const bool package = good.goodType == EN_GoodType::GoodPresent;
  if (row->m_detialBtn) row->m_detialBtn->SetVisible(package);
  if (row->m_title) row->m_title->SetText(good.goodName);
  // The flag is set before SetUrl so that it already holds when the loader receives the address.
  if (auto* loader = dynamic_cast<FGUILoader*>(row->m_icon.get())) loader->addressed = false;
  if (row->m_icon) row->m_icon->SetUrl(good.goodIcon);

  auto* button = row->m_buyBtn.get();
  const std::string price = PriceText(kind.goodPrice);
  if (button) {
    // Units count from 1 and pages from 0. A unit without a page leaves the button's page
    // unchanged.
    const int page = static_cast<int>(kind.goodUnit) - 1;
    if (button->m_c2 && page >= 0 && page < button->m_c2->pageCount()) button->m_c2->SetSelectedIndex(page);
    if (button->m_money) button->m_money->SetText(price);
    if (button->m_discount) button->m_discount->SetText(price);
  }
  // The VIP price applies just to goods priced in diamonds. m_money is overwritten with the
  // reduced amount, while m_discount keeps the full price set above.
  const bool vipPrice = VipManage::GetInstance().GetIsBuyVip() && kind.goodUnit == Unit::UnitDiamond;
  if (vipPrice) {
    // The price shown is the price charged: the discounted one, truncated.
    if (button && button->m_money) button->m_money->SetText(std::to_string(BuyManager::ChargeOf(kind.goodUnit, kind.goodPrice)));
    if (row->m_discountNum) row->m_discountNum->SetText("20%\rOFF");
  }
  if (row->m_c3) row->m_c3->SetSelectedIndex(vipPrice ? 1 : 0);
  if (button && button->m_c1) button->m_c1->SetSelectedIndex(vipPrice ? 1 : 0);

  good.goodHaveNum = BuyManager::GetInstance().IsHavedByKindId(good.kindsId);
  if (row->m_c1) row->m_c1->SetSelectedIndex(good.goodHaveNum ? 1 : 0);

  const std::optional<std::string> gift = GiftAmount(good.goodId);
  bool giftLine = false;
  if (gift && good.goodType == EN_GoodType::GoodGold) {
    giftLine = true;
    if (row->m_extraGiftTxt) row->m_extraGiftTxt->SetText("Gift [color=#FF8A34]" + *gift + "[/color] Gold");
  } else if (gift && good.goodType == EN_GoodType::GoodDiamond) {
    // The smallest diamond goods get the text but not the line, because the page chosen from
    // giftLine below hides it.
    giftLine = good.kindsId != EN_KindType::e_SmallDiamond;
    if (row->m_extraGiftTxt) row->m_extraGiftTxt->SetText("Gift [color=#FF8A34]" + *gift + "[/color] Gems");
  }
  if (row->m_c2) row->m_c2->SetSelectedIndex(giftLine ? 1 : 0);

  // The click handler gets its own copy: good refers to an entry of a vector that the next
  // InitData clears, while the handler stays on the button.
  const GoodInfor chosen = good;
  if (row->m_detialBtn)
    row->m_detialBtn->onClick.Set([contents = kind.objList](engine::ui::EventContext&) {
      auto data = std::make_shared<ProxyData>();
      data->objectInfos = contents;
      data->mainIndex = 1;
      GUIManager::Call(UINames::GETREWARD_UI, true, data);
    });
  if (button) button->onClick.Set([chosen](engine::ui::EventContext&) { BuyGood(chosen); });
}

bool ShopMediator::BuyGood(const GoodInfor& good) {
  BuyManager& buy = BuyManager::GetInstance();
  // The goods are looked up again at the tap, so the charge uses the current row and not the text
  // on the button.
  const BuyManager::KindsInfo kind = BuyManager::GetKindsById(good.kindsId);
  // What the player owns is not sold again.
  if (buy.IsHavedByKindId(good.kindsId)) return false;
  // Real-money goods go straight to the purchase by kind, with no check of the player's currency.
  // Below, units other than diamonds and gold are refused.
  if (kind.goodUnit == Unit::UnitRMB) return buy.ShopBuy(good.kindsId);
  if (kind.goodUnit != Unit::UnitDiamond && kind.goodUnit != Unit::UnitGold) return false;
  // Short: the pack offer of the missing currency and its prompt.
  if (!buy.MoneyCheck(kind, kind.goodUnit)) return false;
  // Charged (with the VIP diamond price) and granted as one stored unit;
  // refused with its board at the currency ceiling.
  return buy.ShopBuy(good.kindsId, kind.goodUnit, kind.goodPrice);
}
