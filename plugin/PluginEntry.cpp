#include "gui/editor/ZelmAudioProcessorEditor.h"
#include "processor/ZelmAudioProcessor.h"

// The plug-in clients (VST3 and VST2) create one processor per instance through this; each
// opens the product's editor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    ZelmAudioProcessor::setEditorFactory (&createZelmEditor);
    return new ZelmAudioProcessor();
}
