/*
 * These GoogleTest cases drive the arsenal canvases as a player would, with clicks, finger taps
 * and events, then compare what is drawn with the weapon manager and the profile behind it. A
 * common fixture builds the profile and one canvas, and derived fixtures change the template,
 * replace table rows or open the upgrade panel first. Changes made straight on the data need a
 * redraw before the screen is read, so tests send an event or select the part after them. Tutorial
 * steps, boards and statistics are recorded in lists and compared in order of arrival.
 */
#include <gtest/gtest.h>

#include "combat/services/guide_mode_flags.h"
#include "combat/weapons/weapon_ids.h"
#include "engine/audio.h"
#include "engine/pointer.h"
#include "engine/render/render.h"
#include "framework/audio/audio_components.h"
#include "meta/vip_manage.h"
#include "older_canvas_fixture.h"
#include "screens/arsenal/arsenal_common.h"
#include "screens/arsenal/older_weapon_canvas.h"
#include "screens/arsenal/weapon_info_mediator.h"

using older_test::OlderCanvasTest;

namespace {

class OlderWeaponCanvasTest : public OlderCanvasTest {
 protected:
  // The order matters. Tables() puts a fixture's own rows in place before the profile and canvas
  // are made, and the guide listeners must be registered before the canvas exists, because showing
  // it already sends "finish 36", which the tests expect as the first entry.
  void SetUp() override {
    engine::RegisterRenderComponents();
    RegisterFrameworkAudioComponents();
    Tables();
    StartProfile();
    GlobalEventRegistry::Register(EventText::GUIDE_START, EventOwner(this), MethodTag("start"),
                                  [this](int k) { guide_.push_back("start " + std::to_string(k)); });
    GlobalEventRegistry::Register(EventText::GUIDE_FINISH, EventOwner(this), MethodTag("finish"),
                                  [this](int k) { guide_.push_back("finish " + std::to_string(k)); });
    page_ = Canvas(Template());
  }
  // Tables() and Template() are hooks called from SetUp, not from a constructor, so the override
  // of a derived fixture is the one that runs.
  virtual void Tables() {}
  virtual const char* Template() const { return "menu/WeaponCanvas"; }
  // A finger down and up on the middle of the element at `path`, which must
  // be the topmost element taking taps there.
  void Tap(engine::Object* root, std::string_view path) {
    engine::Object* o = root->Find(path);
    // A failed ASSERT leaves this helper but not the test that called it, so the test goes on to
    // its own checks after the failure is recorded.
    ASSERT_NE(o, nullptr) << path;
    Tap(o);
  }
  void Tap(engine::Object* o) {
    const std::string path = o->name();
    // The point is the sum of the anchored positions from the element up to the root. An element
    // at (10, 5) in a parent at (100, 0) is tapped at (110, 5). Ancestors without a RectTransform
    // add nothing, and scale, pivot and anchors are not taken into account.
    glm::vec2 centre{0, 0};
    for (const engine::Object* at = o; at; at = at->parent())
      if (auto* r = at->GetComponent<engine::canvas::RectTransform>()) centre += r->anchoredPosition;
    // Checked before the press, so that an element covered by another one fails here and not later
    // as a missing effect.
    ASSERT_EQ(engine::Pointer::HitTest(centre), o) << path;
    engine::Pointer::Down(1, centre);
    // One frame runs with the finger down and one after it is lifted, so the canvas gets to
    // process both halves of the tap.
    Step(1);
    engine::Pointer::Up(1, centre);
    Step(1);
  }
  // Tutorial events in the order received, each as its kind and step number, such as "finish 36".
  std::vector<std::string> guide_;
  float Alpha(const char* arrow) {
    return page_->Find(arrow)->GetComponent<engine::canvas::Image>()->color.w;
  }
  // Both numbers count from 0, and the index counts within the class, so the class is set first:
  // (1, 0) is gun 1201 and (0, 5) is gun 1106. The event then tells the canvas. Tests that read
  // the info panel mostly send WEAPONUIREFRESH as well.
  void Show(int weaponClass, int index) {
    weapons().weponChangeType(weaponClass);
    weapons().weaponGotoIndex(index);
    GlobalEventRegistry::Send(EventName::WEAPONLEFTRIGHT);
  }
  engine::Object* Row(int i) { return page_->Find("weaponInfoPanel/rows/row" + std::to_string(i)); }
  // The stored number is longer than the gun's id, 1102001 for gun 1102, and is negative while the
  // slot is empty.
  std::int32_t Slot(int s) { return profile().P_weaponData[static_cast<size_t>(s)].m_weaponID; }
  // Parts count from 1 in these tests and from 0 in the manager, hence the minus one. The level is
  // the last two digits of the part's id, so an id ending in 40 is level 40. Both helpers work on
  // gun 1101 whatever gun is shown.
  int Level(int part) { return weapons().GetPartID(1101, part - 1) % 100; }
  // The manager takes a difference, so this also lowers a level: from 11 to 2 it adds -9. Tests
  // select the part or send PLAYERDATACHANGE before they read the panel.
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
  // One click past the end must keep index 5, so the gun stays 1106 and does not wrap round to
  // 1101.
  Click(page_, "ButtonWpRight");
  EXPECT_EQ(weapons().m_currentUiWeapon, last);
  EXPECT_EQ(weapons().getWeaponId(), 1106);
}

TEST_F(OlderWeaponCanvasTest, EquippingUsesTheSlotOfTheWeaponsClass) {
  weapons().weaponUnLock(1102);  // the current screens put it into the empty sub slot
  weapons().weaponUnLock(1201);
  weapons().weaponUnLock(1301);
  ASSERT_EQ(Slot(1), 1102001);
  // Kept to prove at the end that slot 0 really changed hands.
  const std::int32_t main = Slot(0);
  struct Case {
    int weaponClass, index, slot, expected;
  };
  // The order counts: the sniper rifle takes slot 1 from 1102 in the first case, so 1102 is in no
  // slot by the time the last case puts it into slot 0.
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
  // The expected values come from the mediator, not from fixed numbers, so a change in the weapon
  // table does not break the test as long as the two guns differ.
  const double shown = WeaponInfoMediator::RowValues(1102, 0).current;
  const double other = WeaponInfoMediator::RowValues(1101, 0).current;
  ASSERT_NE(shown, other);
  // The text carries the size of the difference without a sign, and the sprite carries the
  // direction. With 30 shown against 40 equipped, the text would be that of 10 and the sprite
  // "down".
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
  // Read once for both halves of the test: the maximum is expected in this mode, the current value
  // after switching back to the level mode.
  const auto r = WeaponInfoMediator::RowValues(1102, 2);
  EXPECT_EQ(TextOf(Row(2), "Text"), arsenal::PercentText(r.maximum));
  EXPECT_FLOAT_EQ(Row(2)->Find("barPower")->GetComponent<engine::canvas::Image>()->fillAmount, 1.f);
  Click(page_, "weaponInfoPanel/ButtonLevelComp");
  EXPECT_EQ(TextOf(Row(2), "Text"), arsenal::PercentText(r.current));
}

TEST_F(OlderWeaponCanvasTest, ClassTabsSelectAClassMoveTheHighlightAndFlashTheLastTab) {
  engine::Object* tabs = page_->Find("tabs");
  // Tab 0 stands for all guns, tabs 1 to 3 for classes 0 to 2, so tab 3 must give type 2.
  auto tab = [&](int t) { Click(tabs, "ImageWep" + std::to_string(t)); };
  tab(3);
  EXPECT_EQ(weapons().m_currentWeaponType, 2);
  EXPECT_EQ(weapons().m_currentUiWeapon, 0);
  EXPECT_FALSE(weapons().m_showAllWeapon);
  // The highlight sits 8 units above the tab it marks, so it is compared with that offset and not
  // with the tab's own position.
  EXPECT_EQ(tabs->Find("selected")->transform().localPosition(),
            tabs->Find("ImageWep3")->transform().localPosition() + glm::vec3(0, 8, 0));
  tab(0);
  EXPECT_EQ(weapons().m_currentWeaponType, 0);
  EXPECT_TRUE(weapons().m_showAllWeapon);
  // Tab 4 selects nothing; its image fades by 0.01 a frame and then turns off.
  tab(4);
  EXPECT_EQ(weapons().m_currentWeaponType, 0);
  auto* flash = tabs->Find("ImageWep4")->GetComponent<engine::canvas::Image>();
  // Fifty frames at 0.01 leave about 0.5, and the tolerance of 0.02 allows for two frames more or
  // less. Sixty further frames go past the hundred that the whole fade takes.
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
  // With VIP bought, the label and the charge must still agree: 7000 is shown and 10000 gold
  // becomes 3000.
  VipManage::GetInstance().SetIsBuyVip(true);
  SetGold(10000);
  Show(0, 2);  // 1103, 7000 gold
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
  EXPECT_EQ(TextOf(page_, "weaponInfoPanel/name"), "SCAR");
  EXPECT_EQ(TextOf(page_, "weaponInfoPanel/level"), "Lv.1");
  // The gun model under the anchor is replaced, not added to.
  auto* info = page_->GetComponent<WeaponCanvasUI>();
  ASSERT_NE(info->model.get(), nullptr);
  EXPECT_EQ(info->model.get()->name(), "wpn_model_SCAR");
  // The canvas started on gun 1101, so one child after a further frame means that the earlier
  // model is gone.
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
  // The sub slot now holds 1103, so unlocking 1102 leaves it owned but not equipped, which is the
  // state in which the dress button shows.
  weapons().weaponUnLock(1102);
  Show(0, 1);
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
  ASSERT_TRUE(Active(page_, "weaponInfoPanel/dressButton"));
  Click(page_, "weaponInfoPanel/dressButton");
  EXPECT_EQ(Slot(0), 1102001);
  EXPECT_TRUE(Active(page_, "weaponInfoPanel/dressed"));
}

// Showing all guns, the arrows walk the three classes as one row and dim only
// at its two ends; a finger on an arrow steps as a click does.
TEST_F(OlderWeaponCanvasTest, ShowingAllGunsTheArrowsWalkAcrossTheClasses) {
  const float dim = 70.f / 255.f;
  Tap(page_, "tabs/ImageWep0");
  ASSERT_TRUE(weapons().m_showAllWeapon);
  std::vector<std::int32_t> walked;
  // Three classes of six guns make 18 stops. The gun is recorded before the tap, so the first
  // entry is the starting gun and the eighteenth tap falls on the last gun, where it must change
  // nothing.
  for (int i = 0; i < 18; ++i) {
    walked.push_back(weapon_ids::WeaponId(weapons().m_currentWeaponType, weapons().m_currentUiWeapon));
    EXPECT_FLOAT_EQ(Alpha("ButtonWpRight"), i == 17 ? dim : 1.f) << i;
    EXPECT_FLOAT_EQ(Alpha("ButtonWpLeft"), i == 0 ? dim : 1.f) << i;
    Tap(page_, "ButtonWpRight");
  }
  EXPECT_EQ(walked.front(), 1101);
  EXPECT_EQ(walked[5], 1106);
  EXPECT_EQ(walked[6], 1201);  // the first sniper rifle follows the last assault rifle
  EXPECT_EQ(walked[12], 1301);
  EXPECT_EQ(walked.back(), 1306);
  EXPECT_EQ(weapons().getWeaponId(), 1306);  // the end of the row holds
  EXPECT_EQ(TextOf(page_, "weaponInfoPanel/name"), "Negev");
  // Back across a class border: the last gun of the class before.
  weapons().weponChangeType(1);
  Tap(page_, "ButtonWpLeft");
  EXPECT_EQ(weapons().getWeaponId(), 1106);
  // The count is that of the class just entered, not the 18 guns of the whole row.
  EXPECT_EQ(weapons().WEAPONNUM, 6);
  // The tab of a single class stops at its ends again.
  Tap(page_, "tabs/ImageWep2");
  Tap(page_, "ButtonWpLeft");
  EXPECT_EQ(weapons().getWeaponId(), 1201);
  EXPECT_FLOAT_EQ(Alpha("ButtonWpLeft"), dim);
}

TEST_F(OlderWeaponCanvasTest, AnArrowPlaysItsOwnSoundOnce) {
  auto plays = [](const char* emitter) {
    int n = 0;
    // The comparison adds 1 for a matching emitter and 0 otherwise.
    for (const auto& p : engine::AudioOutput::Plays()) n += p.emitter == emitter;
    return n;
  };
  Tap(page_, "ButtonWpRight");
  EXPECT_EQ(plays("ButtonWpRight"), 1);
  EXPECT_EQ(plays("ButtonWpLeft"), 0);
}

TEST_F(OlderWeaponCanvasTest, ShownTheCanvasFinishesItsTutorialStepAndStartsTheNextLater) {
  EXPECT_EQ(guide_, std::vector<std::string>{"finish 36"});
  // The two steps straddle the delay at 60 frames a second: nothing may have started two frames
  // before it ends, and the start must be there two frames after.
  Step(static_cast<int>(WeaponCanvasUI::kGuideDelay * 60) - 2);
  EXPECT_EQ(guide_.size(), 1u);
  Step(4);
  EXPECT_EQ(guide_, (std::vector<std::string>{"finish 36", "start 38"}));
  // Hidden before the delay is over, the start is dropped.
  guide_.clear();
  // Showing the canvas again sends a new "finish 36" and begins a new delay, and hiding it must
  // cancel that delay. Sixty frames are long enough to tell, since the same number brings "start
  // 38" at the end of this test.
  page_->SetActive(false);
  page_->SetActive(true);
  page_->SetActive(false);
  Step(60);
  EXPECT_EQ(guide_, std::vector<std::string>{"finish 36"});
  page_->SetActive(true);
  Step(60);
  EXPECT_EQ(guide_, (std::vector<std::string>{"finish 36", "finish 36", "start 38"}));
}

struct SourceCase {
  std::int32_t weapon;
  bool owned;
  // Name of the one child of the special panel that must be active for this gun.
  const char* mark;  // "" for none
};

TEST_F(OlderWeaponCanvasTest, GunsObtainedElsewhereShowTheirSourceInsteadOfAPrice) {
  // The owned 1102 comes last because the unlocking lasts for the rest of the loop; placed
  // earlier, it would spoil the case where 1102 is still locked.
  for (const SourceCase& c : {SourceCase{1102, false, "pay"}, SourceCase{1301, false, "sign"},
                              SourceCase{1103, false, ""}, SourceCase{1102, true, ""}}) {
    if (c.owned) weapons().weaponUnLock(c.weapon);
    // The id gives both arguments: 1301 is class 2 and, by 1301 % 100 - 1, index 0.
    Show(weapon_ids::ClassOf(c.weapon), c.weapon % 100 - 1);
    GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
    // The whole set of marks is checked for each gun, so a mark left over from the gun before is
    // caught too.
    for (const char* mark : {"pay", "sign", "wujin", "xinbin"})
      EXPECT_EQ(Active(page_, std::string("weaponInfoPanel/special/") + mark), std::string(mark) == c.mark)
          << c.weapon << " " << mark;
    EXPECT_EQ(Active(page_, "weaponInfoPanel/buyButton"), !c.owned && std::string(c.mark).empty()) << c.weapon;
  }
}

TEST_F(OlderWeaponCanvasTest, ATapOnTheGunMarksANewGunSeen) {
  weapons().weaponUnLock(1102);
  ASSERT_EQ(weapons().FindWeapon(1102)->m_obtainState, 1);
  Show(0, 1);
  Tap(page_, "gun");
  EXPECT_EQ(weapons().FindWeapon(1102)->m_obtainState, 2);
  // Loading again would bring back state 1 if the tap had changed memory alone. The gun is looked
  // up afresh afterwards, so no pointer from before the load is used.
  weapons().loadWeaponData();  // and it is stored
  EXPECT_EQ(weapons().FindWeapon(1102)->m_obtainState, 2);
}

class OlderWeaponPartTest : public OlderWeaponCanvasTest {
 protected:
  // Gun 1101 is shown first because Level and SetLevel work on that gun. The panel is opened
  // through its button, so the tests start from the state a player would reach.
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
  // Two levels below the maximum of 40. The statistics still record 40 for the purchase, not the
  // two levels gained.
  SetLevel(1, 38);
  panel_->SelectPart(1);
  EXPECT_FALSE(GuideModeFlags::GetGuideModeStatus(1));
  Click(page_, "weaponUpgradePanel/onceButton");
  EXPECT_TRUE(GuideModeFlags::GetGuideModeStatus(1));  // the weapon-upgrade lesson counts as learnt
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
  // One of the seven parts is already at its maximum, so the count is 6 * 40 = 240 and not 280.
  SetLevel(3, 40);
  Click(page_, "weaponUpgradePanel/allButton");
  EXPECT_TRUE(GuideModeFlags::GetGuideModeStatus(1));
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
  // rfind with position 0 can match at the very start alone, so this asks whether the text begins
  // with the red colour tag.
  EXPECT_EQ(TextOf(page_, "weaponUpgradePanel/partInfo/buttonGrid/upgradeButton/Text").rfind("<color=#ff0000>", 0), 0u);
  // Short of materials (level 11 needs a 501): the dialog.
  SetGold(100000);
  SetLevel(1, 11);
  panel_->SelectPart(1);
  Click(page_, "weaponUpgradePanel/partInfo/buttonGrid/upgradeButton");
  EXPECT_EQ(Level(1), 11);
  // The list of boards keeps the gold board from before, which is why the new one is at index 1.
  ASSERT_EQ(boards_.shown.size(), 2u);
  EXPECT_EQ(boards_.shown[1], (std::pair<int, std::string>{23, WeaponPartUI::kShortMaterials}));
}

// The barrel's first step succeeds half the time.
class OlderWeaponRollTest : public OlderWeaponPartTest {
  // The test below relies on two numbers of this row, the price of 200 and the chance of 0.5.
  void Tables() override { UseRows("wpn_parts", {"1101101,1,1,0,0,0,0,0,0,0,0,0,200,-1,0.5,1"}); }
};

TEST_F(OlderWeaponRollTest, AFailedRollIsNoGoldShortage) {
  // A fixed roll of 1 lies above the chance of 0.5, so the upgrade fails on each run. The price is
  // still taken, 1000 - 200 = 800, while the level stays and neither a board nor a statistic is
  // recorded.
  weapons().SetRollForTests([] { return 1.f; });
  SetGold(1000);
  panel_->SelectPart(1);
  Click(page_, "weaponUpgradePanel/partInfo/buttonGrid/upgradeButton");
  EXPECT_EQ(Level(1), 1);
  EXPECT_EQ(profile().GoldMoney(), 800);
  EXPECT_TRUE(boards_.shown.empty());
  EXPECT_TRUE(stats_.added.empty());
}

// Back is sent twice. The first is used up by the open upgrade panel, so no step is recorded; the
// second finds it closed and leaves the screen.
TEST_F(OlderWeaponPartTest, BackClosesTheUpgradePanelFirst) {
  GlobalEventRegistry::SendTarget(page_, EventName::MAINMENUBACK);
  EXPECT_FALSE(Active(page_, "weaponUpgradePanel"));
  EXPECT_TRUE(Active(page_, "weaponInfoPanel"));
  EXPECT_TRUE(steps_.empty());
  GlobalEventRegistry::SendTarget(page_, EventName::MAINMENUBACK);
  EXPECT_EQ(steps_, std::vector<std::string>{"back"});
}

// Parts count from 1 and children from 0. The test for part >= 1 is needed because part 0 would
// pass the size check and then index at -1. A missing grid or a part beyond the last cell gives
// nullptr.
engine::Object* Cell(engine::Object* page, int part) {
  engine::Object* grid = page->Find("weaponUpgradePanel/part/grid");
  return grid && part >= 1 && static_cast<size_t>(part) <= grid->children().size() ? grid->children()[part - 1] : nullptr;
}

// The texts expected for one part at one level: the fields from level1 to value are for the
// current level, those ending in Next for the level after it.
struct PartCase {
  int part, level;
  const char *name, *stat, *level1, *fire, *damage, *value, *levelNext, *fireNext, *damageNext, *valueNext;
};

TEST_F(OlderWeaponPartTest, ATappedPartCellShowsThatPartNowAndAtItsNextLevel) {
  ASSERT_EQ(page_->Find("weaponUpgradePanel/part/grid")->children().size(), 7u);
  for (int p = 1; p <= 7; ++p) {
    EXPECT_EQ(Cell(page_, p)->name(), "partItem");
    EXPECT_EQ(Cell(page_, p)->Find("icon")->GetComponent<engine::canvas::Image>()->sprite,
              arsenal::WeaponText(1101, "wpn_parts_" + std::to_string(p)));
  }
  const std::string info = "weaponUpgradePanel/partInfo/";
  // In these rows fire is five times the levels above the first: level 10 gives 9 * 5 = 45, level
  // 11 gives 50 and level 40 gives 195. The last row comes back to part 1 at its maximum, where
  // the next-level column reads MAX throughout.
  for (const PartCase& c : {
           PartCase{1, 10, "Barrel", "Penetration rate:", "Lv.10", "45", "9", "9.0%", "Lv.11", "50", "10", "10.0%"},
           PartCase{3, 2, "Gun body", "Crit rate:", "Lv.2", "5", "0", "0.5%", "Lv.3", "10", "0", "1.0%"},
           PartCase{5, 1, "Optical sight", "Precision:", "Lv.1", "0", "0", "0", "Lv.2", "5", "0", "0.002"},
           PartCase{1, 40, "Barrel", "Penetration rate:", "Lv.40", "195", "39", "39.0%", "MAX", "MAX", "MAX", "MAX"}}) {
    SetLevel(c.part, c.level);
    // The level was changed behind the panel's back, so the event goes out before the tap and the
    // cell's own level text is up to date as well.
    GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
    Tap(Cell(page_, c.part));
    EXPECT_EQ(panel_->part, c.part);
    EXPECT_EQ(TextOf(page_, info + "name"), c.name);
    EXPECT_EQ(TextOf(page_, info + "accuracyName"), c.stat);
    EXPECT_EQ(TextOf(page_, info + "level"), c.level1) << c.part;
    EXPECT_EQ(TextOf(page_, info + "fire"), c.fire) << c.part;
    EXPECT_EQ(TextOf(page_, info + "damage"), c.damage) << c.part;
    EXPECT_EQ(TextOf(page_, info + "accuracy"), c.value) << c.part;
    EXPECT_EQ(TextOf(page_, info + "levelNext"), c.levelNext) << c.part;
    EXPECT_EQ(TextOf(page_, info + "fireNext"), c.fireNext) << c.part;
    EXPECT_EQ(TextOf(page_, info + "damageNext"), c.damageNext) << c.part;
    EXPECT_EQ(TextOf(page_, info + "accuracyNext"), c.valueNext) << c.part;
    EXPECT_EQ(TextOf(Cell(page_, c.part), "level"), c.level1);
    // Checking the other cells too catches a highlight left on the part tapped before.
    for (int p = 1; p <= 7; ++p) EXPECT_EQ(Active(Cell(page_, p), "selected"), p == c.part) << p;
  }
}

TEST_F(OlderWeaponPartTest, TheCellsRedPointsFollowWhatCanBeUpgraded) {
  SetGold(100000);
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  SetLevel(2, 40);   // at its maximum
  SetLevel(4, 11);   // needs a material not held
  Hold(501, 0);
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  for (int p = 1; p <= 7; ++p) EXPECT_EQ(Active(Cell(page_, p), "redPoint"), p != 2 && p != 4) << p;
  // The test sends no event after this change, unlike above, and the marks must be gone all the
  // same.
  SetGold(0);
  for (int p = 1; p <= 7; ++p) EXPECT_FALSE(Active(Cell(page_, p), "redPoint")) << p;
}

TEST_F(OlderWeaponPartTest, AMaterialCellShowsWhatIsHeldAndATapTellsWhereItDrops) {
  SetLevel(1, 11);  // the next level needs one 501
  Hold(501, 0);
  panel_->SelectPart(1);
  Step(1);
  engine::Object* row = page_->Find("weaponUpgradePanel/partInfo/needMaters");
  ASSERT_TRUE(row->activeSelf());
  ASSERT_EQ(row->children().size(), 1u);
  // The text reads held over needed: none held, one needed.
  EXPECT_EQ(TextOf(row->children()[0], "count"), "0/1");
  EXPECT_FALSE(Active(page_, "weaponUpgradePanel/partInfo/noMaters"));
  Tap(row->children()[0]);
  ASSERT_TRUE(Active(page_, "ItemGetUi"));
  EXPECT_EQ(TextOf(page_, "ItemGetUi/Panel/name"), "PartKitSmall");
  EXPECT_EQ(TextOf(page_, "ItemGetUi/Panel/count"), "0");
  EXPECT_EQ(TextOf(page_, "ItemGetUi/Panel/levels"), "3 7 12");
  Tap(page_, "ItemGetUi/Panel/Button");
  EXPECT_FALSE(Active(page_, "ItemGetUi"));
  // Held now: the cell is redrawn, not added to.
  Hold(501, 1);
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  Step(1);
  ASSERT_EQ(row->children().size(), 1u);
  EXPECT_EQ(TextOf(row->children()[0], "count"), "1/1");
  // A level without materials shows none.
  SetLevel(1, 2);
  panel_->SelectPart(1);
  Step(1);
  EXPECT_TRUE(row->children().empty());
  EXPECT_TRUE(Active(page_, "weaponUpgradePanel/partInfo/noMaters"));
}

TEST_F(OlderWeaponPartTest, OpenedThePanelStartsItsTutorialStepAndAnUpgradePlaysTheEffectForItsTime) {
  // The first entry comes from creating the canvas; the other two were added while this fixture
  // showed the gun and opened the panel.
  EXPECT_EQ(guide_, (std::vector<std::string>{"finish 36", "finish 36", "start 50"}));
  auto* effect = page_->Find("weaponUpgradePanel/effect")->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(effect, nullptr);
  EXPECT_FALSE(effect->isPlaying());
  SetGold(100000);
  panel_->SelectPart(1);
  Tap(page_, "weaponUpgradePanel/partInfo/buttonGrid/upgradeButton");
  EXPECT_EQ(Level(1), 2);
  EXPECT_EQ(guide_.back(), "finish 50");
  EXPECT_TRUE(effect->isPlaying());
  // The effect must outlast 30 frames after the tap and be over after 70, so its length is bounded
  // on both sides without being fixed to a frame.
  Step(30);
  EXPECT_TRUE(effect->isPlaying());
  Step(40);
  EXPECT_FALSE(effect->isPlaying());
}

TEST_F(OlderWeaponPartTest, StepsToAnotherGunRedrawTheOpenPanel) {
  weapons().weaponUnLock(1102);
  // Gun 1101 is raised to level 10 while 1102 stays at 1, so the change of text proves that the
  // panel was redrawn for the new gun. No part is selected again after the tap.
  SetLevel(1, 10);
  panel_->SelectPart(1);
  ASSERT_EQ(TextOf(page_, "weaponUpgradePanel/partInfo/level"), "Lv.10");
  Tap(page_, "ButtonWpRight");
  EXPECT_EQ(weapons().getWeaponId(), 1102);
  EXPECT_EQ(TextOf(page_, "weaponUpgradePanel/partInfo/level"), "Lv.1");
  EXPECT_EQ(Cell(page_, 1)->Find("icon")->GetComponent<engine::canvas::Image>()->sprite,
            arsenal::WeaponText(1102, "wpn_parts_1"));
}

// The first-generation panel.
class OlderWeaponMainTest : public OlderWeaponCanvasTest {
 protected:
  // The base SetUp builds this template instead, so the shared helpers for taps, slots and events
  // work on it unchanged.
  const char* Template() const override { return "menu/WeaponMainUi"; }
  WeaponMainUi* panel() { return page_->GetComponent<WeaponMainUi>(); }
};

TEST_F(OlderWeaponMainTest, ItShowsTheGunAndItsRatingAgainstTheGunInItsClasssSlot) {
  // The equipped M4A1: no comparison.
  ASSERT_NE(panel(), nullptr);
  EXPECT_EQ(panel()->model.get()->name(), "wpn_model_M4A1");
  EXPECT_EQ(TextOf(page_, "TextWpName"), "M4A1");
  EXPECT_TRUE(Active(page_, "ImageEquipWord"));
  EXPECT_FALSE(Active(page_, "ImageLock"));
  EXPECT_FALSE(Active(page_, "ImagePriceBoard"));
  EXPECT_FALSE(Active(page_, "TextPowerUp"));
  EXPECT_FALSE(Active(page_, "ImagePowerUp"));
  // A finger on the right arrow: the locked AK47 against the M4A1.
  Tap(page_, "ButtonWpRight");
  EXPECT_EQ(panel()->model.get()->name(), "wpn_model_AK47");
  EXPECT_EQ(TextOf(page_, "TextWpName"), "AK47");
  EXPECT_EQ(TextOf(page_, "TextTypeName"), "Assault rifle");
  EXPECT_EQ(TextOf(page_, "TextWpLevel"), "Lv.1");
  // A rating of 140 with a difference of 40 puts the equipped gun at 100, so the arrow points up.
  EXPECT_EQ(TextOf(page_, "TextPower"), "140");
  EXPECT_EQ(TextOf(page_, "TextPowerUp"), "40");
  EXPECT_EQ(page_->Find("ImagePowerUp")->GetComponent<engine::canvas::Image>()->sprite, "up");
  EXPECT_TRUE(Active(page_, "ImageLock"));
  EXPECT_TRUE(Active(page_, "ImagePriceBoard"));
  // White marks a price that can be paid; the next test sees the same price in red with 50 gold.
  EXPECT_EQ(TextOf(page_, "TextPrice"), "<color=#ffffff>100</color>");
  EXPECT_FALSE(Active(page_, "ImageEquipWord"));
  Step(1);
  EXPECT_EQ(page_->Find("gun")->children().size(), 1u);
  // A sniper rifle while the sniper slot is empty: no comparison.
  Show(1, 0);
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
  EXPECT_EQ(TextOf(page_, "TextWpName"), "AWP");
  EXPECT_FALSE(Active(page_, "TextPowerUp"));
}

TEST_F(OlderWeaponMainTest, ALockedGunIsBoughtForItsPriceAndAnOwnedOneEquippedInItsClasssSlot) {
  // Short of gold: the gold offer, nothing paid or granted.
  SetGold(50);
  Tap(page_, "ButtonWpRight");  // 1102
  EXPECT_EQ(TextOf(page_, "TextPrice"), "<color=#ff0000>100</color>");
  Tap(page_, "ButtonEquip");
  ASSERT_EQ(boards_.shown.size(), 1u);
  EXPECT_EQ(boards_.shown[0].first, 13);
  EXPECT_EQ(profile().GoldMoney(), 50);
  EXPECT_TRUE(weapons().FindWeapon(1102)->m_isLock);
  // Enough gold: paid once, owned, and into the empty sub slot.
  SetGold(150);
  // The same button buys a locked gun and equips an owned one. Here 150 - 100 leaves 50, and the
  // gun goes straight into slot 1 without a second tap.
  Tap(page_, "ButtonEquip");
  EXPECT_EQ(profile().GoldMoney(), 50);
  EXPECT_FALSE(weapons().FindWeapon(1102)->m_isLock);
  EXPECT_EQ(Slot(1), 1102001);
  EXPECT_FALSE(Active(page_, "ImageLock"));
  EXPECT_TRUE(Active(page_, "ImageEquipWord"));
  Tap(page_, "ButtonEquip");  // already equipped: nothing more is paid
  EXPECT_EQ(profile().GoldMoney(), 50);
  // An owned sniper rifle goes into slot 1, whatever is there.
  weapons().weaponUnLock(1201);
  Show(1, 0);
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
  Tap(page_, "ButtonEquip");
  EXPECT_EQ(Slot(1), 1201001);
  EXPECT_EQ(profile().GoldMoney(), 50);
}

TEST_F(OlderWeaponMainTest, ABoughtSniperRifleFillsTheEmptySubSlotAndStartsItsTutorialStep) {
  ASSERT_LT(Slot(1), 0);
  Show(1, 0);
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
  // Entries from showing the canvas are dropped, so the list holds what the purchase itself sends.
  guide_.clear();
  Tap(page_, "ButtonEquip");
  EXPECT_FALSE(weapons().FindWeapon(1201)->m_isLock);
  EXPECT_EQ(Slot(1), 1201001);
  EXPECT_EQ(guide_, std::vector<std::string>{"start 19"});
  EXPECT_TRUE(Active(page_, "ImageEquipWord"));
}

}  // namespace
