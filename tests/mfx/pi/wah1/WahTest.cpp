#include "../BiquadResponse.h"
#include "../EffectRig.h"

#include "mfx/pi/wah1/Wah.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wah_test
{
namespace
{

using mfx::pi::wah1::Wah;
using mfx::pi::wah1::WahDesc;
using mfx_test::EffectRig;

TEST (Wah, PassesThroughUntilTheFirstBlock)
{
    EffectRig<Wah> rig;
    EXPECT_EQ (rig.reset (44100), 0);
    EXPECT_EQ (rig.fx->use_section (0).b[0], 1.0f);
    EXPECT_EQ (rig.fx->use_section (1).b[1], 0.0f);
    EXPECT_EQ (rig.fx->use_section (0).a[1], 0.0f);
    rig.run_block (64);
    EXPECT_NE (rig.fx->use_section (0).b[0], 1.0f);
    EXPECT_EQ (rig.fx->use_section (1).b[0], rig.fx->use_section (0).b[0]);
}

TEST (Wah, DefaultsPeakNear679HzAtTheProtoypeGain)
{
    const double fs = 44100;
    EffectRig<Wah> rig;
    rig.reset (fs);
    rig.run_block (64);
    EXPECT_NEAR (rig.fx->get_freq(), 678.8, 0.1);
    EXPECT_FLOAT_EQ (rig.fx->get_sel(), 5.0f);

    // |H| at resonance = sqrt (B1^2 + B2^2) / A1 from the prototype, in double.
    const double f0 = rig.fx->get_freq();
    const double r = f0 / 5000;
    const double a = (f0 - 70) / f0;
    const double expected = std::hypot (1.5 * f0 / 1000, r / 2) / (a * a * r);
    EXPECT_NEAR (expected, 9.34, 0.01);

    // Scan the coefficients' response in 1 Hz steps.
    double best_f = 0;
    double best_g = 0;
    for (double f = 500; f <= 900; f += 1)
    {
        const double g = std::abs (mfx_test::biquad_response (rig.fx->use_section (0), f, fs));
        if (g > best_g)
        {
            best_g = g;
            best_f = f;
        }
    }
    // The fast reciprocal (about 12 bits) moves the bilinear frequency scale by up to about
    // 1e-3 (under 1 Hz here); the B2 term moves the maximum off f0 by well under 1 %.
    EXPECT_NEAR (best_f, 679, 7);
    // The peak is flat: a 1e-3 shift of the scale changes its height by far less than 1 %.
    EXPECT_NEAR (best_g, expected, expected * 0.01);

    // The same, measured with a sine through the effect (whole periods in the window, 0.2 s
    // settling against a decay time of about 4 ms).
    const int len = 4410;
    const double f = mfx_test::snap_to_bin (679, fs, len);
    const auto in = mfx_test::make_sine (f, fs, 8820, 0.05);
    const auto out = rig.process ({in, in}, 8820);
    const auto h = mfx_test::measure_response (in, out[0], len, f, fs);
    EXPECT_NEAR (std::abs (h), expected, expected * 0.01);
    EXPECT_EQ (rig.alloc_count, 0);
}

TEST (Wah, ClearKeepsTheCoefficients)
{
    EffectRig<Wah> rig;
    rig.reset (48000);
    rig.queue_param (WahDesc::Param_FREQ, 0.3f);
    rig.process ({mfx_test::make_noise (640, 3), mfx_test::make_noise (640, 4)}, 640);
    const auto before = rig.fx->use_section (0);
    rig.queue_clear();
    const auto out = rig.process ({}, 64);
    const auto& after = rig.fx->use_section (0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (after.b[i], before.b[i]);
    EXPECT_EQ (after.a[1], before.a[1]);
    EXPECT_EQ (after.a[2], before.a[2]);
    // Histories zeroed: silence in, silence out at once.
    for (float x : out[0])
        ASSERT_EQ (x, 0.0f);
    for (float x : out[1])
        ASSERT_EQ (x, 0.0f);
}

TEST (Wah, MovingFrequencyStaysFiniteAndAllocatesNothing)
{
    EffectRig<Wah> rig;
    rig.reset (96000);
    const auto noise = mfx_test::make_noise (64, 5);
    for (int b = 0; b < 400; ++b)
    {
        rig.queue_param (WahDesc::Param_FREQ, float (0.5 + 0.5 * std::sin (b * 0.05)));
        rig.queue_param (WahDesc::Param_Q, float (b % 2));
        const auto out = rig.process ({noise, noise}, 64);
        for (float x : out[0])
            ASSERT_TRUE (std::isfinite (x));
    }
    EXPECT_EQ (rig.alloc_count, 0);
}

} // namespace
} // namespace wah_test
