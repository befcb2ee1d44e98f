#pragma once

#include "base/POST_COMMAND.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** A stereo peak meter of the preset bar: left channel above, right below, bars that jump to a
    new peak and fall back linearly, a clip lamp per channel, and while hovered the held peaks in
    dB and (when at least three times as wide as high) a dB scale. A click posts 5188 (input,
    kind 0) or 5189 (output, kind 1) to the parent. Message thread. */
class ZELM_VUMETER : public juce::Component, public POST_COMMAND, private juce::Timer
{
public:
    explicit ZELM_VUMETER (int kind);
    ~ZELM_VUMETER() override;

    void mouseEnter (const juce::MouseEvent&) override { hovered = true; }
    void mouseExit (const juce::MouseEvent&) override { hovered = false; }
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    /** Latest peaks, each limited to 0..1. */
    void setLevels (float left, float right) noexcept;
    void setBypassShown (bool shown) noexcept { bypassShown = shown; }
    void setSelected (bool isSelected) noexcept { selected = isSelected; }
    void setHovered (bool isHovered) noexcept { hovered = isHovered; }

    /** What a click does; returns the code posted. */
    int click();

    /** One ballistics step at time now (ms). */
    void tick (uint32_t now);

    /** True when the scale is drawn at this size (hover aside). */
    bool drawsScale() const noexcept;

    /** The text of a channel's held peak: "-inf." at -60 dB and below. */
    juce::String peakText (int channel) const;

    int getKind() const noexcept { return kind; }
    bool isSelected() const noexcept { return selected; }
    bool isBypassShown() const noexcept { return bypassShown; }
    float getLevelIn (int channel) const noexcept { return levelIn[(size_t)(channel & 1)]; }
    float getLevelShown (int channel) const noexcept { return levelShown[(size_t)(channel & 1)]; }
    float getClipLamp (int channel) const noexcept { return clipLamp[(size_t)(channel & 1)]; }
    float getPeakDb (int channel) const noexcept { return peakDb[(size_t)(channel & 1)]; }
    float getHoverFade() const noexcept { return hoverFade; }

private:
    void timerCallback() override;
    void drawScale (juce::Graphics& g, float x, float y, float w, float h);

    const int kind;
    bool bypassShown = false;
    std::array<float, 2> levelIn{0.0f, 0.0f};
    std::array<float, 2> levelShown{0.0f, 0.0f};
    std::array<float, 2> clipLamp{0.0f, 0.0f};
    std::array<float, 2> peakDb{-180.0f, -180.0f};
    float peakFade = 0.0f;
    bool hovered = false;
    bool selected = false;
    float hoverFade = 0.0f;
    uint32_t lastTime = 0;
};
