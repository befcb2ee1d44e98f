// A careless host's calls reach the client code the deliverables compile: a VST3 process call
// with more samples than setupProcessing's maximum, a process call for a negative number of
// samples, a VST2 process call while suspended or while another thread resumes, a VST3 state
// save into a stream that takes less than it is given. Each runs in a harness process of its own
// under a time limit (a crash or a hang is seen from outside).

#include "HarnessRuns.h"
#include "HostKit.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <iostream>

namespace host_call_slips_test
{
namespace
{
/** Long enough for a loaded machine to start the harness and render in one-sample blocks. */
constexpr int patienceMs = 180000;

/** Every band gating, so the output depends on each block's gate state going on into the next. */
juce::StringArray gatingParameters()
{
    juce::StringArray args;
    for (const char* name : {"SUB Thr", "LOW Thr", "LOW MID Thr", "MID LOW Thr", "MID Thr",
                             "MID HIGH Thr", "HIGH Thr", "HIGHER Thr"})
        args.addArray ({"--param", juce::String (name) + "=0.3"});
    return args;
}

struct LongBlock
{
    int prepared; ///< setupProcessing's maximum
    /** The samples of each process call: a multiple of the prepared size, since the output
        depends on where blocks begin and the pieces must begin where the prepared blocks do. */
    int sent;
    bool playing; ///< a playing transport, which moves on within the block
};

void PrintTo (const LongBlock& c, std::ostream* os)
{
    *os << c.prepared << " / " << c.sent << (c.playing ? " playing" : "");
}

const LongBlock longBlocks[] = {
    {64, 4096, false},
    {1, 8192, false},
    {0, 512, false},
    {64, 4032, true},
};

struct NegativeCount
{
    harnessruns::Format format;
    int count;
};

void PrintTo (const NegativeCount& c, std::ostream* os)
{
    *os << harnessruns::formatName (c.format) << " " << c.count;
}

const NegativeCount negativeCounts[] = {
    {harnessruns::Format::vst3, -1},      {harnessruns::Format::vst3, -5},
    {harnessruns::Format::vst3, -100000}, {harnessruns::Format::vst2, -1},
    {harnessruns::Format::vst2, -5},      {harnessruns::Format::vst2, -100000},
};

/** The number that follows `label` in the harness's output, or -1 when there is none. */
int numberAfter (const juce::String& output, const juce::String& label)
{
    if (! output.contains (label))
        return -1;
    return output.fromFirstOccurrenceOf (label, false, false).getIntValue();
}

struct StateStream
{
    const char* form; ///< the harness's slip form
    bool savesAll;    ///< the stream can take the whole state
};

void PrintTo (const StateStream& c, std::ostream* os)
{
    *os << c.form;
}

const StateStream stateStreams[] = {
    {"short-writes", true},
    {"stream-too-small", false},
};
} // namespace

class Vst3LongBlocks : public testing::TestWithParam<LongBlock>
{
protected:
    TempHome home;
};

// A block longer than prepared is processed as the same audio in blocks of the prepared size
// (at least one sample): the same calculations in the same order, so the output is the same to
// the bit.
TEST_P (Vst3LongBlocks, KeepTheHarnessRunningAndEqualTheSameAudioInPreparedBlocks)
{
    const auto& c = GetParam();
    // Playing: at 65536 Hz and 120 bpm every block's time in samples, seconds and quarter notes
    // is an exact binary fraction wherever it is counted from; the bar line at 2 s falls inside
    // a block of 4032 samples.
    const juce::String rate = c.playing ? "65536" : "48000";
    const juce::String seconds = c.playing ? "3" : "0.5";
    auto render = [&] (int block, const juce::File& out)
    {
        juce::StringArray args{"render",     "--quiet",
                               "--plugin",   QUELLAR_VST3_PATH,
                               "--rate",     rate,
                               "--seconds",  seconds,
                               "--prepared", juce::String (c.prepared),
                               "--block",    juce::String (block),
                               "--out",      out.getFullPathName()};
        args.addArray (gatingParameters());
        if (c.playing)
            args.add ("--playing");
        return harnessruns::runHost (args, patienceMs);
    };

    const auto longFile = home.path().getChildFile ("long.wav");
    const auto longRun = render (c.sent, longFile);
    ASSERT_TRUE (longRun.finished) << longRun.output;
    ASSERT_EQ (longRun.exitCode, 0u) << longRun.output;
    ASSERT_TRUE (longRun.output.contains ("wrote")) << "the harness died:\n" << longRun.output;

    const auto preparedFile = home.path().getChildFile ("prepared.wav");
    const auto preparedRun = render (juce::jmax (1, c.prepared), preparedFile);
    ASSERT_TRUE (preparedRun.finished) << preparedRun.output;
    ASSERT_TRUE (preparedRun.output.contains ("wrote")) << preparedRun.output;

    juce::AudioBuffer<float> longAudio, preparedAudio;
    double longRate = 0.0, preparedRate = 0.0;
    ASSERT_TRUE (hostkit::readWav (longFile, longAudio, longRate).wasOk());
    ASSERT_TRUE (hostkit::readWav (preparedFile, preparedAudio, preparedRate).wasOk());
    harnessruns::expectFiniteAndAudible (longAudio);
    ASSERT_EQ (longAudio.getNumChannels(), preparedAudio.getNumChannels());
    ASSERT_EQ (longAudio.getNumSamples(), preparedAudio.getNumSamples());
    ASSERT_GT (longAudio.getNumSamples(), c.sent);

    int differing = 0, first = -1;
    for (int ch = 0; ch < longAudio.getNumChannels(); ++ch)
        for (int i = 0; i < longAudio.getNumSamples(); ++i)
            if (longAudio.getSample (ch, i) != preparedAudio.getSample (ch, i))
            {
                first = first < 0 ? i : juce::jmin (first, i);
                ++differing;
            }
    EXPECT_EQ (differing, 0) << "first at sample " << first;
}

INSTANTIATE_TEST_SUITE_P (Forms, Vst3LongBlocks, testing::ValuesIn (longBlocks),
                          [] (const testing::TestParamInfo<LongBlock>& info)
                          {
                              return "Prepared" + std::to_string (info.param.prepared) + "Sent" +
                                     std::to_string (info.param.sent) +
                                     (info.param.playing ? "Playing" : "");
                          });

class NegativeCounts : public testing::TestWithParam<NegativeCount>
{
protected:
    TempHome home;
};

// The harness hands the plug-in's own process call the count with buffers full of guard values
// (and margins around them), prints "process N: answer R, changed K" (K: buffer samples that
// lost their guard value), then renders a second of the demo through JUCE's hosting as usual.
TEST_P (NegativeCounts, ProcessNothingWriteNothingAndKeepThePluginWorking)
{
    const auto& c = GetParam();
    const auto out = home.path().getChildFile ("out.wav");
    const auto run = harnessruns::runHost ({"slip", "--quiet", "--form", "negative-count",
                                            "--count", juce::String (c.count), "--plugin",
                                            harnessruns::pluginPath (c.format), "--seconds", "1",
                                            "--out", out.getFullPathName()},
                                           patienceMs);
    ASSERT_TRUE (run.finished) << run.output;
    ASSERT_EQ (run.exitCode, 0u) << run.output;
    ASSERT_TRUE (run.output.contains ("wrote")) << "the harness died:\n" << run.output;
    EXPECT_EQ (numberAfter (run.output, ", changed "), 0) << run.output;
    ASSERT_NO_FATAL_FAILURE (harnessruns::expectRenderedFile (out));
}

INSTANTIATE_TEST_SUITE_P (Forms, NegativeCounts, testing::ValuesIn (negativeCounts),
                          [] (const testing::TestParamInfo<NegativeCount>& info)
                          {
                              return harnessruns::formatName (info.param.format) + "Minus" +
                                     std::to_string (-info.param.count);
                          });

// A process call after the host has suspended, before it resumes, gives silence: the host has
// released what processing uses, and a resume there would run all of prepareToPlay on the audio
// thread; handed null buffer arrays first, it writes nothing. The blocks around it are processed
// as usual.
TEST (Vst2Suspended, ProcessCallGivesSilenceAndTheHarnessKeepsRunning)
{
    TempHome home;
    const auto out = home.path().getChildFile ("out.wav");
    const auto run =
        harnessruns::runHost ({"slip", "--quiet", "--form", "suspended-process", "--plugin",
                               QUELLAR_VST2_PATH, "--seconds", "1", "--out", out.getFullPathName()},
                              patienceMs);
    ASSERT_TRUE (run.finished) << run.output;
    ASSERT_EQ (run.exitCode, 0u) << run.output;
    ASSERT_TRUE (run.output.contains ("while suspended")) << "the harness died:\n" << run.output;
    ASSERT_NO_FATAL_FAILURE (harnessruns::expectRenderedFile (out));

    // "..., block B of N while suspended": block B of N samples each.
    const auto tail = run.output.fromLastOccurrenceOf ("samples, block ", false, false);
    const int suspendedBlock = tail.getIntValue();
    const int blockSize = numberAfter (tail, " of ");
    ASSERT_GT (suspendedBlock, 0) << run.output;
    ASSERT_GT (blockSize, 0) << run.output;
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    ASSERT_TRUE (hostkit::readWav (out, audio, rate).wasOk());
    ASSERT_GE (audio.getNumSamples(), (suspendedBlock + 1) * blockSize);
    int loud = 0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < blockSize; ++i)
            loud += audio.getSample (ch, suspendedBlock * blockSize + i) != 0.0f ? 1 : 0;
    EXPECT_EQ (loud, 0) << "samples of the suspended block that are not silence";
}

