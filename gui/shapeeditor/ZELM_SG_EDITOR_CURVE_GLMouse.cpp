// Mouse handling of the curve canvas and the point editor.

#include "gui/shapeeditor/ZELM_SG_EDITOR_CURVE_GL.h"

#include "gui/MillisecondClock.h"
#include "gui/shapeeditor/ToolHints.h"

#include <algorithm>
#include <cmath>

// Turns JUCE mouse events on the curve canvas into plot-pixel calls (hoverAt, pressAt, dragTo,
// releaseAt, doubleClickAt) that edit the segments of editShape. A press uses the hit test to pick
// the gesture: split the curve and grab the new point, grab a point or curvature handle, start a
// pencil stroke, arm a rectangle selection, or hand over to blockPress in select mode. Drags then
// move the grabbed points, extend the pencil stroke, or grow the rectangle or range selection.
// Release clears grab state, normalises the shape and may erase a clicked unselected point. State
// set on press, such as pointGrabbed, rectArmed, xHoldState, insertedIndex and the selection
// range, is read by drag and release, so the three must come in that order.
juce::StringArray ZELM_SG_EDITOR_CURVE_GL::hintTexts (int index)
{
    return ToolHints::mouseModeLines (index);
}

void ZELM_SG_EDITOR_CURVE_GL::showHint (int n)
{
    // hintIndex is set before the command goes out, so anything handling msgShowHint that reads it
    // finds the new index.
    hintIndex = n;
    sendGuiCommand (msgShowHint);
}

void ZELM_SG_EDITOR_CURVE_GL::clearHoverAndGrab() noexcept
{
    // -1 means nothing is hovered or grabbed; hoverAt calls this first, so each move starts with
    // nothing highlighted.
    hoverStart = grabbedStart = hoverEnd = grabbedEnd = hoverHandle = grabbedHandle = -1;
}

void ZELM_SG_EDITOR_CURVE_GL::beginPointDrag (uint32_t now, float x) noexcept
{
    pointGrabbed = true;
    clearHoverAndGrab();
    glowRefresh = 1.0f;
    axisLock = 0;
    bendAmount = 0.0f;
    xHoldState = 3;
    lastReversalTime = now;
    // A toggle time of 0 lets the shake detector's 2000 ms cool-down pass at once, as soon as the
    // clock reads past 2000.
    lastToggleTime = 0;
    lastReversalX = x;
    // Direction 0 means the first drag step cannot count as a reversal.
    lastDragDirection = 0.0f;
}

void ZELM_SG_EDITOR_CURVE_GL::clearHeldFlags() noexcept
{
    // Run on every release so no point or handle stays grabbed into the next drag.
    for (auto& s : editShape->segments)
        s.startGrabbed = s.endGrabbed = s.handleGrabbed = false;
}

//==================================================================================================
// JUCE events

bool ZELM_SG_EDITOR_CURVE_GL::showClickHint (const juce::MouseEvent& e, bool doubleClick)
{
    // Returns true for a right click, and callers then skip their press or double-click step. For
    // other clicks it stores the plot-pixel position in mouseX and mouseY, which mouseDown and
    // mouseDoubleClick read right after, so it must run first.
    const bool right = e.mods.isRightButtonDown();
    if (hintsVisible)
    {
        doubleClickRing = doubleClick;
        (right ? rightClickHintAlpha : doubleClickHintAlpha) = 1.0f;
        hintX = e.position.x;
        hintY = e.position.y;
        repaint();
    }
    if (! right)
    {
        const auto p = toPlotPixels (e.position);
        mouseX = p.x;
        mouseY = p.y;
    }
    return right;
}

void ZELM_SG_EDITOR_CURVE_GL::mouseDown (const juce::MouseEvent& e)
{
    if (! showClickHint (e, false))
        pressAt (mouseX, mouseY);
}

