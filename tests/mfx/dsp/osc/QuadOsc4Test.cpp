#include "mfx/dsp/osc/QuadOsc4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quad_osc4_test
{
namespace
{

TEST (QuadOsc4, LanesHoldConsecutiveSamplesAndStepByFour)
{
    mfx::dsp::osc::QuadOsc4 osc;
    EXPECT_EQ (osc.cos[2], 1.0f);
    EXPECT_EQ (osc.sin[3], 0.0f);

    for (double w : {0.001, 0.05, 0.3})
    {
        osc.reset();
        osc.set_step (w);
        EXPECT_FLOAT_EQ (osc.step_t[1], float (std::tan (2 * w)));
        EXPECT_NEAR (osc.step_s[3], std::sin (4 * w), 1e-7);

        // The shears are exact rotations; float rounding of a few operations per step, so
        // within 1e-6 after one step and 1e-5 after a hundred vector steps.
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR (osc.cos[k], std::cos (k * w), 1e-6) << w << " lane " << k;
            EXPECT_NEAR (osc.sin[k], std::sin (k * w), 1e-6) << w << " lane " << k;
        }
        for (int n = 1; n <= 100; ++n)
        {
            for (int k = 0; k < 4; ++k)
            {
                float u = osc.cos[k];
                float v = osc.sin[k];
                u -= osc.step_t[k] * v;
                v += osc.step_s[k] * u;
                u -= osc.step_t[k] * v;
                osc.cos[k] = u;
                osc.sin[k] = v;
            }
        }
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR (osc.cos[k], std::cos ((400 + k) * w), 1e-5) << w << " lane " << k;
            EXPECT_NEAR (osc.sin[k], std::sin ((400 + k) * w), 1e-5) << w << " lane " << k;
        }
    }
}

} // namespace
} // namespace quad_osc4_test
