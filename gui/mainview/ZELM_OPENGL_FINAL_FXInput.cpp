// The main view's mouse input, its timer and the morph insert.

#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"

#include "base/RadioGridCounts.h"
#include "base/StepRules.h"
#include "gui/DialogLayer.h"
#include "gui/HostFocus.h"
#include "gui/MillisecondClock.h"
#include "shapegen/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Copies the fixed-size label into a zeroed buffer one byte longer, so strstr always finds a
// terminator even when the label fills all textSize bytes.
bool labelContains (const GuiFeedSnapshot& box, const char* tag) noexcept
{
    char text[GuiFeedSnapshot::textSize + 1] = {};
    std::memcpy (text, box.label, GuiFeedSnapshot::textSize);
    return std::strstr (text, tag) != nullptr;
}

// Moves value by rate per second over t seconds, up or down, and clamps the result to 0..1. For
// example, value 0.2, rate 7 and t 0.016 give 0.312 going up.
float fadeTowards (float value, bool up, float rate, float t) noexcept
{
    return std::clamp (value + (up ? rate : -rate) * t, 0.0f, 1.0f);
}

// Kinds whose hover test in mouseMove uses the box rectangle; knobs use the circular knobHit
// instead.
bool isUnderKnobOrRectangle (int32_t kind) noexcept
{
    return kind == ZELM_OPENGL_FINAL_FX::kindCurve ||
           kind == ZELM_OPENGL_FINAL_FX::kindCurveWithTrail ||
           kind == ZELM_OPENGL_FINAL_FX::kindButton;
}
} // namespace

//==================================================================================================
// Hit tests

bool ZELM_OPENGL_FINAL_FX::knobHit (const GuiFeedSnapshot& box, juce::Point<int> p) const noexcept
{
    // Bounds are fractions of the component size. The hit area is a circle around the box centre
    // with a radius of 0.3 of the box's pixel width, so on a 100-pixel-wide box a point 29 pixels
    // from the centre hits and one 31 pixels away misses.
    const float W = (float)getWidth(), H = (float)getHeight();
    const float cx = (box.bounds[0] + box.bounds[2] * 0.5f) * W;
    const float cy = (box.bounds[1] + box.bounds[3] * 0.5f) * H;
    const float dx = (float)p.x - cx, dy = (float)p.y - cy;
    return std::sqrt (dx * dx + dy * dy) < 0.3f * box.bounds[2] * W;
}

bool ZELM_OPENGL_FINAL_FX::rectangleHit (const juce::Rectangle<float>& bounds,
                                         juce::Point<int> p) const noexcept
{
    // Half-open test in pixels: the left and top edges count but the right and bottom do not, so
    // two cells that touch never both claim the same pixel.
    const float W = (float)getWidth(), H = (float)getHeight();
    const float x = (float)p.x, y = (float)p.y;
    return bounds.getX() * W <= x && x < bounds.getRight() * W && bounds.getY() * H <= y &&
           y < bounds.getBottom() * H;
}

//==================================================================================================
// Mouse

void ZELM_OPENGL_FINAL_FX::mouseDown (const juce::MouseEvent& event)
{
    // Any click while audio is stopped brings the host message back to full strength, and tick
    // then fades it toward 0.3. The click also restarts animationTime.
    if (! audioRunning)
        hostMessageGlow = 1.0f;
    animationTime = 0.0f;

    // A click while the morph menu is flagged as showing only clears that flag and reaches no box.
    if (menuShowing)
    {
        menuShowing = false;
        return;
    }

    const auto p = event.getPosition();
    // Boxes are tried in index order and the first knob or button hit takes the press. A button
    // that misses returns false, so the search goes on.
    for (int i = 0; i < boxCount(); ++i)
    {
        const auto* b = boxAt (i);
        if (b == nullptr)
            continue;
        if (b->kind == kindKnob && knobHit (*b, p))
        {
            pressKnob (i, event);
            return;
        }
        if (b->kind == kindButton && pressButton (i, event))
            return;
    }
}

