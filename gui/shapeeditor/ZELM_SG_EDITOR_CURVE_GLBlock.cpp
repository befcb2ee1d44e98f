// The curve canvas's block editor: a horizontal range of the shape that is selected, moved,
// copied, stretched and repeated. Every block drag is recomputed from the snapshots taken at the
// press.

#include "gui/shapeeditor/ZELM_SG_EDITOR_CURVE_GL.h"

#include "shapegen/Shape.h"

#include <algorithm>
#include <cmath>

namespace
{
// The flat line at level 0 that a moved block leaves behind.
std::unique_ptr<EditShape> flatZero()
{
    auto s = std::make_unique<EditShape>();
    s->appendSegment (EditSegment (0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 0.0f));
    return s;
}
} // namespace

//==================================================================================================
// Entering and leaving

void ZELM_SG_EDITOR_CURVE_GL::chooseBlockTool (bool wholeIfEmpty)
{
    // Returning here keeps the current range and any block snapshots from being replaced in the
    // middle of a drag or by a second choice of the same tool.
    if (dragging || toolMode == 4)
        return;
    toolMode = 4;
    float lo = 0.0f, hi = 0.0f;
    editShape->selectedXRange (lo, hi);
    // An extent that is empty, reversed or NaN becomes 0..0, so it counts as no range. For
    // example, lo = hi = 0.3 becomes 0..0, and with wholeIfEmpty that becomes 0..1.
    if (! (hi > lo))
        lo = hi = 0.0f;
    if (wholeIfEmpty && lo == hi)
    {
        lo = 0.0f;
        hi = 1.0f;
    }
    // rectX0 / rectX1 mirror the range because blockRelease takes the range back from them after a
    // drag.
    rectX0 = selectionStart = lo;
    rectX1 = selectionEnd = hi;
    // Passing false reselects the points inside the new range instead of clearing it.
    enterSelectMode (false);
    setMouseCursor (juce::MouseCursor::IBeamCursor);
    rebuildXSnapTable (false);
}

void ZELM_SG_EDITOR_CURVE_GL::enterSelectMode (bool clearRange)
{
    // Besides turning select mode on, this also forces toolMode to 4 and stops per-point moves and
    // pencil arming. Callers need not set these themselves.
    selectMode = true;
    axisLock = 0;
    moveIndividually = false;
    pencilArmed = false;
    toolMode = 4;
    // clearRange empties both the range and the point selection. Otherwise the point selection is
    // rebuilt from the current range.
    if (clearRange)
    {
        selectionStart = selectionEnd = 0.0f;
        editShape->clearSelection();
    }
    else
        selectPointsInRange();
    glowRefresh = 1.0f;
    // The parent learns of the tool change through message 5084.
    sendGuiCommand (msgToolStateChanged);
}

void ZELM_SG_EDITOR_CURVE_GL::leaveSelectMode()
{
    // Neither toolMode nor the range is touched here. Only per-point moves come back.
    glowRefresh = 1.0f;
    moveIndividually = true;
    selectMode = false;
}

void ZELM_SG_EDITOR_CURVE_GL::flashSelection()
{
    rangeFlashFrom = selectionStart;
    rangeFlashTo = selectionEnd;
    rangeFlashAlpha = 1.0f;
}

void ZELM_SG_EDITOR_CURVE_GL::pushRepeatMark (float a, float b)
{
    // The marks form a ring of 48. The index moves before the write, so the first mark lands in
    // slot 1 and the 49th push overwrites the oldest. Lo and hi are sorted, so a and b may come in
    // either order.
    repeatMarkIndex = (repeatMarkIndex + 1) % repeatMarkCount;
    repeatMarkLo[(size_t)repeatMarkIndex] = std::min (a, b);
    repeatMarkHi[(size_t)repeatMarkIndex] = std::max (a, b);
    repeatMarkAlpha[(size_t)repeatMarkIndex] = 1.0f;
}

//==================================================================================================
// Hover and press

