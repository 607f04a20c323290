#pragma once
// What the economy and the screens ask of the pop-up boards and the energy
// store. The game installs both (engine::Context::Install); with none
// installed nothing is shown or granted.
#include <cstdint>
#include <string_view>


namespace meta {

// The present boards (answered by PopUiManager).
class PresentBoards {
 public:
  enum class EN_PopType : std::int32_t {
    e_Null = 0, e_LevelUp = 1, e_NewBie = 2, e_ReBorn = 3, e_TJGod = 4, e_JJGod = 5, e_BestGod = 6, e_Vip = 7,
    e_Item = 8, e_Antitank = 9, e_AntitankProfesser = 10, e_Rocket = 11, e_RocketProfesser = 12,
    e_ABigGold = 13, e_ABigDiamond = 14, e_OldMan = 15, e_SuccessBuyBoard = 16, e_FailBuyBoard = 17,
    e_AntitankProAndItem = 18, e_RocketProAntItem = 19, e_BuybulletBoard = 20, e_BuyAvatarBombBoard = 21,
    e_NetError = 22, e_CustomDialog = 23, e_XunZhang = 24, e_ZhiZunXunZhang = 25, e_TooBigDiamond = 26,
    e_VeryBigDiamond = 27, e_CheapGift = 28, e_CureBag = 29, e_FirstBuyDiamond = 30, e_SmallMedal = 31,
    e_BuyCommomBoard = 32, e_EliteGift = 33
  };
  virtual ~PresentBoards() = default;
  // Opens the present board of a type with a dialog text.
  virtual void ShowPresentPopUI(EN_PopType type, std::string_view dialog) = 0;
};

// The energy store (answered by EnergyMgr).
class EnergyStore {
 public:
  virtual ~EnergyStore() = default;
  virtual void AddEnergy(std::int32_t amount) = 0;
  virtual void SaveEnergyTask() = 0;
};

}  // namespace meta
