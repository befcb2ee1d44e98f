/*
 * Reads the shape editor's current shape index and the four ids from a generator's parameter
 * block.
 */
#include "gui/shapeeditor/EditedGenerator.h"

#include "base/StepRules.h"
#include "shapegen/ShapeGenerator.h"

int editedShapeIndex (const ShapeGenerator* generator) noexcept
{
    if (generator == nullptr)
        return 0;
    // Snaps the GUI-side morph value across shapeCount shapes.
    return normalisedToStepIndex (generator->params->SGC_GUI_CURRENT_IN[SGI_MORPH],
                                  generator->shapeCount());
}

void copyGeneratorIds (const ShapeGenerator& generator, int32_t ids[4]) noexcept
{
    const auto& p = *generator.params;
    ids[0] = p.ID_RK;
    ids[1] = p.ID_LV;
    ids[2] = p.ID_FX;
    ids[3] = p.ID_SG;
}
