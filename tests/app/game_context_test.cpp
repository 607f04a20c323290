#include <gtest/gtest.h>

#include "app/game_context.h"
#include "combat/services/battle_services.h"
#include "combat/weapons/weapon_data_manager.h"
#include "combat/weapons/weapon_records.h"
#include "engine/component.h"
#include "engine/context.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/effects/effect_components.h"
#include "framework/ui/ui_names.h"
#include "meta/add_object_manager.h"
#include "meta/energy_mgr.h"
#include "meta/item_manager.h"
#include "meta/lobby_services.h"
#include "meta/mission_manager.h"
#include "meta/pop_ui_manager.h"
#include "meta/ud_act_mgr.h"
#include "meta/vip_manage.h"
#include "profile/player_data_manager.h"

namespace {

class GameSetup : public ::testing::Test {
 protected:
  GameSetup() { engine::Log::SetEcho(false); }
};

// The audio manager must follow the player's stored switches, not its own
// copy: the settings screen stores the switch before it tells the music.
TEST_F(GameSetup, AudioFollowsTheProfileSwitches) {
  app::GameContext game;
  auto& info = PlayerDataManager::GetInstance().P_playerinfo;
  struct Case {
    bool music, effect;
  };
  for (Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
    info.m_IsMusicClose = c.music;
    info.m_IsEffectclose = c.effect;
    EXPECT_EQ(AudioMusicManager::soundSettings().IsMusicClose(), c.music);
    EXPECT_EQ(AudioMusicManager::soundSettings().IsEffectClose(), c.effect);
  }
}

// What the lower layers ask for is answered by the game's own managers, the
// ones the screens and the start reach by name: a service left uninstalled
// would drop grants, counts or statistics without a word.
TEST_F(GameSetup, EachServiceIsAnsweredByItsManager) {
  app::GameContext game;
  struct Case {
    const char* service;
    const void* answer;
    const void* manager;
  };
  const Case cases[] = {
      {"weapon store", engine::Service<profile::WeaponStore>(),
       static_cast<profile::WeaponStore*>(&WeaponDataManager::Instance())},
      {"item counts", engine::Service<profile::ItemCounts>(), static_cast<profile::ItemCounts*>(&ItemManager::instance())},
      {"object grants", engine::Service<profile::ObjectGrants>(),
       static_cast<profile::ObjectGrants*>(&AddObjectManager::Instance())},
      {"daily missions", engine::Service<profile::DailyMissions>(),
       static_cast<profile::DailyMissions*>(&MissionManager::Instance())},
      {"activity statistics", engine::Service<profile::ActivityStatistics>(),
       static_cast<profile::ActivityStatistics*>(&UDActMgr::Instance())},
      {"vip status", engine::Service<profile::VipStatus>(), static_cast<profile::VipStatus*>(&VipManage::GetInstance())},
      {"server activities", &meta::Activities(), static_cast<meta::ServerActivities*>(&UDActMgr::Instance())},
      {"present boards", engine::Service<meta::PresentBoards>(),
       static_cast<meta::PresentBoards*>(&PopUiManager::GetInstance())},
      {"energy store", engine::Service<meta::EnergyStore>(), static_cast<meta::EnergyStore*>(&EnergyMgr::Instance())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    EXPECT_NE(c.answer, nullptr);
    EXPECT_EQ(c.answer, c.manager);
  }
}

// The older weapon preview reads the shown gun's index from the weapon records.
TEST_F(GameSetup, TheWeaponPreviewSeesTheShownGun) {
  app::GameContext game;
  const auto& index = SelfRotataion::Instance().CurrentWeaponIndex;
  ASSERT_TRUE(index);
  for (int i : {2, 4}) {
    WeaponDataManager::Instance().weaponGotoIndex(i);
    EXPECT_EQ(index(), WeaponDataManager::Instance().m_currentDataIndex());
  }
}

// The profile made first in a game holds combat weapon records in its
// loadout, whose magazines the battle HUD reads.
TEST_F(GameSetup, TheLoadoutHoldsCombatWeaponRecordsFromTheFirstProfileOn) {
  app::GameContext game;
  engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
  auto& profile = PlayerDataManager::GetInstance();
  for (const auto& record : profile.m_weaponData) EXPECT_NE(dynamic_cast<HeroWeaponData*>(record.get()), nullptr);
}

TEST_F(GameSetup, TheShippedTablesTheStartNeedsAreSound) {
  engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
  EXPECT_EQ(app::GameStartupServices().CheckRequiredTables(), "");
}

// The battle's statistics are fed from the start, and the battle flow's scene
// components and the close-up template are known by name.
TEST_F(GameSetup, TheBattleFlowIsAssembled) {
  app::GameContext game;
  engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
  ASSERT_NE(combat::Services::Instance().statistics, nullptr);
  for (const char* name : {"GameModeManager", "EndModeS1", "EndModeF1", "EndModeF2", "FeatureUI", "EndlessCalculation"})
    EXPECT_TRUE(engine::ComponentRegistry::Has(name)) << name;
  EXPECT_TRUE(engine::Resources::Declares("actor/common/Feature", "FeatureUI"));
}

// Each result screen opens with its own mediator.
TEST_F(GameSetup, TheResultScreensHaveTheirMediators) {
  app::GameContext game;
  for (const FGUIKey* key :
       {&UINames::GAMESUCCESS_UI, &UINames::GAMEFAIL_UI, &UINames::GAMELEVELUP_UI, &UINames::GETREWARD_UI})
    EXPECT_TRUE(engine::ComponentRegistry::Has(key->mediatorClass)) << key->key;
}

}  // namespace
