#pragma once
// The player controller as the action states and the battle data see it: the
// work each action asks of it when it starts, ends or is cut off, and the
// flags the actions hold open. The controller component of the player's
// character derives from this class; each operation here does nothing.
#include <cstdint>

#include "engine/component.h"

class RoleController : public engine::Component {
 public:
  virtual void Shoot() {}
  // Lowers the reload budget by 3 and answers the new budget.
  virtual float Reload() {
    m_ReloadCount -= 3.0f;
    return m_ReloadCount;
  }
  virtual void ReloadTimeReset() {}
  // Swaps to the slot of the last SWAPWEAPON.
  virtual void SwapWeapon() {}
  virtual void SwapWeaponEnd() {}
  virtual void GrenadeAim() {}
  virtual void GrenadeFire() {}
  virtual void DestoryGrenades() {}
  virtual void RPGAim() {}
  virtual void RPGFire() {}
  virtual void DestoryRPG() {}
  virtual void ChangeWeaponByCurID() {}
  virtual void CameraMoveFirst(std::int32_t /*type*/) {}
  virtual void CameraMoveThird() {}
  virtual void ShowSniperAimCross() {}
  virtual void LeftMoveAct() {}
  virtual void RightMoveAct() {}
  virtual void RunByDirection() {}
  virtual void DeadHandle() {}
  virtual void Resurgence() {}
  virtual void AddShock() {}

  std::int32_t m_DirMove = -1;     // -1 left, 1 right
  bool m_IsCanFire = true;         // cleared while crouching or casting the avatar skill
  std::int32_t m_ReloadType = 0;   // argument of the last RELOADCLIP
  float m_ReloadCount = 0;         // reload budget
};
