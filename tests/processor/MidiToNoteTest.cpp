/*
 * Checks that, with midiToNote on, a note-on with nonzero velocity sets each host choice parameter
 * named exactly "Note" to the note number, wrapped in one begin and one end gesture. Float
 * parameters and choices with other names stay as they were. The fixture registers three host
 * parameters with the processor and attaches HostEar to the first. Each call to play sends one
 * MIDI message through one processed block.
 */
#include "CommandTestSupport.h"

namespace midi_to_note_test
{
namespace
{
/** Records what the host would hear of a parameter. */
struct HostEar : juce::AudioProcessorParameter::Listener
{
    // Every value the host is told of, as JUCE's normalised 0 to 1 value, in order of arrival.
    std::vector<float> values;
    // The two counts are kept apart so a test can check that each set is wrapped in exactly one
    // begin and one end.
    int gesturesBegun = 0;
    int gesturesEnded = 0;

    void parameterValueChanged (int, float value) override { values.push_back (value); }
    void parameterGestureChanged (int, bool starting) override
    {
        (starting ? gesturesBegun : gesturesEnded) += 1;
    }
};

// Builds a choice entry with steps choices labelled "0" up to steps-1, starting at index 0; the
// name is copied into the entry's fixed-size buffer and cut to fit it.
std::unique_ptr<HostParameterEntry> choiceEntry (int hostIndex, const char* name, int steps)
{
    juce::StringArray choices;
    for (int i = 0; i < steps; ++i)
        choices.add (juce::String (i));

    auto entry = std::make_unique<HostParameterEntry>();
    entry->isChoice = true;
    entry->hostIndex = hostIndex;
    entry->stepCount = steps;
    juce::String (name).copyToUTF8 (entry->name, sizeof (entry->name));
    entry->choiceParameter = new juce::AudioParameterChoice (
        juce::ParameterID{juce::String (hostIndex), 1}, name, choices, 0);
    return entry;
}

// Builds a float entry from 0 to 100 in steps of 0.01 with default 25, so a parameter nobody
// touched reads exactly 25.
std::unique_ptr<HostParameterEntry> floatEntry (int hostIndex, const char* name)
{
    auto entry = std::make_unique<HostParameterEntry>();
    entry->hostIndex = hostIndex;
    juce::String (name).copyToUTF8 (entry->name, sizeof (entry->name));
    entry->floatParameter =
        new juce::AudioParameterFloat (juce::ParameterID{juce::String (hostIndex), 1}, name,
                                       juce::NormalisableRange<float> (0.0f, 100.0f, 0.01f), 25.0f);
    return entry;
}
} // namespace

class MidiToNoteTest : public ProcessorFixture
{
protected:
    juce::AudioParameterChoice* note = nullptr;
    juce::AudioParameterFloat* floatNote = nullptr;
    juce::AudioParameterChoice* notes = nullptr;
    HostEar ear;

    void SetUp() override
    {
        ProcessorFixture::SetUp();

        // A stand-in for the rack's list: a choice and a float parameter both named "Note".
        HostParameterList list;
        list.push_back (choiceEntry (0, "Note", 128));
        list.push_back (floatEntry (1, "Note"));
        list.push_back (choiceEntry (2, "Notes", 128));
        // The raw pointers are read before the list is moved into the processor; moving the vector
        // of unique_ptrs leaves the parameter objects where they are, so the pointers stay usable.
        note = list[0]->choiceParameter;
        floatNote = list[1]->floatParameter;
        notes = list[2]->choiceParameter;
        processor.registerHostParameters (std::move (list));
        // Only "Note" is listened to, so ear.values holds that parameter's changes and nothing
        // else.
        note->addListener (&ear);

        // A new processor starts with midiToNote off, so each test here turns it on first.
        processor.midiToNote = true;
    }

    // ear is destroyed with this fixture, so it is detached here and the parameter is left with no
    // pointer to it.
    void TearDown() override { note->removeListener (&ear); }

    // The buffer is cleared first so an earlier message is not played again; the new one goes at
    // sample 0 of a single block.
    void play (const juce::MidiMessage& message)
    {
        midi.clear();
        midi.addEvent (message, 0);
        runBlock();
    }
};

TEST_F (MidiToNoteTest, HostParametersAreRegisteredInListOrder)
{
    // Behind the rack's own parameters, which the processor registered at construction.
    const auto& params = processor.getParameters();
    ASSERT_GE (params.size(), 3);
    // The host entries follow the rack's own parameters, so they are the last three, in the order
    // the list gave them.
    const int first = params.size() - 3;
    EXPECT_EQ (params[first], note);
    EXPECT_EQ (params[first + 1], floatNote);
    EXPECT_EQ (params[first + 2], notes);
}

TEST_F (MidiToNoteTest, NoteOnSetsEveryChoiceNamedNote)
{
    play (juce::MidiMessage::noteOn (3, 60, (juce::uint8)100));
    ASSERT_EQ (ear.values.size(), 1u);
    // A 128-step choice maps index i to i/127, so note 60 becomes 60/127, about 0.4724, and the
    // index reads back as 60.
    EXPECT_EQ (ear.values[0], 60.0f * 0.007874016f);
    EXPECT_EQ (note->getIndex(), 60);
    EXPECT_EQ (ear.gesturesBegun, 1);
    EXPECT_EQ (ear.gesturesEnded, 1);

    // Float parameters are never touched, whatever their name; names match exactly.
    EXPECT_EQ (floatNote->get(), 25.0f);
    EXPECT_EQ (notes->getIndex(), 0);
}

TEST_F (MidiToNoteTest, EndsOfTheRangeAreExact)
{
    play (juce::MidiMessage::noteOn (1, 127, (juce::uint8)1));
    play (juce::MidiMessage::noteOn (1, 0, (juce::uint8)1));
    ASSERT_EQ (ear.values.size(), 2u);
    // Note 127 gives 127/127, exactly 1, and note 0 gives exactly 0; velocity 1 is enough to count
    // as a note-on.
    EXPECT_EQ (ear.values[0], 1.0f);
    EXPECT_EQ (ear.values[1], 0.0f);
}

TEST_F (MidiToNoteTest, OnlyRealNoteOnsCount)
{
    play (juce::MidiMessage::noteOn (1, 60, (juce::uint8)0)); // a note-off in disguise
    play (juce::MidiMessage::noteOff (1, 60));
    play (juce::MidiMessage::controllerEvent (1, 7, 60));
    // 0x90 is a note-on status byte, but wrapped in a SysEx message it must not be taken for a
    // note.
    const juce::uint8 sysex[] = {0x90, 60};
    play (juce::MidiMessage::createSysExMessage (sysex, 2));
    EXPECT_TRUE (ear.values.empty());

    // With the switch off, even a genuine note-on leaves the parameter untouched.
    processor.midiToNote = false;
    play (juce::MidiMessage::noteOn (1, 60, (juce::uint8)100));
    EXPECT_TRUE (ear.values.empty());
}
} // namespace midi_to_note_test
