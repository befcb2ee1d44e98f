// The compressor-expander (type 61), the tuned comb bank (75) and the speaker emulator (83)
// placed in the rack by an update document, rendered through the built deliverables with
// full-scale noise at their knobs' defaults.

#include "EffectRenderCheck.h"
#include "EffectUpdateDocument.h"
#include "HostKit.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const juce::File vst3Bundle{QUELLAR_VST3_PATH};
const juce::File vst2Library{QUELLAR_VST2_PATH};

struct RenderCase
{
    const char* name;
    std::vector<int> types;
    bool vst3;
    double rate;
};

std::string nameOf (const testing::TestParamInfo<RenderCase>& info)
{
    return std::string (info.param.name) + (info.param.vst3 ? "Vst3" : "Vst2") +
           std::to_string (int (info.param.rate));
}
} // namespace

class CompressorCombSpeakerRender : public testing::TestWithParam<RenderCase>
{
protected:
    TempHome home;
};

TEST_P (CompressorCombSpeakerRender, FullScaleNoiseComesOutFiniteAndProcessed)
{
    const auto& c = GetParam();
    auto root = effectupdate::emptyChainStructure();
    for (const int type : c.types)
    {
        auto* module = effectupdate::appendModule (*root, type);
        ASSERT_NE (module, nullptr);
        if (type == 61)
        {
            // "Ratio H" at its top (1/16): at the knobs' defaults both ratios are 1 and the
            // compressor leaves the noise as it is.
            auto* ratio = module->createNewChildElement ("SG0");
            ratio->setAttribute ("O", 0);
            for (const char* p : {"PA", "PB", "PC", "PD"})
                ratio->setAttribute (p, 100000);
        }
    }
    ASSERT_TRUE (effectupdate::writeUpdate (home.appData(), *root).existsAsFile());

    juce::String error;
    auto plugin = hostkit::loadPlugin (c.vst3 ? vst3Bundle : vst2Library, c.rate, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    auto in = effectrender::whiteNoise ((int)c.rate, 7);
    in.setSample (0, 100, 1.0f);
    in.setSample (1, 101, -1.0f);
    // Host blocks that do not divide into the 64-sample slices.
    for (int block : {512, 333})
    {
        auto out = in;
        hostkit::RenderOptions options;
        options.blockSize = block;
        const auto result = hostkit::render (*plugin, out, options);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        const auto check = effectrender::checkOutput (out, in);
        ASSERT_EQ (check.nonFinite, 0)
            << check.firstNonFiniteChannel << " " << check.firstNonFiniteSample;
        ASSERT_LE (check.peak, 1.0f);
        EXPECT_GT (check.maxDifference, 0.01f) << block;
    }
}

INSTANTIATE_TEST_SUITE_P (Chains, CompressorCombSpeakerRender,
                          testing::Values (RenderCase{"Compex", {61}, true, 48000},
                                           RenderCase{"HyperComb", {75}, true, 44100},
                                           RenderCase{"SpeakerEmu", {83}, true, 96000},
                                           RenderCase{
                                               "CompexCombSpeaker", {61, 75, 83}, false, 48000}),
                          nameOf);
