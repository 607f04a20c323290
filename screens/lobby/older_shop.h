#pragma once
// The older menus' shop panel: one scrolling page per goods type
// ("scoll" + type + "/content", types 1 to 4) of GoodModel rows read from
// table shop. On every refresh a page lists its owned goods after the others.
// The panel's back action is ShopManager's.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "screens/lobby/older_menus.h"
#include "screens/lobby/shop_mediator.h"

// The older shop panel's back handling: while enabled, MAINMENUBACK addressed
// to its object goes back to the main menu.
class ShopManager : public MenuBackTarget {};

// One goods row.
class GoodModel : public engine::Component {
 public:
  static constexpr const char* kTutorialTag = "AWP_Buy_Icon";
  static constexpr int kTutorialBuyCode = 32;     // finish: the guided goods clicked
  static constexpr int kTutorialBoughtCode = 37;  // start: the guided goods bought

  // Unit pictures (diamond, gold, real money), set in the template.
  std::string diamondSprite = "z_diamond1", goldSprite = "z_gold2", rmbSprite = "z_rmb";
  void Reflect(engine::Fields& f) override {
    f.Field("diamondSprite", diamondSprite);
    f.Field("goldSprite", goldSprite);
    f.Field("rmbSprite", rmbSprite);
  }

  void Awake() override;
  // Draws the row of a goods record.
  void CreateGood(const GoodInfor& good);
  // The buy button: false when nothing was bought.
  bool BuyGood();

  GoodInfor m_goodInfo;
  std::int32_t m_sortId = 0;

 private:
  void Draw();
  // Tells the tutorial of a guided purchase; answers `bought`.
  static bool Bought(EN_KindType kind, bool bought);
  bool m_drawn = false;
};

class GoodScollManager : public engine::Component {
 public:
  static constexpr int kTypes = 4;
  // Added to the sort id of an owned goods kind, which lists it after the others.
  static constexpr std::int32_t kOwnedSortOffset = 100000;
  // A page shown: the tutorial's finish and start codes.
  static constexpr int kTutorialPageShownCode = 31, kTutorialPageCode = 36;

  struct UGoodData {
    std::int32_t sortID = 0;
    GoodInfor data;
  };

  std::string rowTemplate = "menu/GoodModel";
  float rowHeight = 150;  // the content's step per row when scrolling to one
  void Reflect(engine::Fields& f) override {
    f.Field("rowTemplate", rowTemplate);
    f.Field("rowHeight", rowHeight);
  }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Sorts every page (owned goods last) and redraws its rows.
  void Refresh();
  // Shows the page of one goods type (1..4) only.
  void ShowCurrentScoll(int type);
  // Shows page `index` and scrolls its content so the row of goods kind `kind` is in view.
  void CenterGood(int index, EN_KindType kind);
  void Center(int index, EN_KindType kind);

  // The rows of a page (1..4) in their shown order.
  std::vector<GoodModel*> Rows(int type) const;
  engine::Object* Page(int type) const;
  int currentType() const { return m_current; }

 private:
  void Build();
  engine::Object* Content(int type) const;
  std::vector<std::int32_t> m_ids[kTypes];
  std::vector<UGoodData> m_goods[kTypes];
  bool m_built = false;
  engine::Subscriptions m_subscriptions;
  int m_current = 1;
};

// Registers ShopManager, GoodModel and GoodScollManager by class name.
void RegisterOlderShopComponents();
