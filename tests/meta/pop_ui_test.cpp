/*
 * Checks which offer the pop-up manager picks, what the boards show, and how they hold and return
 * the game pause. A request comes in as a board type, a missing diamond amount, a configured push
 * point or a kind, and the tests read the result from the PresentModel component of the board it
 * created. Owned once-only packs drop out and some types take turns, so the order of calls within
 * a test matters. Closing returns the pause at once, but tests step the world before they check
 * that a board is gone. Derived fixtures add diamond purchases and push configurations.
 */
#include "meta/pop_ui_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "combat/services/battle_services.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/world.h"
#include "framework/time/pause_game_manager.h"
#include "meta_fixture.h"

namespace {

using K = EN_KindType;
using T = PopUiManager::EN_PopType;

class PopUiTest : public testing_support::MetaTest {
 protected:
  void InstallServices() override {
    MetaTest::InstallServices();
    engine::canvas::RegisterCanvasComponents();
    RegisterPopUpComponents();
  }
  // The sample goods, with the weapon packs 13, 16 and 17 bought once only
  // (owned once their weapon is).
  void SetUp() override {
    // The base set-up comes first, because the table is replaced below and would otherwise be
    // loaded over the edited one.
    MetaTest::SetUp();
    std::ifstream in(std::string(SP_TEST_DATA_DIR) + "/tables/goods.csv");
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("13,") || line.starts_with("16,") || line.starts_with("17,")) {
        size_t p = 0;
        // Each pass moves p just behind the next comma, so after four passes it stands at the
        // start of the fifth column. In a row such as 13,a,b,c,1 that is the final 1, which
        // becomes 0.
        for (int i = 0; i < 4; ++i) p = line.find(',', p) + 1;
        line[p] = '0';
      }
      out << line << "\n";
    }
    // Emptied first, so that the edited text replaces the loaded rows and is not added to them.
    config::tables::goods::Instance().Clear();
    config::tables::goods::Instance().LoadText("goods", out.str());
  }
  PopUiManager& pop() { return PopUiManager::GetInstance(); }
  int Pauses() { return PauseGameManager::Instance().pauseCount(); }
  void Frame() { engine::World::Get().Step(0.01); }
  // The offer boards alive now, oldest first.
  std::vector<PresentModel*> Offers() {
    std::vector<PresentModel*> out;
    for (engine::Object* o : engine::Object::FindAllContaining("PresentModel"))
      if (auto* m = o->GetComponent<PresentModel>()) out.push_back(m);
    return out;
  }
  // Shows a type and answers the kind offered (e_Null: none), closing it again.
  K Offered(T type) {
    // Opens without pausing, so the pause count is left alone. For types that take turns, each
    // call also uses up one turn.
    pop().ShowPopUI(type, false);
    Frame();
    const auto offers = Offers();
    if (offers.empty()) return K::e_Null;
    EXPECT_EQ(offers.size(), 1u);
    // Copied before the click, since the board may no longer be read after the frame that follows.
    const K kind = offers[0]->m_kindInfo.kindId;
    offers[0]->ClickButton();
    Frame();
    return kind;
  }
  // Records ownership directly in the buy manager, without going through a board.
  void Own(K kind) { buy().AddObject(kind); }
  engine::Object* Board(std::string_view name) {
    // Takes the first object with a matching name, or null when there is none.
    auto all = engine::Object::FindAllContaining(name);
    return all.empty() ? nullptr : all[0];
  }
};

TEST_F(PopUiTest, DiamondGiftIsSizedToTheMissingAmount) {
  const struct {
    float count;
    // The steps lie just above 660 and 1875: exactly 660 still fits the first pack, 660.5 already
    // needs the second, and 1876 needs the third. Fractions count and are not rounded down.
    K kind;
  } cases[] = {{1, K::e_BigDiamond}, {660, K::e_BigDiamond}, {660.5f, K::e_BigBigDiamond},
               {661, K::e_BigBigDiamond}, {1875, K::e_BigBigDiamond}, {1876, K::e_VeryBigDiamond}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    pop().ShowDiamondGift(c.count);
    Frame();
    auto offers = Offers();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]->m_kindInfo.kindId, c.kind);
    EXPECT_EQ(Pauses(), 1);  // the diamond offer pauses
    offers[0]->ClickButton();
    // The pause is back before the frame in which the board goes, so the game does not wait for
    // the object.
    EXPECT_EQ(Pauses(), 0);
    Frame();
  }
}