void ZELM_SG_EDITOR_CURVE_GL::mouseDrag (const juce::MouseEvent& e)
{
    if (hintsVisible)
    {
        hintX = e.position.x;
        hintY = e.position.y;
        shiftHint = e.mods.isShiftDown();
    }
    dragging = true;
    const auto p = toPlotPixels (e.position);
    // dx and dy are rounded offsets from the press in component pixels, and dragTo's thresholds
    // count these. A press at x 100 dragged to 107.6 gives dx 8.
    const int dx = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    const int dy = juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    // mouseX and mouseY still hold the press position from mouseDown, so the rectangle is anchored
    // there.
    dragTo (p.x, p.y, dx, dy, mouseX, mouseY);
}

void ZELM_SG_EDITOR_CURVE_GL::mouseUp (const juce::MouseEvent& e)
{
    // The length readout is hidden only if a drag happened.
    if (dragging)
        sendGuiCommand (msgHideLength);
    dragging = false;
    smoothPassCount = 0;
    if (e.mods.isRightButtonDown())
    {
        // The press ends without a release step; a point it inserted is no longer its own.
        insertedIndex = -1;
        sendGuiCommand (msgChooseToolAgain);
        return;
    }
    const auto p = toPlotPixels (e.position);
    mouseX = p.x;
    mouseY = p.y;
    releaseAt (p.x, p.y, e.mouseWasDraggedSinceMouseDown());
}

void ZELM_SG_EDITOR_CURVE_GL::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! showClickHint (e, true))
        doubleClickAt (mouseX, mouseY);
}

void ZELM_SG_EDITOR_CURVE_GL::mouseMove (const juce::MouseEvent& e)
{
    if (hintsVisible)
        shiftHint = e.mods.isShiftDown();
    const auto p = toPlotPixels (e.position);
    hoverAt (p.x, p.y);
}

void ZELM_SG_EDITOR_CURVE_GL::mouseEnter (const juce::MouseEvent&)
{
    mouseOutside = false;
}

void ZELM_SG_EDITOR_CURVE_GL::mouseExit (const juce::MouseEvent&)
{
    mouseOutside = true;
}

void ZELM_SG_EDITOR_CURVE_GL::mouseWheelMove (const juce::MouseEvent& e,
                                              const juce::MouseWheelDetails& wheel)
{
    // With shift held, the wheel zooms, clamped to 0.6..1, and the plot geometry is rebuilt.
    // Otherwise the steps build up and switch shapes once past 1 or below 0. With deltaY 0.1 (step
    // 0.4) starting from 0.5, the second notch reaches 1.3, sends next-shape and leaves 0.3. Going
    // back from 0.5 by 0.4 and then 0.3 gives -0.2, which sends previous-shape and leaves 0.8.
    float step = 4.0f * wheel.deltaY;
    if (wheel.isReversed)
        step = -step;
    if (e.mods.isShiftDown())
    {
        zoom = std::clamp (zoom + 2.0f * step, 0.6f, 1.0f);
        setPlotGeometry (getWidth(), getHeight());
        return;
    }
    wheelAccumulator += step;
    if (wheelAccumulator > 1.0f)
    {
        wheelAccumulator -= 1.0f;
        sendGuiCommand (msgNextShape);
    }
    else if (wheelAccumulator < 0.0f)
    {
        wheelAccumulator += 1.0f;
        sendGuiCommand (msgPreviousShape);
    }
}

//==================================================================================================
// Hover

