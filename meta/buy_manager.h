#pragma once
// The goods catalogue (table goods) and every purchase route. Each route checks
// first (ownership rules are the caller's; the currency ceiling and the price
// here), then charges, then grants, as one stored unit: a purchase is never
// half applied, and one whose content would lift gold or diamonds above
// 9,999,999 is refused before anything is charged or granted.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/game_define.h"

// The goods kind, also the row id of table goods.
enum class EN_KindType : std::int32_t {
  e_Null = 0, e_SmallGold = 1, e_BigGOld = 2, e_VeryBigGold = 3, e_SmallDiamond = 4, e_BigDiamond = 5,
  e_VeryBigDiamond = 6, e_AWP = 7, e_M4A1 = 8, e_YellowAK46 = 9, e_FRF2 = 10, e_YellowM82A1 = 11,
  e_NewBiePre = 12, e_BestPre = 13, e_VIPPre = 14, e_ItemPre = 15, e_JJPre = 16, e_TJPre = 17,
  e_ReBornPre = 18, e_AntitankPre = 19, e_rocketPre = 20, e_MG4 = 21, e_MG3 = 22, e_XingHang95 = 23,
  e_BigBigGold = 24, e_BigBigDiamond = 25, e_AntitankeProfesser = 26, e_RocketProfesser = 27, e_XunZhang = 28,
  e_ZhiZunXunZhang = 29, e_OnceMaxLevel = 30, e_KAC = 31, e_CheapGift = 32, e_CheapReborn = 33, e_CureBag = 34,
  e_SCAR = 35, e_DRAGON = 36, e_SVD = 37, e_QBU = 38, e_JTL = 39, e_RPK = 40, e_SmallMedal = 41, e_FAL = 42,
  e_ELITE = 43, e_WEAPONALLMAX = 44, e_EQUIPALLMAX = 45, e_Max = 46, e_szBUFF = 60, e_szCure = 61, e_szRPG = 62,
  e_szGrenda = 63, e_EQUIPPART = 64, e_WEAPONPARTUP = 65, e_Skill1 = 66
};

enum class EN_PAYSTATE : std::int32_t { e_success = 0, e_failed = 1 };

class BuyManager {
 public:
  using EN_KindType = ::EN_KindType;
  using EN_UnitType = GameDefine::EN_UnitType;

  // One goods row (rebuilt on every read).
  struct KindsInfo {
    EN_KindType kindId = EN_KindType::e_Null;
    std::string productId;
    std::int32_t showType = -1;
    bool reBuy = false;
    std::string preName;
    std::string decribe;
    std::string goodDes;
    EN_UnitType goodUnit = EN_UnitType::UnitNull;
    float goodPrice = -1;
    std::vector<GameDefine::ObjectInfo> objList;
  };

  // The current context's instance, created on first use.
  static BuyManager& GetInstance();

  static KindsInfo GetKindsById(EN_KindType kind);
  bool IsHavedByKindId(EN_KindType kind);

  // Real money: granted at once. False when refused (ceiling).
  bool ShopBuy(EN_KindType kind);
  // Charges price in unit, then grants; refused when the price cannot be paid
  // or the content would pass the ceiling.
  bool ShopBuy(EN_KindType kind, EN_UnitType unit, float price);
  // Buys with the kind's own unit and price.
  bool GoodBuy(EN_KindType kind);
  // Grants a bought kind with its effects (no charge).
  void AddObject(EN_KindType kind);
  void AddObject(std::string_view buyId);
  void AddObjByCdkey(GameDefine::EN_ObjectType type, std::int32_t id, std::int32_t num);
  void ReturnSuccessBuy(const KindsInfo& goods, std::function<void()> action);
  void ClearReturnBuy();

  // True (and the ceiling board shown) when the content would lift gold or
  // diamonds above 9,999,999.
  bool IsOutUpLine(EN_KindType kind);
  bool IsOutUpLine(const KindsInfo& info, bool showBoard);
  // Affordability; when short, the pack offer screen and a prompt.
  bool MoneyCheck(const KindsInfo& info, EN_UnitType unit);
  // False when the charge was refused.
  bool SubMoney(EN_KindType kind, EN_UnitType unit, float price);
  void AddItem(const KindsInfo& info);
  void IsFirstBuyDiamond(const KindsInfo& info);
  void BuyReturn();

  static EN_KindType GetKindIdByBuyId(std::string_view buyId);
  static std::string GetBuyIdBuKindId(EN_KindType kind);
  // The amount a price in unit costs now (VIP discount for diamonds, truncated).
  static std::int32_t ChargeOf(EN_UnitType unit, float price);

  // What a bought e_OnceMaxLevel raises: 0 nothing, 1 a weapon part, 2 equipment;
  // back to 0 after every grant.
  std::int32_t OnceUpgrade = 0;
  EN_KindType CurBuyKindType = EN_KindType::e_Null;
  std::vector<KindsInfo> m_goodList;
  std::function<void()> m_successBack;
  std::int32_t m_from = -1;

 private:
  bool CanPay(EN_UnitType unit, float price) const;
};
