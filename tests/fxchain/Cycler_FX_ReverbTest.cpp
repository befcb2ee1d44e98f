/*
 * Tests a stereo reverb effect and the per-channel ReverbModel it drives. Fixture tests send
 * slices through process with size, colour and dry/wet each held constant, then inspect the
 * models' coefficients or compare the output with a bare model, with the input, or with silence.
 * The fixture fields are the control values that run passes on every call, so a test changes them
 * before it calls run. SetUp applies the sample rate once before any run. Separate tests build a
 * ReverbModel directly to check its delay lengths and when an impulse first comes back.
 */
#include "fxchain/Cycler_FX_Reverb.h"

#include "support/FxTestSlices.h"

#include "../mfx/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace cycler_fx_reverb_test
{
namespace
{
using FxTestSlices::constant;
using FxTestSlices::noiseFrom;
using FxTestSlices::Slice;

// Maps a small integer to its own noiseFrom seed, so a given k yields the same slice in every
// test. The multiplier is odd, so different seeds in this range never collide.
Slice noise (int seed)
{
    return noiseFrom (88172645u + static_cast<uint32_t> (seed) * 104729u);
}

/** A Reverb as the FX module makes it: colour 50 and size 5000, then the rate set-up. */
struct ReverbTest : testing::Test
{
    Cycler_FX_Reverb reverb{44100.0, 50.0f, 5000.0f};
    float size = 0.7f, colour = 0.5f, dryWet = 1.0f;
    bool on = true;

    void SetUp() override { reverb.setSampleRate (44100.0); }

    // Processes count samples of both slices in place. Each control comes from a constant slice
    // built from the fixture fields at the time of the call. The 0 after the dry/wet data is the
    // same in every call here.
    void run (Slice& left, Slice& right, int count = 64)
    {
        const auto s = constant (size), c = constant (colour), w = constant (dryWet);
        reverb.process (left.data(), right.data(), w.data(), 0, c.data(), s.data(), on, count);
    }
};
} // namespace

// The three cases lie on straight lines: feedback = 0.7 + 0.28 x size and wet1 = 1.5 + 1.5 x size.
// For example, size 0.5 gives 0.7 + 0.14 = 0.84 and 1.5 + 0.75 = 2.25.
TEST_F (ReverbTest, SizeSetsTheCombFeedbackAndWetLevel)
{
    struct Case
    {
        float size, feedback, wet1;
    };
    for (const auto c : {Case{0.0f, 0.7f, 1.5f}, Case{1.0f, 0.98f, 3.0f}, Case{0.5f, 0.84f, 2.25f}})
    {
        size = c.size;
        // Silent slices are enough, because afterwards the test reads only the models' settings,
        // not the audio.
        Slice l{}, r{};
        run (l, r);
        // Both channel models must hold the same feedback, wet, dry, gain and damping.
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto& model = reverb.getModel (ch);
            EXPECT_FLOAT_EQ (model.getFeedback(), c.feedback) << c.size;
            EXPECT_FLOAT_EQ (model.getWet1(), c.wet1) << c.size;
            EXPECT_EQ (model.getDry(), 0.0f);
            EXPECT_FLOAT_EQ (model.getGain(), 0.015f);
            EXPECT_FLOAT_EQ (model.getDampingInUse(), 0.2f);
        }
    }
}

// Each row of the second set is the first set plus 23 samples. For example, 1139 - 1116 = 23 for
// the first comb and 248 - 225 = 23 for the last all-pass.
TEST (ReverbModel, CombAndAllpassLengths)
{
    const ReverbModel model;
    const int combs[2][8] = {{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617},
                             {1139, 1211, 1300, 1379, 1445, 1514, 1580, 1640}};
    const int allpasses[2][4] = {{556, 441, 341, 225}, {579, 464, 364, 248}};
    for (int set = 0; set < 2; ++set)
    {
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ (model.getCombSize (set, k), combs[set][k]) << set << ' ' << k;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (model.getAllpassSize (set, k), allpasses[set][k]) << set << ' ' << k;
    }
}

TEST (ReverbModel, AnImpulseFirstReturnsAfterTheShortestComb)
{
    ReverbModel model;
    model.setWet (1.0f); // wet 3, wet 1 = 3 at width 1
    model.setDry (0.0f);
    // 1200 samples reach past the 1116-sample shortest comb, so the first return is captured.
    std::array<float, 1200> x{};
    x[0] = 1.0f;
    model.process (x.data(), static_cast<int> (x.size()));
    // ASSERT stops at the first early nonzero sample, so a timing error reports a single index.
    for (size_t i = 0; i < 1116; ++i)
        ASSERT_EQ (x[i], 0.0f) << i;
    // Input gain 0.015, through four all-passes each passing -input at once: +0.015 x wet 1.
    EXPECT_FLOAT_EQ (x[1116], 0.015f * 3.0f);
}

