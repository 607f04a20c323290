#pragma once
// What the start paths ask of the layers above the framework: the game-data
// initialisation as an ordered list of named steps, the packed-table load,
// the stored tutorial values and the development grants. The top layer
// installs an implementation before the first scene loads; without one the
// start paths run no game-data steps and load no packed tables.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"

struct GameDataStep {
  std::string name;
  std::function<void()> run;
};

// The player's saved sound switches (true = switched off).
struct SoundSwitches {
  bool musicOff = false;
  bool effectOff = false;
};

class StartupServices {
 public:
  virtual ~StartupServices() = default;

  // Name of the persistent audio manager object.
  virtual std::string AudioManagerName() { return "AudioMgr"; }
  // Checks the tables the start reads (the new profile, the weapon records...)
  // before any of them is read or anything is stored: empty when they are
  // sound, else what is wrong, naming the table, the line and the reason.
  virtual std::string CheckRequiredTables() { return {}; }
  // The game-data initialisation, in order (crash-report set-up, weapon
  // records, items, first-game flag, profile start and save, ranking,
  // online-time data, energy).
  virtual std::vector<GameDataStep> GameDataSteps() { return {}; }
  // The switches the profile holds once the steps have run.
  virtual SoundSwitches SavedSoundSwitches() { return {}; }
  // Hands the packed tables to their registry; throws on a broken table.
  virtual void LoadPackedTables(const std::vector<engine::AssetPtr>& /*assets*/) {}
  // Stored tutorial step ("ShootGuideId") and grenade tutorial flag.
  virtual void SetGuideId(int /*step*/) {}
  virtual void SetGuideThrowGrend(int /*value*/) {}
  // Development grant: every weapon, 999999 diamonds and gold.
  virtual void UnlockAllWeaponsAndCurrencies() {}

  // --- title-scene path
  // The daily reset check before the menu scene loads.
  virtual void CheckToday() {}
  // Level state 2 (and 3 stars when asked) for levels 1..count of the current mode.
  virtual void OpenAllLevels(int /*count*/, bool /*withStars*/) {}
  // Platform ids answered by the Android activity.
  virtual void SetChannel(const std::string& /*channel*/) {}
  virtual void SetCrashReportAppId(const std::string& /*id*/) {}
  virtual void SetAnalyticsAppId(int /*service*/, const std::string& /*id*/) {}
  virtual void SetVersion(const std::string& /*version*/) {}
  // Names of the crash-report service and of the two analytics services,
  // as the activity's "get<name>appid" requests spell them.
  virtual std::string CrashReportServiceName() { return "crashreport"; }
  virtual std::vector<std::string> AnalyticsServices() { return {"analytics", "statistics"}; }
  // The platform side's music setting (true = on).
  virtual bool PlatformMusicOn() { return true; }
  // Creates the older tutorial manager (scene component GameStart).
  virtual void CreateOlderGuideManager() {}

  // --- observers: a game-data step about to run and the loading progress
  // are logged ("init: <name>", "loading <n>%") unless an implementation
  // reports them its own way (the executable prints them, once each).
  virtual void OnGameDataStep(std::string_view name);
  virtual void OnLoadingProgress(double fraction);
  virtual void OnStartupFailed(std::string_view /*text*/) {}
};

// The services installed in the current context, else the defaults (no steps).
struct Startup {
  static StartupServices& services();
  // Runs the game-data steps in order; a step that throws is logged as an
  // error and the next one still runs. Answers the failed steps' texts.
  static std::vector<std::string> RunGameDataSteps();
};
