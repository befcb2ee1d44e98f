#include "EditorTestFixture.h"
#include "GuiTestSupport.h"
#include "base/DataFolders.h"
#include "gui/DialogLayer.h"
#include "gui/MillisecondClock.h"
#include "gui/PresetItemText.h"
#include "gui/editor/ZelmAudioProcessorEditor.h"
#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"
#include "processor/RackNode.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace editor_preset_bar_test
{
// The preset bar inside the product's editor, with the processor on the other side of the
// command exchange. The editor asks JUCE for the displays: without an X display these are skipped.

namespace
{
juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const char* name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (64) == name)
            return parameter;
    return nullptr;
}

class EditorPresetBar : public EditorOnProcessor
{
protected:
    /** Editor ticks with a block between them, messages delivered. */
    void cycle (int rounds = 2)
    {
        for (int i = 0; i < rounds; ++i)
        {
            drainMessages();
            clock.advance (1);
            processor->lastBlockTime = clock.now();
            editor->tick (clock.now());
            processor->processBlock (buffer, midi);
            // The block takes the real clock; the editor's own timer, which may run while
            // messages are delivered, must see it on the test clock.
            processor->lastBlockTime = clock.now();
        }
        drainMessages();
    }

    ZELM_GUI_PRESET& bar() { return *editor->getMainPanel()->getPresetBar(); }

    /** The preset name ("LP") the processor's host state saves now; "<none>" when the state
        holds no preset element. */
    juce::String savedPresetName()
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        const auto root =
            juce::AudioProcessor::getXmlFromBinary (state.getData(), (int)state.getSize());
        const auto* data = root != nullptr ? root->getChildByName ("Preset_Data") : nullptr;
        return data != nullptr ? data->getStringAttribute ("LP") : juce::String ("<none>");
    }

    /** The bytes of a preset file the bar saves now (under "Source", which is deleted again). */
    juce::MemoryBlock savedPresetBytes()
    {
        const auto source = getPresetsFolder().getChildFile ("Source.txt");
        bar().getSelector().commitEnteredName ("Source");
        cycle (4);
        juce::MemoryBlock bytes;
        EXPECT_TRUE (source.loadFileAsData (bytes));
        EXPECT_TRUE (source.deleteFile());
        return bytes;
    }

    /** Writes `bytes` to the file whose path is `path`, byte for byte as given. */
    static void writeBytes (const std::string& path, const juce::MemoryBlock& bytes)
    {
        std::ofstream out (path, std::ios::binary);
        out.write (static_cast<const char*> (bytes.getData()), (std::streamsize)bytes.getSize());
        ASSERT_TRUE (out.good()) << path;
    }

    /** The Presets folder's path as bytes, with a "/" after it. */
    static std::string presetsPath()
    {
        return getPresetsFolder().getFullPathName().toStdString() + "/";
    }

    /** Writes `bytes` to the preset file whose path below the Presets folder is `path` (without
        ".txt"), its folders made first, every name byte for byte as given. */
    static void writePreset (const std::string& path, const juce::MemoryBlock& bytes)
    {
        const std::filesystem::path file (presetsPath() + path + ".txt");
        std::filesystem::create_directories (file.parent_path());
        writeBytes (file.string(), bytes);
    }

    /** What the preset file whose path below the Presets folder is `path` holds. */
    static std::string presetFileBytes (const std::string& path)
    {
        std::ifstream in (presetsPath() + path + ".txt", std::ios::binary);
        return {std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>()};
    }

    /** Everything in the Presets folder but INIT.txt is removed. */
    static void removePresetsButInit()
    {
        for (const auto& entry :
             getPresetsFolder().findChildFiles (juce::File::findFilesAndDirectories, false))
            if (entry.getFileName() != "INIT.txt")
                entry.deleteRecursively();
    }

    /** A name's bytes as JUCE's string holds them, and the string holding given bytes. */
    static std::string bytesOf (const juce::String& text) { return text.toRawUTF8(); }
    static juce::String fromBytes (const std::string& bytes)
    {
        return juce::String (juce::CharPointer_UTF8 (bytes.c_str()));
    }

    /** A click on the favourite star. */
    void clickStar()
    {
        bar().handleMouseMove (bar().getStarArea().getCentre());
        bar().handleMouseDown (bar().getStarArea().getCentre());
    }

    /** The id of the entry that the preset menu shows as `text` under the category `category`;
        0 when there is none. */
    int categoryEntryId (const juce::String& category, const juce::String& text)
    {
        const auto menu = bar().getSelector().buildPresetMenu();
        for (juce::PopupMenu::MenuItemIterator group (menu); group.next();)
            if (group.getItem().text == category && group.getItem().subMenu != nullptr)
                for (juce::PopupMenu::MenuItemIterator entry (*group.getItem().subMenu);
                     entry.next();)
                    if (entry.getItem().text == text)
                        return entry.getItem().itemID;
        return 0;
    }

    /** The host's project saved and opened again: a new instance takes the state this one saves
        now, and its editor opens. The editor had been resized once: a state restores the preset
        name it holds only together with a height. */
    void reopenProject()
    {
        processor->setEditorHeight (445);
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        editor.reset();
        processor = std::make_unique<ZelmAudioProcessor>();
        processor->prepareToPlay (44100.0, 64);
        processor->setStateInformation (state.getData(), (int)state.getSize());
        openEditor();
        cycle();
    }

    /** Drops onto the editor the pack "QORV Quellar_PACK_<pack>.zip" holding the one preset
        "<preset>.txt". */
    void dropPackOf (const juce::String& pack, const juce::String& preset)
    {
        const auto source = home.path().getChildFile ("src");
        writeTestPreset (source.getChildFile (preset + ".txt"), "QORV Quellar_PRESET", preset);
        const auto zip = zipOf (home.path().getChildFile ("QORV Quellar_PACK_" + pack + ".zip"),
                                source, {preset + ".txt"});
        editor->filesDropped ({zip.getFullPathName()}, 5, 5);
    }

    juce::File zipOf (const juce::File& target, const juce::File& source,
                      const juce::StringArray& names)
    {
        juce::ZipFile::Builder builder;
        for (const auto& name : names)
            builder.addFile (source.getChildFile (name), 9, name);
        juce::FileOutputStream out (target);
        EXPECT_TRUE (builder.writeToStream (out, nullptr));
        return target;
    }
};

