/*
 * Maps a generator's display code and mode to a box kind, and fills a snapshot from one structure
 * generator. fillFrom copies the generator's ids, box bounds, grid, label placement, colours,
 * style values, current values and display trail into the snapshot's own arrays. It then picks the
 * box kind with boxKindOf and, only for curve boxes, takes a shape from the generator.
 */
#include "processor/GuiFeedSnapshot.h"

#include "shapegen/ShapeGenerator.h"

#include <cstring>

// Several display codes share one kind. Code 5 alone also depends on the mode: mode 1 gives 8,
// mode 0 or 4 gives 7, and any other mode gives 9. Codes outside 0..14 give 0.
int32_t GuiFeedSnapshot::boxKindOf (int32_t showsAs, int32_t mode) noexcept
{
    switch (showsAs)
    {
    case 0:
    case 1:
    case 6:
        return 15;
    case 2:
    case 3:
        return 21;
    case 4:
        return 7;
    case 5:
        return mode == 1 ? 8 : (mode == 0 || mode == 4) ? 7 : 9;
    case 7:
        return 1;
    case 8:
        return 27;
    case 9:
        return 2;
    case 10:
        return 3;
    case 11:
        return 33;
    case 12:
        return 4;
    case 13:
        return 5;
    case 14:
        return 6;
    default:
        return 0;
    }
}

void GuiFeedSnapshot::fillFrom (ShapeGenerator& generator, float windowAspect)
{
    const auto& p = *generator.params;

    levelId = p.ID_LV;
    generatorId = p.ID_SG;
    hostParameterIndex = p.hostParameterPosition;
    bounds[0] = p.SG_GUI_X;
    bounds[1] = p.SG_GUI_Y;
    bounds[2] = p.SG_GUI_W;
    bounds[3] = p.SG_GUI_H;
    gridX = p.SG_GRID_X;
    gridY = p.SG_GRID_Y;
    shapeCount = generator.shapeCount();

    // Gathered in the order labelPlacement documents, so a single memcpy of eight floats fills it.
    const float placement[8] = {p.SG_MASTER_FINAL_LABEL_X,     p.SG_MASTER_FINAL_LABEL_Y,
                                p.SG_MASTER_FINAL_LABEL_HSIZE, p.SG_MASTER_FINAL_LABEL_FONT,
                                p.SG_MASTER_FINAL_UNIT_X,      p.SG_MASTER_FINAL_UNIT_Y,
                                p.SG_MASTER_FINAL_UNIT_HSIZE,  p.SG_MASTER_FINAL_UNIT_FONT};
    std::memcpy (labelPlacement, placement, sizeof (labelPlacement));
    rackAspect = windowAspect;

    static_assert (colourCount == ShapeGeneratorParams::colourCount);
    for (int i = 0; i < colourCount; ++i)
    {
        // Packed as alpha, red, green, blue from the highest byte down.
        const uint32_t c = p.SG_COLOR[i];
        // Worked example: 0x80FF4020 gives red 255, green 64, blue 32 and alpha 128, each stored
        // as a float in 0..255.
        colour[i][0] = static_cast<float> ((c >> 16) & 0xFFu);
        colour[i][1] = static_cast<float> ((c >> 8) & 0xFFu);
        colour[i][2] = static_cast<float> (c & 0xFFu);
        colour[i][3] = static_cast<float> ((c >> 24) & 0xFFu);
    }

    // Each static_assert ties a snapshot array's count to the generator's, so a change on either
    // side stops the build rather than copying a different count.
    static_assert (styleCount == ShapeGeneratorParams::displayParamCount);
    std::memcpy (style, p.FFX_PARAM, sizeof (style));
    static_assert (groupCount == ShapeGeneratorParams::displayGroupCount);
    for (int i = 0; i < groupCount; ++i)
        groupFlags[i] = p.FFX_GROUP[i] ? 1 : 0;

    currentIn = p.SG_GUI_POS_CURRENT_IN;
    currentOut = p.SG_GUI_POS_CURRENT_OUT;
    followOut = p.SG_GUI_POS_FOLLOW_OUT;
    defaultValue = p.SG_GUI_POS_DEFAULT;
    unit = p.SG_UNIT;
    lockGroup = p.SG_VPG[ZELM_VPG_LOCK];

    static_assert (textSize == ShapeGeneratorParams::textSize);
    std::memcpy (label, p.SG_FINAL_LABEL, sizeof (label));
    // A label that fills every byte without a terminator is cut to textSize - 1 characters.
    label[textSize - 1] = 0;

    static_assert (trailLength == ShapeGeneratorParams::trailLength);
    std::memcpy (trailX, p.trailPosition, sizeof (trailX));
    std::memcpy (trailY, p.trailValue, sizeof (trailY));
    std::memcpy (trailGlow, p.trailIntensity, sizeof (trailGlow));
    trailHead = p.trailIndex;
    trailActive = p.recordingActive ? 1 : 0;
    trailShown = p.trailExtra ? 1 : 0;

    kind = boxKindOf (p.SG_GUI_SHOWS_AS, p.SG_MODE);

    // Curve boxes carry the shape they draw: the current morph of a mode-1 generator, else the
    // first shape of the set (for a display code of 4 only in mode 0).
    shape.reset();
    // Example: code 5 in mode 4 takes the first shape, while code 4 in mode 4 gets no shape.
    const bool curveBox = p.SG_GUI_SHOWS_AS == 4 || p.SG_GUI_SHOWS_AS == 5;
    if (curveBox && p.SG_MODE == 1)
    {
        generator.rebuildMorphPairs();
        shape = generator.currentShape();
    }
    else if (curveBox && (p.SG_MODE == 0 || (p.SG_MODE == 4 && p.SG_GUI_SHOWS_AS == 5)))
    {
        shape = generator.firstShapeOrDefault();
    }
}
