/*
 * Draws one shape as a filled curve sampled into `table`, one value per pixel column, either for a
 * strip slot of the edited generator or for an interactive library item. `setShape`,
 * `setGenerator` and the morph animation all end in `updateDisplayedShape`, which picks the shape
 * to show and resamples `table`. `paint` then reads `table`, shifted by the shape's start offset.
 * The 10 ms timer drives `tick`, which fades the click flash, advances `morphPosition` and, on
 * library items, makes the close button follow the Alt key. Mouse actions and child messages
 * become numeric command codes posted to the parent or grandparent.
 */
#include "gui/shapeeditor/ZELM_SHAPE_PREVIEW_CONTAINER.h"

#include "base/StepRules.h"
#include "gui/MillisecondClock.h"
#include "gui/shapeeditor/EditedGenerator.h"
#include "gui/shapeeditor/ShapePreviewMath.h"
#include "shapegen/Shape.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"

#include <cmath>

ZELM_SHAPE_PREVIEW_CONTAINER::ZELM_SHAPE_PREVIEW_CONTAINER (ShapeGenerator* g,
                                                            const int32_t newIds[4], int index,
                                                            CurveBank* bank)
    : generator (g), curveBank (bank), table ((size_t)maxTableLength, 0.0f), shapeIndex (index)
{
    // A null id array leaves all four ids at zero.
    for (int i = 0; i < 4; ++i)
        ids[i] = newIds != nullptr ? newIds[i] : 0;
    displayedShape = std::make_unique<Shape>();
    addAndMakeVisible (closeButton);
    addAndMakeVisible (rateCaption);
    // The component itself takes no clicks, but its children (the close button and the rate
    // caption) still do.
    setInterceptsMouseClicks (false, true);
    // Seeds the clock so the first tick measures elapsed time from construction.
    lastTick = MillisecondClock::current().now();
    startTimer (10);
    setSize (600, 400);
}

ZELM_SHAPE_PREVIEW_CONTAINER::~ZELM_SHAPE_PREVIEW_CONTAINER()
{
    stopTimer();
}

void ZELM_SHAPE_PREVIEW_CONTAINER::setShape (const Shape& shape)
{
    // Keeps its own copy. When the preview holds a morph set, `updateDisplayedShape` below
    // replaces this copy with the set's shape.
    displayedShape = std::make_unique<Shape> (shape);
    speed = shape.SP;
    // Without notify, so setting a shape posts no 5199 back to this container.
    rateCaption.setRate (speed, false);
    // Lays out the caption and recomputes the table length before resampling.
    resized();
    updateDisplayedShape();
}

void ZELM_SHAPE_PREVIEW_CONTAINER::setGenerator (ShapeGenerator* g, bool reload)
{
    // Read before the generator is replaced so that a change of mode can be detected; it is -1
    // when there was no generator.
    const int oldMode = generator != nullptr ? generator->params->SG_MODE : -1;
    generator = g;
    // A null generator is stored, but the ids and the shown shape stay as they were.
    if (g == nullptr)
        return;
    const auto& p = *g->params;
    copyGeneratorIds (*g, ids);
    if (p.SG_MODE != oldMode)
        repaint();
    // An index out of range leaves the shown shape unchanged.
    if (reload && shapeIndex >= 0 && shapeIndex < g->shapeCount())
    {
        const Shape copy (*g->shapes[(size_t)shapeIndex]);
        setShape (copy);
    }
}

void ZELM_SHAPE_PREVIEW_CONTAINER::addMorphShape (std::unique_ptr<Shape> shape)
{
    if (shape == nullptr)
        return;
    if (morphGenerator == nullptr)
    {
        // The fresh generator's own shapes are cleared so that the set holds only the appended
        // shapes.
        morphGenerator = std::make_unique<ShapeGenerator>();
        morphGenerator->shapes.clear();
    }
    morphGenerator->shapes.push_back (std::move (shape));
    // The morph pairs are rebuilt after every append so they include the new last shape.
    morphGenerator->rebuildMorphPairs();
}

