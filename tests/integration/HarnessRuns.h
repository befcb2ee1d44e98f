#pragma once

#include "HostKit.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

/** What the tests that meet hostile input through the built deliverables share: the two
    deliverables, a harness run in a process of its own under a time limit (a crash or a hang is
    seen from outside), the check that audio came out, and the plug-in's own data inside a host's
    saved state. */
namespace harnessruns
{
enum class Format
{
    vst3,
    vst2
};

inline const char* pluginPath (Format f)
{
    return f == Format::vst3 ? QUELLAR_VST3_PATH : QUELLAR_VST2_PATH;
}

/** How a case's name begins: "Vst3" or "Vst2". */
inline std::string formatName (Format f)
{
    return f == Format::vst3 ? "Vst3" : "Vst2";
}

struct Run
{
    bool finished = false; ///< ended within its time; a run that did not is stopped
    juce::uint32 exitCode = 255;
    juce::String output;
};

/** How long a harness run that opens an editor may take: more than the harness waits for any one
    step of its own (two minutes), so that a step that never comes is reported by the harness. */
constexpr int editorRunTimeoutMs = 180000;

/** Runs `command` (the harness and its arguments, or a shell line that starts it) and waits at
    most `timeoutMs` for it to end. A process killed by a signal reads as exit code 0 here, so
    callers also check what it printed last. What it prints is read while it runs: a pipe holds
    only a few kilobytes (4 KB under Wine), and a process that fills one waits for the reader, so a
    long report (the harness's own, after a crash under Wine) would otherwise look like a hang. A run that did
    not end in time still gives what it printed until it was stopped. */
inline Run run (const juce::StringArray& command, int timeoutMs)
{
    // Shared with the reader, which may outlive this call: a process a shell line started can
    // keep the pipe open after the shell is stopped.
    struct Reading
    {
        juce::ChildProcess process;
        std::mutex lock;
        juce::MemoryOutputStream output;
        std::promise<void> ended;
    };
    const auto reading = std::make_shared<Reading>();
    Run result;
    if (! reading->process.start (command))
    {
        result.output = "the harness did not start";
        return result;
    }
    auto readerEnded = reading->ended.get_future();
    std::thread (
        [reading]
        {
            char buffer[1024];
            for (;;)
            {
                const int n = reading->process.readProcessOutput (buffer, (int)sizeof buffer);
                if (n <= 0)
                    break;
                const std::lock_guard<std::mutex> hold (reading->lock);
                reading->output.write (buffer, (size_t)n);
            }
            reading->ended.set_value();
        })
        .detach();

    result.finished = reading->process.waitForProcessToFinish (timeoutMs);
    if (! result.finished)
        (void)reading->process.kill(); // a process waiting to open a FIFO still ends when killed
    // The pipe's last bytes, once the process has ended; a pipe still held open by a process it
    // started is given up after a while.
    if (readerEnded.wait_for (std::chrono::seconds (10)) == std::future_status::ready)
    {
        // On Windows the reader stops once the process has ended and the pipe looks empty, which
        // can be just before the process's last bytes arrive.
        char buffer[1024];
        for (int n; (n = reading->process.readProcessOutput (buffer, (int)sizeof buffer)) > 0;)
            reading->output.write (buffer, (size_t)n);
    }
    {
        const std::lock_guard<std::mutex> hold (reading->lock);
        result.output = reading->output.toString();
    }
    if (! result.finished)
    {
        result.output = command.joinIntoString (" ") + ": still running after " +
                        juce::String (timeoutMs) + " ms; it printed:\n" + result.output;
        return result;
    }
    result.exitCode = reading->process.getExitCode();
    return result;
}

/** Runs the harness with `args` (see run). */
inline Run runHost (const juce::StringArray& args, int timeoutMs)
{
    juce::StringArray command{QUELLAR_HOST_PATH};
    command.addArray (args);
    return run (command, timeoutMs);
}

/** Every sample of `audio` is finite and some are not zero. */
inline void expectFiniteAndAudible (const juce::AudioBuffer<float>& audio)
{
    int nonFinite = 0;
    float peak = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const float v = audio.getSample (ch, i);
            nonFinite += std::isfinite (v) ? 0 : 1;
            peak = std::isfinite (v) ? juce::jmax (peak, std::abs (v)) : peak;
        }
    EXPECT_EQ (nonFinite, 0);
    EXPECT_GT (peak, 0.0f);
}

