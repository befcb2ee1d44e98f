#include "CommandTestSupport.h"

#include "base/DataFolders.h"
#include "processor/PresetFiles.h"

#include <fstream>
#include <string>
#include <vector>

// Preset names that come from a file system: whatever bytes a Linux file name holds, whatever
// UTF-16 units a Windows one holds, as JUCE takes them. A byte sequence that decodes to no
// character (a value above U+10FFFF among them) is written as U+FFFD; a state or preset that an
// earlier save wrote with such a value still loads, every setting with it.
namespace preset_name_test
{
namespace
{
// States and presets keep a control's value in steps of 1e-5.
constexpr float step = 1.0e-5f;

const juce::XmlElement* presetDataOf (const std::unique_ptr<juce::XmlElement>& root)
{
    return root != nullptr ? root->getChildByName ("Preset_Data") : nullptr;
}

/** "LP" of a state as JUCE itself reads it (no check of ours between). */
juce::String savedNameOf (const juce::MemoryBlock& state)
{
    const auto root =
        juce::AudioProcessor::getXmlFromBinary (state.getData(), (int)state.getSize());
    const auto* data = presetDataOf (root);
    return data != nullptr ? data->getStringAttribute ("LP") : juce::String ("<none>");
}

juce::AudioProcessorParameter* parameterNamed (ZelmAudioProcessor& p, const char* name)
{
    for (auto* parameter : p.getParameters())
        if (parameter->getName (64) == name)
            return parameter;
    return nullptr;
}

juce::String withCharacter (const char* text, juce::juce_wchar c)
{
    return juce::String (text) + juce::String::charToString (c);
}

/** The bytes of a Windows file name's UTF-16 units as JUCE decodes them into its string: what a
    Linux file name holding those bytes gives too. */
std::string bytesOfUtf16 (std::vector<uint16_t> units)
{
    units.push_back (0);
    return juce::String (
               juce::CharPointer_UTF16 (
                   reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (units.data())))
        .toRawUTF8();
}
} // namespace

class PresetName : public ProcessorFixture
{
protected:
    RackNode& rack() { return *processor.getEngine(); }

    /** Posts the records as the preset bar posts them, then runs a block. */
    void post (std::initializer_list<std::pair<int32_t, juce::String>> records)
    {
        if (exchange == nullptr)
            exchange = std::make_unique<CommandExchange> (processor);
        for (const auto& [code, text] : records)
            exchange->getOutgoing().postPayload (1, code, 0, 0, 0, 0,
                                                 CommandPayload::fromString (text, 512));
        ASSERT_TRUE (exchange->exchangeCommands (recorder()));
        runBlock();
    }

    /** Restores `state` into a new instance, checks that it took the state whole (the values,
        the name) and that its save gives back `state` byte for byte. */
    void expectReloadedAlike (const juce::MemoryBlock& state, const std::vector<float>& values,
                              const juce::String& name, const juce::String& what)
    {
        ZelmAudioProcessor fresh;
        fresh.prepareToPlay (44100.0, 64);
        fresh.setStateInformation (state.getData(), (int)state.getSize());
        EXPECT_EQ (fresh.getEngine()->getRestoredEditorState().getName(), name)
            << what << ": the restored name";
        EXPECT_EQ (controlValues (fresh), values) << what << ": the restored values";
        const auto again = stateOf (fresh);
        EXPECT_TRUE (again == state) << what << ": saved again, the state differs";
    }

