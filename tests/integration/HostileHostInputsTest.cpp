// What a careless or hostile host hands the built deliverables, one row of the table a form: NaN
// and infinite input samples, sample rates that are not finite or absurdly high, parameter values
// and texts that are not finite numbers. The harness runs in a process of its own under a time
// limit, so an abort or a hang is seen from outside; the plug-in must end the run as a working
// plug-in (its audio finite at every sample, its latency not negative, its parameters where they
// were).

#include "HarnessRuns.h"
#include "HostKit.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace hostile_host_inputs_test
{
namespace
{
using harnessruns::Format;

/** Long enough for a loaded machine to start the harness and render a few seconds twice. */
constexpr int patienceMs = 120000;

enum class Kind
{
    /** The input (a tone with a gap of digital silence) rendered with `options` and its first
        `infiniteSamples` infinite, and rendered without either but with those samples 0: every
        output sample finite, and both renders the same to the bit (the options and the
        infinities may only change what counts as silence). */
    sameAsWithout,
    /** A second of the demo rendered with `options`: finite and audible output, the reported
        latency `latency`. */
    renders,
    /** The parameter list after `options` (with `info`) is the list before them. */
    parametersKept,
    /** `info` with `options` ends normally and lists as many parameters as without them. */
    parametersListed
};

struct HostInput
{
    Format format;
    const char* name;
    Kind kind;
    juce::StringArray options;
    int latency = -1; ///< renders: the latency the plug-in reports (19 ms of the engine's rate)
    /** sameAsWithout: so many samples from the start +inf in the left input and -inf in the
        right. */
    int infiniteSamples = 0;
};

void PrintTo (const HostInput& c, std::ostream* os)
{
    *os << harnessruns::formatName (c.format) << c.name;
}

constexpr double rate = 48000.0;
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

/** The tone with a gap: a half-scale 220 Hz tone, exact zeros from 1 s to 1.5 s, the tone again
    to 3 s. A NaN inside the gap, taken as silence, changes nothing. */
juce::AudioBuffer<float> toneWithGap()
{
    const int n = 3 * static_cast<int> (rate);
    juce::AudioBuffer<float> audio (2, n);
    for (int i = 0; i < n; ++i)
    {
        const bool gap = i >= static_cast<int> (rate) && i < static_cast<int> (1.5 * rate);
        const auto v = gap ? 0.0f : static_cast<float> (0.5 * std::sin (twoPi * 220.0 * i / rate));
        audio.setSample (0, i, v);
        audio.setSample (1, i, v);
    }
    return audio;
}

/** Inside the gap. */
const char* const nanInGap = "60000";

/** A host's text in a Windows code page ("0,5 a" with a Latin-1 "a grave", E0, which is no UTF-8)
    followed by 40 letters, handed to the plug-in's text conversion 200 times, as a host's text
    entry does each time it is used. */
juce::StringArray codePageTexts()
{
    const juce::String text (
        juce::CharPointer_UTF8 ("MID Thr=0,5 \xe0 abcdefghijklmnopqrstuvwxyzabcdefghijklmn"));
    juce::StringArray options;
    for (int i = 0; i < 200; ++i)
        options.addArray ({"--param-text", text});
    return options;
}

const HostInput hostInputs[] = {
    {Format::vst3, "NanInputSample", Kind::sameAsWithout, {"--nan-at", nanInGap}},
    {Format::vst2, "NanInputSample", Kind::sameAsWithout, {"--nan-at", nanInGap}},
    // A second of infinities, which the engine's state would take to NaN.
    {Format::vst3, "SustainedInfinity", Kind::sameAsWithout, {}, -1, static_cast<int> (rate)},
    {Format::vst2, "SustainedInfinity", Kind::sameAsWithout, {}, -1, static_cast<int> (rate)},
    // A rate that is not finite runs as 44100 Hz; one above what the lookahead holds as the
    // highest rate it holds (8192 samples of latency).
    {Format::vst3, "RateInfinite", Kind::renders, {"--host-rate", "inf"}, 837},
    {Format::vst2, "RateInfinite", Kind::renders, {"--host-rate", "inf"}, 837},
    {Format::vst3, "RateNan", Kind::renders, {"--host-rate", "nan"}, 837},
    {Format::vst2, "RateNan", Kind::renders, {"--host-rate", "nan"}, 837},
    {Format::vst3, "Rate3e38", Kind::renders, {"--host-rate", "3e38"}, 8192},
    {Format::vst2, "Rate3e38", Kind::renders, {"--host-rate", "3e38"}, 8192},
    // JUCE's VST3 hosting keeps the value it sets in its own cache, so only the VST2 shows what
    // the plug-in did with a value; texts go to the plug-in's conversion in both.
    {Format::vst2, "ParameterTextInACodePage", Kind::parametersListed, codePageTexts()},
    {Format::vst3, "ParameterTextInACodePage", Kind::parametersListed, codePageTexts()},
    {Format::vst2, "ParameterValueNan", Kind::parametersKept, {"--param", "MID Thr=nan"}},
    {Format::vst2, "ParameterValueInf", Kind::parametersKept, {"--param", "MID Thr=inf"}},
    {Format::vst2, "ParameterValueMinusInf", Kind::parametersKept, {"--param", "MID Thr=-inf"}},
    {Format::vst3, "ParameterTextNan", Kind::parametersKept, {"--param-text", "MID Thr=nan"}},
    {Format::vst2, "ParameterTextNan", Kind::parametersKept, {"--param-text", "MID Thr=nan"}},
    {Format::vst3, "ParameterTextInf", Kind::parametersKept, {"--param-text", "MID Thr=inf"}},
    {Format::vst2, "ParameterTextInf", Kind::parametersKept, {"--param-text", "MID Thr=inf"}},
};

/** Runs the harness's `command` with the plug-in of `format`; the run must end within its time,
    successfully, and say it got to `doneWord`. */
void runHarness (const char* command, Format format, const juce::StringArray& options,
                 const char* doneWord, harnessruns::Run& run)
{
    juce::StringArray arguments{QUELLAR_HOST_PATH, command, "--plugin",
                                harnessruns::pluginPath (format), "--quiet"};
    arguments.addArray (options);
    run = harnessruns::run (arguments, patienceMs);
    ASSERT_TRUE (run.finished) << run.output;
    ASSERT_EQ (run.exitCode, 0u) << run.output;
    ASSERT_TRUE (run.output.contains (doneWord)) << "the harness died:\n" << run.output;
}

/** The latency in the render's last line, "wrote ... latency N)". */
int latencyOf (const juce::String& output)
{
    const auto tail = output.fromLastOccurrenceOf ("latency ", false, false);
    return tail.isEmpty() ? -2 : tail.getIntValue();
}

/** The parameter lines `info` prints. */
juce::StringArray parameterLines (const juce::String& output)
{
    juce::StringArray lines;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("param "))
            lines.add (line);
    return lines;
}

juce::AudioBuffer<float> readBack (const juce::File& wav)
{
    juce::AudioBuffer<float> audio;
    double fileRate = 0.0;
    const auto read = hostkit::readWav (wav, audio, fileRate);
    EXPECT_TRUE (read.wasOk()) << read.getErrorMessage();
    return audio;
}
} // namespace

