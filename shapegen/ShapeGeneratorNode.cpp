#include "shapegen/ShapeGeneratorNode.h"

#include "shapegen/CurveBank.h"
#include "shapegen/Shape.h"

ShapeGeneratorNode::ShapeGeneratorNode (ShapeGenerator* generatorToRun, CurveBank* bank)
    : curveBank (bank)
{
    reset();
    generator = generatorToRun;
    if (generator != nullptr)
    {
        const auto& p = *generator->params;
        in = startIn = p.SG_GUI_POS_CURRENT_IN;
        out = startOut = p.SG_GUI_POS_CURRENT_OUT;
        follow = startFollow = p.SG_GUI_POS_FOLLOW_OUT;
        values[0] = p.SG_GUI_POS_CURRENT_IN;
        generator->reserveCurrentShape();
    }
    perSample = 0;
}

ShapeGeneratorNode::ShapeGeneratorNode (const char* name, float value, CurveBank* bank)
    : curveBank (bank)
{
    (void)name; // a label for whoever builds the node; not kept
    reset();
    values[0] = in = out = follow = startIn = startOut = startFollow = value;
    perSample = 0;
}

ShapeGeneratorNode::ShapeGeneratorNode (CurveBank* bank) : curveBank (bank)
{
    reset();
}

ShapeGeneratorNode::~ShapeGeneratorNode() = default;
