/*
 * Reads goods rows from the config tables and carries a purchase through from checks to charge to
 * grant. GoodBuy and the two ShopBuy forms test ownership, ceiling and price as their route needs,
 * then hand over to AddObject, which delivers the contents, records the count and applies the
 * effects of special kinds. AddObject also settles goods that ReturnSuccessBuy left waiting, so a
 * diamond pack can pay for what the player wanted first. Charging and granting share one
 * PrefsBatch, opened once the checks have passed, so a refusal at the checks stores nothing. The
 * waiting list, its callback and OnceUpgrade are state kept between calls.
 */
#include "meta/buy_manager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

#include "combat/weapons/weapon_data_manager.h"
#include "config/config_manager.h"
#include "config/row_binding.h"
#include "engine/context.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/notice_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/add_object_manager.h"
#include "meta/services.h"
#include "meta/vip_manage.h"
#include "profile/player_data_manager.h"
#include "profile/pref_keys.h"
#include "profile/save_manager.h"

namespace {

using PDM = PlayerDataManager;
using Unit = GameDefine::EN_UnitType;
using Obj = GameDefine::EN_ObjectType;

int K(EN_KindType k) { return static_cast<int>(k); }

using Kinds = BuyManager::KindsInfo;
using Content = GameDefine::ObjectInfo;

// A goods row: the kind and its price, and up to five contents; a content
// with a count below 1 is none.
constexpr auto kGoodsRow = config::Bind<Kinds>(
    config::Int(&Kinds::kindId, "goods_ID"), config::Text(&Kinds::productId, "product_ID"),
    config::Int(&Kinds::showType, "show_type"), config::Bool(&Kinds::reBuy, "rebuy"),
    config::Text(&Kinds::preName, "pre_name"), config::Text(&Kinds::decribe, "describe"),
    config::Text(&Kinds::goodDes, "word_describe"), config::Int(&Kinds::goodUnit, "unit"),
    config::Float(&Kinds::goodPrice, "price"),
    config::Group(&Kinds::objList, 5,
                  config::Keep(config::Int(&Content::objectNum, "object_nub_#"), [](std::int32_t n) { return n >= 1; }),
                  config::Int(&Content::objectType, "object_type_#"), config::Int(&Content::objectId, "object_ID_#")));

// The contents of a reward row.
struct RewardContents {
  // Taken from the reward_nub column; the binding below uses it as the length of contents, whereas
  // a goods row has a fixed five slots.
  std::int32_t count = 0;
  std::vector<Content> contents;
};
constexpr auto kRewardRow = config::Bind<RewardContents>(
    config::Int(&RewardContents::count, "reward_nub"),
    config::Group(&RewardContents::contents, &RewardContents::count, config::Int(&Content::objectType, "reward_type#"),
                  config::Int(&Content::objectId, "reward_ID#"), config::Int(&Content::objectNum, "reward_number#")));

// Kinds whose ownership is decided by the first content alone: IsHavedByKindId asks whether the
// player has the gun with that object id.
bool IsSingleWeaponKind(int k) {
  static constexpr int kinds[] = {7, 8, 9, 10, 11, 21, 22, 23, 31, 35, 36, 37, 38, 39, 40, 42};
  return std::find(std::begin(kinds), std::end(kinds), k) != std::end(kinds);
}
// Packs that may hold several guns; IsHavedByKindId treats the pack as owned once one of its guns
// is.
bool IsWeaponPackKind(int k) { return k == 13 || k == 16 || k == 17 || k == 43; }

// A one-time good whose one content is a gun (the arsenal's gun goods) is
// owned with that gun, like the single-weapon kinds.
bool IsOneGunGood(const BuyManager::KindsInfo& info) {
  return info.objList.size() == 1 && info.objList.front().objectType == Obj::ObjectWeapen;
}

// Without a PresentBoards service no board appears, but the caller's refusal still stands, since
// the dialog has no say in the result.
void ShowDialog(std::string_view text) {
  if (auto* boards = engine::Service<meta::PresentBoards>())
    boards->ShowPresentPopUI(meta::PresentBoards::EN_PopType::e_CustomDialog, text);
}

}  // namespace

BuyManager& BuyManager::GetInstance() { return engine::Slot<BuyManager>(); }

// The whole text must be one number that fits 32 bits: "12" gives kind 12, while "12a", an empty
// text or an overflowing number gives 0, e_Null, which AddObject ignores.
BuyManager::EN_KindType BuyManager::GetKindIdByBuyId(std::string_view buyId) {
  std::int32_t v = 0;
  auto [p, ec] = std::from_chars(buyId.data(), buyId.data() + buyId.size(), v);
  if (ec != std::errc() || p != buyId.data() + buyId.size()) v = 0;
  return static_cast<EN_KindType>(v);
}

