// The curve canvas's tool commands, its three pencils (line, brush and step) and the shape
// operations: smoothing, normalising, doubling, mirroring, flips, rolls, chopping on the grid and
// the random generators. Message thread.

#include "gui/shapeeditor/ZELM_SG_EDITOR_CURVE_GL.h"

#include "shapegen/CurveBank.h"
#include "shapegen/Shape.h"
#include "shapegen/ShapeEditState.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
constexpr int maxWorkingGrid = 64;

// Sets both highlight marks of every segment to v; transformShape passes 1.0 so the whole result
// glows after an operation.
void setEditHighlights (EditShape& shape, float v) noexcept
{
    for (auto& s : shape.segments)
        s.startMark = s.endMark = v;
}

float clampUnit (float v) noexcept
{
    return std::clamp (v, 0.0f, 1.0f);
}

/** The grid a bar-synced generator's rate asks for (r the normalised Rate input). */
int gridForBarRate (float r) noexcept
{
    // Rates at or past either end skip the table, so the index below only has to cover the open
    // range between them.
    if (r >= 1.0f)
        return 2;
    if (r <= 0.0f)
        return 64;
    static const int byStep[25] = {64, 64, 48, 32, 24, 24, 24, 8, 8, 6, 8, 8, 4,
                                   4,  3,  2,  2,  2,  2,  2,  2, 2, 2, 2, 2};
    // Adding 1/48 before scaling by 24 rounds r * 24 to the nearest step rather than down: r = 0.5
    // gives floor(12.5) = 12. The min and the max on the next line keep k within the 25 table
    // entries.
    const int k = std::min ((int)std::floor ((r + 1.0f / 48.0f) * 24.0f), 24);
    return byStep[std::max (k, 0)];
}

/** A pencil drawn at 20 x 20 pixels, its tip at the bottom left (the hot spot (0, 19)). */
juce::Image drawPencil (bool brush)
{
    // The image starts transparent, so only the outlined body shows as the cursor. The black line
    // across the body marks off the tip end.
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    juce::Graphics g (image);
    juce::Path body;
    body.startNewSubPath (1.0f, 19.0f);
    body.lineTo (4.0f, 12.0f);
    body.lineTo (15.0f, 1.0f);
    body.lineTo (19.0f, 5.0f);
    body.lineTo (8.0f, 16.0f);
    body.closeSubPath();
    g.setColour (brush ? juce::Colour (0xff90ee90) : juce::Colours::white);
    g.fillPath (body);
    g.setColour (juce::Colours::black);
    g.strokePath (body, juce::PathStrokeType (1.0f));
    g.drawLine (4.0f, 12.0f, 8.0f, 16.0f, 1.0f);
    return image;
}
} // namespace

//==================================================================================================
// Commands

int ZELM_SG_EDITOR_CURVE_GL::operationKind (int code) noexcept
{
    // Maps a command code to the operation kind that transformShape and applyToSelection switch
    // on. Zero means the code is not a shape operation, so handleCanvasCommand neither clears the
    // selection nor applies anything for it.
    switch (code)
    {
    case 5030:
        return 1;
    case 5031:
        return 2;
    case 5032:
        return 3;
    case 5033:
        return 4;
    case 5034:
        return 5;
    case 5035:
        return 6;
    case 5036:
        return 7;
    case 5039:
        return 14;
    case 5044:
        return 8;
    case 5045:
        return 9;
    case 5046:
        return 10;
    case 5047:
        return 11;
    case 5048:
        return 12;
    case 5049:
        return 13;
    default:
        return 0;
    }
}

