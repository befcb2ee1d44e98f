#include "EditorScreens.h"
#include "HarnessRuns.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace editor_fit_screenshot_test
{
// The editor's window against the screen it opens on and the sizes a host gives it, on private
// virtual screens, with the harness and the built deliverables. With the built-in structure the
// window's ratio is 2000 / (2000 / 4.46097 + 68) = 3.8735; the preset bar is 68 of the 2000-unit
// design.

namespace
{
/** The colour of the preset bar's ground (ff0a0c0e). */
constexpr const char* barGround = "0a0c0e";

/** The top rows of the main view's curve boxes, which brighten a little with the band's level
    (seen from 0c171c to 101d23): within 8 of this in each channel the view has drawn there.
    That range holds neither black, nor the bar's ground, nor the curve boxes' darker rows
    further down (about 0a1317 halfway). */
constexpr const char* curveBoxTop = "0e1a20";
constexpr int curveBoxTolerance = 8;

juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.isValid() ? image.getPixelAt (x, y) : juce::Colour();
}

/** The height file in the home's data folder. */
juce::File heightFile (const TempHome& home)
{
    return home.appData().getChildFile ("QORV/QORV Quellar/Preferences/last_resized_H.txt");
}

juce::Image loadShot (const TempHome& home, const char* name)
{
    return juce::ImageFileFormat::loadFrom (home.path().getChildFile (name));
}

/** Pixels as light as the bar's grey icons (#555555) or lighter, any channel at 80 or more, in
    an area: icons and text on the dark bar (its ground 0a0c0e, its lines 303030). */
int lightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = pixel (image, x, y);
            n += juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) >= 80 ? 1 : 0;
        }
    return n;
}

/** An `until` condition that holds once more than `atLeast` pixels of the area are light in the
    sense of lightPixels: every channel in 80..255 (a8a8a8 within 88), which the bar's grey icons
    and the view's white captions are. A picture taken after it holds shows the area at least
    that light: the veil that covers the editor while it opens only ever clears. */
juce::String untilLight (juce::Rectangle<int> area, int atLeast)
{
    return areaCondition (area, "a8a8a8", 88, atLeast + 1);
}

struct Opened
{
    int width = 0, height = 0;
};

/** Opens the editor on the display, the home's height file holding storedHeight (none for 0),
    and runs the script; returns the size the harness saw at the end. */
Opened openOn (const PrivateDisplay& display, const TempHome& home, const char* plugin,
               int storedHeight, const juce::String& script)
{
    const auto stored = heightFile (home);
    stored.deleteFile();
    if (storedHeight > 0)
    {
        stored.getParentDirectory().createDirectory();
        stored.replaceWithText (juce::String (storedHeight));
    }
    const auto file = home.path().getChildFile ("script.txt");
    file.replaceWithText (script.replace ("SHOT ", "shot " + home.path().getFullPathName() + "/"));

    harnessruns::Run run;
    {
        const PrivateDisplay::ScopedDisplay use (display.name);
        run = harnessruns::run ({QUELLAR_HOST_PATH, "editor", "--plugin", plugin, "--script",
                                 file.getFullPathName(), "--seconds", "0.2"},
                                harnessruns::editorRunTimeoutMs);
    }
    const auto& output = run.output;
    EXPECT_TRUE (run.finished) << output;
    EXPECT_EQ (run.exitCode, 0u) << output;
    std::cout << output << std::flush;
    Opened opened;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("editor closed: "))
        {
            const auto size = line.fromFirstOccurrenceOf (": ", false, false);
            opened.width = size.upToFirstOccurrenceOf (" x ", false, false).getIntValue();
            opened.height = size.fromFirstOccurrenceOf (" x ", false, false).getIntValue();
        }
    return opened;
}

struct ScreenCase
{
    const char* screen;
    int storedHeight; ///< 0: no height file
    int width, height;
};

class EditorOnScreen : public testing::TestWithParam<std::tuple<const char*, ScreenCase>>
{
};

