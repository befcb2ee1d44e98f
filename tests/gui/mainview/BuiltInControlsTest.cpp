// The controls of the built-in structure as a user meets them on the main view: what the mouse
// finds under it, which switches latch, and whether the lock views leave the captions readable.

#include "MainViewFixture.h"

#include <map>

namespace built_in_controls_test
{
namespace
{
juce::String labelOf (const GuiFeedSnapshot& b)
{
    return juce::String::fromUTF8 (b.label, (int)strnlen (b.label, GuiFeedSnapshot::textSize));
}

/** The caption a box shows: its label without markers, up to the first ':'. */
juce::String captionOf (const GuiFeedSnapshot& b)
{
    return labelOf (b).trimCharactersAtStart ("*+").upToFirstOccurrenceOf (":", false, false);
}

class BuiltInControls : public MainViewFixture
{
protected:
    void SetUp() override
    {
        MainViewFixture::SetUp();
        if (IsSkipped())
            return;
        loadBoxes();
    }

    /** The boxes that take the pointer: curve boxes, knobs and buttons. */
    std::vector<int> pointerBoxes()
    {
        std::vector<int> found;
        for (int i = 0; i < (int)view->boxes->size(); ++i)
            if (const int kind = box (i).kind; kind == 7 || kind == 15 || kind == 21)
                found.push_back (i);
        return found;
    }
};

TEST_F (BuiltInControls, EveryControlShowsItsOwnHelpWhenHovered)
{
    // The editor's own view size, and the fixture's less wide one.
    for (const auto size : {juce::Point<int> (1514, 339), juce::Point<int> (W, H)})
    {
        view->setSize (size.x, size.y);
        const auto boxes = pointerBoxes();
        ASSERT_EQ (boxes.size(), 29u); // eight band displays, eight knobs, thirteen switches
        for (const int i : boxes)
        {
            const auto& b = box (i);
            const juce::Point<float> centre{(b.bounds[0] + b.bounds[2] * 0.5f) * (float)size.x,
                                            (b.bounds[1] + b.bounds[3] * 0.5f) * (float)size.y};
            view->mouseMove (mouse (centre));
            EXPECT_EQ (view->hoverIndex, i) << labelOf (b) << " at " << size.x;
            EXPECT_EQ (view->hoverHelpText, labelOf (b).fromLastOccurrenceOf ("::", false, false))
                << labelOf (b) << " at " << size.x;
        }
    }
}

TEST_F (BuiltInControls, SoloInvertAndBypassLatchWhileTheLearnSwitchesActOnlyWhileHeld)
{
    const std::map<juce::String, bool> latches = {
        {"SOLO", true},        {"GATE INVERT", true},    {"BYPASS", true},
        {"NOISE GATE", false}, {"CLEANING GATE", false}, {"TRANSIENT GATE", false}};

    int switches = 0;
    for (int i = 0; i < (int)view->boxes->size(); ++i)
    {
        if (box (i).kind != 21)
            continue;
        const auto caption = captionOf (box (i));
        ASSERT_EQ (latches.count (caption), 1u) << caption;
        ++switches;

        ParameterRecorder recorder;
        auto* parameter = entryOf (i)->parameter();
        parameter->addListener (&recorder);
        view->mouseDown (mouse (centreOf (i)));
        view->mouseUp (mouse (centreOf (i)));
        parameter->removeListener (&recorder);

        // A latching switch is switched on by the click and stays on; the others go back to 0
        // at the release, so that every press of a learn switch is a new rising edge.
        const auto expected =
            latches.at (caption) ? std::vector<float>{1.0f} : std::vector<float>{1.0f, 0.0f};
        EXPECT_EQ (recorder.values(), expected) << caption;
        EXPECT_EQ (recorder.gestures(), "be") << caption;
    }
    EXPECT_EQ (switches, 13);
}

/** The view's overlay painted over a grey ground at the editor's own view size. */
class BuiltInOverlay : public BuiltInControls
{
protected:
    static constexpr int viewW = 1514;
    static constexpr int viewH = 339;
    static constexpr int ground = 128;

    void SetUp() override
    {
        BuiltInControls::SetUp();
        if (IsSkipped())
            return;
        view->setSize (viewW, viewH);
        view->panelFade = 0.0f;
        view->hostMessageGlow = 0.0f;
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, viewW, viewH, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour::greyLevel ((float)ground / 255.0f));
        view->paint (g);
        return image;
    }
};

TEST_F (BuiltInOverlay, LockMarksAndCaptionsStayClearOfEachOther)
{
    // Text: whatever differs clearly from the grey ground (below the top line).
    const auto captions = paint();
    const auto isText = [] (juce::Colour c)
    {
        return std::abs (c.getRed() - ground) > 40 || std::abs (c.getGreen() - ground) > 40 ||
               std::abs (c.getBlue() - ground) > 40;
    };
    int textPixels = 0;
    for (int y = 1; y < viewH; ++y)
        for (int x = 0; x < viewW; ++x)
            textPixels += isText (captions.getPixelAt (x, y)) ? 1 : 0;
    ASSERT_GT (textPixels, 1000);

    // The padlocks alone: captions hidden, each lock view in turn. A padlock is white at 0.65
    // over the lock cover (red at 0.25 over the ground): green about 204, where the cover alone
    // gives about 110 and the ground 128.
    for (int i = 0; i < (int)view->boxes->size(); ++i)
    {
        auto& b = box (i);
        setLabel (b, ("-" + labelOf (b)).toRawUTF8());
    }
    for (int choice = 0; choice < 2; ++choice)
    {
        view->viewChoiceFade = {choice == 0 ? 1.0f : 0.0f, choice == 1 ? 1.0f : 0.0f};
        const auto locks = paint();
        int padlockPixels = 0, covered = 0;
        for (int y = 1; y < viewH - 1; ++y)
            for (int x = 1; x < viewW - 1; ++x)
            {
                if (locks.getPixelAt (x, y).getGreen() <= 180)
                    continue;
                ++padlockPixels;
                // A pixel of space around every padlock.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        covered += isText (captions.getPixelAt (x + dx, y + dy)) ? 1 : 0;
            }
        EXPECT_GT (padlockPixels, 200) << "view choice " << choice;
        EXPECT_EQ (covered, 0) << "view choice " << choice;
    }
}
} // namespace
} // namespace built_in_controls_test
