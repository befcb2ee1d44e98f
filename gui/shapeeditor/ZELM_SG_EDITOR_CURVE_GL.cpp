/*
 * Edits one shape of a shape generator on a canvas: a copy of the generator's current shape (or a
 * default segment) is the edit shape, and a second copy can be shown in its place as a preview. A
 * 3 ms timer runs tick, which reads grid, mode and colour settings from the generator and advances
 * the many fade levels. It also rebuilds the display shape under shapeLock for the render side to
 * copy, and posts hand-over requests to the parent frame as GUI codes. Snap tables, built from
 * segment starts and the grid, turn pointer positions into snapped values. The timer and the
 * render side exclude each other through two atomic flags.
 */
#include "gui/shapeeditor/ZELM_SG_EDITOR_CURVE_GL.h"

#include "base/KeyStateSource.h"
#include "base/StepRules.h"
#include "gui/MillisecondClock.h"
#include "gui/shapeeditor/EditedGenerator.h"
#include "gui/shapeeditor/ShapePreviewMath.h"
#include "shapegen/CurveBank.h"
#include "shapegen/Shape.h"
#include "shapegen/ShapeEditState.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{
// Share of the component width the plot takes at zoom 1; setPlotGeometry and toPlotPixels must use
// the same value or pointer and plot disagree.
constexpr float plotWidthShare = 0.946f;

// The unit beginTick waits in, so tickWaitLimitMs counts roughly milliseconds.
void sleepOneMs()
{
    std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

// A single segment, used when there is no generator shape to edit and as the first preview.
std::unique_ptr<EditShape> defaultEditShape()
{
    auto shape = std::make_unique<EditShape>();
    shape->appendSegment (EditSegment (0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f));
    return shape;
}

// Settings from outside may hold any grid size; the snap tables need at least two divisions and
// a bounded count.
int clampGrid (int32_t n)
{
    // Example: 0 gives 2, 100 gives 64, 16 stays 16.
    return std::clamp<int> (n, 2, 64);
}

// Moves level toward 1 at rise per second while on, toward 0 at fall per second otherwise;
// true when it changed.
bool fade (float& level, bool on, float rise, float fall, float dt)
{
    // Example: level 0.2, on, rise 3.4, dt 0.1 gives 0.54 and true. With rise 0 an on level never
    // grows, which the hint fades rely on.
    const float old = level;
    if (on)
        level = std::min (1.0f, level + rise * dt);
    else
        level = std::max (0.0f, level - fall * dt);
    // Keeps the result in 0..1 even if the level started outside it.
    level = std::clamp (level, 0.0f, 1.0f);
    return level != old;
}
} // namespace

//==================================================================================================
// Construction and layout

ZELM_SG_EDITOR_CURVE_GL::ZELM_SG_EDITOR_CURVE_GL (ShapeGenerator* g, CurveBank* bankPointer)
    : keys (&KeyStateSource::standard()), generator (g), curveBank (bankPointer)
{
    setOpaque (true);
    setSize (100, 100);
    // The signature is computed before it is copied, so the two start equal and differ only after
    // the component moves to another display area.
    refreshDisplayArea();
    renderedSignature = displaySignature;

    // Starting lastTick at now makes the first tick's dt the time since construction.
    lastTick = MillisecondClock::current().now();
    lastReversalTime = lastTick;

    juce::Random local (1);
    local.setSeedRandomly();
    local.setSeedRandomly();
    // Each generator gets its own seed below 999999, and randomSeeds keeps the seed next to it.
    for (size_t i = 0; i < randoms.size(); ++i)
    {
        randomSeeds[i] = local.nextInt (999999);
        randoms[i].setSeed (randomSeeds[i]);
    }

    // The snapping functions return the raw value while a table is null.
    xSnapTable = std::make_unique<SnapTable>();
    blockSnapTable = std::make_unique<SnapTable>();
    dragXSnapTable = std::make_unique<SnapTable>();
    dragYSnapTable = std::make_unique<SnapTable>();
    brushState = std::make_unique<ShapeEditState>();

    // The edit shape is normalised after conversion, as in every other place a generator shape is
    // loaded.
    editShape = std::make_unique<EditShape>();
    if (generator != nullptr && generator->shapeCount() > 0)
    {
        // The same shape the frame and the generator hand-over call current.
        shapeIndex = editedShapeIndex (generator);
        generator->shapes[(size_t)shapeIndex]->toEditShape (editShape.get());
        editShape->normalise (false);
    }
    else
        editShape = defaultEditShape();

    // The preview starts as the default shape so publishDisplayShape always has something to build
    // from.
    previewShape = defaultEditShape();
    displayShape = std::make_unique<DisplayShape>();

    // The 3 ms timer drives tick, which does all per-frame work.
    startTimer (3);
}

