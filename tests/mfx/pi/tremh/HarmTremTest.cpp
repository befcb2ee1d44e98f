#include "../EffectRig.h"
#include "mfx/pi/tremh/HarmTrem.h"
#include "mfx/pi/trem1/gain_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace harm_trem_test
{
namespace
{

using mfx::pi::tremh::HarmTrem;
using mfx::pi::tremh::HarmTremDesc;
using mfx_test::EffectRig;
using mfx_test::Signal;

// What a channel's gain follows, with gA = gain_curve (+L) and gB = gain_curve (-L).
enum class Follow
{
    a,    // gA: in phase with the LFO
    b,    // gB: opposite phase
    mid,  // (gA + gB) / 2
    one,  // 1: no tremolo
    zero, // silenced
    knee  // the constant knee of amount 0: 0.8125 at saturation 0.75
};

struct Case
{
    const char* name;
    float bass, treble, tone, stereo, amount;
    bool nyquist; // the input: DC (all low band) or the Nyquist tone (all high band)
    int nbr_src;
    Follow ch0, ch1;
};

std::ostream& operator<< (std::ostream& os, const Case& c)
{
    return os << c.name;
}

class HarmTremBands : public testing::TestWithParam<Case>
{
};

float expected (Follow f, float l)
{
    const float ga = mfx::pi::trem1::gain_curve (l, 1, 0, 0.75f);
    const float gb = mfx::pi::trem1::gain_curve (-l, 1, 0, 0.75f);
    switch (f)
    {
    case Follow::a:
        return ga;
    case Follow::b:
        return gb;
    case Follow::mid:
        return (ga + gb) / 2;
    case Follow::one:
        return 1;
    case Follow::zero:
        return 0;
    case Follow::knee:
        return 0.8125f;
    }
    return 0;
}

// Through the block's first sample, whose gain is the previous block's end value, computed
// from the LFO value read after that block.
TEST_P (HarmTremBands, GainsFollowTheLfo)
{
    const Case& c = GetParam();
    EffectRig<HarmTrem> rig (c.nbr_src, 2);
    rig.reset (48000);
    rig.queue_param_nat (HarmTremDesc::Param_BASS, c.bass);
    rig.queue_param_nat (HarmTremDesc::Param_TREBLE, c.treble);
    rig.queue_param_nat (HarmTremDesc::Param_TONE, c.tone);
    rig.queue_param_nat (HarmTremDesc::Param_STEREO, c.stereo);
    rig.queue_param_nat (HarmTremDesc::Param_AMOUNT, c.amount);
    Signal x (64, 1.0f);
    if (c.nyquist)
        for (std::size_t i = 1; i < 64; i += 2)
            x[i] = -1;

    float l_prev = 0;
    float l_min = 1;
    float l_max = -1;
    for (int b = 0; b < 250; ++b)
    {
        const auto out = rig.process ({x, x}, 64);
        // From block 20 the crossover has settled (its pole, about 0.82, to below 1e-100).
        // The two bands then add up to the input within a few ulps; with the gain curve's
        // 1e-6 relative error, 3e-6 covers a sample.
        if (b >= 20)
        {
            ASSERT_NEAR (out[0][0], expected (c.ch0, l_prev), 3e-6f) << b;
            ASSERT_NEAR (out[1][0], expected (c.ch1, l_prev), 3e-6f) << b;
        }
        l_prev = float (rig.fx->use_lfo().get_val());
        l_min = std::min (l_min, l_prev);
        l_max = std::max (l_max, l_prev);
    }
    EXPECT_LT (l_min, -0.9f); // 250 blocks at 5 Hz: more than a period
    EXPECT_GT (l_max, 0.9f);
    EXPECT_EQ (rig.alloc_count, 0);
}

using F = Follow;

INSTANTIATE_TEST_SUITE_P (Settings, HarmTremBands,
                          testing::Values (
                              // Defaults: bass follows +L, treble -L.
                              Case{"DefaultsLow", 1, -1, 0, 0, 1, false, 2, F::a, F::a},
                              Case{"DefaultsHigh", 1, -1, 0, 0, 1, true, 2, F::b, F::b},
                              Case{"BassTrebleZero", 0, 0, 0, 0, 1, false, 2, F::one, F::one},
                              Case{"BassTrebleZeroHigh", 0, 0, 0, 0, 1, true, 2, F::one, F::one},
                              Case{"ToneUpSilencesLow", 1, -1, 1, 0, 1, false, 2, F::zero, F::zero},
                              Case{"ToneUpKeepsHigh", 1, -1, 1, 0, 1, true, 2, F::b, F::b},
                              Case{"ToneDownSilencesHigh", 1, -1, -1, 0, 1, true, 2, F::zero,
                                   F::zero},
                              Case{"ToneDownKeepsLow", 1, -1, -1, 0, 1, false, 2, F::a, F::a},
                              Case{"StereoOneLow", 1, -1, 0, 1, 1, false, 2, F::a, F::b},
                              Case{"StereoOneHigh", 1, -1, 0, 1, 1, true, 2, F::b, F::a},
                              Case{"StereoHalf", 1, -1, 0, 0.5f, 1, false, 2, F::a, F::mid},
                              Case{"BassInverted", -1, 1, 0, 0, 1, false, 2, F::b, F::b},
                              Case{"AmountZero", 1, -1, 0, 0, 0, false, 2, F::knee, F::knee},
                              Case{"OneSource", 1, -1, 0, 0, 1, false, 1, F::a, F::a},
                              Case{"OneSourceStereo", 1, -1, 0, 1, 1, true, 1, F::b, F::a}),
                          [] (const testing::TestParamInfo<Case>& info)
                          { return std::string (info.param.name); });

TEST (HarmTrem, GainsOfOneLfoValue)
{
    mfx::pi::tremh::GainParams p;
    p.amount = 1;
    p.gain_sat = 0.75f;
    p.bass = 1;
    p.treble = -1;
    p.stereo = 1;
    const auto g = HarmTrem::compute_gains (0.5f, p);
    const float ga = mfx::pi::trem1::gain_curve (0.5f, 1, 0, 0.75f);
    const float gb = mfx::pi::trem1::gain_curve (-0.5f, 1, 0, 0.75f);
    // A band's gain is g * 1 + 0 + 1 - 1 - 0, and the stereo side's g comes back as
    // ga + (gb - ga): the + 1 rounds by at most half an ulp below 4 (2^-23), the two stereo
    // steps by at most 2^-24 and 2^-25, so the band lies within 2^-22 of g. Whether any of them
    // rounds depends on g's last bits, which come from the processor's reciprocal estimate.
    const float tol = std::ldexp (1.0f, -22);
    EXPECT_NEAR (g.low[0], ga, tol);
    EXPECT_NEAR (g.high[0], gb, tol);
    EXPECT_NEAR (g.low[1], gb, tol);
    EXPECT_NEAR (g.high[1], ga, tol);
    // The tone's smooth step: s(0.5) = 1/2 on the low band (an exact halving), the high band
    // untouched.
    p.tone = 0.5f;
    const auto t = HarmTrem::compute_gains (0.5f, p);
    EXPECT_NEAR (t.low[0], ga * 0.5f, tol * 0.5f);
    EXPECT_NEAR (t.high[0], gb, tol);
}

TEST (HarmTrem, WithoutTremoloTheBandsAddUpToTheInput)
{
    EffectRig<HarmTrem> rig;
    rig.reset (44100);
    rig.queue_param_nat (HarmTremDesc::Param_BASS, 0);
    rig.queue_param_nat (HarmTremDesc::Param_TREBLE, 0);
    rig.queue_param_nat (HarmTremDesc::Param_CUTOFF_FREQ, 750);
    const Signal l = mfx_test::make_noise (5000, 21);
    const Signal r = mfx_test::make_noise (5000, 22);
    const auto out = rig.process ({l, r}, 5000, 29);
    // low + (x - low): two roundings of numbers below 2 in magnitude. The first block still
    // ramps from the gains of the defaults.
    for (std::size_t i = 29; i < 5000; ++i)
    {
        ASSERT_NEAR (out[0][i], l[i], 5e-7f) << i;
        ASSERT_NEAR (out[1][i], r[i], 5e-7f) << i;
    }
}

TEST (HarmTrem, ExtremesStayFiniteWithoutAllocating)
{
    EffectRig<HarmTrem> rig;
    rig.reset (96000);
    using B = mfx::pi::LfoParamBlock;
    rig.queue_param_nat (HarmTremDesc::Param_AMOUNT, 10);
    rig.queue_param_nat (HarmTremDesc::Param_SPEED, 50);
    rig.queue_param_nat (HarmTremDesc::Param_GAIN_SAT, 0);
    rig.queue_param_nat (HarmTremDesc::Param_CUTOFF_FREQ, 3000);
    rig.queue_param_nat (HarmTremDesc::Param_LFO_BASE + B::Param_WAVEFORM, B::Waveform_NOISE);
    rig.queue_param_nat (HarmTremDesc::Param_LFO_BASE + B::Param_CHAOS, 1);
    rig.run_block (0);
    const auto out =
        rig.process ({mfx_test::make_noise (19200, 5), mfx_test::make_noise (19200, 6)}, 19200, 45);
    for (const auto& o : out)
        for (float v : o)
            ASSERT_TRUE (std::isfinite (v));
    EXPECT_EQ (rig.alloc_count, 0);
}

} // namespace
} // namespace harm_trem_test
