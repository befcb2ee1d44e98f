#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** Direct looks at a plug-in binary's entry points, below JUCE's hosting layer, so the harness
    can show exactly what a host reads from the factory or from the VST2 plug-in object. */
namespace probe
{
struct Vst2Identity
{
    bool loaded = false;
    std::string error;
    int32_t magic = 0;
    int32_t uniqueId = 0;
    int32_t version = 0;
    int32_t flags = 0;
    int32_t numPrograms = 0;
    int32_t numParams = 0;
    int32_t numInputs = 0;
    int32_t numOutputs = 0;
    int32_t initialDelay = 0;
};

struct Vst3Class
{
    std::string category;
    std::string name;
    std::string subCategories;
    std::string vendor;
    std::string version;
    std::string sdkVersion;
    int32_t cardinality = 0;
    uint32_t classFlags = 0;
    std::string classId; // 32 hex digits
};

struct Vst3Identity
{
    bool loaded = false;
    std::string error;
    std::string vendor;
    std::string url;
    std::string email;
    int32_t factoryFlags = 0;
    std::vector<Vst3Class> classes;
};

/** Loads a VST2 library, calls VSTPluginMain and reads the plug-in object it returns. */
Vst2Identity readVst2 (const std::string& libraryPath);

/** Offers a VST2 plug-in a speaker arrangement (0 = mono, 1 = stereo, 15 = 5.1, the interface's
    arrangement numbers) for its input and output and returns whether it took it. */
bool vst2AcceptsArrangement (const std::string& libraryPath, int inputArrangement,
                             int outputArrangement, std::string* error = nullptr);

/** Hands `text` to a VST2 plug-in object's effString2Parameter for parameter `index`, as a
    host's text entry does, and returns what the plug-in answered (1 when it took the text).
    `effect` is the loaded plug-in object (JUCE's hosting gives it as the instance's
    platform-specific data). */
intptr_t vst2ParameterFromText (void* effect, int index, const std::string& text);

/** Processes `left` and `right` in place through a VST2 plug-in's own call table, in blocks of
    `blockSize` samples at `sampleRate`, as a careless host does: resumed (effMainsChanged 1)
    before the first block, suspended (effMainsChanged 0) before block `suspendedBlock`, which is
    processed all the same (first in a call whose input and output arrays are null, then as the
    others), and resumed after it. False, with `error`, when the plug-in cannot be driven at
    all. */
bool vst2ProcessWithSuspendedBlock (const std::string& libraryPath, double sampleRate,
                                    int blockSize, int suspendedBlock, std::vector<float>& left,
                                    std::vector<float>& right, std::string& error);

/** Hands a VST2 plug-in object's processReplacing one block of `numSamples` samples, whatever
    the count, as a careless host may send it. `effect` is the loaded plug-in object (JUCE's
    hosting gives it as the instance's platform-specific data). */
void vst2ProcessBlock (void* effect, int32_t numSamples, float** inputs, float** outputs);

/** Hands a VST3 component's own IAudioProcessor::process one block of 32-bit audio of
    `numSamples` samples, whatever the count, on one input and one output bus of `channels`
    channels each, without parameter changes, events or transport; returns what it answered, or
    -1 when the component has no audio processor. `component` as for vst3SaveState. */
int32_t vst3ProcessBlock (void* component, int32_t numSamples, int32_t channels, float** inputs,
                          float** outputs);

struct Vst2ResumeRace
{
    int cycles = 0;
    /** Process calls made while suspended, before the resume began, and those of them whose
        output was not silence in every sample. */
    int suspendedCalls = 0;
    int suspendedNotSilent = 0;
    /** Process calls made after the suspended one until one after the resume returned. */
    int racingCalls = 0;
    /** Those of them made while a resume call was in progress (after it began, before it
        returned), and those of these whose output was silence, or written, finite, within
        [-1, 1] and not all silence. */
    int duringResume = 0;
    int duringResumeSilent = 0;
    int duringResumeProcessed = 0;
    /** Those of them made whole while the host callback held a resume, before it had finished,
        and those of these whose output was not silence in every sample. */
    int heldCalls = 0;
    int heldNotSilent = 0;
    /** Calls that left an output sample unwritten, and output samples not finite. */
    int unwrittenCalls = 0;
    int nonFiniteSamples = 0;
};

/** Drives a VST2 plug-in as a host whose threads do not wait for each other: resumed, then
    `cycles` times suspended (effMainsChanged 0) on this thread, a block processed on an audio
    thread of its own, and resumed (effMainsChanged 1) on this thread while the audio thread
    keeps processing, until one block after the resume returned. Each process call of the audio
    thread comes right after two notes handed over (effProcessEvents), as a host's does. A
    resume that asks the host for MIDI input (audioMasterWantMidi) gets its answer only once the
    audio thread has made a whole process call meanwhile. The audio is `left`
    and `right` looped, in blocks of `blockSize` samples at `sampleRate`; afterwards `left` and
    `right` are processed once more, plainly, and hold the output. False, with `error`, when the
    plug-in cannot be driven at all. */
bool vst2ResumeRace (const std::string& libraryPath, double sampleRate, int blockSize, int cycles,
                     std::vector<float>& left, std::vector<float>& right, Vst2ResumeRace& report,
                     std::string& error);

struct Vst3StateSave
{
    int32_t result = -1; ///< what IComponent::getState answered (0: kResultOk)
    std::string bytes;   ///< what the stream took
};

/** Saves a VST3 component's state (`component` is the IComponent a host holds, as JUCE's hosting
    hands it out) into a stream that takes at most `bytesPerWrite` bytes a write (0: no limit) and
    `capacity` bytes in all (negative: no limit), and reports each write's count as a host's
    stream does; a write of which it takes nothing fails. */
Vst3StateSave vst3SaveState (void* component, int64_t capacity, int32_t bytesPerWrite);

/** Loads the library inside a .vst3 bundle (or a bare .so) and reads its factory. */
Vst3Identity readVst3 (const std::string& modulePath);

/** Four-character code as text ("QlLr"). */
std::string fourCC (int32_t code);
} // namespace probe
