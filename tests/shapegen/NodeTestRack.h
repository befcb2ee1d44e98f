#pragma once

#include "ShapeTestHelpers.h"

#include "shapegen/CurveBank.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorNode.h"
#include "shapegen/SliceRecords.h"
#include "shapegen/TransportPosition.h"

#include <cmath>
#include <memory>
#include <vector>

/** The bank the node tests evaluate through; built once per run. */
inline CurveBank& nodeTestBank()
{
    static CurveBank bank = []
    {
        CurveBank b;
        b.build();
        return b;
    }();
    return bank;
}

/** Stands in for the rack in the node tests: owns the generators, the parameter nodes and the
    linked nodes, links them, and runs slices as the rack's modulation pass does (prepare every
    parameter node, then render every one) with a fake transport that it advances itself. */
struct NodeTestRack
{
    ShapeGeneratorList generators;
    std::vector<std::unique_ptr<ShapeGeneratorNode>> parameterNodes;
    ShapeGeneratorNode::LinkedNodeList linkedNodes;
    ShapeGeneratorNode::InputSlots selectedSlots{};
    ShapeGeneratorNode::LevelTable levelTable{};
    SharedContextRecord context;
    SliceScratchRecord scratch{};
    TransportPosition position;
    BandRecordRegistry* bandRecords = nullptr;

    double sampleRate = 48000.0;
    bool rebuild = false;
    bool selection = false;
    int32_t selectedRk = -1;
    int32_t selectedLv = -1;
    int32_t selectedSg = -1;

    double lastTempo = 0.0;
    int lastNumerator = 0;
    int lastDenominator = 0;
    double barSeconds = 2.0;
    bool advanceTransport = true;

    NodeTestRack()
    {
        levelTable.fill (21);
        position.isPlaying = true;
    }

    /** A new generator with these ids, appended to the generator list. */
    ShapeGenerator& add (int32_t rk, int32_t lv, int32_t fx, int32_t sg, int mode = 1)
    {
        generators.push_back (std::make_unique<ShapeGenerator>());
        auto& g = *generators.back();
        g.params->ID_RK = rk;
        g.params->ID_LV = lv;
        g.params->ID_FX = fx;
        g.params->ID_SG = sg;
        g.params->SG_MODE = mode;
        return g;
    }

    ShapeGeneratorNode& addParameterNode (ShapeGenerator& g)
    {
        parameterNodes.push_back (std::make_unique<ShapeGeneratorNode> (&g, &nodeTestBank()));
        return *parameterNodes.back();
    }

    void select (int32_t rk, int32_t lv, int32_t sg)
    {
        selection = true;
        selectedRk = rk;
        selectedLv = lv;
        selectedSg = sg;
    }

    /** Frees the linked nodes and links every parameter node again, as a rebuild does. */
    void link()
    {
        linkedNodes.clear();
        for (auto& n : parameterNodes)
            n->link (generators, selectedRk, selectedLv, selectedSg, &selectedSlots, linkedNodes,
                     levelTable);
        rebuild = true;
    }

    /** A transport jump: what the rack does for the phase-mode generators. */
    void resync()
    {
        for (auto& g : generators)
            if (g->params->SG_MODE == 1)
                g->params->resyncRequest = true;
    }

    /** One modulation pass over `count` samples. */
    void slice (int count = 64, const float* left = nullptr, const float* right = nullptr)
    {
        scratch.fill (0);

        bool tempoChanged = false;
        if (! (position.bpm == lastTempo) || position.timeSigNumerator != lastNumerator ||
            position.timeSigDenominator != lastDenominator)
        {
            barSeconds = 1.0 / (position.bpm / 60.0 / position.timeSigNumerator);
            tempoChanged = true;
        }
        lastTempo = position.bpm;
        lastNumerator = position.timeSigNumerator;
        lastDenominator = position.timeSigDenominator;

        for (auto& n : parameterNodes)
            n->prepareBlock (generators, sampleRate, rebuild, true, barSeconds, tempoChanged);

        // While a generator is open in the editor the rack refreshes its input values each block.
        if (selection)
            if (auto* g = ShapeGeneratorNode::findGenerator (generators, selectedRk, selectedLv, 0,
                                                             selectedSg))
                for (int k = 0; k < SGI_COUNT; ++k)
                    context.inputValues[k] = context.secondInputValues[k] =
                        g->params->SGC_GUI_CURRENT_IN[k];

        context.selectionFlag = selection;
        context.selectedRk = selectedRk;
        context.selectedLv = selectedLv;
        context.selectedSg = selectedSg;
        context.playing = position.isPlaying;

        static const float silence[ShapeGeneratorNode::maxSliceLength] = {};
        for (auto& n : parameterNodes)
            n->renderBlock (position, generators, left != nullptr ? left : silence,
                            right != nullptr ? right : silence, scratch, count, context, rebuild,
                            true, barSeconds, tempoChanged, bandRecords);
        rebuild = false;

        if (advanceTransport && position.isPlaying)
        {
            position.timeInSamples += count;
            position.timeInSeconds += count / sampleRate;
            position.ppqPosition += count / sampleRate * position.bpm / 60.0;
        }
    }

    /** The linked node of generator `g`, or null. */
    ShapeGeneratorNode* linkedNodeOf (const ShapeGenerator& g) const
    {
        for (const auto& n : linkedNodes)
            if (n->generator == &g)
                return n.get();
        return nullptr;
    }
};

/** Replaces the morph set of `g` by `shape`. */
inline void setShape (ShapeGenerator& g, std::unique_ptr<Shape> shape)
{
    g.clearShapes();
    g.shapes.push_back (std::move (shape));
    g.rebuildMorphPairs();
}

/** A shape of `n` flat steps: step k sits at level k / (n - 1) (0.5 for one step). */
inline std::unique_ptr<Shape> makeStairs (int n)
{
    auto s = std::make_unique<Shape>();
    for (int k = 0; k < n; ++k)
    {
        const float x0 = static_cast<float> (k) / static_cast<float> (n);
        const float x1 = static_cast<float> (k + 1) / static_cast<float> (n);
        const float y = n > 1 ? static_cast<float> (k) / static_cast<float> (n - 1) : 0.5f;
        s->segments.push_back ({x0, y, 0.5f, 0.5f, x1, y});
    }
    return s;
}
