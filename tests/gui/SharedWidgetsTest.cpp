/*
 * Exercises the shared small widgets (selector arrows, the help and settings toggles, the
 * effect-loading plus button and the help text panel) against a manual clock and a recording
 * parent. Each test attaches a widget to the parent so the command codes it posts can be read back
 * with take(). It then drives the widget through press, click, hover or tick calls and compares
 * the posted codes and the widget's state. Time moves only when a test advances the clock and
 * passes its now() to tick, so fades follow exactly from the milliseconds advanced.
 */
#include "GuiTestSupport.h"
#include "gui/MillisecondClock.h"
#include "gui/ZELM_FX_LOAD.h"
#include "gui/ZELM_HELP.h"
#include "gui/ZELM_HELP_SHOW.h"
#include "gui/ZELM_SG_SELECTOR_ARROW.h"

#include <gtest/gtest.h>

namespace shared_widgets_test
{
namespace
{
// Fades are a few float additions of steps near 0.01 to values near 1; each rounds by under
// 6e-8, so 1e-5 covers them with a wide margin.
class Widgets : public testing::Test
{
protected:
    // Declared first, so JUCE is set up before the recorder component is built and is shut down
    // after it is destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    ManualClock clock;
    // Built after the clock it refers to, and destroyed before it.
    MillisecondClock::ScopedOverride useClock{clock};
    CommandRecorder parent;