class HostileHostInputs : public testing::TestWithParam<HostInput>
{
protected:
    TempHome home;
};

TEST_P (HostileHostInputs, LeaveThePluginWorking)
{
    const auto& c = GetParam();
    switch (c.kind)
    {
    case Kind::sameAsWithout:
    {
        auto audio = toneWithGap();
        audio.clear (0, c.infiniteSamples);
        const auto input = home.path().getChildFile ("in.wav");
        ASSERT_TRUE (hostkit::writeWav (input, audio, rate).wasOk());
        const float inf = std::numeric_limits<float>::infinity();
        for (int i = 0; i < c.infiniteSamples; ++i)
        {
            audio.setSample (0, i, inf);
            audio.setSample (1, i, -inf);
        }
        const auto hostileInput = home.path().getChildFile ("hostile-in.wav");
        ASSERT_TRUE (hostkit::writeWav (hostileInput, audio, rate).wasOk());
        const auto plain = home.path().getChildFile ("plain.wav");
        const auto hostile = home.path().getChildFile ("hostile.wav");
        harnessruns::Run run;
        ASSERT_NO_FATAL_FAILURE (runHarness (
            "render", c.format, {"--in", input.getFullPathName(), "--out", plain.getFullPathName()},
            "wrote", run));
        auto options = c.options;
        options.addArray (
            {"--in", hostileInput.getFullPathName(), "--out", hostile.getFullPathName()});
        ASSERT_NO_FATAL_FAILURE (runHarness ("render", c.format, options, "wrote", run));

        const auto a = readBack (plain);
        const auto b = readBack (hostile);
        ASSERT_EQ (b.getNumSamples(), 3 * static_cast<int> (rate));
        ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
        ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
        harnessruns::expectFiniteAndAudible (b);
        int different = 0;
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
        {
            const auto bytes = sizeof (float) * (size_t)b.getNumSamples();
            const bool same =
                std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), bytes) == 0;
            different += same ? 0 : 1;
        }
        EXPECT_EQ (different, 0) << "channels whose output differs";
        break;
    }
    case Kind::renders:
    {
        const auto out = home.path().getChildFile ("out.wav");
        auto options = c.options;
        options.addArray ({"--seconds", "1", "--out", out.getFullPathName()});
        harnessruns::Run run;
        ASSERT_NO_FATAL_FAILURE (runHarness ("render", c.format, options, "wrote", run));
        EXPECT_EQ (latencyOf (run.output), c.latency) << run.output;
        ASSERT_NO_FATAL_FAILURE (harnessruns::expectRenderedFile (out));
        break;
    }
    case Kind::parametersKept:
    {
        harnessruns::Run before, after;
        ASSERT_NO_FATAL_FAILURE (runHarness ("info", c.format, {}, "parameters:", before));
        ASSERT_NO_FATAL_FAILURE (runHarness ("info", c.format, c.options, "parameters:", after));
        const auto lines = parameterLines (before.output);
        ASSERT_GT (lines.size(), 0);
        EXPECT_EQ (parameterLines (after.output), lines);
        break;
    }
    case Kind::parametersListed:
    {
        harnessruns::Run before, after;
        ASSERT_NO_FATAL_FAILURE (runHarness ("info", c.format, {}, "parameters:", before));
        ASSERT_NO_FATAL_FAILURE (runHarness ("info", c.format, c.options, "parameters:", after));
        EXPECT_EQ (parameterLines (after.output).size(), parameterLines (before.output).size());
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P (Forms, HostileHostInputs, testing::ValuesIn (hostInputs),
                          [] (const testing::TestParamInfo<HostInput>& info) {
                              return harnessruns::formatName (info.param.format) + info.param.name;
                          });
} // namespace hostile_host_inputs_test