juce::MouseCursor ZELM_SG_EDITOR_CURVE_GL::pencilCursor (bool brush) const
{
    // A loaded brush image takes precedence, with its hot spot at its bottom-left pixel to match
    // the drawn pencils.
    if (brush && brushImage.isValid())
        return juce::MouseCursor (brushImage, 0, brushImage.getHeight() - 1);
    // The pencils' images are drawn once and kept in JUCE's image cache under their own keys.
    const juce::int64 key = brush ? 0x51554c4c42525553 : 0x51554c4c50454e43;
    // On a cache miss the image is drawn and stored, so later calls with the same key reuse it
    // rather than drawing it again.
    auto image = juce::ImageCache::getFromHashCode (key);
    if (! image.isValid())
    {
        image = drawPencil (brush);
        juce::ImageCache::addImageToCache (image, key);
    }
    return juce::MouseCursor (image, 0, 19);
}

void ZELM_SG_EDITOR_CURVE_GL::armPencil (int mode, bool brush)
{
    // Ignored in mid-drag, and when this pencil is already armed, so repeating the command does
    // not clear the range again.
    if (dragging || toolMode == mode)
        return;
    toolMode = mode;
    // The pencil cursor is only shown when nothing is grabbed, selected or armed for a rectangle;
    // the mode itself changes either way.
    if (! pointGrabbed && ! editShape->hasSelection() && ! rectArmed)
    {
        pencilArmed = true;
        setMouseCursor (pencilCursor (brush));
    }
    glowRefresh = 1.0f;
    moveIndividually = true;
    selectMode = false;
    // The brush keeps the range selection; the line and step pencils clear it.
    if (! brush)
        selectionStart = selectionEnd = 0.0f;
}

void ZELM_SG_EDITOR_CURVE_GL::handleCanvasCommand (int code)
{
    // Repeated smoothing commands advance the pass count, so each pass resamples with fewer points
    // (256, then 224, 192 and so on down to 8). Any other command resets the count to -1, which
    // makes the next smoothing start again at 256 points.
    if (code == 5030)
    {
        ++smoothPassCount;
        smoothFlash = 1.0f;
    }
    else
        smoothPassCount = -1;

    // The grid parameter is clamped to 2..64 before it is compared with the cached grid, and the
    // snap tables are rebuilt only when they differ.
    if (generator != nullptr && std::clamp<int> (generator->params->SG_GRID_X, 2, 64) != gridX)
    {
        rebuildXSnapTable (false);
        rebuildBlockSnapTable();
    }

    const int kind = operationKind (code);
    // Outside select mode an operation forgets the rectangle and the range, so applyToSelection
    // works only from the points' own selection state.
    if (kind != 0 && ! selectMode)
    {
        rectX0 = rectX1 = 0.0f;
        selectionStart = selectionEnd = 0.0f;
        editShape->clearSelection();
    }

    switch (code)
    {
    // Returning to the plain pointer resets the pencil, the cursor and every kind of range. Like
    // armPencil, it is ignored in mid-drag or when already in that mode.
    case 5005:
        if (dragging || toolMode == 0)
            return;
        toolMode = 0;
        pencilArmed = false;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        glowRefresh = 1.0f;
        moveIndividually = true;
        selectMode = false;
        selectionStart = selectionEnd = 0.0f;
        rectX0 = rectX1 = 0.0f;
        return;
    case 5006:
        armPencil (1, false);
        return;
    case 5007:
        armPencil (3, false);
        return;
    case 5008:
        armPencil (2, true);
        return;
    case 5009:
    case 5010:
        chooseBlockTool (code == 5010);
        return;
    case 5011:
    case 5012:
        if (generator != nullptr)
            generator->params->SG_GRID_SNAP = code == 5011 ? 1 : 0;
        return;
    default:
        break;
    }
    // Tool commands have returned above; only operation kinds reach this point.
    if (kind != 0)
        applyToSelection (*editShape, kind);
}

//==================================================================================================
// Pencils

void ZELM_SG_EDITOR_CURVE_GL::paintStep (int column, float level, float c1, float c2, float c3,
                                         float c4, float repeat, float slope, EditShape& target)
{
    // The step pencil draws nothing when no brush state is attached.
    if (brushState != nullptr)
        brushState->paintGridStep (column, level, c1, c2, c3, c4, bank(), repeat, slope, target,
                                   gridX);
}

