/*
 * Passes the configured page address to the platform's URL opener, or only logs a warning while
 * the address is empty.
 */
#include "meta/sdk_manager.h"

#include "engine/application.h"
#include "engine/context.h"
#include "engine/logger.h"

SdkManager& SdkManager::GetInstance() { return engine::Slot<SdkManager>(); }

void SdkManager::MoreGame() {
  if (m_moreGameUrl.empty()) {
    LogSystem::Logger::LogWarning("more games: no store page is set");
    return;
  }
  engine::Application::OpenURL(m_moreGameUrl);
}
