#include "mfx/dsp/fast_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fast_math_test
{
namespace
{

using mfx::dsp::fast_exp2;
using mfx::dsp::fast_log2;

TEST (FastMath, Log2AndExp2AreExactAtPowersOfTwo)
{
    for (int n = -126; n <= 127; ++n)
    {
        const float p = std::ldexp (1.0f, n);
        // With the constants rounded to float, q (1) comes out an ulp or so under 1; the sum with
        // the exponent rounds once more, half an ulp of n.
        EXPECT_NEAR (fast_log2 (p), float (n), 1.2e-7 + 6e-8 * std::abs (n)) << n;
        EXPECT_EQ (fast_exp2 (float (n)), p) << n;
    }
}

TEST (FastMath, Log2AndExp2StayNearTheExactFunctions)
{
    // On [1, 2] the quadratic q (m) = (2 - m / 3) m - 2 / 3 departs from log2 (m) + 1 by at
    // most 0.0097, and 1 + f (2 / 3 + f / 3) from 2^f by at most 0.0035 relative (both found
    // by sampling the intervals finely). Float rounding adds a few 1e-7 on top.
    for (float x : {1e-6f, 0.003f, 0.7f, 1.45f, 20.0f, 350.0f, 1000.0f, 2000.0f, 20480.0f, 3e9f})
    {
        EXPECT_NEAR (fast_log2 (x), std::log2 (x), 0.0098) << x;
    }
    for (float w : {-20.3f, -3.45f, -0.55f, 0.55f, 1.5f, 7.99f, 30.25f})
    {
        EXPECT_NEAR (fast_exp2 (w) / std::exp2 (w), 1.0, 0.0036) << w;
    }
}

TEST (FastMath, Exp2FollowsTheFloorOfNegativeArguments)
{
    // n = floor (w), not w truncated towards zero: 2^-0.5 uses n = -1, f = 0.5.
    const float q = 1.0f + 0.5f * (0.6666667f + 0.5f * 0.33333334f);
    EXPECT_EQ (fast_exp2 (-0.5f), 0.5f * q);
    EXPECT_EQ (fast_exp2 (-1.5f), 0.25f * q);
    EXPECT_EQ (fast_exp2 (0.5f), q);
}

TEST (FastMath, Exp2OutsideTheNormalRange)
{
    EXPECT_EQ (fast_exp2 (-200.0f), 0.0f);
    EXPECT_TRUE (std::isinf (fast_exp2 (200.0f)));
    EXPECT_TRUE (std::isnan (fast_exp2 (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_GT (fast_exp2 (-130.0f), 0.0f);
}

} // namespace
} // namespace fast_math_test