void ZELM_OPENGL_FINAL_FX::pressKnob (int index, const juce::MouseEvent& event)
{
    // The screen position is kept so that tick can put the pointer back there after a
    // hidden-cursor drag.
    const auto& b = *boxAt (index);
    dragStartValue = b.currentIn;
    dragScreenPosition = event.getScreenPosition();
    if (prefMouseHide)
        event.source.enableUnboundedMouseMovement (true);
    fineDrag = event.mods.isShiftDown() || event.mods.isRightButtonDown();
    dragging = true;
    morphPulsePhase = morphPulse = 0.0f;
    dragIndex = index;
    dragSteps = -1;

    // style[48] holds a step count divided by 100, so 0.125 gives floor(12.5) = 12 steps. Counts
    // from 3 to 99 make the drag stepped and cancel fine mode; NaN or infinity give 0.
    const float s48 = b.style[48];
    const int n =
        std::isfinite (s48) ? (int)std::floor (std::clamp (s48, -1.0f, 1.0f) * 100.0f) : 0;
    if (n >= 3 && n <= 99)
    {
        dragSteps = n;
        fineDrag = false;
    }
    // A choice parameter with more than one step overrides the style count with its own stepCount,
    // and also cancels fine mode.
    if (const auto* entry = entryOf (b);
        entry != nullptr && entry->isChoice && entry->stepCount > 1)
    {
        dragSteps = entry->stepCount;
        fineDrag = false;
    }

    // Opens the gesture at the unchanged value; mouseUp closes it with gestureEnd.
    changeBoxValue (index, gestureBegin, dragStartValue);
}

bool ZELM_OPENGL_FINAL_FX::pressButton (int index, const juce::MouseEvent& event)
{
    const auto& b = *boxAt (index);
    const auto p = event.getPosition();
    // More than one cell in the style's grid turns the button into a radio grid, where the cell
    // that is hit picks the value.
    const auto grid = radioGridCounts (b.style);
    const int cells = grid.cells();

    if (cells > 1)
    {
        const auto cellBounds =
            gridCellBounds (b, grid.columns, grid.rows + 1, grid.extra, b.style[18], b.style[19]);
        // Values are spread evenly over every cell, the extra ones included. With 4 cells and no
        // extra, last is 3 and cell 2 sends 2/3.
        const float last = (float)(cells + grid.extra - 1);
        for (size_t j = 0; j < cellBounds.size(); ++j)
        {
            if (! rectangleHit (cellBounds[j], p))
                continue;
            // radioGestureOpen tells mouseUp to close this gesture with gestureEnd instead of
            // treating the button as momentary.
            sendGuiCommand (guiEdited);
            buttonPressed = true;
            pressedButton = index;
            radioGestureOpen = true;
            changeBoxValue (index, gestureBegin, (float)j / last);
            // Cells may touch; one press opens one gesture.
            return true;
        }
        // A miss on every cell returns false, so mouseDown keeps looking at later boxes.
        return false;
    }

    if (! rectangleHit ({b.bounds[0], b.bounds[1], b.bounds[2], b.bounds[3]}, p))
        return false;

    sendGuiCommand (guiEdited);
    buttonPressed = true;
    pressedButton = index;

    // A style[13] above 0.5 makes a toggle, whose press flips the value in one whole gesture that
    // needs no closing. Any other button is momentary: it opens a gesture at 1 that mouseUp
    // returns to 0 and ends.
    if (b.style[13] > 0.5f)
    {
        if (b.currentIn < 0.5f)
        {
            changeBoxValue (index, gestureWhole, 1.0f);
        }
        else
        {
            changeBoxValue (index, gestureWhole, 0.0f);
            // Turning a toggle off while holding Ctrl, Alt or Shift, or with the right button,
            // also turns off every other button whose label contains "SOLO:".
            const auto& m = event.mods;
            if (m.isCtrlDown() || m.isAltDown() || m.isShiftDown() || m.isRightButtonDown())
                for (int k = 0; k < boxCount(); ++k)
                    if (const auto* other = boxAt (k); k != index && other != nullptr &&
                                                       other->kind == kindButton &&
                                                       labelContains (*other, "SOLO:"))
                        changeBoxValue (k, gestureWhole, 0.0f);
        }
    }
    else
    {
        changeBoxValue (index, gestureBegin, 1.0f);
    }
    return true;
}

