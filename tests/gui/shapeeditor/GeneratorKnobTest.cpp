// The generator knobs: the drag arithmetic, the messages of an edit, the captioned knob's codes
// and captions, the mixer knob's reset and arc, and the pointer handling on a real display.

#include "../GuiTestSupport.h"
#include "gui/shapeeditor/ZELM_KNOB_SHOW.h"
#include "gui/shapeeditor/ZELM_SG_KNOB.h"
#include "processor/KnobModel.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace generator_knob_test
{
namespace
{
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position,
                          juce::Point<float> downPosition, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now,
                             downPosition, now, 1, false);
}

class Knobs : public testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    CommandRecorder parent;
    KnobModel model;
};

// Each step is one float product and one difference of values below 1: an error under 2e-7.
constexpr float tolerance = 1e-6f;

struct DragStep
{
    int dy;
    float expected;
};

TEST_F (Knobs, DraggingPastAnEndTurnsBackAtOnce)
{
    ZELM_SG_KNOB knob (&model);
    parent.addAndMakeVisible (knob);
    model.value = 0.5f;
    knob.beginEdit();
    for (const auto step :
         {DragStep{100, 0.1f}, DragStep{200, 0.0f}, DragStep{190, 0.04f},
          DragStep{-60, 0.04f + 1.0f}, DragStep{-400, 1.0f}, DragStep{-390, 0.96f}})
    {
        knob.dragBy (step.dy);
        EXPECT_NEAR (model.value, juce::jlimit (0.0f, 1.0f, step.expected), tolerance) << step.dy;
    }
    knob.endEdit();
    EXPECT_FALSE (knob.isPressed());
    EXPECT_EQ (parent.take(), std::vector<int> ({1, 0, 0, 0, 0, 0, 0, 2}));
}

TEST_F (Knobs, OnlyTheCentreTakesTheMouse)
{
    ZELM_SG_KNOB knob (&model);
    knob.setBounds (0, 0, 512, 512);
    // Radius 150 of 512, about 0.293 of the height.
    EXPECT_TRUE (knob.hitTest (256, 256));
    EXPECT_TRUE (knob.hitTest (256 + 149, 256));
    EXPECT_FALSE (knob.hitTest (256 + 151, 256));
    EXPECT_FALSE (knob.hitTest (256, 256 - 151));
    EXPECT_FALSE (knob.hitTest (5, 5));
    knob.hideCentre = true;
    EXPECT_FALSE (knob.hitTest (256, 256));
}

TEST_F (Knobs, MouseDragMeasuresFromThePressPoint)
{
    ZELM_SG_KNOB knob (&model);
    parent.addAndMakeVisible (knob);
    knob.setBounds (0, 0, 100, 100);
    model.value = 0.5f;
    knob.mouseDown (mouseAt (knob, {50, 50}, {50, 50}));
    EXPECT_TRUE (knob.isPressed());
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));
    knob.mouseDrag (mouseAt (knob, {50, 74.6f}, {50, 50})); // rounds to 25 pixels down
    EXPECT_NEAR (model.value, 0.4f, tolerance);
    knob.mouseUp (mouseAt (knob, {50, 74.6f}, {50, 50}));
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_EQ (parent.take(), std::vector<int> ({1, 0, 2}));
}

TEST_F (Knobs, MixerKnobDoubleClickRestoresTheCentreAndDrawsTheSmallGreyArc)
{
    ZELM_KNOB_SHOW mixer (5124 + 17, 5143 + 17, 5162 + 17);
    parent.addAndMakeVisible (mixer);
    auto& knob = mixer.getKnob();
    knob.glow = true;
    mixer.getModel().style = 1;
    mixer.getModel().defaultValue = 0.5f;
    mixer.getModel().value = 0.9f;
    mixer.setLiveValue (0.5f);

    knob.mouseDoubleClick (mouseAt (knob, {10, 10}, {10, 10}));
    EXPECT_EQ (mixer.getModel().value, 0.5f);
    EXPECT_EQ (parent.take(), std::vector<int> ({5124 + 17}));
    EXPECT_EQ (mixer.getValue(), 0.5f);

    // Ring radius R = (256 - 2) x 0.82 x 0.94; the arc band runs from 0.64 x 1.07 R to 1.07 R,
    // so a point 0.82 x 1.07 R straight above the centre lies in the middle of the band.
    knob.setBounds (0, 0, 512, 512);
    const auto image = knob.createComponentSnapshot (knob.getLocalBounds(), false);
    const int up = juce::roundToInt (0.82f * 1.07f * knob.getRingRadius());
    EXPECT_EQ (image.getPixelAt (256, 256 - up), juce::Colour (0xffcacaca));
    // Off the top the ring shows its own dark colour.
    const float a = 0.3f;
    const int x = 256 + juce::roundToInt (up * std::sin (a)),
              y = 256 - juce::roundToInt (up * std::cos (a));
    EXPECT_EQ (image.getPixelAt (x, y), juce::Colour (0xff212121));
}

