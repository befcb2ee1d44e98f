#pragma once

// What the built-in effect benchmarks share: the rate, the slice and the noise they cycle.

#include <array>
#include <random>
#include <vector>

namespace builtinfxbench
{
constexpr double fs = 48000.0;
constexpr int block = 64;
constexpr int nbrFrames = 48000; // one second of input, cycled

using Run = std::array<float, block>;

/** One second of uniform noise in [-0.5, 0.5) from a Mersenne twister seeded with `seed`. */
inline std::vector<float> noise (unsigned seed)
{
    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    std::vector<float> v (nbrFrames);
    for (auto& x : v)
        x = dist (gen);
    return v;
}
} // namespace builtinfxbench
