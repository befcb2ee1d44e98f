#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small button of the selectors and of the shape library's pages: a triangle that steps to
    the previous or next item (kind 0), a dice that asks for a random choice (kind 1), or a
    three-state button (kind 2). Presses go to the parent as GUI commands: 5093 / 5094 (kind 0,
    direction 0 / 1), 5097 (kind 1), 5098 + the new state (kind 2), or 5110 instead of any of
    them while no audio runs. Message thread. */
class ZELM_SG_SELECTOR_ARROW : public juce::Component
{
public:
    /** direction 0 points left (previous), 1 right (next). */
    ZELM_SG_SELECTOR_ARROW (int direction, int kind);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** What a click does: posts the press to the parent and returns the code posted. */
    int press();
    void release();
    void setHovered (bool isHovered);

    void setAudioRunning (bool running) noexcept { audioRunning = running; }
    bool isAudioRunning() const noexcept { return audioRunning; }
    bool isPressed() const noexcept { return pressed; }
    bool isHovered() const noexcept { return hover; }
    int getState() const noexcept { return state; }
    int getKind() const noexcept { return kind; }
    int getDirection() const noexcept { return direction; }

    /** The fill of a kind-0 arrow in its current look (hover wins over pressed). */
    juce::Colour getArrowFill() const noexcept;

private:
    const int direction;
    const int kind;
    int state = 0;
    bool hover = false;
    bool pressed = false;
    bool audioRunning = true;
    juce::Path leftTriangle, rightTriangle;
};
