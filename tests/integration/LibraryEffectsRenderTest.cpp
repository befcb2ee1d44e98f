// Library effect modules placed in the rack by an update document, rendered through the built
// deliverables with full-scale noise.

#include "EffectRenderCheck.h"
#include "EffectUpdateDocument.h"
#include "HostKit.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace library_effects_render_test
{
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
    // False for effects whose wet signal adds to the dry one (echoes, chorus voices) or that
    // change the level (distortions): only finiteness and an audible change are checked then.
    bool keepsLevel = true;
};

std::string nameOf (const testing::TestParamInfo<ChainCase>& info)
{
    return std::string (info.param.name) + (info.param.format == Format::vst3 ? "Vst3" : "Vst2");
}

/** A structure document with one module per type and nothing else, knobs at their defaults (but
    see below). */
std::unique_ptr<juce::XmlElement> chainDocument (const std::vector<int>& types)
{
    auto root = effectupdate::emptyChainStructure();
    for (const int type : types)
    {
        auto* module = effectupdate::appendModule (*root, type);
        if (type == 61)
        {
            // "Ratio H" at its top (1/16): at the knobs' defaults both ratios are 1 and the
            // compressor leaves the noise as it is.
            auto* ratio = module->createNewChildElement ("SG0");
            ratio->setAttribute ("O", 0);
            for (const char* p : {"PA", "PB", "PC", "PD"})
                ratio->setAttribute (p, 100000);
        }
        if (type == 78)
        {
            // Global level at its top (1): the notches' default levels (1/16) then lie inside
            // the noise's band levels, and the notches work.
            auto* level = module->createNewChildElement ("SG0");
            level->setAttribute ("O", 0);
            for (const char* p : {"PA", "PB", "PC", "PD"})
                level->setAttribute (p, 100000);
        }
        if (type == 82)
        {
            // Phase mix at one half: a module built without it mixes no phase-shifted signal.
            auto* mix = module->createNewChildElement ("SG3");
            mix->setAttribute ("O", 0);
            for (const char* p : {"PA", "PB", "PC", "PD"})
                mix->setAttribute (p, 50000);
        }
    }
    return root;
}

juce::AudioBuffer<float> fullScaleNoise (int samples)
{
    auto audio = effectrender::whiteNoise (samples, 7);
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
    ASSERT_TRUE (
        effectupdate::writeUpdate (home.appData(), *chainDocument (c.types)).existsAsFile());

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

        const auto check = effectrender::checkOutput (out, in);
        ASSERT_EQ (check.nonFinite, 0)
            << check.firstNonFiniteChannel << " " << check.firstNonFiniteSample;
        EXPECT_GT (check.maxDifference, 0.01f) << block;
        if (! c.keepsLevel)
            continue;
        ASSERT_LE (check.peak, 1.0f);

        // The notches take part of the noise away, the gate's crossover passes an all-pass copy
        // of what reaches it (its default thresholds lie far below), the tremolos swell it
        // around their mean gain and the phaser mixes a phase-shifted copy in: none drops the
        // noise.
        const float ratio = rms (out) / rms (in);
        EXPECT_GT (ratio, 0.5f) << block;
        EXPECT_LT (ratio, 1.05f) << block;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Chains, LibraryEffectsRender,
    testing::Values (ChainCase{"Notches", {78}, Format::vst3},
                     ChainCase{"Notches", {78}, Format::vst2},
                     ChainCase{"NotchesThenGate", {78, 77}, Format::vst3},
                     ChainCase{"NotchesThenGate", {78, 77}, Format::vst2},
                     ChainCase{"Delay", {62}, Format::vst3, false},
                     ChainCase{"Delay", {62}, Format::vst2, false},
                     ChainCase{"FlanCho", {71}, Format::vst3, false},
                     ChainCase{"FlanCho", {71}, Format::vst2, false},
                     ChainCase{"DoubleDistortion", {66}, Format::vst3, false},
                     ChainCase{"DoubleDistortion", {66}, Format::vst2, false},
                     ChainCase{"Compex", {61}, Format::vst3, false},
                     ChainCase{"HyperComb", {75}, Format::vst3, false},
                     ChainCase{"SpeakerEmu", {83}, Format::vst3, false},
                     ChainCase{"CompexCombSpeaker", {61, 75, 83}, Format::vst2, false},
                     ChainCase{"Distortion3", {64}, Format::vst3, false},
                     ChainCase{"PulseWidth", {67}, Format::vst3, false},
                     ChainCase{"PulseVoices", {68}, Format::vst3, false},
                     ChainCase{"Dist3ThenPulses", {64, 67, 68}, Format::vst2, false},
                     ChainCase{"Tremolos", {74, 85}, Format::vst3},
                     ChainCase{"Tremolos", {74, 85}, Format::vst2},
                     ChainCase{"PhotocellPhaser", {82}, Format::vst3},
                     ChainCase{"PhotocellPhaser", {82}, Format::vst2}),
    nameOf);
} // namespace library_effects_render_test
