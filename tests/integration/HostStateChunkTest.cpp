#include "HostKit.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P (Formats, HostStateChunk, testing::Values (Format::vst3, Format::vst2),
                          [] (const testing::TestParamInfo<Format>& info)
                          { return info.param == Format::vst3 ? "Vst3" : "Vst2"; });
