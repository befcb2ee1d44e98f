// The shape editor's operations on an edit shape: selection, grabbing and dragging, hit tests
// and range edits. Message thread.

#include "shapegen/EditShape.h"

#include "shapegen/CurveBank.h"
#include "shapegen/ShapeSegment.h"

#include <algorithm>
#include <cmath>

namespace
{
// Measures the distance between two points with the x difference scaled by aspect, so a catch
// radius is even on a screen that is wider than it is tall. hitTest passes width over height as
// aspect.
float screenDistance (float x0, float y0, float x1, float y1, float aspect) noexcept
{
    const float ddx = (x1 - x0) * aspect;
    const float ddy = y1 - y0;
    return std::sqrt (ddx * ddx + ddy * ddy);
}
} // namespace

// Returns 2, 3 or 4 for a selected start point, handle or end point, checked in that order, so the
// start wins when several are selected. An index out of range, or nothing selected, gives 0. These
// codes match the ones hitTestPoints returns.
int EditShape::selectionKindAt (int index) const noexcept
{
    if (index < 0 || index >= segmentCount())
        return 0;
    const auto& s = segment (index);
    if (s.startSelected)
        return 2;
    if (s.handleSelected)
        return 3;
    if (s.endSelected)
        return 4;
    return 0;
}

// lo and hi begin outside [0, 1], so any selected start or end replaces them. For example,
// selected points at 0.3 and 0.6 give lo 0.3 and hi 0.6. A single selected point, or none, leaves
// lo not below hi, and then both are set to 0.
void EditShape::selectedXRange (float& lo, float& hi) const noexcept
{
    lo = 2.0f;
    hi = -1.0f;
    for (const auto& s : segments)
    {
        if (s.startSelected)
        {
            lo = std::min (lo, s.x0);
            hi = std::max (hi, s.x0);
        }
        if (s.endSelected)
        {
            lo = std::min (lo, s.x1);
            hi = std::max (hi, s.x1);
        }
    }
    if (! (lo < hi))
        lo = hi = 0.0f;
}

// Counts the selected start points, plus the last segment's end, because each inner end is shared
// with the next start. lo and hi are written only when at least two points are counted; otherwise
// the caller's values stay as they were.
int EditShape::selectionStats (float& lo, float& hi, bool& allSelected,
                               bool& noneSelected) const noexcept
{
    int count = 0;
    float l = 2.0f, h = -1.0f;
    for (const auto& s : segments)
        if (s.startSelected)
        {
            ++count;
            l = std::min (l, s.x0);
            h = std::max (h, s.x0);
        }
    if (! segments.empty() && segments.back().endSelected)
    {
        ++count;
        l = std::min (l, segments.back().x1);
        h = std::max (h, segments.back().x1);
    }
    if (count > 1)
    {
        lo = l;
        hi = h;
    }
    allSelected = count == segmentCount();
    noneSelected = count == 0;
    return count;
}

// Reads the grabbed flags, not the selected ones: the result is true while any start, end or
// handle is held by a grab.
bool EditShape::hasSelection() const noexcept
{
    return std::any_of (segments.begin(), segments.end(),
                        [] (const EditSegment& s)
                        { return s.startGrabbed || s.endGrabbed || s.handleGrabbed; });
}

// Prefers the end point when the grab was taken at the last end, then tries the start, the end and
// the handle in that order. It falls back to 0.5 when grabIndex is out of range or nothing is
// grabbed.
float EditShape::grabbedValue (bool wantX) const noexcept
{
    if (grabIndex < 0 || grabIndex >= segmentCount())
        return 0.5f;
    const auto& s = segment (grabIndex);
    if (grabAtEnd && s.endGrabbed)
        return wantX ? s.x1 : s.y1;
    if (s.startGrabbed)
        return wantX ? s.x0 : s.y0;
    if (s.endGrabbed)
        return wantX ? s.x1 : s.y1;
    if (s.handleGrabbed)
        return wantX ? s.controlX() : s.controlY();
    return 0.5f;
}

// Both bounds are inclusive, and every point outside [from, to] gets a mark of 0, so marks from an
// earlier call never linger.
void EditShape::markRange (float from, float to, float weight) noexcept
{
    for (auto& s : segments)
    {
        s.startMark = from <= s.x0 && s.x0 <= to ? weight : 0.0f;
        s.endMark = from <= s.x1 && s.x1 <= to ? weight : 0.0f;
    }
}

