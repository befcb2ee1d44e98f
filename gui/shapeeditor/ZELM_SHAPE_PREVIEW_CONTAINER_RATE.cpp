/*
 * Shows and edits a rate multiplier. Command messages 5093 and 5094 step the rate by one, and text
 * typed into the label arrives through `labelTextChanged`. All of these go through `setRate`,
 * which clamps the value, refreshes the label text and colours and posts 5199 for user changes.
 * `paint` draws "RATE" beneath a transparent label at rate 1, and `paintOverChildren` draws the
 * "x" of whole multipliers. The 300 ms timer swaps the label's colours while its editor is open.
 */
#include "gui/shapeeditor/ZELM_SHAPE_PREVIEW_CONTAINER_RATE.h"

#include "gui/FontFallback.h"

#include <cmath>
#include <cstdio>

namespace
{
void setLabelColours (juce::Label& label, juce::Colour background, juce::Colour text,
                      juce::Colour outline, juce::Colour editorText, juce::Colour editorBackground,
                      juce::Colour highlight)
{
    label.setColour (juce::Label::backgroundColourId, background);
    label.setColour (juce::Label::textColourId, text);
    label.setColour (juce::Label::outlineColourId, outline);
    label.setColour (juce::Label::textWhenEditingColourId, editorText);
    label.setColour (juce::Label::backgroundWhenEditingColourId, editorBackground);
    label.setColour (juce::TextEditor::highlightColourId, highlight);
    // An editor that is already open gets the highlight colour set directly as well.
    if (auto* editor = label.getCurrentTextEditor())
        editor->setColour (juce::TextEditor::highlightColourId, highlight);
}

const juce::Colour yellow (0xbfffff00);
const juce::Colour black (0xff000000);
const juce::Colour blue (0xff0000ff);
} // namespace

ZELM_SHAPE_PREVIEW_CONTAINER_RATE::ZELM_SHAPE_PREVIEW_CONTAINER_RATE()
{
    rateLabel.setText ("1", juce::dontSendNotification);
    rateLabel.setFont (makeEditorFont ("Tahoma", 15.0f, juce::Font::bold));
    rateLabel.setJustificationType (juce::Justification::centred);
    // A double-click edits; losing the focus keeps what was typed.
    rateLabel.setEditable (false, true, false);
    setLabelColours (rateLabel, yellow, black, black, black, black, blue);
    rateLabel.addListener (this);
    addAndMakeVisible (rateLabel);
    addAndMakeVisible (decrementArrow);
    addAndMakeVisible (incrementArrow);
    // Brings the label text and colours in line with the starting rate without notifying.
    setRate (1.0f, false);
    setSize (200, 50);
    startTimer (300);
}

ZELM_SHAPE_PREVIEW_CONTAINER_RATE::~ZELM_SHAPE_PREVIEW_CONTAINER_RATE()
{
    rateLabel.removeListener (this);
}

juce::String ZELM_SHAPE_PREVIEW_CONTAINER_RATE::formatRate (float value)
{
    char buffer[32];
    // With %g, 2 gives "2", 2.5 gives "2.5" and 1.23456789 gives "1.23457".
    std::snprintf (buffer, sizeof (buffer), "%g", (double)value);
    return buffer;
}

void ZELM_SHAPE_PREVIEW_CONTAINER_RATE::setRate (float value, bool notify)
{
    // For example, 0 becomes 1 and 1500 becomes 1000.
    rate = std::isnan (value) ? 1.0f : juce::jlimit (1.0f, 1000.0f, value);
    repaint();
    // The rate is stored first, so the parent's `getRate()` sees the new value.
    if (notify)
        if (auto* parent = getParentComponent())
            parent->postCommandMessage (5199);
    // Without notification, so `labelTextChanged` is not re-entered.
    rateLabel.setText (formatRate (rate), juce::dontSendNotification);
    applyRateColours();
    rateLabel.setVisible (true);
}

void ZELM_SHAPE_PREVIEW_CONTAINER_RATE::applyRateColours()
{
    if (rate > 1.0f)
    {
        setLabelColours (rateLabel, yellow, black, black, black, black, blue);
    }
    else
    {
        const auto clear = juce::Colour (0x00000000);
        // At rate 1 everything is transparent, so the "RATE" drawn by `paint` shows through.
        setLabelColours (rateLabel, clear, clear, clear, clear, clear, clear);
    }
}

