#include "../EffectRig.h"

#include "mfx/PluginPoolHostMini.h"
#include "mfx/dsp/fast_math.h"
#include "mfx/pi/cpx/Compex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace compex_test
{
namespace
{

using mfx::pi::cpx::Compex;
using mfx::pi::cpx::CompexDesc;
using mfx_test::EffectRig;
using mfx_test::Signal;

TEST (Compex, ReportsNoLatency)
{
    EffectRig<Compex> rig;
    EXPECT_EQ (rig.reset (44100), 0);
    EXPECT_EQ (rig.reset (96000), 0);
}

TEST (Compex, DefaultsLeaveEveryLevelExactlyUnchanged)
{
    EffectRig<Compex> rig;
    rig.reset (48000);
    // Levels from far below the fade-out floor to well above full scale.
    Signal l;
    Signal r;
    std::mt19937 gen (3);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (int e = -30; e <= 4; e += 2)
        for (int i = 0; i < 500; ++i)
        {
            l.push_back (std::ldexp (dist (gen), e));
            r.push_back (std::ldexp (dist (gen), e));
        }
    const auto out = rig.process ({l, r}, int (l.size()));
    // Slopes 1 and makeup 0: the gain exponent is exactly 0, and 2^0 is exactly 1.
    EXPECT_EQ (out[0], l);
    EXPECT_EQ (out[1], r);
    EXPECT_EQ (rig.alloc_count, 0);
}

// Output of a steady DC input of amplitude amp on both channels, once the follower and the
// smoother have settled.
float steady_gain (EffectRig<Compex>& rig, float amp)
{
    const int len = 9600;
    const Signal x (len, amp);
    const auto out = rig.process ({x, x}, len);
    EXPECT_EQ (out[0].back(), out[1].back());
    return out[0].back() / amp;
}

TEST (Compex, StrongRatioAtFullScaleGivesMinus1875Octaves)
{
    EffectRig<Compex> rig;
    rig.reset (44100);
    rig.queue_param_nat (CompexDesc::Param_RATIO_HI, 0.0625);
    rig.queue_param_nat (CompexDesc::Param_THRESHOLD, -2);
    rig.queue_param_nat (CompexDesc::Param_KNEE_SHAPE, 0);
    rig.run_silence (64);
    EXPECT_EQ (rig.fx->get_makeup_eff(), 0.0f); // T + 4 >= 0
    // L = 0: d = 2, y = 0.125, g = -1.875.
    EXPECT_EQ (rig.fx->compute_gain (0), mfx::dsp::fast_exp2 (-1.875f));

    const float gain = steady_gain (rig, 1.0f);
    // The smoother's DC gain is 1 up to a few float roundings (1e-6): the exponent moves by
    // (1 - RH) x 1e-6 / 2, the gain by under 1e-6 relative; 1e-5 leaves room.
    EXPECT_NEAR (gain, mfx::dsp::fast_exp2 (-1.875f), 1e-5f);
    EXPECT_NEAR (20 * std::log10 (gain), -11.3, 0.05);
}

// The slowest times put the level smoother's corner at 10 Hz; at 176.4 and 192 kHz its float
// sections had both poles on z = 1, and the smoothed level ran away.
class CompexSlowTimes : public testing::TestWithParam<double>
{
};

TEST_P (CompexSlowTimes, SmootherSettlesAtUnityGain)
{
    const double fs = GetParam();
    EffectRig<Compex> rig;
    rig.reset (fs);
    rig.queue_param_nat (CompexDesc::Param_RATIO_HI, 0.0625);
    rig.queue_param_nat (CompexDesc::Param_THRESHOLD, -2);
    rig.queue_param_nat (CompexDesc::Param_KNEE_SHAPE, 0);
    rig.queue_param_nat (CompexDesc::Param_ATTACK, 0.1);
    rig.queue_param_nat (CompexDesc::Param_RELEASE, 1);
    // Two seconds of full-scale DC: the follower (0.1 s) and eight smoother poles at 10 Hz
    // have settled far below 1e-6.
    const int len = int (2 * fs);
    const Signal x (std::size_t (len), 1.0f);
    const auto out = rig.process ({x, x}, len);
    for (float v : out[0])
        ASSERT_TRUE (std::isfinite (v));
    // The smoother's DC gain is 1 to rounding. The follower (float) stops short of the level 1
    // once a step (1 - e) c falls below half an ulp, 2^-25: within 2^-25 / c, c being its
    // attack coefficient (2.4e-5 at 192 kHz through the fast exponential). fast_log2's slope
    // 4/3 below 1, halved for the level and times 1 - 1/16 for the ratio, turns that into
    // 0.625 (1 - e) octaves: ln 2 x 0.625 = 0.433 relative per unit; 0.45 leaves room, and
    // 1e-5 covers the rest as for the fast times.
    const double c = 1 - mfx::dsp::fast_exp2 (float (-0.6931472 / (fs * 0.1)));
    const double want = mfx::dsp::fast_exp2 (-1.875f);
    EXPECT_NEAR (out[0].back(), want, 0.45 * std::ldexp (1.0, -25) / c * want + 1e-5);
}

INSTANTIATE_TEST_SUITE_P (Rates, CompexSlowTimes,
                          testing::Values (44100.0, 96000.0, 176400.0, 192000.0));

TEST (Compex, LowThresholdRaisesTheMakeupSoLevelMinus4StaysPut)
{
    EffectRig<Compex> rig;
    rig.reset (48000);
    rig.queue_param_nat (CompexDesc::Param_RATIO_HI, 0.5);
    rig.queue_param_nat (CompexDesc::Param_THRESHOLD, -10);
    rig.run_silence (64);
    // The threshold's value map rounds -10 by a few ulps (1e-6 relative).
    EXPECT_NEAR (rig.fx->get_makeup_eff(), 3.0f, 1e-5f); // +18 dB
    EXPECT_NEAR (steady_gain (rig, 0.0625f), 1.0f, 1e-5f);

    rig.queue_param_nat (CompexDesc::Param_GAIN, 1);
    rig.run_silence (64);
    EXPECT_NEAR (rig.fx->get_makeup_eff(), 4.0f, 1e-5f);
}

TEST (Compex, KneeZeroIsAHalfWidthOfFiveThousandths)
{
    EffectRig<Compex> rig;
    rig.reset (44100);
    EXPECT_EQ (rig.fx->get_knee_half_width(), 0.005f);
    rig.queue_param_nat (CompexDesc::Param_KNEE_SHAPE, 2);
    rig.run_silence (64);
    EXPECT_NEAR (rig.fx->get_knee_half_width(), 1.0f, 1e-6f);
}

TEST (Compex, KneeJoinsBothSlopesWithoutABreak)
{
    EffectRig<Compex> rig;
    rig.reset (44100);
    rig.queue_param_nat (CompexDesc::Param_RATIO_HI, 0.25);
    rig.queue_param_nat (CompexDesc::Param_RATIO_LO, 2);
    rig.queue_param_nat (CompexDesc::Param_THRESHOLD, -4);
    rig.queue_param_nat (CompexDesc::Param_KNEE_SHAPE, 2);
    rig.run_silence (64);
    const float w = rig.fx->get_knee_half_width();
    const float t = rig.fx->get_threshold();
    for (const float edge : {t - w, t + w})
    {
        // Both sides of the edge: a step of 1e-4 moves the curve by at most 2e-4 octave (the
        // steeper slope), the gain by ln 2 x 2e-4 relative, within 2e-3 with the quadratic.
        const float in = rig.fx->compute_gain (edge - 1e-4f);
        const float out = rig.fx->compute_gain (edge + 1e-4f);
        EXPECT_NEAR (in / out, 1.0f, 2e-3f) << edge;
    }
}

TEST (Compex, BelowLevelMinus14OnlyTheMakeupApplies)
{
    EffectRig<Compex> rig;
    rig.reset (44100);
    rig.queue_param_nat (CompexDesc::Param_RATIO_HI, 0.0625);
    rig.queue_param_nat (CompexDesc::Param_RATIO_LO, 4);
    rig.queue_param_nat (CompexDesc::Param_GAIN, 1);
    const auto x = mfx_test::make_noise (4096, 5, std::ldexp (1.0f, -15));
    const auto out = rig.process ({x, x}, int (x.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (out[0][i], 2 * x[i]) << i; // 2^1, exactly
}

TEST (Compex, OneSourceFeedsBothDestinationsWithOneGain)
{
    EffectRig<Compex> rig (1, 2);
    rig.reset (44100);
    rig.queue_param_nat (CompexDesc::Param_RATIO_HI, 0.25);
    rig.queue_param_nat (CompexDesc::Param_THRESHOLD, -6);
    const auto x = mfx_test::make_noise (8192, 9, 0.9f);
    const auto out = rig.process ({x}, int (x.size()));
    EXPECT_EQ (out[0], out[1]);
    EXPECT_NE (out[0], x);
}

TEST (Compex, StereoChannelsShareOneGain)
{
    EffectRig<Compex> rig;
    rig.reset (44100);
    rig.queue_param_nat (CompexDesc::Param_RATIO_HI, 0.25);
    rig.queue_param_nat (CompexDesc::Param_THRESHOLD, -6);
    const auto l = mfx_test::make_noise (4096, 1, 0.9f);
    const auto r = mfx_test::make_noise (4096, 2, 0.2f);
    const auto out = rig.process ({l, r}, 4096);
    for (std::size_t i = 0; i < l.size(); i += 7)
        if (std::abs (l[i]) > 1e-3f && std::abs (r[i]) > 1e-3f)
            // One float product per channel: the ratios agree within two roundings.
            EXPECT_NEAR ((out[0][i] / l[i]) / (out[1][i] / r[i]), 1.0f, 1e-6f) << i;
}

TEST (Compex, AttackCoefficientFollowsTheRate)
{
    EffectRig<Compex> rig;
    rig.reset (44100);
    // 1e-4 s spans 4.41 samples; the time's value map rounds by about 1e-7 relative.
    EXPECT_NEAR (rig.fx->get_atk_coef(),
                 1 - mfx::dsp::fast_exp2 (float (-0.6931472 / (44100 * 1e-4))), 1e-6f);
    rig.reset (8000); // 0.8 samples: no smoothing
    EXPECT_EQ (rig.fx->get_atk_coef(), 1.0f);
}

// One direct call of nbr_spl samples on fresh 16-byte aligned buffers.
Signal run_direct (Compex& fx, const Signal& in, int pos, int n)
{
    return mfx_test::process_direct (fx, {Signal (in.begin() + pos, in.begin() + pos + n)}, 1)[0];
}

TEST (Compex, HundredSamplesRunAsSixtyFourAndThirtySix)
{
    mfx::PluginPoolHostMini host;
    Compex whole (host);
    Compex split (host);
    int latency = 0;
    whole.reset (44100, 128, latency);
    split.reset (44100, 128, latency);
    const auto x = mfx_test::make_noise (100, 4, 0.8f);

    const long ticks = whole.get_nbr_ticks();
    const Signal a = run_direct (whole, x, 0, 100);
    EXPECT_EQ (whole.get_nbr_ticks() - ticks, 2);

    Signal b = run_direct (split, x, 0, 64);
    const Signal b2 = run_direct (split, x, 64, 36);
    b.insert (b.end(), b2.begin(), b2.end());
    EXPECT_EQ (a, b);
}

// 2^g as the gain stage states it: the exponent g - 0.5 rounded to the nearest integer (ties to
// even), the rest through the quadratic.
float exp2_round (float g)
{
    const float i = std::nearbyint (g - 0.5f);
    const float f = g - i;
    const float p = (f * 0.33333334f + 0.6666667f) * f + 1;
    return std::ldexp (p, int (i));
}

TEST (Compex, SharedFastExp2MatchesTheRoundedExponentOverTheGainRange)
{
    // The gain's exponent lies in [-16 - 38, 8 + 17.375]: the clamped change, then the
    // extremes of M_eff = makeup - (1 - RH) (T + 4) with makeup in [-8, 8], RH in [1/16, 4] and
    // T + 4 in [-10, 0) (else the term is 0). Rounding g - 0.5 to even differs from floor (g)
    // only at odd integers, where f = 1 and the quadratic gives exactly 2.
    for (int i = -60 * 4096; i <= 30 * 4096; ++i)
    {
        const float g = float (i) / 4096;
        ASSERT_EQ (mfx::dsp::fast_exp2 (g), exp2_round (g)) << g;
    }
    std::mt19937 gen (11);
    std::uniform_real_distribution<float> dist (-60.0f, 30.0f);
    for (int i = 0; i < 100000; ++i)
    {
        const float g = dist (gen);
        ASSERT_EQ (mfx::dsp::fast_exp2 (g), exp2_round (g)) << g;
    }
}

} // namespace
} // namespace compex_test
