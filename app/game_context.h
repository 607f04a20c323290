#pragma once
// The game of one run: the context that owns every manager and service, and
// the one place where the layers are wired together.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/context.h"
#include "framework/startup/startup_services.h"

namespace app {

// The start paths' services over the real managers.
class GameStartupServices : public StartupServices {
 public:
  std::string AudioManagerName() override;
  std::string CheckRequiredTables() override;
  std::vector<GameDataStep> GameDataSteps() override;
  SoundSwitches SavedSoundSwitches() override;
  void LoadPackedTables(const std::vector<engine::AssetPtr>& assets) override;
  void SetGuideId(int step) override;
  void SetGuideThrowGrend(int value) override;
  void UnlockAllWeaponsAndCurrencies() override;
  void CheckToday() override;
  void OpenAllLevels(int count, bool withStars) override;
  void SetChannel(const std::string& channel) override;
  void SetCrashReportAppId(const std::string& id) override;
  void SetAnalyticsAppId(int service, const std::string& id) override;
  void SetVersion(const std::string& version) override;
  bool PlatformMusicOn() override;
  void CreateOlderGuideManager() override;
  void OnGameDataStep(std::string_view name) override;
  void OnLoadingProgress(double fraction) override;
  void OnStartupFailed(std::string_view text) override;

  // Whether this start found a new player.
  bool newPlayer = false;
  std::vector<std::string> analyticsAppIds;
  // Observers of the executable; an empty step or progress observer leaves
  // those to the log.
  std::function<void(std::string_view)> onStep;
  std::function<void(double)> onProgress;
  std::function<void(std::string_view)> onFailed;
};

// One game. Its context is current from construction to destruction; the
// constructor assembles the game in it: the component classes the scenes and
// screens name, the table readers of the framework, the level and save views
// of GlobalData, the services the profile and the economy ask for, and the
// start paths' services. Destroying it ends the game and everything it made,
// the open preference store too; a new one starts from nothing. Which store
// the game uses is the caller's choice (an empty memory store until it opens one).
// The application id the device id is derived for.
inline constexpr std::string_view kApplicationId = "strikepoint";

class GameContext {
 public:
  GameContext();
  ~GameContext();
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  engine::Context& context() { return context_; }
  // The start paths' services of this game.
  GameStartupServices& startup() { return startup_; }

 private:
  engine::Context context_;
  GameStartupServices& startup_;
};

}  // namespace app
