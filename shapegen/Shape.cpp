/*
 * Stores and evaluates drawn curves as chains of segments, and rebuilds them from other data.
 * Lookups go through segmentIndexAt, which repairs the chain's ends and returns -1 for a gap, so
 * valueAndIndexAt falls back to 0.5 there. resample and resampleShapeUniform sample the existing
 * curve into lists of break and mid points, then hand both lists to setFromPoints, which replaces
 * the segments. The table builders turn 64 analysis values into a band shape, merging the points
 * where the slope keeps its sign.
 */
#include "shapegen/Shape.h"

#include "shapegen/CurveBank.h"
#include "shapegen/ShapeCursor.h"

#include <algorithm>
#include <cmath>

void Shape::assign (const Shape& other)
{
    // Self-assignment is skipped, and bandData is never copied here.
    if (this == &other)
        return;
    segments = other.segments;
    LI = other.LI;
    ST = other.ST;
    SP = other.SP;
}

void Shape::freeSegments() noexcept
{
    segments.clear();
    // shrink_to_fit also releases the storage, so a later fillShapeFromTable64 has to reserve it
    // again.
    segments.shrink_to_fit();
}

int Shape::segmentIndexAt (float x) noexcept
{
    if (segments.empty())
        return -1;

    const int count = segmentCount();
    if (x <= 0.0f)
        return 0;
    if (x >= 1.0f)
        return count - 1;

    // The end repair runs only for x strictly inside 0..1. It writes to the segments, which is why
    // this lookup is not const.
    if (segments.front().x0 > 0.0f)
        segments.front().x0 = 0.0f;
    if (segments.back().x1 < 1.0f)
        segments.back().x1 = 1.0f;

    // A linear scan from the start, where the first segment with x0 <= x < x1 wins. Overlapping
    // segments therefore resolve to the earliest one, and a gap between segments gives -1.
    for (int i = 0; i < count; ++i)
    {
        const auto& s = segments[static_cast<size_t> (i)];
        if (s.x0 <= x && x < s.x1)
            return i;
    }
    return -1;
}

float Shape::valueAt (float x, const CurveBank& bank) noexcept
{
    int index = 0;
    return valueAndIndexAt (x, index, bank);
}

float Shape::valueAndIndexAt (float x, int& index, const CurveBank& bank) noexcept
{
    x = std::min (std::max (x, 0.0f), 1.0f);

    if (segments.empty())
        return 0.5f;

    const int count = segmentCount();
    // The exact ends answer without a search, so a chain with gaps still gives its first y0 at 0
    // and its last y1 at 1.
    if (x == 0.0f)
    {
        index = 0;
        return segments.front().y0;
    }
    if (x == 1.0f)
    {
        index = count - 1;
        return segments.back().y1;
    }

    const int i = segmentIndexAt (x);
    if (i < 0 || i >= count)
        return 0.5f;

    const auto& s = segments[static_cast<size_t> (i)];
    if (! (s.x0 <= x && x <= s.x1))
        return 0.5f;

    index = i;
    return bank.segmentValue (x, s.x0, s.x1, s.y0, s.y1, s.a, s.b, s.x1 - s.x0, s.y1 - s.y0);
}

std::vector<Shape::Point> Shape::breakPoints() const
{
    std::vector<Point> points;
    if (segments.empty())
        return points;

    // One point per segment start plus the last end, so 3 segments give 4 points.
    points.reserve (segments.size() + 1);
    for (const auto& s : segments)
        points.push_back ({s.x0, s.y0});
    points.push_back ({segments.back().x1, segments.back().y1});
    return points;
}

void Shape::setFromPoints (const std::vector<Point>& breaks, const std::vector<Point>& mids)
{
    std::vector<ShapeSegment> rebuilt;
    if (breaks.size() >= 2)
        rebuilt.reserve (breaks.size() - 1);

    for (size_t k = 0; k + 1 < breaks.size(); ++k)
    {
        // Each segment's ends are clamped and swapped if reversed. The order of the chain is not
        // checked, so breaks out of x order give segments out of order, which ShapeCursor then
        // reads through valueAndIndexAt.
        const float px = clampShapeValue (breaks[k].x);
        const float qx = clampShapeValue (breaks[k + 1].x);

        ShapeSegment s;
        s.x0 = std::min (px, qx);
        s.x1 = std::max (px, qx);
        s.y0 = clampShapeValue (breaks[k].y);
        s.y1 = clampShapeValue (breaks[k + 1].y);

        // Segments beyond the last mid point keep ShapeSegment's default a and b.
        if (k < mids.size())
        {
            const auto c = controlFromPoint (s.x0, s.y0, s.x1, s.y1, mids[k].x, mids[k].y);
            s.a = c.a;
            s.b = c.b;
        }
        rebuilt.push_back (s);
    }
    segments = std::move (rebuilt);
}

