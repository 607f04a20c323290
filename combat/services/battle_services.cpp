#include "combat/services/battle_services.h"

#include "combat/player/player_data.h"
#include "config/config_manager.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"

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
