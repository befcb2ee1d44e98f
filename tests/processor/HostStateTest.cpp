#include "CommandTestSupport.h"

#include "base/DataFolders.h"
#include "fxchain/WaveformFeedRecord.h"
#include "processor/PresetFiles.h"
#include "support/HostileXml.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <utility>

namespace host_state_test
{
namespace
{
/** The rack's preset values as the preset element carries them. */
juce::String presetTextOf (ZelmAudioProcessor& p)
{
    juce::XmlElement root ("PRESET");
    p.getEngine()->writePresetXml (root, 0, false);
    return root.toString();
}

/** Gives every preset-bound control a value (host-bound ones 0 or 1, which every host
    parameter holds exactly) and tells the host parameters, as a preset load does. */
void setControlValues (ZelmAudioProcessor& p, float base)
{
    const int seed = (int)(base * 10.0f);
    for (int slot = 0; slot < presetSlots; ++slot)
        if (auto* g = p.getEngine()->findGeneratorByPresetNumber (slot))
            g->params->SG_GUI_POS_CURRENT_IN =
                g->params->SG_VPG[ZELM_VPG_VST] >= 0
                    ? ((slot + seed) % 3 == 0 ? 1.0f : 0.0f)
                    : std::fmod (base + 0.03125f * (float)slot, 1.0f);
    p.getEngine()->applyPreset();
}
} // namespace

class HostState : public ProcessorFixture
{
protected:
    RackNode& rack() { return *processor.getEngine(); }
    juce::File presets() const { return getPresetsFolder(); }

    void send (int32_t code, int32_t value, const juce::String& text = {})
    {
        if (exchange == nullptr)
            exchange = std::make_unique<CommandExchange> (processor);
        if (text.isNotEmpty())
            exchange->getOutgoing().postPayload (1, code, 0, 0, 0, 0,
                                                 CommandPayload::fromString (text, 512));
        else
            exchange->getOutgoing().postInt (1, code, 0, 0, 0, 0, value);
        ASSERT_TRUE (exchange->exchangeCommands (recorder()));
        runBlock();
    }

    /** Exchanges once and returns the texts of the 506 records received. */
    std::vector<juce::String> savedNames()
    {
        std::vector<juce::String> names;
        EXPECT_TRUE (exchange->exchangeCommands (
            [&] (CommandRecord& r)
            {
                if (r.code == CommandCode::presetSaved)
                    names.push_back (r.payload ? r.payload.toString() : juce::String ("<none>"));
                if (r.code == CommandCode::outputFolderMissing)
                    names.push_back ("<520>");
                r.active = false;
            }));
        return names;
    }

    std::unique_ptr<CommandExchange> exchange;
};

TEST_F (HostState, FirstStartWritesTheInitPresetAndLoadsItWithoutEditorState)
{
    const auto init = presets().getChildFile ("INIT.txt");
    ASSERT_TRUE (init.existsAsFile());
    const auto text = init.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("QORV Quellar_PRESET:"));
    EXPECT_TRUE (text.endsWith (":ENDINIT"));
    EXPECT_TRUE (home.appData().getChildFile ("QORV/Shapes/LFO").isDirectory());
    EXPECT_FALSE (rack().getRestoredEditorState().hasName());
    EXPECT_FALSE (init.withFileExtension (".xml").exists());
}

TEST_F (HostState, AnEditedInitPresetIsLoadedButNeverSetsTheEditorState)
{
    auto root = makeInitPresetElement();
    auto* data = root->getFirstChildElement();
    data->setAttribute ("GUIH", 700);
    data->setAttribute ("LP", "Edited");
    data->getChildByName ("PR15")->setAttribute ("PA", 33000);
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*root, chunk);
    ASSERT_TRUE (writePresetText (presets().getChildFile ("INIT.txt"), chunk,
                                  presetFileHeader (quellarProductName), "INIT")
                     .wasOk());

    ZelmAudioProcessor second;
    const auto* threshold = second.getEngine()->findGeneratorByPresetNumber (14);
    ASSERT_NE (threshold, nullptr);
    EXPECT_FLOAT_EQ (threshold->params->SG_GUI_POS_CURRENT_IN, 0.33f);
    EXPECT_FALSE (second.getEngine()->getRestoredEditorState().hasName());
}

TEST_F (HostState, ASecondStartWithoutTheInitFileWritesNothing)
{
    ASSERT_TRUE (presets().getChildFile ("INIT.txt").deleteFile());
    ZelmAudioProcessor second;
    EXPECT_FALSE (presets().getChildFile ("INIT.txt").exists());
    EXPECT_EQ (presets().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (HostState, StateIsOneBinaryPresetChunkWithHeightAndName)
{
    send (CommandCode::editorHeight, 700);
    send (CommandCode::setPresetName, 0, "Drums");

    const auto block = stateOf (processor);
    ASSERT_GT (block.getSize(), 8u);
    EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);

    const auto root =
        juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "PRESET");
    ASSERT_EQ (root->getNumChildElements(), 1);
    const auto* data = root->getFirstChildElement();
    EXPECT_EQ (data->getTagName(), "Preset_Data");
    EXPECT_EQ (data->getStringAttribute ("SHO"), "1");
    EXPECT_EQ (data->getIntAttribute ("GUIH"), 700);
    EXPECT_EQ (data->getStringAttribute ("LP"), "Drums");

    const int order[] = {15, 13, 11, 9, 7, 5, 3,  1,  21, 20, 19, 18, 17, 16, 14,
                         12, 10, 8,  6, 4, 2, 22, 23, 24, 25, 26, 27, 28, 29};
    ASSERT_EQ (data->getNumChildElements(), 29);
    for (int i = 0; i < 29; ++i)
    {
        EXPECT_EQ (data->getChildElement (i)->getTagName(), "PR" + juce::String (order[i]));
        EXPECT_EQ (data->getChildElement (i)->getStringAttribute ("HS"), "0");
    }
}

