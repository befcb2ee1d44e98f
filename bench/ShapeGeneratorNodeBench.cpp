// The generator node's evaluation per 64-sample slice at 48 kHz, as the rack runs it: prepare,
// then render. One iteration is one slice; the figure is time per node per slice. The phase
// node with the default one-segment line is the baseline for the 16-segment shape.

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
#include <memory>
#include <vector>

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

std::unique_ptr<Shape> curvedShape (int segments)
{
    auto s = std::make_unique<Shape>();
    for (int k = 0; k < segments; ++k)
    {
        const float x0 = static_cast<float> (k) / static_cast<float> (segments);
        const float x1 = static_cast<float> (k + 1) / static_cast<float> (segments);
        const float y0 = (k % 3) * 0.4f;
        const float y1 = ((k + 1) % 3) * 0.4f;
        s->segments.push_back ({x0, y0, 0.3f + 0.02f * static_cast<float> (k % 5), 0.7f, x1, y1});
    }
    return s;
}

struct Rig
{
    ShapeGeneratorList generators;
    std::vector<std::unique_ptr<ShapeGeneratorNode>> nodes; // the ones the rack would run
    ShapeGeneratorNode::LinkedNodeList linked;
    ShapeGeneratorNode::InputSlots slots{};
    ShapeGeneratorNode::LevelTable levels{};
    SharedContextRecord context;
    SliceScratchRecord scratch{};
    TransportPosition position;
    std::array<float, 64> left{}, right{};

    Rig() { position.isPlaying = true; }

    ShapeGenerator& add (int32_t lv, int32_t sg, int mode)
    {
        generators.push_back (std::make_unique<ShapeGenerator>());
        auto& g = *generators.back();
        g.params->ID_LV = lv;
        g.params->ID_SG = sg;
        g.params->SG_MODE = mode;
        return g;
    }

    void link()
    {
        for (auto& n : nodes)
            n->link (generators, -1, -1, -1, &slots, linked, levels);
    }

    void slice (bool rebuild = false)
    {
        scratch.fill (0);
        for (auto& n : nodes)
            n->prepareBlock (generators, 48000.0, rebuild, true, 2.0, false);
        for (auto& n : nodes)
            n->renderBlock (position, generators, left.data(), right.data(), scratch, 64, context,
                            rebuild, true, 2.0, false, nullptr);
        position.ppqPosition += 64.0 / 48000.0 * 2.0;
    }
};

void runSlices (benchmark::State& state, Rig& rig)
{
    rig.link();
    rig.slice (true);
    for (int i = 0; i < 100; ++i)
        rig.slice();
    for (auto _ : state)
    {
        rig.slice();
        benchmark::DoNotOptimize (rig.nodes.front()->values);
    }
    state.SetItemsProcessed (state.iterations());
}

// Phase mode: an LFO in the bar mode with `segments` curved segments.
void BM_PhaseNode (benchmark::State& state)
{
    Rig rig;
    auto& g = rig.add (0, 1, 1);
    g.params->SGC_GUI_CURRENT_IN[SGI_SYNC] = stepIndexToNormalised (RATE_MODE_BAR, 10);
    g.params->SGC_GUI_CURRENT_IN[SGI_RATE] = stepIndexToNormalised (20, 25);
    g.params->SG_GENERATES_ZELM_TRIGS = state.range (1) != 0;
    const int segments = static_cast<int> (state.range (0));
    if (segments > 1)
    {
        g.clearShapes();
        g.shapes.push_back (curvedShape (segments));
        g.rebuildMorphPairs();
    }
    rig.nodes.push_back (std::make_unique<ShapeGeneratorNode> (&g, &bank()));
    runSlices (state, rig);
}
BENCHMARK (BM_PhaseNode)
    ->ArgNames ({"segments", "triggers"})
    ->Args ({1, 0})
    ->Args ({16, 0})
    ->Args ({16, 1});

// Follower: smoothing a per-sample input that moves a little within the slice (a node with
// ready-made values, which renders nothing itself), slide only or with inertia.
void BM_FollowerNode (benchmark::State& state)
{
    Rig rig;
    auto& feeder = rig.add (0, 2, 2);
    auto& g = rig.add (0, 1, 0);
    g.params->SGC_P[SGI_IN] = 2;
    g.params->SGC_GUI_CURRENT_IN[SGI_SLIDE_UP] = 0.3f;
    g.params->SGC_GUI_CURRENT_IN[SGI_SLIDE_DOWN] = 0.3f;
    g.params->SGC_GUI_CURRENT_IN[SGI_INERTIA] = state.range (1) != 0 ? 0.2f : 0.0f;
    const int segments = static_cast<int> (state.range (0));
    if (segments > 1)
    {
        g.clearShapes();
        g.shapes.push_back (curvedShape (segments));
        g.rebuildMorphPairs();
    }
    rig.nodes.push_back (std::make_unique<ShapeGeneratorNode> (&g, &bank()));
    rig.link();

    // A triangle moving by 0.02 per slice, up then down: continuous across slices, so the
    // follower keeps moving and nothing needs de-clicking. Copying it in is part of the figure.
    auto* input = rig.nodes.front()->inputs[SGI_IN];
    input->perSample = 1;
    std::array<float, ShapeGeneratorNode::valueCount> up{}, down{};
    for (int i = 0; i < ShapeGeneratorNode::valueCount; ++i)
    {
        up[static_cast<size_t> (i)] = 0.4f + 0.02f * static_cast<float> (i) / 64.0f;
        down[static_cast<size_t> (i)] = 0.42f - 0.02f * static_cast<float> (i) / 64.0f;
    }

    juce::ignoreUnused (feeder);
    bool rising = true;
    const auto feed = [&]
    {
        std::copy (rising ? up.begin() : down.begin(), rising ? up.end() : down.end(),
                   input->values);
        rising = ! rising;
    };
    rig.slice (true);
    for (int i = 0; i < 100; ++i)
    {
        feed();
        rig.slice();
    }
    for (auto _ : state)
    {
        feed();
        rig.slice();
        benchmark::DoNotOptimize (rig.nodes.front()->values);
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_FollowerNode)
    ->ArgNames ({"segments", "inertia"})
    ->Args ({1, 0})
    ->Args ({1, 1})
    ->Args ({16, 0})
    ->Args ({16, 1});
} // namespace
