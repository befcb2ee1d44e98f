/*
 * Tests a level meter and a settings page by driving them with a hand-stepped clock, which
 * `MillisecondClock` is pointed at for each test. Animations move only when a test advances that
 * clock and calls `tick` with its time. Command codes a control sends upward are gathered by the
 * recorder parent and read back with `take`. Records that the settings page posts for the
 * processor are read from `getCommands` instead.
 */
#include "GuiTestSupport.h"
#include "gui/MillisecondClock.h"
#include "gui/editor/ZELM_SETTINGS.h"
#include "gui/editor/ZELM_VUMETER.h"

#include <gtest/gtest.h>

#include <limits>

namespace meter_and_settings_test
{
namespace
{
// Members are built in declaration order, so the clock exists before the override points at it,
// and the override ends before the clock is destroyed.
class Meter : public testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock{clock};
    CommandRecorder parent;

    // Steps in whole 30 ms ticks, so `ms` rounds up to a multiple of 30: 1530 gives 51 ticks, and
    // 20 would still give one.
    void run (ZELM_VUMETER& meter, int ms)
    {
        for (int t = 0; t < ms; t += 30)
        {
            clock.advance (30);
            meter.tick (clock.now());
        }
    }
};

// At a height of 100 the threshold lies between widths 290 and 300, where three times the height
// puts it.
TEST_F (Meter, ScaleNeedsThreeTimesTheHeight)
{
    ZELM_VUMETER meter (0);
    meter.setSize (300, 100);
    EXPECT_TRUE (meter.drawsScale());
    meter.setSize (290, 100);
    EXPECT_FALSE (meter.drawsScale());
}

TEST_F (Meter, ShowsMinusInfinityBeforeAudio)
{
    ZELM_VUMETER meter (0);
    EXPECT_EQ (meter.peakText (0), "-inf.");
    EXPECT_EQ (meter.peakText (1), "-inf.");
    run (meter, 300);
    EXPECT_EQ (meter.peakText (0), "-inf.");
}

TEST_F (Meter, ClipLampIsDarkTwoSecondsAfterTheLevelFalls)
{
    ZELM_VUMETER meter (1);
    meter.setLevels (1.0f, 0.0f);
    run (meter, 30);
    EXPECT_EQ (meter.getClipLamp (0), 1.0f);
    EXPECT_EQ (meter.getClipLamp (1), 0.0f);
    EXPECT_EQ (meter.peakText (0), "0.0 dB");

    meter.setLevels (0.0f, 0.0f);
    // With the lamp at 1 - 0.5 × 1.53 = 0.235 after this run, the lamp is still above 0.2; another
    // 480 ms takes it past zero.
    run (meter, 1530);
    // The level falls 0.66 per second (gone within 1.52 s), the lamp 0.5 per second.
    EXPECT_EQ (meter.getLevelShown (0), 0.0f);
    EXPECT_GT (meter.getClipLamp (0), 0.2f);
    run (meter, 480);
    EXPECT_EQ (meter.getClipLamp (0), 0.0f);
    EXPECT_EQ (meter.peakText (1), "-inf.");
}

TEST_F (Meter, HeldPeakFollowsTheLevelOnceTheHoldRunsOut)
{
    ZELM_VUMETER meter (0);
    meter.setLevels (1.0f, 0.0f);
    run (meter, 30);
    meter.setLevels (0.0f, 0.0f);
    run (meter, 570); // the shared hold falls 1.6 per second: still held
    EXPECT_EQ (meter.peakText (0), "0.0 dB");
    run (meter, 120);
    EXPECT_NE (meter.peakText (0), "0.0 dB");
}

TEST_F (Meter, LevelsAreLimited)
{
    ZELM_VUMETER meter (0);
    // A value above 1 is held at 1, and NaN or a negative value reads as 0.
    meter.setLevels (3.0f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (meter.getLevelIn (0), 1.0f);
    EXPECT_EQ (meter.getLevelIn (1), 0.0f);
    meter.setLevels (-1.0f, 0.5f);
    EXPECT_EQ (meter.getLevelIn (0), 0.0f);
    EXPECT_EQ (meter.getLevelIn (1), 0.5f);
}

TEST_F (Meter, ClicksPostTheMetersCodes)
{
    ZELM_VUMETER input (0), output (1);
    parent.addAndMakeVisible (input);
    parent.addAndMakeVisible (output);
    input.click();
    output.click();
    // The input meter (0) posts 5188 and the output meter (1) posts 5189; a click alone does not
    // select a meter.
    EXPECT_EQ (parent.take(), std::vector<int> ({5188, 5189}));
    EXPECT_FALSE (input.isSelected());
}

class Settings : public testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock{clock};
    CommandRecorder parent;
    ZELM_SETTINGS page;

    // The 600 by 100 layout is what gives option 8 its bounds of (420, 1, 162, 40).
    Settings()
    {
        parent.addAndMakeVisible (page);
        page.setBounds (0, 0, 600, 100);
    }
};

TEST_F (Settings, OnlySixOptionsAreOffered)
{
    for (int i = 0; i < ZELM_SETTINGS::optionCount; ++i)
    {
        // Every option exists, but only these indices are shown and enabled; each option's
        // highlight index equals its position.
        const bool offered = i == 1 || i == 5 || i == 7 || i == 8 || i == 9 || i == 10;
        EXPECT_EQ (page.getOption (i)->isVisible(), offered) << i;
        EXPECT_EQ (page.getOption (i)->isEnabled(), offered) << i;
        EXPECT_EQ (page.getOption (i)->getHighlightIndex(), i);
    }
    EXPECT_EQ (page.getOption (8)->getBounds(), juce::Rectangle<int> (420, 1, 162, 40));
    EXPECT_EQ (page.getOption (8)->getItems()[0], "Latency Compensate");
}

TEST_F (Settings, LatencyClickedTwicePostsOnThenOff)
{
    auto* latency = page.getOption (8);
    latency->handleMouseDown();
    drainMessages();
    latency->handleMouseDown();
    drainMessages();
    const auto& posted = page.getCommands();
    ASSERT_EQ (posted.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (posted[i]->code, CommandCode::setPreference);
        EXPECT_EQ (posted[i]->sender, 1);
        EXPECT_TRUE (posted[i]->hasIds (0, 0, 0, 0));
        EXPECT_EQ (posted[i]->intValue, 8);
        // The same option clicked twice toggles: the first record carries flag 1, the second flag
        // 0.
        EXPECT_EQ (posted[i]->flagInt, i == 0 ? 1 : 0);
    }
}

TEST_F (Settings, HoverAnnouncementsGoUp)
{
    page.getOption (10)->setHovered (true);
    page.getOption (10)->setHovered (false);
    // Hover codes go to the parent (5122 on entering, 5111 on leaving), never into the page's
    // command list.
    EXPECT_EQ (parent.take(), std::vector<int> ({5122, 5111}));
    EXPECT_TRUE (page.getCommands().empty());
}

TEST_F (Settings, RevealRunsToOneAndRestarts)
{
    page.restartReveal();
    // Capped at 400 ticks of 30 ms, so a reveal that never reaches 1 fails instead of looping
    // forever.
    for (int i = 0; i < 400 && page.getRevealAmount() < 1.0f; ++i)
    {
        clock.advance (30);
        page.tick (clock.now());
    }
    EXPECT_EQ (page.getRevealAmount(), 1.0f);
    page.restartReveal();
    EXPECT_EQ (page.getRevealAmount(), 0.0f);
}
} // namespace
} // namespace meter_and_settings_test
