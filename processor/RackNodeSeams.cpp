// Where the finished structure hands over to the host parameters, the modulation nodes and the
// editor feed, which are built on top of it.

#include "processor/RackNode.h"

void RackNode::buildHostParameters() {}

void RackNode::storeHostListPositions() {}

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

void RackNode::postSnapshotList() {}

void RackNode::updateGeneratorLabel (ShapeGenerator&, bool) {}

void RackNode::postLabelText (int32_t, int32_t, int32_t, int32_t, bool, const char*, int32_t) {}
