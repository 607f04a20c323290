#pragma once
// Wires the layers together for a run of the game: component classes, table
// readers for the framework, the services the profile, GlobalData and the
// start paths ask for, and the reset of every process-wide instance.
#include <memory>
#include <string>
#include <vector>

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
  // Observers of the executable (may be empty).
  std::function<void(std::string_view)> onStep;
  std::function<void(double)> onProgress;
  std::function<void(std::string_view)> onFailed;
};

// Registers every component class the scenes and screens name.
void RegisterGameComponents();
// Installs table providers and services; answers the start-up services.
std::shared_ptr<GameStartupServices> InstallGame();
// Every process-wide instance back to its start state, except the stored
// preferences (the caller decides about those).
void ResetGame();

}  // namespace app
