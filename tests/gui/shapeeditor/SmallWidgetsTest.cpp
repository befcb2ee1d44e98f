// The rate caption of a shape preview, the close button and the properties panel's fading
// caption.

#include "../GuiTestSupport.h"
#include "gui/MillisecondClock.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_CLOSE.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_PROPS_LABEL.h"
#include "gui/shapeeditor/ZELM_SHAPE_PREVIEW_CONTAINER_RATE.h"

#include <gtest/gtest.h>

#include <limits>

namespace small_widgets_test
{
namespace
{
class SmallWidgets : public testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock{clock};
    CommandRecorder parent;

    /** Types a rate into the caption's label as its editor would hand it over. */
    static void type (ZELM_SHAPE_PREVIEW_CONTAINER_RATE& caption, const juce::String& text)
    {
        // A synchronous notification runs the caption's text handling before this returns, as a
        // finished edit would.
        caption.getRateLabel().setText (text, juce::sendNotificationSync);
    }

    // True on the first pixel that matches the colour exactly, alpha included.
    static bool anyPixel (const juce::Image& image, juce::Colour colour)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) == colour)
                    return true;
        return false;
    }
};

TEST_F (SmallWidgets, RateIsClampedAndWrittenShort)
{
    ZELM_SHAPE_PREVIEW_CONTAINER_RATE caption;
    struct Case
    {
        float in;
        float rate;
        const char* text;
    };
    // Zero, negatives and NaN fall back to 1, rates above 1000 clamp to 1000, and whole rates are
    // written without a decimal.
    for (const auto c : {Case{0.0f, 1.0f, "1"}, Case{-3.0f, 1.0f, "1"}, Case{2.5f, 2.5f, "2.5"},
                         Case{1000.0f, 1000.0f, "1000"}, Case{5000.0f, 1000.0f, "1000"},
                         Case{std::numeric_limits<float>::quiet_NaN(), 1.0f, "1"}})
    {
        caption.setRate (c.in, false);
        EXPECT_EQ (caption.getRate(), c.rate) << c.in;
        EXPECT_EQ (caption.getRateLabel().getText(), c.text) << c.in;
    }
    // Text that is no number gives 1, and typed values clamp the same way as set ones.
    type (caption, "fast");
    EXPECT_EQ (caption.getRate(), 1.0f);
    type (caption, "2000");
    EXPECT_EQ (caption.getRate(), 1000.0f);
}

TEST_F (SmallWidgets, ArrowsStepTheRateAndAlwaysNotify)
{
    ZELM_SHAPE_PREVIEW_CONTAINER_RATE caption;
    parent.addAndMakeVisible (caption);
    // Decrementing at rate 1 stays at 1 but still posts 5199, as every arrow press does.
    caption.getDecrementArrow().press();
    drainMessages();
    EXPECT_EQ (caption.getRate(), 1.0f);
    caption.getIncrementArrow().press();
    caption.getIncrementArrow().press();
    drainMessages();
    EXPECT_EQ (caption.getRate(), 3.0f);
    EXPECT_EQ (parent.take(), std::vector<int> ({5199, 5199, 5199}));

    // setRate with false posts nothing.
    caption.setRate (7.0f, false);
    EXPECT_TRUE (parent.take().empty());
}

TEST_F (SmallWidgets, MultiplierSignSitsInsideTheLabel)
{
    ZELM_SHAPE_PREVIEW_CONTAINER_RATE caption;
    parent.addAndMakeVisible (caption);
    caption.setBounds (0, 0, 200, 50);
    const auto label = caption.getRateLabel().getBounds();
    // In a 200 x 50 caption the label runs from x 37 to 156, full height.
    ASSERT_EQ (label, juce::Rectangle<int> (37, 0, 119, 50));

    type (caption, "12");
    EXPECT_EQ (caption.getRateLabel().getText(), "12");
    // Whole rates such as 12, 4 and 99 get a sign area inside the label, offset by a share of its
    // 50-pixel height. 2.5, 100, 1000 and 1 get none.
    ASSERT_TRUE (caption.getMultiplierArea().has_value());
    EXPECT_EQ (caption.getMultiplierArea()->getX(), 37 + 13); // 26 % of 50
    type (caption, "4");
    EXPECT_EQ (caption.getMultiplierArea()->getX(), 37 + 16); // 33 % of 50, truncated
    for (const char* noSign : {"2.5", "100", "1000", "1"})
    {
        type (caption, noSign);
        EXPECT_FALSE (caption.getMultiplierArea().has_value()) << noSign;
    }
    type (caption, "99");
    EXPECT_TRUE (caption.getMultiplierArea().has_value());
    // Each of the seven typed values posted one message.
    EXPECT_EQ (parent.take().size(), 7u);
}

