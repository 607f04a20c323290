#include "framework/startup/startup_services.h"

#include <exception>
#include <string>

#include "engine/context.h"
#include "engine/prefs_batch.h"
#include "engine/logger.h"

namespace {
// What answers while no services are installed.
struct DefaultStartupServices {
  StartupServices services;
};
}  // namespace

StartupServices& Startup::services() {
  if (auto* installed = engine::Service<StartupServices>()) return *installed;
  return engine::Slot<DefaultStartupServices>().services;
}

std::vector<std::string> Startup::RunGameDataSteps() {
  StartupServices& s = services();
  std::vector<std::string> failures;
  // The steps save key by key; together they are one stored group (one durable
  // write instead of one per key, and never half a new profile after a kill).
  engine::PrefsBatch batch;
  for (auto& step : s.GameDataSteps()) {
    s.OnGameDataStep(step.name);
    try {
      if (step.run) step.run();
    } catch (const std::exception& e) {
      std::string text = "init step " + step.name + " failed: " + e.what();
      LogSystem::Logger::LogError(text);
      failures.push_back(std::move(text));
    }
  }
  return failures;
}

void StartupServices::OnGameDataStep(std::string_view name) { LogSystem::Logger::Log("init: " + std::string(name)); }

void StartupServices::OnLoadingProgress(double fraction) {
  LogSystem::Logger::Log("loading " + std::to_string(static_cast<int>(fraction * 100 + 0.5)) + "%");
}
