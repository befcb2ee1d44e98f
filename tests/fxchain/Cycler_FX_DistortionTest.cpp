/*
 * Checks the distortion effect against a reference model: the input is driven by 200 × gain and
 * clipped to ±1, then filtered three times. The wet signal is 0.75 × a blend of the low-pass and
 * the mirrored path chosen by colour, times the level. Further tests cover dry/wet zero passing
 * the input exactly while the filters keep advancing, switching off fading out and then clearing
 * state, and processing without allocation. The fixture turns its plain knob values into constant
 * slices on each run, so every sample sees the same control value.
 */
#include "fxchain/Cycler_FX_Distortion.h"

#include "support/FxTestSlices.h"

#include "../mfx/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace cycler_fx_distortion_test
{
namespace
{
using FxTestSlices::constant;
using FxTestSlices::Slice;

// A seeded xorshift generator: the state x maps to x / 2^32 × 2 - 1 in [-1, 1), then to the given
// amplitude. The same seed gives the same slice.
Slice noise (int seed, float amplitude = 0.8f)
{
    Slice s{};
    uint32_t x = 362436069u + static_cast<uint32_t> (seed) * 7907u;
    for (auto& v : s)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = (static_cast<float> (x) / 4294967296.0f * 2.0f - 1.0f) * amplitude;
    }
    return s;
}

struct DistortionTest : testing::Test
{
    // The reference filters in the colour test are built with the same 5000 and 44100 arguments.
    Cycler_FX_Distortion distortion{44100.0, 5000.0};
    float gain = 0.2f, level = 1.0f, colour = 0.0f, dryWet = 1.0f;
    bool on = true;

    void run (Slice& left, Slice& right, int count = 64)
    {
        const auto g = constant (gain), l = constant (level), c = constant (colour),
                   w = constant (dryWet);
        distortion.process (left.data(), right.data(), g.data(), 0, l.data(), 0, c.data(), 0,
                            w.data(), 0, on, count);
    }
};
} // namespace

TEST_F (DistortionTest, FullGainMultipliesByTwoHundredBeforeTheClip)
{
    gain = 1.0f;
    // The drive is 200 × input: 0.004 → 0.8, -0.002 → -0.4, while 0.006 → 1.2 clips to 1 and -0.5
    // → -100 clips to -1. The expected outputs are 0.6, -0.3, 0.75 and -0.75.
    for (const float in : {0.004f, -0.002f, 0.006f, -0.5f})
    {
        distortion.setSampleRate (48000.0); // fresh filters
        distortion.setSampleRate (44100.0);
        Slice l{}, r{};
        // Forty slices of a constant let the filters settle and the fade finish before sample 63
        // is checked.
        for (int k = 0; k < 40; ++k)
        {
            l = constant (in);
            r = constant (in);
            run (l, r);
        }
        // The low-pass settles at its DC gain of 1: 0.75 x the clipped drive.
        const float driven = std::clamp (200.0f * in, -1.0f, 1.0f);
        EXPECT_NEAR (l[63], 0.75f * driven, 1e-5f) << in;
        EXPECT_NEAR (r[63], 0.75f * driven, 1e-5f) << in;
    }
}

class DistortionColour : public testing::TestWithParam<float>
{
};

TEST_P (DistortionColour, BlendsTheLowPassAndTheMirroredPath)
{
    const float c = GetParam();
    Cycler_FX_Distortion distortion{44100.0, 5000.0};
    // Each path gets its own filter object, since each keeps its own history.
    ButterworthLowpass plain (5000.0, 44100.0), mirrored (5000.0, 44100.0);
    const float gain = 0.01f, level = 0.6f;
    const auto g = constant (gain), lv = constant (level), cc = constant (c), w = constant (1.0f);
    // The reference filters run from the first slice, so their state tracks the effect's own state
    // even while only later slices are checked.
    for (int k = 0; k < 10; ++k)
    {
        auto l = noise (k), r = noise (k + 50);
        const auto in = l;
        distortion.process (l.data(), r.data(), g.data(), 0, lv.data(), 0, cc.data(), 0, w.data(),
                            0, true, 64);
        for (size_t i = 0; i < 64; ++i)
        {
            // Gain 0.01 gives a drive of 2, so noise near ±0.8 reaches ±1.6 and gets clipped.
            const double s = std::clamp (200.0 * gain * static_cast<double> (in[i]), -1.0, 1.0);
            double lp = s, hp = s;
            for (int pass = 0; pass < 3; ++pass)
            {
                lp = plain.process (lp);
                hp = mirrored.processMirrored (hp);
            }
            const float wet =
                (1.0f - c) * static_cast<float> (0.75 * lp) + c * static_cast<float> (0.75 * hp);
            // Past the fade-in only; a few float roundings of values below 1.
            if (k >= 4)
                EXPECT_NEAR (l[i], wet * level, 1e-6f) << k << ' ' << i;
        }
    }
}

