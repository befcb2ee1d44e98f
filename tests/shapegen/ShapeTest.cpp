/*
 * Tests Shape: evaluating a chain of segments, finding the segment under an x, copying, listing
 * break points, morphing two segments, placing a control point in a segment's box, resampling onto
 * a grid, and building shapes from a 64-entry table. Shapes come from makeShape, which joins the
 * given points with straight segments whose controls are 0.5, and every evaluation uses the shared
 * testBank. The exact float comparisons rely on values that pass through unchanged.
 */
#include "ShapeTestHelpers.h"

#include "shapegen/Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace shape_test
{
// An empty shape evaluates to 0.5 for any x, even outside 0..1 or NaN. It has no segment index
// (-1) and no break points, and valueAndIndexAt leaves the index argument untouched, so 7 stays 7.
TEST (Shape, EmptyShapeEvaluatesToOneHalf)
{
    Shape shape;
    for (float x : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ (shape.valueAt (x, testBank()), 0.5f);
    EXPECT_EQ (shape.segmentIndexAt (0.5f), -1);
    EXPECT_TRUE (shape.breakPoints().empty());

    int index = 7;
    shape.valueAndIndexAt (0.5f, index, testBank());
    EXPECT_EQ (index, 7);
}

// At x = 0 and x = 1 the outermost y values win over zero-width jumps at the same x: 0.1 on the
// left with index 0, and 0.6 on the right with index 2, the final jump.
TEST (Shape, EndsReadTheOuterValuesEvenAtJumps)
{
    // Zero-width jumps at both ends.
    auto shape = makeShape ({{0.0f, 0.1f}, {0.0f, 0.9f}, {1.0f, 0.3f}, {1.0f, 0.6f}});
    int index = -1;
    EXPECT_EQ (shape->valueAndIndexAt (0.0f, index, testBank()), 0.1f);
    EXPECT_EQ (index, 0);
    EXPECT_EQ (shape->valueAndIndexAt (1.0f, index, testBank()), 0.6f);
    EXPECT_EQ (index, 2);
    // Inside the sloped middle segment the straight line gives the midpoint of 0.9 and 0.3, which
    // is 0.6.
    EXPECT_NEAR (shape->valueAndIndexAt (0.5f, index, testBank()), 0.6f, 1e-6f);
    EXPECT_EQ (index, 1);
}

// segmentIndexAt also snaps the chain's ends to 0 and 1. The first segment, starting at 0.02, is
// extended to 0, and the last, ending at 0.9, to 1, so x = 0.01 and x = 0.95 still find a segment.
TEST (Shape, SegmentSearchRepairsTheEnds)
{
    auto shape = makeShape ({{0.02f, 0.0f}, {0.5f, 1.0f}, {0.9f, 0.0f}});
    EXPECT_EQ (shape->segmentIndexAt (0.01f), 0);
    EXPECT_EQ (shape->segments.front().x0, 0.0f);
    EXPECT_EQ (shape->segmentIndexAt (0.95f), 1);
    EXPECT_EQ (shape->segments.back().x1, 1.0f);
    // Where two segments meet at 0.5, the later one (index 1) is returned.
    EXPECT_EQ (shape->segmentIndexAt (0.5f), 1);
}

// The copy constructor copies bandData, but assign keeps the target's own bandData. Both copy the
// segments, ST, SP and LI.
TEST (Shape, CopyKeepsBandDataAndAssignDoesNot)
{
    auto source = makeShape ({{0.0f, 0.2f}, {0.4f, 0.8f}, {1.0f, 0.1f}});
    source->bandData = {1.5f, 2.5f, 3.5f};
    source->ST = 0.25f;
    source->SP = 2.0f;
    source->LI = true;

    const Shape copy (*source);
    EXPECT_EQ (copy.bandData, source->bandData);
    EXPECT_EQ (copy.segmentCount(), 2);

    Shape target;
    target.bandData = {7.0f, 8.0f, 9.0f};
    target.assign (*source);
    EXPECT_EQ (target.bandData, (std::array<float, 3>{7.0f, 8.0f, 9.0f}));
    EXPECT_EQ (target.segmentCount(), 2);
    EXPECT_EQ (target.ST, 0.25f);
    EXPECT_EQ (target.SP, 2.0f);
    EXPECT_TRUE (target.LI);

    // Changing the source afterwards shows that both copies hold their own segments.
    source->segments[0].y0 = 0.99f; // deep: the copies do not follow
    EXPECT_EQ (copy.segments[0].y0, 0.2f);
    EXPECT_EQ (target.segments[0].y0, 0.2f);
}

// breakPoints lists each segment's start and then the last segment's end, so n segments give n + 1
// points.
TEST (Shape, BreakPointsAreStartsThenTheLastEnd)
{
    auto shape = makeShape ({{0.0f, 0.2f}, {0.4f, 0.8f}, {1.0f, 0.1f}});
    const auto points = shape->breakPoints();
    ASSERT_EQ (points.size(), 3u);
    EXPECT_EQ (points[1].x, 0.4f);
    EXPECT_EQ (points[1].y, 0.8f);
    EXPECT_EQ (points[2].x, 1.0f);
    EXPECT_EQ (points[2].y, 0.1f);
}

// morph blends fields linearly: t = 0 returns A's values, and t = 0.5 gives midpoints, such as x0
// (0 + 0.2) / 2 = 0.1 and y1 (0.9 + 0.2) / 2 = 0.55.
TEST (ShapeSegment, MorphEndsAreTheInputs)
{
    const ShapeSegment A{0.0f, 0.1f, 0.2f, 0.7f, 0.5f, 0.9f};
    const ShapeSegment B{0.2f, 0.6f, 0.8f, 0.3f, 1.0f, 0.2f};

    const auto atA = ShapeSegment::morph (A, B, 0.0f);
    EXPECT_NEAR (atA.a, A.a, 1e-6f);
    EXPECT_NEAR (atA.b, A.b, 1e-6f);
    EXPECT_EQ (atA.x1, A.x1);

    const auto half = ShapeSegment::morph (A, B, 0.5f);
    EXPECT_NEAR (half.x0, 0.1f, 1e-6f);
    EXPECT_NEAR (half.y1, 0.55f, 1e-6f);
}

// One box case: the segment ends (x0, y0) to (x1, y1), a point (px, py), and the expected a and b.
struct ControlCase
{
    float x0, y0, x1, y1, px, py;
    float a, b;
};

const char* const controlCaseNames[] = {"rising", "falling", "clamped", "noWidth", "flat"};

class ControlFromPoint : public testing::TestWithParam<ControlCase>
{
};

// controlFromPoint gives the point's fractions across the box, measured from the start, clamped to
// 0..1. Rising: a = (0.3 - 0.2) / 0.4 = 0.25 and b = (0.5 - 0.1) / 0.8 = 0.5. Falling: b = (0.7 -
// 0.9) / (0.1 - 0.9) = 0.25. Clamped: px 0.9 gives 1 and py -1 gives 0. Zero-width and zero-height
// boxes give the listed values.
TEST_P (ControlFromPoint, ExpressesThePointInTheBox)
{
    const auto& c = GetParam();
    const auto r = controlFromPoint (c.x0, c.y0, c.x1, c.y1, c.px, c.py);
    EXPECT_NEAR (r.a, c.a, 1e-6f);
    EXPECT_NEAR (r.b, c.b, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P (
    Boxes, ControlFromPoint,
    testing::Values (ControlCase{0.2f, 0.1f, 0.6f, 0.9f, 0.3f, 0.5f, 0.25f, 0.5f},  // rising
                     ControlCase{0.2f, 0.9f, 0.6f, 0.1f, 0.3f, 0.7f, 0.25f, 0.25f}, // falling
                     ControlCase{0.2f, 0.1f, 0.6f, 0.9f, 0.9f, -1.0f, 1.0f, 0.0f},  // clamped
                     ControlCase{0.4f, 0.1f, 0.4f, 0.9f, 0.7f, 0.5f, 0.4f, 0.5f},   // no width
                     ControlCase{0.2f, 0.3f, 0.6f, 0.3f, 0.3f, 0.8f, 0.25f, 0.8f}), // flat
    [] (const auto& info) { return std::string (controlCaseNames[info.index]); });

TEST (ShapeResample, BreakPointsOffTheGridAreLost)
{
    auto shape = makeShape ({{0.0f, 0.0f}, {0.3f, 1.0f}, {1.0f, 0.0f}});
    shape->resample (4, testBank());
    ASSERT_EQ (shape->segmentCount(), 4);
    for (const auto& p : shape->breakPoints())
        EXPECT_NE (p.x, 0.3f);
    expectShapeInRange (*shape);
}

TEST (ShapeResample, BreakPointsOnTheGridKeepTheirValues)
{
    auto shape = makeShape ({{0.0f, 0.0f}, {0.5f, 0.83f}, {1.0f, 0.1f}});
    shape->resample (4, testBank());
    ASSERT_EQ (shape->segmentCount(), 4);
    EXPECT_EQ (shape->segments[2].x0, 0.5f);
    EXPECT_EQ (shape->segments[2].y0, 0.83f);
    EXPECT_EQ (shape->segments[3].x1, 1.0f);
    EXPECT_EQ (shape->segments[3].y1, 0.1f);
}

// A zero-width jump on a grid line comes out as a zero-width segment from 0.2 to 0.8 at x = 0.5.
TEST (ShapeResample, JumpsOnTheGridSurviveAsJumps)
{
    auto shape = makeShape ({{0.0f, 0.2f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {1.0f, 0.8f}});
    shape->resample (4, testBank());
    const auto& s = shape->segments;
    const bool hasJump = std::any_of (s.begin(), s.end(),
                                      [] (const ShapeSegment& seg) {
                                          return seg.x0 == 0.5f && seg.x1 == 0.5f &&
                                                 seg.y0 == 0.2f && seg.y1 == 0.8f;
                                      });
    EXPECT_TRUE (hasJump);
}

// A single segment ending past 1 is still rebuilt so that its last end is exactly 1 and in range.
TEST (ShapeResample, UnevenChainsStillPairUp)
{
    // The chain ends beyond 1; the rebuilt chain still closes at x = 1.
    auto shape = makeShape ({{0.0f, 0.0f}, {1.5f, 1.0f}});
    shape->resample (3, testBank());
    ASSERT_FALSE (shape->isEmpty());
    EXPECT_EQ (shape->segments.back().x1, 1.0f);
    expectShapeInRange (*shape);
}

// resampleShapeUniform turns the large 0.2 to 0.8 step into exactly one zero-width jump at 0.5, so
// the 4 grid segments plus the jump make 5.
TEST (ShapeResampleUniform, SteepStepsBecomeJumps)
{
    auto shape = makeShape ({{0.0f, 0.2f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {1.0f, 0.8f}});
    resampleShapeUniform (*shape, 4, testBank());

    int jumps = 0;
    for (const auto& seg : shape->segments)
        if (seg.x0 == seg.x1)
        {
            ++jumps;
            EXPECT_EQ (seg.x0, 0.5f);
            EXPECT_EQ (seg.y0, 0.2f);
            EXPECT_EQ (seg.y1, 0.8f);
        }
    EXPECT_EQ (jumps, 1);
    EXPECT_EQ (shape->segmentCount(), 5);
}

// A 0.003 step is smoothed instead: no jump and no extra segment, so there are 4 segments, each
// with x strictly increasing.
TEST (ShapeResampleUniform, SmallStepsAreSmoothed)
{
    auto shape = makeShape ({{0.0f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.503f}, {1.0f, 0.503f}});
    resampleShapeUniform (*shape, 4, testBank());
    EXPECT_EQ (shape->segmentCount(), 4);
    for (const auto& seg : shape->segments)
        EXPECT_LT (seg.x0, seg.x1);
}

namespace
{
// Only the x of each break point, so whole lists can be compared with vector equality.
std::vector<float> xs (const Shape& s)
{
    std::vector<float> r;
    for (const auto& p : s.breakPoints())
        r.push_back (p.x);
    return r;
}
} // namespace

// Table entry j sits at x = j × 0.015873017 (one 63rd). A flat table still keeps a break point at
// entry 33, giving two straight segments at y 0.7 from the value 0.1. The band data is stored as
// given.
TEST (BandShape, FlatTableGivesTwoSegmentsMeetingAtPoint33)
{
    float values[64];
    std::fill (std::begin (values), std::end (values), 0.1f);
    std::unique_ptr<Shape> shape;
    buildShapeFromTable64 (values, {0.5f, 0.25f, 0.75f}, shape, true);

    ASSERT_NE (shape, nullptr);
    ASSERT_EQ (shape->segmentCount(), 2);
    EXPECT_EQ (xs (*shape), (std::vector<float>{0.0f, 33 * 0.015873017f, 1.0f}));
    for (const auto& seg : shape->segments)
    {
        EXPECT_FLOAT_EQ (seg.y0, 0.7f);
        EXPECT_FLOAT_EQ (seg.y1, 0.7f);
        EXPECT_EQ (seg.a, 0.5f);
        EXPECT_EQ (seg.b, 0.5f);
    }
    EXPECT_EQ (shape->bandData, (std::array<float, 3>{0.5f, 0.25f, 0.75f}));
}

// A linear ramp has no turning point, so only the two ends and entry 33 remain.
TEST (BandShape, RisingTableKeepsTheSameThreePoints)
{
    float values[64];
    for (int j = 0; j < 64; ++j)
        values[j] = -0.25f + 0.5f * static_cast<float> (j) / 63.0f;
    std::unique_ptr<Shape> shape;
    buildShapeFromTable64 (values, {}, shape, true);
    ASSERT_NE (shape, nullptr);
    EXPECT_EQ (xs (*shape), (std::vector<float>{0.0f, 33 * 0.015873017f, 1.0f}));
}

// The peak at entry 20 survives as a break point, and its 0.3 becomes y 1. Entry 63 holds 0.3 -
// 0.06 × 43 = -2.28, which reads as 0.
TEST (BandShape, TurningPointsSurviveAndValuesClamp)
{
    // A peak of 0.3 at point 20 between slopes that do not saturate; -0.3 and below read as 0.
    float values[64];
    for (int j = 0; j < 64; ++j)
        values[j] = 0.3f - 0.06f * static_cast<float> (std::abs (j - 20));
    std::unique_ptr<Shape> shape;
    buildShapeFromTable64 (values, {}, shape, true);
    ASSERT_NE (shape, nullptr);
    expectShapeInRange (*shape);

    EXPECT_EQ (xs (*shape), (std::vector<float>{0.0f, 20 * 0.015873017f, 33 * 0.015873017f, 1.0f}));
    EXPECT_EQ (shape->segments[1].y0, 1.0f); // 0.3 maps to 1
    EXPECT_EQ (shape->segments.back().y1, 0.0f);
}

// With the last argument false and no shape yet, a flat one-segment shape at 0.5 is created. With
// true and a shape already present, the same object is kept, as the unchanged pointer shows.
TEST (BandShape, AnUntakenShapeIsNotReplaced)
{
    float values[64] = {};
    std::unique_ptr<Shape> shape;
    buildShapeFromTable64 (values, {}, shape, false);
    ASSERT_NE (shape, nullptr);
    ASSERT_EQ (shape->segmentCount(), 1);
    EXPECT_EQ (shape->segments[0].y0, 0.5f);
    EXPECT_EQ (shape->segments[0].y1, 0.5f);

    const Shape* first = shape.get();
    buildShapeFromTable64 (values, {}, shape, true);
    EXPECT_EQ (shape.get(), first);
}
} // namespace shape_test
