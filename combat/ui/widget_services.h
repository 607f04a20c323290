#pragma once
// What the battle input widgets ask of the battle layer and the meta-game:
// the tutorial's control locks and the purchase pop-ups. Installed in the
// context by their owners (not owned); none installed: nothing is locked and
// no pop-up opens.
#include <cstdint>

#include "engine/context.h"

namespace combat::ui {

// LevelLockManager: whether the tutorial still locks a control.
class InterfaceLock {
 public:
  virtual ~InterfaceLock() = default;
  virtual bool GetInterfaceIsLock(std::int32_t id) = 0;
};

// PopUiManager: the purchase pop-ups by id.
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

struct WidgetServices {
  static WidgetServices& Instance() { return engine::Slot<WidgetServices>(); }
  InterfaceLock* lock = nullptr;
  PopUps* popups = nullptr;

  static bool Locked(std::int32_t id) {
    InterfaceLock* l = Instance().lock;
    return l && l->GetInterfaceIsLock(id);
  }
  static void ShowPopUI(std::int32_t id) {
    if (PopUps* p = Instance().popups) p->ShowPopUI(id, true);
  }
};

}  // namespace combat::ui
