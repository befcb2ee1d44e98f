// Every library effect type through the built deliverables: one module in an otherwise empty
// chain, knobs at their defaults, fed silence, ten seconds of full-scale noise and silence again
// at the rates the rack runs at. What comes out must be finite, and the plug-in's reported
// latency must not move (library effects add none). Types whose DSP is not part of this build
// are skipped by name.

#include "EffectRenderCheck.h"
#include "EffectUpdateDocument.h"
#include "HostKit.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace library_sweep_test
{
namespace
{
const juce::File vst3Bundle{QUELLAR_VST3_PATH};
const juce::File vst2Library{QUELLAR_VST2_PATH};

constexpr int firstLibraryType = 60;
constexpr int lastLibraryType = 87;
constexpr double rates[] = {44100.0, 48000.0, 96000.0};
constexpr int hostBlock = 512;

enum class Format
{
    vst3,
    vst2
};

struct SweepCase
{
    int type;
    Format format;
    bool fullyWet; // the Dry/Wet knob at 1 rather than its default
};

std::ostream& operator<< (std::ostream& os, const SweepCase& c)
{
    return os << "type " << c.type << (c.format == Format::vst3 ? " VST3" : " VST2")
              << (c.fullyWet ? " wet" : "");
}

std::string nameOf (const testing::TestParamInfo<SweepCase>& info)
{
    return "Type" + std::to_string (info.param.type) + (info.param.fullyWet ? "Wet" : "") +
           (info.param.format == Format::vst3 ? "Vst3" : "Vst2");
}

std::vector<SweepCase> allCases()
{
    std::vector<SweepCase> cases;
    for (const auto format : {Format::vst3, Format::vst2})
    {
        for (int type = firstLibraryType; type <= lastLibraryType; ++type)
            cases.push_back ({type, format, false});
        // The Moog filter's default mix of 0 bypasses it: run it fully wet too.
        cases.push_back ({76, format, true});
    }
    return cases;
}

/** The types with DSP in this build, as the FX chain library reports them. */
const std::set<int>& typesWithDsp()
{
    static const std::set<int> types = []
    {
        std::set<int> result;
        juce::ChildProcess lister;
        if (lister.start (QUELLAR_FX_DSP_TYPES_PATH))
        {
            const auto text = lister.readAllProcessOutput();
            for (const auto& line : juce::StringArray::fromLines (text))
                if (line.trim().isNotEmpty())
                    result.insert (line.getIntValue());
        }
        return result;
    }();
    return types;
}

const juce::File& pathOf (Format format)
{
    return format == Format::vst3 ? vst3Bundle : vst2Library;
}

/** Sets knob `index` of a module to a constant `value` (0 to 1). */
void setKnob (juce::XmlElement& module, int index, double value)
{
    auto* knob = module.createNewChildElement ("SG" + juce::String (index));
    knob->setAttribute ("O", index);
    for (const char* p : {"PA", "PB", "PC", "PD"})
        knob->setAttribute (p, juce::roundToInt (value * 100000));
}

/** One second of silence, ten of full-scale noise (both extremes exactly), two of silence. */
juce::AudioBuffer<float> sweepInput (double rate)
{
    const int second = (int)rate;
    juce::AudioBuffer<float> audio (2, 13 * second);
    audio.clear();
    const auto noise = effectrender::whiteNoise (10 * second, 11);
    for (int ch = 0; ch < 2; ++ch)
        audio.copyFrom (ch, second, noise, ch, 0, 10 * second);
    audio.setSample (0, second + 100, 1.0f);
    audio.setSample (1, second + 101, -1.0f);
    return audio;
}

/** Prepares a loaded plug-in for another rate, as a host does on a rate change, and lets the
    message thread deliver the latency change the plug-in posts (VST3 reports it
    asynchronously) until the reported latency is `expected`. */
void prepareFor (juce::AudioPluginInstance& plugin, double rate, int expected)
{
    plugin.releaseResources();
    plugin.setRateAndBufferSizeDetails (rate, hostBlock);
    plugin.prepareToPlay (rate, hostBlock);
    hostkit::waitForLatency (plugin, expected);
}

/** The latency the plug-in reports at each rate with an empty chain, loaded afresh at each
    rate; -1 where it cannot be loaded. */
std::vector<int> referenceLatencies (Format format)
{
    std::vector<int> result (std::size (rates), -1);
    TempHome home;
    const auto empty = effectupdate::emptyChainStructure();
    if (! effectupdate::writeUpdate (home.appData(), *empty).existsAsFile())
        return result;
    for (std::size_t i = 0; i < std::size (rates); ++i)
    {
        juce::String error;
        auto plugin = hostkit::loadPlugin (pathOf (format), rates[i], hostBlock, error);
        if (plugin == nullptr)
            continue;
        // The product's lookahead is never 0 at these rates.
        for (int waited = 0; waited < 2000 && plugin->getLatencySamples() == 0; waited += 20)
            hostkit::pumpMessages (20);
        result[i] = plugin->getLatencySamples();
    }
    return result;
}
} // namespace

class LibrarySweep : public testing::TestWithParam<SweepCase>
{
protected:
    TempHome home;
};

TEST_P (LibrarySweep, NoiseAndSilenceComeOutFiniteAtEveryRate)
{
    const auto& c = GetParam();
    if (typesWithDsp().count (c.type) == 0)
        GTEST_SKIP() << "type " << c.type << " has no DSP in this build";

    // Reference latencies first: they need their own data folder.
    const auto expectedLatency = referenceLatencies (c.format);

    auto root = effectupdate::emptyChainStructure();
    auto* module = effectupdate::appendModule (*root, c.type);
    ASSERT_NE (module, nullptr);
    if (c.fullyWet)
        setKnob (*module, 10, 1.0); // the Moog filter's Dry/Wet
    ASSERT_TRUE (effectupdate::writeUpdate (home.appData(), *root).existsAsFile());

    // One instance per case, prepared again for each rate as a host does on a rate change.
    juce::String error;
    auto plugin = hostkit::loadPlugin (pathOf (c.format), rates[0], hostBlock, error);
    ASSERT_NE (plugin, nullptr) << error;

    for (std::size_t i = 0; i < std::size (rates); ++i)
    {
        const double rate = rates[i];
        if (i > 0)
            prepareFor (*plugin, rate, expectedLatency[i]);
        else
            hostkit::waitForLatency (*plugin, expectedLatency[i]);
        EXPECT_EQ (plugin->getLatencySamples(), expectedLatency[i]) << rate << " Hz";

        const auto in = sweepInput (rate);
        auto out = in;
        hostkit::RenderOptions options;
        options.blockSize = hostBlock;
        const auto result = hostkit::render (*plugin, out, options);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        const auto check = effectrender::checkOutput (out, in);
        EXPECT_EQ (check.nonFinite, 0)
            << rate << " Hz: first at channel " << check.firstNonFiniteChannel << ", sample "
            << check.firstNonFiniteSample;
        if (c.fullyWet)
            EXPECT_GT (check.maxDifference, 0.01) << rate << " Hz: the filter is in the path";
    }
}

INSTANTIATE_TEST_SUITE_P (AllLibraryTypes, LibrarySweep, testing::ValuesIn (allCases()), nameOf);
} // namespace library_sweep_test