TEST_F (EditorPresetBar, SavedPresetIsListedAndSelected)
{
    cycle();
    EXPECT_EQ (bar().getSelector().getItems(), juce::StringArray ({"INIT"}));
    bar().getSelector().commitEnteredName ("Gate Soft");
    cycle (4);
    EXPECT_TRUE (getPresetsFolder().getChildFile ("Gate Soft.txt").existsAsFile());
    EXPECT_EQ (bar().getSelector().getItems(), juce::StringArray ({"INIT", "Gate Soft"}));
    EXPECT_EQ (bar().getSelector().getSelectedText(), "Gate Soft");
    EXPECT_EQ (processor->getEngine()->currentPresetName, "Gate Soft");
    EXPECT_TRUE (dialogs.requests.empty());
}

TEST_F (EditorPresetBar, TheNextArrowFromInitLoadsTheOnePresetListed)
{
    // Beside INIT the Presets folder holds one preset: saved by the plug-in under its name, or
    // copied from one saved as "Pad" (a file manager's copy keeps the trailer "Pad").
    struct Case
    {
        const char* path; // below the Presets folder, without ".txt"
        bool saved;
    };
    std::vector<Case> cases{
        {"plain", false},         {"cat/p", false},       {"x (2)", false}, {"Drums (live)", false},
        {"Live (2019)/x", false}, {"Drums (live)", true}, {"Pad (2)", true}};
#if ! defined(_WIN32)
    // Outside Windows a backslash is a character of a name.
    cases.push_back ({"a\\b/in", false});
    cases.push_back ({"x\\y", false});
#endif
    const auto presets = getPresetsFolder();
    cycle();
    for (const auto& c : cases)
    {
        const juce::String path (c.path);
        bar().getSelector().commitEnteredName (c.saved ? path : juce::String ("Pad"));
        cycle (4);
        if (! c.saved)
        {
            const auto copy = juce::File (presets.getFullPathName() + "/" + path + ".txt");
            ASSERT_TRUE (copy.getParentDirectory().createDirectory());
            ASSERT_TRUE (presets.getChildFile ("Pad.txt").moveFileTo (copy)) << path;
        }
        bar().rebuildPresetList();
        ASSERT_EQ (bar().getSelector().getItems(), juce::StringArray (juce::String ("INIT"), path))
            << bar().getSelector().getItems().joinIntoString (", ");
        bar().getSelector().applyPresetMenuResult (1); // "INIT"
        cycle (4);
        ASSERT_EQ (processor->getEngine()->currentPresetName, juce::String ("INIT")) << path;
        dialogs.requests.clear();

        bar().getSelector().getNextArrow().press();
        cycle (4);
        EXPECT_TRUE (dialogs.requests.empty())
            << path << ": " << (dialogs.requests.empty() ? "" : dialogs.requests[0].text);
        EXPECT_EQ (processor->getEngine()->currentPresetName, path);
        EXPECT_EQ (bar().getSelector().getShownText(),
                   path.fromLastOccurrenceOf ("/", false, false));

        EXPECT_EQ (savedPresetName(), path);

        for (const auto& entry :
             presets.findChildFiles (juce::File::findFilesAndDirectories, false))
            if (entry.getFileName() != "INIT.txt")
                entry.deleteRecursively();
    }
}

// A name that a file system hands over (a listed preset's file name) or that is pasted into the
// name field may hold a value JUCE decodes above U+10FFFF. The bar sends it with U+FFFD in that
// character's place (a listed preset still loads as the file it found), so the state saved then
// reloads into a new instance and saves again alike.
TEST_F (EditorPresetBar, ANameWithAValueAboveTheLastCharacterIsSavedSoundAndReloadsAlike)
{
    const auto withCharacter = [] (const char* text, juce::juce_wchar c)
    { return juce::String (text) + juce::String::charToString (c); };
    const auto fromUtf16 = [] (std::vector<uint16_t> units)
    {
        units.push_back (0);
        return juce::String (juce::CharPointer_UTF16 (
            reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (units.data())));
    };
    const struct
    {
        const char* what;
        bool typed;        // entered in the name field, or a file name the list holds
        std::string bytes; // of the name as JUCE holds it
        juce::String sound;
    } cases[] = {
        {"typed, 0x1FFFFF", true, "Pad \xf7\xbf\xbf\xbf", withCharacter ("Pad ", 0xfffd)},
        {"typed, U+110000 and more", true, "Pad \xf4\x90\x80\x80 2",
         withCharacter ("Pad ", 0xfffd) + " 2"},
        {"listed, Linux bytes F7 BF BF BF", false, "Pad \xf7\xbf\xbf\xbf",
         withCharacter ("Pad ", 0xfffd)},
        {"listed, Windows units DC00 DC00", false,
         fromUtf16 ({'P', 'a', 'd', 0xdc00, 0xdc00}).toRawUTF8(), withCharacter ("Pad", 0xfffd)},
    };

    const auto presets = getPresetsFolder();
    cycle();
    const auto presetBytes = savedPresetBytes();
    for (const auto& c : cases)
    {
        dialogs.requests.clear();
        const auto name = juce::String (juce::CharPointer_UTF8 (c.bytes.c_str()));
        if (c.typed)
        {
            bar().getSelector().commitEnteredName (name);
            cycle (4);
            EXPECT_TRUE (
                juce::File (presets.getFullPathName() + "/" + c.sound + ".txt").existsAsFile())
                << c.what;
        }
        else
        {
            ASSERT_NO_FATAL_FAILURE (writeBytes (
                presets.getFullPathName().toStdString() + "/" + c.bytes + ".txt", presetBytes));
            bar().rebuildPresetList();
            ASSERT_EQ (bar().getSelector().getItems().size(), 2) << c.what;
            bar().getSelector().applyPresetMenuResult (1); // "INIT"
            cycle (4);
            bar().getSelector().getNextArrow().press();
            cycle (4);
            // A reopened editor finds the listed file by the name the rack holds.
            EXPECT_TRUE (bar().rebuildPresetList (processor->getEngine()->currentPresetName))
                << c.what;
            EXPECT_EQ (bar().getSelector().getSelectedIndex(), 1) << c.what;
        }
        EXPECT_TRUE (dialogs.requests.empty())
            << c.what << ": " << (dialogs.requests.empty() ? "" : dialogs.requests[0].text);
        EXPECT_EQ (processor->getEngine()->currentPresetName, c.sound) << c.what;
        EXPECT_EQ (savedPresetName(), c.sound) << c.what;

        processor->setEditorHeight (445);
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        ZelmAudioProcessor fresh;
        fresh.setStateInformation (state.getData(), (int)state.getSize());
        EXPECT_EQ (fresh.getEngine()->getRestoredEditorState().getName(), c.sound) << c.what;
        juce::MemoryBlock again;
        fresh.getStateInformation (again);
        EXPECT_TRUE (again == state) << c.what << ": saved again, the state differs";

        for (const auto& entry : presets.findChildFiles (juce::File::findFiles, false))
            if (entry.getFileName() != "INIT.txt")
                entry.deleteFile();
        bar().rebuildPresetList();
    }
}

