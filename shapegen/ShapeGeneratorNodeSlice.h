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

// Raised by 1 when negative, lowered by 1000 above 1000: the phase stays small and exact.
inline double wrapGeneratorPhase (double v) noexcept
{
    if (v < 0.0)
        v += 1.0;
    if (v > 1000.0)
        v -= 1000.0;
    return v;
}