TEST_F(PopUiTest, TheGoodsFormQueuesThePurchaseAndUsesItsPrice) {
  BuyManager::KindsInfo goods = BuyManager::GetKindsById(K::e_ReBornPre);
  // A price of 1000 lies between 660 and 1875, so the second pack shows that the size comes from
  // the goods passed in and not from the table.
  goods.goodPrice = 1000;
  int called = 0;
  pop().ShowDiamondGift(goods, [&] { ++called; });
  ASSERT_EQ(buy().m_goodList.size(), 1u);
  Frame();
  ASSERT_EQ(Offers().size(), 1u);
  EXPECT_EQ(Offers()[0]->m_kindInfo.kindId, K::e_BigBigDiamond);
  Offers()[0]->ClickButton();
  Frame();
  EXPECT_TRUE(buy().m_goodList.empty());  // the board empties the queue when it goes
}

TEST_F(PopUiTest, WeaponPackOffersAlternateWhileNeitherIsOwned) {
  EXPECT_EQ(Offered(T::e_OldMan), K::e_TJPre);
  EXPECT_EQ(Offered(T::e_OldMan), K::e_JJPre);
  EXPECT_EQ(Offered(T::e_OldMan), K::e_TJPre);
  // Owning one pack ends the alternation: the other is offered twice running, and nothing once
  // both are owned.
  Own(K::e_TJPre);
  EXPECT_EQ(Offered(T::e_OldMan), K::e_JJPre);
  EXPECT_EQ(Offered(T::e_OldMan), K::e_JJPre);
  Own(K::e_JJPre);
  EXPECT_EQ(Offered(T::e_OldMan), K::e_Null);
}

TEST_F(PopUiTest, AlternatingOffersKeepTheirOwnTurn) {
  EXPECT_EQ(Offered(T::e_AntitankProAndItem), K::e_ItemPre);
  EXPECT_EQ(Offered(T::e_RocketProAntItem), K::e_ItemPre);
  // The rocket type was asked in between, yet this type goes on with its own second offer. With a
  // shared turn the order would be different.
  EXPECT_EQ(Offered(T::e_AntitankProAndItem), K::e_AntitankeProfesser);
  EXPECT_EQ(Offered(T::e_AntitankProAndItem), K::e_ItemPre);
  EXPECT_EQ(Offered(T::e_RocketProAntItem), K::e_RocketProfesser);
  EXPECT_EQ(Offered(T::e_RocketProAntItem), K::e_ItemPre);
}

