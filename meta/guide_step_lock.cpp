/*
 * Answers a lock question by turning the current tutorial step into a row key of table `guide` and
 * comparing that row with the interface asked about.
 */
#include "meta/guide_step_lock.h"

#include <string>
#include <utility>

#include "config/config_manager.h"
#include "config/function_switch.h"
#include "profile/save_manager.h"

namespace meta {

GuideStepLock::GuideStepLock(std::function<std::int32_t()> currentStep)
    : m_currentStep(std::move(currentStep)) {
  if (!m_currentStep) m_currentStep = [] { return SaveManager::Instance().loadGuide(1); };
}

bool GuideStepLock::GetInterfaceIsLock(int interfaceType) {
  if (!config::FunctionSwitch::Instance().m_isGuide) return false;
  const std::string step = std::to_string(m_currentStep());
  const auto& guide = config::ConfigManager::GetCsvData("guide");
  if (!guide.FindRow(step)) return false;
  // With `unlock_UI` 5, interface 5 is open and 6 is locked.
  return guide.getIntById(step, "unlock_UI") < interfaceType;
}

}  // namespace meta