// Does nothing when the shape is empty or locked. When LI becomes true, the first start is pinned
// at x 0 and takes the last end's y, so the two ends begin at the same level.
void EditShape::toggleLinkEnds (bool locked) noexcept
{
    if (segments.empty() || locked)
        return;
    LI = ! LI;
    if (LI)
        segments.front().setStart (0.0f, segments.back().y1, EditBox{0.0f, 0.0f, 0.0f, 1.0f}, 0, 0);
}

void EditShape::reverse()
{
    for (auto& s : segments)
    {
        const float oldX0 = s.x0;
        s.x0 = 1.0f - s.x1;
        s.x1 = 1.0f - oldX0;
        std::swap (s.y0, s.y1);
        s.a = 1.0f - s.a;
        s.b = 1.0f - s.b;
        s.normalise();
    }
    std::reverse (segments.begin(), segments.end());
    tidy (false, false);
}

// Returns false and changes nothing when there are more than 128 segments. The copy is taken
// before any change, so both halves come from the original shape, squeezed first into [0, 0.5] and
// then into [0.5, 1].
bool EditShape::doublePeriod (const CurveBank& bank)
{
    if (segmentCount() > 128)
        return false;
    const EditShape copy (*this);
    segmentIndexAt (0.5f, bank);
    pasteScaled (copy, 0.0f, 0.5f, true);
    normalise (true);
    pasteScaled (copy, 0.5f, 1.0f, true);
    normalise (true);
    return true;
}

// Calls segmentIndexAt at both bounds first. It then pastes a one-segment shape, flat at level
// from 0 to 1, scaled into [from, to].
void EditShape::flattenRange (float from, float to, float level, const CurveBank& bank)
{
    if (segments.empty())
        return;
    segmentIndexAt (from, bank);
    segmentIndexAt (to, bank);
    EditShape flat;
    flat.segments.emplace_back (0.0f, level, 0.5f, 0.5f, 1.0f, level);
    pasteScaled (flat, from, to, true);
    normalise (true);
}

void EditShape::tiltTo (float startLevel, float endLevel) noexcept
{
    if (segments.empty())
        return;
    const float da = startLevel - segments.front().y0;
    const float db = endLevel - segments.back().y1;
    for (auto& s : segments)
    {
        s.y0 = std::clamp (s.y0 + (1.0f - s.x0) * da + s.x0 * db, 0.0f, 1.0f);
        s.y1 = std::clamp (s.y1 + (1.0f - s.x1) * da + s.x1 * db, 0.0f, 1.0f);
        s.normalise();
    }
}

// The scan starts at index 1, so the first segment's start point is never removed. The scan
// restarts after each removal because removePoint changes the indices.
void EditShape::deleteSelectedPoints()
{
    for (;;)
    {
        int found = -1;
        for (int i = 1; i < segmentCount() && found < 0; ++i)
            if (segment (i).startSelected)
                found = i;
        if (found < 0)
            return;
        removePoint (found);
    }
}