void ZELM_SHAPE_PREVIEW_CONTAINER::updateDisplayedShape()
{
    // Zero without a morph set, in which case the shape that was set stays on show.
    const int n = morphGenerator != nullptr ? morphGenerator->shapeCount() : 0;
    if (n == 1)
        displayedShape = std::make_unique<Shape> (*morphGenerator->shapes[0]);
    else if (n > 1)
    {
        // `morphPosition` runs from 0 to 2. Above 1 it is mirrored so the animation goes forward
        // and then back: 1.25 gives 0.75.
        float t = morphPosition > 1.0f ? 2.0f - morphPosition : morphPosition;
        t = juce::jlimit (0.0f, 1.0f, t);
        // d is the step index for t, e is that step's own position and s is the width of one step.
        const int d = normalisedToStepIndex (t, n);
        const float e = stepIndexToNormalised (d, n);
        const float s = stepIndexToNormalised (1, n);
        const int mode = morphGenerator->params->SG_SHAPE_MORPH_MODE;
        std::unique_ptr<Shape> shown;
        // Exactly on a step, that shape is copied. Otherwise it is morphed with the neighbour on
        // t's side, the fraction being measured from the lower step in units of s. No neighbour
        // past the first or last step means no morph.
        if (t == e)
            shown = std::make_unique<Shape> (*morphGenerator->shapes[(size_t)d]);
        else if (t > e && d + 1 < n)
            shown = morphGenerator->morphShapes (d, d + 1, (t - (float)d * s) / s, mode);
        else if (t < e && d > 0)
            shown = morphGenerator->morphShapes (d - 1, d, (t - (float)(d - 1) * s) / s, mode);
        // A null result keeps the previous shape on show.
        if (shown != nullptr)
            displayedShape = std::move (shown);
    }
    table.resize ((size_t)tableLength);
    sampleShape (*displayedShape, curveBank, table);
    // Only a library item takes its speed from the shape on show, so its badge follows the morph.
    if (interactive)
        speed = displayedShape->SP;
    repaint();
}

void ZELM_SHAPE_PREVIEW_CONTAINER::setExpanded (bool shouldBeExpanded)
{
    if (shouldBeExpanded == expanded)
        return;
    // A rate being typed keeps its caption open.
    if (! shouldBeExpanded && rateCaption.getRateLabel().getCurrentTextEditor() != nullptr)
        return;
    expanded = shouldBeExpanded;
    resized();
    repaint();
}

void ZELM_SHAPE_PREVIEW_CONTAINER::setGeneratorMode (int mode)
{
    if (mode == generatorMode)
        return;
    generatorMode = mode;
    repaint();
}

void ZELM_SHAPE_PREVIEW_CONTAINER::setShowPointCount (bool shouldShow)
{
    pointCountShown = shouldShow;
    repaint();
}

void ZELM_SHAPE_PREVIEW_CONTAINER::flash()
{
    flashLevel = 1.0f;
    // Restarting the clock keeps the time since the last tick from eating into the fade.
    lastTick = MillisecondClock::current().now();
}

void ZELM_SHAPE_PREVIEW_CONTAINER::updateTableLength()
{
    // One sample per pixel column of the box inside the 4-pixel side margins: width 600 gives 592,
    // widths up to 9 give 1, and the length is capped at 1024.
    const int length = juce::jlimit (1, maxTableLength, getWidth() - 8);
    // Resamples only on a change, because `paint` calls this on every paint.
    if (length != tableLength)
    {
        tableLength = length;
        updateDisplayedShape();
    }
}

bool ZELM_SHAPE_PREVIEW_CONTAINER::isHighlighted() const
{
    // A library item is lit while hovered; a strip slot is lit while it is the generator's edited
    // shape.
    if (interactive)
        return hover;
    if (generator == nullptr)
        return false;
    return shapeIndex == editedShapeIndex (generator);
}

