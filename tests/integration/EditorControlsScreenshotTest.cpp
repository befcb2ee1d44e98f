#include "EditorScreens.h"
#include "EffectUpdateDocument.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace editor_controls_screenshot_test
{
// The built-in structure's controls as a musician meets them: the VST2 editor opened by the
// harness on a screen of the reference size, driven with real X input and read back from
// screenshots and from the parameter values the harness sees. The editor is 1510 to 1514 x 390
// at the screen's corner (the window manager's frame decides), the main view the 339 pixels
// below the 51-pixel preset bar. Every step waits for what it needs to see (a colour on the
// screen, a parameter value), never for a fixed time.

namespace
{
constexpr int viewTop = 51;
constexpr float viewWidth = 1514.0f, viewHeight = 339.0f;

int viewX (float fraction)
{
    return (int)std::lround (fraction * viewWidth);
}

int viewY (float fraction)
{
    return viewTop + (int)std::lround (fraction * viewHeight);
}

/** Where the built-in structure puts band b's column (fractions of the view). */
float bandLeft (int band)
{
    return 0.13f + 0.09f * (float)band;
}

/** The face of a solo switch below its caption: (x0 + 0.025 .. x0 + 0.065, 0.86 .. 0.93). */
juce::Rectangle<int> soloFace (int band)
{
    const float x0 = bandLeft (band);
    return juce::Rectangle<int>::leftTopRightBottom (viewX (x0 + 0.025f), viewY (0.86f),
                                                     viewX (x0 + 0.065f), viewY (0.93f));
}

/** The editor is up, drawn and its opening veil gone: the band caption "SUB" shows its light
    grey (232) at full strength. */
juce::String waitForTheEditor()
{
    return waitForColour (juce::Rectangle<int>::leftTopRightBottom (viewX (0.155f), viewY (0.05f),
                                                                    viewX (0.195f), viewY (0.11f)),
                          "E8E8E8", 4, 20);
}

juce::String click (juce::Point<int> at)
{
    return "move " + juce::String (at.x) + " " + juce::String (at.y) + "\npress\nrelease\n";
}

struct ParameterState
{
    float value = 0.0f;
    int reports = 0; ///< values the plug-in reported since the session began
};

/** The harness's parameter file: index, value, reports, name. */
std::vector<ParameterState> readParameters (const juce::File& file)
{
    std::vector<ParameterState> states;
    juce::StringArray lines;
    file.readLines (lines);
    for (const auto& line : lines)
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");
        if (fields.size() >= 3)
            states.push_back ({fields[1].getFloatValue(), fields[2].getIntValue()});
    }
    return states;
}

class EditorControlsScreens : public testing::Test
{
protected:
    PrivateDisplay display;
    TempHome home;

    void SetUp() override
    {
        if (! display.isReady())
            GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
    }

    juce::File file (const char* name) const { return home.path().getChildFile (name); }

    juce::String params (const char* name) const
    {
        return "params " + file (name).getFullPathName() + "\n";
    }

    juce::Image shot (const char* name)
    {
        const auto f = file (name);
        kept.keep (f, name);
        return juce::ImageFileFormat::loadFrom (f);
    }

    screentest::KeptScreenshots kept;
};

TEST_F (EditorControlsScreens, ALatchedSoloStaysLitTwoSecondsAfterTheRelease)
{
    // Band 3's solo switch (host parameter 7), its neighbour band 4's left alone.
    const auto face = soloFace (3), neighbour = soloFace (4);
    const juce::Point<int> centre (viewX (bandLeft (3) + 0.045f), viewY (0.85f));
    juce::String script = waitForTheEditor() + "SHOT solo-off.png\n";
    script << "move " << centre.x << " " << centre.y
           << "\npress\nuntil param 7 = 1\nrelease\n"
           // Lit on the screen: its own full colour.
           << waitForColour (face, "F0C020", 6) << "wait 2000\nSHOT solo-latched.png\n"
           << params ("after.txt");
    ASSERT_TRUE (runEditorScript (display, home, script));

    const auto before = shot ("solo-off.png"), after = shot ("solo-latched.png");
    ASSERT_TRUE (before.isValid() && after.isValid());
    // Before the click the two switches look alike; two seconds after the release the clicked
    // one is still lit, and looks unlike both its own unlit face and its neighbour.
    EXPECT_LT (largestChannelDifference (meanColour (before, face), meanColour (before, neighbour)),
               4);
    EXPECT_GT (largestChannelDifference (meanColour (after, face), meanColour (before, face)), 60);
    EXPECT_GT (largestChannelDifference (meanColour (after, face), meanColour (after, neighbour)),
               60);
    EXPECT_LT (
        largestChannelDifference (meanColour (after, neighbour), meanColour (before, neighbour)),
        4);
    const auto parameters = readParameters (file ("after.txt"));
    ASSERT_GT (parameters.size(), 7u);
    EXPECT_EQ (parameters[7].value, 1.0f);
}

TEST_F (EditorControlsScreens, EachShotShowsWhatTheInputBeforeItDid)
{
    // Band 0's solo switch, clicked four times, shows lit and unlit in turn; the clicks
    // alternate between two points of its face too far apart to make a double click. The switch
    // is drawn from the value the processor sends back a few blocks after the click, not from
    // the click itself: each picture waits until the face shows the colour its click gives it,
    // its own full yellow or the unlit olive, and a click taken for anything else never gets
    // there.
    const auto face = soloFace (0);
    juce::String script = waitForTheEditor();
    for (int i = 1; i <= 4; ++i)
    {
        const int x = i % 2 == 1 ? face.getX() + 6 : face.getRight() - 6;
        script << click ({x, face.getCentreY()})
               << waitForColour (face, i % 2 == 1 ? "F0C020" : "8C7F48", 6) << "SHOT solo-" << i
               << ".png\n";
    }
    ASSERT_TRUE (runEditorScript (display, home, script));

    const auto lit = juce::Colour (0xfff0c020);
    for (int i = 1; i <= 4; ++i)
    {
        const auto name = "solo-" + juce::String (i) + ".png";
        const auto image = shot (name.toRawUTF8());
        ASSERT_TRUE (image.isValid()) << name;
        const int difference = largestChannelDifference (meanColour (image, face), lit);
        if (i % 2 == 1)
            EXPECT_LT (difference, 12) << name << ": lit";
        else
            EXPECT_GT (difference, 60) << name << ": unlit";
    }
}

/** The direction of the light needle inside a threshold knob's cup, from the knob's centre, as a
    unit vector in screen coordinates (y down); the zero vector when no needle shows. */
juce::Point<float> needleDirection (const juce::Image& image, juce::Point<float> centre)
{
    // The needle (244, 244, 244) runs from 6 to 27 pixels out; the dark cup ends at 29 pixels,
    // the level arc outside it is cyan.
    juce::Point<float> sum;
    int n = 0;
    for (int y = (int)centre.y - 28; y <= (int)centre.y + 28; ++y)
        for (int x = (int)centre.x - 28; x <= (int)centre.x + 28; ++x)
        {
            const juce::Point<float> d ((float)x - centre.x, (float)y - centre.y);
            const auto c = image.getPixelAt (x, y);
            if (d.getDistanceFromOrigin() < 27.0f && c.getRed() > 200 && c.getGreen() > 200 &&
                c.getBlue() > 200)
            {
                sum += d;
                ++n;
            }
        }
    const float length = sum.getDistanceFromOrigin();
    return n > 10 && length > 0.0f ? sum / length : juce::Point<float>();
}

/** The needle's direction for a knob value: from the bottom left (0) over the top (0.5) to the
    bottom right (1), three quarters of a turn. */
juce::Point<float> expectedNeedle (float value)
{
    const float turn = (value - 0.5f) * 1.5f * juce::MathConstants<float>::pi;
    return {std::sin (turn), -std::cos (turn)};
}

TEST_F (EditorControlsScreens, AThresholdKnobShowsItsValueAtAGlance)
{
    // The SUB threshold (host parameter 0), dragged up 86 pixels: 86 x 0.0058 = 0.4988 above
    // where it started.
    const juce::Point<int> centre (viewX (bandLeft (0) + 0.045f), viewY (0.46f));
    juce::String script = waitForTheEditor() + "SHOT knob-low.png\n" + params ("low.txt");
    script << "move " << centre.x << " " << centre.y << "\npress\n"
           << "move " << centre.x << " " << centre.y - 43 << "\n"
           << "move " << centre.x << " " << centre.y - 86 << "\n"
           << "until param 0 > 0.45\nrelease\n"
           // The needle drawn straight up: light pixels 10 to 20 pixels above the centre.
           << waitForColour ({centre.x - 2, centre.y - 20, 5, 10}, "F4F4F4", 40, 15)
           << "SHOT knob-high.png\n"
           << params ("high.txt");
    ASSERT_TRUE (runEditorScript (display, home, script));

    const auto low = shot ("knob-low.png"), high = shot ("knob-high.png");
    ASSERT_TRUE (low.isValid() && high.isValid());
    const auto lowValues = readParameters (file ("low.txt"));
    const auto highValues = readParameters (file ("high.txt"));
    ASSERT_FALSE (lowValues.empty() || highValues.empty());
    const float from = lowValues[0].value, to = highValues[0].value;
    EXPECT_NEAR (to - from, 86.0f * 0.0058f, 1.0e-3f);

    // Each picture shows the needle where its value puts it (within a few degrees: the needle is
    // a few pixels wide and drawn with smooth edges).
    const juce::Point<float> c ((float)centre.x, (float)centre.y);
    const auto atLow = needleDirection (low, c), atHigh = needleDirection (high, c);
    SCOPED_TRACE ("needle at " + juce::String (from) + ": " + atLow.toString() + ", at " +
                  juce::String (to) + ": " + atHigh.toString());
    EXPECT_GT (atLow.getDotProduct (expectedNeedle (from)), 0.99f);
    EXPECT_GT (atHigh.getDotProduct (expectedNeedle (to)), 0.99f);
    EXPECT_LT (atLow.getDotProduct (atHigh), 0.5f);
}

TEST_F (EditorControlsScreens, TheClickThatClosesThePresetMenuLeavesTheThresholdsAlone)
{
    // The preset menu opens under the preset name; the click that closes it lands on CLEANING
    // GATE (host parameter 19), which learns new thresholds on its press. A click on GATE INVERT
    // (16) then shows that the editor has handled every click before it.
    const juce::Point<int> presetName (448, 25);
    const juce::Point<int> cleaningGate (viewX (0.0625f), viewY (0.5f));
    const juce::Point<int> gateInvert (viewX (0.9275f), viewY (0.2f));
    juce::String script = waitForTheEditor() + params ("before.txt");
    script << click (presetName)
           // The open menu's dark ground over the band displays, right of its longest item.
           << waitForColour ({615, 75, 50, 20}, "0C0C0C", 2) << click (cleaningGate) << "move "
           << gateInvert.x << " " << gateInvert.y << "\npress\nuntil param 16 = 1\n"
           << "release\n"
           << params ("after.txt") << "SHOT menu-closed.png\n";
    ASSERT_TRUE (runEditorScript (display, home, script));
    shot ("menu-closed.png");

    const auto before = readParameters (file ("before.txt"));
    const auto after = readParameters (file ("after.txt"));
    ASSERT_GT (before.size(), 20u);
    ASSERT_EQ (after.size(), before.size());
    // The learn switch was never touched, and no threshold moved.
    EXPECT_EQ (after[19].reports, before[19].reports);
    for (int band = 0; band < 8; ++band)
        EXPECT_EQ (after[(size_t)(2 * band)].value, before[(size_t)(2 * band)].value)
            << "band " << band;
}

TEST_F (EditorControlsScreens, TheParameterFileOfAVst3SaysWhichValuesItCannotShow)
{
    // JUCE's VST3 hosting never hears of the values the plug-in changes by itself, so the file
    // must not pass for the plug-in's own view there; the VST2's values are the plug-in's.
    const auto script = waitForTheEditor() + params ("values.txt");
    const struct
    {
        const char* plugin;
        bool caveat;
    } formats[] = {{QUELLAR_VST3_PATH, true}, {QUELLAR_VST2_PATH, false}};
    for (const auto& format : formats)
    {
        SCOPED_TRACE (format.plugin);
        ASSERT_TRUE (runEditorScript (display, home, script, {"--plugin", format.plugin}));
        juce::StringArray lines;
        file ("values.txt").readLines (lines);
        ASSERT_FALSE (lines.isEmpty());
        EXPECT_EQ (lines[0].startsWith ("# ") && lines[0].contains ("changes by itself"),
                   format.caveat)
            << lines[0];
        // The comment is no parameter line: every parameter is still read.
        EXPECT_GE (readParameters (file ("values.txt")).size(), 21u);
    }
}

TEST_F (EditorControlsScreens, TheWheelAfterADoubleClickOnASteppedNoteKnobTurnsOnFromTheNoteSent)
{
    // A structure from an update document whose SUB threshold knob (host parameter 0, at 0) is
    // a "Note" knob of 13 steps, 1/12 apart, with the wheel preference on. A double click right
    // of its centre sends note 0 + 12, 12/127, snapped to 1/12; one wheel notch up then turns it
    // on from there, by less than a step: it stays at 1/12 or reaches 2/12, never goes back.
    auto root = effectupdate::builtInStructure();
    ASSERT_NE (root, nullptr);
    const std::function<juce::XmlElement*(juce::XmlElement&)> findKnob =
        [&findKnob] (juce::XmlElement& e) -> juce::XmlElement*
    {
        if (e.getStringAttribute ("F").startsWith ("*SUB Thr:"))
            return &e;
        for (auto* child : e.getChildIterator())
            if (auto* found = findKnob (*child))
                return found;
        return nullptr;
    };
    auto* knob = findKnob (*root);
    ASSERT_NE (knob, nullptr);
    knob->setAttribute ("F", knob->getStringAttribute ("F").replace ("*SUB Thr:", "*SUB Note:"));
    knob->setAttribute ("I48", 13500); // 0.135: 13 steps
    ASSERT_NE (effectupdate::writeUpdate (home.appData(), *root), juce::File());
    const auto preferences =
        home.appData().getChildFile ("QORV/QORV Quellar/Preferences/MouseWheel.txt");
    ASSERT_TRUE (preferences.getParentDirectory().createDirectory());
    ASSERT_TRUE (preferences.replaceWithText ("ON"));

    const juce::Point<int> rightOfCentre (viewX (0.1745f) + 6, viewY (0.457f));
    juce::String script = waitForTheEditor() + params ("before.txt") + "SHOT before.png\n";
    script << "move " << rightOfCentre.x << " " << rightOfCentre.y << "\n"
           << "double\n"
           << "until param 0 > 0.05\n"
           << params ("clicked.txt") << "wheel 1\n"
           << params ("turned.txt") << "SHOT turned.png\n";
    ASSERT_TRUE (runEditorScript (display, home, script));
    shot ("before.png");
    shot ("turned.png");

    const auto before = readParameters (file ("before.txt"));
    const auto clicked = readParameters (file ("clicked.txt"));
    const auto turned = readParameters (file ("turned.txt"));
    ASSERT_FALSE (before.empty());
    ASSERT_FALSE (clicked.empty());
    ASSERT_FALSE (turned.empty());
    EXPECT_EQ (before[0].value, 0.0f);
    // The parameter (0 to 100 in steps of 0.01) holds k / 12 to the nearest 1/10000.
    EXPECT_NEAR (clicked[0].value, 1.0f / 12.0f, 1e-4f);
    EXPECT_GT (turned[0].reports, clicked[0].reports); // the notch was sent
    EXPECT_GE (turned[0].value, clicked[0].value);
    EXPECT_LE (turned[0].value, 2.0f / 12.0f + 1e-4f);
}

/** The preset menu, open under the preset name: its dark ground over the band displays, right of
    its longest item. */
const juce::Rectangle<int> presetMenuGround (615, 75, 50, 20);

/** Until the preset menu shows, and until it has gone (the band displays show where its ground
    was). */
juce::String untilPresetMenuOpen()
{
    return waitForColour (presetMenuGround, "0C0C0C", 2);
}

juce::String untilPresetMenuClosed()
{
    return "until area 615 75 50 20 not 0C0C0C 2 100\n";
}

// Off until the knob keeps its value in every order in which a loaded machine handles the two
// clicks: in about two runs of five the second click still arrives as a double-click.
TEST_F (EditorControlsScreens, AKnobGrabbedRightAfterTheClickThatClosedTheMenuKeepsItsValue)
{
    // The SUB threshold (host parameter 0) turned up 43 pixels from 0 (to 0.2494), the preset
    // menu opened, and closed by a quick click on the knob; the knob is clicked again at once,
    // as quickly, well within the double-click time after that click (each click is handled
    // before the next goes out). A double-click would reset it to 0.
    const juce::Point<int> knob (viewX (bandLeft (0) + 0.045f), viewY (0.46f));
    const juce::Point<int> presetName (448, 25);
    juce::String script = waitForTheEditor();
    script << "move " << knob.x << " " << knob.y << "\npress\nmove " << knob.x << " " << knob.y - 43
           << "\nuntil param 0 > 0.2\nrelease\n"
           << params ("before.txt") << click (presetName) << untilPresetMenuOpen() << "move "
           << knob.x << " " << knob.y << "\nclick\nclick\n"
           << params ("after.txt") << untilPresetMenuClosed() << "SHOT knob-kept.png\n";
    ASSERT_TRUE (runEditorScript (display, home, script));
    shot ("knob-kept.png");

    const auto before = readParameters (file ("before.txt"));
    const auto after = readParameters (file ("after.txt"));
    ASSERT_FALSE (before.empty() || after.empty());
    EXPECT_NEAR (before[0].value, 43.0f * 0.0058f, 1.0e-3f);
    EXPECT_EQ (after[0].value, before[0].value);
}

TEST_F (EditorControlsScreens, AfterTheMenuClosesByEscapeTheNextClickOpensItAgain)
{
    // Escape closes the preset menu without a click; the next click on the preset name is the
    // user's and opens the menu again, and Escape closes it once more.
    const juce::Point<int> presetName (448, 25);
    const auto menuOpen = untilPresetMenuOpen(), menuClosed = untilPresetMenuClosed();
    juce::String script = waitForTheEditor();
    script << click (presetName) << menuOpen << "SHOT menu-open.png\nkey Escape\n"
           << menuClosed << click (presetName) << menuOpen << "SHOT menu-again.png\nkey Escape\n"
           << menuClosed;
    ASSERT_TRUE (runEditorScript (display, home, script));
    const auto open = shot ("menu-open.png"), again = shot ("menu-again.png");
    ASSERT_TRUE (open.isValid() && again.isValid());
    // The same menu both times (its items from 300 to 665 across, 45 to 95 down).
    EXPECT_LT (differingPixels (open, again, {300, 45, 365, 50}, 30), 10);
}
} // namespace
} // namespace editor_controls_screenshot_test
