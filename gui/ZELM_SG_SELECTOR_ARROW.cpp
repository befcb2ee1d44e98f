/*
 * Draws and drives the selectors' small buttons. resized builds both triangle paths from the
 * current size, and paint picks a drawing by kind from the hover, pressed and state flags. The
 * mouse callbacks go through setHovered, press and release. press posts a command code to the
 * parent and sets the pressed look; only release clears it.
 */
#include "gui/ZELM_SG_SELECTOR_ARROW.h"

ZELM_SG_SELECTOR_ARROW::ZELM_SG_SELECTOR_ARROW (int directionToUse, int kindToUse)
    : direction (directionToUse), kind (kindToUse)
{
    // Giving the component a size runs resized, so both triangles exist before the owner lays the
    // button out.
    setSize (100, 100);
}

void ZELM_SG_SELECTOR_ARROW::resized()
{
    const float w = (float)getWidth(), h = (float)getHeight();
    // A component with no area keeps its old paths rather than building empty ones.
    if (w < 1.0f || h < 1.0f)
        return;

    leftTriangle.clear();
    // Points are fractions of the box: for 100x100 the left triangle runs (80,20), (80,80),
    // (20,50), pointing left. Only the first point is rounded to whole pixels.
    leftTriangle.startNewSubPath (std::round (0.8f * w), std::round (0.2f * h));
    leftTriangle.lineTo (0.8f * w, 0.8f * h);
    leftTriangle.lineTo (0.2f * w, 0.5f * h);
    leftTriangle.closeSubPath();

    rightTriangle.clear();
    // Mirror of the left triangle: for 100x100 it runs (20,20), (20,80), (80,50).
    rightTriangle.startNewSubPath (std::round (0.2f * w), std::round (0.2f * h));
    rightTriangle.lineTo (0.2f * w, 0.8f * h);
    rightTriangle.lineTo (0.8f * w, 0.5f * h);
    rightTriangle.closeSubPath();
}

juce::Colour ZELM_SG_SELECTOR_ARROW::getArrowFill() const noexcept
{
    // Hover is checked first, so a hovered arrow keeps the hover fill even while pressed.
    if (hover)
        return juce::Colour (0xffd3d3d3);
    return pressed ? juce::Colours::white : juce::Colour (0xff555555);
}

void ZELM_SG_SELECTOR_ARROW::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    if (w < 1.0f || h < 1.0f)
        return;

    if (kind == 0)
    {
        // Direction 0 draws the left triangle; any other direction draws the right one.
        const auto& triangle = direction == 0 ? leftTriangle : rightTriangle;
        g.setColour (getArrowFill());
        g.fillPath (triangle);
        // The outline is half-transparent white only while hovered and not pressed.
        g.setColour (pressed || ! hover ? juce::Colour (0xff808080)
                                        : juce::Colours::white.withAlpha ((juce::uint8)128));
        g.strokePath (triangle, juce::PathStrokeType (1.0f));
    }
    else if (kind == 1)
    {
        // The dice is a square inset by 15% of the height, with five dots 15% of the height wide:
        // for 100x100, dots at (50,50) and 17 px diagonally around it.
        const float m = 0.15f * h;
        g.setColour (pressed ? juce::Colour (0xffd3d3d3)
                             : (hover ? juce::Colour (0xff808080) : juce::Colour (0xff555555)));
        // jmax keeps the square from a negative size when the width is below 30% of the height.
        g.fillRoundedRectangle (m, m, juce::jmax (0.0f, w - 2.0f * m),
                                juce::jmax (0.0f, h - 2.0f * m), m);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xb2));
        const float d = 0.15f * h, cx = 0.5f * w, cy = 0.5f * h, o = 0.17f * h;
        for (const auto& dot : {juce::Point<float> (cx, cy),
                                {cx - o, cy - o},
                                {cx + o, cy - o},
                                {cx - o, cy + o},
                                {cx + o, cy + o}})
            g.fillEllipse (dot.x - d / 2.0f, dot.y - d / 2.0f, d, d);
    }
    else if (kind == 2)
    {
        juce::Colour colour;
        // States 1 and 2 share one colour set; state 0 uses the same colours as the dice.
        if (state != 0)
            colour = pressed ? juce::Colour (0xffffc0cb)
                             : (hover ? juce::Colour (0xffff0000) : juce::Colour (0xff8b0000));
        else
            colour = pressed ? juce::Colour (0xffd3d3d3)
                             : (hover ? juce::Colour (0xff808080) : juce::Colour (0xff555555));
        g.setColour (colour);
        const float i = 0.17f * h;
        const float wi = juce::jmax (0.0f, w - 2.0f * i), hi = juce::jmax (0.0f, h - 2.0f * i);
        // For 100x100: inset 17, inner box 66, bar at y about 35.9 and 48.8 high, ring of radius
        // about 18.1 centred on the bar's top edge, stroke 12.24.
        g.fillRoundedRectangle (i, i + 0.286f * hi, wi, 0.74f * hi, 0.63f * i);
        const float r = 0.37f * 0.74f * hi;
        g.drawEllipse (i + wi / 2.0f - r, i + 0.286f * hi - r, 2.0f * r, 2.0f * r, 0.72f * i);
    }
}

void ZELM_SG_SELECTOR_ARROW::mouseEnter (const juce::MouseEvent&)
{
    setHovered (true);
}

void ZELM_SG_SELECTOR_ARROW::mouseExit (const juce::MouseEvent&)
{
    setHovered (false);
}

void ZELM_SG_SELECTOR_ARROW::setHovered (bool isHovered)
{
    hover = isHovered;
    repaint();
}

void ZELM_SG_SELECTOR_ARROW::mouseDown (const juce::MouseEvent&)
{
    press();
}

void ZELM_SG_SELECTOR_ARROW::mouseUp (const juce::MouseEvent&)
{
    release();
}

int ZELM_SG_SELECTOR_ARROW::press()
{
    auto* parent = getParentComponent();
    // While audio is off, every kind posts 5110 and returns at once, so the button neither looks
    // pressed nor advances its state.
    if (! audioRunning)
    {
        if (parent != nullptr)
            parent->postCommandMessage (5110);
        return 5110;
    }

    int code = 0;
    switch (kind)
    {
    case 0:
        code = direction == 0 ? 5093 : 5094;
        break;
    case 1:
        code = 5097;
        break;
    case 2:
        // The state cycles 0, 1, 2, 0 before posting, so the code carries the new state; a press
        // from state 2 posts 5098.
        state = (state + 1) % 3;
        code = 5098 + state;
        break;
    // Other kinds post nothing and return 0, but still take the pressed look.
    default:
        break;
    }
    // Without a parent the code is still returned and the button still looks pressed.
    if (code != 0 && parent != nullptr)
        parent->postCommandMessage (code);
    pressed = true;
    repaint();
    return code;
}

void ZELM_SG_SELECTOR_ARROW::release()
{
    // Only the look changes; releasing posts nothing.
    pressed = false;
    repaint();
}
