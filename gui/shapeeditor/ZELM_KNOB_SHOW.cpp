/*
 * A knob with a caption strip across its top 30 %. The constructor creates the model first and
 * then a knob that holds the model's pointer. Knob messages arrive through handleCommandMessage
 * and go on to the parent as this show's own codes. Values travel the other way through setValue
 * and setLiveValue, which write into the shared model and repaint both components. Which caption
 * is shown follows from the change code, so the shows created from code 5124 upward name their
 * inputs in table order.
 */
#include "gui/shapeeditor/ZELM_KNOB_SHOW.h"

#include "gui/FontFallback.h"
#include "gui/shapeeditor/ZELM_SG_KNOB.h"
#include "processor/KnobModel.h"

ZELM_KNOB_SHOW::ZELM_KNOB_SHOW (int changeCodeToUse, int captionCodeToUse, int endCodeToUse)
    : model (std::make_unique<KnobModel>()), changeCode (changeCodeToUse),
      captionCode (captionCodeToUse), endCode (endCodeToUse),
      captionIndex (changeCodeToUse - firstChangeCode)
{
    // This is built in the body because the knob needs the pointer of the model, which the
    // initializer list has already created.
    knob = std::make_unique<ZELM_SG_KNOB> (model.get());
    addAndMakeVisible (*knob);
    setSize (200, 200);
}

ZELM_KNOB_SHOW::~ZELM_KNOB_SHOW()
{
    // The model goes first; the knob only keeps a pointer to it.
    model.reset();
    knob.reset();
}

juce::String ZELM_KNOB_SHOW::captionFor (int index)
{
    static const char* const captions[] = {"In",   "Up",  "Down",   "Inertia", "Morph", "Rate",
                                           "Sync", "REC", "Retrig", "Resync",  "A",     "D",
                                           "S",    "R",   "Trig",   "Other",   "Proc",  "Mixer"};
    // An index outside the table gives an empty string, so paint draws nothing in the strip.
    if (index < 0 || index >= (int)std::size (captions))
        return {};
    return juce::translate (captions[index]);
}

juce::Rectangle<int> ZELM_KNOB_SHOW::getCaptionStrip() const noexcept
{
    // At a height of 200 the strip is 60 pixels high.
    return {0, 0, getWidth(), juce::roundToInt (0.3f * (float)getHeight())};
}

void ZELM_KNOB_SHOW::resized()
{
    const int w = getWidth(), h = getHeight();
    if (w < 1 || h < 1)
        return;
    // The knob is a left-aligned square sized by the height. At h = 200 it is 164 pixels starting
    // at y = 38, so it overlaps the lower part of the caption strip.
    const int side = juce::roundToInt (0.82f * (float)h);
    knob->setBounds (0, juce::roundToInt (0.19f * (float)h), side, side);
    knob->setAlpha (1.0f);
}

void ZELM_KNOB_SHOW::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w < 1 || h < 1)
        return;
    const auto strip = getCaptionStrip();
    g.setColour (juce::Colour (0x26808080));
    g.drawRect (strip, 1);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x66));
    // The caption font scales with the width, not the height: 0.3 × 200 = 60.
    g.setFont (makeEditorFont ("Tahoma", (float)juce::roundToInt (0.3f * (float)w)));
    g.drawText (captionFor (captionIndex), strip, juce::Justification::centred, true);
}

void ZELM_KNOB_SHOW::post (int code)
{
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (code);
}

void ZELM_KNOB_SHOW::handleCommandMessage (int message)
{
    if (message == ZELM_SG_KNOB::changeMessage)
    {
        // The value is copied before posting, so a parent that calls getValue on the change code
        // already reads the new value.
        value = model->value;
        post (changeCode);
    }
    else if (message == ZELM_SG_KNOB::endMessage)
    {
        // An end message carries no value, so it only forwards the end code.
        post (endCode);
    }
}

bool ZELM_KNOB_SHOW::clickCaption (int y)
{
    // y is in the show's coordinates, and the strip's own height is already outside it.
    if (y < 0 || y >= getCaptionStrip().getHeight())
        return false;
    connected = ! connected;
    post (captionCode);
    return true;
}

void ZELM_KNOB_SHOW::mouseDown (const juce::MouseEvent& e)
{
    // Only clicks on the show itself count. A press whose event component is another one, such as
    // the knob, does not toggle the caption.
    if (e.eventComponent == this)
        clickCaption (e.y);
}

void ZELM_KNOB_SHOW::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    post (hoverCode);
}

void ZELM_KNOB_SHOW::mouseExit (const juce::MouseEvent&)
{
    // Leaving posts nothing; only entering posts the hover code.
    hovered = false;
}

void ZELM_KNOB_SHOW::setValue (float newValue)
{
    // An exact comparison. An unchanged value neither touches the model nor repaints. setValue
    // never posts the change code, so values pushed in by the panel do not echo back.
    if (newValue == value)
        return;
    value = newValue;
    model->value = newValue;
    knob->repaint();
    repaint();
}

void ZELM_KNOB_SHOW::setLiveValue (float newLiveValue)
{
    // Unlike setValue, this always stores and repaints, even when the value is the same.
    liveValue = newLiveValue;
    model->liveValue = newLiveValue;
    knob->repaint();
    repaint();
}