TEST_F(PopUiTest, OwnedPacksAreNotOfferedOthersAlwaysAre) {
  const struct {
    T type;
    K kind;
    // Marks packs that are no longer offered once owned. The others may be offered again at any
    // time and are tested only for their kind.
    bool once;
  } cases[] = {{T::e_NewBie, K::e_NewBiePre, true},      {T::e_TJGod, K::e_TJPre, true},
               {T::e_JJGod, K::e_JJPre, true},           {T::e_BestGod, K::e_BestPre, true},
               {T::e_Vip, K::e_VIPPre, true},            {T::e_Item, K::e_ItemPre, false},
               {T::e_ABigGold, K::e_BigGOld, false},     {T::e_XunZhang, K::e_XunZhang, false},
               {T::e_CureBag, K::e_CureBag, false},      {T::e_SmallMedal, K::e_SmallMedal, false},
               {T::e_EliteGift, K::e_ELITE, false},      {T::e_CheapGift, K::e_CheapGift, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_EQ(Offered(c.type), c.kind);
    if (c.once) {
      Own(c.kind);
      EXPECT_EQ(Offered(c.type), K::e_Null);
    }
  }
  // The loop above has made both packs owned, so neither may be announced any more.
  EXPECT_FALSE(pop().IsShowVIP());
  EXPECT_FALSE(pop().IsShowNewBie());
}

TEST_F(PopUiTest, AnOfferShowsOnePictureOrItsContents) {
  // Creates the board directly for a kind, without the choice and the turns that ShowPopUI
  // applies.
  engine::Object* single = pop().CreatePopUI("common/PresentModel", K::e_BigDiamond);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->Find("CurUi/PreBoard")->GetComponent<engine::canvas::Image>()->sprite, "presentUI/DiamondsM");
  EXPECT_FALSE(single->Find("CurUi/GiftBoard")->activeSelf());

  const BuyManager::KindsInfo info = BuyManager::GetKindsById(K::e_AntitankPre);
  // The second half needs a pack that lists its contents, so the sample data is checked before the
  // board is built from it.
  ASSERT_EQ(info.showType, 2);
  ASSERT_FALSE(info.objList.empty());
  engine::Object* list = pop().CreatePopUI("common/PresentModel", K::e_AntitankPre);
  engine::Object* gift = list->Find("CurUi/GiftBoard");
  EXPECT_TRUE(gift->activeSelf());
  EXPECT_FALSE(list->Find("CurUi/PreBoard")->activeSelf());
  EXPECT_EQ(gift->Find("TitleText")->GetComponent<engine::canvas::Text>()->text, info.decribe);
  EXPECT_EQ(gift->Find("DesText")->GetComponent<engine::canvas::Text>()->text, info.goodDes);
  std::vector<std::string> counts;
  // Only active cells count, because the grid may also hold cells that are switched off. Their
  // order has to follow objList, as the first count shows.
  for (const auto& child : gift->Find("Grid")->children())
    if (child->activeSelf()) counts.push_back(child->Find("numText")->GetComponent<engine::canvas::Text>()->text);
  ASSERT_EQ(counts.size(), info.objList.size());
  EXPECT_EQ(counts[0], "X" + std::to_string(info.objList[0].objectNum));
  // Neither board was created with a pause requested, so both are still open here with a count of
  // 0.
  EXPECT_EQ(Pauses(), 0);
}

TEST_F(PopUiTest, TheDialogShowsItsTextAndNeverPauses) {
  pop().ShowPresentPopUI(T::e_CustomDialog, "Diamond has reached the limit");
  engine::Object* board = Board("DialogBoard");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->Find("CurUi/PanelBg/shopSuccess/buySuccessText")->GetComponent<engine::canvas::Text>()->text,
            "Diamond has reached the limit");
  EXPECT_EQ(Pauses(), 0);
  board->Find("CurUi/PanelBg/CloseButton")->GetComponent<engine::canvas::Button>()->Click();
  Frame();
  EXPECT_EQ(Board("DialogBoard"), nullptr);
}

// Every type opened with and without pausing: a board that exists holds one
// pause until it closes; none shown or a non-pausing board leave the count
// alone, also under an open pause screen.
TEST_F(PopUiTest, ThePauseCountIsBalancedAcrossEveryBoard) {
  for (int t = 0; t <= 34; ++t) {
    for (bool pause : {true, false}) {
      SCOPED_TRACE(std::to_string(t) + (pause ? " paused" : " running"));
      // The outer pause makes 1 the resting count. A board that returned too much would then show
      // as 0, and one that kept its pause as 2.
      PauseGameManager::Instance().PauseGame();  // the pause screen
      // Taken before the call, so the root objects found afterwards that are not in it are the
      // boards this type opened.
      auto before = engine::Object::FindAllContaining("");
      pop().ShowPopUI(static_cast<T>(t), pause);
      std::vector<engine::Object*> boards;
      for (engine::Object* o : engine::Object::FindAllContaining(""))
        if (!o->parent() && std::find(before.begin(), before.end(), o) == before.end()) boards.push_back(o);
      // A pause is expected only if it was asked for and a board appeared. The first-purchase
      // board is the one type that opens without taking it.
      const bool pauses = pause && !boards.empty() && t != static_cast<int>(T::e_FirstBuyDiamond);
      EXPECT_EQ(Pauses(), pauses ? 2 : 1);
      for (engine::Object* b : boards) pop().RemovePopUI(b);
      // When the type showed nothing, this passes null, which must change nothing either. No frame
      // has run yet, so the removed board can still be named.
      pop().RemovePopUI(boards.empty() ? nullptr : boards[0]);  // a second removal gives nothing back
      EXPECT_EQ(Pauses(), 1);
      // Lets the removed boards go before the next round records which objects exist.
      Frame();
      PauseGameManager::Instance().ResumeGame();
      EXPECT_EQ(Pauses(), 0);
    }
  }
}

