/*
 * A button drawn as an X that reports clicks and hovering to its parent as command messages. press
 * and setHovered carry the behaviour, so the mouse handlers only forward to them.
 */
#include "gui/shapeeditor/ZELM_SG_EDITOR_CLOSE.h"

ZELM_SG_EDITOR_CLOSE::ZELM_SG_EDITOR_CLOSE()
{
    setSize (100, 100);
}

juce::Colour ZELM_SG_EDITOR_CLOSE::getCrossColour() const noexcept
{
    return hovered ? juce::Colours::white : juce::Colour (0xff808080);
}

void ZELM_SG_EDITOR_CLOSE::paint (juce::Graphics& g)
{
    const float W = (float)getWidth(), H = (float)getHeight();
    if (W < 1.0f || H < 1.0f)
        return;
    const float m = 0.05f * H;
    const float a = juce::jmax (0.0f, W - 0.1f * H);
    const float b = juce::jmax (0.0f, H - 0.1f * H);
    g.setColour (getCrossColour());
    // At 100 × 100: margin 5, a = b = 90, and each stroke is 11.25 wide.
    g.drawLine (m, m, m + a, m + b, 0.125f * b);
    g.drawLine (m + a, m, m, m + b, 0.125f * b);
}

void ZELM_SG_EDITOR_CLOSE::press()
{
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (5000);
}

void ZELM_SG_EDITOR_CLOSE::setHovered (bool isHovered)
{
    hovered = isHovered;
    // Only entering posts the help code; leaving just repaints the X grey.
    if (isHovered)
        if (auto* parent = getParentComponent())
            parent->postCommandMessage (5029);
    repaint();
}

void ZELM_SG_EDITOR_CLOSE::mouseDown (const juce::MouseEvent&)
{
    press();
}

void ZELM_SG_EDITOR_CLOSE::mouseEnter (const juce::MouseEvent&)
{
    setHovered (true);
}

void ZELM_SG_EDITOR_CLOSE::mouseExit (const juce::MouseEvent&)
{
    setHovered (false);
}
