// The library effect slot adaptor around a recording test effect: parameter events, the mix
// gate, dry/wet mixing and the on/off crossfade.

#include "RecordingEffect.h"

#include "../../mfx/support/AllocationCounter.h"
#include "fxchain/adaptors/FxSlotMfx.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace fx_slot_mfx_test
{
namespace
{
using adaptor_test::RecordingEffect;
using Block = std::array<float, 64>;

constexpr int paramCount = 4;
using Effect = RecordingEffect<paramCount>;
using Adaptor = FxSlotMfx<Effect, paramCount>;
using UngatedAdaptor = FxSlotMfx<Effect, paramCount, FxSlotMfxStereoRecord, false>;

Block ramp (float from, float to)
{
    Block b{};
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = from + (to - from) * static_cast<float> (i) / 63.0f;
    return b;
}

Block wave (float w, float a = 0.6f)
{
    Block b{};
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = a * std::sin (w * static_cast<float> (i + 1));
    return b;
}

/** One adaptor with its knobs as the FX module hands them over: parameter 0 constant,
    parameter 1 without a knob, parameter 2 constant, parameter 3 modulated. */
template <class A> struct Rig
{
    std::unique_ptr<A> adaptor = std::make_unique<A> (48000.0);
    Block knob0 = ramp (0.25f, 0.25f);
    Block knob2 = ramp (0.75f, 0.75f);
    Block knob3 = ramp (0.1f, 0.9f);
    Block mix = ramp (1.0f, 1.0f);
    int mixVaries = 0;
    bool on = true;
    Block left = wave (0.37f), right = wave (0.91f);
    Block inLeft = left, inRight = right;

    Effect& effect() { return adaptor->getEffect(); }

    void setMix (float m)
    {
        mix.fill (m);
        mixVaries = 0;
    }

    /** One slice of fresh input. */
    void slice (int count = 64)
    {
        left = inLeft;
        right = inRight;
        const ParameterRun runs[paramCount] = {
            {knob0.data(), 0}, {nullptr, 0}, {knob2.data(), 0}, {knob3.data(), 1}};
        adaptor->process (left.data(), right.data(), runs, {mix.data(), mixVaries}, on, count);
    }

    void slices (int n)
    {
        for (int i = 0; i < n; ++i)
            slice();
    }
};

TEST (FxSlotMfx, BuildsAndResetsItsEffectWithoutUsingItsLatency)
{
    Adaptor adaptor (44100.0);
    const auto& fx = adaptor.getEffect();
    EXPECT_EQ (fx.resets, 1);
    EXPECT_EQ (fx.lastRate, 44100.0);
    EXPECT_EQ (fx.lastMaxBlock, 64);
    EXPECT_EQ (fx.latencyAsked, 0);
    EXPECT_EQ (adaptor.getFade(), 0.0f);
    EXPECT_EQ (adaptor.getSampleRate(), 44100.0);

    EXPECT_EQ (adaptor.resetEffect (96000.0), 0);
    EXPECT_EQ (fx.resets, 2);
    EXPECT_EQ (fx.lastRate, 96000.0);
    EXPECT_EQ (fx.lastMaxBlock, 64);
}

TEST (FxSlotMfx, EventsForEveryKnobFirstThenForChangesAndModulation)
{
    Rig<Adaptor> rig;
    rig.slice();
    auto& fx = rig.effect();
    ASSERT_EQ (fx.blocks, 1);
    EXPECT_EQ (fx.channelsIn, 2);
    EXPECT_EQ (fx.channelsOut, 2);
    EXPECT_EQ (fx.count, 64);

    // Every parameter with a value buffer, in index order, at timestamp 0 with its first value.
    ASSERT_EQ (fx.seenCount, 3);
    const int indexes[3] = {0, 2, 3};
    const float values[3] = {0.25f, 0.75f, 0.1f};
    for (int i = 0; i < 3; ++i)
    {
        const auto& e = fx.seen[static_cast<size_t> (i)];
        EXPECT_EQ (e.timestamp, 0);
        EXPECT_EQ (e.type, mfx::piapi::EventType_PARAM);
        EXPECT_EQ (e.categ, 0);
        EXPECT_EQ (e.index, indexes[i]);
        EXPECT_EQ (e.value, values[i]);
    }
    // The knobless parameter keeps the effect's own value.
    EXPECT_EQ (fx.get_param_val (0, 1), -2.0);

    // Constant knobs are quiet now; the modulated one sends its first value every slice.
    rig.knob3 = ramp (0.3f, 0.2f);
    rig.slice();
    ASSERT_EQ (fx.seenCount, 1);
    EXPECT_EQ (fx.seen[0].index, 3);
    EXPECT_EQ (fx.seen[0].value, 0.3f);

    rig.knob0.fill (0.5f);
    rig.slice (17);
    ASSERT_EQ (fx.seenCount, 2);
    EXPECT_EQ (fx.seen[0].index, 0);
    EXPECT_EQ (fx.seen[0].value, 0.5f);
    EXPECT_EQ (fx.seen[1].index, 3);
    EXPECT_EQ (fx.count, 17);

    rig.slice();
    EXPECT_EQ (fx.seenCount, 1);
}

TEST (FxSlotMfx, CountZeroChangesNothing)
{
    Rig<Adaptor> rig;
    rig.slice (0);
    EXPECT_EQ (rig.effect().blocks, 0);
    EXPECT_EQ (rig.adaptor->getFade(), 0.0f);
    EXPECT_EQ (rig.left, rig.inLeft);

    rig.slices (2);
    const float fade = rig.adaptor->getFade();
    rig.on = false;
    rig.slice (0);
    EXPECT_EQ (rig.effect().blocks, 2);
    EXPECT_EQ (rig.adaptor->getFade(), fade);
}

TEST (FxSlotMfx, ExactlyDryPassesTheInputWithoutRunningTheEffect)
{
    Rig<Adaptor> rig;
    rig.setMix (0.0f);
    rig.slices (3);
    EXPECT_EQ (rig.effect().blocks, 0);
    EXPECT_EQ (rig.left, rig.inLeft);
    EXPECT_EQ (rig.right, rig.inRight);
    // Switched on, the fade takes its first step and waits there.
    EXPECT_EQ (rig.adaptor->getFade(), 0.005f);

    // When the mix leaves 0 the held-back events all go out.
    rig.setMix (1.0f);
    rig.slice();
    EXPECT_EQ (rig.effect().blocks, 1);
    EXPECT_EQ (rig.effect().seenCount, 3);
}

TEST (FxSlotMfx, WithoutAMixGateTheEffectRunsWhileDry)
{
    Rig<UngatedAdaptor> rig;
    rig.setMix (0.0f);
    rig.slices (5);
    EXPECT_EQ (rig.effect().blocks, 5);
    // Wet gain 0, dry gain 1; fade finished: the input exactly.
    EXPECT_EQ (rig.adaptor->getFade(), 1.0f);
    EXPECT_EQ (rig.left, rig.inLeft);
}

struct MixCase
{
    const char* name;
    float mix;
    float gain; // output over input once fully on, for an effect of gain 0.5
};

class FxSlotMfxMix : public testing::TestWithParam<MixCase>
{
};

TEST_P (FxSlotMfxMix, DryAndWetGains)
{
    Rig<Adaptor> rig;
    rig.setMix (GetParam().mix);
    rig.slices (4); // 256 samples: the fade-in is over
    ASSERT_EQ (rig.adaptor->getFade(), 1.0f);
    rig.slice();
    for (size_t i = 0; i < 64; ++i)
    {
        // One product and one sum in float: half a unit in the last place each, of a value up
        // to 1.5 times the input.
        const float want = GetParam().gain * rig.inLeft[i];
        EXPECT_NEAR (rig.left[i], want, 4e-7f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Gains, FxSlotMfxMix,
                          testing::Values (MixCase{"WetOnly", 1.0f, 0.5f},
                                           MixCase{"FullDryPlusFullWet", 0.5f, 1.5f},
                                           MixCase{"QuarterWet", 0.25f, 0.25f + 1.0f},
                                           MixCase{"ThreeQuarters", 0.75f, 0.5f + 0.5f}),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (FxSlotMfx, AModulatedMixIsAppliedPerSample)
{
    Rig<Adaptor> rig;
    rig.slices (4);
    rig.mix = ramp (0.0f, 1.0f);
    rig.mixVaries = 1;
    rig.slice();
    for (size_t i = 0; i < 64; ++i)
    {
        const float m = rig.mix[i];
        const float want = std::min (1.0f, 2 * m) * 0.5f * rig.inLeft[i] +
                           std::min (1.0f, 2 - 2 * m) * rig.inLeft[i];
        EXPECT_NEAR (rig.left[i], want, 4e-7f) << i;
    }
}

TEST (FxSlotMfx, SwitchingFadesOutOver201SamplesAndInOver200)
{
    Rig<Adaptor> rig;
    rig.slices (4);
    ASSERT_EQ (rig.adaptor->getFade(), 1.0f);

    // Off: the effect keeps running while the output slides back to the input.
    rig.on = false;
    int blocks = rig.effect().blocks;
    for (int k = 1; k <= 201; ++k)
    {
        rig.slice (1);
        if (k == 200)
        {
            // The 200th step leaves a residue below 1e-6.
            EXPECT_GT (rig.adaptor->getFade(), 0.0f);
            EXPECT_LT (rig.adaptor->getFade(), 1e-6f);
        }
    }
    EXPECT_EQ (rig.adaptor->getFade(), 0.0f);
    EXPECT_EQ (rig.effect().blocks, blocks + 201);

    // Out: untouched, effect idle.
    blocks = rig.effect().blocks;
    rig.slice();
    EXPECT_EQ (rig.left, rig.inLeft);
    EXPECT_EQ (rig.effect().blocks, blocks);

    // On again: the first sample is 0.5 % effect, full after 200 samples.
    rig.on = true;
    rig.slice (1);
    const float wet = 0.5f * rig.inLeft[0];
    EXPECT_NEAR (rig.left[0], 0.995f * rig.inLeft[0] + 0.005f * wet, 1e-7f);
    for (int k = 2; k <= 200; ++k)
    {
        if (k == 200)
            EXPECT_LT (rig.adaptor->getFade(), 1.0f);
        rig.slice (1);
    }
    EXPECT_EQ (rig.adaptor->getFade(), 1.0f);
}

TEST (FxSlotMfx, OddSlicesFadeSampleBySample)
{
    // The same fade in slices of 37 and in single samples ends in the same place.
    Rig<Adaptor> a;
    Rig<Adaptor> b;
    for (int i = 0; i < 6; ++i)
        a.slice (37);
    for (int i = 0; i < 6 * 37; ++i)
        b.slice (1);
    EXPECT_EQ (a.adaptor->getFade(), b.adaptor->getFade());
}

TEST (FxSlotMfx, ProcessingDoesNotAllocate)
{
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "allocations cannot be counted in this build";
    Rig<Adaptor> rig;
    const mfx_test::AllocationCounter counter;
    rig.slices (2); // fading in
    rig.slices (4); // steady
    rig.mix = ramp (0.0f, 1.0f);
    rig.mixVaries = 1;
    rig.slices (2); // modulated mix
    rig.on = false;
    rig.slices (4); // fading out, then out
    EXPECT_EQ (counter.get_count(), 0);
}

} // namespace
} // namespace fx_slot_mfx_test