void ZELM_SG_EDITOR_CURVE_GL::pencilTo (int xi, int yi)
{
    const float x = (float)xi, y = (float)yi;
    // n is at least 1, so the divisions by fn below never divide by zero.
    const int n = std::max (gridX, 1);
    const float fn = (float)n;
    const float W = plotWidth;
    // Half a column's width in pixels. With a 640-pixel plot and 16 columns a column is 40 px
    // wide, so half is 20.
    const float half = W * 0.5f / fn;
    const auto screenLevel = [this] (float s)
    {
        // With snapping on, s is snapped to one of gridY + 1 levels. For gridY = 4 and s = 0.6,
        // floor(4.5 * 0.6) = 2 gives 0.5, while s = 1 gives floor(4.5) = 4, which is 1.
        if (snapToGrid)
            s = std::clamp (std::floor (((float)gridY + 0.5f) * s), 0.0f, (float)gridY) /
                (float)gridY;
        return s;
    };
    const auto apply = [&] (int c, float level, float pivotX, bool removeZeroWidth)
    {
        // Column c covers x from c / n to (c + 1) / n in shape units. Mode 1 straightens that
        // range about the pointer's x, mode 2 paints a grid step and mode 3 flattens the range to
        // the level.
        const float from = (float)c / fn, to = (float)(c + 1) / fn;
        switch (toolMode)
        {
        case 1:
            editShape->straightenRange (from, to, pivotX, level, bank());
            if (removeZeroWidth)
                editShape->removeZeroWidth();
            break;
        case 2:
            paintStep (std::clamp (c, 0, n - 1), clampUnit (level), -1.0f, -1.0f, -1.0f, -1.0f,
                       1.0f, 0.0f, *editShape);
            break;
        case 3:
            editShape->flattenRange (from, to, level, bank());
            break;
        default:
            break;
        }
    };

    // A move of at most half a column paints only the column under the pointer.
    if (std::abs (x - lastPencilX) <= half)
    {
        int c = 0;
        // With brush wrap on, the column is rounded to the nearest boundary and the last boundary
        // folds back to 0. For n = 16 and x / W = 0.97, floor(16.02) = 16 becomes 0.
        if (toolMode == 2 && brushState != nullptr && brushState->wrap)
        {
            c = std::clamp ((int)std::floor (x / W * fn + 0.5f), 0, n);
            if (c == n)
                c = 0;
        }
        else
            c = std::clamp ((int)std::floor (x / W * fn), 0, n - 1);
        // Screen y grows downward, so the level is one minus the plot fraction.
        apply (c, 1.0f - screenLevel (y / plotHeight), x / W, true);
    }
    else
    {
        // A fast move: every column between the two events gets its share of the stroke.
        const int m = (int)std::floor (std::abs (x - lastPencilX) / half);
        // The move is split into m + 1 equal steps along the line between the two events. With
        // half = 20 and a 100-pixel move, m = 5, so six points at t = 1/6 to 1 are painted.
        // Zero-width segments are only removed on the single-column path.
        for (int r = 1; r <= m + 1; ++r)
        {
            const float t = (float)r / (float)(m + 1);
            const float xr = ((x - lastPencilX) * t + lastPencilX) / W;
            const float yr = screenLevel (((y - lastPencilY) * t + lastPencilY) / plotHeight);
            const int c = std::clamp ((int)std::floor (xr * fn), 0, n - 1);
            apply (c, 1.0f - yr, xr, false);
        }
    }
    // The stored position is the starting point for the next event's interpolation.
    lastPencilX = x;
    lastPencilY = y;
    editShape->renormaliseAll();
    editGlowActive = true;
}

//==================================================================================================
// Operations