// The host suspends, a block is processed on the audio thread, and the host resumes on its own
// thread while the audio thread goes on processing, a few hundred times, each block after notes
// handed over: no process or event call may touch what the resume builds, every call writes its
// whole output, finite, and silence while suspended. The harness's callback holds each resume
// open, when the plug-in asks it for MIDI input, until the audio thread has made a whole process
// call meanwhile (see the probe): some calls must have started while a resume call was in
// progress, each of them giving silence or processed output (written, finite, within [-1, 1]),
// and those made while the callback held the resume, before it had finished, silence.
TEST (Vst2ResumeRace, ProcessCallsDuringResumesGiveSilenceWithoutCrashing)
{
    TempHome home;
    const auto out = home.path().getChildFile ("out.wav");
    const auto run = harnessruns::runHost ({"slip", "--quiet", "--form", "resume-race", "--plugin",
                                            QUELLAR_VST2_PATH, "--cycles", "300", "--seconds", "1",
                                            "--out", out.getFullPathName()},
                                           patienceMs);
    ASSERT_TRUE (run.finished) << run.output;
    ASSERT_EQ (run.exitCode, 0u) << run.output;
    ASSERT_TRUE (run.output.contains ("wrote")) << "the harness died:\n" << run.output;
    std::cout << run.output.upToFirstOccurrenceOf ("\n", false, false) << "\n";
    EXPECT_EQ (numberAfter (run.output, "cycles "), 300) << run.output;
    EXPECT_EQ (numberAfter (run.output, "calls while suspended "), 300) << run.output;
    EXPECT_EQ (numberAfter (run.output, "not silent "), 0) << run.output;
    const int during = numberAfter (run.output, "started during a resume ");
    EXPECT_GT (during, 0) << run.output;
    EXPECT_EQ (numberAfter (run.output, "(silent ") + numberAfter (run.output, ", processed "),
               during)
        << "calls started during a resume that gave neither silence nor processed output:\n"
        << run.output;
    EXPECT_GT (numberAfter (run.output, "held in the callback "), 0) << run.output;
    EXPECT_EQ (numberAfter (run.output, "not silent there "), 0) << run.output;
    EXPECT_EQ (numberAfter (run.output, "unwritten "), 0) << run.output;
    EXPECT_EQ (numberAfter (run.output, "not finite "), 0) << run.output;
    ASSERT_NO_FATAL_FAILURE (harnessruns::expectRenderedFile (out));
}