TEST_F (HostState, RestoringIntoAFreshInstanceRestoresValuesAndThePendingEditorState)
{
    send (CommandCode::editorHeight, 640);
    send (CommandCode::setPresetName, 0, "Vocals");
    setControlValues (processor, 0.1f);
    const auto saved = controlValues (processor);
    ASSERT_EQ (saved.size(), (size_t)presetSlots);
    const auto block = stateOf (processor);

    ZelmAudioProcessor fresh;
    ASSERT_NE (controlValues (fresh), saved);
    fresh.setStateInformation (block.getData(), (int)block.getSize());

    const auto restored = controlValues (fresh);
    ASSERT_EQ (restored.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_NEAR (restored[i], saved[i], 1.0e-5f) << i;
    EXPECT_EQ (fresh.getEngine()->getRestoredEditorState().getHeight(), 640);
    EXPECT_EQ (fresh.getEngine()->getRestoredEditorState().getName(), "Vocals");
    EXPECT_FALSE (fresh.isSuspended());
}

// A preset's name is the free text these documents carry: the characters markup uses come back
// through the predefined entities and character references, however the document spells them.
TEST_F (HostState, NamesWithMarkupCharactersComeBackThroughStateAndPresetFiles)
{
    const auto name = juce::String::fromUTF8 ("Tom & Jerry <\"Live\"> 'Cut' \xc3\xa9&");
    send (CommandCode::editorHeight, 640);
    send (CommandCode::setPresetName, 0, name);
    const auto block = stateOf (processor);

    ZelmAudioProcessor fresh;
    fresh.setStateInformation (block.getData(), (int)block.getSize());
    EXPECT_EQ (fresh.getEngine()->getRestoredEditorState().getName(), name);

    // Written by another hand: every predefined entity, decimal and hexadecimal references.
    const auto chunk = hostilexml::chunkOf (
        R"(<PRESET><Preset_Data SHO="1" GUIH="600" LP="Tom &amp; Jerry &lt;&quot;Live&quot;)"
        R"(&gt; &apos;Cut&apos; &#233;&#x26;"/></PRESET>)");
    const auto file = presets().getChildFile ("Named.txt");
    ASSERT_TRUE (
        writePresetText (file, chunk, presetFileHeader (quellarProductName), "Named").wasOk());
    rack().forgetRestoredEditorState();
    send (CommandCode::loadPresetFile, 0, file.getFullPathName());
    EXPECT_EQ (rack().getRestoredEditorState().getName(), name);
}

// A host that opens a project and saves it again gives back the editor state it was handed: the
// name until the user loads or saves a preset (from then on the current name is saved, and a new
// editor shows it), the height until then or until the user resizes the editor (from then on the
// editor's own height is saved). A resize never ends the restored name.
TEST_F (HostState, ARestoredNameIsSavedUntilAPresetIsLoadedOrSavedAndItsHeightAlsoUntilAResize)
{
    send (CommandCode::savePresetFile, 0, presets().getChildFile ("Kick.txt").getFullPathName());
    ASSERT_EQ (savedNames(), (std::vector<juce::String>{"Kick"}));
    const auto kick = presets().getChildFile ("Kick.txt").getFullPathName();
    const auto gone = presets().getChildFile ("Gone.txt").getFullPathName();
    const auto snare = presets().getChildFile ("Snare.txt").getFullPathName();

    // Our own state with the editor state a project holds.
    const auto stateWith = [this] (const juce::String& name, int height)
    {
        const auto own = stateOf (processor);
        auto root = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int)own.getSize());
        auto* data = root->getFirstChildElement();
        data->setAttribute ("LP", name);
        data->setAttribute ("GUIH", height);
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*root, chunk);
        return chunk;
    };
    const auto postText = [this] (int32_t code, const juce::String& text)
    {
        exchange->getOutgoing().postPayload (1, code, 0, 0, 0, 0,
                                             CommandPayload::fromString (text, 512));
    };

    enum class Then
    {
        nothing,
        load,        // a preset chosen in the bar: its load and its name
        failedLoad,  // the same for a preset whose file has gone
        save,        // a preset saved from the bar: the save and its name
        resize,      // the editor's corner dragged to 500 high
        resizeLoad,  // that, then a preset loaded
        restoreAgain // a project whose state holds no editor state ("LP" of two characters)
    };
    const struct
    {
        const char* what;
        int restoredHeight;
        Then then;
        const char* savedName;
        int savedHeight;
        bool restoredName;                  // the name the next editor opens with
        std::vector<juce::String> failures; // names the failure records carry
    } cases[] = {
        {"saved at once", 445, Then::nothing, "Alpha", 445, true, {}},
        {"a height above any screen's", 20000, Then::nothing, "Alpha", 16384, true, {}},
        {"a preset loaded", 445, Then::load, "Kick", 445, false, {}},
        {"a load that failed", 445, Then::failedLoad, "Alpha", 445, true, {"Alpha"}},
        {"a preset saved", 445, Then::save, "Snare", 445, false, {}},
        {"the editor resized", 445, Then::resize, "Alpha", 500, true, {}},
        {"the editor resized, then a preset loaded", 445, Then::resizeLoad, "Kick", 500, false, {}},
        {"restored again without it", 445, Then::restoreAgain, "INIT", 445, false, {}},
    };
    for (const auto& c : cases)
    {
        send (CommandCode::setPresetName, 0, "INIT");
        const auto restored = stateWith ("Alpha", c.restoredHeight);
        processor.setStateInformation (restored.getData(), (int)restored.getSize());
        ASSERT_TRUE (rack().getRestoredEditorState().hasName()) << c.what;
        // As an editor that opens now takes the height for the processor to keep.
        processor.setEditorHeight (445);
        runBlock();

        switch (c.then)
        {
        case Then::nothing:
            break;
        case Then::load:
        case Then::failedLoad:
            postText (CommandCode::loadPresetFile, c.then == Then::load ? kick : gone);
            postText (CommandCode::setPresetName, c.then == Then::load ? "Kick" : "Gone");
            break;
        case Then::save:
            postText (CommandCode::savePresetFile, snare);
            postText (CommandCode::setPresetName, "Snare");
            break;
        case Then::resize:
        case Then::resizeLoad:
            exchange->getOutgoing().postInt (1, CommandCode::editorHeight, 0, 0, 0, 0, 500);
            if (c.then == Then::resizeLoad)
            {
                postText (CommandCode::loadPresetFile, kick);
                postText (CommandCode::setPresetName, "Kick");
            }
            break;
        case Then::restoreAgain:
        {
            const auto without = stateWith ("ab", 445);
            processor.setStateInformation (without.getData(), (int)without.getSize());
            break;
        }
        }
        ASSERT_TRUE (exchange->exchangeCommands (recorder()));
        runBlock();

        std::vector<juce::String> failures;
        ASSERT_TRUE (exchange->exchangeCommands (
            [&] (CommandRecord& r)
            {
                if (r.code == CommandCode::presetPathInvalid)
                {
                    failures.push_back (r.payload ? r.payload.toString() : "<none>");
                    EXPECT_EQ (r.intValue, 1) << c.what << ": the edited mark";
                }
                r.active = false;
            }));
        EXPECT_EQ (failures, c.failures) << c.what;
        EXPECT_EQ (rack().getRestoredEditorState().hasName(), c.restoredName) << c.what;

        // Saved twice: a save changes nothing of what the next one gives back.
        for (int round = 0; round < 2; ++round)
        {
            const auto block = stateOf (processor);
            const auto root =
                juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
            ASSERT_NE (root, nullptr) << c.what;
            const auto* data = root->getFirstChildElement();
            EXPECT_EQ (data->getStringAttribute ("LP"), juce::String (c.savedName)) << c.what;
            EXPECT_EQ (data->getIntAttribute ("GUIH"), c.savedHeight) << c.what;
        }
    }
}

