/*
 * Tests a level, pan and dry/wet effect that fades in from bypass and fades out to it. The
 * VolumeOn fixture first runs four silent slices with the effect on, so its fade gain reaches 1.
 * Each of its tests then calls run, which alters left and right in place, and compares them with
 * the copies taken at construction. The pan law is checked through the two static gain functions
 * at five points. Standalone tests start from a fresh effect to time the fade-in and fade-out and
 * to check the off-and-bypassed and zero-count cases.
 */
#include "fxchain/Cycler_FX_Volume.h"

#include "support/FxTestSlices.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace cycler_fx_volume_test
{
namespace
{
using FxTestSlices::constant;
using FxTestSlices::Slice;

// A sine of the sample index whose rate depends on seed, with amplitude at most 0.8. For example,
// seed 1 at i = 0 gives sin(0.731) x 0.8, about 0.534.
Slice noise (float seed)
{
    Slice s{};
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = std::sin (seed * static_cast<float> (i + 1) * 0.731f) * 0.8f;
    return s;
}

// Step 0.1 gives 0, 0.1, 0.2 and so on, so every sample differs from its neighbours.
Slice ramp (float step)
{
    Slice s{};
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = step * static_cast<float> (i);
    return s;
}

/** A Volume that has faded fully in. */
struct VolumeOn : testing::Test
{
    // Members initialise in declaration order, so left and right are filled before inLeft and
    // inRight copy them.
    Cycler_FX_Volume volume{44100.0};
    Slice left = noise (1.0f), right = noise (2.3f);
    const Slice inLeft = left, inRight = right;

    // Silent slices at level 1, pan 0.5, dry/wet 1 and on. Four slices of 64 samples, 256 in all,
    // outlast the 200-sample fade-in timed below, so the fade gain is exactly 1 afterwards.
    void SetUp() override
    {
        Slice l{}, r{};
        const auto one = constant (1.0f), half = constant (0.5f);
        for (int k = 0; k < 4; ++k)
            volume.process (l.data(), r.data(), one.data(), 0, half.data(), 0, one.data(), 0, false,
                            nullptr, nullptr, true, 64);
        ASSERT_EQ (volume.getFadeGain(), 1.0f);
    }

    // Holds each control constant over the slice. The 0 after each control pointer matches every
    // call here except VaryingPanFollowsEverySample, which passes 1 with a per-sample pan.
    void run (float level, float pan, float dryWet, bool mainDryWet = false,
              const float* rackLeft = nullptr, const float* rackRight = nullptr)
    {
        const auto l = constant (level), p = constant (pan), w = constant (dryWet);
        volume.process (left.data(), right.data(), l.data(), 0, p.data(), 0, w.data(), 0,
                        mainDryWet, rackLeft, rackRight, true, 64);
    }
};
} // namespace

// The pan law below gives gain 1 on both sides at pan 0.5, so level 1 and fully wet must leave
// every sample bit-identical.
TEST_F (VolumeOn, DefaultsAreBitIdentical)
{
    run (1.0f, 0.5f, 1.0f);
    EXPECT_EQ (left, inLeft);
    EXPECT_EQ (right, inRight);
}

TEST_F (VolumeOn, LevelZeroIsExactSilence)
{
    run (0.0f, 0.5f, 1.0f);
    EXPECT_EQ (left, constant (0.0f));
    EXPECT_EQ (right, constant (0.0f));
}

// Dry/wet 0 outputs only the dry signal. That is the input when mainDryWet is off, the rack copies
// when it is on and they are given, and the input again when it is on but the rack pointers are
// null.
TEST_F (VolumeOn, DryWetZeroReturnsTheInputOrTheRackDry)
{
    run (0.3f, 0.1f, 0.0f);
    EXPECT_EQ (left, inLeft);
    EXPECT_EQ (right, inRight);

    const auto rackLeft = noise (5.0f), rackRight = noise (7.0f);
    run (0.3f, 0.1f, 0.0f, true, rackLeft.data(), rackRight.data());
    EXPECT_EQ (left, rackLeft);
    EXPECT_EQ (right, rackRight);

    // Stopped pass: no rack copies, the input passes.
    left = inLeft;
    right = inRight;
    run (0.3f, 0.1f, 0.0f, true, nullptr, nullptr);
    EXPECT_EQ (left, inLeft);
    EXPECT_EQ (right, inRight);
}

TEST_F (VolumeOn, DryWetWeights)
{
    // 0.5: dry and wet both at full weight; 0.25: wet 0.5, dry 1.
    run (0.5f, 0.5f, 0.5f);
    // Pan 0.5 has gain 1 and level is 0.5, so the wet part is 0.5 x in. For example, an input of
    // 0.4 must become 0.4 + 0.2 = 0.6.
    for (size_t i = 0; i < 64; ++i)
        EXPECT_FLOAT_EQ (left[i], inLeft[i] + 0.5f * inLeft[i]);

    // Reset, since run processed left in place.
    left = inLeft;
    run (0.5f, 0.5f, 0.25f);
    for (size_t i = 0; i < 64; ++i)
        EXPECT_FLOAT_EQ (left[i], inLeft[i] + 0.5f * 0.5f * inLeft[i]);
}

// Level 0 removes the wet part, leaving the rack input at full dry weight at dry/wet 0.5.
TEST_F (VolumeOn, MainDryWetTakesTheRackInputAsDry)
{
    const auto rackLeft = constant (0.25f), rackRight = constant (-0.25f);
    run (0.0f, 0.5f, 0.5f, true, rackLeft.data(), rackRight.data());
    EXPECT_EQ (left, rackLeft);
    EXPECT_EQ (right, rackRight);
}

TEST_F (VolumeOn, VaryingPanFollowsEverySample)
{
    // Pan rises from 0 to 1 across the slice. Each output sample must use the gain of its own pan
    // value, so the per-sample flag of 1 is passed after the pan data.
    Slice pan{};
    for (size_t i = 0; i < 64; ++i)
        pan[i] = static_cast<float> (i) / 63.0f;
    const auto one = constant (1.0f);
    volume.process (left.data(), right.data(), one.data(), 0, pan.data(), 1, one.data(), 0, false,
                    nullptr, nullptr, true, 64);
    for (size_t i = 0; i < 64; ++i)
    {
        EXPECT_FLOAT_EQ (left[i], Cycler_FX_Volume::panGainLeft (pan[i]) * inLeft[i]);
        EXPECT_FLOAT_EQ (right[i], Cycler_FX_Volume::panGainRight (pan[i]) * inRight[i]);
    }
}

struct PanCase
{
    float pan, left, right;
};

class VolumePanLaw : public testing::TestWithParam<PanCase>
{
};

TEST_P (VolumePanLaw, Gains)
{
    const auto c = GetParam();
    EXPECT_FLOAT_EQ (Cycler_FX_Volume::panGainLeft (c.pan), c.left);
    EXPECT_FLOAT_EQ (Cycler_FX_Volume::panGainRight (c.pan), c.right);
}

// The five cases trace two slopes per side. Left falls from 1.5 to 1 over pan 0 to 0.5, then to 0
// at pan 1. Right mirrors it: 0 to 1, then 1 to 1.5.
INSTANTIATE_TEST_SUITE_P (Volume, VolumePanLaw,
                          testing::Values (PanCase{0.0f, 1.5f, 0.0f}, PanCase{0.25f, 1.25f, 0.5f},
                                           PanCase{0.5f, 1.0f, 1.0f}, PanCase{0.75f, 0.5f, 1.25f},
                                           PanCase{1.0f, 0.0f, 1.5f}));

// Pan 0 uses the endpoint gains from the law above: 1.5 on the left and exactly 0 on the right.
TEST_F (VolumeOn, HardPanLeft)
{
    run (1.0f, 0.0f, 1.0f);
    for (size_t i = 0; i < 64; ++i)
    {
        EXPECT_FLOAT_EQ (left[i], 1.5f * inLeft[i]);
        EXPECT_EQ (right[i], 0.0f);
    }
}

// With input 1 and processed output 0, each sample shows how far the fade has come. A first sample
// of 0.995 means a fade of 0.005. The output must stay above 0 for the first 200 samples and be
// exactly 0 from index 200.
TEST (Volume, FadeInFromBypassTakes200Samples)
{
    Cycler_FX_Volume volume (44100.0);
    const auto level = constant (0.0f), pan = constant (0.5f), dryWet = constant (1.0f);

    // Input 1, processed 0: the output is 1 - fade.
    std::array<float, 256> out{};
    for (int slice = 0; slice < 4; ++slice)
    {
        auto l = constant (1.0f), r = constant (1.0f);
        volume.process (l.data(), r.data(), level.data(), 0, pan.data(), 0, dryWet.data(), 0, false,
                        nullptr, nullptr, true, 64);
        std::copy (l.begin(), l.end(), out.begin() + slice * 64);
    }

    EXPECT_FLOAT_EQ (out[0], 0.995f); // 0.5 % processed, 99.5 % input
    for (int i = 0; i < 200; ++i)
        EXPECT_GT (out[static_cast<size_t> (i)], 0.0f) << i;
    for (int i = 200; i < 256; ++i)
        EXPECT_EQ (out[static_cast<size_t> (i)], 0.0f) << i;
    EXPECT_EQ (volume.getFadeGain(), 1.0f);
}

// Four slices bring the fade to 1. Then, switched off, the output climbs from the processed 0 back
// to the input: about 0.5 at sample 100, and exactly 1 from index 201.
TEST (Volume, FadeOutTakes201SamplesThenBypasses)
{
    Cycler_FX_Volume volume (44100.0);
    const auto level = constant (0.0f), pan = constant (0.5f), dryWet = constant (1.0f);
    for (int k = 0; k < 4; ++k)
    {
        auto l = constant (1.0f), r = constant (1.0f);
        volume.process (l.data(), r.data(), level.data(), 0, pan.data(), 0, dryWet.data(), 0, false,
                        nullptr, nullptr, true, 64);
    }
    ASSERT_EQ (volume.getFadeGain(), 1.0f);

    std::array<float, 256> out{};
    for (int slice = 0; slice < 4; ++slice)
    {
        auto l = constant (1.0f), r = constant (1.0f);
        volume.process (l.data(), r.data(), level.data(), 0, pan.data(), 0, dryWet.data(), 0, false,
                        nullptr, nullptr, false, 64);
        std::copy (l.begin(), l.end(), out.begin() + slice * 64);
    }
    EXPECT_EQ (out[0], 0.0f);
    EXPECT_NEAR (out[100], 0.5f, 1e-4f);
    EXPECT_LT (out[200], 1.0f);
    for (int i = 201; i < 256; ++i)
        EXPECT_EQ (out[static_cast<size_t> (i)], 1.0f) << i;
    EXPECT_EQ (volume.getFadeGain(), 0.0f);

    // The next slice is bypassed: untouched, even with a different level.
    auto l = ramp (0.1f), r = ramp (0.2f);
    const auto inL = l;
    const auto two = constant (2.0f);
    volume.process (l.data(), r.data(), two.data(), 0, pan.data(), 0, dryWet.data(), 0, false,
                    nullptr, nullptr, false, 64);
    EXPECT_EQ (l, inL);
}

// A fresh effect starts at fade gain 0. Off from the start, it never fades in and leaves audio
// alone even with level 0.
TEST (Volume, OffAndBypassedLeavesAudioAlone)
{
    Cycler_FX_Volume volume (44100.0);
    auto l = noise (1.0f), r = noise (2.0f);
    const auto inL = l;
    const auto zero = constant (0.0f);
    volume.process (l.data(), r.data(), zero.data(), 0, zero.data(), 0, zero.data(), 0, false,
                    nullptr, nullptr, false, 64);
    EXPECT_EQ (l, inL);
    EXPECT_EQ (volume.getFadeGain(), 0.0f);
}

// With count 0 nothing is processed even though the effect is on, and the fade does not advance.
TEST (Volume, CountZeroChangesNothing)
{
    Cycler_FX_Volume volume (44100.0);
    auto l = noise (1.0f), r = noise (2.0f);
    const auto inL = l;
    const auto zero = constant (0.0f);
    volume.process (l.data(), r.data(), zero.data(), 0, zero.data(), 0, zero.data(), 0, false,
                    nullptr, nullptr, true, 0);
    EXPECT_EQ (l, inL);
    EXPECT_EQ (volume.getFadeGain(), 0.0f);
}
} // namespace cycler_fx_volume_test
