#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// Plug-ins are created and prepared on the message thread, as in a DAW: this thread is it.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