TEST_F (Knobs, FullLiveValueDrawsTheWholeArc)
{
    ZELM_SG_KNOB knob (&model);
    knob.setBounds (0, 0, 512, 512);
    model.liveValue = 1.0f;
    const int r = juce::roundToInt (0.82f * 1.07f * knob.getRingRadius());
    // Points just inside both ends of the scale (1.3 pi and 2.7 pi) and just past the top; the
    // front glaze (alpha 8) lies over the arc, so the channels are compared loosely. Style 0
    // fills the whole scale; style 1 starts at the top and leaves the ring's own colour before.
    struct Probe
    {
        int style;
        float angle; // in units of pi
        bool blue;
    };
    for (const auto probe : {Probe{0, 1.32f, true}, Probe{0, 2.02f, true}, Probe{0, 2.68f, true},
                             Probe{1, 1.32f, false}, Probe{1, 1.98f, false}, Probe{1, 2.02f, true},
                             Probe{1, 2.68f, true}})
    {
        model.style = probe.style;
        const float t = probe.angle * juce::MathConstants<float>::pi;
        const auto image = knob.createComponentSnapshot (knob.getLocalBounds(), false);
        const auto pixel = image.getPixelAt (256 + juce::roundToInt (r * std::sin (t)),
                                             256 - juce::roundToInt (r * std::cos (t)));
        EXPECT_NEAR (pixel.getBlue(), probe.blue ? 0xf1 : 0x21, 2) << probe.style << probe.angle;
        EXPECT_NEAR (pixel.getRed(), probe.blue ? 0x52 : 0x21, 2) << probe.style << probe.angle;
    }
}

TEST_F (Knobs, OnlyTheArcStylesDrawTheRing)
{
    ZELM_SG_KNOB knob (&model);
    knob.setBounds (0, 0, 512, 512);
    model.liveValue = 1.0f;
    // The middle of the ring's band, a little off the top (see the mixer knob test).
    const int r = juce::roundToInt (0.82f * 1.07f * knob.getRingRadius());
    const int x = 256 + juce::roundToInt (r * std::sin (0.3f)),
              y = 256 - juce::roundToInt (r * std::cos (0.3f));
    for (int style : {0, 1, 2, -1})
    {
        model.style = style;
        const auto image = knob.createComponentSnapshot (knob.getLocalBounds(), false);
        EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), style == 0 || style == 1 ? 255 : 0) << style;
        // The centre disc and the needle are drawn whatever the style.
        EXPECT_EQ (image.getPixelAt (256, 150), juce::Colours::black) << style;
    }
}

TEST_F (Knobs, CaptionedKnobTranslatesMessagesAndCaptionClicks)
{
    const int k = 4;
    ZELM_KNOB_SHOW show (5124 + k, 5143 + k, 5162 + k);
    parent.addAndMakeVisible (show);
    show.setBounds (0, 0, 100, 100);
    auto& knob = show.getKnob();

    show.getModel().value = 0.5f;
    knob.beginEdit();
    knob.dragBy (50);
    knob.endEdit();
    // The begin message stays with the show; changes and the end reach the panel.
    EXPECT_EQ (parent.take(), std::vector<int> ({5128, 5166}));
    EXPECT_NEAR (show.getValue(), 0.3f, tolerance);

    EXPECT_FALSE (show.clickCaption (30)); // below the strip of round(0.3 x 100) pixels
    EXPECT_TRUE (show.clickCaption (0));
    EXPECT_TRUE (show.connected);
    EXPECT_TRUE (show.clickCaption (29));
    EXPECT_FALSE (show.connected);
    EXPECT_EQ (parent.take(), std::vector<int> ({5147, 5147}));

    show.mouseEnter (mouseAt (show, {1, 1}, {1, 1}));
    EXPECT_TRUE (show.isHovered());
    show.mouseExit (mouseAt (show, {1, 1}, {1, 1}));
    EXPECT_FALSE (show.isHovered());
    EXPECT_EQ (parent.take(), std::vector<int> ({5026}));
}

TEST_F (Knobs, SetValueWritesTheModelOnlyOnAChange)
{
    ZELM_KNOB_SHOW show (5124, 5143, 5162);
    show.setValue (0.25f);
    EXPECT_EQ (show.getModel().value, 0.25f);
    show.getModel().value = 0.7f; // a drag in progress
    show.setValue (0.25f);
    EXPECT_EQ (show.getModel().value, 0.7f);
    show.setLiveValue (0.6f);
    EXPECT_EQ (show.getModel().liveValue, 0.6f);
    EXPECT_EQ (show.getLiveValue(), 0.6f);
}

