/*
 * Turns the run's raised revive flag into a single pass of closing, resuming and announcing.
 */
#include "battle/game_fail_revive.h"

#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"

namespace battle {

bool GameFailReviveStep() {
  auto& flags = Main::Run();
  if (!flags.m_isReborn) return false;
  GUIManager::Call(UINames::GAMEFAIL_UI, false);
  engine::Time::SetTimeScale(1);
  // Lowered before the event, so a listener that calls this step again gets false.
  flags.m_isReborn = false;
  GlobalEventRegistry::Send(EventName::RESURGENCE);
  return true;
}

}  // namespace battle
