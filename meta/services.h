#pragma once
// What the economy asks of services built by later work (pop-up boards,
// energy). Each is a narrow interface that its owner implements and installs;
// until then nothing is shown or granted.
#include <cstdint>
#include <string_view>

#include "engine/context.h"

namespace meta {

// The older pop-up boards (PopUiManager).
class PopUiManager {
 public:
  enum class EN_PopType : std::int32_t { e_Item = 8, e_ABigGold = 13, e_CustomDialog = 23 };
  virtual ~PopUiManager() = default;
  // Opens the present board of a type with a dialog text.
  virtual void ShowPresentPopUI(EN_PopType type, std::string_view dialog) = 0;
};

// The energy store (EnergyMgr).
class EnergyMgr {
 public:
  virtual ~EnergyMgr() = default;
  virtual void AddEnergy(std::int32_t amount) = 0;
  virtual void SaveEnergyTask() = 0;
};

// The services installed in the current context; not owned. Main thread only.
struct Services {
  static Services& Instance() { return engine::Slot<Services>(); }

  PopUiManager* popUi = nullptr;  // none: boards are not shown
  EnergyMgr* energy = nullptr;    // none: energy is not granted
};

}  // namespace meta
