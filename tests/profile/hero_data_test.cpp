/*
 * Checks how a hero's totals follow from level and equipment, and how the equipment view and the
 * detail panel present them. Most tests call StartUp on the player data manager first, because it
 * builds the hero they read; two construct a HeroData directly to choose its equipment. Upgrades
 * pass through the hero into the manager's profile and the preference store. The panel is tested
 * both on its own, through its label strings, and attached to an object tree, where activation
 * drives the refresh.
 */
#include "profile/hero_data.h"

#include <gtest/gtest.h>

#include "engine/canvas_ui.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "profile/equip_ui_data.h"
#include "profile/player_detail.h"
#include "profile/pref_keys.h"
#include "profile_fixture.h"

using profile_test::ProfileTest;

TEST_F(ProfileTest, HeroTotalsAddLevelAndEquipment) {
  PlayerDataManager::GetInstance().StartUp();
  const HeroData& h = *PlayerDataManager::GetInstance().m_playerData;
  EXPECT_EQ(h.hero_ID, 1);
  EXPECT_EQ(h.hero_BaseHP, 1000);
  // Equipment at level 1: vest 202 adds 50 HP of its own.
  EXPECT_EQ(h.hero_total_HP, 1050);
  // The same hero without equipment has 20 defence, as MissingEquipmentRowsAddNothing shows, so
  // the five level 1 pieces add 5.
  EXPECT_FLOAT_EQ(h.hero_total_def, 25.f);
  EXPECT_FLOAT_EQ(h.hero_cur_def_head, 0.5f);
}

TEST_F(ProfileTest, HeroAddExpOverSeveralLevelsAndItsRefusals) {
  HeroData h(1, 1, 1101001, std::array<std::int32_t, 5>{201001, 202001, 203001, 204001, 205001});
  engine::LogCapture log;
  // A negative gain is refused through the same message as the level limit, although this hero is
  // only level 1.
  EXPECT_FALSE(h.HeroAddExp(-5));
  EXPECT_TRUE(log.Contains("Max level !"));
  // The gain is 607: 100, 200 and 300 are used up by three levels, which leaves the hero at level
  // 4 with 7 over.
  EXPECT_TRUE(h.HeroAddExp(100 + 200 + 300 + 7));  // levels 1, 2 and 3
  EXPECT_EQ(h.hero_cur_level, 4);
  EXPECT_EQ(h.hero_cur_EXP, 7);
  EXPECT_EQ(h.hero_all_ID, 1004.f);
}

TEST_F(ProfileTest, MissingEquipmentRowsAddNothing) {
  // No equipment row has ID 0, so each slot is skipped and the totals stay at the hero's own
  // values.
  HeroData none(1, 1, 1101001, std::array<std::int32_t, 5>{0, 0, 0, 0, 0});
  EXPECT_EQ(none.hero_total_HP, 1000);
  EXPECT_FLOAT_EQ(none.hero_total_def, 20.f);
  EXPECT_FLOAT_EQ(none.hero_Equip_combat_add, 0.f);
}

TEST_F(ProfileTest, UpgradeEquipStoresTheNewRowAndRecomputes) {
  auto& p = PlayerDataManager::GetInstance();
  p.StartUp();
  HeroData& h = *p.m_playerData;
  int before = h.hero_total_HP;
  // The arguments are the slot and the number of levels to add. Row IDs end in the level, so
  // 201001 becomes 201002.
  h.UpgradeEquip(0, 1);  // helmet 201 to level 2: +20 HP
  EXPECT_EQ(p.P_playerData.m_equipID[0], 201002);
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::RoleEquipID(0)), 201002);
  EXPECT_EQ(h.hero_total_HP, before + 20);
  engine::LogCapture log;
  // Slots run from 0 to 4, so 5 is out of range and must change nothing.
  h.UpgradeEquip(5, 1);
  h.UpgradeEquip(0, 1000);  // no such level: stays
  EXPECT_EQ(p.P_playerData.m_equipID[0], 201002);
}

TEST_F(ProfileTest, EquipViewLevelsAndMaterials) {
  PlayerDataManager::GetInstance().StartUp();
  // The view takes the piece's ID without the level digits: 201 stands for rows 201001, 201002 and
  // so on.
  EquipUIData e(201);
  e.SetUpData();
  EXPECT_EQ(e.m_nowData.m_level, 1);
  EXPECT_EQ(e.m_nextData.m_level, 2);
  EXPECT_GT(e.m_maxData.m_level, 1);
  EXPECT_FALSE(e.m_isMax);
  EXPECT_EQ(e.m_nowData.m_need_gold, 300);
  EXPECT_FALSE(e.IsShowQuickUpgrade());
  EXPECT_TRUE(e.CheckUpgradeCondition());  // 5000 gold, no materials
  // At the maximum there is no next level to pay for, so the condition turns false and the
  // possible upgrade count is 0, whatever gold is left.
  e.OnceMaxLevel();
  EXPECT_TRUE(e.m_isMax);
  EXPECT_FALSE(e.CheckUpgradeCondition());
  EXPECT_EQ(e.GetEquipCanUpCout(), 0);
}