// A project's editor state may hold a preset name of any length, as a damaged or crafted one can
// (a state of ours holds at most 2,047 bytes of it). The restore cuts it once, before a character
// that would not fit whole, to what a save keeps: the processor, a new editor and every save then
// hold the same name, byte for byte, and a name within the limit stays as it came.
TEST_F (HostState, ARestoredNameIsCutOnceToWhatASaveKeeps)
{
    const auto repeated = [] (const std::string& unit, size_t times)
    {
        std::string text;
        for (size_t i = 0; i < times; ++i)
            text += unit;
        return text;
    };
    const std::string e2 = "\xc3\xa9", e4 = "\xf0\x9f\x98\x80"; // two and four UTF-8 bytes
    const std::string mixed = e2 + "\xe2\x82\xac" + e4;         // 9 bytes, 3 characters
    const struct
    {
        const char* what;
        std::string name;
        std::string kept;
    } cases[] = {
        {"2,046 bytes", repeated ("a", 2046), repeated ("a", 2046)},
        {"2,047 bytes", repeated ("a", 2047), repeated ("a", 2047)},
        {"2,048 bytes", repeated ("a", 2048), repeated ("a", 2047)},
        {"200,000 characters", repeated ("a", 200000), repeated ("a", 2047)},
        {"two-byte characters, 2,048 bytes", repeated (e2, 1024), repeated (e2, 1023)},
        {"a four-byte character that ends on the last byte", "aaa" + repeated (e4, 511),
         "aaa" + repeated (e4, 511)},
        {"a four-byte character across the last byte", "aaaa" + repeated (e4, 511),
         "aaaa" + repeated (e4, 510)},
        // 227 rounds are 2,043 bytes; the next two-byte character fits, the three-byte one not.
        {"200,000 characters of two, three and four bytes",
         repeated (mixed, 66666) + e2 + "\xe2\x82\xac", repeated (mixed, 227) + e2},
    };

    const auto project = [this] (const std::string& name)
    {
        const auto own = stateOf (processor);
        auto root = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int)own.getSize());
        auto* data = root->getFirstChildElement();
        data->setAttribute ("LP", juce::String::fromUTF8 (name.data(), (int)name.size()));
        data->setAttribute ("GUIH", 445);
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*root, chunk);
        return chunk;
    };
    // Byte for byte; a failure names the sizes rather than printing the names.
    const auto expectKept =
        [] (const juce::String& held, const std::string& kept, const juce::String& where)
    {
        const std::string bytes (held.toRawUTF8());
        EXPECT_TRUE (bytes == kept)
            << where << ": " << bytes.size() << " bytes held, " << kept.size() << " expected";
    };

    for (const auto& c : cases)
    {
        const auto restored = project (c.name);
        processor.setStateInformation (restored.getData(), (int)restored.getSize());
        runBlock();
        expectKept (rack().getRestoredEditorState().getName(), c.kept,
                    juce::String (c.what) + ", the processor");
        expectKept (processor.takeEditorStart().presetName, c.kept,
                    juce::String (c.what) + ", a new editor");

        const auto block = stateOf (processor);
        const auto root =
            juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
        ASSERT_NE (root, nullptr) << c.what;
        expectKept (root->getFirstChildElement()->getStringAttribute ("LP"), c.kept,
                    juce::String (c.what) + ", the saved state");
    }
}

struct BadChunk
{
    const char* name;
    std::function<juce::MemoryBlock()> make;
};

class ForeignChunks : public HostState, public testing::WithParamInterface<BadChunk>
{
};

TEST_P (ForeignChunks, ChangeNothingAndLeaveProcessingRunning)
{
    setControlValues (processor, 0.2f);
    runBlock();
    const auto before = presetTextOf (processor);
    const auto savedBefore = stateOf (processor);
    const auto chunk = GetParam().make();
    processor.setStateInformation (chunk.getData(), (int)chunk.getSize());
    EXPECT_EQ (presetTextOf (processor), before);
    EXPECT_FALSE (processor.isSuspended());
    EXPECT_FALSE (rack().getRestoredEditorState().hasName());
    runBlock();
    // Nor does the state the host saves next change.
    EXPECT_TRUE (stateOf (processor) == savedBefore);
}

namespace
{
juce::MemoryBlock chunkOf (const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
    return block;
}
} // namespace

INSTANTIATE_TEST_SUITE_P (
    Cases, ForeignChunks,
    testing::Values (
        BadChunk{"Empty", [] { return juce::MemoryBlock(); }},
        BadChunk{"StateRoot",
                 []
                 {
                     return chunkOf (R"(<STATE><Preset_Data SHO="1" GUIH="700" LP="Xyz">)"
                                     R"(<PR15 PA="90000"/></Preset_Data></STATE>)");
                 }},
        BadChunk{"LowerCasePreset",
                 []
                 {
                     return chunkOf (R"(<preset><Preset_Data SHO="1"><PR15 PA="90000"/>)"
                                     R"(</Preset_Data></preset>)");
                 }},
        BadChunk{"PlainXmlText",
                 []
                 {
                     const juce::String t =
                         R"(<PRESET><Preset_Data><PR15 PA="90000"/></Preset_Data></PRESET>)";
                     return juce::MemoryBlock (t.toRawUTF8(), t.getNumBytesAsUTF8());
                 }},
        BadChunk{"Truncated",
                 []
                 {
                     auto b = chunkOf (R"(<PRESET><Preset_Data SHO="1"><PR15 PA="90000"/>)"
                                       R"(</Preset_Data></PRESET>)");
                     b.setSize (b.getSize() - 20);
                     return b;
                 }},
        BadChunk{"HugeLength",
                 []
                 {
                     juce::MemoryBlock b ("VC2!\xff\xff\xff\x7f<PRESET/>", 17);
                     return b;
                 }}),
    [] (const testing::TestParamInfo<BadChunk>& info) { return std::string (info.param.name); });