void ZELM_SG_EDITOR_CURVE_GL::blockHover (float x, float y, bool pointHit)
{
    // The handle is stored even when a point is hit, so a later press still sees which block
    // handle lies under the mouse.
    blockHandle = blockHandleAt (x / plotWidth, y / plotHeight);
    if (pointHit)
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }
    // The hover readout shows only over the empty plot, away from any handle.
    hoverReadout = false;
    switch (blockHandle)
    {
    case handleNone:
        hoverReadout = true;
        setMouseCursor (juce::MouseCursor::IBeamCursor);
        cursorX = snapX (x / plotWidth);
        showHint (7);
        // The length readout counts grid steps from 0. For example, gridX 16 and cursorX 0.25 give
        // 4 steps.
        lengthInSteps = (float)gridX * cursorX;
        sendGuiCommand (msgShowLength);
        return;
    case handleMoveBand:
    case handleCopyBand:
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        showHint (blockHandle == handleMoveBand ? 12 : 13);
        break;
    case handleLeftEdge:
    case handleRepeatLeft:
    case handleStretchLeft:
    case handleRightEdge:
    case handleRepeatRight:
    case handleStretchRight:
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        // The edge handles 5 to 10 map to hints 14 to 19.
        showHint (blockHandle + 9);
        break;
    case handleStartMarker:
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        showHint (20);
        break;
    case handleOutside:
        setMouseCursor (juce::MouseCursor::NormalCursor);
        cursorX = snapX (x / plotWidth);
        break;
    default:
        break;
    }
    // Every handle except handleNone ends up here and hides the length readout.
    sendGuiCommand (msgHideLength);
}

void ZELM_SG_EDITOR_CURVE_GL::blockPress (float, float)
{
    // The ends are ordered here because selectionStart may lie to the right of selectionEnd.
    const bool hasRange = selectionStart != selectionEnd;
    const float from = std::min (selectionStart, selectionEnd);
    const float to = std::max (selectionStart, selectionEnd);
    if (hasRange)
    {
        // With a range, a band handle starts a block drag only when the snapshots succeed. A
        // failed snapshot frees what was taken, and the press then does nothing more.
        if (blockHandle == handleMoveBand || blockHandle == handleCopyBand)
        {
            if (takeMoveSnapshots (from, to))
            {
                blockDragKind = blockHandle;
                blockFrom = from;
                blockTo = to;
                rebuildBlockSnapTable();
            }
            else
                releaseBlockSnapshots();
            return;
        }
        if (blockHandle == handleNone || blockHandle == 1 || blockHandle == handleMiddleBand ||
            blockHandle == handleStartMarker || blockHandle == handleOutside)
        {
            // These presses arm a rectangle selection, using the x snap table that includes the
            // cursor grid.
            rectArmed = true;
            rebuildXSnapTable (true);
        }
    }
    else
    {
        rectArmed = true;
        rebuildXSnapTable (true);
    }

    // This switch also runs without a range, so the start marker and the range edges can be
    // grabbed at any time. The repeat and stretch corners need a range.
    switch (blockHandle)
    {
    case handleStartMarker:
        draggingStart = true;
        startAtPress = editShape->ST;
        // This replaces the cursor-grid table built above, so the start marker snaps without the
        // cursor grid. The order of the two rebuilds matters.
        rebuildXSnapTable (false);
        break;
    case handleLeftEdge:
        draggingRangeStart = true;
        // When the left edge is dragged, the right end is the fixed corner of the rectangle.
        rectX1 = selectionEnd;
        break;
    case handleRightEdge:
        draggingRangeEnd = true;
        rectX0 = selectionStart;
        break;
    case handleRepeatLeft:
    case handleStretchLeft:
    case handleRepeatRight:
    case handleStretchRight:
        if (! hasRange)
            break;
        // Exactly one corner flag is raised, chosen by the handle.
        dragTopLeft = blockHandle == handleRepeatLeft;
        dragBottomLeft = blockHandle == handleStretchLeft;
        dragTopRight = blockHandle == handleRepeatRight;
        dragBottomRight = blockHandle == handleStretchRight;
        if (takeCornerSnapshots (from, to, blockHandle))
        {
            blockDragKind = blockHandle;
            blockFrom = from;
            blockTo = to;
            // blockLast begins at the edge being dragged: blockTo for repeat-right, blockFrom for
            // the other corners. Later drags compare against it to see when a new repeat mark is
            // due.
            blockLast = blockHandle == handleRepeatRight ? blockTo : blockFrom;
            rebuildBlockSnapTable();
        }
        else
            releaseBlockSnapshots();
        break;
    default:
        break;
    }
}

//==================================================================================================
// Snapshots

void ZELM_SG_EDITOR_CURVE_GL::releaseBlockSnapshots() noexcept
{
    blockContent.reset();
    blockBefore.reset();
    blockRepeated.reset();
    blockWithHole.reset();
}

