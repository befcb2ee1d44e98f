// The product through the harness: the rack's modulation drives the gate from the host parameters.

#include "HostKit.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gate_test
{
namespace
{
const juce::File vst3Bundle{QUELLAR_VST3_PATH};
const juce::File vst2Library{QUELLAR_VST2_PATH};

enum class Format
{
    vst3,
    vst2
};

std::string nameOf (const testing::TestParamInfo<Format>& info)
{
    return info.param == Format::vst3 ? "Vst3" : "Vst2";
}

// One rate serves the plug-in, the band-pass filters and the test lengths, so n = (int)rate is one
// second of audio, 48000 samples.
constexpr double rate = 48000.0;

// Host indices of the built-in structure.
int thresholdOf (int band)
{
    // Thresholds and solos alternate per band, so band 3 has threshold 6 and solo 7; the eight
    // bands fill indices 0 to 15, and the switches follow from 16, as the parameter-list test
    // checks.
    return 2 * band;
}
int soloOf (int band)
{
    return 2 * band + 1;
}
constexpr int gateInvert = 16;
constexpr int bypass = 17;

/** Noise of one band of the crossover (band b lies between 125 << (b - 1) and 125 << b Hz):
    white noise through a band-pass at the band's geometric centre, twice. */
juce::AudioBuffer<float> bandNoise (int band, int samples, float gain, int seed = 1)
{
    // Band 0 starts at 40 Hz and band 7 stops at 16 kHz instead of following the doubling. For
    // band 2: low 250, high 500, centre about 353.6 Hz, q = 353.6 / 250 x 2, about 2.83.
    const double low = band == 0 ? 40.0 : 125.0 * std::pow (2.0, band - 1);
    const double high = band == 7 ? 16000.0 : 125.0 * std::pow (2.0, band);
    const double centre = std::sqrt (low * high);
    const double q = centre / (high - low) * 2.0;
    juce::AudioBuffer<float> audio (2, samples);
    juce::Random random (seed);
    // The same noise goes to both channels.
    for (int i = 0; i < samples; ++i)
    {
        const float v = random.nextFloat() * 2.0f - 1.0f;
        audio.setSample (0, i, v);
        audio.setSample (1, i, v);
    }
    // Each pass makes a new filter, so both passes start from rest; the two cascaded band-passes
    // cut outside the band more steeply than one.
    for (int ch = 0; ch < 2; ++ch)
        for (int pass = 0; pass < 2; ++pass)
        {
            juce::IIRFilter filter;
            filter.setCoefficients (juce::IIRCoefficients::makeBandPass (rate, centre, q));
            filter.processSamples (audio.getWritePointer (ch), samples);
        }
    // Scales so that channel 0's RMS equals `gain`; the channels are identical, so channel 1
    // matches. The floor keeps a silent buffer from dividing by zero.
    audio.applyGain (gain / juce::jmax (1.0e-9f, audio.getRMSLevel (0, 0, samples)));
    return audio;
}

// RMS over samples [from, to) of both channels together; `to` must exceed `from`. The tests
// measure the second half, n / 2 to n, after the gate and the latency have settled.
float rms (const juce::AudioBuffer<float>& audio, int from, int to)
{
    double sum = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = from; i < to; ++i)
            sum += (double)audio.getSample (ch, i) * audio.getSample (ch, i);
    return (float)std::sqrt (sum / (2.0 * (to - from)));
}

/** The text the plug-in shows for a value (a VST2 plug-in only tells its current value's). */
std::string textAt (juce::AudioProcessorParameter& p, float value)
{
    // This leaves the parameter at `value`, so a parameter keeps the last value it was asked to
    // show.
    p.setValue (value);
    return p.getCurrentValueAsText().toStdString();
}

float db (float ratio)
{
    // The floor keeps silence at about -180 dB instead of taking the log of zero.
    return 20.0f * std::log10 (juce::jmax (ratio, 1.0e-9f));
}
} // namespace

class Gate : public testing::TestWithParam<Format>
{
protected:
    // gtest builds a new fixture for each test, so each test gets its own temporary home.
    TempHome home;

    // A failed load is recorded and null returned; callers then stop with ASSERT_NE.
    std::unique_ptr<juce::AudioPluginInstance> load (int block = 512)
    {
        juce::String error;
        auto plugin = hostkit::loadPlugin (GetParam() == Format::vst3 ? vst3Bundle : vst2Library,
                                           rate, block, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    // An index past the end gives null, which fails here; a failed ASSERT returns only from this
    // helper, and the calling test goes on.
    static void set (juce::AudioPluginInstance& plugin, int index, float value)
    {
        auto* parameter = plugin.getParameters()[index];
        ASSERT_NE (parameter, nullptr);
        parameter->setValueNotifyingHost (value);
    }

    static void setAllThresholds (juce::AudioPluginInstance& plugin, float value)
    {
        for (int band = 0; band < 8; ++band)
            set (plugin, thresholdOf (band), value);
    }

    /** Renders audio through the plug-in in 512-sample blocks. */
    static juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin,
                                            juce::AudioBuffer<float> audio, int block = 512)
    {
        hostkit::RenderOptions options;
        options.blockSize = block;
        const auto result = hostkit::render (plugin, audio, options);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return audio;
    }
};

// 21 = 8 thresholds + 8 solos + 5 switches, each with its index as its ID.
TEST_P (Gate, ParameterListIsTheProductsTwentyOneControls)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    ASSERT_EQ (params.size(), 21);

