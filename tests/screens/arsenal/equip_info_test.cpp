/*
 * Drives the equipment screen through its buttons and checks what a level-up costs, saves, shows
 * and reports. A test sets the piece's level with Wear and the balances with the base fixture's
 * setters, opens the screen with OpenPiece, clicks, and then reads the profile, the prefs, the
 * save manager and the labels. The order matters: SetUp lets Tables swap table rows before
 * StartProfile loads them, and Wear has to come before OpenPiece, which copies the level out of
 * the profile. The derived fixtures change nothing but the rows.
 */
#include <gtest/gtest.h>

#include "arsenal_fixture.h"
#include "engine/assets.h"
#include "engine/render/render.h"
#include "engine/prefs.h"
#include "profile/hero_data.h"
#include "profile/save_manager.h"
#include "screens/arsenal/arsenal_common.h"
#include "screens/arsenal/equip_info_mediator.h"
#include "ui_packages/Common.h"
#include "ui_packages/EquipInfo.h"

using namespace arsenal_test;

namespace {

// Pieces 201-204 have levels 1-5, piece 205 levels 1-20. Levels 1-3 need no
// material, 4 needs one 501 and 5 and up more; levels 1-2 have no diamond price.
class EquipInfoTest : public ArsenalTest {
 protected:
  void SetUp() override {
    Tables();
    StartProfile();
  }
  // Rows replacing the shipped ones, before anything reads the tables.
  virtual void Tables() {}
  // The equipment upgrades reported to the activity statistics.
  std::vector<int> Upgrades() const {
    // Keeps the amounts reported under the upgrade kind alone, in order, so reports of other kinds
    // made along the way do not disturb a comparison.
    std::vector<int> got;
    for (auto [kind, add] : stats_.added)
      if (kind == EquipInfoMediator::kUpgradeEquip) got.push_back(add);
    return got;
  }
  // Stores the pieces' levels in the profile and rebuilds the hero record.
  void Wear(std::int32_t slot, std::int32_t level) {
    // An equipment id is the piece id times 1000 plus the level: slot 4 at level 5 gives (201 + 4)
    // * 1000 + 5 = 205005.
    profile().P_playerData.m_equipID[static_cast<size_t>(slot)] = (201 + slot) * 1000 + level;
    profile().initPlayerData();
  }
  EquipInfoMediator* OpenPiece(std::int32_t slot) {
    auto piece = std::make_shared<EquipUIData>(201 + slot);
    // The level is read back from the last two digits, 205020 % 100 = 20, which holds for levels
    // up to 99. It is taken now, so a later Wear does not change this piece.
    piece->m_mainData.m_level = profile().P_playerData.m_equipID[static_cast<size_t>(slot)] % 100;
    piece->SetEquipMaxState();
    piece->SetUpData();
    auto data = std::make_shared<ProxyData>();
    data->equipData = piece;
    return Open<EquipInfoMediator>(UINames::EQUIPINFO_UI, data);
  }
  EquipInfo::UI_Com_equipInfo* Info(EquipInfoMediator* m) {
    return dynamic_cast<EquipInfo::UI_EquipInfo*>(m->view())->m_equipInfoScaleCom->m_equipInfoCom.get();
  }
  void Click(EquipInfoMediator* m) { Info(m)->m_levelUpBtn->SimulateClick(); }
  // Reads the prefs entry and not the profile's field, so a comparison also covers the saving of
  // the new level.
  std::int32_t Stored(std::int32_t slot) { return engine::Prefs::GetInt("PlayerData_m_equipID" + std::to_string(slot)); }
  // The saved purchase count of good 30, which one Max purchase raises by one.
  std::int32_t Bought30() { return SaveManager::Instance().LoadSGoodById(30).m_count; }
};

TEST_F(EquipInfoTest, ShowsThePieceAtItsCurrentAndNextLevel) {
  Wear(0, 3);
  auto* info = Info(OpenPiece(0));
  EXPECT_EQ(info->m_name->text(), "Helmet");
  EXPECT_EQ(info->m_icon->url(), "ui://ektcjh59kmdp7");
  EXPECT_EQ(info->m_level->text(), "3");
  EXPECT_EQ(info->m_battleNow->text(), "70");
  EXPECT_EQ(info->m_hpNow->text(), "40");
  EXPECT_EQ(info->m_armorNow->text(), "9");
  EXPECT_EQ(info->m_lastAtt->text(), "Crit Rate:");
  EXPECT_EQ(info->m_lastNow->text(), "0.4%");
  // Page 0 has a next level to show; at the last level the screen switches to page 1.
  EXPECT_EQ(info->m_c1->selectedIndex(), 0);
  EXPECT_EQ(info->m_lvNext->text(), "4");
  EXPECT_EQ(info->m_battleNext->text(), "80");
  EXPECT_EQ(info->m_armorNext->text(), "11");
  EXPECT_EQ(info->m_lastNext->text(), "0.6%");
  EXPECT_TRUE(info->m_notice->visible());
  EXPECT_EQ(info->m_consumeList->numItems(), 0);
  EXPECT_EQ(info->m_levelUpBtn->title(), "GOLD UP");
  // The price is that of leaving the current level: 900 at level 3, as it is 300 at level 1.
  EXPECT_EQ(info->m_levelUpBtn->m_cost->text(), "900");
}

// The extra stat adds the absolute values of the piece and of the level in
// decimal: floats summed in binary would show 6.0000002% and 0.15000001.
class EquipDecimalTest : public EquipInfoTest {
  void Tables() override {
    UseTables("equip", {"201,1,Helmet,equip_helmet,50,0,5,0.05,0,0,0,0,0",
                        "202,2,Vest,equip_vest,50,50,0,0,-0.1,0,0,0,0"});
    UseTables("equip_up", {"201001,201,1,0,0,0,0.01,0,0,0,0,300,-1,1,1",
                           "202001,202,1,0,0,0,0,-0.05,0,0,0,300,-1,1,1"});
  }
};

TEST_F(EquipDecimalTest, ExtraStatsAddAsDecimals) {
  // The piece's own value and the level's are added without their signs: 0.05 + 0.01 = 0.06, shown
  // as 6%, and 0.1 + 0.05 = 0.15, shown as a plain number although both rows are negative.
  const struct { std::int32_t slot; const char* label; const char* shown; } cases[] = {
      {0, "Crit Rate:", "6%"}, {1, "Reloading:", "0.15"}};
  for (const auto& c : cases) {
    Wear(c.slot, 1);
    auto* info = Info(OpenPiece(c.slot));
    EXPECT_EQ(info->m_lastAtt->text(), c.label);
    EXPECT_EQ(info->m_lastNow->text(), c.shown) << c.slot;
    // Closed so that the next pass opens the screen anew with the other piece.
    GUIManager::Call(UINames::EQUIPINFO_UI, false);
  }
}

TEST_F(EquipInfoTest, AGoldStepRaisesTheStoredPieceAndCountsIt) {
  Wear(0, 1);
  SetGold(1000);
  int red = 0;
  GlobalEventRegistry::Register(EventText::RefreshRedPoint, EventOwner(this), "r", [&] { ++red; });
  auto* m = OpenPiece(0);
  Click(m);
  // The step out of level 1 costs 300, so 1000 - 300 leaves 700.
  EXPECT_EQ(profile().GoldMoney(), 700);
  // The new level has to agree in three places: the saved id, the rebuilt hero record and the
  // label of the screen that is still open.
  EXPECT_EQ(Stored(0), 201002);
  EXPECT_EQ(profile().m_playerData->m_equipsData[0].m_equip_curlevel, 2);
  EXPECT_EQ(Info(m)->m_level->text(), "2");
  EXPECT_EQ(m->levelUpEffects, 1);
  EXPECT_EQ(red, 1);
  EXPECT_EQ(Upgrades(), std::vector<int>{1});
  EXPECT_EQ(SaveManager::Instance().loadEquipUpNum(), 1);
  EXPECT_EQ(SaveManager::Instance().loadDailyDataByType(7), 1);
}

// Level 4 of the medal never succeeds.
class EquipFailTest : public EquipInfoTest {
  void Tables() override {
    // Because the roll cannot succeed, the outcome does not depend on chance and the test needs no
    // control over the random source.
    UseTables("equip_up", {"205004,205,4,30,60,6,0.006,-0.03,-0.03,0.03,0.03,1200,14,2,0"});
  }
};

TEST_F(EquipFailTest, AFailedRollSpendsGoldAndMaterialsAndKeepsTheLevel) {
  Wear(4, 4);
  SetGold(2000);
  Hold(501, 3);
  auto* m = OpenPiece(4);
  Click(m);
  // A failed roll is still paid for: 2000 - 1200 = 800 gold, and one of the three 501 is gone.
  EXPECT_EQ(profile().GoldMoney(), 800);
  EXPECT_EQ(items().getItemNumById(501), 2);
  EXPECT_EQ(Stored(4), 205004);
  EXPECT_EQ(Info(m)->m_level->text(), "4");
  EXPECT_EQ(m->levelUpEffects, 0);
  EXPECT_TRUE(prompts_.empty());
  EXPECT_TRUE(Upgrades().empty());  // the daily counter counts it, the activities do not
  EXPECT_EQ(SaveManager::Instance().loadEquipUpNum(), 1);
  EXPECT_EQ(SaveManager::Instance().loadDailyDataByType(7), 1);
  // The panel is refreshed after a failure too, so the cell shows the 2 left against the 1 needed.
  EXPECT_EQ(Info(m)->m_consumeList->numItems(), 1);
  auto* cell = dynamic_cast<Common::UI_Com_consumeItem*>(Info(m)->m_consumeList->GetChildAt(0));
  EXPECT_EQ(cell->m_count->text(), "2/1");
}

TEST_F(EquipInfoTest, ShortOfAMaterialTheDiamondPriceIsPaidInstead) {
  Wear(4, 5);  // needs 501 x 1; diamond price 15
  SetGold(100000);
  SetDiamonds(20);
  Hold(501, 0);
  auto* m = OpenPiece(4);
  auto* info = Info(m);
  // The missing material alone turns the button to diamonds; gold is plentiful and has to stay
  // untouched.
  EXPECT_EQ(info->m_levelUpBtn->title(), "DIAMOND UP");
  EXPECT_EQ(info->m_levelUpBtn->m_cost->text(), "15");
  EXPECT_EQ(info->m_levelUpBtn->m_currency->url(), "ui://ee4hz1whkmdpd");
  EXPECT_TRUE(info->m_notice2->visible());
  Click(m);
  // 20 - 15 = 5: the diamond price replaces both the gold and the material.
  EXPECT_EQ(profile().Diamonds(), 5);
  EXPECT_EQ(profile().GoldMoney(), 100000);
  EXPECT_EQ(Stored(4), 205006);
  EXPECT_EQ(Upgrades(), std::vector<int>{1});
}

// Level 2 of the helmet needs materials and has no diamond price.
class EquipRefusalTest : public EquipInfoTest {
  void Tables() override {
    UseTables("equip_up", {"201002,201,2,10,20,2,0.002,-0.01,-0.01,0.01,0.01,600,-1,2,1"});
  }
};

TEST_F(EquipRefusalTest, RefusalsSpendNothing) {
  // Three ways to be refused: materials missing with no diamond price to fall back on, 100 gold
  // against a price of 300, and 10 diamonds against 15. The pack is the journal entry of the
  // pop-up that has to open, or null where none is checked.
  const struct {
    std::int32_t slot, level, gold, diamonds;
    const char* prompt;
    const char* pack;
  } cases[] = {
      {0, 2, 1000, 0, "Insufficient upgrade materials, please go to the level to collect!", nullptr},
      {0, 1, 100, 0, "Gold not enough!", "show:PopInfo:1"},
      {4, 5, 100, 10, "Diamond not enough!", "show:PopInfo:2"},
  };
  Hold(501, 0);
  for (const auto& c : cases) {
    Wear(c.slot, c.level);
    SetGold(c.gold);
    SetDiamonds(c.diamonds);
    prompts_.clear();
    // The journal can already hold shows from earlier rows, so the count is taken before the click
    // and exactly one more is expected after it.
    const int packs = c.pack ? Shows(c.pack) : 0;
    auto* m = OpenPiece(c.slot);
    // Without a diamond price the button keeps its gold title even though the materials are short,
    // unlike the medal at level 5.
    if (c.slot == 0 && c.level == 2) {
      EXPECT_EQ(Info(m)->m_levelUpBtn->title(), "GOLD UP");
    }
    Click(m);
    Step(5);
    EXPECT_EQ(prompts_, std::vector<std::string>{c.prompt});
    if (c.pack) {
      EXPECT_EQ(Shows(c.pack), packs + 1) << c.prompt;
    }
    EXPECT_EQ(profile().GoldMoney(), c.gold) << c.prompt;
    EXPECT_EQ(profile().Diamonds(), c.diamonds) << c.prompt;
    EXPECT_EQ(Stored(c.slot) % 100, c.level) << c.prompt;
    // Both screens are closed so that the next row opens its own piece and its pop-up is recorded
    // as a new show.
    GUIManager::Call(UINames::EQUIPINFO_UI, false);
    GUIManager::Call(UINames::POPINFO_UI, false);
    Step(5);
  }
  // This counter counts paid attempts: a failed roll raises it, a refusal does not.
  EXPECT_EQ(SaveManager::Instance().loadEquipUpNum(), 0);
}

TEST_F(EquipInfoTest, NoStepPastTheLastLevel) {
  Wear(0, 5);
  // Gold, diamonds and materials are all plentiful, so nothing but the level cap can stop the two
  // buttons.
  SetGold(100000);
  SetDiamonds(100);
  Hold(501, 9);
  Hold(502, 9);
  auto* m = OpenPiece(0);
  EXPECT_EQ(Info(m)->m_c1->selectedIndex(), 1);
  Click(m);
  Info(m)->m_maxBtn->SimulateClick();
  EXPECT_EQ(profile().GoldMoney(), 100000);
  EXPECT_EQ(profile().Diamonds(), 100);
  EXPECT_EQ(Stored(0), 201005);
  EXPECT_EQ(Bought30(), 0);
  EXPECT_EQ(SaveManager::Instance().loadEquipUpNum(), 0);
}

// Opened several times, one "Max" purchase raises the piece from 3 to 20 once.
TEST_F(EquipInfoTest, MaxBuysTheLastLevelInOnePurchase) {
  Wear(4, 3);
  // Opening repeatedly must not pile up click handlers: if each showing added one more, a single
  // press of Max would buy several times.
  for (int i = 0; i < 3; ++i) {
    OpenPiece(4);
    GUIManager::Call(UINames::EQUIPINFO_UI, false);
    Step(5);
  }
  auto* m = OpenPiece(4);
  Info(m)->m_maxBtn->SimulateClick();
  EXPECT_EQ(Bought30(), 1);
  EXPECT_EQ(Stored(4), 205020);
  EXPECT_EQ(profile().m_playerData->m_equipsData[4].m_equip_curlevel, 20);
  EXPECT_EQ(Info(m)->m_c1->selectedIndex(), 1);
  EXPECT_EQ(Info(m)->m_level->text(), "20");
  EXPECT_EQ(Upgrades(), std::vector<int>{40});
  // The jump over 17 levels counts as one upgrade and plays one effect, like a single step.
  EXPECT_EQ(SaveManager::Instance().loadEquipUpNum(), 1);
  EXPECT_EQ(m->levelUpEffects, 1);
  Info(m)->m_maxBtn->SimulateClick();  // at the last level: not bought again
  EXPECT_EQ(Bought30(), 1);
}

}  // namespace

