// A small pseudo-random generator with a fixed sequence for each seed, for
// tests that put inputs together at random and must meet the same ones on
// every run.
#pragma once

#include <cstddef>
#include <cstdint>

class FixedRandom {
 public:
  explicit FixedRandom(uint64_t seed) : state_(seed * 2 + 1) {}
  // A number from 0 to n - 1.
  uint32_t Below(uint32_t n) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<uint32_t>((state_ >> 33) % n);
  }
  bool Chance(uint32_t percent) { return Below(100) < percent; }
  template <class T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(N)];
  }

 private:
  uint64_t state_;
};
