#include "../EffectRig.h"
#include "mfx/dsp/arg_scales.h"
#include "mfx/pi/LfoParamBlock.h"
#include "mfx/pi/smood/BlockRamp.h"
#include "mfx/pi/smood/SkoolMood.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace skool_mood_test
{
namespace
{

using mfx::pi::LfoParamBlock;
using mfx::pi::smood::BlockRamp;
using mfx::pi::smood::SkoolMood;
using mfx::pi::smood::SkoolMoodDesc;
using mfx::pi::smood::transistor_curve;
using mfx::pi::smood::Voice;
using mfx_test::EffectRig;
using mfx_test::Signal;

using P = SkoolMoodDesc;

float peak (const std::vector<Signal>& out)
{
    float p = 0;
    for (const auto& o : out)
        for (float v : o)
            p = std::max (p, std::abs (v));
    return p;
}

TEST (SkoolMoodCurves, TransistorCurve)
{
    // (0 - 1 + 1) / 7.5 - 15/17 has no rounding but the constant's own.
    EXPECT_EQ (transistor_curve (-1), -0.88235295f);
    // At 0, q = 7.5 and 6.5 + 1/8.5 scaled by 2/15 lands within an ulp of 15/17 (6e-8).
    EXPECT_NEAR (transistor_curve (0), 0.0f, 6e-8f);
    EXPECT_NEAR (transistor_curve (1), 0.99265f, 1e-5f);
    // The input is clamped to [-1, 1] and the curve rises in between.
    EXPECT_EQ (transistor_curve (-3), transistor_curve (-1));
    EXPECT_EQ (transistor_curve (7), transistor_curve (1));
    for (float x = -1; x < 1; x += 1 / 32.0f)
        EXPECT_LT (transistor_curve (x), transistor_curve (x + 1 / 32.0f)) << x;
}

TEST (SkoolMoodCurves, LampDrivePanLawAndDarkResistance)
{
    // The drive cubic's coefficients are multiples of 1/64: exact at both ends.
    EXPECT_EQ (SkoolMood::compute_drive (0.7f, 0, 0), 0.0f);
    EXPECT_EQ (SkoolMood::compute_drive (-1, 0.3f, 0.7f), 0.0f);
    EXPECT_EQ (SkoolMood::compute_drive (1, 0.5f, 0.7f), 1.0f);
    // Pan law: the near side 16/11, the centre 1, the far side 0, within a few ulps of its
    // float constants.
    EXPECT_NEAR (SkoolMood::compute_pan_gain (0), 16.0f / 11, 2e-7f);
    EXPECT_NEAR (SkoolMood::compute_pan_gain (1), 1.0f, 2e-7f);
    EXPECT_NEAR (SkoolMood::compute_pan_gain (2), 0.0f, 1e-6f);
    // The photocell's one-time scales, and its resistance when dark: about 500 kilo-ohm.
    EXPECT_NEAR (mfx::dsp::poly_arg_scale, -2.8903718f, 1e-6f);
    EXPECT_NEAR (mfx::dsp::rat_arg_scale, 5.0601382f, 1e-6f);
    EXPECT_NEAR (Voice::compute_resistance (0, mfx::dsp::rat_arg_scale), 5e5f, 100);
    // Lit, it falls to a few kilo-ohm.
    const float lit = Voice::compute_resistance (0.5f, mfx::dsp::rat_arg_scale);
    EXPECT_GT (lit, 1000);
    EXPECT_LT (lit, 10000);
}

TEST (SkoolMoodBlockRamp, MovesWithinOneBlock)
{
    BlockRamp r;
    r.set_target (1);
    r.tick (64);
    EXPECT_EQ (r.get_beg(), 0);
    EXPECT_EQ (r.get_end(), 1);
    EXPECT_EQ (r.get_inc(), 1.0f / 64);
    r.tick (64);
    EXPECT_EQ (r.get_beg(), 1);
    EXPECT_EQ (r.get_inc(), 0);

    // A new block length spreads a move under way over it.
    r.set_target (0);
    r.set_block_len (16);
    r.tick (8);
    EXPECT_EQ (r.get_end(), 0.5f);
    EXPECT_EQ (r.get_inc(), -1.0f / 16);
    r.tick (8);
    EXPECT_EQ (r.get_end(), 0);
    r.jump_to (0.25f);
    EXPECT_EQ (r.get_beg(), 0.25f);
    EXPECT_EQ (r.get_end(), 0.25f);
}

// Section coefficients of every stage of a voice.
std::vector<float> coefs (const Voice& v)
{
    std::vector<float> c;
    for (const auto& st : v.stage)
        for (const auto* s : {&st.feed, &st.mix, &st.split, &st.direct})
            c.insert (c.end(), {s->b0, s->b1, s->a1});
    return c;
}

TEST (SkoolMood, DarkLampKeepsTheStagesFixed)
{
    EffectRig<SkoolMood> rig;
    rig.reset (48000);
    rig.queue_param_nat (P::Param_DEPTH, 0);
    rig.queue_param_nat (P::Param_WIDTH, 0);
    rig.run_block (1);
    // Reset again so that the lamp starts dark as well.
    rig.reset (48000);
    const Signal l = mfx_test::make_noise (4800, 31);
    rig.process ({l, l}, 64);
    const auto c0 = coefs (rig.fx->use_voice (0));
    rig.process ({l, l}, 4800);
    for (int v = 0; v < 2; ++v)
    {
        EXPECT_EQ (rig.fx->use_voice (v).cell, 0.0f);
        EXPECT_EQ (coefs (rig.fx->use_voice (v)), c0) << v;
    }

    // The default depth and width light the lamp: the stages move.
    EffectRig<SkoolMood> lit;
    lit.reset (48000);
    lit.process ({l, l}, 64);
    const auto c1 = coefs (lit.fx->use_voice (0));
    lit.process ({l, l}, 4800);
    EXPECT_GT (lit.fx->use_voice (0).cell, 0.0f);
    EXPECT_NE (coefs (lit.fx->use_voice (0)), c1);
}

// Phase of voice 1's LFO ahead of voice 0's, in [0, 1).
double phase_lead (const SkoolMood& fx)
{
    const double d = fx.use_voice (1).lfo.get_phase() - fx.use_voice (0).lfo.get_phase();
    return d - std::floor (d);
}

TEST (SkoolMood, SecondVoiceRunsTheStereoDifferenceAhead)
{
    EffectRig<SkoolMood> rig;
    rig.reset (44100);
    rig.queue_param_nat (P::Param_SPEED, 3.7);
    const Signal x = mfx_test::make_noise (2000, 41);
    rig.process ({x, x}, 2000, 50);
    // Both LFOs advance by the same double increments: a few ulps of the phase.
    EXPECT_NEAR (phase_lead (*rig.fx), 0.25, 1e-9);

    rig.queue_param_nat (P::Param_STEREO_DIFF, -0.2);
    rig.run_block (30);
    EXPECT_NEAR (phase_lead (*rig.fx), 0.8, 1e-6); // the parameter's float value: 1e-6

    // Setting voice 0's phase takes voice 1 along at once.
    rig.queue_param_nat (P::Param_LFO_BASE + LfoParamBlock::Param_PHASE_SET, 0.6);
    rig.run_block (1);
    EXPECT_NEAR (phase_lead (*rig.fx), 0.8, 1e-6);
    rig.process ({x, x}, 2000, 64);
    EXPECT_NEAR (phase_lead (*rig.fx), 0.8, 1e-6);
}

// Wet only, both inputs different; x: crossmix, p: panning.
std::vector<Signal> run_wet (float x, float p, int nbr_dst = 2)
{
    EffectRig<SkoolMood> rig (2, nbr_dst);
    rig.reset (48000);
    rig.queue_param_nat (P::Param_PHASE_MIX, 1);
    rig.queue_param_nat (P::Param_CROSSMIX, x);
    rig.queue_param_nat (P::Param_PAN, p);
    rig.queue_param_nat (P::Param_FDBK_LEVEL, 0.6);
    auto out =
        rig.process ({mfx_test::make_noise (4800, 51), mfx_test::make_noise (4800, 52)}, 4800);
    EXPECT_EQ (rig.alloc_count, 0);
    // The first block ramps the output gains in from where they started.
    for (auto& o : out)
        o.erase (o.begin(), o.begin() + 64);
    return out;
}

TEST (SkoolMood, CrossmixSwapsOrKeepsTheWetChannels)
{
    const auto apart = run_wet (0, 0);
    const auto swapped = run_wet (1, 0);
    const auto inverted = run_wet (-1, 0);
    ASSERT_GT (peak (apart), 0.1f);
    // Same voices, same gains (both pans at the centre): the matrix of 0 and +-1 is exact.
    for (std::size_t i = 0; i < apart[0].size(); ++i)
    {
        ASSERT_EQ (swapped[0][i], apart[1][i]) << i;
        ASSERT_EQ (swapped[1][i], apart[0][i]) << i;
        ASSERT_EQ (inverted[0][i], -apart[1][i]) << i;
        ASSERT_EQ (inverted[1][i], -apart[0][i]) << i;
    }
}

TEST (SkoolMood, PanningLeftRaisesTheLeftAndSilencesTheRight)
{
    const auto centre = run_wet (0, 0);
    const auto left = run_wet (0, -1);
    // The pan law's float constants are within a few ulps of 16/11 and 0; the products
    // round once more.
    for (std::size_t i = 0; i < centre[0].size(); ++i)
    {
        ASSERT_NEAR (left[0][i], centre[0][i] * 16 / 11, 1e-6f) << i;
        ASSERT_NEAR (left[1][i], 0.0f, 1e-6f) << i;
    }
}

TEST (SkoolMood, OneDestinationTakesTheFirstVoice)
{
    const auto two = run_wet (0, 0);
    const auto one = run_wet (0, 0, 1);
    // The centre pan gain is 1 within an ulp.
    for (std::size_t i = 0; i < two[0].size(); ++i)
        ASSERT_NEAR (one[0][i], two[0][i], 2e-7f) << i;
}

TEST (SkoolMood, MixZeroGivesTheDryInput)
{
    EffectRig<SkoolMood> rig;
    rig.reset (48000);
    rig.queue_param_nat (P::Param_PHASE_MIX, 0);
    const Signal l = mfx_test::make_noise (3000, 61);
    const Signal r = mfx_test::make_noise (3000, 62);
    rig.process ({l, r}, 64);
    const auto out = rig.process ({l, r}, 3000);
    EXPECT_EQ (out[0], l);
    EXPECT_EQ (out[1], r);
}

class SkoolMoodSilence : public testing::TestWithParam<float>
{
};

TEST_P (SkoolMoodSilence, SilenceInGivesSilenceOut)
{
    EffectRig<SkoolMood> rig;
    rig.reset (48000);
    rig.queue_param_nat (P::Param_FDBK_LEVEL, GetParam());
    rig.queue_param_nat (P::Param_PHASE_MIX, 1);
    rig.queue_param_nat (P::Param_DEPTH, 0.5);
    rig.queue_param_nat (P::Param_WIDTH, 1.4);
    rig.queue_param_nat (P::Param_SPEED, 10);
    const auto out = rig.process ({}, 48000 * 2);
    // Every section is linear and starts at rest; only the transistor curve's value at 0,
    // an ulp of 15/17 (6e-8), enters. Five curves per sample, each stage's gain below 2 and
    // the feedback below 1 keep what comes out near 1e-6: -100 dB is silence.
    EXPECT_LT (peak (out), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P (Feedback, SkoolMoodSilence, testing::Values (0.0f, 0.995f, -0.995f));

TEST (SkoolMood, FullScaleNoiseWithMovingKnobsStaysBounded)
{
    EffectRig<SkoolMood> rig;
    rig.reset (96000);
    rig.queue_param_nat (P::Param_LFO_BASE + LfoParamBlock::Param_WAVEFORM,
                         LfoParamBlock::Waveform_NOISE);
    rig.queue_param_nat (P::Param_SPEED, 100);
    rig.queue_param_nat (P::Param_WIDTH, 1.4);
    const Signal l = mfx_test::make_noise (64 * 1500, 71);
    const Signal r = mfx_test::make_noise (64 * 1500, 72);
    float p = 0;
    for (int b = 0; b < 1500; ++b)
    {
        // Feedback and crossmix swing from one end to the other.
        const float t = float (b % 100) / 99;
        rig.queue_param_nat (P::Param_FDBK_LEVEL, 0.995 * (2 * t - 1));
        rig.queue_param_nat (P::Param_CROSSMIX, 1 - 2 * t);
        rig.queue_param_nat (P::Param_PAN, std::sin (float (b) * 0.1f));
        const int n = 1 + b % 64;
        const Signal sl (l.begin() + b * 64, l.begin() + b * 64 + n);
        const Signal sr (r.begin() + b * 64, r.begin() + b * 64 + n);
        const auto out = rig.process ({sl, sr}, n);
        for (const auto& o : out)
            for (float v : o)
                ASSERT_TRUE (std::isfinite (v)) << b;
        p = std::max (p, peak (out));
    }
    // Wet within the transistor curve's range times the pan law's 16/11, plus the dry.
    EXPECT_LT (p, 2.5f);
    EXPECT_EQ (rig.alloc_count, 0);
}

} // namespace
} // namespace skool_mood_test
