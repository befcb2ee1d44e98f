/*
 * Exercises the processor as a host sees it: its name, MIDI flags, program, buses and accepted
 * layouts. It also checks the latency rule and the clamping of the engine rate in prepareToPlay,
 * host notification of latency changes, clipping of the main outputs, silencing of non-finite
 * input, refusal of non-finite parameter values and texts, degenerate blocks and MIDI clearing.
 * Each test creates its own processor and calls prepareToPlay before processBlock. Latency is
 * computed from the engine rate, not the host rate, so both are checked together.
 */
#include "processor/ZelmAudioProcessor.h"
#include "base/PreferenceFlags.h"
#include "mfx/pi/qllr/Quellar.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <memory>
#include <vector>

namespace processor_object_test
{
namespace
{
// A full turn in radians, used to generate the sine test tones.
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

// Returns a layout with one input bus and one output bus, matching the processor's single pair.
juce::AudioProcessor::BusesLayout layoutOf (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

// A TempHome lives for the whole of each test, including while the processor is constructed.
class ProcessorObjectTest : public testing::Test
{
protected:
    TempHome home;
};

// The processor accepts and produces MIDI without being a MIDI effect, and has one program and one
// bus on each side.
TEST_F (ProcessorObjectTest, AnswersTheHostAboutItself)
{
    ZelmAudioProcessor p;
    EXPECT_EQ (p.getName(), "QORV Quellar");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
}

TEST_F (ProcessorObjectTest, ProgramIsNamedOnlyInTheVst3Deliverable)
{
    // The plug-in clients announce their format this way before they create the processor.
    using P = juce::AudioProcessor;
    P::setTypeOfNextNewPlugin (P::wrapperType_VST3);
    {
        ZelmAudioProcessor vst3;
        EXPECT_EQ (vst3.getProgramName (0), "QORV Quellar");
    }
    P::setTypeOfNextNewPlugin (P::wrapperType_VST);
    {
        ZelmAudioProcessor vst2;
        EXPECT_EQ (vst2.getProgramName (0), "");
    }
    // The wrapper type is a static JUCE setting, so it is reset here to keep it from affecting
    // processors created later.
    P::setTypeOfNextNewPlugin (P::wrapperType_Undefined);
}

// Only stereo in with stereo out is accepted; mono, mixed and 5.1 layouts are refused.
TEST_F (ProcessorObjectTest, OnlyStereoInEqualToStereoOutIsAccepted)
{
    using Set = juce::AudioChannelSet;
    ZelmAudioProcessor p;
    EXPECT_TRUE (p.checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layoutOf (Set::mono(), Set::mono())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::mono())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layoutOf (Set::create5point1(), Set::create5point1())));
}

struct LatencyCase
{
    double rate;
    int samples;
    double engineRate; ///< the rate the engine runs at for this host rate
};

// Lets gtest name each case by its rate. Seventeen digits keep 431210.5 and 431211 apart in the
// output.
void PrintTo (const LatencyCase& c, std::ostream* os)
{
    *os << std::setprecision (17) << c.rate << " Hz";
}

class LatencyRule : public testing::TestWithParam<LatencyCase>
{
protected:
    TempHome home;
};

// Latency is the engine rate times 19 ms, truncated. At 44100 that gives 837.9, so 837, and 48000
// gives exactly 912. Rates below 44100, zero, infinities and NaN run the engine at 44100. Rates
// above highestRate run it at highestRate, so the result never exceeds 8192.
TEST_P (LatencyRule, NineteenMillisecondsTruncated)
{
    EXPECT_EQ (ZelmAudioProcessor::latencyForRate (GetParam().rate), GetParam().samples);
}

TEST_P (LatencyRule, PrepareRunsTheEngineAtItsRateAndTheOutputStaysFinite)
{
    ZelmAudioProcessor p;
    EXPECT_NO_THROW (p.prepareToPlay (GetParam().rate, 512));
    EXPECT_EQ (p.getEngineSampleRate(), GetParam().engineRate);
    EXPECT_EQ (p.getLatencySamples(), GetParam().samples);

    // A second of a half-scale 440 Hz tone at the engine's rate, in 512-sample blocks.
    const double rate = GetParam().engineRate;
    // Blocks continue while start is below one second's worth of samples, so the last block may
    // run slightly past it.
    const int total = static_cast<int> (rate);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    int nonFinite = 0;
    for (int start = 0; start < total; start += 512)
    {
        for (int i = 0; i < 512; ++i)
        {
            // The tone is computed at the engine rate, not the rate passed to prepareToPlay.
            const auto v = static_cast<float> (0.5 * std::sin (twoPi * 440.0 * (start + i) / rate));
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                nonFinite += std::isfinite (buffer.getSample (ch, i)) ? 0 : 1;
    }
    EXPECT_EQ (nonFinite, 0);
}

constexpr double highestRate = ZelmAudioProcessor::maximumSampleRate;
constexpr double infinite = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P (
    Rates, LatencyRule,
    testing::Values (LatencyCase{22050.0, 837, 44100.0}, LatencyCase{44100.0, 837, 44100.0},
                     LatencyCase{48000.0, 912, 48000.0}, LatencyCase{88200.0, 1675, 88200.0},
                     LatencyCase{96000.0, 1824, 96000.0}, LatencyCase{192000.0, 3648, 192000.0},
                     LatencyCase{0.0, 837, 44100.0}, LatencyCase{384000.0, 7296, 384000.0},
                     LatencyCase{431210.5, 8192, 431210.5},
                     LatencyCase{highestRate, 8192, highestRate},
                     LatencyCase{431211.0, 8192, highestRate},
                     LatencyCase{1.0e6, 8192, highestRate}, LatencyCase{3.0e38, 8192, highestRate},
                     LatencyCase{infinite, 837, 44100.0}, LatencyCase{-infinite, 837, 44100.0},
                     LatencyCase{std::numeric_limits<double>::quiet_NaN(), 837, 44100.0}));

// 431210.5 times 19 ms is about 8192.9995, which truncates to capacity. The next larger double
// must truncate to capacity + 1, so no higher rate still fits.
TEST (HighestRate, IsTheLastWhoseNineteenMillisecondsFitTheLookahead)
{
    const int capacity = mfx::pi::qllr::Quellar::lookahead_capacity;
    EXPECT_EQ ((int)(highestRate * ZelmAudioProcessor::lookaheadMs * 0.001), capacity);
    EXPECT_EQ (
        (int)(std::nextafter (highestRate, infinite) * ZelmAudioProcessor::lookaheadMs * 0.001),
        capacity + 1);
}

// The latency preference is read again at every prepare: off gives 0, and on gives 912 at 48000.
// The 22050 call shows that latency is taken from the 44100 engine rate.
TEST_F (ProcessorObjectTest, LatencyFollowsThePreferenceAtEveryPrepare)
{
    ZelmAudioProcessor p;
    p.prepareToPlay (22050.0, 512);
    EXPECT_EQ (p.getEngineSampleRate(), 44100.0);
    EXPECT_EQ (p.getLatencySamples(), 837);

    ASSERT_TRUE (writePreferenceFlagFile (PreferenceFlag::latency, false));
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 0);

    ASSERT_TRUE (writePreferenceFlagFile (PreferenceFlag::latency, true));
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 912);
}

