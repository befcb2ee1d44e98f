/*
 * Exercises the bit and sample-rate reducer through its static helpers and through slice-by-slice
 * calls to process. The static helpers are quantise and preShape; the test also calls holdPeriod
 * on an instance. It checks the hold period against the setting and the rate, the quantiser's
 * mapping and its handling of extreme input, and the pre-shapers' ranges and spot values. It also
 * checks pass-through, the wet level, and a single hold counter that runs over the left samples
 * and then the right ones. The getters read internal state (fade gain, held sample, counter) after
 * each call.
 */
#include "fxchain/Cycler_FX_BitSamplerate.h"

#include "support/FxTestSlices.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace cycler_fx_bit_samplerate_test
{
namespace
{
using FxTestSlices::constant;
using FxTestSlices::Slice;

// Sample i of the slice is start + step × i, so ramp (-1, 2/63) runs from -1 to exactly 1 over 64
// samples.
Slice ramp (float start, float step)
{
    Slice s{};
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = start + step * static_cast<float> (i);
    return s;
}
} // namespace

// The expected period is compared with EXPECT_EQ, so holdPeriod must return it exactly as a
// double.
struct HoldCase
{
    float s;
    double rate;
    double period;
};

class BitSamplerateHold : public testing::TestWithParam<HoldCase>
{
};

TEST_P (BitSamplerateHold, Period)
{
    const auto c = GetParam();
    Cycler_FX_BitSamplerate effect (c.rate);
    EXPECT_EQ (effect.holdPeriod (c.s), c.period);
}

// For s = 0.5 the period follows the rate, 20 at 44.1 kHz and 22 at 48 kHz, and at 44.1 kHz it
// shrinks as s rises: 630, 135, 20.
INSTANTIATE_TEST_SUITE_P (BitSamplerate, BitSamplerateHold,
                          testing::Values (HoldCase{0.0f, 44100.0, 630.0},
                                           HoldCase{0.25f, 44100.0, 135.0},
                                           HoldCase{0.5f, 44100.0, 20.0},
                                           HoldCase{0.5f, 48000.0, 22.0}));

struct QuantiseCase
{
    float bit, in, out;
};

class BitSamplerateQuantiser : public testing::TestWithParam<QuantiseCase>
{
};

TEST_P (BitSamplerateQuantiser, Maps)
{
    const auto c = GetParam();
    float v = c.in;
    // The quantiser rewrites the buffer in place over the given count, here a single sample.
    Cycler_FX_BitSamplerate::quantise (&v, c.bit, 1);
    EXPECT_NEAR (v, c.out, 5e-6f); // the figures are given to six digits
}

// The grid is offset by half a step: at low settings small inputs change sign.
INSTANTIATE_TEST_SUITE_P (
    BitSamplerate, BitSamplerateQuantiser,
    testing::Values (QuantiseCase{0.5f, 0.5f, 0.492029f}, QuantiseCase{0.5f, -0.1f, -0.091116f},
                     QuantiseCase{0.0f, 0.5f, 0.93303f}, QuantiseCase{0.0f, 0.1f, -0.93303f},
                     QuantiseCase{0.0f, 0.0f, 0.0f}, QuantiseCase{0.5f, 0.0f, 0.0f}));

TEST (BitSamplerate, QuantiserSurvivesHugeAndBrokenInput)
{
    // Huge values must come back finite, while the NaN is expected to stay NaN rather than be
    // turned into a number.
    float v[3] = {1e30f, -1e30f, std::nanf ("")};
    Cycler_FX_BitSamplerate::quantise (v, 0.99f, 3);
    EXPECT_TRUE (std::isfinite (v[0]));
    EXPECT_TRUE (std::isfinite (v[1]));
    EXPECT_TRUE (std::isnan (v[2]));
}

TEST (BitSamplerate, StagesOffPassTheInput)
{
    Cycler_FX_BitSamplerate effect (44100.0);
    const auto one = constant (1.0f);
    for (int k = 0; k < 4; ++k)
    {
        auto l = ramp (-0.9f, 0.027f), r = ramp (0.8f, -0.02f);
        const auto inL = l, inR = r;
        // The output matches the input from the very first slice, so with these arguments no
        // fade-in is audible either.
        effect.process (l.data(), r.data(), 1.0f, 1.0f, 0, one.data(), 0, one.data(), 0, true, 64);
        for (size_t i = 0; i < 64; ++i)
        {
            EXPECT_FLOAT_EQ (l[i], inL[i]);
            EXPECT_FLOAT_EQ (r[i], inR[i]);
        }
    }
}

TEST (BitSamplerate, DefaultMixIsDryPlusAFifthOfTheWet)
{
    // With level 0.1 and dry/wet 0.1 the wet path adds 0.2 × 0.1 of the input: at -0.5 the
    // expected output is -0.5 - 0.01 = -0.51.
    Cycler_FX_BitSamplerate effect (44100.0);
    const auto one = constant (1.0f), level = constant (0.1f), dryWet = constant (0.1f);
    // Warm up past the fade with stages off, so the wet path is the input times the level.
    for (int k = 0; k < 5; ++k)
    {
        auto l = ramp (-0.5f, 0.01f), r = ramp (0.5f, -0.01f);
        const auto inL = l;
        effect.process (l.data(), r.data(), 1.0f, 1.0f, 0, level.data(), 0, dryWet.data(), 0, true,
                        64);
        // Only the fifth slice is checked, once the fade has reached 1.
        if (k == 4)
            for (size_t i = 0; i < 64; ++i)
                EXPECT_FLOAT_EQ (l[i], inL[i] + 0.2f * 0.1f * inL[i]);
    }
    EXPECT_EQ (effect.getFadeGain(), 1.0f);
}

TEST (BitSamplerate, OneHoldCounterServesBothChannels)
{
    // s = 0 at 44.1 kHz: P = 630, a capture every 632 counter steps; 128 steps per slice.
    Cycler_FX_BitSamplerate effect (44100.0);
    const auto one = constant (1.0f);
    // step counts left samples then right samples, 128 per slice, matching the counter the effect
    // is expected to share across channels.
    int step = 0;
    int captures = 0;
    float lastHeld = 0.0f;
    for (int slice = 0; slice < 12; ++slice)
    {
        // Each input sample equals 0.001 × (its step + 1): left sample i of slice k sits at step
        // 128k + i, right sample i at 128k + 64 + i. So the capture at step 631 (slice 4, right, i
        // = 55) holds 0.632.
        auto l = ramp (0.001f * static_cast<float> (slice * 128 + 1), 0.001f);
        auto r = ramp (0.001f * static_cast<float> (slice * 128 + 65), 0.001f);
        const auto inL = l, inR = r;
        effect.process (l.data(), r.data(), 1.0f, 0.0f, 0, one.data(), 0, one.data(), 0, true, 64);
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < 64; ++i, ++step)
            {
                const auto& in = ch == 0 ? inL : inR;
                const auto& out = ch == 0 ? l : r;
                // Captures land on steps 631, 1263, ... of the shared counter.
                if (step % 632 == 631)
                {
                    lastHeld = in[i];
                    ++captures;
                }
                // Checks start only after slice 4, by which time the capture at step 631 has
                // happened. From then on, every sample on both channels must equal the one held
                // value.
                if (effect.getFadeGain() >= 1.0f && slice > 4)
                    EXPECT_FLOAT_EQ (out[i], lastHeld) << slice << " " << ch << " " << i;
            }
    }
    // Twelve slices cover steps 0 to 1535, so only steps 631 and 1263 capture.
    EXPECT_EQ (captures, 2);
    // The last capture, at step 1263, held 0.001 × 1264 = 1.264.
    EXPECT_EQ (effect.getHeldSample(), lastHeld);
}

