#pragma once

// What the built-in effect benchmarks share: the rate, the slice and the noise they cycle.

#include "BenchNoise.h"

#include <array>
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
    return benchnoise::noise (nbrFrames, seed);
}
} // namespace builtinfxbench
