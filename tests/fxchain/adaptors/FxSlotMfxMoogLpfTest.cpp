// The ladder-filter adaptor around a recording test effect with the filter's ten parameters:
// modes and their fades, the gain stage, cutoff jumps, the held-off side chain, the mix and the
// on/off switch.

#include "RecordingEffect.h"

#include "../../mfx/support/AllocationCounter.h"
#include "fxchain/adaptors/FxSlotMfxMoogLpf.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace fx_slot_mfx_moog_lpf_test
{
namespace
{
using adaptor_test::RecordingEffect;
using Block = std::array<float, 64>;
using Effect = RecordingEffect<10>;
using Adaptor = FxSlotMfxMoogLpf<Effect>;

Block wave (float w, float a = 0.6f)
{
    Block b{};
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = a * std::sin (w * static_cast<float> (i + 1));
    return b;
}

Block ramp (float from, float to, int count = 64)
{
    Block b{};
    for (int i = 0; i < count; ++i)
        b[static_cast<size_t> (i)] = from + (to - from) * static_cast<float> (i) / (count - 1);
    return b;
}

/** A type-76 module: knobs 1..9 constant at their catalogue defaults unless a test changes
    them, dry/wet 1, on. */
struct Rig
{
    std::unique_ptr<Adaptor> adaptor = std::make_unique<Adaptor> (48000.0);
    std::array<Block, 9> knobs{};
    std::array<int, 9> varies{};
    int mode = 0;
    Block mix{};
    int mixVaries = 0;
    bool on = true;
    Block left = wave (0.37f), right = wave (0.91f);
    Block inLeft = left, inRight = right;

    Rig()
    {
        const float defaults[9] = {0.0f, 0.8f, 0.2f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f};
        for (size_t k = 0; k < 9; ++k)
            knobs[k].fill (defaults[k]);
        mix.fill (1.0f);
    }

    Effect& effect() { return adaptor->getEffect(); }
    Block& knob (int k) { return knobs[static_cast<size_t> (k - 1)]; }
    int& knobVaries (int k) { return varies[static_cast<size_t> (k - 1)]; }

    void slice (int count = 64)
    {
        left = inLeft;
        right = inRight;
        ParameterRun runs[9];
        for (size_t k = 0; k < 9; ++k)
            runs[k] = {knobs[k].data(), varies[k]};
        adaptor->process (left.data(), right.data(), mode, runs, {mix.data(), mixVaries}, on,
                          count);
    }

    void slices (int n)
    {
        for (int i = 0; i < n; ++i)
            slice();
    }
};

// The filter path scales by 0.1 and 10 in float: the product is within a unit in the last
// place or two of the input (0.1f is not exact), times the effect's exact gain of 0.5.
constexpr float scaleTolerance = 2e-7f;

TEST (FxSlotMfxMoogLpf, FirstSliceFadesTheFilteredSignalIn)
{
    Rig rig;
    rig.slice();
    auto& fx = rig.effect();
    EXPECT_EQ (fx.resets, 1);
    EXPECT_EQ (fx.lastMaxBlock, 64);
    EXPECT_EQ (rig.adaptor->getMode(), 0);
    EXPECT_FALSE (rig.adaptor->isFadeInPending());

    // The filter sees a tenth of the input.
    float peak = 0.0f;
    for (float x : rig.inLeft)
        peak = std::max (peak, std::abs (x));
    for (float x : rig.inRight)
        peak = std::max (peak, std::abs (x));
    EXPECT_NEAR (fx.maxInput, 0.1f * peak, 1e-7f);

    // Every parameter once: mode 0, knobs 1..9, with knob 5's side chain at 0.
    ASSERT_EQ (fx.seenCount, 10);
    for (int p = 0; p < 10; ++p)
    {
        EXPECT_EQ (fx.seen[static_cast<size_t> (p)].index, p);
        EXPECT_EQ (fx.seen[static_cast<size_t> (p)].timestamp, 0);
    }
    EXPECT_EQ (fx.seen[0].value, 0.0f);
    EXPECT_EQ (fx.seen[2].value, 0.8f);

    // Output sample i: the mode fade-in (i + 1) / 64 of the filtered signal, inside the on/off
    // crossfade that starts at 0.005 and climbs 0.005 per sample.
    float level = 0.005f;
    float g = 1.0f / 64;
    for (size_t i = 0; i < 64; ++i)
    {
        const float wet = 0.5f * rig.inLeft[i] * g;
        const float want = (1 - level) * rig.inLeft[i] + level * wet;
        EXPECT_NEAR (rig.left[i], want, 1e-6f) << i;
        level += 0.005f;
        g = std::min (1.0f, g + 1.0f / 64);
    }
}

TEST (FxSlotMfxMoogLpf, GainStageGivesTheInputTimesTheCutoffKnobSquared)
{
    Rig rig;
    rig.knob (2).fill (0.5f);
    rig.slices (5); // on/off fade over, mode 0 faded in
    ASSERT_EQ (rig.adaptor->getLevel(), 1.0f);
    for (size_t i = 0; i < 64; ++i)
        ASSERT_NEAR (rig.left[i], 0.5f * rig.inLeft[i], scaleTolerance);

    // The move to mode 10 fades the filter out; its last sample reaches 0.
    rig.mode = 10;
    rig.slice();
    EXPECT_TRUE (rig.adaptor->isFadeInPending());
    EXPECT_EQ (rig.adaptor->getMode(), 10);
    for (size_t i = 0; i < 64; ++i)
    {
        const float g = 1.0f - static_cast<float> (i + 1) / 64.0f;
        EXPECT_NEAR (rig.left[i], 0.5f * rig.inLeft[i] * g, 1e-6f) << i;
    }
    EXPECT_EQ (rig.left[63], 0.0f);

    // Then the gain stage fades in, and plays a quarter of the input without the filter.
    const int blocks = rig.effect().blocks;
    rig.slice();
    for (size_t i = 0; i < 64; ++i)
        EXPECT_NEAR (rig.left[i], 0.25f * rig.inLeft[i] * static_cast<float> (i + 1) / 64.0f, 1e-7f)
            << i;
    rig.slice();
    for (size_t i = 0; i < 64; ++i)
    {
        EXPECT_EQ (rig.left[i], 0.25f * rig.inLeft[i]) << i;
        EXPECT_EQ (rig.right[i], 0.25f * rig.inRight[i]) << i;
    }
    EXPECT_EQ (rig.effect().blocks, blocks);

    // A modulated cutoff knob shapes the gain per sample.
    rig.knob (2) = ramp (0.0f, 1.0f);
    rig.knobVaries (2) = 1;
    rig.slice();
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ (rig.left[i], rig.knob (2)[i] * rig.knob (2)[i] * rig.inLeft[i]) << i;
}

TEST (FxSlotMfxMoogLpf, BackFromTheGainStageEveryMovedKnobIsSentAgain)
{
    Rig rig;
    rig.slices (2);
    rig.mode = 10;
    rig.slices (2);
    rig.knob (3).fill (0.9f);
    rig.knob (7).fill (0.4f);
    rig.slice();
    rig.mode = 4;
    rig.slice(); // fades the gain stage out
    const int blocks = rig.effect().blocks;
    rig.slice();
    auto& fx = rig.effect();
    ASSERT_EQ (fx.blocks, blocks + 1);
    ASSERT_EQ (fx.seenCount, 3);
    EXPECT_EQ (fx.seen[0].index, 0);
    EXPECT_EQ (fx.seen[0].value, 4.0f / 9.0f);
    EXPECT_EQ (fx.seen[1].index, 3);
    EXPECT_EQ (fx.seen[2].index, 7);
}

TEST (FxSlotMfxMoogLpf, TheFilterPlaysItsOldModeWhileFadingOut)
{
    Rig rig;
    rig.slices (2);
    rig.mode = 3;
    rig.slice();
    // The fade-out slice still runs mode 0; the new mode goes out with the next slice.
    EXPECT_EQ (rig.effect().countFor (0), 0);
    rig.slice();
    ASSERT_EQ (rig.effect().countFor (0), 1);
    EXPECT_EQ (rig.effect().seen[0].value, 3.0f / 9.0f);
}

struct JumpCase
{
    const char* name;
    float previousEnd;
    float end;
    int modulated;
    int events;
};

class FxSlotMfxMoogLpfJump : public testing::TestWithParam<JumpCase>
{
};

TEST_P (FxSlotMfxMoogLpfJump, CutoffEvents)
{
    const auto& c = GetParam();
    Rig rig;
    rig.knob (2) = ramp (0.5f, c.previousEnd);
    rig.knobVaries (2) = c.modulated;
    if (c.modulated == 0)
        rig.knob (2).fill (c.previousEnd);
    rig.slices (2);

    const int n = 37;
    rig.knob (2) = ramp (0.5f, c.end, n);
    if (c.modulated == 0)
        rig.knob (2).fill (c.end);
    rig.slice (n);

    auto& fx = rig.effect();
    ASSERT_EQ (fx.countFor (2), c.events);
    if (c.events == 2)
    {
        // Timestamp 0 with the first value, then n - 1 with the end value, last in the list.
        EXPECT_EQ (fx.seen[0].index, 2);
        EXPECT_EQ (fx.seen[0].timestamp, 0);
        EXPECT_EQ (fx.seen[0].value, 0.5f);
        const auto& last = fx.seen[static_cast<size_t> (fx.seenCount - 1)];
        EXPECT_EQ (last.index, 2);
        EXPECT_EQ (last.timestamp, n - 1);
        EXPECT_EQ (last.value, rig.knob (2)[n - 1]);
        for (int i = 1; i < fx.seenCount; ++i)
            EXPECT_LE (fx.seen[static_cast<size_t> (i - 1)].timestamp,
                       fx.seen[static_cast<size_t> (i)].timestamp);
    }
}

INSTANTIATE_TEST_SUITE_P (Moves, FxSlotMfxMoogLpfJump,
                          testing::Values (JumpCase{"ModulatedUpBy08", 0.1f, 0.9f, 1, 2},
                                           JumpCase{"ModulatedDownBy08", 0.9f, 0.1f, 1, 2},
                                           JumpCase{"ModulatedBy04", 0.25f, 0.65f, 1, 1},
                                           JumpCase{"Unmodulated", 0.1f, 0.9f, 0, 1}),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (FxSlotMfxMoogLpf, SideChainStaysOffAndItsKnobIsNotWritten)
{
    Rig rig;
    rig.knob (5).fill (0.9f);
    rig.knobVaries (5) = 1;
    const Block before = rig.knob (5);
    rig.slice();
    auto& fx = rig.effect();
    ASSERT_EQ (fx.countFor (5), 1);
    EXPECT_EQ (fx.values[5], 0.0);
    EXPECT_EQ (rig.knob (5), before);

    // Never again, however the knob moves.
    rig.knob (5).fill (0.2f);
    rig.slice();
    EXPECT_EQ (fx.countFor (5), 0);
}

TEST (FxSlotMfxMoogLpf, ANewModulePassesAudioAndSendsNothingAcrossModeChanges)
{
    Rig rig;
    rig.mix.fill (0.0f); // the type's default
    for (int mode : {0, 3, 7, 10, 2})
    {
        rig.mode = mode;
        rig.slice();
        EXPECT_EQ (rig.left, rig.inLeft) << mode;
        EXPECT_EQ (rig.right, rig.inRight) << mode;
        EXPECT_EQ (rig.adaptor->getMode(), mode);
    }
    EXPECT_EQ (rig.effect().blocks, 0);

    // Raised, it fades in the mode it was left at.
    rig.mix.fill (1.0f);
    rig.slice();
    EXPECT_EQ (rig.effect().blocks, 1);
    EXPECT_EQ (rig.effect().seen[0].value, 2.0f / 9.0f);
}

TEST (FxSlotMfxMoogLpf, AnOffModuleStaysUntouchedAcrossModeChanges)
{
    Rig rig;
    rig.on = false;
    for (int mode : {1, 5, 9})
    {
        rig.mode = mode;
        rig.slice();
        EXPECT_EQ (rig.left, rig.inLeft) << mode;
    }
    EXPECT_EQ (rig.effect().blocks, 0);
    EXPECT_EQ (rig.adaptor->getMode(), 9);
}

TEST (FxSlotMfxMoogLpf, ASecondChangeBeforeTheFadeInSwitchesOverASilentSlice)
{
    Rig rig;
    rig.slices (5);
    rig.mode = 1;
    rig.slice(); // fade-out of mode 0
    rig.mode = 2;
    rig.slice(); // arrives with the fade-in pending
    for (size_t i = 0; i < 64; ++i)
    {
        ASSERT_EQ (rig.left[i], 0.0f);
        ASSERT_EQ (rig.right[i], 0.0f);
    }
    EXPECT_EQ (rig.adaptor->getMode(), 2);
    EXPECT_TRUE (rig.adaptor->isFadeInPending());
    rig.slice();
    EXPECT_FALSE (rig.adaptor->isFadeInPending());
}

TEST (FxSlotMfxMoogLpf, MixAndSwitchAsInEveryLibraryModule)
{
    Rig rig;
    rig.mix.fill (0.5f);
    rig.slices (5);
    for (size_t i = 0; i < 64; ++i)
        EXPECT_NEAR (rig.left[i], 1.5f * rig.inLeft[i], 3e-7f) << i;

    rig.on = false;
    const int blocks = rig.effect().blocks;
    for (int k = 0; k < 201; ++k)
        rig.slice (1);
    EXPECT_EQ (rig.adaptor->getLevel(), 0.0f);
    EXPECT_EQ (rig.effect().blocks, blocks + 201);
    rig.slice();
    EXPECT_EQ (rig.left, rig.inLeft);
    EXPECT_EQ (rig.effect().blocks, blocks + 201);
}

TEST (FxSlotMfxMoogLpf, CountZeroChangesNothing)
{
    Rig rig;
    rig.mode = 4;
    rig.slice (0);
    EXPECT_EQ (rig.adaptor->getMode(), -1);
    EXPECT_EQ (rig.effect().blocks, 0);
    EXPECT_EQ (rig.adaptor->getLevel(), 0.0f);
}

TEST (FxSlotMfxMoogLpf, ProcessingDoesNotAllocate)
{
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "allocations cannot be counted in this build";
    Rig rig;
    const mfx_test::AllocationCounter counter;
    rig.slices (3);
    rig.mode = 10;
    rig.slices (3);
    rig.knob (2) = ramp (0.0f, 1.0f);
    rig.knobVaries (2) = 1;
    rig.mode = 0;
    rig.slices (3);
    rig.on = false;
    rig.slices (5);
    EXPECT_EQ (counter.get_count(), 0);
}

} // namespace
} // namespace fx_slot_mfx_moog_lpf_test