juce::String ZELM_SHAPE_PREVIEW_CONTAINER::speedBadgeText() const
{
    // A library item shows one decimal (2 gives "x2.0"); a strip slot uses the caption's format
    // after a space.
    if (interactive)
        return "x" + juce::String (speed, 1);
    return "x " + ZELM_SHAPE_PREVIEW_CONTAINER_RATE::formatRate (speed);
}

void ZELM_SHAPE_PREVIEW_CONTAINER::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w < 1 || h < 1)
        return;
    // Keeps `table` matched to the current width before it is read.
    updateTableLength();
    const bool lit = isHighlighted();

    juce::Colour background (0xFF222222), fill (0xFF757575), line (0xBF808080), frame (0xFFD3D3D3);
    if (lit && generator != nullptr)
    {
        const auto& p = *generator->params;
        // A zero colour slot falls back to the generator's default colour, and a zero background
        // falls back to near-black.
        auto orDefault = [&] (uint32_t c)
        { return c != 0 ? juce::Colour (c) : generatorColour (p.SG_COLOR_DEFAULT); };
        background = p.SG_COLOR[1] != 0 ? juce::Colour (p.SG_COLOR[1]) : juce::Colour (0xFF0D0D0D);
        fill = orDefault (p.SG_COLOR[3]);
        line = orDefault (p.SG_COLOR[4]);
        frame = juce::Colour (0xFFE7E7E7);
    }
    if (interactive && hover)
        frame = juce::Colours::white;

    const juce::Rectangle<float> box (4.0f, 2.5f, (float)w - 8.0f, (float)h - 5.0f);
    g.setColour (background);
    g.fillRoundedRectangle (box, 2.0f);

    const float f = flashLevel;
    float topAlpha = 0.1f, bottomAlpha = 0.6f;
    // A flash lays white over the box, divides the fill by 1 + f/2 and pulls the line towards
    // half-transparent black. At f = 1 the default fill's channels of 117 become 78, and both
    // gradient alphas reach 1.
    if (f > 0.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (0.8f * f));
        g.fillRoundedRectangle (box, 2.0f);
        const float k = 0.5f * f + 1.0f;
        fill = juce::Colour ((juce::uint8) (int)((float)fill.getRed() / k),
                             (juce::uint8) (int)((float)fill.getGreen() / k),
                             (juce::uint8) (int)((float)fill.getBlue() / k), fill.getAlpha());
        line = line.interpolatedWith (juce::Colour (0x80000000), f);
        topAlpha = 0.9f * f + 0.1f;
        bottomAlpha = 0.4f * f + 0.6f;
    }

    const int n = tableLength;
    // The start offset ST rotates the curve, and adding 2n keeps (i + o) positive when ST is
    // negative. With n = 592 and ST = 0.25, o = 148 + 1184, so column 0 reads sample 148.
    const int o = ((int)((float)n * displayedShape->ST) % n) + 2 * n;
    auto yOf = [&] (int i)
    { return (1.0f - table[(size_t)((i + o) % n)]) * ((float)h - 5.0f) + 2.5f; };
    g.setGradientFill (juce::ColourGradient (fill.withAlpha (topAlpha), 0.0f, 0.0f,
                                             fill.withAlpha (bottomAlpha), 0.0f, (float)h, false));
    for (int i = 0; i < n; ++i)
    {
        const float y = yOf (i);
        const float height = (float)h - 2.5f - y;
        // Each column is a one-pixel bar from the curve down to the box bottom, offset 4 pixels
        // from the left edge.
        if (height > 0.0f)
            g.fillRect (juce::Rectangle<float> ((float)(i + 4), y, 1.0f, height));
    }
    g.setColour (line);
    for (int j = 1; j < n; ++j)
        g.drawLine ((float)(j + 3), yOf (j - 1), (float)(j + 4), yOf (j), 1.5f);

    g.setColour (frame);
    if (interactive)
    {
        // A hovered library item gets a second, wider stroke.
        g.drawRoundedRectangle (box, 2.0f, hover ? 1.0f : 0.75f);
        if (hover)
            g.drawRoundedRectangle (box, 2.0f, 2.0f);
    }
    else
        g.drawRoundedRectangle (box, 2.0f, lit ? 2.0f : 0.75f);

    // Shows segmentCount() + 1 points in a pill covering the middle 80% by 40% of the preview,
    // with a dot 8% of the height across.
    if (pointCountShown)
    {
        const juce::Rectangle<int> count (
            juce::roundToInt (0.1f * (float)w), juce::roundToInt (0.3f * (float)h),
            juce::roundToInt (0.8f * (float)w), juce::roundToInt (0.4f * (float)h));
        g.setColour (juce::Colour (0xFFD3D3D3));
        g.fillRoundedRectangle (count.toFloat(), (float)count.getHeight() * 0.5f);
        g.setColour (juce::Colour (0xFF2F2F2F));
        g.setFont (juce::Font ("Tahoma", 0.9f * (float)count.getHeight(), juce::Font::plain));
        g.drawText (juce::String (displayedShape->segmentCount() + 1), count,
                    juce::Justification::centred, false);
        const float d = 0.08f * (float)h;
        g.fillEllipse (0.7f * (float)w - d * 0.5f, 0.52f * (float)h - d * 0.5f, d, d);
    }

    // A library item shows the badge only while morphing and a strip slot only while its caption
    // is hidden; a speed of 1 shows none.
    const bool libraryBadge = interactive && animating && speed > 1.0f;
    const bool slotBadge = ! interactive && ! expanded && speed > 1.0f;
    if (libraryBadge || slotBadge)
    {
        const auto r = rateCaption.getBounds();
        // The badge is the caption's box widened on each side by 70% of its height.
        const int d = r.getHeight() * 70 / 100;
        const juce::Rectangle<int> area (r.getX() - d, r.getY(), std::max (0, r.getWidth() + 2 * d),
                                         std::max (0, r.getHeight()));
        g.setColour (juce::Colour (libraryBadge ? 0xA3FFFF00 : 0x40FFFF00));
        g.fillRect (area);
        g.setColour (libraryBadge ? juce::Colours::black : juce::Colour (0x80000000));
        g.setFont (juce::Font ("Tahoma", 0.93f * (float)area.getHeight(), juce::Font::plain));
        g.drawText (speedBadgeText(), area, juce::Justification::centred, false);
    }
}

