/*
 * Writes state 2 and three stars for level 1 and state 1 for level 2 into the first mode record,
 * loading the records if none are held.
 */
#include "battle/intro_level.h"

#include "profile/mode_data.h"
#include "profile/save_manager.h"

namespace battle {

void RecordIntroLevelPassed() {
  SaveManager& save = SaveManager::Instance();
  if (save.ModeGroup.empty()) save.LoadModeData();
  if (save.ModeGroup.empty()) return;
  ModeData& mode = save.ModeGroup[0];
  if (!mode.LevelStates.empty()) {
    mode.LevelStates[0] = 2;
    mode.LevelStars[0] = 3;
  }
  if (mode.LevelStates.size() > 1) mode.LevelStates[1] = 1;
  save.SaveModeData();
}

}  // namespace battle
