/*
 * Tests the reverb's delay lengths, tap reads, switch-off fade, send gating and freedom from heap
 * allocation. The fixture builds a Cycler_FX_MegaVerb with its knob arguments at 0.5 and sets
 * 44100 Hz again in SetUp. run() passes send and dry/wet as constant slices and the other Knobs as
 * single values. Lengths are read back through the getters after a slice has run, since the size,
 * seed and offset knobs take effect through process.
 */
#include "fxchain/Cycler_FX_MegaVerb.h"

#include "support/FxTestSlices.h"

#include "../mfx/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace cycler_fx_mega_verb_test
{
namespace
{
using FxTestSlices::constant;
using FxTestSlices::noiseFrom;
using FxTestSlices::Slice;

// Deterministic noise slice. Different seeds give noiseFrom different starting values, so left and
// right can get uncorrelated input.
Slice noise (int seed)
{
    return noiseFrom (521288629u + static_cast<uint32_t> (seed) * 6151u);
}

// send and dryWet become per-sample slices in run; the rest go to process as one value per call.
struct Knobs
{
    float size = 0.5f, send = 1.0f, colour = 0.5f, seedLeft = 0.5f, offsetLeft = 0.5f,
          seedRight = 0.5f, offsetRight = 0.5f, dryWet = 1.0f;
    bool on = true;
};

/** A MegaVerb as the FX module makes it, at 44100 Hz. */
struct MegaVerbTest : testing::Test
{
    Cycler_FX_MegaVerb verb{44100.0, 0.5, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    Knobs knobs;

    void SetUp() override { verb.setSampleRate (44100.0); }

    void run (Slice& left, Slice& right, int count = 64)
    {
        const auto s = constant (knobs.send), w = constant (knobs.dryWet);
        verb.process (left.data(), right.data(), s.data(), 0, w.data(), 0, knobs.colour, knobs.size,
                      knobs.seedLeft, knobs.offsetLeft, knobs.seedRight, knobs.offsetRight,
                      knobs.on, count);
    }
};
} // namespace

TEST_F (MegaVerbTest, DefaultLengthsAtFortyFourPointOneKilohertz)
{
    Slice l{}, r{};
    run (l, r);
    // The right channel's last diffuser is one sample longer than the left's, so the channels
    // differ.
    const int diffusers[2][4] = {{2592, 4824, 6654, 10130}, {2592, 4824, 6654, 10131}};
    const int taps[8] = {22067, 22069, 22070, 22073, 22075, 22078, 22079, 22087};
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ (verb.getDiffuserDelay (ch, k), diffusers[ch][k]) << ch << ' ' << k;
            // frac (62.612725) x 3 + 50, in single precision.
            EXPECT_NEAR (verb.getDiffuserOffset (ch, k), 51.838f, 1e-3f);
        }
        for (int k = 0; k < 8; ++k)
        {
            EXPECT_EQ (verb.getTapDelay (ch, k), taps[k]) << ch << ' ' << k;
            // Every tap in both channels carries the same fractional offset, near 50.0123.
            EXPECT_NEAR (verb.getTapOffset (ch, k), 50.0123f, 1e-4f);
        }
    }
}

TEST_F (MegaVerbTest, TapsReadTheHistoryModuloItsLength)
{
    // Small diffusers (size 0, seeds and offsets 0) answer at once; the taps keep their
    // construction lengths (22067 and up), read 22067 - 2 x 8192 = 5683 samples back.
    knobs.size = 0.0f;
    knobs.seedLeft = knobs.offsetLeft = knobs.seedRight = knobs.offsetRight = 0.0f;
    for (int k = 0; k < 4; ++k) // faded in
    {
        Slice l{}, r{};
        run (l, r);
    }
    // With size, seeds and offsets at 0, the diffusers shrink to a few samples, and the right's
    // last two are each one sample longer than the left's.
    EXPECT_EQ (verb.getDiffuserDelay (0, 0), 0);
    EXPECT_EQ (verb.getDiffuserDelay (0, 1), 3);
    EXPECT_EQ (verb.getDiffuserDelay (0, 2), 5);
    EXPECT_EQ (verb.getDiffuserDelay (0, 3), 9);
    EXPECT_EQ (verb.getDiffuserDelay (1, 0), 0);
    EXPECT_EQ (verb.getDiffuserDelay (1, 1), 3);
    EXPECT_EQ (verb.getDiffuserDelay (1, 2), 6);
    EXPECT_EQ (verb.getDiffuserDelay (1, 3), 10);
    EXPECT_EQ (verb.getTapDelay (0, 0), 22067);

    int first = -1;
    // Feeds one impulse at sample 0, then silence. n steps by 64 so first holds the absolute
    // sample index where the left output first turns non-zero.
    for (int n = 0; n < 100 * 64 && first < 0; n += 64)
    {
        Slice l{}, r{};
        if (n == 0)
            l[0] = 1.0f;
        run (l, r);
        for (int i = 0; i < 64; ++i)
            if (l[static_cast<size_t> (i)] != 0.0f)
            {
                first = n + i;
                break;
            }
    }
    EXPECT_EQ (first, 5683);
}

