#pragma once
#include "app/game_context.h"
#include "app/options.h"

namespace app {
// Exit status of the program (--help and the README list them).
constexpr int kExitDone = 0;
// The start or the road failed.
constexpr int kExitFailed = 1;
// Bad options, or the data folder is missing or is not a game data folder.
constexpr int kExitUsage = 2;
// A run whose progress did not all reach the save store.
constexpr int kExitNotSaved = 3;

// Sets up the platform layer from the options, runs the game's frame loop and
// prints the summary line. Returns the process exit code: 0, 1 when the start
// failed, kExitNotSaved when progress was not saved (before any other failure).
int Run(const Options& options, GameContext& game);
}  // namespace app