ZELM_SG_EDITOR_CURVE_GL::~ZELM_SG_EDITOR_CURVE_GL()
{
    shutdownOpenGL();
    stopTimer();
}

// Takes the user area of the display under the component's centre; without such a display the
// previous area and signature stay.
void ZELM_SG_EDITOR_CURVE_GL::refreshDisplayArea()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (
        getScreenBounds().getCentre());
    if (display == nullptr)
        return;
    displayArea = display->userArea;
    // Wrapping 32-bit arithmetic: only a change of the value matters.
    const uint32_t x = (uint32_t)displayArea.getX(), y = (uint32_t)displayArea.getY();
    // Example: x 0, y 0 gives 0; x 1920, y 0 gives 3686400.
    displaySignature = (int)((x + y) * (x + y) + y * y);
}

// Example: 600 x 400 at zoom 1 gives plotWidth 567.6 and plotHeight 400 - 32.4 = 367.6, so the
// height loses the same pixels as the width. A zero size keeps the previous geometry.
void ZELM_SG_EDITOR_CURVE_GL::setPlotGeometry (int w, int h)
{
    if (w < 1 || h < 1)
        return;
    plotWidth = (float)w * plotWidthShare * zoom;
    plotWidthFraction = plotWidthShare * zoom;
    plotHeight = (float)h - ((float)w - plotWidth);
    plotHeightFraction = plotHeight / (float)h;
}

void ZELM_SG_EDITOR_CURVE_GL::resized()
{
    setPlotGeometry (getWidth(), getHeight());
}

// The arithmetic reduces to subtracting half the margin on each axis: at width 600, zoom 1, x 300
// becomes 300 - 16.2 = 283.8, the plot's centre.
juce::Point<float> ZELM_SG_EDITOR_CURVE_GL::toPlotPixels (juce::Point<float> p) const noexcept
{
    const float w = (float)std::max (1, getWidth());
    const float h = (float)std::max (1, getHeight());
    const float px = ((p.x / w - 0.5f) / (plotWidthShare * zoom) + 0.5f) * plotWidth;
    const float py = ((p.y / h - 0.5f) / (plotHeight / h) + 0.5f) * plotHeight;
    return {px, py};
}

// The fallback is built once, on first use, as a function-local static.
const CurveBank& ZELM_SG_EDITOR_CURVE_GL::bank() const noexcept
{
    if (curveBank != nullptr)
        return *curveBank;
    // Until the editor hands its table over, shapes are evaluated with a table of our own.
    static const CurveBank fallback = []
    {
        CurveBank b;
        b.build();
        return b;
    }();
    return fallback;
}

// Without a key source shift counts as not held.
bool ZELM_SG_EDITOR_CURVE_GL::shiftHeld() const
{
    return keys != nullptr && keys->isKeyDown (KeyStateSource::Key::shift);
}

// Codes go to the parent frame as command messages; a canvas without a parent drops them.
void ZELM_SG_EDITOR_CURVE_GL::sendGuiCommand (int code)
{
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (code);
}

//==================================================================================================
// Generator hand-over

void ZELM_SG_EDITOR_CURVE_GL::loadGenerator (ShapeGenerator* newGenerator)
{
    // A null generator is stored and nothing else changes; the edit shape keeps its last content.
    generator = newGenerator;
    if (generator == nullptr)
        return;
    const auto& p = *generator->params;
    copyGeneratorIds (*generator, generatorIds);

    const int count = generator->shapeCount();
    const int k = editedShapeIndex (generator);
    const bool indexChanged = k != shapeIndex;
    shapeIndex = k;
    // An index outside the shape range still becomes shapeIndex but leaves the edit shape as it
    // was.
    if (k >= 0 && k < count)
    {
        generator->shapes[(size_t)k]->toEditShape (editShape.get());
        editShape->normalise (false);
    }
    // In select mode the selection is picked again from the new shape's points.
    if (selectMode)
        selectPointsInRange();
    // The X snap table holds segment starts, so it is rebuilt only when another shape is loaded.
    if (indexChanged)
        rebuildXSnapTable (false);

    // strnlen bounds the label to textSize, so a label without a terminator is still read safely;
    // noteSnapMode enables updateNoteReadout.
    const auto label = juce::String::fromUTF8 (
        p.SG_FINAL_LABEL, (int)strnlen (p.SG_FINAL_LABEL, ShapeGeneratorParams::textSize));
    noteSnapMode = label.contains (juce::translate (":ANSNAP:"));
}

