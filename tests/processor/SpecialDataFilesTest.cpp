// FIFOs where the processor's readers expect a data file: update documents, preset files,
// preset packs and update archives. Each reader must come back without waiting for a writer
// and treat the FIFO as a file that does not decode; the FIFO itself stays as it was.

#include "StructureTestSupport.h"

#include "base/DataFolders.h"
#include "processor/ArchiveFiles.h"
#include "processor/PresetFiles.h"
#include "processor/PresetPacks.h"
#include "processor/StructureDocument.h"
#include "support/SpecialFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace special_data_files_test
{
namespace
{
struct Case
{
    const char* name;
    /** Where the FIFO goes, below the product's data folder. */
    const char* path;
    /** Runs the reader on the FIFO; true when it handled it as a file that does not decode. */
    std::function<bool (const juce::File& fifo)> refuses;
};

/** The rack name of the structure document that `load` gives for `updates`. */
juce::String loadedRackName (const juce::File& updates)
{
    auto root = StructureDocument::load (updates);
    if (root == nullptr || root->getFirstChildElement() == nullptr)
        return "(nothing)";
    if (const auto* pgui = root->getFirstChildElement()->getChildByName ("PGUI"))
        return pgui->getStringAttribute ("H");
    return "(no PGUI)";
}

const Case cases[] = {
    // The highest number is chosen; when it does not decode, the built-in document stands in
    // (not the lower update beside it).
    {"UpdateDocument", "Updates/QORV Quellar_UPDATE_150.txt",
     [] (const juce::File& fifo)
     {
         const auto folder = fifo.getParentDirectory();
         const auto lower = folder.getChildFile ("QORV Quellar_UPDATE_120.txt");
         if (! lower.replaceWithText (
                 storedForm (*parsed (R"(<DFX><ALL_FX><PGUI SHO="1" H="120"/></ALL_FX></DFX>)"))))
             return false;
         return loadedRackName (folder) == quellarProductName;
     }},
    // An unreadable preset reads as empty text: too short, as an empty INIT.txt is.
    {"InitPreset", "Presets/INIT.txt",
     [] (const juce::File& fifo)
     {
         juce::String trailer;
         return unwrapPresetFile (fifo, presetFileHeader (quellarProductName), trailer) ==
                    PresetFileCode::tooShort &&
                ! presetChunkFile (fifo).exists();
     }},
    {"InitPresetInMemory", "Presets/INIT.txt",
     [] (const juce::File& fifo)
     {
         juce::String trailer;
         juce::MemoryBlock chunk ("kept", 4);
         return readPresetChunk (fifo, presetFileHeader (quellarProductName), trailer, chunk) ==
                    PresetFileCode::tooShort &&
                chunk == juce::MemoryBlock ("kept", 4);
     }},
    {"PresetText", "Presets/a.txt",
     [] (const juce::File& fifo)
     {
         juce::String text ("left over");
         return ! ArchiveFiles::loadText (fifo, maxPresetFileBytes, text);
     }},
    {"ChunkToWrap", "Presets/b.xml",
     [] (const juce::File& fifo)
     {
         return wrapPresetFile (fifo, presetFileHeader (quellarProductName), "").failed() &&
                ! ArchiveFiles::withExtension (fifo, ".txt").exists();
     }},
    {"FileToZip", "Presets/c.xml",
     [] (const juce::File& fifo)
     {
         const auto archive = fifo.getSiblingFile ("c.zip");
         return zipSingleFile (fifo, archive).failed() && ! archive.exists();
     }},
    {"ZipEndRecord", "Presets/d.zip",
     [] (const juce::File& fifo) { return ! ArchiveFiles::hasZipEndRecord (fifo); }},
    {"PresetPack", "Drop/QORV Quellar_PACK_Fifo.zip",
     [] (const juce::File& fifo) {
         return importPresetPack (fifo.getFullPathName()).outcome ==
                PresetPackImport::Outcome::failed;
     }},
    {"UpdateArchive", "Drop/QORV Quellar_UPDATE_150.zip",
     [] (const juce::File& fifo)
     {
         const auto install = installUpdate (fifo.getFullPathName());
         return ! install.installed &&
                getUpdatesFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0;
     }},
};
} // namespace

class SpecialDataFiles : public testing::TestWithParam<Case>
{
protected:
    TempHome home;
};

TEST_P (SpecialDataFiles, AFifoIsReadAsAFileThatDoesNotDecode)
{
    if (const auto* why = specialfiles::whyNone())
        GTEST_SKIP() << why;
#if ! defined(_WIN32)
    // The folders exist first, so that making them does not write the built-in INIT preset.
    (void)getUpdatesFolder();
    const auto presets = getPresetsFolder();
    const auto fifo = getProductDataFolder().getChildFile (GetParam().path);
    ASSERT_TRUE (fifo.getParentDirectory().createDirectory());
    ASSERT_TRUE (specialfiles::makeFifo (fifo));

    bool refused = false;
    EXPECT_TRUE (
        specialfiles::returnsWithoutBlocking (fifo, [&] { refused = GetParam().refuses (fifo); }))
        << "the reader waited for a writer";
    EXPECT_TRUE (refused);

    EXPECT_TRUE (specialfiles::isFifo (fifo)) << "the FIFO was replaced or removed";
    // Files only: a pack's folder is made before its archive is opened, for any archive.
    EXPECT_EQ (presets.findChildFiles (juce::File::findFiles, true).size(),
               fifo.isAChildOf (presets) ? 1 : 0)
        << "something was written into the Presets folder";
#endif
}

INSTANTIATE_TEST_SUITE_P (Readers, SpecialDataFiles, testing::ValuesIn (cases),
                          [] (const testing::TestParamInfo<Case>& info)
                          { return std::string (info.param.name); });
} // namespace special_data_files_test
