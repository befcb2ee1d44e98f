#include "HarnessRuns.h"
#include "HostKit.h"
#include "PrivateDisplay.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace host_state_chunk_test
{
namespace
{
enum class Format
{
    vst3,
    vst2
};

juce::File pathOf (Format f)
{
    return f == Format::vst3 ? juce::File (QUELLAR_VST3_PATH) : juce::File (QUELLAR_VST2_PATH);
}

/** The plug-in's own chunk inside what the host format keeps: JUCE's VST3 host wraps the
    component state (Base64 in "IComponent"), which starts with a VST2-compatible bank header;
    the VST2 host puts it in a program chunk. Either way the chunk runs to the end. */
juce::MemoryBlock pluginChunkOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock data (hostState);
    if (const auto outer =
            juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize()))
    {
        if (outer->hasTagName ("VST3PluginState"))
        {
            data.reset();
            if (const auto* e = outer->getChildByName ("IComponent"))
                data.fromBase64Encoding (e->getAllSubText());
        }
    }

    const auto* bytes = static_cast<const char*> (data.getData());
    for (size_t i = 0; i + 4 <= data.getSize(); ++i)
        if (std::memcmp (bytes + i, "VC2!", 4) == 0)
            return juce::MemoryBlock (bytes + i, data.getSize() - i);
    return {};
}

void runBlocks (juce::AudioPluginInstance& plugin, int count)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
    }
}

/** 200,000 characters of two, three and four UTF-8 bytes ("\u00e9", "\u20ac" and U+1F600 in
    turn), as a damaged or crafted project may hold for its preset name. */
juce::String longMixedName()
{
    const auto round = juce::String::fromUTF8 ("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    return juce::String::repeatedString (round, 66667).dropLastCharacters (1);
}

/** What a state of ours keeps of it: 227 rounds are 2,043 bytes, then the two-byte character
    fits and the three-byte one would not. */
juce::String longMixedNameAsSaved()
{
    return longMixedName().substring (0, 227 * 3 + 1);
}

std::vector<float> parameterValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (auto* p : plugin.getParameters())
        values.push_back (p->getValue());
    return values;
}
} // namespace

class HostStateChunk : public testing::TestWithParam<Format>
{
protected:
    TempHome home;

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto plugin = hostkit::loadPlugin (pathOf (GetParam()), 48000.0, 512, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }
};

TEST_P (HostStateChunk, IsOnePresetElementAndRestoresEveryHostParameter)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    ASSERT_FALSE (parameters.isEmpty());

    // Away from every default: switches alternate, thresholds spread over their range.
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* p = parameters[i];
        const float v =
            p->getNumSteps() <= 2 ? (i % 2 == 0 ? 1.0f : 0.0f) : 0.15f + 0.03f * (float)i;
        p->beginChangeGesture();
        p->setValueNotifyingHost (v);
        p->endChangeGesture();
    }
    runBlocks (*plugin, 4);
    const auto expected = parameterValues (*plugin);

    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);
    const auto chunk = pluginChunkOf (hostState);
    ASSERT_GT (chunk.getSize(), 8u);
    EXPECT_EQ (std::memcmp (chunk.getData(), "VC2!", 4), 0);
    const auto root =
        juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int)chunk.getSize());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "PRESET");
    ASSERT_EQ (root->getNumChildElements(), 1);
    EXPECT_EQ (root->getFirstChildElement()->getTagName(), "Preset_Data");
    EXPECT_EQ (root->getFirstChildElement()->getNumChildElements(), 29);

    auto fresh = load();
    ASSERT_NE (fresh, nullptr);
    ASSERT_NE (parameterValues (*fresh), expected);
    fresh->setStateInformation (hostState.getData(), (int)hostState.getSize());
    runBlocks (*fresh, 2);

    const auto restored = parameterValues (*fresh);
    ASSERT_EQ (restored.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (restored[i], expected[i], 1.0e-4f)
            << parameters[(int)i]->getName (64) << " (" << i << ")";
}