void ZELM_SG_EDITOR_CURVE_GL::cutAt (EditShape& s, float x)
{
    // Only the call's effect on s is used. The returned index is dropped.
    s.segmentIndexAt (x, bank());
}

bool ZELM_SG_EDITOR_CURVE_GL::takeMoveSnapshots (float g, float h)
{
    // blockRepeated stays an uncut copy of the shape. blockBefore is cut at the range ends only
    // for a move, so a copy pastes over the shape as it was.
    releaseBlockSnapshots();
    blockBefore = std::make_unique<EditShape> (*editShape);
    blockRepeated = std::make_unique<EditShape> (*editShape);
    if (blockHandle == handleMoveBand)
    {
        cutAt (*blockBefore, g);
        cutAt (*blockBefore, h);
    }

    EditShape t (*editShape);
    cutAt (t, g);
    cutAt (t, h);
    bool ok = false;
    // The content comes from a cut copy, so the range ends are segment boundaries when it is
    // extracted.
    blockContent = EditShape::extractRange (t, g, h, ok);

    // blockWithHole is blockBefore with g..h flattened to level 0. A move pastes the block over
    // it, leaving the vacated stretch flat.
    blockWithHole = std::make_unique<EditShape> (*blockBefore);
    blockWithHole->pasteScaled (*flatZero(), g, h, false);
    blockWithHole->normalise (true);
    return ok && blockContent != nullptr;
}

bool ZELM_SG_EDITOR_CURVE_GL::takeCornerSnapshots (float h, float l, int handle)
{
    releaseBlockSnapshots();
    // Here h is the range start, l its end, and L its width.
    const float L = l - h;
    // The content is taken again below from a copy cut at the range ends; only that one decides.
    // (Uncut, a range lying inside a single segment holds no whole segment and would refuse.)
    bool uncutOk = false;
    blockContent = EditShape::extractRange (*editShape, h, l, uncutOk);
    blockBefore = std::make_unique<EditShape> (*editShape);
    blockRepeated = std::make_unique<EditShape> (*editShape);

    // A range narrower than the narrowest block would take one split-and-paste round per ~1/L
    // (and never end once t + L rounds to t): such a range is not repeated.
    auto& rep = *blockRepeated;
    if (handle == handleRepeatRight && L >= minimumBlockWidth)
    {
        // The range is tiled rightwards from l up to 1. Each tile copies the first w of the block,
        // so the last, partial tile keeps the period. For example, with h 0.2, l 0.5, L 0.3 the
        // tiles are 0.5..0.8, then 0.8..1.0, copied from 0.2..0.4.
        for (float t = l; t < 1.0f;)
        {
            const float o = std::min (1.0f, t + L);
            if (! (o > t))
                break;
            const float w = o - t;
            cutAt (rep, h);
            cutAt (rep, h + w);
            cutAt (rep, t);
            cutAt (rep, o);
            bool pieceOk = false;
            auto piece = EditShape::extractRange (rep, h, h + w, pieceOk);
            if (piece != nullptr)
            {
                rep.pasteScaled (*piece, t, o, false);
                rep.normalise (true);
            }
            t = o;
        }
    }
    else if (handle == handleRepeatLeft && L >= minimumBlockWidth)
    {
        // The range is tiled leftwards from h down to 0. Each whole tile copies h..h + L. For a
        // partial tile, u moves so the piece ends at l. For example, with h 0.3, l 0.5, L 0.2, the
        // second tile has t 0.1, o -0.1, u 0.4, and copies 0.4..0.5 into 0..0.1.
        for (float t = h; t > 0.0f;)
        {
            float o = t - L;
            float u = h;
            if (o < 0.0f)
            {
                u = l <= h - o ? l - 0.01f : h - o;
                o = 0.0f;
            }
            if (! (t > o))
                break;
            const float w = t - o;
            cutAt (rep, u);
            cutAt (rep, u + w);
            cutAt (rep, o);
            cutAt (rep, t);
            bool pieceOk = false;
            auto piece = EditShape::extractRange (rep, u, u + w, pieceOk);
            if (piece != nullptr)
            {
                rep.pasteScaled (*piece, o, t, false);
                rep.normalise (true);
            }
            t = o;
        }
    }

    EditShape t (*editShape);
    cutAt (t, h);
    cutAt (t, l);
    bool againOk = false;
    blockContent = EditShape::extractRange (t, h, l, againOk);

    // The hole shape is cut at both ends before the flat line is pasted, so the content outside
    // h..l stays as it was.
    blockWithHole = std::make_unique<EditShape> (*blockBefore);
    cutAt (*blockWithHole, h);
    cutAt (*blockWithHole, l);
    blockWithHole->pasteScaled (*flatZero(), h, l, false);
    blockWithHole->normalise (true);
    return againOk && blockContent != nullptr;
}

