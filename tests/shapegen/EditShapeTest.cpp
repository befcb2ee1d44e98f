/*
 * Unit tests for the segment and shape editing layer: grid snapping, EditSegment construction and
 * clamping, and conversion between Shape, EditShape and ShapeGenerator. They also cover structural
 * edits such as splitting, tidying, simplifying, pasting and filling zero runs, the interactive
 * grab, drag, hit-test and selection calls, and the pencil brush in ShapeEditState. Most tests
 * build a chain of straight segments with makeEdit, apply one operation, then check break points
 * directly or read values through valueAt with the shared test bank. The drag tests keep a fixed
 * order: a grab call marks the points first, and dragGrabbedPoints then moves whatever was
 * grabbed.
 */
#include "shapegen/EditShape.h"
#include "shapegen/Shape.h"
#include "shapegen/ShapeEditState.h"
#include "shapegen/ShapeGenerator.h"

#include "ShapeTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace edit_shape_test
{
namespace
{
/** A straight-segment edit shape through the given (x, y) break points. */
EditShape makeEdit (std::initializer_list<Shape::Point> points)
{
    EditShape e;
    makeShape (points)->toEditShape (&e);
    return e;
}

// Values that only pass through float additions and a multiplication or two are exact to a
// few ulps of 1; 1e-6 covers that.
constexpr float tight = 1e-6f;

//==================================================================================================
// Segments

struct SnapCase
{
    float value, lo, hi;
    int n;
    float expected;
};

class SnapToGrid : public testing::TestWithParam<SnapCase>
{
};

TEST_P (SnapToGrid, LandsOnTheNearestLineInsideTheBox)
{
    const auto c = GetParam();
    float v = c.value;
    snapToGrid (v, c.lo, c.hi, c.n);
    EXPECT_NEAR (v, c.expected, tight);
}

// 0.9 in a box up to 0.6 with n = 4 lands on 0.5, the highest line inside the box; with n = 1 the
// value is expected to stay at 0.3.
INSTANTIATE_TEST_SUITE_P (Cases, SnapToGrid,
                          testing::Values (SnapCase{0.3f, 0.0f, 1.0f, 4, 0.25f},
                                           // 0.25 lies below the box: the first line above 0.3
                                           // is 0.5, clamped to the box.
                                           SnapCase{0.3f, 0.3f, 0.4f, 4, 0.4f},
                                           SnapCase{0.3f, 0.0f, 1.0f, 1, 0.3f},
                                           SnapCase{0.9f, 0.0f, 0.6f, 4, 0.5f},
                                           SnapCase{0.62f, 0.0f, 1.0f, 8, 0.625f}));

TEST (EditSegment, NormaliseOrdersXAndMeasuresTheBox)
{
    // The ends are given in reversed x order (0.3, then 0.1); the test expects x0 and x1 swapped
    // while y0 and y1 keep their argument order, so dx = 0.2 and dy = 0.6.
    const EditSegment s (0.3f, 0.2f, 0.5f, 0.5f, 0.1f, 0.8f);
    EXPECT_FLOAT_EQ (s.x0, 0.1f);
    EXPECT_FLOAT_EQ (s.y0, 0.2f);
    EXPECT_FLOAT_EQ (s.x1, 0.3f);
    EXPECT_FLOAT_EQ (s.y1, 0.8f);
    EXPECT_NEAR (s.dx, 0.2f, tight);
    EXPECT_NEAR (s.dy, 0.6f, tight);
    EXPECT_TRUE (s.valid);

    // A width of 0.004 (with a height of 0.6) or a height of 0.004 (with a width of 0.4) is each
    // expected to make the segment invalid on its own.
    EXPECT_FALSE (EditSegment (0.1f, 0.2f, 0.5f, 0.5f, 0.104f, 0.8f).valid);
    EXPECT_FALSE (EditSegment (0.1f, 0.2f, 0.5f, 0.5f, 0.5f, 0.204f).valid);
}

TEST (EditSegment, ClampingConstructorAndSetters)
{
    // Out-of-range coordinates are clamped into [0, 1] (-0.5 to 0, 1.5 to 1, 1.2 to 1), b = 2
    // clamps to 1, and a NaN a becomes 0.5.
    const EditSegment c (-0.5f, 1.5f, NAN, 2.0f, 1.2f, 0.3f);
    EXPECT_EQ (c.x0, 0.0f);
    EXPECT_EQ (c.y0, 1.0f);
    EXPECT_EQ (c.a, 0.5f);
    EXPECT_EQ (c.b, 1.0f);
    EXPECT_EQ (c.x1, 1.0f);

    // A non-finite x keeps the old x0, which is still snapped and clamped into the box.
    EditSegment s (0.1f, 0.2f, 0.5f, 0.5f, 0.9f, 0.8f);
    // Worked numbers: the grid line nearest the kept x0 of 0.1 is 0, but it lies outside the box
    // [0.3, 0.6], so x0 becomes 0.5; y 0.33 snaps to 0.25, and dx becomes 0.9 - 0.5 = 0.4.
    s.setStart (NAN, 0.33f, EditBox{0.3f, 0.6f, 0.0f, 1.0f}, 4, 4);
    EXPECT_FLOAT_EQ (s.x0, 0.5f);
    EXPECT_FLOAT_EQ (s.y0, 0.25f);
    EXPECT_NEAR (s.dx, 0.4f, tight);
}

TEST (EditSegment, QuarterTurnedCopy)
{
    EditSegment s (0.0f, 0.0f, 0.2f, 0.7f, 1.0f, 1.0f);
    s.startSelected = true;
    // With the flags (true, false), y0 and y1 swap (0 and 1 trade places), a and b swap, x is
    // unchanged and startSelected is cleared; with (false, true) startSelected is kept.
    const EditSegment r (s, true, false);
    EXPECT_EQ (r.x0, 0.0f);
    EXPECT_EQ (r.y0, 1.0f);
    EXPECT_EQ (r.x1, 1.0f);
    EXPECT_EQ (r.y1, 0.0f);
    EXPECT_EQ (r.a, 0.7f);
    EXPECT_EQ (r.b, 0.2f);
    EXPECT_FALSE (r.startSelected);
    EXPECT_TRUE (EditSegment (s, false, true).startSelected);
}

//==================================================================================================
// Shapes and conversions

TEST (EditShape, ExtractRangeDropsStraddlingSegments)
{
    // Break points sit at the quarters with y rising by 0.1 at each one, so every break point has
    // its own y.
    const auto e = makeEdit ({{0, 0.1f}, {0.25f, 0.2f}, {0.5f, 0.3f}, {0.75f, 0.4f}, {1, 0.5f}});
    bool ok = false;
    // The range 0.25..0.75 holds two whole segments; they are rescaled onto 0..1, so the middle
    // break point at 0.5 stays at 0.5, and the first starts at y 0.2, the value at 0.25.
    const auto part = EditShape::extractRange (e, 0.25f, 0.75f, ok);
    EXPECT_TRUE (ok);
    ASSERT_EQ (part->segmentCount(), 2);
    EXPECT_FLOAT_EQ (part->segment (0).x0, 0.0f);
    EXPECT_FLOAT_EQ (part->segment (0).x1, 0.5f);
    EXPECT_FLOAT_EQ (part->segment (1).x1, 1.0f);
    EXPECT_FLOAT_EQ (part->segment (0).y0, 0.2f);

    // A range inside a single segment holds no whole segment, so ok is false and the result is
    // empty; the reversed bounds 0.6..0.2 also clear ok, yet all four segments come back.
    const auto inner = EditShape::extractRange (e, 0.3f, 0.4f, ok);
    EXPECT_FALSE (ok);
    EXPECT_EQ (inner->segmentCount(), 0);
    const auto whole = EditShape::extractRange (e, 0.6f, 0.2f, ok);
    EXPECT_FALSE (ok);
    EXPECT_EQ (whole->segmentCount(), 4);
}

TEST (EditShape, ConversionsClampAndKeepTheHeader)
{
    Shape s;
    // a = 1.3 lies outside the unit range and is expected to be clamped to 1 by the conversion.
    s.segments.push_back ({0.0f, 0.2f, 1.3f, 0.4f, 1.0f, 0.8f});
    s.LI = true;
    s.ST = 0.25f;
    s.SP = 2.0f;
    s.bandData = {1, 2, 3};
    EditShape e;
    s.toEditShape (&e);
    // Passing nullptr must be accepted; the test only requires the call to return.
    s.toEditShape (nullptr);
    ASSERT_EQ (e.segmentCount(), 1);
    EXPECT_EQ (e.segment (0).a, 1.0f);
    EXPECT_TRUE (e.LI);
    EXPECT_EQ (e.ST, 0.25f);

    // Building a new Shape from the edit shape carries over the segments and SP, but bandData
    // comes out 0; assignFrom into the existing Shape keeps its bandData of {1, 2, 3}.
    Shape back (e);
    EXPECT_EQ (back.segments[0].a, 1.0f);
    EXPECT_EQ (back.SP, 2.0f);
    EXPECT_EQ (back.bandData[0], 0.0f);
    s.assignFrom (e);
    EXPECT_EQ (s.bandData[0], 1.0f);
    EXPECT_EQ (s.segments[0].a, 1.0f);
}

TEST (EditShape, GeneratorAroundAnEditedShape)
{
    ShapeGenerator original;
    original.params->SG_GRID_X = 7;
    original.shapes.push_back (ShapeGenerator::makeDefaultShape());
    const auto e = makeEdit ({{0, 0.2f}, {0.5f, 0.9f}, {1, 0.1f}});
    // The two-argument constructor keeps the original's parameters (grid 7) and replaces its
    // shapes with one built from e; e's three break points give two segments.
    const ShapeGenerator g (original, e);
    EXPECT_EQ (g.params->SG_GRID_X, 7);
    ASSERT_EQ (g.shapeCount(), 1);
    EXPECT_EQ (g.shapes[0]->segmentCount(), 2);
    EXPECT_FLOAT_EQ (g.shapes[0]->segments[1].y0, 0.9f);
}

//==================================================================================================
// Structural operations

TEST (EditShapeStructure, SegmentIndexAtSplitsOnTheCurve)
{
    auto two = makeEdit ({{0, 0}, {0.5f, 1}, {1, 0}});
    // Asking at an existing break point returns that segment's index and adds no segment.
    EXPECT_EQ (two.segmentIndexAt (0.5f, testBank()), 1);
    EXPECT_EQ (two.segmentCount(), 2);

    auto one = makeEdit ({{0, 0.2f}, {1, 0.8f}});
    one.segment (0).a = 0.2f;
    one.segment (0).b = 0.8f;
    // The value is read before the split, so the new break point can be compared with what the
    // bank gave for the unsplit curve.
    const float before = one.valueAt (0.5f, testBank());
    EXPECT_EQ (one.segmentIndexAt (0.5f, testBank()), 1);
    ASSERT_EQ (one.segmentCount(), 2);
    EXPECT_EQ (one.segment (1).x0, 0.5f);
    EXPECT_EQ (one.segment (0).x1, 0.5f);
    // The new point is the bank's value of the old curve, read the same way.
    EXPECT_FLOAT_EQ (one.segment (1).y0, before);
    // The point added by segmentIndexAt carries a start mark of 1; the split in the next test,
    // with false as its last argument, leaves the mark at 0.
    EXPECT_EQ (one.segment (1).startMark, 1.0f);
}

TEST (EditShapeStructure, SplittingAStraightSegmentKeepsBothHalvesStraight)
{
    auto e = makeEdit ({{0, 0.1f}, {1, 0.9f}});
    // Splits at x 0.3 with y 0.34; both halves of the straight segment keep a = b = 0.5.
    e.splitSegment (0, 0.3f, 0.34f, false);
    ASSERT_EQ (e.segmentCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (e.segment (i).a, 0.5f);
        EXPECT_EQ (e.segment (i).b, 0.5f);
    }
    EXPECT_EQ (e.segment (1).startMark, 0.0f);
}

TEST (EditShapeStructure, RemovePointRefusesTheEnds)
{
    auto e = makeEdit ({{0, 0}, {0.5f, 1}, {1, 0}});
    // Indices 0 and 2 are the first and last points of this two-segment chain and are refused;
    // removing the inner point 1 joins the two segments into one that ends at (1, 0).
    EXPECT_FALSE (e.removePoint (0));
    EXPECT_FALSE (e.removePoint (2));
    EXPECT_EQ (e.segmentCount(), 2);
    e.segment (1).startSelected = true;
    EXPECT_TRUE (e.removePoint (1));
    ASSERT_EQ (e.segmentCount(), 1);
    EXPECT_EQ (e.segment (0).x1, 1.0f);
    EXPECT_EQ (e.segment (0).y1, 0.0f);
}

struct TidyCase
{
    // Both flags are passed straight to tidy, and expected is the segment count afterwards.
    bool mergeStraight, dropVerticals;
    int expected;
};

class EditShapeTidy : public testing::TestWithParam<TidyCase>
{
};

TEST_P (EditShapeTidy, RemovesWhatTheFlagsAskFor)
{
    // A jump at 0.5, two straight pieces of one slope and a near-duplicate start at 0.8.
    auto e = makeEdit ({{0, 0},
                        {0.25f, 0.25f},
                        {0.5f, 0.5f},
                        {0.5f, 0.9f},
                        {0.8f, 0.6f},
                        {0.8005f, 0.6f},
                        {1, 0.2f}});
    const auto c = GetParam();
    e.tidy (c.mergeStraight, c.dropVerticals);
    EXPECT_EQ (e.segmentCount(), c.expected);
    EXPECT_EQ (e.segment (0).x0, 0.0f);
    EXPECT_EQ (e.segments.back().x1, 1.0f);
}

INSTANTIATE_TEST_SUITE_P (Flags, EditShapeTidy,
                          testing::Values (TidyCase{false, false, 5}, TidyCase{false, true, 4},
                                           TidyCase{true, false, 4}, TidyCase{true, true, 3}));

TEST (EditShapeStructure, SimplifyOfAStraightLine)
{
    EditShape e;
    // 64 pieces of the one line y = 0.1 + 0.5x, each exactly 1/64 wide.
    for (int i = 0; i < 64; ++i)
    {
        const float x0 = static_cast<float> (i) / 64.0f;
        const float x1 = static_cast<float> (i + 1) / 64.0f;
        e.appendSegment (EditSegment (x0, 0.1f + 0.5f * x0, 0.5f, 0.5f, x1, 0.1f + 0.5f * x1));
    }
    // With tolerance 0.02 the test expects two segments split at 63/64 rather than one: the last
    // 1/64 stays a separate segment.
    e.simplify (0.02f);
    ASSERT_EQ (e.segmentCount(), 2);
    EXPECT_EQ (e.segment (0).x0, 0.0f);
    EXPECT_FLOAT_EQ (e.segment (0).x1, 63.0f / 64.0f);
    EXPECT_FLOAT_EQ (e.segment (1).x0, 63.0f / 64.0f);
    EXPECT_EQ (e.segment (1).x1, 1.0f);
}

struct RescaleCase
{
    float low, high; // the shape's range
    float expectedLow, expectedHigh;
};

class EditShapeRescale : public testing::TestWithParam<RescaleCase>
{
};

TEST_P (EditShapeRescale, MapsThePresentRangeOnto)
{
    const auto c = GetParam();
    auto e = makeEdit ({{0, c.low}, {0.5f, c.high}, {1, 0.5f * (c.low + c.high)}});
    e.rescaleY (0.2f, 0.6f);
    float lo = 0, hi = 0;
    e.yRange (lo, hi);
    EXPECT_NEAR (lo, c.expectedLow, tight);
    EXPECT_NEAR (hi, c.expectedHigh, tight);
}

INSTANTIATE_TEST_SUITE_P (Ranges, EditShapeRescale,
                          testing::Values (RescaleCase{0.0f, 1.0f, 0.0f, 1.0f},
                                           RescaleCase{0.25f, 0.75f, 0.2f, 0.6f},
                                           RescaleCase{0.5f, 0.5f, 0.5f, 0.5f}));

TEST (EditShapeStructure, PasteBackwardsReversesTheSource)
{
    auto e = makeEdit ({{0, 0.5f}, {1, 0.5f}});
    const auto rise = makeEdit ({{0, 0}, {1, 1}});
    // Segments straddling the range are dropped: break the target at its ends first.
    e.segmentIndexAt (0.2f, testBank());
    e.segmentIndexAt (0.6f, testBank());
    // The bounds are given as 0.6 then 0.2 with the flag set, so the rising source goes in
    // backwards: near 1 just after 0.2, 0.5 halfway at 0.4, near 0 just before 0.6, while 0.8
    // keeps the flat 0.5 exactly.
    e.pasteScaled (rise, 0.6f, 0.2f, true);
    e.normalise (true);
    EXPECT_NEAR (e.valueAt (0.2f + 1e-4f, testBank()), 1.0f, 1e-3f);
    EXPECT_NEAR (e.valueAt (0.4f, testBank()), 0.5f, 1e-3f);
    EXPECT_NEAR (e.valueAt (0.6f - 1e-4f, testBank()), 0.0f, 1e-3f);
    EXPECT_NEAR (e.valueAt (0.8f, testBank()), 0.5f, 1e-6f);
}

TEST (EditShapeStructure, RemoveZeroWidthEndsWhenTheFirstSegmentQualifies)
{
    EditShape e;
    // The chain starts with a zero-width segment at x 0; the third segment is also zero width, at
    // 0.5.
    e.appendSegment (EditSegment (0, 0, 0.5f, 0.5f, 0, 0));
    e.appendSegment (EditSegment (0, 0, 0.5f, 0.5f, 0.5f, 0.6f));
    e.appendSegment (EditSegment (0.5f, 0, 0.5f, 0.5f, 0.5f, 0));
    e.appendSegment (EditSegment (0.5f, 0, 0.5f, 0.5f, 1, 0.2f));
    e.removeZeroWidth();
    // Three of the four segments remain and the first still ends at 0, so the zero-width segment
    // at 0.5 is the one removed.
    EXPECT_EQ (e.segmentCount(), 3);
    EXPECT_EQ (e.segment (0).x1, 0.0f);
}

TEST (EditShapeStructure, FillZeroRunsTakesTheSourceBack)
{
    // Flat at 0.7 up to 0.25, a run of 0 from 0.25 to 0.75, then flat at 0.3.
    auto e =
        makeEdit ({{0, 0.7f}, {0.25f, 0.7f}, {0.25f, 0}, {0.75f, 0}, {0.75f, 0.3f}, {1, 0.3f}});
    const auto old = makeEdit ({{0, 0.4f}, {0.5f, 0.9f}, {1, 0.4f}});
    // The old shape has no break inside the run: its part is cut out at the run's ends.
    e.fillZeroRunsFrom (old, testBank());
    e.normalise (true);
    // Outside the zero run the values stay exact; inside it the old shape's values come back,
    // including its peak of 0.9 at 0.5.
    EXPECT_NEAR (e.valueAt (0.1f, testBank()), 0.7f, tight);
    EXPECT_NEAR (e.valueAt (0.9f, testBank()), 0.3f, tight);
    EXPECT_NEAR (e.valueAt (0.5f, testBank()), 0.9f, 1e-3f);
    EXPECT_NEAR (e.valueAt (0.3f, testBank()), old.valueAt (0.3f, testBank()), 1e-3f);
}

//==================================================================================================
// Interactive operations

TEST (EditShapeEditing, DoublePeriodRefusesLongShapes)
{
    // A zigzag of count equal-width straight segments alternating between 0.2 and 0.8.
    const auto build = [] (int count)
    {
        EditShape e;
        for (int i = 0; i < count; ++i)
        {
            const float x0 = static_cast<float> (i) / static_cast<float> (count);
            const float x1 = static_cast<float> (i + 1) / static_cast<float> (count);
            e.appendSegment (
                EditSegment (x0, (i % 2) ? 0.8f : 0.2f, 0.5f, 0.5f, x1, (i % 2) ? 0.2f : 0.8f));
        }
        return e;
    };
    auto tooLong = build (129);
    // 129 segments are refused and left untouched; 128 is accepted, and doubling gives 256
    // segments.
    EXPECT_FALSE (tooLong.doublePeriod (testBank()));
    EXPECT_EQ (tooLong.segmentCount(), 129);

    auto e = build (128);
    EXPECT_TRUE (e.doublePeriod (testBank()));
    EXPECT_EQ (e.segmentCount(), 256);
    // Each copy is squeezed into half the width: x in the second half repeats the first.
    auto reference = build (128);
    for (float x : {0.1f, 0.3f, 0.77f})
        EXPECT_NEAR (e.valueAt (0.5f * x, testBank()), reference.valueAt (x, testBank()), 1e-3f);
}

TEST (EditShapeEditing, GrabbingTheFirstPointNeverMovesItInX)
{
    auto e = makeEdit ({{0, 0.2f}, {0.5f, 0.9f}, {1, 0.1f}});
    // The start of segment 0 is the chain's first point; its box is expected to pin x at 0.
    e.grabSegmentStart (0, 100, 100);
    EXPECT_EQ (e.segment (0).startBox.xmin, 0.0f);
    EXPECT_EQ (e.segment (0).startBox.xmax, 0.0f);
    EXPECT_TRUE (e.hasSelection());
    // Dragging 30 pixels right and 20 up in a 100 by 100 view leaves x at 0 and moves y from 0.2
    // to 0.2 + 20/100 = 0.4.
    e.dragGrabbedPoints (30, -20, 0, 0, true, 0, 1, 0, 0);
    EXPECT_EQ (e.segment (0).x0, 0.0f);
    EXPECT_NEAR (e.segment (0).y0, 0.4f, tight);
    EXPECT_NEAR (e.grabbedValue (false), 0.4f, tight);
}

TEST (EditShapeEditing, DirectDragSnapsToTheGrid)
{
    auto e = makeEdit ({{0, 0.2f}, {0.25f, 0.5f}, {0.4f, 0.9f}, {0.6f, 0.3f}, {1, 0.1f}});
    e.grabSegmentStart (2, 100, 100); // box [0.25, 0.6]
    for (int move : {-30, -12, -5, 3, 9, 30})
    {
        // With a grid of 4 and the box [0.25, 0.6], the only grid lines inside the box are 0.25
        // and 0.5, so every move must land on one of them.
        e.dragGrabbedPoints (move, 0, 4, 0, true, 0, 1, 0, 0);
        const float x = e.segment (2).x0;
        EXPECT_TRUE (x == 0.25f || x == 0.5f) << move;
        EXPECT_EQ (e.segment (1).x1, x); // the previous segment's end follows
    }
}

TEST (EditShapeEditing, StretchDragMovesOnlyTheSelectedPoints)
{
    auto e = makeEdit ({{0, 0.3f}, {0.25f, 0.6f}, {0.5f, 0.2f}, {0.75f, 0.8f}, {1, 0.4f}});
    for (int i = 1; i <= 3; ++i)
        e.segment (i).startSelected = true;
    e.grabSegmentStart (2, 100, 100);
    // Only points 1 to 3 are selected. Moving the grabbed point from 0.5 to 0.6 (10 of 100 pixels)
    // gives 0.25 x 0.6/0.5 = 0.3 on the left and 1 - 0.25 x 0.4/0.5 = 0.8 on the right, while y
    // stays 0.6.
    e.dragGrabbedPoints (10, 0, 0, 0, false, 0, 1, 0, 0);
    EXPECT_EQ (e.segment (0).x0, 0.0f);
    EXPECT_NEAR (e.segment (1).x0, 0.3f, tight);
    EXPECT_NEAR (e.segment (2).x0, 0.6f, tight);
    EXPECT_NEAR (e.segment (3).x0, 0.8f, tight);
    EXPECT_EQ (e.segment (3).x1, 1.0f);
    EXPECT_NEAR (e.segment (1).y0, 0.6f, tight);
}

struct HitCase
{
    float distance;
    bool selected;
    int expected;
};

class EditShapeHitPoints : public testing::TestWithParam<HitCase>
{
};

// Distances are along x in a view of scale 1. An unselected point is hit at 0.025 but not at 0.03,
// and a selected one at 0.03 but not at 0.04; a hit returns 2 and sets index to 1.
TEST_P (EditShapeHitPoints, SelectedPointsAreEasierToHit)
{
    const auto c = GetParam();
    auto e = makeEdit ({{0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}});
    e.segment (1).startSelected = c.selected;
    float x = 0, y = 0;
    int index = -1;
    // Screen y points down: the point (0.5, 0.5) sits at screen y 0.5.
    EXPECT_EQ (e.hitTestPoints (0.5f + c.distance, 0.5f, 1.0f, x, y, index, false), c.expected);
    if (c.expected != 0)
        EXPECT_EQ (index, 1);
}

INSTANTIATE_TEST_SUITE_P (Tolerances, EditShapeHitPoints,
                          testing::Values (HitCase{0.03f, true, 2}, HitCase{0.03f, false, 0},
                                           HitCase{0.025f, false, 2}, HitCase{0.04f, true, 0}));

TEST (EditShapeEditing, AHandleNearItsPointNeedsAnExactHit)
{
    EditShape e;
    e.appendSegment (EditSegment (0, 0, 0.01f, 0.01f, 1, 1)); // handle at (0.01, 0.01)
    float x = 0, y = 0;
    int index = -1;
    // At (0.016, 0.016) the handle is 0.0085 away and the point at the origin about 0.023, yet the
    // point is hit (2); at (0.011, 0.011), 0.0014 from the handle, the handle is hit (3).
    EXPECT_EQ (e.hitTestPoints (0.016f, 1.0f - 0.016f, 1.0f, x, y, index, false), 2);
    EXPECT_EQ (e.hitTestPoints (0.011f, 1.0f - 0.011f, 1.0f, x, y, index, false), 3);

    EditShape far;
    far.appendSegment (EditSegment (0, 0, 0.3f, 0.7f, 1, 1)); // handle at (0.3, 0.7)
    // Away from the ends the handle is hit from 0.02 off; the same query with true as the last
    // argument expects no hit.
    EXPECT_EQ (far.hitTestPoints (0.32f, 0.3f, 1.0f, x, y, index, false), 3);
    EXPECT_EQ (far.hitTestPoints (0.32f, 0.3f, 1.0f, x, y, index, true), 0);
}

TEST (EditShapeEditing, HitTestOfTheCurve)
{
    const auto e = makeEdit ({{0, 0}, {1, 1}});
    float x = 0, y = 0;
    int index = -1;
    // Just above the diagonal, away from the handle at its middle: the foot of the
    // perpendicular is 0.0035 away.
    EXPECT_EQ (e.hitTest (0.3f, 0.695f, 100, 100, x, y, index, testBank(), false), 1);
    EXPECT_EQ (index, 0);
    // The reported x is the foot of the perpendicular on the diagonal, within 1e-4.
    EXPECT_NEAR (x, 0.3025f, 1e-4f);
    EXPECT_EQ (e.hitTest (0.5f, 0.2f, 100, 100, x, y, index, testBank(), false), 0);
    // The same near-curve query with true as the last argument expects no hit.
    EXPECT_EQ (e.hitTest (0.3f, 0.695f, 100, 100, x, y, index, testBank(), true), 0);
}

TEST (EditShapeEditing, ReverseTwiceGivesTheShapeBack)
{
    auto e = makeEdit ({{0, 0.2f}, {0.3f, 0.9f}, {0.7f, 0.4f}, {1, 0.6f}});
    e.segment (1).a = 0.2f;
    e.segment (1).b = 0.7f;
    // The copy is taken before reversing, so every break point and every a and b can be compared
    // after two reversals.
    const EditShape original (e);
    e.reverse();
    // After one reversal the chain starts at the old last value, 0.6.
    EXPECT_NEAR (e.segment (0).y0, 0.6f, tight);
    e.reverse();
    ASSERT_EQ (e.segmentCount(), original.segmentCount());
    for (int i = 0; i < e.segmentCount(); ++i)
    {
        EXPECT_NEAR (e.segment (i).x0, original.segment (i).x0, tight);
        EXPECT_NEAR (e.segment (i).y1, original.segment (i).y1, tight);
        EXPECT_NEAR (e.segment (i).a, original.segment (i).a, tight);
        EXPECT_NEAR (e.segment (i).b, original.segment (i).b, tight);
    }
}

TEST (EditShapeEditing, LinkEnds)
{
    auto e = makeEdit ({{0, 0.2f}, {1, 0.7f}});
    // With true, LI is expected to stay false and y0 unchanged; with false, LI is set and the
    // first value becomes the last one, 0.7; a second call with false clears LI again.
    e.toggleLinkEnds (true);
    EXPECT_FALSE (e.LI);
    EXPECT_EQ (e.segment (0).y0, 0.2f);
    e.toggleLinkEnds (false);
    EXPECT_TRUE (e.LI);
    EXPECT_EQ (e.segment (0).y0, 0.7f);
    e.toggleLinkEnds (false);
    EXPECT_FALSE (e.LI);
}

TEST (EditShapeEditing, SelectionQueries)
{
    auto e = makeEdit ({{0, 0.2f}, {0.25f, 0.8f}, {0.5f, 0.4f}, {0.75f, 0.6f}, {1, 0.1f}});
    // Screen rectangle around the points at 0.25 and 0.5 (screen y 0.2 and 0.6).
    EXPECT_EQ (e.selectInRect ({0.2f, 0.1f, 0.35f, 0.6f}, false, false, false), 2);
    // 2 marks a selected point; an unselected point and an index past the end both give 0.
    EXPECT_EQ (e.selectionKindAt (1), 2);
    EXPECT_EQ (e.selectionKindAt (3), 0);
    EXPECT_EQ (e.selectionKindAt (9), 0);
    float lo = 0, hi = 0;
    e.selectedXRange (lo, hi);
    EXPECT_EQ (lo, 0.25f);
    EXPECT_EQ (hi, 0.5f);
    bool all = true, none = true;
    EXPECT_EQ (e.selectionStats (lo, hi, all, none), 2);
    EXPECT_FALSE (all);
    EXPECT_FALSE (none);
    // With the third value changed to 0, the same call is expected to select nothing.
    EXPECT_EQ (e.selectInRect ({0.2f, 0.1f, 0.0f, 0.6f}, false, false, false), 0);

    e.selectInRect ({0.2f, 0.1f, 0.35f, 0.6f}, false, false, false);
    // Deleting the points at 0.25 and 0.5 leaves two segments, the second starting at 0.75.
    e.deleteSelectedPoints();
    EXPECT_EQ (e.segmentCount(), 2);
    EXPECT_EQ (e.segment (1).x0, 0.75f);
}

TEST (EditShapeEditing, HandleDragSnapsTheControlPointToTheGrid)
{
    auto e = makeEdit ({{0, 0}, {1, 1}});
    e.grabCurvature (0, 100, 100);
    ASSERT_TRUE (e.segment (0).handleGrabbed);
    // 100 pixels across the whole segment: 12 pixels right moves a by 0.12, 30 pixels up b by
    // 0.3 (screen y points down).
    e.dragGrabbedPoints (12, -30, 0, 0, true, 0, 1, 0, 0);
    EXPECT_NEAR (e.segment (0).a, 0.62f, tight);
    EXPECT_NEAR (e.segment (0).b, 0.8f, tight);
    // With true, grabbedValue is expected to report the dragged a.
    EXPECT_NEAR (e.grabbedValue (true), 0.62f, tight);
    // On a grid of 4 the control point lands on (0.5, 0.75).
    e.dragGrabbedPoints (12, -30, 4, 4, true, 0, 1, 0, 0);
    EXPECT_NEAR (e.segment (0).a, 0.5f, tight);
    EXPECT_NEAR (e.segment (0).b, 0.75f, tight);

    // Neither a segment without height nor one out of range has a handle to grab.
    auto flat = makeEdit ({{0, 0.5f}, {1, 0.5f}});
    // A flat segment has no height, and index 3 is past the end of this one-segment chain.
    flat.grabCurvature (0, 100, 100);
    flat.grabCurvature (3, 100, 100);
    EXPECT_FALSE (flat.hasSelection());
}

TEST (EditShapeEditing, LinkedEndsMoveTogether)
{
    auto e = makeEdit ({{0, 0.2f}, {0.5f, 0.9f}, {1, 0.2f}});
    e.LI = true;
    // With LI set, dragging the last point 30 pixels up also moves the first point, so both become
    // 0.2 + 30/100 = 0.5.
    e.grabSegmentEnd (1, 100, 100);
    EXPECT_TRUE (e.grabAtEnd);
    e.dragGrabbedPoints (40, -30, 0, 0, true, 0, 1, 0, 0);
    EXPECT_EQ (e.segment (1).x1, 1.0f); // the last point never moves in x
    EXPECT_NEAR (e.segment (1).y1, 0.5f, tight);
    EXPECT_NEAR (e.segment (0).y0, 0.5f, tight);
    EXPECT_EQ (e.segment (0).x0, 0.0f);

    // Grabbing the end of an inner segment grabs the next segment's start.
    e.grabSegmentEnd (0, 100, 100);
    EXPECT_EQ (e.grabIndex, 1);
    EXPECT_FALSE (e.grabAtEnd);
}

TEST (EditShapeEditing, MarkRange)
{
    auto e = makeEdit ({{0, 0.2f}, {0.25f, 0.9f}, {0.5f, 0.2f}, {1, 0.5f}});
    // The points at 0.25 and 0.5 lie inside 0.2..0.5 and are marked with 0.7: 0.25 as segment 0's
    // end and segment 1's start, 0.5 as segment 2's start; the points at 0 and 1 stay unmarked.
    e.markRange (0.2f, 0.5f, 0.7f);
    EXPECT_EQ (e.segment (0).startMark, 0.0f);
    EXPECT_EQ (e.segment (0).endMark, 0.7f);
    EXPECT_EQ (e.segment (1).startMark, 0.7f);
    EXPECT_EQ (e.segment (2).startMark, 0.7f);
    EXPECT_EQ (e.segment (2).endMark, 0.0f);
}

TEST (EditShapeEditing, RangeEdits)
{
    auto e = makeEdit ({{0, 0.2f}, {1, 0.6f}});
    // The range 0.25..0.5 becomes 0.9, while outside it the line keeps its value: 0.2 + 0.4 x 0.75
    // = 0.5 at 0.75.
    e.flattenRange (0.25f, 0.5f, 0.9f, testBank());
    EXPECT_NEAR (e.valueAt (0.4f, testBank()), 0.9f, tight);
    EXPECT_NEAR (e.valueAt (0.75f, testBank()), 0.5f, 1e-3f);

    auto t = makeEdit ({{0, 0.5f}, {1, 0.5f}});
    // On a flat chain, tiltTo is expected to put the ends exactly at 0.2 and 0.8.
    t.tiltTo (0.2f, 0.8f);
    EXPECT_NEAR (t.segment (0).y0, 0.2f, tight);
    EXPECT_NEAR (t.segment (0).y1, 0.8f, tight);

    auto s = makeEdit ({{0, 0.2f}, {0.5f, 0.9f}, {1, 0.1f}});
    // The value after the range is the original at 0.75, halfway from 0.9 down to 0.1: 0.5. So the
    // test expects 0.4 at 0.25 and (0.4 + 0.5) / 2 at 0.5.
    s.straightenRange (0.25f, 0.75f, 0.3f, 0.4f, testBank());
    // Pivot on the left half: the piece runs from the level to the value after the range.
    EXPECT_NEAR (s.valueAt (0.25f, testBank()), 0.4f, 1e-3f);
    EXPECT_NEAR (s.valueAt (0.5f, testBank()), 0.5f * (0.4f + 0.5f), 1e-3f);
}

TEST (EditShapeEditing, RotateCyclicMovesTheFirstSegmentToTheEnd)
{
    auto e = makeEdit ({{0, 0.2f}, {0.25f, 0.8f}, {0.5f, 0.4f}, {1, 0.2f}});
    // Segment 0 (0.2 to 0.8 over width 0.25) moves to the end, so the chain starts at 0.8, the old
    // first value 0.2 now sits at 0.75, and the last value becomes 0.8.
    e.rotateCyclic (false);
    EXPECT_NEAR (e.valueAt (0.0f, testBank()), 0.8f, tight);
    EXPECT_NEAR (e.valueAt (0.75f, testBank()), 0.2f, tight);
    EXPECT_NEAR (e.valueAt (1.0f, testBank()), 0.8f, tight);
    // Rotating with true moves the segment back, so 0.25 and 0.5 read 0.8 and 0.4 again.
    e.rotateCyclic (true);
    EXPECT_NEAR (e.valueAt (0.25f, testBank()), 0.8f, 1e-5f);
    EXPECT_NEAR (e.valueAt (0.5f, testBank()), 0.4f, 1e-5f);
}

//==================================================================================================
// The pencil brush

TEST (ShapeEditState, EnvelopeShape)
{
    ShapeEditState state;
    // In the default state the envelope has three segments: a zero-width one at 0, a middle one
    // from 0 to 1, and a zero-width one at 1.
    auto s = makeEnvelopeShape (state, nullptr);
    ASSERT_EQ (s->segmentCount(), 3);
    EXPECT_EQ (s->segments[0].x0, 0.0f);
    EXPECT_EQ (s->segments[0].x1, 0.0f);
    EXPECT_EQ (s->segments[1].x1, 1.0f);
    EXPECT_EQ (s->segments[2].x0, 1.0f);

    // Widths of 0.6 and 0.6 add up to more than 1, and the test expects the pieces to meet at 0.5;
    // with fallA at 1.7, segment 1's a comes out as 1.
    state.riseWidth = 0.6f;
    state.fallWidth = 0.6f;
    state.fallA = 1.7f;
    auto* kept = s.get();
    // Passing the old shape in is expected to reuse the same object rather than allocate a new
    // one.
    s = makeEnvelopeShape (state, std::move (s));
    EXPECT_EQ (s.get(), kept);
    EXPECT_FLOAT_EQ (s->segments[0].x1, 0.5f);
    EXPECT_FLOAT_EQ (s->segments[1].x0, 0.5f);
    EXPECT_FLOAT_EQ (s->segments[1].x1, 1.0f);
    EXPECT_EQ (s->segments[1].a, 1.0f);

    state.reloadShape();
    EXPECT_EQ (state.brush.segmentCount(), 3);
}

TEST (ShapeEditState, PaintGridStepUsesAtMost64Steps)
{
    ShapeEditState state;
    state.riseWidth = 0.25f;
    state.fallWidth = 0.5f;
    state.reloadShape();
    auto target = makeEdit ({{0, 0.1f}, {1, 0.1f}});
    // On a target flat at 0.1, step 0 is expected to read 0.9 at a quarter of a 1/64 step and 0 at
    // 0.8 of it, while x 0.5 keeps 0.1.
    state.paintGridStep (0, 0.9f, -1, -1, -1, -1, testBank(), 1, 0, target, 100);
    const float step = 1.0f / 64.0f;
    EXPECT_NEAR (target.valueAt (0.25f * step, testBank()), 0.9f, 1e-3f);
    EXPECT_NEAR (target.valueAt (0.8f * step, testBank()), 0.0f, 1e-3f);
    EXPECT_NEAR (target.valueAt (0.5f, testBank()), 0.1f, tight);
    // A break point is expected to start exactly at the step's end, 1/64.
    EXPECT_NE (target.findSegment (step), -1);
    EXPECT_EQ (target.segment (target.findSegment (step)).x0, step);

    // No brush width: the step is flattened.
    state.riseWidth = state.fallWidth = 0.0f;
    state.reloadShape();
    // With 4 as the last argument and both widths 0, step 3 is expected to cover x 0.85 and read
    // the painted level 0.6.
    state.paintGridStep (3, 0.6f, -1, -1, -1, -1, testBank(), 1, 0, target, 4);
    EXPECT_NEAR (target.valueAt (0.85f, testBank()), 0.6f, tight);
}

} // namespace
} // namespace edit_shape_test