TEST_P (EditorOnScreen, OpensWhollyOnTheScreen)
{
    const auto* plugin = std::get<0> (GetParam());
    const auto& c = std::get<1> (GetParam());
    PrivateDisplay display (c.screen);
    if (! display.isReady())
        GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
    TempHome home;
    const auto opened = openOn (display, home, plugin, c.storedHeight, {});
    // JUCE's VST3 client re-derives one side from the other at the window's ratio when the host
    // checks the size: the width may move by up to the ratio rounded up, the height by one.
    const bool vst3 = juce::String (plugin).endsWith (".vst3");
    EXPECT_NEAR (opened.width, c.width, vst3 ? 4 : 0);
    EXPECT_NEAR (opened.height, c.height, vst3 ? 1 : 0);
    const juce::String screen (c.screen);
    EXPECT_LE (opened.width, screen.upToFirstOccurrenceOf ("x", false, false).getIntValue());
}

INSTANTIATE_TEST_SUITE_P (
    Screens, EditorOnScreen,
    testing::Combine (testing::Values (QUELLAR_VST2_PATH, QUELLAR_VST3_PATH),
                      testing::Values (
                          // The display rule's 1040 x 1.618 x 0.9 = 1514 fits 1920; 1024 x 1.618 x
                          // 0.9 = 1491 does not fit 1280: the window takes the width, 1280 / 3.8735
                          // = 330.5 high. A height remembered from the larger screen (390: 1510
                          // wide) is brought down alike; one that fits stays.
                          ScreenCase{"1920x1040", 0, 1514, 390},
                          ScreenCase{"1920x1040", 390, 1510, 390},
                          ScreenCase{"1280x1024", 0, 1280, 330},
                          ScreenCase{"1280x1024", 390, 1280, 330},
                          ScreenCase{"1280x1024", 300, 1162, 300})),
    [] (const testing::TestParamInfo<EditorOnScreen::ParamType>& info)
    {
        const auto& c = std::get<1> (info.param);
        return std::string (juce::String (std::get<0> (info.param)).endsWith (".vst3") ? "Vst3_"
                                                                                       : "Vst2_") +
               c.screen + (c.storedHeight > 0 ? "_height" + std::to_string (c.storedHeight) : "");
    });

TEST (EditorScreens, TheWholeEditorIsOnA1280x1024Screen)
{
    PrivateDisplay display ("1280x1024");
    if (! display.isReady())
        GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
    TempHome home;
    // The bar is 44 high (1280 x 68 / 2000 = 43.5). Its right-hand end holds the settings cog
    // (the last 44 columns) and the help toggle before it; the main view below it has its
    // right-hand panel at the screen's right edge (the GATE INVERT and BYPASS switches and the
    // META captions).
    const juce::Rectangle<int> cog (1236, 0, 44, 44), help (1192, 0, 44, 44),
        panel (1100, 60, 180, 260);
    constexpr int iconPixels = 40, panelPixels = 200;
    // Once the bar and the view are drawn (the bar's ground at 0.434 of the width, 3 rows down;
    // the curve boxes' top in the middle, 3 rows under the bar) and the opening veil has cleared
    // from what is checked: a picture. The dark ground and boxes alone do not show the veil's
    // last fifth (#0a0c0e under a veil of 0.2 is still within 3 of it), while it keeps the grey
    // icons (#555555) below the light they are counted by.
    const auto opened =
        openOn (display, home, QUELLAR_VST2_PATH, 0,
                "until 555 3 " + juce::String (barGround) + " 3 640 47 " + curveBoxTop + " 4" +
                    untilLight (cog, iconPixels) + untilLight (help, iconPixels) +
                    untilLight (panel, panelPixels) + "\nSHOT whole.png\n");
    ASSERT_EQ (opened.width, 1280);
    const auto shot = loadShot (home, "whole.png");
    ASSERT_TRUE (shot.isValid());
    screentest::KeptScreenshots kept;
    kept.keep (home.path().getChildFile ("whole.png"), "editor-1280x1024.png");

    // Both icons drawn, on the screen; the view reaches the screen's right edge too.
    EXPECT_GT (lightPixels (shot, cog), iconPixels);
    EXPECT_GT (lightPixels (shot, help), iconPixels);
    EXPECT_GT (lightPixels (shot, panel), panelPixels);
}

