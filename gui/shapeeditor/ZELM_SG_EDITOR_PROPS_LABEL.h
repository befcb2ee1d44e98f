#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

/** The properties panel's caption: a red-tinted, striped, framed strip whose text fades in
    (5 per second) while `fadingIn` is set and out (3 per second) otherwise. An opacity above 1
    draws fully opaque, so a caption set to 4 stays for a second before it fades. The owner sets
    the fields directly. Message thread; a 30 ms timer on the editor's millisecond clock. */
class ZELM_SG_EDITOR_PROPS_LABEL : public juce::Component, private juce::Timer
{
public:
    ZELM_SG_EDITOR_PROPS_LABEL();

    void paint (juce::Graphics& g) override;

    /** One step of the fade. */
    void tick();

    /** The alpha byte the text is drawn with. */
    juce::uint8 getTextAlpha() const noexcept;

    juce::String text;
    float opacity = 0.0f;
    bool fadingIn = false;

private:
    void timerCallback() override { tick(); }

    uint32_t lastTick = 0;
};