void ZELM_SG_EDITOR_CURVE_GL::replaceShapeBy (const EditShape& p)
{
    // The snapshot is pasted over the whole 0..1 and normalised, instead of replacing the edit
    // shape object.
    editShape->pasteScaled (p, 0.0f, 1.0f, false);
    editShape->normalise (true);
}

void ZELM_SG_EDITOR_CURVE_GL::rebuildFrom (const EditShape& p, float newFrom, float newTo)
{
    EditShape r (p);
    // When the ends equal those of the press, the snapshot comes back unchanged. Dragging back to
    // the start therefore restores the shape as it was at the press.
    const bool moved = newFrom != blockFrom || newTo != blockTo;
    if (moved)
    {
        cutAt (r, newFrom);
        cutAt (r, newTo);
    }
    replaceShapeBy (r);
    if (moved)
    {
        // The block content from the press is scaled into the new ends, so a stretch widens or
        // narrows it.
        editShape->pasteScaled (*blockContent, newFrom, newTo, false);
        editShape->normalise (true);
    }
}

//==================================================================================================
// Drags

void ZELM_SG_EDITOR_CURVE_GL::blockDrag (int dx)
{
    // A press whose snapshots failed leaves some of these null, and the drag then does nothing.
    if (! blockContent || ! blockBefore || ! blockRepeated || ! blockWithHole)
        return;
    // dx is added to the ends saved at the press, so it acts as the whole offset since the press.
    const float pdx = (float)dx / plotWidth;
    const float L = blockTo - blockFrom;

    switch (blockDragKind)
    {
    case handleMoveBand:
    case handleCopyBand:
    {
        // The start is clamped so the block fits. For example, L 0.25 allows starts from 0 to
        // 0.75.
        const float o = std::clamp (snapBlockX (pdx + blockFrom), 0.0f, std::max (0.0f, 1.0f - L));
        const float m = std::clamp (o + L, 0.0f, 1.0f);
        // A copy is pasted over the shape as it was before the press, and a move over the shape
        // with the hole. A move back to blockFrom restores the uncut original.
        if (o != selectionStart)
        {
            if (blockDragKind == handleCopyBand)
                rebuildFrom (*blockBefore, o, m);
            else if (o != blockFrom)
                rebuildFrom (*blockWithHole, o, m);
            else
                replaceShapeBy (*blockRepeated);
        }
        selectionStart = o;
        selectionEnd = m;
        break;
    }
    case handleStretchRight:
    {
        float v = std::min (snapBlockX (pdx + blockTo), 1.0f);
        // The block keeps at least minimumBlockWidth. Shrinking rebuilds from the hole snapshot,
        // so the vacated part is flat; growing rebuilds from the original, so the content
        // overwrites it.
        v = std::max (v, blockFrom + minimumBlockWidth);
        const float u = std::clamp (blockFrom, 0.0f, 1.0f);
        rebuildFrom (v < blockTo ? *blockWithHole : *blockBefore, u, v);
        selectionStart = u;
        selectionEnd = v;
        break;
    }
    case handleStretchLeft:
    {
        float o = std::max (snapBlockX (pdx + blockFrom), 0.0f);
        o = std::min (o, blockTo - minimumBlockWidth);
        const float m = std::clamp (blockTo, 0.0f, 1.0f);
        // This mirrors the stretch-right case: shrinking from the left uses the hole snapshot.
        rebuildFrom (o > blockFrom ? *blockWithHole : *blockBefore, o, m);
        selectionStart = o;
        selectionEnd = m;
        break;
    }
    case handleRepeatRight:
    {
        // The dragged end cannot pass back over blockTo.
        const float u = std::clamp (snapBlockX (pdx + blockTo), blockTo, 1.0f);
        if (u != blockLast)
        {
            // A width of at least 0.01 keeps the folding loops short.
            if (L >= minimumBlockWidth)
            {
                // Both ends are folded back into the block by whole periods, so the mark shows
                // which part of the block was repeated. For example, with from 0.2, to 0.5,
                // blockLast 0.5 and u 0.65, the mark is 0.2..0.35.
                float a = blockLast;
                while (a >= blockTo)
                    a -= L;
                float b = u;
                while (b > blockTo)
                    b -= L;
                pushRepeatMark (a, b);
            }
            blockLast = u;
        }
        EditShape r (*blockBefore);
        if (u > blockFrom)
        {
            cutAt (r, blockFrom);
            cutAt (r, u);
        }
        replaceShapeBy (r);
        if (u > blockTo)
        {
            // Only the extension past blockTo needs the tiled snapshot. Its blockFrom..u span is
            // pasted back over the same span.
            EditShape rep (*blockRepeated);
            cutAt (rep, u);
            bool ok = false;
            if (auto piece = EditShape::extractRange (rep, blockFrom, u, ok))
            {
                editShape->pasteScaled (*piece, blockFrom, u, false);
                editShape->normalise (true);
            }
        }
        selectionStart = std::clamp (blockFrom, 0.0f, 1.0f);
        selectionEnd = u;
        break;
    }
    case handleRepeatLeft:
    {
        // Repeat-left mirrors repeat-right: o stays between 0 and blockFrom, and the tiling is
        // copied leftwards.
        const float o = std::clamp (snapBlockX (pdx + blockFrom), 0.0f, blockFrom);
        if (o != blockLast)
        {
            if (L >= minimumBlockWidth)
            {
                float a = blockLast;
                while (a <= blockFrom)
                    a += L;
                float b = o;
                while (b < blockFrom)
                    b += L;
                pushRepeatMark (a, b);
            }
            blockLast = o;
        }
        EditShape r (*blockBefore);
        if (o < blockFrom)
        {
            cutAt (r, blockFrom);
            cutAt (r, o);
        }
        replaceShapeBy (r);
        if (o < blockFrom)
        {
            EditShape rep (*blockRepeated);
            cutAt (rep, o);
            bool ok = false;
            if (auto piece = EditShape::extractRange (rep, o, blockFrom, ok))
            {
                editShape->pasteScaled (*piece, o, blockFrom, false);
                editShape->normalise (true);
            }
        }
        selectionStart = o;
        selectionEnd = std::clamp (blockTo, 0.0f, 1.0f);
        break;
    }
    default:
        break;
    }
}

