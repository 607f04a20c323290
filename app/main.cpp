// strikepoint: runs the game headless from a scene of the data folder.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/game_context.h"
#include "app/options.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = app::ParseOptions(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "strikepoint: %s\n%s", error.c_str(), app::Usage().c_str());
    return app::kExitUsage;
  }
  if (options->help) {
    std::fputs(app::Usage().c_str(), stdout);
    return app::kExitDone;
  }
  if (options->version) {
    std::printf("%s\n", app::VersionLine().c_str());
    return app::kExitDone;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(options->dataDir, ec)) {
    std::fprintf(stderr, "strikepoint: data folder '%s' does not exist\n", options->dataDir.c_str());
    return app::kExitUsage;
  }
  if (!app::IsGameDataFolder(options->dataDir)) {
    std::fprintf(stderr, "strikepoint: '%s' is not a game data folder (it has no scenes and tables folders)\n",
                 options->dataDir.c_str());
    return app::kExitUsage;
  }
  app::GameContext game;  // the one game of this run; its stored preferences close with it
  return app::Run(*options, game);
}
