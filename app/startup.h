#pragma once
#include "app/game_context.h"
#include "app/options.h"

namespace app {
// Exit status of a run whose progress did not all reach the save store.
constexpr int kExitNotSaved = 3;

// Sets up the platform layer from the options, runs the game's frame loop and
// prints the summary line. Returns the process exit code: 0, 1 when the start
// failed, kExitNotSaved when progress was not saved (before any other failure),
// the save folder's statuses (save_folder.h) when it was refused before the start.
int Run(const Options& options, GameContext& game);
}  // namespace app
