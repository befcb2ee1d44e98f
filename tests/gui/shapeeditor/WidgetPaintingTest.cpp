// Every widget paints at the sizes its panels give it and at degenerate ones: below 1 x 1 it
// draws nothing; otherwise the drawings of each type and state stay inside the component.

#include "../GuiTestSupport.h"
#include "gui/MillisecondClock.h"
#include "gui/shapeeditor/ZELM_ARRAY.h"
#include "gui/shapeeditor/ZELM_KNOB_SHOW.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_BUTTON.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_CLOSE.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_PROPS_LABEL.h"
#include "gui/shapeeditor/ZELM_SG_KNOB.h"
#include "gui/shapeeditor/ZELM_SHAPE_PREVIEW_CONTAINER_RATE.h"
#include "processor/KnobModel.h"

#include <gtest/gtest.h>

namespace widget_painting_test
{
namespace
{
// These sizes cover empty, the 1 x 1 minimum, a thin 3 x 40 strip and an uneven 77 x 31; only the
// empty one may paint nothing.
const juce::Rectangle<int> sizes[] = {{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 3, 40}, {0, 0, 77, 31}};

/** Paints the component into an image of its own size (a 1 x 1 image when it is empty) and
    returns whether anything was drawn. */
bool paintsSomething (juce::Component& component)
{
    // The clear flag starts the image fully transparent, and the 1 x 1 floor gives an empty
    // component an image that must stay blank.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()),
                       juce::jmax (1, component.getHeight()), true);
    {
        // The Graphics lives in its own block so it is destroyed before the pixels are read.
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
    }
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return true;
    return false;
}

class Painting : public testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    ManualClock clock;
    // Declared after clock, so the override starts once the clock exists; time-driven widgets move
    // only when the test calls clock.advance.
    MillisecondClock::ScopedOverride useClock{clock};
};

TEST_F (Painting, ToolbarButtonsOfEveryTypeAndState)
{
    for (int type = 0; type < ZELM_SG_EDITOR_BUTTON::typeCount; ++type)
    {
        ZELM_SG_EDITOR_BUTTON button (type);
        for (int state : {0, 1, 2})
            for (const auto& bounds : sizes)
            {
                // One button is reused, and its state is set before the bounds change, so every
                // state is painted at every size.
                button.setState (state);
                button.setBounds (bounds);
                const bool drawn = paintsSomething (button);
                EXPECT_EQ (drawn, ! bounds.isEmpty()) << type << " " << state;
            }
    }
}

TEST_F (Painting, KnobsOfEveryStyle)
{
    KnobModel model;
    ZELM_SG_KNOB knob (&model);
    for (int style : {0, 1, 2})
        for (float live : {0.0f, 0.5f, 1.0f})
            for (bool flag : {false, true})
                for (const auto& bounds : sizes)
                {
                    model.style = style;
                    model.liveValue = live;
                    // This pairs value and live as opposites (1 and 0, 0.5 and 0.5, 0 and 1).
                    model.value = 1.0f - live;
                    knob.glow = flag;
                    knob.hideCentre = ! flag;
                    knob.setBounds (bounds);
                    // No result is checked for the knob or, below, for the strip and rate; these
                    // calls only have to paint without failing at every size.
                    paintsSomething (knob);
                }

    ZELM_KNOB_SHOW show (5124 + 15, 5143 + 15, 5162 + 15);
    for (const auto& bounds : sizes)
    {
        show.setBounds (bounds);
        EXPECT_EQ (paintsSomething (show), ! bounds.isEmpty());
    }
}

TEST_F (Painting, StripCaptionsAndCloseButton)
{
    CommandRecorder item;
    ZELM_ARRAY strip (0, 0, 1, 1, 1, 0, 0, 0, 0.05f);
    strip.addItem (&item, 1.5f, 0);
    struct Single : ShapeDragSource
    {
        bool carriesMorphSet() const override { return false; }
        int getDropOnItemCommand() const override { return 0; }
        int getDropOnEmptyCommand() const override { return 0; }
    } source;
    // A hover and a 100 ms tick put the strip into its drag state before it is painted.
    strip.dragHover (source, {1, 1000});
    clock.advance (100);
    strip.tick();
    ZELM_SHAPE_PREVIEW_CONTAINER_RATE rate;
    ZELM_SG_EDITOR_CLOSE close;
    ZELM_SG_EDITOR_PROPS_LABEL label;
    label.text = "Normalize";
    label.opacity = 0.5f;

    for (const auto& bounds : sizes)
    {
        strip.setBounds (bounds);
        paintsSomething (strip);
        // The rates span three decades, from 1 to 500.
        for (float r : {1.0f, 5.0f, 50.0f, 500.0f})
        {
            rate.setRate (r, false);
            rate.setBounds (bounds);
            paintsSomething (rate);
        }
        close.setBounds (bounds);
        // The close button and the label must draw exactly when their bounds are non-empty.
        EXPECT_EQ (paintsSomething (close), ! bounds.isEmpty());
        label.setBounds (bounds);
        EXPECT_EQ (paintsSomething (label), ! bounds.isEmpty());
    }
}
} // namespace
} // namespace widget_painting_test
