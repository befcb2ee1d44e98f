// Where the finished structure hands over to what is built on top of it: the host-parameter
// list, the modulation nodes and the editor feed. Until those arrive the hand-over points do
// nothing, and the rack keeps its structure, copies and posted layout without them.

#include "processor/RackNode.h"

// Builds the host-parameter list from the structure copies, once.
void RackNode::buildHostParameters() {}

// Stores in every copy with a host index the position of its entry in the host-parameter list.
void RackNode::storeHostListPositions() {}

// Re-creates the parameter nodes of every module and links them to the generator list.
void RackNode::rebuildModulationNodes() {}

void RackNode::destroyModulationNodes()
{
    for (auto& node : linkedNodes)
        if (node != nullptr)
            node->detach();
    linkedNodes.clear();

    if (parameterNodes != nullptr)
        for (auto& node : *parameterNodes)
            if (node != nullptr)
                node->detach();
    parameterNodes.reset();
}

// Posts the snapshots of the structure copies for the main view.
void RackNode::postSnapshotList() {}

// Posts the value text of a generator for its control.
void RackNode::updateGeneratorLabel (ShapeGenerator&, bool) {}

// Posts a label text (or, with dropText, a label refresh without text) for the copy with these ids.
void RackNode::postLabelText (int32_t, int32_t, int32_t, int32_t, bool, const char*, int32_t) {}
