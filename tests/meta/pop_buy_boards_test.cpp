/*
 * Opens the purchase boards through the pop-up manager, presses their buttons and checks wallet,
 * item counts, pause count and the boards left over. Boards are opened pausing, so a test can see
 * that a purchase or a close gives the pause back. A full enough wallet is charged once and the
 * board goes; with one unit too few, nothing is charged and an offer for that currency takes the
 * board's place. The pause is returned at once, while tests step the world before they look for a
 * board that should be gone. The revive board and the reward cell are covered at the end.
 */
#include "meta/pop_buy_boards.h"

#include <gtest/gtest.h>

#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "framework/startup/main.h"
#include "framework/time/pause_game_manager.h"
#include "meta/pop_ui_manager.h"
#include "meta_fixture.h"
#include "profile/pref_keys.h"

namespace {

using K = EN_KindType;
using T = PopUiManager::EN_PopType;

class BuyBoardTest : public testing_support::MetaTest {
 protected:
  void InstallServices() override {
    // Components are registered with the services, so they are known before a test instantiates a
    // template that uses them.
    MetaTest::InstallServices();
    engine::canvas::RegisterCanvasComponents();
    RegisterPopUpComponents();
  }
  PopUiManager& pop() { return PopUiManager::GetInstance(); }
  int Pauses() { return PauseGameManager::Instance().pauseCount(); }
  void Frame() { engine::World::Get().Step(0.01); }
  engine::Object* Board(std::string_view name) {
    // Matches part of the name and skips objects with a parent, so a child with a similar name is
    // not taken for the board. The answer is null when no root object matches.
    for (engine::Object* o : engine::Object::FindAllContaining(name))
      if (!o->parent() && o->name().find(name) != std::string::npos) return o;
    return nullptr;
  }
  // Opens a board type pausing and answers its component.
  template <class C>
  C* Open(T type, std::string_view name) {
    // Always asks for a pause. The answer is null when no board appeared or when it lacks the
    // component, which callers assert before going on.
    pop().ShowPopUI(type, true);
    engine::Object* board = Board(name);
    return board ? board->GetComponent<C>() : nullptr;
  }
  engine::canvas::Button* ButtonOf(engine::Object* board, std::string_view path) {
    engine::Object* o = board->Find(path);
    return o ? o->GetComponent<engine::canvas::Button>() : nullptr;
  }
  // Needs a path that leads to a button, since the null that ButtonOf can answer is not checked
  // here.
  void Click(engine::Object* board, std::string_view path) { ButtonOf(board, path)->Click(); }
  // Two clicks of the buy button within one frame.
  void ClickTwice(engine::Object* board) {
    // The pointer is fetched once and stays usable, because no frame passes between the clicks.
    // The second click therefore reaches a board that has already sold.
    engine::canvas::Button* buy = ButtonOf(board, "CurUi/BuyButton");
    buy->Click();
    buy->Click();
  }
  // The offer board open now: its kind, e_Null when none.
  K OfferShown() {
    // Objects that match by name but do not carry the component are passed over.
    for (engine::Object* o : engine::Object::FindAllContaining("PresentModel"))
      if (auto* m = o->GetComponent<PresentModel>()) return m->m_kindInfo.kindId;
    return K::e_Null;
  }
  std::string TextAt(engine::Object* board, std::string_view path) {
    return board->Find(path)->GetComponent<engine::canvas::Text>()->text;
  }
};

TEST_F(BuyBoardTest, TheClipBoardSellsOneLotOfTheMainGunsClipForGold) {
  auto* board = Open<BulletClipBuyBoard>(T::e_BuybulletBoard, "BulletclipBuyBoard");
  ASSERT_NE(board, nullptr);
  const BulletClipBuyBoard::Clip clip = board->clip();
  ASSERT_GT(clip.id, 0);  // the default main gun has a clip in the sample data
  EXPECT_EQ(TextAt(board->object(), "CurUi/CountText"), "X" + std::to_string(clip.number));
  // With 7 above the price, exactly one charge leaves 7.
  SetGold(static_cast<int>(clip.price) + 7);
  const int before = items().getItemNumById(clip.id);
  Count(EventName::BUYSPECIALBULLET, "clip");
  ASSERT_EQ(Pauses(), 1);

  ClickTwice(board->object());  // the second click of the frame buys nothing
  EXPECT_EQ(profile().GoldMoney(), 7);
  EXPECT_EQ(items().getItemNumById(clip.id), before + clip.number);
  EXPECT_EQ(Seen("clip"), 1);
  // Checked before the frame: the pause comes back with the purchase and does not wait for the
  // board object to go.
  EXPECT_EQ(Pauses(), 0);
  Frame();
  EXPECT_EQ(Board("BulletclipBuyBoard"), nullptr);
}

TEST_F(BuyBoardTest, ShortOfGoldTheClipBoardGivesWayToTheGoldOffer) {
  auto* board = Open<BulletClipBuyBoard>(T::e_BuybulletBoard, "BulletclipBuyBoard");
  ASSERT_NE(board, nullptr);
  const BulletClipBuyBoard::Clip clip = board->clip();
  // One below the price is the closest amount that must still be refused.
  const int gold = static_cast<int>(clip.price) - 1;
  SetGold(gold);
  const int before = items().getItemNumById(clip.id);
  Count(EventName::BUYSPECIALBULLET, "clip");
  Click(board->object(), "CurUi/BuyButton");
  Frame();
  EXPECT_EQ(Board("BulletclipBuyBoard"), nullptr);
  EXPECT_EQ(OfferShown(), K::e_BigGOld);
  EXPECT_EQ(profile().GoldMoney(), gold);
  EXPECT_EQ(items().getItemNumById(clip.id), before);
  EXPECT_EQ(Seen("clip"), 0);
  EXPECT_EQ(Pauses(), 1);  // the gold offer's own pause, the board's was given back
}

TEST_F(BuyBoardTest, AGunWithoutAClipSellsNothing) {
  // Id 0 is the answer for a weapon without a clip, which is why the tests that buy need an id
  // above 0. In the sample data weapon 1201 uses clip 702.
  EXPECT_EQ(BulletClipBuyBoard::ClipOfWeapon(9999).id, 0);
  EXPECT_EQ(BulletClipBuyBoard::ClipOfWeapon(1201).id, 702);
}

// The air strike costs the VIP diamond price of item_use 901, for both types
// that open its board.
TEST_F(BuyBoardTest, TheAirStrikeBoardChargesDiamondsOnceAndGrants) {
  for (T type : {T::e_BuyAvatarBombBoard, T::e_BuyCommomBoard}) {
    SCOPED_TRACE(static_cast<int>(type));
    auto* board = Open<AvatarBombBuyBoard>(type, "AvatarBombBuyBoard");
    ASSERT_NE(board, nullptr);
    ASSERT_GT(board->price(), 0);
    // Three above the price, so one charge leaves 3. The amount is set afresh for each type, as
    // the first round spends it.
    SetDiamonds(board->price() + 3);
    const int before = items().getItemNumById(AvatarBombBuyBoard::kItem);
    ClickTwice(board->object());
    EXPECT_EQ(profile().Diamonds(), 3);
    // One purchase grants count() pieces, not always a single one.
    EXPECT_EQ(items().getItemNumById(AvatarBombBuyBoard::kItem), before + board->count());
    EXPECT_EQ(Pauses(), 0);
    Frame();
    EXPECT_EQ(Board("AvatarBombBuyBoard"), nullptr);
  }
}

TEST_F(BuyBoardTest, ShortOfDiamondsTheAirStrikeBoardOffersDiamonds) {
  auto* board = Open<AvatarBombBuyBoard>(T::e_BuyAvatarBombBoard, "AvatarBombBuyBoard");
  ASSERT_NE(board, nullptr);
  const int diamonds = board->price() - 1;
  SetDiamonds(diamonds);
  Click(board->object(), "CurUi/BuyButton");
  Frame();
  EXPECT_EQ(Board("AvatarBombBuyBoard"), nullptr);
  EXPECT_EQ(OfferShown(), K::e_BigDiamond);
  EXPECT_EQ(profile().Diamonds(), diamonds);
}

TEST_F(BuyBoardTest, ClosingABuyBoardBuysNothingAndGivesThePauseBack) {
  SetGold(100000);
  auto* board = Open<BulletClipBuyBoard>(T::e_BuybulletBoard, "BulletclipBuyBoard");
  ASSERT_NE(board, nullptr);
  // The button is fetched before the close and clicked after it in the same frame, when the object
  // can still be reached but must no longer sell.
  engine::canvas::Button* buy = ButtonOf(board->object(), "CurUi/BuyButton");
  Click(board->object(), "CloseButton");
  buy->Click();  // too late: the board is going
  EXPECT_EQ(profile().GoldMoney(), 100000);
  EXPECT_EQ(Pauses(), 0);
}

// The goods boards after a battle: the success board sells the item pack for
// gold, the failure board the parts pack for diamonds; each charges its own
// unit once or gives way to the offer of that currency.
TEST_F(BuyBoardTest, TheGoodsBoardsBuyTheirKindWithItsOwnUnit) {
  const struct {
    T type;
    const char* name;
    K kind;
    K shortOffer;
  } cases[] = {{T::e_SuccessBuyBoard, "SuccessBuyBoard", K::e_ItemPre, K::e_BigGOld},
               {T::e_FailBuyBoard, "FailBuyBoard", K::e_SVD, K::e_BigDiamond}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BuyManager::KindsInfo info = BuyManager::GetKindsById(c.kind);
    // ChargeOf turns the listed price into the whole number taken from the wallet. It depends on
    // the unit, so the test asks for it and does not use goodPrice directly.
    const int price = BuyManager::ChargeOf(info.goodUnit, info.goodPrice);
    const bool gold = info.goodUnit == GameDefine::EN_UnitType::UnitGold;
    // Reads the currency the goods are priced in, and fill sets the same one, so one test body
    // serves both the gold and the diamond board.
    auto wallet = [&] { return gold ? profile().GoldMoney() : profile().Diamonds(); };
    auto fill = [&](int v) { gold ? SetGold(v) : SetDiamonds(v); };
    ASSERT_GT(price, 0);

    auto* board = Open<GoodsBuyBoard>(c.type, c.name);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->kind, static_cast<int>(c.kind));
    EXPECT_EQ(TextAt(board->object(), "CurUi/PriceText"), std::to_string(price));
    fill(price + 2);
    ClickTwice(board->object());
    EXPECT_EQ(wallet(), 2);
    // Goods that may be bought again are not recorded as owned; goods sold once are.
    EXPECT_EQ(buy().IsHavedByKindId(c.kind), !info.reBuy);
    EXPECT_EQ(Pauses(), 0);
    Frame();
    EXPECT_EQ(Board(c.name), nullptr);

    board = Open<GoodsBuyBoard>(c.type, c.name);
    ASSERT_NE(board, nullptr);
    // The same board again, now one unit short: the wallet must stay at price - 1 and the offer
    // for that currency must appear.
    fill(price - 1);
    Click(board->object(), "CurUi/BuyButton");
    Frame();
    EXPECT_EQ(wallet(), price - 1);
    EXPECT_EQ(Board(c.name), nullptr);
    EXPECT_EQ(OfferShown(), c.shortOffer);
    // Removing the offers through the manager returns their pause. Left open, they would raise the
    // next case's pause count and could be mistaken for its offer.
    for (engine::Object* o : engine::Object::FindAllContaining("PresentModel")) pop().RemovePopUI(o);
    Frame();
    EXPECT_EQ(Pauses(), 0);
  }
}

