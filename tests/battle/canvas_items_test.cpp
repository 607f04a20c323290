// The item boards of the older canvas layer on "PlayScene_Canvas", tapped
// with fingers: the item-choice canvas (lots, the battle buff, the locks of
// the older tutorial), the in-battle purchase board, the pause panel's look
// speed and the free revive of the canvas revive board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/battle_canvas.h"
#include "profile/services.h"
#include "meta/add_object_manager.h"
#include "engine/context.h"
#include "battle/battle_flow_components.h"
#include "battle/canvas_boards.h"
#include "battle/canvas_items.h"
#include "battle/game_mode_manager.h"
#include "battle/game_statistics.h"
#include "battle/older_guide.h"
#include "combat/camera/camera_root_controller.h"
#include "config/config_manager.h"
#include "config/function_switch.h"
#include "engine/canvas_ui.h"
#include "engine/platform_services.h"
#include "engine/pointer.h"
#include "enemies/battle_fixture.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/startup/main.h"
#include "framework/time/pause_game_manager.h"
#include "meta/advert_manager.h"
#include "meta/item_manager.h"
#include "meta/pop_ui_manager.h"
#include "meta/vip_manage.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "result_fixture.h"

namespace {

using R = GlobalEventRegistry;
using engine::Object;

using result_test::Replace;

// Rows of the older tutorial: id, start code, finish code, start_UI, BUFF.
std::string GuideRows(const std::vector<std::string>& rows) {
  // The first line is a title and the second names the columns; the data rows follow. GuideRow
  // must keep the same column order.
  std::string text =
      "older tutorial\nID,level,level_out,guide_order,guide_step,together,conditions_start,conditions_finish,"
      "skip,skipNext,musicId,god_state,start_UI,unlock_UI,wpn_ID,send_diamond,goods_ID,pause,masking,button,"
      "finger,finger_X,finger_Y,finger_ctrl,dialog,dialog_X,dialog_Y,guide_word,camera,camera_object,BUFF\n";
  for (const std::string& r : rows) text += r + "\n";
  return text;
}
// The values fill the 31 columns by position: start is the 7th, finish the 8th, startUI the 13th
// and buff the last. A column added to the header needs a value at the same place here, or the
// later ones shift. A buff of -1 names none.
std::string GuideRow(int id, int start, int finish, int startUI, int buff = -1) {
  return std::to_string(id) + ",1,-1,1,1,-1," + std::to_string(start) + "," + std::to_string(finish) +
         ",0,-1,-1,0," + std::to_string(startUI) + ",99,-1,-1,-1,0,0,-1,0,0,0,0,-1,0,0,Buy,-1,-1," +
         std::to_string(buff);
}

// The scene is loaded with the real services behind it, and the tests act on it mostly through
// taps and events. Tutorial codes are kept in order in starts_ and finishes_, while other events
// are counted under short labels that Seen reads back.
class CanvasItems : public testing_support::BattleTest {
 protected:
  const char* SceneName() const override { return "PlayScene_Canvas"; }
  void BeforeScene() override {
    RegisterBattleFlowComponents();
    // The result boards, statistics and rewards answer as the game installs them.
    InstallBattleFlowServices(engine::Context::Current());
    engine::Context::Current().Install<profile::ObjectGrants, AddObjectManager>();
    VipManage::GetInstance();
    ItemManager::instance().initItems();
    SaveManager::Instance().saveLevelStatus(1, 1);
    // These listeners have to be in place before the scene opens, because the canvas sends its
    // start code 35 before a test's body runs.
    R::Register(EventText::GUIDE_START, EventOwner(this), MethodTag("starts"), [this](int c) { starts_.push_back(c); });
    R::Register(EventText::GUIDE_FINISH, EventOwner(this), MethodTag("finishes"),
                [this](int c) { finishes_.push_back(c); });
    Count(EventName::BUYITEMS, "BuyItems");
    Count(EventName::PLAYERDATACHANGE, "DataChange");
    Count(EventName::RESURGENCE, "Resurgence");
    Count(EventName::POPFAILBOARD, "PopFailBoard");
  }
  // Tests that change the tutorial table or its switch load the scene again, since the tutorial's
  // first row starts on a code sent while the canvas opens. Pointers taken from the earlier scene
  // must not be used afterwards; data_ is looked up anew for that reason.
  void Reload() {
    ASSERT_TRUE(engine::SceneManager::LoadScene(SceneName()));
    Step(2);
    data_ = Object::FindByName("Police")->GetComponent<PlayerData>();
  }

