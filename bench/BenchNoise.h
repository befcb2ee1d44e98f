#pragma once

// The input most benchmarks cycle through their effects.

#include <cstddef>
#include <random>
#include <vector>

namespace benchnoise
{
/** `n` samples of uniform noise in [-0.5, 0.5) from a Mersenne twister seeded with `seed`. */
inline std::vector<float> noise (std::size_t n, unsigned seed)
{
    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    std::vector<float> v (n);
    for (auto& x : v)
        x = dist (gen);
    return v;
}
} // namespace benchnoise
