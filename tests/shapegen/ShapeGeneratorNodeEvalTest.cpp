/*
 * Checks what a shape generator's parameter node computes in one slice. It covers the follower's
 * slide, de-click and inertia, Proc operators on scalar and per-sample values, audio input levels,
 * play start, mirrors and the plain-follower checks. Each test builds generators in a
 * NodeTestRack, adds parameter nodes, links the rack and runs slices, by default 64 samples at 48
 * kHz. A node's values hold the block plus one extra value at index 64, and perSample says whether
 * the whole block or only values[0] is meaningful.
 */
#include "NodeTestRack.h"

#include "base/StepRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace shape_generator_node_eval_test
{
namespace
{
// The Proc selector has 48 steps, so step k is k/47.
float procValue (int step)
{
    return stepIndexToNormalised (step, 48);
}

// A follower at level 0 at rest at `value`.
ShapeGenerator& addRestingFollower (NodeTestRack& rack, int32_t sg, float value)
{
    auto& g = rack.add (0, 0, 0, sg, 0);
    g.params->SG_GUI_POS_CURRENT_IN = value;
    g.params->SG_GUI_POS_CURRENT_OUT = value;
    g.params->SG_GUI_POS_FOLLOW_OUT = value;
    return g;
}

// Reserves 64 entries and records only while there is spare capacity, so registering during
// rendering never grows the vector.
struct RecordingRegistry : BandRecordRegistry
{
    struct Entry
    {
        int32_t fx, fxGenerator, level, generator;
    };
    std::vector<Entry> calls;

    RecordingRegistry() { calls.reserve (64); }

    void registerBandRecord (int32_t fx, int32_t fxGenerator, int32_t level,
                             int32_t generator) noexcept override
    {
        if (calls.size() < calls.capacity())
            calls.push_back ({fx, fxGenerator, level, generator});
    }
};
} // namespace

//==================================================================================================
// Follower and smoothing

TEST (ShapeGeneratorNodeFollower, SlideUpOfHalfTakesHalfASecond)
{
    NodeTestRack rack;
    auto& g = addRestingFollower (rack, 1, 0.0f);
    g.params->SGC_GUI_CURRENT_IN[SGI_SLIDE_UP] = 0.5f;
    auto& node = rack.addParameterNode (g);
    rack.link();
    rack.slice();

    g.params->SG_GUI_POS_CURRENT_IN = 1.0f;
    rack.slice();
    // The slide time works out as knob^4 times 8 s, and the tests at 904 and 1040 use the same
    // formula. A knob of 0.5 gives 0.5 s, which is 24000 samples at 48 kHz, so the full range
    // rises by 1/24000 per sample.
    EXPECT_FLOAT_EQ (node.slideUpStep, 1.0f / 24000.0f);
    rack.slice(); // continues where the last slice ended: no de-click
    for (int i = 1; i < 64; ++i)
        EXPECT_NEAR (node.values[i] - node.values[i - 1], 1.0 / 24000.0, 1e-7);
}

// A slide of 0 sets the step to 1, so the follow jumps straight to the target. The de-click then
// fades the block linearly from the old value 0 to 0.8, giving 0.8 times i/64 at sample i.
TEST (ShapeGeneratorNodeFollower, SlideZeroJumpsAndTheDeclickFadesTheStep)
{
    NodeTestRack rack;
    auto& g = addRestingFollower (rack, 1, 0.0f);
    auto& node = rack.addParameterNode (g);
    rack.link();
    rack.slice();
    rack.slice();

    g.params->SG_GUI_POS_CURRENT_IN = 0.8f;
    rack.slice();
    EXPECT_EQ (node.slideUpStep, 1.0f);
    EXPECT_EQ (node.follow, 0.8f);
    EXPECT_EQ (node.values[64], 0.8f); // the extra value is never de-clicked
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR (node.values[i], 0.8 - 0.8 * (1.0 - i / 64.0), 1e-6) << i;
    EXPECT_EQ (g.params->SG_GUI_POS_FOLLOW_OUT, 0.8f);
    EXPECT_TRUE (g.params->valuesChanged);
}

// Knob x = (100/384000)^0.25 makes x^4 times 8 s equal 100/48000 s. The target is reached inside
// the second slice after the change and then held exactly at 1, never above.
TEST (ShapeGeneratorNodeFollower, TargetReachedMidSliceIsHeld)
{
    NodeTestRack rack;
    auto& g = addRestingFollower (rack, 1, 0.0f);
    // About 100 samples from 0 to 1 at 48 kHz.
    g.params->SGC_GUI_CURRENT_IN[SGI_SLIDE_UP] =
        static_cast<float> (std::pow (100.0 / (48000.0 * 8.0), 0.25));
    auto& node = rack.addParameterNode (g);
    rack.link();
    rack.slice();

    g.params->SG_GUI_POS_CURRENT_IN = 1.0f;
    rack.slice();
    rack.slice();
    int reached = -1;
    for (int i = 0; i <= 64; ++i)
        if (node.values[i] == 1.0f && reached < 0)
            reached = i;
    ASSERT_GT (reached, 0);
    ASSERT_LT (reached, 64);
    for (int i = reached; i <= 64; ++i)
        EXPECT_EQ (node.values[i], 1.0f);
    EXPECT_EQ (node.follow, 1.0f);
}

// Index 70 falls early in the second slice and index 700 in the eleventh. The larger later step
// shows acceleration. Velocity never passes the slide step, and the output never falls.
TEST (ShapeGeneratorNodeFollower, InertiaAcceleratesUpToTheSlideStep)
{
    NodeTestRack rack;
    auto& g = addRestingFollower (rack, 1, 0.0f);
    g.params->SGC_GUI_CURRENT_IN[SGI_SLIDE_UP] = 0.3f;
    g.params->SGC_GUI_CURRENT_IN[SGI_INERTIA] = 0.4f;
    auto& node = rack.addParameterNode (g);
    rack.link();
    rack.slice();

    g.params->SG_GUI_POS_CURRENT_IN = 1.0f;
    std::vector<float> out;
    for (int s = 0; s < 20; ++s)
    {
        rack.slice();
        EXPECT_LE (node.velocity, node.slideUpStep);
        out.insert (out.end(), node.values, node.values + 64);
    }
    ASSERT_GT (node.velocity, 0.0f);
    // Accelerating from rest: the steps grow over the first slices.
    const float early = out[70] - out[69];
    const float later = out[700] - out[699];
    EXPECT_GT (later, early);
    for (size_t i = 65; i < out.size(); ++i)
        EXPECT_GE (out[i], out[i - 1]);
}

TEST (ShapeGeneratorNodeFollower, ComparesTheShapeValueAtThePhasedInput)
{
    NodeTestRack rack;
    addRestingFollower (rack, 2, 0.25f);
    auto& g = rack.add (0, 0, 0, 1, 0);
    g.params->SGC_P[SGI_IN] = 2;
    auto shape = ShapeGenerator::makeDefaultShape();
    shape->ST = 0.5f;
    setShape (g, std::move (shape));
    auto& node = rack.addParameterNode (g);
    rack.link();

    for (int i = 0; i < 4; ++i)
        rack.slice();
    EXPECT_EQ (node.perSample, 0);
    EXPECT_FLOAT_EQ (node.values[0], 0.75f);
    EXPECT_FLOAT_EQ (node.in, 0.25f);
}

// A parameter at level -1 with no parent outputs its current input value directly, as a scalar,
// and follows changes within one slice.
TEST (ShapeGeneratorNodeFollower, FxParameterWithoutParentFollowsItsCurrentValue)
{
    NodeTestRack rack;
    auto& g = rack.add (0, -1, 0, 3, 0);
    g.params->SG_GUI_POS_CURRENT_IN = 0.42f;
    g.params->SGC_GUI_FOLLOW_OUT[SGI_PROC] = procValue (10); // never applied below level 0
    auto& node = rack.addParameterNode (g);
    rack.link();

    rack.slice();
    EXPECT_EQ (node.values[0], 0.42f);
    EXPECT_EQ (node.perSample, 0);

    g.params->SG_GUI_POS_CURRENT_IN = 0.6f;
    rack.slice();
    EXPECT_EQ (node.values[0], 0.6f);
    EXPECT_EQ (node.follow, 0.6f);
    EXPECT_EQ (node.perSample, 0);
}

TEST (ShapeGeneratorNodeFollower, SelectedGeneratorRampsItsEditorInputs)
{
    NodeTestRack rack;
    auto& g = addRestingFollower (rack, 1, 0.0f);
    auto& node = rack.addParameterNode (g);
    rack.select (0, 0, 1);
    rack.link();
    rack.slice();

    // The editor moves the In input through the selected slot.
    ASSERT_EQ (rack.selectedSlots[SGI_IN], node.constantInputs[SGI_IN]);
    rack.selectedSlots[SGI_IN]->in = 1.0f;
    g.params->SG_GUI_POS_CURRENT_IN = 1.0f;
    rack.slice();
    const auto* c = node.constantInputs[SGI_IN];
    EXPECT_EQ (c->perSample, 1);
    // The input ramps at 50 full ranges per second. After 64 samples that is 64 times 50/48000.
    // The node's extra value at index 64 is one step further on.
    EXPECT_NEAR (c->follow, 64.0 * 50.0 / 48000.0, 1e-5);
    EXPECT_NEAR (node.values[64], 65.0 * 50.0 / 48000.0, 1e-5);
    EXPECT_TRUE (rack.context.selectedUpdated);
    EXPECT_EQ (rack.context.selectedFollow, node.follow);
}

// Only the source whose final label carries READAHEAD gets a read-ahead. A slide of 0.15 gives
// 0.15^4 times 8, which is 0.00405 s.
TEST (ShapeGeneratorNodeFollower, ReadAheadGoesToALabelledPhaseSource)
{
    NodeTestRack rack;
    auto& lfo = rack.add (0, 2, 0, 1, 1);
    std::snprintf (lfo.params->SG_FINAL_LABEL, sizeof (lfo.params->SG_FINAL_LABEL),
                   "Lfo:READAHEAD:");
    lfo.params->SG_GUI_SHOWS_AS = 5;
    auto& plain = rack.add (0, 2, 0, 2, 1);
    plain.params->SG_GUI_SHOWS_AS = 5;

    auto& a = rack.add (0, -1, 0, 0, 0);
    a.params->CONNECTED_TO_PARENT_SG = 1;
    a.params->CONNECTED_TO_PARENT_LV = 2;
    a.params->SGC_GUI_CURRENT_IN[SGI_SLIDE_UP] = 0.15f;
    auto& b = rack.add (0, -1, 0, 1, 0);
    b.params->CONNECTED_TO_PARENT_SG = 2;
    b.params->CONNECTED_TO_PARENT_LV = 2;
    b.params->SGC_GUI_CURRENT_IN[SGI_SLIDE_UP] = 0.15f;
    auto& na = rack.addParameterNode (a);
    auto& nb = rack.addParameterNode (b);
    rack.link();
    rack.slice();

    const double t = std::pow (0.15, 4.0) * 8.0;
    EXPECT_NEAR (na.source->readAhead, t, 1e-8);
    EXPECT_EQ (nb.source->readAhead, 0.0f);

    // Longer slides look ahead less, never more than 5 ms.
    a.params->SGC_GUI_CURRENT_IN[SGI_SLIDE_UP] = 0.2f;
    // A slide of 0.2 lasts 0.0128 s. 0.01 minus that is negative, so the read-ahead clamps to 0.
    rack.slice();
    EXPECT_FLOAT_EQ (na.source->readAhead,
                     std::clamp (0.01f - 0.2f * 0.2f * 0.2f * 0.2f * 8.0f, 0.0f, 0.005f));
}

//==================================================================================================
// Proc operators on scalar values

struct ProcCase
{
    const char* name;
    int step;
    float x;
    float operand;
    float expected;
};

class ShapeGeneratorNodeProc : public testing::TestWithParam<ProcCase>
{
};

// Mode 2 renders nothing of its own, so the Proc stage works on the values as set.
TEST_P (ShapeGeneratorNodeProc, ScalarResult)
{
    const auto& c = GetParam();
    NodeTestRack rack;
    auto& g = rack.add (0, 0, 0, 1, 2);
    g.params->SGC_GUI_FOLLOW_OUT[SGI_PROC] = procValue (c.step);
    g.params->SGC_GUI_FOLLOW_OUT[SGI_OTHER] = c.operand;
    auto& node = rack.addParameterNode (g);
    rack.link();

    // values[0] together with perSample 0 sets up a scalar input for the Proc stage.
    node.values[0] = c.x;
    node.perSample = 0;
    rack.slice();
    EXPECT_EQ (node.perSample, 0);
    EXPECT_NEAR (node.values[0], c.expected, 1e-6);
    EXPECT_NEAR (g.params->SG_GUI_POS_FOLLOW_OUT, c.expected, 1e-6);
}

// Worked checks: Plus05 gives 0.3 + 0.4 - 0.5 = 0.2, Minus05 gives 0.2 - 0.6 + 0.5 = 0.1, and
// Div16 gives 0.8/16 = 0.05. Full invert gives 1 - 0.8 = 0.2, while an operand of 0 leaves 0.8.
// The cross-fade result 0.35 lies halfway between 0.2 and 0.5. Steps 21 and 25 pass the value
// through.
INSTANTIATE_TEST_SUITE_P (
    Steps, ShapeGeneratorNodeProc,
    testing::Values (
        ProcCase{"Plus", 1, 0.3f, 0.4f, 0.7f}, ProcCase{"PlusClamped", 1, 0.8f, 0.4f, 1.0f},
        ProcCase{"Plus05", 2, 0.3f, 0.4f, 0.2f}, ProcCase{"Minus", 3, 0.7f, 0.2f, 0.5f},
        ProcCase{"MinusClamped", 3, 0.2f, 0.7f, 0.0f}, ProcCase{"Minus05", 4, 0.2f, 0.6f, 0.1f},
        ProcCase{"Mult", 5, 0.5f, 0.4f, 0.2f}, ProcCase{"MultBi", 6, 0.9f, 0.5f, 0.7f},
        ProcCase{"MultTop", 7, 0.5f, 0.5f, 0.75f}, ProcCase{"Min", 8, 0.5f, 0.3f, 0.3f},
        ProcCase{"Max", 9, 0.5f, 0.3f, 0.5f}, ProcCase{"Mult100", 18, 0.2f, 0.01f, 0.398f},
        ProcCase{"Mult10", 19, 0.1f, 0.5f, 0.5f}, ProcCase{"InvertNone", 22, 0.8f, 0.0f, 0.8f},
        ProcCase{"InvertFull", 22, 0.8f, 1.0f, 0.2f}, ProcCase{"Div16", 24, 0.8f, 1.0f, 0.05f},
        ProcCase{"CrossFadeDefaults", 14, 0.2f, 0.9f, 0.35f},
        ProcCase{"DryWetDefaults", 16, 0.2f, 0.9f, 0.7f},
        ProcCase{"RetimeLeavesIt", 21, 0.37f, 0.9f, 0.37f},
        ProcCase{"FuturLeavesIt", 25, 0.37f, 0.9f, 0.37f}),
    [] (const testing::TestParamInfo<ProcCase>& info) { return std::string (info.param.name); });

// Proc step 10 reads the audio input as a per-sample block. Full-scale input gives 1 at every
// sample, and silence gives 0.5.
TEST (ShapeGeneratorNodeProcInput, InputIsFullForFullScaleAndHalfForSilence)
{
    for (const float level : {1.0f, 0.0f})
    {
        NodeTestRack rack;
        auto& g = rack.add (0, 0, 0, 1, 2);
        g.params->SGC_GUI_FOLLOW_OUT[SGI_PROC] = procValue (10);
        auto& node = rack.addParameterNode (g);
        rack.link();

        std::vector<float> left (64, level), right (64, level);
        rack.slice (64, left.data(), right.data());
        EXPECT_EQ (node.perSample, 1);
        for (int i = 0; i <= 64; ++i)
            EXPECT_EQ (node.values[i], level == 1.0f ? 1.0f : 0.5f);
    }
}

// Proc step 11 averages the magnitudes of both channels: (0.4 + 0.2)/2 = 0.3. With a 10-sample
// slice, the extra value sits at index 10.
TEST (ShapeGeneratorNodeProcInput, InputLevelAveragesMagnitudes)
{
    NodeTestRack rack;
    auto& g = rack.add (0, 0, 0, 1, 2);
    g.params->SGC_GUI_FOLLOW_OUT[SGI_PROC] = procValue (11);
    auto& node = rack.addParameterNode (g);
    rack.link();

    std::vector<float> left (64, -0.4f), right (64, 0.2f);
    rack.slice (10, left.data(), right.data());
    EXPECT_FLOAT_EQ (node.values[0], 0.3f);
    EXPECT_FLOAT_EQ (node.values[10], 0.3f);
}

// SGI_MIXER 2 selects the mixer generator, which is fully at 1, so with no other node the output
// is entirely the 0.5 fallback.
TEST (ShapeGeneratorNodeProcMix, CrossFadeWithoutOtherNodeUsesHalf)
{
    NodeTestRack rack;
    auto& mixer = rack.add (0, 0, 0, 2, 2);
    mixer.params->SG_GUI_POS_CURRENT_IN = 1.0f;
    auto& g = rack.add (0, 0, 0, 1, 2);
    g.params->SGC_P[SGI_MIXER] = 2;
    g.params->SGC_GUI_FOLLOW_OUT[SGI_PROC] = procValue (14);
    g.params->SGC_GUI_FOLLOW_OUT[SGI_OTHER] = 0.9f; // not used by the cross-fades
    auto& node = rack.addParameterNode (g);
    rack.link();

    node.values[0] = 0.1f;
    rack.slice();
    EXPECT_FLOAT_EQ (node.values[0], 0.5f);
}

TEST (ShapeGeneratorNodeProcDerive, ConstantPerSampleOutputSettles)
{
    NodeTestRack rack;
    auto& g = rack.add (0, 0, 0, 1, 1);
    setShape (g, makeFlatShape (0.6f));
    g.params->SGC_GUI_FOLLOW_OUT[SGI_PROC] = procValue (20);
    g.params->SGC_GUI_FOLLOW_OUT[SGI_OTHER] = 0.25f;
    auto& node = rack.addParameterNode (g);
    rack.link();

    rack.slice();
    rack.slice();
    // Step 20 weights the flat 0.6 shape by 0.75 and 0.5 by 0.25, which gives 0.575.
    for (int i = 0; i <= 64; ++i)
        EXPECT_NEAR (node.values[i], 0.75f * 0.6f + 0.25f * 0.5f, 1e-4); // x carries rounding noise
}

// While the transport is stopped, Proc step 23 outputs 0. The first slice after play starts
// outputs one per-sample block of ones, and later slices keep 1 as a scalar.
TEST (ShapeGeneratorNodeProcPlayStop, StartOfPlaybackGivesOnePerSampleBlock)
{
    NodeTestRack rack;
    rack.position.isPlaying = false;
    auto& g = addRestingFollower (rack, 1, 0.3f);
    g.params->SGC_GUI_CURRENT_IN[SGI_PROC] = procValue (23);
    g.params->SGC_GUI_FOLLOW_OUT[SGI_PROC] = procValue (23);
    auto& node = rack.addParameterNode (g);
    rack.link();

    rack.slice();
    EXPECT_EQ (node.perSample, 0);
    EXPECT_EQ (node.values[0], 0.0f);

    rack.position.isPlaying = true;
    rack.slice();
    EXPECT_EQ (node.perSample, 1);
    for (int i = 0; i <= 64; ++i)
        EXPECT_EQ (node.values[i], 1.0f);

    rack.slice();
    EXPECT_EQ (node.perSample, 0);
    EXPECT_EQ (node.values[0], 1.0f);
    EXPECT_EQ (g.params->SG_GUI_POS_FOLLOW_OUT, 1.0f);
}

// The operand comes from phase generator 2, which is per-sample, so the scalar node widens to
// per-sample and each value is min(1, operand value).
TEST (ShapeGeneratorNodeProcMix, PerSampleOperandWidensASingleNode)
{
    NodeTestRack rack;
    rack.add (0, 0, 0, 2, 1); // a running phase generator: per-sample
    auto& g = rack.add (0, 0, 0, 1, 2);
    g.params->SGC_P[SGI_OTHER] = 2;
    g.params->SGC_GUI_FOLLOW_OUT[SGI_PROC] = procValue (8); // "Min"
    auto& node = rack.addParameterNode (g);
    rack.link();

    node.values[0] = 1.0f;
    node.perSample = 0;
    rack.slice();
    const auto* operand = node.inputs[SGI_OTHER];
    ASSERT_NE (operand, nullptr);
    ASSERT_EQ (operand->perSample, 1);
    EXPECT_EQ (node.perSample, 1);
    for (int i = 0; i <= 64; ++i)
        EXPECT_EQ (node.values[i], std::min (1.0f, operand->values[i]));
}

//==================================================================================================
// Mirror

TEST (ShapeGeneratorNodeMirror, CopiesItsSourceAndRegistersABandRecord)
{
    NodeTestRack rack;
    RecordingRegistry registry;
    rack.bandRecords = &registry;

    // The mirror connects to generator 2 at level 3 and links fx generator 9 of fx 4. The lonely
    // mirror has a link but no parent connection.
    rack.add (0, 3, 0, 2, 1);
    auto& fxGenerator = rack.add (0, -1, 4, 9, 0);
    auto& mirror = rack.add (0, 3, 0, 1, 4);
    mirror.params->CONNECTED_TO_PARENT_SG = 2;
    mirror.params->CONNECTED_TO_PARENT_LV = 3;
    mirror.linkedGenerators.push_back (&fxGenerator);
    auto& node = rack.addParameterNode (mirror);
    auto& lonely = rack.add (0, 3, 0, 5, 4);
    lonely.linkedGenerators.push_back (&fxGenerator);
    auto& lonelyNode = rack.addParameterNode (lonely);
    rack.link();

    lonelyNode.values[3] = 0.123f;
    rack.slice();
    ASSERT_NE (node.source, nullptr);
    // The mirror copies its source's perSample flag, all 65 values and its follow.
    EXPECT_EQ (node.perSample, node.source->perSample);
    for (int i = 0; i <= 64; ++i)
        EXPECT_EQ (node.values[i], node.source->values[i]);
    EXPECT_EQ (node.follow, node.source->follow);

    // Exactly one record: the lonely mirror, having no source, registers nothing.
    ASSERT_EQ (registry.calls.size(), 1u);
    EXPECT_EQ (registry.calls[0].fx, 4);
    EXPECT_EQ (registry.calls[0].fxGenerator, 9);
    EXPECT_EQ (registry.calls[0].level, 3);
    EXPECT_EQ (registry.calls[0].generator, 1);

    // Without a source nothing changes and nothing is registered.
    EXPECT_EQ (lonelyNode.values[3], 0.123f);
}

// Level -1 counts as a plain follower. At level 0 the generator must be in mode 0, have no inertia
// and keep the first segment's a at 0.5. hasConnectedInput turns true once the SGI_OTHER input is
// set to 3.
TEST (ShapeGenerator, PlainFollowerNeedsTheUntouchedRisingLine)
{
    ShapeGenerator g;
    g.params->ID_LV = -1;
    EXPECT_TRUE (g.isPlainFollower());

    g.params->ID_LV = 0;
    g.params->SG_MODE = 0;
    EXPECT_TRUE (g.isPlainFollower());

    g.params->SGC_GUI_CURRENT_IN[SGI_INERTIA] = 0.1f;
    EXPECT_FALSE (g.isPlainFollower());
    g.params->SGC_GUI_CURRENT_IN[SGI_INERTIA] = 0.0f;

    g.shapes[0]->segments[0].a = 0.3f;
    EXPECT_FALSE (g.isPlainFollower());
    g.shapes[0]->segments[0].a = 0.5f;

    g.params->SG_MODE = 1;
    EXPECT_FALSE (g.isPlainFollower());

    EXPECT_FALSE (g.hasConnectedInput());
    g.params->SGC_P[SGI_OTHER] = 3;
    EXPECT_TRUE (g.hasConnectedInput());
}
} // namespace shape_generator_node_eval_test