// A name whose references decode to values past the last character: JUCE's string would hold
// each as four bytes that read back as one "A", and a save copied them past the end of a buffer
// sized for the "A"s. Such a reference never reaches JUCE's string: the state loads as the same
// state with U+FFFD in each one's place (an earlier save of ours may have written it, from a
// file's name), and saves that name.
TEST_F (HostState, ANameReferencingPastTheLastCharacterLoadsWithReplacementCharacters)
{
    const auto stateNamed = [] (const std::string& name)
    {
        return hostilexml::chunkOf (R"(<PRESET><Preset_Data SHO="1" GUIH="600" LP=")" + name +
                                    R"("><PR15 PA="90000"/></Preset_Data></PRESET>)");
    };
    const auto crafted = stateNamed ("x/" + hostilexml::repeated ("&#x400041;", 64));
    const auto replaced = stateNamed ("x/" + hostilexml::repeated ("&#65533;", 64));

    setControlValues (processor, 0.2f);
    runBlock();
    const auto before = presetTextOf (processor);
    processor.setStateInformation (crafted.getData(), (int)crafted.getSize());
    EXPECT_NE (presetTextOf (processor), before);
    EXPECT_FALSE (processor.isSuspended());
    const auto name = "x/" + juce::String::repeatedString (juce::String::charToString (0xfffd), 64);
    EXPECT_EQ (rack().getRestoredEditorState().getName(), name);
    runBlock();

    ZelmAudioProcessor other;
    other.prepareToPlay (44100.0, 64);
    setControlValues (other, 0.2f);
    other.processBlock (buffer, midi);
    other.setStateInformation (replaced.getData(), (int)replaced.getSize());
    other.processBlock (buffer, midi);
    EXPECT_EQ (presetTextOf (processor), presetTextOf (other));
    EXPECT_TRUE (stateOf (processor) == stateOf (other));
}

TEST_F (HostState, FuzzedChunksNeverCrash)
{
    setControlValues (processor, 0.3f);
    const auto valid = stateOf (processor);

    // Our own state, and the same state with each declaration form put in.
    std::vector<std::pair<juce::MemoryBlock, int>> seeds{{valid, 1500}};
    const auto own = juce::AudioProcessor::getXmlFromBinary (valid.getData(), (int)valid.getSize());
    ASSERT_NE (own, nullptr);
    for (const auto& form : hostilexml::forms())
        seeds.emplace_back (
            hostilexml::chunkOf (hostilexml::apply (form, hostilexml::textOf (*own))), 100);

    std::mt19937 random (12);
    for (const auto& [seed, rounds] : seeds)
        for (int round = 0; round < rounds; ++round)
        {
            juce::MemoryBlock chunk (seed);
            auto* bytes = static_cast<uint8_t*> (chunk.getData());
            const int flips = 1 + (int)(random() % 8);
            for (int i = 0; i < flips; ++i)
                bytes[random() % chunk.getSize()] = (uint8_t)random();
            if (random() % 4 == 0)
                chunk.setSize (random() % chunk.getSize());
            processor.setStateInformation (chunk.getData(), (int)chunk.getSize());
            ASSERT_FALSE (processor.isSuspended());
        }
    runBlock();
}

TEST_F (HostState, StateRoundTripsWhileAudioRuns)
{
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> audioBuffer (2, 64);
            juce::MidiBuffer audioMidi;
            while (! stop.load())
            {
                audioBuffer.clear();
                processor.processBlock (audioBuffer, audioMidi);
                ++blocks;
            }
        });

    // Until the audio thread has run a good number of blocks in between (bounded, in case the
    // machine is very busy).
    for (int i = 0; i < 100 || (blocks.load() < 50 && i < 20000); ++i)
    {
        const auto block = stateOf (processor);
        ASSERT_GT (block.getSize(), 8u);
        processor.setStateInformation (block.getData(), (int)block.getSize());
    }
    stop = true;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    EXPECT_FALSE (processor.isSuspended());
}

TEST_F (HostState, PresetBarCommandsAreStored)
{
    send (CommandCode::setPresetName, 0, "Kick Room");
    send (CommandCode::presetBarFlagA, 1);
    send (CommandCode::presetBarFlagB, 1);
    send (CommandCode::presetBarFlagC, 2); // only 1 counts as on
    send (CommandCode::presetBarValueD, 7);
    send (CommandCode::lockGroup, 2);
    EXPECT_EQ (rack().currentPresetName, "Kick Room");
    EXPECT_TRUE (rack().presetBarFlagA);
    EXPECT_TRUE (rack().presetBarFlagB);
    EXPECT_FALSE (rack().presetBarFlagC);
    EXPECT_EQ (rack().presetBarValueD, 7);
    EXPECT_EQ (rack().lockGroup, 2);
}

