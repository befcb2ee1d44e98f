#pragma once

#include "base/POST_COMMAND.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The circular plus button (new preset in the preset bar, add shape in the tool panel). It
    fades in when made, bobs while the mouse is over it, posts 5027 to the parent when the mouse
    enters and 5181 when clicked inside its circle (once its owner set `clickPosts`). Message
    thread. */
class ZELM_FX_LOAD : public juce::Component, public POST_COMMAND, private juce::Timer
{
public:
    ZELM_FX_LOAD();
    ~ZELM_FX_LOAD() override;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;

    void setClickPosts (bool posts) noexcept { clickPosts = posts; }

    /** What a click does (the mouse reaches it only inside the circle). */
    void click();
    void setHovered (bool isHovered);
    /** One animation step at time now (ms). */
    void tick (uint32_t now);

    bool isHovered() const noexcept { return hovered; }
    float getAppearAmount() const noexcept { return appearAmount; }
    float getHoverAmount() const noexcept { return hoverAmount; }

private:
    void timerCallback() override;

    bool hovered = false;
    float hoverAmount = 0.0f;
    float bobPhase = 0.0f;
    float bobAngle = 0.0f;
    float appearAmount = -0.2f;
    uint32_t lastTickTime = 0;
    bool clickPosts = false;
    juce::Path plusPath;
};