// A preset file under a name whose bytes are no well-formed UTF-8 (an older collection's Latin-1
// or Windows-1252 names, bytes no encoding makes): listed, shown with U+FFFD for each byte sequence
// that decodes to no character, loaded, saved under that name, reloaded into a new instance, and
// found again by a reopened project. Each pattern stands at the end of the name before ".txt", and
// followed by 40 letters: the bytes of a name are read where the folder is walked, and a name of
// that length showed when they were copied past their memory.
TEST_F (EditorPresetBar, AnyFileNameIsListedShownLoadedSavedAndFoundAgain)
{
    const std::string fffd = "\xef\xbf\xbd";
    const struct
    {
        const char* what;
        std::string bytes;
        std::string sound;
    } patterns[] = {
        {"lone continuation 80", "\x80", fffd},
        {"lone continuation BF", "\xbf", fffd},
        {"lead C3 alone", "\xc3", fffd},
        {"lead E0 alone", "\xe0", fffd},
        {"lead F0 alone", "\xf0", fffd},
        {"lead F8 alone", "\xf8", fffd},
        {"lead FC alone", "\xfc", fffd},
        {"lead FE alone", "\xfe", fffd},
        {"lead FF alone", "\xff", fffd},
        {"FF FE", "\xff\xfe", fffd + fffd},
        {"overlong C0 AE", "\xc0\xae", fffd},
        {"overlong C1 81", "\xc1\x81", fffd},
        {"overlong E0 80 80", "\xe0\x80\x80", fffd},
        {"surrogate ED A0 80, as a Windows name's lone surrogate", "\xed\xa0\x80", "\xed\xa0\x80"},
        {"five-byte form", "\xf8\x88\x80\x80\x80", fffd + fffd},
        {"six-byte form", "\xfc\x84\x80\x80\x80\x80", fffd + fffd + fffd},
        {"F7 BF BF BF, one U+FFFD as saved before", "\xf7\xbf\xbf\xbf", fffd},
        {"Latin-1", " \xe0 la maison", " " + fffd + " la maison"},
        {"Windows-1252", " \x80 5", " " + fffd + " 5"},
        {"well-formed", " caf\xc3\xa9", " caf\xc3\xa9"},
    };

    auto* threshold = findParameter (*processor, "SUB Thr");
    ASSERT_NE (threshold, nullptr);
    const auto presets = getPresetsFolder();
    cycle();
    threshold->setValueNotifyingHost (0.7f);
    cycle();
    const auto presetBytes = savedPresetBytes();

    for (const auto& pattern : patterns)
        for (const std::string after : {"", "abcdefghijklmnopqrstuvwxyzabcdefghijklmn"})
        {
            SCOPED_TRACE (std::string (pattern.what) +
                          (after.empty() ? ", before .txt" : ", then 40 letters"));
            const auto bytes = "Dub" + pattern.bytes + after;
            const auto sound = juce::String::fromUTF8 (("Dub" + pattern.sound + after).c_str());
            const auto path = presets.getFullPathName().toStdString() + "/" + bytes + ".txt";
            ASSERT_NO_FATAL_FAILURE (writeBytes (path, presetBytes));
            dialogs.requests.clear();
            threshold->setValueNotifyingHost (0.1f);
            cycle();

            bar().rebuildPresetList();
            ASSERT_EQ (bar().getSelector().getItems().size(), 2); // "INIT" and the file
            bar().getSelector().applyPresetMenuResult (2);
            cycle (4);
            EXPECT_TRUE (dialogs.requests.empty())
                << (dialogs.requests.empty() ? "" : dialogs.requests[0].text);
            EXPECT_NEAR (threshold->getValue(), 0.7f, 1.0e-5f) << "not loaded";
            EXPECT_EQ (bar().getSelector().getShownText(), sound);
            EXPECT_EQ (processor->getEngine()->currentPresetName, sound);
            const auto saved = savedPresetName();
            EXPECT_EQ (saved, sound);

            juce::MemoryBlock state;
            processor->getStateInformation (state);
            ZelmAudioProcessor fresh;
            fresh.setStateInformation (state.getData(), (int)state.getSize());
            EXPECT_EQ (fresh.getEngine()->getRestoredEditorState().getName(), sound);
            EXPECT_NEAR (findParameter (fresh, "SUB Thr")->getValue(), 0.7f, 1.0e-5f);
            juce::MemoryBlock again;
            fresh.getStateInformation (again);
            EXPECT_TRUE (again == state) << "saved again, the state differs";

            // The project opened again: the bar selects the very file.
            editor.reset();
            restoreEditorState (saved, 445);
            openEditor();
            cycle();
            EXPECT_EQ (bar().getSelector().getSelectedIndex(), 1);
            EXPECT_EQ (std::string (bar().getSelector().getSelectedText().toRawUTF8()), bytes);
            // The restore alone does not say the preset is unedited.
            const auto shown = bar().getSelector().getShownText();
            EXPECT_TRUE (shown == sound || shown == "* " + sound + " *") << shown;

            ASSERT_EQ (std::remove (path.c_str()), 0);
        }
}

#if ! defined(_WIN32)
// Outside Windows a file name is bytes, as an older collection's Latin-1 names are; a Windows name
// is UTF-16 units, into which such bytes never come.

