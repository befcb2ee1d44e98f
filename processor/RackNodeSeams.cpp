// Where the finished structure hands over to what is built on top of it: the host-parameter
// list and the modulation nodes (the editor feed lives in RackNodeGuiFeed.cpp). Until those
// arrive the hand-over points do nothing, and the rack keeps its structure, copies and posted
// layout without them.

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