TEST_F(BuyBoardTest, TheReviveBoardSellsTheFirstReviveOnceThenTheLaterOne) {
  // The stored value decides which revive is sold, so the test needs it to start at 0.
  ASSERT_EQ(engine::Prefs::GetInt(prefkeys::kGameFirstReBorn, 0), 0);
  auto* board = Open<ReBornPresent>(T::e_ReBorn, "ReBornPresent");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->kind(), K::e_ReBornPre);
  EXPECT_EQ(TextAt(board->object(), "CurUi/TextIntro"), ReBornPresent::kFirstNotice);
  // Both flags are set to the opposite of what a revive leaves, so the checks below can pass only
  // if the purchase changed them.
  profile().m_IsGameOver = true;
  Main::Run().m_isReborn = false;
  Click(board->object(), "CurUi/BuyButton");
  EXPECT_TRUE(Main::Run().m_isReborn);
  EXPECT_FALSE(profile().m_IsGameOver);
  // A value other than 0 marks the first revive as used. That is why the same board type offers
  // the later kind when it is opened again.
  EXPECT_NE(engine::Prefs::GetInt(prefkeys::kGameFirstReBorn, 0), 0);
  EXPECT_EQ(Pauses(), 0);
  Frame();
  EXPECT_EQ(Board("ReBornPresent"), nullptr);

  board = Open<ReBornPresent>(T::e_ReBorn, "ReBornPresent");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->kind(), K::e_CheapReborn);
  EXPECT_EQ(TextAt(board->object(), "CurUi/TextIntro"), ReBornPresent::kNotice);
}

