#pragma once
// The engine's one seeded random generator, so tests and replays draw the same numbers.

#include <cstdint>
#include <random>

namespace sky {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }

  // Integer in [minInclusive, maxExclusive); returns minInclusive for an empty range.
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
  }
  // Float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(engine_);
  }
  float Value() { return Range(0.f, 1.f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace sky
