/*
 * Tests the phaser's sweep range, all-pass coefficients, feedback cap, state limit, dry/wet
 * pass-through and mix smoothing. Each test drives it in 64-sample slices with one constant value
 * per knob. Each builds a Cycler_FX_Phaser at 44100 Hz sweeping 50 to 5000 Hz and reads
 * coefficients, stage states and the smoothed mix back through getters after process.
 */
#include "fxchain/Cycler_FX_Phaser.h"

#include "support/FxTestSlices.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace cycler_fx_phaser_test
{
namespace
{
using FxTestSlices::constant;
using FxTestSlices::sine;
using FxTestSlices::Slice;

struct Knobs
{
    float position = 0.2f, feedback = 0.2f, lr = 0.5f, dryWet = 1.0f;
};

void runSlice (Cycler_FX_Phaser& fx, Slice& left, Slice& right, const Knobs& k, bool on = true)
{
    const auto position = constant (k.position), feedback = constant (k.feedback),
               lr = constant (k.lr), dryWet = constant (k.dryWet);
    fx.process (left.data(), right.data(), position.data(), 0, feedback.data(), 0, lr.data(), 0,
                dryWet.data(), 0, 1.0f, on, 64);
}

// First-order all-pass coefficient for a normalised frequency d: d = 0 gives 1, and 50/22050 gives
// about 0.995475.
float allPass (float d)
{
    return (1.0f - d) / (1.0f + d);
}
} // namespace

TEST (Phaser, SweepRangeAndCoefficients)
{
    Cycler_FX_Phaser fx (44100.0, 50.0f, 5000.0f);
    // The sweep limits are stored as frequency over 22050: 50/22050 ≈ 0.00227 and 5000/22050 ≈
    // 0.2268.
    EXPECT_FLOAT_EQ (fx.getMinimumSweep(), 50.0f / 22050.0f);
    EXPECT_FLOAT_EQ (fx.getMaximumSweep(), 5000.0f / 22050.0f);
    // Feedback reads 0.7 before any slice has run.
    EXPECT_EQ (fx.getFeedback(), 0.7f);

    Knobs k;
    k.position = 0.0f;
    auto l = sine (0.3f), r = sine (0.5f);
    runSlice (fx, l, r, k);
    // One subtraction, one addition and a division in single precision: a few ulp of 1.
    const float a = allPass (50.0f / 22050.0f);
    // Position 0 puts all twelve stages at the bottom of the sweep.
    for (int s = 0; s < 12; ++s)
        EXPECT_NEAR (fx.getStageCoefficient (s), a, 1e-6f) << s;

    // "L/R" 0 with "Position" 0.5: the left channel at the top of the sweep, the right at the
    // bottom.
    k.position = 0.5f;
    k.lr = 0.0f;
    runSlice (fx, l, r, k);
    EXPECT_NEAR (fx.getStageCoefficient (0), allPass (5000.0f / 22050.0f), 1e-6f);
    // Stage 6 follows the right channel here, so it stays at the bottom while stage 0 reaches the
    // top.
    EXPECT_NEAR (fx.getStageCoefficient (6), a, 1e-6f);
}

TEST (Phaser, RateChangeKeepsTheConstructionSweep)
{
    // Rates of 1000 and 100 Hz both fall back to 44100 Hz, in setSampleRate and in the
    // constructor, and the sweep keeps its 22050 scaling.
    Cycler_FX_Phaser fx (44100.0, 50.0f, 5000.0f);
    fx.setSampleRate (96000.0);
    EXPECT_EQ (fx.getSampleRate(), 96000.0);
    EXPECT_FLOAT_EQ (fx.getMinimumSweep(), 50.0f / 22050.0f);
    fx.setSampleRate (1000.0);
    EXPECT_EQ (fx.getSampleRate(), 44100.0);

    Cycler_FX_Phaser low (100.0, 50.0f, 5000.0f);
    EXPECT_EQ (low.getSampleRate(), 44100.0);
}

// Feedback 1 must give sample-for-sample the same output as 0.9 over 100 slices, and getFeedback
// then reports 0.9.
TEST (Phaser, FeedbackOneActsAs09)
{
    Cycler_FX_Phaser capped (44100.0, 50.0f, 5000.0f), reference (44100.0, 50.0f, 5000.0f);
    Knobs k, kRef;
    k.feedback = 1.0f;
    kRef.feedback = 0.9f;
    for (int n = 0; n < 100; ++n)
    {
        auto l = sine (0.3f, 64 * n), r = sine (0.5f, 64 * n);
        auto lRef = l, rRef = r;
        runSlice (capped, l, r, k);
        runSlice (reference, lRef, rRef, kRef);
        ASSERT_EQ (l, lRef);
        ASSERT_EQ (r, rRef);
    }
    EXPECT_EQ (capped.getFeedback(), 0.9f);
}

// Inputs of 1e6 and -3e4 at feedback 1 for 400 slices each: every stage state must stay within
// stateLimit and the outputs finite.
TEST (Phaser, LargeConstantInputKeepsEveryStageWithinTen)
{
    Cycler_FX_Phaser fx (44100.0, 50.0f, 5000.0f);
    Knobs k;
    k.feedback = 1.0f;
    for (float level : {1e6f, -3e4f})
        for (int n = 0; n < 400; ++n)
        {
            auto l = constant (level), r = constant (-level);
            runSlice (fx, l, r, k);
            for (int s = 0; s < 12; ++s)
                ASSERT_LE (std::fabs (fx.getStageState (s)), Cycler_FX_Phaser::stateLimit);
            ASSERT_TRUE (std::isfinite (l[63]));
            ASSERT_TRUE (std::isfinite (r[63]));
        }
}

TEST (Phaser, DryWetZeroPassesTheInputOnceSettled)
{
    Cycler_FX_Phaser fx (44100.0, 50.0f, 5000.0f);
    Knobs k;
    k.dryWet = 0.0f;
    for (int n = 0; n < 10; ++n)
    {
        auto l = sine (0.3f, 64 * n), r = sine (0.5f, 64 * n);
        const auto inL = l, inR = r;
        runSlice (fx, l, r, k);
        if (n >= 4) // past the 200-sample on/off fade
        {
            EXPECT_EQ (l, inL);
            EXPECT_EQ (r, inR);
        }
    }
    // After ten slices the smoothed mix has reached exactly 0.
    EXPECT_EQ (fx.getSmoothedMix(), 0.0f);
}

// From its starting value of 0, the smoothed mix rises by 1e-4 per sample toward dry/wet 1, so 64
// samples give 0.0064.
TEST (Phaser, WetShareRisesOneStepPerSample)
{
    Cycler_FX_Phaser fx (44100.0, 50.0f, 5000.0f);
    Knobs k;
    auto l = sine (0.3f), r = sine (0.5f);
    runSlice (fx, l, r, k);
    // 64 float additions of 1e-4 below 0.01: rounding far below 1e-7.
    EXPECT_NEAR (fx.getSmoothedMix(), 64 * 1e-4f, 1e-7f);
}
} // namespace cycler_fx_phaser_test
