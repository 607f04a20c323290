// The pre-battle screen and the in-battle purchase pop-up: objectives, the two
// item lots at full and VIP price, the currency rules, refused table gaps and
// the pop-up's hold on game time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_item_lots.h"
#include "battle/buy_item_pop_mediator.h"
#include "battle/ready_battle_mediator.h"
#include "battle_screens_fixture.h"
#include "engine/log.h"
#include "framework/data/global_data.h"
#include "framework/time/pause_game_manager.h"
#include "ui_packages/BuyItemPop.h"
#include "ui_packages/Common.h"
#include "ui_packages/ReadyBattle.h"

namespace {

using R = GlobalEventRegistry;

// Picks the lot under test. The helpers below treat whatever is not Medical as the air bomb, so a
// third value would need its own branch in Button(), Count() and Item().
enum class Lot { Medical, AirBomb };

// The pre-battle screen and the pop-up are built from the same two panels, so one pair of pointers
// lets the same checks run against either. The pointers are borrowed from the view, which has to
// outlive them.
struct Widgets {
  Common::UI_Com_buyHP* hp;
  Common::UI_Com_buyAirbomb* bomb;
  engine::ui::GButton* Button(Lot lot) const {
    return lot == Lot::Medical ? hp->m_medicalBuyBtn.get() : bomb->m_airBombBuyBtn.get();
  }
  std::string Count(Lot lot) const {
    return lot == Lot::Medical ? hp->m_medicalCount->text() : bomb->m_airBombCount->text();
  }
};

class PurchaseTest : public testing_support::BattleScreensTest {
 protected:
  void SetUp() override {
    BattleScreensTest::SetUp();
    // Level 2 leaves its second objective empty, so a text left over from level 1 would be noticed
    // there.
    Replace("level",
            "levels\n"
            "ID,reward_coin,reward_exp,obj_1_type,obj_1_param,obj_2_type,obj_2_param,obj_3_type,obj_3_param\n"
            "1,100,50,1,0,2,3,8,120\n"
            "2,,,3,2,,,12,1\n");
    GlobalData::levelNum(1);
    SetDiamonds(1000);
    // Keeps each value in order, so a test can check how often the back button was switched as
    // well as to what.
    R::Register(EventText::SetBackBtn, EventOwner(this), MethodTag("back"), [this](bool on) { backBtn_.push_back(on); });
  }
  ReadyBattleMediator* Ready() { return Open<ReadyBattleMediator>(UINames::READYBATTLE_UI); }
  Widgets ReadyWidgets(ReadyBattleMediator* m) {
    auto* items = m->view()->m_buyItemsCom.get();
    return {items->m_buyHPCom.get(), items->m_buyAirbombCom.get()};
  }
  BuyItemPopMediator* Pop(int page) { return Open<BuyItemPopMediator>(UINames::BUYITEMPOP_UI, Page(page)); }
  // Cannot be merged with ReadyWidgets(): the pop-up's container and air-bomb panel have
  // differently spelled field names.
  Widgets PopWidgets(BuyItemPopMediator* m) {
    auto* items = m->view()->m_buyItemCom.get();
    return {items->m_buyHPCom.get(), items->m_buyAirBombCom.get()};
  }
  static int Item(Lot lot) { return lot == Lot::Medical ? 403 : 901; }