namespace
{
// Resampling point counts, indexed by the smoothing pass count. Passes beyond index 16 stay at 8
// points.
const int smoothingPointList[17] = {256, 224, 192, 160, 128, 112, 96, 80, 64,
                                    56,  48,  40,  32,  24,  16,  12, 8};

void resampleUniform (EditShape& shape, int steps, const CurveBank& bank)
{
    Shape s (shape);
    resampleShapeUniform (s, steps, bank);
    s.toEditShape (&shape);
    // The Shape round trip leaves the edit shape un-normalised, so it is normalised here.
    shape.normalise (false);
}

void cut (EditShape& shape, float lo, float hi, const CurveBank& bank)
{
    // The returned indices are discarded. The calls are made for what segmentIndexAt does to the
    // shape at lo and at hi, ahead of extractRange and pasteScaled over the same range.
    shape.segmentIndexAt (lo, bank);
    shape.segmentIndexAt (hi, bank);
}
} // namespace

int ZELM_SG_EDITOR_CURVE_GL::smoothingPoints (int passCount) noexcept
{
    return passCount < 0 ? 256 : smoothingPointList[std::min (passCount, 16)];
}

void ZELM_SG_EDITOR_CURVE_GL::smoothingPass (EditShape& shape)
{
    // The y range is read before resampling and restored at the end, so smoothing cannot shrink or
    // shift the curve's span. Subdividing between the two resamples, then simplifying with a 0.02
    // tolerance, thins out the resulting points.
    const int n = smoothingPoints (smoothPassCount);
    float low = 0.0f, high = 1.0f;
    shape.yRange (low, high);
    resampleUniform (shape, n, bank());
    shape.subdivide();
    resampleUniform (shape, n, bank());
    shape.simplify (0.02f);
    shape.rescaleY (low, high);
    shape.normalise (false);
}

void ZELM_SG_EDITOR_CURVE_GL::mirrorShape (EditShape& shape)
{
    // Shapes with more than 128 segments are left unchanged.
    if (shape.segmentCount() > 128)
        return;
    // The copy is taken before the shape is touched, so both pastes use the original. The first
    // paste goes over 0 to 0.5; the second passes the range as 1.0 to 0.5, the reverse order.
    const EditShape copy (shape);
    shape.segmentIndexAt (0.5f, bank());
    shape.pasteScaled (copy, 0.0f, 0.5f, false);
    shape.normalise (true);
    shape.pasteScaled (copy, 1.0f, 0.5f, false);
    shape.normalise (true);
}

void ZELM_SG_EDITOR_CURVE_GL::rollShape (EditShape& shape, bool right, int times)
{
    for (int i = 0; i < times; ++i)
        shape.rotateCyclic (right);
}

void ZELM_SG_EDITOR_CURVE_GL::resampleToGrid (EditShape& shape, int steps)
{
    Shape s (shape);
    s.resample (steps, bank());
    s.toEditShape (&shape);
}

void ZELM_SG_EDITOR_CURVE_GL::transformShape (EditShape& shape, int kind)
{
    // The shape is normalised even when the kind is out of range and nothing else happens.
    shape.normalise (false);
    if (kind < 1 || kind > 14)
        return;
    switch (kind)
    {
    case 1:
        smoothingPass (shape);
        break;
    case 2:
    case 3:
        shape.doublePeriod (bank());
        break;
    case 4:
        shape.rescaleY (0.0f, 1.0f);
        break;
    case 5:
        mirrorShape (shape);
        break;
    case 6:
        shape.reverse();
        break;
    case 7:
        // Vertical flip: each endpoint's y becomes 1 - y at the same x.
        for (auto& s : shape.segments)
        {
            const float x0 = s.x0, y0 = s.y0, x1 = s.x1, y1 = s.y1;
            s.setStart (x0, 1.0f - y0, EditBox{}, 0, 0);
            s.setEnd (x1, 1.0f - y1, EditBox{}, 0, 0);
        }
        break;
    case 8:
    case 9:
    case 10:
    case 11:
        // Kinds 8 to 11 become randomise variants 0 to 3.
        randomise (shape, kind - 8);
        break;
    case 12:
        shape.rotateCyclic (false);
        break;
    case 13:
        shape.rotateCyclic (true);
        break;
    case 14:
        resampleToGrid (shape, gridX);
        break;
    default:
        break;
    }
    setEditHighlights (shape, 1.0f);
    editGlowActive = true;
}