TEST_F (Knobs, CaptionsByIndex)
{
    const char* const expected[] = {"In",   "Up",  "Down",   "Inertia", "Morph", "Rate",
                                    "Sync", "REC", "Retrig", "Resync",  "A",     "D",
                                    "S",    "R",   "Trig",   "Other",   "Proc",  "Mixer"};
    for (int k = 0; k < 18; ++k)
    {
        ZELM_KNOB_SHOW show (5124 + k, 5143 + k, 5162 + k);
        EXPECT_EQ (show.getCaptionIndex(), k);
        EXPECT_EQ (ZELM_KNOB_SHOW::captionFor (show.getCaptionIndex()), expected[k]);
    }
    EXPECT_TRUE (ZELM_KNOB_SHOW::captionFor (18).isEmpty());
    EXPECT_TRUE (ZELM_KNOB_SHOW::captionFor (-1).isEmpty());
}

TEST_F (Knobs, RelayingOutLeavesTheKnobInPlace)
{
    ZELM_KNOB_SHOW show (5124, 5143, 5162);
    show.setBounds (0, 0, 120, 200);
    const auto first = show.getKnob().getBounds();
    EXPECT_EQ (first, juce::Rectangle<int> (0, 38, 164, 164)); // 0.19 and 0.82 of the height
    for (int i = 0; i < 3; ++i)
        show.resized();
    EXPECT_EQ (show.getKnob().getBounds(), first);
}

namespace
{
// Puts a 200 x 200 knob into a window on the desktop; false when there is no display to show it.
bool showOnScreen (CommandRecorder& window, ZELM_SG_KNOB& knob)
{
    if (std::getenv ("DISPLAY") == nullptr)
        return false;
    window.setBounds (100, 100, 300, 300);
    window.addToDesktop (0);
    if (! window.isOnDesktop() || window.getPeer() == nullptr)
        return false;
    window.setVisible (true);
    window.addAndMakeVisible (knob);
    knob.setBounds (0, 0, 200, 200);
    drainMessages();
    return true;
}
} // namespace

TEST_F (Knobs, PointerReturnsToThePressPointOnADisplay)
{
    CommandRecorder window;
    ZELM_SG_KNOB knob (&model);
    if (! showOnScreen (window, knob))
        GTEST_SKIP() << "needs an X display showing windows";

    // The window manager may place the window elsewhere than asked: the press point is where
    // the knob's centre is on the screen when pressed.
    const auto pressPoint = knob.localPointToGlobal (juce::Point<int> (100, 100));
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    source.setScreenPosition (pressPoint.toFloat());
    knob.mouseDown (mouseAt (knob, {100, 100}, {100, 100}));
    source.setScreenPosition ((pressPoint + juce::Point<int> (0, 60)).toFloat());
    knob.mouseUp (mouseAt (knob, {100, 160}, {100, 100}));
    drainMessages();
    const auto where = juce::Desktop::getInstance().getMousePosition();
    EXPECT_EQ (where, pressPoint);
    EXPECT_FALSE (source.isUnboundedMouseMovementEnabled());
    window.removeFromDesktop();
}

// The same edit through the window's own mouse dispatch, as a real button drives it: JUCE gives
// unbounded movement only while a button is held, and ending it moves the pointer by itself.
TEST_F (Knobs, HeldButtonDragsWithoutBoundsAndReturnsThePointer)
{
    CommandRecorder window;
    ZELM_SG_KNOB knob (&model);
    if (! showOnScreen (window, knob))
        GTEST_SKIP() << "needs an X display showing windows";

    auto* peer = window.getPeer();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    auto send = [peer] (juce::Point<float> where, bool held)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where,
                                held ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)
                                     : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };

    // A press on the ring, outside the central disc (radius 150 / 512 of 200 = 58.6), starts
    // nothing.
    const juce::Point<float> ring (100.0f, 100.0f + 62.0f);
    send (ring, false);
    send (ring, true);
    send (ring, false);
    EXPECT_FALSE (knob.isPressed());
    EXPECT_TRUE (window.take().empty());

    const auto pressPoint = knob.localPointToGlobal (juce::Point<int> (100, 100));
    source.setScreenPosition (pressPoint.toFloat());
    model.value = 0.5f;
    send ({100.0f, 100.0f}, false);
    send ({100.0f, 100.0f}, true);
    EXPECT_TRUE (knob.isPressed());
    EXPECT_TRUE (source.isUnboundedMouseMovementEnabled());
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));
    send ({100.0f, 160.0f}, true);
    EXPECT_NEAR (model.value, 0.5f - 0.004f * 60.0f, tolerance);
    send ({100.0f, 160.0f}, false);
    // Read at once: the pointer is shared with every other program on the display.
    EXPECT_EQ (juce::Desktop::getInstance().getMousePosition(), pressPoint);
    EXPECT_FALSE (knob.isPressed());
    EXPECT_FALSE (source.isUnboundedMouseMovementEnabled());
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_EQ (window.take(), std::vector<int> ({1, 0, 2}));
    window.removeFromDesktop();
}
} // namespace
} // namespace generator_knob_test