void ZELM_SG_EDITOR_CURVE_GL::hoverAt (float x, float y)
{
    // justRemoved holds until the pointer leaves the press spot on both axes. While it is set, a
    // double-click on empty space does not select everything.
    if (justRemoved && x != pressPosX && y != pressPosY)
        justRemoved = false;

    showPreview = false;
    showCursorX = showCursorY = false;
    cursorX = x / plotWidth;
    // Cursor values are normalised to 0..1 with y flipped, so plot pixel y 0 gives 1.
    cursorY = 1.0f - y / plotHeight;
    clearHoverAndGrab();
    glowRefresh = 1.0f;

    // While the pencil is armed or drawing, no hit test or highlight is done.
    if (pencilArmed || pencilActive)
    {
        showHint (3);
        return;
    }

    // hitTestAt also sets hitIndex, hitX and hitY, which are read below; hitX and hitY are in the
    // same 0..1 units as cursorX and the selection range.
    int kind = hitTestAt (x, y, false);
    if (! selectMode)
    {
        setMouseCursor (kind == hitCurve ? juce::MouseCursor::CrosshairCursor
                                         : juce::MouseCursor::NormalCursor);
        if (kind == hitCurve)
            showHint (4);
    }
    if (kind == hitNothing)
        showHint (5);

    hoverSelectedPoint = false;
    const int k = editShape->selectionKindAt (hitIndex);
    // An unselected point hovered outside select mode shows hint 1 if its index has a selection
    // kind, or hint 0 if not.
    const int h = k != 0 ? 1 : 0;

    // Inclusive at both ends, so a point lying exactly on a range edge counts as inside.
    const auto inRange = [this] { return hitX >= selectionStart && hitX <= selectionEnd; };

    if (kind == hitStartPoint || kind == hitEndPoint)
    {
        const auto& s = editShape->segment (hitIndex);
        const bool selected = kind == hitStartPoint ? s.startSelected : s.endSelected;
        // In select mode an unselected point is treated as empty space, so blockHover is told no
        // point is under the pointer.
        if (selectMode && ! selected)
            kind = hitNothing;
        else if (selectMode)
        {
            // Only selected points answer in the block editor, and only inside the range.
            hoverSelectedPoint = true;
            if (inRange())
            {
                showCursorX = showCursorY = true;
                cursorX = hitX;
                cursorY = hitY;
                showHint (8);
            }
        }
        else
        {
            showCursorX = showCursorY = true;
            cursorX = hitX;
            cursorY = hitY;
            setMouseCursor (juce::MouseCursor::NormalCursor);
            if (selected)
            {
                hoverSelectedPoint = true;
                showHint (1);
            }
            else
            {
                (kind == hitStartPoint ? hoverStart : hoverEnd) = hitIndex;
                glowRefresh = 1.0f;
                showHint (h);
            }
        }
    }
    else if (kind == hitHandle)
    {
        showHint (6);
        if (! editShape->segment (hitIndex).handleSelected)
        {
            hoverHandle = hitIndex;
            glowRefresh = 1.0f;
        }
    }

    // The flag tells blockHover whether a selected point is still under the pointer.
    if (selectMode)
        blockHover (x, y, kind == hitStartPoint || kind == hitEndPoint);
}

//==================================================================================================
// Press

