// The rack's block work through the processor: host parameters, the per-block poll, the slice
// pass and a long render under random automation.

#include "processor/ZelmAudioProcessor.h"
#include "shapegen/ShapeGenerator.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rack_processing_test
{
namespace
{
// Builds a standalone generator holding only the fields that createHostParameter reads: VST
// position 5 (the paramID checked below), the unit, the display style, the default position and
// the label. snprintf keeps the label terminated inside the fixed field, even if it is too long.
ShapeGenerator copyWith (int unit, int showsAs, float defaultPosition, const char* label)
{
    ShapeGenerator g;
    auto& p = *g.params;
    p.SG_VPG[ZELM_VPG_VST] = 5;
    p.SG_UNIT = unit;
    p.SG_GUI_SHOWS_AS = showsAs;
    p.SG_GUI_POS_DEFAULT = defaultPosition;
    std::snprintf (p.SG_FINAL_LABEL, sizeof (p.SG_FINAL_LABEL), "%s", label);
    return g;
}
} // namespace

// Traced cases: "*MID Thr:WTSAL4::help" loses the leading '*' and stops at the first ':'. In "A;B
// C:x" the ';' becomes a space and the double space folds to one. "++X" drops both pluses, but "+
// +X" and "*+X" keep a later '+'. ":X" yields an empty name.
TEST (HostParameterNames, FollowTheLabelUpToItsFirstColon)
{
    EXPECT_EQ (hostParameterName ("*MID Thr:WTSAL4::help"), "MID Thr");
    EXPECT_EQ (hostParameterName ("SOLO::help"), "SOLO");
    EXPECT_EQ (hostParameterName ("A;B  C:x"), "A B C");
    EXPECT_EQ (hostParameterName ("++X"), "X");
    EXPECT_EQ (hostParameterName ("+ +X"), " +X");
    EXPECT_EQ (hostParameterName ("*+X"), "+X");
    EXPECT_EQ (hostParameterName (":X"), "");
}

TEST (HostParameterEntries, FloatAndChoiceKinds)
{
    // Unit 14 in style 0 becomes a float parameter over 0..100 in steps of 0.01, labelled "%". Its
    // id comes from VST position 5, and the structure index 3 passed in is kept unchanged.
    auto plain = copyWith (14, 0, 0.0f, "Level:x");
    auto entry = RackNode::createHostParameter (&plain, 3);
    ASSERT_NE (entry, nullptr);
    // The test takes ownership of each created parameter, so it is freed at the end of the scope.
    std::unique_ptr<juce::AudioProcessorParameter> owner (entry->parameter());
    ASSERT_FALSE (entry->isChoice);
    EXPECT_EQ (entry->floatParameter->getNormalisableRange().start, 0.0f);
    EXPECT_EQ (entry->floatParameter->getNormalisableRange().end, 100.0f);
    EXPECT_EQ (entry->floatParameter->getNormalisableRange().interval, 0.01f);
    EXPECT_EQ (entry->floatParameter->getLabel(), "%");
    EXPECT_EQ (entry->floatParameter->paramID, "5");
    EXPECT_EQ (entry->structureIndex, 3);

    // Style 1 with default 0.25 must read -50. The plain 0..100 mapping of the first case would
    // give 25, so the bipolar style maps positions differently.
    auto bipolar = copyWith (14, 1, 0.25f, "Pan");
    auto pan = RackNode::createHostParameter (&bipolar, 0);
    std::unique_ptr<juce::AudioProcessorParameter> panOwner (pan->parameter());
    EXPECT_EQ (pan->floatParameter->get(), -50.0f);

    // Unit 11 in style 3 becomes a two-step Off/On choice. The default position 0.6 lands on index
    // 1, "On".
    auto onOff = copyWith (11, 3, 0.6f, "SOLO::");
    auto solo = RackNode::createHostParameter (&onOff, 0);
    std::unique_ptr<juce::AudioProcessorParameter> soloOwner (solo->parameter());
    ASSERT_TRUE (solo->isChoice);
    EXPECT_EQ (solo->stepCount, 2);
    EXPECT_EQ (solo->choiceParameter->getIndex(), 1);
    EXPECT_EQ (solo->choiceParameter->choices, juce::StringArray ({"Off", "On"}));

    // A unit without a usable list of choices is offered as a plain value.
    for (int unit : {64, -3, 51})
    {
        // Units 64, -3 and 51 all fall back to a float entry with zero steps in style 0. Unit 51
        // only becomes a choice in the styles 2 and 3 used below.
        auto odd = copyWith (unit, 0, 0.0f, "Odd");
        auto oddEntry = RackNode::createHostParameter (&odd, 0);
        std::unique_ptr<juce::AudioProcessorParameter> oddOwner (oddEntry->parameter());
        EXPECT_FALSE (oddEntry->isChoice) << unit;
        EXPECT_EQ (oddEntry->stepCount, 0) << unit;
    }

    // Grid values 0.2, 0.3 and 0.0 in slots 15..17 give four numbered choices. The labels start at
    // "1", not "0".
    auto composite = copyWith (51, 2, 0.0f, "Steps");
    composite.params->FFX_PARAM[15] = 0.2f;
    composite.params->FFX_PARAM[16] = 0.3f;
    composite.params->FFX_PARAM[17] = 0.0f;
    auto numbered = RackNode::createHostParameter (&composite, 0);
    std::unique_ptr<juce::AudioProcessorParameter> numberedOwner (numbered->parameter());
    EXPECT_EQ (numbered->choiceParameter->choices, juce::StringArray ({"1", "2", "3", "4"}));

    // Grid values far out of range count as the largest a style value gives: 10 columns, 10
    // rows and 9 extra cells, or 91, 91 and 90 in the x10 variant.
    for (const bool times10 : {false, true})
    {
        // Huge and overflowing floats must clamp rather than wrap an int. That gives 10 * 10 + 9 =
        // 109 steps, or 91 * 91 + 90 = 8371 steps when slot 20 selects the x10 variant.
        auto huge = copyWith (51, 3, 0.0f, "Huge");
        huge.params->FFX_PARAM[15] = 1e9f;
        huge.params->FFX_PARAM[16] = 5000.0f;
        huge.params->FFX_PARAM[17] = 1e30f;
        huge.params->FFX_PARAM[20] = times10 ? 1.0f : 0.0f;
        auto bounded = RackNode::createHostParameter (&huge, 0);
        std::unique_ptr<juce::AudioProcessorParameter> boundedOwner (bounded->parameter());
        EXPECT_EQ (bounded->stepCount, times10 ? 91 * 91 + 90 : 10 * 10 + 9);
    }

    // A negative VST position means the generator is not offered to the host, so no entry is made.
    auto none = copyWith (14, 0, 0.0f, "None");
    none.params->SG_VPG[ZELM_VPG_VST] = -1;
    EXPECT_EQ (RackNode::createHostParameter (&none, 0), nullptr);
}

// `home` is declared before `processor`, so the temporary home exists before the processor is
// constructed and outlives it on destruction. SetUp prepares the processor at 48 kHz with
// 512-sample blocks before every test.
class RackProcessing : public testing::Test
{
protected:
    TempHome home;
    ZelmAudioProcessor processor;
    juce::MidiBuffer midi;

    void SetUp() override { processor.prepareToPlay (48000.0, 512); }

    juce::AudioProcessorParameter& parameter (int i) { return *processor.getParameters()[i]; }

    // Host entries come in pairs per band, with the threshold at 2 * band and its partner at 2 *
    // band + 1. The entry's structure copy carries the rack, level, FX and generator ids, which
    // locate the live generator that processBlock actually writes.
    ShapeGenerator& thresholdGenerator (int band)
    {
        const auto& entry = *processor.getHostParameters()[(size_t)(2 * band)];
        const auto& copy =
            *processor.getEngine()->structureGenerators[(size_t)entry.structureIndex]->params;
        return *processor.getEngine()->findGenerator (copy.ID_RK, copy.ID_LV, copy.ID_FX,
                                                      copy.ID_SG);
    }
};

TEST_F (RackProcessing, BuiltInStructureGivesTheProductsParametersWithTheirPositions)
{
    const auto& list = processor.getHostParameters();
    // The built-in structure offers 21 host parameters. Each entry's hostIndex equals its list
    // position, and its structure copy records that same position. Entry 17 doubles as the
    // processor's bypass parameter.
    ASSERT_EQ (list.size(), 21u);
    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ (list[i]->hostIndex, (int)i);
        const auto& copy =
            *processor.getEngine()->structureGenerators[(size_t)list[i]->structureIndex];
        EXPECT_EQ (copy.params->hostParameterPosition, (int)i);
    }
    EXPECT_EQ (processor.getBypassParameter(), list[17]->parameter());
}

