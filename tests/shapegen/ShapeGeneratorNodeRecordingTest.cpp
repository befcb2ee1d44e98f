#include "NodeTestRack.h"

#include "base/StepRules.h"
#include "shapegen/Rates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace shape_generator_node_recording_test
{
namespace
{
constexpr double rate44k = 44100.0;
constexpr int countdown = 75; // slices after the last movement at 44.1 kHz

/** A selected phase-mode generator at 44.1 kHz with a flat old shape at 0.8, whose LfoRec knob
    (its constant node) the test moves. */
class LfoRecording : public testing::Test
{
protected:
    void build (double periodSeconds, int shapeCount = 1)
    {
        rack.sampleRate = rate44k;
        g = &rack.add (0, 0, 0, 1, 1);
        g->params->SGC_GUI_CURRENT_IN[SGI_SYNC] = stepIndexToNormalised (RATE_MODE_SECONDS, 10);
        g->params->SGC_GUI_CURRENT_IN[SGI_RATE] =
            periodToRate (periodSeconds, RATE_MODE_SECONDS, 2.0);
        g->clearShapes();
        for (int k = 0; k < shapeCount; ++k)
            g->shapes.push_back (makeFlatShape (0.8f));
        g->rebuildMorphPairs();
        node = &rack.addParameterNode (*g);
        rack.select (0, 0, 1);
        rack.link();
        knob = node->constantInputs[SGI_LFO_REC];
        ASSERT_NE (knob, nullptr);
    }

    /** Slices with the knob wobbling around `level` (it moves every slice). */
    void move (int slices, float level = 0.5f, int count = 64)
    {
        for (int s = 0; s < slices; ++s)
        {
            knob->in = level + ((wobble++ & 1) != 0 ? 0.001f : 0.0f);
            rack.slice (count);
        }
    }

    void hold (int slices)
    {
        for (int s = 0; s < slices; ++s)
            rack.slice();
    }

    float shapeAt (float x) { return g->shapes[0]->valueAt (x, nodeTestBank()); }

    /** Shape position x of the phase now. */
    float phaseX() const
    {
        const double p = g->params->phase + 1.0;
        return static_cast<float> (p - std::floor (p));
    }

    NodeTestRack rack;
    ShapeGenerator* g = nullptr;
    ShapeGeneratorNode* node = nullptr;
    ShapeGeneratorNode* knob = nullptr;
    int wobble = 0;
};

TEST_F (LfoRecording, TakeEnds75SlicesAfterTheLastMovement)
{
    build (1.0);
    const Shape* old = g->shapes[0].get();
    move (40);
    EXPECT_EQ (node->recordCountdown, countdown - 1);
    // While the take runs the knob's value passes through.
    EXPECT_NEAR (node->out, 0.5f, 0.002f);

    hold (countdown - 1);
    EXPECT_EQ (g->shapes[0].get(), old);
    EXPECT_EQ (node->recordCountdown, 0);

    hold (1);
    EXPECT_NE (g->shapes[0].get(), old);
    EXPECT_EQ (node->recordCountdown, -1);
    EXPECT_FALSE (node->touchRecording);
}

TEST_F (LfoRecording, HalfAPassChangesOnlyWhereThePhasePassed)
{
    build (1.0);
    const float start = phaseX();
    move (345); // 345 * 64 samples: half of a 1 s pass
    const float end = phaseX();
    ASSERT_NEAR (end - start, 0.5f, 0.01f);
    hold (countdown);

    // Smoothing rounds the edges of the take; well inside and well outside it the values are
    // the recorded level and the old shape. The recorded level only wobbles by 0.001; the
    // smoothing's curves stay within a few hundredths of it.
    for (float x : {0.1f, 0.2f, 0.3f, 0.4f})
        EXPECT_NEAR (shapeAt (start + x), 0.5f, 0.03f) << x;
    for (float x : {0.6f, 0.7f, 0.8f, 0.9f})
        EXPECT_NEAR (shapeAt (start + x - std::floor (start + x)), 0.8f, 1e-6f) << x;
}

TEST_F (LfoRecording, AFullPassReplacesTheWholeShape)
{
    // In a 0.2 s pass the countdown after the last movement covers about 278 bins, more than
    // 255, so the held stretch stays: the knob moved over a little more than half a pass and
    // then held completes the pass, and no bin is left empty. The held half is at one level.
    // (A knob moved over the whole pass records its every wobble: see LfoRecordingWrap.)
    build (0.2);
    move (75); // 0.54 of a pass
    hold (countdown - 1);
    for (int j = 0; j < ShapeGeneratorNode::recordBinCount; ++j)
        ASSERT_GE (node->recordBins[j], 0.0f) << j;
    hold (1);

    for (int i = 0; i <= 20; ++i)
        EXPECT_NEAR (shapeAt (static_cast<float> (i) / 20.0f), 0.5f, 0.03f) << i;
    // Flat runs are merged: the held half, at one level, leaves few segments.
    EXPECT_LT (g->shapes[0]->segmentCount(), 64);
}

struct HeldCase
{
    const char* name;
    double period;
    int movingSlices;
    bool kept;
};

class LfoRecordingHeld : public LfoRecording, public testing::WithParamInterface<HeldCase>
{
};

// After the last movement the countdown keeps writing the held value. At 1 Hz its 75 slices
// cover about 56 bins and are discarded; in a 0.2 s pass they cover about 278 bins and stay.
TEST_P (LfoRecordingHeld, HeldStretchIsDiscardedOnlyWhenShort)
{
    const auto c = GetParam();
    build (c.period);
    const float start = phaseX();
    move (c.movingSlices, 0.3f);
    const float end = phaseX();
    hold (countdown);

    const float binsPerSlice = static_cast<float> (64.0 / (c.period * rate44k) * 512.0);
    const float heldWidth = binsPerSlice * countdown / 512.0f;
    ASSERT_LT (end - start + heldWidth, 1.0f);
    const float inHeld = end + 0.5f * heldWidth;
    EXPECT_NEAR (shapeAt (inHeld), c.kept ? 0.3f : 0.8f, 0.03f);
    EXPECT_NEAR (shapeAt (0.5f * (start + end)), 0.3f, 0.03f);
}

INSTANTIATE_TEST_SUITE_P (Periods, LfoRecordingHeld,
                          testing::Values (HeldCase{"OneSecond", 1.0, 200, false},
                                           HeldCase{"FifthOfASecond", 0.2, 40, true}),
                          [] (const testing::TestParamInfo<HeldCase>& info)
                          { return std::string (info.param.name); });

struct WrapCase
{
    const char* name;
    double passes; // of the knob's movement, in a 1 s period
};

class LfoRecordingWrap : public LfoRecording, public testing::WithParamInterface<WrapCase>
{
};

// A take whose held stretch runs on into bins the same take recorded while the knob moved. At
// 1 Hz the held stretch (75 slices, about 56 bins) is short enough to be discarded, and
// discarding it must not empty the bins recorded before it: only what was nothing but held goes.
TEST_P (LfoRecordingWrap, TheHeldStretchNeverTakesBackBinsRecordedWhileMoving)
{
    const auto c = GetParam();
    build (1.0);
    const float start = phaseX();
    move (static_cast<int> (std::lround (c.passes * rate44k / 64.0)), 0.3f);
    hold (countdown);

    // Shape position `f` of a pass after the take's start.
    auto at = [&] (double f)
    {
        const double x = start + f;
        return shapeAt (static_cast<float> (x - std::floor (x)));
    };

    // The recorded level wobbles by 0.001 and the smoothing's curves stay within a few
    // hundredths of it (as in the half-pass take); the old shape comes back exactly. Where the
    // take meets the old shape the smoothing blends the two over about a 128th of a pass on
    // either side, so the points checked keep 0.02 away from such an edge.
    const double covered = std::min (c.passes, 1.0);
    for (int i = 0; i < 100; ++i)
    {
        const double f = i / 100.0;
        if (covered >= 1.0 || (f > 0.02 && f < covered - 0.02))
            EXPECT_NEAR (at (f), 0.3f, 0.03f) << "recorded, " << f << " of a pass in";
        else if (f > covered + 0.02 && f < 0.98)
            EXPECT_NEAR (at (f), 0.8f, 1e-6f) << "never recorded, " << f << " of a pass in";
    }
}

INSTANTIATE_TEST_SUITE_P (
    Takes, LfoRecordingWrap,
    testing::Values (
        // A little more than a full pass: every bin recorded, the whole shape replaced.
        WrapCase{"FullPass", 1.045},
        // Short of a full pass by less than the held stretch: the held stretch crosses the gap
        // into the take's first bins. The gap keeps the old shape; the first bins keep the take.
        WrapCase{"NearlyFullPass", 0.92}),
    [] (const testing::TestParamInfo<WrapCase>& info) { return std::string (info.param.name); });

struct PassesCase
{
    const char* name;
    double period;
    int passes;
};

class LfoRecordingPasses : public LfoRecording, public testing::WithParamInterface<PassesCase>
{
};

TEST_P (LfoRecordingPasses, FasterRatesAreSmoothedMore)
{
    const auto c = GetParam();
    build (c.period);
    hold (2);
    // The rate travels as a float (relative step 6e-8) and the period is its fourth power, so
    // the phase step is exact to a few 1e-7 of itself.
    const double expected = 1.0 / (c.period * rate44k);
    EXPECT_NEAR (g->params->phaseStep, expected, 1e-6 * expected);
    EXPECT_EQ (ShapeGeneratorNode::recordSmoothingPasses (g->params->phaseStep), c.passes);
}

INSTANTIATE_TEST_SUITE_P (Rates, LfoRecordingPasses,
                          testing::Values (PassesCase{"OneHertz", 1.0, 5},
                                           PassesCase{"EightSeconds", 8.0, 1}),
                          [] (const testing::TestParamInfo<PassesCase>& info)
                          { return std::string (info.param.name); });

TEST (LfoRecordingPassCount, Bands)
{
    EXPECT_EQ (ShapeGeneratorNode::recordSmoothingPasses (3e-5), 5);
    EXPECT_EQ (ShapeGeneratorNode::recordSmoothingPasses (1.5e-5), 4);
    EXPECT_EQ (ShapeGeneratorNode::recordSmoothingPasses (7e-6), 3);
    EXPECT_EQ (ShapeGeneratorNode::recordSmoothingPasses (3e-6), 1);
    EXPECT_EQ (ShapeGeneratorNode::recordSmoothingPasses (1e-6), 2);
}

TEST_F (LfoRecording, TenShapesDropTheTake)
{
    build (1.0, 10);
    const Shape* first = g->shapes[0].get();
    move (700);
    hold (countdown);
    EXPECT_EQ (g->shapeCount(), 10);
    EXPECT_EQ (g->shapes[0].get(), first);
    EXPECT_NEAR (shapeAt (0.5f), 0.8f, 1e-6f);
    EXPECT_EQ (node->recordCountdown, -1);
}

TEST_F (LfoRecording, AnEmptyMorphSetTakesTheNewShape)
{
    build (1.0, 0);
    move (345);
    hold (countdown);
    ASSERT_EQ (g->shapeCount(), 1);
    EXPECT_NEAR (shapeAt (0.25f), 0.5f, 0.03f);
    // Nothing to fill from: the part never recorded stays at 0.
    EXPECT_NEAR (shapeAt (0.8f), 0.0f, 1e-6f);
}

TEST_F (LfoRecording, ShortSlicesRecordTheirOwnLastValue)
{
    build (1.0);
    // A value an earlier, longer slice would have left at the end of the source's table.
    knob->values[63] = 0.9f;
    for (int s = 0; s < 8; ++s)
    {
        knob->in = s % 2 == 0 ? 0.3f : 0.31f;
        rack.slice (16);
        // The knob ramps towards the level; the take records where it got to in this slice.
        EXPECT_EQ (node->lastRecordedValue, knob->values[15]) << s;
        EXPECT_NE (node->lastRecordedValue, 0.9f);
    }
    EXPECT_EQ (knob->values[63], 0.9f);
}

} // namespace
} // namespace shape_generator_node_recording_test
