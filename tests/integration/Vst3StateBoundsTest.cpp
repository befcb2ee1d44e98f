#include "HarnessRuns.h"
#include "HostKit.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace vst3_state_bounds_test
{
// What a host hands to the VST3's IComponent::setState when it opens a project: the component
// state the VST3 saved, a "VstW" header, an fxBank and our chunk with JUCE's private-data trailer,
// or the same inside a "VST3" preset blob. Each offset and length in it comes from the data. Here
// one of them lies, and the built VST3 gets the bytes in a harness process of its own (a crash
// or a hang is seen from outside): it must keep running, render, and keep its state.

namespace
{
constexpr size_t vstwHeaderSize = 16;        // "VstW", header length 8, version, bypass
constexpr size_t bankHeaderSize = 160;       // fxBank up to its chunk
constexpr size_t bankChunkSizeAt = 156;      // the chunk's size inside the fxBank
constexpr size_t trailerIdentifierSize = 15; // "JUCEPrivateData", after its length

/** A harness run that has not ended after a minute counts as a hang. */
constexpr int patienceMs = 60000;

juce::uint32 readBigEndian32 (const juce::MemoryBlock& m, size_t at)
{
    return juce::ByteOrder::bigEndianInt (static_cast<const char*> (m.getData()) + at);
}

void writeBigEndian32 (juce::MemoryBlock& m, size_t at, juce::uint32 v)
{
    const auto be = juce::ByteOrder::swapIfLittleEndian (v);
    m.copyFrom (&be, (int)at, 4);
}

void writeLittleEndian64 (juce::MemoryBlock& m, size_t at, juce::uint64 v)
{
    const auto le = juce::ByteOrder::swapIfBigEndian (v);
    m.copyFrom (&le, (int)at, 8);
}

juce::MemoryBlock slice (const juce::MemoryBlock& m, size_t from, size_t to)
{
    return juce::MemoryBlock (static_cast<const char*> (m.getData()) + from, to - from);
}

/** Where the trailer's length sits in a component state: just before the identifier. */
size_t trailerLengthAt (const juce::MemoryBlock& m)
{
    return m.getSize() - trailerIdentifierSize - 8;
}

/** `m` with its trailer's length 4 GiB longer than it is. */
juce::MemoryBlock withTrailerFourGiBTooLong (juce::MemoryBlock m)
{
    const auto at = trailerLengthAt (m);
    juce::uint64 length = 0;
    std::memcpy (&length, static_cast<const char*> (m.getData()) + at, 8);
    writeLittleEndian64 (m, at, juce::ByteOrder::swapIfBigEndian (length) + (1ULL << 32));
    return m;
}

struct PresetBlob
{
    juce::int64 listOffset = 0;  // 0: where the list really is
    juce::int64 entryOffset = 0; // 0: where the component really is
    juce::int64 entrySizeExtra = 0;
};

/** A "VST3" preset blob around the component state: header, the state, a list of one "Comp"
    entry. Some hosts hand the whole blob to setState. */
juce::MemoryBlock presetBlob (const juce::MemoryBlock& component, const PresetBlob& lie)
{
    constexpr juce::int64 headerSize = 48;
    const auto componentSize = (juce::int64)component.getSize();
    juce::MemoryOutputStream out;
    out.write ("VST3", 4);
    out.writeInt (1);
    out.write ("ABCDEF0123456789ABCDEF0123456789", 32);
    out.writeInt64 (lie.listOffset != 0 ? lie.listOffset : headerSize + componentSize);
    out.write (component.getData(), component.getSize());
    out.write ("List", 4);
    out.writeInt (1);
    out.write ("Comp", 4);
    out.writeInt64 (lie.entryOffset != 0 ? lie.entryOffset : headerSize);
    out.writeInt64 (componentSize + lie.entrySizeExtra);
    return out.getMemoryBlock();
}

/** A case: the bytes made from a good component state, and whether they are that good state. */
struct StateCase
{
    const char* name;
    std::function<juce::MemoryBlock (const juce::MemoryBlock& good)> make;
    bool restores;
};

void PrintTo (const StateCase& c, std::ostream* os)
{
    *os << c.name;
}

const StateCase stateCases[] = {
    {"GoodVstW", [] (const juce::MemoryBlock& good) { return good; }, true},
    {"GoodPresetBlob", [] (const juce::MemoryBlock& good) { return presetBlob (good, {}); }, true},
    {"VstWHeaderLengthBitFlipped",
     [] (const juce::MemoryBlock& good)
     {
         auto m = good;
         writeBigEndian32 (m, 4, 0x10000008u);
         return m;
     },
     false},
    {"PresetBlobListOffsetPastTheEnd",
     [] (const juce::MemoryBlock& good) {
         return presetBlob (good, {(juce::int64)good.getSize() + 48 + 0x10000000, 0, 0});
     },
     false},
    {"PresetBlobListOffsetNegative",
     [] (const juce::MemoryBlock& good) {
         return presetBlob (good, {-0x7fffff00LL, 0, 0});
     },
     false},
    // The signed sum of a negative offset and a size grown by as much still fits the data.
    {"PresetBlobEntryOffsetNegative",
     [] (const juce::MemoryBlock& good) {
         return presetBlob (good, {0, -0x40000000LL, 0x40000000LL + 48});
     },
     false},
    {"TruncatedBank",
     [] (const juce::MemoryBlock& good)
     { return slice (good, 0, vstwHeaderSize + bankHeaderSize - 60); },
     false},
    {"BankChunkSizePastTheEnd",
     [] (const juce::MemoryBlock& good)
     {
         auto m = good;
         const auto at = vstwHeaderSize + bankChunkSizeAt;
         writeBigEndian32 (m, at, readBigEndian32 (m, at) + 1);
         return m;
     },
     false},
    {"BankChunkSizeNegative",
     [] (const juce::MemoryBlock& good)
     {
         auto m = good;
         writeBigEndian32 (m, vstwHeaderSize + bankChunkSizeAt, 0x80000000u);
         return m;
     },
     false},
    {"TrailerLengthFourGiBTooLong",
     [] (const juce::MemoryBlock& good) { return withTrailerFourGiBTooLong (good); }, false},
    {"TrailerLengthNegative",
     [] (const juce::MemoryBlock& good)
     {
         auto m = good;
         writeLittleEndian64 (m, trailerLengthAt (m), (juce::uint64)-256LL);
         return m;
     },
     false},
    // A state without the VST2-compatible wrapping goes straight to the trailer's reader.
    {"UnwrappedChunkTrailerLengthFourGiBTooLong",
     [] (const juce::MemoryBlock& good)
     {
         return withTrailerFourGiBTooLong (
             slice (good, vstwHeaderSize + bankHeaderSize, good.getSize()));
     },
     false},
};
} // namespace

class Vst3StateBounds : public testing::TestWithParam<StateCase>
{
protected:
    // The states every case compares with: a fresh plug-in's, and a good one away from it.
    static void SetUpTestSuite()
    {
        home = std::make_unique<TempHome>();
        const auto file = home->path().getChildFile ("fresh.state");
        const auto run = harnessruns::runHost (
            {"state", "--quiet", "--plugin", QUELLAR_VST3_PATH, "--save", file.getFullPathName()},
            patienceMs);
        juce::MemoryBlock saved;
        if (run.output.contains ("saved") && file.loadFileAsData (saved))
            freshComponent = harnessruns::componentOf (saved);

        juce::String error;
        auto plugin = hostkit::loadPlugin (juce::File (QUELLAR_VST3_PATH), 48000.0, 512, error);
        if (plugin == nullptr)
            return;
        // Away from every default: switches alternate, the others spread over their range.
        const auto& parameters = plugin->getParameters();
        for (int i = 0; i < parameters.size(); ++i)
        {
            auto* p = parameters[i];
            p->beginChangeGesture();
            p->setValueNotifyingHost (p->getNumSteps() <= 2 ? (i % 2 == 0 ? 1.0f : 0.0f)
                                                            : 0.2f + 0.02f * (float)(i % 30));
            p->endChangeGesture();
        }
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < 4; ++i)
        {
            buffer.clear();
            plugin->processBlock (buffer, midi);
        }
        juce::MemoryBlock hostState;
        plugin->getStateInformation (hostState);
        goodComponent = harnessruns::componentOf (hostState);
    }

    static void TearDownTestSuite() { home.reset(); }

    static inline std::unique_ptr<TempHome> home;
    static inline juce::MemoryBlock freshComponent;
    static inline juce::MemoryBlock goodComponent;
};