/** The harness's rendered file reads, holds audio, and every sample is finite and some are not
    zero. */
inline void expectRenderedFile (const juce::File& wav)
{
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    const auto read = hostkit::readWav (wav, audio, rate);
    ASSERT_TRUE (read.wasOk()) << read.getErrorMessage();
    ASSERT_GT (audio.getNumSamples(), 0);
    expectFiniteAndAudible (audio);
}

/** The component's bytes inside the state JUCE's VST3 host saves. */
inline juce::MemoryBlock componentOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;
    if (const auto xml =
            juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize()))
        if (const auto* e = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (e->getAllSubText());
    return component;
}

/** `hostState` with `edit` applied to the data the plug-in itself saved: JUCE's VST3 host keeps
    the component state as Base64 in "IComponent" of its own XML, its VST2 host the plug-in's
    chunk as it is. Empty when `edit` fails. */
inline juce::MemoryBlock withPluginData (const juce::MemoryBlock& hostState,
                                         const std::function<bool (juce::MemoryBlock&)>& edit)
{
    if (auto outer =
            juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize()))
    {
        if (auto* component = outer->getChildByName ("IComponent"))
        {
            juce::MemoryBlock inner;
            if (! inner.fromBase64Encoding (component->getAllSubText()) || ! edit (inner))
                return {};
            component->deleteAllTextElements();
            component->addTextElement (inner.toBase64Encoding());
            juce::MemoryBlock state;
            juce::AudioProcessor::copyXmlToBinary (*outer, state);
            return state;
        }
    }

    juce::MemoryBlock state (hostState);
    return edit (state) ? state : juce::MemoryBlock();
}

/** The preset element of the plug-in's own chunk (see withPluginChunk) in a host's saved state;
    null when there is none. */
inline std::unique_ptr<juce::XmlElement> presetOf (const juce::MemoryBlock& hostState)
{
    std::unique_ptr<juce::XmlElement> preset;
    (void)withPluginData (hostState,
                          [&preset] (juce::MemoryBlock& data)
                          {
                              const auto* bytes = static_cast<const char*> (data.getData());
                              for (size_t i = 0; i + 8 <= data.getSize(); ++i)
                                  if (std::memcmp (bytes + i, "VC2!", 4) == 0)
                                  {
                                      preset = juce::AudioProcessor::getXmlFromBinary (
                                          bytes + i, (int)(data.getSize() - i));
                                      break;
                                  }
                              return preset != nullptr;
                          });
    return preset;
}

/** `hostState` with the plug-in's own chunk, which runs to the end of the data the plug-in gets,
    replaced by `chunk` of any length. The data in front of it holds the chunk's length, big-endian
    (the bank header of JUCE's VST3 component state, the chunk set of its VST2 host); JUCE's VST3
    host keeps that data as Base64 in "IComponent" of its own XML. Empty when the layout is not
    that. */
inline juce::MemoryBlock withPluginChunk (const juce::MemoryBlock& hostState,
                                          const juce::MemoryBlock& chunk)
{
    return withPluginData (
        hostState,
        [&chunk] (juce::MemoryBlock& data)
        {
            const auto* bytes = static_cast<const char*> (data.getData());
            for (size_t i = 4; i + 8 <= data.getSize(); ++i)
                if (std::memcmp (bytes + i, "VC2!", 4) == 0)
                {
                    if (juce::ByteOrder::bigEndianInt (bytes + i - 4) != data.getSize() - i)
                        return false;
                    data.setSize (i - 4);
                    juce::MemoryOutputStream out (data, true);
                    out.writeIntBigEndian ((int)chunk.getSize());
                    out.write (chunk.getData(), chunk.getSize());
                    return true;
                }
            return false;
        });
}
/** `hostState` as a project saved with the editor showing preset `name` at `height` rows holds
    it: the plug-in's own preset with "LP" and "GUIH" set. Empty when `hostState` holds no chunk
    of the plug-in. */
inline juce::MemoryBlock withEditorState (const juce::MemoryBlock& hostState,
                                          const juce::String& name, int height)
{
    auto project = presetOf (hostState);
    if (project == nullptr || project->getFirstChildElement() == nullptr)
        return {};
    project->getFirstChildElement()->setAttribute ("LP", name);
    project->getFirstChildElement()->setAttribute ("GUIH", height);
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*project, chunk);
    return withPluginChunk (hostState, chunk);
}
} // namespace harnessruns
