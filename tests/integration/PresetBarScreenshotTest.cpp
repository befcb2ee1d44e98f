#include "EditorScreens.h"
#include "HarnessRuns.h"
#include "support/HostileXml.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace preset_bar_screenshot_test
{
// The preset bar of the VST2 editor opened by the harness on a screen of the reference size
// (1920 x 1040), clicked with real X input and read back from screenshots. With the built-in
// structure the editor is 1514 x 390 and the bar 1514 x 51 along its top, the editor at the
// screen's corner.

namespace
{
juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.isValid() ? image.getPixelAt (x, y) : juce::Colour();
}

/** The preset selector's name field, inside its bounds whatever the frame leaves of the editor's
    width. */
const juce::Rectangle<int> presetNameField (300, 9, 290, 33);

/** The editor on a display of its own, in a home folder of its own. */
class PresetBarScreens : public testing::Test
{
protected:
    PrivateDisplay display;
    TempHome home;
    screentest::KeptScreenshots kept;

    void SetUp() override
    {
        if (! display.isReady())
            GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
    }

    /** The screenshot `name` the harness took in the home folder. */
    juce::Image load (const char* name) const
    {
        return juce::ImageFileFormat::loadFrom (home.path().getChildFile (name));
    }

    /** Writes a preset file for each of `names` (paths below the Presets folder, without ".txt"),
        each setting the SUB threshold to a value of its own, `step` apart and all on the side of
        the range away from the INIT preset's value, so that the value reaching the host tells
        which file a block has loaded. Each file's trailer holds `trailerName (i)`. Returns the
        values as the host reads them back and sets `subThreshold` to the parameter's index. */
    template <typename TrailerName>
    std::vector<float> writeSubThresholdPresets (const std::vector<juce::String>& names, float step,
                                                 TrailerName trailerName, int& subThreshold) const
    {
        const auto presets = home.appData()
                                 .getChildFile ("QORV")
                                 .getChildFile ("QORV Quellar")
                                 .getChildFile ("Presets");
        std::vector<float> values;
        juce::String error;
        auto plugin = hostkit::loadPlugin (juce::File (QUELLAR_VST2_PATH), 48000.0, 512, error);
        EXPECT_NE (plugin, nullptr) << error;
        auto* sub = plugin != nullptr ? hostkit::findParameter (*plugin, "SUB Thr") : nullptr;
        EXPECT_NE (sub, nullptr);
        if (sub == nullptr)
            return values;
        subThreshold = sub->getParameterIndex();
        const float first = sub->getValue() < 0.5f ? 0.55f : 0.05f;
        for (size_t i = 0; i < names.size(); ++i)
        {
            sub->beginChangeGesture();
            sub->setValueNotifyingHost (first + step * (float)i);
            sub->endChangeGesture();
            values.push_back (sub->getValue());
            juce::MemoryBlock state;
            plugin->getStateInformation (state);
            auto preset = harnessruns::presetOf (state);
            EXPECT_TRUE (preset != nullptr && preset->getFirstChildElement() != nullptr);
            if (preset == nullptr || preset->getFirstChildElement() == nullptr)
                return {};
            preset->getFirstChildElement()->removeAttribute ("LP");
            preset->getFirstChildElement()->removeAttribute ("GUIH");
            const auto file = juce::File (presets.getFullPathName() + "/" + names[i] + ".txt");
            EXPECT_TRUE (file.getParentDirectory().createDirectory());
            EXPECT_TRUE (file.replaceWithText (
                hostilexml::presetTextOf (hostilexml::textOf (*preset), trailerName (i))));
        }
        return values;
    }

    /** Where a script saves the state after its step `i`. */
    juce::String stepStatePath (size_t i) const
    {
        return home.path().getChildFile ("step" + juce::String (i) + ".state").getFullPathName();
    }

    /** A script that waits for the editor's veil to clear, then for each of `values` clicks the
        next arrow and, once the block that took the load gives the SUB threshold (parameter
        `subThreshold`) that value, saves the state into `stepStatePath (i)`. The next arrow sits
        left in the preset selector (297, 9, 303 x 33 in the bar): its 21-pixel square starts at
        (325, 15). */
    juce::String nextArrowScript (const std::vector<float>& values, int subThreshold) const
    {
        juce::String script = waitForTheVeilToClear();
        for (size_t i = 0; i < values.size(); ++i)
            script << "move 335 25\npress\nrelease\n"
                   << "until param " << subThreshold << " > " << values[i] - 0.02f << " param "
                   << subThreshold << " < " << values[i] + 0.02f << "\n"
                   << "save " << stepStatePath (i) << "\n";
        return script;
    }

    /** The preset name ("LP") of the state the script saved after its step `i`; empty when
        there is none. */
    juce::String stepPresetName (size_t i) const
    {
        juce::MemoryBlock state;
        if (! juce::File (stepStatePath (i)).loadFileAsData (state))
            return {};
        const auto preset = harnessruns::presetOf (state);
        return preset != nullptr && preset->getFirstChildElement() != nullptr
                   ? preset->getFirstChildElement()->getStringAttribute ("LP")
                   : juce::String();
    }
};

TEST_F (PresetBarScreens, HelpAndSettingsPanels)
{
    // The veil that covers the editor while it opens has cleared when the NOISE GATE switch of
    // the main view shows its full green and the settings toggle its full grey. Then the help
    // and settings toggles, the mouse moved away after each (the harness sends each input once
    // the editor has handled the one before). A panel grows leftwards from the help toggle in a
    // fifth of a second and reaches x 657 only when grown: the help panel's edge line, the
    // settings page's black. The help panel's big "?" then fades out over 1.5 s.
    const juce::String script = "until area 235 68 60 20 e8e8e8 4 20\n"
                                "until 1500 25 555555 2\n"
                                "SHOT mode0.png\n"
                                "move 1437 25\npress\nrelease\nmove 300 200\n"
                                "until 657 40 555555 2\n"
                                "until 690 25 000000 1\n"
                                "SHOT help.png\n"
                                "move 1488 25\npress\nrelease\nmove 300 200\n"
                                "until 657 3 000000 2\n"
                                "SHOT settings.png\n";
    const bool ran = runEditorScript (display, home, script);
    for (const char* name : {"mode0.png", "help.png", "settings.png"})
        kept.keep (home.path().getChildFile (name), name);
    ASSERT_TRUE (ran);

    const auto mode0 = load ("mode0.png");
    const auto help = load ("help.png"), settings = load ("settings.png");
    ASSERT_TRUE (mode0.isValid() && help.isValid() && settings.isValid());

    // Both meters: the input meter's bottom frame line (#303030) runs across the bar's middle.
    expectGrey (pixel (mode0, 1340, 25), 0x30, 6, "frame between the meters");

    // Help open: its panel reaches from the help toggle to x 657, with a grey line at its
    // left edge, covering the meters.
    expectGrey (pixel (mode0, 657, 3), 0x0b, 6, "bar ground");
    expectGrey (pixel (help, 657, 3), 0x55, 8, "help panel edge");
    expectGrey (pixel (help, 1340, 25), 0, 10, "meters covered");

    // Settings open instead: the page's grey cog ring around (667.7, 48.5), radii 24 to 35.
    expectGrey (pixel (settings, 668, 18), 0xad, 10, "cog ring");
    expectGrey (pixel (help, 668, 18), 0, 10, "no cog in the help panel");
}

TEST_F (PresetBarScreens, AFailedLoadLeavesTheEditedPresetAsItWasShown)
{
    // A listed preset whose text ends without its end mark: choosing it fails (error 2). With
    // the Presets folder there before the first start no INIT preset is written, so the menu's
    // "All Presets (1)" holds "Alpha" alone.
    const auto presets =
        home.appData().getChildFile ("QORV").getChildFile ("QORV Quellar").getChildFile ("Presets");
    ASSERT_TRUE (presets.createDirectory());
    ASSERT_TRUE (presets.getChildFile ("Alpha.txt").replaceWithText ("QORV Quellar_PRESET:AAAA"));

    // Switching GATE INVERT (host parameter 16) on is an edit: the name shows as "* INIT *".
    // The menu opens under the name (its dark ground over the band displays), its first item
    // opens the sub-menu beside it (the same ground), "Alpha" is chosen with Return once it shows lit. The alert comes up in
    // the screen's middle (its blue-grey ground) and its OK button closes it.
    juce::String script = waitForTheVeilToClear();
    script << "SHOT clean.png\n"
           << "move 1404 119\npress\nuntil param 16 = 1\nrelease\n"
           << "SHOT edited.png\n"
           << "move 448 25\npress\nrelease\n"
           << waitForColour ({615, 75, 50, 20}, "0C0C0C", 2) << "move 360 55\n"
           << waitForColour ({725, 58, 30, 8}, "0C0C0C", 2)
           // The menu lights the item under the pointer in its own time, and reads its buttons
           // from the display when it gets round to a click: on a loaded machine a quick click
           // is over by then. Return chooses the lit item whenever the menu handles it.
           << "move 720 55\n" << waitForColour ({735, 48, 20, 14}, "555555", 2, 250)
           << "key Return\n"
           << waitForColour ({800, 440, 340, 160}, "263238", 3, 27000)
           << "move 959 581\npress\nrelease\n"
           << waitForColour ({800, 440, 340, 160}, "000000", 2) << "SHOT failed.png\n";
    const bool ran = runEditorScript (display, home, script);
    for (const char* name : {"clean.png", "edited.png", "failed.png"})
        kept.keep (home.path().getChildFile (name), name);
    ASSERT_TRUE (ran);

    const auto clean = load ("clean.png"), edited = load ("edited.png");
    const auto failed = load ("failed.png");
    ASSERT_TRUE (clean.isValid() && edited.isValid() && failed.isValid());

    // In the preset selector's name field the two stars show, and after the failed load the
    // field is as it was.
    EXPECT_GT (differingPixels (clean, edited, presetNameField, 30), 20);
    EXPECT_EQ (differingPixels (edited, failed, presetNameField, 30), 0);
}
TEST_F (PresetBarScreens, ARestoredNameIsSavedUntilAPresetIsLoadedAndANewEditorShowsTheLoadedOne)
{
    // Two presets: "Drums" with the SUB threshold at 0.7, "Vocals" as a new instance has it. The
    // project holds the new instance's values with "Vocals" as its preset and 390 as the height.
    juce::MemoryBlock fresh, raised;
    int subThreshold = -1;
    {
        juce::String error;
        auto plugin = hostkit::loadPlugin (juce::File (QUELLAR_VST2_PATH), 48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
        plugin->getStateInformation (fresh);
        auto* sub = hostkit::findParameter (*plugin, "SUB Thr");
        ASSERT_NE (sub, nullptr);
        subThreshold = sub->getParameterIndex();
        sub->beginChangeGesture();
        sub->setValueNotifyingHost (0.7f);
        sub->endChangeGesture();
        plugin->getStateInformation (raised);
    }
    const auto presets =
        home.appData().getChildFile ("QORV").getChildFile ("QORV Quellar").getChildFile ("Presets");
    // The first start wrote the INIT preset: without it the menu's "All Presets (2)" holds
    // "Drums" first, then "Vocals".
    ASSERT_TRUE (presets.getChildFile ("INIT.txt").deleteFile());
    const auto writePreset = [&] (const juce::MemoryBlock& state, const char* name)
    {
        auto preset = harnessruns::presetOf (state);
        if (preset == nullptr || preset->getFirstChildElement() == nullptr)
            return false;
        // A preset file names no preset and no height.
        preset->getFirstChildElement()->removeAttribute ("LP");
        preset->getFirstChildElement()->removeAttribute ("GUIH");
        return presets.getChildFile (juce::String (name) + ".txt")
            .replaceWithText (hostilexml::presetTextOf (hostilexml::textOf (*preset), name));
    };
    ASSERT_TRUE (writePreset (raised, "Drums"));
    ASSERT_TRUE (writePreset (fresh, "Vocals"));

    const auto projectState = harnessruns::withEditorState (fresh, "Vocals", 390);
    ASSERT_GT (projectState.getSize(), 0u);
    const auto projectFile = home.path().getChildFile ("project.state");
    ASSERT_TRUE (projectFile.replaceWithData (projectState.getData(), projectState.getSize()));

    // The restored editor shows "* Vocals *" and the state saved at once gives it back. Then
    // "Drums" is chosen from the menu as in the failed load above; the SUB threshold reaching
    // the host says a block has taken the load and its name. The editor opened after it shows
    // "Drums", as the one that loaded it did.
    const auto statePath = [&] (const char* name)
    { return home.path().getChildFile (name).getFullPathName(); };
    juce::String script = waitForTheVeilToClear();
    script << "SHOT restored.png\n"
           << "save " << statePath ("restored.state") << "\n"
           << "move 448 25\npress\nrelease\n"
           << waitForColour ({615, 75, 50, 20}, "0C0C0C", 2) << "move 360 55\n"
           << waitForColour ({725, 58, 30, 8}, "0C0C0C", 2) << "move 720 55\n"
           << waitForColour ({735, 48, 20, 14}, "555555", 2, 250) << "key Return\n"
           << "until param " << subThreshold << " > 0.6\n"
           << "SHOT loaded.png\n"
           << "save " << statePath ("loaded.state") << "\n"
           << "reopen\n"
           << waitForTheVeilToClear() << "SHOT reopened.png\n";
    const bool ran =
        runEditorScript (display, home, script, {"--state", projectFile.getFullPathName()});
    for (const char* name : {"restored.png", "loaded.png", "reopened.png"})
        kept.keep (home.path().getChildFile (name), name);
    ASSERT_TRUE (ran);

    const auto savedPreset = [&] (const char* name)
    {
        juce::MemoryBlock state;
        (void)home.path().getChildFile (name).loadFileAsData (state);
        return harnessruns::presetOf (state);
    };
    const struct
    {
        const char* file;
        const char* name;
    } saves[] = {{"restored.state", "Vocals"}, {"loaded.state", "Drums"}};
    for (const auto& save : saves)
    {
        const auto preset = savedPreset (save.file);
        ASSERT_NE (preset, nullptr) << save.file;
        ASSERT_NE (preset->getFirstChildElement(), nullptr) << save.file;
        EXPECT_EQ (preset->getFirstChildElement()->getStringAttribute ("LP"),
                   juce::String (save.name))
            << save.file;
        EXPECT_EQ (preset->getFirstChildElement()->getIntAttribute ("GUIH"), 390) << save.file;
    }

    const auto restored = load ("restored.png"), loaded = load ("loaded.png");
    const auto reopened = load ("reopened.png");
    ASSERT_TRUE (restored.isValid() && loaded.isValid() && reopened.isValid());
    EXPECT_GT (differingPixels (restored, loaded, presetNameField, 30), 20);
    EXPECT_EQ (differingPixels (loaded, reopened, presetNameField, 30), 0);
}

TEST_F (PresetBarScreens, ACategoryEntryLoadsItsOwnFile)
{
    // Presets named "Deep" beside the categories, in two categories and in a folder below one,
    // and "Pad" beside them in "Keys": each sets the SUB threshold to a value of its own, so the
    // value reaching the host tells which file a block has loaded. "Keys" lists "Deep" and
    // "Soft/Deep" in the order the file system gives them, then "Pad".
    const std::vector<juce::String> names{"Deep", "Bass/Deep", "Keys/Deep", "Keys/Soft/Deep",
                                          "Keys/Pad"};
    int subThreshold = -1;
    const auto values = writeSubThresholdPresets (
        names, 0.08f, [&] (size_t i) { return names[i].fromLastOccurrenceOf ("/", false, false); },
        subThreshold);
    ASSERT_EQ (values.size(), names.size());
    const auto statePath = [&] (const char* name)
    { return home.path().getChildFile (name).getFullPathName(); };
    const auto between = [&] (float low, float high)
    {
        return "until param " + juce::String (subThreshold) + " > " + juce::String (low) +
               " param " + juce::String (subThreshold) + " < " + juce::String (high) + "\n";
    };
    const auto keysDeep = between (values[2] - 0.02f, values[3] + 0.02f);
    // The menu opens under the name; a category's row (x 360) opens its sub-menu beside it (its
    // ground left of the texts), whose row at y is chosen with Return once it shows lit there.
    const auto choose = [&] (int categoryY, int y)
    {
        return "move 448 25\npress\nrelease\n" + waitForColour ({615, 75, 50, 20}, "0C0C0C", 2) +
               "move 360 " + juce::String (categoryY) + "\n" +
               waitForColour ({674, categoryY - 6, 14, 12}, "0C0C0C", 2) + "move 720 " +
               juce::String (y) + "\n" + waitForColour ({674, y - 6, 14, 12}, "555555", 2, 150) +
               "key Return\n";
    };
    const int bass = 86, keys = 118;
    juce::String script = waitForTheVeilToClear();
    script << choose (keys, keys) << keysDeep << "save " << statePath ("first.state") << "\n"
           << choose (bass, bass) << between (values[1] - 0.02f, values[1] + 0.02f)
           << choose (keys, keys + 23) << keysDeep << "save " << statePath ("second.state") << "\n"
           << choose (keys, keys + 45)
           << between (values[4] - 0.02f, values[4] + 0.02f)
           // The previous arrow, left in the selector, steps back to the second.
           << "move 313 25\npress\nrelease\n"
           << keysDeep << "save " << statePath ("back.state") << "\n";
    ASSERT_TRUE (runEditorScript (display, home, script));

    const auto savedName = [&] (const char* file)
    {
        juce::MemoryBlock state;
        (void)home.path().getChildFile (file).loadFileAsData (state);
        const auto preset = harnessruns::presetOf (state);
        return preset != nullptr && preset->getFirstChildElement() != nullptr
                   ? preset->getFirstChildElement()->getStringAttribute ("LP")
                   : juce::String();
    };
    const juce::StringArray keysFiles{"Keys/Deep", "Keys/Soft/Deep"};
    const auto first = savedName ("first.state"), second = savedName ("second.state");
    EXPECT_TRUE (keysFiles.contains (first)) << first;
    EXPECT_TRUE (keysFiles.contains (second)) << second;
    EXPECT_NE (first, second);
    EXPECT_EQ (savedName ("back.state"), second);
}

TEST_F (PresetBarScreens, TheNextArrowLoadsEachListedPresetInTurn)
{
    // Beside the INIT preset of the first start, presets that a file manager copied or renamed
    // from one saved as "Pad" (each trailer keeps "Pad"), under names and folders with "(" and,
    // outside Windows, "\". Each sets the SUB threshold to a value of its own, so the value
    // reaching the host tells which preset a block has loaded.
    std::vector<juce::String> names{"Drums (live)", "cat/p", "plain", "x (2)", "Live (2019)/x"};
#if ! defined(_WIN32)
    names.insert (names.begin() + 1, "a\\b/in");
    names.push_back ("x\\y");
#endif
    int subThreshold = -1;
    const auto values = writeSubThresholdPresets (
        names, 0.06f, [] (size_t) { return juce::String ("Pad"); }, subThreshold);
    ASSERT_EQ (values.size(), names.size());
    const auto presets =
        home.appData().getChildFile ("QORV").getChildFile ("QORV Quellar").getChildFile ("Presets");
    ASSERT_TRUE (presets.getChildFile ("INIT.txt").existsAsFile());

    // The list holds INIT first, then the presets in key order as `names` has them.
    ASSERT_TRUE (runEditorScript (display, home, nextArrowScript (values, subThreshold)));
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ (stepPresetName (i), names[i]);
}

TEST_F (PresetBarScreens, TheNextArrowLoadsPresetsNamedInAnOlderEncodingInAnyFolder)
{
    // A collection named in Latin-1 and Windows-1252, whose bytes are no UTF-8: presets in
    // categories, in a category so named itself, in a folder below a category and beside the
    // categories. The list holds INIT first, then the presets by file name, as `names` has them.
#if defined(_WIN32)
    GTEST_SKIP() << "a Windows file name is UTF-16: it holds no bytes of an older encoding";
#endif
    const auto bytes = [] (const char* b) { return juce::String (juce::CharPointer_UTF8 (b)); };
    const std::vector<juce::String> names{
        bytes ("Cat/Sub/Arp \xe9\xe8"),    bytes ("Keys/Bell 50\xb0 \xbd"),
        bytes ("Caf\xe9 \xa9/Lead \xb5"),  bytes ("Cat/Pad \xa9\xae"),
        bytes ("Cat/Rock \x92n\x92 Roll"), bytes ("Top \xe0")};
    int subThreshold = -1;
    const auto values = writeSubThresholdPresets (
        names, 0.06f, [] (size_t) { return juce::String ("Pad"); }, subThreshold);
    ASSERT_EQ (values.size(), names.size());
    ASSERT_TRUE (runEditorScript (display, home, nextArrowScript (values, subThreshold)));

    // The project keeps each preset's path with U+FFFD for each byte that is no character (here
    // every byte above 7F stands alone).
    for (size_t i = 0; i < names.size(); ++i)
    {
        std::string sound;
        for (const char* b = names[i].toRawUTF8(); *b != 0; ++b)
            sound += (static_cast<unsigned char> (*b) < 0x80) ? std::string (1, *b)
                                                              : std::string ("\xef\xbf\xbd");
        EXPECT_EQ (stepPresetName (i), juce::String::fromUTF8 (sound.c_str()));
    }
}
} // namespace
} // namespace preset_bar_screenshot_test