void ZELM_SG_EDITOR_CURVE_GL::pressAt (float x, float y)
{
    if (justRemoved && x != pressPosX && y != pressPosY)
        justRemoved = false;
    // lastDragX seeds the shake detector, and pressPosX/pressPosY are what the justRemoved check
    // compares against.
    lastDragX = pressX = pressPosX = x;
    pressPosY = y;
    lastDragDirection = 0.0f;

    if (pencilArmed)
    {
        // A pencil stroke clears the selection and leaves rectangle and select modes, so dragTo
        // sends every move to pencilTo.
        pencilActive = true;
        lastPencilX = x;
        lastPencilY = y;
        editShape->clearSelection();
        glowRefresh = 1.0f;
        rectArmed = false;
        moveIndividually = false;
        selectMode = false;
        return;
    }

    // Grab calls take the plot size in whole pixels.
    const int pw = (int)plotWidth;
    const int ph = (int)plotHeight;
    const int kind = hitTestAt (x, y, true);

    if (kind == hitCurve)
    {
        rectArmed = true;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        // A click on the curve splits the segment at the hit, and the new point becomes segment
        // hitIndex + 1 and is grabbed at once. insertedIndex marks it so this press's release does
        // not erase it.
        editShape->splitSegment (hitIndex, hitX, hitY, true);
        insertedIndex = hitIndex + 1;
        editGlowActive = true;
        editShape->grabSegmentStart (hitIndex + 1, pw, ph);
        xHoldState = 3;
        pointGrabbed = true;
        return;
    }

    if (kind == hitStartPoint || kind == hitHandle || kind == hitEndPoint)
    {
        // In select mode, a point outside the range with no block handle only arms a rectangle.
        // With range 0.2..0.5, a point at hitX 0.7 arms one.
        if (selectMode && (selectionStart > hitX || selectionEnd < hitX) &&
            blockHandle == handleNone)
        {
            rectArmed = true;
            return;
        }
        const auto& s = editShape->segment (hitIndex);
        const uint32_t now = MillisecondClock::current().now();
        if (kind == hitStartPoint)
        {
            if (selectMode && ! s.startSelected)
                hitKind = hitNothing;
            else
            {
                editShape->grabSegmentStart (hitIndex, pw, ph);
                beginPointDrag (now, x);
                grabbedStart = hitIndex;
                // Snap tables are built around the grabbed position, with y flipped to 0..1 from
                // the bottom. The grab offsets turn the hit point back into plot pixels.
                rebuildDragXSnapTable (x / plotWidth);
                rebuildDragYSnapTable (1.0f - y / plotHeight);
                grabOffsetX = plotWidth * hitX;
                grabOffsetY = (1.0f - hitY) * plotHeight;
                return;
            }
        }
        else if (kind == hitHandle)
        {
            // Curvature handles are grabbed only outside select mode; in select mode the press
            // goes on to blockPress.
            if (! selectMode)
            {
                editShape->grabCurvature (hitIndex, pw, ph);
                clearHoverAndGrab();
                grabbedHandle = hitIndex;
                glowRefresh = 1.0f;
                return;
            }
            hitKind = hitNothing;
        }
        else
        {
            if (selectMode && ! s.endSelected)
                hitKind = hitNothing;
            else
            {
                editShape->grabSegmentEnd (hitIndex, pw, ph);
                beginPointDrag (now, x);
                grabbedEnd = hitIndex;
                return;
            }
        }
    }

    // An empty press outside select mode arms a rectangle selection; in select mode blockPress
    // handles it.
    if (! selectMode)
    {
        rectArmed = true;
        rebuildXSnapTable (false);
        return;
    }
    blockPress (x, y);
}

//==================================================================================================
// Drag

void ZELM_SG_EDITOR_CURVE_GL::runShakeDetector (float x)
{
    const uint32_t now = MillisecondClock::current().now();
    const float step = x - lastDragX;
    // A reversal is a step against the last direction. Outside a 2000 ms cool-down after a toggle,
    // a reversal 140 ms or more after the previous one is only recorded. A faster one toggles
    // xHoldState between 0 and 3 if it covered more than 0.5 px per ms. Reversals at x 100 and x
    // 140, 60 ms apart, give 0.67 and toggle; 40 px in 100 ms gives 0.4 and is only recorded.
    if (step * lastDragDirection < 0.0f)
    {
        bool reversalDone = false;
        if ((uint32_t)(now - lastToggleTime) > 2000u)
        {
            // The lower bound of 1 keeps the division from being by zero. Unsigned subtraction
            // keeps the gap right across a clock wrap.
            const uint32_t w = std::max<uint32_t> (1u, now - lastReversalTime);
            if (w >= 140u)
            {
                lastReversalTime = now;
                lastReversalX = x;
                reversalDone = true;
            }
            else if (std::abs (x - lastReversalX) / (float)w > 0.5f)
            {
                xHoldState = xHoldState != 0 ? 0 : 3;
                for (auto& s : editShape->segments)
                    s.startMark = s.endMark = 3.0f;
                editGlowActive = true;
                lastToggleTime = now;
            }
        }
        if (! reversalDone)
        {
            lastReversalTime = now;
            lastReversalX = x;
        }
    }
    // A zero step keeps the old direction, so a pause does not hide the next reversal.
    if (step != 0.0f)
        lastDragDirection = step;
    lastDragX = x;
}

