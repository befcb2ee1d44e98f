/*
 * Loads a plug-in through a JUCE format manager holding just the one format the path or URI calls
 * for, instantiates the first type found, asks it for a stereo layout and prepares it, then lets
 * the message thread deliver what it posted. render() applies the parameter settings, then copies
 * the caller's buffer through a scratch buffer in host-sized blocks, optionally with a playing
 * transport, writing each processed block back in place. The rest makes test signals, reads and
 * writes WAV files, and saves or restores the plug-in's state. Message-thread work is done through
 * pumpMessages, which does nothing off that thread.
 */
#include "HostKit.h"

#include "NativeLibrary.h"
#include "PluginProbe.h"

#include <cmath>

namespace hostkit
{
// Goes by the extension alone, so a ".vst3" bundle folder and a bare ".vst3" module file both
// count, whether or not they exist.
bool isVst3Path (const juce::File& path)
{
    return path.hasFileExtension (".vst3");
}

juce::File binaryOf (const juce::File& path)
{
    // Only a bundle folder is descended into: "Foo.vst3" as a folder gives
    // Foo.vst3/Contents/<architecture folder>/Foo<module extension>, while a ".vst3" file comes
    // back unchanged.
    if (path.isDirectory() && isVst3Path (path))
        return path.getChildFile ("Contents")
            .getChildFile (native::vst3ArchitectureFolder())
            .getChildFile (path.getFileNameWithoutExtension() + native::vst3ModuleExtension());
    return path;
}

namespace
{
/** Instantiates the first plug-in `format` finds under `identifier` (a file path or, for LV2, a
    URI) as a DAW insert: stereo in and out, prepared for `sampleRate` and `blockSize`. */
std::unique_ptr<juce::AudioPluginInstance>
instantiate (juce::AudioPluginFormatManager& formats, juce::AudioPluginFormat& format,
             const juce::String& identifier, double sampleRate, int blockSize, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> types;
    // A file can hold several types; only the first is instantiated.
    format.findAllTypesForFile (types, identifier);
    if (types.isEmpty())
    {
        error = "no plug-in found in " + identifier;
        return nullptr;
    }

    auto instance = formats.createPluginInstance (*types[0], sampleRate, blockSize, error);
    if (instance == nullptr)
    {
        // The format manager can fail without filling in a reason, so one is supplied so that
        // callers always get a message with the null.
        if (error.isEmpty())
            error = "the plug-in could not be instantiated";
        return nullptr;
    }

    // A DAW insert: stereo in, stereo out.
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    // A plug-in that refuses stereo keeps whatever layout it had, with every bus switched on,
    // rather than failing the load.
    if (! instance->setBusesLayout (stereo))
        instance->enableAllBuses();

    // Realtime mode, as a DAW playing live uses.
    instance->setNonRealtime (false);
    instance->prepareToPlay (sampleRate, blockSize);
    // Latency changes and similar notices reach the host through the message thread after
    // prepareToPlay, so they are let in before the instance is handed back.
    pumpMessages();
    return instance;
}

/** Adds JUCE's hosting of the format by that name ("VST3", "VST" or "LV2") to `formats`, where
    this harness has it, and returns it; null otherwise. Only the one format: LV2's, for one,
    reads every installed LV2 bundle as it starts. */
juce::AudioPluginFormat* addFormat (juce::AudioPluginFormatManager& formats,
                                    const juce::String& name)
{
    // Only formats compiled into this harness can match; any other name leaves this null, and the
    // caller reports that.
    std::unique_ptr<juce::AudioPluginFormat> format;
#if JUCE_PLUGINHOST_VST3
    if (name == "VST3")
        format = std::make_unique<juce::VST3PluginFormat>();
#endif
#if JUCE_PLUGINHOST_VST
    if (name == "VST")
        format = std::make_unique<juce::VSTPluginFormat>();
#endif
#if JUCE_PLUGINHOST_LV2
    if (name == "LV2")
        format = std::make_unique<juce::LV2PluginFormat>();
#endif
    if (format == nullptr)
        return nullptr;
    formats.addFormat (format.get());
    return format.release(); // the manager owns it now
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& path, double sampleRate,
                                                       int blockSize, juce::String& error)
{
    if (! path.exists())
    {
        error = "no such plug-in: " + path.getFullPathName();
        return nullptr;
    }

    juce::AudioPluginFormatManager formats;
    // Anything not ending in ".vst3" is tried as a VST2 library.
    auto* format = addFormat (formats, isVst3Path (path) ? "VST3" : "VST");
    if (format == nullptr)
    {
        error = "this harness has no plug-in format for " + path.getFileName();
        return nullptr;
    }

    // On some platforms the VST3 hosting wants the module file inside the bundle rather than the
    // bundle; binaryOf leaves a VST2 path unchanged either way.
    const auto& hosted = native::vst3HostingTakesModuleFile() ? binaryOf (path) : path;
    return instantiate (formats, *format, hosted.getFullPathName(), sampleRate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance>
loadLv2Plugin (const juce::String& uri, double sampleRate, int blockSize, juce::String& error)
{
    juce::AudioPluginFormatManager formats;
    auto* format = addFormat (formats, "LV2");
    if (format == nullptr)
    {
        error = "this harness hosts no LV2 plug-ins";
        return nullptr;
    }
    return instantiate (formats, *format, uri, sampleRate, blockSize, error);
}

// Off the message thread, or before a MessageManager exists, this returns at once without waiting.
void pumpMessages (int milliseconds)
{
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
        if (mm->isThisTheMessageThread())
            mm->runDispatchLoopUntil (milliseconds);
}

// Polls in 20 ms steps: the default 5000 ms allows up to 250 pumps, stopping as soon as the
// latency matches, and the final read decides the result. Off the message thread no pump waits, so
// the loop runs through its steps at once.
bool waitForLatency (juce::AudioPluginInstance& plugin, int expected, int milliseconds)
{
    for (int waited = 0; plugin.getLatencySamples() != expected && waited < milliseconds; waited += 20)
        pumpMessages (20);
    return plugin.getLatencySamples() == expected;
}

// Resources are released before the layout change and the old layout is restored afterwards, with
// the same rate and block size prepared again. A layout counts as applied only if the plug-in both
// accepts it and reports it back unchanged, since a plug-in may accept a request but adjust it.
bool tryLayout (juce::AudioPluginInstance& plugin, const juce::AudioProcessor::BusesLayout& layout)
{
    const auto rate = plugin.getSampleRate();
    const auto block = plugin.getBlockSize();
    const auto previous = plugin.getBusesLayout();

    plugin.releaseResources();
    const bool applied = plugin.setBusesLayout (layout) && plugin.getBusesLayout() == layout;

    plugin.setBusesLayout (previous);
    plugin.prepareToPlay (rate, block);
    pumpMessages();
    return applied;
}

// The exact pass runs first so an exact match wins over an earlier one differing only in case:
// with "gain" then "Gain", asking for "Gain" gives the second. Names are read up to 256
// characters.
juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& plugin,
                                              const juce::String& name)
{
    const auto& params = plugin.getParameters();
    for (auto* p : params)
        if (p->getName (256) == name)
            return p;
    for (auto* p : params)
        if (p->getName (256).equalsIgnoreCase (name))
            return p;
    return nullptr;
}

// The fraction is clamped and truncated, so 0.999 gives "rendering 99%"; on a terminal no newline
// is added, elsewhere no carriage return.
std::string progressText (double fractionDone, bool terminal)
{
    const int percent = (int)(100.0 * juce::jlimit (0.0, 1.0, fractionDone));
    const auto text = "rendering " + std::to_string (percent) + "%";
    return terminal ? "\r" + text : text + "\n";
}

// For a VST2 the text goes through the probe with the instance's platform-specific data, and a
// zero reply counts as refused. For other formats the text is converted by getValueForText and set
// as a normal value, with no check that the conversion was accepted.
juce::Result setParameterFromText (juce::AudioPluginInstance& plugin, const juce::String& name,
                                   const juce::String& text)
{
    auto* p = findParameter (plugin, name);
    if (p == nullptr)
        return juce::Result::fail ("no parameter named \"" + name + "\"");
    if (plugin.getPluginDescription().pluginFormatName == "VST")
    {
        // JUCE's VST2 hosting converts texts itself; a host's text entry goes to the plug-in.
        if (probe::vst2ParameterFromText (plugin.getPlatformSpecificData(), p->getParameterIndex(),
                                          text.toStdString()) == 0)
            return juce::Result::fail ("the plug-in did not take the text for \"" + name + "\"");
        return juce::Result::ok();
    }
    p->setValueNotifyingHost (p->getValueForText (text));
    return juce::Result::ok();
}

juce::Result applyParameters (juce::AudioPluginInstance& plugin, const RenderOptions& options)
{
    for (const auto& [name, value] : options.parameters)
    {
        auto* p = findParameter (plugin, name);
        if (p == nullptr)
            return juce::Result::fail ("no parameter named \"" + name + "\"");
        // A value outside 0..1 is brought into it, as a host's automation is; one that is not a
        // finite number goes as it is, as a careless host would send it.
        p->setValueNotifyingHost (std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : value);
    }
    for (const auto& [name, text] : options.parameterTexts)
    {
        const auto result = setParameterFromText (plugin, name, text);
        if (result.failed())
            return result;
    }
    return juce::Result::ok();
}

namespace
{
/** A DAW's transport playing from the start at 120 bpm in 4/4, at the block the host is at. */
class PlayingTransport : public juce::AudioPlayHead
{
public:
    explicit PlayingTransport (double rate) : sampleRate (rate) {}

    // At 120 bpm there are two quarter notes per second. At 48000 Hz, samples = 120000 gives 2.5
    // s, ppq 5.0 and a last bar start of 4.0.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        const double seconds = (double)samples / sampleRate;
        const double quarters = seconds * 2.0;
        info.setTimeInSamples (samples);
        info.setTimeInSeconds (seconds);
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature{4, 4});
        info.setPpqPosition (quarters);
        info.setPpqPositionOfLastBarStart (std::floor (quarters / 4.0) * 4.0);
        info.setIsPlaying (true);
        return info;
    }

    // Set by render to the first sample of each block before processBlock.
    juce::int64 samples = 0;

private:
    double sampleRate;
};
} // namespace

juce::Result render (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio,
                     const RenderOptions& options)
{
    // Rejected before any parameter is touched, since a zero step would never advance the loop.
    if (options.blockSize < 1)
        return juce::Result::fail ("block size must be at least 1");

    const auto applied = applyParameters (plugin, options);
    if (applied.failed())
        return applied;

    // The scratch block has room for every plug-in channel even when the caller's buffer has
    // fewer. With a mono buffer and a stereo plug-in, channel 1 is fed silence, and plug-in
    // outputs beyond the buffer's channels are dropped.
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(),
                                     plugin.getTotalNumOutputChannels(), audio.getNumChannels());
    const int total = audio.getNumSamples();