// With the fixture's colour at 0.5, the reverb's left output must equal a bare model fed the same
// raw left input. The gain checks at the end show why: input gain 1, low and high 0.
TEST_F (ReverbTest, ColourOneHalfFeedsTheModelsTheUnfilteredInput)
{
    // A bare model set as the Reverb sets its models, fed the raw input.
    ReverbModel bare;
    bare.setRoomSize (size);
    bare.setWidth (size);
    bare.setWet (1.0f);
    bare.setDry (0.0f);

    for (int k = 0; k < 40; ++k)
    {
        auto l = noise (k), r = noise (k + 100);
        // The copy is taken before run, because run overwrites l in place.
        auto expected = l;
        run (l, r);
        bare.process (expected.data(), 64);
        if (k >= 4) // the fade-in is over
            EXPECT_EQ (l, expected) << k;
    }
    EXPECT_EQ (reverb.getInputGain(), 1.0f);
    EXPECT_EQ (reverb.getLowGain(), 0.0f);
    EXPECT_EQ (reverb.getHighGain(), 0.0f);
}

// Alternating +0.5 and -0.5 puts all the energy at half the sample rate. Colour 0 must keep under
// 5 % of the colour-0.5 energy, and colour 1 must keep at least half of it.
TEST_F (ReverbTest, ColourEndsDarkenOrBrightenTheReverb)
{
    // Alternate-sample noise is all high frequencies: the low-pass end takes most of it away.
    const auto energy = [this] (float c)
    {
        // A fresh reverb for each colour, so no tail carries over from one measurement to the
        // next.
        Cycler_FX_Reverb r{44100.0, 50.0f, 5000.0f};
        r.setSampleRate (44100.0);
        const auto s = constant (size), cc = constant (c), w = constant (1.0f);
        // Accumulates 200 x 64 = 12800 squares in double to keep summation rounding out of the
        // comparison.
        double sum = 0.0;
        for (int k = 0; k < 200; ++k)
        {
            Slice l{}, rr{};
            for (size_t i = 0; i < 64; ++i)
                l[i] = rr[i] = (i % 2 == 0 ? 0.5f : -0.5f);
            r.process (l.data(), rr.data(), w.data(), 0, cc.data(), s.data(), true, 64);
            for (const float v : l)
                sum += static_cast<double> (v) * v;
        }
        return sum;
    };
    EXPECT_LT (energy (0.0f), 0.05 * energy (0.5f));
    EXPECT_GT (energy (1.0f), 0.5 * energy (0.5f));
}

// Identical left and right inputs, at a colour and a partial dry/wet away from the defaults, must
// still give bit-identical channels for all 60 slices.
TEST_F (ReverbTest, AMonoInputGivesIdenticalChannels)
{
    colour = 0.2f;
    dryWet = 0.7f;
    for (int k = 0; k < 60; ++k)
    {
        auto l = noise (k);
        auto r = l;
        run (l, r);
        ASSERT_EQ (l, r) << k;
    }
}

// Forty slices first build up a tail. Dry/wet 0 must then return the input exactly, with none of
// that tail mixed in.
TEST_F (ReverbTest, DryWetEnds)
{
    for (int k = 0; k < 40; ++k)
    {
        Slice l = noise (k), r = noise (k + 7);
        run (l, r);
    }
    dryWet = 0.0f;
    auto l = noise (99), r = noise (98);
    const auto inL = l, inR = r;
    run (l, r);
    EXPECT_EQ (l, inL);
    EXPECT_EQ (r, inR);
}

// Four silent slices while off must bring the fade gain to 0, after which the input passes
// untouched. The tail built before switching off must still be present once the effect is back on.
TEST_F (ReverbTest, OffFadesOutAndKeepsTheTailForLater)
{
    for (int k = 0; k < 40; ++k)
    {
        Slice l = noise (k), r = noise (k + 7);
        run (l, r);
    }
    on = false;
    for (int k = 0; k < 4; ++k)
    {
        Slice l{}, r{};
        run (l, r);
    }
    EXPECT_EQ (reverb.getFadeGain(), 0.0f);
    auto l = noise (5), r = noise (6);
    const auto inL = l, inR = r;
    run (l, r);
    EXPECT_EQ (l, inL);
    EXPECT_EQ (r, inR);

    // Back on, the held tail sounds again through silence.
    on = true;
    float tail = 0.0f;
    for (int k = 0; k < 20; ++k)
    {
        Slice sl{}, sr{};
        run (sl, sr);
        for (const float v : sl)
            tail = std::max (tail, std::abs (v));
    }
    EXPECT_GT (tail, 1e-3f);
}

// Varies on/off, colour (0 to 0.9) and block length (1 to 58 samples) over 20 calls, then mutes,
// so each of those paths is covered by the allocation count.
TEST_F (ReverbTest, ProcessingAllocatesNothing)
{
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "allocation counting is off in this build";
    mfx_test::AllocationCounter counter;
    for (int k = 0; k < 20; ++k)
    {
        on = k < 10;
        colour = 0.1f * static_cast<float> (k % 10);
        auto l = noise (k), r = noise (k + 1);
        run (l, r, 1 + k * 3);
    }
    reverb.mute();
    EXPECT_EQ (counter.get_count(), 0);
}
} // namespace cycler_fx_reverb_test
