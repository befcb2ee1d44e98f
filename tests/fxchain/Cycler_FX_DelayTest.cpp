#include "fxchain/Cycler_FX_Delay.h"

#include "support/FxTestSlices.h"

#include "../mfx/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace cycler_fx_delay_test
{
namespace
{
using FxTestSlices::constant;
using FxTestSlices::noiseFrom;
using FxTestSlices::Slice;

Slice noise (int seed)
{
    return noiseFrom (2463534242u + static_cast<uint32_t> (seed) * 7919u);
}

struct Knobs
{
    float time = 0.1f, feedback = 0.2f, dryWet = 1.0f, send = 1.0f, lr = 0.5f;
    bool on = true;
};

/** A Delay as the FX module makes it: constructed, then re-rated at once. */
struct DelayTest : testing::Test
{
    double rate = 44100.0;
    Cycler_FX_Delay delay{rate, 8.0, 0.3f};
    Knobs knobs;

    void SetUp() override { delay.setSampleRate (rate); }

    void run (Slice& left, Slice& right, int count = 64)
    {
        const auto t = constant (knobs.time), f = constant (knobs.feedback),
                   w = constant (knobs.dryWet), s = constant (knobs.send), u = constant (knobs.lr);
        delay.process (left.data(), right.data(), t.data(), 0, f.data(), 0, w.data(), 0, s.data(),
                       0, u.data(), knobs.on, count);
    }

    void runSilence (int slices)
    {
        for (int k = 0; k < slices; ++k)
        {
            Slice l{}, r{};
            run (l, r);
        }
    }
};
} // namespace

TEST_F (DelayTest, TimeKnobEndsGiveTenSamplesAndTheWholeLine)
{
    knobs.time = 0.0f;
    runSilence (1);
    EXPECT_EQ (delay.getTimeLeft(), 10.0f);
    EXPECT_EQ (delay.getTimeRight(), 10.0f);

    knobs.time = 1.0f;
    delay.setSampleRate (48000.0);
    runSilence (1);
    EXPECT_EQ (delay.getTimeLeft(), 8.0f * 48000.0f - 10.0f);
    EXPECT_EQ (delay.getLineLength(), 8 * 48000);
}

TEST_F (DelayTest, AnImpulseReturnsAfterTheDelayTime)
{
    knobs = {0.0f, 0.0f, 1.0f, 1.0f, 0.5f, true};
    runSilence (4); // faded fully in
    Slice l{}, r{};
    l[0] = 1.0f;
    r[3] = 0.5f;
    run (l, r);
    // Fully wet, the shortest delay of 10 samples, read at a whole sample position.
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (l[static_cast<size_t> (i)], i == 10 ? 1.0f : 0.0f) << i;
        EXPECT_EQ (r[static_cast<size_t> (i)], i == 13 ? 0.5f : 0.0f) << i;
    }
}

