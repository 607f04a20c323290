#include <gtest/gtest.h>

#include "older_canvas_fixture.h"
#include "profile/hero_data.h"
#include "profile/save_manager.h"
#include "screens/arsenal/older_equip_canvas.h"

using older_test::OlderCanvasTest;

namespace {

// Every piece has levels 1 to 5; levels 1-3 always succeed.
class OlderEquipCanvasTest : public OlderCanvasTest {
 protected:
  void SetUp() override {
    Tables();
    StartProfile();
  }
  virtual void Tables() {}
  void Wear(int slot, int level) {
    auto& hero = *profile().m_playerData;
    hero.UpgradeEquip(slot, level - static_cast<int>(hero.m_equipsData[static_cast<size_t>(slot)].m_equip_curlevel));
  }
  std::int32_t Stored(int slot) { return profile().P_playerData.m_equipID[static_cast<size_t>(slot)]; }
  EquipManager* Open() {
    page_ = Canvas("menu/EquipCanvas");
    return page_->GetComponent<EquipManager>();
  }
  engine::Object* page_ = nullptr;
};

TEST_F(OlderEquipCanvasTest, TheSceneKnowsItsPanel) {
  EXPECT_EQ(EquipManager::Instance(), nullptr);
  EquipManager* m = Open();
  EXPECT_EQ(EquipManager::Instance(), m);
  engine::Object::Destroy(page_);
  Step(1);
  EXPECT_EQ(EquipManager::Instance(), nullptr);
}

TEST_F(OlderEquipCanvasTest, ABoughtMaximumRaisesTheSelectedPiece) {
  Wear(2, 2);
  EquipManager* m = Open();
  m->Select(2);
  Click(page_, "equipBg/OnceMax");
  EXPECT_EQ(Stored(2), 203005);
  EXPECT_EQ(profile().m_playerData->m_equipsData[2].m_equip_curlevel, 5);
  EXPECT_TRUE(m->m_equipDatas[2].m_isMax);
  EXPECT_EQ(stats_.added, (std::vector<std::pair<int, int>>{{3, 40}}));
  EXPECT_EQ(SaveManager::Instance().loadEquipUpNum(), 1);
  EXPECT_EQ(TextOf(page_, "equipBg/curEquipLevelText"), "Lv.5");
  EXPECT_FALSE(Active(page_, "equipBg/OnceMax"));
  // The other pieces stay, and the maximum is not bought again.
  EXPECT_EQ(Stored(0), 201001);
  Click(page_, "equipBg/OnceMax");
  EXPECT_EQ(stats_.added.size(), 1u);
}

TEST_F(OlderEquipCanvasTest, AllMaxRaisesEveryPieceAndCountsOnlyThoseRaised) {
  for (auto [slot, level] : {std::pair{0, 5}, {1, 1}, {2, 3}, {3, 5}, {4, 4}}) Wear(slot, level);
  EquipManager* m = Open();
  Click(page_, "equipBg/AllMax");
  for (int slot = 0; slot < 5; ++slot)
    EXPECT_EQ(Stored(slot) % 100, m->m_equipDatas[static_cast<size_t>(slot)].m_maxData.m_level) << slot;
  EXPECT_EQ(stats_.added, (std::vector<std::pair<int, int>>{{3, 40}, {3, 40}, {3, 40}}));
  EXPECT_EQ(SaveManager::Instance().loadEquipUpNum(), 3);
  EXPECT_EQ(GetAllEquipUpCount(), 0);
}

TEST_F(OlderEquipCanvasTest, GoldUpgradeAndItsRefusals) {
  int guides38 = 0, guides39 = 0;
  GlobalEventRegistry::Register(EventText::GUIDE_FINISH, EventOwner(this), MethodTag("g"), [&](int code) {
    guides38 += code == 38;
    guides39 += code == 39;
  });
  EquipManager* m = Open();
  EXPECT_EQ(guides38, 1);  // slot 0 selected when shown
  SetGold(100000);
  Click(page_, "equipBg/LevelUp");
  EXPECT_EQ(Stored(0), 201002);
  EXPECT_EQ(stats_.added, (std::vector<std::pair<int, int>>{{3, 1}}));
  EXPECT_EQ(SaveManager::Instance().loadEquipUpNum(), 1);
  EXPECT_EQ(guides39, 1);
  // Short of gold: the gold board, nothing taken.
  SetGold(10);
  Click(page_, "equipBg/LevelUp");
  EXPECT_EQ(Stored(0), 201002);
  ASSERT_EQ(boards_.shown.size(), 1u);
  EXPECT_EQ(boards_.shown[0].first, 13);
  EXPECT_EQ(profile().GoldMoney(), 10);
  // At the last level nothing is paid.
  SetGold(100000);
  Wear(1, 5);
  engine::Object::Destroy(page_);
  Step(1);
  m = Open();
  m->Select(1);
  Click(page_, "equipBg/LevelUp");
  EXPECT_EQ(profile().GoldMoney(), 100000);
  EXPECT_EQ(SaveManager::Instance().loadEquipUpNum(), 1);
}

// The helmet's first step needs one 501; the medal's fourth never succeeds.
class OlderEquipRowsTest : public OlderEquipCanvasTest {
  void Tables() override {
    UseRows("equip_up", {"201001,201,1,0,0,0,0,0,0,0,0,300,-1,2,1",
                           "205004,205,4,30,60,6,0.006,-0.03,-0.03,0.03,0.03,1200,14,1,0"});
  }
};

TEST_F(OlderEquipRowsTest, ShortMaterialsShowTheDialog) {
  SetGold(100000);
  Hold(501, 0);
  Open();
  Click(page_, "equipBg/LevelUp");
  EXPECT_EQ(Stored(0), 201001);
  EXPECT_EQ(profile().GoldMoney(), 100000);
  ASSERT_EQ(boards_.shown.size(), 1u);
  EXPECT_EQ(boards_.shown[0], (std::pair<int, std::string>{23, EquipManager::kShortMaterials}));
  // The material row: one cell, red while short; a tap asks for the source panel.
  engine::Object* row = page_->Find("equipBg/needMaters");
  ASSERT_EQ(row->children().size(), 1u);
  engine::Object* cell = row->children()[0];
  EXPECT_EQ(TextOf(cell, "count"), "0/1");
  EXPECT_EQ(cell->Find("count")->GetComponent<engine::canvas::Text>()->color, glm::vec4(1, 0, 0, 1));
  cell->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_TRUE(Active(page_, "PanelItemGet"));
  EXPECT_EQ(TextOf(page_, "PanelItemGet/count"), "0");
  // With the material the step is bought and the material taken.
  Hold(501, 1);
  Click(page_, "equipBg/LevelUp");
  EXPECT_EQ(Stored(0), 201002);
  EXPECT_EQ(items().getItemNumById(501), 0);
}

TEST_F(OlderEquipRowsTest, AFailedRollIsPaidAndCountedButRaisesNothing) {
  Wear(4, 4);
  SetGold(100000);
  EquipManager* m = Open();
  m->Select(4);
  Click(page_, "equipBg/LevelUp");
  EXPECT_EQ(Stored(4), 205004);
  EXPECT_EQ(profile().GoldMoney(), 100000 - 1200);
  EXPECT_EQ(SaveManager::Instance().loadEquipUpNum(), 1);
  EXPECT_TRUE(stats_.added.empty());
  EXPECT_TRUE(boards_.shown.empty());
}

TEST_F(OlderEquipCanvasTest, UpgradeMarkersFollowWhatCanBeBought) {
  Wear(3, 5);
  Open();
  EXPECT_TRUE(Active(page_, "equipBg/canLevelUp_0"));
  EXPECT_FALSE(Active(page_, "equipBg/canLevelUp_3"));
  SetGold(0);
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  EXPECT_FALSE(Active(page_, "equipBg/canLevelUp_0"));
}

TEST_F(OlderEquipCanvasTest, BackLeavesForTheMainMenu) {
  Open();
  GlobalEventRegistry::SendTarget(page_, EventName::MAINMENUBACK);
  EXPECT_EQ(steps_, std::vector<std::string>{"back"});
}

}  // namespace