// The rectangle is in screen space, where y grows downward, so each point is tested at 1 - y.
// Without add, every flag is cleared first, even when the rectangle turns out to be empty. With
// add, a hit can only set a flag and never clears one.
int EditShape::selectInRect (const ShapeRect& r, bool withHandles, bool adjustEdges,
                             bool add) noexcept
{
    if (! add)
        for (auto& s : segments)
            s.startSelected = s.handleSelected = s.endSelected = false;
    if (r.w <= 0.0f || r.h <= 0.0f)
        return 0;

    const auto inside = [&r] (float x, float screenY)
    { return r.x <= x && x < r.x + r.w && r.y <= screenY && screenY < r.y + r.h; };
    const auto apply = [add] (bool& flag, bool hit) { flag = add ? (flag || hit) : hit; };

    for (auto& s : segments)
    {
        apply (s.startSelected, inside (s.x0, 1.0f - s.y0));
        if (withHandles)
            apply (s.handleSelected, inside (s.x0 + s.dx * s.a, 1.0f - (s.y0 + s.dy * s.b)));
        apply (s.endSelected, inside (s.x1, 1.0f - s.y1));
    }

    const int count = segmentCount();
    // An inner end is the same spot as the next start, so only the start keeps the selection; this
    // keeps each point from being counted twice below.
    for (int i = 0; i + 1 < count; ++i)
        if (segment (i).endSelected && segment (i + 1).startSelected)
            segment (i).endSelected = false;

    // Counts segments that have any selected point, not the points themselves.
    int result = 0;
    for (const auto& s : segments)
        if (s.startSelected || s.endSelected || (withHandles && s.handleSelected))
            ++result;

    if (adjustEdges && count > 0)
    {
        // Jumps at the left edge: only the points inside the rectangle stay selected.
        int i = 0;
        while (i < count && ! segment (i).startSelected)
            ++i;
        for (; i + 1 < count; ++i)
        {
            auto& P = segment (i);
            const auto& Q = segment (i + 1);
            // Walks right from the first selected start while the next selected start has the same
            // x, which is a vertical jump. Along that jump only starts strictly right of r.x stay
            // selected.
            if (! (Q.startSelected && P.x0 == Q.x0))
                break;
            P.endSelected = false;
            P.startSelected = P.x0 > r.x;
        }

        // And at the right edge.
        auto& last = segment (count - 1);
        // A selected last end is dropped when the last segment has zero width. When the last
        // segment has width, its selected end stops the right-edge pass.
        bool walk = true;
        if (last.endSelected)
        {
            if (last.x0 == last.x1)
                last.endSelected = false;
            else
                walk = false;
        }
        if (walk)
        {
            int j = count - 1;
            while (j >= 0 && ! segment (j).startSelected)
                --j;
            // Walks left while the previous start is selected and has the same x, keeping only
            // those starts strictly left of the right border.
            for (; j >= 1; --j)
            {
                auto& Q = segment (j);
                const auto& P = segment (j - 1);
                if (! (P.startSelected && P.x0 == Q.x0))
                    break;
                Q.endSelected = false;
                Q.startSelected = Q.x0 < r.x + r.w;
            }
        }
    }
    return result;
}

// The start's x may move between the previous segment's start and its own end, and the first point
// is pinned at x 0. The saved position is where each drag begins, because dragGrabbedPoints adds
// the whole pixel offset to it. yPerPixel is negative because screen y grows downward. prevLink is
// the segment whose end follows this start.
void EditShape::setUpStartGrab (int i, int width, int height) noexcept
{
    auto& s = segment (i);
    s.startBox =
        i == 0 ? EditBox{0.0f, 0.0f, 0.0f, 1.0f} : EditBox{segment (i - 1).x0, s.x1, 0.0f, 1.0f};
    s.savedStartX = s.x0;
    s.savedStartY = s.y0;
    s.startGrabbed = true;
    s.handleGrabbed = false;
    s.xPerPixel = 1.0f / static_cast<float> (width);
    s.yPerPixel = -1.0f / static_cast<float> (height);
    s.prevLink = i - 1;
}

// Sets up the last end for a drag the same way, with its x pinned at 1.
void EditShape::setUpEndGrab (int width, int height) noexcept
{
    auto& s = segments.back();
    s.savedEndX = s.x1;
    s.savedEndY = s.y1;
    s.endBox = EditBox{1.0f, 1.0f, 0.0f, 1.0f};
    s.endGrabbed = true;
    s.xPerPixel = 1.0f / static_cast<float> (width);
    s.yPerPixel = -1.0f / static_cast<float> (height);
}

