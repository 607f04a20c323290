#pragma once
// The pop-up boards that sell something themselves: the special-clip board,
// the air-strike board, the goods boards shown after a battle and the revive
// board; and the older reward cell the boards and panels fill.
//
// Every buy board charges once, grants, then closes through PopUiManager (so a
// pause it holds is given back). A charge that is refused closes the board and
// opens the offer for the missing currency instead. A board sells at most once
// in its life, whatever is clicked before its removal takes effect.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "framework/data/game_define.h"
#include "meta/buy_manager.h"

namespace engine {
class Object;
}

// The older reward cell ("common/awardItem"): children "board", "iconImage"
// and "numText".
class AwardItem : public engine::Component {
 public:
  void UpdateUI(const GameDefine::ObjectInfo& info);
};

// The board's picture of a quality frame: an upgrade material's grade 1-3
// ("contianer_bag_green", "_blue", "_perpul"), else "contianer_bag_normal".
std::string RewardBoardName(const GameDefine::ObjectInfo& info);

// Sells `count` of item `item` for `price` diamonds, the charge and the items
// stored together, then sends PLAYERDATACHANGE. Short of diamonds, the diamond
// offer opens and nothing is taken (still true: the board did its job); false
// only when the charge fails.
bool BuyItemForDiamonds(std::int32_t price, std::int32_t item, std::int32_t count);

// The common part: "CloseButton" closes, the buy button (field "buyButton")
// buys once.
class PopBuyBoard : public engine::Component {
 public:
  void Awake() override;
  void Reflect(engine::Fields& f) override;
  void Buy();
  void Close();
  bool sold() const { return m_sold; }

  std::string closeButton = "CloseButton";
  std::string buyButton = "CurUi/BuyButton";

 protected:
  // One purchase attempt; answers whether the board is done (sold, or the
  // shortage offer took its place).
  virtual bool Purchase() = 0;
  void SetText(std::string_view path, const std::string& text);
  engine::Object* Root() const;

 private:
  bool m_sold = false;
};

// "common/BulletclipBuyBoard": one lot of the special clip of the main gun
// (table item_special_bullet by wpn_ID) for gold; short of gold, the big gold
// offer. Sends BUYSPECIALBULLET after the lot was granted.
class BulletClipBuyBoard : public PopBuyBoard {
 public:
  struct Clip {
    std::int32_t id = 0;
    std::int32_t weapon = 0;
    std::int32_t number = 0;
    float price = 0;
    std::string name;
  };
  // The clip of a weapon; id 0 when the weapon has none.
  static Clip ClipOfWeapon(std::int32_t weaponId);

  void Awake() override;
  const Clip& clip() const { return m_clip; }

 protected:
  bool Purchase() override;

 private:
  Clip m_clip;
};

// "common/AvatarBombBuyBoard": one lot of the air strike (item_use 901,
// item_nub of them) for diamonds at the VIP price; short, the diamond offer.
class AvatarBombBuyBoard : public PopBuyBoard {
 public:
  static constexpr std::int32_t kItem = 901;
  void Awake() override;
  std::int32_t price() const { return m_price; }
  std::int32_t count() const { return m_count; }

 protected:
  bool Purchase() override;

 private:
  std::int32_t m_price = 0;
  std::int32_t m_count = 0;
};

// "common/SuccessBuyBoard" and "common/FailBuyBoard": one goods kind (field
// "kind") bought with its own unit and price: real money at once, diamonds at
// the VIP price (short: the diamond offer), gold (short: the big gold offer).
class GoodsBuyBoard : public PopBuyBoard {
 public:
  void Reflect(engine::Fields& f) override;
  void Awake() override;
  int kind = 0;

 protected:
  bool Purchase() override;
};

// "common/ReBornPresent": the revive offer. Sells goods kind 18 while no
// revive was ever bought on the device ("GameFirstReBorn" 0), else kind 33,
// by the real-money route; the grant raises the start object's revive flag.
class ReBornPresent : public PopBuyBoard {
 public:
  static constexpr const char* kFirstNotice =
      "$0.1 resurrection once, two additional medical kits will be given";
  static constexpr const char* kNotice = "$1.99 for one resurrection, two additional medical kits will be given";
  void Awake() override;
  EN_KindType kind() const { return m_first ? EN_KindType::e_ReBornPre : EN_KindType::e_CheapReborn; }

 protected:
  bool Purchase() override;

 private:
  bool m_first = true;
};

void RegisterPopBuyBoards();