  std::vector<bool> backBtn_;
  // -1 is no possible bag count, so it shows that the handler writing here has not run yet.
  int bombsSeen_ = -1;
};

// ---- pre-battle screen ----------------------------------------------------------------

TEST_F(PurchaseTest, ThePreBattleScreenShowsTheSelectedLevelsObjectivesAndCallsUpTheBars) {
  Hold(403, 4);
  Hold(901, 2);
  ReadyBattleMediator* m = Ready();
  ASSERT_NE(m, nullptr);
  Step(3);  // the bar it opened
  auto* targets = m->view()->m_startTargetCom.get();
  EXPECT_EQ(targets->m_target1->text(), "Kill all enemies");
  EXPECT_EQ(targets->m_target2->text(), "Continuous kill 3 enemies");
  EXPECT_EQ(targets->m_target3->text(), "Mission completed in 120 seconds");
  EXPECT_EQ(backBtn_, std::vector<bool>{true});
  EXPECT_EQ(OpenPage(UINames::BOTTOMMENU_UI), 1);
  EXPECT_EQ(ReadyWidgets(m).Count(Lot::Medical), "4");
  EXPECT_EQ(ReadyWidgets(m).Count(Lot::AirBomb), "2");

  // Opened again for another level: that level's objectives.
  GUIManager::Call(UINames::READYBATTLE_UI, false);
  // Gives the closing screen frames to finish before it is opened again.
  Step(30);
  GlobalData::levelNum(2);
  m = Ready();
  // Still the pointer from the first opening, so these checks rely on the view being kept and
  // refilled when the screen reopens.
  EXPECT_EQ(targets->m_target1->text(), "Head shot 2 enemies");
  EXPECT_EQ(targets->m_target2->text(), "");
  EXPECT_EQ(targets->m_target3->text(), "Using RPG1 times");
  // The second opening added one entry and the closing between them added none.
  EXPECT_EQ(backBtn_, (std::vector<bool>{true, true}));
}

struct PriceCase {
  const char* name;
  Lot lot;
  float discount;  // 1: no VIP
  int charged;
  int granted;
};

class PriceTest : public PurchaseTest, public testing::WithParamInterface<PriceCase> {};

// The shipped lots: item_shop row 3 is two kits (item 403) for 150 diamonds;
// item_use row 901 is one air bomb for 10.
TEST_P(PriceTest, TheLotIsChargedAtTheTruncatedVipPriceAndGranted) {
  const PriceCase& c = GetParam();
  Vip(c.discount);
  // One piece is held beforehand, so the expected 1 + granted tells adding to the bag from
  // overwriting it.
  Hold(Item(c.lot), 1);
  ReadyBattleMediator* m = Ready();
  ASSERT_NE(m, nullptr);
  Widgets w = ReadyWidgets(m);
  // Counting starts after the screen is open, so events sent while opening do not enter the total.
  Count(EventName::PLAYERDATACHANGE, "change");
  w.Button(c.lot)->SimulateClick();
  // The profile's announcement of the charge is the only one: the screen sends none.
  EXPECT_EQ(Seen("change"), 1);
  EXPECT_EQ(profile().Diamonds(), 1000 - c.charged);
  EXPECT_EQ(Owned(Item(c.lot)), 1 + c.granted);
  EXPECT_EQ(w.Count(c.lot), std::to_string(1 + c.granted));
  EXPECT_FALSE(GUIManager::isOpen(UINames::POPINFO_UI));
  // The pre-battle screen stays open after a purchase, unlike the in-battle pop-up, which closes
  // itself.
  EXPECT_TRUE(GUIManager::isOpen(UINames::READYBATTLE_UI));
  // The charge and the grant are both stored.
  Restart();
  EXPECT_EQ(profile().Diamonds(), 1000 - c.charged);
  EXPECT_EQ(Owned(Item(c.lot)), 1 + c.granted);
}

INSTANTIATE_TEST_SUITE_P(Lots, PriceTest,
                         testing::Values(PriceCase{"KitFull", Lot::Medical, 1, 150, 2},
                                         PriceCase{"KitVip080", Lot::Medical, 0.8f, 120, 2},
                                         PriceCase{"KitVip085", Lot::Medical, 0.85f, 127, 2},
                                         PriceCase{"BombFull", Lot::AirBomb, 1, 10, 1},
                                         PriceCase{"BombVip085", Lot::AirBomb, 0.85f, 8, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases come in pairs around the charge: 149 and 150 at full price, 119 and 120 at 0.8. A
// balance equal to the charge is enough to buy.
struct ShortCase {
  const char* name;
  float discount;
  int diamonds;
  bool bought;
};

class ShortTest : public PurchaseTest, public testing::WithParamInterface<ShortCase> {};

TEST_P(ShortTest, APlayerShortOfTheChargeIsSentToTheDiamondOfferWithNothingCharged) {
  const ShortCase& c = GetParam();
  Vip(c.discount);
  SetDiamonds(c.diamonds);
  ReadyBattleMediator* m = Ready();
  ASSERT_NE(m, nullptr);
  ReadyWidgets(m).Button(Lot::Medical)->SimulateClick();
  // Runs in both outcomes, so the offer's absence after a purchase is checked after the same delay
  // in which it opens for a refusal.
  Step(3);
  if (c.bought) {
    // Each bought case starts with exactly the charge, so nothing may remain.
    EXPECT_EQ(profile().Diamonds(), 0);
    EXPECT_EQ(Owned(403), 2);
    EXPECT_FALSE(GUIManager::isOpen(UINames::POPINFO_UI));
  } else {
    EXPECT_EQ(profile().Diamonds(), c.diamonds);
    EXPECT_EQ(Owned(403), 0);
    EXPECT_EQ(ReadyWidgets(m).Count(Lot::Medical), "0");
    EXPECT_EQ(OpenPage(UINames::POPINFO_UI), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Balances, ShortTest,
                         testing::Values(ShortCase{"OneShort", 1, 149, false}, ShortCase{"Exact", 1, 150, true},
                                         ShortCase{"VipOneShort", 0.8f, 119, false},
                                         ShortCase{"VipExact", 0.8f, 120, true},
                                         ShortCase{"None", 1, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The text replaces the whole table, so a row left out of it is really absent and does not fall
// back to the shipped one.
struct GapCase {
  const char* name;
  const char* table;
  const char* text;
  Lot lot;
};

class TableGapTest : public PurchaseTest, public testing::WithParamInterface<GapCase> {};

// A missing cell reads -1; such a lot neither charges nor grants nor takes.
TEST_P(TableGapTest, ALotWithAMissingPriceOrCountIsRefusedAndLogged) {
  const GapCase& c = GetParam();
  Replace(c.table, c.text);
  // Three of each are held so that a missing count of -1, if it were granted, would show as a drop
  // to 2.
  Hold(403, 3);
  Hold(901, 3);
  engine::LogCapture log;
  // The pop-up comes second because it is left open: the checks after the loop need it on screen
  // with time stopped.
  for (bool inBattle : {false, true}) {
    Widgets w{nullptr, nullptr};
    if (inBattle) {
      w = PopWidgets(Pop(c.lot == Lot::Medical ? 0 : 1));
    } else {
      w = ReadyWidgets(Ready());
    }
    w.Button(c.lot)->SimulateClick();
    Step(3);
    EXPECT_EQ(profile().Diamonds(), 1000) << inBattle;
    EXPECT_EQ(Owned(403), 3) << inBattle;
    EXPECT_EQ(Owned(901), 3) << inBattle;
    EXPECT_FALSE(GUIManager::isOpen(UINames::POPINFO_UI)) << inBattle;
  }
  // One warning for each click, one from each screen.
  EXPECT_EQ(log.Count(engine::LogType::Warning, "battle item lot refused"), 2u);
  // The pop-up is still open and time still stands.
  EXPECT_TRUE(GUIManager::isOpen(UINames::BUYITEMPOP_UI));
  // A refusal is not a purchase, so the stop the pop-up made on opening stays in force.
  EXPECT_EQ(engine::Time::timeScale(), 0);
}

// The bomb cases blank the price, the count or the row in item_use. The kit cases blank the count,
// the item id or the row in item_shop, which has no price column here, so there is no kit case for
// a missing price.
INSTANTIATE_TEST_SUITE_P(
    Gaps, TableGapTest,
    testing::Values(GapCase{"BombPrice", "item_use", "battle items\nitem_ID,item_type,item_name,item_nub,item_price\n"
                                                     "901,9,AirBomb,1,\n",
                            Lot::AirBomb},
                    GapCase{"BombCount", "item_use", "battle items\nitem_ID,item_type,item_name,item_nub,item_price\n"
                                                     "901,9,AirBomb,,10\n",
                            Lot::AirBomb},
                    GapCase{"BombRow", "item_use", "battle items\nitem_ID,item_type,item_name,item_nub,item_price\n"
                                                   "401,1,Grenade,3,5\n",
                            Lot::AirBomb},
                    GapCase{"KitCount", "item_shop", "battle item lots\nID,item_ID,item_name,item_number\n"
                                                     "3,403,MedicalKit,\n",
                            Lot::Medical},
                    GapCase{"KitId", "item_shop", "battle item lots\nID,item_ID,item_name,item_number\n"
                                                  "3,,MedicalKit,2\n",
                            Lot::Medical},
                    GapCase{"KitRow", "item_shop", "battle item lots\nID,item_ID,item_name,item_number\n"
                                                   "1,401,Grenade,3\n",
                            Lot::Medical}),
    [](const auto& info) { return std::string(info.param.name); });

struct FitCase {
  const char* name;
  float width, height;
  float scale;
};

class FitTest : public PurchaseTest, public testing::WithParamInterface<FitCase> {};

// f = (width / (height / 1280)) / 720: a narrow stage shrinks the panels, a wide one leaves them at 1.
TEST_P(FitTest, BothScreensShrinkTheirPanelsToANarrowStage) {
  // Set before either screen opens, so the scale checked is the one chosen on opening.
  engine::ui::GRoot::inst()->SetContentSize(GetParam().width, GetParam().height);
  const float s = GetParam().scale;
  ReadyBattleMediator* ready = Ready();
  ASSERT_NE(ready, nullptr);
  // The casts give the braced list one element type; the two panels are of different classes and
  // the list would not compile without them.
  for (engine::ui::GObject* o : {static_cast<engine::ui::GObject*>(ready->view()->m_buyItemsCom.get()),
                                 static_cast<engine::ui::GObject*>(ready->view()->m_startTargetCom.get())}) {
    EXPECT_FLOAT_EQ(o->scaleX(), s);
    EXPECT_FLOAT_EQ(o->scaleY(), s);
  }
  Widgets w = PopWidgets(Pop(0));
  for (engine::ui::GObject* o : {static_cast<engine::ui::GObject*>(w.hp), static_cast<engine::ui::GObject*>(w.bomb)}) {
    EXPECT_FLOAT_EQ(o->scaleX(), s);
    EXPECT_FLOAT_EQ(o->scaleY(), s);
  }
}

// Narrow: 1600 / 1280 = 1.25, 720 / 1.25 = 576 and 576 / 720 = 0.8. Wide: 900 / 1280 is about
// 0.703, which gives a factor of about 3.16, held at 1.
INSTANTIATE_TEST_SUITE_P(Stages, FitTest,
                         testing::Values(FitCase{"Narrow", 720, 1600, 0.8f}, FitCase{"Design", 720, 1280, 1},
                                         FitCase{"Wide", 1600, 900, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- in-battle purchase pop-up ---------------------------------------------------------------

TEST_F(PurchaseTest, ThePopUpShowsThePageAskedForAndTheDiamondsAndStopsGameTime) {
  BuyItemPopMediator* m = Pop(0);
  ASSERT_NE(m, nullptr);
  auto* v = m->view();
  EXPECT_EQ(v->m_buyItemCom->m_c1->selectedIndex(), 0);
  EXPECT_EQ(v->m_diamondTxt->text(), "[color=#FFFFFF,#9DAAB0]1000[/color]");
  EXPECT_EQ(engine::Time::timeScale(), 0);
  const double before = engine::Time::time();
  StepFor(2);
  // Exact equality is intended: at scale 0 a frame adds nothing to game time, however many are
  // stepped.
  EXPECT_EQ(engine::Time::time(), before);
  // A top-up while it is open shows at once.
  SetDiamonds(1500);
  EXPECT_EQ(v->m_diamondTxt->text(), "[color=#FFFFFF,#9DAAB0]1500[/color]");
  v->m_bgBtn->SimulateClick();
  Step(30);
  EXPECT_FALSE(GUIManager::isOpen(UINames::BUYITEMPOP_UI));
  EXPECT_EQ(engine::Time::timeScale(), 1);
  // Game time moves again during the frames stepped after the background click.
  EXPECT_GT(engine::Time::time(), before);
  // Closed, it no longer follows the diamonds.
  SetDiamonds(10);
  EXPECT_EQ(v->m_diamondTxt->text(), "[color=#FFFFFF,#9DAAB0]1500[/color]");

  // Opened for the air bomb after the kit: page 1; opened without data: the page stays.
  m = Pop(1);
  EXPECT_EQ(v->m_buyItemCom->m_c1->selectedIndex(), 1);
  // The balance changed to 10 while the pop-up was closed, so opening has to read it afresh and
  // cannot wait for the next change.
  EXPECT_EQ(v->m_diamondTxt->text(), "[color=#FFFFFF,#9DAAB0]10[/color]");
  v->m_bgBtn->SimulateClick();
  Step(30);
  // Opened without a Page, so index 1 is what the previous opening left behind.
  Open<BuyItemPopMediator>(UINames::BUYITEMPOP_UI);
  EXPECT_EQ(v->m_buyItemCom->m_c1->selectedIndex(), 1);
}

TEST_F(PurchaseTest, APurchaseAnnouncesTheChangeRestoresTimeAndClosesSoASecondTapBuysNothing) {
  Hold(901, 0);
  // Each announcement overwrites the reading, so the last one decides. If the only announcement
  // came before the grant, 0 would remain.
  R::Register(EventName::PLAYERDATACHANGE, EventOwner(this), MethodTag("change"), [this] { bombsSeen_ = Owned(901); });
  BuyItemPopMediator* m = Pop(1);
  ASSERT_NE(m, nullptr);
  Widgets w = PopWidgets(m);
  auto* buy = w.Button(Lot::AirBomb);
  buy->SimulateClick();
  // No frame is stepped between the taps, so the second lands while the button still exists. The
  // purchase itself has to block it; waiting for the view to disappear would be too late.
  buy->SimulateClick();
  EXPECT_EQ(profile().Diamonds(), 990);
  EXPECT_EQ(Owned(901), 1);
  EXPECT_EQ(bombsSeen_, 1);  // the last announcement came after the grant
  EXPECT_EQ(w.Count(Lot::AirBomb), "1");
  // Checked before any frame is stepped: time is given back within the tap, not when the closing
  // has finished.
  EXPECT_EQ(engine::Time::timeScale(), 1);
  Step(30);
  EXPECT_FALSE(GUIManager::isOpen(UINames::BUYITEMPOP_UI));
}

TEST_F(PurchaseTest, AFailedPurchaseKeepsThePopUpOpenAndTimeStoppedUnderTheOffer) {
  // 50 short of the 150 that the kit lot costs.
  SetDiamonds(100);
  BuyItemPopMediator* m = Pop(0);
  ASSERT_NE(m, nullptr);
  PopWidgets(m).Button(Lot::Medical)->SimulateClick();
  Step(3);
  EXPECT_EQ(OpenPage(UINames::POPINFO_UI), 2);
  EXPECT_TRUE(GUIManager::isOpen(UINames::BUYITEMPOP_UI));
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_EQ(profile().Diamonds(), 100);
  EXPECT_EQ(Owned(403), 0);
  // Topped up in the offer, the next tap buys.
  GUIManager::Call(UINames::POPINFO_UI, false);
  SetDiamonds(200);
  // The same mediator and button are used again, so a failed purchase must leave the pop-up able
  // to buy, where a successful one blocks further taps. 200 - 150 leaves 50.
  PopWidgets(m).Button(Lot::Medical)->SimulateClick();
  EXPECT_EQ(profile().Diamonds(), 50);
  EXPECT_EQ(Owned(403), 2);
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

// ByOthers closes the pop-up without a tap inside it, so giving time back has to belong to the
// closing and not just to the button handlers.
enum class Close { Background, Purchase, ByOthers };

struct TimeCase {
  const char* name;
  int pauses;         // counted pauses in force while the pop-up is open
  double scaleBefore;  // the scale set directly before it opened
  Close close;
  // The scale expected once the pop-up is gone but before the counted pauses are released.
  double scaleAfter;
};

class PopUpTimeTest : public PurchaseTest, public testing::WithParamInterface<TimeCase> {};

TEST_P(PopUpTimeTest, ClosingGivesBackTheTimeScaleThePopUpTook) {
  const TimeCase& c = GetParam();
  // Set before the pauses and the pop-up, so it is the scale that lies underneath both.
  engine::Time::SetTimeScale(c.scaleBefore);
  for (int i = 0; i < c.pauses; ++i) PauseGameManager::Instance().PauseGame();
  BuyItemPopMediator* m = Pop(1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  switch (c.close) {
    case Close::Background: m->view()->m_bgBtn->SimulateClick(); break;
    case Close::Purchase: PopWidgets(m).Button(Lot::AirBomb)->SimulateClick(); break;
    case Close::ByOthers: GUIManager::CloseAll(); break;
  }
  Step(30);
  EXPECT_FALSE(GUIManager::isOpen(UINames::BUYITEMPOP_UI));
  // The counted pauses are still in force here: closing the pop-up must not restart a game that
  // something else has paused.
  EXPECT_EQ(engine::Time::timeScale(), c.scaleAfter);
  // The counted pause ends as it would without the pop-up.
  for (int i = 0; i < c.pauses; ++i) PauseGameManager::Instance().ResumeGame();
  // Without counted pauses the scale need not be 1 at this point: TutorialStop stays at 0 and
  // SlowMotion at 0.5.
  if (c.pauses > 0) {
    EXPECT_EQ(engine::Time::timeScale(), 1);
  }
}

// TutorialStop and SlowMotion set the scale directly with no counted pause, so a pop-up that
// simply went back to 1 on closing would fail both. PausedTwice needs both resumes before time
// runs again.
INSTANTIATE_TEST_SUITE_P(
    Closes, PopUpTimeTest,
    testing::Values(TimeCase{"Running", 0, 1, Close::Background, 1}, TimeCase{"RunningBought", 0, 1, Close::Purchase, 1},
                    TimeCase{"RunningClosedByOthers", 0, 1, Close::ByOthers, 1},
                    TimeCase{"Paused", 1, 1, Close::Background, 0}, TimeCase{"PausedTwice", 2, 1, Close::Purchase, 0},
                    TimeCase{"PausedClosedByOthers", 1, 1, Close::ByOthers, 0},
                    TimeCase{"TutorialStop", 0, 0, Close::Background, 0},
                    TimeCase{"SlowMotion", 0, 0.5, Close::Purchase, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