void ZELM_OPENGL_FINAL_FX::mouseDrag (const juce::MouseEvent& event)
{
    // Only a knob press sets dragging, so drags that start on a button or on empty space do
    // nothing here.
    if (! dragging || dragIndex < 0)
        return;

    // Vertical pixels moved since the press. Downward is positive, so dragging down lowers the
    // value.
    dragOffset = juce::roundToInt (event.position.y - event.mouseDownPosition.y);

    // Value change per pixel is 0.0001 in fine mode and 0.0058 otherwise, scaled by 15/steps for
    // stepped knobs. For example, 30 steps give 0.0029 per pixel, so about 345 pixels cover the
    // full range.
    float k = 0.0001f;
    if (! fineDrag)
    {
        k = 0.0058f;
        if (dragSteps >= 3)
            k *= 15.0f / (float)dragSteps;
    }

    const float delta = (float)dragOffset * k;
    float value = dragStartValue - delta;
    // At either end the reference follows the pointer, so that turning back moves the value at
    // once.
    if (value <= 0.0f)
    {
        value = 0.0f;
        // Example: start 0.5, dragged down 100 px at 0.0058 gives delta 0.58 and value -0.08,
        // clamped to 0. The reference becomes 0.58, so moving back up 1 px gives 0.0058 at once.
        dragStartValue = delta;
    }
    else if (value >= 1.0f)
    {
        value = 1.0f;
        dragStartValue = delta + 1.0f;
    }

    // A true result from changeBoxValue asks for a repaint here, as fine mode always does.
    const bool tagged = changeBoxValue (dragIndex, gestureNone, value);
    if (fineDrag || tagged)
        repaint();
}

void ZELM_OPENGL_FINAL_FX::mouseUp (const juce::MouseEvent& event)
{
    // A release closes whatever the press opened: either the radio gesture, or for a momentary
    // button a return to 0 followed by the gesture end. Toggles already closed their gesture on
    // press.
    if (buttonPressed)
    {
        if (const auto* button = boxAt (pressedButton))
        {
            if (radioGestureOpen)
            {
                radioGestureOpen = false;
                changeBoxValue (pressedButton, gestureEnd, 0.0f);
                sendGuiCommand (guiEdited);
            }
            else if (! (button->style[13] > 0.5f))
            {
                // Momentary exactly when the press took it for one (a style value of 0.5 or NaN
                // included), so that the gesture the press opened is always closed.
                changeBoxValue (pressedButton, gestureNone, 0.0f);
                changeBoxValue (pressedButton, gestureEnd, 0.0f);
                sendGuiCommand (guiEdited);
            }
        }
        buttonPressed = false;
        pressedButton = -1;
    }

    if (! dragging)
        return;

    if (const auto* s = boxAt (dragIndex))
    {
        sendGuiCommand (guiEdited);
        // The wheel's base belongs to this knob now: a stepped knob turned next must not start
        // from another knob's value.
        wheelValue = std::clamp (s->currentIn, 0.0f, 1.0f);
        wheelValueBox = dragIndex;

        // A fine drag released within half a pixel of where it started, on a knob whose label has
        // "MORPHMENUSRC1", is read as a request for the morph menu.
        const bool morphRequest = fineDrag &&
                                  event.position.getDistanceFrom (event.mouseDownPosition) < 0.5f &&
                                  labelContains (*s, "MORPHMENUSRC1");

        // In hidden-cursor mode the pointer leaves unbounded movement and is hidden; the next tick
        // shows it again at the press position.
        if (prefMouseHide)
        {
            event.source.enableUnboundedMouseMovement (false);
            setMouseCursor (juce::MouseCursor::NoCursor);
            cursorHidden = true;
        }

        if (morphRequest)
        {
            // Takes the first other box of kind kindCurveWithTrail that is labelled
            // "MORPHMENUDST1" and has a shape. Its segments, ST and SP are copied into a new Shape
            // with LI cleared.
            for (int d = 0; d < boxCount(); ++d)
            {
                const auto* destination = boxAt (d);
                if (d == dragIndex || destination == nullptr ||
                    destination->kind != kindCurveWithTrail ||
                    ! labelContains (*destination, "MORPHMENUDST1") ||
                    boxShapes[(size_t)d] == nullptr)
                    continue;

                const auto& copy = *boxShapes[(size_t)d];
                auto shape = std::make_unique<Shape>();
                shape->segments.reserve (copy.segments.size());
                for (const auto& c : copy.segments)
                    shape->segments.push_back ({c.x0, c.y0, c.a, c.b, c.x1, c.y1});
                shape->ST = copy.ST;
                shape->SP = copy.SP;
                shape->LI = false;

                morphShape = std::move (shape);
                morphDestinationLevel = destination->levelId;
                morphDestinationGenerator = destination->generatorId;
                morphShapeCount = destination->shapeCount;
                // Insertion is offered only while the destination holds fewer than 10 shapes;
                // otherwise the menu item is disabled.
                morphInsertAllowed = destination->shapeCount < 10;
                morphSource = dragIndex;
                morphSourceValue = s->currentIn;
                // Clears cursorHidden so tick does not move the pointer back, and leaves opening
                // the menu to the next tick.
                cursorHidden = false;
                setMouseCursor (juce::MouseCursor::NormalCursor);
                morphInsertPending = true;
                break;
            }
        }

        changeBoxValue (dragIndex, gestureEnd, dragStartValue);
        renameSnapshot (dragIndex, nullptr, true);
    }

    dragIndex = -1;
    dragging = false;
    fineDrag = false;
}