    juce::AudioBuffer<float> block (channels, options.blockSize);
    juce::MidiBuffer midi;

    PlayingTransport transport (plugin.getSampleRate());
    if (options.playing)
        plugin.setPlayHead (&transport);

    int lastReport = -1;
    // Example: 1000 samples in blocks of 512 give blocks of 512 and 488. An empty buffer runs no
    // block and reports no progress.
    for (int pos = 0; pos < total; pos += options.blockSize)
    {
        const int n = juce::jmin (options.blockSize, total - pos);
        // Reuses the memory allocated for the full block size instead of reallocating for the
        // shorter last block.
        block.setSize (channels, n, false, false, true);
        // Clearing keeps channels the buffer does not fill silent and stops the previous block's
        // output from being fed back in.
        block.clear();
        for (int ch = 0; ch < juce::jmin (audio.getNumChannels(), channels); ++ch)
            block.copyFrom (ch, 0, audio, ch, pos, n);

        midi.clear();
        transport.samples = pos;
        plugin.processBlock (block, midi);

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            audio.copyFrom (ch, pos, block, ch, 0, n);

        if (options.progress)
        {
            const int percent = (int)(100.0 * (pos + n) / juce::jmax (1, total));
            // Reports only when the tens digit changes. In the 1000/512 example, 51% reports 0.512
            // and 100% reports 1.0.
            if (percent / 10 != lastReport)
            {
                lastReport = percent / 10;
                options.progress ((double)(pos + n) / juce::jmax (1, total));
            }
        }
    }

