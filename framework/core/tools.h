#pragma once
// Number-to-text formats of the equipment screens.
#include <string>

namespace engine {
class Object;
}

class Tools {
 public:
  // v (taken to 7 significant digits) times 100 in decimal, without
  // trailing zeros after the decimal point and without a trailing point,
  // then "%":
  // 0.25 -> "25%", 0.125 -> "12.5%", 1 -> "100%", 0.05 + 0.01 -> "6%".
  static std::string getPercentToFloat(double v);
  // a + b (each taken to 7 significant digits) written the same way,
  // without "%": 0.1 + 0.05 -> "0.15", 7 + 3 -> "10".
  static std::string GetTwoValueAdd(double a, double b);
  // 0 when v is -1, else v.
  static float getEffectiveValue(float v);
  // Scales the background uniformly by max(screen height / 720,
  // screen width / 1280); nothing without a background.
  static void setFitBGScale(engine::Object* background);

  // v with up to `digits` significant digits in plain decimal notation
  // (never an exponent), fractional zeros and a trailing point removed.
  static std::string FormatDecimal(double v, int digits = 7);
};