// A deep copy of the edit shape, or no snapshot when there is no edit shape.
void ZELM_SG_EDITOR_CURVE_GL::takeCaptureSnapshot()
{
    handOverSnapshot.reset();
    if (editShape != nullptr)
        handOverSnapshot = std::make_unique<EditShape> (*editShape);
}

// A null shape hides the preview but leaves previewShape as it was; otherwise the shape is
// converted even when show is false.
void ZELM_SG_EDITOR_CURVE_GL::showPreviewShape (const Shape* shape, bool show)
{
    if (shape == nullptr)
    {
        showPreview = false;
        return;
    }
    showPreview = show;
    shape->toEditShape (previewShape.get());
    previewShape->normalise (false);
}

void ZELM_SG_EDITOR_CURVE_GL::setOverlayShape (const Shape* shape, bool flag)
{
    showPreviewShape (shape, flag);
    previewKept = flag;
}

// Reads entries 49, 50, 51 and 55 of the block; entry 51 holds an int's bits, copied with memcpy
// rather than converted. Modes other than 0, 1 and 2 change nothing.
void ZELM_SG_EDITOR_CURVE_GL::showPlayPositions (const float* block)
{
    if (block == nullptr || generator == nullptr)
        return;
    int32_t marker = 0;
    std::memcpy (&marker, block + 51, sizeof (marker));
    const int mode = generator->params->SG_MODE;
    if (mode == 0)
    {
        livePlayMarker = marker;
        livePositionX = block[49];
        livePositionY = block[50];
        // Example: ST 0.25, SP 0.5, block[49] 0.8 gives p 2.65 and position 0.65.
        if (editShape != nullptr && (editShape->ST != 0.0f || editShape->SP != 1.0f))
        {
            const float p = editShape->ST + 2.0f + editShape->SP * block[49];
            livePositionX = std::clamp (p - std::floor (p), 0.0f, 1.0f);
        }
    }
    else if (mode == 1 || mode == 2)
    {
        livePhase = block[49];
        livePhaseValid = true;
        livePlayMarker = marker;
        liveLevel = block[55];
    }
}

//==================================================================================================
// Snap grids

void ZELM_SG_EDITOR_CURVE_GL::addGrid (SnapTable& table, int n)
{
    // Adds n + 1 evenly spaced values from 0 to 1: n 4 gives 0, 0.25, 0.5, 0.75, 1.
    const float fn = (float)n;
    for (float k = 0.0f; k <= fn; k += 1.0f)
        table.push_back (k / fn);
}

float ZELM_SG_EDITOR_CURVE_GL::gridOffset (float p) const noexcept
{
    const float d = 1.0f / (float)gridX;
    if (! (d > 0.0f) || ! std::isfinite (d) || ! std::isfinite (p))
        return 0.0f;
    while (p >= 0.0f)
        p -= d;
    float o = std::clamp (p + d, 0.0f, d);
    if (std::abs (o) < 0.0001f)
        o = 0.0f;
    return o;
}

// Only exactly equal values merge as duplicates.
void ZELM_SG_EDITOR_CURVE_GL::sortUnique (SnapTable& table)
{
    std::sort (table.begin(), table.end());
    table.erase (std::unique (table.begin(), table.end()), table.end());
}

namespace
{
void addShiftedGrid (ZELM_SG_EDITOR_CURVE_GL::SnapTable& table, int n, float o)
{
    if (o == 0.0f)
        return;
    const float fn = (float)n;
    for (float k = 0.0f; k <= fn; k += 1.0f)
    {
        const float v = k / fn + o;
        if (v > 0.0f && v < 1.0f)
            table.push_back (v);
    }
}
} // namespace

// Segment starts from the second segment on, the grid, the grid shifted onto the cursor if asked,
// and the grid shifted onto both range ends while a range exists (0 to 0 means none).
void ZELM_SG_EDITOR_CURVE_GL::rebuildXSnapTable (bool withCursorGrid)
{
    if (xSnapTable == nullptr)
        return;
    auto& t = *xSnapTable;
    t.clear();
    for (int i = 1; i < editShape->segmentCount(); ++i)
        t.push_back (editShape->segment (i).x0);
    addGrid (t, gridX);
    if (withCursorGrid)
        addShiftedGrid (t, gridX, gridOffset (cursorX));
    if (selectionStart != 0.0f || selectionEnd != 0.0f)
    {
        addShiftedGrid (t, gridX, gridOffset (selectionStart));
        addShiftedGrid (t, gridX, gridOffset (selectionEnd));
    }
    sortUnique (t);
}