// A host that opens a project and saves it again at once gives back the preset name and the
// editor height the project held, the height as a restore limits it (16384 at most), the name as
// far as a state of ours holds it (2,047 bytes, cut before a character that would not fit whole);
// a state whose name has two characters or fewer, or with no height, holds no editor state, and
// the current name ("INIT" in a new instance) is saved with no height. The harness hands the state
// over as a DAW does: a VST3's component bytes to IComponent::setState, a VST2's chunk.
TEST_P (HostStateChunk, ARestoredPresetNameAndEditorHeightAreSavedBackAsTheyCame)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    juce::MemoryBlock fresh;
    plugin->getStateInformation (fresh);
    plugin.reset();
    const auto own = harnessruns::presetOf (fresh);
    ASSERT_NE (own, nullptr);

    const struct
    {
        juce::String name;
        const char* height; // "GUIH" as the project holds it; null: none
        juce::String savedName;
        int savedHeight; // 0: none saved
    } cases[] = {
        {"Alpha", "445", "Alpha", 445},
        {"Alpha", "20000", "Alpha", 16384},
        {"Ab", "445", "INIT", 0},
        {"Alpha", nullptr, "INIT", 0},
        {juce::String::repeatedString ("a", 2047), "445", juce::String::repeatedString ("a", 2047),
         445},
        {juce::String::repeatedString ("a", 200000), "445",
         juce::String::repeatedString ("a", 2047), 445},
        {longMixedName(), "445", longMixedNameAsSaved(), 445},
    };
    const bool vst3 = GetParam() == Format::vst3;
    for (const auto& c : cases)
    {
        const juce::String what = c.name.substring (0, 12) + " (" + juce::String (c.name.length()) +
                                  " characters), " + (c.height ? c.height : "none");
        juce::XmlElement preset (*own);
        auto* data = preset.getFirstChildElement();
        ASSERT_NE (data, nullptr);
        data->setAttribute ("LP", c.name);
        data->removeAttribute ("GUIH");
        if (c.height != nullptr)
            data->setAttribute ("GUIH", c.height);
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (preset, chunk);
        const auto project = harnessruns::withPluginChunk (fresh, chunk);
        const auto handed = vst3 ? harnessruns::componentOf (project) : project;
        ASSERT_GT (handed.getSize(), chunk.getSize()) << what;

        const auto input = home.path().getChildFile ("project.state");
        const auto output = home.path().getChildFile ("saved.state");
        ASSERT_TRUE (input.replaceWithData (handed.getData(), handed.getSize()));
        (void)output.deleteFile();
        const auto run = harnessruns::run (
            {QUELLAR_HOST_PATH, "state", "--plugin", pathOf (GetParam()).getFullPathName(),
             vst3 ? "--component" : "--load", input.getFullPathName(), "--save",
             output.getFullPathName()},
            60000);
        ASSERT_TRUE (run.finished && run.exitCode == 0 && run.output.contains ("saved "))
            << what << ":\n"
            << run.output;

        juce::MemoryBlock saved;
        ASSERT_TRUE (output.loadFileAsData (saved)) << what;
        const auto back = harnessruns::presetOf (saved);
        ASSERT_NE (back, nullptr) << what;
        const auto* backData = back->getFirstChildElement();
        ASSERT_NE (backData, nullptr) << what;
        const auto savedName = backData->getStringAttribute ("LP");
        EXPECT_TRUE (savedName == c.savedName)
            << what << ": saved " << savedName.substring (0, 12) << " ("
            << savedName.getNumBytesAsUTF8() << " bytes), " << c.savedName.getNumBytesAsUTF8()
            << " bytes expected";
        EXPECT_EQ (backData->getIntAttribute ("GUIH", 0), c.savedHeight) << what;
    }
}