void Shape::resample (int steps, const CurveBank& bank)
{
    if (segments.empty())
        return;

    // Example: steps 4 gives s = 0.25, grid points 0, 0.25, 0.5, 0.75 and 1, and mid points 0.125
    // to 0.875; at i == steps the mid point clamps to 1.
    steps = std::max (steps, 1);
    const float s = 1.0f / static_cast<float> (steps);

    std::vector<Point> breaks;
    std::vector<Point> mids;
    breaks.reserve (static_cast<size_t> (steps) + 2);
    mids.reserve (static_cast<size_t> (steps) + 1);

    for (int i = 0; i <= steps; ++i)
    {
        const float h = static_cast<float> (i) * s;
        const float m = std::min (h + 0.5f * s, 1.0f);
        bool matched = false;

        const size_t count = segments.size();
        // Every segment that starts within 1e-5 of h keeps its exact y0. Zero-width segments at a
        // jump therefore give two breaks at the same x, and the jump survives. The last segment's
        // end adds the closing break when it lands on h.
        for (size_t k = 0; k < count; ++k)
        {
            const auto seg = segments[k];
            if (std::abs (seg.x0 - h) < 1e-5f)
            {
                breaks.push_back ({h, seg.y0});
                mids.push_back ({m, valueAt (m, bank)});
                matched = true;
            }
            if (k + 1 == count && std::abs (seg.x1 - h) < 1e-5f)
                breaks.push_back ({h, seg.y1});
        }

        // A grid point that falls inside a segment is sampled from the curve, and so is the mid
        // point after it; the grid point at 1 is never sampled here.
        if (i < steps && ! matched)
        {
            breaks.push_back ({h, valueAt (h, bank)});
            mids.push_back ({m, valueAt (m, bank)});
        }
    }

    // A chain that does not end on the last grid point leaves the lists unpaired: close it at
    // x = 1, or drop the mid point that has no segment.
    if (! breaks.empty() && breaks.back().x < 1.0f - 1e-5f)
        breaks.push_back ({1.0f, valueAt (1.0f, bank)});
    while (! breaks.empty() && mids.size() >= breaks.size())
        mids.pop_back();

    // Mid point k shapes the segment from break k to break k + 1.
    setFromPoints (breaks, mids);
}

void resampleShapeUniform (Shape& shape, int steps, const CurveBank& bank)
{
    steps = std::max (steps, 1);
    const float s = 1.0f / static_cast<float> (steps);

    // The positions run forward: a cursor finds each one's segment without searching the chain
    // from its start, with the very values of `Shape::valueAt`.
    ShapeCursor cursor;
    cursor.begin (shape, bank);

    std::vector<Shape::Point> breaks;
    std::vector<Shape::Point> mids;
    breaks.reserve (static_cast<size_t> (steps) * 2 + 2);
    mids.reserve (static_cast<size_t> (steps) * 2 + 1);

    for (int i = 0; i <= steps; ++i)
    {
        const float a = static_cast<float> (i) * s;
        const float c = cursor.valueAt (a);

        if (a > 1e-5f)
        {
            const float before = cursor.valueAt (a - 1e-5f);
            // Example: 0.2 just before a and 0.6 at a differ by 0.4, which is more than 1/256. The
            // break (a, 0.2) then goes in before (a, 0.6), forming a zero-width segment whose mid
            // point (0.5, 0.5) keeps the mids one fewer than the breaks.
            if (std::abs (c - before) > 0.00390625f)
            {
                breaks.push_back ({a, before});
                mids.push_back ({0.5f, 0.5f});
            }
        }

        breaks.push_back ({a, c});

        if (i < steps)
        {
            const float e = std::min (a + 0.5f * s, 1.0f);
            mids.push_back ({e, cursor.valueAt (e)});
        }
    }

    // The cursor points into the old segments and is not used after they are replaced here.
    shape.setFromPoints (breaks, mids);
}

