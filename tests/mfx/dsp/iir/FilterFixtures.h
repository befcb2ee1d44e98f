#pragma once

#include "mfx/dsp/iir/BilinearXform.h"
#include "mfx/dsp/iir/Biquad.h"

#include <cmath>
#include <random>
#include <vector>

namespace mfx_test
{

inline std::vector<float> make_noise (size_t n, unsigned seed)
{
    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v (n);
    for (auto& x : v)
    {
        x = dist (gen);
    }
    return v;
}

/** A stable, clearly non-trivial biquad: a resonant low-pass or a peak, picked by index. */
inline mfx::dsp::iir::Biquad make_test_biquad (int index)
{
    const float f0 = 300.0f + 1700.0f * float (index % 7);
    const float k = 1.0f / std::tan (3.14159265f * f0 / 44100.0f);
    float s_b[3] = {1.0f, 0.0f, 0.0f};
    float s_a[3] = {1.0f, 0.3f + 0.2f * float (index % 3), 1.0f};
    if (index % 2 == 1)
    {
        s_b[1] = 2.0f; // peak
    }
    mfx::dsp::iir::Biquad biq;
    mfx::dsp::iir::BilinearXform::xform_2nd_order (biq.b, biq.a, s_b, s_a, k);
    return biq;
}

/** Copies a scalar section's coefficients into one lane of a four-lane cell. */
template <class Cell> void set_lane (Cell& cell, int lane, const mfx::dsp::iir::Biquad& biq)
{
    cell.b0[lane] = biq.b[0];
    cell.b1[lane] = biq.b[1];
    cell.b2[lane] = biq.b[2];
    cell.a1[lane] = biq.a[1];
    cell.a2[lane] = biq.a[2];
}

} // namespace mfx_test
