/*
 * Checks that ShapeCursor reads shapes exactly as Shape::valueAndIndexAt does. Random chains of
 * six kinds are read at positions that walk forward or backward, wrap, jump and touch the ends,
 * and both value and segment index must match bit for bit. A final test covers the empty shape,
 * NaN positions and positions past the end.
 */
#include "ShapeTestHelpers.h"

#include "shapegen/ShapeCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace shape_cursor_test
{
namespace
{
// Random chains: contiguous curved segments, with zero-width jumps, gaps, overlaps and
// unordered pieces mixed in depending on `kind`.
Shape randomShape (std::mt19937& rng, int kind)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    Shape s;
    // Between 1 and 20 segments per shape.
    const int n = 1 + static_cast<int> (rng() % 20);
    std::vector<float> cuts;
    // The n - 1 sorted cut points become the inner segment boundaries, so contiguous kinds cover
    // the whole range in order.
    for (int i = 1; i < n; ++i)
        cuts.push_back (unit (rng));
    std::sort (cuts.begin(), cuts.end());
    float x = kind == 3 ? 0.1f : 0.0f; // kind 3: a first x0 above 0 (repaired)
    for (int i = 0; i < n; ++i)
    {
        // The last segment closes at 1, or at 0.9 for kind 3, which together with a start of 0.1
        // leaves both ends short.
        float end = i + 1 < n ? cuts[static_cast<size_t> (i)] : (kind == 3 ? 0.9f : 1.0f);
        // Kind 1 ends every fourth segment, from index 2 on, where it starts, which gives zero
        // width.
        if (kind == 1 && i % 4 == 2)
            end = x; // a jump
        ShapeSegment seg{x, unit (rng), unit (rng), unit (rng), end, unit (rng)};
        if (i % 3 == 0)
            seg.b = seg.a; // straight
        s.segments.push_back (seg);
        // In kind 2 every fifth segment, from index 1 on, leaves a 0.05 gap before the next one,
        // capped at 1.
        x = kind == 2 && i % 5 == 1 ? std::min (1.0f, end + 0.05f) : end; // kind 2: gaps
    }
    // Kind 4 needs at least three segments before it swaps the first two.
    if (kind == 4 && s.segments.size() > 2)
        std::swap (s.segments[0], s.segments[1]); // out of order
    if (kind == 5)
        s.segments.back().x0 = std::numeric_limits<float>::quiet_NaN();
    return s;
}
} // namespace

class ShapeCursorMatches : public testing::TestWithParam<int>
{
};

// The cursor gives exactly what `Shape::valueAndIndexAt` gives, on walks forward, backward,
// wrapping and jumping, for well-formed and damaged shapes.
TEST_P (ShapeCursorMatches, ValueAndIndexOfTheShape)
{
    // A fixed seed per kind makes every failure repeatable.
    std::mt19937 rng (static_cast<unsigned> (GetParam()) * 7919u + 1u);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const auto& bank = testBank();

    for (int round = 0; round < 60; ++round)
    {
        Shape reference = randomShape (rng, GetParam());
        Shape read (reference);
        ShapeCursor cursor;
        cursor.begin (read, bank);

        float x = unit (rng);
        // The step lies between -0.015 and 0.035, so some rounds walk backward and most walk
        // forward.
        const float step = (unit (rng) - 0.3f) * 0.05f;
        for (int i = 0; i < 400; ++i)
        {
            // At i = 0 and every 97 probes the walk jumps, which forces the cursor to search again
            // instead of moving to the neighbouring segment.
            if (i % 97 == 0)
                x = unit (rng); // a jump
            // At i = 0, 131, 262 and 393 the probe alternates between exactly 0 and exactly 1.
            const float probe = i % 131 == 0 ? (i % 2 == 0 ? 0.0f : 1.0f) : x;

            // Both indices start at the same odd value, so a reader that leaves the index
            // unwritten has to match the reference doing the same.
            int expectedIndex = -7;
            int index = -7;
            const float expected = reference.valueAndIndexAt (probe, expectedIndex, bank);
            const float value = cursor.valueAndIndexAt (probe, index);
            ASSERT_EQ (value, expected) << "round " << round << " x " << probe;
            ASSERT_EQ (index, expectedIndex) << "round " << round << " x " << probe;

            x += step;
            // Wraps the walk back into [0, 1).
            x -= std::floor (x);
        }
    }
}

// Indexed by the shape kind, 0 to 5.
const char* const shapeKindNames[] = {"Contiguous",   "WithJumps",  "WithGaps",
                                      "EndsRepaired", "OutOfOrder", "NotANumber"};

INSTANTIATE_TEST_SUITE_P (Shapes, ShapeCursorMatches, testing::Values (0, 1, 2, 3, 4, 5),
                          [] (const testing::TestParamInfo<int>& info)
                          { return std::string (shapeKindNames[info.param]); });

TEST (ShapeCursor, EmptyShapeAndNanPositionsReadHalf)
{
    Shape empty;
    ShapeCursor cursor;
    cursor.begin (empty, testBank());
    int index = 3;
    // The empty shape reads 0.5 and does not write the index.
    EXPECT_EQ (cursor.valueAndIndexAt (0.4f, index), 0.5f);
    EXPECT_EQ (index, 3);

    auto line = makeShape ({{0.0f, 0.0f}, {1.0f, 1.0f}});
    cursor.begin (*line, testBank());
    EXPECT_EQ (cursor.valueAt (0.25f), 0.25f);
    EXPECT_EQ (cursor.valueAt (std::numeric_limits<float>::quiet_NaN()), 0.5f);
    // NaN reads 0.5, and positions past 1 read the end value.
    EXPECT_EQ (cursor.valueAt (2.0f), 1.0f);
}
} // namespace shape_cursor_test
