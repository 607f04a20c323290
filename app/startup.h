#pragma once
#include "app/game_context.h"
#include "app/options.h"

namespace app {
// Sets up the platform layer from the options, runs the game's frame loop and
// prints the summary line. Returns the process exit code.
int Run(const Options& options, GameContext& game);
}  // namespace app
