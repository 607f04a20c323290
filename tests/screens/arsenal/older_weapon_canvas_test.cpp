#include <gtest/gtest.h>

#include "combat/weapons/weapon_ids.h"
#include "meta/vip_manage.h"
#include "older_canvas_fixture.h"
#include "screens/arsenal/arsenal_common.h"
#include "screens/arsenal/older_weapon_canvas.h"
#include "screens/arsenal/weapon_info_mediator.h"

using older_test::OlderCanvasTest;

namespace {

class OlderWeaponCanvasTest : public OlderCanvasTest {
 protected:
  void SetUp() override {
    Tables();
    StartProfile();
    page_ = Canvas("menu/WeaponCanvas");
  }
  virtual void Tables() {}
  float Alpha(const char* arrow) {
    return page_->Find(arrow)->GetComponent<engine::canvas::Image>()->color.w;
  }
  void Show(int weaponClass, int index) {
    weapons().weponChangeType(weaponClass);
    weapons().weaponGotoIndex(index);
    GlobalEventRegistry::Send(EventName::WEAPONLEFTRIGHT);
  }
  engine::Object* Row(int i) { return page_->Find("weaponInfoPanel/rows/row" + std::to_string(i)); }
  std::int32_t Slot(int s) { return profile().P_weaponData[static_cast<size_t>(s)].m_weaponID; }
  int Level(int part) { return weapons().GetPartID(1101, part - 1) % 100; }
  void SetLevel(int part, int level) { weapons().AddPartLevel(1101, part - 1, level - Level(part)); }
  engine::Object* page_ = nullptr;
};

TEST_F(OlderWeaponCanvasTest, TheArrowsStopAtTheEndsOfTheClassAndDimThere) {
  const float dim = 70.f / 255.f;
  // Index 0: the left arrow is dimmed and a tap keeps the index.
  EXPECT_FLOAT_EQ(Alpha("ButtonWpLeft"), dim);
  EXPECT_FLOAT_EQ(Alpha("ButtonWpRight"), 1.f);
  Click(page_, "ButtonWpLeft");
  EXPECT_EQ(weapons().m_currentUiWeapon, 0);
  EXPECT_FLOAT_EQ(Alpha("ButtonWpLeft"), dim);
  // Six assault rifles: the right arrow dims only on the sixth, whatever the
  // class size the manager last counted.
  const int last = static_cast<int>(weapons().m_dicWeaponTuji.size()) - 1;
  ASSERT_EQ(last, 5);
  for (int i = 1; i <= last; ++i) {
    Click(page_, "ButtonWpRight");
    EXPECT_EQ(weapons().m_currentUiWeapon, i);
    EXPECT_FLOAT_EQ(Alpha("ButtonWpRight"), i == last ? dim : 1.f) << i;
    EXPECT_FLOAT_EQ(Alpha("ButtonWpLeft"), 1.f) << i;
  }
  Click(page_, "ButtonWpRight");
  EXPECT_EQ(weapons().m_currentUiWeapon, last);
  EXPECT_EQ(weapons().getWeaponId(), 1106);
}

TEST_F(OlderWeaponCanvasTest, EquippingUsesTheSlotOfTheWeaponsClass) {
  weapons().weaponUnLock(1102);  // the current screens put it into the empty sub slot
  weapons().weaponUnLock(1201);
  weapons().weaponUnLock(1301);
  ASSERT_EQ(Slot(1), 1102001);
  const std::int32_t main = Slot(0);
  struct Case {
    int weaponClass, index, slot, expected;
  };
  for (const Case& c : {Case{1, 0, 1, 1201001}, Case{2, 0, 2, 1301001}, Case{0, 1, 0, 1102001}}) {
    Show(c.weaponClass, c.index);
    Click(page_, "ButtonEquip");
    EXPECT_EQ(Slot(c.slot), c.expected) << c.weaponClass;
  }
  EXPECT_NE(main, Slot(0));
  // A locked gun is not equipped.
  Show(2, 3);
  Click(page_, "ButtonEquip");
  EXPECT_EQ(Slot(2), 1301001);
}

TEST_F(OlderWeaponCanvasTest, TheCompareArrowHidesForTheEquippedGunAndAnEmptySlot) {
  // 1101 is in slot 0: no arrow, no difference on any row.
  Show(0, 0);
  for (int i = 0; i < 8; ++i) {
    EXPECT_FALSE(Active(Row(i), "ImageUpOrDown")) << i;
    EXPECT_FALSE(Active(Row(i), "TextSpeedUp")) << i;
  }
  // 1102 against 1101: the damage row shows the difference and its direction.
  Show(0, 1);
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
  ASSERT_TRUE(Active(Row(0), "ImageUpOrDown"));
  const double shown = WeaponInfoMediator::RowValues(1102, 0).current;
  const double other = WeaponInfoMediator::RowValues(1101, 0).current;
  ASSERT_NE(shown, other);
  EXPECT_EQ(TextOf(Row(0), "TextSpeedUp"), arsenal::StatText(std::abs(shown - other)));
  EXPECT_EQ(TextOf(Row(0), "Text"), arsenal::StatText(shown));
  EXPECT_EQ(Row(0)->Find("ImageUpOrDown")->GetComponent<engine::canvas::Image>()->sprite, other > shown ? "down" : "up");
  // The sniper slot is empty for a new player.
  ASSERT_LT(Slot(1), 0);
  Show(1, 0);
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
  EXPECT_FALSE(Active(Row(0), "ImageUpOrDown"));
  EXPECT_FALSE(Active(Row(3), "TextSpeedUp"));
}

TEST_F(OlderWeaponCanvasTest, TheMaximumModeShowsTheMaximumWithAFullBar) {
  Show(0, 1);
  Click(page_, "weaponInfoPanel/ButtonMaxComp");
  EXPECT_EQ(weapons().m_compareModel, WeaponDataManager::WEAPONCOMPAREMAX);
  const auto r = WeaponInfoMediator::RowValues(1102, 2);
  EXPECT_EQ(TextOf(Row(2), "Text"), arsenal::PercentText(r.maximum));
  EXPECT_FLOAT_EQ(Row(2)->Find("barPower")->GetComponent<engine::canvas::Image>()->fillAmount, 1.f);
  Click(page_, "weaponInfoPanel/ButtonLevelComp");
  EXPECT_EQ(TextOf(Row(2), "Text"), arsenal::PercentText(r.current));
}

TEST_F(OlderWeaponCanvasTest, ClassTabsSelectAClassMoveTheHighlightAndFlashTheLastTab) {
  engine::Object* tabs = page_->Find("tabs");
  auto tab = [&](int t) { Click(tabs, "ImageWep" + std::to_string(t)); };
  tab(3);
  EXPECT_EQ(weapons().m_currentWeaponType, 2);
  EXPECT_EQ(weapons().m_currentUiWeapon, 0);
  EXPECT_FALSE(weapons().m_showAllWeapon);
  EXPECT_EQ(tabs->Find("selected")->transform().localPosition(),
            tabs->Find("ImageWep3")->transform().localPosition() + glm::vec3(0, 8, 0));
  tab(0);
  EXPECT_EQ(weapons().m_currentWeaponType, 0);
  EXPECT_TRUE(weapons().m_showAllWeapon);
  // Tab 4 selects nothing; its image fades by 0.01 a frame and then turns off.
  tab(4);
  EXPECT_EQ(weapons().m_currentWeaponType, 0);
  auto* flash = tabs->Find("ImageWep4")->GetComponent<engine::canvas::Image>();
  Step(50);
  EXPECT_NEAR(flash->color.w, 0.5f, 0.02f);
  EXPECT_TRUE(flash->enabled());
  Step(60);
  EXPECT_FALSE(flash->enabled());
  // The owned assault rifle has an affordable part: its tabs carry the red mark.
  EXPECT_TRUE(Active(tabs, "ImageWep1/redPoint"));
  EXPECT_FALSE(Active(tabs, "ImageWep2/redPoint"));
  SetGold(0);
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  EXPECT_FALSE(Active(tabs, "ImageWep1/redPoint"));
}

TEST_F(OlderWeaponCanvasTest, TheInfoPanelShowsThePriceThatIsChargedAndTheStateOfTheGun) {
  VipManage::GetInstance().SetIsBuyVip(true);
  SetGold(10000);
  Show(0, 2);  // 1103, 7000 gold
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
  EXPECT_EQ(TextOf(page_, "weaponInfoPanel/name"), "SCAR");
  // The gun model under the anchor is replaced, not added to.
  auto* info = page_->GetComponent<WeaponCanvasUI>();
  ASSERT_NE(info->model.get(), nullptr);
  EXPECT_EQ(info->model.get()->name(), "wpn_model_SCAR");
  Step(1);
  EXPECT_EQ(page_->Find("gun")->children().size(), 1u);
  EXPECT_TRUE(Active(page_, "weaponInfoPanel/notOwned"));
  EXPECT_FALSE(Active(page_, "weaponInfoPanel/dressButton"));
  EXPECT_EQ(TextOf(page_, "weaponInfoPanel/buyButton/price"), "7000");
  Click(page_, "weaponInfoPanel/buyButton");
  EXPECT_EQ(profile().GoldMoney(), 3000);
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
  EXPECT_FALSE(Active(page_, "weaponInfoPanel/notOwned"));
  EXPECT_FALSE(Active(page_, "weaponInfoPanel/buyButton"));
  // The new gun went into the empty sub slot; from here it goes into slot 0.
  EXPECT_FALSE(Active(page_, "weaponInfoPanel/dressButton"));
  weapons().weaponUnLock(1102);
  Show(0, 1);
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
  ASSERT_TRUE(Active(page_, "weaponInfoPanel/dressButton"));
  Click(page_, "weaponInfoPanel/dressButton");
  EXPECT_EQ(Slot(0), 1102001);
  EXPECT_TRUE(Active(page_, "weaponInfoPanel/dressed"));
}

class OlderWeaponPartTest : public OlderWeaponCanvasTest {
 protected:
  void SetUp() override {
    OlderWeaponCanvasTest::SetUp();
    Show(0, 0);
    Click(page_, "weaponInfoPanel/upgradeButton");
    panel_ = page_->Find("weaponUpgradePanel")->GetComponent<WeaponPartUI>();
  }
  WeaponPartUI* panel_ = nullptr;
};

TEST_F(OlderWeaponPartTest, ABoughtMaximumRaisesThePartOnThisPanel) {
  ASSERT_TRUE(Active(page_, "weaponUpgradePanel"));
  SetLevel(1, 38);
  panel_->SelectPart(1);
  Click(page_, "weaponUpgradePanel/onceButton");
  EXPECT_EQ(Level(1), 40);
  EXPECT_EQ(stats_.added, (std::vector<std::pair<int, int>>{{1, 40}}));
  EXPECT_EQ(panel_->levelUpEffects, 1);
  EXPECT_TRUE(Active(page_, "weaponUpgradePanel/partInfo/max"));
  EXPECT_FALSE(Active(page_, "weaponUpgradePanel/onceButton"));
  // Another part is untouched, and a part at its maximum is not bought again.
  EXPECT_EQ(Level(2), 1);
  Click(page_, "weaponUpgradePanel/onceButton");
  EXPECT_EQ(stats_.added.size(), 1u);
}

TEST_F(OlderWeaponPartTest, AllMaxRaisesEveryPartAndCountsOnlyThoseBelowTheMaximum) {
  SetLevel(3, 40);
  Click(page_, "weaponUpgradePanel/allButton");
  for (int p = 1; p <= 7; ++p) EXPECT_EQ(Level(p), 40) << p;
  EXPECT_EQ(stats_.added, (std::vector<std::pair<int, int>>{{1, 6 * 40}}));
  EXPECT_FALSE(Active(page_, "weaponUpgradePanel/allButton"));
}

TEST_F(OlderWeaponPartTest, GoldUpgradeAndItsRefusals) {
  panel_->SelectPart(1);
  SetGold(100000);
  Click(page_, "weaponUpgradePanel/partInfo/buttonGrid/upgradeButton");
  EXPECT_EQ(Level(1), 2);
  EXPECT_EQ(stats_.added, (std::vector<std::pair<int, int>>{{1, 1}}));
  // Short of gold: the gold board, nothing paid.
  SetGold(0);
  Click(page_, "weaponUpgradePanel/partInfo/buttonGrid/upgradeButton");
  EXPECT_EQ(Level(1), 2);
  ASSERT_EQ(boards_.shown.size(), 1u);
  EXPECT_EQ(boards_.shown[0].first, 13);
  EXPECT_EQ(TextOf(page_, "weaponUpgradePanel/partInfo/buttonGrid/upgradeButton/Text").rfind("<color=#ff0000>", 0), 0u);
  // Short of materials (level 11 needs a 501): the dialog.
  SetGold(100000);
  SetLevel(1, 11);
  panel_->SelectPart(1);
  Click(page_, "weaponUpgradePanel/partInfo/buttonGrid/upgradeButton");
  EXPECT_EQ(Level(1), 11);
  ASSERT_EQ(boards_.shown.size(), 2u);
  EXPECT_EQ(boards_.shown[1], (std::pair<int, std::string>{23, WeaponPartUI::kShortMaterials}));
}

// The barrel's first step succeeds half the time.
class OlderWeaponRollTest : public OlderWeaponPartTest {
  void Tables() override { UseRows("wpn_parts", {"1101101,1,1,0,0,0,0,0,0,0,0,0,200,-1,0.5,1"}); }
};

TEST_F(OlderWeaponRollTest, AFailedRollIsNoGoldShortage) {
  weapons().SetRollForTests([] { return 1.f; });
  SetGold(1000);
  panel_->SelectPart(1);
  Click(page_, "weaponUpgradePanel/partInfo/buttonGrid/upgradeButton");
  EXPECT_EQ(Level(1), 1);
  EXPECT_EQ(profile().GoldMoney(), 800);
  EXPECT_TRUE(boards_.shown.empty());
  EXPECT_TRUE(stats_.added.empty());
}

TEST_F(OlderWeaponPartTest, BackClosesTheUpgradePanelFirst) {
  GlobalEventRegistry::SendTarget(page_, EventName::MAINMENUBACK);
  EXPECT_FALSE(Active(page_, "weaponUpgradePanel"));
  EXPECT_TRUE(Active(page_, "weaponInfoPanel"));
  EXPECT_TRUE(steps_.empty());
  GlobalEventRegistry::SendTarget(page_, EventName::MAINMENUBACK);
  EXPECT_EQ(steps_, std::vector<std::string>{"back"});
}

}  // namespace