// The fifth and seventh constructor arguments at 0 instead of 0.5 give taps of 17 to 37 samples,
// against 22067 and up in the fixture.
TEST (MegaVerb, BaseOffsetZeroGivesShortTaps)
{
    const Cycler_FX_MegaVerb verb{44100.0, 0.5, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f};
    const int taps[8] = {17, 19, 20, 23, 25, 28, 29, 37};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (verb.getTapDelay (0, k), taps[k]) << k;
}

// 200 noisy slices fill the history, then the reverb is switched off. 64 + 64 + 64 + 8 = 200
// samples step the fade down from 1, and one more sample brings it to exact zero and clears every
// history sample.
TEST_F (MegaVerbTest, SwitchingOffFadesOverTwoHundredAndOneSamplesThenClears)
{
    for (int k = 0; k < 200; ++k)
    {
        auto l = noise (k), r = noise (k + 500);
        run (l, r);
    }
    knobs.on = false;
    for (const int count : {64, 64, 64, 8})
    {
        Slice l{}, r{};
        run (l, r, count);
    }
    // 200 single-precision steps of 0.005 from 1 leave a remainder.
    EXPECT_GT (verb.getFadeGain(), 0.0f);
    EXPECT_LT (verb.getFadeGain(), 1e-5f);
    {
        Slice l{}, r{};
        run (l, r, 1);
    }
    EXPECT_EQ (verb.getFadeGain(), 0.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < Cycler_FX_MegaVerb::historySize; ++i)
            ASSERT_EQ (verb.historySample (ch, i), 0.0) << ch << ' ' << i;

    // Back on, it starts from silence.
    knobs.on = true;
    // With the history cleared, no old tail can come back after switching on again.
    for (int k = 0; k < 10; ++k)
    {
        Slice l{}, r{};
        run (l, r);
        EXPECT_EQ (l, Slice{});
        EXPECT_EQ (r, Slice{});
    }
}

// Send 0 lets no input into the reverb, so even with noise input the fully wet output stays
// exactly zero for 150 slices.
TEST_F (MegaVerbTest, SendZeroFeedsSilence)
{
    knobs.send = 0.0f;
    knobs.colour = 0.2f;
    for (int k = 0; k < 4; ++k) // faded in
    {
        Slice l{}, r{};
        run (l, r);
    }
    for (int k = 0; k < 150; ++k)
    {
        auto l = noise (k), r = noise (k + 1);
        run (l, r);
        EXPECT_EQ (l, Slice{}) << k;
        EXPECT_EQ (r, Slice{}) << k;
    }
}

// Mixes on/off switching, colour and size changes and counts from 1 to 58 samples, plus clear(),
// while counting heap allocations. The test is skipped where the counter is unavailable.
TEST_F (MegaVerbTest, ProcessingAllocatesNothing)
{
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "allocation counting is off in this build";
    mfx_test::AllocationCounter counter;
    for (int k = 0; k < 20; ++k)
    {
        knobs.on = k < 10;
        knobs.colour = 0.1f * static_cast<float> (k % 10);
        knobs.size = 0.05f * static_cast<float> (k);
        auto l = noise (k), r = noise (k + 1);
        run (l, r, 1 + k * 3);
    }
    verb.clear();
    EXPECT_EQ (counter.get_count(), 0);
}
} // namespace cycler_fx_mega_verb_test