void ZELM_SG_EDITOR_CURVE_GL::axisLockedDrag (float x, float y, int dx, int dy)
{
    const auto move = [this] (float deltaX, float deltaY, float tilt)
    {
        editShape->dragGrabbedPoints (juce::roundToInt (deltaX), juce::roundToInt (deltaY), 0, 0,
                                      moveIndividually, selectionStart, selectionEnd, tilt, 0.0f);
    };

    cursorX = x / plotWidth;
    cursorY = 1.0f - y / plotHeight;
    // Until an axis is chosen, each step moves along the larger delta. The lock is taken once one
    // delta exceeds the other by more than 4 pixels. For example, dx 10 and dy 3 give 7, which
    // locks to x.
    if (axisLock == 0)
    {
        showHint (9);
        showCursorX = showCursorY = true;
        if (std::abs (dy) < std::abs (dx))
        {
            move ((float)dx, 0.0f, 0.0f);
            if (std::abs (dx) - std::abs (dy) > 4)
                axisLock = 1;
        }
        else
        {
            // While moving vertically, the x readout stays at the press position.
            cursorX = pressX / plotWidth;
            move (0.0f, (float)dy, 0.0f);
            if (std::abs (dy) - std::abs (dx) > 4)
                axisLock = 2;
        }
    }
    else if (axisLock == 1)
    {
        showHint (11);
        showCursorX = true;
        showCursorY = false;
        // With snapToGrid on, the delta is the snapped target in pixels minus the grab offset.
        // Otherwise the raw dx is used.
        const float deltaX =
            snapToGrid
                ? snapDragX (std::clamp (x / plotWidth, 0.0f, 1.0f)) * plotWidth - grabOffsetX
                : (float)dx;
        move (deltaX, 0.0f, 0.0f);
    }
    else
    {
        showHint (10);
        showCursorX = false;
        showCursorY = true;
        // Sideways movement tilts the moved points only past a dead zone of 230.5 / 13 pixels.
        float e = 13.0f * (float)dx;
        // A sideways movement within 17.7 pixels tilts nothing. For example, dx 30 on a 300-pixel
        // plot gives e = -0.5317 and a bend of -0.2827, with the sign kept and the size squared.
        e = std::abs (e) <= 230.5f ? 0.0f : e - std::copysign (230.5f, e);
        e = -e / plotWidth;
        bendAmount = e * std::abs (e);
        bendVisual = -71.0f * (float)dx / plotWidth;
        if (bendAmount != 0.0f)
            bendVisual *= std::clamp (1.0f - std::abs (5.0f * bendAmount), 0.0f, 1.0f);
        // Screen y is turned into a level for snapping, then back into pixels.
        const float deltaY =
            snapToGrid
                ? (1.0f - snapDragY (1.0f - std::clamp (y / plotHeight, 0.0f, 1.0f))) * plotHeight -
                      grabOffsetY
                : (float)dy;
        cursorX = (float)dx / plotWidth;
        move (0.0f, deltaY, bendAmount);
    }

    // When points are selected, the readouts show the grabbed values in place of the mouse
    // position.
    if (editShape->hasSelection())
    {
        cursorX = editShape->grabbedValue (true);
        cursorY = editShape->grabbedValue (false);
    }
}

