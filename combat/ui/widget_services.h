#pragma once
// What the battle input widgets ask of the battle layer and the meta-game:
// the tutorial's control locks and the purchase pop-ups. The game installs
// both in its context (engine::Context::Install); none installed: nothing is
// locked and no pop-up opens.
#include <cstdint>

#include "engine/context.h"

namespace combat::ui {

// Whether the tutorial still locks a control (answered by LevelLockManager).
class InterfaceLock {
 public:
  virtual ~InterfaceLock() = default;
  virtual bool GetInterfaceIsLock(std::int32_t id) = 0;
};

// The purchase pop-ups by id (answered by PopUiManager).
class PopUps {
 public:
  virtual ~PopUps() = default;
  virtual void ShowPopUI(std::int32_t id, bool show) = 0;
};

// Lock ids of the controls.
inline constexpr std::int32_t kLockFire = 1;  // fire, drag area, crouch, reload
inline constexpr std::int32_t kLockMove = 3;
inline constexpr std::int32_t kLockMedicalKit = 7;
inline constexpr std::int32_t kLockBigSkill = 6;
inline constexpr std::int32_t kLockReloadSpecialBullet = 8;

// Whether the installed lock holds control `id`.
inline bool Locked(std::int32_t id) {
  InterfaceLock* lock = engine::Service<InterfaceLock>();
  return lock && lock->GetInterfaceIsLock(id);
}
// Opens the purchase pop-up `id` through the installed pop-ups.
inline void ShowPopUI(std::int32_t id) {
  if (PopUps* popUps = engine::Service<PopUps>()) popUps->ShowPopUI(id, true);
}

}  // namespace combat::ui
