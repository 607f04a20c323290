#include "meta/startup_services.h"

#include "config/function_switch.h"
#include "engine/context.h"
#include "engine/platform_services.h"
#include "engine/logger.h"
#include "meta/energy_mgr.h"
#include "meta/pop_ui_manager.h"
#include "meta/rank_manager.h"

namespace meta::startup {

namespace {
struct Slots {
  std::shared_ptr<RankManager> rank;
  std::shared_ptr<EnergyMgr> energy;
  std::shared_ptr<PushManager> push;
};
// The current context's installed services.
Slots& S() { return engine::Slot<Slots>(); }
}  // namespace

BugReportManager& BugReportManager::instance() { return engine::Slot<BugReportManager>(); }

void BugReportManager::InitCrashReport() {
  const auto& sw = config::FunctionSwitch::Instance();
  auto& service = engine::CrashReporter::Current();
  service.SetDebug(false);
  service.SetDefaults(kChannel, sw.VERSION, kUser, 0);
  service.Init(sw.CrashReportAppId);
  service.EnableUncaughtExceptionHandler();
  LogSystem::Logger::Log("crash report: set up for version " + sw.VERSION +
                         (sw.CrashReportAppId.empty() ? " without an app id" : ""));
}

RankManager& Services::rank() {
  if (S().rank) return *S().rank;
  return ::RankManager::Instance();
}
EnergyMgr& Services::energy() {
  if (S().energy) return *S().energy;
  return ::EnergyMgr::Instance();
}
PushManager& Services::push() {
  if (S().push) return *S().push;
  return ::PushManager::Instance();
}
void Services::SetRank(std::shared_ptr<RankManager> s) { S().rank = std::move(s); }
void Services::SetEnergy(std::shared_ptr<EnergyMgr> s) { S().energy = std::move(s); }
void Services::SetPush(std::shared_ptr<PushManager> s) { S().push = std::move(s); }

}  // namespace meta::startup
