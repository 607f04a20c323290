#pragma once
#include "app/options.h"

namespace app {
// Sets up the platform layer from the options, runs the frame loop and prints
// the summary line. Returns the process exit code.
int Run(const Options& options);
}  // namespace app