TEST_F(BuyBoardTest, TheRewardCellShowsFrameIconAndCount) {
  // Builds a new cell from the template for a reward given as type, id and count.
  const auto cell = [&](GameDefine::EN_ObjectType type, int id, int num) {
    engine::Object* o = engine::Resources::Instantiate("common/awardItem");
    o->GetComponent<AwardItem>()->UpdateUI({type, id, num});
    return o;
  };
  using O = GameDefine::EN_ObjectType;
  engine::Object* diamonds = cell(O::ObjectDiamond, 8888, 30);
  EXPECT_EQ(TextAt(diamonds, "numText"), "X30");
  EXPECT_EQ(diamonds->Find("iconImage")->GetComponent<engine::canvas::Image>()->sprite, "z_diamond1");
  EXPECT_EQ(diamonds->Find("board")->GetComponent<engine::canvas::Image>()->sprite, "contianer_bag_normal");
  // Upgrade materials (items_type 2) wear the frame of their grade.
  const struct {
    // The three materials each have their own frame, while item 401 falls back to the normal one.
    int id;
    const char* board;
  } materials[] = {{501, "contianer_bag_green"}, {502, "contianer_bag_blue"}, {503, "contianer_bag_perpul"}, {401, "contianer_bag_normal"}};
  for (const auto& m : materials) {
    SCOPED_TRACE(m.id);
    EXPECT_EQ(RewardBoardName({O::ObjectItem, m.id, 1}), m.board);
  }
  // The object type is looked at before the id: 501 is green as an item, but gold with the same id
  // keeps the normal frame.
  EXPECT_EQ(RewardBoardName({O::ObjectGold, 501, 1}), "contianer_bag_normal");
}

}  // namespace