TEST_F (ProcessorObjectTest, HostIsToldOfALatencyChangeOnlyOnce)
{
    // JUCE requires audioProcessorParameterChanged to be overridden, so it is left empty; only
    // changes flagged as latency changes are counted.
    struct Counter : juce::AudioProcessorListener
    {
        int latencyChanges = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override
        {
            latencyChanges += d.latencyChanged ? 1 : 0;
        }
    } counter;

    ZelmAudioProcessor p;
    p.addListener (&counter);
    p.prepareToPlay (48000.0, 512);
    // The same rate with another block size keeps the latency, so the host is not told again.
    p.prepareToPlay (48000.0, 256);
    EXPECT_EQ (counter.latencyChanges, 1);
    p.prepareToPlay (96000.0, 256);
    EXPECT_EQ (counter.latencyChanges, 2);
    p.removeListener (&counter);
}

TEST_F (ProcessorObjectTest, ClipsOnlyTheMainOutputsAndTakesNonFiniteInputAsSilence)
{
    ZelmAudioProcessor p;
    p.prepareToPlay (48000.0, 130);
    // A rack without modules hands the input to the clip unchanged.
    p.getEngine()->destroyModulationNodes();
    p.getEngine()->deleteChildren();

    juce::AudioBuffer<float> buffer (4, 130);
    buffer.clear();
    buffer.setSample (0, 0, 1.5f);
    buffer.setSample (1, 65, -2.0f);
    buffer.setSample (0, 129, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (0, 100, std::numeric_limits<float>::infinity());
    buffer.setSample (1, 101, -std::numeric_limits<float>::infinity());
    // The largest finite sample is no silence: it is clipped like any other.
    buffer.setSample (1, 102, std::numeric_limits<float>::max());
    // The extra outputs start as a copy of the input, taken before the clip.
    buffer.setSample (0, 3, 3.0f);
    buffer.setSample (1, 4, -3.0f);
    buffer.setSample (0, 7, 0.25f);

    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    // Main samples beyond ±1 come back at ±1, while 0.25 and the other in-range samples pass
    // unchanged.
    EXPECT_EQ (buffer.getSample (0, 0), 1.0f);
    EXPECT_EQ (buffer.getSample (1, 65), -1.0f);
    EXPECT_EQ (buffer.getSample (0, 129), 0.0f);
    // The extra channels show that a non-finite sample was turned into silence before the copy as
    // well.
    EXPECT_EQ (buffer.getSample (2, 129), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 100), 0.0f);
    EXPECT_EQ (buffer.getSample (2, 100), 0.0f);
    EXPECT_EQ (buffer.getSample (1, 101), 0.0f);
    EXPECT_EQ (buffer.getSample (3, 101), 0.0f);
    EXPECT_EQ (buffer.getSample (1, 102), 1.0f);
    // The extra output keeps the largest float because it was copied before the clip.
    EXPECT_EQ (buffer.getSample (3, 102), std::numeric_limits<float>::max());
    EXPECT_EQ (buffer.getSample (0, 7), 0.25f);
    EXPECT_EQ (buffer.getSample (0, 3), 1.0f);
    EXPECT_EQ (buffer.getSample (1, 4), -1.0f);
    EXPECT_EQ (buffer.getSample (2, 3), 3.0f);
    EXPECT_EQ (buffer.getSample (3, 4), -3.0f);
}