bool ZELM_SHAPE_PREVIEW_CONTAINER_RATE::isEditorOpen() const
{
    return rateLabel.getCurrentTextEditor() != nullptr;
}

void ZELM_SHAPE_PREVIEW_CONTAINER_RATE::handleCommandMessage (int code)
{
    // Stepping below 1 clamps back to 1 but still notifies.
    if (code == 5093)
        setRate (rate - 1.0f, true);
    else if (code == 5094)
        setRate (rate + 1.0f, true);
}

void ZELM_SHAPE_PREVIEW_CONTAINER_RATE::labelTextChanged (juce::Label* label)
{
    if (label == &rateLabel)
        setRate (rateLabel.getText().getFloatValue(), true);
}

void ZELM_SHAPE_PREVIEW_CONTAINER_RATE::resized()
{
    const float W = (float)getWidth(), H = (float)getHeight();
    if (W < 1.0f || H < 1.0f)
        return;
    const int h = getHeight();
    // The arrows take 18.67% of the width on each side, and the label takes the 59.67% between
    // them.
    decrementArrow.setBounds (0, 0, juce::roundToInt (0.1867f * W), h);
    rateLabel.setBounds (juce::roundToInt (0.1867f * W), 0, juce::roundToInt (0.5967f * W), h);
    incrementArrow.setBounds (juce::roundToInt (0.8133f * W), 0, juce::roundToInt (0.1867f * W), h);
    rateLabel.setFont (makeEditorFont ("Tahoma", (float)juce::roundToInt (0.93f * H)));
}

bool ZELM_SHAPE_PREVIEW_CONTAINER_RATE::showsRateWord() const
{
    return getWidth() >= 1 && getHeight() >= 1 && rate <= 1.0f && ! isEditorOpen();
}

void ZELM_SHAPE_PREVIEW_CONTAINER_RATE::paint (juce::Graphics& g)
{
    if (! showsRateWord())
        return;
    const int W = getWidth(), H = getHeight();
    g.setFont (makeEditorFont ("Tahoma", 0.9f * (float)H));
    const auto word = juce::translate ("RATE");
    const auto justification = juce::Justification::centredTop;
    g.setColour (juce::Colours::black);
    // Black copies at four diagonal offsets, with grey drawn on top, outline the word.
    for (const auto& offset : {juce::Point<int> (-1, -1), {1, -1}, {1, 1}, {-1, 1}})
        g.drawText (word, offset.x, offset.y, W, H, justification, false);
    g.setColour (juce::Colour (0xffd3d3d3));
    g.drawText (word, 0, 0, W, H, justification, false);
}

std::optional<juce::Rectangle<int>> ZELM_SHAPE_PREVIEW_CONTAINER_RATE::getMultiplierArea() const
{
    if (getWidth() < 1 || getHeight() < 1 || isEditorOpen())
        return std::nullopt;
    // Only whole multipliers from 2 to 99 get the "x".
    if (! (rate > 1.0f && rate < 100.0f && rate == std::floor (rate)))
        return std::nullopt;
    const auto bounds = rateLabel.getBounds();
    // Shifted right by 33% of the label height for one digit and 26% for two: a height of 30 and a
    // rate of 5 give 9 pixels.
    const int shift = (rate < 10.0f ? 33 : 26) * bounds.getHeight() / 100;
    return bounds.translated (shift, 0);
}

void ZELM_SHAPE_PREVIEW_CONTAINER_RATE::paintOverChildren (juce::Graphics& g)
{
    const auto area = getMultiplierArea();
    if (! area)
        return;
    g.setColour (juce::Colours::black);
    g.setFont (makeEditorFont ("Tahoma", 0.9f * (float)rateLabel.getHeight()));
    g.drawText (juce::translate ("x"), *area, juce::Justification::centredLeft, false);
}

void ZELM_SHAPE_PREVIEW_CONTAINER_RATE::tick()
{
    if (! isEnabled() || ! isVisible())
        return;
    // While the editor is open the label uses a black background with white text and highlight.
    if (isEditorOpen() && ! editingColours)
    {
        editingColours = true;
        setLabelColours (rateLabel, black, black, black, juce::Colours::white, black,
                         juce::Colours::white);
    }
    else if (! isEditorOpen() && editingColours)
    {
        // Closed without a change: no new rate comes, so the normal colours come back here.
        editingColours = false;
        applyRateColours();
    }
}
