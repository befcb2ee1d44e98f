// Thousands of random structural and editing operations on random edit shapes: none may hang or
// read outside the chain, and normalising afterwards always gives a well-formed shape.

#include "shapegen/EditShape.h"
#include "shapegen/Shape.h"
#include "shapegen/ShapeEditState.h"

#include "ShapeTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace edit_shape_random_test
{
namespace
{
// Wraps one seeded Mersenne Twister so that every random choice in a run comes from a single
// reproducible stream; each distribution is a temporary built per call and carries no state
// between calls.
class Randomiser
{
public:
    explicit Randomiser (unsigned seed) : engine (seed) {}

    float unit() { return std::uniform_real_distribution<float> (0.0f, 1.0f) (engine); }
    float range (float lo, float hi) { return lo + (hi - lo) * unit(); }
    int below (int n)
    {
        // Returns 0 for n <= 0, because uniform_int_distribution needs a range with n - 1 >= 0;
        // callers pass sizes such as count + 1 that can be as small as 1.
        return n <= 0 ? 0 : std::uniform_int_distribution<int> (0, n - 1) (engine);
    }
    bool chance (float p) { return unit() < p; }

    /** A value that is usually a plain 0..1 number, now and then an edge or grid value. */
    float position()
    {
        // Three of the eight outcomes give an exact 0, an exact 1 or a multiple of 1/8 (below (9)
        // gives 0..8), so edge and grid-aligned values recur; the other five give a uniform value
        // in [0, 1).
        switch (below (8))
        {
        case 0:
            return 0.0f;
        case 1:
            return 1.0f;
        case 2:
            return static_cast<float> (below (9)) / 8.0f;
        default:
            return unit();
        }
    }

    /** A chain from 0 to 1 with jumps, zero-width pieces, flat runs and curved segments. */
    EditShape shape()
    {
        // Between 1 and 40 interior positions, plus the fixed 0 and 1 ends.
        const int points = 1 + below (40);
        std::vector<float> xs;
        xs.push_back (0.0f);
        for (int i = 0; i < points; ++i)
            xs.push_back (chance (0.2f) && ! xs.empty() ? xs.back() : position());
        xs.push_back (1.0f);
        // Sorting puts the random positions in order; 0 and 1 stay first and last because no
        // position lies below 0 or above 1.
        std::sort (xs.begin(), xs.end());

        EditShape e;
        float y = position();
        // Each segment starts at the previous segment's end value y, so the chain is continuous in
        // y as well as in x.
        for (size_t i = 0; i + 1 < xs.size(); ++i)
        {
            // 30% of the time the value stays level, giving a flat run; otherwise 20% of the rest
            // (14% overall) drops to 0, and the remainder takes a fresh position.
            const float next = chance (0.3f) ? y : (chance (0.2f) ? 0.0f : position());
            const bool curved = chance (0.5f);
            // Uncurved segments use a = b = 0.5; curved ones draw both uniformly.
            e.appendSegment (EditSegment (xs[i], y, curved ? unit() : 0.5f, curved ? unit() : 0.5f,
                                          xs[i + 1], next));
            y = next;
        }
        e.LI = chance (0.3f);
        return e;
    }

    std::mt19937 engine;
};

// Asserts the invariants a normalised shape must keep: at least one segment, a chain from exactly
// 0 to exactly 1, every coordinate and a and b inside the unit range, and each segment starting
// where the previous one ends.
void expectWellFormed (const EditShape& e, int step)
{
    // ASSERT only returns from this helper, so the caller has to check HasFatalFailure to stop the
    // whole test.
    ASSERT_GT (e.segmentCount(), 0) << "step " << step;
    EXPECT_EQ (e.segment (0).x0, 0.0f) << "step " << step;
    EXPECT_EQ (e.segments.back().x1, 1.0f) << "step " << step;
    for (int i = 0; i < e.segmentCount(); ++i)
    {
        const auto& s = e.segment (i);
        ASSERT_TRUE (inUnitRange (s.x0) && inUnitRange (s.y0) && inUnitRange (s.a) &&
                     inUnitRange (s.b) && inUnitRange (s.x1) && inUnitRange (s.y1))
            << "step " << step << " segment " << i;
        if (i > 0)
            ASSERT_EQ (s.x0, e.segment (i - 1).x1) << "step " << step << " segment " << i;
    }
}

// Applies one randomly chosen operation to e, with indices and coordinates that reach past the
// valid ranges. other serves as the second shape for filling, pasting and similar calls. Nothing
// is checked here; the caller checks the result.
void applyRandomOperation (Randomiser& r, EditShape& e, const EditShape& other,
                           ShapeEditState& brush)
{
    const auto& bank = testBank();
    const int count = e.segmentCount();
    // Output slots for the query calls in case 17; their values are never checked.
    float fx = 0.0f, fy = 0.0f, lo = 0.0f, hi = 0.0f;
    int index = 0;
    bool all = false, none = false;

    // below (30) gives 0..29: cases 0 to 28 are listed, so only 29 reaches the extract-and-assign
    // default.
    switch (r.below (30))
    {
    case 0:
        e.segmentIndexAt (r.position(), bank);
        break;
    case 1:
    {
        // i ranges over 0..count, and one time in ten it is shifted down by one, so both -1 and
        // count occur as split indices.
        const int i = r.below (count + 1) - (r.chance (0.1f) ? 1 : 0);
        // The clamped index, or a default segment when e is empty, only supplies a split position
        // inside some segment's x range; splitSegment still receives the unclamped i.
        const auto& s =
            e.segments.empty() ? EditSegment() : e.segment (std::clamp (i, 0, count - 1));
        e.splitSegment (i, r.range (s.x0, s.x1), r.unit(), r.chance (0.5f));
        break;
    }
    case 2:
        // below (count + 2) - 1 spans -1..count, one past each end of the segment indices.
        e.removePoint (r.below (count + 2) - 1);
        break;
    case 3:
        e.tidy (r.chance (0.5f), r.chance (0.5f));
        break;
    case 4:
        e.normalise (r.chance (0.5f));
        break;
    case 5:
        e.removeZeroWidth();
        break;
    case 6:
        e.mergeFlatRuns();
        break;
    case 7:
        e.fillZeroRunsFrom (other, bank);
        break;
    case 8:
        e.pasteScaled (other, r.position(), r.position(), r.chance (0.5f));
        break;
    case 9:
        e.subdivide();
        break;
    case 10:
        e.simplify (r.range (0.0f, 0.5f));
        break;
    case 11:
        e.rescaleY (r.unit(), r.unit());
        break;
    case 12:
        e.selectInRect ({r.range (-0.1f, 1.0f), r.range (-0.1f, 1.0f), r.range (-0.1f, 1.0f),
                         r.range (-0.1f, 1.0f)},
                        r.chance (0.5f), r.chance (0.5f), r.chance (0.5f));
        break;
    case 13:
        // Viewport sizes run from 1 to 800 by 1 to 600 pixels, so neither is ever zero.
        e.grabSegmentStart (r.below (count + 2) - 1, 1 + r.below (800), 1 + r.below (600));
        break;
    case 14:
        e.grabSegmentEnd (r.below (count + 2) - 1, 1 + r.below (800), 1 + r.below (600));
        break;
    case 15:
        e.grabCurvature (r.below (count + 2) - 1, 1 + r.below (800), 1 + r.below (600));
        break;
    case 16:
        // Pixel moves of -200..200 in each direction, grid counts 0..16, and the last argument is
        // exactly 0 half the time.
        e.dragGrabbedPoints (r.below (401) - 200, r.below (401) - 200, r.below (17), r.below (17),
                             r.chance (0.5f), r.position(), r.position(), r.range (-2.0f, 2.0f),
                             r.chance (0.5f) ? 0.0f : r.range (-1.5f, 2.0f));
        break;
    case 17:
        e.hitTest (r.unit(), r.unit(), 1 + r.below (800), 1 + r.below (600), fx, fy, index, bank,
                   r.chance (0.5f));
        e.selectionKindAt (r.below (count + 2) - 1);
        e.selectedXRange (lo, hi);
        e.selectionStats (lo, hi, all, none);
        e.grabbedValue (r.chance (0.5f));
        e.hasSelection();
        break;
    case 18:
        e.markRange (r.position(), r.position(), r.unit());
        break;
    case 19:
        e.toggleLinkEnds (r.chance (0.3f));
        break;
    case 20:
        e.reverse();
        break;
    case 21:
        e.doublePeriod (bank);
        break;
    case 22:
        e.flattenRange (r.position(), r.position(), r.unit(), bank);
        break;
    case 23:
        e.tiltTo (r.range (-0.5f, 1.5f), r.range (-0.5f, 1.5f));
        break;
    case 24:
        e.deleteSelectedPoints();
        break;
    case 25:
        e.straightenRange (r.position(), r.position(), r.position(), r.unit(), bank);
        break;
    case 26:
        e.rotateCyclic (r.chance (0.5f));
        break;
    case 27:
        // A width of exactly 0 one time in five covers the brush with no width.
        brush.riseWidth = r.chance (0.2f) ? 0.0f : r.unit();
        brush.fallWidth = r.chance (0.2f) ? 0.0f : r.unit();
        brush.wrap = r.chance (0.5f);
        brush.reloadShape();
        // The first argument runs from -2 to 67, and the coordinates go slightly below 0.
        brush.paintGridStep (r.below (70) - 2, r.unit(), r.range (-0.2f, 1.0f),
                             r.range (-0.2f, 1.0f), r.range (-0.2f, 1.0f), r.range (-0.2f, 1.0f),
                             bank, r.range (0.0f, 6.0f), r.range (-0.3f, 0.3f), e, r.below (100));
        break;
    case 28:
        e.clearSelection();
        break;
    default:
    {
        bool ok = false;
        // The bounds come in any order, including equal ones; the result replaces e only when ok
        // is set and it holds at least one segment.
        const auto part = EditShape::extractRange (e, r.position(), r.position(), ok);
        if (ok && part->segmentCount() > 0)
            e.assign (*part);
        break;
    }
    }
}

TEST (EditShapeRandom, OperationsKeepShapesWellFormed)
{
    // A fixed seed makes every run identical, so a failure can be replayed from its printed step
    // number.
    Randomiser r (20261212u);
    // One brush is shared by all rounds, so the settings left by earlier paint steps carry over.
    ShapeEditState brush;
    int step = 0;
    for (int round = 0; round < 400; ++round)
    {
        // Each round starts from a fresh random shape and a separate source shape, then applies 25
        // operations to the same e: 400 x 25 = 10000 steps in all.
        EditShape e = r.shape();
        const EditShape other = r.shape();
        for (int k = 0; k < 25; ++k, ++step)
        {
            applyRandomOperation (r, e, other, brush);

            // Some operations leave an edited chain with gaps or overlaps; normalising repairs
            // it.
            EditShape check (e);
            // Only a copy is normalised, so e keeps whatever gaps or overlaps the operations left
            // and the next operation starts from that unrepaired chain.
            check.normalise (r.chance (0.5f));
            expectWellFormed (check, step);
            // Ends the test after the first fatal assertion in expectWellFormed, which only
            // returned from the helper.
            if (::testing::Test::HasFatalFailure())
                return;
            // Samples both ends and 0.999, just inside the last segment's end.
            for (float x : {0.0f, 0.3f, 0.999f, 1.0f})
                EXPECT_TRUE (inUnitRange (check.valueAt (x, testBank()))) << "step " << step;

            // Keep the chains from growing without bound.
            if (e.segmentCount() > 300)
                e = r.shape();
        }
    }
}

} // namespace
} // namespace edit_shape_random_test
