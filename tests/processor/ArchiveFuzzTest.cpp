// Damaged and hostile preset files, packs and updates: the readers must never crash, hang, or
// write anywhere but their own folder. Seeds are fixed so a failure reproduces.

#include "processor/PresetFiles.h"
#include "processor/PresetPacks.h"
#include "ArchiveFixtures.h"
#include "base/DataFolders.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace archive_fuzz_test
{
using namespace fixtures;

namespace
{
// Applies one of five kinds of damage, chosen by random.nextInt(5). The result depends only on the
// input and the state of random. An empty block is returned unchanged, because every case picks an
// offset below the size.
juce::MemoryBlock mutate (juce::MemoryBlock data, juce::Random& random)
{
    auto* bytes = static_cast<juce::uint8*> (data.getData());
    const auto size = (int)data.getSize();
    if (size == 0)
        return data;

    switch (random.nextInt (5))
    {
    case 0: // a few random bytes
        // Overwrites between 1 and 8 bytes, at offsets that may repeat.
        for (int i = random.nextInt (8) + 1; --i >= 0;)
            bytes[random.nextInt (size)] = (juce::uint8)random.nextInt (256);
        break;
    case 1: // cut short
        // The new size is in [0, size-1], so the block always gets at least one byte shorter.
        data.setSize ((size_t)random.nextInt (size));
        break;
    case 2: // garbage inserted
    {
        juce::MemoryBlock junk ((size_t)random.nextInt (64) + 1);
        random.fillBitsRandomly (junk.getData(), junk.getSize());
        // Inserts 1 to 64 random bytes at an offset in [0, size), so the block grows.
        data.insert (junk.getData(), junk.getSize(), (size_t)random.nextInt (size));
        break;
    }
    case 3: // a length, offset or count field pushed to an extreme
    {
        static constexpr juce::uint32 extremes[] = {0, 1, 0x7fffffff, 0xffffffff, 0xffff, 0x8000};
        const auto v = extremes[random.nextInt (juce::numElementsInArray (extremes))];
        // The start is chosen so that the 4-byte little-endian write usually fits. jmax keeps the
        // bound at least 1 for blocks of 5 bytes or fewer, and the loop stops at the end of the
        // block. For example, with size 3, at is 0 and only bytes 0 to 2 are written.
        const int at = random.nextInt (juce::jmax (1, size - 4));
        for (int i = 0; i < 4 && at + i < size; ++i)
            bytes[at + i] = (juce::uint8) (v >> (8 * i));
        break;
    }
    default: // a separator or dots dropped into a name
    {
        // Fragments overwrite bytes in place rather than being inserted, so the size stays the
        // same and a fragment is cut short at the end.
        const char* fragments[] = {"../", "/", "\\", "..", ":"};
        const juce::String fragment = fragments[random.nextInt (5)];
        const int at = random.nextInt (size);
        for (int i = 0; i < fragment.length() && at + i < size; ++i)
            bytes[at + i] = (juce::uint8)fragment[i];
        break;
    }
    }
    return data;
}

// Covers a 480-byte file that compresses well, a folder entry, a nested file, and a name that
// climbs back into the folder.
std::vector<Entry> packEntries()
{
    return {{"Deep.txt", bytesOf (juce::String::repeatedString ("deep preset ", 40))},
            {"Sub/", {}},
            {"Sub/Wide.txt", bytesOf ("wide")},
            {"Sub/../Top.txt", bytesOf ("top")}};
}

/** Everything below `root` whose path does not start with one of `allowed`. */
std::vector<std::pair<std::string, juce::MemoryBlock>>
outsideOf (const juce::File& root, const std::vector<juce::File>& allowed)
{
    // snapshot is sorted by path and remove_if keeps that order, so two results can be compared
    // with ==.
    auto all = snapshot (root);
    all.erase (std::remove_if (all.begin(), all.end(),
                               [&] (const auto& f)
                               {
                                   const auto file = root.getChildFile (f.first);
                                   for (const auto& a : allowed)
                                       if (file.isAChildOf (a))
                                           return true;
                                   return false;
                               }),
               all.end());
    return all;
}

bool anyWorkFile (const juce::File& root)
{
    for (const auto& name : listTree (root))
        if (isWorkFile (name))
            return true;
    return false;
}
} // namespace

class ArchiveFuzz : public testing::Test
{
protected:
    TempHome home;
    // One generator feeds every round in a test, so each round's damage depends on all the rounds
    // before it. Rerunning the whole test repeats a failing round.
    juce::Random random{0x5eed};
};

TEST_F (ArchiveFuzz, PresetReaderSurvivesDamage)
{
    const auto folder = home.path().getChildFile ("Presets");
    folder.createDirectory();
    const auto preset = folder.getChildFile ("Deep.txt");

    juce::XmlElement big ("PRESET");
    auto* data = big.createNewChildElement ("Preset_Data");
    // Twenty-nine child elements make a larger chunk, which gives the mutations more bytes to hit.
    for (int i = 1; i <= 29; ++i)
        data->createNewChildElement ("PR" + juce::String (i))->setAttribute ("HS", "0");
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (big, chunk);
    const auto archive = zipOf ({{"Deep.xml", chunk}});
    const auto text = presetText (archive, "Deep");

    // The only return codes accepted. Any other code fails the round.
    const std::set<int> codes{0, 514, 515, 516, 517, 518, 521, 522};
    int successes = 0;
    for (int round = 0; round < 600; ++round)
    {
        // Half the rounds damage the archive and encode it cleanly, so the zip reader sees it;
        // the others damage the text itself.
        if (round % 2 == 0)
            preset.replaceWithText (presetText (mutate (archive, random), "Deep"), false, false,
                                    nullptr);
        else
            writeBytes (preset, mutate (bytesOf (text), random));

        // Reading in memory gives what unwrapping gives, and writes nothing.
        juce::String memoryTrailer;
        juce::MemoryBlock memoryChunk;
        const int memoryCode = readPresetChunk (preset, header(), memoryTrailer, memoryChunk);
        // Only the preset itself may exist after the in-memory read, which shows that
        // readPresetChunk writes nothing.
        ASSERT_EQ (listTree (folder), std::set<std::string>{"Deep.txt"}) << "round " << round;

        juce::String trailer;
        const int code = unwrapPresetFile (preset, header(), trailer);
        ASSERT_EQ (codes.count (code), 1u) << "round " << round << " gave " << code;
        EXPECT_EQ (memoryCode, code) << "round " << round;
        EXPECT_EQ (memoryTrailer, trailer) << "round " << round;

        // Only the preset, and on success its extracted Deep.xml, may exist below home. Anything
        // left in names is a stray write.
        auto names = listTree (home.path());
        names.erase ("Presets");
        names.erase ("Presets/Deep.txt");
        if (code == PresetFileCode::ok)
        {
            ++successes;
            EXPECT_EQ (names.erase ("Presets/Deep.xml"), 1u) << "round " << round;
            EXPECT_LE (folder.getChildFile ("Deep.xml").getSize(), maxPresetFileBytes);
            juce::MemoryBlock extracted;
            folder.getChildFile ("Deep.xml").loadFileAsData (extracted);
            EXPECT_EQ (memoryChunk, extracted) << "round " << round;
            // Deleted so the next round starts from the preset alone.
            folder.getChildFile ("Deep.xml").deleteFile();
        }
        ASSERT_TRUE (names.empty()) << "round " << round << " left " << *names.begin();
    }
    // Some damage is harmless (a flipped byte in a date); most is not.
    EXPECT_GT (successes, 0);
    // At least one round must be refused, so the damage really reaches the reader.
    EXPECT_LT (successes, 600);
}

TEST_F (ArchiveFuzz, PackImportStaysInsideItsFolder)
{
    const auto downloads = home.path().getChildFile ("Downloads");
    const auto pack = downloads.getChildFile ("QORV Quellar_PACK_Bass.zip");
    const auto presets = getPresetsFolder();
    const auto target = presets.getChildFile ("Bass");
    const auto zip = zipOf (packEntries());
    // Taken once, before any round: every round must leave all files outside Downloads and the
    // Bass folder byte for byte as they were.
    const auto before = outsideOf (home.path(), {downloads, target});

    for (int round = 0; round < 400; ++round)
    {
        writeBytes (pack, mutate (zip, random));
        const auto r = importPresetPack (pack.getFullPathName());
        // Even a damaged pack must give an outcome other than nothingToImport.
        ASSERT_NE (r.outcome, PresetPackImport::Outcome::nothingToImport);
        ASSERT_EQ (outsideOf (home.path(), {downloads, target}), before) << "round " << round;
        ASSERT_FALSE (anyWorkFile (home.path())) << "round " << round;
        // Cleared so files written by this round cannot hide what the next round writes.
        target.deleteRecursively();
    }
}

TEST_F (ArchiveFuzz, UpdateInstallStaysInsideUpdates)
{
    const auto downloads = home.path().getChildFile ("Downloads");
    const auto archive = downloads.getChildFile ("QORV Quellar_UPDATE_105.zip");
    const auto updates = getUpdatesFolder();
    auto entries = packEntries();
    // Adds a read-me entry named after the update archive.
    entries.push_back ({"QORV Quellar_UPDATE_105_ReadMe.txt", bytesOf ("read me")});
    const auto zip = zipOf (entries);
    const auto before = outsideOf (home.path(), {downloads, updates});

    int installed = 0;
    for (int round = 0; round < 400; ++round)
    {
        writeBytes (archive, mutate (zip, random));
        if (installUpdate (archive.getFullPathName()).installed)
            ++installed;
        ASSERT_EQ (outsideOf (home.path(), {downloads, updates}), before) << "round " << round;
        ASSERT_FALSE (anyWorkFile (home.path())) << "round " << round;
        // Empties the updates folder, keeping the folder itself, so every round installs into an
        // empty folder.
        for (const auto& f : updates.findChildFiles (juce::File::findFilesAndDirectories, false))
            f.deleteRecursively();
    }
    // At least one damaged update must fail to install.
    EXPECT_LT (installed, 400);
}
} // namespace archive_fuzz_test