// An older collection's presets, named in Latin-1 like their category folders: each loads from the
// bar, by the next arrow from INIT and by its category's menu entry, whether it lies in the
// category's folder, in a folder inside that one or at the top of the Presets folder.
TEST_F (EditorPresetBar, LatinOneNamesInCategoryFoldersLoadFromTheBar)
{
    const struct
    {
        std::string folder, name;
    } presets[] = {
        {"Cat", "Pad \xa9\xae"},
        {"Cat", "Rock \x92n\x92 Roll"},
        {"Keys", "Bell 50\xb0 \xbd"},
        {"Caf\xe9 \xa9", "Lead \xb5"},
    };
    // Each of these Latin-1 bytes stands alone in UTF-8, where it decodes to nothing: each shows
    // as one U+FFFD.
    const auto sound = [] (const std::string& bytes)
    {
        std::string text;
        for (const char c : bytes)
            text += (unsigned char)c < 0x80 ? std::string (1, c) : std::string ("\xef\xbf\xbd");
        return juce::String::fromUTF8 (text.c_str());
    };

    auto* threshold = findParameter (*processor, "SUB Thr");
    ASSERT_NE (threshold, nullptr);
    cycle();
    threshold->setValueNotifyingHost (0.7f);
    cycle();
    const auto presetBytes = savedPresetBytes();

    for (const auto& preset : presets)
        for (const auto& where : {preset.folder + "/", preset.folder + "/Sub/", std::string()})
        {
            const auto path = where + preset.name;
            SCOPED_TRACE (sound (path));
            ASSERT_NO_FATAL_FAILURE (writePreset (path, presetBytes));
            // A new editor: the menu's categories keep what an editor once listed.
            editor.reset();
            openEditor();
            cycle();
            ASSERT_EQ (bar().getSelector().getItems().size(), 2); // "INIT" and the preset
            bar().getSelector().applyPresetMenuResult (1);        // "INIT"
            cycle (4);

            const auto expectLoaded = [&] (const char* how)
            {
                EXPECT_TRUE (dialogs.requests.empty())
                    << how << ": " << (dialogs.requests.empty() ? "" : dialogs.requests[0].text);
                EXPECT_NEAR (threshold->getValue(), 0.7f, 1.0e-5f) << how << ": not loaded";
                EXPECT_EQ (bytesOf (bar().getSelector().getSelectedText()), path) << how;
                EXPECT_EQ (bar().getSelector().getShownText(), sound (preset.name)) << how;
                EXPECT_EQ (processor->getEngine()->currentPresetName, sound (path)) << how;
                EXPECT_EQ (savedPresetName(), sound (path)) << how;
            };
            dialogs.requests.clear();
            threshold->setValueNotifyingHost (0.1f);
            cycle();
            bar().getSelector().getNextArrow().press();
            cycle (4);
            expectLoaded ("the next arrow");

            if (! where.empty())
            {
                const int entry = categoryEntryId (sound (preset.folder), sound (preset.name));
                ASSERT_NE (entry, 0);
                dialogs.requests.clear();
                threshold->setValueNotifyingHost (0.1f);
                cycle();
                bar().getSelector().applyPresetMenuResult (entry);
                cycle (4);
                expectLoaded ("the category's entry");
            }

            removePresetsButInit();
        }
}

// Two presets whose names differ only in bytes that decode to nothing ("Größe" and "Grüße" in
// Latin-1) are shown alike, and a project saves them alike. The running instance keeps the very
// file it loaded, the second, through a new editor and a failed load of another preset, and the
// star marks that file, never the first; a reopened project's name stands for both, and neither is
// selected (the name shows unlisted) nor marked. Named in UTF-8 the two differ as shown, and the
// second is kept throughout.
TEST_F (EditorPresetBar, OfTwoNamesShownAlikeTheFileLoadedIsKeptAndTakesTheStar)
{
    enum class Then
    {
        newEditor,
        failedLoad,
        projectReopened
    };
    // "Größe" and "Grüße", their middles in the bytes given.
    const auto spelled = [] (const char* middle) { return "Gr" + std::string (middle) + "e"; };
    const std::vector<std::string> latin1{spelled ("\xf6\xdf"), spelled ("\xfc\xdf")};
    const std::vector<std::string> utf8{spelled ("\xc3\xb6\xc3\x9f"), spelled ("\xc3\xbc\xc3\x9f")};
    const struct
    {
        const char* what;
        const std::vector<std::string>& names; // listed in this order
        Then then;
        bool secondKept; // selected, else none is
    } cases[] = {
        {"Latin-1, a new editor", latin1, Then::newEditor, true},
        {"Latin-1, a failed load", latin1, Then::failedLoad, true},
        {"Latin-1, the project reopened", latin1, Then::projectReopened, false},
        {"UTF-8, a new editor", utf8, Then::newEditor, true},
        {"UTF-8, a failed load", utf8, Then::failedLoad, true},
        {"UTF-8, the project reopened", utf8, Then::projectReopened, true},
    };

    cycle();
    const auto presetBytes = savedPresetBytes();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto& first = c.names[0];
        const auto& second = c.names[1];
        for (const auto& name : {first, second, std::string ("Alpha")})
            ASSERT_NO_FATAL_FAILURE (writePreset (name, presetBytes));
        bar().rebuildPresetList();
        const auto items = bar().getSelector().getItems();
        const int firstIndex = items.indexOf (fromBytes (first));
        const int secondIndex = items.indexOf (fromBytes (second));
        ASSERT_TRUE (0 <= firstIndex && firstIndex < secondIndex) << items.joinIntoString (", ");
        bar().getSelector().applyPresetMenuResult (secondIndex + 1);
        cycle (4);
        ASSERT_EQ (bytesOf (bar().getSelector().getSelectedText()), second);
        const auto shown = bar().getSelector().getShownText();
        dialogs.requests.clear();

        switch (c.then)
        {
        case Then::newEditor:
            editor.reset();
            openEditor();
            cycle();
            break;
        case Then::failedLoad:
            ASSERT_TRUE (getPresetsFolder().getChildFile ("Alpha.txt").deleteFile());
            bar().getSelector().applyPresetMenuResult (items.indexOf ("Alpha") + 1);
            cycle (4);
            ASSERT_EQ (dialogs.requests.size(), 1u);
            EXPECT_EQ (dialogs.requests[0].text, "Could not load Preset...(error 8)");
            break;
        case Then::projectReopened:
            reopenProject();
            break;
        }

        if (c.secondKept)
            EXPECT_EQ (bytesOf (bar().getSelector().getSelectedText()), second);
        else
            EXPECT_EQ (bar().getSelector().getSelectedIndex(), -1);
        // A restored name is shown marked as edited.
        const auto shownNow = bar().getSelector().getShownText();
        EXPECT_TRUE (shownNow == shown || shownNow == "* " + shown + " *") << shownNow;

        const auto firstBefore = presetFileBytes (first);
        const auto secondBefore = presetFileBytes (second);
        clickStar();
        EXPECT_EQ (bar().isFavourite(), c.secondKept);
        EXPECT_TRUE (presetFileBytes (first) == firstBefore) << "a file never loaded was marked";
        EXPECT_TRUE (presetFileBytes (second) ==
                     (c.secondKept ? secondBefore + "(A01)" : secondBefore))
            << (c.secondKept ? "the file loaded is not marked" : "a file was marked");

        removePresetsButInit();
    }
}

