#pragma once
// Start-up services of the meta-game: the crash-report set-up and the narrow
// interfaces of the ranking and energy start and the push configuration.
#include <memory>
#include <string>

#include "engine/value.h"

namespace meta::startup {

// The crash-report set-up of both start paths, over the platform's
// crash-report service.
class BugReportManager {
 public:
  static constexpr const char* kChannel = "999";
  static constexpr const char* kUser = "omvex";
  static BugReportManager& instance();
  // Debug output off; defaults (channel, the game version, the user, no start
  // delay); initialise with the crash-report app id of the feature switches
  // (never logged); then the handler of uncaught exceptions.
  void InitCrashReport();
};

// RankManager.Init: loads the ranking and saves it back.
class RankManager {
 public:
  virtual ~RankManager() = default;
  virtual void Init() = 0;
};
// EnergyMgr.Init: energy record, limit, saved energy and tasks.
class EnergyMgr {
 public:
  virtual ~EnergyMgr() = default;
  virtual void Init() = 0;
};
// PushManager.GetConfig: the pop-up push configuration (editor only).
class PushManager {
 public:
  virtual ~PushManager() = default;
  virtual void GetConfig(const engine::Value& node) = 0;
};

// The services installed in the current context (the meta-game's own
// RankManager, EnergyMgr and PushManager unless others are installed).
struct Services {
  static RankManager& rank();
  static EnergyMgr& energy();
  static PushManager& push();
  static void SetRank(std::shared_ptr<RankManager> s);
  static void SetEnergy(std::shared_ptr<EnergyMgr> s);
  static void SetPush(std::shared_ptr<PushManager> s);
};

}  // namespace meta::startup
