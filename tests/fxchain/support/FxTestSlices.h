#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

/** The 64-sample slices the built-in effect tests feed their effects and knobs with. */
namespace FxTestSlices
{
using Slice = std::array<float, 64>;

/** A knob or signal that holds `v` for the whole slice. */
inline Slice constant (float v)
{
    Slice s{};
    s.fill (v);
    return s;
}

/** 0.7 sin (w n) for n = phase + 1 .. phase + 64: `phase` continues a sine across slices. */
inline Slice sine (float w, int phase = 0)
{
    Slice s{};
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.7f * std::sin (w * static_cast<float> (static_cast<int> (i) + phase + 1));
    return s;
}

/** xorshift32 noise in [-0.8, 0.8), starting from `state`. */
inline Slice noiseFrom (uint32_t state)
{
    Slice s{};
    uint32_t x = state;
    for (auto& v : s)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = static_cast<float> (x) / 4294967296.0f * 1.6f - 0.8f;
    }
    return s;
}

/** A stereo test signal that runs on from slice to slice: 0.5 sin (0.031 t) on the left,
    0.5 cos (0.023 t) on the right. */
struct Signal
{
    int t = 0;
    void fill (Slice& left, Slice& right)
    {
        for (size_t i = 0; i < 64; ++i, ++t)
        {
            left[i] = 0.5f * std::sin (0.031f * float (t));
            right[i] = 0.5f * std::cos (0.023f * float (t));
        }
    }
};
} // namespace FxTestSlices
