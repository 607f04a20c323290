// The pack offer screen.
#include <gtest/gtest.h>

#include "engine/pointer.h"
#include "engine/ui/ui.h"
#include "lobby_screen_fixture.h"
#include "meta/buy_manager.h"
#include "screens/lobby/pop_info_mediator.h"
#include "ui_packages/PopInfo.h"

namespace {

// Big gold (kind 2): 100000 gold for $6; big diamonds (kind 5): 660 for $4.99.
class PopInfoScreenTest : public lobby_test::LobbyScreenTest {
 protected:
  PopInfoScreenTest() { engine::ComponentRegistry::Register<PopInfoMediator>(UINames::POPINFO_UI.mediatorClass); }
  PopInfoMediator* Open(int mainIndex) { return OpenScreen<PopInfoMediator>(UINames::POPINFO_UI, Data(mainIndex)); }
  static PopInfo::UI_Com_popInfo* Card(PopInfoMediator* m) { return m->card(); }
  static bool Shown() { return GUIManager::isOpen(UINames::POPINFO_UI); }
  // A finger's tap on the point (fractions of the object's width and height)
  // of the object, in screen pixels.
  void Tap(engine::ui::GObject* o, float fx, float fy) {
    const engine::ui::Vec2 at =
        engine::ui::GRoot::inst()->ToScreen(o->LocalToGlobal({o->width() * fx, o->height() * fy}));
    engine::Pointer::Down(2, {at.x, at.y});
    Step();
    engine::Pointer::Up(2, {at.x, at.y});
    Step(2);
  }
};

// Fingers on the offer: the dimmed background around the card closes it, the
// card itself does not, its buy button buys the pack, which closes it.
TEST_F(PopInfoScreenTest, AFingerClosesItOnTheBackgroundOrByBuying) {
  enum class On { Background, Card, Buy };
  const struct {
    const char* name;
    On on;
    float fx, fy;
    bool closes;
    int goldGained;
  } cases[] = {{"background left of the card", On::Background, 0.05f, 0.5f, true, 0},
               {"background corner", On::Background, 0.98f, 0.02f, true, 0},
               {"background below the card", On::Background, 0.5f, 0.95f, true, 0},
               {"card", On::Card, 0.5f, 0.3f, false, 0},
               {"buy button", On::Buy, 0.5f, 0.5f, true, 100000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PopInfoMediator* m = Open(1);
    ASSERT_NE(m, nullptr);
    const int gold = profile().GoldMoney();
    engine::ui::GObject* target = Card(m)->m_buyBtn.get();
    if (c.on == On::Background) target = m->view()->m_bgBtn.get();
    if (c.on == On::Card) target = Card(m);
    ASSERT_GT(target->width(), 0);
    ASSERT_GT(target->height(), 0);
    Tap(target, c.fx, c.fy);
    EXPECT_EQ(Shown(), !c.closes);
    EXPECT_EQ(profile().GoldMoney(), gold + c.goldGained);
    if (Shown()) Close(UINames::POPINFO_UI);
  }
}

TEST_F(PopInfoScreenTest, EachPageSellsItsPack) {
  const struct {
    int mainIndex;
    EN_KindType kind;
    int page;
  } cases[] = {{0, EN_KindType::e_VIPPre, 0},
               {1, EN_KindType::e_BigGOld, 1},
               {2, EN_KindType::e_BigDiamond, 2},
               {3, EN_KindType::e_CheapGift, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mainIndex);
    PopInfoMediator* m = Open(c.mainIndex);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Card(m)->m_c1->selectedIndex(), c.page);
    EXPECT_EQ(m->m_kindInfo.kindId, c.kind);
    EXPECT_EQ(Card(m)->m_buyBtn->title(), PopInfoMediator::PriceTitle(BuyManager::GetKindsById(c.kind).goodPrice));
    Close(UINames::POPINFO_UI);
  }
  const struct {
    float price;
    const char* title;
  } prices[] = {{4.99f, "$4.99"}, {10, "$10"}, {0.49f, "$0.49"}, {14.99f, "$14.99"}};
  for (const auto& p : prices) EXPECT_EQ(PopInfoMediator::PriceTitle(p.price), p.title);
}

TEST_F(PopInfoScreenTest, BuyingGrantsThePackAndCloses) {
  PopInfoMediator* m = Open(1);
  const int gold = profile().GoldMoney();
  Card(m)->m_buyBtn->SimulateClick();
  EXPECT_EQ(profile().GoldMoney(), gold + 100000);
  Step(2);
  EXPECT_FALSE(Shown());
  // Hidden, a later purchase finds no listener of this screen.
  ASSERT_TRUE(BuyManager::GetInstance().ShopBuy(EN_KindType::e_BigDiamond));
  m = Open(3);
  Card(m)->m_buyBtn->SimulateClick();
  EXPECT_TRUE(BuyManager::GetInstance().IsHavedByKindId(EN_KindType::e_CheapGift));
  Step(2);
  EXPECT_FALSE(Shown());
}

// A pack that would lift gold above 9,999,999 is refused whole; the screen
// stays until the background is touched.
TEST_F(PopInfoScreenTest, TheCeilingRefusesAndTheScreenStays) {
  ASSERT_TRUE(profile().MoneyChange(9950000 - profile().GoldMoney()));
  PopInfoMediator* m = Open(1);
  Card(m)->m_buyBtn->SimulateClick();
  Step(2);
  EXPECT_EQ(profile().GoldMoney(), 9950000);
  EXPECT_TRUE(Shown());
  m->view()->m_bgBtn->SimulateClick();
  Step(2);
  EXPECT_FALSE(Shown());
}

TEST_F(PopInfoScreenTest, PagesOffTheFourSellNothing) {
  for (int index : {7, -1}) {
    SCOPED_TRACE(index);
    PopInfoMediator* m = Open(index);
    EXPECT_EQ(PopInfoMediator::KindOf(index), EN_KindType::e_Null);
    const int gold = profile().GoldMoney(), diamonds = profile().Diamonds();
    EXPECT_FALSE(m->OnClickBuy());
    Step(2);
    EXPECT_EQ(profile().GoldMoney(), gold);
    EXPECT_EQ(profile().Diamonds(), diamonds);
    EXPECT_TRUE(Shown());
    Close(UINames::POPINFO_UI);
  }
}

TEST_F(PopInfoScreenTest, APurchaseMadeElsewhereClosesIt) {
  Open(0);
  ASSERT_TRUE(BuyManager::GetInstance().ShopBuy(EN_KindType::e_BigDiamond));
  Step(2);
  EXPECT_FALSE(Shown());
  // Opened without a record it keeps the page and pack it had.
  PopInfoMediator* m = OpenScreen<PopInfoMediator>(UINames::POPINFO_UI);
  EXPECT_EQ(m->m_kindInfo.kindId, EN_KindType::e_VIPPre);
  EXPECT_EQ(Card(m)->m_c1->selectedIndex(), 0);
}

}  // namespace