std::string BuyManager::GetBuyIdBuKindId(EN_KindType kind) { return std::to_string(K(kind)); }

BuyManager::KindsInfo BuyManager::GetKindsById(EN_KindType kind) {
  const auto& t = config::tables::goods::Instance();
  const std::string id = GetBuyIdBuKindId(kind);
  KindsInfo info;
  kGoodsRow.Read(t, id, info);
  // The table holds a bare name; the folder is put in front here, so callers must not add it
  // again.
  info.preName = "presentUI/" + info.preName;
  return info;
}

// Decides by the kind's group: rebuyable goods are never owned, gun goods follow the weapon data,
// and the remaining one-time kinds follow their own saved mark. A one-time kind that fits no group
// counts as not owned, so it is not refused on this ground.
bool BuyManager::IsHavedByKindId(EN_KindType kind) {
  const KindsInfo info = GetKindsById(kind);
  if (info.reBuy) return false;
  const int k = K(kind);
  auto& weapons = WeaponDataManager::Instance();
  if (IsSingleWeaponKind(k) || IsOneGunGood(info)) {
    // A kind without contents owns nothing.
    return !info.objList.empty() && !weapons.IsNoHaveGunById(info.objList.front().objectId);
  }
  // One gun already held is enough: a pack of three guns of which the player has one counts as
  // owned. Contents other than guns are not looked at.
  if (IsWeaponPackKind(k)) {
    for (const auto& o : info.objList)
      if (o.objectType == Obj::ObjectWeapen && !weapons.IsNoHaveGunById(o.objectId)) return true;
    return false;
  }
  if (k == 12) return SaveManager::Instance().loadNewBiePresent();
  if (k == 14) return SaveManager::Instance().loadVIPPresent();
  // This kind has no flag of its own, so its recorded purchase count, raised by AddObject, serves
  // as the mark.
  if (k == 32) return SaveManager::Instance().LoadSGoodById(k).m_count > 0;
  return false;
}

bool BuyManager::IsOutUpLine(EN_KindType kind) { return IsOutUpLine(GetKindsById(kind), true); }

// Adds up the contents as it goes and stops at the first one that passes the ceiling. With
// 9,999,000 gold, contents of 500 and 500 give 10,000,000, so the second is refused; landing
// exactly on 9,999,999 is allowed. The sums are 64-bit so that large contents cannot wrap round
// and slip under the limit. showBoard is false for waiting goods, which are dropped without a
// dialog.
bool BuyManager::IsOutUpLine(const KindsInfo& info, bool showBoard) {
  auto& profile = PDM::GetInstance();
  // Contents of one currency add up: two gold contents are tested together.
  std::int64_t gold = 0, diamonds = 0;
  for (const auto& o : info.objList) {
    if (o.objectType == Obj::ObjectGold) {
      gold += o.objectNum;
      if (profile.GoldMoney() + gold > PDM::kCurrencyMax) {
        if (showBoard) ShowDialog("Gold coins have reached the limit and cannot be purchased");
        return true;
      }
    } else if (o.objectType == Obj::ObjectDiamond) {
      diamonds += o.objectNum;
      if (profile.Diamonds() + diamonds > PDM::kCurrencyMax) {
        if (showBoard) ShowDialog("Diamond has reached the limit and cannot continue to buy");
        return true;
      }
    }
  }
  return false;
}

// Both the affordability tests and SubMoney take the amount from here, so a discount has to be
// changed in this one place. Other units simply lose their fraction: 12.9 becomes 12.
std::int32_t BuyManager::ChargeOf(EN_UnitType unit, float price) {
  if (unit == Unit::UnitDiamond) return VipManage::GetInstance().DiamondPrice(price);
  return static_cast<std::int32_t>(price);
}

// Asks whether the change would be accepted without making it, and shows nothing to the player,
// unlike MoneyCheck. A price of zero or below costs nothing and passes, as does a unit other than
// gold or diamonds; SubMoney follows the same rules.
bool BuyManager::CanPay(EN_UnitType unit, float price) const {
  if (!(price > 0)) return true;
  auto& profile = PDM::GetInstance();
  const std::int64_t charge = ChargeOf(unit, price);
  if (unit == Unit::UnitGold) return profile.CanChange(PDM::Currency::Gold, -charge);
  if (unit == Unit::UnitDiamond) return profile.CanChange(PDM::Currency::Diamonds, -charge);
  return true;
}