TEST (BitSamplerate, ShapersStayInRange)
{
    // Types 0 to 16 must stay finite over the full -1..1 ramp, and type 14 must stay within ±0.25.
    for (int type = 0; type <= 16; ++type)
    {
        auto s = ramp (-1.0f, 2.0f / 63.0f);
        Cycler_FX_BitSamplerate::preShape (s.data(), type, 64);
        for (float v : s)
        {
            EXPECT_TRUE (std::isfinite (v)) << type;
            EXPECT_LE (std::fabs (v), type == 14 ? 0.25f : 1.0f) << type;
        }
    }
}

TEST (BitSamplerate, ShaperSpotValues)
{
    auto check = [] (int type, float in, float expected)
    {
        float v = in;
        Cycler_FX_BitSamplerate::preShape (&v, type, 1);
        EXPECT_NEAR (v, expected, 1e-5f) << type << " at " << in;
    };
    check (0, 0.3f, 0.3f);
    check (16, 0.0f, -1.0f);
    check (13, 0.5f, 0.4f);
    check (13, -0.5f, -0.4f);
    check (12, 0.25f, std::sin (0.5f));
    check (12, -0.25f, -std::sin (0.5f));
    check (7, 1.0f, 0.6f * std::atan2 (1.0f, 0.02f));
    // Types outside 1..16, on either side, leave the sample unchanged, just as type 0 does.
    check (17, 0.3f, 0.3f); // outside 1..16: unchanged
    check (-1, 0.3f, 0.3f);
}

TEST (BitSamplerate, CountZeroChangesNothing)
{
    Cycler_FX_BitSamplerate effect (44100.0);
    auto l = constant (0.5f), r = constant (0.5f);
    const auto one = constant (1.0f);
    // A count of zero must process nothing even with other arguments set. The fade stays at 0 and
    // the counter at 0, which shows both start there.
    effect.process (l.data(), r.data(), 0.0f, 0.0f, 5, one.data(), 0, one.data(), 0, true, 0);
    EXPECT_EQ (l, constant (0.5f));
    EXPECT_EQ (effect.getFadeGain(), 0.0f);
    EXPECT_EQ (effect.getHoldCounter(), 0);
}

TEST (BitSamplerate, SampleRateBelow2000CountsAs44100)
{
    Cycler_FX_BitSamplerate effect (48000.0);
    // A rate below 2000 falls back to 44100, so the period for s = 0 matches the 44.1 kHz case,
    // 630.
    effect.setSampleRate (1000.0);
    EXPECT_EQ (effect.getSampleRate(), 44100.0);
    EXPECT_EQ (effect.holdPeriod (0.0f), 630.0);
}
} // namespace cycler_fx_bit_samplerate_test