//==================================================================================================
// Release

void ZELM_SG_EDITOR_CURVE_GL::blockRelease (bool moved)
{
    if (blockDragKind != 0)
    {
        rectX0 = selectionStart;
        rectX1 = selectionEnd;
        editShape->clearSelection();
        // The rectangle from -0.01, 1.02 high, takes in every level within the final range.
        if (selectionStart != selectionEnd)
            editShape->selectInRect (
                ShapeRect{selectionStart, -0.01f, selectionEnd - selectionStart, 1.02f}, false,
                true, false);
        moveIndividually = true;
        glowRefresh = 1.0f;
    }
    blockDragKind = 0;
    dragTopLeft = dragBottomLeft = dragTopRight = dragBottomRight = false;

    // After a real drag the range is kept from rectX0 / rectX1. A click without movement flashes
    // the old range and then clears it.
    if (moved)
    {
        selectionStart = std::clamp (rectX0, 0.0f, 1.0f);
        selectionEnd = std::clamp (rectX1, 0.0f, 1.0f);
        enterSelectMode (false);
    }
    else
    {
        flashSelection();
        selectionStart = selectionEnd = 0.0f;
        rectX0 = rectX1 = 0.0f;
        editShape->clearSelection();
        enterSelectMode (true);
        rebuildXSnapTable (false);
    }
}

//==================================================================================================
// Copy and paste

std::unique_ptr<EditShape> ZELM_SG_EDITOR_CURVE_GL::copySelection()
{
    float b = 0.0f, a = 1.0f;
    // Outside select mode the whole shape is copied. In select mode an empty range yields null.
    if (selectMode)
    {
        if (selectionStart == selectionEnd)
            return nullptr;
        b = std::min (selectionStart, selectionEnd);
        a = std::max (selectionStart, selectionEnd);
    }
    flashSelection();
    EditShape copy (*editShape);
    // Cuts are made only at inner ends, so an end at 0 or 1 is never cut.
    if (b > 0.0f)
        cutAt (copy, b);
    if (a < 1.0f)
        cutAt (copy, a);
    bool ok = false;
    auto range = EditShape::extractRange (copy, b, a, ok);
    return ok ? std::move (range) : nullptr;
}

void ZELM_SG_EDITOR_CURVE_GL::pasteIntoSelection (const Shape& shape)
{
    float b = 0.0f, a = 1.0f;
    if (selectMode)
    {
        if (selectionStart == selectionEnd)
            return;
        b = std::min (selectionStart, selectionEnd);
        a = std::max (selectionStart, selectionEnd);
    }
    flashSelection();
    // Unlike copySelection, the cuts go straight into the edit shape, because the paste replaces
    // that range in place.
    if (b > 0.0f)
        cutAt (*editShape, b);
    if (a < 1.0f)
        cutAt (*editShape, a);
    EditShape source;
    shape.toEditShape (&source);
    editShape->pasteScaled (source, b, a, true);
    editShape->normalise (true);
    editGlowActive = true;
    selectPointsInRange();
    glowRefresh = 1.0f;
    // handOverRequest is set so the timer sends the changed shape to the processor.
    handOverRequest = 2;
    rebuildXSnapTable (false);
}
