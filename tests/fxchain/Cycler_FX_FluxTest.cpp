/*
 * Tests the flux effect's pitch mapping, scale snapping, trigger-driven capture, noise blend and
 * fades by feeding it slices through runSlice with one constant value per knob. Each test builds a
 * fresh Cycler_FX_Flux at 44100 Hz and runs a few slices to get past the switch-on fade. It then
 * checks either the output samples or the frequency and engine getters. The noise tests reseed
 * std::rand before and after a process call, so the expected samples can be rebuilt from the same
 * sequence.
 */
#include "fxchain/Cycler_FX_Flux.h"

#include "support/FxTestSlices.h"

#include "fxchain/OnOffFade.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

namespace cycler_fx_flux_test
{
namespace
{
using FxTestSlices::constant;
using FxTestSlices::Signal;
using FxTestSlices::Slice;

// Normalised knob values for one slice. The defaults put the note at 69 of 127 with pitch 0.5 and
// full wet, which is the 440 Hz row of the frequency table below.
struct Knobs
{
    float note = 69.0f / 127.0f, pitch = 0.5f, noise = 0.0f, lr = 0.5f, flux = 0.0f, volume = 0.0f,
          dryWet = 1.0f;
    // trigs and scale reach process as plain integers, not per-sample slices. With scale 0, pitch
    // is left unsnapped, as Case{5.3, 0, 5.3} shows.
    int trigs = 0, scale = 0;
};

/** One slice of a 0.5-amplitude sine through the effect, in place in left/right. */
void runSlice (Cycler_FX_Flux& fx, Slice& left, Slice& right, const Knobs& k,
               const SliceScratchRecord& triggers = SliceScratchRecord{}, int count = 64)
{
    // Each knob becomes a slice holding one value, so every sample of the call sees the same
    // setting.
    const auto note = constant (k.note), pitch = constant (k.pitch), noise = constant (k.noise),
               lr = constant (k.lr), flux = constant (k.flux), volume = constant (k.volume),
               dryWet = constant (k.dryWet);
    // count may be below 64: TheFirstSliceRampsIn passes 32 to check a shorter first slice.
    fx.process (left.data(), right.data(), triggers, note.data(), 0, pitch.data(), 0, noise.data(),
                0, lr.data(), 0, flux.data(), volume.data(), k.trigs, 0, k.scale, dryWet.data(), 0,
                true, count);
}

// One row of the parameterised frequency test: knob values, a scale number and the frequency
// expected in Hz.
struct FrequencyCase
{
    float note, pitch;
    int scale;
    double hz;
};

class FluxFrequency : public testing::TestWithParam<FrequencyCase>
{
};
} // namespace

TEST_P (FluxFrequency, NoteAndPitchGiveTheTargetFrequency)
{
    const auto c = GetParam();
    Cycler_FX_Flux fx (44100.0, nullptr);
    Knobs k;
    k.note = c.note;
    k.pitch = c.pitch;
    k.scale = c.scale;
    Slice left{}, right{};
    runSlice (fx, left, right, k);
    // Table entries come from pow; a float knob value moves the offset by at most 96 * 2^-24
    // semitones, a relative frequency change below 4e-7.
    EXPECT_NEAR (fx.getFrequency(), c.hz, c.hz * 1e-6);
    // The held frequency matches too, because nothing is held before the first slice and so it
    // takes the first frequency.
    EXPECT_NEAR (fx.getHeldFrequency(), c.hz, c.hz * 1e-6);
}

// Pitch spans 96 semitones with 0.5 at 48. So 53.5/96 is 5.5 semitones up, and the last row at
// 50.5/96 expects the mean of the 2- and 3-semitone frequencies: 220 x (1.12246 + 1.18921) ≈
// 508.57 Hz.
INSTANTIATE_TEST_SUITE_P (
    Flux, FluxFrequency,
    testing::Values (
        FrequencyCase{69.0f / 127.0f, 0.5f, 0, 440.0},
        FrequencyCase{0.0f, 0.0f, 0, 13.75 * std::pow (2.0, -9.0 / 12.0)},  // note 0
        FrequencyCase{1.0f, 1.0f, 0, 13.75 * std::pow (2.0, 118.0 / 12.0)}, // 127
        // Major scale: 48 + 5.5 snaps to 53, 48 + 11.6 to the octave, 60.
        FrequencyCase{69.0f / 127.0f, 53.5f / 96.0f, 21, 440.0 * std::pow (2.0, 5.0 / 12.0)},
        FrequencyCase{69.0f / 127.0f, 59.6f / 96.0f, 21, 880.0},
        // Nearest semitone, and free pitch.
        FrequencyCase{69.0f / 127.0f, 50.7f / 96.0f, 37, 440.0 * std::pow (2.0, 3.0 / 12.0)},
        // Between notes the frequency is interpolated linearly.
        FrequencyCase{69.0f / 127.0f, 50.5f / 96.0f, 0,
                      220.0 * (std::pow (2.0, 2.0 / 12.0) + std::pow (2.0, 3.0 / 12.0))}));

// Calls snapToScale directly with default tables. It covers ties, the octave above the top member,
// a negative value snapping to 0 and scale 0 passing the value through unchanged.
TEST (PitchControls, ScaleSnapsToTheNearestMemberAndOnlyToAStrictlyNearerOctave)
{
    const PitchControls::Tables tables;
    struct Case
    {
        double v;
        int scale;
        double snapped;
    };
    // 17.5 in scale 21 snaps to 17 = 12 + 5, like 5.5 snaps to 5, so snapping repeats in each
    // octave.
    for (const auto& c : {Case{5.5, 21, 5.0}, Case{11.6, 21, 12.0}, Case{17.5, 21, 17.0},
                          Case{6.0, 21, 5.0},   // 5 and 7 tie: the first wins
                          Case{11.5, 21, 11.0}, // 11 and 12 tie: the octave is not nearer
                          Case{8.0, 2, 7.0}, Case{10.0, 2, 12.0}, Case{-3.0, 1, 0.0},
                          Case{5.4, 37, 5.0}, Case{5.6, 37, 6.0}, Case{5.3, 0, 5.3}})
        EXPECT_DOUBLE_EQ (PitchControls::snapToScale (c.v, c.scale, tables), c.snapped)
            << c.v << " in scale " << c.scale;
}

// With trigs 0 no trigger bit is selected, so no capture ever fills the loop buffer. Even full
// flux then outputs exact zero once the fade has passed.
TEST (Flux, TrigsZeroFromConstructionLeavesTheLoopSilent)
{
    Cycler_FX_Flux fx (44100.0, nullptr);
    Knobs k;
    k.flux = 1.0f; // the strongest blend, into a buffer no full capture filled
    Signal signal;
    SliceScratchRecord triggers{};
    triggers[0] = triggers[sliceScratchAllTriggerBits] = 0x1; // bits the step does not select
    for (int n = 0; n < 100; ++n)
    {
        Slice left{}, right{};
        signal.fill (left, right);
        runSlice (fx, left, right, k, triggers);
        if (n < 4)
            continue; // the switch-on fade still lets the input through
        // Exact equality, not a tolerance: an unfilled buffer must add nothing at all.
        ASSERT_EQ (left, Slice{}) << n;
        ASSERT_EQ (right, Slice{}) << n;
    }
}

// After 20 slices of input, a trigger at sample 5 on the selected bit makes the engine capture
// into buffer 1, sized from the current period.
TEST (Flux, ASelectedTriggerCapturesAndTheLoopSounds)
{
    Cycler_FX_Flux fx (44100.0, nullptr);
    Knobs k;
    k.trigs = 13; // the segment bit
    Signal signal;
    for (int n = 0; n < 20; ++n)
    {
        Slice left{}, right{};
        signal.fill (left, right);
        runSlice (fx, left, right, k);
    }
    SliceScratchRecord triggers{};
    triggers[5] = triggers[sliceScratchAllTriggerBits] = 0x1;
    Slice left{}, right{};
    signal.fill (left, right);
    runSlice (fx, left, right, k, triggers);
    EXPECT_EQ (fx.getEngine().getCurrentBuffer(), 1);
    EXPECT_EQ (fx.getEngine().getLength (1), 200); // two periods of 440 Hz at 44.1 kHz

    float energy = 0.0f;
    for (int n = 0; n < 10; ++n)
    {
        signal.fill (left, right);
        runSlice (fx, left, right, k);
        for (const float v : left)
            energy += v * v;
    }
    // 640 left samples only have to clear an energy of 1, so this checks that sound comes out, not
    // how loud it is.
    EXPECT_GT (energy, 1.0f);
}

// Noise 1 must replace the input entirely. With the same seed, each output sample equals the rand
// formula exactly, with left and right taking successive draws.
TEST (Flux, NoiseOneGivesPureNoise)
{
    Cycler_FX_Flux fx (44100.0, nullptr);
    Knobs k;
    k.noise = 1.0f;
    Signal signal;
    for (int n = 0; n < 5; ++n) // past the first slice's ramp and the switch-on fade
    {
        Slice left{}, right{};
        signal.fill (left, right);
        runSlice (fx, left, right, k);
    }
    std::srand (11);
    Slice left{}, right{};
    signal.fill (left, right);
    runSlice (fx, left, right, k);
    std::srand (11);
    for (size_t i = 0; i < 64; ++i)
    {
        // Each 15-bit rand value maps to [-1, 1): 0 gives -1 and 32767 gives about 0.99994.
        const float l = float (std::rand() & 0x7FFF) / 16384.0f - 1.0f;
        const float r = float (std::rand() & 0x7FFF) / 16384.0f - 1.0f;
        EXPECT_EQ (left[i], l);
        EXPECT_EQ (right[i], r);
        EXPECT_GE (left[i], -1.0f);
        EXPECT_LE (left[i], 1.0f);
    }
}

TEST (Flux, TheFirstSliceRampsIn)
{
    Cycler_FX_Flux fx (44100.0, nullptr);
    Knobs k;
    k.noise = 1.0f;
    std::srand (3);
    Slice left{}, right{};
    runSlice (fx, left, right, k, SliceScratchRecord{}, 32);
    // Reseeding to the value used before process regenerates the exact draws the first slice used.
    std::srand (3);
    // Ramp (j + 1) / 32, then the switch-on fade from 0.005 in steps of 0.005.
    float w = OnOffFade::step;
    for (size_t j = 0; j < 32; ++j)
    {
        const float l = float (std::rand() & 0x7FFF) / 16384.0f - 1.0f;
        // Discards the right channel's draw so the sequence stays aligned with the left samples.
        std::rand();
        // Sample j is fade (j+1) x 0.005 times ramp (j+1)/32 times noise. At j = 31 the ramp is 1
        // and the fade 0.16.
        EXPECT_FLOAT_EQ (left[j], w * (l * (float (j + 1) / 32.0f)));
        w += OnOffFade::step;
    }
}

// A capture at slice 10 fills the loop at 44100 Hz. After setSampleRate (48000) that loop is not
// played, so full flux stays silent for ten slices without a new trigger.
TEST (Flux, ASampleRateChangeSilencesTheLoopUntilTheNextCapture)
{
    Cycler_FX_Flux fx (44100.0, nullptr);
    Knobs k;
    k.trigs = 13;
    k.flux = 1.0f;
    Signal signal;
    SliceScratchRecord triggers{};
    triggers[0] = triggers[sliceScratchAllTriggerBits] = 0x1;
    for (int n = 0; n < 20; ++n)
    {
        Slice left{}, right{};
        signal.fill (left, right);
        // Only slice 10 carries the trigger.
        runSlice (fx, left, right, k, n == 10 ? triggers : SliceScratchRecord{});
    }
    fx.setSampleRate (48000.0);
    for (int n = 0; n < 10; ++n)
    {
        Slice left{}, right{};
        signal.fill (left, right);
        runSlice (fx, left, right, k);
        ASSERT_EQ (left, Slice{});
    }
}

// With scale 21 the live frequency follows pitch at once, while the held one waits for a sixteenth
// trigger.
TEST (Flux, WithAScaleTheHeldFrequencyMovesOnlyOnSixteenths)
{
    Cycler_FX_Flux fx (44100.0, nullptr);
    Knobs k;
    k.scale = 21;
    Slice left{}, right{};
    runSlice (fx, left, right, k); // nothing held yet: it takes the first frequency
    EXPECT_NEAR (fx.getHeldFrequency(), 440.0, 440.0 * 1e-6);

    k.pitch = 55.0f / 96.0f; // seven semitones up, on the scale
    runSlice (fx, left, right, k);
    // 55/96 is 7 semitones above 48, so 440 x 2^(7/12) ≈ 659.255 Hz.
    EXPECT_NEAR (fx.getFrequency(), 659.255, 0.01);
    EXPECT_NEAR (fx.getHeldFrequency(), 440.0, 440.0 * 1e-6);

    SliceScratchRecord sixteenth{};
    // The TRIGGER_SIXTEENTH bit at sample 30 is what lets the held frequency take the new value.
    sixteenth[30] = sixteenth[sliceScratchAllTriggerBits] = TRIGGER_SIXTEENTH;
    runSlice (fx, left, right, k, sixteenth);
    EXPECT_NEAR (fx.getHeldFrequency(), 659.255, 0.01);
}
} // namespace cycler_fx_flux_test