    // The transport is a local, so the plug-in must not keep pointing at it after return.
    if (options.playing)
        plugin.setPlayHead (nullptr);
    return juce::Result::ok();
}

juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds)
{
    // At 48000 Hz: period 28800, burst 14400, fade 240 samples. The envelope ramps linearly in and
    // out, so k = 120 gives 0.5.
    const int n = (int)(sampleRate * seconds);
    juce::AudioBuffer<float> audio (2, n);
    // A fixed seed makes the signal the same on every run; each channel draws its own noise
    // samples, so only the tone is shared.
    juce::Random noise (1234);

    // 300 ms bursts every 600 ms, alternating 220 and 660 Hz, over noise at about -54 dBFS.
    const int period = (int)(0.6 * sampleRate);
    const int burst = (int)(0.3 * sampleRate);
    const int fade = (int)(0.005 * sampleRate);
    for (int i = 0; i < n; ++i)
    {
        const int k = i % period;
        const double freq = ((i / period) % 2 == 0) ? 220.0 : 660.0;
        double env = 0.0;
        if (k < burst)
            env = juce::jmin (1.0,
                              juce::jmin ((double)k, (double)(burst - k)) / juce::jmax (1, fade));
        const double tone =
            0.5 * env * std::sin (2.0 * juce::MathConstants<double>::pi * freq * i / sampleRate);
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, i, (float)(tone + 0.002 * (noise.nextFloat() * 2.0f - 1.0f)));
    }
    return audio;
}

