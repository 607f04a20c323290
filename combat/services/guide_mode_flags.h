#pragma once
// The part of the older tutorial manager that the weapon and reward code report
// to: the three one-time tutorial flags. The tutorial itself belongs to the
// battle layer, which extends this class.
#include <cstdint>

class GuideManager {
 public:
  // Kinds 1, 2, 3 store 1 under "weaponUpgrade", "equipUpgrade", "shopBuy" while
  // that stored int is still 0; any other kind does nothing.
  static void SetGuideModeStatus(std::int32_t kind);
  // Kinds 1 to 3: whether that flag is 1; other kinds false.
  static bool GetGuideModeStatus(std::int32_t kind);
};