// A host that opens a project in an instance it is running, and then sets a parameter back to
// the value the instance held before (its default here), saves that value, whether a block ran
// between or none (the first SOLO is SUB's). The harness restores, sets and saves as a DAW does;
// the saved state, restored into a new instance, holds the host's value.
TEST_P (HostStateChunk, AValueTheHostSetsAfterARestoreIsSavedAlsoWhenItIsTheEarlierOne)
{
    const struct
    {
        const char* name;
        float restored;
    } rows[] = {{"BYPASS", 1.0f}, {"SOLO", 1.0f}, {"GATE INVERT", 1.0f}, {"SUB Thr", 0.7f}};
    const auto projectFile = home.path().getChildFile ("project.state");
    const auto savedFile = home.path().getChildFile ("saved.state");
    for (const auto& row : rows)
    {
        float earlier = 0.0f;
        {
            auto source = load();
            ASSERT_NE (source, nullptr);
            auto* p = hostkit::findParameter (*source, row.name);
            ASSERT_NE (p, nullptr) << row.name;
            earlier = p->getValue();
            p->beginChangeGesture();
            p->setValueNotifyingHost (row.restored);
            p->endChangeGesture();
            runBlocks (*source, 2);
            juce::MemoryBlock project;
            source->getStateInformation (project);
            ASSERT_TRUE (projectFile.replaceWithData (project.getData(), project.getSize()));
        }

        for (const int blocks : {1, 0})
        {
            const auto what = juce::String (row.name) + ", blocks " + juce::String (blocks);
            (void)savedFile.deleteFile();
            const auto run = harnessruns::runHost (
                {"state", "--plugin", pathOf (GetParam()).getFullPathName(), "--blocks-before", "4",
                 "--load", projectFile.getFullPathName(), "--param",
                 juce::String (row.name) + "=" + juce::String (earlier), "--blocks",
                 juce::String (blocks), "--save", savedFile.getFullPathName()},
                60000);
            ASSERT_TRUE (run.finished && run.exitCode == 0 && run.output.contains ("saved "))
                << what << ":\n"
                << run.output;

            juce::MemoryBlock saved;
            ASSERT_TRUE (savedFile.loadFileAsData (saved)) << what;
            auto fresh = load();
            ASSERT_NE (fresh, nullptr);
            fresh->setStateInformation (saved.getData(), (int)saved.getSize());
            runBlocks (*fresh, 1);
            auto* p = hostkit::findParameter (*fresh, row.name);
            ASSERT_NE (p, nullptr) << what;
            EXPECT_NEAR (p->getValue(), earlier, 1.0e-4f) << what;
        }
    }
}

// However long the preset name a project holds, the editor opens on it within the harness's
// usual patience, as on a short one, and a state saved with it open holds the name as a state of
// ours keeps it.
TEST_P (HostStateChunk, AProjectWithAPresetNameOfAnyLengthOpensTheEditor)
{
    PrivateDisplay display;
    if (! display.isReady())
        GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
    juce::MemoryBlock fresh;
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        plugin->getStateInformation (fresh);
    }
    const auto project = harnessruns::withEditorState (fresh, longMixedName(), 445);
    ASSERT_GT (project.getSize(), 0u);
    const auto projectFile = home.path().getChildFile ("project.state");
    ASSERT_TRUE (projectFile.replaceWithData (project.getData(), project.getSize()));
    const auto saved = home.path().getChildFile ("saved.state");
    const auto script = home.path().getChildFile ("script.txt");
    ASSERT_TRUE (script.replaceWithText ("save " + saved.getFullPathName() + "\n"));

    harnessruns::Run run;
    {
        const PrivateDisplay::ScopedDisplay use (display.name);
        run = harnessruns::runHost ({"editor", "--plugin", pathOf (GetParam()).getFullPathName(),
                                     "--state", projectFile.getFullPathName(), "--script",
                                     script.getFullPathName(), "--no-audio", "--seconds", "0.2"},
                                    120000);
    }
    ASSERT_TRUE (run.finished && run.exitCode == 0 && run.output.contains ("editor opened: "))
        << run.output;

    juce::MemoryBlock state;
    ASSERT_TRUE (saved.loadFileAsData (state));
    const auto back = harnessruns::presetOf (state);
    ASSERT_NE (back, nullptr);
    ASSERT_NE (back->getFirstChildElement(), nullptr);
    const auto savedName = back->getFirstChildElement()->getStringAttribute ("LP");
    EXPECT_TRUE (savedName == longMixedNameAsSaved())
        << savedName.getNumBytesAsUTF8() << " bytes saved";
}

namespace
{
/** A string of the characters `codes`, as JUCE's string holds them (a UTF-16 half as the three
    bytes it writes for any value below U+10000). */
juce::String charactersOf (std::initializer_list<juce::juce_wchar> codes)
{
    std::vector<juce::juce_wchar> text (codes);
    text.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (text.data()));
}
} // namespace