TEST_F (HostState, SaveAnswers506OnlyWhenSavedAndLoadBringsTheValuesBack)
{
    setControlValues (processor, 0.4f);
    const auto saved = controlValues (processor);

    send (CommandCode::savePresetFile, 0, presets().getChildFile ("Kick.txt").getFullPathName());
    EXPECT_EQ (savedNames(), (std::vector<juce::String>{"Kick"}));
    EXPECT_TRUE (presets().getChildFile ("Kick.txt").existsAsFile());

    // Refused names and missing folders answer 520, never 506.
    send (CommandCode::savePresetFile, 0, presets().getChildFile ("Ki:ck.txt").getFullPathName());
    EXPECT_EQ (savedNames(), (std::vector<juce::String>{"<520>"}));
    send (CommandCode::savePresetFile, 0,
          presets().getChildFile ("Gone/Kick.txt").getFullPathName());
    EXPECT_EQ (savedNames(), (std::vector<juce::String>{"<520>"}));

    setControlValues (processor, 0.7f);
    send (CommandCode::loadPresetFile, 0, presets().getChildFile ("Kick.txt").getFullPathName());
    const auto loaded = controlValues (processor);
    ASSERT_EQ (loaded.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_NEAR (loaded[i], saved[i], 1.0e-5f) << i;
    EXPECT_TRUE (savedNames().empty());
}

TEST_F (HostState, APresetNameIsTakenOnlyWhenTheLoadBeforeItInTheSameDrainSucceeded)
{
    send (CommandCode::savePresetFile, 0, presets().getChildFile ("Kick.txt").getFullPathName());
    ASSERT_EQ (savedNames(), (std::vector<juce::String>{"Kick"}));
    const auto kick = presets().getChildFile ("Kick.txt").getFullPathName();
    const auto gone = presets().getChildFile ("Gone.txt").getFullPathName();

    // What the preset bar posts for one choice: the load, then the name.
    const auto choose = [this] (const juce::String& path, const juce::String& name)
    {
        exchange->getOutgoing().postPayload (1, CommandCode::loadPresetFile, 0, 0, 0, 0,
                                             CommandPayload::fromString (path, 512));
        exchange->getOutgoing().postPayload (1, CommandCode::setPresetName, 0, 0, 0, 0,
                                             CommandPayload::fromString (name, 512));
    };
    const struct
    {
        const char* what;
        std::vector<std::pair<juce::String, juce::String>> choices; // one drain
        const char* name;
        std::vector<juce::String> failures; // names the failure records carry
    } cases[] = {
        {"a vanished file", {{gone, "Gone"}}, "Before", {"Before"}},
        {"a file that loads", {{kick, "Kick"}}, "Kick", {}},
        {"a vanished file, then one that loads",
         {{gone, "Gone"}, {kick, "Kick"}},
         "Kick",
         {"Before"}},
        {"a file that loads, then a vanished one",
         {{kick, "Kick"}, {gone, "Gone"}},
         "Kick",
         {"Kick"}},
    };
    for (const auto& c : cases)
    {
        send (CommandCode::setPresetName, 0, "Before");
        for (const auto& [path, name] : c.choices)
            choose (path, name);
        ASSERT_TRUE (exchange->exchangeCommands (recorder()));
        runBlock();
        EXPECT_EQ (rack().currentPresetName, juce::String (c.name)) << c.what;

        std::vector<juce::String> failures;
        ASSERT_TRUE (exchange->exchangeCommands (
            [&] (CommandRecord& r)
            {
                if (r.code == CommandCode::presetPathInvalid)
                    failures.push_back (r.payload ? r.payload.toString() : "<none>");
                r.active = false;
            }));
        EXPECT_EQ (failures, c.failures) << c.what;
    }

    // A name in a later drain (a save's) is taken again.
    send (CommandCode::loadPresetFile, 0, gone);
    send (CommandCode::setPresetName, 0, "Saved");
    EXPECT_EQ (rack().currentPresetName, "Saved");
}

TEST_F (HostState, TheEditedFlagIsClearedOnlyByALoadThatSucceeded)
{
    send (CommandCode::savePresetFile, 0, presets().getChildFile ("Kick.txt").getFullPathName());
    ASSERT_EQ (savedNames(), (std::vector<juce::String>{"Kick"}));
    const auto kick = presets().getChildFile ("Kick.txt").getFullPathName();
    const auto gone = presets().getChildFile ("Gone.txt").getFullPathName();

    // What the preset bar posts for one choice: the load, the name and the cleared mark; an
    // empty path stands for an edit on the main view (the mark set).
    const auto post = [this] (const juce::String& path)
    {
        auto& out = exchange->getOutgoing();
        if (path.isEmpty())
        {
            out.postInt (1, CommandCode::presetBarFlagA, 0, 0, 0, 0, 1);
            return;
        }
        out.postPayload (1, CommandCode::loadPresetFile, 0, 0, 0, 0,
                         CommandPayload::fromString (path, 512));
        out.postPayload (
            1, CommandCode::setPresetName, 0, 0, 0, 0,
            CommandPayload::fromString (juce::File (path).getFileNameWithoutExtension(), 512));
        out.postInt (1, CommandCode::presetBarFlagA, 0, 0, 0, 0, 0);
    };
    const struct
    {
        const char* what;
        bool editedBefore;
        std::vector<juce::String> posts; // one drain
        bool edited;
        std::vector<int> failures; // the edited flags the failure records carry
    } cases[] = {
        {"edited, a vanished file", true, {gone}, true, {1}},
        {"clean, a vanished file", false, {gone}, false, {0}},
        {"edited, a file that loads", true, {kick}, false, {}},
        {"edited, a vanished file, then one that loads", true, {gone, kick}, false, {1}},
        {"edited, a file that loads, then a vanished one", true, {kick, gone}, false, {0}},
        {"clean, a vanished file, then an edit", false, {gone, ""}, true, {0}},
        {"clean, an edit, then a vanished file", false, {"", gone}, true, {1}},
    };
    for (const auto& c : cases)
    {
        send (CommandCode::presetBarFlagA, c.editedBefore ? 1 : 0);
        for (const auto& path : c.posts)
            post (path);
        ASSERT_TRUE (exchange->exchangeCommands (recorder()));
        runBlock();
        EXPECT_EQ (rack().presetBarFlagA, c.edited) << c.what;

        std::vector<int> failures;
        ASSERT_TRUE (exchange->exchangeCommands (
            [&] (CommandRecord& r)
            {
                if (r.code == CommandCode::presetPathInvalid)
                    failures.push_back (r.intValue);
                r.active = false;
            }));
        EXPECT_EQ (failures, c.failures) << c.what;
    }

    // A cleared mark in a later drain (a save's) counts again.
    send (CommandCode::presetBarFlagA, 1);
    send (CommandCode::loadPresetFile, 0, gone);
    send (CommandCode::presetBarFlagA, 0);
    EXPECT_FALSE (rack().presetBarFlagA);
}

namespace
{
/** Gives every host parameter a value away from its default, as a host does between blocks:
    thresholds 0.3, every switch on. Returns what the parameters hold then. */
std::vector<float> setHostParameters (ZelmAudioProcessor& p)
{
    std::vector<float> held;
    for (auto* parameter : p.getParameters())
    {
        parameter->setValueNotifyingHost (parameter->getNumSteps() <= 2 ? 1.0f : 0.3f);
        held.push_back (parameter->getValue());
    }
    return held;
}

std::vector<float> hostParameterValues (ZelmAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());
    return values;
}
} // namespace