void ZELM_SHAPE_PREVIEW_CONTAINER::resized()
{
    const float w = (float)getWidth(), h = (float)getHeight();
    if (w < 1.0f || h < 1.0f)
        return;
    // Proportional layout: the close button spans 73-89% across and 12-36% down.
    closeButton.setBounds (juce::roundToInt (0.73f * w), juce::roundToInt (0.12f * h),
                           juce::roundToInt (0.16f * w), juce::roundToInt (0.24f * h));
    updateTableLength();
    rateCaption.setBounds (juce::roundToInt (0.1f * w), juce::roundToInt (0.3416f * h),
                           juce::roundToInt (0.8f * w), juce::roundToInt (0.33f * h));
    // The caption always exists but is visible only when expanded.
    rateCaption.setVisible (expanded);
}

void ZELM_SHAPE_PREVIEW_CONTAINER::postToGrandparent (int code)
{
    // Without both a parent and a grandparent, the message is dropped.
    if (auto* parent = getParentComponent())
        if (auto* grandparent = parent->getParentComponent())
            grandparent->postCommandMessage (code);
}

void ZELM_SHAPE_PREVIEW_CONTAINER::handleCommandMessage (int code)
{
    switch (code)
    {
    // A library item deletes its files and tells the grandparent 5052; a strip slot marks itself
    // for removal and posts 5184.
    case 5000:
        if (interactive)
        {
            deleteMorphSetFiles();
            postToGrandparent (5052);
        }
        else
        {
            deleteMark = true;
            removalRequested = true;
            postToGrandparent (5184);
        }
        break;
    // From the rate caption: the new rate is read back, flagged as changed and forwarded.
    case 5199:
        speed = rateCaption.getRate();
        rateChanged = true;
        speedEdited = true;
        postToGrandparent (5199);
        break;
    // 5202 and 5203 show and hide the close button.
    case 5202:
        closeButton.setVisible (true);
        break;
    case 5203:
        closeButton.setVisible (false);
        break;
    default:
        break;
    }
}