// Colour 0 is pure low-pass, 1 pure mirrored path, and 0.5 an even blend.
INSTANTIATE_TEST_SUITE_P (LowMirroredBoth, DistortionColour, testing::Values (0.0f, 1.0f, 0.5f));

TEST_F (DistortionTest, DryWetZeroPassesTheInputWhileTheFiltersRun)
{
    // A second effect at full wet gets the same inputs, to show that dry/wet zero still advances
    // the filter history.
    Cycler_FX_Distortion wet{44100.0, 5000.0};
    const auto g = constant (gain), lv = constant (level), c = constant (0.3f),
               one = constant (1.0f);
    colour = 0.3f;
    for (int k = 0; k < 8; ++k)
    {
        dryWet = 0.0f;
        auto l = noise (k), r = noise (k + 9);
        const auto inL = l, inR = r;
        run (l, r);
        if (k >= 4) // past the fade-in, whose crossfade of the input with itself rounds
        {
            EXPECT_EQ (l, inL) << k;
            EXPECT_EQ (r, inR) << k;
        }

        // The wet twin is fed copies of the original input, not the processed output.
        auto wl = inL, wr = inR;
        wet.process (wl.data(), wr.data(), g.data(), 0, lv.data(), 0, c.data(), 0, one.data(), 0,
                     true, 64);
    }
    // Both histories moved alike: from here the two give the same output.
    dryWet = 1.0f;
    auto l = noise (77), r = noise (78);
    auto wl = l, wr = r;
    run (l, r);
    wet.process (wl.data(), wr.data(), g.data(), 0, lv.data(), 0, c.data(), 0, one.data(), 0, true,
                 64);
    // Exact equality holds only if both effects reached identical internal state.
    EXPECT_EQ (l, wl);
    EXPECT_EQ (r, wr);
}

TEST_F (DistortionTest, SwitchingOffFadesThenClearsAndPassesTheInput)
{
    for (int k = 0; k < 10; ++k)
    {
        auto l = noise (k), r = noise (k + 3);
        run (l, r);
    }
    // Four slices switched off bring the fade gain to 0, after which the input must come out bit
    // for bit.
    on = false;
    for (int k = 0; k < 4; ++k)
    {
        auto l = noise (k + 20), r = noise (k + 23);
        run (l, r);
    }
    EXPECT_EQ (distortion.getFadeGain(), 0.0f);
    auto l = noise (40), r = noise (41);
    const auto inL = l, inR = r;
    run (l, r);
    EXPECT_EQ (l, inL);
    EXPECT_EQ (r, inR);

    // Cleared: switched on again it sounds like a new one.
    Cycler_FX_Distortion fresh{44100.0, 5000.0};
    on = true;
    auto a = noise (60), b = noise (61);
    auto fa = a, fb = b;
    run (a, b);
    // The fresh effect gets the fixture's current knob values so both see identical controls.
    const auto g = constant (gain), lv = constant (level), c = constant (colour),
               w = constant (dryWet);
    fresh.process (fa.data(), fb.data(), g.data(), 0, lv.data(), 0, c.data(), 0, w.data(), 0, true,
                   64);
    EXPECT_EQ (a, fa);
    EXPECT_EQ (b, fb);
}

TEST_F (DistortionTest, ProcessingAllocatesNothing)
{
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "allocation counting is off in this build";
    mfx_test::AllocationCounter counter;
    // Allocation is counted across the switch from on to off and across counts from 1 to 58.
    for (int k = 0; k < 20; ++k)
    {
        on = k < 10;
        auto l = noise (k), r = noise (k + 1);
        run (l, r, 1 + k * 3);
    }
    EXPECT_EQ (counter.get_count(), 0);
}
} // namespace cycler_fx_distortion_test