// Each segment start x goes in, plus x - L, the start at which a range of the current length L
// ends on x. Example: L 0.25, x 0.6 adds 0.35.
void ZELM_SG_EDITOR_CURVE_GL::rebuildBlockSnapTable()
{
    if (blockSnapTable == nullptr)
        return;
    auto& t = *blockSnapTable;
    t.clear();
    const float L = selectionEnd - selectionStart;
    for (int i = 1; i < editShape->segmentCount(); ++i)
    {
        const float x = editShape->segment (i).x0;
        t.push_back (x);
        float e = x - L;
        if (e >= 0.0f)
        {
            e = std::min (e, 1.0f);
            if (e > 0.0f && e < 1.0f)
                t.push_back (e);
        }
    }
    addGrid (t, gridX);
    addShiftedGrid (t, gridX, gridOffset (selectionStart));
    // A range narrower than the narrowest block would add a multiple per ~1/L: none then.
    if (L >= minimumBlockWidth)
    {
        // Whole multiples of L around the start. Example: start 0.3, L 0.25 adds 0.05, 0.55 and
        // 0.8.
        for (float v = selectionStart - L; v > 0.0f; v -= L)
            t.push_back (v);
        for (float v = selectionStart + L; v < 1.0f; v += L)
            t.push_back (v);
    }
    sortUnique (t);
}

// The drag tables hold the grid plus the value the drag began at, so that value stays reachable.
void ZELM_SG_EDITOR_CURVE_GL::rebuildDragXSnapTable (float x)
{
    auto& t = *dragXSnapTable;
    t.clear();
    addGrid (t, gridX);
    t.push_back (x);
    sortUnique (t);
}

void ZELM_SG_EDITOR_CURVE_GL::rebuildDragYSnapTable (float level)
{
    auto& t = *dragYSnapTable;
    t.clear();
    addGrid (t, gridY);
    t.push_back (level);
    sortUnique (t);
}

namespace
{
// Ties keep the first entry because of the strict comparison; an empty table gives 0.5. Example:
// {0, 0.25, 0.5} and 0.3 give 0.25.
float nearestEntry (const ZELM_SG_EDITOR_CURVE_GL::SnapTable& table, float v)
{
    float best = 1000.0f;
    int index = -1;
    for (size_t i = 0; i < table.size(); ++i)
    {
        const float d = std::abs (table[i] - v);
        if (d < best)
        {
            best = d;
            index = (int)i;
        }
    }
    return index < 0 ? 0.5f : table[(size_t)index];
}
} // namespace

// Holding shift turns snapping off and returns the raw value; the drag snaps ignore shift.
float ZELM_SG_EDITOR_CURVE_GL::snapX (float v) const
{
    if (xSnapTable == nullptr || shiftHeld())
        return v;
    return nearestEntry (*xSnapTable, v);
}

float ZELM_SG_EDITOR_CURVE_GL::snapBlockX (float v) const
{
    if (blockSnapTable == nullptr || shiftHeld())
        return v;
    return nearestEntry (*blockSnapTable, v);
}

float ZELM_SG_EDITOR_CURVE_GL::snapDragX (float v) const
{
    return dragXSnapTable == nullptr ? v : nearestEntry (*dragXSnapTable, v);
}

float ZELM_SG_EDITOR_CURVE_GL::snapDragY (float v) const
{
    return dragYSnapTable == nullptr ? v : nearestEntry (*dragYSnapTable, v);
}

//==================================================================================================
// Hit testing

int ZELM_SG_EDITOR_CURVE_GL::blockHandleAt (float x, float y) const noexcept
{
    // A negative ST is wrapped once into 0..1. The start marker is hit in a narrow strip right of
    // it at negative y, outside the unit square.
    float t = editShape->ST;
    if (t < 0.0f)
        t += 1.0f;
    if (t <= x && x < t + 0.01404f && -1.0f <= y && y < -0.002106f)
        return handleStartMarker;
    if (x < 0.0f || x > 1.0f || y < 0.0f || y > 1.0f)
        return handleOutside;
    const float s = selectionStart;
    const float e = selectionEnd;
    if (s == 0.0f && e == 0.0f)
        return handleNone;
    // Ranges narrower than 0.071428575 test their edges 0.02 further out. Example: s 0.4, e 0.45
    // tests the left edge at 0.38.
    const float f = e - s < 0.071428575f ? 0.02f : 0.0f;
    const bool nearLeft = std::abs (x - (s - 0.03f)) < 0.04f;
    const bool nearRight = std::abs (x - (e + 0.03f)) < 0.04f;
    // Repeat and stretch handles are tested before the edges, so they win near the range's
    // corners.
    if (y < 0.1f)
    {
        if (nearLeft)
            return handleRepeatLeft;
        if (nearRight)
            return handleRepeatRight;
    }
    if (y > 0.9f)
    {
        if (nearLeft)
            return handleStretchLeft;
        if (nearRight)
            return handleStretchRight;
    }
    if (std::abs (x - (s - f)) < 0.02f)
        return handleLeftEdge;
    if (std::abs (x - (e + f)) < 0.02f)
        return handleRightEdge;
    // A range covering 0 to 1 has no bands; the three bands are centred at 0.125, 0.875 and 0.5
    // and never overlap.
    if (! (x > s && x < e) || (s == 0.0f && e == 1.0f))
        return handleNone;
    if (std::abs (y - 0.125f) < 0.1f)
        return handleCopyBand;
    if (std::abs (y - 0.875f) < 0.1f)
        return handleMoveBand;
    if (std::abs (y - 0.5f) < 0.1f)
        return handleMiddleBand;
    return handleNone;
}

