#pragma once
// Seeded random numbers that repeat exactly for a seed on every platform and
// standard library: std::mt19937 (its output is fixed by the C++ standard) with our
// own mapping to ranges, since std::uniform_*_distribution differ between libraries.
#include <cstdint>
#include <random>

namespace engine {

// Number of equal steps a float draw is made of: [0, kFloatSteps] maps onto [min, max].
inline constexpr std::uint32_t kFloatSteps = 1u << 24;

// Maps step (0..kFloatSteps) linearly onto [min, max] with min <= max: 0 gives min
// and kFloatSteps gives max exactly; the result never leaves [min, max]. With an
// infinite bound the lower half of the steps gives min and the upper half max.
float StepToRange(std::uint32_t step, float min, float max);

// One independent stream. The static Random below wraps one of these.
class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint32_t seed = 0) : engine_(seed) {}

  void Seed(std::uint32_t seed) { engine_.seed(seed); }
  std::uint32_t NextU32() { return static_cast<std::uint32_t>(engine_()); }
  // Uniform in [0, span) without bias; 0 if span is 0.
  std::uint32_t Below(std::uint32_t span);

  // [min, max): max is never returned; min if max <= min.
  int Range(int min, int max);
  // [min, max]: both ends can come up; swapped bounds are put in order. NaN bounds give min.
  float Range(float min, float max);
  // [0, 1) in steps of 2^-24.
  float Value();

 private:
  std::mt19937 engine_;
};

// The game's shared stream, seeded with 0 until InitState. Main thread only.
class Random {
 public:
  static void InitState(int seed);
  static int Range(int min, int max);
  static float Range(float min, float max);
  static float Value();
  static RandomGenerator& Generator();
};

}  // namespace engine
