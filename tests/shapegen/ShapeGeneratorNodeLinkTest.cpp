/*
 * Tests how NodeTestRack::link wires ShapeGeneratorNode objects to their generators, and how the
 * node's preparation and input-position calls behave. The link tests check several things: parent
 * sources, inputs fed by other generators, per-input constant nodes, selection slots, and the
 * colour and resync request that linking writes back into the generator params. A parameterised
 * group builds cyclic parent and input graphs. It checks that, after link(), no parameter node can
 * reach itself through its source or inputs, and that slicing still yields finite values. The rest
 * call prepareBlock, storeInputPositions and restoreInputPositions directly on one node. Most
 * tests build the rack with add, then addParameterNode, then select where needed, and call link()
 * before slicing or reading links.
 */
#include "NodeTestRack.h"

#include "base/StepRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

namespace shape_generator_node_link_test
{
namespace
{
// Walks the graph behind `node` and tells whether a node can reach itself.
bool reachesItself (const ShapeGeneratorNode* node, std::set<const ShapeGeneratorNode*>& path,
                    std::set<const ShapeGeneratorNode*>& done)
{
    // A null pointer ends the walk at an unlinked source or input. A node already in `done` was
    // fully explored without closing a cycle, so it is not walked again; this keeps the walk
    // linear on wide graphs such as the 40-generator chain below.
    if (node == nullptr || done.count (node) != 0)
        return false;
    // Meeting a node that is still on the current path means the walk came back to it, which is a
    // cycle.
    if (path.count (node) != 0)
        return true;
    path.insert (node);
    // The source is walked first, then each input. Once `found` is true, the `||` stops walking
    // the remaining inputs.
    bool found = reachesItself (node->source, path, done);
    for (const auto* n : node->inputs)
        found = found || reachesItself (n, path, done);
    // Leaving the path on the way out matters when two branches share a descendant. For example,
    // if a feeds b and c and both feed d, the second visit to d finds it in `done` rather than in
    // `path`, so it is not mistaken for a cycle.
    path.erase (node);
    done.insert (node);
    return found;
}
} // namespace

// The parent is the generator added with 3 and 7 in the second and fourth places: the same level
// and SG pair that the child names as its parent.
TEST (ShapeGeneratorNodeLink, ParentBecomesTheSourceWithLevelColourAndResync)
{
    NodeTestRack rack;
    auto& parent = rack.add (0, 3, 0, 7);
    auto& child = rack.add (0, -1, 2, 0, 0);
    child.params->CONNECTED_TO_PARENT_SG = 7;
    child.params->CONNECTED_TO_PARENT_LV = 3;
    // The colour asserted below is taken from the level table entry of the parent's level (3
    // here), not from the child's own.
    rack.levelTable[3] = 55;
    auto& node = rack.addParameterNode (child);

    rack.link();

    ASSERT_NE (node.source, nullptr);
    EXPECT_EQ (node.source->generator, &parent);
    EXPECT_EQ (node.source->consumer, &node);
    EXPECT_EQ (child.params->SG_COLOR_DEFAULT, 55);
    // The resync request is raised only when a parent is found; the missing-parent test below
    // shows it staying false.
    EXPECT_TRUE (child.params->resyncRequest);

    // An FX parameter generator gets no input or constant nodes of its own.
    for (int k = 0; k < SGI_COUNT; ++k)
    {
        EXPECT_EQ (node.inputs[k], nullptr);
        EXPECT_EQ (node.constantInputs[k], nullptr);
    }
    // The parent, a level generator, has its eighteen constant nodes.
    for (int k = 0; k < SGI_COUNT; ++k)
    {
        // Each constant node of the shared source starts from the parent's stored
        // SGC_GUI_CURRENT_IN value and names the source node as its consumer.
        ASSERT_NE (node.source->constantInputs[k], nullptr);
        EXPECT_EQ (node.source->constantInputs[k]->values[0], parent.params->SGC_GUI_CURRENT_IN[k]);
        EXPECT_EQ (node.source->constantInputs[k]->consumer, node.source);
    }
}

// No generator has SG 9, so the link fails quietly: the source stays null and the colour and
// resync fields keep their earlier values.
TEST (ShapeGeneratorNodeLink, MissingParentLeavesColourAndResyncAlone)
{
    NodeTestRack rack;
    auto& child = rack.add (0, -1, 2, 0, 0);
    child.params->CONNECTED_TO_PARENT_SG = 9;
    child.params->CONNECTED_TO_PARENT_LV = 3;
    child.params->SG_COLOR_DEFAULT = 4;
    auto& node = rack.addParameterNode (child);

    rack.link();

    EXPECT_EQ (node.source, nullptr);
    EXPECT_EQ (child.params->SG_COLOR_DEFAULT, 4);
    EXPECT_FALSE (child.params->resyncRequest);
    // No constant nodes are made either, because there is no parent to make them for.
    EXPECT_TRUE (rack.linkedNodes.empty());
}

// Two FX children name the same parent. The source node holds a single consumer pointer, so the
// child whose node was added later (b) is the one recorded.
TEST (ShapeGeneratorNodeLink, ConsumersShareOneNodeAndTheLastLinkedOwnsIt)
{
    NodeTestRack rack;
    auto& parent = rack.add (0, 2, 0, 1);
    auto& first = rack.add (0, -1, 1, 0, 0);
    auto& second = rack.add (0, -1, 1, 1, 0);
    for (auto* g : {&first, &second})
    {
        g->params->CONNECTED_TO_PARENT_SG = 1;
        g->params->CONNECTED_TO_PARENT_LV = 2;
    }
    auto& a = rack.addParameterNode (first);
    auto& b = rack.addParameterNode (second);

    rack.link();

    ASSERT_NE (a.source, nullptr);
    EXPECT_EQ (a.source, b.source);
    EXPECT_EQ (a.source->consumer, &b);
    EXPECT_EQ (rack.linkedNodeOf (parent), a.source);
    // One node for the parent plus its constant nodes, made once.
    EXPECT_EQ (rack.linkedNodes.size(), 1u + SGI_COUNT);
}

// The feeder (level 1, SG 6) is named by g's Inertia input. select (0, 1, 5) picks g, so only g's
// constant nodes reach the rack's selection slots.
TEST (ShapeGeneratorNodeLink, SelectedGeneratorHandsItsConstantNodesToTheSlots)
{
    NodeTestRack rack;
    auto& feeder = rack.add (0, 1, 0, 6);
    auto& parent = rack.add (0, 4, 0, 2);
    auto& g = rack.add (0, 1, 0, 5, 0);
    g.params->SGC_P[SGI_INERTIA] = 6;
    g.params->CONNECTED_TO_PARENT_SG = 2;
    g.params->CONNECTED_TO_PARENT_LV = 4;
    // This value seeds the Rate constant node's follow, checked further down.
    g.params->SGC_GUI_CURRENT_IN[SGI_RATE] = 0.33f;
    rack.levelTable[4] = 77;
    auto& other = rack.add (0, 1, 0, 8, 0);
    auto& node = rack.addParameterNode (g);
    auto& otherNode = rack.addParameterNode (other);
    rack.select (0, 1, 5);

    rack.link();

    ASSERT_NE (node.inputs[SGI_INERTIA], nullptr);
    EXPECT_EQ (node.inputs[SGI_INERTIA]->generator, &feeder);
    EXPECT_EQ (node.source->generator, &parent);
    EXPECT_EQ (g.params->SG_COLOR_DEFAULT, 77); // the parent's level for a generator with a parent
    for (int k = 0; k < SGI_COUNT; ++k)
    {
        EXPECT_EQ (rack.selectedSlots[static_cast<size_t> (k)], node.constantInputs[k]);
        // `other` is not selected, and none of its unconnected flags are set.
        EXPECT_FALSE (otherNode.unconnected[k]);
    }
    EXPECT_EQ (node.constantInputs[SGI_RATE]->follow, 0.33f);
    EXPECT_FALSE (node.unconnected[SGI_INERTIA]);
    // Rate has no feeder, so it is flagged unconnected; Inertia is fed by the feeder, so it is
    // not.
    EXPECT_TRUE (node.unconnected[SGI_RATE]);
    // In mode 0 the In input counts as connected while the generator has a parent.
    EXPECT_FALSE (node.unconnected[SGI_IN]);
}

// After the parent link is removed, relinking must clear the source pointer. The final slice then
// runs over the relinked graph and must not touch the source node freed by the relink.
TEST (ShapeGeneratorNodeLink, RelinkingDropsLinksToFreedNodes)
{
    NodeTestRack rack;
    rack.add (0, 2, 0, 1);
    auto& child = rack.add (0, -1, 1, 0, 0);
    child.params->CONNECTED_TO_PARENT_SG = 1;
    child.params->CONNECTED_TO_PARENT_LV = 2;
    auto& node = rack.addParameterNode (child);
    rack.link();
    ASSERT_NE (node.source, nullptr);

    child.params->CONNECTED_TO_PARENT_SG = -1;
    rack.link();
    EXPECT_EQ (node.source, nullptr);
    rack.slice();
}

//==================================================================================================
// Cycles of parent and input links

struct CycleCase
{
    // Used as the test-name suffix by the name generator in INSTANTIATE_TEST_SUITE_P.
    const char* name;
    // Adds the generators and parameter nodes for one cycle shape to an empty rack.
    std::function<void (NodeTestRack&)> build;
};

class ShapeGeneratorNodeCycle : public testing::TestWithParam<CycleCase>
{
};

TEST_P (ShapeGeneratorNodeCycle, IsCutAndTheRestStillEvaluates)
{
    NodeTestRack rack;
    GetParam().build (rack);
    // Every case has a generator at level 0, SG 1, so this selection always finds one.
    rack.select (0, 0, 1);
    rack.link();

    for (const auto& n : rack.parameterNodes)
    {
        std::set<const ShapeGeneratorNode*> path, done;
        // Fresh sets per start node, so each parameter node is checked independently.
        EXPECT_FALSE (reachesItself (n.get(), path, done));
    }

    // Full 64-sample slices alternate with short 17-sample ones, so both slice paths run over the
    // cut graph.
    for (int i = 0; i < 8; ++i)
        rack.slice (i % 2 == 0 ? 64 : 17);

    for (const auto& n : rack.parameterNodes)
        for (float v : n->values)
            EXPECT_TRUE (std::isfinite (v));
}

INSTANTIATE_TEST_SUITE_P (Links, ShapeGeneratorNodeCycle,
                          testing::Values (CycleCase{"OwnParent",
                                                     [] (NodeTestRack& r)
                                                     {
                                                         // The generator names its own level 0, SG 1 as its
                                                         // parent.
                                                         auto& a = r.add (0, 0, 0, 1, 0);
                                                         a.params->CONNECTED_TO_PARENT_SG = 1;
                                                         a.params->CONNECTED_TO_PARENT_LV = 0;
                                                         r.addParameterNode (a);
                                                     }},
                                           CycleCase{"ParentsOfEachOther",
                                                     [] (NodeTestRack& r)
                                                     {
                                                         auto& a = r.add (0, 0, 0, 1, 0);
                                                         auto& b = r.add (0, 5, 0, 2, 1);
                                                         // a names b (level 5, SG 2) as its parent and b
                                                         // names a (level 0, SG 1), giving a two-node parent
                                                         // loop.
                                                         a.params->CONNECTED_TO_PARENT_SG = 2;
                                                         a.params->CONNECTED_TO_PARENT_LV = 5;
                                                         b.params->CONNECTED_TO_PARENT_SG = 1;
                                                         b.params->CONNECTED_TO_PARENT_LV = 0;
                                                         r.addParameterNode (a);
                                                         r.addParameterNode (b);
                                                     }},
                                           CycleCase{"FeedsItself",
                                                     [] (NodeTestRack& r)
                                                     {
                                                         auto& a = r.add (0, 0, 0, 1, 1);
                                                         // Both the Retrig and the Morph inputs name the
                                                         // generator itself, giving two self-edges.
                                                         a.params->SGC_P[SGI_RETRIG] = 1;
                                                         a.params->SGC_P[SGI_MORPH] = 1;
                                                         r.addParameterNode (a);
                                                     }},
                                           CycleCase{"InputsOfEachOther",
                                                     [] (NodeTestRack& r)
                                                     {
                                                         auto& a = r.add (0, 0, 0, 1, 0);
                                                         auto& b = r.add (0, 0, 0, 2, 1);
                                                         // a's In is fed by b, and b's Rate is fed by a.
                                                         a.params->SGC_P[SGI_IN] = 2;
                                                         b.params->SGC_P[SGI_RATE] = 1;
                                                         r.addParameterNode (a);
                                                         r.addParameterNode (b);
                                                     }},
                                           CycleCase{"ParentInputRing",
                                                     [] (NodeTestRack& r)
                                                     {
                                                         // a's parent is b, b's input comes from c,
                                                         // c's parent is a.
                                                         auto& a = r.add (0, 0, 0, 1, 0);
                                                         // Only a gets a parameter node, so b and c are
                                                         // reached only through the links made from a.
                                                         auto& b = r.add (0, 3, 0, 2, 1);
                                                         auto& c = r.add (0, 3, 0, 3, 1);
                                                         a.params->CONNECTED_TO_PARENT_SG = 2;
                                                         a.params->CONNECTED_TO_PARENT_LV = 3;
                                                         b.params->SGC_P[SGI_MORPH] = 3;
                                                         c.params->CONNECTED_TO_PARENT_SG = 1;
                                                         c.params->CONNECTED_TO_PARENT_LV = 0;
                                                         r.addParameterNode (a);
                                                     }},
                                           CycleCase{"LongChainClosedAtTheEnd",
                                                     [] (NodeTestRack& r)
                                                     {
                                                         // Generator k feeds on k % n + 1 through Other and
                                                         // on (k + 1) % n + 1 through Mixer. For k = 39 that
                                                         // is 40 and 1, and for k = 40 it is 1 and 2, so the
                                                         // last two generators close the ring back to the
                                                         // first.
                                                         constexpr int n = 40;
                                                         for (int k = 1; k <= n; ++k)
                                                         {
                                                             auto& g = r.add (0, 0, 0, k, k % 2);
                                                             g.params->SGC_P[SGI_OTHER] = k % n + 1;
                                                             g.params->SGC_P[SGI_MIXER] =
                                                                 (k + 1) % n + 1;
                                                         }
                                                         // Parameter nodes at both ends let the chain be
                                                         // entered from its start and from its closing end.
                                                         r.addParameterNode (*r.generators.front());
                                                         r.addParameterNode (*r.generators.back());
                                                     }}),
                          [] (const testing::TestParamInfo<CycleCase>& info)
                          { return std::string (info.param.name); });

//==================================================================================================
// Preparation

TEST (ShapeGeneratorNodePrepare, SampleRatesOf2000OrLessAreIgnored)
{
    NodeTestRack rack;
    auto& g = rack.add (0, 0, 0, 1);
    auto& node = rack.addParameterNode (g);

    // A rate of 2000 is rejected, so the node keeps its starting rate of 44100, and rampStep stays
    // 50 divided by that rate.
    node.prepareBlock (rack.generators, 2000.0, false, true, 2.0, false);
    EXPECT_EQ (node.sampleRate, 44100.0);
    EXPECT_FLOAT_EQ (node.rampStep, 50.0f / 44100.0f);

    node.prepareBlock (rack.generators, 96000.0, false, true, 2.0, false);
    EXPECT_EQ (node.sampleRate, 96000.0);
    EXPECT_FLOAT_EQ (node.rampStep, 50.0f / 96000.0f);

    // NaN is rejected as well, leaving the 96000 set by the previous call.
    node.prepareBlock (rack.generators, std::nan (""), false, true, 2.0, false);
    EXPECT_EQ (node.sampleRate, 96000.0);
}

// A follower that has settled on a constant value stops rendering: prepareBlock returns false and
// slice leaves its values as they are.
TEST (ShapeGeneratorNodePrepare, FollowerAtRestIsNotRendered)
{
    NodeTestRack rack;
    auto& g = rack.add (0, 0, 0, 1, 0);
    g.params->SG_GUI_POS_CURRENT_IN = 0.3f;
    auto& node = rack.addParameterNode (g);
    rack.link();

    rack.slice(); // reaches 0.3
    // perSample 0 means the node now holds one value in values[0] for the whole slice.
    rack.slice(); // single-valued from here on
    EXPECT_EQ (node.perSample, 0);
    EXPECT_FLOAT_EQ (node.values[0], 0.3f);

    // A marker that any rewrite would overwrite; it surviving the slice proves nothing was
    // rendered.
    node.values[5] = 0.77f;
    EXPECT_FALSE (node.prepareBlock (rack.generators, 48000.0, false, true, 2.0, false));
    rack.slice();
    EXPECT_EQ (node.values[5], 0.77f);

    // PLAYSTOP as the stored Proc value keeps it running.
    g.params->SGC_GUI_CURRENT_IN[SGI_PROC] = stepIndexToNormalised (23, 48);
    EXPECT_TRUE (node.prepareBlock (rack.generators, 48000.0, false, true, 2.0, false));

    // So does the release flag of a rebuild.
    g.params->SGC_GUI_CURRENT_IN[SGI_PROC] = 0.0f;
    // The third argument is the rebuild release flag; with it set, prepareBlock asks to render
    // even with Proc back at 0.
    EXPECT_TRUE (node.prepareBlock (rack.generators, 48000.0, true, true, 2.0, false));
}

// With the last argument true, prepareBlock raises the resync request and stores the fifth
// argument as the bar length in seconds.
TEST (ShapeGeneratorNodePrepare, TempoChangeRequestsAResync)
{
    NodeTestRack rack;
    auto& g = rack.add (0, -1, 0, 0);
    auto& node = rack.addParameterNode (g);
    node.prepareBlock (rack.generators, 48000.0, false, true, 3.0, true);
    EXPECT_TRUE (g.params->resyncRequest);
    EXPECT_EQ (g.params->SG_SYNC_BAR_IN_SECOND, 3.0);
}

//==================================================================================================
// Input positions

TEST (ShapeGeneratorNodeInputs, StoreAndRestoreMoveTheSelectedConstantNodes)
{
    // The generator added first (SG 2) feeds g's Morph input, while Rate and Sync keep their
    // constant nodes unfed.
    NodeTestRack rack;
    rack.add (0, 0, 0, 2);
    auto& g = rack.add (0, 0, 0, 1, 1);
    g.params->SGC_P[SGI_MORPH] = 2;
    auto& node = rack.addParameterNode (g);
    rack.select (0, 0, 1);
    rack.link();

    auto* rate = node.constantInputs[SGI_RATE];
    auto* morph = node.constantInputs[SGI_MORPH];
    rate->in = 0.1f;
    rate->out = 0.2f;
    rate->follow = 0.3f;
    morph->in = morph->out = morph->follow = 0.9f;

    // The level and SG ids match the select call above, so the selected constant nodes are written
    // back to g's params.
    node.storeInputPositions (rack.generators, 0, 0, 1, &rack.selectedSlots);
    EXPECT_EQ (g.params->SGC_GUI_CURRENT_IN[SGI_RATE], 0.1f);
    EXPECT_EQ (g.params->SGC_GUI_CURRENT_OUT[SGI_RATE], 0.2f);
    EXPECT_EQ (g.params->SGC_GUI_FOLLOW_OUT[SGI_RATE], 0.3f);
    // Morph is fed, so store skips it and the stored value is not overwritten with 0.9.
    EXPECT_NE (g.params->SGC_GUI_CURRENT_IN[SGI_MORPH], 0.9f); // fed, so not stored

    g.params->SGC_GUI_CURRENT_IN[SGI_SYNC] = 0.4f;
    g.params->SGC_GUI_CURRENT_OUT[SGI_SYNC] = 0.5f;
    g.params->SGC_GUI_FOLLOW_OUT[SGI_SYNC] = 0.6f;
    g.params->SGC_GUI_FOLLOW_OUT[SGI_IN] = 0.25f;
    // Set beforehand to show that restore brings the node back to a single value.
    node.perSample = 1;
    node.restoreInputPositions (rack.generators, 0, 0, 1, &rack.selectedSlots);
    const auto* sync = node.constantInputs[SGI_SYNC];
    EXPECT_EQ (sync->in, 0.4f);
    EXPECT_EQ (sync->out, 0.5f);
    EXPECT_EQ (sync->follow, 0.6f);
    // Restore also puts the In follow value into the node's own first value.
    EXPECT_EQ (node.values[0], 0.25f);
    EXPECT_EQ (node.perSample, 0);

    // Other ids: nothing moves.
    g.params->SGC_GUI_CURRENT_IN[SGI_SYNC] = 0.8f;
    // SG 9 does not match the selected generator, so restore leaves the constant nodes untouched.
    node.restoreInputPositions (rack.generators, 0, 0, 9, &rack.selectedSlots);
    EXPECT_EQ (sync->in, 0.4f);
}
} // namespace shape_generator_node_link_test
