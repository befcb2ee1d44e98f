// Library effect modules placed in the rack by an update document, rendered through the built
// deliverables with full-scale noise.

#include "HostKit.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const juce::File vst3Bundle{QUELLAR_VST3_PATH};
const juce::File vst2Library{QUELLAR_VST2_PATH};

constexpr double rate = 48000.0;

enum class Format
{
    vst3,
    vst2
};

struct ChainCase
{
    const char* name;
    std::vector<int> types;
    Format format;
};

std::string nameOf (const testing::TestParamInfo<ChainCase>& info)
{
    return std::string (info.param.name) + (info.param.format == Format::vst3 ? "Vst3" : "Vst2");
}

/** A structure document with one module per type, knobs at their defaults (but see below), in
    the stored form of update files (Base64 of a binary XML chunk). */
juce::String updateDocument (const std::vector<int>& types)
{
    juce::String chain = "<FXCHAIN A=\"" + juce::String ((int)types.size()) + "\">";
    for (size_t i = 0; i < types.size(); ++i)
    {
        chain += "<FX" + juce::String ((int)i) + " A=\"0\" B=\"-1\" C=\"" + juce::String ((int)i) +
                 "\" D=\"" + juce::String (types[i]) + "\">";
        if (types[i] == 78)
        {
            // Global level at its top (1): the notches' default levels (1/16) then lie inside
            // the noise's band levels, and the notches work.
            for (int k : {0})
                chain += "<SG" + juce::String (k) +
                         " O=\"0\" PA=\"100000\" PB=\"100000\" PC=\"100000\" PD=\"100000\"/>";
        }
        chain += "</FX" + juce::String ((int)i) + ">";
    }
    chain += "</FXCHAIN>";
    const auto root =
        juce::parseXML ("<DFX><ALL_FX><FXC>" + chain + "</FXC><PGUI SHO=\"1\"/></ALL_FX></DFX>");
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*root, chunk);
    return juce::Base64::toBase64 (chunk.getData(), chunk.getSize());
}

juce::AudioBuffer<float> fullScaleNoise (int samples)
{
    juce::AudioBuffer<float> audio (2, samples);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < samples; ++i)
            audio.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    // Both extremes, exactly.
    audio.setSample (0, 100, 1.0f);
    audio.setSample (1, 101, -1.0f);
    return audio;
}

float rms (const juce::AudioBuffer<float>& audio)
{
    double sum = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            sum += (double)audio.getSample (ch, i) * audio.getSample (ch, i);
    return (float)std::sqrt (sum / (2.0 * audio.getNumSamples()));
}
} // namespace

class LibraryEffectsRender : public testing::TestWithParam<ChainCase>
{
protected:
    TempHome home;
};

TEST_P (LibraryEffectsRender, FullScaleNoiseComesOutFinite)
{
    const auto& c = GetParam();
    const auto updates = home.appData().getChildFile ("QORV/QORV Quellar/Updates");
    ASSERT_TRUE (updates.createDirectory().wasOk());
    ASSERT_TRUE (updates.getChildFile ("QORV Quellar_UPDATE_150.txt")
                     .replaceWithText (updateDocument (c.types)));

    juce::String error;
    auto plugin =
        hostkit::loadPlugin (c.format == Format::vst3 ? vst3Bundle : vst2Library, rate, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    const auto in = fullScaleNoise ((int)rate * 2);
    // Host blocks that do not divide into the 64-sample slices.
    for (int block : {512, 333})
    {
        auto out = in;
        hostkit::RenderOptions options;
        options.blockSize = block;
        const auto result = hostkit::render (*plugin, out, options);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        float maxDifference = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                const float y = out.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (y)) << ch << " " << i;
                ASSERT_LE (std::abs (y), 1.0f);
                maxDifference = std::max (maxDifference, std::abs (y - in.getSample (ch, i)));
            }

        // The notches take part of the noise away, the gate's crossover passes an all-pass copy
        // of what reaches it (its default thresholds lie far below): neither drops the noise.
        const float ratio = rms (out) / rms (in);
        EXPECT_GT (ratio, 0.5f) << block;
        EXPECT_LT (ratio, 1.05f) << block;
        EXPECT_GT (maxDifference, 0.01f) << block;
    }
}

INSTANTIATE_TEST_SUITE_P (Chains, LibraryEffectsRender,
                          testing::Values (ChainCase{"Notches", {78}, Format::vst3},
                                           ChainCase{"Notches", {78}, Format::vst2},
                                           ChainCase{"NotchesThenGate", {78, 77}, Format::vst3},
                                           ChainCase{"NotchesThenGate", {78, 77}, Format::vst2}),
                          nameOf);
