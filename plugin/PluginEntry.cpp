#include "processor/ZelmAudioProcessor.h"

// The plug-in clients (VST3 and VST2) create one processor per instance through this.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZelmAudioProcessor();
}