TEST_F (RackProcessing, ThePollCarriesChangesAndForcedValuesIntoTheGenerators)
{
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // Index 8 is band 4's threshold. The new value is only picked up by the poll in the next
    // processBlock, and without a gesture hostForced stays false.
    parameter (8).setValue (0.25f);
    processor.processBlock (buffer, midi);
    auto& g = thresholdGenerator (4);
    EXPECT_FLOAT_EQ (g.params->SG_GUI_POS_CURRENT_IN, 0.25f);
    EXPECT_FLOAT_EQ (g.params->SGC_GUI_CURRENT_IN[SGI_IN], 0.25f);
    EXPECT_FALSE (g.params->hostForced);

    // A change gesture applies the value in every block and marks the generator.
    g.params->SGC_GUI_CURRENT_IN[SGI_IN] = 0.0f;
    // Setting the force flag with an unchanged host value shows that the forced path rewrites the
    // input each block. Without the force flag the zero written just above would stay.
    processor.getHostParameters()[8]->forceFlag = true;
    processor.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (g.params->SGC_GUI_CURRENT_IN[SGI_IN], 0.25f);
    EXPECT_TRUE (g.params->hostForced);

    // After the gesture the mark stays until the next applied value.
    processor.getHostParameters()[8]->forceFlag = false;
    // Even with the flag cleared, hostForced only drops once a genuinely new host value arrives
    // and is applied.
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (g.params->hostForced);
    parameter (8).setValue (0.5f);
    processor.processBlock (buffer, midi);
    EXPECT_FALSE (g.params->hostForced);
}