void buildShapeFromTable64 (const float (&values)[64], const std::array<float, 3>& bandInfo,
                            std::unique_ptr<Shape>& shape, bool fromValues)
{
    // A non-null pointer is a result not yet taken, so it stays and nothing is built.
    if (shape != nullptr)
        return;

    // The shape is filled on the side and moved in only when complete, so the pointer never holds
    // a half-built shape.
    auto built = std::make_unique<Shape>();
    fillShapeFromTable64 (values, bandInfo, *built, fromValues);
    shape = std::move (built);
}

void fillShapeFromTable64 (const float (&values)[64], const std::array<float, 3>& bandInfo,
                           Shape& out, bool fromValues)
{
    // 64 points give at most 63 segments.
    constexpr size_t mostSegments = 63;
    out.segments.clear();
    out.segments.reserve (mostSegments); // a no-op once the storage is there
    out.LI = false;
    out.ST = 0.0f;
    out.SP = 1.0f;
    out.bandData = bandInfo;
    Shape* built = &out;

    if (! fromValues)
    {
        built->segments.push_back ({0.0f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f});
        return;
    }

    constexpr int n = 64;
    float x[n];
    float y[n];
    for (int j = 0; j < n; ++j)
    {
        // x = j / 63, with the last point set to exactly 1 so that the chain reaches the end.
        x[j] = j == n - 1 ? 1.0f : static_cast<float> (j) * 0.015873017f;
        // Example: values[j] = 0.1 gives y = 0.7, and 0.3 gives 1.1, which is clamped.
        y[j] = clampShapeValue (2.0f * values[j] + 0.5f);
    }

    float angle[n];
    for (int k = 0; k < n - 1; ++k)
        angle[k] = std::atan ((y[k + 1] - y[k]) / (x[k + 1] - x[k]));
    // This sentinel is below any atan result, so the test at i = 62 always fails and point 63
    // always survives.
    angle[n - 1] = -20.0f;

    // Keep the points where the slope turns; point 33 always stays so a flat or monotonic table
    // still has a middle point.
    bool survives[n];
    bool bent[n];
    float bend[n];
    for (int i = 0; i < n; ++i)
    {
        survives[i] = true;
        bent[i] = false;
        bend[i] = 0.5f;
    }
    // Two angles of the same sign differ by less than pi/2. Point i + 1 is therefore dropped
    // exactly when the slopes on its two sides share a sign, with a zero slope matching either.
    // Point 0 is never dropped.
    for (int i = 0; i < n - 1; ++i)
        if (std::abs (angle[i + 1] - angle[i]) < 3.38f && i != 32 &&
            angle[i] * angle[i + 1] >= 0.0f)
            survives[i + 1] = false;

    for (int l = 0; l < n - 1; ++l)
    {
        if (! survives[l] || survives[l + 1])
            continue;

        for (int m = l + 2; m <= 62; ++m)
        {
            if (! survives[m])
                continue;

            // c is the middle index of the run from l to m, and b places y[c] between y[l] and
            // y[m] as a fraction. For example, y[l] = 0.2, y[m] = 0.6 and y[c] = 0.5 give 0.75,
            // while equal ends keep 0.5. m stops at 62.
            const int c = l + (m - l + 1) / 2;
            float b = 0.5f;
            if (y[m] > y[l])
                b = (y[c] - y[l]) / (y[m] - y[l]);
            else if (y[m] < y[l])
                b = (y[c] - y[m]) / (y[l] - y[m]);
            bent[l] = true;
            bend[l] = std::clamp (b, 0.0f, 1.0f);
        }
    }

    int previous = -1;
    // Survivors are chained in index order. Points 0 and 63 always survive, so the segments run
    // contiguously from x = 0 to x = 1.
    for (int i = 0; i < n; ++i)
    {
        if (! survives[i])
            continue;
        if (previous >= 0)
        {
            const float b = bent[previous] ? bend[previous] : 0.5f;
            built->segments.push_back ({x[previous], y[previous], 0.5f, b, x[i], y[i]});
        }
        previous = i;
    }
}