void ZELM_SG_EDITOR_CURVE_GL::dragTo (float x, float y, int dx, int dy, float fromX, float fromY)
{
    hoverReadout = false;
    handOverRequest = 2;
    int gx = 0, gy = 0;
    // Grid snapping passes gridX and gridY. Without it, note snap passes only a y value, and only
    // while x hold is on.
    if (snapToGrid)
    {
        gx = gridX;
        gy = gridY;
    }
    else if (noteSnapMode && xHoldState != 0)
        gy = 96;
    sendGuiCommand (msgDragging);

    // blockDrag does not end the drag; the branches below still run.
    if (blockDragKind != 0)
        blockDrag (dx);

    if (pencilActive)
    {
        pencilTo ((int)x, (int)y);
        return;
    }

    if (draggingStart)
    {
        // The start value moves by the drag offset as a fraction of plot width. Negative values
        // are snapped in 0..1 and shifted back: startAtPress 0.1, dx -60, plotWidth 300 gives p
        // -0.1, snapped as snapX(0.9) - 1.
        const float p = (float)dx / plotWidth + startAtPress;
        const float u = p >= 0.0f ? snapX (p) : snapX (p + 1.0f) - 1.0f;
        editShape->ST = std::clamp (u, -1.0f, 1.0f);
        return;
    }

    if (editShape->hasSelection())
    {
        // A held curvature handle turns off both the axis-locked path and the hold thresholds.
        const bool handleHeld = std::any_of (editShape->segments.begin(), editShape->segments.end(),
                                             [] (const EditSegment& s) { return s.handleGrabbed; });
        if (selectMode && ! handleHeld)
        {
            axisLockedDrag (x, y, dx, dy);
            return;
        }
        if (! selectMode && pointGrabbed)
        {
            runShakeDetector (x);
            showHint (2);
        }
        int mx = dx, my = dy;
        // While x hold is on, horizontal moves of 7 px or less are dropped. Vertical moves under 8
        // px are dropped only when two or more points are selected, counting each selected start
        // plus the last segment's end. With two points, dx 5 and dy 3 give no move, and dx 9 moves
        // 9.
        if (! handleHeld && xHoldState != 0)
        {
            int selectedPoints = 0;
            for (const auto& s : editShape->segments)
                selectedPoints += s.startSelected ? 1 : 0;
            if (! editShape->segments.empty() && editShape->segments.back().endSelected)
                ++selectedPoints;
            const bool several = selectedPoints >= 2;
            mx = std::abs (dx) > 7 ? dx : 0;
            my = several && std::abs (dy) < 8 ? 0 : dy;
        }
        editShape->dragGrabbedPoints (mx, my, gx, gy, moveIndividually, selectionStart,
                                      selectionEnd, 0.0f, 0.0f);
        editGlowActive = true;
        return;
    }

    // With nothing selected, the drag draws or resizes a selection rectangle.
    rectangleDrag (x, y, dx, fromX, fromY);
}

void ZELM_SG_EDITOR_CURVE_GL::snapRangeToGrid()
{
    // Rounds both range edges to the nearest of gridX steps, with gridX below 1 taken as 1. With
    // gridX 8, 0.3 becomes floor(2.9)/8 = 0.25.
    const float n = (float)std::max (1, gridX);
    const auto toGrid = [n] (float v)
    { return std::clamp (std::clamp (std::floor (v * n + 0.5f), 0.0f, n) / n, 0.0f, 1.0f); };
    rectX0 = toGrid (rectX0);
    rectX1 = toGrid (rectX1);
}

void ZELM_SG_EDITOR_CURVE_GL::selectRectangle (bool add)
{
    // Without add, the old selection is cleared even when the rectangle is too thin to select
    // anything.
    if (! add)
        editShape->clearSelection();
    const float w = rectX1 - rectX0;
    const float h = rectY1 - rectY0;
    if (w != 0.0f && h != 0.0f)
        editShape->selectInRect (ShapeRect{rectX0, rectY0, w, h}, ! selectMode, selectMode, add);
    moveIndividually = true;
    glowRefresh = 1.0f;
}

