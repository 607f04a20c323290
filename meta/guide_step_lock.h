#pragma once
// The older tutorial's locks on the battle controls and lobby interfaces at a
// tutorial step (the rule of LevelLockManager). While the tutorial switch
// (FunctionSwitch.m_isGuide) is on, an interface is locked when the
// `unlock_UI` of the current tutorial step's row of table `guide` is below
// the interface's id; a step without a row (the tutorial has run past its
// rows) locks nothing.
#include <cstdint>
#include <functional>

#include "meta/lobby_services.h"

namespace meta {

class GuideStepLock final : public TutorialLock {
 public:
  // `currentStep` answers the older tutorial's current step; by default the
  // step it saved (slot 1).
  explicit GuideStepLock(std::function<std::int32_t()> currentStep = {});
  bool GetInterfaceIsLock(int interfaceType) override;

 private:
  std::function<std::int32_t()> m_currentStep;
};

}  // namespace meta
