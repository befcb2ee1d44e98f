#pragma once

#include "base/POST_COMMAND.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The help text display: a "?" whose rings open out when the panel is shown, and the help text
    of whatever the mouse is over, cross-faded when it changes. As a plain text strip
    (`panelVariant`) it draws no "?" and a click hides or brings back the text. Animated by its
    own 10 ms timer. Message thread. */
class ZELM_HELP : public juce::Component, public POST_COMMAND, private juce::Timer
{
public:
    ZELM_HELP();
    ~ZELM_HELP() override;

    void setShown (bool isShown);

    /** Shows text under id; id -1 fades the text out. The same id twice changes nothing. */
    void showHelpText (const juce::String& text, int id);

    void setPanelVariant (bool variant) noexcept { panelVariant = variant; }

    /** One step of the animation at time now (ms). */
    void tick (uint32_t now);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;
    /** What a click does: in the panel variant, hides or brings back the text. */
    void click();

    bool isShown() const noexcept { return shown; }
    float getRevealAmount() const noexcept { return revealAmount; }
    float getCrossFade() const noexcept { return crossFade; }
    float getTextAlpha() const noexcept { return textAlpha; }
    bool isTextEnabled() const noexcept { return textEnabled; }
    bool isTextShown() const noexcept { return textShown; }
    int getHelpId() const noexcept { return helpId; }
    const juce::String& getCurrentText() const noexcept { return currentText; }
    const juce::String& getPreviousText() const noexcept { return previousText; }

private:
    void timerCallback() override;

    float revealAmount = 0.0f;
    bool shown = false;
    uint32_t lastTickTime = 0;
    juce::String currentText, previousText;
    float crossFade = 0.0f;
    int helpId = -1;
    int lastId = -1;
    bool panelVariant = false;
    bool textEnabled = true;
    bool textShown = false;
    float textAlpha = 0.0f;
};
