#pragma once

#include "base/POST_COMMAND.h"
#include "gui/ZELM_SG_SELECTOR.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** The preferences page of the preset bar: one on/off toggle per preference option (a mode-1
    selector whose id is the option's index). A click sends the processor the option's new state
    as command 1005; hovering an option sends its help announcement up. A grey cog turns while
    the page is revealed. Options 0, 2, 3, 4 and 6 are kept hidden. Message thread. */
class ZELM_SETTINGS : public juce::Component, public POST_COMMAND, private juce::Timer
{
public:
    static constexpr int optionCount = 11;

    ZELM_SETTINGS();
    ~ZELM_SETTINGS() override;

    void restartReveal();
    void postPreference (int index, bool on);

    /** One reveal step at time now (ms). */
    void tick (uint32_t now);

    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage (int code) override;

    ZELM_SG_SELECTOR* getOption (int index) const noexcept;
    float getRevealAmount() const noexcept { return revealAmount; }

    /** Whether the page offers the option to the user. */
    static bool isOptionOffered (int index) noexcept;

private:
    void timerCallback() override;

    std::array<std::unique_ptr<ZELM_SG_SELECTOR>, optionCount> options;
    float revealAmount = 0.0f;
    uint32_t lastTime = 0;
};