TEST_F (ProcessorObjectTest, NonFiniteInputIsProcessedAsSilenceAndNeverStaysInTheOutput)
{
    // Two instances on the built-in structure, all bands gating: one gets samples that are not
    // finite numbers, the other silence in their place. Every output sample, extra outputs
    // included, must be the same, and finite, for two seconds.
    const double rate = 48000.0;
    const int block = 512;
    const int total = 2 * static_cast<int> (rate);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Hole
    {
        int channel, first, length;
        float value;
    };
    // NaN: one lone sample, one at a block's end, and a whole block of the right channel.
    // Infinities held for a second, +inf in the left channel and -inf in the right: taken as they
    // are, they drive the engine's state to NaN.
    const Hole holes[] = {{0, 1000, 1, nan},
                          {0, 10 * block - 1, 1, nan},
                          {1, 30 * block, block, nan},
                          {0, 40 * block, static_cast<int> (rate), inf},
                          {1, 40 * block, static_cast<int> (rate), -inf}};

    ZelmAudioProcessor withHoles, withSilence;
    for (auto* p : {&withHoles, &withSilence})
    {
        p->prepareToPlay (rate, block);
        // Every parameter whose name ends in " Thr" is set to 0.3 in both instances, so that both
        // gate alike.
        for (const auto& entry : p->getHostParameters())
            if (entry != nullptr && juce::String (entry->name).endsWith (" Thr"))
                entry->parameter()->setValue (0.3f);
    }

    juce::AudioBuffer<float> a (4, block), b (4, block);
    juce::MidiBuffer midi;
    int nonFinite = 0, different = 0;
    for (int start = 0; start < total; start += block)
    {
        for (int i = 0; i < block; ++i)
        {
            const auto tone =
                static_cast<float> (0.5 * std::sin (twoPi * 220.0 * (start + i) / rate));
            for (int ch = 0; ch < 4; ++ch)
            {
                a.setSample (ch, i, ch < 2 ? tone : 0.0f);
                b.setSample (ch, i, ch < 2 ? tone : 0.0f);
            }
        }
        // Each hole is limited to the current block's window. The infinity holes start at 20480
        // and span 48000 samples, so in the block starting at 20480 they fill indices 0 to 511.
        for (const auto& h : holes)
            for (int i = juce::jmax (h.first, start);
                 i < juce::jmin (h.first + h.length, start + block); ++i)
            {
                // The first instance gets the non-finite value, and the second gets zero at the
                // same place.
                a.setSample (h.channel, i - start, h.value);
                b.setSample (h.channel, i - start, 0.0f);
            }

        withHoles.processBlock (a, midi);
        withSilence.processBlock (b, midi);
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < block; ++i)
            {
                nonFinite += std::isfinite (a.getSample (ch, i)) ? 0 : 1;
                // Comparing the bytes is stricter than ==, so a NaN, or -0 against 0, counts as a
                // difference.
                const bool same = std::memcmp (a.getReadPointer (ch, i),
                                               b.getReadPointer (ch, i), sizeof (float)) == 0;
                different += same ? 0 : 1;
            }
    }
    EXPECT_EQ (nonFinite, 0);
    EXPECT_EQ (different, 0);
}

