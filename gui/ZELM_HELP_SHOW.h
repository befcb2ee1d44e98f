#pragma once

#include "base/POST_COMMAND.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The help toggle: a "?" in a ring. A click flips it and posts 5079 (on) or 5078 (off) to the
    parent. Message thread. */
class ZELM_HELP_SHOW : public juce::Component, public POST_COMMAND, private juce::Timer
{
public:
    ZELM_HELP_SHOW();
    ~ZELM_HELP_SHOW() override;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    /** What a click does; returns the code posted. */
    int click();
    void setHovered (bool isHovered);

    void setOn (bool isOn) noexcept { on = isOn; }
    bool isOn() const noexcept { return on; }
    bool isHovered() const noexcept { return hovered; }

private:
    void timerCallback() override {}

    bool hovered = false;
    bool on = false;
};

/** The settings toggle: a cog that turns while the mouse is over it. A click flips it and posts
    5081 (on) or 5080 (off) to the parent. Message thread. */
class ZELM_PREFERENCE_SHOW : public juce::Component, public POST_COMMAND, private juce::Timer
{
public:
    ZELM_PREFERENCE_SHOW();
    ~ZELM_PREFERENCE_SHOW() override;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    int click();
    void setHovered (bool isHovered);
    /** One turn step at time now (ms). */
    void tick (uint32_t now);

    void setOn (bool isOn) noexcept { on = isOn; }
    bool isOn() const noexcept { return on; }
    bool isHovered() const noexcept { return hovered; }
    float getCogAngle() const noexcept { return cogAngle; }

private:
    void timerCallback() override;

    bool hovered = false;
    bool on = false;
    float cogAngle = 0.0f;
    uint32_t lastTickTime = 0;
};

/** Four-state colour of the toggles: on and hovered, on, hovered, neither. */
juce::Colour toggleButtonColour (bool on, bool hovered);

/** The cog of the settings toggle and page in colour: a ring and ten teeth around centre, ring
    radius e, teeth on an orbit of radius orbit, turned by angle (radians). */
void drawCogWheel (juce::Graphics& g, juce::Colour colour, juce::Point<float> centre, float e,
                   float orbit, float angle);
