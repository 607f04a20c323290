// The HUD's medical-kit and air-bomb buttons against a fake player controller
// that heals on SKILLADDHP and starts the call action on RELEASSKILL, with the
// in-battle purchase pop-up and the bomb pool for real.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "battle/battle_mediator.h"
#include "battle/game_statistics.h"
#include "battle_screens_fixture.h"
#include "combat/combat_components.h"
#include "combat/damage/damage_info.h"
#include "combat/player/player_data.h"
#include "combat/ui/battle_widgets.h"
#include "config/table_rows.h"
#include "engine/log.h"
#include "framework/data/global_data.h"
#include "framework/pools/resouces_loading.h"
#include "profile/hero_data.h"
#include "profile/save_manager.h"
#include "ui_packages/Battle.h"
#include "ui_packages/BuyItemPop.h"
#include "ui_packages/Common.h"

namespace {

using R = GlobalEventRegistry;

// The HUD and the fake controller talk through events alone. A click sends a request, the handler
// here counts it and sends the report back within the same call, so the tests can check the bag
// and the title right after a click without stepping a frame.
class ItemButtonsTest : public testing_support::BattleScreensTest {
 protected:
  void SetUp() override {
    BattleScreensTest::SetUp();
    RegisterCombatComponents();
    engine::ComponentRegistry::Register<BattleMediator>(UINames::BATTLE_UI.mediatorClass);
    testing_support::SetRowsOf(&ResoucesLoading::PrefabTable, "PREFEB_CONFIG", "name", std::vector<testing_support::TableRow>{
                                                          {{"name", "AvatarBomb"}, {"path", "prefabs/"}, {"count", "6"}}});
    Replace("level", "campaign levels\nID,time,level_mode\n1,300,1\n");
    GlobalData::levelNum(1);
    SaveManager::Instance().SetGuideId(888);
    SetDiamonds(1000);
    player_ = engine::Object::Create("Police");
    // Away from the origin and turned by 30 degrees, so bomb targets that ignored the player's
    // position or used world axes would miss the expected grid.
    player_->transform().SetPosition({3, 0, -2});
    player_->transform().SetEulerAngles({0, 30, 0});
    data_ = player_->AddComponent<PlayerData>();
    data_->initAll(profile().P_playerData, profile().P_weaponData);
    // Registered as an answer because the asker needs a value back: a handle to the PlayerData on
    // this player object.
    R::RegisterAnswer<engine::Handle<PlayerData>>(EventName::GETPLAYERDATA.name, EventOwner(this), MethodTag("data"),
                                                  [this] { return engine::Handle<PlayerData>(data_); });
    // The controller: a heal is reported at once; the call action starts at once.
    R::Register(EventName::SKILLADDHP, EventOwner(this), MethodTag("heal"), [this] {
      ++heals_;
      R::Send(EventName::UIADDHP);
    });
    R::Register(EventName::RELEASSKILL, EventOwner(this), MethodTag("call"), [this] {
      ++calls_;
      R::Send(EventText::SkillAct);
    });
  }
  // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  // Tests set the bag and any buff before calling it, since they check what the buttons show on
  // opening.
  BattleMediator* Hud() {
    BattleMediator* m = Open<BattleMediator>(UINames::BATTLE_UI, Page(1));
    EXPECT_NE(m, nullptr);
    return m;
  }
  Battle::UI_Btn_item* Kit(BattleMediator* m) { return m->view()->m_hpBtn.get(); }
  Battle::UI_Btn_item* Bomb(BattleMediator* m) { return m->view()->m_airBombBtn.get(); }
  // Title and buy-more mark of a button.
  static std::pair<std::string, bool> Shown(Battle::UI_Btn_item* b) { return {b->title(), b->m_add->visible()}; }
  // Compared with a reading taken before the click, so the tests do not depend on the counter
  // starting at 0.
  int UseCounter() { return SaveManager::Instance().loadDailyDataByType(8); }

