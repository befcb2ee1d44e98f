// The built deliverables meet documents nested tens of thousands of levels deep in markup that a
// plain count of tags reads as closed (which once overflowed the stack in JUCE's XML reader): as
// a host's state chunk, as "INIT.txt" in the Presets folder, and as update documents. Each runs in
// a harness process of its own under a time limit, so a crash or a hang fails the case instead of
// the whole run. The document is refused: the plug-in starts, keeps the state a new instance has,
// leaves the file as it was and renders.

#include "EffectUpdateDocument.h"
#include "HarnessRuns.h"
#include "HostKit.h"
#include "support/HostileXml.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>

namespace deep_documents_test
{
namespace
{
using harnessruns::Format;

enum class Source
{
    stateChunk,
    initPreset,
    updateWithInstructions,
    updateWithComments
};

struct Case
{
    Format format;
    Source source;
};

/** Far beyond any stack: the harness process would not survive the parser's recursion. */
constexpr int presetLevels = 40000;
constexpr int updateLevels = 100000;

/** A generous limit for one harness run (start, one call, exit) on a loaded machine. */
constexpr int runTimeoutMs = 120000;

/** A preset nested `presetLevels` deep, every level's tag closed by a "/>" in a value. */
std::string deepPreset()
{
    return "<PRESET>" + hostilexml::repeated ("<a x=\"/>\">", presetLevels) + "</PRESET>";
}

/** The built-in structure with `opening` nested `updateLevels` deep inside its root. */
std::string deepUpdate (const std::string& opening)
{
    const auto builtIn = effectupdate::builtInStructure();
    if (builtIn == nullptr)
        return {};
    hostilexml::Form form{"", false, {}, {}, hostilexml::repeated (opening, updateLevels), {}};
    return hostilexml::apply (form, hostilexml::textOf (*builtIn));
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    (void)file.loadFileAsData (data);
    return data;
}

std::string caseName (const testing::TestParamInfo<Case>& info)
{
    static const char* const sources[] = {"StateChunk", "InitPreset", "UpdateWithInstructions",
                                          "UpdateWithComments"};
    return harnessruns::formatName (info.param.format) +
           sources[(int)info.param.source];
}
} // namespace

class DeepDocuments : public testing::TestWithParam<Case>
{
protected:
    TempHome home;
    juce::File product = home.appData().getChildFile ("QORV").getChildFile ("QORV Quellar");

    /** Runs the harness's `command` on the plug-in with `arguments`. True when it ends in time
        (else it is stopped), with exit code 0 and with `done` in its output, which a crash cuts
        off. */
    bool runHost (const juce::String& command, const juce::StringArray& arguments,
                  const juce::String& done)
    {
        juce::StringArray line{QUELLAR_HOST_PATH, command, "--plugin",
                               harnessruns::pluginPath (GetParam().format)};
        line.addArray (arguments);
        const auto run = harnessruns::run (line, runTimeoutMs);
        const bool ok = run.finished && run.exitCode == 0 && run.output.contains (done);
        EXPECT_TRUE (ok) << line.joinIntoString (" ") << " ended without \"" << done << "\":\n"
                         << run.output;
        return ok;
    }

    juce::MemoryBlock savedState (const juce::File& load)
    {
        const auto saved = home.path().getChildFile ("saved.state");
        (void)saved.deleteFile();
        juce::StringArray arguments{"--save", saved.getFullPathName()};
        if (load != juce::File())
            arguments.addArray ({"--load", load.getFullPathName()});
        if (! runHost ("state", arguments, "saved "))
            return {};
        return bytesOf (saved);
    }

    /** Renders the demo signal after restoring `state` (if any): finite and not silent. */
    void expectRenders (const juce::File& state)
    {
        const auto out = home.path().getChildFile ("out.wav");
        juce::StringArray arguments{"--seconds", "1", "--quiet", "--out", out.getFullPathName()};
        if (state != juce::File())
            arguments.addArray ({"--state", state.getFullPathName()});
        if (! runHost ("render", arguments, "wrote "))
            return;
        harnessruns::expectRenderedFile (out);
    }
};

TEST_P (DeepDocuments, AreRefusedAndThePluginKeepsRendering)
{
    // What a new instance holds without the document: the Presets folder exists (so no INIT
    // preset is written) and holds no INIT.txt, and there is no update.
    ASSERT_TRUE (product.getChildFile ("Presets").createDirectory());
    const auto reference = savedState ({});
    ASSERT_GT (reference.getSize(), 0u);

    juce::File written;
    juce::File state;
    switch (GetParam().source)
    {
    case Source::stateChunk:
    {
        const auto deep =
            harnessruns::withPluginChunk (reference, hostilexml::chunkOf (deepPreset()));
        ASSERT_GT (deep.getSize(), 0u) << "the host state does not hold the plug-in's chunk";
        state = home.path().getChildFile ("deep.state");
        ASSERT_TRUE (state.replaceWithData (deep.getData(), deep.getSize()));
        break;
    }
    case Source::initPreset:
        written = product.getChildFile ("Presets").getChildFile ("INIT.txt");
        ASSERT_TRUE (written.replaceWithText (hostilexml::initPresetTextOf (deepPreset())));
        break;
    case Source::updateWithInstructions:
    case Source::updateWithComments:
    {
        const auto document = deepUpdate (
            GetParam().source == Source::updateWithInstructions ? "<a <?p/>?>>" : "<a <!--/>-->>");
        ASSERT_FALSE (document.empty());
        ASSERT_TRUE (product.getChildFile ("Updates").createDirectory());
        written = product.getChildFile ("Updates").getChildFile ("QORV Quellar_UPDATE_150.txt");
        ASSERT_TRUE (written.replaceWithText (hostilexml::storedFormOf (document)));
        // Within the size an update may have: it is the nesting that must refuse it.
        ASSERT_LE (written.getSize(), 2 * 1024 * 1024);
        break;
    }
    }
    const auto before = written != juce::File() ? bytesOf (written) : juce::MemoryBlock();

    EXPECT_EQ (savedState (state), reference) << "the document changed the plug-in's state";
    expectRenders (state);

    if (written != juce::File())
        EXPECT_EQ (bytesOf (written), before) << "the file was changed";
}

INSTANTIATE_TEST_SUITE_P (Deliverables, DeepDocuments,
                          testing::Values (Case{Format::vst3, Source::stateChunk},
                                           Case{Format::vst3, Source::initPreset},
                                           Case{Format::vst3, Source::updateWithInstructions},
                                           Case{Format::vst3, Source::updateWithComments},
                                           Case{Format::vst2, Source::stateChunk},
                                           Case{Format::vst2, Source::initPreset},
                                           Case{Format::vst2, Source::updateWithInstructions},
                                           Case{Format::vst2, Source::updateWithComments}),
                          caseName);
} // namespace deep_documents_test