void ZELM_SG_EDITOR_CURVE_GL::applyToSelection (EditShape& shape, int kind)
{
    shape.normalise (false);
    float lo = 0.0f, hi = 1.0f;
    bool allSelected = false, noneSelected = false;
    // selectionStats returns the number of selected points and fills in their x span and the all-
    // and none-selected flags. In select mode the dragged range replaces that span, and an empty
    // drag means the whole shape.
    int count = shape.selectionStats (lo, hi, allSelected, noneSelected);
    if (selectMode)
    {
        allSelected = noneSelected = false;
        lo = std::min (selectionStart, selectionEnd);
        hi = std::max (selectionStart, selectionEnd);
        if (lo == hi)
        {
            lo = 0.0f;
            hi = 1.0f;
        }
    }

    // With a range but no selected points, the shape is cut at the range and the points inside it
    // are selected. The 0.0001 margins make points lying exactly on the edges count.
    if (count == 0 && hi > lo)
    {
        cut (shape, lo, hi, bank());
        shape.selectInRect (ShapeRect{lo - 0.0001f, -0.0001f, hi - lo + 0.0002f, 1.0002f},
                            ! selectMode, selectMode, false);
        float l2 = lo, h2 = hi;
        bool all2 = false, none2 = false;
        count = shape.selectionStats (l2, h2, all2, none2);
        if (! selectMode)
        {
            allSelected = all2;
            noneSelected = none2;
        }
    }

    const auto pasteBack = [&] (const EditShape& part)
    {
        cut (shape, lo, hi, bank());
        shape.pasteScaled (part, lo, hi, false);
        shape.normalise (true);
    };

    // When everything or nothing is selected, the whole shape is transformed in place.
    if (allSelected || noneSelected)
        transformShape (shape, kind);
    else if (count >= 1 && hi > lo)
    {
        bool ok = false;
        // Random and grid operations run on a whole copy cut at the range. Only the range is then
        // extracted from the copy and pasted back, so the rest of the shape is left as it was.
        if (kind >= 8 && kind <= 11)
        {
            EditShape copy (shape);
            cut (copy, lo, hi, bank());
            randomise (copy, kind - 8);
            if (auto part = EditShape::extractRange (copy, lo, hi, ok); part != nullptr && ok)
                pasteBack (*part);
        }
        else if (kind == 14)
        {
            EditShape copy (shape);
            cut (copy, lo, hi, bank());
            resampleUniform (copy, gridX, bank());
            if (auto part = EditShape::extractRange (copy, lo, hi, ok); part != nullptr && ok)
                pasteBack (*part);
        }
        else
        {
            cut (shape, lo, hi, bank());
            auto part = EditShape::extractRange (shape, lo, hi, ok);
            if (part != nullptr && ok)
            {
                // Smoothing is given the values the curve had at the range ends, taken just inside
                // hi, so tiltTo can make the smoothed part meet its neighbours.
                const float atLo = shape.valueAt (lo, bank());
                const float atHi = shape.valueAt (hi - 0.00001f, bank());
                transformShape (*part, kind);
                if (kind == 1)
                    part->tiltTo (atLo, atHi);
                shape.pasteScaled (*part, lo, hi, false);
                shape.normalise (true);
                // Through a plain shape and back: the edit-only state of the pasted part goes.
                Shape plain (shape);
                plain.toEditShape (&shape);
                shape.normalise (false);
            }
        }
        editGlowActive = true;
    }

    // Every path ends here. The points in the range are reselected and highlighted,
    // handOverRequest is set to 2, and the x snap table is rebuilt for the new shape.
    selectPointsInRange();
    glowRefresh = 1.0f;
    handOverRequest = 2;
    shape.normalise (false);
    shape.markRange (lo, hi, 1.0f);
    editGlowActive = true;
    rebuildXSnapTable (false);
}

