/*
 * Tests FxSlot, which holds one effect module of a rack: it builds its parameter generators from
 * an XML element whose attributes give rack, level, effect id and type, places their knobs, and
 * runs audio through a DSP row chosen by type. The helpers build a module element, set a knob's
 * current GUI position, and push one 64-sample slice through process with sine input while keeping
 * unprocessed copies. The tests call prepare before they expect any processing, and they run a few
 * warm-up slices before they check output after a knob change. createGeneratorNodes appends nodes
 * to a list the caller owns, and that list keeps its size after destroyDsp.
 */
#include "fxchain/FxSlot.h"

#include "fxchain/Cycler_FX_Volume.h"
#include "fxchain/FxDspRow.h"
#include "fxchain/FxTypeCatalogue.h"
#include "shapegen/CurveBank.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorNode.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace fx_slot_test
{
namespace
{
using Slice = std::array<float, 64>;

// Builds a module element with rack 1, level 2, effect id 3 and the given type; shortNames
// switches to the one-letter attribute names, the form the slot reads when its fourth constructor
// argument is true.
std::unique_ptr<juce::XmlElement> moduleElement (int type, bool shortNames = false)
{
    auto e = std::make_unique<juce::XmlElement> ("FX0");
    e->setAttribute (shortNames ? "A" : "ID_RK", 1);
    e->setAttribute (shortNames ? "B" : "ID_LV", 2);
    e->setAttribute (shortNames ? "C" : "ID_FX", 3);
    e->setAttribute (shortNames ? "D" : "ID_SG", type);
    return e;
}

// Constructs at 44100 Hz with latency 0, full attribute names and a null last argument; the
// element is destroyed on return, so the slot must not keep pointers into it.
std::unique_ptr<FxSlot> makeSlot (int type)
{
    const auto e = moduleElement (type);
    return std::make_unique<FxSlot> (e.get(), 44100.0, 0, false, nullptr);
}

// Writes the knob's GUI input position directly, and later process calls pick it up; getGenerator
// clamps k, so an out-of-range index moves the first or last knob.
void setKnob (FxSlot& slot, int k, float v)
{
    slot.getGenerator (k)->params->SG_GUI_POS_CURRENT_IN = v;
}

// Fills a slice with 0.7 * sin(w * n) for n = 1..64; starting at n = 1 keeps the first sample
// non-zero, and w = 0.37 and 0.91 make the two channels differ.
Slice sine (float w)
{
    Slice s{};
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.7f * std::sin (w * static_cast<float> (i + 1));
    return s;
}

// left and right are processed in place, while inLeft and inRight keep the unprocessed copies that
// the tests compare against and pass as the rack's dry input; transportFollow starts at 7 so a
// test can tell whether the slot wrote it.
struct SliceRun
{
    Slice left = sine (0.37f), right = sine (0.91f);
    Slice inLeft = left, inRight = right;
    SliceScratchRecord scratch{};
    uint8_t transportFollow = 7;
    juce::MidiBuffer midi;

    void through (FxSlot& slot, int count = 64)
    {
        // count is the slice length and must not exceed the 64 samples each buffer holds.
        slot.process (left.data(), right.data(), nullptr, nullptr, inLeft.data(), inRight.data(),
                      &scratch, transportFollow, nullptr, &midi, 0, 0, count);
    }
};
} // namespace

TEST (FxSlot, ShortFormDelayModule)
{
    juce::XmlElement e ("FX0");
    e.setAttribute ("D", "0");
    FxSlot slot (&e, 44100.0, 0, true, nullptr);

    ASSERT_EQ (slot.getParameterCount(), 6);
    const char* names[] = {"Time", "Feedback", "Dry/Wet", "Send", "L/R", "On"};
    for (int i = 0; i < 6; ++i)
    {
        const auto& p = *slot.getGenerator (i)->params;
        EXPECT_EQ (std::string (p.SG_NAME), std::string (names[i]) + ":Delay");
        EXPECT_EQ (p.ID_SG, i);
        // The stored default and the current output both start at the catalogue default for type
        // 0.
        EXPECT_EQ (p.SG_GUI_POS_DEFAULT, fxDefaultParameterValue (0, i));
        EXPECT_EQ (p.SG_GUI_POS_CURRENT_OUT, fxDefaultParameterValue (0, i));
        EXPECT_EQ (p.SG_GUI_SHOWS_IS, p.SG_GUI_SHOWS_AS);
        EXPECT_EQ (p.SG_GUI_SHOWS_AS_FORCED, -1);
    }

    // getTypeName writes into a caller buffer of typeNameSize chars.
    char typeName[FxSlot::typeNameSize];
    slot.getTypeName (typeName);
    EXPECT_STREQ (typeName, "Delay");
}

// Type 6 is Volume; the slot's ids and each generator's ID_RK, ID_LV and ID_FX come from the
// element's 1, 2 and 3.
TEST (FxSlot, IdsAndSettingsFromTheElement)
{
    const auto slot = makeSlot (6);
    EXPECT_EQ (slot->getRackId(), 1);
    EXPECT_EQ (slot->getLevelId(), 2);
    EXPECT_EQ (slot->getFxId(), 3);
    EXPECT_EQ (slot->getFxType(), 6);

    const auto& level = *slot->getGenerator (0)->params;
    EXPECT_EQ (level.ID_RK, 1);
    EXPECT_EQ (level.ID_LV, 2);
    EXPECT_EQ (level.ID_FX, 3);
    EXPECT_EQ (level.SG_MODE, 0);
    // The slot fixes units and display per parameter: level 14, dry/wet 12, on 11, and
    // SG_GUI_SHOWS_AS 3 for both switches, though only generator 4 carries the onSwitch flag.
    EXPECT_EQ (level.SG_UNIT, 14);

    const auto& mix = *slot->getGenerator (3)->params;
    EXPECT_TRUE (mix.mixKnob);
    EXPECT_EQ (mix.SG_UNIT, 12);
    const auto& on = *slot->getGenerator (4)->params;
    EXPECT_TRUE (on.onSwitch);
    EXPECT_EQ (on.SG_GUI_SHOWS_AS, 3);
    EXPECT_EQ (on.SG_UNIT, 11);
    const auto& sync = *slot->getGenerator (5)->params;
    EXPECT_FALSE (sync.onSwitch);
    EXPECT_EQ (sync.SG_GUI_SHOWS_AS, 3);
}

TEST (FxSlot, WithoutElementItIsADelay)
{
    // A null element gives type 0, its six parameters and effect id 0.
    FxSlot slot (nullptr, 44100.0, 0, false, nullptr);
    EXPECT_EQ (slot.getFxType(), 0);
    EXPECT_EQ (slot.getParameterCount(), 6);
    EXPECT_EQ (slot.getFxId(), 0);
}

// Child element SGn loads generator n: SG3 keeps its loaded name, but its pencil mode is forced to
// 0; generators without a child keep their catalogue names, so generator 2 of type 8 is
// "WS:Bit/Samplerate".
TEST (FxSlot, GeneratorsLoadFromTheirElementsWithPencilModeZero)
{
    auto e = moduleElement (8);
    auto* sg = e->createNewChildElement ("SG3");
    sg->setAttribute ("SG_PENCIL_MODE", 3);
    sg->setAttribute ("SG_NAME", "Loaded");
    e->createNewChildElement ("SG9"); // beyond the parameter count: ignored
    FxSlot slot (e.get(), 44100.0, 0, false, nullptr);

    EXPECT_EQ (slot.getGenerator (3)->params->SG_PENCIL_MODE, 0);
    EXPECT_STREQ (slot.getGenerator (3)->params->SG_NAME, "Loaded");
    EXPECT_STREQ (slot.getGenerator (2)->params->SG_NAME, "WS:Bit/Samplerate");
}

TEST (FxSlot, GetGeneratorClampsTheIndex)
{
    const auto slot = makeSlot (0);
    // Indices below 0 map to generator 0, and indices past the end map to the last one, here 5 of
    // Delay's six.
    EXPECT_EQ (slot->getGenerator (-5), slot->getGenerator (0));
    EXPECT_EQ (slot->getGenerator (1000), slot->getGenerator (5));
    EXPECT_NE (slot->getGenerator (0), slot->getGenerator (5));
}

// Expected knob rectangle, in normalised panel units, for one type and parameter index.
struct PlaceCase
{
    int type, index;
    float x, y, w, h;
};

class FxSlotKnobPlace : public testing::TestWithParam<PlaceCase>
{
};

TEST_P (FxSlotKnobPlace, Place)
{
    const auto c = GetParam();
    const auto slot = makeSlot (c.type);
    const auto& p = *slot->getGenerator (c.index)->params;
    EXPECT_NEAR (p.SG_GUI_X, c.x, 1e-5f);
    EXPECT_NEAR (p.SG_GUI_Y, c.y, 1e-5f);
    EXPECT_NEAR (p.SG_GUI_W, c.w, 1e-5f);
    EXPECT_NEAR (p.SG_GUI_H, c.h, 1e-5f);
}

// Column c of n sits at x = c * 0.78 / n + 0.1166 - w / 2.
constexpr float col10 (int c)
{
    // With n = 10 and w = 0.078, half the width is 0.039; col10(2) = 0.156 + 0.1166 - 0.039 =
    // 0.2336, the first Delay case, and col10(0) = 0.0776.
    return c * 0.078f + 0.1166f - 0.039f;
}

// Delay puts parameter 0 in column 2, parameter 5 in column 0 and parameter 2 in column 10;
// Quellar (12) uses knobs 0.045872 wide on two half-height rows, with its last two at y 0.25;
// types 7 and 11 fill columns in a fixed order; placeholder 40 sits in column 2.
INSTANTIATE_TEST_SUITE_P (Layout, FxSlotKnobPlace,
                          testing::Values (PlaceCase{0, 0, 0.2336f, 0.075f, 0.078f, 0.85f},
                                           PlaceCase{0, 5, 0.0776f, 0.075f, 0.078f, 0.85f},
                                           PlaceCase{0, 2, 0.8576f, 0.075f, 0.078f, 0.85f},
                                           PlaceCase{12, 0, 0.129943f, 0.0f, 0.045872f, 0.5f},
                                           PlaceCase{12, 1, 0.129943f, 0.5f, 0.045872f, 0.5f},
                                           PlaceCase{12, 31, 0.674130f, 0.5f, 0.045872f, 0.5f},
                                           PlaceCase{12, 32, 0.873664f, 0.25f, 0.045872f, 0.5f},
                                           PlaceCase{12, 33, 0.093664f, 0.25f, 0.045872f, 0.5f},
                                           PlaceCase{7, 0, col10 (2), 0.075f, 0.078f, 0.85f},
                                           PlaceCase{7, 5, col10 (7), 0.075f, 0.078f, 0.85f},
                                           PlaceCase{7, 6, col10 (10), 0.075f, 0.078f, 0.85f},
                                           PlaceCase{7, 7, col10 (0), 0.075f, 0.078f, 0.85f},
                                           PlaceCase{7, 8, col10 (1), 0.075f, 0.078f, 0.85f},
                                           PlaceCase{7, 9, col10 (8), 0.075f, 0.078f, 0.85f},
                                           PlaceCase{7, 10, col10 (9), 0.075f, 0.078f, 0.85f},
                                           PlaceCase{11, 8, col10 (1), 0.075f, 0.078f, 0.85f},
                                           PlaceCase{40, 0, col10 (2), 0.075f, 0.078f, 0.85f}));

TEST (FxSlot, PlaceholderHasOneParameterAndNoDsp)
{
    // A placeholder type has a single "NA" parameter and no DSP.
    const auto slot = makeSlot (40);
    ASSERT_EQ (slot->getParameterCount(), 1);
    EXPECT_STREQ (slot->getGenerator (0)->params->SG_NAME, "NA:--");
    EXPECT_EQ (slot->getGenerator (0)->params->SG_MODE, 1); // no settings: the generator's own
    EXPECT_FALSE (slot->hasDsp());
}

TEST (FxSlot, UnknownTypesPassAudioThrough)
{
    // Types outside the catalogue get no generators and no DSP; the test expects prepare, process,
    // clearDsp and value formatting on them to return normally, and process to leave the audio
    // untouched.
    for (int type : {88, -1, 1000})
    {
        const auto slot = makeSlot (type);
        EXPECT_EQ (slot->getParameterCount(), 0);
        EXPECT_EQ (slot->getGenerator (0), nullptr);
        EXPECT_FALSE (slot->hasDsp());

        // Pre-filled with "x" so the test can see that getTypeName writes an empty string rather
        // than skipping the buffer.
        char typeName[FxSlot::typeNameSize] = "x";
        slot->getTypeName (typeName);
        EXPECT_STREQ (typeName, "");

        slot->prepare (48000.0, 0, nullptr);
        SliceRun run;
        run.through (*slot);
        EXPECT_EQ (run.left, run.inLeft);
        EXPECT_EQ (run.right, run.inRight);
        slot->clearDsp();
        char text[16];
        EXPECT_FALSE (slot->formatParameterValue (0, 0.5f, text, sizeof (text)));
    }
}

TEST (FxSlot, NothingIsProcessedBeforePrepare)
{
    // Before prepare the maximum slice length is -1, and process passes audio through without
    // writing transportFollow.
    const auto slot = makeSlot (6);
    EXPECT_TRUE (slot->hasDsp());
    EXPECT_EQ (slot->getMaxSliceLength(), -1);
    setKnob (*slot, 0, 0.0f); // level 0

    SliceRun run;
    run.through (*slot);
    EXPECT_EQ (run.left, run.inLeft);
    EXPECT_EQ (run.transportFollow, 7);

    // After prepare the maximum slice is 64; only the fifth slice is checked for silence at level
    // 0, after four warm-up slices.
    slot->prepare (48000.0, 0, nullptr);
    EXPECT_EQ (slot->getMaxSliceLength(), 64);
    for (int k = 0; k < 5; ++k)
    {
        SliceRun next;
        next.through (*slot);
        if (k == 4)
            EXPECT_EQ (next.left, Slice{});
    }
}

TEST (FxSlot, VolumeRowHandsOverItsKnobsAndTheSyncFlag)
{
    // With pan hard left, four warm-up slices pass; transportFollow is written as 0 while SYNC is
    // off and as 1 once it is on.
    const auto slot = makeSlot (6);
    slot->prepare (44100.0, 0, nullptr);
    setKnob (*slot, 1, 0.0f); // pan hard left
    for (int k = 0; k < 4; ++k)
    {
        SliceRun warm;
        warm.through (*slot);
        EXPECT_EQ (warm.transportFollow, 0);
    }

    SliceRun run;
    run.through (*slot);
    for (size_t i = 0; i < 64; ++i)
    {
        // The left gain is 1.5 at the default level with pan fully left, and the right channel is
        // exactly zero.
        EXPECT_FLOAT_EQ (run.left[i], 1.5f * run.inLeft[i]);
        EXPECT_EQ (run.right[i], 0.0f);
    }

    setKnob (*slot, 5, 1.0f); // SYNC
    SliceRun synced;
    synced.through (*slot);
    EXPECT_EQ (synced.transportFollow, 1);

    // "Main D/W" with dry/wet 0 hands back the rack's dry copies.
    setKnob (*slot, 2, 1.0f);
    setKnob (*slot, 3, 0.0f);
    SliceRun mainDry;
    const Slice rackLeft{}, rackRight{};
    mainDry.left = sine (0.1f);
    mainDry.right = sine (0.2f);
    // The rack's dry copies here are zero slices and the scratch record and MIDI are null; with
    // Main D/W at 1 and Dry/Wet at 0, the output equals those dry copies, not the slot's own sine
    // input.
    slot->process (mainDry.left.data(), mainDry.right.data(), nullptr, nullptr, rackLeft.data(),
                   rackRight.data(), nullptr, mainDry.transportFollow, nullptr, nullptr, 0, 0, 64);
    EXPECT_EQ (mainDry.left, rackLeft);
}

TEST (FxSlot, BitSamplerateRowReadsTheShaperAsASeventeenthStep)
{
    const auto slot = makeSlot (8);
    slot->prepare (44100.0, 0, nullptr);
    setKnob (*slot, 2, 0.96875f);
    // step(k, 17) gives an index from 0 to 16; 0.96875 reaches the top step 16, and 0.03 gives
    // step 0.
    EXPECT_EQ (slot->step (2, 17), 16);
    setKnob (*slot, 2, 0.03f);
    EXPECT_EQ (slot->step (2, 17), 0);

    // Stages off, level 1, dry/wet 1, on: the input passes once the fade is done.
    setKnob (*slot, 0, 1.0f);
    setKnob (*slot, 1, 1.0f);
    setKnob (*slot, 3, 1.0f);
    setKnob (*slot, 4, 1.0f);
    for (int k = 0; k < 5; ++k)
    {
        SliceRun run;
        run.through (*slot);
        if (k == 4)
            for (size_t i = 0; i < 64; ++i)
                EXPECT_FLOAT_EQ (run.left[i], run.inLeft[i]);
    }
}

TEST (FxSlot, PrepareAdaptsOnlyOnChangeButAlwaysEnablesAndRatesTheGenerators)
{
    // A prepare at the unchanged rate keeps the same DSP object and sets the maximum slice to 64;
    // generators still receive the rate and the block size.
    const auto slot = makeSlot (8);
    EXPECT_EQ (slot->getSampleRate(), 44100.0);
    auto* dsp = slot->getDsp();

    slot->prepare (44100.0, 0, nullptr);
    EXPECT_EQ (slot->getDsp(), dsp);
    EXPECT_EQ (slot->getMaxSliceLength(), 64);
    EXPECT_EQ (slot->getGenerator (0)->params->sampleRate, 44100.0);
    EXPECT_EQ (slot->getGenerator (0)->params->blockSize, 64);

    // A new rate and a latency of 1824 are stored and passed to every generator, here checked on
    // the last one.
    slot->prepare (96000.0, 1824, nullptr);
    EXPECT_EQ (slot->getSampleRate(), 96000.0);
    EXPECT_EQ (slot->getLatencySamples(), 1824);
    EXPECT_EQ (slot->getGenerator (5)->params->sampleRate, 96000.0);

    // Below 2000 Hz the set-up runs at 44100 Hz, so the next such prepare adapts again.
    slot->prepare (1000.0, 0, nullptr);
    EXPECT_EQ (slot->getSampleRate(), 44100.0);
}

TEST (FxSlot, ConstructionAtAnUnusableRateRunsAt44100)
{
    const auto e = moduleElement (8);
    // A construction rate of -1 falls back to 44100 Hz.
    FxSlot slot (e.get(), -1.0, 0, false, nullptr);
    EXPECT_EQ (slot.getSampleRate(), 44100.0);
}

TEST (FxSlot, ParentLevelShiftsAndRelinks)
{
    const auto slot = makeSlot (2);
    auto& a = *slot->getGenerator (0)->params;
    auto& b = *slot->getGenerator (1)->params;
    a.CONNECTED_TO_PARENT_LV = 3;
    a.CONNECTED_TO_PARENT_SG = 4;
    b.CONNECTED_TO_PARENT_LV = 1;
    b.CONNECTED_TO_CHILD_GUI_FOLLOW_LV = 2;
    b.CONNECTED_TO_CHILD_GUI_FOLLOW_SG = 4;

    // A parent level of 3 drops to 2 after shiftParentLevels(3), while a parent level of 1 is
    // kept.
    slot->shiftParentLevels (3);
    EXPECT_EQ (a.CONNECTED_TO_PARENT_LV, 2);
    EXPECT_EQ (b.CONNECTED_TO_PARENT_LV, 1);

    // Every parent link and child-follow link to level 2, generator 4 is moved to level 5,
    // generator 6.
    slot->relinkGenerators (2, 4, 5, 6);
    EXPECT_EQ (a.CONNECTED_TO_PARENT_LV, 5);
    EXPECT_EQ (a.CONNECTED_TO_PARENT_SG, 6);
    EXPECT_EQ (b.CONNECTED_TO_CHILD_GUI_FOLLOW_LV, 5);
    EXPECT_EQ (b.CONNECTED_TO_CHILD_GUI_FOLLOW_SG, 6);
}

TEST (FxSlot, ValueTextsDeclineWithoutALibraryEffect)
{
    // Every type without a library descriptor in this build: built-ins, placeholders and
    // library types whose effect is not built.
    for (int type = 0; type <= lastFxType; ++type)
    {
        // Types whose DSP row has no descriptor factory cannot format values: formatParameterValue
        // returns false and leaves the buffer's "keep" as it was.
        const FxDspRow* row = findFxDspRow (type);
        if (row != nullptr && row->makeDescriptor != nullptr)
            continue;
        const auto slot = makeSlot (type);
        char text[8] = "keep";
        EXPECT_FALSE (slot->formatParameterValue (0, 0.5f, text, sizeof (text))) << type;
        EXPECT_STREQ (text, "keep");
    }
}

TEST (FxSlot, DestroyDspEndsTheSlot)
{
    const auto slot = makeSlot (6);
    slot->prepare (44100.0, 0, nullptr);
    // destroyDsp takes away the DSP, the generators and the slot's node pointers; process then
    // passes audio through.
    slot->destroyDsp();
    EXPECT_FALSE (slot->hasDsp());
    EXPECT_EQ (slot->getGenerator (0), nullptr);
    EXPECT_EQ (slot->getGeneratorNode (0), nullptr);

    SliceRun run;
    run.through (*slot);
    EXPECT_EQ (run.left, run.inLeft);
}

TEST (FxSlot, ParameterNodesFeedTheEffect)
{
    CurveBank bank;
    // The bank is built before any node is created from it.
    bank.build();
    const auto slot = makeSlot (6);
    std::vector<std::unique_ptr<ShapeGeneratorNode>> nodes;
    nodes.push_back (nullptr); // the rack's list may already hold other modules' nodes
    // Because of the leading null entry, the slot's six nodes land at 1..6, so getGeneratorNode(k)
    // is nodes[k + 1].
    slot->createGeneratorNodes (nodes, &bank);
    ASSERT_EQ (nodes.size(), 7u);
    for (int k = 0; k < 6; ++k)
    {
        auto* node = slot->getGeneratorNode (k);
        ASSERT_EQ (node, nodes[static_cast<size_t> (k) + 1].get());
        EXPECT_EQ (node->generator, slot->getGenerator (k));
        // first(k) and run(k) read node k's state: a fresh node holds the catalogue default, and
        // its varies is 0.
        EXPECT_EQ (slot->first (k), fxDefaultParameterValue (6, k)); // a new node starts there
        EXPECT_EQ (slot->run (k).varies, 0);
    }

    slot->prepare (44100.0, 0, nullptr);
    for (int k = 0; k < 4; ++k)
    {
        SliceRun warm;
        warm.through (*slot);
    }

    // A level that varies within the slice reaches the effect sample by sample.
    auto* level = slot->getGeneratorNode (0);
    // values[i] = i / 64 with perSample set ramps the level across the slice, so sample 32 is
    // scaled by 0.5.
    for (int i = 0; i < 64; ++i)
        level->values[i] = static_cast<float> (i) / 64.0f;
    level->perSample = 1;
    SliceRun run;
    run.through (*slot);
    for (size_t i = 0; i < 64; ++i)
        EXPECT_FLOAT_EQ (run.left[i], static_cast<float> (i) / 64.0f * run.inLeft[i]);

    slot->destroyDsp();
    EXPECT_EQ (nodes.size(), 7u); // the nodes stay the rack's
}
} // namespace fx_slot_test
