#include "framework/core/tools.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "engine/device.h"
#include "engine/object.h"

std::string Tools::FormatDecimal(double v, int digits) {
  if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;
  // Scientific form gives exactly `digits` correctly rounded digits:
  // "-d.dddddde+XX".
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  bool negative = false;
  if (!sci.empty() && sci.front() == '-') {
    negative = true;
    sci.remove_prefix(1);
  }
  const size_t e_pos = sci.find('e');
  std::string mantissa;
  for (char c : sci.substr(0, e_pos))
    if (c != '.') mantissa += c;
  const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());

  // Place the decimal point: the first mantissa digit has weight 10^exponent.
  std::string int_part;
  std::string frac_part;
  const int n = static_cast<int>(mantissa.size());
  if (exponent >= 0) {
    if (exponent + 1 >= n) {
      int_part = mantissa + std::string(static_cast<size_t>(exponent + 1 - n), '0');
    } else {
      int_part = mantissa.substr(0, static_cast<size_t>(exponent + 1));
      frac_part = mantissa.substr(static_cast<size_t>(exponent + 1));
    }
  } else {
    int_part = "0";
    frac_part = std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  }
  // Only zeros after the decimal point go; whole numbers keep theirs.
  while (!frac_part.empty() && frac_part.back() == '0') frac_part.pop_back();

  std::string out;
  const bool zero = int_part.find_first_not_of('0') == std::string::npos && frac_part.empty();
  if (negative && !zero) out += '-';
  out += int_part;
  if (!frac_part.empty()) {
    out += '.';
    out += frac_part;
  }
  return out;
}

namespace {

// A value as a 7-digit decimal, the precision of the game's float values.
double Round7(double v) {
  if (!std::isfinite(v)) return v;
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 6);
  double out = v;
  std::from_chars(buf, res.ptr, out);
  return out;
}

// Results of sums and products of 7-digit values, printed without binary noise.
constexpr int kResultDigits = 15;

}  // namespace

std::string Tools::getPercentToFloat(double v) {
  return FormatDecimal(Round7(v) * 100.0, kResultDigits) + "%";
}

std::string Tools::GetTwoValueAdd(double a, double b) {
  return FormatDecimal(Round7(a) + Round7(b), kResultDigits);
}

float Tools::getEffectiveValue(float v) { return v == -1.0f ? 0.0f : v; }

void Tools::setFitBGScale(engine::Object* background) {
  if (!background) return;
  const float scale = std::max(static_cast<float>(engine::Device::screenHeight()) / 720.0f,
                               static_cast<float>(engine::Device::screenWidth()) / 1280.0f);
  background->transform().SetLocalScale({scale, scale, scale});
}