    // The children are test locals, destroyed before the fixture's parent, so they leave it while
    // it is still alive.
    template <class Child> Child& adopt (Child& child)
    {
        parent.addAndMakeVisible (child);
        return child;
    }
};

TEST_F (Widgets, ArrowWithoutAudioPostsOnlyTheNotPlayingCode)
{
    // Both directions post the same code without audio but their own code with it.
    for (int direction : {0, 1})
    {
        ZELM_SG_SELECTOR_ARROW arrow (direction, 0);
        adopt (arrow);
        arrow.setAudioRunning (false);
        arrow.press();
        EXPECT_FALSE (arrow.isPressed());
        EXPECT_EQ (parent.take(), std::vector<int> ({5110})) << direction;

        arrow.setAudioRunning (true);
        arrow.press();
        EXPECT_TRUE (arrow.isPressed());
        EXPECT_EQ (parent.take(), std::vector<int> ({direction == 0 ? 5093 : 5094}));
    }
}

TEST_F (Widgets, ArrowKindsPostTheirCodes)
{
    ZELM_SG_SELECTOR_ARROW dice (0, 1);
    adopt (dice);
    dice.press();
    EXPECT_EQ (parent.take(), std::vector<int> ({5097}));

    ZELM_SG_SELECTOR_ARROW threeState (0, 2);
    adopt (threeState);
    // Each press moves the three-state arrow on: its three codes repeat with period three, so the
    // fourth press posts the first code again.
    for (int i = 0; i < 4; ++i)
    {
        threeState.press();
        threeState.release();
    }
    EXPECT_EQ (parent.take(), std::vector<int> ({5099, 5100, 5098, 5099}));
    EXPECT_EQ (threeState.getState(), 1);
}

TEST_F (Widgets, HoveredPressedArrowShowsTheHoverColour)
{
    ZELM_SG_SELECTOR_ARROW arrow (1, 0);
    adopt (arrow);
    EXPECT_EQ (arrow.getArrowFill(), juce::Colour (0xff555555));
    arrow.press();
    EXPECT_EQ (arrow.getArrowFill(), juce::Colours::white);
    // Pressed alone gives white; hovering while pressed switches to the hover colour.
    arrow.setHovered (true);
    EXPECT_EQ (arrow.getArrowFill(), juce::Colour (0xffd3d3d3));
}

TEST_F (Widgets, TogglesPostOnThenOff)
{
    ZELM_HELP_SHOW help;
    ZELM_PREFERENCE_SHOW settings;
    adopt (help);
    adopt (settings);
    help.setHovered (true);
    // A click clears the hover.
    help.click();
    EXPECT_FALSE (help.isHovered());
    help.click();
    settings.click();
    settings.click();
    EXPECT_EQ (parent.take(), std::vector<int> ({5079, 5078, 5081, 5080}));
    EXPECT_FALSE (help.isOn());
    EXPECT_FALSE (settings.isOn());
}

TEST_F (Widgets, CogTurnsWhileHovered)
{
    ZELM_PREFERENCE_SHOW settings;
    settings.setHovered (true);
    clock.advance (1000);
    // One second of hover gives 2.5.
    settings.tick (clock.now());
    // 2.5 units per second; a unit is pi/10 of a turn when drawn.
    EXPECT_NEAR (settings.getCogAngle(), 2.5f, 1e-5f);
}

TEST_F (Widgets, PlusButtonAnswersOnlyInsideItsCircle)
{
    ZELM_FX_LOAD plus;
    adopt (plus);
    plus.setBounds (0, 0, 100, 40);
    // The circle: radius 0.375 x 40 = 15 around (73, 20).
    EXPECT_TRUE (plus.hitTest (73, 20));
    // 14 pixels from the centre is inside the radius of 15; 16 pixels (left or down) is outside.
    EXPECT_TRUE (plus.hitTest (73 + 14, 20));
    EXPECT_FALSE (plus.hitTest (73 - 16, 20));
    EXPECT_FALSE (plus.hitTest (10, 20));
    EXPECT_FALSE (plus.hitTest (73, 20 + 16));

    // Clicks post nothing until setClickPosts(true); hovering posts its own code after the
    // click's.
    plus.click();
    EXPECT_TRUE (parent.take().empty()); // its owner has not asked for clicks yet
    plus.setClickPosts (true);
    plus.click();
    plus.setHovered (true);
    EXPECT_EQ (parent.take(), std::vector<int> ({5181, 5027}));
}

TEST_F (Widgets, PlusButtonAppearsAfterAFifthOfASecond)
{
    CommandRecorder window;
    window.setBounds (0, 0, 200, 100);
    window.addToDesktop (0);
    // A window that cannot reach the desktop has no display to tick against.
    if (! window.isOnDesktop())
        GTEST_SKIP() << "needs a display to be showing";
    window.setVisible (true);
    ZELM_FX_LOAD plus;
    window.addAndMakeVisible (plus);
    plus.setBounds (0, 0, 100, 40);
    clock.advance (170);
    plus.tick (clock.now());
    // -0.2 + 1.15 x 0.17 = -0.0045: still invisible.
    EXPECT_LT (plus.getAppearAmount(), 0.0f);
    // At 180 ms: -0.2 + 1.15 x 0.18 = 0.007, now visible.
    clock.advance (10);
    plus.tick (clock.now());
    EXPECT_GT (plus.getAppearAmount(), 0.0f);
}

TEST_F (Widgets, HelpTextCrossFadesOnlyOnANewId)
{
    ZELM_HELP help;
    help.showHelpText ("first", 3);
    EXPECT_EQ (help.getCurrentText(), "first");
    EXPECT_FLOAT_EQ (help.getCrossFade(), 1.0f);

    clock.advance (500);
    help.tick (clock.now());
    EXPECT_FLOAT_EQ (help.getCrossFade(), 0.0f);
    // The same id keeps the current text and does not restart the fade.
    help.showHelpText ("second", 3);
    EXPECT_EQ (help.getCurrentText(), "first");
    EXPECT_FLOAT_EQ (help.getCrossFade(), 0.0f);

    // Hiding with id -1 lets id 3 count as new again, so "again" fades in over the last text
    // shown.
    help.showHelpText ({}, -1);
    EXPECT_FALSE (help.isTextShown());
    help.showHelpText ("again", 3);
    EXPECT_EQ (help.getCurrentText(), "again");
    EXPECT_EQ (help.getPreviousText(), "first");
    EXPECT_FLOAT_EQ (help.getCrossFade(), 1.0f);
}

TEST_F (Widgets, PanelVariantClickHidesAndBringsBackTheText)
{
    ZELM_HELP help;
    help.setPanelVariant (true);
    help.showHelpText ("text", 1);
    clock.advance (600);
    help.tick (clock.now());
    EXPECT_FLOAT_EQ (help.getTextAlpha(), 1.0f);

    help.click();
    EXPECT_FALSE (help.isTextEnabled());
    clock.advance (250);
    help.tick (clock.now());
    EXPECT_NEAR (help.getTextAlpha(), 0.5f, 1e-5f); // falls at 2 per second
    // The second click turns the text back on; after another 250 ms the alpha is back at 1 from
    // 0.5, so it rises at least as fast as it fell.
    help.click();
    clock.advance (250);
    help.tick (clock.now());
    EXPECT_NEAR (help.getTextAlpha(), 1.0f, 1e-5f);
}
} // namespace
} // namespace shared_widgets_test
