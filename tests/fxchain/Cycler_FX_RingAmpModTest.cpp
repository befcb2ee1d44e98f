#include "fxchain/Cycler_FX_RingAmpMod.h"

#include "support/FxTestSlices.h"

#include "rsplold/InterpPack.h"
#include "rsplold/MipMapFlt.h"
#include "rsplold/ResamplerFlt.h"
#include "shapegen/CurveBank.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace cycler_fx_ring_amp_mod_test
{
namespace
{
using FxTestSlices::constant;
using FxTestSlices::Signal;
using FxTestSlices::Slice;

struct Knobs
{
    float note = 69.0f / 127.0f, pitch = 0.5f, noise = 0.0f, lr = 0.5f, flux = 0.0f, volume = 1.0f,
          dryWet = 1.0f;
    int modulation = 1, osc = 0, scale = 0;
};

void runSlice (Cycler_FX_RingAmpMod& fx, Slice& left, Slice& right, const Knobs& k,
               const SliceScratchRecord& triggers = SliceScratchRecord{}, int count = 64)
{
    const auto note = constant (k.note), pitch = constant (k.pitch), noise = constant (k.noise),
               lr = constant (k.lr), flux = constant (k.flux), volume = constant (k.volume),
               dryWet = constant (k.dryWet);
    fx.process (left.data(), right.data(), triggers, note.data(), 0, pitch.data(), 0, noise.data(),
                0, lr.data(), 0, flux.data(), volume.data(), 0, k.modulation, k.osc, k.scale,
                dryWet.data(), 0, true, count);
}

class RingAmpMod : public testing::Test
{
protected:
    RingAmpMod() { bank.build(); }

    CurveBank bank;
    std::unique_ptr<Cycler_FX_RingAmpMod> fx;
    Signal signal;

    void make (double rate = 44100.0)
    {
        fx = std::make_unique<Cycler_FX_RingAmpMod> (rate, 64, &bank);
    }

    /** Runs n slices of the test signal; returns the energy of the left output. */
    float run (const Knobs& k, int n)
    {
        float energy = 0.0f;
        for (int s = 0; s < n; ++s)
        {
            Slice left{}, right{};
            signal.fill (left, right);
            runSlice (*fx, left, right, k);
            for (const float v : left)
                energy += v * v;
        }
        return energy;
    }
};
} // namespace

TEST_F (RingAmpMod, WavetablesHoldOneCycleOfTheirWaveform)
{
    make();
    for (int k = 0; k < Cycler_FX_RingAmpMod::oscillatorCount; ++k)
    {
        const float* t = fx->getWavetable (k);
        float lo = 2.0f, hi = -2.0f;
        for (int i = 0; i < 1024; ++i)
        {
            ASSERT_TRUE (std::isfinite (t[i])) << k;
            lo = std::min (lo, t[i]);
            hi = std::max (hi, t[i]);
        }
        EXPECT_GE (lo, -1.0f) << k;
        EXPECT_LE (hi, 1.0f) << k;
        EXPECT_GT (hi - lo, 0.3f) << "waveform " << k << " is flat";
    }
    // Sine, triangle, saw, pulse: their values at known places (sin and the accumulated steps
    // round by a few ulp).
    EXPECT_NEAR (fx->getWavetable (0)[256], 1.0f, 1e-6f);
    EXPECT_NEAR (fx->getWavetable (3)[0], -1.0f, 1e-6f);
    EXPECT_NEAR (fx->getWavetable (3)[512], 1.0f, 1e-6f);
    EXPECT_NEAR (fx->getWavetable (21)[512], 0.0f, 1e-6f);
    EXPECT_EQ (fx->getWavetable (28)[511], -1.0f);
    EXPECT_EQ (fx->getWavetable (28)[512], 1.0f);
    EXPECT_EQ (fx->getWavetable (38)[3], -1.0f);
    EXPECT_EQ (fx->getWavetable (38)[4], 1.0f);
}

TEST_F (RingAmpMod, PitchIndexIsTheRatioInOctavesTimes65536)
{
    make();
    // The table rounds log2 to whole units and is interpolated over steps of 0.025, whose
    // curvature error stays below a unit above a ratio of 0.1: two units in all.
    for (const double ratio : {0.5, 1.0, 2.0, 10.217, 63.3, 99.9, 150.0})
        EXPECT_NEAR (fx->pitchToLogIndex (ratio), std::log2 (ratio) * 65536.0, 2.0) << ratio;
}

TEST_F (RingAmpMod, NoteSixtyNineWithCentredPitchRunsTheModulatorAt440Hz)
{
    make();
    run (Knobs{}, 2);
    EXPECT_DOUBLE_EQ (fx->getFrequency(), 440.0); // between no two notes: the table entry
    EXPECT_EQ (fx->getLeftMultiplier(), 1.0);
    EXPECT_EQ (fx->getRightMultiplier(), 1.0);
    const double K = 1024.0 * 440.0 * double (float (1.0 / 44100.0));
    EXPECT_DOUBLE_EQ (fx->getRateFactor(), K);
    const double expected = std::log2 (K) * 65536.0; // about 3.35 octaves
    EXPECT_NEAR (fx->getOscillatorPitch (0, 0), expected, 2.0);
    EXPECT_EQ (fx->getOscillatorPitch (1, 0), fx->getOscillatorPitch (0, 0));
}

TEST_F (RingAmpMod, RingModeMultipliesTheInputByTheSelectedWaveform)
{
    make();
    Knobs k;
    k.osc = 3;   // triangle
    run (k, 20); // past the 20 ms fade-in of the waveform and the switch-on fade

    // A resampler of its own plays the same table at the same pitch from the same position.
    rsplold::InterpPack pack;
    rsplold::MipMapFlt table;
    table.wrapAround = 1;
    table.init (12, 12);
    table.fill_sample (fx->getWavetable (3));
    rsplold::ResamplerFlt reference;
    reference.set_interp_pack (pack);
    reference.attach_table (table);
    reference.set_pitch (0);
    reference.set_pitch (fx->getOscillatorPitch (0, 3));
    Slice wave{};
    for (int n = 0; n < 20; ++n)
        reference.interpolate_block (wave.data(), 64);

    for (int n = 0; n < 5; ++n)
    {
        Slice left{}, right{};
        signal.fill (left, right);
        const Slice in = left;
        runSlice (*fx, left, right, k);
        reference.interpolate_block (wave.data(), 64);
        for (size_t i = 0; i < 64; ++i)
            ASSERT_EQ (left[i], in[i] * wave[i]) << n << ", " << i; // the same operations
    }
}

TEST_F (RingAmpMod, ChangingTheWaveformCrossfadesOverTwentyMilliseconds)
{
    make();
    Knobs k;
    run (k, 20);
    ASSERT_EQ (fx->getOscillatorGain (0), 1.0f);
    k.osc = 5;
    run (k, 1);
    const float step = 50.0f * float (1.0 / 44100.0);
    // 64 float additions of the step: each rounds by at most half an ulp of the sum.
    EXPECT_NEAR (fx->getOscillatorGain (5), 64.0f * step, 64.0f * 1e-7f);
    EXPECT_NEAR (fx->getOscillatorGain (0), 1.0f - 64.0f * step, 64.0f * 1e-7f);
    EXPECT_TRUE (fx->isSelected (5));
    EXPECT_FALSE (fx->isSelected (0));
    run (k, 12); // 832 samples in all: not yet 882
    EXPECT_GT (fx->getOscillatorGain (0), 0.0f);
    run (k, 1);
    EXPECT_EQ (fx->getOscillatorGain (0), 0.0f);
    EXPECT_EQ (fx->getOscillatorGain (5), 1.0f);
}

TEST_F (RingAmpMod, AModeChangeRampsDownThenUp)
{
    make();
    Knobs k;
    run (k, 20);
    k.modulation = 5;
    Slice left{}, right{};
    signal.fill (left, right);
    runSlice (*fx, left, right, k);
    EXPECT_EQ (fx->getMode(), 1); // still ring modulation, ramping down
    EXPECT_EQ (left[63], 0.0f);
    EXPECT_NE (left[10], 0.0f);

    signal.fill (left, right);
    runSlice (*fx, left, right, k);
    EXPECT_EQ (fx->getMode(), 5); // the oscillator alone, ramping up
    EXPECT_NE (left[63], 0.0f);
}

TEST_F (RingAmpMod, ModulationZeroFadesOutAndPassesTheInput)
{
    make();
    Knobs k;
    k.modulation = 0;
    run (k, 10);
    EXPECT_EQ (fx->getFadeGain(), 0.0f);
    Slice left{}, right{};
    signal.fill (left, right);
    const Slice in = left;
    runSlice (*fx, left, right, k);
    EXPECT_EQ (left, in);
}

TEST_F (RingAmpMod, VolumeZeroLeavesOnlyTheDryShare)
{
    make();
    Knobs k;
    k.volume = 0.0f;
    k.dryWet = 0.5f; // both in full
    run (k, 10);
    Slice left{}, right{};
    signal.fill (left, right);
    const Slice in = left;
    runSlice (*fx, left, right, k);
    EXPECT_EQ (left, in);
}

TEST_F (RingAmpMod, LoopModesStaySilentUntilAFullCaptureAndAgainAfterARateChange)
{
    make();
    Knobs k;
    k.modulation = 3;
    k.flux = 1.0f;
    run (k, 4); // the switch-on fade lets the input through
    EXPECT_EQ (run (k, 40), 0.0f);
    k.modulation = 4;
    run (k, 2); // the mode change ramps the (silent) loop down and up
    EXPECT_EQ (run (k, 40), 0.0f);

    SliceScratchRecord triggers{};
    triggers[9] = triggers[sliceScratchAllTriggerBits] = 0x1;
    Slice left{}, right{};
    signal.fill (left, right);
    runSlice (*fx, left, right, k, triggers);
    EXPECT_TRUE (fx->getEngine().isValid (1));
    EXPECT_GT (run (k, 10), 0.1f);

    fx->setSampleRate (48000.0);
    EXPECT_EQ (run (k, 40), 0.0f);
}

TEST_F (RingAmpMod, NoiseOneInRingModeMultipliesTheInputByNoise)
{
    make();
    Knobs k;
    k.noise = 1.0f;
    run (k, 20);
    Slice left{}, right{};
    left.fill (0.5f);
    right.fill (0.5f);
    runSlice (*fx, left, right, k);
    float lo = 1.0f, hi = -1.0f;
    for (const float v : left)
    {
        lo = std::min (lo, v);
        hi = std::max (hi, v);
    }
    EXPECT_GE (lo, -0.5f);
    EXPECT_LE (hi, 0.5f);
    EXPECT_GT (hi - lo, 0.3f);
}
} // namespace cycler_fx_ring_amp_mod_test