  // Adds up the anchored positions from the element to the root, and a parent without a
  // RectTransform adds nothing. An element at (10, -20) in a parent at (100, 50) gives (110, 30).
  // Scale and anchors do not enter the sum.
  static glm::vec2 Centre(const Object* o) {
    glm::vec2 c{0, 0};
    for (; o; o = o->parent())
      if (auto* r = o->GetComponent<engine::canvas::RectTransform>()) c += r->anchoredPosition;
    return c;
  }
  // A finger down and up on the element, as a player taps.
  void Tap(const Object* o) {
    // A failed assertion here leaves Tap but not the test that called it, so the checks after the
    // tap still run.
    ASSERT_NE(o, nullptr);
    // The hit test comes first so that a covered or misplaced button fails here under its own
    // name, and not later as a balance that did not change.
    ASSERT_EQ(engine::Pointer::HitTest(Centre(o)), o) << o->name() << " is not the topmost element there";
    engine::Pointer::Down(4, Centre(o));
    // The step between them puts the press and the release of the same finger in different frames.
    Step();
    engine::Pointer::Up(4, Centre(o));
    Step();
  }
  static Object* Choice() { return Object::FindByName(ItemChooseManager::kName); }
  static Object* Board(int n) { return Choice()->FindChild("itemChooseBoard_" + std::to_string(n)); }
  static std::string TextOf(const Object* root, const std::string& path) {
    const Object* o = root ? root->Find(path) : nullptr;
    const auto* t = o ? o->GetComponent<engine::canvas::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  static int Owned(int id) { return ItemManager::instance().getItemNumById(id); }
  static int Pauses() { return PauseGameManager::Instance().pauseCount(); }
  // Counting, not just searching, lets a test notice a code that was sent twice.
  int Codes(const std::vector<int>& codes, int code) const {
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
  }
  static bool OfferShown() { return Object::FindByName("PresentModel") != nullptr; }

  std::vector<int> starts_, finishes_;
};

TEST_F(CanvasItems, TheChoiceOpensWithTheBattleAndShowsTheLotsAtTheirPrices) {
  ASSERT_NE(Choice(), nullptr);
  EXPECT_TRUE(Choice()->activeInHierarchy());
  // 35 is also the start code of the first row in the tutorial tests below, which is how opening
  // this canvas starts their tutorial.
  EXPECT_EQ(Codes(starts_, 35), 1) << "the item-choice canvas started";
  EXPECT_EQ(TextOf(Board(1), "itemName"), "Grenade");
  EXPECT_EQ(TextOf(Board(2), "itemDescribe"), "Two rockets");
  EXPECT_EQ(TextOf(Board(3), "itemPrice"), "10");
  EXPECT_EQ(TextOf(Board(3), "itemCount"), std::to_string(Owned(403)));
  EXPECT_FALSE(Board(1)->FindChild("greyShader")->activeSelf()) << "nothing is locked without the tutorial";

  // The pointer is kept from before the tap, so the check that the canvas is hidden needs no
  // lookup by name.
  Object* choice = Choice();
  Tap(choice->FindChild("itemBattleButton"));
  EXPECT_FALSE(choice->activeInHierarchy());
  EXPECT_EQ(Codes(finishes_, 5), 1) << "the battle started";
}

// One purchase: count is the number of items in the lot, charge the price after any VIP discount,
// and code the tutorial finish code the sale sends.
struct LotCase {
  int board;
  int item;
  int count;
  bool vip;
  int charge;
  int code;
};

TEST_F(CanvasItems, ATapOnABuyButtonChargesTheLotAndAddsItsItems) {
  // Board 3 is listed at 10 and charged at 8 with VIP, a fifth less; the other two cases pay the
  // full price.
  for (const LotCase& c : {LotCase{1, 401, 3, false, 15, 42}, LotCase{2, 402, 2, false, 20, 43},
                           LotCase{3, 403, 2, true, 8, 44}}) {
    SCOPED_TRACE(c.board);
    VipManage::GetInstance().SetIsBuyVip(c.vip);
    // Changing the VIP state does not redraw the prices by itself, so the label needs this call
    // before it is compared.
    ItemChooseManager::Live()->RefreshPrice();
    EXPECT_EQ(TextOf(Board(c.board), "itemPrice"), std::to_string(c.charge));
    SetDiamonds(100);
    const int before = Owned(c.item);
    // Cleared so that the comparison with a one-element list also proves the tap sent no other
    // finish code.
    finishes_.clear();
    Tap(Board(c.board)->FindChild("buy"));
    EXPECT_EQ(profile().Diamonds(), 100 - c.charge);
    EXPECT_EQ(Owned(c.item), before + c.count);
    EXPECT_EQ(TextOf(Board(c.board), "itemCount"), std::to_string(before + c.count));
    EXPECT_EQ(finishes_, std::vector<int>{c.code});
  }
}

// sold and offer are separate because a refused sale need not bring an offer: the real-money case
// has neither.
struct PaymentCase {
  const char* name;
  int unit;  // 1 real money, 2 diamonds, 3 gold
  int diamonds, gold;
  bool sold;
  bool offer;
};

TEST_F(CanvasItems, ALotIsPaidInItsOwnCurrencyAndShortOfItOffersThatCurrency) {
  // The lot costs 15, so 14 is the nearest balance that must fail. The other currency stays at
  // 100, which shows that it is not used in place of the missing one.
  for (const PaymentCase& c : {PaymentCase{"diamonds", 2, 100, 100, true, false},
                               PaymentCase{"gold", 3, 100, 100, true, false},
                               PaymentCase{"short of diamonds", 2, 14, 100, false, true},
                               PaymentCase{"short of gold", 3, 100, 14, false, true},
                               PaymentCase{"real money", 1, 100, 100, false, false}}) {
    SCOPED_TRACE(c.name);
    // Each case puts a single lot in the table while the canvas is open, differing only in
    // out_unit. Neither a reload nor RefreshPrice comes before the tap.
    Replace("item_shop", "lots\nID,item_ID,item_name,item_describe,item_number,out_price,out_unit,unlock_word,BUFF\n"
                         "1,401,Grenade,Three,3,15," + std::to_string(c.unit) + ",Level 1,-1\n");
    SetDiamonds(c.diamonds);
    SetGold(c.gold);
    const int before = Owned(401);
    finishes_.clear();
    Tap(Board(1)->FindChild("buy"));
    const int paid = c.sold ? 15 : 0;
    // Both balances are checked, since a sale must lower the lot's own currency by 15 and leave
    // the other as it was.
    EXPECT_EQ(profile().Diamonds(), c.diamonds - (c.unit == 2 ? paid : 0));
    EXPECT_EQ(profile().GoldMoney(), c.gold - (c.unit == 3 ? paid : 0));
    EXPECT_EQ(Owned(401), before + (c.sold ? 3 : 0));
    EXPECT_EQ(OfferShown(), c.offer);
    EXPECT_EQ(finishes_.size(), c.sold ? 1u : 0u);
    // An offer left open would make OfferShown true in the next case as well, so it is removed,
    // and its absence is asserted before going on.
    if (Object* offer = Object::FindByName("PresentModel")) PopUiManager::GetInstance().RemovePopUI(offer);
    Step();
    ASSERT_FALSE(OfferShown());
  }
}

TEST_F(CanvasItems, TheBuffIsRevealedAfterItsBurstAndSoldOnceABattle) {
  Object* info = Board(4)->FindChild("buffInfo");
  EXPECT_FALSE(info->activeSelf());
  EXPECT_EQ(Codes(starts_, 10), 0);
  StepFor(0.8);
  ASSERT_TRUE(info->activeSelf()) << "the burst's last stage shows the buff";
  EXPECT_EQ(Codes(starts_, 10), 1);
  ItemChooseManager* choice = ItemChooseManager::Live();
  // The buff is drawn at random, so the test accepts any of these ids and takes the expected value
  // and text from the drawn item's own row.
  const std::vector<int> offered{601, 602, 603, 604, 605, 606};
  ASSERT_NE(std::find(offered.begin(), offered.end(), choice->m_buffId), offered.end()) << choice->m_buffId;
  const config::CSVReader& use = config::ConfigManager::GetCsvData("item_use");
  const std::string row = std::to_string(choice->m_buffId);
  EXPECT_FLOAT_EQ(choice->m_buffValue, use.getFloatById(row, "item_damage_lower"));
  EXPECT_EQ(TextOf(info, "buffDescribe"),
            ItemChooseManager::BuffText(use.getById(row, "item_describe").value_or(""), choice->m_buffValue));

  SetDiamonds(100);
  // The buff costs 30, and the sale leaves its id and value in the profile.
  Tap(Board(4)->FindChild("buy"));
  EXPECT_EQ(profile().Diamonds(), 70);
  EXPECT_EQ(profile().m_battlebuffID, choice->m_buffId);
  EXPECT_FLOAT_EQ(profile().m_battlebuffValue, choice->m_buffValue);
  EXPECT_EQ(Codes(finishes_, 11), 1);
  // A second buff would stack on the first: the board sells no more.
  EXPECT_FALSE(choice->Buy(4));
  EXPECT_EQ(profile().Diamonds(), 70);
  EXPECT_EQ(Codes(finishes_, 11), 1);
}

TEST_F(CanvasItems, TheBuffTheTutorialTeachesIsTheOneSoldAndTheBattlesPlayerTakesIt) {
  config::FunctionSwitch::Instance().m_isGuide = true;
  SaveManager::Instance().saveGuide(1, 1);
  // The row starts on 35, sent as the canvas opens, and finishes on 11, sent when the buff is
  // bought. Its BUFF column fixes the buff at 601 in place of the random draw.
  Replace("guide", GuideRows({GuideRow(1, 35, 11, -1, 601)}));
  Reload();
  ItemChooseManager* choice = ItemChooseManager::Live();
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->m_buffId, 601);
  // Read after Reload, so that it belongs to the same player the purchase changes.
  const int hp = data_->HeroData1()->hero_total_HP;
  SetDiamonds(100);
  ASSERT_TRUE(battle::GuideManager::Instance().isGuide()) << "the row started on 35";
  Tap(Board(4)->FindChild("buy"));
  // The buff raises the total by a tenth and the fraction is dropped: 105 would become 115, not
  // 115.5.
  EXPECT_EQ(data_->HeroData1()->hero_total_HP, static_cast<int>(1.1f * static_cast<float>(hp)));
  EXPECT_FALSE(battle::GuideManager::Instance().isGuide()) << "the buff bought ends the step";
}

TEST_F(CanvasItems, ATutorialLockedBoardSellsNothingUntilItsStepRemovesTheShade) {
  config::FunctionSwitch::Instance().m_isGuide = true;
  SaveManager::Instance().saveGuide(1, 1);
  // Board 2 is unlocked by row 2 (start_UI 12), which starts on 4 once row 1
  // (a guided purchase on board 1) is done.
  Replace("guide", GuideRows({GuideRow(1, 35, 42, -1), GuideRow(2, 4, 43, 12)}));
  Reload();
  Object* shade = Board(2)->FindChild("greyShader");
  ASSERT_TRUE(shade->activeSelf());
  EXPECT_EQ(TextOf(shade, "lockText"), "Unlocks at level 2");
  EXPECT_FALSE(Board(1)->FindChild("greyShader")->activeSelf()) << "no step locks board 1";
  SetDiamonds(100);
  const int before = Owned(402);
  // Calling Buy without the button shows that the lock is kept by the sale itself and not just by
  // the shade lying over the board.
  EXPECT_FALSE(ItemChooseManager::Live()->Buy(2));
  EXPECT_EQ(Owned(402), before);
  EXPECT_EQ(profile().Diamonds(), 100);

  // This purchase sends 42, which finishes row 1 and makes row 2 current. Row 2 has not started
  // yet, so board 2 is unlocked only after the next code.
  Tap(Board(1)->FindChild("buy"));
  EXPECT_EQ(battle::GuideManager::Instance().GetCurrentID(), 2);
  // Row 2 waits for this start code, and the test sends it itself.
  R::Send(EventText::GUIDE_START, 4);
  EXPECT_FALSE(shade->activeSelf()) << "the step unlocks the board";
  Tap(Board(2)->FindChild("buy"));
  EXPECT_EQ(Owned(402), before + 2);
  EXPECT_FALSE(battle::GuideManager::Instance().isGuide()) << "its purchase ends the step";
}

TEST_F(CanvasItems, TheGuidedPurchasesEndRefreshesThePricesOnlyOnItsOwnCode) {
  config::FunctionSwitch::Instance().m_isGuide = true;
  SaveManager::Instance().saveGuide(1, 1);
  // Row 2 waits for 99, which the test does not send, so no step is running once row 1 has
  // finished.
  Replace("guide", GuideRows({GuideRow(1, 35, 42, -1), GuideRow(2, 99, 5, -1)}));
  Reload();
  ASSERT_TRUE(battle::GuideManager::Instance().isGuide());
  EXPECT_EQ(TextOf(Board(2), "itemPrice"), "20");
  // The VIP state changes while the labels still show the old price. That makes the label a
  // marker: it stays at 20 until something refreshes it.
  VipManage::GetInstance().SetIsBuyVip(true);
  R::Send(EventText::GUIDE_FINISH, 43);
  EXPECT_EQ(TextOf(Board(2), "itemPrice"), "20") << "another code ends nothing";
  R::Send(EventText::GUIDE_FINISH, 42);
  EXPECT_FALSE(battle::GuideManager::Instance().isGuide());
  // The refreshed price has the VIP discount: 20 less a fifth is 16.
  EXPECT_EQ(TextOf(Board(2), "itemPrice"), "16");
}

// A plain TEST is enough because BuffText is static and works on its arguments alone, without a
// scene.
TEST(CanvasBuffText, PutsThePercentInPlaceOfD) {
  struct Case {
    const char* text;
    float value;
    const char* out;
  };
  // The value is written as a percentage, so 0.2 becomes 20. The capital D that opens "Defence"
  // stays, so a D alone is not the mark to replace. Two marks are both filled in, and a text
  // without one comes back unchanged.
  for (const Case& c : {Case{"Defence +D%", 0.2f, "Defence +20%"}, Case{"Hit points 9999", 0.6f, "Hit points 9999"},
                        Case{"D% now, D% later", 0.15f, "15% now, 15% later"}, Case{"", 0.1f, ""}})
    EXPECT_EQ(ItemChooseManager::BuffText(c.text, c.value), c.out) << c.text;
}

// ---- the in-battle purchase board ---------------------------------------------------------

struct TipsCase {
  int item;
  int lot;
  int price;
  // How many BuyItems events the sale must send, which depends on the item.
  int buyItems;
};

TEST_F(CanvasItems, ThePurchaseBoardSellsOneLotHoldingTheGameAndTheFlagWhileOpen) {
  // The battle is started first so that the choice canvas is gone; the single pause counted below
  // then belongs to the purchase board.
  Tap(Choice()->FindChild("itemBattleButton"));
  // Set to false so that the board's true can be told from the player's own setting, and its
  // return can be checked.
  profile().SetIsPopBuyUI(false);
  // The lots here have their own prices: three of item 401 cost 5 on this board, against 15 on the
  // choice canvas.
  for (const TipsCase& c : {TipsCase{901, 1, 10, 1}, TipsCase{401, 3, 5, 0}}) {
    SCOPED_TRACE(c.item);
    // Cleared for each case, because the second one must find no BuyItems event left over from the
    // first.
    seen_.clear();
    SetDiamonds(50);
    const int before = Owned(c.item);
    Object* board = BuyItemTips::Show(ItemData::FromItemUse(c.item));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(Pauses(), 1);
    EXPECT_TRUE(profile().IsPopBuyUI()) << "a purchase board is open";
    EXPECT_EQ(TextOf(board, "CurUi/CountText"), "X" + std::to_string(c.lot));
    EXPECT_EQ(TextOf(board, "CurUi/PriceText"), std::to_string(c.price));
    EXPECT_EQ(TextOf(board, "CurUi/OwnedText"), std::to_string(before));
    Tap(board->Find("CurUi/BuyButton"));
    EXPECT_EQ(profile().Diamonds(), 50 - c.price);
    EXPECT_EQ(Owned(c.item), before + c.lot);
    EXPECT_EQ(Seen("BuyItems"), c.buyItems) << "only the air strike's button counts a lot on BuyItems";
    EXPECT_GE(Seen("DataChange"), 1);
    EXPECT_EQ(Object::FindByName("BuyItemTips"), nullptr);
    EXPECT_EQ(Pauses(), 0);
    EXPECT_FALSE(profile().IsPopBuyUI()) << "the player's setting is back";
  }
}

TEST_F(CanvasItems, ThePurchaseBoardShortOfDiamondsOffersThemAndItsCloseButtonBuysNothing) {
  Tap(Choice()->FindChild("itemBattleButton"));
  // Three diamonds do not cover the price of 10, so the board makes way for the offer without
  // charging anything.
  SetDiamonds(3);
  Object* board = BuyItemTips::Show(ItemData::FromItemUse(901));
  ASSERT_NE(board, nullptr);
  Tap(board->Find("CurUi/BuyButton"));
  EXPECT_EQ(profile().Diamonds(), 3);
  EXPECT_TRUE(OfferShown());
  EXPECT_EQ(Object::FindByName("BuyItemTips"), nullptr);
  EXPECT_EQ(Seen("BuyItems"), 0);

  const int before = Owned(901);
  SetDiamonds(50);
  board = BuyItemTips::Show(ItemData::FromItemUse(901));
  // The offer from the first half is still open, so the test compares with the count just before
  // closing instead of expecting zero.
  const int pauses = Pauses();
  Tap(board->FindChild("CloseButton"));
  EXPECT_EQ(Owned(901), before);
  EXPECT_EQ(profile().Diamonds(), 50);
  EXPECT_EQ(Pauses(), pauses - 1);
  // Nothing in this test sets the flag to false, so true after closing is the player's own
  // setting, unlike in the test above.
  EXPECT_TRUE(profile().IsPopBuyUI());
}

TEST_F(CanvasItems, APurchaseBoardWithoutALotSellsNothingAndStays) {
  Tap(Choice()->FindChild("itemBattleButton"));
  SetDiamonds(50);
  // Show returns a board even for an item without a lot, so it is the buy button that has to
  // refuse the sale.
  Object* board = BuyItemTips::Show(ItemData::FromItemUse(7777));
  ASSERT_NE(board, nullptr);
  Tap(board->Find("CurUi/BuyButton"));
  EXPECT_EQ(profile().Diamonds(), 50);
  EXPECT_NE(Object::FindByName("BuyItemTips"), nullptr);
  EXPECT_EQ(Seen("BuyItems"), 0);
}

// ---- the pause panel's look speed ----------------------------------------------------------

TEST_F(CanvasItems, ThePauseButtonsStepTheRigsLookSpeedWithinTheSlider) {
  auto* rig = Object::FindByName("CameraRoot")->GetComponent<CameraRootController>();
  // Sets a known starting value, from which the steps of 10 below are counted.
  rig->CameraMoveSpeed(50);
  Object::FindByName("pauseButton")->GetComponent<engine::canvas::Button>()->Click();
  Object* block = Object::FindByName("pausePanel")->FindChild("sensitivity");
  ASSERT_TRUE(block->activeInHierarchy());
  EXPECT_EQ(TextOf(block, "sensitivityValue"), "50");
  // The buttons are clicked through their component, so no pointer or hit test is involved here.
  auto click = [block](const char* name) { block->FindChild(name)->GetComponent<engine::canvas::Button>()->Click(); };
  click("sensitivityUp");
  EXPECT_FLOAT_EQ(rig->CameraMoveSpeed(), 60);
  // The click alone changes the rig, the slider and the stored player information; there is no
  // separate step to confirm it.
  EXPECT_EQ(profile().P_playerinfo.m_TouchSen, 60) << "stored with the player information";
  EXPECT_FLOAT_EQ(block->FindChild("sensitivitySlider")->GetComponent<engine::canvas::Slider>()->value(), 60);
  click("sensitivityDown");
  click("sensitivityDown");
  EXPECT_FLOAT_EQ(rig->CameraMoveSpeed(), 40);
  // The rig is changed behind the panel, whose last value was 40. The next click has to step from
  // the rig's 95, and 105 is cut to 100; stepping from the panel's value would give 50.
  rig->CameraMoveSpeed(95);
  click("sensitivityUp");
  EXPECT_FLOAT_EQ(rig->CameraMoveSpeed(), 100) << "the slider's end";
  // 4 less 10 would be negative, so the speed stops at 0.
  rig->CameraMoveSpeed(4);
  click("sensitivityDown");
  EXPECT_FLOAT_EQ(rig->CameraMoveSpeed(), 0);
  EXPECT_EQ(TextOf(block, "sensitivityValue"), "0");
}

// ---- the free revive of the canvas revive board --------------------------------------------

class CanvasFreeRevive : public CanvasItems {
 protected:
  // The base part runs first, so its services and listeners exist before the advert manager is
  // added.
  void BeforeScene() override {
    CanvasItems::BeforeScene();
    Object::Create("AdvertManager")->AddComponent<AdvertManager>();
  }
  // Brings the battle to a loss with a video ready. The availability is announced and stepped
  // before the loss, so that it is known when the revive board opens.
  void Lose() {
    auto& ads = engine::AdMediation::Current();
    // The video stays available after it has been shown, so a free button missing later is due to
    // the limit of one a battle and not to a lack of videos.
    ads.videoAvailable = ads.videoAvailableAfterShow = true;
    ads.Raise({engine::AdEvent::VideoAvailabilityChanged, true});
    Step();
    Tap(Choice()->FindChild("itemBattleButton"));
    R::Send(EventName::GAMEFAIL_NODEAD);
    Step();
  }
  // Gives null once the board is gone, so tests use it to ask whether the offer is still open.
  // FreeButton relies on a board being there.
  static ReBornManager* Revive() {
    Object* board = Object::FindByName("rebornBoard");
    return board ? board->GetComponent<ReBornManager>() : nullptr;
  }
  static Object* FreeButton() { return Revive()->object()->Find("PanelBg/ImageBg/ButtonFree"); }
};

TEST_F(CanvasFreeRevive, AnEarnedVideoRevivesOnceABattle) {
  Lose();
  ASSERT_NE(Revive(), nullptr);
  ASSERT_TRUE(FreeButton()->activeSelf());
  FreeButton()->GetComponent<engine::canvas::Button>()->Click();
  // The video's result is given a few frames to come back before the revive is checked.
  Step(3);
  EXPECT_EQ(Revive(), nullptr);
  EXPECT_EQ(Seen("Resurgence"), 1);
  EXPECT_TRUE(GameStatistics::data().beFreeReborn);
  EXPECT_FALSE(profile().m_IsGameOver);
  EXPECT_EQ(Seen("PopFailBoard"), 0);

  // The next loss of the battle offers no second free revive.
  R::Send(EventName::GAMEFAIL_NODEAD);
  Step();
  ASSERT_NE(Revive(), nullptr);
  EXPECT_FALSE(FreeButton()->activeSelf());
  // Free is called directly because its button is hidden; the count staying at 1 shows that the
  // limit is also kept in the method.
  Revive()->Free();
  Step(3);
  EXPECT_EQ(Seen("Resurgence"), 1);
}

TEST_F(CanvasFreeRevive, AnUnearnedVideoLeavesTheCountdownToTheFailBoard) {
  // The outcome is chosen before the video is started, since the click below plays it.
  engine::AdMediation::Current().videoOutcome = engine::VideoOutcome::NotEarned;
  Lose();
  ASSERT_NE(Revive(), nullptr);
  FreeButton()->GetComponent<engine::canvas::Button>()->Click();
  Step(3);
  ASSERT_NE(Revive(), nullptr);
  EXPECT_FALSE(GameStatistics::data().beFreeReborn);
  // The countdown lasts five seconds, so after 5.5 s the offer must have closed and sent the
  // player to the fail board once.
  StepFor(5.5);
  EXPECT_EQ(Revive(), nullptr);
  EXPECT_EQ(Seen("Resurgence"), 0);
  EXPECT_EQ(Seen("PopFailBoard"), 1);
}

TEST_F(CanvasFreeRevive, APendingPurchaseHoldsTheCountdownUntilItsAnswer) {
  Lose();
  ReBornManager* revive = Revive();
  ASSERT_NE(revive, nullptr);
  // Stands for a purchase that is still waiting for its answer. The 8 s that follow are longer
  // than the whole countdown, yet m_duringTime has to remain at 5.
  revive->m_isBuyIng = true;
  StepFor(8);
  ASSERT_EQ(Revive(), revive) << "the offer waits for the purchase";
  EXPECT_EQ(revive->m_duringTime, 5);
  // The answer releases the countdown, which then runs its full five seconds: at 4.5 s the board
  // is still open, and at 5.1 s it has closed.
  R::Send(EventName::BUYSTATE);
  StepFor(4.5);
  ASSERT_EQ(Revive(), revive);
  EXPECT_EQ(Seen("PopFailBoard"), 0);
  StepFor(0.6);
  EXPECT_EQ(Revive(), nullptr);
  EXPECT_EQ(Seen("PopFailBoard"), 1);
}

}  // namespace
