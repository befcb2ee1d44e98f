// LFO recording: the slice in which a take ends and its 512-bin table becomes a shape (on the
// audio thread, allocating). A complete take at 1 Hz and 44.1 kHz, so five smoothing passes run.
// One iteration is one 64-sample slice of the recording generator; the baseline is the same
// generator's ordinary slice while no take runs. A 64-sample slice at 44.1 kHz lasts 1.45 ms.

#include "base/StepRules.h"
#include "shapegen/CurveBank.h"
#include "shapegen/Rates.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorNode.h"
#include "shapegen/SliceRecords.h"
#include "shapegen/TransportPosition.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace
{
CurveBank& bank()
{
    static CurveBank b = []
    {
        CurveBank c;
        c.build();
        return c;
    }();
    return b;
}

constexpr double sampleRate = 44100.0;

struct RecordingRig
{
    ShapeGeneratorList generators;
    std::unique_ptr<ShapeGeneratorNode> node;
    ShapeGeneratorNode::LinkedNodeList linked;
    ShapeGeneratorNode::InputSlots slots{};
    ShapeGeneratorNode::LevelTable levels{};
    SharedContextRecord context;
    SliceScratchRecord scratch{};
    TransportPosition position;
    std::array<float, 64> left{}, right{};

    RecordingRig()
    {
        position.isPlaying = true;
        generators.push_back (std::make_unique<ShapeGenerator>());
        auto& P = *generators.back()->params;
        P.ID_RK = P.ID_LV = P.ID_FX = 0;
        P.ID_SG = 1;
        P.SG_MODE = 1;
        P.SGC_GUI_CURRENT_IN[SGI_SYNC] = stepIndexToNormalised (RATE_MODE_SECONDS, 10);
        P.SGC_GUI_CURRENT_IN[SGI_RATE] = periodToRate (1.0, RATE_MODE_SECONDS, 2.0);

        // The generator is open in the editor, so its LfoRec knob is the recording source.
        node = std::make_unique<ShapeGeneratorNode> (generators.back().get(), &bank());
        node->link (generators, 0, 0, 1, &slots, linked, levels);
        context.selectionFlag = true;
        context.selectedRk = 0;
        context.selectedLv = 0;
        context.selectedSg = 1;
        for (int k = 0; k < SGI_COUNT; ++k)
            context.inputValues[k] = context.secondInputValues[k] = P.SGC_GUI_CURRENT_IN[k];
        slice (true);
    }

    void slice (bool rebuild = false)
    {
        scratch.fill (0);
        node->prepareBlock (generators, sampleRate, rebuild, true, 2.0, false);
        node->renderBlock (position, generators, left.data(), right.data(), scratch, 64, context,
                           rebuild, true, 2.0, false, nullptr);
        position.ppqPosition += 64.0 / sampleRate * 2.0;
    }

    /** A complete take whose countdown runs out in the next slice: a wobbling sweep, so the
        smoothing has curves to work on. */
    void armCompleteTake()
    {
        auto* bins = node->recordBins.get();
        for (int j = 0; j < ShapeGeneratorNode::recordBinCount; ++j)
        {
            const double x = j / 512.0;
            bins[j] = static_cast<float> (0.5 + 0.35 * std::sin (6.283185307 * x) +
                                          0.05 * std::sin (6.283185307 * 7.0 * x));
        }
        // The bin the next slice records into, so that it fills no other.
        const double p = generators.front()->params->phase + 1.0;
        const int bin = std::clamp (static_cast<int> (std::floor ((p - std::floor (p)) * 512.0)), 0,
                                    ShapeGeneratorNode::recordBinCount - 1);
        node->recordLastBin = node->recordMoveEndBin = bin;
        node->lastRecordedValue = bins[bin];
        node->recordCountdown = 0;
        node->followConsumer = false;
        node->touchRecording = false;
    }
};

void BM_LfoRecordingFinishSlice (benchmark::State& state)
{
    RecordingRig rig;
    for (int i = 0; i < 10; ++i)
        rig.slice();
    if (ShapeGeneratorNode::recordSmoothingPasses (rig.generators.front()->params->phaseStep) != 5)
        state.SkipWithError ("the rate does not give five smoothing passes");

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.armCompleteTake();
        state.ResumeTiming();
        rig.slice();
        benchmark::DoNotOptimize (rig.generators.front()->shapes.front().get());
    }
    if (rig.node->recordCountdown != -1)
        state.SkipWithError ("the take did not finish");
    state.counters["segments"] =
        static_cast<double> (rig.generators.front()->shapes.front()->segmentCount());
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_LfoRecordingFinishSlice)->Unit (benchmark::kMicrosecond);

// Baseline: the same generator's slice while no take runs.
void BM_LfoRecordingIdleSlice (benchmark::State& state)
{
    RecordingRig rig;
    for (int i = 0; i < 10; ++i)
        rig.slice();
    for (auto _ : state)
    {
        rig.slice();
        benchmark::DoNotOptimize (rig.node->values);
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_LfoRecordingIdleSlice)->Unit (benchmark::kMicrosecond);
} // namespace