TEST_F(PopUiTest, AMissingTemplateLeavesTheGameRunning) {
  // The pause request is set by hand because CreatePopUI is called directly. With no template
  // there is no board that could return a pause, so none may be taken.
  pop().m_isPause = true;
  EXPECT_EQ(pop().CreatePopUI("common/NoSuchBoard", K::e_Null), nullptr);
  pop().m_isPause = false;
  EXPECT_EQ(Pauses(), 0);
}

TEST_F(PopUiTest, ABoardDestroyedOtherwiseGivesItsPauseBack) {
  pop().ShowPopUI(T::e_NetError, true);
  ASSERT_EQ(Pauses(), 1);
  // Goes round RemovePopUI. The pause is then given back when the object itself goes, so a frame
  // is needed before the check.
  engine::Object::Destroy(Board("NetErrorBoard"));
  Frame();
  EXPECT_EQ(Pauses(), 0);
}

class DiamondBuyTest : public PopUiTest {
 protected:
  PresentModel* OpenRevive() {
    // Made without a pause request, so a pause counted later comes from another board. The at(0)
    // below throws if no offer was created.
    pop().CreatePopUI("common/PresentModel", K::e_ReBornPre);
    Frame();
    return Offers().at(0);
  }
};

TEST_F(DiamondBuyTest, EnoughDiamondsChargeGrantAndClose) {
  const BuyManager::KindsInfo info = BuyManager::GetKindsById(K::e_ReBornPre);
  ASSERT_EQ(info.goodUnit, GameDefine::EN_UnitType::UnitDiamond);
  const std::int32_t price = BuyManager::ChargeOf(info.goodUnit, info.goodPrice);
  // With 5 above the charge, a single payment leaves 5.
  SetDiamonds(price + 5);
  Count(EventName::PLAYERDATACHANGE, "data");
  OpenRevive()->ShopBuy();
  EXPECT_EQ(profile().Diamonds(), 5);
  // At least one, since a purchase may announce changed data more than once.
  EXPECT_GE(Seen("data"), 1);
  Frame();
  EXPECT_TRUE(Offers().empty());
  EXPECT_EQ(Pauses(), 0);
}

TEST_F(DiamondBuyTest, TooFewDiamondsCloseAndOfferTheMatchingPack) {
  SetDiamonds(0);
  OpenRevive()->ShopBuy();
  Frame();
  auto offers = Offers();
  ASSERT_EQ(offers.size(), 1u);
  // With no diamonds the whole price is missing, and it is small enough for the first pack.
  EXPECT_EQ(offers[0]->m_kindInfo.kindId, K::e_BigDiamond);
  EXPECT_EQ(profile().Diamonds(), 0);
  // The revive board did not pause, so this one pause belongs to the diamond offer that replaced
  // it.
  EXPECT_EQ(Pauses(), 1);
  offers[0]->ClickButton();
  EXPECT_EQ(Pauses(), 0);
}

TEST_F(DiamondBuyTest, ARealMoneyPurchaseClosesTheBoardOnTheNextFrame) {
  PresentModel* board = OpenRevive();
  GlobalEventRegistry::Send(EventName::BUYSTATE);
  // The event only sets a flag. The board acts on it in a later update, so it is still there at
  // this point.
  EXPECT_TRUE(board->m_isRemove);
  Frame();
  Frame();
  EXPECT_TRUE(Offers().empty());
}

class PushTest : public PopUiTest {
 protected:
  // A failed assertion leaves only this helper and not the calling test, so a test with unreadable
  // JSON would go on with the earlier configuration.
  void Configure(std::string_view json) {
    auto value = engine::Value::ParseJson(json);
    ASSERT_TRUE(value);
    PushManager::Instance().GetConfig(*value);
  }
  PushManager& push() { return PushManager::Instance(); }
  // Runs a push point and answers the kind offered (closing it again).
  K Pushed(const std::string& mode, const std::string& level) {
    // No frame is needed before the offers are read: a successful push creates its board within
    // the call. Nothing shown is answered as e_Null.
    push().PushPoint(mode, level, false);
    const auto offers = Offers();
    if (offers.empty()) return K::e_Null;
    const K kind = offers[0]->m_kindInfo.kindId;
    offers[0]->ClickButton();
    Frame();
    return kind;
  }
};