// Grabs every selected point that is not grabbed yet.
void EditShape::followSelection (int width, int height) noexcept
{
    const int count = segmentCount();
    for (int j = 0; j < count; ++j)
        if (segment (j).startSelected && ! segment (j).startGrabbed)
            setUpStartGrab (j, width, height);
    if (segments.back().endSelected && ! segments.back().endGrabbed)
        setUpEndGrab (width, height);

    // One contiguous run of selected points moves as a block: every point may travel as far as
    // the whole run allows.
    int first = -1, last = -1;
    for (int j = 0; j < count; ++j)
        if (segment (j).startSelected || segment (j).endSelected)
        {
            if (first < 0)
                first = j;
            last = j;
        }
    if (first < 0)
        return;
    // A gap anywhere between the first and last selected point leaves each point with its own box.
    for (int j = first; j <= last; ++j)
        if (! (segment (j).startSelected || segment (j).endSelected))
            return;

    // Merges the boxes of the grabbed points in the run: boxes [0.1, 0.3] and [0.2, 0.5] both
    // become [0.1, 0.5]. The first start stays pinned at x 0 and the last end at x 1, though the
    // last end takes the merged y limits.
    float xmin = 1.0f, xmax = 0.0f, ymin = 1.0f, ymax = 0.0f;
    for (int j = first; j <= last; ++j)
    {
        const auto& s = segment (j);
        if (s.startSelected && s.startGrabbed)
        {
            xmin = std::min (xmin, s.startBox.xmin);
            xmax = std::max (xmax, s.startBox.xmax);
            ymin = std::min (ymin, s.startBox.ymin);
            ymax = std::max (ymax, s.startBox.ymax);
        }
        if (s.endSelected && s.endGrabbed)
        {
            xmin = std::min (xmin, s.endBox.xmin);
            xmax = std::max (xmax, s.endBox.xmax);
            ymin = std::min (ymin, s.endBox.ymin);
            ymax = std::max (ymax, s.endBox.ymax);
        }
    }
    if (xmin > xmax)
        return;
    for (int j = first; j <= last; ++j)
    {
        auto& s = segment (j);
        if (s.startSelected && s.startGrabbed)
            s.startBox = j == 0 ? EditBox{0.0f, 0.0f, 0.0f, 1.0f} : EditBox{xmin, xmax, 0.0f, 1.0f};
        if (s.endSelected && s.endGrabbed)
            s.endBox =
                j == count - 1 ? EditBox{1.0f, 1.0f, ymin, ymax} : EditBox{xmin, xmax, ymin, ymax};
    }
}

void EditShape::grabSegmentStart (int i, int width, int height) noexcept
{
    if (i < 0 || i >= segmentCount())
        return;
    // grabX and grabY record where the grab began; dragGrabbedPoints stretches around that point.
    // A selected point brings the rest of the selection along.
    grabIndex = i;
    grabAtEnd = false;
    grabX = segment (i).x0;
    grabY = segment (i).y0;
    setUpStartGrab (i, width, height);
    if (segment (i).startSelected)
        followSelection (width, height);
}

void EditShape::grabSegmentEnd (int i, int width, int height) noexcept
{
    const int count = segmentCount();
    if (i < 0 || i >= count)
        return;
    // An inner end is the next segment's start, so the grab is handed to that start.
    if (i < count - 1)
    {
        grabSegmentStart (i + 1, width, height);
        return;
    }
    auto& s = segment (i);
    grabIndex = i;
    grabAtEnd = true;
    grabX = s.x1;
    grabY = s.y1;
    setUpEndGrab (width, height);
    // Clears the start and handle grabs on the last segment, so only its end moves.
    s.startGrabbed = s.handleGrabbed = false;
    if (s.endSelected)
        followSelection (width, height);
}

void EditShape::grabCurvature (int i, int width, int height) noexcept
{
    // The per-pixel steps divide by dx and dy, so a segment where either is zero cannot be
    // grabbed. The steps scale with the segment's size: with width 400 and dx 0.5, one pixel
    // changes a by 1/200. The sign of yPerPixel depends on whether the segment falls or rises.
    const auto usable = [] (const EditSegment& s)
    { return s.valid && s.dx != 0.0f && s.dy != 0.0f; };
    const auto setUp = [width, height] (EditSegment& s)
    {
        s.savedA = s.a;
        s.savedB = s.b;
        s.handleGrabbed = true;
        s.startGrabbed = s.endGrabbed = false;
        s.xPerPixel = 1.0f / (std::abs (s.dx) * static_cast<float> (width));
        s.yPerPixel =
            (s.y0 > s.y1 ? 1.0f : -1.0f) / (std::abs (s.dy) * static_cast<float> (height));
    };

    if (i < 0 || i >= segmentCount() || ! usable (segment (i)))
        return;
    setUp (segment (i));
    // When the grabbed handle is selected, every other selected handle that passes usable is set
    // up too and moves by the same pixel offset.
    if (segment (i).handleSelected)
        for (int j = 0; j < segmentCount(); ++j)
            if (j != i && segment (j).handleSelected && usable (segment (j)))
                setUp (segment (j));
}

