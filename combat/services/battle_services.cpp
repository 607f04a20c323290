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

float HPProgressUpdate::GetHpPercent() const {
  PlayerData* data = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA).get();
  HeroData* hero = data ? data->HeroData1() : nullptr;
  const float max = hero ? static_cast<float>(hero->GetHeroMaxHP()) : 0;
  return max > 0 ? static_cast<float>(data->Hero_CurHP()) / max * 100 : 100;
}