TEST_P (Vst3StateBounds, LeavesThePlugInRunningAndItsStateUnchangedUnlessTheStateIsGood)
{
    // The good state has the layout the cases take apart.
    ASSERT_GT (freshComponent.getSize(), 0u);
    const auto& good = goodComponent;
    ASSERT_GT (good.getSize(), vstwHeaderSize + bankHeaderSize + trailerIdentifierSize + 16);
    ASSERT_EQ (std::memcmp (good.getData(), "VstW", 4), 0);
    ASSERT_EQ (readBigEndian32 (good, 4), 8u);
    ASSERT_EQ (std::memcmp (static_cast<const char*> (good.getData()) + vstwHeaderSize, "CcnK", 4),
               0);
    ASSERT_EQ (readBigEndian32 (good, vstwHeaderSize + bankChunkSizeAt),
               good.getSize() - vstwHeaderSize - bankHeaderSize);
    ASSERT_EQ (std::memcmp (static_cast<const char*> (good.getData()) + good.getSize() -
                                trailerIdentifierSize,
                            "JUCEPrivateData", trailerIdentifierSize),
               0);
    ASSERT_TRUE (good != freshComponent);

    const auto& c = GetParam();
    const auto dir = home->path().getChildFile (c.name);
    ASSERT_TRUE (dir.createDirectory());
    const auto input = dir.getChildFile ("component.bin");
    const auto bytes = c.make (good);
    ASSERT_TRUE (input.replaceWithData (bytes.getData(), bytes.getSize()));

    // The state it keeps afterwards.
    const auto saved = dir.getChildFile ("after.state");
    const auto stateRun =
        harnessruns::runHost ({"state", "--quiet", "--plugin", QUELLAR_VST3_PATH, "--component",
                               input.getFullPathName(), "--save", saved.getFullPathName()},
                              patienceMs);
    ASSERT_TRUE (stateRun.finished) << stateRun.output;
    ASSERT_EQ (stateRun.exitCode, 0u) << stateRun.output;
    ASSERT_TRUE (stateRun.output.contains ("saved")) << "the harness died:\n" << stateRun.output;
    juce::MemoryBlock after;
    ASSERT_TRUE (saved.loadFileAsData (after));
    EXPECT_TRUE (harnessruns::componentOf (after) == (c.restores ? good : freshComponent))
        << (c.restores ? "the good state was not restored" : "the state changed");

    // And it renders after it.
    const auto wav = dir.getChildFile ("out.wav");
    const auto renderRun = harnessruns::runHost (
        {"render", "--quiet", "--plugin", QUELLAR_VST3_PATH, "--component", input.getFullPathName(),
         "--seconds", "0.5", "--out", wav.getFullPathName()},
        patienceMs);
    ASSERT_TRUE (renderRun.finished) << renderRun.output;
    ASSERT_EQ (renderRun.exitCode, 0u) << renderRun.output;
    ASSERT_TRUE (renderRun.output.contains ("wrote")) << "the harness died:\n" << renderRun.output;
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    ASSERT_TRUE (hostkit::readWav (wav, audio, rate).wasOk());
    EXPECT_EQ (audio.getNumSamples(), 24000);
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (ch, i))) << ch << ", " << i;
}

INSTANTIATE_TEST_SUITE_P (Forms, Vst3StateBounds, testing::ValuesIn (stateCases),
                          [] (const testing::TestParamInfo<StateCase>& info)
                          { return std::string (info.param.name); });
} // namespace vst3_state_bounds_test
