/*
 * Fills and copies the drawing snapshots of a shape. Both builders release the target first,
 * freeing its old storage, then append one display segment per source segment. buildFromShape
 * copies only the geometry with start phase, speed and band words. buildFromEditShape adds the
 * editor state and link flag and leaves the band words as they were.
 */
#include "shapegen/DisplayShape.h"

#include "shapegen/EditShape.h"
#include "shapegen/Shape.h"

DisplaySegment& copyDisplaySegment (DisplaySegment& dst, const DisplaySegment& src) noexcept
{
    dst = src;
    return dst;
}

// Header fields come in through the initialiser, then every segment goes through
// copyDisplaySegment into a vector sized to match.
DisplayShape::DisplayShape (const DisplayShape& source)
    : LI (source.LI), ST (source.ST), SP (source.SP), bandData (source.bandData)
{
    segments.resize (source.segments.size());
    for (size_t i = 0; i < segments.size(); ++i)
        copyDisplaySegment (segments[i], source.segments[i]);
}

void DisplayShape::release() noexcept
{
    // The storage goes too: a released copy holds nothing a later build could read.
    std::vector<DisplaySegment>().swap (segments);
}

void DisplayShape::buildFromShape (const Shape& source, DisplayShape& target)
{
    target.release();
    // Reserving the source count up front lets the appends run without reallocating.
    target.segments.reserve (source.segments.size());
    for (const auto& s : source.segments)
    {
        DisplaySegment d;
        d.x0 = s.x0;
        d.y0 = s.y0;
        d.a = s.a;
        d.b = s.b;
        d.x1 = s.x1;
        d.y1 = s.y1;
        target.segments.push_back (d);
    }
    // The link flag is left as it was; only this builder fills the band words.
    target.ST = source.ST;
    target.SP = source.SP;
    target.bandData = source.bandData;
}

void DisplayShape::buildFromEditShape (const EditShape& source, DisplayShape& target)
{
    target.release();
    target.segments.reserve (static_cast<size_t> (source.segmentCount()));
    for (int i = 0; i < source.segmentCount(); ++i)
    {
        const auto& s = source.segment (i);
        DisplaySegment d;
        d.x0 = s.x0;
        d.y0 = s.y0;
        d.a = s.a;
        d.b = s.b;
        d.x1 = s.x1;
        d.y1 = s.y1;
        d.valid = s.valid ? 1 : 0;
        d.editorFlag = s.editorFlag ? 1 : 0;
        d.startSelected = s.startSelected ? 1 : 0;
        d.handleSelected = s.handleSelected ? 1 : 0;
        d.endSelected = s.endSelected ? 1 : 0;
        d.startGlow = s.startGlow;
        d.handleGlow = s.handleGlow;
        d.endGlow = s.endGlow;
        // The control point is stored absolute, taken from the edit segment, so drawing needs no
        // conversion.
        d.controlX = s.controlX();
        d.controlY = s.controlY();
        d.startMark = s.startMark;
        d.endMark = s.endMark;
        target.segments.push_back (d);
    }
    // Any true link flag is stored as 1.
    target.LI = source.LI ? 1 : 0;
    target.ST = source.ST;
    target.SP = source.SP;
}