// The controls at work on the small screen: band 3's solo switch latched and the SUB threshold
// knob turned up, with the whole editor on the screen. The main view is the 286 rows under the
// 44-row bar, 1280 wide; the built-in structure puts band b's column at 0.13 + 0.09 b of its
// width, the knob's centre 0.46 and the solo switch's face 0.86 to 0.93 down its height.
TEST (EditorScreens, LatchedSwitchesAndKnobValuesShowOnA1280x1024Screen)
{
    PrivateDisplay display ("1280x1024");
    if (! display.isReady())
        GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
    TempHome home;
    const auto x = [] (float f) { return (int)std::lround (f * 1280.0f); };
    const auto y = [] (float f) { return 44 + (int)std::lround (f * 286.0f); };
    const juce::Point<int> solo (x (0.13f + 0.27f + 0.045f), y (0.85f));
    const auto face = juce::Rectangle<int>::leftTopRightBottom (
        x (0.13f + 0.27f + 0.025f), y (0.86f), x (0.13f + 0.27f + 0.065f), y (0.93f));
    const juce::Point<int> knob (x (0.13f + 0.045f), y (0.46f));

    juce::String script = "until 555 3 " + juce::String (barGround) + " 3 640 47 " + curveBoxTop +
                          " 4\nSHOT before.png\n";
    // The switch: pressed until the host sees it on, released, and still lit two seconds later
    // in its own full colour (#F0C020) over most of its face.
    script << "move " << solo.x << " " << solo.y
           << "\npress\nuntil param 7 = 1\nrelease\nwait 2000\n"
           << waitForColour (face, "F0C020", 6);
    // The knob: dragged up 86 pixels (0.4988 of its range, from 0 to the middle), its needle
    // then straight up: light pixels (#F4F4F4) 8 to 17 rows above the centre.
    script << "move " << knob.x << " " << knob.y << "\npress\nmove " << knob.x << " " << knob.y - 43
           << "\nmove " << knob.x << " " << knob.y - 86 << "\nuntil param 0 > 0.45\nrelease\n"
           << waitForColour ({knob.x - 2, knob.y - 17, 5, 9}, "F4F4F4", 40, 10)
           << "SHOT after.png\n";
    const auto opened = openOn (display, home, QUELLAR_VST2_PATH, 0, script);
    ASSERT_EQ (opened.width, 1280);
    const auto before = loadShot (home, "before.png"), after = loadShot (home, "after.png");
    ASSERT_TRUE (before.isValid() && after.isValid());
    screentest::KeptScreenshots kept;
    kept.keep (home.path().getChildFile ("after.png"), "editor-1280x1024-controls.png");

    // The latched face differs from its unlit look, and the knob's cup from its look at 0.
    EXPECT_GT (differingPixels (before, after, face, 60), face.getWidth() * face.getHeight() / 2);
    EXPECT_GT (differingPixels (before, after, {knob.x - 24, knob.y - 24, 48, 48}, 60), 40);
    // Both stay on the screen: the whole editor is 1280 wide.
    EXPECT_GT (lightPixels (after, {1236, 0, 44, 44}), 40);
}

class EditorOnASmallScreen : public testing::TestWithParam<const char*>
{
protected:
    bool vst3() const { return juce::String (GetParam()).endsWith (".vst3"); }
};

TEST_P (EditorOnASmallScreen, KeepsTheHeightRememberedFromALargerScreen)
{
    // 390 rows (1510 wide) do not fit 1280 columns: the window opens 1280 x 330, a size of the
    // screen's, not the user's. The file keeps 390 for the next session on the larger screen.
    PrivateDisplay display ("1280x1024");
    if (! display.isReady())
        GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
    TempHome home;
    const auto opened =
        openOn (display, home, GetParam(), 390, "until 555 3 " + juce::String (barGround) + " 3\n");
    EXPECT_NEAR (opened.width, 1280, vst3() ? 4 : 0);
    EXPECT_NEAR (opened.height, 330, vst3() ? 1 : 0);
    EXPECT_EQ (heightFile (home).loadFileAsString(), "390");
}