namespace
{
juce::AudioProcessorParameter* parameterNamed (ZelmAudioProcessor& p, const char* name)
{
    for (auto* parameter : p.getParameters())
        if (parameter->getName (64) == name)
            return parameter;
    return nullptr;
}

/** The normalised value the rack holds for the host parameter at `index`, as its generator's
    control holds it. */
float rackValueOf (ZelmAudioProcessor& p, int index)
{
    auto& rack = *p.getEngine();
    const auto& entry = *p.getHostParameters()[(size_t)index];
    const auto& copy = *rack.structureGenerators[(size_t)entry.structureIndex]->params;
    const auto* g = rack.findGeneratorInChain (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG);
    return g != nullptr ? g->params->SG_GUI_POS_CURRENT_IN : -1.0f;
}

/** The host's next step after the rack of `p` gave the parameter at `index` the value `given` by
    itself: it sets `set` (nothing where `set` is negative), `blocks` blocks run, then a save. The
    rack, the host's value and the save, restored into a fresh instance, all hold what the host
    set, or `given` where it set nothing, within `step`. */
void expectHostValueFollowed (ZelmAudioProcessor& p, int index, float given, float set, int blocks,
                              float step, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                              const juce::String& what)
{
    auto* parameter = p.getParameters()[index];
    float expected = given;
    if (set >= 0.0f)
    {
        parameter->setValueNotifyingHost (set);
        expected = parameter->getValue();
    }
    for (int i = 0; i < blocks; ++i)
        p.processBlock (buffer, midi);
    if (blocks > 0)
        EXPECT_NEAR (rackValueOf (p, index), expected, step) << what << ": the rack";

    const auto saved = stateOf (p);
    p.processBlock (buffer, midi);
    EXPECT_NEAR (rackValueOf (p, index), expected, step) << what << ": the rack, a block later";
    EXPECT_NEAR (parameter->getValue(), expected, step) << what << ": the host's value";

    ZelmAudioProcessor fresh;
    fresh.setStateInformation (saved.getData(), (int)saved.getSize());
    EXPECT_NEAR (fresh.getParameters()[index]->getValue(), expected, step) << what << ": the save";
    EXPECT_NEAR (rackValueOf (fresh, index), expected, step) << what << ": the save's rack";
}
} // namespace

// A restore and a preset load give the host parameters new values. A host value set after that
// is a change like any other, also one back to the value the parameter held before: it reaches
// the rack and the next save, with a block between or none (the first SOLO is SUB's).
TEST_F (HostState, AHostValueSetAfterARestoreOrAPresetLoadReachesTheRackAndTheSave)
{
    constexpr float nothing = -1.0f; // the host sets nothing after the restore
    // States and presets keep a control's value in steps of 1e-5.
    constexpr float step = 1.0e-5f;
    const struct
    {
        const char* name;
        float earlier;  // what the instance held and polled before
        float restored; // what the project or the preset holds
        float set;      // what the host sets then
    } rows[] = {
        {"BYPASS", 0.0f, 1.0f, 0.0f},      {"BYPASS", 1.0f, 0.0f, 1.0f},
        {"SOLO", 0.0f, 1.0f, 0.0f},        {"GATE INVERT", 0.0f, 1.0f, 0.0f},
        {"GATE INVERT", 1.0f, 0.0f, 1.0f}, {"SUB Thr", 0.0f, 0.7f, 0.0f},
        {"SUB Thr", 0.2f, 0.7f, 0.2f},     {"SUB Thr", 0.0f, 0.7f, 0.3f},
        {"BYPASS", 0.0f, 1.0f, nothing},   {"SUB Thr", 0.0f, 0.7f, nothing},
    };
    const auto presetFile = presets().getChildFile ("Restored.txt");
    for (const auto& row : rows)
    {
        ZelmAudioProcessor source;
        source.prepareToPlay (44100.0, 64);
        auto* sourceParameter = parameterNamed (source, row.name);
        ASSERT_NE (sourceParameter, nullptr) << row.name;
        sourceParameter->setValueNotifyingHost (row.restored);
        source.processBlock (buffer, midi);
        const float restored = sourceParameter->getValue();
        const auto project = stateOf (source);
        ASSERT_TRUE (source.getEngine()->savePresetFile (presetFile.getFullPathName()).wasOk());

        for (const bool viaPreset : {false, true})
            for (const int blocks : {1, 0})
            {
                const auto what = juce::String (row.name) + " " + juce::String (row.earlier) +
                                  ", " + (viaPreset ? "preset " : "restored ") +
                                  juce::String (row.restored) + ", set " + juce::String (row.set) +
                                  ", blocks " + juce::String (blocks);
                ZelmAudioProcessor p;
                p.prepareToPlay (44100.0, 64);
                std::unique_ptr<CommandExchange> bar;
                auto* parameter = parameterNamed (p, row.name);
                ASSERT_NE (parameter, nullptr) << what;
                const int index = parameter->getParameterIndex();
                parameter->setValueNotifyingHost (row.earlier);
                p.processBlock (buffer, midi);
                ASSERT_NEAR (rackValueOf (p, index), parameter->getValue(), step) << what;

                if (viaPreset)
                {
                    // As the preset bar loads it: the load is carried out by the next block.
                    bar = std::make_unique<CommandExchange> (p);
                    bar->getOutgoing().postPayload (
                        1, CommandCode::loadPresetFile, 0, 0, 0, 0,
                        CommandPayload::fromString (presetFile.getFullPathName(), 512));
                    ASSERT_TRUE (bar->exchangeCommands (recorder()));
                    p.processBlock (buffer, midi);
                }
                else
                {
                    p.setStateInformation (project.getData(), (int)project.getSize());
                }
                ASSERT_NEAR (parameter->getValue(), restored, step) << what;
                ASSERT_NEAR (rackValueOf (p, index), restored, step) << what;

                expectHostValueFollowed (p, index, restored, row.set, blocks, step, buffer, midi,
                                         what);
            }
    }
}

