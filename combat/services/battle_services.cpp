/*
 * Answers the tutorial step and the level in play from the service installed at the time of the
 * call, or from a fallback.
 */
#include "combat/services/battle_services.h"

#include "combat/player/player_data.h"
#include "config/config_manager.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"

namespace combat {

std::int32_t GuideStep() {
  const TutorialStep* step = engine::Service<TutorialStep>();
  return step ? step->GetCurrentStep() : -1;
}

// Makes the same choice as CurrentLevelId, so table and row id come from one source.
config::CSVReader& CurrentLevelData() {
  if (BattleLevel* level = engine::Service<BattleLevel>()) return level->GetLevelData();
  return config::ConfigManager::GetCsvData("level");
}

std::string CurrentLevelId() {
  if (BattleLevel* level = engine::Service<BattleLevel>()) return level->GetLevelId();
  return std::to_string(GlobalData::levelNum());
}

}  // namespace combat