void ZELM_SG_EDITOR_CURVE_GL::selectPointsInRange()
{
    if (selectMode && selectionStart == 0.0f && selectionEnd == 0.0f)
    {
        editShape->clearSelection();
        return;
    }
    // Select mode uses the selection range, otherwise the rectangle's x range; the rectangle spans
    // the whole height, so only x decides.
    const float b = selectMode ? selectionStart : rectX0;
    const float c = selectMode ? selectionEnd : rectX1;
    float w = c - b;
    bool edges = selectMode;
    if (c == 1.0f)
    {
        // Reach past the last point, which sits exactly at 1.
        edges = false;
        w += 0.0001f;
    }
    editShape->clearSelection();
    // A zero width selects nothing, so clearSelection leaves every point unselected.
    if (w != 0.0f)
        editShape->selectInRect (ShapeRect{b, -0.01f, w, 1.02f}, ! selectMode, edges, false);
    if (selectMode)
        rebuildXSnapTable (false);
    // Setting glowRefresh restarts advanceSelectionGlows so the new selection fades in.
    glowRefresh = 1.0f;
}

// Coordinates are divided by the plot size into the shape's 0..1 space; the pixel size passed on
// is either the plot's or the component's. An index outside the shape turns any hit into nothing,
// and the results stay in the hit fields for validHitIndex and later handlers.
int ZELM_SG_EDITOR_CURVE_GL::hitTestAt (float x, float y, bool withPlotSize)
{
    const int w = withPlotSize ? (int)plotWidth : getWidth();
    const int h = withPlotSize ? (int)plotHeight : getHeight();
    float hx = 0.0f, hy = 0.0f;
    int index = -1;
    int kind =
        editShape->hitTest (x / plotWidth, y / plotHeight, w, h, hx, hy, index, bank(), selectMode);
    if (kind != hitNothing && (index < 0 || index >= editShape->segmentCount()))
        kind = hitNothing;
    hitKind = kind;
    hitX = hx;
    hitY = hy;
    hitIndex = index;
    return kind;
}

bool ZELM_SG_EDITOR_CURVE_GL::validHitIndex() const noexcept
{
    return hitIndex >= 0 && hitIndex < editShape->segmentCount();
}

//==================================================================================================
// Timer, hand-over and the thread hand-shake

bool ZELM_SG_EDITOR_CURVE_GL::beginTick() noexcept
{
    // Each side raises its own flag and then looks at the other's (sequentially consistent, so
    // they cannot both miss each other). A frame that sees the tick's flag backs off at once, so
    // the flag can stay up only for a frame already under way: wait for it at most a frame's time.
    timerBusy.store (true);
    // On true the caller owns the tick and must call endTick; on false its flag is already lowered
    // again.
    for (int waited = 0; renderBusy.load(); ++waited)
    {
        if (waited >= tickWaitLimitMs)
        {
            timerBusy.store (false);
            return false;
        }
        sleepOneMs();
    }
    return true;
}

void ZELM_SG_EDITOR_CURVE_GL::endTick() noexcept
{
    timerBusy.store (false);
}

// True leaves renderBusy up until endFrame; false means a tick is running and the frame must skip.
bool ZELM_SG_EDITOR_CURVE_GL::beginFrame() noexcept
{
    renderBusy.store (true);
    if (! timerBusy.load())
        return true;
    renderBusy.store (false);
    return false;
}

void ZELM_SG_EDITOR_CURVE_GL::endFrame() noexcept
{
    renderBusy.store (false);
}