void ZELM_OPENGL_FINAL_FX::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    for (int i = 0; i < boxCount(); ++i)
    {
        const auto* b = boxAt (i);
        if (b == nullptr || b->kind != kindKnob || ! knobHit (*b, p))
            continue;

        // A double click resets the knob to its default. Note boxes instead step one octave: left
        // of centre goes down 12 and right goes up 12, mapped by 1/127. For example, note 60
        // clicked on the right becomes 72, which gives about 0.567.
        float value = b->defaultValue;
        if (isNoteBox (*b))
        {
            const float centreX = (b->bounds[0] + b->bounds[2] * 0.5f) * (float)getWidth();
            const int note =
                normalisedToStepIndex (b->currentIn, 128) + ((float)p.x < centreX ? -12 : 12);
            value = note <= 0 ? 0.0f : note >= 127 ? 1.0f : (float)note * 0.007874016f;
        }

        const float defaultValue = b->defaultValue;
        // The wheel turns a stepped knob on from its own base, not from the knob, which shows
        // the value just sent only once the processor's feed brings it back.
        const float s48 = b->style[48];
        // The same stepped test the wheel uses: style[48] strictly between 0 and 1, giving more
        // than 2 steps.
        const bool stepped = s48 > 0.0f && s48 < 1.0f && (int)std::floor (s48 * 100.0f) > 2;
        const float sent = valueToSend (*b, value);
        changeBoxValue (i, gestureNone, value);
        sendGuiCommand (guiEdited);
        if (stepped)
            wheelValue = sent;
        else
            wheelValue = std::isnan (defaultValue) ? 0.0f : std::clamp (defaultValue, 0.0f, 1.0f);
        // Ties the wheel base to this knob, so the next wheel turn on it continues from the value
        // just sent or from the default.
        wheelValueBox = i;
        dragging = false;
        return;
    }
}

void ZELM_OPENGL_FINAL_FX::mouseWheelMove (const juce::MouseEvent& event,
                                           const juce::MouseWheelDetails& wheel)
{
    if (! prefMouseWheel)
        return;

    const auto p = event.getPosition();
    for (int i = 0; i < boxCount(); ++i)
    {
        const auto* b = boxAt (i);
        if (b == nullptr || b->kind != kindKnob || ! knobHit (*b, p))
            continue;

        wheelActive = true;
        wheelBox = i;
        wheelShowTime = 4.0f;

        // Each wheel step changes the value by deltaY times 0.5, or times 0.05 with Shift, then
        // times 0.333. isReversed flips the sign.
        float delta = wheel.deltaY * (event.mods.isShiftDown() ? 0.05f : 0.5f) * 0.333f;
        if (wheel.isReversed)
            delta = -delta;

        float value;
        const float s48 = b->style[48];
        const int n = s48 > 0.0f && s48 < 1.0f ? (int)std::floor (s48 * 100.0f) : 0;
        // On stepped knobs the deltas accumulate in wheelValue, so small wheel moves add up until
        // they cross a step. The base is reloaded from the knob whenever the wheel moves to
        // another knob.
        if (n > 2)
        {
            float base = wheelValue;
            if (wheelValueBox != i)
            {
                base = std::clamp (b->currentIn, 0.0f, 1.0f);
                wheelValueBox = i;
                wheelValue = base;
            }
            wheelValue = base + delta;
            // The step index is capped at n - 1 and turned back into k / (n - 1), so with 5 steps
            // the value is always one of 0, 0.25, 0.5, 0.75 or 1.
            const int k =
                std::min (normalisedToStepIndex (std::clamp (wheelValue, 0.0f, 1.0f), n), n - 1);
            value = (float)k / (float)(n - 1);
        }
        else
        {
            value = std::clamp (b->currentIn + delta, 0.0f, 1.0f);
        }

        changeBoxValue (i, gestureNone, value);
        sendGuiCommand (guiEdited);
    }
}