// The preset name is the one text a state of ours holds. Whatever characters it holds, as a
// keyboard hands them over (JUCE on Windows gives each UTF-16 half of a character as one of its
// own, and JUCE's writer writes each as a reference), the plug-in's own save restores into a fresh
// instance and is saved again exactly as it was: the plug-in never refuses what it wrote itself.
TEST_P (HostStateChunk, ASavedNameOfAnyCharactersRestoresIntoAFreshInstanceAsSaved)
{
    juce::MemoryBlock fresh;
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        plugin->getStateInformation (fresh);
    }

    const auto a = [] (int count) { return juce::String::repeatedString ("a", count); };
    const struct
    {
        const char* what;
        juce::String name;
        juce::String saved; // as far as a state of ours keeps it: 2,047 bytes of whole characters
    } cases[] = {
        {"ASCII", "Deep Bass <1> & \"2\"", "Deep Bass <1> & \"2\""},
        {"two, three and four bytes",
         juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"),
         juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80")},
        {"a pair as two halves", charactersOf ({'P', 'a', 'd', ' ', 0xd83d, 0xde00}),
         charactersOf ({'P', 'a', 'd', ' ', 0xd83d, 0xde00})},
        {"a lone first half", charactersOf ({'P', 'a', 'd', ' ', 0xd83d}),
         charactersOf ({'P', 'a', 'd', ' ', 0xd83d})},
        {"lone second halves", charactersOf ({0xde00, 'x', 0xdfff}),
         charactersOf ({0xde00, 'x', 0xdfff})},
        {"2,047 bytes, a half last", a (2044) + charactersOf ({0xd83d}),
         a (2044) + charactersOf ({0xd83d})},
        {"2,048 bytes, a half last", a (2045) + charactersOf ({0xdbff}), a (2045)},
        {"2,047 bytes, four last", a (2043) + juce::String::fromUTF8 ("\xf0\x9f\x98\x80"),
         a (2043) + juce::String::fromUTF8 ("\xf0\x9f\x98\x80")},
        {"2,048 bytes, four last", a (2044) + juce::String::fromUTF8 ("\xf0\x9f\x98\x80"),
         a (2044)},
    };
    for (const auto& c : cases)
    {
        const auto project = harnessruns::withEditorState (fresh, c.name, 445);
        ASSERT_GT (project.getSize(), 0u) << c.what;

        // The plug-in takes the project's name and saves it; a fresh instance restores that save
        // and saves it again.
        juce::MemoryBlock saved;
        {
            auto plugin = load();
            ASSERT_NE (plugin, nullptr);
            plugin->setStateInformation (project.getData(), (int)project.getSize());
            plugin->getStateInformation (saved);
        }
        juce::MemoryBlock savedAgain;
        {
            auto plugin = load();
            ASSERT_NE (plugin, nullptr);
            plugin->setStateInformation (saved.getData(), (int)saved.getSize());
            plugin->getStateInformation (savedAgain);
        }

        const auto first = harnessruns::presetOf (saved);
        const auto second = harnessruns::presetOf (savedAgain);
        ASSERT_NE (first, nullptr) << c.what;
        ASSERT_NE (second, nullptr) << c.what;
        ASSERT_NE (first->getFirstChildElement(), nullptr) << c.what;
        const auto name = first->getFirstChildElement()->getStringAttribute ("LP");
        EXPECT_TRUE (name == c.saved) << c.what << ": saved " << name.substring (0, 12) << " ("
                                      << name.getNumBytesAsUTF8() << " bytes)";
        EXPECT_EQ (first->getFirstChildElement()->getIntAttribute ("GUIH"), 445) << c.what;
        EXPECT_TRUE (second->isEquivalentTo (first.get(), false))
            << c.what << ":\n"
            << first->toString().substring (0, 300) << "\nsaved again:\n"
            << second->toString().substring (0, 300);
    }
}

/** How the host runs blocks before it sets the values it then saves. */
enum class Blocks
{
    none,     ///< loaded and prepared, never processed
    plain,    ///< processBlock
    bypassed, ///< processBlockBypassed: the host holds the plug-in bypassed
};

