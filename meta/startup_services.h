#pragma once
// Start-up services of the meta-game that later work builds: the crash-report
// set-up, the ranking and energy start, the push configuration and the
// platform's music setting. Each is a narrow interface; until its owner
// installs one, a recorder stands in that logs what it was asked.
#include <memory>
#include <string>
#include <vector>

#include "engine/value.h"

namespace meta::startup {

// The platform's crash-report service.
class CrashReportService {
 public:
  virtual ~CrashReportService() = default;
  virtual void SetDebugOutput(bool on) = 0;
  virtual void SetVersion(const std::string& version) = 0;
  virtual void SetUserTag(const std::string& tag) = 0;
  virtual void SetAppId(const std::string& appId) = 0;
  virtual void EnableExceptionHandler() = 0;
};

// Logs and keeps the calls. The application id is never written to the log.
class CrashReportRecorder : public CrashReportService {
 public:
  void SetDebugOutput(bool on) override;
  void SetVersion(const std::string& version) override;
  void SetUserTag(const std::string& tag) override;
  void SetAppId(const std::string& appId) override;
  void EnableExceptionHandler() override;
  std::vector<std::string> calls;  // "debug:0", "version:1.0", "tag:omvex", "appid", "handler"
  std::string appId;
};

// The crash-report set-up of both start paths.
class BugReportManager {
 public:
  static BugReportManager& instance();
  // Debug output off, the game version, user tag "omvex" and the application
  // id, then the exception handler.
  void SetUp(const std::string& version, const std::string& appId);
  static void SetService(std::shared_ptr<CrashReportService> service);
  static CrashReportService& service();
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

class RecordingRankManager : public RankManager {
 public:
  void Init() override;
  int inits = 0;
};
class RecordingEnergyMgr : public EnergyMgr {
 public:
  void Init() override;
  int inits = 0;
};
class RecordingPushManager : public PushManager {
 public:
  void GetConfig(const engine::Value& node) override;
  std::vector<engine::Value> configs;
};

// The services installed in the current context (recorders until their owners
// install theirs).
struct Services {
  static RankManager& rank();
  static EnergyMgr& energy();
  static PushManager& push();
  static void SetRank(std::shared_ptr<RankManager> s);
  static void SetEnergy(std::shared_ptr<EnergyMgr> s);
  static void SetPush(std::shared_ptr<PushManager> s);
};

// BuyCallBackManager.isMusic: the platform side's music setting as last reported.
struct BuyCallBackManager {
  static BuyCallBackManager& Instance();
  bool isMusic = true;
};

}  // namespace meta::startup
