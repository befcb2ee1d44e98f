#include "mfx/dsp/arg_scales.h"

#include <gtest/gtest.h>

namespace arg_scales_test
{
namespace
{

TEST (ArgScales, ComputedAtLoad)
{
    // Single-precision logf and expf are within 1 ulp on the platforms we build for: ln 500000
    // (ulp 9.5e-7) within 1e-6; the quotient by ln 600 and the exponential compound that to a
    // few ulps of 7.78 (ulp 4.8e-7), 4e-6 with room; ln (1/18) within one ulp (2.4e-7).
    EXPECT_NEAR (mfx::dsp::ln_500000, 13.122363f, 2e-6f);
    EXPECT_NEAR (mfx::dsp::rat_arg_scale, 5.0601382f, 4e-6f);
    EXPECT_NEAR (mfx::dsp::poly_arg_scale, -2.8903718f, 5e-7f);
}

} // namespace
} // namespace arg_scales_test