void EditShape::dragGrabbedPoints (int dxPixels, int dyPixels, int gridX, int gridY, bool direct,
                                   float lo, float hi, float tilt, float power) noexcept
{
    // Every point moves from its saved position by the total pixel offset, so repeated calls do
    // not add up. In direct mode each point moves inside its own box. Otherwise, when hi > lo,
    // points stretch around the grab inside [lo, hi]. p is power + 1, limited to [0.1, 10].
    const float p = std::clamp (power + 1.0f, 0.1f, 10.0f);
    const float mx = static_cast<float> (dxPixels);
    const float my = static_cast<float> (dyPixels);
    const int count = segmentCount();
    const float gx = grabX;
    const float gy = grabY;
    const bool stretch = ! direct && hi - lo > 0.0f;

    // Values above the grab scale towards 1, values below it towards 0.
    const auto stretchY = [gy] (float sy, float Y, float current)
    {
        // Example with gy 0.5 dragged to Y 0.7: a point at 0.75 goes to 1 - 0.3 / 0.5 * 0.25 =
        // 0.85, and one at 0.25 goes to 0.7 / 0.5 * 0.25 = 0.35. The checks on gy avoid dividing
        // by zero; a point that fits no case keeps current.
        if (sy > gy && gy < 1.0f)
            return 1.0f - (1.0f - Y) / (1.0f - gy) * (1.0f - sy);
        if (sy < gy && gy > 0.0f)
            return Y / gy * sy;
        if (sy == gy)
            return Y;
        return current;
    };

    for (int i = 0; i < count; ++i)
    {
        auto& s = segment (i);
        if (s.startGrabbed)
        {
            if (direct)
            {
                s.setStart (s.savedStartX + mx * s.xPerPixel, s.savedStartY + my * s.yPerPixel,
                            s.startBox, gridX, gridY);
                // With LI set, the last end follows the first start's y.
                if (i == 0 && LI)
                    segments.back().setEnd (1.0f, s.y0, s.endBox, gridX, gridY);
            }
            else if (stretch)
            {
                // B and D are the grab's starting x and its current x, each passed through
                // clampLowFirst with lo and hi.
                const float B = clampLowFirst (gx, lo, hi);
                const float D = clampLowFirst (gx + mx * s.xPerPixel, lo, hi);
                const float sx = s.savedStartX;
                const float sy = s.savedStartY;
                const float Y = gy + my * s.yPerPixel;

                float x = sx;
                // The grabbed inner start goes to D itself, and the other points scale towards lo
                // or hi. Example with lo 0, hi 1, B 0.5 and D 0.6: a point at 0.25 moves to 0.3
                // and one at 0.75 moves to 0.8, while the edges stay put.
                const bool innerGrab = i == grabIndex && ! grabAtEnd && i > 0;
                if (innerGrab)
                    x = D;
                else if (sx <= gx)
                {
                    if (B > lo)
                        x = lo + (D - lo) / (B - lo) * (sx - lo);
                }
                else if (hi - B > 0.0f)
                {
                    x = hi - (hi - D) / (hi - B) * (hi - sx);
                }

                float y = stretchY (sy, Y, s.y0);
                // Scales y by 1 + (x - gx) * tilt, so points on opposite sides of the grab move in
                // opposite directions.
                if (std::abs (tilt) > 0.001f)
                    y = y + (x - gx) * tilt * y;
                if (std::abs (power) > 0.001f)
                {
                    // A point left of lo gives a negative base, which a fractional power turns
                    // into NaN; a result that is not finite keeps the unwarped x.
                    const float warped = lo + (hi - lo) * std::pow ((x - lo) / (hi - lo), p);
                    if (std::isfinite (warped))
                        x = warped;
                }
                s.setStart (x, y, EditBox{lo, hi, 0.0f, 1.0f}, gridX, gridY);
            }
            // Moves the previous segment's end onto this start, so the shape stays joined.
            if (s.prevLink >= 0 && s.prevLink < count)
                segment (s.prevLink).setEnd (s.x0, s.y0);
        }

        if (s.endGrabbed)
        {
            if (direct)
            {
                s.setEnd (s.savedEndX + mx * s.xPerPixel, s.savedEndY + my * s.yPerPixel, s.endBox,
                          gridX, gridY);
                if (LI)
                    segments.front().setStart (0.0f, s.y1, EditBox{0.0f, 0.0f, 0.0f, 1.0f}, gridX,
                                               gridY);
            }
            else if (stretch)
            {
                const float Y = gy + my * s.yPerPixel;
                // End points keep their x in stretch mode. With no vertical movement they also
                // keep their current y.
                float y = Y == gy ? s.y1 : stretchY (s.savedEndY, Y, s.y1);
                if (std::abs (tilt) > 0.001f)
                    y = y + (s.x1 - gx) * tilt * y;
                s.setEnd (s.x1, y, EditBox{1.0f, 1.0f, 0.0f, 1.0f}, gridX, gridY);
            }
        }

        if (s.handleGrabbed)
        {
            s.setCurve (s.savedA + mx * s.xPerPixel, s.savedB + my * s.yPerPixel);
            // With a grid, the handle's point is snapped within the segment's bounding box and the
            // curve is rebuilt from the snapped point.
            if (gridX > 1)
            {
                float px = s.controlX();
                float py = s.controlY();
                snapToGrid (px, std::min (s.x0, s.x1), std::max (s.x0, s.x1), gridX);
                snapToGrid (py, std::min (s.y0, s.y1), std::max (s.y0, s.y1), gridY);
                s.setCurveFromPoint (px, py);
            }
        }
    }
}

