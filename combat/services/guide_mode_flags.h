#pragma once
// The three one-time tutorial flags that the weapon, equipment and reward code
// set: a lesson learnt outside the tutorial. The tutorial (battle::GuideManager)
// reads them, with two more kinds of its own.
#include <cstdint>

class GuideModeFlags {
 public:
  // Kinds 1, 2, 3 store 1 under "weaponUpgrade", "equipUpgrade", "shopBuy" while
  // that stored int is still 0; any other kind does nothing.
  static void SetGuideModeStatus(std::int32_t kind);
  // Kinds 1 to 3: whether that flag is 1; other kinds false.
  static bool GetGuideModeStatus(std::int32_t kind);
};