TEST_F (RackProcessing, ChoiceParametersReachTheirCopiesAsStepValues)
{
    auto& engine = *processor.getEngine();
    // Entry 1 is a choice parameter. Its normalised host value reaches the structure copy as a
    // step value after beginBlock, with no processBlock involved.
    auto& entry = *processor.getHostParameters()[1];
    auto& copy = *engine.structureGenerators[(size_t)entry.structureIndex]->params;
    parameter (1).setValue (1.0f);
    engine.beginBlock (true);
    EXPECT_EQ (copy.SG_GUI_POS_CURRENT_IN, 1.0f);
    parameter (1).setValue (0.0f);
    engine.beginBlock (false);
    EXPECT_EQ (copy.SG_GUI_POS_CURRENT_IN, 0.0f);
}

TEST_F (RackProcessing, BarLengthFollowsTempoAndMetre)
{
    auto& engine = *processor.getEngine();
    // Scratch channel buffers and a zeroed slice record, sized to the 64 samples passed to
    // updateModulation.
    std::array<float, 64> l{}, r{};
    SliceScratchRecord scratch{};
    struct Case
    {
        double bpm;
        int numerator;
        int denominator;
        double bar;
    };
    // The expected bars are numerator * 60 / bpm seconds: 4 * 0.5 = 2.0 and 3 * 0.667 = 2.0. The
    // 3/8 case also gives 2.0, so the denominator is only recorded in lastDenominator and does not
    // scale the bar.
    for (const auto& c : {Case{120.0, 4, 4, 2.0}, Case{90.0, 3, 4, 2.0}, Case{90.0, 3, 8, 2.0}})
    {
        TransportPosition position;
        position.bpm = c.bpm;
        position.timeSigNumerator = c.numerator;
        position.timeSigDenominator = c.denominator;
        engine.updateModulation (position, l.data(), r.data(), scratch, 64, nullptr);
        EXPECT_DOUBLE_EQ (engine.barLength, c.bar);
        EXPECT_EQ (engine.lastDenominator, c.denominator);
    }
}

