#pragma once

#include "gui/ZELM_SG_SELECTOR_ARROW.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The rate caption of a shape preview: the shape's rate multiplier (1 to 1000) in a yellow
    label that a double-click edits, between a decrement and an increment arrow. At rate 1 the
    label is transparent and the word "RATE" shows instead; whole multipliers from 2 to 99 get an
    "x" in front. Every change by the user posts 5199 to the parent, which reads `getRate()`.
    Message thread; a 300 ms timer follows the label's editor. */
class ZELM_SHAPE_PREVIEW_CONTAINER_RATE : public juce::Component,
                                          private juce::Timer,
                                          private juce::Label::Listener
{
public:
    ZELM_SHAPE_PREVIEW_CONTAINER_RATE();
    ~ZELM_SHAPE_PREVIEW_CONTAINER_RATE() override;

    /** Shows a rate clamped to 1..1000 (not a number counts as 1); with notify the parent hears
        5199. */
    void setRate (float value, bool notify);
    float getRate() const noexcept { return rate; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage (int code) override;

    /** One step of the timer that follows the label's editor. */
    void tick();

    juce::Label& getRateLabel() noexcept { return rateLabel; }
    ZELM_SG_SELECTOR_ARROW& getDecrementArrow() noexcept { return decrementArrow; }
    ZELM_SG_SELECTOR_ARROW& getIncrementArrow() noexcept { return incrementArrow; }
    bool hasEditingColours() const noexcept { return editingColours; }

    /** Where the "x" of a multiplier goes, none when it is not drawn. */
    std::optional<juce::Rectangle<int>> getMultiplierArea() const;
    /** "RATE" is painted in place of the label. */
    bool showsRateWord() const;

    /** The label text for a rate: the shortest general decimal form, six significant digits. */
    static juce::String formatRate (float value);

private:
    void timerCallback() override { tick(); }
    void labelTextChanged (juce::Label* label) override;
    void applyRateColours();
    bool isEditorOpen() const;

    float rate = 1.0f;
    juce::Label rateLabel{"Shape_Speed_Label"};
    ZELM_SG_SELECTOR_ARROW decrementArrow{0, 0};
    ZELM_SG_SELECTOR_ARROW incrementArrow{1, 0};
    bool editingColours = false;
};
