#pragma once

#include <juce_graphics/juce_graphics.h>

/** The toolbar's icon sheet: 22 cells of 64 x 64 pixels side by side, row 0 (y = 0) drawn in
    black for pressed buttons, row 1 (y = 64) the same icons in white for buttons that are up,
    on a transparent ground. Cells: 0 square with a plus, 1 pencil drawing a slanted line,
    2 pencil drawing a step, 3 arrow pointer, 4 chain link, 5 three vertical bars, 6 three
    horizontal bars, 7 grid, 8 dotted arrow left, 9 dotted arrow right, 10 up arrow beside a down
    arrow, 11 two opposed horizontal arrows, 12 two squares over a double-headed arrow, 13 two
    mirrored triangles over a double-headed arrow, 14 two stacked pages, 15 clipboard, 16 tray
    with an arrow leaving upwards, 17 tray with an arrow entering, 18 small waveform with up and
    down arrows, 19 small waveform, 20 and 21 filled squares. Painted once and shared by every
    button while one exists. Message thread. */
class ToolbarIcons
{
public:
    static constexpr int cellSize = 64;
    static constexpr int cellCount = 22;

    ToolbarIcons();

    const juce::Image& getSheet() const noexcept { return sheet; }

    /** The cell's area in the sheet; `pressed` picks the black row. */
    static juce::Rectangle<int> cellArea (int cell, bool pressed) noexcept;

private:
    juce::Image sheet;
};
