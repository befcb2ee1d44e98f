#pragma once

/** Column, row and extra-cell counts of a radio grid of buttons, taken from the box's style values
    15 (extra cells), 16 (columns), 17 (rows) and 20 (x10 variant). The main view's hit test, its
    drawing and the processor's choice count all take the counts from here, so that the cells a
    user sees and the steps of the host parameter agree. No state; any thread. */
struct RadioGridCounts
{
    static constexpr int maxWhole = 90; ///< floor (9 x 10), the largest count a style value gives

    int columns = 1; ///< 1..91
    int rows = 0;    ///< rows above the first one, 0..90
    int extra = 0;   ///< cells of the extra row, 0..90

    /** Cells of the regular rows: (rows + 1) x columns. */
    int cells() const noexcept { return (rows + 1) * columns; }

    /** Every cell, the extra row included: the number of values the grid can set. */
    int choices() const noexcept { return cells() + extra; }
};

/** The counts of a grid: each style value is kept within 0..1 (NaN as 0) and multiplied by 10 when
    s20 > 0.5; then columns = floor (s16 x 9) + 1, rows = floor (s17 x 9), extra = floor (s15 x 9).
    Structure documents may hold any value here; the limit keeps the grid within what a style
    value in 0..1 can ask for. */
RadioGridCounts radioGridCounts (float s15, float s16, float s17, float s20) noexcept;

/** The same from a box's 64 style values. */
RadioGridCounts radioGridCounts (const float (&style)[64]) noexcept;