// The name the bar suggests for a loaded preset whose name holds a byte that decodes to nothing
// shows U+FFFD in its place. Kept as suggested, it names that very file: the save asks, as for any
// name that exists, before it writes the new values into it, and no other file appears; a reopened
// project finds it. The same text typed is a name of its own, saved into a file of that name.
TEST_F (EditorPresetBar, SavingUnderTheNameSuggestedForALoadedFileReplacesThatFile)
{
    const std::string name = "Voil\xe0";
    const auto sound = juce::String::fromUTF8 ("Voil\xef\xbf\xbd");
    const auto filesInPresets = []
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator (presetsPath()))
            names.insert (entry.path().filename().string());
        return names;
    };

    auto* threshold = findParameter (*processor, "SUB Thr");
    ASSERT_NE (threshold, nullptr);
    cycle();
    threshold->setValueNotifyingHost (0.7f);
    cycle();
    ASSERT_NO_FATAL_FAILURE (writePreset (name, savedPresetBytes()));
    bar().rebuildPresetList();
    ASSERT_EQ (bar().getSelector().getItems(), juce::StringArray ("INIT", fromBytes (name)));
    bar().getSelector().applyPresetMenuResult (2);
    cycle (4);
    ASSERT_NEAR (threshold->getValue(), 0.7f, 1.0e-5f);

    threshold->setValueNotifyingHost (0.3f); // a knob turned
    cycle();
    dialogs.requests.clear();
    bar().getNewPresetButton().click(); // "+"
    cycle();
    auto& field = bar().getSelector().getNameEntry();
    EXPECT_EQ (field.getText(), sound);
    auto* typing = field.getCurrentTextEditor();
    ASSERT_NE (typing, nullptr);
    typing->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    cycle (4);

    ASSERT_EQ (dialogs.requests.size(), 1u);
    EXPECT_EQ (dialogs.requests[0].kind, RecordingDialogLayer::Kind::okCancel);
    EXPECT_EQ (dialogs.requests[0].title, "Replace Preset ?");
    EXPECT_EQ (dialogs.requests[0].text,
               sound + " already exists.\n\nDo you want to overwrite this preset ?");
    EXPECT_TRUE (dialogs.answerOkCancel (true));
    cycle (4);

    EXPECT_EQ (filesInPresets(), (std::set<std::string>{"INIT.txt", name + ".txt"}));
    EXPECT_EQ (bytesOf (bar().getSelector().getSelectedText()), name);
    EXPECT_EQ (processor->getEngine()->currentPresetName, sound);
    EXPECT_EQ (savedPresetName(), sound);
    threshold->setValueNotifyingHost (0.9f);
    cycle();
    bar().getSelector().applyPresetMenuResult (2);
    cycle (4);
    EXPECT_NEAR (threshold->getValue(), 0.3f, 1.0e-5f) << "the file does not hold the new values";

    reopenProject();
    EXPECT_EQ (bytesOf (bar().getSelector().getSelectedText()), name);

    const auto before = presetFileBytes (name);
    dialogs.requests.clear();
    bar().getNewPresetButton().click();
    cycle();
    bar().getSelector().commitEnteredName (sound);
    cycle (4);
    EXPECT_TRUE (dialogs.requests.empty())
        << (dialogs.requests.empty() ? "" : dialogs.requests[0].title);
    EXPECT_EQ (filesInPresets(),
               (std::set<std::string>{"INIT.txt", name + ".txt", bytesOf (sound) + ".txt"}));
    EXPECT_EQ (presetFileBytes (name), before);
}
#endif

// A pack whose preset sorts before the one the rack holds: after the import the bar still shows
// and marks the file the rack holds, not the one that took its place in the list.
TEST_F (EditorPresetBar, AfterAPackImportTheBarShowsAndMarksThePresetTheRackHolds)
{
    const auto presets = getPresetsFolder();
    cycle();
    bar().getSelector().commitEnteredName ("Beta");
    cycle (4);
    ASSERT_EQ (processor->getEngine()->currentPresetName, "Beta");
    ASSERT_EQ (bar().getSelector().getSelectedText(), "Beta");

    dropPackOf ("Pk", "Aardvark");
    ASSERT_EQ (dialogs.requests.size(), 1u);
    ASSERT_TRUE (bar().getSelector().getItems().contains ("Pk/Aardvark"));
    EXPECT_EQ (bar().getSelector().getSelectedText(), "Beta");
    EXPECT_EQ (bar().getSelector().getShownText(), "Beta");
    EXPECT_FALSE (bar().isFavourite());

    const auto aardvark = presets.getChildFile ("Pk/Aardvark.txt");
    const auto aardvarkBefore = aardvark.loadFileAsString();
    const auto betaBefore = presets.getChildFile ("Beta.txt").loadFileAsString();
    bar().handleMouseMove (bar().getStarArea().getCentre());
    bar().handleMouseDown (bar().getStarArea().getCentre());
    EXPECT_TRUE (bar().isFavourite());
    EXPECT_EQ (presets.getChildFile ("Beta.txt").loadFileAsString(), betaBefore + "(A01)");
    EXPECT_EQ (aardvark.loadFileAsString(), aardvarkBefore);
}

