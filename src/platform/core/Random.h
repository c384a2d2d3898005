#pragma once
#include <cstdint>
#include <random>

namespace rb {

// The one random generator of the game. Distributions are computed here rather than with the
// standard library's, whose results differ between library implementations, so a seed replays the
// same match everywhere.
class Random {
  public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed) {
        seed_ = seed;
        gen_.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
    }
    uint64_t seed() const { return seed_; }
    uint32_t Next() { return gen_(); }
    // Whole number in [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        uint32_t span = static_cast<uint32_t>(maxExclusive - minInclusive);
        uint32_t limit = UINT32_MAX - UINT32_MAX % span;
        uint32_t v;
        do v = gen_();
        while (v >= limit);
        return minInclusive + static_cast<int>(v % span);
    }
    // Float in [min, max].
    float Range(float min, float max) { return min + (max - min) * Value(); }
    // Float in [0, 1].
    float Value() { return static_cast<float>(gen_() >> 8) * (1.0f / 16777215.0f); }

  private:
    uint64_t seed_ = 1;
    std::mt19937 gen_;
};

}  // namespace rb