TEST_F(ProfileTest, DetailPanelTextsAndTabs) {
  auto& p = PlayerDataManager::GetInstance();
  p.StartUp();
  // The totals are overwritten by hand so that the expected texts don't depend on the data tables.
  // The cooldown is negative, and its label shows it without the sign.
  p.m_playerData->hero_total_crit = 0.25f;
  p.m_playerData->hero_total_item_cool = -0.2f;
  SaveManager::Instance().saveLevelStatus(8, 1);
  PlayerDetail d;
  d.ShowCurInfo(1);
  d.UpdateUI();
  EXPECT_EQ(d.labels.m_criGreenInfo, "25%");
  EXPECT_EQ(d.labels.m_itemCdGreenInfo, "0.2");
  EXPECT_EQ(d.labels.m_maxLevelGreenInfo, PlayerDetail::LevelName(8));
  EXPECT_EQ(d.labels.m_maxLevelGreenInfo.find(' '), std::string::npos);
  // UpdateUI puts the panel back on tab 0, undoing the ShowCurInfo(1) above.
  EXPECT_EQ(d.curInfoId, 0);
  EXPECT_TRUE(d.m_properPanelActive);
  EXPECT_FALSE(d.m_statisPanelActive);
  // No tab has ID 3, so the visible panel stays.
  d.ShowCurInfo(3);
  EXPECT_TRUE(d.m_properPanelActive);
}

// On its object the panel finds its labels by path, fills them each time it
// becomes active and always comes back on the property tab.
TEST_F(ProfileTest, DetailPanelFillsItsLabelsEachTimeItBecomesActive) {
  auto& p = PlayerDataManager::GetInstance();
  p.StartUp();
  p.P_gameData.m_KillNum = 12;
  engine::Object* root = engine::Object::Create("PlayerDetail");
  // The root stays inactive while the tree is built, so that the panel first fills its labels when
  // they all exist.
  root->SetActive(false);
  for (const auto& label : PlayerDetail::LabelPaths()) {
    engine::Object* parent = root;
    std::string_view rest = label.path;
    while (!rest.empty()) {
      const auto cut = rest.find('/');
      const std::string part(rest.substr(0, cut));
      engine::Object* child = parent->FindChild(part);
      // Label paths share their leading parts, so an existing child is reused; creating it again
      // would split the labels over twin branches.
      parent = child ? child : engine::Object::Create(part, parent);
      // After the last part the rest becomes empty, which ends the walk; before that, the slash is
      // skipped.
      rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    }
    parent->AddComponent<engine::canvas::Text>();
  }
  // Reads the text component in the tree, which proves that the string reached the screen object
  // and not just the panel's labels.
  auto text = [&](std::string_view path) { return root->Find(path)->GetComponent<engine::canvas::Text>()->text; };
  const std::string kills = "roleInfoBoard/PanelStatisInfo/TextKill/killInfoPanel/greenInfo";
  auto* panel = root->AddComponent<PlayerDetail>();
  root->SetActive(true);
  EXPECT_EQ(text(kills), "12");
  EXPECT_EQ(text("roleInfoBoard/PanelPropertyInfo/TextHp/hpInfoPanel/greenInfo"),
            std::to_string(p.m_playerData->hero_total_HP));
  EXPECT_EQ(text(PlayerDetail::kFightInfo), panel->labels.m_fightInfoText);
  panel->ShowCurInfo(1);
  EXPECT_FALSE(root->Find(PlayerDetail::kProperPanel)->activeSelf());
  EXPECT_TRUE(root->Find(PlayerDetail::kStatisPanel)->activeSelf());

  root->SetActive(false);
  p.P_gameData.m_KillNum = 13;
  EXPECT_EQ(text(kills), "12");  // not refreshed while hidden
  root->SetActive(true);
  EXPECT_EQ(text(kills), "13");
  EXPECT_EQ(panel->curInfoId, 0);
  EXPECT_TRUE(root->Find(PlayerDetail::kProperPanel)->activeSelf());
  EXPECT_FALSE(root->Find(PlayerDetail::kStatisPanel)->activeSelf());
}

TEST_F(ProfileTest, DetailPanelFloatsShowSevenSignificantDigits) {
  auto& p = PlayerDataManager::GetInstance();
  p.StartUp();
  p.m_playerData->hero_total_crit = 0.15f;        // * 100 in float is 15.0000006
  p.m_playerData->hero_total_wpn = 0.07f;
  p.m_playerData->hero_total_item_power = 1.234f;
  p.m_playerData->hero_total_def = 12.5f;
  // This panel is attached to no object; UpdateUI must still fill the label strings.
  PlayerDetail d;
  d.UpdateUI();
  EXPECT_EQ(d.labels.m_criGreenInfo, "15%");
  EXPECT_EQ(d.labels.m_weapenGreenInfo, "7%");
  EXPECT_EQ(d.labels.m_itemPowerGreenInfo, "123.4%");
  EXPECT_EQ(d.labels.m_defenseGreenInfo, "12.5");
}