TEST_F (ProcessorObjectTest, HostParametersRefuseValuesAndTextsThatAreNotFinite)
{
    ZelmAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    int floats = 0, choices = 0;
    for (const auto& entry : p.getHostParameters())
    {
        ASSERT_NE (entry, nullptr);
        // The value is changed first, so a NaN or a text that was wrongly accepted would move it
        // away from before.
        auto& parameter = *entry->parameter();
        // Away from the default and from the first choice, so that a value taken instead of
        // refused would show.
        parameter.setValue (entry->isChoice ? 1.0f : 0.37f);
        const float before = parameter.getValue();
        const auto text = parameter.getCurrentValueAsText();

        for (const char* t : {"nan", "NaN", "inf", "-inf"})
            EXPECT_EQ (parameter.getValueForText (t), before) << entry->name << " text " << t;

        parameter.setValue (std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ (parameter.getValue(), before) << entry->name;
        EXPECT_EQ (parameter.getCurrentValueAsText(), text) << entry->name;

        // Finite values and every other text convert as a plain parameter of the same kind,
        // range or choices converts them.
        std::unique_ptr<juce::RangedAudioParameter> plain;
        if (entry->isChoice)
        {
            ++choices;
            plain = std::make_unique<juce::AudioParameterChoice> (
                juce::ParameterID ("plain", 1), "plain", entry->choiceParameter->choices, 0);
        }
        else
        {
            ++floats;
            const auto& range = entry->floatParameter->getNormalisableRange();
            plain = std::make_unique<juce::AudioParameterFloat> (
                juce::ParameterID ("plain", 1), "plain",
                juce::NormalisableRange<float> (range.start, range.end, range.interval, range.skew,
                                                range.symmetricSkew),
                range.start);
        }
        // In JUCE, the float and choice parameters keep setValue and getValue private, so they are
        // called through the base class.
        auto& reference = static_cast<juce::AudioProcessorParameter&> (*plain);
        // Includes a tiny value and the out-of-range values -0.5 and 2.0, which must convert
        // exactly as the plain parameter converts them.
        for (const float v : {0.0f, 1.0e-7f, 0.123456f, 0.5f, 0.7f, 0.99999f, 1.0f, -0.5f, 2.0f})
        {
            parameter.setValue (v);
            reference.setValue (v);
            EXPECT_EQ (parameter.getValue(), reference.getValue()) << entry->name << " " << v;
            EXPECT_EQ (parameter.getCurrentValueAsText(), reference.getCurrentValueAsText())
                << entry->name << " " << v;
        }
        // The texts shown at both ends of the range are added to the texts that must convert like
        // the plain parameter.
        const auto firstText = parameter.getText (0.0f, 128);
        const auto lastText = parameter.getText (1.0f, 128);
        for (const juce::String t : {"0", "12.345", "-30", "100", "150", "1e3", "abc", "", "7",
                                     firstText.toRawUTF8(), lastText.toRawUTF8()})
        {
            parameter.setValue (0.5f);
            reference.setValue (0.5f);
            EXPECT_EQ (parameter.getValueForText (t), reference.getValueForText (t))
                << entry->name << " text " << t;
        }
    }
    // Ensures that both kinds of parameter were actually checked.
    EXPECT_GT (choices, 0);
    EXPECT_GT (floats, 0);
}

// A zero-length block must not fail. A single-channel block is left untouched, and 4.0 is not
// clipped.
TEST_F (ProcessorObjectTest, ZeroLengthAndOneChannelBlocksAreHarmless)
{
    ZelmAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> empty (2, 0);
    p.processBlock (empty, midi);

    juce::AudioBuffer<float> mono (1, 16);
    mono.clear();
    mono.setSample (0, 0, 4.0f);
    p.processBlock (mono, midi);
    EXPECT_EQ (mono.getSample (0, 0), 4.0f); // one channel passes untouched
}

TEST_F (ProcessorObjectTest, MidiIsClearedWithoutMidiThru)
{
    ZelmAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
    // Without midiThru the incoming events are removed; with it set, the note stays.
    EXPECT_TRUE (midi.isEmpty());

    p.midiThru = true;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
    EXPECT_EQ (midi.getNumEvents(), 1);
}
} // namespace processor_object_test
