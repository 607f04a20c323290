#include "meta/startup_services.h"

#include "engine/context.h"
#include "framework/core/logger.h"

namespace meta::startup {

namespace {
void Log(const std::string& text) { LogSystem::Logger::Log(text); }

struct Slots {
  std::shared_ptr<CrashReportService> crash;
  std::shared_ptr<RankManager> rank;
  std::shared_ptr<EnergyMgr> energy;
  std::shared_ptr<PushManager> push;
};
// The current context's installed services.
Slots& S() { return engine::Slot<Slots>(); }
}  // namespace

void CrashReportRecorder::SetDebugOutput(bool on) {
  Log(std::string("crash report: debug output ") + (on ? "on" : "off"));
  calls.push_back(std::string("debug:") + (on ? "1" : "0"));
}
void CrashReportRecorder::SetVersion(const std::string& version) {
  Log("crash report: version " + version);
  calls.push_back("version:" + version);
}
void CrashReportRecorder::SetUserTag(const std::string& tag) {
  Log("crash report: user tag " + tag);
  calls.push_back("tag:" + tag);
}
void CrashReportRecorder::SetAppId(const std::string& id) {
  Log(std::string("crash report: application id ") + (id.empty() ? "empty" : "set"));
  calls.push_back("appid");
  appId = id;
}
void CrashReportRecorder::EnableExceptionHandler() {
  Log("crash report: exception handler on");
  calls.push_back("handler");
}

BugReportManager& BugReportManager::instance() { return engine::Slot<BugReportManager>(); }

void BugReportManager::SetUp(const std::string& version, const std::string& appId) {
  CrashReportService& s = service();
  s.SetDebugOutput(false);
  s.SetVersion(version);
  s.SetUserTag("omvex");
  s.SetAppId(appId);
  s.EnableExceptionHandler();
}

CrashReportService& BugReportManager::service() {
  if (!S().crash) S().crash = std::make_shared<CrashReportRecorder>();
  return *S().crash;
}
void BugReportManager::SetService(std::shared_ptr<CrashReportService> s) { S().crash = std::move(s); }

// The start-up reports these steps itself.
void RecordingRankManager::Init() { ++inits; }
void RecordingEnergyMgr::Init() { ++inits; }
void RecordingPushManager::GetConfig(const engine::Value& node) {
  Log("PushManager.GetConfig " + node.ToJson());
  configs.push_back(node);
}

RankManager& Services::rank() {
  if (!S().rank) S().rank = std::make_shared<RecordingRankManager>();
  return *S().rank;
}
EnergyMgr& Services::energy() {
  if (!S().energy) S().energy = std::make_shared<RecordingEnergyMgr>();
  return *S().energy;
}
PushManager& Services::push() {
  if (!S().push) S().push = std::make_shared<RecordingPushManager>();
  return *S().push;
}
void Services::SetRank(std::shared_ptr<RankManager> s) { S().rank = std::move(s); }
void Services::SetEnergy(std::shared_ptr<EnergyMgr> s) { S().energy = std::move(s); }
void Services::SetPush(std::shared_ptr<PushManager> s) { S().push = std::move(s); }

BuyCallBackManager& BuyCallBackManager::Instance() { return engine::Slot<BuyCallBackManager>(); }

}  // namespace meta::startup