    std::unique_ptr<CommandExchange> exchange;
};

// A state that today's build wrote with such a character in the preset name (the reported case):
// restored, it holds every setting, the height and the name with U+FFFD in that character's place;
// saved again, it keeps them. A preset file holding such a name loads the same way.
TEST_F (PresetName, AStateOrPresetWhoseNameHoldsAValueAboveTheLastCharacterLoadsWhole)
{
    auto* threshold = parameterNamed (processor, "SUB Thr");
    ASSERT_NE (threshold, nullptr);
    threshold->setValueNotifyingHost (0.7f);
    runBlock();
    const auto values = controlValues (processor);

    const auto own = stateOf (processor);
    auto root = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int)own.getSize());
    ASSERT_NE (root, nullptr);
    auto* data = root->getChildByName ("Preset_Data");
    ASSERT_NE (data, nullptr);
    data->setAttribute ("GUIH", 445);
    data->setAttribute ("LP", withCharacter ("Pad ", 0x1fffff));
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*root, state);
    ASSERT_NE (std::string (static_cast<const char*> (state.getData()), state.getSize())
                   .find ("LP=\"Pad &#2097151;\""),
               std::string::npos);
    const auto sound = withCharacter ("Pad ", 0xfffd);

    ZelmAudioProcessor fresh;
    fresh.prepareToPlay (44100.0, 64);
    fresh.setStateInformation (state.getData(), (int)state.getSize());
    auto* restoredThreshold = parameterNamed (fresh, "SUB Thr");
    EXPECT_NEAR (restoredThreshold->getValue(), 0.7f, step);
    EXPECT_EQ (controlValues (fresh), values);
    EXPECT_EQ (fresh.getEngine()->getRestoredEditorState().getName(), sound);
    EXPECT_EQ (fresh.takeEditorStart().restoredHeight, 445);
    const auto saved = stateOf (fresh);
    EXPECT_EQ (savedNameOf (saved), sound);
    const auto savedRoot =
        juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int)saved.getSize());
    ASSERT_NE (presetDataOf (savedRoot), nullptr);
    EXPECT_EQ (presetDataOf (savedRoot)->getIntAttribute ("GUIH"), 445);
    expectReloadedAlike (saved, values, sound, "the state saved again");

    // The same document as a preset file, loaded from the bar.
    const auto file = getPresetsFolder().getChildFile ("Crafted.txt");
    ASSERT_TRUE (
        writePresetText (file, state, presetFileHeader (quellarProductName), "Crafted").wasOk());
    threshold->setValueNotifyingHost (0.1f);
    runBlock();
    ASSERT_NE (controlValues (processor), values);
    post ({{CommandCode::loadPresetFile, file.getFullPathName()}});
    EXPECT_EQ (controlValues (processor), values);
    EXPECT_EQ (rack().getRestoredEditorState().getName(), sound);
}

