#pragma once
// The item boards of the older canvas battle layer: the item-choice canvas
// "allItem" (three item lots and the battle buff), the in-battle purchase
// board of one battle item, and the pause panel's look-speed buttons.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/pointer.h"
#include "meta/pop_buy_boards.h"

namespace engine {
class Object;
}

// What a purchase board sells: one lot of a battle item.
class ItemData {
 public:
  std::int32_t m_ID = 0;
  std::int32_t m_Type = 0;
  std::int32_t m_Qulity = 0;
  std::int32_t m_Num = 0;  // items per lot
  std::string m_Name;
  std::string m_Des;
  std::int32_t m_PriceType = 2;  // GameDefine::EN_UnitType: diamonds
  float m_Price = 0;             // before the VIP discount
  std::string m_Image;

  // The lot of table item_use's row; m_ID 0 when the row is missing.
  static ItemData FromItemUse(std::int32_t id);
};

// A finger lifted on the object clicks the object's button.
class TapButton : public engine::Component, public engine::PointerHandler {
 public:
  void OnPointerClick(const engine::PointerEvent& e) override;
};

// The item-choice canvas "allItem": boards "itemChooseBoard_1" to "_3" sell
// the lots of table item_shop rows 1 to 3; board 4 sells one battle buff,
// drawn from the row's `BUFF` list (during a tutorial step with a `BUFF`
// of its own, that one). A board under its lock shade ("greyShader") sells
// nothing: while the older tutorial runs, a board stays locked until the
// tutorial reaches the step that removes its shade.
class ItemChooseManager : public engine::Component {
 public:
  static constexpr const char* kName = "allItem";
  static constexpr int kBoards = 4;
  static constexpr int kBuffBoard = 4;
  // The tutorial's start_UI code that removes each board's shade.
  static constexpr std::array<std::int32_t, kBoards> kUnlockCodes{14, 12, 13, 7};

  std::int32_t m_buffId = -1;
  float m_buffValue = 0;

  // The live canvas, or null.
  static ItemChooseManager* Live();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Names, prices (VIP price for diamonds) and owned counts of the boards.
  void RefreshPrice();
  // Answers whether the board sold.
  bool Buy(int board);
  // The buff display of board 4, after its burst effect.
  void showBuffInterface();
  // Leaves the choice for the battle.
  void EnterBattle();
  bool Locked(int board) const;
  // Whether the tutorial, at its current step, still keeps the board shaded.
  static bool LockedByTutorial(int board);
  // A buff description with "D%" replaced by the value in percent.
  static std::string BuffText(const std::string& text, float value);

 private:
  engine::Object* Board(int board) const;
  enum class Payment { Paid, Short, NoPrice };
  // Charges the lot of the row; short of money nothing is taken.
  static Payment Pay(int row);
  // The offer of the currency the row's lot is short of.
  static void OfferFor(int row);
  // Charges and grants as one stored unit; short, the offer instead.
  static bool Charge(int row, const std::function<void()>& grant);
  void DrawBuff();
  bool BuyBuff();
};

// The in-battle purchase board "common/BuyItemTips": one lot of a battle
// item (target event "CreateBuyTips" with its ItemData) for diamonds at the
// VIP price; short of diamonds, the diamond offer. While the board is open
// the profile's purchase-board flag is set; it gets its old value back when
// the board goes.
class BuyItemTips : public PopBuyBoard {
 public:
  static constexpr const char* kTemplate = "common/BuyItemTips";
  // Opens the board (holding a pause) for the lot; null without the template.
  static engine::Object* Show(const ItemData& item);

  void Awake() override;
  void OnDestroy() override;
  void CreateBuyTips(const ItemData& item);
  const ItemData& item() const { return m_item; }
  std::int32_t price() const;

 protected:
  bool Purchase() override;

 private:
  ItemData m_item;
  bool m_flagTaken = false;
  bool m_oldFlag = true;
  engine::Subscriptions m_subscriptions;
};

// The pause panel's look-speed buttons: "sensitivityDown" and
// "sensitivityUp" move the speed of the "CameraRoot" rig by one step within
// the slider's range; the slider and the text show it.
class PauseSliderManager : public engine::Component {
 public:
  static constexpr float kStep = 10;
  void Awake() override;
  void OnEnable() override;
  void Change(float delta);
  float Speed() const;

 private:
  void SetSpeed(float value);
  void Show(float value);
};

void RegisterCanvasItemComponents();
