// Where presets hand over to the host parameters. Until the rack pushes values to the host and
// randomises them, these do nothing: a preset still changes the generators.

#include "processor/RackNode.h"

void RackNode::applyPreset() {}

void RackNode::randomizeParameters() {}