TEST_F(PushTest, TheFirstUnownedKindIsOfferedAtTheRate) {
  Configure(R"({"main": [{"missionid": "all", "rate": 0.3, "payPoint": [12, 13]}]})");
  // Kind 12 is now owned, so the push has to move on to kind 13, the best pack.
  Own(K::e_NewBiePre);
  engine::Random::InitState(7);
  int shown = 0;
  for (int i = 0; i < 200; ++i) {
    // A copy of the generator draws the number PushPoint will draw next without using it up, so
    // each result can be predicted and not just the average.
    engine::RandomGenerator next = engine::Random::Generator();
    // A push succeeds when the draw is not above the rate: 0.3 itself still hits, 0.31 misses.
    const bool hit = !(0.3f < next.Range(0.0f, 1.0f));
    const K kind = Pushed("main", "1001");
    EXPECT_EQ(kind, hit ? K::e_BestPre : K::e_Null);
    shown += hit;
  }
  // At a rate of 0.3, 200 pushes should show about 60 offers. The wide limits catch draws that
  // hardly vary.
  EXPECT_GT(shown, 30);
  EXPECT_LT(shown, 90);
}

TEST_F(PushTest, AFailedDrawNeverFallsThroughToTheNextKind) {
  // The draw for kind 12 fails, and the push must end there and not try kind 13 with a second
  // draw. The fixed seed keeps the 50 draws the same in every run.
  Configure(R"({"main": [{"missionid": "all", "rate": 0.0, "payPoint": [12, 13]}]})");
  engine::Random::InitState(3);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Pushed("main", "x"), K::e_Null);
}

TEST_F(PushTest, TheLevelEntryComesBeforeAllAndMissingOnesShowNothing) {
  Configure(R"({"main": [{"missionid": "all", "rate": 1, "payPoint": [15]},
                         {"missionid": "2001", "rate": 1, "payPoint": [13, 19]}],
                "shop": [{"missionid": "3001", "rate": 1, "payPoint": [12]}]})");
  EXPECT_EQ(Pushed("main", "2001"), K::e_BestPre);
  // Level 9999 has no entry of its own, so the mode's "all" entry with kind 15 is used. The shop
  // mode has no such entry and shows nothing for the same level.
  EXPECT_EQ(Pushed("main", "9999"), K::e_ItemPre);
  EXPECT_EQ(Pushed("shop", "3001"), K::e_NewBiePre);
  EXPECT_EQ(Pushed("shop", "9999"), K::e_Null);
  EXPECT_EQ(Pushed("nomode", "2001"), K::e_Null);
  // With kind 13 owned, the same level moves on to the next kind in its list, 19.
  Own(K::e_BestPre);
  EXPECT_EQ(Pushed("main", "2001"), K::e_AntitankPre);
}

TEST_F(PushTest, BadEntriesAreSkippedAndTheFirstOfARepeatKept) {
  Configure(R"({"main": [{"missionid": "all", "rate": 1, "payPoint": [15]},
                         {"missionid": "all", "rate": 1, "payPoint": [13]},
                         {"missionid": 5, "rate": 1, "payPoint": [12]},
                         {"missionid": "b", "payPoint": [12]},
                         "junk"],
                "odd": 3})");
  ASSERT_NE(push().GetPushMode("main"), nullptr);
  // One entry is left of five: the repeated "all", the numeric mission id, the entry without a
  // rate and the plain text are dropped.
  EXPECT_EQ(push().GetPushMode("main")->DataDict.size(), 1u);
  // Kind 15 comes from the first "all" entry; the repeated one would have offered kind 13.
  EXPECT_EQ(Pushed("main", "x"), K::e_ItemPre);
  // A mode whose value is not a list is still created, but without entries, so pushing it shows
  // nothing.
  EXPECT_NE(push().GetPushMode("odd"), nullptr);
  EXPECT_EQ(Pushed("odd", "x"), K::e_Null);
  // A value that is not an object empties the modes when it is given to GetConfig directly. A bad
  // text sent as a platform message keeps them.
  PushManager::Instance().GetConfig(engine::Value(3));
  EXPECT_TRUE(push().modeList.empty());
}