namespace
{
/** The level in dBFS of what `p` gives out over the second half of 0.58 s of a tone of
    `frequency` (amplitude 0.3) over low noise, in 64-sample blocks. */
double outputLevelOf (ZelmAudioProcessor& p, double frequency)
{
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer none;
    juce::Random noise (7);
    constexpr int blocks = 400;
    double sum = 0.0;
    int count = 0;
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < 64; ++i)
        {
            const double t = (double)(b * 64 + i) / 44100.0;
            const auto v =
                (float)(0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * t)) +
                0.002f * (noise.nextFloat() * 2.0f - 1.0f);
            audio.setSample (0, i, v);
            audio.setSample (1, i, v);
        }
        p.processBlock (audio, none);
        if (b >= blocks / 2)
            for (int i = 0; i < 64; ++i, ++count)
                sum += (double)audio.getSample (0, i) * audio.getSample (0, i);
    }
    return 10.0 * std::log10 (sum / count + 1.0e-30);
}
} // namespace

// What the host set after a restore or a preset load is also what is heard, from the next block
// on: the same sound as from an instance that was given the host's value plainly. Each row's tone
// tells the two values apart (for BYPASS with the SUB band gated by its threshold).
TEST_F (HostState, AHostValueSetAfterARestoreOrAPresetLoadIsHeard)
{
    const struct
    {
        const char* name;
        float restored;
        float set; // also what the instance held before
        double frequency;
        bool subGated; // SUB Thr at 0.7 in every instance
    } rows[] = {
        {"BYPASS", 1.0f, 0.0f, 60.0, true},
        {"GATE INVERT", 1.0f, 0.0f, 1000.0, false},
        {"SOLO", 1.0f, 0.0f, 1000.0, false},
        {"SUB Thr", 0.7f, 0.0f, 60.0, false},
    };
    const auto presetFile = presets().getChildFile ("Restored.txt");
    for (const auto& row : rows)
    {
        // An instance with the row's setting and the named parameter at `value`.
        const auto make = [&row] (float value)
        {
            auto p = std::make_unique<ZelmAudioProcessor>();
            p->prepareToPlay (44100.0, 64);
            if (row.subGated)
                parameterNamed (*p, "SUB Thr")->setValueNotifyingHost (0.7f);
            parameterNamed (*p, row.name)->setValueNotifyingHost (value);
            juce::AudioBuffer<float> silence (2, 64);
            silence.clear();
            juce::MidiBuffer none;
            p->processBlock (silence, none);
            return p;
        };
        const auto source = make (row.restored);
        const auto project = stateOf (*source);
        ASSERT_TRUE (source->getEngine()->savePresetFile (presetFile.getFullPathName()).wasOk());
        const double heard = outputLevelOf (*make (row.set), row.frequency);
        const double restored = outputLevelOf (*make (row.restored), row.frequency);
        ASSERT_GT (std::abs (heard - restored), 20.0) << row.name;

        for (const bool viaPreset : {false, true})
        {
            const auto what = juce::String (row.name) + (viaPreset ? ", preset" : ", restored");
            const auto p = make (row.set);
            std::unique_ptr<CommandExchange> bar;
            if (viaPreset)
            {
                bar = std::make_unique<CommandExchange> (*p);
                bar->getOutgoing().postPayload (
                    1, CommandCode::loadPresetFile, 0, 0, 0, 0,
                    CommandPayload::fromString (presetFile.getFullPathName(), 512));
                ASSERT_TRUE (bar->exchangeCommands (recorder()));
                p->processBlock (buffer, midi);
            }
            else
            {
                p->setStateInformation (project.getData(), (int)project.getSize());
            }
            parameterNamed (*p, row.name)->setValueNotifyingHost (row.set);
            // The window begins long after both instances settled on the same settings: what
            // may differ is rounding, far below 0.01 dB; the wrong value is 20 dB or more away.
            EXPECT_NEAR (outputLevelOf (*p, row.frequency), heard, 0.01)
                << what << "; restored sound " << restored << " dBFS";
        }
    }
}

namespace
{
/** Hands the rack of `p` a learned SUB threshold, as the band feed after a slice does. */
void learnSubThreshold (ZelmAudioProcessor& p, float threshold)
{
    WaveformFeedList records;
    records.push_back (std::make_unique<WaveformFeedRecord>());
    auto& record = *records.back();
    for (auto& v : record.learnedValues)
        v = -1.0f;
    record.learnedValues[0] = threshold;
    record.learned = true;
    p.getEngine()->feedWaveforms (&records, 64, false);
}
} // namespace

// A learned threshold and the dice give SUB Thr a value by themselves. The host's next change
// after that, also one back to the value polled before, reaches the rack and the next save, with
// a block between or none.
TEST_F (HostState, AHostValueSetAfterALearnOrTheDiceReachesTheRackAndTheSave)
{
    constexpr float nothing = -1.0f; // the host sets nothing after the writer
    constexpr float earlier = 0.9f;  // what the instance held and polled before
    // States keep a control's value in steps of 1e-5.
    constexpr float step = 1.0e-5f;
    const struct
    {
        const char* writer;
        float set; // what the host sets then
    } rows[] = {
        {"learn", earlier}, {"learn", 0.5f},   {"learn", nothing},
        {"dice", earlier},  {"dice", nothing},
    };
    for (const auto& row : rows)
        for (const int blocks : {1, 0})
        {
            const auto what = juce::String (row.writer) + ", set " + juce::String (row.set) +
                              ", blocks " + juce::String (blocks);
            ZelmAudioProcessor p;
            p.prepareToPlay (44100.0, 64);
            auto* parameter = parameterNamed (p, "SUB Thr");
            ASSERT_NE (parameter, nullptr);
            const int index = parameter->getParameterIndex();
            parameter->setValueNotifyingHost (earlier);
            p.processBlock (buffer, midi);
            ASSERT_NEAR (rackValueOf (p, index), earlier, step) << what;

            if (juce::String (row.writer) == "learn")
            {
                learnSubThreshold (p, 0.25f);
                ASSERT_NEAR (rackValueOf (p, index), 0.25f, step) << what;
            }
            else
            {
                p.getEngine()->randomizeParameters(); // SUB Thr below 0.61
            }
            const float given = parameter->getValue();
            ASSERT_LT (given, 0.61f) << what;
            expectHostValueFollowed (p, index, given, row.set, blocks, step, buffer, midi, what);
        }
}