struct SaveCase
{
    Format format;
    Blocks blocks;
};

void PrintTo (const SaveCase& c, std::ostream* os)
{
    static const char* const blocks[] = {"no block", "after blocks", "while bypassed"};
    *os << (c.format == Format::vst3 ? "VST3, " : "VST2, ") << blocks[(int)c.blocks];
}

class StateSavedAtOnce : public testing::TestWithParam<SaveCase>
{
protected:
    TempHome home;

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto plugin = hostkit::loadPlugin (pathOf (GetParam().format), 48000.0, 512, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    static void run (juce::AudioPluginInstance& plugin, Blocks blocks, int count)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < count && blocks != Blocks::none; ++i)
        {
            buffer.clear();
            if (blocks == Blocks::bypassed)
                plugin.processBlockBypassed (buffer, midi);
            else
                plugin.processBlock (buffer, midi);
        }
    }
};

// A host may save right after it set values: with its transport stopped, while it holds the
// plug-in bypassed, or before it ever ran a block. The state must hold what it set all the same.
TEST_P (StateSavedAtOnce, HoldsWhatTheHostSetWithNoBlockBetween)
{
    const auto blocks = GetParam().blocks;
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    run (*plugin, blocks, 4);

    auto* bypass = hostkit::findParameter (*plugin, "BYPASS");
    ASSERT_NE (bypass, nullptr);
    std::vector<std::pair<juce::AudioProcessorParameter*, float>> set;
    for (auto* p : plugin->getParameters())
    {
        const auto name = p->getName (64);
        if (name.endsWith (" Thr"))
            set.emplace_back (p, 0.3f);
    }
    ASSERT_EQ (set.size(), 8u);
    set.emplace_back (bypass, 1.0f);
    set.emplace_back (hostkit::findParameter (*plugin, "NOISE GATE"), 1.0f);
    set.emplace_back (hostkit::findParameter (*plugin, "GATE INVERT"), 1.0f);
    for (auto& [p, v] : set)
    {
        ASSERT_NE (p, nullptr);
        p->beginChangeGesture();
        p->setValueNotifyingHost (v);
        p->endChangeGesture();
        // What the parameter holds after its own rounding to steps is what must come back.
        v = p->getValue();
    }

    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);
    const auto saved = parameterValues (*plugin);

    auto fresh = load();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (hostState.getData(), (int)hostState.getSize());
    hostkit::pumpMessages();
    // Before any block and after some: the restored values are there and stay.
    for (int round = 0; round < 2; ++round)
    {
        const auto restored = parameterValues (*fresh);
        ASSERT_EQ (restored.size(), saved.size());
        const auto& parameters = fresh->getParameters();
        for (size_t i = 0; i < saved.size(); ++i)
            EXPECT_NEAR (restored[i], saved[i], 1.0e-4f)
                << parameters[(int)i]->getName (64) << " (" << i << "), round " << round;
        run (*fresh, Blocks::plain, 2);
    }
    for (const auto& [p, v] : set)
        EXPECT_NEAR (p->getValue(), v, 1.0e-4f) << p->getName (64);
}

std::string saveCaseName (const testing::TestParamInfo<SaveCase>& info)
{
    static const char* const blocks[] = {"NoBlock", "AfterBlocks", "WhileBypassed"};
    return std::string (info.param.format == Format::vst3 ? "Vst3" : "Vst2") +
           blocks[(int)info.param.blocks];
}

INSTANTIATE_TEST_SUITE_P (Formats, StateSavedAtOnce,
                          testing::Values (SaveCase{Format::vst3, Blocks::none},
                                           SaveCase{Format::vst3, Blocks::plain},
                                           SaveCase{Format::vst3, Blocks::bypassed},
                                           SaveCase{Format::vst2, Blocks::none},
                                           SaveCase{Format::vst2, Blocks::plain},
                                           SaveCase{Format::vst2, Blocks::bypassed}),
                          saveCaseName);

INSTANTIATE_TEST_SUITE_P (Formats, HostStateChunk, testing::Values (Format::vst3, Format::vst2),
                          [] (const testing::TestParamInfo<Format>& info)
                          { return info.param == Format::vst3 ? "Vst3" : "Vst2"; });
} // namespace host_state_chunk_test