TEST_F (RackProcessing, RandomiseMovesThresholdsBelowTheirLimitAndKeepsLockedOnes)
{
    auto& engine = *processor.getEngine();
    // With lock group 1, only the even (threshold) entries may move, and they must land below
    // 0.62. The odd partners and entry 16 keep the 1.0 they were all set to.
    engine.lockGroup = 1;
    for (int i = 0; i < 21; ++i)
        parameter (i).setValue (1.0f);
    engine.randomizeParameters();
    for (int band = 0; band < 8; ++band)
    {
        EXPECT_LT (parameter (2 * band).getValue(), 0.62f) << band;
        EXPECT_EQ (parameter (2 * band + 1).getValue(), 1.0f) << band;
    }
    EXPECT_EQ (parameter (16).getValue(), 1.0f);

    // Lock group 2 holds every one of the 21 parameters still.
    engine.lockGroup = 2;
    for (int i = 0; i < 21; ++i)
        parameter (i).setValue (1.0f);
    engine.randomizeParameters();
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ (parameter (i).getValue(), 1.0f) << i;
}

TEST_F (RackProcessing, ApplyPresetSendsTheGeneratorValuesToTheHost)
{
    auto& g = thresholdGenerator (2);
    // applyPreset copies the live generator position back to the host. Band 2's threshold is host
    // index 4, compared within the host's rounding.
    g.params->SG_GUI_POS_CURRENT_IN = 0.375f;
    processor.getEngine()->applyPreset();
    EXPECT_NEAR (parameter (4).getValue(), 0.375f, 1.0e-4f);
}

TEST_F (RackProcessing, LongRenderUnderRandomAutomationStaysFinite)
{
    // About a minute of audio at 48 kHz in uneven blocks, every parameter moving now and then,
    // tempo and transport jumping about too.
    juce::Random random (7);
    // A fixed seed makes every run draw the same block sizes, signals and automation, so a failure
    // can be replayed.
    juce::AudioBuffer<float> buffer (2, 1024);
    const int totalSamples = 48000 * 60;
    int done = 0;
    float phase = 0.0f;
    while (done < totalSamples)
    {
        // Block sizes run from 1 to 1024, so the slice pass sees lengths that do not divide
        // evenly.
        const int n = 1 + random.nextInt (1024);
        // The block wraps the first n samples of the buffer's own channel pointers, so no memory
        // is allocated per iteration.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, n);
        // About one block in ten is driven at gain 4, far past full scale; the rest stay below
        // 0.5.
        const float gain = random.nextInt (10) == 0 ? 4.0f : random.nextFloat() * 0.5f;
        for (int i = 0; i < n; ++i)
        {
            phase += 0.05f + 0.2f * random.nextFloat();
            // A sine with a randomly stepped phase plus small noise, written with opposite sign to
            // the two channels.
            const float v = gain * (std::sin (phase) + 0.3f * (random.nextFloat() - 0.5f));
            block.setSample (0, i, v);
            block.setSample (1, i, -v);
        }
        // Each host parameter has a one-in-eight chance of a new random value per block. On top of
        // that, roughly one block in fifty also randomises through the engine.
        for (auto* p : processor.getParameters())
            if (random.nextInt (8) == 0)
                p->setValue (random.nextFloat());
        if (random.nextInt (50) == 0)
            processor.getEngine()->randomizeParameters();
        processor.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (ch, i))) << "at " << done + i;
        done += n;
    }
}
} // namespace rack_processing_test
