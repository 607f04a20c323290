#pragma once
// The lucky-bag counter: the bags the battles dropped, kept in the current
// context and stored with the profile (SaveManager::saveLuckBag, loadLuckBag).
#include <cstdint>

class LuckBagManager {
 public:
  static void AddNumber(int n);
  static void setNumber(int n);
  static int getNumber();

  std::int32_t m_number = 0;
};
