/*
 * Tests the flanger/chorus, whose delay span comes from the constructor's 0.5 and 2.5 ms at the
 * current rate. delaySamples is 1 + minimum + clamp (position, 0.001, 1) × span, and a rate change
 * rescales the span and clears the ring, write position and smoothed mix. Further tests cover the
 * feedback ceiling of 0.95, the dry/wet glide of 1e-4 per sample, and the static cubic read
 * wrapping at the end of the ring. They also cover sign inversion of what is written, the impulse
 * delay, and pass-through when off. runSlice feeds constant knob slices through process, 64
 * samples at a time.
 */
#include "fxchain/Cycler_FX_FlangerChorus.h"

#include "support/FxTestSlices.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace cycler_fx_flanger_chorus_test
{
namespace
{
using FxTestSlices::constant;
using FxTestSlices::sine;
using FxTestSlices::Slice;

struct Knobs
{
    // sign is passed to process as a plain value, not as a slice.
    float position = 0.2f, feedback = 0.2f, dryWet = 1.0f, lr = 0.5f, sign = 1.0f;
};

void runSlice (Cycler_FX_FlangerChorus& fx, Slice& left, Slice& right, const Knobs& k,
               bool on = true)
{
    const auto position = constant (k.position), feedback = constant (k.feedback),
               dryWet = constant (k.dryWet), lr = constant (k.lr);
    fx.process (left.data(), right.data(), position.data(), 0, feedback.data(), 0, dryWet.data(), 0,
                lr.data(), 0, k.sign, on, 64);
}
} // namespace

TEST (FlangerChorus, DelaySpanAt44100)
{
    // At 44.1 kHz, 0.5 ms is 22.05 samples and 2.5 ms is 110.25.
    Cycler_FX_FlangerChorus fx (44100.0, 0.5f, 2.5f);
    // ms x 0.001 x rate in double, stored as float: within an ulp of 110 (about 8e-6).
    EXPECT_NEAR (fx.getMinimumDelay(), 22.05f, 1e-5f);
    EXPECT_NEAR (fx.getMaximumDelay(), 110.25f, 1e-5f);

    // Position 0 takes the 0.001 floor of the clamp, not the exact minimum; NaN takes it too.
    const double floorDelay = 0.001 * 88.2 + 22.05 + 1.0;
    EXPECT_NEAR (fx.delaySamples (0.0f), floorDelay, 1e-4);
    EXPECT_NEAR (fx.delaySamples (-3.0f), floorDelay, 1e-4);
    EXPECT_NEAR (fx.delaySamples (std::numeric_limits<float>::quiet_NaN()), floorDelay, 1e-4);
    EXPECT_NEAR (fx.delaySamples (1.0f), 1.0 + 110.25, 1e-4);
    EXPECT_NEAR (fx.delaySamples (7.0f), 1.0 + 110.25, 1e-4);
}

TEST (FlangerChorus, RateChangeSetsTheSpanAndClears)
{
    Cycler_FX_FlangerChorus fx (44100.0, 0.5f, 2.5f);
    Knobs k;
    for (int n = 0; n < 8; ++n)
    {
        auto l = sine (0.3f, 64 * n), r = sine (0.5f, 64 * n);
        runSlice (fx, l, r, k);
    }
    EXPECT_GT (fx.getSmoothedMix(), 0.0f);

    // A call at the unchanged rate must leave the running state alone, so the write position stays
    // non-zero.
    fx.setSampleRate (44100.0); // same rate: nothing changes
    EXPECT_NE (fx.getWritePosition(), 0);

    // At 48 kHz the span becomes 24 to 120 samples, and the ring, write position and smoothed mix
    // are reset while the fade gain stays at 1.
    fx.setSampleRate (48000.0);
    EXPECT_NEAR (fx.getMinimumDelay(), 24.0f, 1e-5f);
    EXPECT_NEAR (fx.getMaximumDelay(), 120.0f, 1e-5f);
    EXPECT_EQ (fx.getSmoothedMix(), 0.0f);
    EXPECT_EQ (fx.getWritePosition(), 0);
    for (int i = 0; i < Cycler_FX_FlangerChorus::ringSize; ++i)
        ASSERT_EQ (fx.getLeftRing()[i], 0.0f);
    EXPECT_EQ (fx.getFadeGain(), 1.0f);
}

TEST (FlangerChorus, FeedbackAboveTheCeilingActsAs095)
{
    for (float feedback : {1.0f, 3.0f})
    {
        Cycler_FX_FlangerChorus capped (44100.0, 0.5f, 2.5f), reference (44100.0, 0.5f, 2.5f);
        Knobs k, kRef;
        k.feedback = feedback;
        kRef.feedback = 0.95f;
        // For 200 slices, feedback 1 and 3 must give output identical to 0.95. The non-zero
        // feedback value afterwards shows feedback actually took part.
        for (int n = 0; n < 200; ++n)
        {
            auto l = sine (0.3f, 64 * n), r = sine (0.5f, 64 * n);
            auto lRef = l, rRef = r;
            runSlice (capped, l, r, k);
            runSlice (reference, lRef, rRef, kRef);
            ASSERT_EQ (l, lRef) << feedback;
            ASSERT_EQ (r, rRef) << feedback;
        }
        EXPECT_NE (capped.getLeftFeedbackValue(), 0.0f);
    }
}

TEST (FlangerChorus, DryWetJumpFadesInOver10000Samples)
{
    Cycler_FX_FlangerChorus fx (44100.0, 0.5f, 2.5f);
    Knobs k;
    k.dryWet = 0.0f;
    auto l = constant (0.0f), r = constant (0.0f);
    for (int n = 0; n < 5; ++n)
        runSlice (fx, l, r, k);
    EXPECT_EQ (fx.getSmoothedMix(), 0.0f);

    k.dryWet = 1.0f;
    int samples = 0;
    // After 4992 samples the mix should be near 0.4992, and at 9920 samples (0.992) it is still
    // below 1.
    for (; samples < 4992; samples += 64)
        runSlice (fx, l, r, k);
    // 1e-4 per sample. Each of the 4992 float additions rounds by at most half an ulp of values
    // below 0.5 (2^-25): at most 1.5e-4 in all.
    EXPECT_NEAR (fx.getSmoothedMix(), 4992 * 1e-4f, 1.5e-4f);
    for (; samples < 9920; samples += 64)
        runSlice (fx, l, r, k);
    EXPECT_LT (fx.getSmoothedMix(), 1.0f);

    // Once there it stays within one step of the target.
    for (int n = 0; n < 20; ++n)
    {
        runSlice (fx, l, r, k);
        // Checks start at slice five, sample 10240, past the 10000 samples a full rise needs.
        if (n >= 4)
            EXPECT_NEAR (fx.getSmoothedMix(), 1.0f, 1e-4f);
    }
}

TEST (FlangerChorus, CubicReadWrapsAroundTheRing)
{
    // Only the first ringSize entries are filled; the wrapped reads never touch the extra zeros.
    std::vector<float> ring (8202, 0.0f);
    for (int i = 0; i < Cycler_FX_FlangerChorus::ringSize; ++i)
        ring[static_cast<size_t> (i)] = std::sin (0.37f * static_cast<float> (i)) + 0.001f * i;

    // A four-point cubic through the samples before, at, and after the read position's floor,
    // which equals x0 at a fraction of 0.
    const auto expected = [&ring] (int a, int b, int c, int d, double frac)
    {
        const double xm1 = ring[static_cast<size_t> (a)], x0 = ring[static_cast<size_t> (b)],
                     x1 = ring[static_cast<size_t> (c)], x2 = ring[static_cast<size_t> (d)];
        const double c1 = 0.5 * (x1 - xm1);
        const double c2 = xm1 - 2.5 * x0 + 2.0 * x1 - 0.5 * x2;
        const double c3 = 0.5 * (x2 - xm1) + 1.5 * (x0 - x1);
        return ((c3 * frac + c2) * frac + c1) * frac + x0;
    };

    // Single-precision evaluation of a cubic with terms below 40: a few ulp of 40, 2e-5.
    EXPECT_NEAR (Cycler_FX_FlangerChorus::cubicRead (ring.data(), 8191.25),
                 expected (8190, 8191, 0, 1, 0.25), 2e-5);
    // Position 0.75 takes its previous point from the last slot, 8191.
    EXPECT_NEAR (Cycler_FX_FlangerChorus::cubicRead (ring.data(), 0.75),
                 expected (8191, 0, 1, 2, 0.75), 2e-5);
    // Position 8190.5 takes its fourth point from slot 0.
    EXPECT_NEAR (Cycler_FX_FlangerChorus::cubicRead (ring.data(), 8190.5),
                 expected (8189, 8190, 8191, 0, 0.5), 2e-5);
    // On a sample the read is that sample.
    EXPECT_EQ (Cycler_FX_FlangerChorus::cubicRead (ring.data(), 8191.0), ring[8191]);
}

TEST (FlangerChorus, InvertNegatesWhatEntersTheRing)
{
    Cycler_FX_FlangerChorus fx (44100.0, 0.5f, 2.5f);
    Knobs k;
    k.sign = -1.0f;
    auto l = sine (0.3f), r = sine (0.5f);
    const auto in = l;
    runSlice (fx, l, r, k);
    // The write position starts at 0, so slot 0 holds the first input sample, negated.
    EXPECT_EQ (fx.getLeftRing()[0], -in[0]);
    EXPECT_EQ (fx.getLeftRing()[5], -in[5]);
}

TEST (FlangerChorus, AnImpulseComesBackAfterTheDelay)
{
    // Position 1, L/R 0.5: both channels at 1 + 110.25 samples; the fraction 0.75 after the
    // read's floor puts most of the impulse 111 samples later.
    Cycler_FX_FlangerChorus fx (44100.0, 0.5f, 2.5f);
    Knobs k;
    k.position = 1.0f;
    k.feedback = 0.0f;
    std::vector<float> out;
    // 180 slices (11520 samples) carry the mix past its 10000-sample rise before the impulse.
    for (int n = 0; n < 200; ++n)
    {
        auto l = constant (0.0f), r = constant (0.0f);
        if (n == 180)
            l[0] = r[0] = 1.0f;
        runSlice (fx, l, r, k);
        if (n >= 180)
            out.insert (out.end(), l.begin(), l.end());
    }
    // The search starts at index 1, skipping sample 0 where the impulse itself enters.
    size_t peak = 1;
    for (size_t i = 1; i < out.size(); ++i)
        if (std::fabs (out[i]) > std::fabs (out[peak]))
            peak = i;
    EXPECT_EQ (peak, 111u);
}

TEST (FlangerChorus, OffAndFadedOutPassesTheInput)
{
    Cycler_FX_FlangerChorus fx (44100.0, 0.5f, 2.5f);
    Knobs k;
    auto l = sine (0.3f), r = sine (0.5f);
    const auto inL = l;
    // Off from construction, the input passes unchanged and nothing is written, so the write
    // position stays at 0.
    runSlice (fx, l, r, k, false);
    EXPECT_EQ (l, inL);
    EXPECT_EQ (fx.getWritePosition(), 0);
}
} // namespace cycler_fx_flanger_chorus_test