TEST_P (EditorOnASmallScreen, TheResizeCornerKeepsTheWindowOnTheScreen)
{
    // The editor opens 1280 x 330 at the screen's corner, as wide as the screen: its resize
    // corner (the 18-pixel square at its bottom right) can make it no larger. Dragged 400 rows
    // down (and as far right as the screen goes), the window keeps its size, its settings cog
    // in the bar's last 44 columns and its corner where it was; dragged from there up and left
    // it shrinks, and the user's new height is remembered.
    PrivateDisplay display ("1280x1024");
    if (! display.isReady())
        GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
    TempHome home;
    const juce::Rectangle<int> cog (1236, 0, 44, 44);
    juce::String script =
        "until 555 3 " + juce::String (barGround) + " 3" + untilLight (cog, 40) + "\n";
    script << "move 1272 322\npress\ndrag 1276 522\ndrag 1279 722\nrelease\n"
           << "until 555 3 " << barGround << " 3" << untilLight (cog, 40) << "\n"
           << "SHOT grown.png\n"
           << "move 1272 322\npress\ndrag 1100 280\ndrag 900 200\nrelease\n"
           // The bar's ground where the cog was: the window has shrunk.
           << "until area 1236 0 44 44 not a8a8a8 88 41\n"
           // The tick that reports the new height to the plug-in writes the height file too.
           << "until saved GUIH = height\n"
           << "SHOT shrunk.png\n";
    const auto opened = openOn (display, home, GetParam(), 0, script);
    screentest::KeptScreenshots kept;
    kept.keep (home.path().getChildFile ("grown.png"),
               vst3() ? "corner-1280x1024-grown-vst3.png" : "corner-1280x1024-grown.png");
    kept.keep (home.path().getChildFile ("shrunk.png"),
               vst3() ? "corner-1280x1024-shrunk-vst3.png" : "corner-1280x1024-shrunk.png");

    const auto grown = loadShot (home, "grown.png");
    ASSERT_TRUE (grown.isValid());
    // After the long drag: the cog at the screen's right end, and nothing of the editor below
    // its 330 rows (the screen's black root window).
    EXPECT_GT (lightPixels (grown, cog), 40);
    EXPECT_EQ (lightPixels (grown, {0, 340, 1280, 684}), 0);
    // The drag back from the corner at (1272, 322) by 372 columns and 122 rows: 908 columns,
    // the height following at the ratio (908 / 3.8735 = 234.4).
    EXPECT_NEAR (opened.width, 908, vst3() ? 4 : 1);
    EXPECT_NEAR (opened.height, 234, vst3() ? 2 : 1);
    EXPECT_EQ (heightFile (home).loadFileAsString().getIntValue(), opened.height);
}

