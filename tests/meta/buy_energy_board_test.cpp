// The energy purchase board: what it shows of the next purchase, buying with
// and without diamonds enough, and at most one board at a time.
#include <gtest/gtest.h>

#include <string>

#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/world.h"
#include "meta/buy_energy_board.h"
#include "meta/energy_mgr.h"
#include "meta/pop_ui_manager.h"
#include "meta_fixture.h"
#include "profile/player_data_manager.h"

namespace {

// Noon lets the tests start at a round time that stays put; the date part matters because
// purchases are counted per day.
constexpr std::int64_t kNoon = 1741089600;  // 2025-03-04 12:00:00 UTC

// Energy over the shipped tables (store 100, regeneration 30, 300 s a point;
// purchases of 30 energy for 10, 20, 30 diamonds) and a new player's 100 diamonds.
class BuyEnergyBoardTest : public testing_support::MetaTest {
 protected:
  // The clock is faked before the base set-up, so whatever that set-up reads from engine::Clock is
  // already noon. Component types are registered here too, before any test opens a board, because
  // Text and Press look the components up by type.
  void SetUp() override {
    engine::Clock::SetFake(kNoon, 0);
    MetaTest::SetUp();
    engine::canvas::RegisterCanvasComponents();
    RegisterPopUpComponents();
  }
  // Energy is initialised after the base has started the profile, so a test begins with 30 energy
  // and no purchase counted.
  void StartProfile() override {
    MetaTest::StartProfile();
    EnergyMgr::Instance().Init();
  }
  static EnergyMgr& energy() { return EnergyMgr::Instance(); }
  // The board is looked up by name on each call, never kept. A test therefore sees nullptr once
  // the board is gone and finds the new object after it is opened again.
  static engine::Object* Board() { return engine::Object::FindByName("BuyEnergyBoard"); }
  // The path is taken below the board, so "NeedDiamondText" is read at "CurUi/NeedDiamondText".
  // Neither the board nor the child is checked for null, so a board must be open when this is
  // called.
  static std::string Text(const char* child) {
    return Board()->Find(std::string("CurUi/") + child)->GetComponent<engine::canvas::Text>()->text;
  }
  // One frame is stepped after the click, so what a test checks next is the state after that
  // frame, not the state inside the click handler. The board must be open, as for Text.
  static void Press(const char* button) {
    Board()->Find(std::string("CurUi/") + button)->GetComponent<engine::canvas::Button>()->Click();
    engine::World::Get().StepFrames(1);
  }
  // Counts by part of the name, so 0 means no diamond offer and 1 means exactly one.
  static size_t Offers() { return engine::Object::FindAllContaining("PresentModel").size(); }
};

TEST_F(BuyEnergyBoardTest, TheBoardShowsTheNextPurchase) {
  energy().ShowBuyBoard("Motivation");
  ASSERT_NE(Board(), nullptr);
  EXPECT_EQ(Text("TitleText"), "Motivation");
  // The 30 is the energy gained and the 10 below it the price of the first purchase. The tip's 5
  // minutes are the 300 s a point.
  EXPECT_EQ(Text("LittleTitleText"),
            "Whether to confirm the purchase of <color=#28ff00>30</color> mobility, need to consume");
  EXPECT_EQ(Text("NeedDiamondText"), "10");
  EXPECT_EQ(Text("BuyCountText"), "(0 times purchased today)");
  EXPECT_EQ(Text("TipText"), "Tip: The action will recover 1 every 5 minutes");
  // A second request while it is open opens nothing.
  energy().ShowBuyBoard("Other");
  // The search matches part of the name, so a second copy would be counted even if its name only
  // contained this text. The unchanged title shows that the first board was not reused for the
  // second request either.
  EXPECT_EQ(engine::Object::FindAllContaining("BuyEnergyBoard").size(), 1u);
  EXPECT_EQ(Text("TitleText"), "Motivation");
}

TEST_F(BuyEnergyBoardTest, BuyingChargesGivesTheEnergyAndTheNextBoardShowsThePurchaseCounted) {
  int changes = 0;
  GlobalEventRegistry::Register(EventName::PLAYERDATACHANGE, EventOwner(this), MethodTag("c"), [&changes] { ++changes; });
  energy().ShowBuyBoard("Motivation");
  Press("BuyButton");
  // 100 - 10 = 90 diamonds and 30 + 30 = 60 energy. The energy may pass 30 because that limits
  // regeneration only; the store holds 100.
  EXPECT_EQ(PlayerDataManager::GetInstance().Diamonds(), 90);
  EXPECT_EQ(energy().getCurrentEnergy(), 60);
  // The number of change events is left open, since one purchase alters both diamonds and energy.
  EXPECT_GE(changes, 1);
  EXPECT_EQ(Board(), nullptr);
  EXPECT_EQ(Offers(), 0u);
  // The board is opened afresh to show that the price moved on to the second purchase, 20
  // diamonds, and that one purchase is now counted.
  energy().ShowBuyBoard("Motivation");
  ASSERT_NE(Board(), nullptr);
  EXPECT_EQ(Text("NeedDiamondText"), "20");
  EXPECT_EQ(Text("BuyCountText"), "(1 times purchased today)");
}

struct Refusal {
  const char* name;
  // Both amounts are what the player holds before the press and must still hold after it.
  std::int32_t diamonds;
  std::int32_t energy;
  bool offer;  // the diamond offer opens
};

class BuyEnergyRefusalTest : public BuyEnergyBoardTest, public testing::WithParamInterface<Refusal> {};

TEST_P(BuyEnergyRefusalTest, ARefusedPurchaseClosesTheBoardAndTakesNothing) {
  const Refusal& c = GetParam();
  auto& pdm = PlayerDataManager::GetInstance();
  // DiamondsChange takes a difference, not a total: for 9 diamonds from 100 it is given -91. The
  // assertion stops the case if the starting amount could not be set.
  ASSERT_TRUE(pdm.DiamondsChange(c.diamonds - pdm.Diamonds()));
  // Also a difference: 100 - 30 adds 70 and fills the store, while the other case adds 0.
  energy().AddEnergy(c.energy - energy().getCurrentEnergy());
  energy().ShowBuyBoard("Insufficient motivation");
  Press("BuyButton");
  EXPECT_EQ(Board(), nullptr);
  EXPECT_EQ(pdm.Diamonds(), c.diamonds);
  EXPECT_EQ(energy().getCurrentEnergy(), c.energy);
  // The count is the number of the next purchase and starts at 1, so 1 here means that none was
  // counted, while the board would show 0.
  EXPECT_EQ(energy().data()->m_buyCount, 1);
  EXPECT_EQ(Offers(), c.offer ? 1u : 0u);
}

// Nine diamonds are one short of the price of 10. In the second case the price could be paid, so
// the full store alone causes the refusal.
INSTANTIATE_TEST_SUITE_P(Cases, BuyEnergyRefusalTest,
                         testing::Values(Refusal{"ShortOfDiamonds", 9, 30, true},
                                         // Diamonds enough but the store full: no diamonds to offer.
                                         Refusal{"TheStoreFull", 100, 100, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuyEnergyBoardTest, CancelClosesWithoutCharging) {
  energy().ShowBuyBoard("Motivation");
  Press("CancelButton");
  EXPECT_EQ(Board(), nullptr);
  EXPECT_EQ(PlayerDataManager::GetInstance().Diamonds(), 100);
  EXPECT_EQ(energy().getCurrentEnergy(), 30);
  // Closed, a new board can open.
  energy().ShowBuyBoard("Motivation");
  EXPECT_NE(Board(), nullptr);
}

}  // namespace
