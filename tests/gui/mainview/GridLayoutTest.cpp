#include "base/RadioGridCounts.h"
#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace grid_layout_test
{
namespace
{
struct CountCase
{
    float s15, s16, s17, s20;
    int columns, rows, extra;
};

class RadioGridCountsTest : public testing::TestWithParam<CountCase>
{
};

TEST_P (RadioGridCountsTest, CountsStayWithinWhatStyleValuesInZeroToOneGive)
{
    const auto& c = GetParam();
    const auto counts = radioGridCounts (c.s15, c.s16, c.s17, c.s20);
    EXPECT_EQ (counts.columns, c.columns);
    EXPECT_EQ (counts.rows, c.rows);
    EXPECT_EQ (counts.extra, c.extra);
    EXPECT_EQ (counts.choices(), (c.rows + 1) * c.columns + c.extra);
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P (
    Styles, RadioGridCountsTest,
    testing::Values (CountCase{0.0f, 0.3f, 0.0f, 0.0f, 3, 0, 0},   // one row of three
                     CountCase{0.2f, 0.3f, 0.0f, 0.0f, 3, 0, 1},   // with one extra cell
                     CountCase{0.0f, 1.0f, 1.0f, 0.0f, 10, 9, 0},  // the largest plain grid
                     CountCase{0.1f, 0.2f, 0.3f, 1.0f, 19, 27, 9}, // x10 variant
                     CountCase{1.0f, 1.0f, 1.0f, 1.0f, 91, 90, 90},
                     // Documents may hold anything: the counts stay those of 0..1.
                     CountCase{50.0f, 1e9f, 7.0f, 1.0f, 91, 90, 90},
                     CountCase{50.0f, 1e9f, 7.0f, 0.0f, 10, 9, 9},
                     CountCase{-3.0f, -1.0f, -1e9f, 1.0f, 1, 0, 0},
                     CountCase{nan, nan, nan, nan, 1, 0, 0},
                     CountCase{inf, -inf, inf, 0.0f, 1, 9, 9}));

GuiFeedSnapshot boxAt (float x, float y, float w, float h)
{
    GuiFeedSnapshot box;
    box.bounds[0] = x;
    box.bounds[1] = y;
    box.bounds[2] = w;
    box.bounds[3] = h;
    return box;
}

TEST (GridCells, NoCellsWithoutColumnsOrRows)
{
    const auto box = boxAt (0.1f, 0.2f, 0.4f, 0.3f);
    EXPECT_EQ (ZELM_OPENGL_FINAL_FX::layoutGridCells (box, 0, 2, 0, 0.0f, 0.0f), nullptr);
    EXPECT_EQ (ZELM_OPENGL_FINAL_FX::layoutGridCells (box, 3, 0, 0, 0.0f, 0.0f), nullptr);
    EXPECT_EQ (ZELM_OPENGL_FINAL_FX::layoutGridCells (box, 0, 0, 2, 0.0f, 0.0f), nullptr);
    // An extra row alone is a grid of one row.
    const auto extraOnly = ZELM_OPENGL_FINAL_FX::layoutGridCells (box, 3, 0, 2, 0.0f, 0.0f);
    ASSERT_NE (extraOnly, nullptr);
    EXPECT_EQ (extraOnly->size(), 2u);
}

struct CellCase
{
    int columns, rows, extra;
    float marginX, marginY;
    std::vector<juce::Rectangle<float>> cells; ///< in list order
};

class GridCellsTest : public testing::TestWithParam<CellCase>
{
};

TEST_P (GridCellsTest, CellsComeExtraRowFirstThenRowsFromTheLast)
{
    // Box (0.1, 0.2, 0.4, 0.3). Positions are sums of a few products of exact binary fractions
    // and the box values; 1e-6 covers a few roundings of values below 1.
    auto box = boxAt (0.1f, 0.2f, 0.4f, 0.3f);
    box.kind = 21;
    box.style[3] = 0.7f;
    box.shape = std::make_unique<Shape>();
    const auto& c = GetParam();
    const auto list = ZELM_OPENGL_FINAL_FX::layoutGridCells (box, c.columns, c.rows, c.extra,
                                                             c.marginX, c.marginY);
    ASSERT_NE (list, nullptr);
    ASSERT_EQ (list->size(), c.cells.size());
    for (size_t i = 0; i < c.cells.size(); ++i)
    {
        const auto& cell = *(*list)[i];
        EXPECT_NEAR (cell.bounds[0], c.cells[i].getX(), 1e-6f) << "cell " << i;
        EXPECT_NEAR (cell.bounds[1], c.cells[i].getY(), 1e-6f) << "cell " << i;
        EXPECT_NEAR (cell.bounds[2], c.cells[i].getWidth(), 1e-6f) << "cell " << i;
        EXPECT_NEAR (cell.bounds[3], c.cells[i].getHeight(), 1e-6f) << "cell " << i;
        // A cell is a copy of the box in everything but its bounds, and never owns a shape.
        EXPECT_EQ (cell.kind, 21);
        EXPECT_EQ (cell.style[3], 0.7f);
        EXPECT_EQ (cell.shape, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Layouts, GridCellsTest,
    testing::Values (
        // One row of three, no margins.
        CellCase{3,
                 1,
                 0,
                 0.0f,
                 0.0f,
                 {{0.1f, 0.2f, 0.4f / 3, 0.3f},
                  {0.1f + 0.4f / 3, 0.2f, 0.4f / 3, 0.3f},
                  {0.1f + 0.8f / 3, 0.2f, 0.4f / 3, 0.3f}}},
        // Two rows of two: row 1 before row 0.
        CellCase{2,
                 2,
                 0,
                 0.0f,
                 0.0f,
                 {{0.1f, 0.35f, 0.2f, 0.15f},
                  {0.3f, 0.35f, 0.2f, 0.15f},
                  {0.1f, 0.2f, 0.2f, 0.15f},
                  {0.3f, 0.2f, 0.2f, 0.15f}}},
        // One extra cell under four columns is centred; margins of 1 take 0.35 of a cell on
        // each side (cell 0.1 x 0.15: mx = 0.035, my = 0.0525).
        CellCase{4,
                 1,
                 1,
                 1.0f,
                 1.0f,
                 {{0.1f + 1.5f * 0.1f + 0.035f, 0.2f + 0.15f + 0.0525f, 0.03f, 0.045f},
                  {0.135f, 0.2525f, 0.03f, 0.045f},
                  {0.235f, 0.2525f, 0.03f, 0.045f},
                  {0.335f, 0.2525f, 0.03f, 0.045f},
                  {0.435f, 0.2525f, 0.03f, 0.045f}}},
        // As many extra cells as columns: spaced W / extraCount across the box.
        CellCase{2,
                 1,
                 2,
                 0.0f,
                 0.0f,
                 {{0.1f, 0.35f, 0.2f, 0.15f},
                  {0.3f, 0.35f, 0.2f, 0.15f},
                  {0.1f, 0.2f, 0.2f, 0.15f},
                  {0.3f, 0.2f, 0.2f, 0.15f}}},
        // More extra cells than columns: still W / extraCount apart, each a column wide.
        CellCase{2,
                 1,
                 4,
                 0.0f,
                 0.0f,
                 {{0.1f, 0.35f, 0.2f, 0.15f},
                  {0.2f, 0.35f, 0.2f, 0.15f},
                  {0.3f, 0.35f, 0.2f, 0.15f},
                  {0.4f, 0.35f, 0.2f, 0.15f},
                  {0.1f, 0.2f, 0.2f, 0.15f},
                  {0.3f, 0.2f, 0.2f, 0.15f}}}));
} // namespace
} // namespace grid_layout_test