void ZELM_SHAPE_PREVIEW_CONTAINER::deleteMorphSetFiles() const
{
    // A built-in item has no files: its empty path must not name anything on disk.
    if (! juce::File::isAbsolutePath (path))
        return;
    // Trims any run of the characters 0 . x m l from the end rather than the exact suffix:
    // "/lib/Wave0.xml" gives "/lib/Wave", so Wave0.xml to Wave9.xml are removed.
    const juce::String base = path.trimCharactersAtEnd ("0.xml");
    for (int i = 0; i <= 9; ++i)
    {
        const juce::File file (base + juce::String (i) + ".xml");
        if (file.existsAsFile())
            file.deleteFile();
    }
}

void ZELM_SHAPE_PREVIEW_CONTAINER::mouseEnter (const juce::MouseEvent&)
{
    if (! interactive)
        return;
    hover = true;
    if (morphGenerator != nullptr)
    {
        // Each entry restarts the morph from the first shape.
        morphPosition = 0.0f;
        animating = true;
    }
    repaint();
}

void ZELM_SHAPE_PREVIEW_CONTAINER::mouseExit (const juce::MouseEvent&)
{
    if (! interactive)
        return;
    hover = false;
    if (morphGenerator != nullptr)
    {
        // Leaving stops and rewinds the morph, then rebuilds so the first shape shows again.
        morphPosition = 0.0f;
        animating = false;
        updateDisplayedShape();
    }
    repaint();
}

void ZELM_SHAPE_PREVIEW_CONTAINER::mouseDown (const juce::MouseEvent&)
{
    if (! interactive)
        return;
    // The press code goes straight to the parent, and the release always posts 5185.
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (downCode);
    flash();
    repaint();
}

void ZELM_SHAPE_PREVIEW_CONTAINER::mouseUp (const juce::MouseEvent&)
{
    if (! interactive)
        return;
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (5185);
    repaint();
}

void ZELM_SHAPE_PREVIEW_CONTAINER::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! interactive)
        return;
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (doubleClickCode);
    flash();
    repaint();
}

void ZELM_SHAPE_PREVIEW_CONTAINER::tick (bool altDown)
{
    const uint32_t now = MillisecondClock::current().now();
    // While the preview is hidden or disabled the clock still advances, so returning causes no
    // jump.
    if (! isShowing() || ! isEnabled())
    {
        lastTick = now;
        return;
    }
    // u is the elapsed milliseconds times 0.004, so a 10 ms tick gives 0.04.
    const float u = (float)(now - lastTick) * 0.004f;
    lastTick = now;
    if (flashLevel > 0.0f)
    {
        // Fades by 0.02 per 10 ms, so a full flash lasts about 500 ms.
        flashLevel = std::max (0.0f, flashLevel - 0.5f * u);
        repaint();
    }
    if (animating)
    {
        // Advances 0.01 per 10 ms, so going from 0 to 2 (forward and back) takes about 2 seconds.
        // The wrap removes one cycle, and a position still above 5 after a long gap restarts at 0.
        morphPosition += 0.25f * u;
        if (morphPosition > 2.0f)
            morphPosition -= 2.0f;
        if (morphPosition > 5.0f)
            morphPosition = 0.0f;
        updateDisplayedShape();
    }
    if (interactive)
    {
        // A library item's close button follows the Alt key, repainting only when it changes.
        if (altDown != closeButton.isVisible())
        {
            closeButton.setVisible (altDown);
            closeButton.repaint();
        }
    }
}

void refreshPreviewList (const std::vector<ZELM_SHAPE_PREVIEW_CONTAINER*>& list,
                         ShapeGenerator* generator, bool reload)
{
    // Null entries are skipped.
    for (auto* preview : list)
        if (preview != nullptr)
        {
            preview->setGenerator (generator, reload);
            preview->closeButton.setVisible (false);
        }
}
