#include "combat/services/battle_services.h"

#include "config/config_manager.h"
#include "framework/data/global_data.h"

namespace combat {

config::CSVReader& Services::LevelData() {
  if (level) return level->GetLevelData();
  return config::ConfigManager::GetCsvData("level");
}

std::string Services::LevelId() {
  if (level) return level->GetLevelId();
  return std::to_string(GlobalData::levelNum());
}

}  // namespace combat
