/*
 * Checks the shared curve table from testBank(): its fixed size, the fixed 0 and 1 at both ends of
 * every curve, that diagonal curves are straight and off-diagonal ones bend. It also checks how
 * segmentValue turns a point, a segment's ends and its a and b into a value. A parameterised suite
 * runs each SegmentCase through one segmentValue call and compares the result with a fixed number.
 * The remaining tests cover very narrow segments, a and b at or beyond the table's edges, NaN
 * inputs, and a copied bank that must evaluate bit for bit like the original.
 */
#include "ShapeTestHelpers.h"

#include "shapegen/CurveBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace curve_bank_test
{
TEST (CurveBank, HoldsElevenByElevenCurvesOf1001Points)
{
    const auto& bank = testBank();
    EXPECT_EQ (CurveBank::cellsPerAxis, 11);
    EXPECT_EQ (CurveBank::pointsPerCurve, 1001);

    for (int i = 0; i < 11; ++i)
        for (int j = 0; j < 11; ++j)
        {
            // Indices 0 and 1000 are the two ends of each curve; exact equality requires the table
            // to hold exactly 0 and 1 there, with no rounding.
            EXPECT_EQ (bank.curvePoint (i, j, 0), 0.0f);
            EXPECT_EQ (bank.curvePoint (i, j, 1000), 1.0f);
        }
}

TEST (CurveBank, DiagonalCurvesAreStraightToWithinOneStep)
{
    const auto& bank = testBank();
    // Every seventh index keeps the loop short; the 3e-4 tolerance is under a third of the 0.001
    // step between neighbouring indices.
    for (int i = 0; i < 11; ++i)
        for (int k = 0; k <= 1000; k += 7)
            EXPECT_NEAR (bank.curvePoint (i, i, k), k / 1000.0f, 3e-4f)
                << "curve " << i << " at " << k;
}

TEST (CurveBank, OffDiagonalCurvesBend)
{
    // a = 0, b = 1 pulls the curve up: the middle lies well above the straight line.
    EXPECT_GT (testBank().curvePoint (0, 10, 500), 0.7f);
    // The mirrored curve (10, 0) is expected to sag below the straight line at its middle by the
    // same kind of margin.
    EXPECT_LT (testBank().curvePoint (10, 0, 500), 0.3f);
}

// One row of the rule table: the point x, the segment's ends, a and b, and the value segmentValue
// must return for them.
struct SegmentCase
{
    const char* name;
    float x, x0, x1, y0, y1, a, b;
    float expected;
};

class SegmentValue : public testing::TestWithParam<SegmentCase>
{
};

TEST_P (SegmentValue, MatchesTheRule)
{
    const auto& c = GetParam();
    // The last two arguments are the segment's width and height, passed in precomputed as x1 - x0
    // and y1 - y0.
    const float v =
        testBank().segmentValue (c.x, c.x0, c.x1, c.y0, c.y1, c.a, c.b, c.x1 - c.x0, c.y1 - c.y0);
    EXPECT_NEAR (v, c.expected, 1e-6f);
}

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P (
    Rules, SegmentValue,
    testing::Values (SegmentCase{"zeroWidthGivesY1", 0.9f, 0.4f, 0.4f, 0.2f, 0.7f, 0.1f, 0.9f,
                                 0.7f},
                     SegmentCase{"leftOfSegment", 0.1f, 0.2f, 0.6f, 0.1f, 0.9f, 0.1f, 0.9f, 0.5f},
                     SegmentCase{"rightOfSegment", 0.7f, 0.2f, 0.6f, 0.1f, 0.9f, 0.1f, 0.9f, 0.5f},
                     // a == b is the straight line, exactly.
                     SegmentCase{"straight", 0.3f, 0.2f, 0.6f, 0.1f, 0.9f, 0.3f, 0.3f, 0.3f},
                     // The end of a curved segment is entry 1000: exactly y1.
                     SegmentCase{"curvedEnd", 0.6f, 0.2f, 0.6f, 0.1f, 0.9f, 0.1f, 0.9f, 0.9f},
                     SegmentCase{"curvedStart", 0.2f, 0.2f, 0.6f, 0.1f, 0.9f, 0.1f, 0.9f, 0.1f}),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (CurveBank, NarrowSegmentsGoThroughTheTable)
{
    // a = b = 0.3 on a segment narrower than 1e-4 uses curve (3, 3), the diagonal.
    const float x0 = 0.5f, x1 = 0.5f + 5e-5f;
    const float v =
        testBank().segmentValue (x0 + 2.5e-5f, x0, x1, 0.0f, 1.0f, 0.3f, 0.3f, x1 - x0, 1.0f);
    // With y rising from 0 to 1 and x at the segment's middle, the diagonal curve gives 0.5; 2e-3
    // leaves room for the table's coarse step.
    EXPECT_NEAR (v, 0.5f, 2e-3f);
}

TEST (CurveBank, CurveParametersAtOneStayInsideTheTable)
{
    // a = 1 and b = 1 select cell 9 with a fraction of 0.999999; the result is curve (10, 10).
    const float v = testBank().segmentValue (0.5f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.7f, 1.0f, 1.0f);
    EXPECT_GT (v, 0.0f);
    EXPECT_LT (v, 1.0f);
}

TEST (CurveBank, OutOfRangeCurveParametersAreClamped)
{
    const auto& bank = testBank();
    // Evaluates the unit segment rising from 0 to 1 at x = 0.37, so only a and b differ between
    // calls.
    const auto at = [&bank] (float a, float b)
    { return bank.segmentValue (0.37f, 0.0f, 1.0f, 0.0f, 1.0f, a, b, 1.0f, 1.0f); };

    EXPECT_EQ (at (2.0f, 0.2f), at (1.0f, 0.2f));
    EXPECT_EQ (at (-3.0f, 0.2f), at (0.0f, 0.2f));
    // A NaN b is expected to behave exactly like b = 0.5.
    EXPECT_EQ (at (0.2f, notANumber), at (0.2f, 0.5f));
    EXPECT_NEAR (at (notANumber, notANumber), 0.37f, 3e-4f); // both 0.5: the diagonal curve
}

TEST (CurveBank, CopyEvaluatesLikeTheOriginal)
{
    const auto& bank = testBank();
    // The copy is compared with EXPECT_EQ, so its values must match the original's bit for bit.
    const CurveBank copy (bank);
    // 0.0625 is a power of two, so the running sum stays exact, reaches 1.0 exactly and samples 17
    // points.
    for (float x = 0.0f; x <= 1.0f; x += 0.0625f)
        EXPECT_EQ (copy.segmentValue (x, 0.0f, 1.0f, 0.2f, 0.8f, 0.15f, 0.85f, 1.0f, 0.6f),
                   bank.segmentValue (x, 0.0f, 1.0f, 0.2f, 0.8f, 0.15f, 0.85f, 1.0f, 0.6f));
}
} // namespace curve_bank_test