void ZELM_SG_EDITOR_CURVE_GL::rectangleDrag (float x, float y, int dx, float fromX, float fromY)
{
    // Only horizontal distance counts, so a purely vertical drag never starts a rectangle.
    const bool small = std::abs (dx) <= 7;
    if (rectArmed)
    {
        if (! selectMode)
            setMouseCursor (juce::MouseCursor::CrosshairCursor);
        if (small)
            return;
        rectSelecting = true;
        rectX0 = fromX / plotWidth;
        rectY0 = fromY / plotHeight;
        rectX1 = x / plotWidth;
        rectY1 = y / plotHeight;
        if (selectMode)
        {
            // In select mode the rectangle spans the full height and a little past it, so points
            // are chosen by x alone. A snap table under 5 entries means grid rounding is used;
            // with no table, snapX is used.
            rectY0 = -0.0002f;
            rectY1 = 1.0002f;
            if (xSnapTable != nullptr && xSnapTable->size() < 5)
                snapRangeToGrid();
            else
            {
                rectX0 = std::clamp (snapX (fromX / plotWidth), 0.0f, 1.0f);
                rectX1 = std::clamp (snapX (x / plotWidth), 0.0f, 1.0f);
            }
        }
        if (rectY0 > rectY1)
            std::swap (rectY0, rectY1);
        if (rectX0 > rectX1)
            std::swap (rectX0, rectX1);
        if (selectMode)
        {
            selectionStart = rectX0;
            selectionEnd = rectX1;
        }
    }
    else if (draggingRangeStart || draggingRangeEnd)
    {
        setMouseCursor (juce::MouseCursor::IBeamCursor);
        if (small)
            return;
        rectSelecting = true;
        rectY0 = -0.0002f;
        rectY1 = 1.0002f;
        if (draggingRangeStart)
            rectX0 = x / plotWidth;
        else
            rectX1 = x / plotWidth;
        if (xSnapTable != nullptr && xSnapTable->size() < 5)
        {
            snapRangeToGrid();
            selectionStart = rectX0;
            selectionEnd = rectX1;
        }
        else if (draggingRangeStart)
        {
            rectX0 = std::clamp (snapX (x / plotWidth), 0.0f, 1.0f);
            if (rectX0 < rectX1)
                selectionStart = rectX0;
            else
                rectX0 = selectionStart;
            selectionEnd = rectX1;
        }
        else
        {
            rectX1 = std::clamp (snapX (x / plotWidth), 0.0f, 1.0f);
            if (rectX1 > rectX0)
                selectionEnd = rectX1;
            else
                rectX1 = selectionEnd;
            selectionStart = rectX0;
        }
    }
    else
        return;

    // Shift adds to the selection only outside select mode.
    selectRectangle (! selectMode && shiftHeld());
}

//==================================================================================================
// Release and double-click

void ZELM_SG_EDITOR_CURVE_GL::releaseAt (float x, float y, bool moved)
{
    // Releasing ends every drag mode and x hold before the selection is settled.
    axisLock = 0;
    xHoldState = 0;
    bendAmount = 0.0f;
    handOverRequest = 2;
    draggingStart = false;
    draggingRangeStart = draggingRangeEnd = false;
    if (selectMode)
        rebuildXSnapTable (false);
    sendGuiCommand (msgDragEnded);

    if (editShape->hasSelection())
    {
        clearHoverAndGrab();
        glowRefresh = 1.0f;
        // An unmoved click on a start point returns early, skipping blockRelease and the pencil
        // and rectangle cleanup below.
        if (! moved && hitTestAt (x, y, true) == hitStartPoint)
        {
            // A click on an unselected point erases it; the point this press inserted stays.
            if (! editShape->segment (hitIndex).startSelected && hitIndex != insertedIndex)
            {
                editShape->removePoint (hitIndex);
                justRemoved = true;
                glowRefresh = 1.0f;
            }
            insertedIndex = -1;
            clearHeldFlags();
            editShape->normalise (false);
            pointGrabbed = false;
            rectSelecting = false;
            return;
        }
    }

    // Only the press that inserted a point protects it, and that press ends here: a point
    // inserted and dragged must fall to the next click like any other.
    insertedIndex = -1;
    clearHeldFlags();
    editShape->normalise (false);
    pointGrabbed = false;

    // An unmoved click outside select mode clears the selection, unless the press was on a handle.
    if (selectMode)
        blockRelease (moved);
    else if (! moved && hitKind != hitHandle)
        editShape->clearSelection();

    rectSelecting = false;
    if (pencilActive)
    {
        pencilActive = false;
        // Only in tool mode 1 does ending a pencil stroke remove zero-width segments. rectArmed is
        // cleared only when no stroke was active.
        if (toolMode == 1)
            editShape->removeZeroWidth();
        handOverRequest = 2;
    }
    else
        rectArmed = false;
}