// After a learn, the host's value set back is also what is heard: the same sound as from an
// instance that never learned. SUB Thr at 0.7 gates a 60 Hz tone that 0 lets through.
TEST_F (HostState, AHostValueSetAfterALearnIsHeard)
{
    const auto make = []
    {
        auto p = std::make_unique<ZelmAudioProcessor>();
        p->prepareToPlay (44100.0, 64);
        parameterNamed (*p, "SUB Thr")->setValueNotifyingHost (0.7f);
        juce::AudioBuffer<float> silence (2, 64);
        silence.clear();
        juce::MidiBuffer none;
        p->processBlock (silence, none);
        return p;
    };
    const double heard = outputLevelOf (*make(), 60.0);

    const auto learned = make();
    learnSubThreshold (*learned, 0.0f);
    const double learnedLevel = outputLevelOf (*learned, 60.0);
    ASSERT_GT (std::abs (learnedLevel - heard), 20.0);

    const auto p = make();
    learnSubThreshold (*p, 0.0f);
    parameterNamed (*p, "SUB Thr")->setValueNotifyingHost (0.7f);
    // Both instances settle on the same settings long before the window: what may differ is
    // rounding, far below 0.01 dB; the learned value is 20 dB or more away.
    EXPECT_NEAR (outputLevelOf (*p, 60.0), heard, 0.01) << "learned sound " << learnedLevel;
}

namespace
{
/** The rack's generator behind a host parameter entry of `p`. */
ShapeGenerator* generatorOf (ZelmAudioProcessor& p, const HostParameterEntry& entry)
{
    auto& rack = *p.getEngine();
    const auto& copy = *rack.structureGenerators[(size_t)entry.structureIndex]->params;
    return rack.findGeneratorInChain (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG);
}
} // namespace

// What the rack notes of a value it gives a parameter is the value given, as the poll reads the
// parameter right after: bit for bit, for every kind of host parameter and any value (out of
// range, between steps, not a number), so a host that set nothing is never taken for one that
// did. A host thread that sets the value polled before between the parameter's new value and the
// note (stood in for by a listener of the rack's notification) has changed it all the same.
TEST_F (HostState, TheNoteOfAGivenValueIsTheGivenValueAsThePollReadsIt)
{
    const float values[] = {0.0f,
                            1.0f,
                            0.25f,
                            1.0f / 3.0f,
                            0.123456f,
                            std::nextafter (0.5f, 0.0f),
                            0.004999f,
                            0.995f,
                            std::numeric_limits<float>::denorm_min(),
                            -0.0f,
                            -0.5f,
                            1.5f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    const auto bitsOf = [] (float v)
    {
        uint32_t bits = 0;
        std::memcpy (&bits, &v, sizeof (bits));
        return bits;
    };
    const auto& entries = processor.getHostParameters();
    ASSERT_FALSE (entries.empty());
    for (const float value : values)
    {
        for (const auto& entry : entries)
        {
            auto* g = generatorOf (processor, *entry);
            ASSERT_NE (g, nullptr) << entry->name;
            g->params->SG_GUI_POS_CURRENT_IN = value;
        }
        rack().applyPreset();
        for (const auto& entry : entries)
        {
            float read = 0.0f;
            ASSERT_TRUE (RackNode::readHostValue (*entry, read));
            EXPECT_TRUE (entry->presetUnpolled) << entry->name << ", " << value;
            EXPECT_EQ (bitsOf (entry->presetValue), bitsOf (read)) << entry->name << ", " << value;
        }
    }

    for (const char* name : {"SUB Thr", "BYPASS"})
    {
        SCOPED_TRACE (name);
        auto* parameter = parameterNamed (processor, name);
        ASSERT_NE (parameter, nullptr);
        const int index = parameter->getParameterIndex();
        parameter->setValueNotifyingHost (0.0f);
        runBlock();
        const float earlier = parameter->getValue();
        ASSERT_EQ (rackValueOf (processor, index), earlier);

        generatorOf (processor, *processor.getHostParameters()[(size_t)index])
            ->params->SG_GUI_POS_CURRENT_IN = 1.0f;
        HostSettingDuringNotification host (*parameter, earlier);
        parameter->addListener (&host);
        rack().applyPreset();
        parameter->removeListener (&host);
        ASSERT_LT (host.value, 0.0f) << "the rack told no listener";

        runBlock();
        EXPECT_EQ (parameter->getValue(), earlier);
        EXPECT_EQ (rackValueOf (processor, index), earlier) << "the rack";
    }
}

// The block poll is not the only way in: a host may save after setting values and before the
// next block, so the state save takes what the parameters hold itself.
TEST_F (HostState, StateSavedBeforeTheNextBlockHoldsWhatTheHostSet)
{
    for (const bool blockRanBefore : {false, true})
    {
        ZelmAudioProcessor source;
        source.prepareToPlay (44100.0, 64);
        if (blockRanBefore)
            source.processBlock (buffer, midi);
        const auto held = setHostParameters (source);
        const auto block = stateOf (source);

        ZelmAudioProcessor fresh;
        ASSERT_NE (hostParameterValues (fresh), held);
        fresh.setStateInformation (block.getData(), (int)block.getSize());
        const auto restored = hostParameterValues (fresh);
        ASSERT_EQ (restored.size(), held.size());
        for (size_t i = 0; i < held.size(); ++i)
            EXPECT_EQ (restored[i], held[i]) << fresh.getParameters()[(int)i]->getName (64)
                                             << ", block before: " << blockRanBefore;
    }
}

TEST_F (HostState, PresetSavedBeforeTheNextBlockHoldsWhatTheHostSet)
{
    const auto held = setHostParameters (processor);
    const auto file = presets().getChildFile ("Set.txt");
    ASSERT_TRUE (rack().savePresetFile (file.getFullPathName()).wasOk());

    ZelmAudioProcessor fresh;
    ASSERT_EQ (fresh.getEngine()->loadPresetFile (file.getFullPathName()), 0);
    EXPECT_EQ (hostParameterValues (fresh), held);
}
} // namespace host_state_test
