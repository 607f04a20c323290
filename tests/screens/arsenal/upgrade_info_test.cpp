/*
 * Drives the part upgrade screen by simulated clicks and checks what it shows against the profile,
 * the weapon data, the prompts and the recorded stats. Tests set part level, money and materials
 * first and then open the screen, so its first drawing already reflects them. A click may succeed
 * by gold or by diamonds, lose its roll, or be refused; the tests tell these apart by what was
 * paid and which events, prompts or pack offers followed. Tests that open the screen repeatedly
 * close it between cases.
 */
#include <gtest/gtest.h>

#include "arsenal_fixture.h"
#include "config/config_manager.h"
#include "screens/arsenal/upgrade_info_mediator.h"
#include "screens/arsenal/weapon_info_mediator.h"
#include "ui_packages/Common.h"
#include "ui_packages/UpgradeInfo.h"
#include "ui_packages/WeaponInfo.h"

using namespace arsenal_test;

namespace {

// Part 1 (barrel) of weapon 1101: levels 1-10 cost gold only, 11-19 gold and
// one 501, 20 and up also offer a diamond price; 38-40 need 501, 502 and 503.
class UpgradeInfoTest : public ArsenalTest {
 protected:
  void SetUp() override { StartProfile(); }
  UpgradeInfoMediator* OpenParts(std::int32_t w = 1101) {
    auto data = std::make_shared<ProxyData>();
    data->mainIndex = w;
    return Open<UpgradeInfoMediator>(UINames::UPGRADEINFO_UI, data);
  }
  UpgradeInfo::UI_Com_upgradeInfo* Info(UpgradeInfoMediator* m) {
    return dynamic_cast<UpgradeInfo::UI_UpgradeInfo*>(m->view())->m_upgradeInfoScaleCom->m_upgradeInfoCom.get();
  }
  // Part numbers here start at 1 while the weapon manager counts from 0. The last two digits of a
  // part id are its level: 1101140 % 100 gives 40.
  int Level(int part = 1) { return weapons().GetPartID(1101, part - 1) % 100; }
  // Adds the difference to the current level, so it can also lower a part: from 38 to 5 it adds
  // -33. That lets one test run its cases in any order of levels.
  void SetLevel(int level, int part = 1) { weapons().AddPartLevel(1101, part - 1, level - Level(part)); }
  // What the screen shows, to compare before and after.
  std::vector<std::string> Face(UpgradeInfoMediator* m) {
    auto* i = Info(m);
    return {i->m_level->text(), i->m_lvNext->text(), i->m_attributeNow->text(), i->m_levelUpBtn->title(),
            i->m_levelUpBtn->m_cost->text(), std::to_string(i->m_c1->selectedIndex()),
            std::to_string(i->m_notice2->visible())};
  }
  void Click(UpgradeInfoMediator* m) { Info(m)->m_levelUpBtn->SimulateClick(); }
};

TEST_F(UpgradeInfoTest, ShowsTheSelectedPartWithItsNextLevel) {
  SetLevel(11);
  auto* m = OpenParts();
  auto* info = Info(m);
  EXPECT_EQ(info->m_name->text(), "Barrel");
  EXPECT_EQ(info->m_attribute4->text(), "Penetration:");
  EXPECT_EQ(info->m_level->text(), "11");
  EXPECT_EQ(info->m_lvNext->text(), "12");
  // The part's own bonus, without the weapon's base penetration: level 11 gives 0.10 and level 12
  // gives 0.11.
  EXPECT_EQ(info->m_attributeNow->text(), "10.0%");
  EXPECT_EQ(info->m_attributeNext->text(), "11.0%");
  EXPECT_EQ(info->m_c1->selectedIndex(), 0);
  EXPECT_FALSE(info->m_notice->visible());
  ASSERT_EQ(info->m_consumeList->numItems(), 1);
  auto* cell = dynamic_cast<Common::UI_Com_consumeItem*>(info->m_consumeList->GetChildAt(0));
  EXPECT_EQ(cell->m_name->text(), "PartKitSmall");
  EXPECT_EQ(cell->m_count->text(), "0/1");
  EXPECT_EQ(cell->m_c2->selectedIndex(), 0);

  info->m_partTabCom->m_partBtn2->SimulateClick();  // the clip: a plain number
  EXPECT_EQ(m->partId, 1);
  EXPECT_EQ(info->m_name->text(), "Clip");
  EXPECT_EQ(info->m_level->text(), "1");
  EXPECT_TRUE(info->m_notice->visible());  // level 1 needs no material
  EXPECT_EQ(info->m_consumeList->numItems(), 0);
}

// wpn_success 0.5 on the first level of the barrel; the roll is injected.
class UpgradeRollTest : public UpgradeInfoTest {
 protected:
  void SetUp() override {
    UseTables("wpn_parts", {"1101101,1,1,0,0,0,0,0,0,0,0,0,200,-1,0.5,1"});
    StartProfile();
  }
};

TEST_F(UpgradeRollTest, TheGoldPathSucceedsWhenTheRollIsAtMostTheThreshold) {
  // The middle case sits exactly on the threshold of 0.5 and must pass, which tells an inclusive
  // comparison from a strict one.
  const struct { float roll; bool success; } cases[] = {{0.f, true}, {0.5f, true}, {1.f, false}};
  for (const auto& c : cases) {
    SetLevel(1);
    SetGold(1000);
    stats_.added.clear();
    prompts_.clear();
    weapons().SetRollForTests([r = c.roll] { return r; });
    int refreshed = 0;
    GlobalEventRegistry::Register(EventText::RefreshWeaponInfo, EventOwner(this), "r", [&] { ++refreshed; });
    auto* m = OpenParts();
    Click(m);
    EXPECT_EQ(profile().GoldMoney(), 800) << c.roll;  // paid either way
    EXPECT_EQ(Level(), c.success ? 2 : 1) << c.roll;
    EXPECT_EQ(Info(m)->m_level->text(), c.success ? "2" : "1") << c.roll;
    EXPECT_EQ(refreshed, c.success ? 1 : 0) << c.roll;
    EXPECT_EQ(stats_.added.size(), c.success ? 1u : 0u) << c.roll;
    EXPECT_TRUE(prompts_.empty()) << c.roll;  // a failed roll is no gold shortage
    EXPECT_EQ(Shows("show:PopInfo:1"), 0);
    // The callback refers to this pass's refreshed counter, so it has to go before the counter
    // leaves scope; a later event would otherwise write to a dead variable.
    GlobalEventRegistry::Unregister(EventText::RefreshWeaponInfo, EventOwner(this), MethodTag("r"));
    GUIManager::Call(UINames::UPGRADEINFO_UI, false);
  }
}

TEST_F(UpgradeInfoTest, ShortOfMaterialsTheDiamondPathPaysOnlyDiamonds) {
  SetLevel(38);
  SetGold(100000);
  SetDiamonds(100);
  // Level 38 needs 501, 502 and 503. Holding only 501 leaves the materials incomplete, so the
  // button offers the diamond price.
  Hold(501, 3);
  auto* m = OpenParts();
  auto* info = Info(m);
  EXPECT_EQ(info->m_levelUpBtn->title(), "DIAMOND UP");
  EXPECT_EQ(info->m_levelUpBtn->m_cost->text(), "14");
  EXPECT_EQ(info->m_levelUpBtn->m_currency->url(), "ui://ee4hz1whkmdpd");
  EXPECT_TRUE(info->m_notice2->visible());
  Click(m);
  EXPECT_EQ(Level(), 39);
  // The diamond price replaces both other costs: 100 - 14 leaves 86 diamonds, while the gold and
  // the three 501 stay untouched.
  EXPECT_EQ(profile().Diamonds(), 86);
  EXPECT_EQ(profile().GoldMoney(), 100000);
  EXPECT_EQ(items().getItemNumById(501), 3);
  EXPECT_EQ(m->levelUpEffects, 1);
  EXPECT_EQ(info->m_level->text(), "39");

  Hold(502, 2);
  Hold(503, 1);
  info->m_partTabCom->m_partBtn2->SimulateClick();
  info->m_partTabCom->m_partBtn1->SimulateClick();
  EXPECT_EQ(info->m_levelUpBtn->title(), "GOLD UP");  // everything held: gold, even with a diamond price
  EXPECT_EQ(info->m_levelUpBtn->m_cost->text(), "7800");
}

// Refusals open the pack offer or prompt, and change neither the screen nor the profile.
TEST_F(UpgradeInfoTest, AnUpgradeRefusedLeavesScreenAndProfileUnchanged) {
  // At level 38 the missing kits lead to the diamond price of 14, which 5 diamonds cannot pay.
  // Level 5 costs gold only. Level 11 has no diamond price yet, so 100 diamonds do not help and
  // the material prompt appears. A pack of 0 means that no offer is expected.
  const struct { const char* name; int level, gold, diamonds, kits; const char* prompt; int pack; } cases[] = {
      {"diamonds short", 38, 100000, 5, 0, "Diamond not enough!", 2},
      {"gold short", 5, 10, 100, 0, "Gold not enough!", 1},
      {"material short", 11, 100000, 100, 0, "Insufficient upgrade materials, please go to the level to collect!", 0},
  };
  for (const auto& c : cases) {
    SetLevel(c.level);
    SetGold(c.gold);
    SetDiamonds(c.diamonds);
    Hold(501, c.kits);
    prompts_.clear();
    auto* m = OpenParts();
    const auto face = Face(m);
    // Counted before the click, because earlier openings may already be in the count; only the
    // increase of one matters.
    const int packs = Shows("show:PopInfo:" + std::to_string(c.pack));
    Click(m);
    Step(5);
    EXPECT_EQ(Face(m), face) << c.name;
    EXPECT_EQ(Level(), c.level) << c.name;
    EXPECT_EQ(profile().GoldMoney(), c.gold) << c.name;
    EXPECT_EQ(profile().Diamonds(), c.diamonds) << c.name;
    EXPECT_EQ(items().getItemNumById(501), c.kits) << c.name;
    EXPECT_EQ(prompts_, std::vector<std::string>{c.prompt}) << c.name;
    if (c.pack) {
      EXPECT_EQ(Shows("show:PopInfo:" + std::to_string(c.pack)), packs + 1) << c.name;
    }
    EXPECT_EQ(m->levelUpEffects, 0) << c.name;
    GUIManager::Call(UINames::POPINFO_UI, false);
    GUIManager::Call(UINames::UPGRADEINFO_UI, false);
  }
}

TEST_F(UpgradeInfoTest, APartAtItsMaximumShowsTheLastPageAndIgnoresClicks) {
  SetLevel(40);
  // Enough gold and diamonds for a purchase, so the unchanged balances show that the clicks were
  // ignored rather than refused for lack of money.
  SetGold(100000);
  SetDiamonds(100);
  auto* m = OpenParts();
  EXPECT_EQ(Info(m)->m_c1->selectedIndex(), 1);
  Click(m);
  Info(m)->m_maxBtn->SimulateClick();
  EXPECT_EQ(profile().GoldMoney(), 100000);
  EXPECT_EQ(profile().Diamonds(), 100);
  EXPECT_TRUE(stats_.added.empty());
  EXPECT_EQ(weapons().GetPartID(1101, 0), 1101140);
}

TEST_F(UpgradeInfoTest, MaxRaisesThePartFrom38To40AndCountsForty) {
  SetLevel(38);
  auto* m = OpenParts();
  int redPoints = 0;
  GlobalEventRegistry::Register(EventText::RefreshRedPoint, EventOwner(this), "red", [&] { ++redPoints; });
  Info(m)->m_maxBtn->SimulateClick();
  EXPECT_EQ(Level(), 40);
  // One click crosses two levels yet records a single entry with the final level 40, not one for
  // 39 and another for 40.
  EXPECT_EQ(stats_.added, (std::vector<std::pair<int, int>>{{1, 40}}));
  EXPECT_EQ(Info(m)->m_c1->selectedIndex(), 1);
  EXPECT_EQ(Info(m)->m_level->text(), "40");
  EXPECT_EQ(redPoints, 1);
  EXPECT_EQ(BuyManager::GetInstance().OnceUpgrade, 0);
}

TEST_F(UpgradeInfoTest, AMaximumBoughtWhileHiddenChangesNothingHere) {
  SetLevel(38);
  // Opening and closing first lets the screen subscribe to whatever it listens to, so a handler
  // left behind after closing would raise the level here.
  OpenParts();
  GUIManager::Call(UINames::UPGRADEINFO_UI, false);
  BuyManager::GetInstance().OnceUpgrade = 1;
  BuyManager::GetInstance().ShopBuy(EN_KindType::e_OnceMaxLevel);
  EXPECT_EQ(Level(), 38);
}

TEST_F(UpgradeInfoTest, ASuccessRedrawsAnOpenWeaponInfoScreen) {
  SetGold(1000);
  engine::ui::UIPackage::AddPackage("Assets/FGUI/Res/Weapon");
  auto data = std::make_shared<ProxyData>();
  data->weaponData = *weapons().FindWeapon(1101);
  auto* info = Open<WeaponInfoMediator>(UINames::WEAPONINFO_UI, data);
  auto* atk = dynamic_cast<WeaponInfo::UI_WeaponInfo*>(info->view())->m_attributeScaleCom->m_attributeCom->m_atk.get();
  const std::string before = atk->text();
  auto* m = OpenParts();
  Click(m);
  ASSERT_EQ(Level(), 2);
  // Only the barrel moves, from level 1 to 2, so attack grows by the difference of its two rows;
  // the other parts cancel out.
  const int gained = config::tables::wpn_parts::Instance().getIntById("1101102", "wpn_combat_add") -
                     config::tables::wpn_parts::Instance().getIntById("1101101", "wpn_combat_add");
  EXPECT_EQ(atk->text(), std::to_string(std::stoi(before) + gained));
}

TEST_F(UpgradeInfoTest, RedPointsMarkThePartsThatCanBeUpgradedNow) {
  SetGold(100000);
  SetLevel(11, 2);  // the clip needs a kit now
  auto* m = OpenParts();
  auto* tabs = Info(m)->m_partTabCom.get();
  EXPECT_TRUE(tabs->m_partBtn1->m_redPoint->visible());
  EXPECT_FALSE(tabs->m_partBtn2->m_redPoint->visible());
  Hold(501, 1);
  // Selecting a third tab redraws the marks of the others too, so the clip's mark appears although
  // the clip is not selected.
  tabs->m_partBtn3->SimulateClick();
  EXPECT_TRUE(tabs->m_partBtn2->m_redPoint->visible());
  EXPECT_EQ(tabs->m_partBtn1->m_partIcon->url(), config::tables::wpnConfig::Instance().getById("1101", "wpn_parts_1"));
}

}  // namespace