// Holds the same lock as publishDisplayShape, so a copy never sees a half-built display shape.
void ZELM_SG_EDITOR_CURVE_GL::copyDisplayShape (DisplayShape& target)
{
    const juce::ScopedLock lock (shapeLock);
    renderReadingShape.store (true);
    target.segments = displayShape->segments;
    target.LI = displayShape->LI;
    target.ST = displayShape->ST;
    target.SP = displayShape->SP;
    target.bandData = displayShape->bandData;
    renderReadingShape.store (false);
}

void ZELM_SG_EDITOR_CURVE_GL::publishDisplayShape()
{
    const juce::ScopedLock lock (shapeLock);
    publishingShape.store (true);
    // The preview replaces the edit shape on screen while showPreview is set.
    const EditShape& source = showPreview ? *previewShape : *editShape;
    DisplayShape::buildFromEditShape (source, *displayShape);
    publishingShape.store (false);
}

void ZELM_SG_EDITOR_CURVE_GL::postShapeCommand (int n)
{
    // With n 1, as tick uses it, this posts 5004.
    sendGuiCommand (5003 + n);
}

void ZELM_SG_EDITOR_CURVE_GL::timerCallback()
{
    // tick takes the time as an argument; only this call feeds it the clock.
    tick (MillisecondClock::current().now());
}

void ZELM_SG_EDITOR_CURVE_GL::tick (uint32_t now)
{
    // Skipped ticks leave lastTick alone, so the first tick after showing gets a long dt; every
    // fade clamps, so it simply completes.
    if (! isEnabled() || ! isVisible())
        return;
    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (! p->isVisible())
            return;

    refreshDisplayArea();
    // Unsigned subtraction keeps the difference right across a clock wrap: lastTick 0xFFFFFFFE and
    // now 5 give 7 ms.
    const float dt = (float)(uint32_t)(now - lastTick) * 0.001f;
    lastTick = now;

    if (hintsVisible)
    {
        // The double-click and right-click hints only fade out, at 3.4 per second; the shift hint
        // follows shiftHint both ways, taking about 0.3 s.
        bool changed = fade (doubleClickHintAlpha, false, 0.0f, 3.4f, dt);
        changed |= fade (rightClickHintAlpha, false, 0.0f, 3.4f, dt);
        changed |= fade (shiftHintAlpha, shiftHint, 3.4f, 3.4f, dt);
        if (changed)
            repaint();
    }

    if (dragging)
    {
        const bool rangeLength = draggingRangeStart || draggingRangeEnd || rectArmed ||
                                 (blockDragKind >= 5 && blockDragKind <= 10);
        if (gridX > 0 || lengthInSteps == 0.0f)
        {
            // Example: gridX 16 and a range 0.25 wide show 4 steps; moving a block's start from
            // 0.25 to 0.5 with gridX 8 shows 2.
            if (rangeLength)
                lengthInSteps = selectionEnd == selectionStart
                                    ? 0.0f
                                    : (float)gridX * std::abs (selectionEnd - selectionStart);
            else if ((blockDragKind == 2 || blockDragKind == 3) && selectionStart != blockFrom)
                lengthInSteps = (selectionStart - blockFrom) * (float)gridX;
            else
                lengthInSteps = 0.0f;
        }
        sendGuiCommand (lengthInSteps != 0.0f ? msgShowLength : msgHideLength);
    }

    // A frame that holds on longer than a frame's time: this tick gives up and the next one
    // does its work, the pending hand-over included.
    if (! beginTick())
        return;

    // Settings and colours are read before the display shape is rebuilt, so a frame shows them
    // together with the shape.
    applyGeneratorSettings();
    applyColours();
    publishDisplayShape();

    if (handOverRequest != 0)
    {
        // A pending request posts code 5004 once and is cleared only after posting.
        postShapeCommand (1);
        handOverRequest = 0;
    }

    advanceFades (dt);
    advanceEditHighlights (dt);
    advanceSelectionGlows (dt);
    updateNoteReadout();

    // Only the note readout's fade repaints here; the hovered-point fade is drawn with later
    // repaints.
    if (fade (noteReadoutAlpha, noteReadoutFlag, 9.9f, 9.9f, dt))
        repaint();
    fade (selectedPointHoverAlpha, hoverSelectedPoint, 9.9f, 9.9f, dt);

    endTick();
}

void ZELM_SG_EDITOR_CURVE_GL::applyGeneratorSettings()
{
    if (generator != nullptr)
    {
        const auto& p = *generator->params;
        // A grid change rebuilds the x and block tables; the y grid needs no table until a drag
        // builds one.
        const int newGridX = clampGrid (p.SG_GRID_X);
        if (newGridX != gridX)
        {
            gridX = newGridX;
            rebuildXSnapTable (false);
            rebuildBlockSnapTable();
        }
        gridY = clampGrid (p.SG_GRID_Y);
        snapToGrid = p.SG_GRID_SNAP == 1;
        generatorMode = p.SG_MODE;
    }
    // linkEnds follows the shape's LI every tick, with or without a generator.
    linkEnds = editShape->LI;
}

