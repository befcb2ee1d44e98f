#include "PluginProbe.h"

#include "NativeLibrary.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst2.x/aeffectx.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <thread>

namespace probe
{
namespace
{
/** A resume-race run's marks, each the number of a cycle: the last whose resume call has begun,
    the last whose resume has asked the host callback for MIDI input, and the last in which the
    audio thread has made a whole process call while that callback waited. */
struct ResumeMarks
{
    std::atomic<int> begun{0};
    std::atomic<int> asking{0};
    std::atomic<int> answered{0};
};

/** The marks of the resume-race run in progress, if any. */
std::atomic<ResumeMarks*> heldResumes{nullptr};

VstIntPtr VSTCALLBACK minimalHost (AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    // A host busy in its callback: asked for MIDI input during a resume (a JUCE plug-in that takes
    // MIDI asks in every resume, before the resume has finished), it answers only once the audio
    // thread has made a whole process call meanwhile. However the machine schedules the two
    // threads, every cycle then has a call made while its resume was in progress, and a plug-in
    // whose process calls wait for its resume hangs.
    if (opcode == audioMasterWantMidi)
        if (auto* marks = heldResumes.load())
            if (const int cycle = marks->begun.load(); cycle > 0)
            {
                marks->asking.store (cycle);
                while (marks->answered.load() != cycle)
                    std::this_thread::yield();
            }
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

/** The plug-in object the library's VSTPluginMain gives, or nullptr with `why` set: no such
    export (the library's own load error where it has one), or no plug-in of the format. */
AEffect* createVst2Effect (native::Library& lib, std::string& why)
{
    using MainProc = AEffect* (*)(audioMasterCallback);
    auto main = reinterpret_cast<MainProc> (lib.symbol ("VSTPluginMain"));
    if (main == nullptr)
    {
        why = lib.errorOr ("no VSTPluginMain export");
        return nullptr;
    }
    AEffect* effect = main (minimalHost);
    if (effect == nullptr || effect->magic != kEffectMagic)
    {
        why = "VSTPluginMain returned no plug-in";
        return nullptr;
    }
    return effect;
}

/** A VST2 plug-in object driven through its own call table at a rate and block size, with a
    buffer of the block size for each of its channels: the caller's input goes into the first
    two, the others stay silent. */
class Vst2Driver
{
public:
    /** False, with `error`, when the library gives no plug-in that processes. */
    bool open (native::Library& lib, double sampleRate, int blockSize, std::string& error)
    {
        effect = createVst2Effect (lib, error);
        if (effect == nullptr)
            return false;
        if (effect->processReplacing == nullptr || blockSize < 1)
        {
            error = "VSTPluginMain returned no plug-in that processes";
            effect = nullptr;
            return false;
        }

        const int channels = std::max ({2, (int)effect->numInputs, (int)effect->numOutputs});
        in.assign ((size_t)channels, std::vector<float> ((size_t)blockSize));
        out.assign ((size_t)channels, std::vector<float> ((size_t)blockSize));
        for (int ch = 0; ch < channels; ++ch)
        {
            inPointers.push_back (in[(size_t)ch].data());
            outPointers.push_back (out[(size_t)ch].data());
        }

        call (effOpen, 0);
        call (effSetSampleRate, 0, (float)sampleRate);
        call (effSetBlockSize, blockSize);
        return true;
    }

    void resume()
    {
        call (effMainsChanged, 1);
        call (effStartProcess, 0);
    }

    void suspend()
    {
        call (effStopProcess, 0);
        call (effMainsChanged, 0);
    }

    void close() { call (effClose, 0); }

    /** The first `n` samples of `left` and `right` from `start` on into the input buffers. */
    void takeInput (const std::vector<float>& left, const std::vector<float>& right, size_t start,
                    size_t n)
    {
        std::copy_n (left.begin() + (std::ptrdiff_t)start, n, in[0].begin());
        std::copy_n (right.begin() + (std::ptrdiff_t)start, n, in[1].begin());
    }

    /** The first `n` samples of the first two output buffers into `left` and `right` from
        `start` on. */
    void giveOutput (std::vector<float>& left, std::vector<float>& right, size_t start,
                     size_t n) const
    {
        std::copy_n (out[0].begin(), n, left.begin() + (std::ptrdiff_t)start);
        std::copy_n (out[1].begin(), n, right.begin() + (std::ptrdiff_t)start);
    }

    void process (size_t n)
    {
        effect->processReplacing (effect, inPointers.data(), outPointers.data(), (VstInt32)n);
    }

    /** A process call of `n` samples whose input and output arrays are null. */
    void processWithoutArrays (size_t n)
    {
        effect->processReplacing (effect, nullptr, nullptr, (VstInt32)n);
    }

    /** Hands the plug-in two notes that begin and end within the next block of `n` samples, as a
        host does right before that block's process call. */
    void handNotes (size_t n)
    {
        const auto at = [n] (size_t quarter) { return (VstInt32)(n * quarter / 4); };
        const struct
        {
            VstInt32 frame;
            char status, key, velocity;
        } notes[eventCount] = {{at (0), '\x90', 60, 100},
                               {at (1), '\x90', 64, 90},
                               {at (2), '\x80', 60, 0},
                               {at (3), '\x80', 64, 0}};
        for (size_t i = 0; i < eventCount; ++i)
        {
            auto& e = midiEvents[i];
            e = {};
            e.type = kVstMidiType;
            e.byteSize = (VstInt32)sizeof (VstMidiEvent);
            e.deltaFrames = notes[i].frame;
            e.midiData[0] = notes[i].status;
            e.midiData[1] = notes[i].key;
            e.midiData[2] = notes[i].velocity;
            eventList.events[i] = reinterpret_cast<VstEvent*> (&e);
        }
        eventList.numEvents = (VstInt32)eventCount;
        effect->dispatcher (effect, effProcessEvents, 0, 0, &eventList, 0.0f);
    }

    std::vector<std::vector<float>> in, out;

private:
    VstIntPtr call (VstInt32 opcode, VstIntPtr value, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, 0, value, nullptr, opt);
    }

    AEffect* effect = nullptr;
    std::vector<float*> inPointers, outPointers;

    // The interface's event list declares room for two pointers; a host allocates as many as it
    // hands over.
    static constexpr size_t eventCount = 4;
    VstMidiEvent midiEvents[eventCount] = {};
    struct
    {
        VstInt32 numEvents = 0;
        VstIntPtr reserved = 0;
        VstEvent* events[eventCount] = {};
    } eventList;
};

std::string text (const char* s, size_t max)
{
    size_t n = 0;
    while (n < max && s[n] != 0)
        ++n;
    return std::string (s, n);
}

/** The id in its canonical order, the same on every platform: where the SDK keeps ids in COM's
    layout (Windows), the first three fields are stored least significant byte first. */
std::string hex (const Steinberg::TUID id)
{
#if COM_COMPATIBLE
    static const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
    static const int order[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
    std::string out;
    char buf[3];
    for (int i = 0; i < 16; ++i)
    {
        std::snprintf (buf, sizeof (buf), "%02X", (unsigned)(unsigned char)id[order[i]]);
        out += buf;
    }
    return out;
}

/** A host's stream for a state save that takes only so much: at most `perWrite` bytes a write
    (0: no limit) and `capacity` in all (negative: no limit). Lives on the caller's stack. */
class LimitedStream : public Steinberg::IBStream
{
public:
    LimitedStream (int64_t capacityIn, int32_t perWriteIn)
        : capacity (capacityIn), perWrite (perWriteIn)
    {
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        static const DECLARE_UID (funknownId, 0x00000000, 0x00000000, 0xC0000000, 0x00000046);
        static const DECLARE_UID (streamId, 0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
        if (std::memcmp (iid, funknownId, sizeof (Steinberg::TUID)) == 0 ||
            std::memcmp (iid, streamId, sizeof (Steinberg::TUID)) == 0)
        {
            addRef();
            *obj = this;
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return --references; }

    Steinberg::tresult PLUGIN_API read (void*, Steinberg::int32,
                                        Steinberg::int32* numBytesRead) override
    {
        if (numBytesRead != nullptr)
            *numBytesRead = 0;
        return Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes,
                                         Steinberg::int32* numBytesWritten) override
    {
        int64_t n = std::max<Steinberg::int32> (0, numBytes);
        if (perWrite > 0)
            n = std::min<int64_t> (n, perWrite);
        if (capacity >= 0)
            n = std::min<int64_t> (n, capacity - (int64_t)taken.size());
        if (numBytesWritten != nullptr)
            *numBytesWritten = (Steinberg::int32)std::max<int64_t> (0, n);
        if (n <= 0)
            return Steinberg::kResultFalse;
        taken.append (static_cast<const char*> (buffer), (size_t)n);
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64, Steinberg::int32,
                                        Steinberg::int64*) override
    {
        return Steinberg::kNotImplemented;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
    {
        if (pos != nullptr)
            *pos = (Steinberg::int64)taken.size();
        return Steinberg::kResultOk;
    }

    std::string taken;

private:
    int64_t capacity;
    int32_t perWrite;
    Steinberg::uint32 references = 1;
};
} // namespace

std::string fourCC (int32_t code)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8)
        s += (char)((code >> shift) & 0xFF);
    return s;
}

intptr_t vst2ParameterFromText (void* effect, int index, const std::string& text)
{
    auto* e = static_cast<AEffect*> (effect);
    if (e == nullptr || e->magic != kEffectMagic || e->dispatcher == nullptr)
        return 0;
    // The dispatcher takes a writable pointer, as the interface declares it.
    std::string copy (text);
    return e->dispatcher (e, effString2Parameter, index, 0, copy.data(), 0.0f);
}

Vst2Identity readVst2 (const std::string& libraryPath)
{
    Vst2Identity id;
    native::Library lib (libraryPath);
    if (! lib.isOpen())
    {
        id.error = lib.errorOr ("cannot load library");
        return id;
    }

    using MainProc = AEffect* (*)(audioMasterCallback);
    auto main = reinterpret_cast<MainProc> (lib.symbol ("VSTPluginMain"));
    if (main == nullptr)
        main = reinterpret_cast<MainProc> (lib.symbol ("main"));
    if (main == nullptr)
    {
        id.error = "no VSTPluginMain export";
        return id;
    }

    AEffect* effect = main (minimalHost);
    if (effect == nullptr)
    {
        id.error = "VSTPluginMain returned no plug-in";
        return id;
    }

    id.loaded = true;
    id.magic = effect->magic;
    id.uniqueId = effect->uniqueID;
    id.version = effect->version;
    id.flags = effect->flags;
    id.numPrograms = effect->numPrograms;
    id.numParams = effect->numParams;
    id.numInputs = effect->numInputs;
    id.numOutputs = effect->numOutputs;
    id.initialDelay = effect->initialDelay;

    if (effect->magic == kEffectMagic && effect->dispatcher != nullptr)
        effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);

    return id;
}

bool vst2AcceptsArrangement (const std::string& libraryPath, int inputArrangement,
                             int outputArrangement, std::string* error)
{
    auto fail = [error] (const char* why)
    {
        if (error != nullptr)
            *error = why;
        return false;
    };

    native::Library lib (libraryPath);
    std::string why;
    AEffect* effect = createVst2Effect (lib, why);
    if (effect == nullptr)
        return fail (why.c_str());

    auto channelsOf = [] (int type)
    {
        switch (type)
        {
        case kSpeakerArrMono:
            return 1;
        case kSpeakerArrStereo:
            return 2;
        case kSpeakerArr51:
            return 6;
        default:
            return 0;
        }
    };

    auto fill = [&] (VstSpeakerArrangement& arr, int type)
    {
        arr = {};
        arr.type = type;
        arr.numChannels = channelsOf (type);
        static const int types51[] = {kSpeakerL,   kSpeakerR,  kSpeakerC,
                                      kSpeakerLfe, kSpeakerLs, kSpeakerRs};
        for (int i = 0; i < arr.numChannels; ++i)
            arr.speakers[i].type = type == kSpeakerArrMono     ? kSpeakerM
                                   : type == kSpeakerArrStereo ? (i == 0 ? kSpeakerL : kSpeakerR)
                                                               : types51[i];
    };

    VstSpeakerArrangement in, out;
    fill (in, inputArrangement);
    fill (out, outputArrangement);

    effect->dispatcher (effect, effOpen, 0, 0, nullptr, 0.0f);
    const auto taken = effect->dispatcher (effect, effSetSpeakerArrangement, 0,
                                           reinterpret_cast<VstIntPtr> (&in), &out, 0.0f);
    effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);
    return taken != 0;
}

bool vst2ProcessWithSuspendedBlock (const std::string& libraryPath, double sampleRate,
                                    int blockSize, int suspendedBlock, std::vector<float>& left,
                                    std::vector<float>& right, std::string& error)
{
    native::Library lib (libraryPath);
    Vst2Driver driver;
    if (! driver.open (lib, sampleRate, blockSize, error))
        return false;
    driver.resume();

    const size_t total = std::min (left.size(), right.size());
    for (size_t start = 0, block = 0; start < total; start += (size_t)blockSize, ++block)
    {
        const auto n = std::min ((size_t)blockSize, total - start);
        driver.takeInput (left, right, start, n);
        if ((int)block == suspendedBlock)
        {
            driver.suspend();
            driver.processWithoutArrays (n);
        }
        driver.process (n);
        if ((int)block == suspendedBlock)
            driver.resume();
        driver.giveOutput (left, right, start, n);
    }

    driver.suspend();
    driver.close();
    return true;
}

bool vst2ResumeRace (const std::string& libraryPath, double sampleRate, int blockSize, int cycles,
                     std::vector<float>& left, std::vector<float>& right, Vst2ResumeRace& report,
                     std::string& error)
{
    report = {};
    const size_t total = std::min (left.size(), right.size());
    if (total < (size_t)blockSize)
    {
        error = "less audio than one block";
        return false;
    }
    native::Library lib (libraryPath);
    Vst2Driver driver;
    if (! driver.open (lib, sampleRate, blockSize, error))
        return false;
    driver.resume();

    // A value no output sample can have (the outputs are clipped to [-1, 1]) marks what a process
    // call left unwritten.
    constexpr float unwritten = 2000.0f;
    size_t position = 0;
    enum class Output
    {
        silent,
        processed, ///< written, finite, within the clip range and not all silence
        faulty
    };
    // One block of the looped input, with notes handed over first, processed and checked.
    auto processBlock = [&]
    {
        const auto n = (size_t)blockSize;
        if (position + n > total)
            position = 0;
        driver.takeInput (left, right, position, n);
        position += n;
        for (auto& channel : driver.out)
            std::fill (channel.begin(), channel.end(), unwritten);
        driver.handNotes (n);
        driver.process (n);
        bool written = true, silent = true, inRange = true;
        for (auto& channel : driver.out)
            for (const float v : channel)
            {
                written = written && v != unwritten;
                silent = silent && v == 0.0f;
                inRange = inRange && v >= -1.0f && v <= 1.0f;
                report.nonFiniteSamples += std::isfinite (v) ? 0 : 1;
            }
        report.unwrittenCalls += written ? 0 : 1;
        return silent ? Output::silent : written && inRange ? Output::processed : Output::faulty;
    };

    // Each step a thread waits for is marked with the number of its cycle; marks.begun and
    // resumeEnded mark where this thread's resume call begins and ends.
    std::atomic<int> go{0}, suspendedDone{0}, resumeEnded{0}, cycleDone{0};
    ResumeMarks marks;
    auto waitFor = [] (const std::atomic<int>& step, int cycle)
    {
        while (step.load() != cycle)
            std::this_thread::yield();
    };

    std::thread audio (
        [&]
        {
            for (int cycle = 1; cycle <= cycles; ++cycle)
            {
                waitFor (go, cycle);
                ++report.suspendedCalls;
                report.suspendedNotSilent += processBlock() == Output::silent ? 0 : 1;
                suspendedDone.store (cycle);
                for (bool last = false; ! last;)
                {
                    // Read in this order, a call counts as started during the resume only when
                    // the resume had begun before it and had not ended when it was made.
                    const bool begun = marks.begun.load() == cycle;
                    last = resumeEnded.load() == cycle;
                    // The callback waits for the first call that starts after it began.
                    const bool held =
                        marks.asking.load() == cycle && marks.answered.load() != cycle;
                    const auto output = processBlock();
                    ++report.racingCalls;
                    if (begun && ! last)
                    {
                        ++report.duringResume;
                        report.duringResumeSilent += output == Output::silent ? 1 : 0;
                        report.duringResumeProcessed += output == Output::processed ? 1 : 0;
                    }
                    if (held)
                    {
                        ++report.heldCalls;
                        report.heldNotSilent += output == Output::silent ? 0 : 1;
                        marks.answered.store (cycle);
                    }
                }
                cycleDone.store (cycle);
            }
        });

    heldResumes.store (&marks);
    for (int cycle = 1; cycle <= cycles; ++cycle)
    {
        driver.suspend();
        go.store (cycle);
        waitFor (suspendedDone, cycle);
        marks.begun.store (cycle);
        driver.resume();
        resumeEnded.store (cycle);
        waitFor (cycleDone, cycle);
        report.cycles = cycle;
    }
    audio.join();
    heldResumes.store (nullptr);

    for (size_t start = 0; start + (size_t)blockSize <= total; start += (size_t)blockSize)
    {
        const auto n = (size_t)blockSize;
        driver.takeInput (left, right, start, n);
        driver.process (n);
        driver.giveOutput (left, right, start, n);
    }

    driver.suspend();
    driver.close();
    return true;
}

void vst2ProcessBlock (void* effect, int32_t numSamples, float** inputs, float** outputs)
{
    auto* e = static_cast<AEffect*> (effect);
    if (e != nullptr && e->magic == kEffectMagic && e->processReplacing != nullptr)
        e->processReplacing (e, inputs, outputs, numSamples);
}

int32_t vst3ProcessBlock (void* component, int32_t numSamples, int32_t channels, float** inputs,
                          float** outputs)
{
    if (component == nullptr)
        return -1;
    static const DECLARE_UID (processorId, 0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    static_cast<Steinberg::Vst::IComponent*> (component)->queryInterface (
        processorId, reinterpret_cast<void**> (&processor));
    if (processor == nullptr)
        return -1;

    Steinberg::Vst::AudioBusBuffers inBus, outBus;
    inBus.numChannels = channels;
    inBus.channelBuffers32 = inputs;
    outBus.numChannels = channels;
    outBus.channelBuffers32 = outputs;
    Steinberg::Vst::ProcessData data;
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    const auto result = processor->process (data);
    processor->release();
    return result;
}

Vst3StateSave vst3SaveState (void* component, int64_t capacity, int32_t bytesPerWrite)
{
    Vst3StateSave save;
    if (component == nullptr)
        return save;
    LimitedStream stream (capacity, bytesPerWrite);
    save.result = static_cast<Steinberg::Vst::IComponent*> (component)->getState (&stream);
    save.bytes = std::move (stream.taken);
    return save;
}

Vst3Identity readVst3 (const std::string& modulePath)
{
    Vst3Identity id;
    native::Library lib (modulePath);
    if (! lib.isOpen())
    {
        id.error = lib.errorOr ("cannot load module");
        return id;
    }

    using EntryProc = bool (*) (void*);
    using InitProc = bool (*)();
    using ExitProc = bool (*)();
    using FactoryProc = Steinberg::IPluginFactory* (*)();

    // A Linux module is entered with ModuleEntry (its handle) and left with ModuleExit; a
    // Windows module with InitDll and ExitDll. Each exports only its own pair.
    auto entry = reinterpret_cast<EntryProc> (lib.symbol ("ModuleEntry"));
    auto init = reinterpret_cast<InitProc> (lib.symbol ("InitDll"));
    auto exit = reinterpret_cast<ExitProc> (lib.symbol ("ModuleExit"));
    if (exit == nullptr)
        exit = reinterpret_cast<ExitProc> (lib.symbol ("ExitDll"));
    auto getFactory = reinterpret_cast<FactoryProc> (lib.symbol ("GetPluginFactory"));
    if (getFactory == nullptr)
    {
        id.error = "no GetPluginFactory export";
        return id;
    }
    if (entry != nullptr && ! entry (lib.nativeHandle()))
    {
        id.error = "ModuleEntry failed";
        return id;
    }
    if (entry == nullptr && init != nullptr && ! init())
    {
        id.error = "InitDll failed";
        return id;
    }

    if (auto* factory = getFactory())
    {
        id.loaded = true;
        Steinberg::PFactoryInfo info;
        if (factory->getFactoryInfo (&info) == Steinberg::kResultOk)
        {
            id.vendor = text (info.vendor, sizeof (info.vendor));
            id.url = text (info.url, sizeof (info.url));
            id.email = text (info.email, sizeof (info.email));
            id.factoryFlags = info.flags;
        }

        static const DECLARE_UID (factory2Id, 0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
        Steinberg::IPluginFactory2* factory2 = nullptr;
        factory->queryInterface (factory2Id, reinterpret_cast<void**> (&factory2));

        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            Vst3Class cls;
            Steinberg::PClassInfo2 info2{};
            if (factory2 != nullptr && factory2->getClassInfo2 (i, &info2) == Steinberg::kResultOk)
            {
                cls.category = text (info2.category, sizeof (info2.category));
                cls.name = text (info2.name, sizeof (info2.name));
                cls.subCategories = text (info2.subCategories, sizeof (info2.subCategories));
                cls.vendor = text (info2.vendor, sizeof (info2.vendor));
                cls.version = text (info2.version, sizeof (info2.version));
                cls.sdkVersion = text (info2.sdkVersion, sizeof (info2.sdkVersion));
                cls.cardinality = info2.cardinality;
                cls.classFlags = info2.classFlags;
                cls.classId = hex (info2.cid);
            }
            else
            {
                Steinberg::PClassInfo info1{};
                if (factory->getClassInfo (i, &info1) == Steinberg::kResultOk)
                {
                    cls.category = text (info1.category, sizeof (info1.category));
                    cls.name = text (info1.name, sizeof (info1.name));
                    cls.cardinality = info1.cardinality;
                    cls.classId = hex (info1.cid);
                }
            }
            id.classes.push_back (cls);
        }

        if (factory2 != nullptr)
            factory2->release();
        factory->release();
    }
    else
    {
        id.error = "GetPluginFactory returned no factory";
    }

    if (exit != nullptr)
        exit();

    return id;
}
} // namespace probe
