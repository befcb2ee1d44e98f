#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A close button drawn as an X, grey until the mouse is over it. A press posts 5000 to the
    parent; entering posts 5029 (its help). Message thread. */
class ZELM_SG_EDITOR_CLOSE : public juce::Component
{
public:
    ZELM_SG_EDITOR_CLOSE();

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    void press();
    void setHovered (bool isHovered);
    bool isHovered() const noexcept { return hovered; }

    /** The colour of the X in the current state. */
    juce::Colour getCrossColour() const noexcept;

private:
    bool hovered = false;
};