TEST_F (EditorPresetBar, APresetThatNoLongerLoadsIsReportedAndTheLoadedOneStaysShown)
{
    // Each case spoils the listed file of "Alpha" in its own way after the list was read.
    const struct
    {
        const char* what;
        std::function<void (const juce::File&)> spoil;
        const char* message;
    } cases[] = {
        {"deleted", [] (const juce::File& f) { f.deleteFile(); },
         "Could not load Preset...(error 8)"},
        {"cut short", [] (const juce::File& f) { f.replaceWithText ("QORV"); },
         "Could not load Preset...(error 9)"},
        {"without its end mark",
         [] (const juce::File& f) { f.replaceWithText ("QORV Quellar_PRESET:AAAA"); },
         "Could not load Preset...(error 2)"},
    };
    cycle();
    for (const auto& c : cases)
    {
        for (const char* name : {"Alpha", "Beta"})
        {
            bar().getSelector().commitEnteredName (name);
            cycle (4);
        }
        ASSERT_EQ (bar().getSelector().getItems(), juce::StringArray ({"INIT", "Alpha", "Beta"}));
        ASSERT_EQ (processor->getEngine()->currentPresetName, juce::String ("Beta"));
        dialogs.requests.clear();

        c.spoil (getPresetsFolder().getChildFile ("Alpha.txt"));
        bar().getSelector().applyPresetMenuResult (2); // "Alpha"
        cycle (4);

        ASSERT_EQ (dialogs.requests.size(), 1u) << c.what;
        EXPECT_EQ (dialogs.requests[0].title, "Failed to Load...");
        EXPECT_EQ (dialogs.requests[0].text, c.message);
        EXPECT_EQ (bar().getSelector().getSelectedText(), "Beta") << c.what;
        EXPECT_EQ (processor->getEngine()->currentPresetName, juce::String ("Beta")) << c.what;

        EXPECT_EQ (savedPresetName(), "Beta") << c.what;

        for (const char* name : {"Alpha", "Beta"})
            getPresetsFolder().getChildFile (juce::String (name) + ".txt").deleteFile();
    }
}

TEST_F (EditorPresetBar, AFailedLoadLeavesTheShownPresetAndItsEditedMark)
{
    // "Beta" is loaded, edited or not, when another choice is made; each case spoils a file
    // first. Menu items: 1 "INIT", 2 "Alpha", 3 "Beta".
    const struct
    {
        const char* what;
        bool edited;
        const char* spoiled;
        int choice;
        const char* shown; // afterwards
        int selectedIndex; // in the list read afresh
        bool flag; // the processor's edited flag
        bool dialog;
    } cases[] = {
        {"edited, another preset's file gone", true, "Alpha", 2, "* Beta *", 1, true, true},
        {"clean, another preset's file gone", false, "Alpha", 2, "Beta", 1, false, true},
        {"edited, its own file gone", true, "Beta", 3, "* Beta *", -1, true, true},
        {"clean, its own file gone", false, "Beta", 3, "Beta", -1, false, true},
        {"edited, another preset loads", true, "", 2, "Alpha", 1, false, false},
    };
    cycle();
    for (const auto& c : cases)
    {
        for (const char* name : {"Alpha", "Beta"})
        {
            bar().getSelector().commitEnteredName (name);
            cycle (4);
        }
        if (c.edited)
        {
            editor->getMainPanel()->postCommandMessage (5070); // a knob was turned
            cycle();
        }
        ASSERT_EQ (bar().getSelector().getShownText(), c.edited ? "* Beta *" : "Beta") << c.what;
        ASSERT_EQ (processor->getEngine()->presetBarFlagA, c.edited) << c.what;
        dialogs.requests.clear();

        getPresetsFolder().getChildFile (juce::String (c.spoiled) + ".txt").deleteFile();
        bar().getSelector().applyPresetMenuResult (c.choice);
        cycle (4);

        EXPECT_EQ (dialogs.requests.size(), c.dialog ? 1u : 0u) << c.what;
        EXPECT_EQ (bar().getSelector().getShownText(), c.shown) << c.what;
        EXPECT_EQ (bar().getSelector().getSelectedIndex(), c.selectedIndex) << c.what;
        EXPECT_EQ (processor->getEngine()->presetBarFlagA, c.flag) << c.what;

        for (const char* name : {"Alpha", "Beta"})
            getPresetsFolder().getChildFile (juce::String (name) + ".txt").deleteFile();
    }
}

TEST_F (EditorPresetBar, AFailedSaveLeavesTheShownPresetItsNameAndEditedMark)
{
    // "Beta" is shown, edited or not, or a restored "Alpha" is, when the user saves as "Gamma";
    // each case spoils the save its own way, before the name is committed or behind it.
    const auto presets = [] { return getPresetsFolder(); };
    const struct
    {
        const char* what;
        bool edited;
        const char* restored;
        std::function<void()> spoilBefore, spoilBehind;
        const char* shown; // afterwards, and the name the state saves
        const char* name;
        bool flag; // the processor's edited flag
        bool dialog;
    } cases[] = {
        {"edited, the Presets folder gone", true, nullptr, [] {},
         [&] { presets().deleteRecursively(); }, "* Beta *", "Beta", true, true},
        {"clean, the Presets folder gone", false, nullptr, [] {},
         [&] { presets().deleteRecursively(); }, "Beta", "Beta", false, true},
        {"edited, a folder where the file goes", true, nullptr,
         [&] { presets().getChildFile ("Gamma.txt").createDirectory(); }, [] {}, "* Beta *", "Beta",
         true, true},
        {"a restored name, the Presets folder gone", false, "Alpha", [] {},
         [&] { presets().deleteRecursively(); }, "* Alpha *", "Alpha", false, true},
        {"edited, the save works", true, nullptr, [] {}, [] {}, "Gamma", "Gamma", false, false},
    };
    cycle();
    for (const auto& c : cases)
    {
        for (const char* name : {"Alpha", "Beta"})
        {
            bar().getSelector().commitEnteredName (name);
            cycle (4);
        }
        if (c.restored != nullptr)
        {
            restoreEditorState (c.restored, 445);
            editor.reset();
            openEditor();
            cycle();
        }
        if (c.edited)
        {
            editor->getMainPanel()->postCommandMessage (5070); // a knob was turned
            cycle();
        }
        const auto shownBefore = bar().getSelector().getShownText();
        dialogs.requests.clear();

        c.spoilBefore();
        bar().getSelector().commitEnteredName ("Gamma");
        drainMessages();
        c.spoilBehind();
        cycle (4);

        ASSERT_EQ (dialogs.requests.size(), c.dialog ? 1u : 0u) << c.what;
        if (c.dialog)
            EXPECT_EQ (
                dialogs.requests[0].text,
                "There was an error saving this file, output folder doesn't exist.(error 7)");
        if (c.dialog)
            EXPECT_EQ (bar().getSelector().getShownText(), shownBefore) << c.what;
        EXPECT_EQ (bar().getSelector().getShownText(), juce::String (c.shown)) << c.what;
        EXPECT_EQ (savedPresetName(), juce::String (c.name)) << c.what;
        EXPECT_EQ (processor->getEngine()->presetBarFlagA, c.flag) << c.what;

        presets().deleteRecursively();
    }
}

