// The built deliverables meet documents that declare a document type with an entity naming
// another (which once sent the XML reader into endless recursion): as a host's state chunk, as
// "INIT.txt" in the Presets folder and as an update document. Each is refused; the plug-in loads,
// keeps what it had and renders.

#include "EffectUpdateDocument.h"
#include "HarnessRuns.h"
#include "HostKit.h"
#include "support/HostileXml.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>

namespace declared_documents_test
{
namespace
{
using harnessruns::Format;

enum class Source
{
    stateChunk,
    initPreset,
    updateDocument
};

struct Case
{
    Format format;
    Source source;
};

/** A document of ours with the reported declaration and an attribute that uses it. */
std::string declared (const std::string& document)
{
    return hostilexml::apply (hostilexml::forms().front(), document);
}

/** `hostState` with the plug-in's own chunk replaced, in place, by `chunk` (which must not be
    longer): both hosts' data hold ours from "VC2!" on. The chunk's own length field ends its text,
    so the bytes left over are zeros and nothing else moves. */
juce::MemoryBlock withPluginChunk (const juce::MemoryBlock& hostState,
                                   const juce::MemoryBlock& chunk)
{
    return harnessruns::withPluginData (
        hostState,
        [&chunk] (juce::MemoryBlock& data)
        {
            const auto* bytes = static_cast<const char*> (data.getData());
            for (size_t i = 0; i + 8 <= data.getSize(); ++i)
                if (std::memcmp (bytes + i, "VC2!", 4) == 0)
                {
                    const size_t own = 8 + juce::ByteOrder::littleEndianInt (bytes + i + 4) + 1;
                    if (own < chunk.getSize() || i + own > data.getSize())
                        return false;
                    std::memset (static_cast<char*> (data.getData()) + i, 0, own);
                    data.copyFrom (chunk.getData(), (int)i, chunk.getSize());
                    return true;
                }
            return false;
        });
}

std::vector<float> parameterValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (auto* p : plugin.getParameters())
        values.push_back (p->getValue());
    return values;
}

juce::StringArray parameterNames (juce::AudioPluginInstance& plugin)
{
    juce::StringArray names;
    for (auto* p : plugin.getParameters())
        names.add (p->getName (64));
    return names;
}

std::string caseName (const testing::TestParamInfo<Case>& info)
{
    static const char* const sources[] = {"StateChunk", "InitPreset", "UpdateDocument"};
    return harnessruns::formatName (info.param.format) +
           sources[(int)info.param.source];
}
} // namespace

class DeclaredDocuments : public testing::TestWithParam<Case>
{
protected:
    TempHome home;
    juce::File product = home.appData().getChildFile ("QORV").getChildFile ("QORV Quellar");

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto plugin = hostkit::loadPlugin (juce::File (harnessruns::pluginPath (GetParam().format)), 48000.0, 512, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    /** Renders the demo signal: the output must be finite and not silent. */
    static void expectRenders (juce::AudioPluginInstance& plugin)
    {
        auto audio = hostkit::makeDemoSignal (48000.0, 1.0);
        const auto result = hostkit::render (plugin, audio, {});
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        harnessruns::expectFiniteAndAudible (audio);
    }
};

TEST_P (DeclaredDocuments, AreRefusedAndThePluginKeepsRendering)
{
    // What a new instance holds without the document: the Presets folder exists (so no INIT
    // preset is written) and holds no INIT.txt, and there is no update.
    ASSERT_TRUE (product.getChildFile ("Presets").createDirectory());
    auto reference = load();
    ASSERT_NE (reference, nullptr);
    const auto values = parameterValues (*reference);
    const auto names = parameterNames (*reference);
    juce::MemoryBlock hostState;
    reference->getStateInformation (hostState);
    reference.reset();

    juce::File written;
    switch (GetParam().source)
    {
    case Source::stateChunk:
        break;
    case Source::initPreset:
        written = product.getChildFile ("Presets").getChildFile ("INIT.txt");
        ASSERT_TRUE (written.replaceWithText (hostilexml::initPresetTextOf (
            declared (R"(<PRESET><Preset_Data SHO="1"/></PRESET>)"))));
        break;
    case Source::updateDocument:
    {
        const auto builtIn = effectupdate::builtInStructure();
        ASSERT_NE (builtIn, nullptr);
        ASSERT_TRUE (product.getChildFile ("Updates").createDirectory());
        written = product.getChildFile ("Updates").getChildFile ("QORV Quellar_UPDATE_150.txt");
        ASSERT_TRUE (written.replaceWithText (
            hostilexml::storedFormOf (declared (hostilexml::textOf (*builtIn)))));
        break;
    }
    }
    juce::MemoryBlock before;
    if (written != juce::File())
        ASSERT_TRUE (written.loadFileAsData (before));

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    if (GetParam().source == Source::stateChunk)
    {
        const auto chunk =
            hostilexml::chunkOf (declared (R"(<PRESET><Preset_Data SHO="1"/></PRESET>)"));
        const auto hostile = withPluginChunk (hostState, chunk);
        ASSERT_GT (hostile.getSize(), 0u);
        plugin->setStateInformation (hostile.getData(), (int)hostile.getSize());
        hostkit::pumpMessages();
    }

    expectRenders (*plugin);
    EXPECT_EQ (parameterNames (*plugin), names);
    const auto after = parameterValues (*plugin);
    ASSERT_EQ (after.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR (after[i], values[i], 1.0e-6f) << names[(int)i];

    if (written != juce::File())
    {
        juce::MemoryBlock now;
        ASSERT_TRUE (written.loadFileAsData (now));
        EXPECT_EQ (now, before) << "the file was changed";
    }
}

INSTANTIATE_TEST_SUITE_P (Deliverables, DeclaredDocuments,
                          testing::Values (Case{Format::vst3, Source::stateChunk},
                                           Case{Format::vst3, Source::initPreset},
                                           Case{Format::vst3, Source::updateDocument},
                                           Case{Format::vst2, Source::stateChunk},
                                           Case{Format::vst2, Source::initPreset},
                                           Case{Format::vst2, Source::updateDocument}),
                          caseName);
} // namespace declared_documents_test