    const char* const thresholds[] = {"SUB Thr", "LOW Thr",      "LOW MID Thr", "MID LOW Thr",
                                      "MID Thr", "MID HIGH Thr", "HIGH Thr",    "HIGHER Thr"};
    const char* const switches[] = {"GATE INVERT", "BYPASS", "NOISE GATE", "CLEANING GATE",
                                    "TRANSIENT GATE"};
    for (int i = 0; i < 21; ++i)
    {
        auto* p = params[i];
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getParameterID(), juce::String (i));

        // For example, i = 5 (odd) gives "SOLO", i = 6 gives thresholds[3], "MID LOW Thr", and i =
        // 18 gives switches[2], "NOISE GATE".
        const juce::String expected =
            i < 16 ? (i % 2 == 0 ? thresholds[i / 2] : "SOLO") : switches[i - 16];
        EXPECT_EQ (p->getName (64), expected) << i;
        if (i < 16 && i % 2 == 0)
        {
            EXPECT_EQ (p->getLabel(), "%") << i;
            EXPECT_EQ (textAt (*p, 0.0f), "0.00") << i;
            EXPECT_EQ (textAt (*p, 0.5f), "50.00") << i;
            EXPECT_EQ (textAt (*p, 1.0f), "100.00") << i;
        }
        else
        {
            EXPECT_EQ (textAt (*p, 0.0f), "Off") << i;
            EXPECT_EQ (textAt (*p, 1.0f), "On") << i;
        }
    }
}

TEST_P (Gate, EachBandIsAttenuatedBelowItsThresholdAndPassesAboveIt)
{
    const int n = (int)rate;
    for (int band = 0; band < 8; ++band)
    {
        // 0.2 must pass and 0.002 must fall at least 30 dB. Each level gets a fresh instance, so
        // no gate state carries over from the previous render.
        for (const float level : {0.2f, 0.002f})
        {
            auto plugin = load();
            ASSERT_NE (plugin, nullptr);
            // Only this band's threshold decides; every other band is shut.
            setAllThresholds (*plugin, 1.0f);
            set (*plugin, thresholdOf (band), 0.4f);
            const auto in = bandNoise (band, n, level, band + 1);
            const auto out = render (*plugin, in);
            // Output against input level over the second half, in dB.
            const float gain = db (rms (out, n / 2, n) / rms (in, n / 2, n));
            if (level > 0.1f)
                EXPECT_GT (gain, -3.0f) << "band " << band << " above its threshold";
            else
                EXPECT_LT (gain, -30.0f) << "band " << band << " below its threshold";
        }
    }
}

TEST_P (Gate, ABandsThresholdActsOnThatBandOnly)
{
    const int n = (int)rate;
    for (int band : {0, 3, 7})
    {
        const auto in = bandNoise (band, n, 0.1f, band + 11);
        // The band itself is shut, or the band four away: 0 with 4, 3 with 7, 7 with 3.
        for (int shut : {band, (band + 4) % 8})
        {
            auto plugin = load();
            ASSERT_NE (plugin, nullptr);
            setAllThresholds (*plugin, 0.0f);
            set (*plugin, thresholdOf (shut), 1.0f);
            const auto out = render (*plugin, in);
            const float gain = db (rms (out, n / 2, n) / rms (in, n / 2, n));
            // The noise spills a little into the neighbouring bands, which stay open here.
            if (shut == band)
                EXPECT_LT (gain, -10.0f) << "band " << band;
            else
                EXPECT_GT (gain, -3.0f) << "band " << band << " with band " << shut << " shut";
        }
    }
}

TEST_P (Gate, SoloOfOneBandLeavesOnlyThatBand)
{
    const int n = (int)rate;
    const auto low = bandNoise (2, n, 0.1f, 3);
    const auto high = bandNoise (6, n, 0.1f, 4);
    // Band 2 and band 6 noise summed; only band 2 is soloed.
    auto mix = low;
    for (int ch = 0; ch < 2; ++ch)
        mix.addFrom (ch, 0, high, ch, 0, n);

    // The soloed band of the mix sounds like the soloed band of its low part alone, and the
    // high part alone leaves nothing.
    auto soloed = load();
    auto alone = load();
    auto highOnly = load();
    ASSERT_TRUE (soloed != nullptr && alone != nullptr && highOnly != nullptr);
    // Three separate instances, so no render sees state left by another.
    for (auto* p : {soloed.get(), alone.get(), highOnly.get()})
        set (*p, soloOf (2), 1.0f);
    const auto out = render (*soloed, mix);
    const auto reference = render (*alone, low);
    EXPECT_GT (db (rms (reference, n / 2, n) / rms (low, n / 2, n)), -6.0f);
    EXPECT_LT (db (rms (render (*highOnly, high), n / 2, n) / rms (high, n / 2, n)), -40.0f);

    // Subtracting the reference leaves what the mix added; it must stay 20 dB below the reference.
    auto difference = out;
    for (int ch = 0; ch < 2; ++ch)
        difference.addFrom (ch, 0, reference, ch, 0, n, -1.0f);
    EXPECT_LT (db (rms (difference, n / 2, n) / rms (reference, n / 2, n)), -20.0f);
}

