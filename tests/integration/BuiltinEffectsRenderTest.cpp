// The built-in effects in the built deliverables: an update document places a module of each
// type after the product module, and full-scale white noise is rendered through it.

#include "EffectRenderCheck.h"
#include "EffectUpdateDocument.h"
#include "HostKit.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace builtin_effects_render_test
{
namespace
{
const juce::File vst3Bundle{QUELLAR_VST3_PATH};
const juce::File vst2Library{QUELLAR_VST2_PATH};

constexpr double rate = 48000.0;
constexpr int seconds = 2;

/** One built-in effect type. A new type joins with one row. */
struct EffectCase
{
    const char* name;
    int fxType;
    bool changesAudioAtDefaults; // the default knobs audibly change white noise
};

const EffectCase effectCases[] = {
    {"Delay", 0, true},         {"Filter", 1, true}, {"Distortion", 2, true},
    {"FlangerChorus", 3, true}, {"Phaser", 4, true}, {"Reverb", 5, true},
    {"RingAmpMod", 7, false},                        // "Modulation" 0 is off
    {"LiveControl", 9, false},                       // sends MIDI, leaves the audio as it is
    {"MegaVerb", 10, true},     {"Flux", 11, false}, // without triggers the loop stays silent
};

struct RenderCase
{
    EffectCase effect;
    bool vst3;
};

std::ostream& operator<< (std::ostream& os, const RenderCase& c)
{
    return os << c.effect.name << (c.vst3 ? " (VST3)" : " (VST2)");
}

std::string nameOf (const testing::TestParamInfo<RenderCase>& info)
{
    return std::string (info.param.effect.name) + (info.param.vst3 ? "Vst3" : "Vst2");
}

std::vector<RenderCase> renderCases()
{
    std::vector<RenderCase> cases;
    for (const auto& effect : effectCases)
        for (const bool vst3 : {true, false})
            cases.push_back ({effect, vst3});
    return cases;
}

} // namespace

class BuiltinEffectsRender : public testing::TestWithParam<RenderCase>
{
protected:
    TempHome home;

    /** Loads the deliverable (which reads the Updates folder as it is built) and renders. */
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input)
    {
        juce::String error;
        auto plugin =
            hostkit::loadPlugin (GetParam().vst3 ? vst3Bundle : vst2Library, rate, 512, error);
        EXPECT_NE (plugin, nullptr) << error;
        auto audio = input;
        if (plugin == nullptr)
            return audio;
        const auto result = hostkit::render (*plugin, audio, {});
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return audio;
    }
};

TEST_P (BuiltinEffectsRender, FullScaleNoiseGivesFiniteOutput)
{
    const auto& effect = GetParam().effect;
    const auto input = effectrender::whiteNoise (seconds * (int)rate, 19);
    const auto productOnly = render (input);

    const auto update = effectupdate::writeEffectUpdate (home.appData(), effect.fxType);
    ASSERT_TRUE (update.existsAsFile());
    const auto output = render (input);

    const auto check = effectrender::checkOutput (output, productOnly);
    EXPECT_EQ (check.nonFinite, 0);

    // The module really runs: its output is not the product module's alone.
    if (effect.changesAudioAtDefaults)
        EXPECT_GT (check.maxDifference, 0.01) << "the " << effect.name << " module changed nothing";
}

INSTANTIATE_TEST_SUITE_P (Types, BuiltinEffectsRender, testing::ValuesIn (renderCases()), nameOf);
} // namespace builtin_effects_render_test