TEST_P (EditorOnASmallScreen, AHostThatMakesTheWindowTallerIsAskedForTheHeightOfItsWidth)
{
    // Opened 1280 x 330 from the larger screen's 390 rows, the window is as wide as the screen.
    // The host then makes it 445 high, as Ardour does from the size it kept for its own window
    // on a larger screen: the editor asks for the 330 rows that go with the width, which it
    // neither reports nor remembers (the file keeps 390), and shows its bar at the top again.
    PrivateDisplay display ("1280x1024");
    if (! display.isReady())
        GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
    TempHome home;
    juce::String script = "until 555 3 " + juce::String (barGround) + " 3\n";
    // At 1280 x 445 as given, the bar would lie 57 rows down (the spare rows black above it).
    script << "resize 1280 445\n"
           << "until 555 3 " << barGround << " 3" << untilLight ({1236, 0, 44, 44}, 40) << "\n"
           << "SHOT asked.png\n";
    const auto opened = openOn (display, home, GetParam(), 390, script);
    screentest::KeptScreenshots kept;
    kept.keep (home.path().getChildFile ("asked.png"),
               vst3() ? "editor-1280x1024-asked-vst3.png" : "editor-1280x1024-asked.png");
    EXPECT_NEAR (opened.width, 1280, vst3() ? 4 : 0);
    EXPECT_NEAR (opened.height, 330, vst3() ? 1 : 0);
    EXPECT_EQ (heightFile (home).loadFileAsString(), "390");

    // Nothing of the editor below its 330 rows, where at 445 rows its view would still be.
    const auto shot = loadShot (home, "asked.png");
    ASSERT_TRUE (shot.isValid());
    EXPECT_GT (lightPixels (shot, {1236, 0, 44, 44}), 40);
    EXPECT_EQ (lightPixels (shot, {0, 340, 1280, 110}), 0);
}

INSTANTIATE_TEST_SUITE_P (Formats, EditorOnASmallScreen,
                          testing::Values (QUELLAR_VST2_PATH, QUELLAR_VST3_PATH),
                          [] (const testing::TestParamInfo<const char*>& info) {
                              return std::string (
                                  juce::String (info.param).endsWith (".vst3") ? "Vst3" : "Vst2");
                          });

/** A project's state with "LP" and "GUIH" restored into the editor, audio running: the saved
    name and height through the sizes the editor's window then takes. */
struct RestoredCase
{
    harnessruns::Format format;
    /** Right after opening the window the host gives it a size of its own, 34 rows lower (as
        Ardour does with its VST3 window while it embeds the view: its bar taken from the
        height). A VST2 host has no way to give the editor a size through the format: JUCE's
        moves the plug-in's window, which the editor learns of later, as of a user's drag. */
    bool hostSize;
};

class RestoredEditorSizes : public testing::TestWithParam<RestoredCase>
{
};