TEST_F (DelayTest, LeftSpreadHalvesTheLeftTimeKnob)
{
    knobs.time = 0.5f;
    knobs.feedback = 0.5f;
    knobs.lr = 0.0f;
    runSilence (1);
    // Knob 0.25 on the left: 0.25^4 x (8 s x rate - 10), about 31 ms; knob 0.5 on the right.
    const float lineSpan = 8.0f * 44100.0f - 10.0f;
    EXPECT_FLOAT_EQ (delay.getTimeLeft(), 0.00390625f * lineSpan);
    EXPECT_NEAR (delay.getTimeLeft() / 44100.0f, 0.03125f, 1e-5f);
    EXPECT_FLOAT_EQ (delay.getTimeRight(), 0.0625f * lineSpan);
    EXPECT_NEAR (delay.getTimeRight() / 44100.0f, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ (delay.getFeedbackLeft(), 0.75f);
    EXPECT_FLOAT_EQ (delay.getFeedbackRight(), 0.5f);
}

TEST_F (DelayTest, ALongTimeJumpGlidesAtTheLimit)
{
    knobs.time = 0.1f;
    runSilence (1);
    const float start = delay.getTimeLeft(); // 0.1^4 x 352790, about 35.3 samples
    EXPECT_NEAR (start, 35.279f, 1e-3f);

    knobs.time = 1.0f;
    const float goal = 352790.0f;
    runSilence (1);
    // The first slice moves by 0.3 x (goal / start), about 3000 samples per sample. Float sums
    // of 64 steps at a magnitude near 2^17 round by at most 64 x 2^-7 / 2.
    const float limit = 0.3f * goal / start;
    EXPECT_NEAR (delay.getTimeLeft(), start + 64.0f * limit, 0.5f);
    EXPECT_NEAR (delay.getTimeLeft(), 192035.0f, 30.0f);

    // From there the limit is 0.3 x goal / current (below 0.56 per sample): about 9.4 s more.
    int slices = 1;
    // Within about a sample of the goal the per-sample steps fall below half a float step there
    // (2^-6) and the last fraction is never covered; count the glide up to 2 samples short.
    while (delay.getTimeLeft() < goal - 2.0f && slices < 20000)
    {
        const float before = delay.getTimeLeft();
        runSilence (1);
        // Each of the 64 float additions near 2^18 rounds by up to half of 2^-5.
        EXPECT_LE (delay.getTimeLeft() - before, 64.0f * 0.3f * goal / before + 1.0f);
        EXPECT_LT (delay.getTimeLeft() - before, 64.0f * 0.56f + 1.0f);
        ++slices;
    }
    const double seconds = slices * 64 / 44100.0;
    EXPECT_GT (seconds, 9.0);
    EXPECT_LT (seconds, 9.8);
}

TEST_F (DelayTest, SwitchingOffFadesThenClearsTheLinesChunkByChunk)
{
    knobs.feedback = 0.0f;
    for (int k = 0; k < 500; ++k) // 32000 samples of noise written into both lines
    {
        auto l = noise (k), r = noise (k + 1000);
        run (l, r);
    }
    ASSERT_EQ (delay.getFadeGain(), 1.0f);

    knobs.on = false;
    int faded = 0;
    for (int k = 0; k < 4; ++k)
    {
        Slice l{}, r{};
        run (l, r);
        faded += 64;
        if (delay.getFadeGain() == 0.0f)
            break;
    }
    // 200 steps of 0.005 (one more when the float steps leave a remainder).
    EXPECT_EQ (faded, 256);
    EXPECT_EQ (delay.getFadeGain(), 0.0f);
    EXPECT_TRUE (delay.isClearPending());
    EXPECT_EQ (delay.getClearPosition(), 8192);

    const auto zeroUpTo = [this] (int end)
    {
        for (int i = 0; i < end; ++i)
            if (delay.lineSample (0, i) != 0.0f || delay.lineSample (1, i) != 0.0f)
                return false;
        return true;
    };
    const auto anyAfter = [this] (int first, int end)
    {
        for (int i = first; i < end; ++i)
            if (delay.lineSample (0, i) != 0.0f && delay.lineSample (1, i) != 0.0f)
                return true;
        return false;
    };
    EXPECT_TRUE (zeroUpTo (8192));
    EXPECT_TRUE (anyAfter (8192, 32000));

    // Off and faded out: the audio passes untouched while one more chunk is cleared.
    auto l = noise (7), r = noise (8);
    const auto inL = l, inR = r;
    run (l, r);
    EXPECT_EQ (l, inL);
    EXPECT_EQ (r, inR);
    EXPECT_EQ (delay.getClearPosition(), 16384);
    EXPECT_TRUE (zeroUpTo (16384));
    EXPECT_TRUE (anyAfter (16384, 32000));

    // Switching on finishes the clear before anything is written.
    knobs.on = true;
    runSilence (1);
    EXPECT_FALSE (delay.isClearPending());
    EXPECT_TRUE (zeroUpTo (32000));
}

TEST_F (DelayTest, TheFirstSliceAfterARateChangeStartsAtTheTargets)
{
    knobs.time = 0.1f;
    knobs.feedback = 0.2f;
    knobs.dryWet = 0.3f;
    runSilence (3);
    delay.setSampleRate (48000.0);
    knobs.time = 0.5f;
    knobs.feedback = 0.9f;
    knobs.dryWet = 0.8f;
    runSilence (1);
    // No glide: at the targets after the slice, the steps being zero.
    EXPECT_FLOAT_EQ (delay.getTimeLeft(), 0.0625f * (8.0f * 48000.0f - 10.0f));
    EXPECT_FLOAT_EQ (delay.getFeedbackLeft(), 0.9f);
    EXPECT_FLOAT_EQ (delay.getMix(), 0.8f);
}

TEST_F (DelayTest, ClearSilencesTheTailAtOnceAndKeepsTheDryPathAndFade)
{
    knobs = {0.1f, 0.7f, 0.5f, 1.0f, 0.5f, true}; // about 35 samples, a long tail
    for (int k = 0; k < 100; ++k)
    {
        auto l = noise (k), r = noise (k + 50);
        run (l, r);
    }
    const float timeBefore = delay.getTimeLeft();
    delay.clear();
    EXPECT_EQ (delay.getFadeGain(), 1.0f);
    EXPECT_EQ (delay.getTimeLeft(), timeBefore);

    for (int k = 0; k < 10; ++k)
    {
        Slice l{}, r{};
        run (l, r);
        EXPECT_EQ (l, constant (0.0f)) << k;
        EXPECT_EQ (r, constant (0.0f)) << k;
    }

    // Dry and wet both at full level at 0.5: until the new input comes round (the cubic read
    // reaches 33 samples back), only the dry input is heard.
    auto l = noise (300), r = noise (400);
    const auto inL = l, inR = r;
    run (l, r);
    for (size_t i = 0; i < 33; ++i)
    {
        EXPECT_EQ (l[i], inL[i]) << i;
        EXPECT_EQ (r[i], inR[i]) << i;
    }
}

TEST_F (DelayTest, ProcessingAllocatesNothing)
{
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "allocation counting is off in this build";
    mfx_test::AllocationCounter counter;
    for (int k = 0; k < 20; ++k)
    {
        knobs.on = k < 10;
        auto l = noise (k), r = noise (k + 1);
        run (l, r, 1 + k * 3);
    }
    delay.clear();
    EXPECT_EQ (counter.get_count(), 0);
}
} // namespace cycler_fx_delay_test
