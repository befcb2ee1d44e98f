#include "../EffectRig.h"
#include "mfx/pi/trem1/Tremolo.h"
#include "mfx/pi/trem1/gain_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tremolo_test
{
namespace
{

using mfx::pi::trem1::gain_curve;
using mfx::pi::trem1::Tremolo;
using mfx::pi::trem1::TremoloDesc;
using mfx_test::EffectRig;
using mfx_test::Signal;

// The reciprocal of the gain saturation is the hardware estimate (relative error up to
// 1.5 x 2^-12) after one Newton step: its error squares to about 1.4e-7, and the step's own
// roundings add two ulps (2.4e-7). The knee's products round to a few more ulps: 1e-6
// relative covers the curve.
constexpr float curve_tol = 1e-6f;

// Full-saturation gain of the square wave: (1 - (1 - min (g, 1))^2) / g.
float top_gain (float g)
{
    const float v = 1 - std::min (g, 1.0f);
    return (1 - v * v) / g;
}

TEST (TremoloGainCurve, AmountZeroGivesTheConstantKnee)
{
    for (float m : {-1.0f, -0.3f, 0.0f, 1.0f})
        EXPECT_NEAR (gain_curve (m, 0, 0.4f, 0.75f), 0.8125f, 0.8125f * curve_tol) << m;
    EXPECT_NEAR (gain_curve (0.5f, 0, 0, 0.2f), (1 - 0.9f * 0.9f) / 0.2f, curve_tol);
}

TEST (TremoloGainCurve, SaturationZeroIsPracticallyLinear)
{
    struct Case
    {
        float m, a, b;
    };
    for (const Case c : {Case{1, 1, 0}, Case{-1, 1, 0}, Case{0.5f, 2, 0.1f}, Case{-0.8f, 3, 0},
                         Case{0.2f, 10, 1}, Case{-1, 0.5f, -1}})
    {
        const float u = std::max (1 + c.a * (c.m + c.b), 0.0f);
        // Saturation 0 is taken as 1e-4: the knee takes 2.5e-5 u^2 off u. In float,
        // 1 - (1 - 5e-5 u)^2 loses the few ulps of 1 (1.8e-7 at most) that the division by
        // 1e-4 turns into 1.8e-3.
        EXPECT_NEAR (gain_curve (c.m, c.a, c.b, 0), u, 2e-3 + 2.5e-5 * u * u) << c.m << " " << c.a;
    }
}

TEST (TremoloGainCurve, NeverAboveTheInverseSaturation)
{
    for (float g : {0.05f, 0.3f, 0.75f, 1.0f})
        for (float m = -1; m <= 1; m += 0.125f)
            EXPECT_LE (gain_curve (m, 10, 1, g), (1 / g) * (1 + curve_tol));
}

TEST (TremoloWaveform, ShapesOfThePhase)
{
    using W = TremoloDesc;
    struct Case
    {
        int wf;
        float x, y;
    };
    // The parabolic sine is exact at its peaks and zeros; the rest are piecewise linear.
    for (const Case c : {Case{W::Waveform_SINE, 0.25f, 1}, Case{W::Waveform_SINE, -0.25f, -1},
                         Case{W::Waveform_SINE, 0, 0}, Case{W::Waveform_SQUARE, 0, 1},
                         Case{W::Waveform_SQUARE, -0.01f, -1}, Case{W::Waveform_TRIANGLE, 0.25f, 1},
                         Case{W::Waveform_TRIANGLE, -0.25f, -1}, Case{W::Waveform_TRIANGLE, 0, 0},
                         Case{W::Waveform_TRIANGLE, -0.5f, 0}, Case{W::Waveform_SAW_UP, -0.5f, -1},
                         Case{W::Waveform_SAW_DOWN, 0.25f, -0.5f}, Case{5, 0.25f, 0}})
        EXPECT_FLOAT_EQ (Tremolo::compute_waveform (c.wf, c.x), c.y) << c.wf << " " << c.x;
    // Within 0.2 % of a sine.
    for (float x = -0.5f; x < 0.5f; x += 1 / 64.0f)
        EXPECT_NEAR (Tremolo::compute_waveform (W::Waveform_SINE, x), std::sin (6.2831853 * x),
                     2e-3);
}

Signal dc (int len, float v = 1)
{
    return Signal (std::size_t (len), v);
}

TEST (Tremolo, AmountZeroGivesTheConstantGain)
{
    EffectRig<Tremolo> rig;
    rig.reset (48000);
    rig.queue_param_nat (TremoloDesc::Param_AMOUNT, 0);
    const auto out = rig.process ({dc (4800), dc (4800, -0.5f)}, 4800);
    // The first block ramps from the values the effect was built with.
    for (std::size_t i = 64; i < 4800; ++i)
    {
        ASSERT_NEAR (out[0][i], 0.8125f, 0.8125f * curve_tol) << i;
        ASSERT_NEAR (out[1][i], -0.40625f, 0.40625f * curve_tol) << i;
    }
    EXPECT_EQ (rig.alloc_count, 0);
}

class TremoloSquare : public testing::TestWithParam<float>
{
};

TEST_P (TremoloSquare, SwitchesBetweenFullGainAndSilenceOverOneBlock)
{
    const float sat = GetParam();
    const float top = (sat == 0) ? 2.0f : top_gain (sat);
    EffectRig<Tremolo> rig;
    rig.reset (48000);
    rig.queue_param_nat (TremoloDesc::Param_WAVEFORM, TremoloDesc::Waveform_SQUARE);
    rig.queue_param_nat (TremoloDesc::Param_SPEED, 50);
    rig.queue_param_nat (TremoloDesc::Param_AMOUNT, 1);
    rig.queue_param_nat (TremoloDesc::Param_BIAS, 0);
    rig.queue_param_nat (TremoloDesc::Param_GAIN_SAT, sat);
    const int len = 64 * 300;
    const auto out = rig.process ({dc (len)}, len);

    // The top gain through the curve (1e-6, or 2e-3 for saturation 0, see above), then up to
    // 64 steps of the ramp kernel, each rounding by an ulp of the gain (2.4e-7): 2e-5.
    const float tol = ((sat == 0) ? 2e-3f : 1e-6f * top) + 2e-5f;
    int falls = 0;
    int rises = 0;
    for (int b = 1; b < 300; ++b)
    {
        const float* x = out[0].data() + b * 64;
        const float beg = (x[0] > top / 2) ? top : 0;
        ASSERT_NEAR (x[0], beg, tol) << b;
        // End of the ramp: one step past the last sample.
        const float end = (x[0] + (x[63] - x[0]) * 64 / 63 > top / 2) ? top : 0;
        for (int i = 0; i < 64; ++i)
            ASSERT_NEAR (x[i], beg + (end - beg) * float (i) / 64, tol) << b << " " << i;
        falls += (beg > end);
        rises += (beg < end);
    }
    // 299 blocks of 64 at 48 kHz: about 20 periods of 50 Hz.
    EXPECT_NEAR (falls, 20, 1);
    EXPECT_NEAR (rises, 20, 1);
}

INSTANTIATE_TEST_SUITE_P (Saturation, TremoloSquare, testing::Values (0.75f, 0.3f, 1.0f, 0.0f));

TEST (Tremolo, PhaseReachingExactlyOneHalfWrapsToMinusOneHalf)
{
    // 10 Hz (exactly, on the linear part of the speed map) at 10240 Hz: 1/1024 cycle per
    // sample, exactly 1/16 per block.
    EffectRig<Tremolo> rig;
    rig.reset (10240);
    rig.queue_param (TremoloDesc::Param_SPEED, 0.75f);
    rig.run_block (64);
    ASSERT_EQ (rig.fx->get_phase_inc(), 1.0 / 1024);
    for (int b = 1; b < 7; ++b)
        rig.run_block (64);
    EXPECT_EQ (rig.fx->get_phase(), 0.4375);
    rig.run_block (64);
    EXPECT_EQ (rig.fx->get_phase(), -0.5);
}

TEST (Tremolo, ModulationRateIsTheSpeed)
{
    EffectRig<Tremolo> rig;
    rig.reset (48000);
    rig.queue_param (TremoloDesc::Param_SPEED, 0.5f); // 7 Hz exactly
    rig.queue_param_nat (TremoloDesc::Param_WAVEFORM, TremoloDesc::Waveform_SAW_UP);
    rig.queue_param_nat (TremoloDesc::Param_AMOUNT, 1);
    const int len = 48000 * 10;
    const auto out = rig.process ({dc (len)}, len);
    EXPECT_DOUBLE_EQ (rig.fx->get_phase_inc(), 7.0 / 48000);
    // The rising saw's gain climbs through each period and drops once, at the wrap.
    int drops = 0;
    for (std::size_t b = 64; b < std::size_t (len); b += 64)
        drops += (out[0][b] < out[0][b - 64]);
    EXPECT_NEAR (drops, 70, 1);
}

TEST (Tremolo, ChannelsShareOneGain)
{
    const Signal l = mfx_test::make_noise (3000, 3);
    const Signal r = mfx_test::make_noise (3000, 4);
    EffectRig<Tremolo> stereo;
    stereo.reset (44100);
    const auto out = stereo.process ({l, r}, 3000, 37);
    EffectRig<Tremolo> mono_in (1, 2);
    mono_in.reset (44100);
    const auto out_m = mono_in.process ({l}, 3000, 37);
    EffectRig<Tremolo> mono (1, 1);
    mono.reset (44100);
    const auto out_1 = mono.process ({l}, 3000, 37);

    // Same gain ramp on both channels: each output sample is its input times that gain.
    EXPECT_EQ (out_m[0], out[0]);
    EXPECT_EQ (out_m[1], out[0]);
    EXPECT_EQ (out_1[0], out[0]);
    bool modulated = false;
    for (std::size_t i = 0; i < 3000; ++i)
    {
        if (std::abs (l[i]) > 0.1f && std::abs (r[i]) > 0.1f)
            ASSERT_NEAR (out[0][i] / l[i], out[1][i] / r[i], 1e-5f) << i;
        modulated = modulated || std::abs (out[0][i] - l[i]) > 0.01f;
    }
    EXPECT_TRUE (modulated);
    EXPECT_EQ (stereo.alloc_count + mono_in.alloc_count + mono.alloc_count, 0);
}

TEST (Tremolo, ExtremesStayFiniteAndEmptyBlocksRenderNothing)
{
    EffectRig<Tremolo> rig;
    rig.reset (96000);
    rig.queue_param_nat (TremoloDesc::Param_AMOUNT, 10);
    rig.queue_param_nat (TremoloDesc::Param_BIAS, 1);
    rig.queue_param_nat (TremoloDesc::Param_GAIN_SAT, 0);
    rig.run_block (0);
    const auto out =
        rig.process ({mfx_test::make_noise (9600, 5), mfx_test::make_noise (9600, 6)}, 9600, 13);
    for (const auto& o : out)
        for (float v : o)
            ASSERT_TRUE (std::isfinite (v) && std::abs (v) <= 21);
    EXPECT_EQ (rig.alloc_count, 0);
}

} // namespace
} // namespace tremolo_test