namespace {

// The addressed upgrade effect arrives after the screen was built; a success
// before that plays nothing, later ones play its particles with their children.
TEST_F(EquipInfoTest, TheUpgradeEffectPlaysOnceItHasArrived) {
  // Comes before the screen is opened, since the effect's particle systems are looked up by type
  // further down.
  engine::RegisterRenderComponents();
  Wear(0, 1);
  SetGold(10000);
  // Keeps the load pending until Unhold, so the screen is built and the first click handled while
  // there is no effect object.
  engine::Assets::Hold(arsenal::kUpgradeEffect);
  auto* m = OpenPiece(0);
  ASSERT_EQ(m->effect(), nullptr);
  Click(m);
  // The counter rises with the success itself, whether or not there is an effect to play.
  EXPECT_EQ(m->levelUpEffects, 1);
  engine::Assets::Unhold(arsenal::kUpgradeEffect);
  Step(2);
  ASSERT_NE(m->effect(), nullptr);
  EXPECT_EQ(Info(m)->m_effect->nativeObject(), m->effect());
  const auto particles = m->effect()->GetComponentsInChildren<engine::ParticleSystem>(true);
  ASSERT_EQ(particles.size(), 3u);
  // The success from before the arrival is not made up for: the effect comes in idle and waits for
  // the next one.
  for (auto* p : particles) EXPECT_FALSE(p->isPlaying());
  Click(m);
  EXPECT_EQ(m->levelUpEffects, 2);
  for (auto* p : particles) EXPECT_TRUE(p->isPlaying());
}

}  // namespace