bool BuyManager::MoneyCheck(const KindsInfo& info, EN_UnitType unit) {
  auto& profile = PDM::GetInstance();
  // Opens the offer screen on the page for the missing currency, 1 for gold and 2 for diamonds,
  // and returns false so that it can stand as the result of the check.
  auto shortOf = [](int page, const char* prompt) {
    auto data = std::make_shared<ProxyData>();
    data->mainIndex = page;
    GUIManager::Call(UINames::POPINFO_UI, true, data);
    NoticeManager::ShowPrompt(prompt);
    return false;
  };
  // The price as listed is compared (12.9 gold needs 13); with VIP a diamond
  // price is the discounted one, truncated.
  if (unit == Unit::UnitGold) {
    return info.goodPrice <= static_cast<float>(profile.GoldMoney()) ? true : shortOf(1, "Gold not enough!");
  }
  if (unit == Unit::UnitDiamond) {
    const bool vip = VipManage::GetInstance().GetIsBuyVip();
    const double need = vip ? static_cast<double>(ChargeOf(unit, info.goodPrice)) : static_cast<double>(info.goodPrice);
    return need <= static_cast<double>(profile.Diamonds()) ? true : shortOf(2, "Diamond not enough!");
  }
  // Units with no balance in the profile cannot be checked, so they count as not affordable.
  return false;
}

// Takes the amount from ChargeOf and passes it on as a negative change. Callers must stop on
// false, because nothing has been paid then and a grant would be free.
bool BuyManager::SubMoney(EN_KindType, EN_UnitType unit, float price) {
  if (!(price > 0)) return true;
  auto& profile = PDM::GetInstance();
  if (unit == Unit::UnitGold) return profile.MoneyChange(-ChargeOf(unit, price));
  if (unit == Unit::UnitDiamond) return profile.DiamondsChange(-ChargeOf(unit, price));
  return true;
}

// No balance is touched here. BUYSTATE goes out before the grant and SDKPAYHANDLE after it, so
// listeners of the second find the goods already delivered.
bool BuyManager::ShopBuy(EN_KindType kind) {
  CurBuyKindType = kind;
  if (IsOutUpLine(kind)) return false;
  GlobalEventRegistry::Send(EventName::BUYSTATE);
  {
    // The inner scope closes the batch before the success event is sent, keeping the listeners'
    // own writes out of this group.
    engine::PrefsBatch batch;
    AddObject(kind);
    engine::Prefs::SetInt(prefkeys::kIsCostMoney, 1);
  }
  GlobalEventRegistry::Send(EventName::SDKPAYHANDLE, CurBuyKindType, EN_PAYSTATE::e_success);
  return true;
}

bool BuyManager::ShopBuy(EN_KindType kind, EN_UnitType unit, float price) {
  // The tests run from left to right and stop at the first refusal. The ceiling test may open a
  // dialog, so it is not reached for goods the player already owns.
  if (IsHavedByKindId(kind) || IsOutUpLine(kind) || !CanPay(unit, price)) return false;
  engine::PrefsBatch batch;
  if (!SubMoney(kind, unit, price)) return false;
  AddObject(kind);
  return true;
}

bool BuyManager::GoodBuy(EN_KindType kind) {
  const KindsInfo info = GetKindsById(kind);
  // Real-money kinds leave here, before the ownership and balance checks that apply to gold and
  // diamonds.
  if (info.goodUnit == Unit::UnitRMB) return ShopBuy(kind);
  if (info.goodUnit != Unit::UnitDiamond && info.goodUnit != Unit::UnitGold) return false;
  // MoneyCheck comes last because it opens the offer screen when the player is short; goods that
  // are owned or over the ceiling should not lead to that offer.
  if (IsHavedByKindId(kind) || IsOutUpLine(info, true) || !MoneyCheck(info, info.goodUnit)) return false;
  engine::PrefsBatch batch;
  // The row was read once at the top, so the price checked and the price charged come from the
  // same copy.
  if (!SubMoney(kind, info.goodUnit, info.goodPrice)) return false;
  AddObject(kind);
  return true;
}

void BuyManager::AddObject(std::string_view buyId) { AddObject(GetKindIdByBuyId(buyId)); }

