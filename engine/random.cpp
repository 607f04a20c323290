/*
 * Turns raw 32-bit draws into integer and float ranges using its own arithmetic. Both Range
 * methods go through Below, the float one then through StepToRange, and the static Random forwards
 * to one shared generator. Each draw advances that stream, so adding, removing or reordering calls
 * changes the later results for a seed.
 */
#include "engine/random.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/context.h"

namespace engine {

float StepToRange(std::uint32_t step, float min, float max) {
  if (step == 0) return min;
  if (step >= kFloatSteps) return max;
  if (!std::isfinite(min) || !std::isfinite(max)) return step < kFloatSteps / 2 ? min : max;
  // In double so that max - min cannot overflow for bounds near +-FLT_MAX.
  const double t = static_cast<double>(step) / static_cast<double>(kFloatSteps);
  const double v = static_cast<double>(min) + (static_cast<double>(max) - min) * t;
  // Rounding back to float could land just outside the bounds, so the result is clamped.
  return std::clamp(static_cast<float>(v), min, max);
}

std::uint32_t RandomGenerator::Below(std::uint32_t span) {
  if (span == 0) return 0;
  // Multiply-shift with rejection of the few low products that would bias the result.
  std::uint64_t m = std::uint64_t{NextU32()} * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span. For span 3 it is 1, so only low = 0 is redrawn, leaving 2^32 - 1
    // draws, which divide evenly by 3.
    const std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = std::uint64_t{NextU32()} * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<std::uint32_t>(m >> 32);
}

int RandomGenerator::Range(int min, int max) {
  if (max <= min) return min;
  // Taken in 64 bits because max - min can overflow an int; the span itself always fits 32 bits.
  const auto span = static_cast<std::uint32_t>(std::int64_t{max} - std::int64_t{min});
  return static_cast<int>(std::int64_t{min} + Below(span));
}

float RandomGenerator::Range(float min, float max) {
  if (std::isnan(min) || std::isnan(max)) return min;
  if (max < min) std::swap(min, max);
  // The + 1 makes step kFloatSteps reachable, and with it max itself.
  return StepToRange(Below(kFloatSteps + 1), min, max);
}

float RandomGenerator::Value() {
  // The 24 bits kept fit a float exactly, so the largest result stays below 1.
  return static_cast<float>(NextU32() >> 8) / static_cast<float>(kFloatSteps);
}

namespace {
struct SharedStream {
  RandomGenerator generator{0};
};
}  // namespace

RandomGenerator& Random::Generator() { return Slot<SharedStream>().generator; }

void Random::InitState(int seed) { Generator().Seed(static_cast<std::uint32_t>(seed)); }
int Random::Range(int min, int max) { return Generator().Range(min, max); }
float Random::Range(float min, float max) { return Generator().Range(min, max); }
float Random::Value() { return Generator().Value(); }

}  // namespace engine