void ZELM_OPENGL_FINAL_FX::mouseMove (const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    for (int i = 0; i < boxCount(); ++i)
    {
        const auto* b = boxAt (i);
        if (b == nullptr)
            continue;
        // Knobs are hit by circle, curve and button boxes by rectangle; other kinds never take
        // hover.
        const bool hit =
            b->kind == kindKnob
                ? knobHit (*b, p)
                : isUnderKnobOrRectangle (b->kind) &&
                      rectangleHit ({b->bounds[0], b->bounds[1], b->bounds[2], b->bounds[3]}, p);
        if (! hit)
            continue;

        // Staying over the same box does nothing, so guiHoverChanged fires only when the hovered
        // box changes.
        if (i == hoverIndex)
            return;
        hoverIndex = i;
        const auto label =
            juce::String::fromUTF8 (b->label, (int)strnlen (b->label, GuiFeedSnapshot::textSize));
        // The help text is whatever follows the last "::" in the label. A box without "::" moves
        // hoverIndex but keeps the previous help text and sends nothing.
        if (label.contains ("::"))
        {
            hoverHelpText = label.fromLastOccurrenceOf ("::", false, false);
            sendGuiCommand (guiHoverChanged);
        }
        return;
    }

    // Leaving all boxes clears the help text and notifies once.
    if (hoverIndex != -1)
    {
        hoverHelpText = {};
        hoverIndex = -1;
        sendGuiCommand (guiHoverChanged);
    }
}

//==================================================================================================
// Timer

void ZELM_OPENGL_FINAL_FX::timerCallback()
{
    handleWindowEventsLeftWaiting();
    tick (MillisecondClock::current().now());
}

void ZELM_OPENGL_FINAL_FX::tick (uint32_t now)
{
    // Seconds since the previous tick; every fade and decay below is scaled by it.
    const float t = (float)(now - lastTickTime) * 0.001f;
    lastTickTime = now;

    // The display area is refreshed only while renderingFlag is clear.
    if (! renderingFlag.load())
        refreshDisplayArea();

    // Second half of a hidden-cursor drag: puts the pointer back where the knob press began and
    // shows it again.
    if (prefMouseHide && cursorHidden)
    {
        juce::Desktop::setMousePosition (dragScreenPosition);
        setMouseCursor (juce::MouseCursor::NormalCursor);
        cursorHidden = false;
    }

    // The menu opens from the timer, after mouseUp has finished and the cursor is visible again.
    if (morphInsertPending)
    {
        morphInsertPending = false;
        openMorphMenu();
    }

    if (hostMessageGlow > 0.3f)
    {
        // Decays at 0.45 per second but stops at 0.3, so the host message stays faintly visible
        // while audio is off; mouseDown lifts it back to 1.
        hostMessageGlow = std::clamp (hostMessageGlow - 0.45f * t, 0.3f, 1.0f);
        repaint();
    }

    if (wheelShowTime > 0.0f)
    {
        // A wheel move sets this to 4, but the clamp caps it at 1 on the first tick. The value
        // therefore stays shown for about 1/2.2, or 0.45 s, after the last wheel step.
        wheelShowTime = std::clamp (wheelShowTime - 2.2f * t, 0.0f, 1.0f);
        if (wheelShowTime <= 0.0f)
        {
            wheelActive = false;
            wheelBox = -1;
        }
    }

    // A fade asks for a repaint only when its value actually changed, so settled fades cause no
    // repaints.
    const auto fade = [this, t] (float& value, bool up, float rate)
    {
        const float before = value;
        value = fadeTowards (value, up, rate, t);
        if (value != before)
            repaint();
    };

    // A rate of 7 per second takes an overlay from 0 to 1 in about 0.14 s.
    fade (dropUpdateAlpha, dropUpdateNumber > 100, 7.0f);
    fade (dropPackAlpha, dropPackShown, 7.0f);
    for (size_t k = 0; k < viewChoiceFade.size(); ++k)
        fade (viewChoiceFade[k], viewChoiceOn[k], 7.5f);
    fade (optionHelpAlpha, hoveredOption >= 0, 2.5f);
    // Once the help has faded out the option index is dropped, so paint stops drawing it.
    if (optionHelpAlpha <= 0.0f)
        shownOption = -1;

    if (dragging)
    {
        dragHighlight = fadeTowards (dragHighlight, true, 13.0f, t);
        // Fine drags make the pulse swing between 0.25 and 0.75 at 16 radians per second; normal
        // drags hold it at 1.
        if (fineDrag)
        {
            morphPulsePhase += 16.0f * t;
            morphPulse = std::clamp (0.5f + 0.25f * std::sin (morphPulsePhase), 0.0f, 1.0f);
        }
        else
        {
            morphPulse = 1.0f;
        }
        dragAfterglow = fadeTowards (dragAfterglow, true, 9.5f, t);
    }
    else
    {
        dragHighlight = fadeTowards (dragHighlight, false, 6.0f, t);
        if (dragHighlight > 0.0f)
            morphPulse = 1.0f;
        dragAfterglow = fadeTowards (dragAfterglow, false, 1.5f, t);
    }

    for (int i = 0; i < boxCount(); ++i)
    {
        auto* b = boxAt (i);
        if (b == nullptr)
            continue;
        if (b->flash > 0.0f)
        {
            // Flash decays at 3.1 per second, except on the knob being dragged. Any flashing box
            // or active trail forces a repaint.
            if (! (dragging && i == dragIndex))
                b->flash = std::clamp (b->flash - 3.1f * t, 0.0f, 3.0f);
            repaint();
        }
        if (b->trailActive != 0)
            repaint();
    }
}

