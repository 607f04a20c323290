#pragma once
// The crash-report set-up of the meta-game's start.
#include <string>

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

}  // namespace meta::startup
