// The game wires the enemies to the older tutorial.
#include <gtest/gtest.h>

#include <string>

#include "app/game_context.h"
#include "battle/older_guide.h"
#include "config/config_manager.h"
#include "config/function_switch.h"
#include "enemies/enemy_services.h"
#include "engine/log.h"

namespace {

TEST(EnemyGuideLink, ATutorialEnemysDeathMovesTheTutorialOnAndNoStepRunsWithoutAManager) {
  engine::Log::SetEcho(false);
  app::GameContext game;
  EnemyGuide* link = engine::Service<EnemyGuide>();
  ASSERT_NE(link, nullptr);
  ASSERT_EQ(battle::GuideManager::Live(), nullptr);
  EXPECT_FALSE(link->isGuide());
  link->skipNext();  // no manager: nothing to move, nothing made
  EXPECT_EQ(battle::GuideManager::Live(), nullptr);

  config::FunctionSwitch::Instance().m_isGuide = true;
  config::CSVReader& table = config::ConfigManager::GetCsvData("guide");
  table.Clear();
  table.LoadText("guide",
                 "older tutorial\nID,level,guide_order,conditions_start,conditions_finish,skip,skipNext\n"
                 "1,1,1,1,2,0,50\n2,1,1,2,3,0,0\n15,2,2,1,2,0,0\n");
  battle::GuideManager& guide = battle::GuideManager::Instance();
  guide.SetCurrentID(1);
  EXPECT_FALSE(link->isGuide());
  link->skipNext();  // skipNext 50 jumps to step 15
  EXPECT_EQ(guide.GetCurrentID(), 15);
  link->skipNext();  // 15 has no skip: it stays
  EXPECT_EQ(guide.GetCurrentID(), 15);
}

}  // namespace