// The order matters: the first-purchase reward is decided before the contents are added, the count
// is recorded next, and BuyReturn runs after the contents so that diamonds just granted can pay
// for waiting goods. PLAYERDATACHANGE follows once the effects of special kinds are in place.
void BuyManager::AddObject(EN_KindType kind) {
  if (kind == EN_KindType::e_Null) return;
  engine::PrefsBatch batch;
  auto& save = SaveManager::Instance();
  SGood good = save.LoadSGoodById(K(kind));
  const KindsInfo info = GetKindsById(kind);
  IsFirstBuyDiamond(info);
  AddItem(info);
  save.RecodeBuyCount(good, 1);
  BuyReturn();
  switch (K(kind)) {
    case 12: save.saveNewBiePresent(); break;
    case 14:
      save.saveVIPPresent();
      VipManage::GetInstance().SetIsBuyVip(true);
      break;
    case 18:
    case 33:
      engine::Prefs::SetInt(prefkeys::kGameFirstReBorn, good.m_count);
      Main::Run().m_isReborn = true;
      break;
    case 30:
      // The caller must set OnceUpgrade before buying this kind; with 0 the purchase is recorded
      // but no upgrade event is sent.
      if (OnceUpgrade == 1) GlobalEventRegistry::Send(EventText::PartLevelUpMax);
      else if (OnceUpgrade == 2) GlobalEventRegistry::Send(EventText::EquipLevelUpMax);
      break;
    default: break;
  }
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  // Cleared after any granted kind, so a choice made for one purchase cannot leak into a later
  // one.
  OnceUpgrade = 0;
}

void BuyManager::AddItem(const KindsInfo& info) {
  for (const auto& o : info.objList) AddObjectManager::Instance().AddObjectByObjectInfo(o);
}

// Despite its name this grants rather than asks: for the four diamond packs it adds the reward row
// named by the goods row, once per player. A reward_ID of "-1" means no reward, yet the first
// purchase is still marked as used.
void BuyManager::IsFirstBuyDiamond(const KindsInfo& info) {
  const int k = K(info.kindId);
  if (k != 4 && k != 5 && k != 6 && k != 25) return;
  auto& save = SaveManager::Instance();
  if (!save.CheckFirstBuyDiamond()) return;
  const auto rewardId = config::tables::goods::Instance().getById(GetBuyIdBuKindId(info.kindId), "reward_ID");
  if (rewardId && *rewardId != "-1") {
    RewardContents reward;
    kRewardRow.Read(config::tables::reward::Instance(), *rewardId, reward);
    for (const Content& c : reward.contents) AddObjectManager::Instance().AddObjectByObjectInfo(c);
  }
  save.FirstBoughtDiamond();
}

// Goods pile up while the callback is replaced: after two calls both goods wait, but just the
// second action will run.
void BuyManager::ReturnSuccessBuy(const KindsInfo& goods, std::function<void()> action) {
  m_goodList.push_back(goods);
  m_successBack = std::move(action);
}

void BuyManager::ClearReturnBuy() {
  m_goodList.clear();
  m_successBack = nullptr;
  m_from = -1;
}

void BuyManager::BuyReturn() {
  if (m_goodList.empty() && !m_successBack) return;
  std::vector<KindsInfo> queue;
  // The list and callback are moved into locals and the members cleared before anything runs, so
  // an action that registers new waiting goods does not have them wiped or handled in this pass.
  queue.swap(m_goodList);
  auto action = std::move(m_successBack);
  ClearReturnBuy();
  auto& profile = PDM::GetInstance();
  for (const KindsInfo& entry : queue) {
    // Just diamond-priced goods are settled here. An entry that is skipped, over the ceiling or
    // not affordable is dropped, not queued again.
    if (entry.goodUnit != Unit::UnitDiamond) continue;
    // A waiting purchase is refused like any other at the ceiling.
    if (IsOutUpLine(entry, false)) continue;
    if (!profile.DiamondsChange(-ChargeOf(Unit::UnitDiamond, entry.goodPrice))) continue;
    AddItem(entry);
    SGood good = SaveManager::Instance().LoadSGoodById(K(entry.kindId));
    SaveManager::Instance().RecodeBuyCount(good, 1);
  }
  // Runs once after the whole list, even if some entries were refused, so the action must not
  // assume that its goods were delivered.
  if (action) action();
}

// Grants a gift-code reward directly, without a purchase count, first-purchase reward or settling
// of waiting goods, which belong to AddObject.
void BuyManager::AddObjByCdkey(GameDefine::EN_ObjectType type, std::int32_t id, std::int32_t num) {
  engine::PrefsBatch batch;
  switch (type) {
    case Obj::ObjectDiamond:
    case Obj::ObjectGold:
    case Obj::ObjectItem:
    case Obj::ObjectWeapen: AddObjectManager::Instance().AddObjectByObjectInfo({type, id, num}); break;
    case Obj::ObjectEnergy:
      if (auto* energy = engine::Service<meta::EnergyStore>()) energy->AddEnergy(num);
      break;
    case Obj::ObjectVip:
      // VIP is a flag, not an amount: 1 and 5 have the same effect, and 0 or less grants nothing.
      if (num >= 1) {
        SaveManager::Instance().saveVIPPresent();
        VipManage::GetInstance().SetIsBuyVip(true);
      }
      break;
    default: break;
  }
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
}
