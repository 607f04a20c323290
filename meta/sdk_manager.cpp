#include "meta/sdk_manager.h"

#include <memory>

#include "engine/application.h"
#include "framework/core/logger.h"

namespace {
std::unique_ptr<SdkManager>& Slot() {
  static std::unique_ptr<SdkManager> instance;
  return instance;
}
}  // namespace

SdkManager& SdkManager::GetInstance() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<SdkManager>();
  return *slot;
}

void SdkManager::ResetForTests() { Slot().reset(); }

void SdkManager::MoreGame() {
  if (m_moreGameUrl.empty()) {
    LogSystem::Logger::LogWarning("more games: no store page is set");
    return;
  }
  engine::Application::OpenURL(m_moreGameUrl);
}
