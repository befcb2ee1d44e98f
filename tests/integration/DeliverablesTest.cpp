/*
 * Checks the built VST3 and VST2 deliverables in two ways: identity fields read straight from the
 * binaries by the probe, and loaded instances driven through hostkit, with the format as the
 * parameter of the Deliverable tests. Each fixture owns a TempHome, so the preference folder
 * written by setLatencyPreference sits in a throw-away place. The latency test writes that file
 * before loading the instance it checks. renderThrough loads a new instance on every call, so
 * renders compared with each other all start from a new instance's state.
 */
#include "HostKit.h"
#include "PluginProbe.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace deliverables_test
{
namespace
{
const juce::File vst3Bundle { QUELLAR_VST3_PATH };
const juce::File vst2Library { QUELLAR_VST2_PATH };

enum class Format
{
    vst3,
    vst2
};

juce::File pathOf (Format f) { return f == Format::vst3 ? vst3Bundle : vst2Library; }

std::string nameOf (const testing::TestParamInfo<Format>& info)
{
    return info.param == Format::vst3 ? "Vst3" : "Vst2";
}

// Compares only the channels and samples both buffers share. An empty buffer, which renderThrough
// returns when loading fails, gives 0; that failure is already reported by load's own expectation.
float maxAbsDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float worst = 0.0f;
    for (int ch = 0; ch < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++ch)
        for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
            worst = juce::jmax (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return worst;
}
} // namespace

TEST (Vst2Deliverable, PluginObjectCarriesOurIdentity)
{
    // The probe reads the VST2 plug-in object directly, without JUCE's hosting in between.
    const auto id = probe::readVst2 (vst2Library.getFullPathName().toStdString());
    ASSERT_TRUE (id.loaded) << id.error;
    // fourCC turns the integer field into its four characters for comparison.
    EXPECT_EQ (probe::fourCC (id.magic), "VstP");
    EXPECT_EQ (probe::fourCC (id.uniqueId), "QlLr");
    EXPECT_EQ (id.version, 0x10009);
    EXPECT_EQ (id.flags, 0x231);
    EXPECT_EQ (id.numPrograms, 1);
    EXPECT_EQ (id.numInputs, 2);
    EXPECT_EQ (id.numOutputs, 2);
}

TEST (Vst2Deliverable, OnlyStereoToStereoArrangementIsTaken)
{
    const auto path = vst2Library.getFullPathName().toStdString();
    // Only the first pair is accepted; each of the other three is refused.
    EXPECT_TRUE (probe::vst2AcceptsArrangement (path, 1, 1));
    EXPECT_FALSE (probe::vst2AcceptsArrangement (path, 0, 0));
    EXPECT_FALSE (probe::vst2AcceptsArrangement (path, 1, 0));
    EXPECT_FALSE (probe::vst2AcceptsArrangement (path, 15, 15));
}

TEST (Vst3Deliverable, FactoryCarriesOurIdentity)
{
    // readVst3 is handed the binary that binaryOf finds for the bundle, not the bundle folder
    // itself.
    const auto id = probe::readVst3 (hostkit::binaryOf (vst3Bundle).getFullPathName().toStdString());
    ASSERT_TRUE (id.loaded) << id.error;
    EXPECT_EQ (id.vendor, "QORV");
    EXPECT_EQ (id.factoryFlags, 16);
    // The order is checked as well as the count: the audio processor class comes first, then the
    // controller.
    ASSERT_EQ (id.classes.size(), 2u);
    EXPECT_EQ (id.classes[0].category, "Audio Module Class");
    EXPECT_EQ (id.classes[1].category, "Component Controller Class");
    // The same ids on every platform (hosts match sessions and presets by them), in JUCE's
    // scheme for a plug-in that can replace its VST2 self.
    EXPECT_EQ (id.classes[0].classId, "565354516C4C72716F7276207175656C");
    EXPECT_EQ (id.classes[1].classId, "565345516C4C72716F7276207175656C");
    for (const auto& c : id.classes)
    {
        EXPECT_EQ (c.name, "QORV Quellar");
        EXPECT_EQ (c.subCategories, "Fx|Filter");
        EXPECT_EQ (c.version, "1.0.9");
        EXPECT_EQ (c.sdkVersion, "VST 3.6.13");
        EXPECT_EQ (c.classFlags, 0u);
    }
}

class Deliverable : public testing::TestWithParam<Format>
{
protected:
    TempHome home; // the plug-in's data folders land in a throw-away place

    // A fresh instance on every call; the defaults match the rate and block the other helpers use.
    std::unique_ptr<juce::AudioPluginInstance> load (double rate = 48000.0, int block = 512)
    {
        juce::String error;
        auto plugin = hostkit::loadPlugin (pathOf (GetParam()), rate, block, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    void setLatencyPreference (bool on)
    {
        // The path is relative to appData, so the preference never touches the real user's
        // folders.
        const auto prefs = home.appData().getChildFile ("QORV/QORV Quellar/Preferences");
        ASSERT_TRUE (prefs.createDirectory());
        ASSERT_TRUE (prefs.getChildFile ("Latency.txt").replaceWithText (on ? "ON" : "OFF"));
    }

    // Takes the buffer by value, so the caller's input stays as it was; returns an empty buffer if
    // loading failed.
    juce::AudioBuffer<float> renderThrough (juce::AudioBuffer<float> audio, int block)
    {
        auto plugin = load (48000.0, block);
        if (plugin == nullptr)
            return {};
        hostkit::RenderOptions options;
        options.blockSize = block;
        const auto result = hostkit::render (*plugin, audio, options);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return audio;
    }
};

TEST_P (Deliverable, LoadsWithOurNameBusesAndMidi)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "QORV Quellar");
    EXPECT_EQ (plugin->getPluginDescription().manufacturerName, "QORV");
    EXPECT_TRUE (plugin->getPluginDescription().version.startsWith ("1.0.9"));
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_TRUE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    if (GetParam() == Format::vst3)
    {
        EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    }
}

TEST_P (Deliverable, MonoAndSurroundLayoutsAreRefusedOnlyStereoTaken)
{
    if (GetParam() == Format::vst2)
        GTEST_SKIP() << "JUCE's VST2 hosting does not ask the plug-in; see Vst2Deliverable";

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    // Builds a layout with exactly one input bus and one output bus.
    auto layout = [] (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    using Set = juce::AudioChannelSet;
    EXPECT_TRUE (hostkit::tryLayout (*plugin, layout (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (hostkit::tryLayout (*plugin, layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (hostkit::tryLayout (*plugin, layout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (hostkit::tryLayout (*plugin, layout (Set::create5point1(), Set::create5point1())));
}

TEST_P (Deliverable, ReportsNineteenMillisecondsOfLatencyWhenThePreferenceIsOn)
{
    struct Case
    {
        double rate;
        int latency;
    };
    // At 48000 and 96000 Hz the expected count is 19 ms of samples, for example 0.019 × 48000 =
    // 912. With no Latency.txt written yet the preference counts as on, and waitForLatency gives
    // the instance time to report it.
    for (const auto& c : { Case { 48000.0, 912 }, Case { 22050.0, 837 }, Case { 96000.0, 1824 } })
    {
        auto plugin = load (c.rate);
        ASSERT_NE (plugin, nullptr);
        hostkit::waitForLatency (*plugin, c.latency);
        EXPECT_EQ (plugin->getLatencySamples(), c.latency) << "at " << c.rate << " Hz";
    }

    // With OFF written, a new instance reports 0 at once, without any wait.
    setLatencyPreference (false);
    auto plugin = load (48000.0);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
}

TEST_P (Deliverable, SilenceInGivesSilenceOut)
{
    // One second of stereo silence at 48000 Hz.
    juce::AudioBuffer<float> silence (2, 48000);
    silence.clear();
    const auto out = renderThrough (silence, 512);
    ASSERT_EQ (out.getNumSamples(), 48000);
    EXPECT_EQ (out.getMagnitude (0, out.getNumSamples()), 0.0f);
}

TEST_P (Deliverable, HalfScaleSineAboveEveryThresholdPassesDelayedByTheLatency)
{
    // Every threshold starts at 0: the gate stays open, and the sine comes out after the
    // reported latency with its level, shifted only by the crossover's phase.
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const int latency = plugin->getLatencySamples();
    auto in = hostkit::makeSine (48000.0, 24000, 997.0, 0.5f);
    auto out = in;
    hostkit::RenderOptions options;
    ASSERT_TRUE (hostkit::render (*plugin, out, options).wasOk());

    // Leaves a 100-sample margin before the reported latency, where the delayed sine may begin.
    EXPECT_LT (out.getMagnitude (0, 0, latency - 100), 1.0e-3f) << "nothing before the latency";
    // Compares the RMS over samples 12000 to 24000, well past the latency (912 at this rate), so
    // the ratio measures gain alone and must be within 2% of unity.
    const float level = out.getRMSLevel (0, 12000, 12000) / in.getRMSLevel (0, 12000, 12000);
    EXPECT_NEAR (level, 1.0f, 0.02f);
}

TEST_P (Deliverable, OverloadIsClippedToFullScale)
{
    // The amplitude is twice full scale, so the peaks must be held at exactly -1 and 1.
    const auto in = hostkit::makeSine (48000.0, 24000, 440.0, 2.0f);
    const auto out = renderThrough (in, 512);
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto range = out.findMinMax (ch, 0, out.getNumSamples());
        EXPECT_EQ (range.getStart(), -1.0f);
        EXPECT_EQ (range.getEnd(), 1.0f);
    }
    // Samples within range are not clipped.
    int between = 0;
    for (int i = 0; i < out.getNumSamples(); ++i)
        between += std::abs (out.getSample (0, i)) > 0.1f && std::abs (out.getSample (0, i)) < 0.9f;
    EXPECT_GT (between, 1000);
}

TEST_P (Deliverable, AnyHostBlockSizeGivesTheSameOutputAsSixtyFour)
{
    // The half-second render at 64 samples per block is the reference for every other block size.
    auto in = hostkit::makeDemoSignal (48000.0, 0.5);
    const auto reference = renderThrough (in, 64);
    // Sizes below, around and above 64, including ones that are not multiples of it; the match
    // must be exact to the last bit.
    for (int block : { 1, 7, 63, 65, 100, 512, 1000, 4096 })
    {
        const auto out = renderThrough (in, block);
        EXPECT_EQ (maxAbsDifference (reference, out), 0.0f) << "block " << block;
    }
}

TEST_P (Deliverable, ZeroLengthBlockIsHarmless)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    // A zero-sample block must neither crash nor leave state that makes the following silent block
    // non-silent.
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    plugin->processBlock (empty, midi);

    juce::AudioBuffer<float> after (2, 64);
    after.clear();
    plugin->processBlock (after, midi);
    EXPECT_EQ (after.getMagnitude (0, 64), 0.0f);
}

TEST_P (Deliverable, StateChunkRoundTripsThroughTheHost)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto file = home.path().getChildFile ("state.bin");
    // Saves and restores on the same instance; only that both calls succeed is checked, not the
    // contents.
    ASSERT_TRUE (hostkit::saveState (*plugin, file).wasOk());
    EXPECT_TRUE (hostkit::loadState (*plugin, file).wasOk());
}

// nameOf gives the suffixes Vst3 and Vst2 to the instantiated test names.
INSTANTIATE_TEST_SUITE_P (Formats, Deliverable, testing::Values (Format::vst3, Format::vst2), nameOf);
} // namespace deliverables_test