TEST_P (Gate, InvertOutputsWhatTheGateRemoves)
{
    const int n = (int)rate;
    const auto in = bandNoise (4, n, 0.1f, 5);

    auto shut = load();
    ASSERT_NE (shut, nullptr);
    setAllThresholds (*shut, 1.0f);
    set (*shut, gateInvert, 1.0f);
    const auto removed = render (*shut, in);
    EXPECT_GT (db (rms (removed, n / 2, n) / rms (in, n / 2, n)), -3.0f);

    auto open = load();
    ASSERT_NE (open, nullptr);
    setAllThresholds (*open, 0.0f);
    set (*open, gateInvert, 1.0f);
    const auto nothing = render (*open, in);
    EXPECT_LT (db (rms (nothing, n / 2, n) / rms (in, n / 2, n)), -30.0f);
}

TEST_P (Gate, BypassPassesTheInputDelayedByTheReportedLatency)
{
    const int n = (int)rate;
    const auto in = bandNoise (3, n, 0.1f, 6);
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    // With thresholds at 1.0 the gate would remove the input, so any passing signal comes from
    // bypass.
    setAllThresholds (*plugin, 1.0f); // the gate alone would remove everything
    set (*plugin, bypass, 1.0f);
    const auto out = render (*plugin, in);
    // The latency is read after rendering, when the plug-in has reported it.
    const int latency = plugin->getLatencySamples();
    ASSERT_GT (latency, 0);

    float worst = 0.0f;
    // Skips the first 4800 samples (0.1 s) after the latency, then compares out[i] with in[i -
    // latency].
    for (int ch = 0; ch < 2; ++ch)
        for (int i = latency + 4800; i < n; ++i)
            worst = juce::jmax (worst,
                                std::abs (out.getSample (ch, i) - in.getSample (ch, i - latency)));
    EXPECT_LT (worst, 1.0e-5f);
}

TEST_P (Gate, AHostParameterChangeReachesTheAudioAtTheNextBlock)
{
    // Both instances get the same forty 512-sample blocks; only `changed` has its band 4 threshold
    // raised, just before block 30.
    const int block = 512;
    const int blocks = 40;
    const auto in = bandNoise (4, block * blocks, 0.1f, 7);
    auto changed = load (block);
    auto steady = load (block);
    ASSERT_TRUE (changed != nullptr && steady != nullptr);

    juce::MidiBuffer midi;
    const int changeAt = 30;
    for (int b = 0; b < blocks; ++b)
    {
        if (b == changeAt)
            set (*changed, thresholdOf (4), 1.0f);
        // Each instance processes its own copy of the block in place.
        juce::AudioBuffer<float> a (2, block), s (2, block);
        for (int ch = 0; ch < 2; ++ch)
        {
            a.copyFrom (ch, 0, in, ch, b * block, block);
            s.copyFrom (ch, 0, in, ch, b * block, block);
        }
        changed->processBlock (a, midi);
        steady->processBlock (s, midi);
        float difference = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                difference =
                    juce::jmax (difference, std::abs (a.getSample (ch, i) - s.getSample (ch, i)));
        // Before the change the outputs must agree bit for bit; in block 30 they must differ.
        // Later blocks are not checked.
        if (b < changeAt)
            ASSERT_EQ (difference, 0.0f) << "block " << b;
        else if (b == changeAt)
            EXPECT_GT (difference, 0.0f) << "the change waits beyond its block";
    }
}

TEST_P (Gate, OutputStaysFiniteUnderRandomAutomationOfEveryParameter)
{
    auto plugin = load (256);
    ASSERT_NE (plugin, nullptr);
    // Ten seconds of the demo signal in 256-sample blocks; samples after the last whole block are
    // not rendered.
    const auto in = hostkit::makeDemoSignal (rate, 10.0);
    juce::Random random (42);
    juce::MidiBuffer midi;
    const auto& params = plugin->getParameters();
    // Before each block, each parameter has one chance in four of a new random value, from a fixed
    // seed so a failure repeats.
    for (int start = 0; start + 256 <= in.getNumSamples(); start += 256)
    {
        for (auto* p : params)
            if (random.nextInt (4) == 0)
                p->setValueNotifyingHost (random.nextFloat());
        juce::AudioBuffer<float> audio (2, 256);
        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom (ch, 0, in, ch, start, 256);
        plugin->processBlock (audio, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (ch, i))) << "at " << start + i;
    }
}

// `nameOf` makes the format the suffix of each test's name, Vst3 or Vst2.
INSTANTIATE_TEST_SUITE_P (Formats, Gate, testing::Values (Format::vst3, Format::vst2), nameOf);
} // namespace gate_test