int EditShape::hitTestPoints (float x, float y, float aspect, float& outX, float& outY,
                              int& outIndex, bool pointsOnly) const noexcept
{
    // Segments are scanned in order and the first hit wins; within a segment the handle is tested
    // before the points. The mouse y is flipped into shape space, and a selected point has a
    // larger catch radius, 0.035 against 0.028. Only the last segment's end is tested, because
    // each inner end is the same point as the next start.
    const float ym = 1.0f - y;
    const int count = segmentCount();
    for (int i = 0; i < count; ++i)
    {
        const auto& s = segment (i);
        if (! pointsOnly && s.valid)
        {
            const float hx = s.controlX();
            const float hy = s.controlY();
            // A handle sitting on one of its points is only caught by an exact hit, so that the
            // point stays reachable.
            const bool apart = screenDistance (hx, hy, s.x0, s.y0, aspect) > 0.028f &&
                               screenDistance (hx, hy, s.x1, s.y1, aspect) > 0.028f;
            if (screenDistance (hx, hy, x, ym, aspect) <= (apart ? 0.028f : 0.003f))
            {
                outX = hx;
                outY = hy;
                outIndex = i;
                return 3;
            }
        }
        if (screenDistance (s.x0, s.y0, x, ym, aspect) <= (s.startSelected ? 0.035f : 0.028f))
        {
            outX = s.x0;
            outY = s.y0;
            outIndex = i;
            return 2;
        }
        if (i == count - 1 &&
            screenDistance (s.x1, s.y1, x, ym, aspect) <= (s.endSelected ? 0.035f : 0.028f))
        {
            outX = s.x1;
            outY = s.y1;
            outIndex = i;
            return 4;
        }
    }
    return 0;
}

int EditShape::hitTest (float x, float y, int width, int height, float& outX, float& outY,
                        int& outIndex, const CurveBank& bank, bool pointsOnly) const noexcept
{
    // Points and handles are tested before the curve. aspect falls back to 1 when height is 0.
    const float aspect =
        height > 0 ? static_cast<float> (width) / static_cast<float> (height) : 1.0f;
    if (const int hit = hitTestPoints (x, y, aspect, outX, outY, outIndex, pointsOnly); hit != 0)
        return hit;

    const int index = findSegment (x);
    if (index < 0)
        return 0;
    outIndex = index;
    // In points-only mode, outIndex still reports the segment under x even though 0 is returned.
    if (pointsOnly)
        return 0;

    const auto& s = segment (index);
    const float ym = 1.0f - y;
    // V is the curve's height at the mouse x, and cx is the curve's x at the mouse height, taken
    // from turned.
    const float V = s.curveFractionOrMinus (bank, x) * s.dy + s.y0;
    const float v = V - ym;

    const EditSegment turned (s, true, false);
    const float fraction = turned.curveFractionOrMinus (bank, s.dy > 0.0f ? ym : y);
    const float cx = s.dx <= 0.0f ? s.x0 : s.x0 + s.dx * fraction;

    if (std::abs (v) > 0.2f || v == 0.0f)
        return 0;

    // The mouse, (cx, ym) and (x, V) form a right triangle with the right angle at the mouse. f =
    // d / (v² + d) puts px, py at the foot of the perpendicular from the mouse onto the line
    // joining the two curve points, in aspect-scaled space; for example, equal legs give f 0.5,
    // the midpoint. A foot within 0.015 of the mouse counts as a hit.
    const float d = (std::abs (x - cx) * aspect) * (std::abs (x - cx) * aspect);
    const float f = d / (v * v + d);
    const float px = cx + (x - cx) * f;
    const float py = ym + v * f;
    outX = px;
    outY = py;
    return screenDistance (px, py, x, ym, aspect) <= 0.015f ? 1 : 0;
}