TEST_F (EditorPresetBar, AReopenedEditorOrProjectShowsTheFileLastLoadedWithItsStar)
{
    // One preset, saved and moved into two categories; the one in "Bass" is a favourite.
    const auto presets = getPresetsFolder();
    cycle();
    for (const char* folder : {"Bass", "Keys"})
    {
        bar().getSelector().commitEnteredName ("Deep");
        cycle (4);
        const auto moved = presets.getChildFile (juce::String (folder) + "/Deep.txt");
        ASSERT_TRUE (moved.getParentDirectory().createDirectory());
        ASSERT_TRUE (presets.getChildFile ("Deep.txt").moveFileTo (moved));
    }
    juce::String tag;
    ASSERT_TRUE (markPresetFavourite (presets.getChildFile ("Bass/Deep.txt"),
                                      presetFileHeader ("QORV Quellar"), true, tag)
                     .wasOk());

    for (const juce::String path : {"Bass/Deep", "Keys/Deep"})
    {
        SCOPED_TRACE (path);
        const bool favourite = path == "Bass/Deep";
        bar().rebuildPresetList();
        const int index =
            bar().getSelector().getItems().indexOf (path + (favourite ? "(A01)" : ""));
        ASSERT_GE (index, 0) << bar().getSelector().getItems().joinIntoString (", ");
        bar().getSelector().applyPresetMenuResult (index + 1);
        cycle (4);
        ASSERT_EQ (processor->getEngine()->currentPresetName, path);
        ASSERT_EQ (bar().isFavourite(), favourite);

        // The editor closed and opened again.
        editor.reset();
        openEditor();
        cycle();
        EXPECT_EQ (bar().getSelector().getSelectedText(), path);
        EXPECT_EQ (bar().isFavourite(), favourite);

        // The host's project saved and opened again.
        const auto saved = savedPresetName();
        EXPECT_EQ (saved, path);
        editor.reset();
        restoreEditorState (saved, 445);
        openEditor();
        cycle();
        EXPECT_EQ (bar().getSelector().getSelectedText(), path);
        EXPECT_EQ (bar().isFavourite(), favourite);
    }
}

TEST_F (EditorPresetBar, ASavedPresetShowsAsTheFileSavedWhereverTheListHasIt)
{
    // "Beta" is shown when the user saves under a name that "Bass/Deep" and "Keys/Deep" have
    // too, or under a hidden one that the list leaves out: the file saved is shown, by its name
    // alone when it is not listed, never the preset that happens to sit at the index kept.
    const struct
    {
        const char* name;
        bool listed;
    } cases[] = {{"Deep", true}, {".Hidden", false}};
    const auto presets = getPresetsFolder();
    cycle();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const juce::String path : {"Bass/Deep", "Keys/Deep", "Alpha", "Beta"})
        {
            const auto name = PresetItemText::afterLastSlash (path);
            bar().getSelector().commitEnteredName (name);
            cycle (4);
            const auto moved = presets.getChildFile (path + ".txt");
            ASSERT_TRUE (moved.getParentDirectory().createDirectory());
            if (path != name)
                ASSERT_TRUE (presets.getChildFile (name + ".txt").moveFileTo (moved));
        }
        ASSERT_EQ (bar().getSelector().getSelectedText(), "Beta");
        ASSERT_EQ (processor->getEngine()->currentPresetName, juce::String ("Beta"));

        bar().getSelector().commitEnteredName (c.name);
        cycle (4);
        ASSERT_TRUE (presets.getChildFile (juce::String (c.name) + ".txt").existsAsFile());
        EXPECT_EQ (processor->getEngine()->currentPresetName, juce::String (c.name));
        EXPECT_EQ (bar().getSelector().getShownText(), juce::String (c.name));
        EXPECT_EQ (bar().getSelector().getSelectedText(), juce::String (c.listed ? c.name : ""));
        if (! c.listed)
            EXPECT_EQ (bar().getSelector().getSelectedIndex(), -1);
        EXPECT_FALSE (bar().isFavourite());

        presets.deleteRecursively();
    }
}

// A new editor selects the preset that a restored name names by what follows its last "/", out of
// the name's first 511 bytes as JUCE's string counts them (each character at the size it writes
// it with), cut before a character that would not fit whole; a name of any length opens the
// editor at once. "Pa" is selected only when the cut falls inside "Pad".
TEST_F (EditorPresetBar, ARestoredNameOfAnyLengthSelectsWhatItsFirst511BytesName)
{
    // Made in one allocation: appending a unit at a time copies the whole name each time.
    const auto repeated = [] (const juce::String& unit, int times)
    { return juce::String::repeatedString (unit, times); };
    const auto e2 = juce::String::fromUTF8 ("\xc3\xa9"); // two UTF-8 bytes
    // A value far above U+10FFFF (a crafted reference): JUCE writes it in four bytes that read
    // back as one character, and they count as the four bytes they are.
    const auto fourBytes = juce::String::charToString ((juce::juce_wchar)0x400041);
    const struct
    {
        const char* what;
        juce::String name;
        const char* selected;
    } cases[] = {
        {"511 bytes", repeated ("x", 507) + "/Pad", "Pad"},
        {"512 bytes", repeated ("x", 508) + "/Pad", "Pa"},
        {"200,000 characters", repeated ("x", 507) + "/Pad" + repeated ("y", 199489), "Pad"},
        {"200,000 two-byte characters, one across the limit",
         repeated (e2, 253) + "/Pad" + repeated (e2, 199743), "Pad"},
        {"four-byte characters, 511 bytes",
         repeated ("x", 303) + repeated (fourBytes, 51) + "/Pad" + repeated ("y", 1000), "Pad"},
        {"four-byte characters, 512 bytes",
         repeated ("x", 304) + repeated (fourBytes, 51) + "/Pad" + repeated ("y", 1000), "Pa"},
    };

    cycle();
    for (const char* name : {"Pa", "Pad"})
    {
        bar().getSelector().commitEnteredName (name);
        cycle (4);
    }
    for (const auto& c : cases)
    {
        editor.reset();
        restoreEditorState (c.name, 445);
        openEditor();
        EXPECT_EQ (bar().getSelector().getSelectedText(), c.selected) << c.what;
    }
}

