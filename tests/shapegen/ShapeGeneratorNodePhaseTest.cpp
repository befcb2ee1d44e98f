/*
 * Tests the per-slice phase engine of phase-mode generator nodes driven through NodeTestRack. The
 * areas covered are: how the phase step comes from the sync mode, the Rate input and the bar
 * length; when the phase relocks to the host ppq position; how a Retrig input restarts the phase
 * on a grid; which trigger bits land in the rack scratch per sample; Retime through another shape;
 * the GUI trail; and that a shared source advances only once per slice. Slices are 64 samples and
 * write 65 values. With the rack's defaults a bar lasts 96000 samples, so one pass per bar moves
 * the phase 1/96000 per sample, and ppq divided by 4 gives the bar-locked phase. Helpers build
 * normalised Sync and Rate values and a seconds-mode rate for a chosen period.
 */
#include "NodeTestRack.h"

#include "base/StepRules.h"
#include "shapegen/Rates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace shape_generator_node_phase_test
{
namespace
{
float syncValue (int mode)
{
    // The Sync input is a 10-step control, so mode indexes map to its step values.
    return stepIndexToNormalised (mode, 10);
}

float barRate (int index)
{
    // The bar-mode Rate is a 25-step control.
    return stepIndexToNormalised (index, 25);
}

// Free-formula rate whose period is `seconds`.
float secondsRate (double seconds)
{
    // Inverts period = 0.001 + 7.999 * r^4. For 2 s, (1.999 / 7.999)^0.25 gives about 0.707.
    return static_cast<float> (std::pow ((seconds - 0.001) / 7.999, 0.25));
}

// A phase-mode generator at level 0 in the bar mode at one pass per bar.
ShapeGenerator& addBarGenerator (NodeTestRack& rack, int32_t sg)
{
    auto& g = rack.add (0, 0, 0, sg, 1);
    g.params->SGC_GUI_CURRENT_IN[SGI_SYNC] = syncValue (RATE_MODE_BAR);
    g.params->SGC_GUI_CURRENT_IN[SGI_RATE] = barRate (7); // 1 bar per pass
    return g;
}

double frac (double v)
{
    // Always in [0, 1), including for negatives: frac (-0.25) is 0.75.
    return v - std::floor (v);
}
} // namespace

//==================================================================================================
// Rates and relock

TEST (ShapeGeneratorNodePhase, BarModeRelocksToTheHostPosition)
{
    // A ppq of 6 is 1.5 bars, so the first slice locks the phase at 1.5 and then advances it 64
    // samples.
    NodeTestRack rack;
    rack.position.ppqPosition = 6.0;
    auto& g = addBarGenerator (rack, 1);
    auto& node = rack.addParameterNode (g);
    rack.link();

    rack.slice();
    const auto& P = *g.params;
    EXPECT_EQ (P.SG_SYNC, RATE_MODE_BAR);
    EXPECT_DOUBLE_EQ (P.phaseStep, 1.0 / 96000.0);
    EXPECT_NEAR (P.phase, 1.5 + 64.0 / 96000.0, 1e-12);
    // The default shape is the rising line, so each value is the fractional part of the phase.
    EXPECT_NEAR (node.values[64], 0.5 + 64.0 / 96000.0, 1e-6); // the rising line shows x

    // 65 values per slice: the extra one is the next slice's first.
    const float extra = node.values[64];
    rack.slice();
    EXPECT_EQ (node.values[0], extra);
    // perSample 1 shows the node now holds a value per sample rather than one per slice.
    EXPECT_EQ (node.perSample, 1);
}

// A host jump alone does not move the phase; only a resync request makes the next slice relock to
// the new position.
TEST (ShapeGeneratorNodePhase, JumpRelocksOnlyOnResyncRequest)
{
    NodeTestRack rack;
    auto& g = addBarGenerator (rack, 1);
    rack.addParameterNode (g);
    rack.link();
    for (int i = 0; i < 10; ++i)
        rack.slice();
    const auto& P = *g.params;
    const double before = P.phase;

    rack.position.ppqPosition = 10.0; // the transport jumps
    rack.slice();
    // The phase just carries on by one slice as if there were no jump.
    EXPECT_NEAR (P.phase, before + 64.0 / 96000.0, 1e-12);

    rack.position.ppqPosition = 10.0;
    rack.resync();
    rack.slice();
    // 10 quarters / 4 gives 2.5 bars, and the request is cleared once used.
    EXPECT_NEAR (P.phase, 2.5 + 64.0 / 96000.0, 1e-12);
    EXPECT_FALSE (P.resyncRequest);
}

// A tempo change relocks without an explicit resync, using a bar of 240 / 90, about 2.667 s, and
// the step 1 / (bar * 48000).
TEST (ShapeGeneratorNodePhase, TempoChangeRelocksWithTheNewBar)
{
    NodeTestRack rack;
    auto& g = addBarGenerator (rack, 1);
    rack.addParameterNode (g);
    rack.link();
    rack.slice();
    rack.slice();

    rack.position.bpm = 90.0;
    rack.position.ppqPosition = 3.0;
    rack.slice();
    const auto& P = *g.params;
    const double bar = 240.0 / 90.0;
    EXPECT_NEAR (P.SG_SYNC_BAR_IN_SECOND, bar, 1e-12);
    EXPECT_NEAR (P.phaseStep, 1.0 / (bar * 48000.0), 1e-15);
    // ppq 3 / 4 gives 0.75, plus one slice at the new step.
    EXPECT_NEAR (P.phase, 0.75 + 64.0 * P.phaseStep, 1e-12);
}

struct FreeRateCase
{
    const char* name;
    int mode;
    float rate;
};

class ShapeGeneratorNodeFreeRate : public testing::TestWithParam<FreeRateCase>
{
};

// Outside the bar mode the phase advances one pass per period of the Rate input.
TEST_P (ShapeGeneratorNodeFreeRate, PhaseStepFollowsThePeriod)
{
    // Two slices have run, so the phase is 128 steps from zero.
    const auto& c = GetParam();
    NodeTestRack rack;
    auto& g = rack.add (0, 0, 0, 1, 1);
    g.params->SGC_GUI_CURRENT_IN[SGI_SYNC] = syncValue (c.mode);
    g.params->SGC_GUI_CURRENT_IN[SGI_RATE] = c.rate;
    rack.addParameterNode (g);
    rack.link();
    rack.slice();
    rack.slice();

    // 2.0 is the bar length in seconds that the rack's defaults produce.
    const double period = rateToPeriod (c.rate, c.mode, 2.0);
    EXPECT_EQ (g.params->SG_SYNC, c.mode);
    EXPECT_NEAR (g.params->phaseStep, 1.0 / (period * 48000.0), 1e-12);
    EXPECT_NEAR (g.params->phase, 128.0 / (period * 48000.0), 1e-9);
}

INSTANTIATE_TEST_SUITE_P (Modes, ShapeGeneratorNodeFreeRate,
                          testing::Values (FreeRateCase{"None", 0, 0.81f},
                                           FreeRateCase{"Seconds", 1, 0.5f},
                                           FreeRateCase{"Hertz", 3, 0.3f},
                                           FreeRateCase{"Note", 4, 69.0f / 127.0f}),
                          [] (const testing::TestParamInfo<FreeRateCase>& info)
                          { return std::string (info.param.name); });

// The feeder (SG 4) drives g's Rate and declares its own Sync as Hz, while g runs in bar mode. The
// fed rate is re-expressed on the bar-mode scale rather than read as a bar index.
TEST (ShapeGeneratorNodePhase, SyncInputReexpressesAFedRate)
{
    NodeTestRack rack;
    auto& feeder = rack.add (0, 0, 0, 4, 2);
    feeder.params->SGC_GUI_FOLLOW_OUT[SGI_SYNC] = syncValue (RATE_MODE_HZ);
    auto& g = rack.add (0, 0, 0, 1, 1);
    g.params->SGC_P[SGI_RATE] = 4;
    g.params->SGC_GUI_CURRENT_IN[SGI_SYNC] = syncValue (RATE_MODE_BAR);
    auto& node = rack.addParameterNode (g);
    rack.link();

    // A Hz rate whose period is one bar at 120 bpm in 4/4 (2 s).
    auto* rate = node.inputs[SGI_RATE];
    ASSERT_NE (rate, nullptr);
    // follow and values[0] are both set, so the fed rate reads the same whichever of the two the
    // node takes.
    rate->follow = rate->values[0] = static_cast<float> (std::pow (0.375 / 999.875, 0.25));
    rack.slice();

    const auto& P = *g.params;
    EXPECT_EQ (P.SG_SYNC, RATE_MODE_BAR);
    EXPECT_EQ (P.SG_SYNC_PARENT, RATE_MODE_HZ);
    EXPECT_EQ (P.SG_UNIT, 1);
    EXPECT_FLOAT_EQ (node.lastRateIn, 7.0f * 0.041666668f);
    // The re-expressed rate gives one bar per pass, the same step as addBarGenerator's setting.
    EXPECT_DOUBLE_EQ (P.phaseStep, 1.0 / 96000.0);
}

// With the transport stopped the phase never advances, so each slice restarts from phase 0 and
// replays identical values.
TEST (ShapeGeneratorNodePhase, StoppedTransportReplaysTheSameStretch)
{
    NodeTestRack rack;
    rack.position.isPlaying = false;
    auto& g = rack.add (0, 0, 0, 1, 1);
    g.params->SGC_GUI_CURRENT_IN[SGI_SYNC] = syncValue (RATE_MODE_SECONDS);
    auto& node = rack.addParameterNode (g);
    rack.link();

    rack.slice();
    EXPECT_EQ (g.params->phase, 0.0);
    rack.slice();
    const std::vector<float> first (node.values, node.values + 65);
    rack.slice();
    EXPECT_EQ (std::vector<float> (node.values, node.values + 65), first);
    EXPECT_EQ (g.params->phase, 0.0);
    EXPECT_EQ (g.params->barLockedPhase, 0.0);
    // Every slice plays x = frac (ST + 0 + 1) onwards; only the de-click joins the slices.
    EXPECT_NEAR (node.values[64], 64.0 * g.params->phaseStep, 1e-7);
}

//==================================================================================================
// Retrigger

namespace
{
double retrigPhase (double barLocked, double resync, double stepsPerPass)
{
    // K is the position inside the bar. L is K + 1 rounded to the nearest of stepsPerPass grid
    // steps, and M is the resync point rounded to the same grid.
    const double K = frac (barLocked);
    double L = std::floor ((K + 1.0) * stepsPerPass + 0.5) / stepsPerPass;
    double M = std::floor (resync * stepsPerPass + 0.5) / stepsPerPass;
    // Both are brought below 1 by at most two subtractions. With K = 0.3 and 16 steps: floor (1.3
    // * 16 + 0.5) = 21, so L = 21/16 = 1.3125, which drops to 0.3125. The result is frac (0.3 -
    // 0.3125 + 0) = 0.9875.
    for (int i = 0; i < 2 && L >= 1.0; ++i)
        L -= 1.0;
    for (int i = 0; i < 2 && M >= 1.0; ++i)
        M -= 1.0;
    return frac (K - L + M);
}
} // namespace

class ShapeGeneratorNodeRetrig : public testing::Test
{
protected:
    void SetUp() override
    {
        // One slice moves 64/96000 of a bar, which is 4 * 64 / 96000 quarters. Starting that far
        // before ppq 1.2 leaves K at 1.2 / 4 = 0.3 after the SetUp slice.
        rack.position.ppqPosition = 1.2 - 4.0 * 64.0 / 96000.0; // one slice before K = 0.3
        rack.add (0, 0, 0, 3, 2); // the Retrig source; its values are set by hand
        g = &addBarGenerator (rack, 1);
        g->params->SGC_P[SGI_RETRIG] = 3;
        node = &rack.addParameterNode (*g);
        rack.link();
        rack.slice();
        trigger = node->inputs[SGI_RETRIG];
        ASSERT_NE (trigger, nullptr);
    }

    void setTrigger (float v)
    {
        // Writing values[0], follow and a perSample of 0 makes the trigger read as a single value
        // for the whole next slice.
        trigger->values[0] = trigger->follow = v;
        trigger->perSample = 0;
    }

    NodeTestRack rack;
    ShapeGenerator* g = nullptr;
    ShapeGeneratorNode* node = nullptr;
    ShapeGeneratorNode* trigger = nullptr;
};

// A rising Retrig value fires a restart; holding it high does nothing more; rising above the last
// peak fires again; and releasing it disarms the retrigger and relocks to the bar.
TEST_F (ShapeGeneratorNodeRetrig, RisingStepRestartsAtTheNearestGridStep)
{
    auto& P = *g->params;
    const double K = P.barLockedPhase;
    ASSERT_NEAR (frac (K), 0.3, 1e-9);

    setTrigger (0.96f);
    rack.slice();
    const double step = 64.0 / 96000.0;
    const double fired = retrigPhase (K, 0.0, 16.0);
    EXPECT_NEAR (fired, 1.0 - 0.0125, 1e-9); // 0.3 taken back to the 5/16 step
    EXPECT_NEAR (P.phase, fired + step, 1e-9);
    EXPECT_TRUE (P.retrigArmed);

    // Held high: nothing more.
    rack.slice();
    EXPECT_NEAR (P.phase, fired + 2.0 * step, 1e-9);

    // Rising above the last peak fires again.
    const double K2 = P.barLockedPhase;
    setTrigger (0.99f);
    rack.slice();
    EXPECT_NEAR (P.phase, retrigPhase (K2, 0.0, 16.0) + step, 1e-9);

    // Released: armed no more, relocked to the bar.
    setTrigger (0.0f);
    // Read before the slice, because the relock uses the position at the slice start.
    const double ppq = rack.position.ppqPosition;
    rack.slice();
    EXPECT_FALSE (P.retrigArmed);
    EXPECT_NEAR (P.phase, ppq / 4.0 + step, 1e-9);
    EXPECT_NEAR (P.phase, P.barLockedPhase, 1e-12);
}

// A Resync value of 0.5 becomes M in the restart formula, so the retrigger lands about half a pass
// in.
TEST_F (ShapeGeneratorNodeRetrig, ResyncInputPicksTheRestartPoint)
{
    auto& P = *g->params;
    P.SGC_GUI_CURRENT_IN[SGI_RESYNC] = 0.5f;
    rack.slice(); // a Resync rising past 0.5 relocks by itself first
    const double K = P.barLockedPhase;

    setTrigger (1.0f);
    rack.slice();
    EXPECT_NEAR (P.phase, retrigPhase (K, 0.5, 16.0) + 64.0 / 96000.0, 1e-9);
    // 1/32 is half of one 1/16 grid step, which is the most the rounding of M can shift it, plus a
    // margin.
    EXPECT_NEAR (frac (P.phase), 0.5, 1.0 / 32.0 + 0.01);
}

// Outside the bar mode, releasing the trigger restarts the phase at zero instead of relocking, so
// one slice later the phase is exactly 64 steps.
TEST_F (ShapeGeneratorNodeRetrig, ReleaseRestartsFreeModesAtZero)
{
    auto& P = *g->params;
    P.SGC_GUI_CURRENT_IN[SGI_SYNC] = syncValue (RATE_MODE_SECONDS);
    rack.slice();
    setTrigger (1.0f);
    rack.slice();
    rack.slice();
    setTrigger (0.0f);
    rack.slice();
    EXPECT_FALSE (P.retrigArmed);
    EXPECT_NEAR (P.phase, 64.0 * P.phaseStep, 1e-12);
}

//==================================================================================================
// Trigger bits

namespace
{
struct TriggerRun
{
    // One entry for each of the 64 samples of every slice, in order, so index n is the n-th sample
    // of the whole run.
    std::vector<int32_t> bits; // per sample, the whole run
    std::vector<float> values; // per sample
    // Stays true only if every slice's summary entry equals the OR of its 64 per-sample bit words.
    bool allBitsMatch = true;
};

TriggerRun runTriggers (NodeTestRack& rack, ShapeGeneratorNode& node, int slices)
{
    TriggerRun run;
    for (int s = 0; s < slices; ++s)
    {
        rack.slice();
        int32_t all = 0;
        for (int i = 0; i < 64; ++i)
        {
            // Only the first 64 scratch entries are per-sample bits; the summary is read
            // separately at sliceScratchAllTriggerBits.
            run.bits.push_back (rack.scratch[static_cast<size_t> (i)]);
            run.values.push_back (node.values[i]);
            all |= rack.scratch[static_cast<size_t> (i)];
        }
        run.allBitsMatch = run.allBitsMatch && all == rack.scratch[sliceScratchAllTriggerBits];
    }
    return run;
}
} // namespace

TEST (ShapeGeneratorNodeTriggers, QuarterBitsFollowTheBar)
{
    NodeTestRack rack;
    auto& g = addBarGenerator (rack, 1);
    g.params->SG_GENERATES_ZELM_TRIGS = true;
    auto& node = rack.addParameterNode (g);
    rack.link();

    // 1500 slices * 64 = 96000 samples, exactly one pass at one bar per pass.
    const auto run = runTriggers (rack, node, 1500); // one bar: 96000 samples
    EXPECT_TRUE (run.allBitsMatch);

    std::vector<size_t> quarters;
    for (size_t n = 0; n < run.bits.size(); ++n)
        if ((run.bits[n] & TRIGGER_QUARTER) != 0)
            quarters.push_back (n);
    ASSERT_EQ (quarters.size(), 4u);
    for (size_t q = 0; q < 4; ++q)
        EXPECT_NEAR (static_cast<double> (quarters[q]), q * 24000.0, 1.0);

    // The first sample of the bar is a multiple of every divisor.
    EXPECT_EQ (run.bits[0] & 0x1ffc, 0x1ffc);
    // An eighth but not a quarter.
    const auto eighth = static_cast<size_t> (12000);
    int32_t nearby = 0;
    // A three-sample window around 12000 allows the eighth bit to land one sample either side.
    for (size_t n = eighth - 1; n <= eighth + 1; ++n)
        nearby |= run.bits[n];
    EXPECT_NE (nearby & TRIGGER_EIGHTH, 0);
    EXPECT_EQ (nearby & TRIGGER_QUARTER, 0);
}

TEST (ShapeGeneratorNodeTriggers, OneSegmentFiresOncePerWrapAndColumnsOnEachColumn)
{
    NodeTestRack rack;
    auto& g = rack.add (0, 0, 0, 1, 1);
    g.params->SG_GENERATES_ZELM_TRIGS = true;
    g.params->SG_GRID_X = 4;
    g.params->SGC_GUI_CURRENT_IN[SGI_SYNC] = syncValue (RATE_MODE_SECONDS);
    // A period of about 1000 samples, so 80 slices (5120 samples) cover about five wraps.
    g.params->SGC_GUI_CURRENT_IN[SGI_RATE] = secondsRate (1000.0 / 48000.0); // ~1000 samples
    auto& node = rack.addParameterNode (g);
    rack.link();

    const auto run = runTriggers (rack, node, 80);

    // The rising line shows x itself: count wraps and column changes from the values (the
    // first slice is de-clicked, so start after it).
    int wraps = 0;
    int columnChanges = 0;
    int segmentBits = 0;
    int columnBits = 0;
    // Each sample is compared with the one before it, starting with the second sample of the
    // second slice.
    for (size_t n = 65; n < run.values.size(); ++n)
    {
        if (run.values[n] < run.values[n - 1])
            ++wraps;
        // The % 4 folds a value of exactly 1.0 into column 0, so reaching the top is not counted
        // as a fifth column.
        if (static_cast<int> (run.values[n] * 4.0f) % 4 !=
            static_cast<int> (run.values[n - 1] * 4.0f) % 4)
            ++columnChanges;
        segmentBits += (run.bits[n] & TRIGGER_SEGMENT) != 0;
        columnBits += (run.bits[n] & TRIGGER_GRID_COLUMN) != 0;
    }
    ASSERT_GE (wraps, 4);
    EXPECT_EQ (segmentBits, wraps);
    EXPECT_EQ (columnBits, columnChanges);
    // The very first sample carries the segment bit even though no wrap happened.
    EXPECT_NE (run.bits[0] & TRIGGER_SEGMENT, 0); // the first sample finds its segment
}

class ShapeGeneratorNodeTriggerCarry : public testing::TestWithParam<int>
{
};

// The extra sample of a full slice hands its bits to the next slice; in a shorter slice they
// land on sample `count` of the same slice.
TEST_P (ShapeGeneratorNodeTriggerCarry, ExtraSampleBits)
{
    // Runs with full slices (64) and with short slices (10 and 1).
    const int count = GetParam();
    NodeTestRack rack;
    auto& g = rack.add (0, 0, 0, 1, 1);
    g.params->SG_GENERATES_ZELM_TRIGS = true;
    g.params->SGC_GUI_CURRENT_IN[SGI_SYNC] = syncValue (RATE_MODE_SECONDS);
    g.params->SGC_GUI_CURRENT_IN[SGI_RATE] = 0.5f;
    setShape (g, makeStairs (2));
    auto& node = rack.addParameterNode (g);
    rack.link();
    rack.slice();

    // Cross into the second step exactly at the extra sample.
    auto& P = *g.params;
    // Placing the crossing of 0.5, the step edge of two stairs, half a sample before sample
    // `count`. For count 10 this puts sample 9 at 0.5 - 0.5 step and sample 10 at 0.5 + 0.5 step.
    P.phase = 0.5 - (count - 0.5) * P.phaseStep;
    rack.slice (count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ (rack.scratch[static_cast<size_t> (i)] & TRIGGER_SEGMENT, 0) << i;

    if (count == 64)
    {
        // In a full slice, sample 64 belongs to the next slice, so its bits wait in triggerCarry
        // and are left out of this slice's summary.
        EXPECT_NE (node.triggerCarry & TRIGGER_SEGMENT, 0);
        EXPECT_EQ (rack.scratch[sliceScratchAllTriggerBits] & TRIGGER_SEGMENT, 0);
        rack.slice();
        EXPECT_NE (rack.scratch[0] & TRIGGER_SEGMENT, 0);
        EXPECT_NE (rack.scratch[sliceScratchAllTriggerBits] & TRIGGER_SEGMENT, 0);
        for (int i = 1; i < 64; ++i)
            EXPECT_EQ (rack.scratch[static_cast<size_t> (i)] & TRIGGER_SEGMENT, 0);
    }
    else
    {
        // In a short slice, sample `count` is still inside the scratch area, so the bit is written
        // there directly and nothing is carried.
        EXPECT_NE (rack.scratch[static_cast<size_t> (count)] & TRIGGER_SEGMENT, 0);
        EXPECT_NE (rack.scratch[sliceScratchAllTriggerBits] & TRIGGER_SEGMENT, 0);
        EXPECT_EQ (node.triggerCarry, 0);
    }
}

INSTANTIATE_TEST_SUITE_P (SliceLengths, ShapeGeneratorNodeTriggerCarry,
                          testing::Values (64, 10, 1));

//==================================================================================================
// Retime and trail

TEST (ShapeGeneratorNodePhase, RetimeWarpsThePhaseThroughAnotherShape)
{
    // The generator with SG 5 is a flat shape at 0.25, named by g's Other input. With g's Proc
    // follow set to step 21, every phase is warped through that flat shape, so every value, in,
    // comes out 0.25.
    NodeTestRack rack;
    auto& warp = rack.add (0, 0, 0, 5, 1);
    setShape (warp, makeFlatShape (0.25f));
    auto& g = rack.add (0, 0, 0, 1, 1);
    g.params->SGC_P[SGI_OTHER] = 5;
    g.params->SGC_GUI_FOLLOW_OUT[SGI_PROC] = stepIndexToNormalised (21, 48);
    auto& node = rack.addParameterNode (g);
    rack.link();

    rack.slice();
    rack.slice();
    for (int i = 0; i <= 64; ++i)
        EXPECT_FLOAT_EQ (node.values[i], 0.25f);
    EXPECT_FLOAT_EQ (node.in, 0.25f);
}

// The trail is an 8-entry ring, and trailIndex is the next slot to write, so (trailIndex + 7) % 8
// is the newest entry. A 128-sample period is two slices, so the stairs value flips between
// slices.
TEST (ShapeGeneratorNodeTrail, IntensitiesStayWithinOne)
{
    NodeTestRack rack;
    auto& g = rack.add (0, 0, 0, 1, 1);
    g.params->SG_IS_CONNECTED_TO_MASTER = true;
    g.params->SGC_GUI_CURRENT_IN[SGI_SYNC] = syncValue (RATE_MODE_SECONDS);
    g.params->SGC_GUI_CURRENT_IN[SGI_RATE] = secondsRate (128.0 / 48000.0);
    setShape (g, makeStairs (2)); // the value jumps between 0 and 1 from slice to slice
    rack.addParameterNode (g);
    rack.link();

    const auto& P = *g.params;
    for (int s = 0; s < 60; ++s)
    {
        rack.slice();
        for (float v : P.trailIntensity)
        {
            EXPECT_GE (v, 0.0f);
            EXPECT_LE (v, 1.0f);
        }
    }
    // The newest entry holds the current follow value at near full intensity.
    EXPECT_TRUE (P.trailUpdated);
    const int newest = (P.trailIndex + 7) % 8;
    EXPECT_GT (P.trailIntensity[newest], 0.9f);
    EXPECT_EQ (P.trailValue[newest], P.SG_GUI_POS_FOLLOW_OUT);

    rack.position.isPlaying = false;
    rack.slice();
    // Stopping the transport writes a newest entry with zero intensity.
    EXPECT_EQ (P.trailIntensity[(P.trailIndex + 7) % 8], 0.0f);
}

// When a child is named for GUI follow, the trail records that child's follow value (0.625), not
// the generator's own. The first write goes into slot 0 and moves the index to 1.
TEST (ShapeGeneratorNodeTrail, ChildFollowValueIsShownInstead)
{
    NodeTestRack rack;
    auto& child = rack.add (0, 6, 0, 2, 2);
    child.params->SG_GUI_POS_FOLLOW_OUT = 0.625f;
    auto& g = rack.add (0, 0, 0, 1, 1);
    g.params->SG_IS_CONNECTED_TO_MASTER = true;
    g.params->CONNECTED_TO_CHILD_GUI_FOLLOW_LV = 6;
    g.params->CONNECTED_TO_CHILD_GUI_FOLLOW_SG = 2;
    rack.addParameterNode (g);
    rack.link();

    rack.slice();
    EXPECT_EQ (g.params->trailValue[0], 0.625f);
    EXPECT_EQ (g.params->trailIndex, 1);
}

// Three FX children share the LFO as their source. After 10 slices the phase is 640 steps, so the
// source advanced once per slice and not once per consumer.
TEST (ShapeGeneratorNodePhase, SharedSourceAdvancesOncePerSlice)
{
    NodeTestRack rack;
    auto& lfo = rack.add (0, 2, 0, 1, 1);
    lfo.params->SGC_GUI_CURRENT_IN[SGI_SYNC] = syncValue (RATE_MODE_SECONDS);
    for (int sg = 0; sg < 3; ++sg)
    {
        auto& fx = rack.add (0, -1, 1, sg, 0);
        fx.params->CONNECTED_TO_PARENT_SG = 1;
        fx.params->CONNECTED_TO_PARENT_LV = 2;
        rack.addParameterNode (fx);
    }
    rack.select (0, 2, 1);
    rack.link();

    for (int i = 0; i < 10; ++i)
        rack.slice();
    EXPECT_NEAR (lfo.params->phase, 640.0 * lfo.params->phaseStep, 1e-12);

    // Every consumer follows the shared source, and the selection sees its values.
    const auto* shared = rack.parameterNodes.front()->source;
    for (const auto& n : rack.parameterNodes)
    {
        EXPECT_EQ (n->source, shared);
        EXPECT_EQ (n->values[10], shared->values[10]);
    }
    // The selection picks the LFO (level 2, SG 1), so the rack's selected follow is read from the
    // shared source node.
    EXPECT_EQ (rack.context.selectedFollow, shared->follow);
}
} // namespace shape_generator_node_phase_test
