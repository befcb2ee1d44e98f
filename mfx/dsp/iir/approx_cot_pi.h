#pragma once

#include "mfx/dsp/fast_math.h"

namespace mfx::dsp::iir
{

/** Fast cot (pi x) for x = f / fs in (0, 0.5): the bilinear warping factor without a tangent or
    a division. Within about 1 % of the exact value for x up to 0.4; the unrefined reciprocal
    estimate adds up to about 4e-4 relative error. */
inline float approx_cot_pi (float x) noexcept
{
    // 1/pi, pi/3 and a fitted cubic term of the Laurent series of cot (pi x).
    const float x2 = x * x;
    return (0.31830987f - x2 * (1.0471976f + 0.86128545f * x2)) * rcp_est (x);
}

/** The same polynomial in double precision with an exact division, for the designs made in
    double (BiquadDouble): there the corner must not carry the estimate's error, nor depend on
    the processor's estimate instruction. */
inline double approx_cot_pi_dbl (double x) noexcept
{
    const double x2 = x * x;
    return (0.31830987 - x2 * (1.0471976 + 0.86128545 * x2)) / x;
}

} // namespace mfx::dsp::iir
