// What a transport jump (the module's clearDsp) does to the built-in effects with tails.

#include "fxchain/Cycler_FX_Delay.h"
#include "fxchain/Cycler_FX_Distortion.h"
#include "fxchain/Cycler_FX_MegaVerb.h"
#include "fxchain/Cycler_FX_Reverb.h"
#include "fxchain/FxSlot.h"
#include "shapegen/ShapeGenerator.h"
#include "support/FxTestSlices.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace builtin_tails_test
{
namespace
{
using FxTestSlices::Slice;

// Builds and prepares a slot of the given type at 44.1 kHz, with only ID_SG set.
std::unique_ptr<FxSlot> makeSlot (int type)
{
    juce::XmlElement e ("FX0");
    e.setAttribute ("ID_SG", type);
    auto slot = std::make_unique<FxSlot> (&e, 44100.0, 0, false, nullptr);
    slot->prepare (44100.0, 0, nullptr);
    return slot;
}

void setKnob (FxSlot& slot, int k, float v)
{
    slot.getGenerator (k)->params->SG_GUI_POS_CURRENT_IN = v;
}

/** Slice number `slice` of a 0.7-amplitude sine. */
Slice sine (float w, int slice)
{
    // Turns a slice number into its first sample index at 64 samples per slice, so consecutive
    // slices join into one continuous sine.
    return FxTestSlices::sine (w, slice * 64);
}

struct SliceDriver
{
    SliceScratchRecord scratch{};
    uint8_t transportFollow = 0;
    juce::MidiBuffer midi;

    // Processes one 64-sample slice in place, passing copies of the input as the dry signal.
    void through (FxSlot& slot, Slice& left, Slice& right)
    {
        const Slice inLeft = left, inRight = right;
        slot.process (left.data(), right.data(), nullptr, nullptr, inLeft.data(), inRight.data(),
                      &scratch, transportFollow, nullptr, &midi, 0, 0, 64);
    }
};

float fadeOf (FxSlot& slot, int type)
{
    // Types 0 and 5 are read as the delay and the reverb; any other type is cast to MegaVerb, so
    // callers pass only 0, 5 or 10.
    switch (type)
    {
    case 0:
        return static_cast<Cycler_FX_Delay*> (slot.getDsp())->getFadeGain();
    case 5:
        return static_cast<Cycler_FX_Reverb*> (slot.getDsp())->getFadeGain();
    default:
        return static_cast<Cycler_FX_MegaVerb*> (slot.getDsp())->getFadeGain();
    }
}

struct TailCase
{
    int type;
    // Index of the knob that sets this type's dry/wet balance.
    int dryWetKnob;
};

// Names the case in test output by its type.
std::ostream& operator<< (std::ostream& os, const TailCase& c)
{
    return os << "type " << c.type;
}
} // namespace

class ClearedTails : public testing::TestWithParam<TailCase>
{
};

TEST_P (ClearedTails, ClearSilencesTheTailAndKeepsTheDryPathAndFade)
{
    const auto c = GetParam();
    const auto slot = makeSlot (c.type);
    setKnob (*slot, c.dryWetKnob, 0.5f); // wet and dry both at full level
    SliceDriver run;
    float tail = 0.0f;
    // 200 slices (12800 samples, about 0.29 s at 44.1 kHz) of input fill the tail.
    for (int k = 0; k < 200; ++k)
    {
        auto l = sine (0.05f, k), r = sine (0.11f, k);
        run.through (*slot, l, r);
    }
    // Two silent slices follow; whatever comes out is tail, and its peak of |l| + |r| must exceed
    // 1e-3, or the clear would prove nothing.
    for (int k = 0; k < 2; ++k)
    {
        Slice l{}, r{};
        run.through (*slot, l, r);
        for (size_t i = 0; i < 64; ++i)
            tail = std::max (tail, std::abs (l[i]) + std::abs (r[i]));
    }
    ASSERT_GT (tail, 1e-3f) << "nothing to clear";
    // The fade gain must be 1 both before and after the clear: clearDsp empties the tail without
    // starting a fade.
    ASSERT_EQ (fadeOf (*slot, c.type), 1.0f);

    slot->clearDsp();
    EXPECT_EQ (fadeOf (*slot, c.type), 1.0f);
    // For ten silent slices after the clear, the output is expected to be exactly zero.
    for (int k = 0; k < 10; ++k)
    {
        Slice l{}, r{};
        run.through (*slot, l, r);
        EXPECT_EQ (l, Slice{}) << k;
        EXPECT_EQ (r, Slice{}) << k;
    }

    // New input is heard dry at once; none of the three returns it wet within 30 samples.
    auto l = sine (0.05f, 0), r = sine (0.11f, 0);
    const auto inL = l, inR = r;
    run.through (*slot, l, r);
    for (size_t i = 0; i < 30; ++i)
    {
        EXPECT_EQ (l[i], inL[i]) << i;
        EXPECT_EQ (r[i], inR[i]) << i;
    }
}

// Knob 2 is dry/wet for the delay and the reverb, knob 7 for the MegaVerb.
INSTANTIATE_TEST_SUITE_P (Types, ClearedTails,
                          testing::Values (TailCase{0, 2}, TailCase{5, 2}, TailCase{10, 7}));

TEST (ClearedTails, TheDistortionKeepsItsState)
{
    // Two identical distortion slots take the same input; clearing one at slice 5 must leave its
    // output identical to the other's, so clearDsp keeps the distortion's state.
    const auto cleared = makeSlot (2), kept = makeSlot (2);
    SliceDriver run;
    for (int k = 0; k < 10; ++k)
    {
        if (k == 5)
            cleared->clearDsp();
        auto l1 = sine (0.3f, k), r1 = sine (0.7f, k);
        auto l2 = l1, r2 = r1;
        run.through (*cleared, l1, r1);
        run.through (*kept, l2, r2);
        EXPECT_EQ (l1, l2) << k;
        EXPECT_EQ (r1, r2) << k;
    }
}
} // namespace builtin_tails_test
