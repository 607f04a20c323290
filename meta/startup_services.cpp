/*
 * Sets up the platform's crash reporter from the feature switches in one pass; the order is
 * settings, then start, then exception handler.
 */
#include "meta/startup_services.h"

#include "config/function_switch.h"
#include "engine/context.h"
#include "engine/platform_services.h"
#include "engine/logger.h"

namespace meta::startup {

BugReportManager& BugReportManager::instance() { return engine::Slot<BugReportManager>(); }

void BugReportManager::InitCrashReport() {
  const auto& sw = config::FunctionSwitch::Instance();
  auto& service = engine::CrashReporter::Current();
  service.SetDebug(false);
  service.SetDefaults(kChannel, sw.VERSION, kUser, 0);
  service.Init(sw.CrashReportAppId);
  service.EnableUncaughtExceptionHandler();
  // An empty app id does not stop the set-up; the log line is where it shows.
  LogSystem::Logger::Log("crash report: set up for version " + sw.VERSION +
                         (sw.CrashReportAppId.empty() ? " without an app id" : ""));
}

}  // namespace meta::startup
