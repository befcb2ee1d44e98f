/*
 * Edits curve shapes over x in 0..1 that are made of chained segments. An EditSegment holds a
 * start point, curve parameters a and b and an end point, plus dx, dy and a validity flag that
 * normalise recomputes after each geometric change; its setters snap to a grid and clamp into a
 * box first. An EditShape keeps the segments ordered by x and performs structural edits
 * (splitting, joining, tidying, pasting a scaled shape into a range, subdividing and simplifying),
 * each of which erases or rebuilds segments and then re-links neighbouring end points. Curve
 * values come through a CurveBank that must be built first.
 */
#include "shapegen/EditShape.h"

#include "shapegen/CurveBank.h"
#include "shapegen/Shape.h"
#include "shapegen/ShapeSegment.h"

#include <algorithm>
#include <cmath>

// The low bound is checked first, so lo wins when lo > hi; NaN fails both tests and passes through
// unchanged.
float clampLowFirst (float v, float lo, float hi) noexcept
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

namespace
{

float distance (float x0, float y0, float x1, float y1) noexcept
{
    return std::sqrt ((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
}

// Tangent x components this small would make the slopes blow up.
float awayFromZero (float v) noexcept
{
    // The sign is kept and 0 becomes +0.001, so the slope divisions in splitInto stay finite.
    if (std::abs (v) < 0.001f)
        return v < 0.0f ? -0.001f : 0.001f;
    return v;
}
} // namespace

void snapToGrid (float& value, float lo, float hi, int n) noexcept
{
    // Fewer than two grid steps means no grid, and the value is left for the caller's clamp.
    if (n < 2)
        return;
    const float nf = static_cast<float> (n);
    const float step = 1.0f / nf;
    // Rounds to the nearest multiple of 1/n. With n 4 and value 0.3 that gives 0.25; with lo 0.3
    // that falls below lo, so the lowest grid point at or above lo, 0.5, is taken instead.
    float v = std::floor (nf * value + 0.5f) * step;
    if (v < lo)
        v = std::floor (nf * lo + 0.999999f) * step;
    else if (v > hi)
        v = std::floor (nf * hi) * step;
    // The final clamp covers a range that holds no grid point at all.
    value = clampLowFirst (v, lo, hi);
}

//==================================================================================================
// EditSegment

EditSegment::EditSegment (float x0_, float y0_, float a_, float b_, float x1_, float y1_) noexcept
    : x0 (clampShapeValue (x0_)), y0 (clampShapeValue (y0_)), a (clampShapeValue (a_)),
      b (clampShapeValue (b_)), x1 (clampShapeValue (x1_)), y1 (clampShapeValue (y1_))
{
    normalise();
}

// Unlike the six-value constructor, this one takes its values unclamped, and it carries the two
// marks.
EditSegment::EditSegment (float x0_, float y0_, float a_, float b_, float x1_, float y1_,
                          float startMark_, float endMark_) noexcept
    : x0 (x0_), y0 (y0_), a (a_), b (b_), x1 (x1_), y1 (y1_), startMark (startMark_),
      endMark (endMark_)
{
    normalise();
}

EditSegment::EditSegment (const EditSegment& other, bool rotate, bool keepSelection) noexcept
    : EditSegment (other)
{
    // The delegated copy already took every field; the geometry is copied again so it can be
    // rotated, and the mark is always cleared.
    copyGeometry (other, rotate);
    valid = other.valid;
    mark = false;
    if (! keepSelection)
    {
        startSelected = handleSelected = endSelected = false;
        startGlow = handleGlow = endGlow = 0.0f;
    }
}

void EditSegment::copyGeometry (const EditSegment& other, bool rotate) noexcept
{
    if (! rotate)
    {
        x0 = other.x0;
        y0 = other.y0;
        a = other.a;
        b = other.b;
        x1 = other.x1;
        y1 = other.y1;
        dx = other.dx;
        dy = other.dy;
    }
    else
    {
        // A local copy is taken first, so the call stays correct when other is this same segment.
        // The quarter turn maps (x, y) to (y, 1 - x): a start of (0.2, 0.7) becomes (0.7, 0.8),
        // and a and b trade places.
        const EditSegment o = other;
        x0 = o.y0;
        y0 = 1.0f - o.x0;
        x1 = o.y1;
        y1 = 1.0f - o.x1;
        a = o.b;
        b = o.a;
    }
    // This also recomputes dx and dy, which the rotating branch never copies.
    normalise();
}

void EditSegment::normalise() noexcept
{
    // Only x is swapped; y0 and y1 stay where they are.
    if (x1 < x0)
        std::swap (x0, x1);
    dx = x1 - x0;
    dy = y1 - y0;
    // A segment is valid only when both |dx| and |dy| are at least 0.005: dx 0.5 with dy 0.003 is
    // not valid.
    valid = ! (std::abs (dx) < 0.005f || std::abs (dy) < 0.005f);
}

void EditSegment::setCurve (float newA, float newB) noexcept
{
    // No normalise is needed, because a and b do not enter dx, dy or validity.
    a = clampShapeValue (newA);
    b = clampShapeValue (newB);
}

void EditSegment::setCurveFromPoint (float px, float py) noexcept
{
    // The new a and b are taken from the absolute point (px, py), relative to the current ends.
    const auto c = controlFromPoint (x0, y0, x0 + dx, y0 + dy, px, py);
    a = c.a;
    b = c.b;
}

void EditSegment::setStart (float x, float y, const EditBox& box, int gridX, int gridY) noexcept
{
    // Non-finite coordinates keep the old value, so a NaN never replaces a stored coordinate.
    if (std::isfinite (x))
        x0 = x;
    if (std::isfinite (y))
        y0 = y;
    snapToGrid (x0, box.xmin, box.xmax, gridX);
    snapToGrid (y0, box.ymin, box.ymax, gridY);
    // snapToGrid clamps only when a grid is set; this clamp holds without one.
    x0 = clampLowFirst (x0, box.xmin, box.xmax);
    y0 = clampLowFirst (y0, box.ymin, box.ymax);
    normalise();
}

void EditSegment::setEnd (float x, float y, const EditBox& box, int gridX, int gridY) noexcept
{
    if (std::isfinite (x))
        x1 = x;
    if (std::isfinite (y))
        y1 = y;
    snapToGrid (x1, box.xmin, box.xmax, gridX);
    snapToGrid (y1, box.ymin, box.ymax, gridY);
    x1 = clampLowFirst (x1, box.xmin, box.xmax);
    y1 = clampLowFirst (y1, box.ymin, box.ymax);
    normalise();
}

float EditSegment::curveFraction (const CurveBank& bank, float x) noexcept
{
    // Returns y0 rather than a fraction when x lies outside [x0, x1) or the width is not positive.
    if (! (dx > 0.0f) || x < x0 || x >= x1)
        return y0;
    const float h = std::clamp ((x - x0) / dx, 0.0f, 1.0f);
    // Non-finite curve parameters are replaced by 0.5 in the segment itself, which is why this
    // method is not const.
    if (! std::isfinite (a))
        a = 0.5f;
    if (! std::isfinite (b))
        b = 0.5f;
    // Equal a and b over a real width make a straight segment, whose fraction is h itself.
    if (x1 - x0 > 1e-4f && a == b)
        return h;
    return CurveBank::cellValue (bank.cellFor (a, b), h);
}

float EditSegment::curveFractionOrMinus (const CurveBank& bank, float x) const noexcept
{
    // -1 signals that x is outside the segment; unlike curveFraction, non-finite a and b are not
    // repaired.
    if (x < x0 || x >= x1 || ! (dx > 0.0f))
        return -1.0f;
    const float h = std::clamp ((x - x0) / dx, 0.0f, 1.0f);
    if (x1 - x0 > 1e-4f && a == b)
        return h;
    return CurveBank::cellValue (bank.cellFor (a, b), h);
}

// Finds, by sampling, the parameter t of the point on the segment's curve nearest (px, py). The
// formula is a cubic Bezier whose two inner control points both sit at (cx, cy): the usual 3c(u²t
// + ut²) reduces to 3cut because u + t = 1.
float bezierNearestParameter (const EditSegment& s, float px, float py, float cx, float cy) noexcept
{
    const float length = std::sqrt (s.dx * s.dx + s.dy * s.dy);
    // Lengths of an edited shape stay below 2; anything else (or no number) is capped there.
    const float capped = std::isfinite (length) ? std::min (length, 2.0f) : 0.0f;
    // Longer segments get more samples: a length of 0.5 gives 100 + 1000 = 1100.
    const int n = 100 + static_cast<int> (2000.0f * capped);
    if (n <= 1)
        return 0.0f;

    // Squared distances are worked out a block at a time, which the compiler can vectorise,
    // then scanned in order so that the first nearest sample wins. A sample can only be strictly
    // nearer when its squared distance is below the best one's, so the square root is taken
    // for those alone and compared as the distance itself.
    constexpr int block = 64;
    float d2[block];
    // 10000 exceeds any distance between two points of the unit square.
    float best = 10000.0f;
    float bestSquared = best * best;
    int bestIndex = 0;
    const float last = static_cast<float> (n - 1);
    // Sampling starts at index 1; t = 0 comes back only when no sample beats the initial distance.
    for (int first = 1; first < n; first += block)
    {
        const int m = std::min (block, n - first);
        for (int k = 0; k < m; ++k)
        {
            const float t = static_cast<float> (first + k) / last;
            const float u = 1.0f - t;
            const float bx = s.x0 * u * u * u + 3.0f * cx * u * t + s.x1 * t * t * t;
            const float by = s.y0 * u * u * u + 3.0f * cy * u * t + s.y1 * t * t * t;
            d2[k] = (px - bx) * (px - bx) + (py - by) * (py - by);
        }
        for (int k = 0; k < m; ++k)
            if (d2[k] < bestSquared)
            {
                const float d = std::sqrt (d2[k]);
                if (d < best)
                {
                    best = d;
                    bestSquared = d2[k];
                    bestIndex = first + k;
                }
            }
    }
    return bestIndex == 0 ? 0.0f : static_cast<float> (bestIndex) / last;
}

bool EditSegment::tangentNear (float px, float py, float& tx, float& ty) const noexcept
{
    // The absolute control point built from a and b, the same (cx, cy) the sampling uses.
    const float cx = x0 + dx * a;
    const float cy = y0 + dy * b;
    const float t = bezierNearestParameter (*this, px, py, cx, cy);
    const float u = 1.0f - t;
    // The derivative of that cubic at t, -3x0u² + 3cx(1 - 2t) + 3x1t², written out. The method
    // always reports success.
    tx = 3.0f * cx - 3.0f * x0 * u * u - 6.0f * cx * t + 3.0f * x1 * t * t;
    ty = 3.0f * cy - 3.0f * y0 * u * u - 6.0f * cy * t + 3.0f * y1 * t * t;
    return true;
}

//==================================================================================================
// EditShape: copies

EditShape::EditShape (const EditShape& other)
    : selectedIndex (other.selectedIndex), LI (other.LI), ST (other.ST), SP (other.SP)
{
    segments.reserve (other.segments.size());
    // Copies keep their selection and glows; only the mark is cleared.
    for (const auto& s : other.segments)
        segments.emplace_back (s, false, true);
}

std::unique_ptr<EditShape> EditShape::mirroredCopy (const EditShape& other)
{
    // Mirrors about x = 0.5. A segment from 0.2 to 0.5 becomes 0.5 to 0.8, its y ends swap, and a
    // and b flip so the control point mirrors with it. The order is then reversed so x still rises
    // along the vector.
    auto copy = std::make_unique<EditShape> (other);
    for (auto& s : copy->segments)
    {
        const float oldX0 = s.x0;
        s.x0 = 1.0f - s.x1;
        s.x1 = 1.0f - oldX0;
        std::swap (s.y0, s.y1);
        s.a = 1.0f - s.a;
        s.b = 1.0f - s.b;
        s.normalise();
    }
    std::reverse (copy->segments.begin(), copy->segments.end());
    return copy;
}

void EditShape::assign (const EditShape& other)
{
    if (this == &other)
        return;
    // The copies are built into a temporary and moved in. Selection, glows and marks are cleared,
    // and selectedIndex is not copied.
    std::vector<EditSegment> copies;
    copies.reserve (other.segments.size());
    for (const auto& s : other.segments)
    {
        copies.emplace_back (s, false, false);
        copies.back().startMark = copies.back().endMark = 0.0f;
    }
    segments = std::move (copies);
    LI = other.LI;
    ST = other.ST;
    SP = other.SP;
}

std::unique_ptr<EditShape> EditShape::extractRange (const EditShape& source, float from, float to,
                                                    bool& ok)
{
    ok = true;
    // An empty or NaN range falls back to the whole 0..1, with ok false.
    if (! (from < to))
    {
        ok = false;
        from = 0.0f;
        to = 1.0f;
    }

    auto result = std::make_unique<EditShape>();
    const float width = to - from;
    for (const auto& s : source.segments)
    {
        // Only segments wholly inside the range survive; x is rescaled and y kept, so with from
        // 0.25 and to 0.75 a segment 0.25..0.5 becomes 0..0.5.
        if (! (from <= s.x0 && s.x1 <= to))
            continue;
        EditSegment c (s, false, false);
        c.x0 = (s.x0 - from) / width;
        c.x1 = (s.x1 - from) / width;
        c.normalise();
        result->segments.push_back (c);
    }

    auto& r = result->segments;
    size_t first = 0;
    // Zero-width segments are trimmed from both ends; those in between stay.
    while (first < r.size() && r[first].x0 == r[first].x1)
        ++first;
    size_t end = r.size();
    while (end > first && r[end - 1].x0 == r[end - 1].x1)
        --end;
    // The tail is erased first, so erasing the head cannot shift the end index.
    r.erase (r.begin() + static_cast<std::ptrdiff_t> (end), r.end());
    r.erase (r.begin(), r.begin() + static_cast<std::ptrdiff_t> (first));

    result->selectedIndex = source.selectedIndex;
    result->LI = source.LI;
    result->ST = source.ST;
    result->SP = source.SP;
    // ok also becomes false when nothing remained, though the empty result is still returned.
    if (r.empty())
        ok = false;
    return result;
}

void EditShape::clearSelection() noexcept
{
    for (auto& s : segments)
        s.startSelected = s.handleSelected = s.endSelected = false;
}

void EditShape::insertSegment (const EditSegment& segment, int index)
{
    // A negative index inserts at the front; an index at or past the end appends.
    index = std::max (index, 0);
    if (index >= segmentCount())
        segments.push_back (segment);
    else
        segments.insert (segments.begin() + index, segment);
}

void EditShape::renormaliseAll() noexcept
{
    for (auto& s : segments)
        s.normalise();
}

//==================================================================================================
// Structural operations

float EditShape::valueAt (float x, const CurveBank& bank) const noexcept
{
    // x is clamped, so 0 and 1 pick the first and last segments even when those do not reach the
    // edges.
    x = std::min (std::max (x, 0.0f), 1.0f);
    if (segments.empty())
        return -1.0f;

    const int count = segmentCount();
    int index = -1;
    if (x <= 0.0f)
        index = 0;
    else if (x >= 1.0f)
        index = count - 1;
    else
        for (int i = 0; i < count && index < 0; ++i)
            if (segment (i).x0 <= x && x < segment (i).x1)
                index = i;
    // When no segment covers x, the gap in the chain reads 0.5.
    if (index < 0)
        return 0.5f;

    const auto& s = segment (index);
    if (s.x0 <= x && x < s.x1)
        return bank.segmentValue (x, s.x0, s.x1, s.y0, s.y1, s.a, s.b, s.x1 - s.x0, s.y1 - s.y0);
    // The end segments picked at the edges fall back on their end values when x lies outside them.
    if (s.x0 == s.x1 || x == 1.0f)
        return s.y1;
    if (x == 0.0f)
        return s.y0;
    return 0.5f;
}

// The same lookup as valueAt, without evaluation; returns -1 for an empty shape or a gap.
int EditShape::findSegment (float x) const noexcept
{
    if (segments.empty())
        return -1;
    if (x <= 0.0f)
        return 0;
    if (x >= 1.0f)
        return segmentCount() - 1;
    for (int i = 0; i < segmentCount(); ++i)
        if (segment (i).x0 <= x && x < segment (i).x1)
            return i;
    return -1;
}

int EditShape::segmentIndexAt (float x, const CurveBank& bank)
{
    if (segments.empty())
        return -1;
    if (x <= 0.0f)
        return 0;
    if (x >= 1.0f)
        return segmentCount() - 1;

    // A segment starting exactly at x is returned as it is. Otherwise the segment containing x is
    // split on its own curve and the right half's index is returned, so the shape changes.
    for (int i = 0; i < segmentCount(); ++i)
        if (segment (i).x0 == x)
            return i;

    for (int i = 0; i < segmentCount(); ++i)
    {
        auto& s = segment (i);
        if (s.x0 <= x && x <= s.x1)
        {
            const float f = s.curveFraction (bank, x);
            // The split point lies on the curve: the fraction times the height, plus the start.
            splitSegment (i, x, f * s.dy + s.y0, true);
            return i + 1;
        }
    }
    return -1;
}

void EditShape::splitSegment (int index, float x, float y, bool markNew)
{
    if (index < 0 || index >= segmentCount())
        return;
    // S is rewritten in place as the left half; R is inserted only when x lay inside S.
    EditSegment R;
    if (splitInto (segment (index), x, y, markNew, R))
        segments.insert (segments.begin() + index + 1, R);
}

bool EditShape::splitInto (EditSegment& S, float x, float y, bool markNew, EditSegment& R)
{
    if (! (S.x0 <= x && x <= S.x1))
        return false;

    // Both halves start as copies of S with selection cleared; the right half gets a start mark
    // when markNew is set.
    EditSegment L (S, false, false);
    R = EditSegment (S, false, false);
    if (markNew)
        R.startMark = 1.0f;
    L.setEnd (x, y);
    R.setStart (x, y);

    float tmx = 0.0f, tmy = 0.0f, tsx = 0.0f, tsy = 0.0f, tex = 0.0f, tey = 0.0f;
    // Tangents at the split point and at both ends of the original curve; their x parts are then
    // kept away from zero so the slopes below stay finite.
    S.tangentNear (x, y, tmx, tmy);
    S.tangentNear (S.x0, S.y0, tsx, tsy);
    S.tangentNear (S.x1, S.y1, tex, tey);
    tmx = awayFromZero (tmx);
    tsx = awayFromZero (tsx);
    tex = awayFromZero (tex);

    // A half's control point from the absolute point (X, Y), kept away from the extreme corners.
    // A half without height gives no number; it falls back to the neutral 0.5.
    const auto handle = [] (EditSegment& h, float X, float Y)
    {
        float ha = clampShapeValue ((X - h.x0) / (h.x1 - h.x0));
        float hb = clampShapeValue ((Y - h.y0) / (h.y1 - h.y0));
        // Both parameters near 0, or both near 1, would bend the half into a corner.
        if (ha < 0.15f && hb < 0.15f)
            ha = hb = 0.15f;
        else if (ha > 0.85f && hb > 0.85f)
            ha = hb = 0.85f;
        h.a = ha;
        h.b = hb;
    };

    // Each half's control point goes where the tangent lines at its two ends cross. A start slope
    // of 1 at (0, 0) and a slope of 0 at the split (0.5, 0.5) cross at (0.5, 0.5), which for the
    // half 0..0.5 is a = b = 1, pulled back to 0.85.
    L.a = L.b = R.a = R.b = 0.5f;
    if (L.dx > 0.0f && R.dx > 0.0f)
    {
        const float ms = tsy / tsx;
        const float mm = tmy / tmx;
        const float me = tey / tex;
        const float bm = y - mm * x;
        // Slopes within 0.05 of each other are near parallel and cross far off, so that half keeps
        // 0.5.
        if (std::abs (ms - mm) > 0.05f)
        {
            const float bs = S.y0 - S.x0 * ms;
            const float X = (bm - bs) / (ms - mm);
            handle (L, X, ms * X + bs);
        }
        if (std::abs (mm - me) > 0.05f)
        {
            const float be = S.y1 - me * S.x1;
            const float X = (be - bm) / (mm - me);
            handle (R, X, mm * X + bm);
        }
    }

    // S takes L's geometry; the method returns true whenever x lay in range.
    S.x0 = L.x0;
    S.y0 = L.y0;
    S.a = L.a;
    S.b = L.b;
    S.x1 = L.x1;
    S.y1 = L.y1;
    S.normalise();
    return true;
}

bool EditShape::removePoint (int index)
{
    const int count = segmentCount();
    // The first point, a point past the end and the point of a single segment are never removed.
    if (index <= 0 || index >= count || count <= 1)
        return false;

    EditSegment& P = segment (index - 1);
    const EditSegment Q = segment (index);
    // The joined segment takes the control point of the longer of the two by chord length, as an
    // absolute point refitted to its new ends.
    const bool qLonger =
        std::sqrt (Q.dx * Q.dx + Q.dy * Q.dy) > std::sqrt (P.dx * P.dx + P.dy * P.dy);
    const float hx = qLonger ? Q.controlX() : P.controlX();
    const float hy = qLonger ? Q.controlY() : P.controlY();
    P.setEnd (Q.x1, Q.y1);
    P.setCurveFromPoint (hx, hy);
    segments.erase (segments.begin() + index);
    // Tells the caller whether the removed point, Q's start, was selected.
    return Q.startSelected;
}

void EditShape::tidy (bool mergeStraight, bool dropVerticals)
{
    int before = 0;
    // Passes repeat until one removes nothing, since a removal can bring new neighbours together.
    do
    {
        before = segmentCount();
        for (auto& s : segments)
            s.mark = false;

        for (int i = 0; i + 1 < segmentCount(); ++i)
        {
            auto& P = segment (i);
            auto& Q = segment (i + 1);
            // P is marked when both start at one x and either vertical drops are asked for or
            // their starts coincide. It is also marked when both have zero width at that x.
            if (P.x0 == Q.x0)
            {
                if (dropVerticals || P.y0 == Q.y0)
                    P.mark = true;
                if (P.x0 == P.x1 && P.x1 == Q.x1)
                    P.mark = true;
            }
            else if (distance (P.x0, P.y0, Q.x0, Q.y0) < 0.001f)
            {
                // Starts closer than 0.001 count as one point.
                P.mark = true;
            }
            else if (mergeStraight && P.a == 0.5f && P.b == 0.5f && Q.a == 0.5f && Q.b == 0.5f &&
                     std::abs ((P.x1 - P.x0) / (P.y1 - P.y0) - (Q.x1 - Q.x0) / (Q.y1 - Q.y0)) <
                         1e-9f)
            {
                // Two straight segments with the same direction merge: P goes and Q reaches back
                // to P's start. Two flat segments give infinite ratios whose difference is NaN, so
                // they are not merged here.
                P.mark = true;
                Q.setStart (P.x0, P.y0);
            }
        }

        segments.erase (std::remove_if (segments.begin(), segments.end(),
                                        [] (const EditSegment& s) { return s.mark; }),
                        segments.end());

        for (int i = 1; i < segmentCount(); ++i)
        {
            // Removal leaves gaps, so each start is moved onto the previous end and the chain is
            // pinned to 0 and 1.
            segment (i).x0 = segment (i - 1).x1;
            segment (i).y0 = segment (i - 1).y1;
        }
        if (! segments.empty())
        {
            segments.front().x0 = 0.0f;
            segments.back().x1 = 1.0f;
        }
    } while (segmentCount() != before);
}

int EditShape::normalise (bool removeDegenerate)
{
    if (segments.empty())
        return 0;

    const auto clampValues = [] (EditSegment& s)
    {
        s.y0 = clampShapeValue (s.y0);
        s.y1 = clampShapeValue (s.y1);
        s.a = clampShapeValue (s.a);
        s.b = clampShapeValue (s.b);
    };

    // A single segment simply spans 0..1.
    if (segmentCount() == 1)
    {
        auto& s = segments.front();
        s.x0 = 0.0f;
        s.x1 = 1.0f;
        clampValues (s);
        s.normalise();
        return 1;
    }

    for (auto& s : segments)
    {
        s.x0 = clampShapeValue (s.x0);
        s.x1 = clampShapeValue (s.x1);
        clampValues (s);
        s.normalise();
    }
    segments.front().x0 = 0.0f;
    segments.back().x1 = 1.0f;

    // Here each end moves onto the next start, the opposite direction to tidy.
    for (int i = 0; i + 1 < segmentCount(); ++i)
    {
        segment (i).x1 = segment (i + 1).x0;
        segment (i).y1 = segment (i + 1).y0;
    }

    if (! removeDegenerate)
        return segmentCount();

    int before = 0;
    do
    {
        before = segmentCount();

        // Degenerate cases are removed in turn: zero-length segments, exact duplicates of the next
        // segment, and the middle of three segments that start at one x.
        segments.erase (std::remove_if (segments.begin(), segments.end(),
                                        [] (const EditSegment& s)
                                        { return s.x0 == s.x1 && s.y0 == s.y1; }),
                        segments.end());

        for (int i = 0; i + 1 < segmentCount();)
        {
            const auto& s = segment (i);
            const auto& n = segment (i + 1);
            if (s.x0 == n.x0 && s.y0 == n.y0 && s.x1 == n.x1 && s.y1 == n.y1)
                segments.erase (segments.begin() + i);
            else
                ++i;
        }

        // Three segments starting at one x: the middle one is a jump inside a jump.
        for (int k = 0; k <= segmentCount() - 3; ++k)
        {
            // The middle candidate never reaches the last two segments: with five segments k stops
            // at 1, so index 2 is the last middle checked.
            if (k + 1 >= segmentCount() - 2)
                break; // the last two segments always stay
            if (segment (k).x0 == segment (k + 1).x0 && segment (k + 1).x0 == segment (k + 2).x0)
            {
                // The first segment's end is moved onto the third's start, so the chain stays
                // joined.
                segment (k).y1 = segment (k + 2).y0;
                segments.erase (segments.begin() + k + 1);
            }
        }
    } while (segmentCount() != before);

    return segmentCount();
}

void EditShape::removeZeroWidth()
{
    // The first segment cannot be merged into anything, so it is never a candidate.
    for (;;)
    {
        int found = -1;
        // The scan restarts after each removal because removePoint shifts indices; each round
        // erases one segment, so the loop ends.
        for (int i = 1; i < segmentCount() && found < 0; ++i)
        {
            const auto& s = segment (i);
            // Zero width within 0.001 with both ends below 0.001: a vertical stub at the floor.
            if (std::abs (s.x0 - s.x1) < 0.001f && s.y0 < 0.001f && s.y1 < 0.001f)
                found = i;
        }
        if (found < 0)
            return;
        removePoint (found);
    }
}

void EditShape::mergeFlatRuns()
{
    removeZeroWidth();
    for (;;)
    {
        int found = -1;
        for (int i = 0; i + 1 < segmentCount() && found < 0; ++i)
        {
            const auto& P = segment (i);
            const auto& Q = segment (i + 1);
            // Two flat neighbours at one height are joined by removing the point between them.
            if (P.y0 == P.y1 && Q.y0 == Q.y1 && P.y0 == Q.y0)
                found = i + 1;
        }
        if (found < 0)
            return;
        removePoint (found);
    }
}

void EditShape::fillZeroRunsFrom (const EditShape& source, const CurveBank& bank)
{
    removeZeroWidth();
    mergeFlatRuns();

    float p = 0.0f;
    for (;;)
    {
        int found = -1;
        for (int i = 0; i < segmentCount() && found < 0; ++i)
        {
            const auto& s = segment (i);
            // A stretch is a segment wider than 0.001 lying exactly at 0 and starting at or after
            // p.
            if (p <= s.x0 && s.x1 - s.x0 > 0.001f && s.y0 == 0.0f && s.y1 == 0.0f)
                found = i;
        }
        if (found < 0)
            return;

        const float from = segment (found).x0;
        const float to = segment (found).x1;
        // A range extraction keeps only whole segments: cut the source at the stretch's ends
        // first, or a source segment reaching across either end would be lost and the stretch
        // bridged instead of filled.
        EditShape cut (source);
        cut.segmentIndexAt (from, bank);
        cut.segmentIndexAt (to, bank);
        bool ok = false;
        const auto part = extractRange (cut, from, to, ok);
        pasteScaled (*part, from, to, false);
        // p moves to the end of the filled stretch, so the scan resumes to its right.
        p = to;
    }
}

void EditShape::pasteScaled (const EditShape& source, float from, float to, bool markPasted)
{
    // An empty range pastes nothing; a reversed range pastes a mirrored copy.
    if (from == to)
        return;

    std::unique_ptr<EditShape> src;
    if (from > to)
    {
        src = mirroredCopy (source);
        std::swap (from, to);
    }
    else
    {
        src = std::make_unique<EditShape> (source);
    }

    std::vector<EditSegment> chain;
    chain.reserve (segments.size() + src->segments.size() + 2);
    bool remembered = false;
    float ex = 0.0f, ey = 0.0f;

    // Existing segments lying wholly left of from are kept; one that straddles from is dropped and
    // bridged.
    if (from > 0.0f)
        for (const auto& s : segments)
            if (from > s.x0 && from >= s.x1)
            {
                chain.emplace_back (s, false, false);
                ex = s.x1;
                ey = s.y1;
                remembered = true;
            }

    const float width = to - from;
    bool first = true;
    for (const auto& s : src->segments)
    {
        // Source x is scaled into the range: with from 0.2 and to 0.6, a segment 0..0.5 becomes
        // 0.2..0.4.
        EditSegment p (width * s.x0 + from, s.y0, s.a, s.b, width * s.x1 + from, s.y1);
        // A straight join runs from the last kept point to the pasted start, marked at both ends.
        if (first && remembered)
            chain.emplace_back (ex, ey, 0.5f, 0.5f, p.x0, p.y0, 1.0f, 1.0f);
        first = false;
        if (markPasted)
            p.startMark = p.endMark = 1.0f;
        chain.push_back (p);
        ex = p.x1;
        ey = p.y1;
        remembered = true;
    }

    if (to < 1.0f)
    {
        bool joined = false;
        for (const auto& s : segments)
            if (to <= s.x0 && to < s.x1)
            {
                if (! joined && remembered)
                    chain.emplace_back (ex, ey, 0.5f, 0.5f, s.x0, s.y0, 1.0f, 1.0f);
                joined = true;
                chain.emplace_back (s, false, false);
            }
    }

    if (chain.empty())
        return;

    std::vector<EditSegment> rebuilt;
    rebuilt.reserve (chain.size());
    for (const auto& s : chain)
    {
        // Every segment is rebuilt by the clamping six-value constructor, which drops selection;
        // marks survive only for a marked paste.
        EditSegment c (s.x0, s.y0, s.a, s.b, s.x1, s.y1);
        if (markPasted)
        {
            c.startMark = s.startMark;
            c.endMark = s.endMark;
        }
        rebuilt.push_back (c);
    }
    segments = std::move (rebuilt);
}

void EditShape::subdivide()
{
    // Both ends must lie in (0, 1], which excludes a segment starting at 0.
    const auto inner = [] (const EditSegment& s)
    { return 0.0f < s.x0 && s.x0 <= 1.0f && 0.0f < s.x1 && s.x1 <= 1.0f; };

    // Each split depends on its own segment alone. The chain is lengthened once and the halves
    // are written from the back, each split segment landing at or after its old place, so
    // nothing is inserted in the middle of the vector.
    const auto mid = [] (const EditSegment& s) {
        return Shape::Point{0.5f * (s.x0 + s.x1), 0.5f * (s.y0 + s.y1)};
    };
    const auto splits = [&inner, &mid] (const EditSegment& s)
    {
        const float x = mid (s).x;
        return inner (s) && s.x0 <= x && x <= s.x1;
    };
    const int count = segmentCount();
    const int added = static_cast<int> (std::count_if (segments.begin(), segments.end(), splits));
    segments.resize (static_cast<size_t> (count + added));
    // s is copied before any write, and w never falls below i, so no unread segment is
    // overwritten.
    int w = count + added - 1;
    for (int i = count - 1; i >= 0; --i)
    {
        EditSegment s = segment (i);
        if (splits (s))
        {
            EditSegment R;
            const auto m = mid (s);
            splitInto (s, m.x, m.y, false, R);
            segment (w--) = R;
        }
        segment (w--) = s;
    }

    for (auto& s : segments)
        s.mark = false;
    bool drop = false;
    // Working from the back, inner segments alternate between kept and dropped, starting with a
    // kept one; index 0 is never dropped.
    for (int i = segmentCount() - 1; i >= 1; --i)
    {
        auto& s = segment (i);
        if (! inner (s))
            continue;
        s.mark = drop;
        drop = ! drop;
    }
    segments.erase (std::remove_if (segments.begin(), segments.end(),
                                    [] (const EditSegment& s) { return s.mark; }),
                    segments.end());

    // Dropping leaves gaps, so each segment not starting at 0 is stretched to the next one's
    // start.
    for (int i = 1; i + 1 < segmentCount(); ++i)
    {
        auto& s = segment (i);
        const auto& n = segment (i + 1);
        if (s.x0 != 0.0f && (s.x1 != n.x0 || s.y1 != n.y0))
            s.setEnd (n.x0, n.y0);
    }

    tidy (true, true);
    // With more than five segments, the last two and the first two are each joined into one.
    if (segmentCount() > 5)
    {
        removePoint (segmentCount() - 1);
        removePoint (1);
    }
    tidy (true, true);
    clearSelection();
}

void EditShape::simplify (float tolerance)
{
    const int n = segmentCount();
    if (n == 0)
        return;

    // change[i] is the turn in direction, in radians, from segment i to segment i + 1.
    std::vector<float> change (static_cast<size_t> (n), 0.0f);
    for (int i = 0; i + 1 < n; ++i)
        change[static_cast<size_t> (i)] = std::atan2 (segment (i + 1).dy, segment (i + 1).dx) -
                                          std::atan2 (segment (i).dy, segment (i).dx);

    std::vector<char> survives (static_cast<size_t> (n), 0);
    for (int i = 1; i < n; ++i)
    {
        const auto& P = segment (i - 1);
        const auto& S = segment (i);
        const float y = S.y0;
        const float yp = P.y0;
        const float yn = S.y1;
        // The start of segment i stays if the direction turns there by at least tolerance, or if
        // it is a local extreme in y. Equal heights count as extremes, so a point inside a flat
        // run is dropped explicitly.
        bool keep = std::abs (change[static_cast<size_t> (i - 1)]) >= tolerance;
        keep = keep || (y >= yp && y >= yn) || (y <= yp && y <= yn);
        if (P.y0 == P.y1 && S.y0 == S.y1 && P.y0 == S.y0)
            keep = false;
        survives[static_cast<size_t> (i)] = keep ? 1 : 0;
    }
    // The first and last segments always stay.
    survives[0] = 1;
    survives[static_cast<size_t> (n - 1)] = 1;

    std::vector<EditSegment> rebuilt;
    for (int i = 0; i < n; ++i)
    {
        if (! survives[static_cast<size_t> (i)])
            continue;
        int j = i + 1;
        while (j < n && ! survives[static_cast<size_t> (j)])
            ++j;

        EditSegment c (segment (i), false, false);
        // A survivor that skipped segments is stretched to the next survivor's start and curved
        // through the start of the middle skipped one: from 2, with the next survivor at 5, it
        // passes through segment 3.
        if (j < n && j - i >= 2)
        {
            c.setEnd (segment (j).x0, segment (j).y0);
            const auto& mid = segment (i + (j - i) / 2);
            const auto p = controlFromPoint (c.x0, c.y0, c.x1, c.y1, mid.x0, mid.y0);
            c.a = p.a;
            c.b = p.b;
        }
        rebuilt.push_back (c);
    }
    segments = std::move (rebuilt);
}

void EditShape::yRange (float& low, float& high) const noexcept
{
    // The range starts inverted so the first values set it. An empty shape keeps it inverted and
    // gets 0..1, as does a range covering 0..1.
    low = 1.0f;
    high = 0.0f;
    for (const auto& s : segments)
    {
        low = std::min ({low, s.y0, s.y1});
        high = std::max ({high, s.y0, s.y1});
    }
    if (low > high || (low <= 0.0f && high >= 1.0f))
    {
        low = 0.0f;
        high = 1.0f;
    }
}

void EditShape::rescaleY (float low, float high) noexcept
{
    float lo = 0.0f, hi = 0.0f;
    yRange (lo, hi);
    // There is nothing to map when the range is empty, zero or already full.
    if (hi <= lo || (lo <= 0.0f && hi >= 1.0f))
        return;

    // A linear map of lo..hi onto low..high: with lo 0.2 and hi 0.6 mapped onto 0..1, 0.4 goes to
    // 0.5.
    const auto map = [lo, hi, low, high] (float y)
    { return low + (high - low) * ((y - lo) / (hi - lo)); };
    for (auto& s : segments)
    {
        s.setStart (s.x0, map (s.y0));
        s.setEnd (s.x1, map (s.y1));
    }
}

//==================================================================================================
// Conversions with the compact shape

Shape::Shape (const EditShape& edit)
{
    assignFrom (edit);
}

void Shape::assignFrom (const EditShape& edit)
{
    // Only the six values of each segment and the header are kept; editor state is dropped.
    segments.clear();
    segments.reserve (edit.segments.size());
    for (const auto& s : edit.segments)
        segments.push_back ({s.x0, s.y0, s.a, s.b, s.x1, s.y1});
    LI = edit.LI;
    ST = edit.ST;
    SP = edit.SP;
}

void Shape::toEditShape (EditShape* target) const
{
    // A null target is ignored; segments are rebuilt through the clamping six-value constructor.
    if (target == nullptr)
        return;
    target->clearSegments();
    target->segments.reserve (segments.size());
    for (const auto& s : segments)
        target->segments.emplace_back (s.x0, s.y0, s.a, s.b, s.x1, s.y1);
    target->LI = LI;
    target->ST = ST;
    target->SP = SP;
}
