#include "processor/ZelmAudioProcessor.h"
#include "base/PreferenceFlags.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace processor_object_test
{
namespace
{
juce::AudioProcessor::BusesLayout layoutOf (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

class ProcessorObjectTest : public testing::Test
{
protected:
    TempHome home;
};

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
    P::setTypeOfNextNewPlugin (P::wrapperType_Undefined);
}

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
};

class LatencyRule : public testing::TestWithParam<LatencyCase>
{
};

TEST_P (LatencyRule, NineteenMillisecondsTruncated)
{
    EXPECT_EQ (ZelmAudioProcessor::latencyForRate (GetParam().rate), GetParam().samples);
}

INSTANTIATE_TEST_SUITE_P (Rates, LatencyRule,
                          testing::Values (LatencyCase { 22050.0, 837 }, LatencyCase { 44100.0, 837 },
                                           LatencyCase { 48000.0, 912 }, LatencyCase { 88200.0, 1675 },
                                           LatencyCase { 96000.0, 1824 }, LatencyCase { 192000.0, 3648 },
                                           LatencyCase { 0.0, 837 }));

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
    p.prepareToPlay (48000.0, 256);
    EXPECT_EQ (counter.latencyChanges, 1);
    p.prepareToPlay (96000.0, 256);
    EXPECT_EQ (counter.latencyChanges, 2);
    p.removeListener (&counter);
}

TEST_F (ProcessorObjectTest, ClipsOnlyTheMainOutputsAndLetsNanThrough)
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
    // The extra outputs start as a copy of the input, taken before the clip.
    buffer.setSample (0, 3, 3.0f);
    buffer.setSample (1, 4, -3.0f);
    buffer.setSample (0, 7, 0.25f);

    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    EXPECT_EQ (buffer.getSample (0, 0), 1.0f);
    EXPECT_EQ (buffer.getSample (1, 65), -1.0f);
    EXPECT_TRUE (std::isnan (buffer.getSample (0, 129)));
    EXPECT_EQ (buffer.getSample (0, 7), 0.25f);
    EXPECT_EQ (buffer.getSample (0, 3), 1.0f);
    EXPECT_EQ (buffer.getSample (1, 4), -1.0f);
    EXPECT_EQ (buffer.getSample (2, 3), 3.0f);
    EXPECT_EQ (buffer.getSample (3, 4), -3.0f);
}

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
    EXPECT_TRUE (midi.isEmpty());

    p.midiThru = true;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
    EXPECT_EQ (midi.getNumEvents(), 1);
}
} // namespace processor_object_test