TEST_F (EditorPresetBar, WithoutBlocksTheBarRefusesAndTheMetersDrop)
{
    cycle();
    bar().getInputMeter().setLevels (0.5f, 0.5f);
    clock.advance (1500);
    editor->tick (clock.now());
    EXPECT_FALSE (bar().isAudioRunning());
    EXPECT_FALSE (bar().getSelector().isAudioRunning());
    EXPECT_FALSE (bar().getSelector().getNextArrow().isAudioRunning());
    EXPECT_EQ (bar().getInputMeter().getLevelIn (0), 0.0f);

    bar().getSelector().getNextArrow().press();
    drainMessages();
    EXPECT_EQ (editor->getMainPanel()->getHostMessageGlow(), 1.0f);
}

TEST_F (EditorPresetBar, LevelsReachTheMeters)
{
    cycle();
    // The processor posts its levels about every 100 ms of audio.
    for (int i = 0; i < 80; ++i)
    {
        for (int s = 0; s < 64; ++s)
            buffer.setSample (0, s, 0.5f);
        cycle (1);
    }
    EXPECT_GT (bar().getInputMeter().getLevelIn (0), 0.0f);
}

TEST_F (EditorPresetBar, DragHintsAreSetAndCleared)
{
    auto* panel = editor->getMainPanel();
    const auto pack =
        home.path().getChildFile ("QORV Quellar_PACK_Ambient Set.zip").getFullPathName();
    const auto update = home.path().getChildFile ("QORV Quellar_UPDATE_105b.zip").getFullPathName();

    EXPECT_TRUE (editor->isInterestedInFileDrag ({pack}));
    // The hints are the main view's: it fades them in and draws them.
    auto* view = panel->getMainView();
    editor->fileDragEnter ({pack}, 10, 10);
    EXPECT_TRUE (panel->isDropPackShown());
    EXPECT_EQ (panel->getDropPackName(), "Ambient Set");
    EXPECT_TRUE (view->dropPackShown);
    EXPECT_EQ (view->dropPackName, "Ambient Set");
    editor->fileDragExit ({pack});
    EXPECT_FALSE (panel->isDropPackShown());
    EXPECT_EQ (panel->getDropPackName(), "");
    EXPECT_FALSE (view->dropPackShown);

    editor->fileDragEnter ({update}, 10, 10);
    EXPECT_EQ (panel->getDropUpdateNumber(), 105);
    EXPECT_EQ (view->dropUpdateNumber, 105);
    EXPECT_FALSE (view->dropPackShown);
    editor->filesDropped ({home.path().getChildFile ("other.zip").getFullPathName()}, 1, 1);
    EXPECT_EQ (panel->getDropUpdateNumber(), -1);
    EXPECT_EQ (view->dropUpdateNumber, -1);
    EXPECT_TRUE (dialogs.requests.empty()); // not ours: nothing happens
}

TEST_F (EditorPresetBar, OnlyPacksAndUpdatesAreAccepted)
{
    const auto in = [this] (const char* name)
    { return home.path().getChildFile (name).getFullPathName(); };
    home.path().getChildFile ("QORV Quellar_PACK_Folder.zip").createDirectory();
    struct Case
    {
        juce::StringArray files;
        bool accepted;
    } cases[] = {{{in ("QORV Quellar_PACK_Ambient Set.zip")}, true},
                 {{in ("QORV Quellar_PACK_a.zip.zip")}, true},
                 {{in ("QORV Quellar_PACK_A.zip")}, false},
                 {{in ("QORV Quellar_PACK_.zip")}, false},
                 {{in ("qorv quellar_PACK_Ambient.zip")}, false},
                 {{in ("QORV Quellar_PACK_Ambient.ZIP")}, false},
                 {{in ("QORV Quellar_PACK_Folder.zip")}, false},
                 {{in ("QORV Quellar_UPDATE_105.zip")}, true},
                 {{in ("QORV Quellar_UPDATE_100.zip")}, false},
                 {{in ("QORV Quellar_UPDATE_200.zip")}, false},
                 {{in ("QORV Quellar_UPDATE_.zip")}, false},
                 {{in ("QORV Quellar_PACK_Two.zip"), in ("QORV Quellar_PACK_Three.zip")}, false}};
    for (const auto& c : cases)
        EXPECT_EQ (editor->isInterestedInFileDrag (c.files), c.accepted)
            << c.files.joinIntoString (",");
}

TEST_F (EditorPresetBar, DroppedPackIsImportedAndListed)
{
    cycle();
    dropPackOf ("Bass", "Warm");
    ASSERT_EQ (dialogs.requests.size(), 1u);
    EXPECT_EQ (dialogs.requests[0].title, "Bass PACK added !");
    EXPECT_EQ (dialogs.requests[0].text, "1 presets added to QORV Quellar.");
    EXPECT_TRUE (bar().getSelector().getItems().contains ("Bass/Warm"));
}

TEST_F (EditorPresetBar, DroppedUpdateIsInstalledWithItsReadMe)
{
    const auto source = home.path().getChildFile ("upd");
    source.createDirectory();
    source.getChildFile ("QORV Quellar_UPDATE_105_ReadMe.txt").replaceWithText ("Better gates.");
    source.getChildFile ("doc.xml").replaceWithText ("<DFX/>");
    const auto update = zipOf (home.path().getChildFile ("QORV Quellar_UPDATE_105.zip"), source,
                               {"QORV Quellar_UPDATE_105_ReadMe.txt", "doc.xml"});
    editor->filesDropped ({update.getFullPathName()}, 5, 5);
    ASSERT_EQ (dialogs.requests.size(), 1u);
    EXPECT_EQ (dialogs.requests[0].title, "New update Successfully installed");
    EXPECT_EQ (dialogs.requests[0].text,
               "Better gates.\n\nPlease save and reload your project to apply changes.\n\n");
    EXPECT_TRUE (getUpdatesFolder().getChildFile ("doc.xml").existsAsFile());
    EXPECT_FALSE (getUpdatesFolder().getChildFile ("QORV Quellar_UPDATE_105_ReadMe.txt").exists());

    const auto broken = home.path().getChildFile ("QORV Quellar_UPDATE_106.zip");
    broken.replaceWithText ("not a zip");
    editor->filesDropped ({broken.getFullPathName()}, 5, 5);
    ASSERT_EQ (dialogs.requests.size(), 2u);
    EXPECT_EQ (dialogs.requests[1].title, "Couldn't Install update");
}
} // namespace
} // namespace editor_preset_bar_test