TEST_P (RestoredEditorSizes, KeepTheRestoredNameAndTheHeightUntilTheUserDragsTheCorner)
{
    PrivateDisplay display;
    if (! display.isReady())
        GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
    TempHome home;
    const auto* plugin = harnessruns::pluginPath (GetParam().format);

    // The project: a new instance's state, its preset "Alpha", its editor 390 rows (1510 wide).
    juce::MemoryBlock fresh;
    {
        juce::String error;
        auto instance = hostkit::loadPlugin (juce::File (plugin), 48000.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
        instance->getStateInformation (fresh);
    }
    const auto projectState = harnessruns::withEditorState (fresh, "Alpha", 390);
    ASSERT_GT (projectState.getSize(), 0u);
    const auto projectFile = home.path().getChildFile ("project.state");
    ASSERT_TRUE (projectFile.replaceWithData (projectState.getData(), projectState.getSize()));

    // Saved once drawn, then after the resize corner (the 18-pixel square at the bottom right)
    // is dragged up and left by about 500 columns. The editor reports its new height on its
    // next tick and the plug-in takes it on a block after that: the second save waits until the
    // state holds the height the window has.
    const auto statePath = [&] (const char* name)
    { return home.path().getChildFile (name).getFullPathName(); };
    juce::String script;
    script << "until 555 3 " << barGround << " 3\n"
           << "save " << statePath ("opened.state") << "\n"
           << "move 1503 383\npress\ndrag 1300 330\ndrag 1000 250\nrelease\n"
           << "until saved GUIH = height\n"
           << "save " << statePath ("dragged.state") << "\n";
    const auto file = home.path().getChildFile ("script.txt");
    ASSERT_TRUE (file.replaceWithText (script));
    juce::StringArray args{"editor", "--plugin", plugin, "--state", projectFile.getFullPathName()};
    args.addArray ({"--script", file.getFullPathName(), "--seconds", "0.2"});
    if (GetParam().hostSize)
        args.addArray ({"--host-size", "1510x356"});
    harnessruns::Run run;
    {
        const PrivateDisplay::ScopedDisplay use (display.name);
        run = harnessruns::runHost (args, 120000);
    }
    std::cout << run.output << std::flush;
    ASSERT_TRUE (run.finished && run.exitCode == 0 && run.output.contains ("editor closed: "))
        << run.output;

    const auto sizeAfter = [&] (const char* prefix)
    {
        const auto line = run.output.fromFirstOccurrenceOf (prefix, false, false);
        return juce::Point<int> (line.upToFirstOccurrenceOf (" x ", false, false).getIntValue(),
                                 line.fromFirstOccurrenceOf (" x ", false, false).getIntValue());
    };
    if (GetParam().hostSize)
        EXPECT_LT (sizeAfter ("host gave the editor ").y, 390);
    // Asked back, the host gave the editor its own size again (JUCE's VST3 hosting re-derives
    // the height from the width: one row either way).
    EXPECT_NEAR (sizeAfter ("editor opened: ").y, 390, 1);
    const auto dragged = sizeAfter ("editor closed: ");
    EXPECT_LT (dragged.y, 300);

    const auto savedData = [&] (const char* name)
    {
        juce::MemoryBlock state;
        (void)home.path().getChildFile (name).loadFileAsData (state);
        auto preset = harnessruns::presetOf (state);
        return preset != nullptr && preset->getFirstChildElement() != nullptr
                   ? std::make_unique<juce::XmlElement> (*preset->getFirstChildElement())
                   : nullptr;
    };
    const auto opened = savedData ("opened.state");
    ASSERT_NE (opened, nullptr);
    EXPECT_EQ (opened->getStringAttribute ("LP"), "Alpha");
    EXPECT_EQ (opened->getIntAttribute ("GUIH"), 390);
    const auto resized = savedData ("dragged.state");
    ASSERT_NE (resized, nullptr);
    EXPECT_EQ (resized->getStringAttribute ("LP"), "Alpha");
    EXPECT_EQ (resized->getIntAttribute ("GUIH"), dragged.y);
}

INSTANTIATE_TEST_SUITE_P (Formats, RestoredEditorSizes,
                          testing::Values (RestoredCase{harnessruns::Format::vst3, true},
                                           RestoredCase{harnessruns::Format::vst2, false}),
                          [] (const testing::TestParamInfo<RestoredCase>& info)
                          {
                              return harnessruns::formatName (info.param.format) +
                                     (info.param.hostSize ? "_HostSizedAsItOpens" : "");
                          });

/** A size a host gives without keeping the ratio, and where the bar and the view go in it. */
struct FreeSize
{
    int width, height;
    juce::Rectangle<int> bar, view;
    int viewProbeX; ///< on the view's top rows where the size before showed no curve box
    const char* keptAs;
};

TEST (EditorScreens, AHostThatSizesTheWindowFreelyGetsTheBarAndTheViewAtTheirRatio)
{
    PrivateDisplay display;
    if (! display.isReady())
        GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
    TempHome home;

    // Too tall (1900 / 3.8735 = 490.5 rows in the middle, the bar 66 of them) and too wide
    // (380 x 3.8735 = 1472 columns in the middle), as Ardour lets a user drag its window.
    // Each view probe lies where the size before showed no view: beyond the 1514 columns of the
    // opening size, in the black above the bar of 1900 x 800, on the ground of the bar of
    // 1750 x 520 (left of its "Input" caption).
    const FreeSize sizes[] = {
        {1900, 800, {0, 154, 1900, 66}, {0, 220, 1900, 425}, 1560, "editor-free-1900x800.png"},
        {1750, 520, {0, 34, 1750, 60}, {0, 94, 1750, 392}, 875, "editor-free-1750x520.png"},
        {1900, 380, {214, 0, 1472, 51}, {214, 51, 1472, 329}, 760, "editor-free-1900x380.png"},
    };

    // The veil clears from the opening size's bar (1514 x 390: its ground at 657, 3). After each
    // resize the script waits until the new layout is on the screen: black where the bar was
    // before and is no longer, the bar's ground at its new place, the view's curve boxes drawn
    // at their new top, and the icons checked below light (the ground alone does not show the
    // veil's last fifth, which keeps them dark).
    juce::String script;
    script << "until 657 3 " << barGround << " 3\n";
    for (const auto& s : sizes)
    {
        const auto file = juce::String (s.keptAs).fromFirstOccurrenceOf ("free-", false, false);
        const int barX = s.bar.getX() + (int)(0.434f * (float)s.bar.getWidth());
        const juce::Point<int> spare = s.bar.getY() > 0
                                           ? juce::Point<int> (barX, s.bar.getY() / 2)
                                           : juce::Point<int> (s.bar.getX() / 2, s.height / 2);
        const int h = s.bar.getHeight();
        const juce::Rectangle<int> cog (s.bar.getRight() - h, s.bar.getY(), h, h);
        script << "resize " << s.width << " " << s.height << "\n"
               << "until " << spare.x << " " << spare.y << " 000000 2 " << barX << " "
               << s.bar.getY() + 3 << " " << barGround << " 3 " << s.viewProbeX << " "
               << s.view.getY() + 3 << " " << curveBoxTop << " " << curveBoxTolerance
               << untilLight (cog, h) << untilLight (cog.translated (-h, 0), h) << "\n"
               << "SHOT " << file << "\n";
    }
    ASSERT_TRUE (runEditorScript (display, home, script));

    screentest::KeptScreenshots kept;
    for (const auto& s : sizes)
    {
        SCOPED_TRACE (juce::String (s.width) + " x " + juce::String (s.height));
        const auto file = juce::String (s.keptAs).fromFirstOccurrenceOf ("free-", false, false);
        const auto shot = juce::ImageFileFormat::loadFrom (home.path().getChildFile (file));
        ASSERT_TRUE (shot.isValid());
        kept.keep (home.path().getChildFile (file), s.keptAs);

        // The spare rows or columns are black, away from the resize corner.
        const auto black = [&] (int x, int y)
        { expectGrey (pixel (shot, x, y), 0, 2, "spare area"); };
        const int middleX = s.bar.getX() + s.bar.getWidth() / 2;
        if (s.bar.getY() > 0)
        {
            black (middleX, s.bar.getY() / 2);
            black (middleX, (s.view.getBottom() + s.height) / 2);
        }
        else
        {
            black (s.bar.getX() / 2, s.height / 2);
            black ((s.bar.getRight() + s.width) / 2, s.height / 2);
        }

        // The bar at its share: its ground along its top, and its icons whole inside it (the
        // settings cog in its last square, the help toggle before it), none outside.
        const int h = s.bar.getHeight();
        expectGrey (
            pixel (shot, s.bar.getX() + (int)(0.434f * (float)s.bar.getWidth()), s.bar.getY() + 3),
            0x0b, 3, "bar ground");
        const juce::Rectangle<int> cog (s.bar.getRight() - h, s.bar.getY(), h, h);
        EXPECT_GT (lightPixels (shot, cog), h);
        EXPECT_GT (lightPixels (shot, cog.translated (-h, 0)), h);
        if (s.bar.getY() > 0)
            EXPECT_EQ (lightPixels (shot, cog.withY (0).withHeight (s.bar.getY())), 0);
        else
            EXPECT_EQ (lightPixels (shot, cog.withX (s.bar.getRight()).withWidth (h)), 0);

        // The view right under it: its curve boxes' top rows.
        const auto top = pixel (shot, middleX, s.view.getY() + 3);
        const auto expected = juce::Colour::fromString (juce::String ("ff") + curveBoxTop);
        EXPECT_NEAR (top.getRed(), expected.getRed(), curveBoxTolerance);
        EXPECT_NEAR (top.getGreen(), expected.getGreen(), curveBoxTolerance);
        EXPECT_NEAR (top.getBlue(), expected.getBlue(), curveBoxTolerance);
    }
}
} // namespace
} // namespace editor_fit_screenshot_test