class Vst3StateStreams : public testing::TestWithParam<StateStream>
{
protected:
    TempHome home;
};

// The harness saves the state once into a stream that takes everything, then into the stream
// of the case, and prints "getState: RESULT, N bytes, same|different".
TEST_P (Vst3StateStreams, SaveTheWholeStateOrReportAFailure)
{
    const auto& c = GetParam();
    const auto run = harnessruns::runHost (
        {"slip", "--quiet", "--form", c.form, "--plugin", QUELLAR_VST3_PATH}, patienceMs);
    ASSERT_TRUE (run.finished) << run.output;
    ASSERT_EQ (run.exitCode, 0u) << run.output;
    const auto line = run.output.fromFirstOccurrenceOf ("getState: ", false, false)
                          .upToFirstOccurrenceOf ("\n", false, false)
                          .trimEnd(); // a Windows harness ends its lines with "\r\n"
    ASSERT_TRUE (line.isNotEmpty()) << "the harness died:\n" << run.output;
    const auto result = line.upToFirstOccurrenceOf (",", false, false).trim();
    if (c.savesAll)
    {
        EXPECT_EQ (result, "0") << line;
        EXPECT_TRUE (line.endsWith ("same")) << line;
    }
    else
    {
        EXPECT_NE (result, "0") << "a state that did not fit was reported saved: " << line;
    }
}

INSTANTIATE_TEST_SUITE_P (Forms, Vst3StateStreams, testing::ValuesIn (stateStreams),
                          [] (const testing::TestParamInfo<StateStream>& info) {
                              return info.param.savesAll ? std::string ("ShortWrites")
                                                         : std::string ("StreamTooSmall");
                          });
} // namespace host_call_slips_test
