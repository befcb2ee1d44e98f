/*
 * Paints every toolbar icon once into a single ARGB sheet when ToolbarIcons is constructed, two
 * rows by cellCount columns. paintCell draws one icon in cell-local coordinates from 0 to 64,
 * using small helpers for arrows, the pencil, the waveform and the tray. Before each call the
 * constructor sets the row's colour, clips to the cell and moves the origin, so the same drawing
 * code serves both rows. cellArea gives the rectangle callers cut from the sheet.
 */
#include "gui/shapeeditor/ToolbarIcons.h"

namespace
{
using P = juce::Point<float>;
// Line width used for every stroked outline and arrow shaft here.
constexpr float stroke = 4.0f;

void arrowLine (juce::Graphics& g, P from, P to, bool dotted)
{
    juce::Path line;
    line.startNewSubPath (from);
    line.lineTo (to);
    if (dotted)
    {
        // Four pixels on, four off along the shaft.
        const float dashes[] = {4.0f, 4.0f};
        juce::Path dashed;
        juce::PathStrokeType (stroke).createDashedStroke (dashed, line, dashes, 2);
        g.fillPath (dashed);
    }
    else
    {
        g.strokePath (line, juce::PathStrokeType (stroke));
    }
    juce::Path head;
    // Unit direction of the arrow. The distance is floored at 1, so coincident endpoints give a
    // zero vector rather than a division by zero.
    const auto dir = (to - from) / juce::jmax (1.0f, from.getDistanceFrom (to));
    const P side (-dir.y, dir.x);
    // The tip sits 8 px past `to` and the base 4 px behind it, 16 px wide, so the head covers the
    // end of the shaft.
    head.addTriangle (to + dir * 8.0f, to - dir * 4.0f + side * 8.0f,
                      to - dir * 4.0f - side * 8.0f);
    g.fillPath (head);
}

void doubleArrow (juce::Graphics& g, float y)
{
    // Both arrows start at the cell's centre column, x = 32, and point out to 12 and 52.
    arrowLine (g, {32, y}, {12, y}, false);
    arrowLine (g, {32, y}, {52, y}, false);
}

void pencil (juce::Graphics& g)
{
    juce::Path body;
    // Built upright around the origin, then turned 0.6 radians and moved to (40, 28).
    body.addRectangle (-3.0f, -16.0f, 6.0f, 26.0f);
    body.addTriangle (-3.0f, 10.0f, 3.0f, 10.0f, 0.0f, 16.0f);
    body.applyTransform (juce::AffineTransform::rotation (0.6f).translated (40.0f, 28.0f));
    g.fillPath (body);
}

void waveform (juce::Graphics& g, float cx, float cy, float scale)
{
    juce::Path wave;
    wave.startNewSubPath (cx - 18.0f * scale, cy);
    // A hump and a dip of two cubics make one cycle 36 * scale wide, centred on (cx, cy).
    wave.cubicTo (cx - 9.0f * scale, cy - 16.0f * scale, cx - 9.0f * scale, cy - 16.0f * scale, cx,
                  cy);
    wave.cubicTo (cx + 9.0f * scale, cy + 16.0f * scale, cx + 9.0f * scale, cy + 16.0f * scale,
                  cx + 18.0f * scale, cy);
    g.strokePath (wave, juce::PathStrokeType (stroke));
}

void tray (juce::Graphics& g)
{
    juce::Path t;
    // Open at the top: only the left side, the bottom and the right side are drawn.
    t.startNewSubPath (10, 36);
    t.lineTo (10, 54);
    t.lineTo (54, 54);
    t.lineTo (54, 36);
    g.strokePath (t, juce::PathStrokeType (stroke));
}

void paintCell (juce::Graphics& g, int cell)
{
    // An unlisted cell number leaves its cell transparent.
    switch (cell)
    {
    case 0:
        g.drawRect (10, 10, 44, 44, 4);
        g.fillRect (30, 18, 4, 28);
        g.fillRect (18, 30, 28, 4);
        break;
    case 1:
        pencil (g);
        g.drawLine (8, 56, 30, 40, stroke);
        break;
    case 2:
        pencil (g);
        g.drawLine (6, 56, 18, 56, stroke);
        g.drawLine (18, 56, 18, 44, stroke);
        g.drawLine (18, 44, 30, 44, stroke);
        break;
    case 3:
    {
        juce::Path arrow;
        arrow.addTriangle (18, 8, 18, 46, 44, 34);
        g.fillPath (arrow);
        g.drawLine (28, 38, 38, 56, 6.0f);
        break;
    }
    case 4:
        g.drawRoundedRectangle (6, 22, 30, 20, 10, stroke);
        g.drawRoundedRectangle (28, 22, 30, 20, 10, stroke);
        break;
    case 5:
        // Bars step 14 px apart, at x = 14, 28 and 42.
        for (int k = 0; k < 3; ++k)
            g.fillRect (14 + k * 14, 10, 8, 44);
        break;
    case 6:
        for (int k = 0; k < 3; ++k)
            g.fillRect (10, 14 + k * 14, 44, 8);
        break;
    case 7:
        for (int k = 0; k < 4; ++k)
        {
            // Four lines each way at 15 px spacing: 8, 23, 38 and 53.
            g.fillRect (8 + k * 15, 8, 3, 48);
            g.fillRect (8, 8 + k * 15, 48, 3);
        }
        break;
    case 8:
        arrowLine (g, {54, 32}, {14, 32}, true);
        break;
    case 9:
        arrowLine (g, {10, 32}, {50, 32}, true);
        break;
    case 10:
        arrowLine (g, {22, 54}, {22, 14}, false);
        arrowLine (g, {42, 10}, {42, 50}, false);
        break;
    case 11:
        arrowLine (g, {30, 22}, {8, 22}, false);
        arrowLine (g, {34, 42}, {56, 42}, false);
        break;
    case 12:
        g.drawRect (8, 8, 20, 20, 3);
        g.drawRect (36, 8, 20, 20, 3);
        doubleArrow (g, 46);
        break;
    case 13:
    {
        juce::Path t;
        t.addTriangle (8, 28, 28, 28, 28, 8);
        t.addTriangle (36, 28, 56, 28, 36, 8);
        g.fillPath (t);
        doubleArrow (g, 46);
        break;
    }
    case 14:
        g.drawRect (8, 14, 32, 40, 3);
        g.drawRect (20, 6, 32, 40, 3);
        break;
    case 15:
        g.drawRect (12, 10, 40, 46, 3);
        g.fillRect (22, 6, 20, 8);
        for (int k = 0; k < 3; ++k)
            g.fillRect (20, 24 + k * 9, 24, 3);
        break;
    case 16:
        tray (g);
        arrowLine (g, {32, 46}, {32, 14}, false);
        break;
    case 17:
        tray (g);
        arrowLine (g, {32, 6}, {32, 38}, false);
        break;
    case 18:
        waveform (g, 32, 32, 0.7f);
        arrowLine (g, {10, 58}, {10, 20}, false);
        arrowLine (g, {54, 6}, {54, 44}, false);
        break;
    case 19:
        waveform (g, 32, 32, 1.4f);
        break;
    case 20:
    case 21:
        g.fillRect (8, 8, 48, 48);
        break;
    default:
        break;
    }
}
} // namespace

ToolbarIcons::ToolbarIcons() : sheet (juce::Image::ARGB, cellCount * cellSize, 2 * cellSize, true)
{
    juce::Graphics g (sheet);
    for (int row = 0; row < 2; ++row)
    {
        // Both rows use identical geometry; only the colour differs.
        g.setColour (row == 0 ? juce::Colours::black : juce::Colours::white);
        for (int cell = 0; cell < cellCount; ++cell)
        {
            // The saved state restores the clip and origin after each cell, so clips do not narrow
            // cumulatively and origins do not add up.
            juce::Graphics::ScopedSaveState state (g);
            // The clip is set in sheet coordinates before the origin moves, which keeps anything
            // drawn past the 64 px cell out of its neighbours.
            g.reduceClipRegion (cellArea (cell, row == 0));
            g.setOrigin (cell * cellSize, row * cellSize);
            paintCell (g, cell);
        }
    }
}

juce::Rectangle<int> ToolbarIcons::cellArea (int cell, bool pressed) noexcept
{
    // Pressed picks row 0, so cellArea (3, false) is (192, 64, 64, 64).
    return {cell * cellSize, pressed ? 0 : cellSize, cellSize, cellSize};
}
