#include <gtest/gtest.h>

#include "app/game_context.h"
#include "combat/services/battle_services.h"
#include "combat/weapons/weapon_data_manager.h"
#include "combat/weapons/weapon_records.h"
#include "engine/component.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/effects/effect_components.h"
#include "framework/ui/ui_names.h"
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
