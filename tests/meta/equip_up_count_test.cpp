#include <gtest/gtest.h>

#include "meta/meta_fixture.h"
#include "meta/ud_act.h"
#include "meta/ud_act_mgr.h"
#include "profile/equip_ui_data.h"
#include "profile/player_data_manager.h"

namespace {

// The count of equipment levels still to buy, as the activities and the older
// equipment panel read it from the saved hero record (no screen open).
class EquipUpCountTest : public testing_support::MetaTest {
 protected:
  // Saves the pieces at these levels.
  void SaveLevels(const std::array<int, 5>& levels) {
    auto& saved = PlayerDataManager::GetInstance().P_playerData.m_equipID;
    for (int slot = 0; slot < 5; ++slot) saved[static_cast<size_t>(slot)] = (201 + slot) * 1000 + levels[static_cast<size_t>(slot)];
  }
};

TEST_F(EquipUpCountTest, TheCountFollowsTheSavedLevels) {
  std::array<int, 5> last{};
  int all = 0;
  for (int slot = 0; slot < 5; ++slot) {
    last[static_cast<size_t>(slot)] = EquipUIData(201 + slot).m_maxData.m_level;
    ASSERT_GE(last[static_cast<size_t>(slot)], 3);
    all += last[static_cast<size_t>(slot)] - 1;
  }
  struct Case {
    std::array<int, 5> levels;
    int left;
  };
  const Case cases[] = {
      {{1, 1, 1, 1, 1}, all},
      {{3, 1, 1, 1, 2}, all - 3},
      {last, 0},
  };
  for (const Case& c : cases) {
    ResetAll();
    InstallServices();
    StartProfile();
    SaveLevels(c.levels);
    EXPECT_EQ(GetAllEquipUpCount(), c.left) << c.left;
    // The activity task "upgrade equipment n times" is possible only while n levels are left.
    const int kind = static_cast<int>(EN_CDTYPE::UpgradeEquip);
    EXPECT_EQ(UDActMgr::SpecialProcess(kind, c.left), 0);
    EXPECT_EQ(UDActMgr::SpecialProcess(kind, c.left + 1), c.left + 1);
  }
}

TEST_F(EquipUpCountTest, TheSavedPieceKeepsItsLevelAndLevelZeroReadsAsOne) {
  SaveLevels({4, 1, 1, 1, 1});
  EXPECT_EQ(SavedEquipData(0).m_nowData.m_level, 4);
  EXPECT_EQ(SavedEquipData(0).m_mainData.m_id, 201);
  EXPECT_EQ(SavedEquipData(4).m_mainData.m_id, 205);
  PlayerDataManager::GetInstance().P_playerData.m_equipID[1] = 0;
  EXPECT_EQ(SavedEquipData(1).m_nowData.m_level, 1);
}

TEST_F(EquipUpCountTest, SomePieceCanBeUpgradedOnlyBelowItsLastLevelWithTheGold) {
  auto& pdm = PlayerDataManager::GetInstance();
  EXPECT_TRUE(EquipCanUpgrade());
  // Level 1 costs 300 gold.
  ASSERT_TRUE(pdm.MoneyChange(-(pdm.GoldMoney() - 299)));
  EXPECT_FALSE(EquipCanUpgrade());
  ASSERT_TRUE(pdm.MoneyChange(5000));
  std::array<int, 5> last{};
  for (int slot = 0; slot < 5; ++slot) last[static_cast<size_t>(slot)] = EquipUIData(201 + slot).m_maxData.m_level;
  SaveLevels(last);
  EXPECT_FALSE(EquipCanUpgrade());
}

}  // namespace