void ZELM_SG_EDITOR_CURVE_GL::randomise (EditShape& shape, int variant)
{
    if (variant < 0 || variant > 3)
        return;
    const int savedGrid = gridX;

    // Variant 3 reseeds every generator and picks one of variants 0 to 2; nextInt(3) gives 0, 1 or
    // 2.
    int c = variant;
    if (variant == 3)
    {
        randoms[3].nextInt();
        randoms[3].nextInt();
        for (auto& r : randoms)
            r.setSeedRandomly();
        c = randoms[0].nextInt (3);
    }

    // Only when the Sync input lies in the step that the formula maps to 2 does the rate choose
    // the grid. For example s = 0.2 gives floor(2.3) = 2. gridX is restored from savedGrid at the
    // end.
    if (generator != nullptr)
    {
        const float s = generator->params->SGC_GUI_CURRENT_IN[SGI_SYNC];
        const float r = generator->params->SGC_GUI_CURRENT_IN[SGI_RATE];
        if (s > 0.0f && s < 1.0f && std::min ((int)std::floor ((s + 1.0f / 18.0f) * 9.0f), 9) == 2)
            gridX = gridForBarRate (r);
    }

    // Doubling may not leave the 64 columns the pencils and snap tables work with.
    if ((c == 1 || c == 2) && randoms[0].nextInt (10) > 7)
        gridX = std::min (gridX * 2, maxWorkingGrid);

    if (c == 0)
    {
        const EditShape copy (shape);
        const int n = copy.segmentCount();
        if (n > 0)
        {
            std::vector<int> order ((size_t)n);
            std::iota (order.begin(), order.end(), 0);
            // 20 * n random swaps shuffle the segment order. Rebuilding from x = 0 keeps each
            // segment's width and values, and the last segment is stretched or cut so it ends at
            // 1.
            for (int i = 0; i < 20 * n; ++i)
            {
                const int first = randoms[0].nextInt (n);
                const int second = randoms[0].nextInt (n);
                std::swap (order[(size_t)first], order[(size_t)second]);
            }
            shape.clearSegments();
            float x = 0.0f;
            for (int i = 0; i < n; ++i)
            {
                const auto& s = copy.segment (order[(size_t)i]);
                const float width = s.x1 - s.x0;
                const float x1 = i == n - 1 ? 1.0f : clampUnit (x + width);
                shape.appendSegment (EditSegment (clampUnit (x), s.y0, s.a, s.b, x1, s.y1));
                x += width;
            }
            shape.normalise (false);
        }
    }
    else if (c == 1)
    {
        // Variant 1 paints random steps, then smooths them with 7 to 24 passes. The passes run
        // from index 0 up, so each one uses fewer points than the last.
        randomSteps (shape, 2);
        smoothPassCount = -1;
        const int passes = 7 + randoms[1].nextInt (18);
        for (int i = 0; i < passes; ++i)
        {
            ++smoothPassCount;
            smoothingPass (shape);
        }
        const int n = std::max (shape.segmentCount(), 1);
        // t lies between -n/2 and n - 1 - n/2. A negative t rolls left 2 - t times, a positive t
        // rolls right t + 2 times, and zero leaves the shape in place. For n = 10 and t = -3 that
        // is five rolls left.
        const int t = randoms[1].nextInt (n) - n / 2;
        if (t < 0)
            rollShape (shape, false, 2 - t);
        else if (t > 0)
            rollShape (shape, true, t + 2);
        smoothPassCount = -1;
    }
    else
    {
        const float g = randoms[2].nextFloat();
        // Roughly half of the draws use step variant 3, and the rest split about evenly between
        // variants 0, 1 and 2.
        const int v = g <= 0.5f ? 3 : g <= 0.67f ? 0 : g <= 0.83f ? 1 : 2;
        randomSteps (shape, v);
    }

    if (c == 1 || c == 2)
    {
        // nextInt(10) > 7 holds for 8 or 9, about one call in five. Otherwise only a curve that
        // peaks below 0.15 is stretched to fill 0 to 1.
        if (randoms[0].nextInt (10) > 7)
            shape.rescaleY (0.0f, 1.0f);
        else
        {
            float low = 0.0f, high = 1.0f;
            shape.yRange (low, high);
            if (high < 0.15f)
                shape.rescaleY (0.0f, 1.0f);
        }
    }
    gridX = savedGrid;
}

