#pragma once

#include "base/POST_COMMAND.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KnobModel;

/** A round knob that draws and edits one `KnobModel`: the needle shows its value, the arcs its
    live value. Only the central disc takes the mouse. Dragging changes the value by 0.004 per
    pixel (up raises it); a double-click restores the model's default. The parent hears every
    edit as GUI commands: 1 when an edit begins, 0 for each change, 2 when it ends.
    Message thread; the model is borrowed and must outlive the knob. */
class ZELM_SG_KNOB : public juce::Component, public POST_COMMAND, private juce::Timer
{
public:
    static constexpr int beginMessage = 1;
    static constexpr int changeMessage = 0;
    static constexpr int endMessage = 2;

    explicit ZELM_SG_KNOB (KnobModel* model);
    ~ZELM_SG_KNOB() override;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    /** The edit behind a press, a drag of dy pixels from the press point (down positive), a
        release and a double-click, without the pointer handling of the mouse callbacks. */
    void beginEdit();
    void dragBy (int dy);
    void endEdit();
    void restoreDefault();

    KnobModel* getModel() const noexcept { return model; }
    bool isPressed() const noexcept { return pressed; }
    bool isHovered() const noexcept { return hovered; }
    float getPressValue() const noexcept { return pressValue; }

    /** Hides the centre disc and the needle; the knob then ignores the mouse. */
    bool hideCentre = false;
    /** Draws a blue glow in the centre. */
    bool glow = false;

    /** The ring's radius for the current size. */
    float getRingRadius() const noexcept;

private:
    void timerCallback() override {}
    void post (int message);

    KnobModel* model;
    float pressValue = 0.0f;
    bool hovered = false;
    bool pressed = false;
    juce::Point<float> pressScreenPosition;
};