void ZELM_SG_EDITOR_CURVE_GL::applyColours()
{
    // The fill under the curve ramps between the strengths that the main view's curve box of
    // this generator uses, so the two views fill its curve alike.
    if (generator != nullptr)
    {
        gradientTop = generator->params->FFX_PARAM[18];
        gradientBottom = generator->params->FFX_PARAM[19];
    }

    const juce::Colour builtInCurve (0xff2e8b57);
    const juce::Colour builtInLevelBar = juce::Colour (0xff555555).withAlpha ((juce::uint8)0x80);
    // Display mode 5 uses the generator's palette; a zero entry falls back to black for the
    // background, to the derived colour for grid and curve, or to a fixed colour. Since this runs
    // every tick, palette edits show within one tick.
    if (generator != nullptr && generator->params->SG_GUI_SHOWS_AS == 5)
    {
        const auto* c = generator->params->SG_COLOR;
        const auto derived = generatorColour (generator->params->SG_COLOR_DEFAULT);
        const auto orDerived = [&] (uint32_t v) { return v != 0 ? juce::Colour (v) : derived; };
        backgroundColour = c[0] != 0 ? juce::Colour (c[0]) : juce::Colour (0xff000000);
        gridColour = orDerived (c[8]);
        gridColourAlt = orDerived (c[9]);
        curveColour = orDerived (c[3]);
        curveColourSelect = orDerived (c[12]);
        // The built-in flag holds only when the curve entry is unset.
        builtInColours = c[3] == 0;
        lineColour = c[4] != 0 ? juce::Colour (c[4]) : juce::Colour (0xffdddddd);
        accentColour = c[6] != 0 ? juce::Colour (c[6]) : juce::Colour (0xff008000);
        levelBarColour = c[5] != 0 ? juce::Colour (c[5]) : builtInLevelBar;
        return;
    }
    backgroundColour = juce::Colour (0xff0d0d0d);
    gridColour = juce::Colour (0xff2d2d2d);
    gridColourAlt = juce::Colour (0xff808080);
    curveColour = builtInCurve;
    curveColourSelect = builtInCurve;
    builtInColours = true;
    lineColour = juce::Colours::white;
    accentColour = juce::Colour (0xff008000);
    levelBarColour = builtInLevelBar;
}

void ZELM_SG_EDITOR_CURVE_GL::advanceFades (float dt)
{
    // The point alpha only rises, at 5.5 per second.
    fade (pointsAlpha, true, 5.5f, 0.0f, dt);
    if (fade (selectModeCaptionAlpha, selectMode, 5.5f, 5.5f, dt))
        repaint();
    fade (gridColourMix, snapToGrid, 7.0f, 7.0f, dt);
    fade (selectModeAlpha, selectMode, 4.9f, 4.9f, dt);
    if (smoothFlash > 0.0f)
    {
        fade (smoothFlash, false, 0.0f, 0.76f, dt);
        // The flash lasts about 1.3 s at 0.76 per second; once it is out the pass count resets to
        // -1.
        if (smoothFlash <= 0.0f)
            smoothPassCount = -1;
    }
    fade (toolHelpAlpha, toolHelpFlag, 4.9f, 4.9f, dt);
    fade (rangeFlashAlpha, false, 0.0f, 4.9f, dt);
    if (selectMode)
        for (auto& a : repeatMarkAlpha)
            fade (a, false, 0.0f, 2.9f, dt);

    // Handle codes 5 to 7 light the left edge, 8 to 10 the right, 2 and 3 the band; outside select
    // mode every target is off.
    const int h = blockHandle;
    leftEdgeTarget = selectMode && (h == 5 || h == 6 || h == 7);
    rightEdgeTarget = selectMode && (h == 8 || h == 9 || h == 10);
    bandTarget = selectMode && (h == 2 || h == 3);
    bottomHandleTarget = selectMode && h == 2;
    topHandleTarget = selectMode && h == 3;
    middleHandleTarget = selectMode && h == 4;
    cornerTarget = {selectMode && h == 7, selectMode && h == 10, selectMode && h == 6,
                    selectMode && h == 9};
    blockMoveTarget = selectMode && (blockDragKind == 2 || blockDragKind == 3);
    fade (leftEdgeGlow, leftEdgeTarget, 8.9f, 4.9f, dt);
    fade (rightEdgeGlow, rightEdgeTarget, 8.9f, 4.9f, dt);
    fade (bandGlow, bandTarget, 6.3f, 4.9f, dt);
    fade (bottomHandleGlow, bottomHandleTarget, 6.3f, 4.9f, dt);
    fade (topHandleGlow, topHandleTarget, 6.3f, 4.9f, dt);
    fade (middleHandleGlow, middleHandleTarget, 6.3f, 4.9f, dt);
    for (size_t i = 0; i < cornerGlow.size(); ++i)
        fade (cornerGlow[i], cornerTarget[i], 6.3f, 4.9f, dt);
    fade (blockMoveGlow, blockMoveTarget, 6.3f, 4.9f, dt);
    fade (rectSelectAlpha, rectSelecting, 4.9f, 4.9f, dt);
    if (fade (operationCaptionAlpha, captionRequest >= 0, 2.9f, 2.9f, dt))
        repaint();
    fade (moveIndividuallyAlpha, moveIndividually, 4.9f, 4.9f, dt);
    fade (cursorXReadoutAlpha, showCursorX, 4.9f, 4.9f, dt);
    // Leaving select mode drops the hover readout so it fades out.
    if (! selectMode)
        hoverReadout = false;
    fade (cursorHoverAlpha, selectMode && hoverReadout, 4.9f, 4.9f, dt);
    fade (cursorYReadoutAlpha, showCursorY, 2.9f, 2.9f, dt);
    fade (grabGlow, pointGrabbed, 12.0f, 5.0f, dt);
    fade (outsideAlpha, mouseOutside, 1.3f, 1.3f, dt);
}