void EditShape::straightenRange (float from, float to, float pivotX, float level,
                                 const CurveBank& bank)
{
    segmentIndexAt (from, bank);
    segmentIndexAt (to, bank);

    // E is the first segment ending exactly at to, and S is the last segment starting exactly at
    // from.
    int E = -1;
    for (int i = 0; i < segmentCount() && E < 0; ++i)
        if (segment (i).x1 == to)
            E = i;
    int S = -1;
    for (int i = segmentCount() - 1; i >= 0 && S < 0; --i)
        if (segment (i).x0 == from)
            S = i;

    // With only S, the line runs from S's start level to level; with only E, it runs from level to
    // E's end level; with neither, it is flat at level. With both, the end away from the pivot's
    // half takes the value just outside the range, and the other end takes level. A pivotX that
    // lies on no segment leaves the shape unchanged.
    float L0 = level, L1 = level;
    if (S >= 0 && E < 0)
    {
        L0 = segment (S).y0;
    }
    else if (S >= 0 && E >= 0)
    {
        if (findSegment (pivotX) < 0)
            return;
        if (pivotX < 0.5f * (from + to))
            L1 = valueAt (to + 1e-6f, bank);
        else
            L0 = valueAt (from - 1e-6f, bank);
    }
    else if (E >= 0)
    {
        L1 = segment (E).y1;
    }

    EditShape piece;
    piece.segments.emplace_back (0.0f, L0, 0.5f, 0.5f, 1.0f, L1);
    pasteScaled (piece, from, to, true);
    normalise (true);
}

void EditShape::rotateCyclic (bool backwards)
{
    normalise (true);
    std::vector<EditSegment> work;
    work.reserve (segments.size() + 1);
    for (const auto& s : segments)
        work.emplace_back (s, false, false);
    const int count = static_cast<int> (work.size());
    // Two segments or fewer leave the order as it is.
    if (count <= 2)
        return;

    // When the last end and the first start are at different levels, a zero-width segment at the
    // last end's x joins them, so the wrap point stays connected after rotating.
    if (work.back().y1 != work.front().y0)
    {
        const float x = work.back().x1;
        work.emplace_back (x, work.back().y1, 0.5f, 0.5f, x, work.front().y0);
    }
    const int n = static_cast<int> (work.size());

    int start = 0;
    float c = 0.0f;
    // Forwards, everything shifts left by the first segment's width and the order starts at index
    // 1. The first segment, now below 0, wraps by +1 to the end: a segment from 0 to 0.25 becomes
    // 0.75 to 1.
    if (! backwards)
    {
        c = -work.front().x1;
        start = 1; // the first segment goes to the end
    }
    else
    {
        // Backwards, the code takes the last segment starting below 1 among the final four, and
        // shifts everything so that segment's start lands on 1. It then wraps to the front: a last
        // segment from 0.75 to 1 becomes 0 to 0.25.
        start = -1;
        for (int k = n - 1; k >= std::max (0, n - 4) && start < 0; --k)
            if (work[static_cast<size_t> (k)].x0 < 1.0f)
                start = k;
        if (start < 0)
            return;
        c = 1.0f - work[static_cast<size_t> (start)].x0;
    }

    std::vector<EditSegment> rotated;
    rotated.reserve (static_cast<size_t> (n));
    for (int k = 0; k < n; ++k)
    {
        EditSegment s = work[static_cast<size_t> ((start + k) % n)];
        s.x0 += c;
        s.x1 += c;
        if (s.x0 > 1.0f || s.x1 > 1.0f)
        {
            s.x0 -= 1.0f;
            s.x1 -= 1.0f;
        }
        else if (s.x0 < 0.0f || s.x1 < 0.0f)
        {
            s.x0 += 1.0f;
            s.x1 += 1.0f;
        }
        // Selection flags and marks are cleared, because the indices no longer match.
        s.startSelected = s.handleSelected = s.endSelected = false;
        s.startMark = s.endMark = 0.0f;
        s.normalise();
        rotated.push_back (s);
    }
    segments = std::move (rotated);
    normalise (true);
}
