#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class KnobModel;
class ZELM_SG_KNOB;

/** A knob with a caption strip naming one modulation input of a shape generator. It owns the
    knob and its model and turns the knob's messages into its own GUI commands for the parent:
    `changeCode` for every change, `endCode` when an edit ends. A click on the caption strip
    toggles `connected` and posts the second code. Entering the show posts 5026.
    Message thread. */
class ZELM_KNOB_SHOW : public juce::Component
{
public:
    static constexpr int firstChangeCode = 5124;
    static constexpr int hoverCode = 5026;

    ZELM_KNOB_SHOW (int changeCode, int captionCode, int endCode);
    ~ZELM_KNOB_SHOW() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage (int message) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    /** Shows a new value: stores it here and in the knob's model when it differs. */
    void setValue (float newValue);
    /** Shows a new live value (the arcs). */
    void setLiveValue (float newLiveValue);

    /** What a click at y (in the show) does: on the caption strip it toggles `connected`, posts
        the second code and returns true. */
    bool clickCaption (int y);

    ZELM_SG_KNOB& getKnob() const noexcept { return *knob; }
    KnobModel& getModel() const noexcept { return *model; }
    int getChangeCode() const noexcept { return changeCode; }
    int getCaptionCode() const noexcept { return captionCode; }
    int getEndCode() const noexcept { return endCode; }
    int getCaptionIndex() const noexcept { return captionIndex; }
    float getValue() const noexcept { return value; }
    float getLiveValue() const noexcept { return liveValue; }
    bool isHovered() const noexcept { return hovered; }

    /** The caption of an input index ("In" ... "Mixer"), empty outside 0..17. */
    static juce::String captionFor (int index);
    juce::Rectangle<int> getCaptionStrip() const noexcept;

    /** The input is connected; the panel sets it and a caption click toggles it. */
    bool connected = false;

private:
    void post (int code);

    std::unique_ptr<ZELM_SG_KNOB> knob;
    std::unique_ptr<KnobModel> model;
    const int changeCode, captionCode, endCode;
    const int captionIndex;
    float value = 0.0f;
    float liveValue = 0.0f;
    bool hovered = false;
};