void ZELM_SG_EDITOR_CURVE_GL::advanceEditHighlights (float dt)
{
    // Runs only while some end mark is lit: grabbed ends follow grabGlow, released ones fall at
    // 3.9 per second, and the work stops once all reach 0.
    if (! editGlowActive)
        return;
    editGlowActive = false;
    for (auto& s : editShape->segments)
    {
        if (s.startGrabbed)
        {
            s.startMark = grabGlow;
            editGlowActive = true;
        }
        else if (s.startMark > 0.0f)
        {
            s.startMark = std::max (0.0f, s.startMark - 3.9f * dt);
            editGlowActive = true;
        }
        if (s.endGrabbed)
        {
            s.endMark = grabGlow;
            editGlowActive = true;
        }
        else if (s.endMark > 0.0f)
        {
            s.endMark = std::max (0.0f, s.endMark - 3.9f * dt);
            editGlowActive = true;
        }
    }
}

void ZELM_SG_EDITOR_CURVE_GL::advanceSelectionGlows (float dt)
{
    // glowRefresh re-arms this pass: glows rise at 8 per second (about 0.125 s) and fall at 4, and
    // the pass repeats while any glow still moves.
    if (glowRefresh == 0.0f)
        return;
    glowRefresh = 0.0f;
    const auto step = [&] (float& glow, bool on)
    {
        const float old = glow;
        glow = on ? std::min (1.0f, glow + 8.0f * dt) : std::max (0.0f, glow - 4.0f * dt);
        if (glow != old)
            glowRefresh = 1.0f;
    };
    for (int i = 0; i < editShape->segmentCount(); ++i)
    {
        auto& s = editShape->segment (i);
        step (s.startGlow, s.startSelected || i == hoverStart || i == grabbedStart);
        step (s.endGlow, s.endSelected || i == hoverEnd || i == grabbedEnd);
        step (s.handleGlow, s.handleSelected || i == hoverHandle || i == grabbedHandle);
    }
}

void ZELM_SG_EDITOR_CURVE_GL::updateNoteReadout()
{
    noteReadoutFlag = false;
    if (! noteSnapMode)
        return;
    // The first segment with a hovered or grabbed end wins, its start before its end; with none
    // the flag stays false and the readout fades out.
    for (int i = 0; i < editShape->segmentCount(); ++i)
    {
        const auto& s = editShape->segment (i);
        const bool atStart = i == hoverStart || i == grabbedStart;
        const bool atEnd = i == hoverEnd || i == grabbedEnd;
        if (! atStart && ! atEnd)
            continue;
        const float x = atStart ? s.x0 : s.x1;
        const float level = atStart ? s.y0 : s.y1;
        noteReadoutFlag = true;
        // Example: level 0.5 gives 48; only a changed start value forces a repaint.
        const int value = (int)std::floor (level * 96.0f);
        if (atStart && value != noteReadoutValue)
            repaint();
        noteReadoutValue = value;
        noteReadoutX = x;
        noteReadoutLevel = level;
        return;
    }
}