TEST_F(PushTest, APausingPushHoldsThePauseUntilItsBoardCloses) {
  Configure(R"({"main": [{"missionid": "all", "rate": 1, "payPoint": [15]}]})");
  push().PushPoint("main", "1", true);
  EXPECT_EQ(Pauses(), 1);
  Offers().at(0)->ClickButton();
  EXPECT_EQ(Pauses(), 0);
  // ShowPoint offers a kind directly, without configuration or level, and has to hold and return
  // the pause in the same way.
  push().ShowPoint(K::e_ItemPre, true);
  EXPECT_EQ(Pauses(), 1);
  Offers().at(0)->ClickButton();
  EXPECT_EQ(Pauses(), 0);
}

TEST_F(PopUiTest, TheLevelUpBoardShowsBothLevelsAndClosesIntoTheTutorial) {
  // Level 1 is the level last shown and the profile is already at 2, so the board has a rise from
  // 1 to 2 to present.
  pop().SetExeLv(1);
  profile().P_playerData.m_level = 2;
  Count(EventName::LEVELUPMESSAGE, "lvup");
  std::vector<int> steps;
  GlobalEventRegistry::Register(EventText::GUIDE_START, EventOwner(this), MethodTag("g"),
                                [&](int s) { steps.push_back(s); });
  pop().ShowPopUI(T::e_LevelUp, true);
  EXPECT_EQ(Seen("lvup"), 1);
  EXPECT_EQ(Pauses(), 1);
  // The board's texts are read only after a frame has run.
  Frame();
  engine::Object* board = Board("PlayerLvUpUi");
  ASSERT_NE(board, nullptr);
  auto text = [&](std::string_view p) { return board->Find(p)->GetComponent<engine::canvas::Text>()->text; };
  EXPECT_EQ(text("lvUpBg/lvUpMatel/bmBeforeLvup"), "1");
  EXPECT_EQ(text("lvUpBg/lvUpMatel/bmAfterLvup"), "2");
  // The expected health values come from the hero data for each level, so the test still holds if
  // the sample numbers change.
  const std::int32_t hp1 = profile().GetHeroDataByLevel(1).hero_total_HP;
  const std::int32_t hp2 = profile().GetHeroDataByLevel(2).hero_total_HP;
  EXPECT_EQ(text("lvUpBg/lvUpInfoBg/hpbeforfText"), std::to_string(hp1));
  EXPECT_EQ(text("lvUpBg/lvUpInfoBg/hpafterText"), std::to_string(hp2));
  // The shown level has caught up with the profile, and the combat services have been given the
  // same level.
  EXPECT_EQ(pop().exeLv(), 2);
  EXPECT_EQ(combat::Services::Instance().popUpLevel, 2);
  board->Find("lvUpBg/CloseButton")->GetComponent<engine::canvas::Button>()->Click();
  // Closing starts guide step 53 exactly once.
  EXPECT_EQ(steps, std::vector<int>{53});
  EXPECT_EQ(Pauses(), 0);
}

TEST_F(PopUiTest, TheNetworkErrorAndFirstPurchaseBoardsClose) {
  pop().ShowPopUI(T::e_NetError, true);
  engine::Object* net = Board("NetErrorBoard");
  ASSERT_NE(net, nullptr);
  net->Find("Panel/CloseButton")->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_EQ(Pauses(), 0);
  pop().ShowPopUI(T::e_FirstBuyDiamond, true);
  // A pause was requested, but this board takes none, unlike the network error board before it.
  EXPECT_EQ(Pauses(), 0);
  engine::Object* first = Board("FirstBuyDiamond");
  ASSERT_NE(first, nullptr);
  first->Find("CloseButton")->GetComponent<engine::canvas::Button>()->Click();
  Frame();
  EXPECT_EQ(Board("FirstBuyDiamond"), nullptr);
  EXPECT_EQ(Board("NetErrorBoard"), nullptr);
}

TEST_F(PopUiTest, TheEconomysCeilingDialogReachesTheBoards) {
  // The economy's boards are this manager once it exists.
  engine::Context::Current().Install<meta::PresentBoards, PopUiManager>();
  // With this many diamonds the pack no longer fits under the ceiling, so IsOutUpLine answers true
  // and brings up the dialog itself.
  SetDiamonds(9'999'999);
  EXPECT_TRUE(buy().IsOutUpLine(K::e_BigDiamond));
  EXPECT_NE(Board("DialogBoard"), nullptr);
}

}  // namespace