void ZELM_SG_EDITOR_CURVE_GL::randomSteps (EditShape& shape, int variant)
{
    if (brushState == nullptr || variant < 0 || variant > 3)
        return;
    auto& brush = *brushState;
    // The caller's brush settings are saved and restored at the end; wrap is forced on while the
    // steps are painted.
    const bool savedWrap = brush.wrap;
    const float savedRise = brush.riseWidth, savedFall = brush.fallWidth;
    brush.wrap = true;

    auto& g = randoms[(size_t)variant];
    // Advancing the variant's seed before setting it gives a new sequence on every call, which is
    // the same each time from a given seed.
    ++randomSeeds[(size_t)variant];
    g.setSeed (randomSeeds[(size_t)variant]);

    // gridX is halved (to no less than 2) and is not restored here; randomise puts its saved grid
    // back after calling this.
    if (variant >= 2)
        gridX = std::max (2, gridX / 2);
    if (variant == 1 || variant == 2)
    {
        g.nextFloat();
        const float f = g.nextFloat();
        brush.fallWidth = 1.0f;
        // Raising f to the fourth power makes narrow rises far more likely than wide ones.
        brush.riseWidth = clampUnit (f * f * f * f);
        brush.reloadShape();
    }

    float carry = -1.0f;
    for (int i = 0; i < gridX; ++i)
    {
        float level = g.nextFloat();
        if (snapToGrid)
            level = std::clamp (std::floor ((float)gridY * level + 0.5f), 0.0f, (float)gridY) /
                    (float)gridY;
        const float w = g.nextFloat();
        // A column is zeroed at a chance of about 50% for variants 0 and 1 and 18% for variants 2
        // and 3.
        if (w > (variant <= 1 ? 0.5f : 0.82f))
            level = 0.0f;
        float curve[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        if (variant != 0)
            for (auto& v : curve)
                v = clampUnit (g.nextFloat());
        // A level carried over from the previous column's repeated ramp overrides both the
        // snapping and the zeroing above.
        if (carry >= 0.0f)
            level = std::min (1.0f, carry);
        float repeat = 1.0f, slope = 0.0f;
        carry = -1.0f;
        if (variant >= 2)
        {
            const float I = g.nextFloat(), K = g.nextFloat();
            // repeat runs from 1 to 5. For I = 0.8, L = 3.624 and repeat is 3; with K = 0.9 the
            // slope is 0.11, so from level 0.5 the next column starts at 0.83.
            const float L = 1.0f + 4.1f * I * I;
            repeat = std::floor (L);
            slope = (K - 0.5f) / L;
            if (repeat > 1.0f)
                carry = clampUnit (slope * repeat + level);
        }
        paintStep (i, level, curve[0], curve[1], curve[2], curve[3], repeat, slope, shape);
    }

    // The user's brush comes back as it was.
    brush.wrap = savedWrap;
    brush.riseWidth = savedRise;
    brush.fallWidth = savedFall;
    brush.reloadShape();
    // mergeFlatRuns is run once all the columns are painted, after the brush has been restored.
    shape.mergeFlatRuns();
    sendGuiCommand (5062);
}