void ZELM_SG_EDITOR_CURVE_GL::doubleClickAt (float x, float y)
{
    handOverRequest = 2;
    if (pencilActive)
        return;

    if (selectMode)
    {
        // In select mode, a double-click in a box above the plot resets ST to 0. The box is
        // centred on ST's pixel x and is 2 * plotHeight / 25 wide. With plotWidth 400, plotHeight
        // 250 and ST -0.25, t is 0.75, so the box covers x 290..309 and y -100..-1.
        float t = editShape->ST;
        if (t < 0.0f)
            t += 1.0f;
        const int b = juce::roundToInt (t * plotWidth - plotHeight / 25.0f);
        const int w = juce::roundToInt (2.0f * plotHeight / 25.0f);
        const int xi = (int)std::floor (x);
        const int yi = (int)std::floor (y);
        if (b <= xi && xi < b + w && -100 <= yi && yi < 0)
        {
            editShape->ST = 0.0f;
            return;
        }
    }

    const int kind = hitTestAt (x, y, true);
    if (kind == hitStartPoint)
    {
        // The link toggle is told whether this is the first point. If the point was selected and
        // removePoint succeeds, all selected points are then deleted.
        editShape->toggleLinkEnds (hitIndex != 0);
        if (editShape->segment (hitIndex).startSelected && editShape->removePoint (hitIndex))
        {
            editShape->deleteSelectedPoints();
            editShape->clearSelection();
            glowRefresh = 1.0f;
            return;
        }
    }
    else if (kind == hitHandle)
    {
        // Both the double-clicked handle and every selected handle reset to curvature 0.5, 0.5.
        for (int i = 0; i < editShape->segmentCount(); ++i)
        {
            auto& s = editShape->segment (i);
            if (i == hitIndex || s.handleSelected)
                s.setCurve (0.5f, 0.5f);
        }
    }
    else if (kind == hitEndPoint)
    {
        editShape->toggleLinkEnds (hitIndex != 0);
        // The point after this segment is removed only when it is not the last segment.
        if (hitIndex >= 0 && hitIndex < editShape->segmentCount() - 1)
            editShape->removePoint (hitIndex + 1);
    }
    else if (kind == hitNothing && ! justRemoved && toolMode == 0)
    {
        editShape->selectInRect (ShapeRect{0.0f, 0.0f, 1.0002f, 1.0002f}, true, false, false);
        moveIndividually = true;
        glowRefresh = 1.0f;
    }

    if (! selectMode)
        return;
    // In select mode a double-click toggles the range: an empty range selects all of 0..1, and any
    // other range is flashed and cleared.
    if (selectionStart == 0.0f && selectionEnd == 0.0f)
    {
        editShape->clearSelection();
        editShape->selectInRect (ShapeRect{-0.0001f, -0.0001f, 1.0002f, 1.0002f}, false, true,
                                 false);
        selectionStart = rectX0 = 0.0f;
        selectionEnd = rectX1 = 1.0f;
    }
    else
    {
        flashSelection();
        selectionStart = selectionEnd = 0.0f;
        editShape->clearSelection();
    }
}
