#include "CommandTestSupport.h"

#include "base/DataFolders.h"
#include "base/PreferenceFlags.h"
#include "shapegen/Shape.h"

namespace preference_command_test
{
class PreferenceCommandTest : public ProcessorFixture
{
protected:
    CommandExchange exchange{processor};

    juce::File flagFile (const char* name) const
    {
        return getPreferencesFolder().getChildFile (name);
    }

    /** What the editor's settings page does when a toggle is clicked, up to the answer. */
    void setPreference (int index, bool on)
    {
        exchange.getOutgoing().postTwoInts (1, CommandCode::setPreference, 0, 0, 0, 0, index,
                                            on ? 1 : 0);
        ASSERT_TRUE (exchange.exchangeCommands (recorder())); // delivered
        runBlock();                                           // handled
        ASSERT_TRUE (exchange.exchangeCommands (recorder())); // written, answered
    }
};

TEST_F (PreferenceCommandTest, MidiThruFollowsTheCommandAndItsFile)
{
    setPreference (PreferenceFlag::midiThru, true);
    EXPECT_EQ (flagFile ("use_MIDITHRU.txt").loadFileAsString(), "ON");
    EXPECT_TRUE (processor.midiThru.load());
    const auto* answer = lastReceived (CommandCode::preferenceApplied);
    ASSERT_NE (answer, nullptr);
    EXPECT_EQ (answer->intValue, PreferenceFlag::midiThru);
    EXPECT_EQ (answer->flagInt, 1);

    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8)100), 0);
    runBlock();
    ASSERT_EQ (midi.getNumEvents(), 1);
    const auto event = *midi.begin();
    EXPECT_EQ (event.getMessage().getNoteNumber(), 60);

    setPreference (PreferenceFlag::midiThru, false);
    EXPECT_EQ (flagFile ("use_MIDITHRU.txt").loadFileAsString(), "OFF");
    EXPECT_FALSE (processor.midiThru.load());
    EXPECT_EQ (lastReceived (CommandCode::preferenceApplied)->flagInt, 0);
    runBlock();
    EXPECT_TRUE (midi.isEmpty());
}

TEST_F (PreferenceCommandTest, TheAnswerCarriesTheValueActuallyStored)
{
    // A non-empty folder where the flag file belongs: the write fails, the flag reads its default.
    const auto blocker = flagFile ("use_MIDITHRU.txt");
    ASSERT_TRUE (blocker.createDirectory());
    ASSERT_TRUE (blocker.getChildFile ("keep").replaceWithText ("x"));

    setPreference (PreferenceFlag::midiThru, true);
    const auto* answer = lastReceived (CommandCode::preferenceApplied);
    ASSERT_NE (answer, nullptr);
    EXPECT_EQ (answer->flagInt, 0);
    EXPECT_FALSE (processor.midiThru.load());
}

TEST_F (PreferenceCommandTest, LatencyFlagWrittenOffGivesNoLatencyAtTheNextPrepare)
{
    EXPECT_EQ (processor.getLatencySamples(), 837);
    setPreference (PreferenceFlag::latency, false);
    EXPECT_EQ (flagFile ("Latency.txt").loadFileAsString(), "OFF");
    processor.prepareToPlay (44100.0, 64);
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

//==============================================================================
struct BandPictures
{
    int flat = 0;   // the level line a disabled display shows
    int shaped = 0; // drawn from the band's signal
};

class WaveformPreferenceTest : public PreferenceCommandTest
{
protected:
    /** Runs blocks of full-scale noise through the product module, exchanging after each as the
        editor's timer would, and sorts the band pictures that arrive. */
    BandPictures runNoise (int blocks)
    {
        BandPictures pictures;
        const auto dispatch = [&pictures] (CommandRecord& r)
        {
            if (r.code == CommandCode::bandCurve)
                if (const auto* shape = r.typedData.get<Shape>())
                {
                    const bool flat = shape->segmentCount() == 1 && shape->segments[0].y0 == 0.5f &&
                                      shape->segments[0].y1 == 0.5f;
                    ++(flat ? pictures.flat : pictures.shaped);
                }
            r.active = false;
        };
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, noise.nextFloat() * 2.0f - 1.0f);
            runBlock();
            EXPECT_TRUE (exchange.exchangeCommands (dispatch));
        }
        return pictures;
    }

    juce::Random noise{52};
};

// The settings page's toggle reaches the band pictures with the next blocks; the host does not
// have to prepare the plug-in again. (With no flag file the display starts on.)
TEST_F (WaveformPreferenceTest, BandPicturesFollowTheFlagWithoutANewPrepare)
{
    // 200 blocks of 64 samples are 290 ms: a picture every 20 ms from each band.
    const auto before = runNoise (200);
    EXPECT_GT (before.shaped, 0);
    EXPECT_EQ (before.flat, 0);

    setPreference (PreferenceFlag::waveform, false);
    EXPECT_EQ (flagFile ("Waveform.txt").loadFileAsString(), "OFF");
    // A picture each band made before the switch waits for the next feed pass (every 20 ms,
    // 14 blocks) and may still come.
    runNoise (20);
    const auto off = runNoise (200);
    EXPECT_GT (off.flat, 0);
    EXPECT_EQ (off.shaped, 0);

    setPreference (PreferenceFlag::waveform, true);
    EXPECT_EQ (flagFile ("Waveform.txt").loadFileAsString(), "ON");
    runNoise (20);
    const auto on = runNoise (200);
    EXPECT_GT (on.shaped, 0);
    EXPECT_EQ (on.flat, 0);
}

TEST_F (PreferenceCommandTest, AnIndexOutsideTheTableWritesAndPostsNothing)
{
    setPreference (11, true);
    setPreference (-1, true);
    EXPECT_EQ (countReceived (CommandCode::preferenceApplied), 0u);
    EXPECT_EQ (getPreferencesFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 0);
}

TEST_F (PreferenceCommandTest, AWriteAskedForJustBeforeClosingStillReachesTheFile)
{
    auto other = std::make_unique<ZelmAudioProcessor>();
    {
        CommandExchange second (*other);
        second.getOutgoing().postTwoInts (1, CommandCode::setPreference, 0, 0, 0, 0,
                                          PreferenceFlag::mouseHide, 1);
        ASSERT_TRUE (second.exchangeCommands (recorder()));
        juce::AudioBuffer<float> block (2, 64);
        block.clear();
        other->processBlock (block, midi);
    }
    other.reset();
    EXPECT_EQ (flagFile ("MouseHide.txt").loadFileAsString(), "ON");
}

//==============================================================================
TEST_F (PreferenceCommandTest, ReadingAFlagBringsTheProcessorsCopyInLine)
{
    // A new processor does not act on note-ons until an editor has read the flag files.
    EXPECT_FALSE (processor.midiToNote.load());
    EXPECT_TRUE (processor.readPreferenceFlag (PreferenceFlag::midiInNote)); // missing: on
    EXPECT_TRUE (processor.midiToNote.load());

    ASSERT_TRUE (flagFile ("use_MIDITHRU.txt").replaceWithText ("ON"));
    EXPECT_TRUE (processor.readPreferenceFlag (PreferenceFlag::midiThru));
    EXPECT_TRUE (processor.midiThru.load());

    ASSERT_TRUE (flagFile ("OpenGLFast.txt").replaceWithText ("ON\n"));
    EXPECT_FALSE (processor.readPreferenceFlag (PreferenceFlag::openGlFast));
    EXPECT_FALSE (processor.openGlFast.load());

    EXPECT_FALSE (processor.readPreferenceFlag (11));
}
} // namespace preference_command_test
