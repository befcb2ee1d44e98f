/*
 * Tests the DisplayShape view built from either a Shape or an EditShape. Building replaces
 * whatever segments the target held and copies the geometry along with the ST, SP and bandData
 * fields. Only the edit-shape path carries selection, glow and mark state and a computed control
 * point. The last test checks that a copied DisplayShape keeps its own segments after the source
 * is released, and that copyDisplaySegment returns its target.
 */
#include "shapegen/DisplayShape.h"

#include "shapegen/EditShape.h"
#include "shapegen/Shape.h"

#include <gtest/gtest.h>

namespace display_shape_test
{
namespace
{
// Two joined segments with non-default values in every header field, so each copied field can be
// told apart from a default.
Shape twoSegments()
{
    Shape shape;
    shape.segments.push_back ({0.0f, 0.2f, 0.25f, 0.75f, 0.4f, 0.9f});
    shape.segments.push_back ({0.4f, 0.9f, 0.5f, 0.5f, 1.0f, 0.1f});
    shape.LI = true;
    shape.ST = 0.3f;
    shape.SP = 4.0f;
    shape.bandData = {0.1f, 0.2f, 0.3f};
    return shape;
}

TEST (DisplayShape, NewCopyIsEmptyWithUnitSpeed)
{
    const DisplayShape d;
    EXPECT_EQ (d.segmentCount(), 0);
    EXPECT_EQ (d.LI, 0);
    EXPECT_EQ (d.ST, 0.0f);
    EXPECT_EQ (d.SP, 1.0f);
    EXPECT_EQ (d.bandData, (std::array<float, 3>{}));
}

TEST (DisplayShape, BuildFromShapeCopiesValuesAndHeaderButNotTheLink)
{
    DisplayShape d;
    // Five stale segments, one marked valid, show that building resizes to the source's two
    // segments and resets valid to 0.
    d.segments.resize (5);
    d.segments[0].valid = 1;
    DisplayShape::buildFromShape (twoSegments(), d);

    ASSERT_EQ (d.segmentCount(), 2);
    const auto& s = d.segments[0];
    EXPECT_EQ (s.x0, 0.0f);
    EXPECT_EQ (s.y0, 0.2f);
    EXPECT_EQ (s.a, 0.25f);
    EXPECT_EQ (s.b, 0.75f);
    EXPECT_EQ (s.x1, 0.4f);
    EXPECT_EQ (s.y1, 0.9f);
    EXPECT_EQ (s.valid, 0);
    EXPECT_EQ (s.controlX, 0.0f);
    // LI was set true in the source Shape, yet this path is expected to leave it 0.
    EXPECT_EQ (d.LI, 0);
    EXPECT_EQ (d.ST, 0.3f);
    EXPECT_EQ (d.SP, 4.0f);
    EXPECT_EQ (d.bandData, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
}

TEST (DisplayShape, BuildFromEditShapeCarriesTheEditState)
{
    EditShape edit;
    EditSegment segment (0.0f, 0.2f, 0.25f, 0.75f, 0.5f, 1.0f);
    segment.startSelected = true;
    segment.handleGlow = 0.6f;
    segment.endMark = 1.0f;
    edit.appendSegment (segment);
    edit.LI = true;
    edit.ST = 0.5f;
    edit.SP = 2.0f;

    DisplayShape d;
    DisplayShape::buildFromEditShape (edit, d);
    ASSERT_EQ (d.segmentCount(), 1);
    const auto& s = d.segments[0];
    EXPECT_EQ (s.valid, 1);
    EXPECT_EQ (s.startSelected, 1);
    EXPECT_EQ (s.endSelected, 0);
    EXPECT_EQ (s.handleGlow, 0.6f);
    EXPECT_EQ (s.endMark, 1.0f);
    // Control point x0 + a dx, y0 + b dy: 0.125 and 0.2 + 0.75 x 0.8, within a rounding.
    EXPECT_FLOAT_EQ (s.controlX, 0.125f);
    EXPECT_FLOAT_EQ (s.controlY, 0.8f);
    EXPECT_EQ (d.LI, 1);
    EXPECT_EQ (d.ST, 0.5f);
    EXPECT_EQ (d.SP, 2.0f);
}

TEST (DisplayShape, CopyIsFullAndIndependentAndReleaseEmpties)
{
    DisplayShape d;
    DisplayShape::buildFromShape (twoSegments(), d);
    // These fields are changed after building, so the copy must carry values that buildFromShape
    // never set.
    d.segments[1].endGlow = 0.4f;
    d.LI = 1;

    DisplayShape copy (d);
    ASSERT_EQ (copy.segmentCount(), 2);
    EXPECT_EQ (copy.segments[1].endGlow, 0.4f);
    EXPECT_EQ (copy.LI, 1);
    EXPECT_EQ (copy.SP, 4.0f);

    d.release();
    EXPECT_EQ (d.segmentCount(), 0);
    // Releasing the source must leave the copy's two segments in place, so the copy holds its own
    // storage.
    EXPECT_EQ (copy.segmentCount(), 2);

    DisplaySegment target;
    // The returned reference must be the target itself, not a separate object.
    EXPECT_EQ (&copyDisplaySegment (target, copy.segments[0]), &target);
    EXPECT_EQ (target.a, 0.25f);
}
} // namespace
} // namespace display_shape_test
