#pragma once

#include "shapegen/ShapeGeneratorNode.h"

// What one slice of the modulation pass hands to every node it renders; shared by the files
// that make up the node's evaluator.
struct ShapeGeneratorNode::Slice
{
    const TransportPosition& position;
    const ShapeGeneratorList& generators;
    const float* left;
    const float* right;
    SliceScratchRecord& scratch;
    int count;
    SharedContextRecord& context;
    bool rebuild;
    bool inputWalk;
    double barSeconds;
    bool tempoChanged;
    BandRecordRegistry* bandRecords;
};
