/*
 * Drives FxSlot instances, built from XML, through several built-in effect types. Full-scale white
 * noise over several knob settings must give finite output and, where the counter works, allocate
 * nothing. Single-knob checks then read back what the effect's DSP object received. makeSlot
 * builds the slot, setKnob writes a generator's GUI position, and Runner carries the random
 * source, scratch record, transport flag and MIDI buffer that each process call needs; each test
 * calls prepare before process.
 */
#include "fxchain/FxSlot.h"

#include "../mfx/support/AllocationCounter.h"
#include "fxchain/Cycler_FX_FlangerChorus.h"
#include "fxchain/Cycler_FX_LiveControl.h"
#include "fxchain/Cycler_FX_Phaser.h"
#include "shapegen/CurveBank.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorNode.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace builtin_effects_slot_test
{
// The Filter, Flanger/Chorus, Phaser and Live Control as the rack runs them: created by their
// FX module, fed through their rows.

namespace
{
using Slice = std::array<float, 64>;

std::unique_ptr<FxSlot> makeSlot (int type, double rate = 48000.0)
{
    juce::XmlElement e ("FX0");
    e.setAttribute ("ID_RK", 1);
    e.setAttribute ("ID_LV", 2);
    e.setAttribute ("ID_FX", 3);
    // ID_SG selects the effect type, checked below through getTypeName; the other IDs are fixed.
    e.setAttribute ("ID_SG", type);
    return std::make_unique<FxSlot> (&e, rate, 0, false, nullptr);
}

void setKnob (FxSlot& slot, int k, float v)
{
    // Writes the k-th generator's current GUI position, which the tests expect the effect to read
    // on the next process call.
    slot.getGenerator (k)->params->SG_GUI_POS_CURRENT_IN = v;
}

struct Runner
{
    // The fixed seed makes the noise, and so any failure, repeat from run to run.
    juce::Random random{20};
    SliceScratchRecord scratch{};
    uint8_t transportFollow = 0;
    juce::MidiBuffer midi;
    // Sticky: once any output sample is non-finite, it stays false for the rest of the run.
    bool finite = true;

    /** One slice of full-scale white noise through the slot; true when every output is finite. */
    void noiseSlice (FxSlot& slot, int count = 64)
    {
        Slice left{}, right{};
        for (int i = 0; i < count; ++i)
        {
            // nextFloat lies in [0, 1), so this maps it to [-1, 1), full scale.
            left[static_cast<size_t> (i)] = 2.0f * random.nextFloat() - 1.0f;
            right[static_cast<size_t> (i)] = 2.0f * random.nextFloat() - 1.0f;
        }
        // The copies go in as the slot's dry inputs while left and right are processed in place.
        const Slice dryLeft = left, dryRight = right;
        slot.process (left.data(), right.data(), nullptr, nullptr, dryLeft.data(), dryRight.data(),
                      &scratch, transportFollow, nullptr, &midi, 0, 0, count);
        for (int i = 0; i < count; ++i)
            finite = finite && std::isfinite (left[static_cast<size_t> (i)]) &&
                     std::isfinite (right[static_cast<size_t> (i)]);
    }
};

struct NoiseCase
{
    int type;
    const char* name;
};

class BuiltinNoise : public testing::TestWithParam<NoiseCase>
{
};
} // namespace

TEST_P (BuiltinNoise, FullScaleWhiteNoiseGivesFiniteOutputWithoutAllocating)
{
    const auto c = GetParam();
    const auto slot = makeSlot (c.type);
    char name[FxSlot::typeNameSize];
    slot->getTypeName (name);
    EXPECT_STREQ (name, c.name);
    ASSERT_TRUE (slot->hasDsp());
    slot->prepare (48000.0, 0, nullptr);

    Runner runner;
    // 48000 / 64 = 750 slices, 48000 samples, one second at 48 kHz.
    const int slices = 48000 / 64; // one second per setting
    const auto runSetting = [&]
    {
        // The counter spans a whole setting, so an allocation in any slice shows up; when counting
        // is unavailable, the run still checks that the output is finite.
        const mfx_test::AllocationCounter counter;
        for (int n = 0; n < slices; ++n)
            runner.noiseSlice (*slot, n % 7 == 6 ? 13 : 64); // some short slices too
        if (mfx_test::AllocationCounter::is_available())
            EXPECT_EQ (counter.get_count(), 0);
    };

    runSetting(); // the type's defaults
    // Each pass sets every knob to one value: all at maximum, then all at minimum, then a middle
    // value.
    for (float v : {1.0f, 0.0f, 0.37f})
    {
        for (int k = 0; k < slot->getParameterCount(); ++k)
            setKnob (*slot, k, v);
        setKnob (*slot, slot->getParameterCount() - 1, 1.0f); // "On" stays on
        runSetting();
    }
    EXPECT_TRUE (runner.finite);
    EXPECT_TRUE (runner.midi.isEmpty()); // no key is down
}

// The name generator names each case by its type number, such as Type1.
INSTANTIATE_TEST_SUITE_P (FxSlot, BuiltinNoise,
                          testing::Values (NoiseCase{1, "Filter"}, NoiseCase{3, "Flanger/Chorus"},
                                           NoiseCase{4, "Phaser"}, NoiseCase{7, "Ring/Amp Mod"},
                                           NoiseCase{9, "Live Control"}, NoiseCase{11, "Flux"}),
                          [] (const testing::TestParamInfo<NoiseCase>& info)
                          { return "Type" + std::to_string (info.param.type); });

TEST (FxSlot, FilterRowDryWetZeroPassesTheInput)
{
    const auto slot = makeSlot (1);
    slot->prepare (48000.0, 0, nullptr);
    // Knob 4 is the Filter's dry/wet; at 0, the output must equal the input bit for bit over four
    // slices.
    setKnob (*slot, 4, 0.0f);
    Runner runner;
    for (int n = 0; n < 4; ++n)
    {
        Slice left{}, right{};
        for (size_t i = 0; i < 64; ++i)
        {
            left[i] = std::sin (0.1f * static_cast<float> (i));
            // right is the negated left, so mixing up the channels would also fail.
            right[i] = -left[i];
        }
        const Slice inLeft = left, inRight = right;
        slot->process (left.data(), right.data(), nullptr, nullptr, inLeft.data(), inRight.data(),
                       &runner.scratch, runner.transportFollow, nullptr, nullptr, 0, 0, 64);
        EXPECT_EQ (left, inLeft);
        EXPECT_EQ (right, inRight);
    }
}

TEST (FxSlot, FlangerRowInvertsFromKnobTwo)
{
    const auto slot = makeSlot (3);
    slot->prepare (48000.0, 0, nullptr);
    setKnob (*slot, 2, 0.5f); // at 0.5 the polarity turns
    setKnob (*slot, 1, 0.0f);
    Slice left{}, right{};
    left.fill (0.25f);
    const Slice in = left;
    Runner runner;
    slot->process (left.data(), right.data(), nullptr, nullptr, in.data(), in.data(),
                   &runner.scratch, runner.transportFollow, nullptr, nullptr, 0, 0, 64);
    const auto& fx = *static_cast<const Cycler_FX_FlangerChorus*> (slot->getDsp());
    // With the polarity inverted, the constant 0.25 input is expected to reach the first ring slot
    // as exactly -0.25.
    EXPECT_EQ (fx.getLeftRing()[0], -0.25f);
}

TEST (FxSlot, PhaserRowReadsFeedbackFromKnobOne)
{
    const auto slot = makeSlot (4);
    slot->prepare (48000.0, 0, nullptr);
    setKnob (*slot, 1, 0.5f);
    Runner runner;
    runner.noiseSlice (*slot);
    // The knob value reaches the DSP unscaled: 0.5 in gives a feedback of 0.5.
    EXPECT_EQ (static_cast<const Cycler_FX_Phaser*> (slot->getDsp())->getFeedback(), 0.5f);
}

TEST (FxSlot, LiveControlRowReadsAMovingLevelAtTheSlicesLastSample)
{
    CurveBank bank;
    bank.build();
    const auto slot = makeSlot (9);
    std::vector<std::unique_ptr<ShapeGeneratorNode>> nodes;
    // The generator nodes are created from the bank before prepare, and their values are written
    // after it.
    slot->createGeneratorNodes (nodes, &bank);
    slot->prepare (48000.0, 0, nullptr);

    auto* level = slot->getGeneratorNode (6);
    for (int i = 0; i < 64; ++i)
        level->values[i] = static_cast<float> (i) / 100.0f;
    // perSample 1 makes the level change within the slice: 0.00, 0.01, … up to 0.63.
    level->perSample = 1;
    slot->getGeneratorNode (1)->values[0] = 1.0f; // "Song": the last of 16 steps
    slot->getGeneratorNode (2)->values[0] = 0.2f; // "Marker": step 3

    Runner runner;
    // A 40-sample slice ends at index 39, so the level read is 0.39, the value at the slice's last
    // sample.
    runner.noiseSlice (*slot, 40);
    const auto& lc = *static_cast<const Cycler_FX_LiveControl*> (slot->getDsp());
    EXPECT_EQ (lc.getLevel(), static_cast<double> (0.39f));
    EXPECT_EQ (lc.getSongIndex(), 15);
    EXPECT_EQ (lc.getMarkerIndex(), 3);

    level->perSample = 0; // unmodulated: the first value
    runner.noiseSlice (*slot, 40);
    // With perSample 0, the node's first value, 0.0, is used for the whole slice.
    EXPECT_EQ (lc.getLevel(), 0.0);
}
} // namespace builtin_effects_slot_test