// A preset file under each name a file system can hand over, listed as the preset bar lists it
// (JUCE's directory listing) and loaded by that name: the state saved then holds the name with
// U+FFFD for each byte sequence that decodes to no character, and it reloads into a new instance
// with every setting and saves again alike. The running instance keeps the name as given, which
// tells the file from others that read the same once made sound, and hands it to a new editor; a
// save over the listed file writes that very file. JUCE takes a Linux name's bytes into its string
// as they are and reads each lead byte from F0 to FF with up to three continuation bytes (five- and
// six-byte forms leave continuation bytes behind); a Windows name's surrogate followed by a unit at
// or above DC00 it turns into one value.
TEST_F (PresetName, AnyFileNameLoadsSavesAndReloadsAlike)
{
    const auto fffd = juce::String::charToString (0xfffd);
    const struct
    {
        const char* what;
        std::string bytes;      // of the file name, without ".txt"
        int replaced;           // U+FFFD in the saved name
        juce::String savedName; // "LP" of the save
    } cases[] = {
        {"plain", "Pad", 0, "Pad"},
        {"U+10FFFF, the last character", "Pad \xf4\x8f\xbf\xbf", 0,
         withCharacter ("Pad ", 0x10ffff)},
        {"F4 90, U+110000", "Pad \xf4\x90\x80\x80", 1, "Pad " + fffd},
        {"F5 lead", "Pad \xf5\x80\x80\x80", 1, "Pad " + fffd},
        {"F7 BF BF BF, 0x1FFFFF", "Pad \xf7\xbf\xbf\xbf", 1, "Pad " + fffd},
        {"FF BF BF BF, 0x3FFFFF", "Pad \xff\xbf\xbf\xbf", 1, "Pad " + fffd},
        {"two in a row", "\xf7\xbf\xbf\xbf\xf8\x80\x80\x80 x", 2, fffd + fffd + " x"},
        {"five-byte form", "Pad \xf8\x88\x80\x80\x80", 2, "Pad " + fffd + fffd},
        {"six-byte form", "Pad \xfc\x84\x80\x80\x80\x80", 3, "Pad " + fffd + fffd + fffd},
        {"lone continuation byte", "Pad \x80x", 1, "Pad " + fffd + "x"},
        {"truncated four-byte sequence", "Pad \xf4\x90\x80x", 1, "Pad " + fffd + "x"},
        {"overlong form", "Pad \xc1\xbf", 1, "Pad " + fffd},
        {"Latin-1", "Dub \xe0 la maison", 1, "Dub " + fffd + " la maison"},
        {"UTF-16: lone first surrogate", bytesOfUtf16 ({'P', 0xd800, 'd'}), 0,
         withCharacter ("P", 0xd800) + "d"},
        {"UTF-16: lone second surrogate", bytesOfUtf16 ({'P', 0xdc00, 'd'}), 0,
         withCharacter ("P", 0xdc00) + "d"},
        {"UTF-16: reversed pair", bytesOfUtf16 ({'P', 0xde00, 0xd83d}), 0,
         withCharacter ("P", 0xde00) + juce::String::charToString (0xd83d)},
        {"UTF-16: DC00 DC00, U+110000", bytesOfUtf16 ({'P', 'a', 0xdc00, 0xdc00}), 1, "Pa" + fffd},
        {"UTF-16: DFFF FFFF, 0x20FFFF", bytesOfUtf16 ({'P', 'a', 0xdfff, 0xffff}), 1, "Pa" + fffd},
        {"UTF-16: a pair", bytesOfUtf16 ({'P', 'a', 0xd83d, 0xde00}), 0,
         withCharacter ("Pa", 0x1f600)},
    };

    const auto presets = getPresetsFolder();
    // One preset's bytes, copied under each name.
    auto* threshold = parameterNamed (processor, "SUB Thr");
    ASSERT_NE (threshold, nullptr);
    threshold->setValueNotifyingHost (0.7f);
    runBlock();
    const auto values = controlValues (processor);
    const auto source = presets.getChildFile ("Source.txt");
    ASSERT_TRUE (rack().savePresetFile (source.getFullPathName()).wasOk());
    juce::MemoryBlock presetBytes;
    ASSERT_TRUE (source.loadFileAsData (presetBytes));
    processor.setEditorHeight (445);

    int index = 0;
    for (const auto& c : cases)
    {
        const auto folder = presets.getChildFile ("Names" + juce::String (index++));
        ASSERT_TRUE (folder.createDirectory());
        {
            std::ofstream out (folder.getFullPathName().toStdString() + "/" + c.bytes + ".txt",
                               std::ios::binary);
            out.write (static_cast<const char*> (presetBytes.getData()),
                       (std::streamsize)presetBytes.getSize());
            ASSERT_TRUE (out.good()) << c.what;
        }
        juce::Array<juce::File> listed;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.txt"))
            listed.add (entry.getFile());
        ASSERT_EQ (listed.size(), 1) << c.what;
        const auto name = listed[0].getFileNameWithoutExtension();

        threshold->setValueNotifyingHost (0.1f);
        runBlock();
        post ({{CommandCode::loadPresetFile, listed[0].getFullPathName()},
               {CommandCode::setPresetName, name}});
        ASSERT_EQ (controlValues (processor), values) << c.what << ": not loaded";

        const auto state = stateOf (processor);
        const auto savedName = savedNameOf (state);
        EXPECT_EQ (savedName, c.savedName) << c.what;
        int replaced = 0;
        for (auto p = savedName.getCharPointer(); ! p.isEmpty();)
        {
            const auto character = (uint32_t)p.getAndAdvance();
            EXPECT_LE (character, 0x10ffffu) << c.what;
            replaced += character == 0xfffd ? 1 : 0;
        }
        EXPECT_EQ (replaced, c.replaced) << c.what;
        expectReloadedAlike (state, values, savedName, c.what);

        EXPECT_EQ (std::string (rack().currentPresetFile.toRawUTF8()), c.bytes) << c.what;
        EXPECT_EQ (std::string (processor.takeEditorStart().presetName.toRawUTF8()), c.bytes)
            << c.what;

        threshold->setValueNotifyingHost (0.3f);
        runBlock();
        const auto changed = controlValues (processor);
        post ({{CommandCode::savePresetFile, listed[0].getFullPathName()},
               {CommandCode::setPresetName, name}});
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
            << c.what << ": the save wrote another file";
        threshold->setValueNotifyingHost (0.1f);
        runBlock();
        post ({{CommandCode::loadPresetFile, listed[0].getFullPathName()}});
        EXPECT_EQ (controlValues (processor), changed) << c.what << ": not saved into the file";
    }
}
} // namespace preset_name_test