TEST_F (SmallWidgets, RateOneShowsTheWordInsteadOfTheLabel)
{
    ZELM_SHAPE_PREVIEW_CONTAINER_RATE caption;
    parent.addAndMakeVisible (caption);
    caption.setBounds (0, 0, 200, 50);
    const auto& label = caption.getRateLabel();
    // At rate 1 the label background is transparent, and the drawn word leaves light grey
    // 0xffd3d3d3 pixels. At 2.5 the background turns translucent yellow and no such pixel remains.
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colour (0x00000000));
    EXPECT_TRUE (caption.showsRateWord());
    EXPECT_TRUE (anyPixel (caption.createComponentSnapshot (caption.getLocalBounds()),
                           juce::Colour (0xffd3d3d3)));

    caption.setRate (2.5f, false);
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colour (0xbfffff00));
    EXPECT_FALSE (caption.showsRateWord());
    EXPECT_FALSE (anyPixel (caption.createComponentSnapshot (caption.getLocalBounds()),
                            juce::Colour (0xffd3d3d3)));
}

TEST_F (SmallWidgets, LabelEditorColoursComeAndGo)
{
    ZELM_SHAPE_PREVIEW_CONTAINER_RATE caption;
    parent.addAndMakeVisible (caption);
    caption.setBounds (0, 0, 200, 50);
    caption.setRate (3.0f, false);
    auto& label = caption.getRateLabel();

    // Opening the editor hides the word and the sign at once, but the editing colours only arrive
    // on the next tick.
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    EXPECT_FALSE (caption.showsRateWord());
    EXPECT_FALSE (caption.getMultiplierArea().has_value());
    caption.tick();
    EXPECT_TRUE (caption.hasEditingColours());
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colours::black);
    EXPECT_EQ (label.findColour (juce::Label::textWhenEditingColourId), juce::Colours::white);

    // Closing reverses the colours on the following tick and keeps rate 3.
    label.hideEditor (true); // closed without a change
    caption.tick();
    EXPECT_FALSE (caption.hasEditingColours());
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colour (0xbfffff00));
    EXPECT_EQ (caption.getRate(), 3.0f);
}

TEST_F (SmallWidgets, CloseButtonIsGreyUntilHovered)
{
    ZELM_SG_EDITOR_CLOSE close;
    parent.addAndMakeVisible (close);
    // Takes a fresh snapshot on each call and returns its centre pixel.
    auto centre = [&close]
    { return close.createComponentSnapshot (close.getLocalBounds()).getPixelAt (50, 50); };
    EXPECT_EQ (centre(), juce::Colour (0xff808080));
    // press posts 5000. Hovering turns the centre white, and leaving brings back grey; the two
    // hover changes post a single 5029.
    close.press();
    EXPECT_EQ (parent.take(), std::vector<int> ({5000}));
    close.setHovered (true);
    EXPECT_EQ (centre(), juce::Colours::white);
    close.setHovered (false);
    EXPECT_EQ (centre(), juce::Colour (0xff808080));
    EXPECT_EQ (parent.take(), std::vector<int> ({5029}));
}

TEST_F (SmallWidgets, FadingCaptionHoldsThenFades)
{
    ZELM_SG_EDITOR_PROPS_LABEL label;
    parent.addAndMakeVisible (label);
    label.text = "Smooth";
    // Starting at 4 keeps the text fully opaque for about a second, because alpha stays 255 while
    // opacity is 1 or more.
    label.opacity = 4.0f;
    label.fadingIn = false;

    auto runFor = [&] (int ms)
    {
        for (int t = 0; t < ms; t += 10)
        {
            clock.advance (10);
            label.tick();
        }
    };
    // 3 per second from 4: 1.03 after 990 ms, 0.49 after 1170 ms, -0.02 after 1340 ms.
    runFor (990);
    EXPECT_EQ (label.getTextAlpha(), 255);
    runFor (180);
    EXPECT_GT (label.getTextAlpha(), 0);
    EXPECT_LT (label.getTextAlpha(), 255);
    runFor (170);
    EXPECT_EQ (label.getTextAlpha(), 0);

    // Fading in runs at 5 per second and stops at 1.
    label.fadingIn = true;
    // Fading in starts from the -0.02 left above, not from 0: ten ticks of 0.05 give 0.48.
    runFor (100);
    EXPECT_NEAR (label.opacity, 0.5f - 0.02f, 1e-4f);
    runFor (500);
    EXPECT_EQ (label.opacity, 1.0f);

    // Hidden, it stands still but keeps its clock, so it does not jump when shown again.
    label.fadingIn = false;
    label.setVisible (false);
    runFor (500);
    EXPECT_EQ (label.opacity, 1.0f);
    label.setVisible (true);
    runFor (100);
    // Shown again, 100 ms at 3 per second takes 1 to 0.7; the 500 ms spent hidden are not counted.
    EXPECT_NEAR (label.opacity, 0.7f, 1e-4f);
}
} // namespace
} // namespace small_widgets_test