//==================================================================================================
// Morph insert

void ZELM_OPENGL_FINAL_FX::openMorphMenu()
{
    // Set before the menu opens, so a click on the view while it is up is swallowed by mouseDown.
    // Each menu choice leads to clearMorphRequest, directly or through an action that calls it.
    menuShowing = true;
    juce::PopupMenu menu;
    menu.addItem (1, juce::translate ("INSERT THIS MORPH"), morphInsertAllowed);
    menu.addItem (2, juce::translate ("START WITH THIS MORPH"));

    // The SafePointer makes the callback do nothing if the view was deleted before the menu
    // returned.
    juce::Component::SafePointer<ZELM_OPENGL_FINAL_FX> safe (this);
    DialogLayer::current().showMenu (menu, this,
                                     [safe] (int choice)
                                     {
                                         if (safe == nullptr)
                                             return;
                                         if (choice == 1 && safe->morphInsertAllowed)
                                             safe->insertMorph();
                                         else if (choice == 2)
                                             safe->startWithMorph();
                                         else
                                             safe->clearMorphRequest();
                                     });
}

void ZELM_OPENGL_FINAL_FX::insertMorph()
{
    if (morphShape != nullptr)
    {
        // The new shape goes behind the one the source knob points at.
        const int n = morphShapeCount;
        // g is the shape the source knob points at, read on a scale of n - 1. The knob is then
        // moved to step g + 1 on a scale of n + 1, so it points at the new shape once the insert
        // has run.
        const int g = normalisedToStepIndex (morphSourceValue, n - 1);
        const float position = std::clamp (stepIndexToNormalised (g + 1, n + 1), 0.0f, 1.0f);
        changeBoxValue (morphSource, gestureNone, position);
        // The shape's ownership passes into the command through CommandData::own, leaving
        // morphShape empty.
        post (1, CommandCode::insertShape, false, 0, morphDestinationLevel, 0,
              morphDestinationGenerator, 0.0f, 0.0f, 0.0f, g, 0,
              CommandData::own (morphShape.release()));
    }
    clearMorphRequest();
}

void ZELM_OPENGL_FINAL_FX::startWithMorph()
{
    if (morphShape == nullptr)
    {
        clearMorphRequest();
        return;
    }

    juce::Component::SafePointer<ZELM_OPENGL_FINAL_FX> safe (this);
    DialogLayer::current().showOkCancel (
        *this, juce::translate ("Delete All Current Shapes ?"),
        juce::translate ("Delete All Current Shapes, and start with this morph shape ?"),
        [safe] (bool ok)
        {
            if (safe == nullptr)
                return;
            if (ok && safe->morphShape != nullptr)
            {
                // On confirmation the source knob goes to 0, and the command replaces the
                // destination's shapes with the morph shape, which it takes over.
                safe->changeBoxValue (safe->morphSource, gestureNone, 0.0f);
                safe->post (1, CommandCode::replaceMorphSetByShape, false, 0,
                            safe->morphDestinationLevel, 0, safe->morphDestinationGenerator, 0.0f,
                            0.0f, 0.0f, 0, 0, CommandData::own (safe->morphShape.release()));
            }
            safe->clearMorphRequest();
        });
}

// Resets the request so the next morph menu starts fresh; a shape that no command took is released
// here.
void ZELM_OPENGL_FINAL_FX::clearMorphRequest()
{
    menuShowing = false;
    morphShape.reset();
    morphDestinationLevel = -1;
    morphDestinationGenerator = -1;
}