  engine::Object* player_ = nullptr;
  PlayerData* data_ = nullptr;
  int heals_ = 0, calls_ = 0;
};

using Mark = std::pair<std::string, bool>;

TEST_F(ItemButtonsTest, TheKitHealsThenCoolsDownForThreeSecondsAndThenOffersThePurchase) {
  Hold(403, 1);
  BattleMediator* m = Hud();
  EXPECT_EQ(Shown(Kit(m)), (Mark{"1", false}));
  EXPECT_EQ(Kit(m)->m_cd->value(), 0);
  const int used = UseCounter();
  Kit(m)->SimulateClick();
  EXPECT_EQ(heals_, 1);
  EXPECT_EQ(Owned(403), 0);
  EXPECT_EQ(UseCounter(), used + 1);
  EXPECT_EQ(GameStatistics::GetHpItemCount(), 1);
  // With none left the title is empty, not "0", and the buy-more mark appears.
  EXPECT_EQ(Shown(Kit(m)), (Mark{"", true}));
  EXPECT_TRUE(m->m_isCoolingTime);
  EXPECT_EQ(Kit(m)->m_cd->value(), 100);
  StepFor(1.5);
  // The dial runs from 100 to 0 over 3 s, so 1.5 s leaves half. A frame of 1/60 s moves it by
  // about 0.56, and the tolerance of 2 covers a few frames.
  EXPECT_NEAR(Kit(m)->m_cd->value(), 50, 2);
  // A click while cooling does nothing, even with none left.
  Kit(m)->SimulateClick();
  EXPECT_EQ(heals_, 1);
  EXPECT_FALSE(GUIManager::isOpen(UINames::BUYITEMPOP_UI));
  // 1.5 + 1.4 = 2.9 s is still inside the cooldown; the next 0.2 s carry it past 3.
  StepFor(1.4);
  EXPECT_TRUE(m->m_isCoolingTime);
  StepFor(0.2);
  EXPECT_FALSE(m->m_isCoolingTime);
  EXPECT_EQ(Kit(m)->m_cd->value(), 0);
  // Cooled down with an empty bag, the same click opens the pop-up on the kit page instead of
  // asking for a heal.
  Kit(m)->SimulateClick();
  Step(3);
  EXPECT_EQ(heals_, 1);
  EXPECT_EQ(OpenPage(UINames::BUYITEMPOP_UI), 0);
  EXPECT_EQ(engine::Time::timeScale(), 0);
}

// The empty bag shows that the buff needs no kits of its own; the bag with two shows that it
// leaves them alone.
struct BuffCase {
  const char* name;
  int held;
};

class UnlimitedKitsTest : public ItemButtonsTest, public testing::WithParamInterface<BuffCase> {};

// The bought buff 609 makes the kits unlimited for the battle: 999 shown, one
// less per heal, nothing taken from the bag, and a change of the profile
// (a purchase, a pick-up) does not take the buff's count away.
TEST_P(UnlimitedKitsTest, TheBuffsKitsCountDownFrom999AndSpendNoneOfTheBag) {
  Hold(403, GetParam().held);
  // Set before the HUD opens, which must already show 999.
  profile().m_battlebuffID = BattleMediator::kUnlimitedKitsBuff;
  BattleMediator* m = Hud();
  EXPECT_EQ(Shown(Kit(m)), (Mark{"999", false}));
  Kit(m)->SimulateClick();
  EXPECT_EQ(heals_, 1);
  EXPECT_EQ(Shown(Kit(m)), (Mark{"998", false}));
  EXPECT_EQ(Owned(403), GetParam().held);
  // The battle statistics count the heal although the bag is untouched.
  EXPECT_EQ(GameStatistics::GetHpItemCount(), 1);
  R::Send(EventName::PLAYERDATACHANGE);
  // A redraw taken from the bag would show 2 here, or an empty title with the buy-more mark for
  // the empty bag.
  EXPECT_EQ(Shown(Kit(m)), (Mark{"998", false}));
  // Past the 3 s cooldown; a sooner click would be ignored.
  StepFor(3.1);
  Kit(m)->SimulateClick();
  EXPECT_EQ(Shown(Kit(m)), (Mark{"997", false}));
  EXPECT_EQ(Owned(403), GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(Bags, UnlimitedKitsTest,
                         testing::Values(BuffCase{"EmptyBag", 0}, BuffCase{"KitsInTheBag", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemButtonsTest, WithoutAnAirBombTheClickOpensThePopUpAndABuyThereRedrawsBothButtons) {
  Hold(403, 0);
  Hold(901, 0);
  BattleMediator* m = Hud();
  EXPECT_EQ(Shown(Bomb(m)), (Mark{"", true}));
  Bomb(m)->SimulateClick();
  Step(3);
  EXPECT_EQ(calls_, 0);
  EXPECT_EQ(OpenPage(UINames::BUYITEMPOP_UI), 1);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  // Kits granted meanwhile without an announcement show with the purchase's.
  items().AddItem(403, 3);
  // The HUD opened the pop-up itself, so its view has to be fetched from the GUI manager.
  auto* pop = dynamic_cast<BuyItemPop::UI_BuyItemPop*>(GUIManager::GetMediator(UINames::BUYITEMPOP_UI)->view());
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->m_buyItemCom->m_c1->selectedIndex(), 1);
  pop->m_buyItemCom->m_buyAirBombCom->m_airBombBuyBtn->SimulateClick();
  Step(30);
  EXPECT_FALSE(GUIManager::isOpen(UINames::BUYITEMPOP_UI));
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(Shown(Bomb(m)), (Mark{"1", false}));
  EXPECT_EQ(Shown(Kit(m)), (Mark{"3", false}));
  // The bought bomb can be used at once: the click now sends the call instead of opening the
  // pop-up.
  Bomb(m)->SimulateClick();
  EXPECT_EQ(calls_, 1);
  EXPECT_EQ(Owned(901), 0);
  EXPECT_EQ(Shown(Bomb(m)), (Mark{"", true}));
}

TEST_F(ItemButtonsTest, OneAirStrikeDropsSixBombsOnAFixedGridAQuarterSecondApart) {
  Hold(901, 2);
  // Half a unit of item power is expected back as an AddFactor of 1.5, that is 1 + 0.5.
  data_->HeroData1()->hero_total_item_power = 0.5f;
  BattleMediator* m = Hud();
  EXPECT_EQ(Shown(Bomb(m)), (Mark{"2", false}));
  const engine::Transform& at = player_->transform();
  // Copied before the click, so the expected grid is fixed to where the player stood when calling
  // the strike.
  const glm::vec3 p = at.position(), f = at.forward(), r = at.right();
  const int used = UseCounter();
  // What each bomb was told when it was taken (pooled bombs are taken again later).
  struct Drop {
    double time;
    glm::vec3 target;
    DamageType type;
    ItemUseData item;
  };
  std::vector<Drop> drops;
  std::array<engine::Object*, 6> seen{};
  // Notes a drop when a slot holds an object not yet seen there. Slot i must be filled by drop
  // number i + 1, which fixes the order as well as the count. A failing ASSERT leaves just the
  // lambda, not the test.
  auto look = [&] {
    for (size_t i = 0; i < seen.size(); ++i) {
      engine::Object* o = m->m_AvatarBomb[i].get();
      if (o && o != seen[i]) {
        seen[i] = o;
        const AvatarBomb* bomb = o->GetComponent<AvatarBomb>();
        ASSERT_NE(bomb, nullptr);
        EXPECT_NEAR(o->transform().position().y, bomb->m_target.y + 10, 0.5f) << "dropped from 10 above";
        drops.push_back({engine::Time::time(), bomb->m_target, bomb->m_damageType, bomb->m_itemData});
        EXPECT_EQ(drops.size(), i + 1) << "slot " << i << " filled out of order";
      }
    }
  };
  Bomb(m)->SimulateClick();
  // Looks before any frame runs, so a bomb taken within the click is recorded with the time of the
  // click.
  look();
  EXPECT_EQ(calls_, 1);
  EXPECT_EQ(Owned(901), 1);
  EXPECT_EQ(UseCounter(), used);  // the air bomb has no daily counter
  EXPECT_EQ(Shown(Bomb(m)), (Mark{"1", false}));
  // The air bomb has no cooldown, unlike the kit.
  EXPECT_EQ(Bomb(m)->m_cd->value(), 0);
  // Two seconds at 60 frames each, enough for a strike that lasts about 1.3 s.
  for (int frame = 0; frame < 60 * 2; ++frame) {
    Step();
    look();
  }
  // Has to stop the test on failure, since the loop below indexes six drops.
  ASSERT_EQ(drops.size(), 6u);
  // (right, ahead): three columns 4 apart, rows 6 and 2 ahead, column by column.
  const glm::vec2 grid[6] = {{-4, 6}, {-4, 2}, {0, 6}, {0, 2}, {4, 6}, {4, 2}};
  for (size_t i = 0; i < 6; ++i) {
    const Drop& d = drops[i];
    // Turns the offsets by the player's axes: the first bomb lands 4 to the left and 6 ahead, the
    // last 4 to the right and 2 ahead.
    const glm::vec3 want = p + r * grid[i].x + f * grid[i].y;
    EXPECT_LT(glm::length(d.target - want), 1e-3f) << i;
    EXPECT_EQ(d.type, DamageType::PlayerExplosion);
    EXPECT_EQ(d.item.Item_type(), 9);
    EXPECT_FLOAT_EQ(d.item.Item_range(), 8);
    EXPECT_FLOAT_EQ(d.item.Item_damage_lower(), 500);
    EXPECT_FLOAT_EQ(d.item.Item_damage_upper(), 800);
    EXPECT_FLOAT_EQ(d.item.AddFactor(), 1.5f);
    // 0.267 s of game time: the first frame at or past it.
    if (i > 0) {
      // 16 frames make 0.2667 s, just under 0.267, so a bomb leaves on the 17th, after about
      // 0.2833 s. The 1e-9 absorbs rounding in the time sums.
      EXPECT_GE(drops[i].time - drops[i - 1].time, 0.267 - 1e-9) << i;
      EXPECT_LT(drops[i].time - drops[i - 1].time, 0.267 + 1.0 / 60) << i;
    }
  }
  // Five gaps of 17 frames come to about 1.417 s, close to the upper limit of 1.42, so a longer
  // interval or one extra frame breaks this check.
  EXPECT_NEAR(drops[5].time - drops[0].time, 1.3, 0.12);  // the last leaves about 1.3 s after the first
}

TEST_F(ItemButtonsTest, AStrikeCalledWithNoAirBombHeldDropsNothingAndTakesNothing) {
  Hold(901, 0);
  BattleMediator* m = Hud();
  engine::LogCapture log;
  // Sent directly because a click with no bomb held opens the pop-up; the report handler has to
  // check the bag for itself.
  R::Send(EventText::SkillAct);
  // Longer than a whole strike, so a bomb dropped late would show up too.
  StepFor(2);
  for (const auto& slot : m->m_AvatarBomb) EXPECT_EQ(slot.get(), nullptr);
  EXPECT_EQ(Owned(901), 0);
  EXPECT_EQ(m->m_curNum, 0);
  EXPECT_EQ(Shown(Bomb(m)), (Mark{"", true}));
  // One warning for the strike as a whole, not one for each bomb.
  EXPECT_EQ(log.Count(engine::LogType::Warning, "air strike"), 1u);
}

TEST_F(ItemButtonsTest, AClosedHudIgnoresTheItemReports) {
  Hold(403, 2);
  Hold(901, 2);
  BattleMediator* m = Hud();
  GUIManager::Call(UINames::BATTLE_UI, false);
  // The closing has to be finished before the reports go out.
  Step(30);
  // The reports the fake controller would send, with stock in the bag: a listener still attached
  // would take a kit, start the cooldown and drop bombs.
  R::Send(EventName::UIADDHP);
  R::Send(EventText::SkillAct);
  StepFor(2);
  EXPECT_EQ(Owned(403), 2);
  EXPECT_EQ(Owned(901), 2);
  EXPECT_FALSE(m->m_isCoolingTime);
  EXPECT_EQ(m->m_AvatarBomb[0].get(), nullptr);
}

}  // namespace