// Both channels carry the identical sine, peaking at amplitude.
juce::AudioBuffer<float> makeSine (double sampleRate, int numSamples, double frequency,
                                   float amplitude)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto v = (float)(amplitude * std::sin (2.0 * juce::MathConstants<double>::pi *
                                                     frequency * i / sampleRate));
        audio.setSample (0, i, v);
        audio.setSample (1, i, v);
    }
    return audio;
}

juce::Result readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return juce::Result::fail ("cannot read WAV file " + file.getFullPathName());

    // Always at least two channels; mono input is copied into the right channel so a stereo
    // plug-in gets it on both sides.
    const int channels = juce::jmax (2, (int)reader->numChannels);
    audio.setSize (channels, (int)reader->lengthInSamples);
    audio.clear();
    reader->read (&audio, 0, (int)reader->lengthInSamples, 0, true, true);
    if (reader->numChannels == 1)
        audio.copyFrom (1, 0, audio, 0, 0, audio.getNumSamples());
    // sampleRate is written only on success.
    sampleRate = reader->sampleRate;
    return juce::Result::ok();
}

juce::Result writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio,
                       double sampleRate)
{
    juce::WavAudioFormat wav;
    // Deleting first makes sure no old contents remain ahead of or behind the new data.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        stream.get(), sampleRate, (unsigned)audio.getNumChannels(), 32, {}, 0));
    if (writer == nullptr)
        return juce::Result::fail ("cannot write WAV data to " + file.getFullPathName());
    // The stream is handed over only once the writer exists; if creating the writer fails, the
    // unique_ptr still deletes the stream.
    stream.release(); // the writer owns it now

    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        return juce::Result::fail ("writing " + file.getFullPathName() + " failed");
    return juce::Result::ok();
}

juce::Result saveState (juce::AudioPluginInstance& plugin, const juce::File& file)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    // The file's whole contents are replaced by the chunk.
    if (! file.replaceWithData (state.getData(), state.getSize()))
        return juce::Result::fail ("cannot write " + file.getFullPathName());
    return juce::Result::ok();
}

juce::Result loadState (juce::AudioPluginInstance& plugin, const juce::File& file)
{
    juce::MemoryBlock state;
    if (! file.loadFileAsData (state))
        return juce::Result::fail ("cannot read " + file.getFullPathName());
    // Succeeds once the bytes are handed over, whatever the plug-in makes of them.
    plugin.setStateInformation (state.getData(), (int)state.getSize());
    return juce::Result::ok();
}

juce::Result loadComponentState (juce::AudioPluginInstance& plugin, const juce::File& file)
{
    if (plugin.getPluginDescription().pluginFormatName != "VST3")
        return juce::Result::fail ("component state is a VST3 plug-in's");
    juce::MemoryBlock component;
    if (! file.loadFileAsData (component))
        return juce::Result::fail ("cannot read " + file.getFullPathName());

    // JUCE's VST3 host keeps a plug-in's state as this element, the component's bytes in Base64;
    // restoring it ends in IComponent::setState with exactly those bytes.
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock hostState;
    // Packs the element the way JUCE's own saved state is packed, which its VST3 host's
    // setStateInformation unpacks. Without an edit-controller child, no controller state is set.
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    plugin.setStateInformation (hostState.getData(), (int)hostState.getSize());
    return juce::Result::ok();
}
} // namespace hostkit
