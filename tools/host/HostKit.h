#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/** The harness's hosting layer: finds and instantiates a plug-in binary through JUCE's format
    manager (VST3 bundle or VST2 library, as a DAW does; LV2 by URI for comparisons) and renders
    audio through it. */
namespace hostkit
{
/** Loads the plug-in at `path` (a ".vst3" bundle or a VST2 ".so"), stereo in and out, prepared
    for `sampleRate` and `blockSize`. Returns null and fills `error` when it cannot. Message thread. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& path, double sampleRate,
                                                       int blockSize, juce::String& error);

/** Loads the LV2 plug-in with that URI from the system's LV2 folders, as loadPlugin does.
    Returns null and fills `error` when it cannot (also where the harness hosts no LV2).
    Message thread. */
std::unique_ptr<juce::AudioPluginInstance>
loadLv2Plugin (const juce::String& uri, double sampleRate, int blockSize, juce::String& error);

/** Asks the plug-in to take a layout the way a host does and reads back what it applied; the
    plug-in is returned to stereo and prepared again afterwards. */
bool tryLayout (juce::AudioPluginInstance& plugin, const juce::AudioProcessor::BusesLayout& layout);

/** Lets the message thread deliver what the plug-in posted to it (latency changes, for one). */
void pumpMessages (int milliseconds = 50);

/** JUCE's VST3 host learns a plug-in's latency through the message thread, some time after the
    plug-in was prepared: lets the messages in until the plug-in reports `expected`, for up to
    `milliseconds`. True when it does. */
bool waitForLatency (juce::AudioPluginInstance& plugin, int expected, int milliseconds = 5000);

/** True when the path names a VST3 bundle (or module), false for a VST2 library. */
bool isVst3Path (const juce::File& path);

/** The binary inside a VST3 bundle, or the path itself for a bare module or VST2 library. */
juce::File binaryOf (const juce::File& path);

/** Finds a parameter by name (exact, then case-insensitive); null when there is none. */
juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& plugin, const juce::String& name);

struct RenderOptions
{
    int blockSize = 512;
    /** Normalised values set before rendering, by parameter name. */
    std::vector<std::pair<juce::String, float>> parameters;
    /** Texts set after the values, by parameter name, as setParameterFromText sets them. */
    std::vector<std::pair<juce::String, juce::String>> parameterTexts;
    /** Called now and then with the fraction done (0..1). */
    std::function<void (double)> progress;
    /** A DAW's playing transport, 120 bpm in 4/4 from the start, moved on by each block; without
        it the plug-in gets no transport from the host. */
    bool playing = false;
};

/** One step of the render progress, "rendering N%". On a terminal the step redraws the line
    (a carriage return first; the caller ends the output with a newline); anywhere else (a pipe,
    a log file) each step is a line of its own. */
std::string progressText (double fractionDone, bool terminal);

/** Sets the parameter called `name` from `text` as a host's text entry does, through the
    plug-in's own conversion: a VST2's effString2Parameter; for a VST3, the value its
    getParamValueByString gives, set as a host sets a value. */
juce::Result setParameterFromText (juce::AudioPluginInstance& plugin, const juce::String& name,
                                   const juce::String& text);

/** Sets the options' parameter values (clamped to 0..1, NaN as it is), then their texts. */
juce::Result applyParameters (juce::AudioPluginInstance& plugin, const RenderOptions& options);

/** Processes `audio` in place, in host blocks of `blockSize` (the last one shorter), after
    applying the parameter settings. The plug-in must already be prepared. */
juce::Result render (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio,
                     const RenderOptions& options);

/** A demo input: tone bursts over a low noise floor, stereo. */
juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds);

/** A stereo sine. */
juce::AudioBuffer<float> makeSine (double sampleRate, int numSamples, double frequency,
                                   float amplitude);

juce::Result readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate);
juce::Result writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio,
                       double sampleRate);

/** Saves and restores the plug-in's state chunk. */
juce::Result saveState (juce::AudioPluginInstance& plugin, const juce::File& file);
juce::Result loadState (juce::AudioPluginInstance& plugin, const juce::File& file);

/** Hands the file's bytes, unchanged, to a VST3 plug-in's IComponent::setState, as a host does
    when it opens a project: through JUCE's hosting, wrapped as its own saved state wraps them,
    with no edit-controller state beside them. Fails for anything but a VST3. */
juce::Result loadComponentState (juce::AudioPluginInstance& plugin, const juce::File& file);
} // namespace hostkit
