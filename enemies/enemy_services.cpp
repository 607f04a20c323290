#include "enemies/enemy_services.h"

#include "config/config_manager.h"
#include "framework/data/global_data.h"

std::int32_t EnemyServices::GameMode() {
  if (EnemyGameMode* mode = Instance().gameMode) return mode->GameMode();
  if (GlobalData::CurModeType() != EN_MODETYPE::E_Adventure) return NORMAL;
  const std::int32_t mode =
      config::ConfigManager::GetCsvData("level").getIntById(std::to_string(GlobalData::levelNum()), "level_mode");
  return mode > 0 ? mode : NORMAL;
}

bool EnemyServices::HavePeople() {
  const std::int32_t mode = GameMode();
  return mode == SAVE_PEOPLE || mode == GUARD;
}
