// Construction, layout, the generator hand-over, snap grids and hit testing of the curve canvas.

#include "CurveCanvasFixture.h"

#include "shapegen/Shape.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace curve_canvas_state_test
{
namespace
{
// Products and sums of a few floats of size <= 1000: a few ulps of 1000 suffice.
constexpr float pixelTolerance = 1e-3f;

// Builds a one-segment shape held at the given level at both ends, so the shapes in a generator
// can be told apart by their first y.
std::unique_ptr<Shape> flatShape (float level)
{
    EditShape e;
    e.appendSegment (EditSegment (0.0f, level, 0.5f, 0.5f, 1.0f, level));
    return std::make_unique<Shape> (e);
}
} // namespace

using CurveCanvasState = CurveCanvasFixture;

// The fixture's canvas is 1000 by 400. The plot takes 946 pixels of width, and the height loses
// the same 54 pixels (400 - 54 = 346), so the fractions are 0.946 and 0.865.
TEST_F (CurveCanvasState, PlotGeometryFollowsSizeAndZoom)
{
    EXPECT_NEAR (canvas->plotWidth, 946.0f, pixelTolerance);
    EXPECT_NEAR (canvas->plotHeight, 346.0f, pixelTolerance);
    EXPECT_NEAR (canvas->plotHeightFraction, 0.865f, 1e-6f);
    EXPECT_NEAR (canvas->plotWidthFraction, 0.946f, 1e-6f);

    // A narrower plot takes the same number of pixels more off the height.
    canvas->zoom = 0.8f;
    // The zoom takes effect only on relayout: 946 * 0.8 = 756.8 wide, and the height again loses
    // 1000 - 756.8.
    canvas->resized();
    EXPECT_NEAR (canvas->plotWidth, 756.8f, pixelTolerance);
    EXPECT_NEAR (canvas->plotHeight, 400.0f - (1000.0f - 756.8f), pixelTolerance);

    // An empty canvas leaves the geometry alone.
    canvas->setSize (0, 400);
    EXPECT_NEAR (canvas->plotWidth, 756.8f, pixelTolerance);
}

// With no generator or bank, the canvas starts its 3 ms timer, stamps both times from the fixture
// clock and shows a full cover. It edits a single rising segment from (0, 0) to (1, 1) with
// centred controls; the preview holds one segment and the drawing copy none.
TEST_F (CurveCanvasState, NullGeneratorGivesTheRisingDefaultSegment)
{
    ZELM_SG_EDITOR_CURVE_GL fresh (nullptr, nullptr);
    EXPECT_TRUE (fresh.isTimerRunning());
    EXPECT_EQ (fresh.getTimerInterval(), 3);
    EXPECT_EQ (fresh.lastTick, clock.now());
    EXPECT_EQ (fresh.lastReversalTime, clock.now());
    EXPECT_EQ (fresh.coverAlpha, 1.0f);
    ASSERT_EQ (fresh.editShape->segmentCount(), 1);
    const auto& s = fresh.editShape->segment (0);
    EXPECT_EQ (s.x0, 0.0f);
    EXPECT_EQ (s.y0, 0.0f);
    EXPECT_EQ (s.x1, 1.0f);
    EXPECT_EQ (s.y1, 1.0f);
    EXPECT_EQ (s.a, 0.5f);
    EXPECT_EQ (s.b, 0.5f);
    EXPECT_EQ (fresh.previewShape->segmentCount(), 1);
    EXPECT_EQ (fresh.displayShape->segmentCount(), 0);
    for (size_t i = 0; i < fresh.randoms.size(); ++i)
        EXPECT_LT (fresh.randomSeeds[i], 999999);
}

TEST_F (CurveCanvasState, LoadGeneratorTakesTheShapeItsInputSelects)
{
    ShapeGenerator g;
    g.shapes.clear();
    for (float level : {0.1f, 0.4f, 0.8f})
        g.shapes.push_back (flatShape (level));
    g.params->SGC_GUI_CURRENT_IN[SGI_MORPH] = 1.0f;
    g.params->ID_SG = 7;
    std::strcpy (g.params->SG_FINAL_LABEL, "Pitch:ANSNAP:");

    canvas->loadGenerator (&g);
    EXPECT_EQ (canvas->shapeIndex, 2);
    EXPECT_EQ (canvas->generatorIds[3], 7);
    ASSERT_EQ (shape().segmentCount(), 1);
    EXPECT_FLOAT_EQ (shape().segment (0).y0, 0.8f);
    EXPECT_TRUE (canvas->noteSnapMode);

    g.params->SGC_GUI_CURRENT_IN[SGI_MORPH] = 0.5f;
    std::strcpy (g.params->SG_FINAL_LABEL, "Pitch");
    canvas->loadGenerator (&g);
    EXPECT_EQ (canvas->shapeIndex, 1);
    EXPECT_FLOAT_EQ (shape().segment (0).y0, 0.4f);
    EXPECT_FALSE (canvas->noteSnapMode);

    // The capture snapshot is a separate object from the edited shape and holds the same levels.
    canvas->takeCaptureSnapshot();
    ASSERT_NE (canvas->handOverSnapshot, nullptr);
    EXPECT_NE (canvas->handOverSnapshot.get(), canvas->editShape.get());
    EXPECT_FLOAT_EQ (canvas->handOverSnapshot->segment (0).y0, 0.4f);
}

TEST_F (CurveCanvasState, ConstructionEditsTheShapeTheHandOverWouldPick)
{
    // The Shape input's current value selects the shape, not its followed output: the frame and
    // the generator hand-over pick by the same value, so the edited shape and the index the frame
    // sends it back under agree from the start.
    ShapeGenerator g;
    g.shapes.clear();
    for (float level : {0.1f, 0.4f, 0.8f})
        g.shapes.push_back (flatShape (level));
    g.params->SGC_GUI_CURRENT_IN[SGI_MORPH] = 1.0f;
    // A followed output of 0 would pick shape 0, so index 2 shows that the current input decides.
    g.params->SGC_GUI_FOLLOW_OUT[SGI_MORPH] = 0.0f;

    ZELM_SG_EDITOR_CURVE_GL fresh (&g, &bank);
    EXPECT_EQ (fresh.shapeIndex, 2);
    ASSERT_EQ (fresh.editShape->segmentCount(), 1);
    EXPECT_FLOAT_EQ (fresh.editShape->segment (0).y0, 0.8f);

    // The hand-over of the same generator finds the index unchanged.
    fresh.loadGenerator (&g);
    EXPECT_EQ (fresh.shapeIndex, 2);
}

// The block carries the play x at 49, y at 50, an int marker stored bitwise at 51 and the level at
// 55.
TEST_F (CurveCanvasState, PlayPositionsByGeneratorMode)
{
    ShapeGenerator g;
    canvas->loadGenerator (&g);
    float block[56] = {};
    block[49] = 0.25f;
    block[50] = 0.75f;
    block[55] = 0.6f;
    const int32_t marker = 3;
    // memcpy keeps the int's bits, whereas assigning 3 would store the float 3.0f.
    std::memcpy (&block[51], &marker, sizeof (marker));

    g.params->SG_MODE = 0;
    canvas->showPlayPositions (block);
    EXPECT_EQ (canvas->livePositionX, 0.25f);
    EXPECT_EQ (canvas->livePositionY, 0.75f);
    EXPECT_EQ (canvas->livePlayMarker, 3);

    // A start phase moves the play position round the cycle: frac (0.5 + 2 + 0.25).
    shape().ST = 0.5f;
    canvas->showPlayPositions (block);
    EXPECT_NEAR (canvas->livePositionX, 0.75f, 1e-6f);

    // In mode 1, slot 49 becomes the phase and slot 55 the level.
    g.params->SG_MODE = 1;
    block[49] = 0.4f;
    canvas->showPlayPositions (block);
    EXPECT_EQ (canvas->livePhase, 0.4f);
    EXPECT_EQ (canvas->liveLevel, 0.6f);
    EXPECT_NEAR (canvas->livePositionX, 0.75f, 1e-6f);
}

//==================================================================================================
// Snap tables

struct SnapCase
{
    // The entries copied into all four tables.
    std::vector<float> table;
    float value;
    // NaN here would mean the result must also be NaN.
    float expected;
};

class SnapNearest : public CurveCanvasFixture, public testing::WithParamInterface<SnapCase>
{
};

TEST_P (SnapNearest, EveryTableSearchesAlike)
{
    const auto& c = GetParam();
    for (auto* table : {canvas->xSnapTable.get(), canvas->blockSnapTable.get(),
                        canvas->dragXSnapTable.get(), canvas->dragYSnapTable.get()})
        *table = c.table;
    const auto same = [&] (float got)
    {
        // EXPECT_EQ cannot match NaN, because NaN never equals itself.
        if (std::isnan (c.expected))
            EXPECT_TRUE (std::isnan (got));
        else
            EXPECT_EQ (got, c.expected);
    };
    same (canvas->snapX (c.value));
    same (canvas->snapBlockX (c.value));
    same (canvas->snapDragX (c.value));
    same (canvas->snapDragY (c.value));
}

INSTANTIATE_TEST_SUITE_P (
    Cases, SnapNearest,
    testing::Values (SnapCase{{0.0f, 0.25f, 0.5f}, 0.125f, 0.0f}, // halfway: the lower entry
                     SnapCase{{0.0f, 0.25f, 0.5f}, 0.375f, 0.25f},
                     SnapCase{{0.0f, 0.25f, 0.5f}, 0.3f, 0.25f},
                     SnapCase{{0.0f, 0.25f, 0.5f}, 2.0f, 0.5f}, SnapCase{{}, 0.3f, 0.5f},
                     SnapCase{{0.0f, 1.0f}, std::numeric_limits<float>::quiet_NaN(), 0.5f}));

// Shift turns off snapping in snapX and snapBlockX only; the drag snaps still move 0.4 to 0.5. A
// reset (null) table returns the value unchanged.
TEST_F (CurveCanvasState, MissingTableAndShift)
{
    *canvas->xSnapTable = {0.0f, 0.5f, 1.0f};
    *canvas->blockSnapTable = {0.0f, 0.5f, 1.0f};
    *canvas->dragXSnapTable = {0.0f, 0.5f, 1.0f};
    *canvas->dragYSnapTable = {0.0f, 0.5f, 1.0f};

    keys.shift = true;
    EXPECT_EQ (canvas->snapX (0.4f), 0.4f);
    EXPECT_EQ (canvas->snapBlockX (0.4f), 0.4f);
    EXPECT_EQ (canvas->snapDragX (0.4f), 0.5f);
    EXPECT_EQ (canvas->snapDragY (0.4f), 0.5f);

    keys.shift = false;
    EXPECT_EQ (canvas->snapX (0.4f), 0.5f);
    canvas->xSnapTable.reset();
    canvas->dragYSnapTable.reset();
    EXPECT_EQ (canvas->snapX (0.4f), 0.4f);
    EXPECT_EQ (canvas->snapDragY (0.4f), 0.4f);
}

// One division gives just the two ends.
TEST_F (CurveCanvasState, GridOfOneDivision)
{
    ZELM_SG_EDITOR_CURVE_GL::SnapTable t;
    ZELM_SG_EDITOR_CURVE_GL::addGrid (t, 1);
    EXPECT_EQ (t, (ZELM_SG_EDITOR_CURVE_GL::SnapTable{0.0f, 1.0f}));

    // A shifted grid of one division adds only the offset itself.
    canvas->gridX = 1;
    canvas->cursorX = 0.3f;
    // With the argument true and cursorX 0.3, the table becomes 0, 0.3, 1.
    canvas->rebuildXSnapTable (true);
    ASSERT_EQ (canvas->xSnapTable->size(), 3u);
    EXPECT_NEAR ((*canvas->xSnapTable)[1], 0.3f, 1e-6f);
}

TEST_F (CurveCanvasState, XTableHoldsPointsGridAndRangeGrids)
{
    // The points' x positions 0, 0.25, 0.6 and 1 merge with the quarter grid 0, .25, .5, .75, 1
    // into six sorted, unique entries.
    setPolyline ({{0.0f, 0.0f}, {0.25f, 1.0f}, {0.6f, 0.5f}, {1.0f, 0.0f}});
    canvas->gridX = 4;
    canvas->rebuildXSnapTable (false);
    // The point on the grid line 0.25 is stored once.
    EXPECT_EQ (*canvas->xSnapTable,
               (ZELM_SG_EDITOR_CURVE_GL::SnapTable{0.0f, 0.25f, 0.5f, 0.6f, 0.75f, 1.0f}));

    // A range start on a grid line adds nothing; its end adds the grid shifted by 0.1.
    canvas->selectionStart = 0.5f;
    canvas->selectionEnd = 0.85f;
    canvas->rebuildXSnapTable (false);
    const auto& t = *canvas->xSnapTable;
    EXPECT_TRUE (std::is_sorted (t.begin(), t.end()));
    EXPECT_EQ (std::adjacent_find (t.begin(), t.end()), t.end());
    // Grid offsets go through repeated subtraction: allow a few ulps of 1.
    const auto has = [&] (float v) {
        return std::any_of (t.begin(), t.end(), [v] (float e) { return std::abs (e - v) < 1e-5f; });
    };
    EXPECT_TRUE (has (0.1f));
    EXPECT_TRUE (has (0.35f));
    EXPECT_TRUE (has (0.85f));
    EXPECT_EQ (t.size(), 9u); // 0, .1, .25, .35, .5, .6, .75, .85, 1
}

// Besides the grid 0, 0.5, 1, the range 0.5 .. 0.7 of width 0.2 adds its multiples on both sides:
// 0.3 and 0.1 below its start, and 0.7 and 0.9 from its end.
TEST_F (CurveCanvasState, BlockTableAddsRangeMultiples)
{
    canvas->gridX = 2;
    canvas->selectionStart = 0.5f;
    canvas->selectionEnd = 0.7f;
    canvas->rebuildBlockSnapTable();
    const auto& t = *canvas->blockSnapTable;
    const auto has = [&] (float v) {
        return std::any_of (t.begin(), t.end(), [v] (float e) { return std::abs (e - v) < 1e-5f; });
    };
    EXPECT_TRUE (has (0.3f));
    EXPECT_TRUE (has (0.1f));
    EXPECT_TRUE (has (0.7f));
    EXPECT_TRUE (has (0.9f));

    // A nearly empty range adds no multiples (one per 1e-7 would never end in floats).
    canvas->selectionEnd = 0.5f + 1e-7f;
    canvas->rebuildBlockSnapTable();
    EXPECT_EQ (*canvas->blockSnapTable, (ZELM_SG_EDITOR_CURVE_GL::SnapTable{0.0f, 0.5f, 1.0f}));
}

// Grid sizes from the generator reach the canvas on a tick. 0 and negative sizes become 2, 100
// becomes 64 and 8 passes unchanged; the x table then has one entry more than the divisions.
TEST_F (CurveCanvasState, GridSizesFromTheGeneratorAreClamped)
{
    ShapeGenerator g;
    canvas->loadGenerator (&g);
    for (auto [given, used] : {std::pair{0, 2}, {-3, 2}, {100, 64}, {8, 8}})
    {
        g.params->SG_GRID_X = given;
        g.params->SG_GRID_Y = given;
        tickAfter (3);
        EXPECT_EQ (canvas->gridX, used) << given;
        EXPECT_EQ (canvas->gridY, used) << given;
        EXPECT_EQ (canvas->xSnapTable->size(), (size_t)used + 1) << given;
    }
}

//==================================================================================================
// Block handles

struct HandleCase
{
    // Range ends, then the pointer x and y in plot fractions, where y -0.5 lies above the plot.
    float from, to, x, y;
    // The code blockHandleAt must return, with 0 meaning none.
    int expected;
};

class BlockHandles : public CurveCanvasFixture, public testing::WithParamInterface<HandleCase>
{
};

// With no range, 11 lies above the plot and 12 below it. Around the range 0.3 .. 0.7, 6 and 7 lie
// outside left at the top and bottom, and 9 and 10 outside right. 5 and 8 are its left and right
// edges, 3 and 2 its top and bottom bands, 4 its middle and 0 anywhere else.
TEST_P (BlockHandles, CodeOfPosition)
{
    const auto& c = GetParam();
    canvas->selectionStart = c.from;
    canvas->selectionEnd = c.to;
    EXPECT_EQ (canvas->blockHandleAt (c.x, c.y), c.expected)
        << c.from << ".." << c.to << " at " << c.x << ", " << c.y;
}

INSTANTIATE_TEST_SUITE_P (
    Cases, BlockHandles,
    testing::Values (
        HandleCase{0.0f, 0.0f, 0.005f, -0.5f, 11}, // start marker above the plot
        HandleCase{0.0f, 0.0f, 0.5f, 1.5f, 12}, HandleCase{0.0f, 0.0f, 0.5f, 0.5f, 0},
        HandleCase{0.3f, 0.7f, 0.27f, 0.05f, 6}, HandleCase{0.3f, 0.7f, 0.27f, 0.95f, 7},
        HandleCase{0.3f, 0.7f, 0.73f, 0.05f, 9}, HandleCase{0.3f, 0.7f, 0.73f, 0.95f, 10},
        HandleCase{0.3f, 0.7f, 0.31f, 0.5f, 5}, HandleCase{0.3f, 0.7f, 0.69f, 0.5f, 8},
        HandleCase{0.3f, 0.7f, 0.5f, 0.125f, 3}, HandleCase{0.3f, 0.7f, 0.5f, 0.875f, 2},
        HandleCase{0.3f, 0.7f, 0.5f, 0.5f, 4}, HandleCase{0.3f, 0.7f, 0.5f, 0.3f, 0},
        // Narrower than 1/14: the edge zones lie 0.02 outside the range.
        HandleCase{0.45f, 0.5f, 0.435f, 0.5f, 5}, HandleCase{0.45f, 0.5f, 0.515f, 0.5f, 8},
        HandleCase{0.45f, 0.5f, 0.475f, 0.3f, 0},
        // The whole shape selected: no bands.
        HandleCase{0.0f, 1.0f, 0.5f, 0.125f, 0}, HandleCase{0.0f, 1.0f, 0.5f, 0.5f, 0}));

// The range 0.6 .. 1 takes the points at 0.8 and at exactly 1, but not the one at 0.5. Selecting
// also sets glowRefresh to 1.
TEST_F (CurveCanvasState, RangeEndingAtOneIncludesTheLastPoint)
{
    setPolyline ({{0.0f, 0.0f}, {0.5f, 1.0f}, {0.8f, 0.2f}, {1.0f, 0.6f}});
    canvas->selectMode = true;
    canvas->selectionStart = 0.6f;
    canvas->selectionEnd = 1.0f;
    canvas->selectPointsInRange();
    EXPECT_FALSE (shape().segment (1).startSelected);
    EXPECT_TRUE (shape().segment (2).startSelected);
    EXPECT_TRUE (shape().segment (2).endSelected);
    EXPECT_EQ (canvas->glowRefresh, 1.0f);

    // No range in the block editor: nothing is selected.
    canvas->selectionStart = canvas->selectionEnd = 0.0f;
    canvas->selectPointsInRange();
    EXPECT_FALSE (shape().segment (2).startSelected);
}
} // namespace curve_canvas_state_test
