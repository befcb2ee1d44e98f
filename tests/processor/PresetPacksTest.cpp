/*
 * Tests the two ways a user adds content: a preset pack archive, which is unpacked into its own
 * folder under the presets folder, and an update archive, which goes into the updates folder. Each
 * test runs in a temporary home that has a Downloads folder. Archives are built in memory with
 * zipOf or symlinkZip and written there by put, then passed by path to importPresetPack or
 * installUpdate, whose outcome, title and message are checked word for word. Refused cases take a
 * snapshot of the whole home tree before and after the call, to show that nothing was written. The
 * name checks a drag relies on, isPresetPackFileName and isUpdateFileName, run as a separate
 * parameterised suite.
 */
#include "processor/PresetPacks.h"
#include "ArchiveFixtures.h"
#include "base/DataFolders.h"
#include "processor/StructureDocument.h"
#include "support/HostileXml.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace preset_packs_test
{
using namespace fixtures;

class PresetPacksTest : public testing::Test
{
protected:
    // Declared first because members are initialised in declaration order, and downloads is built
    // from this folder's path.
    TempHome home;
    juce::File downloads = home.path().getChildFile ("Downloads");
    juce::File presets = getPresetsFolder();
    juce::File updates = getUpdatesFolder();

    // Only Downloads is made here, so put has a folder to write into; tests that need an older
    // preset or update create those files themselves.
    void SetUp() override { downloads.createDirectory(); }

    juce::String put (const juce::String& name, const juce::MemoryBlock& data)
    {
        // The archive sits under the file name being tested, because the importers decide from
        // that name whether it is a pack or an update.
        const auto file = downloads.getChildFile (name);
        writeBytes (file, data);
        return file.getFullPathName();
    }

    /** Every file below the home folder except those below `inside`. */
    std::vector<std::pair<std::string, juce::MemoryBlock>> outside (const juce::File& inside)
    {
        auto all = snapshot (home.path());
        const auto prefix = relativeName (inside, home.path()) + "/";
        all.erase (std::remove_if (all.begin(), all.end(),
                                   [&] (const auto& f) { return f.first.rfind (prefix, 0) == 0; }),
                   all.end());
        return all;
    }
};

//==================================================================================================
// Name checks of a drag

struct DragCase
{
    const char* name;
    juce::StringArray files; // relative to the test's downloads folder; "" stays empty
    const char* packName;
    // The result expected from isUpdateFileName; -1 means the names are not a single valid update.
    int update;
};

class DragNames : public PresetPacksTest, public testing::WithParamInterface<DragCase>
{
};

TEST_P (DragNames, GiveThePackNameAndUpdateNumber)
{
    // An empty entry is passed through as it is: downloads.getChildFile ("") would give the
    // Downloads folder itself, and the EmptyPath case would then test a folder rather than an
    // empty path.
    juce::StringArray files;
    for (const auto& f : GetParam().files)
        files.add (f.isEmpty() ? f : downloads.getChildFile (f).getFullPathName());

    // Both checks run on every case, so each case also shows that a pack name is never read as an
    // update, and the other way round.
    EXPECT_EQ (isPresetPackFileName (files), juce::String (GetParam().packName));
    EXPECT_EQ (isUpdateFileName (files), GetParam().update);
}

// A pack name is whatever lies between the case-sensitive "QORV Quellar_PACK_" and a lower-case
// ".zip", so "a.zip.zip" gives "a.zip". An update number is read after a blank and a sign, stops
// at the first letter, and counts only from 101 to 199. 4294967401 is 2^32 + 105, so a number that
// wrapped to 32 bits would turn into the valid 105; the case expects -1 instead.
INSTANTIATE_TEST_SUITE_P (
    PresetPacks, DragNames,
    testing::Values (
        DragCase{"Pack", {"QORV Quellar_PACK_Ambient Set.zip"}, "Ambient Set", -1},
        // The editor refuses names shorter than two characters.
        DragCase{"OneCharacter", {"QORV Quellar_PACK_A.zip"}, "A", -1},
        DragCase{"EmptyName", {"QORV Quellar_PACK_.zip"}, "", -1},
        DragCase{"LowerCasePrefix", {"qorv quellar_PACK_Bass.zip"}, "", -1},
        DragCase{"UpperCaseSuffix", {"QORV Quellar_PACK_Bass.ZIP"}, "", -1},
        DragCase{"DoubleExtension", {"QORV Quellar_PACK_a.zip.zip"}, "a.zip", -1},
        DragCase{"InSubFolder", {"sub/QORV Quellar_PACK_Keys.zip"}, "Keys", -1},
        DragCase{"Update", {"QORV Quellar_UPDATE_105.zip"}, "", 105},
        DragCase{"UpdateWithLetters", {"QORV Quellar_UPDATE_105b.zip"}, "", 105},
        DragCase{"UpdateBlankAndSign", {"QORV Quellar_UPDATE_ +150x.zip"}, "", 150},
        DragCase{"UpdateLowest", {"QORV Quellar_UPDATE_101.zip"}, "", 101},
        DragCase{"UpdateHighest", {"QORV Quellar_UPDATE_199.zip"}, "", 199},
        DragCase{"Update100", {"QORV Quellar_UPDATE_100.zip"}, "", -1},
        DragCase{"Update200", {"QORV Quellar_UPDATE_200.zip"}, "", -1},
        DragCase{"UpdateNegative", {"QORV Quellar_UPDATE_-150.zip"}, "", -1},
        DragCase{"UpdateNoNumber", {"QORV Quellar_UPDATE_.zip"}, "", -1},
        DragCase{"UpdateOverflow", {"QORV Quellar_UPDATE_4294967401.zip"}, "", -1},
        DragCase{"UpdateUpperCaseSuffix", {"QORV Quellar_UPDATE_105.ZIP"}, "", -1},
        DragCase{"TwoFiles", {"QORV Quellar_PACK_Bass.zip", "QORV Quellar_UPDATE_105.zip"}, "", -1},
        DragCase{"EmptyPath", {""}, "", -1}, DragCase{"NoFile", {}, "", -1}),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PresetPacksTest, AFolderNamedLikeAPackIsRefused)
{
    // Both names would pass as file names; a folder under them must still be refused, so the
    // checks look at what is on disk, not just at the name.
    const auto folder = downloads.getChildFile ("QORV Quellar_PACK_Bass.zip");
    folder.createDirectory();
    const auto update = downloads.getChildFile ("QORV Quellar_UPDATE_105.zip");
    update.createDirectory();
    EXPECT_EQ (isPresetPackFileName ({folder.getFullPathName()}), "");
    EXPECT_EQ (isUpdateFileName ({update.getFullPathName()}), -1);
}

//==================================================================================================
// Pack import

TEST_F (PresetPacksTest, APackIsExtractedIntoItsFolder)
{
    // create() also makes the Bass folder; the "older" text shows that the import overwrites a
    // preset that is already there.
    presets.getChildFile ("Bass/Deep.txt").create();
    presets.getChildFile ("Bass/Deep.txt").replaceWithText ("older");
    // The archive holds three entries, a folder entry "Sub/" among them, and entryCount counts all
    // three, so the message says 3 presets although only two files arrive.
    const auto path = put (
        "QORV Quellar_PACK_Bass.zip",
        zipOf ({{"Deep.txt", bytesOf ("deep")}, {"Sub/", {}}, {"Sub/Wide.txt", bytesOf ("wide")}}));

    const auto r = importPresetPack (path);
    EXPECT_EQ (r.outcome, PresetPackImport::Outcome::imported);
    EXPECT_EQ (r.packName, "Bass");
    EXPECT_EQ (r.entryCount, 3);
    EXPECT_EQ (r.folder, presets.getChildFile ("Bass"));
    EXPECT_EQ (r.title, "Bass PACK added !");
    EXPECT_EQ (r.message, "3 presets added to QORV Quellar.");
    EXPECT_EQ (listTree (presets),
               (std::set<std::string>{"Bass", "Bass/Deep.txt", "Bass/Sub", "Bass/Sub/Wide.txt"}));
    EXPECT_EQ (presets.getChildFile ("Bass/Deep.txt").loadFileAsString(), "deep");
}

TEST_F (PresetPacksTest, TildeNamesArePlainNames)
{
    // A leading tilde must not be read as the home folder. With pack "~root", the entry
    // "~root/Deep.txt" lands at ~root/~root/Deep.txt, and 100 repeats of "~a" give a 200-character
    // plain file name.
    const auto path = put ("QORV Quellar_PACK_~root.zip",
                           zipOf ({{"~root/Deep.txt", bytesOf ("deep")},
                                   {juce::String::repeatedString ("~a", 100), bytesOf ("a")}}));
    const auto r = importPresetPack (path);
    EXPECT_EQ (r.outcome, PresetPackImport::Outcome::imported);
    EXPECT_EQ (r.folder, plainChild (presets, "~root"));
    EXPECT_EQ (
        listTree (presets),
        (std::set<std::string>{"~root", "~root/~root", "~root/~root/Deep.txt",
                               "~root/" + juce::String::repeatedString ("~a", 100).toStdString()}));
}

TEST_F (PresetPacksTest, AnEmptyPackAddsNothingAndSaysSo)
{
    // An archive with no entries still counts as imported: it creates the empty Empty folder and
    // reports 0.
    const auto r = importPresetPack (put ("QORV Quellar_PACK_Empty.zip", zipOf ({})));
    EXPECT_EQ (r.outcome, PresetPackImport::Outcome::imported);
    EXPECT_EQ (r.message, "0 presets added to QORV Quellar.");
    EXPECT_EQ (listTree (presets), std::set<std::string>{"Empty"});
}

TEST_F (PresetPacksTest, AFileWithoutTheMarkIsNeverOpened)
{
    // A name without the prefix gives notAPack before the archive is read at all.
    const auto r = importPresetPack (put ("Bass.zip", zipOf ({{"Deep.txt", bytesOf ("x")}})));
    EXPECT_EQ (r.outcome, PresetPackImport::Outcome::notAPack);
    EXPECT_EQ (r.title, "Not a Preset PACK");
    EXPECT_EQ (r.message, "This file is not a Preset PACK. \n\nPlease choose another file.\n\n\n"
                          "Note : file name should start with \n\"QORV Quellar_PACK_\".");
    EXPECT_TRUE (listTree (presets).empty());

    // An empty path and a marked name whose file does not exist both give nothingToImport, which
    // is kept apart from notAPack.
    EXPECT_EQ (importPresetPack ({}).outcome, PresetPackImport::Outcome::nothingToImport);
    EXPECT_EQ (
        importPresetPack (downloads.getChildFile ("QORV Quellar_PACK_None.zip").getFullPathName())
            .outcome,
        PresetPackImport::Outcome::nothingToImport);
}

struct RefusedPack
{
    const char* name;
    const char* fileName;
    std::vector<juce::String> entries; // names; each holds "x"
};

class RefusedPacks : public PresetPacksTest, public testing::WithParamInterface<RefusedPack>
{
};

TEST_P (RefusedPacks, WriteNothingAnywhere)
{
    if (juce::File::getSeparatorChar() == '\\' &&
        juce::String (GetParam().fileName).containsChar ('\\'))
        GTEST_SKIP() << "a backslash separates folders in Windows paths: no file has this name";
    std::vector<Entry> entries;
    for (const auto& e : GetParam().entries)
        entries.push_back ({e.replace ("$HOME", home.path().getFullPathName()), bytesOf ("x")});
    const auto path = put (GetParam().fileName, zipOf (entries));
    // The snapshot covers all of home, including Downloads and any data folders below it, so the
    // comparison catches a write anywhere.
    const auto before = snapshot (home.path());

    const auto r = importPresetPack (path);
    EXPECT_EQ (r.outcome, PresetPackImport::Outcome::failed);
    EXPECT_EQ (r.title, "Something when wrong when extracting.");
    EXPECT_EQ (r.message, "This file seems to have a problem, extraction went wrong.");
    // Only an empty pack folder may appear; no file at all.
    EXPECT_EQ (snapshot (home.path()), before);
    // Whatever remains under presets must be a folder: at most the empty pack folder, never a
    // file.
    for (const auto& name : listTree (presets))
        EXPECT_TRUE (juce::File (presets.getChildFile (name)).isDirectory()) << name;
    EXPECT_FALSE (home.path().getChildFile ("evil.txt").exists());
}

// "QORV Quellar_PACK_..zip" gives the pack name "." and "...zip" gives "..", which would put files
// into the presets folder itself or into its parent. "Sub/../" resolves to the pack folder itself.
INSTANTIATE_TEST_SUITE_P (
    PresetPacks, RefusedPacks,
    testing::Values (
        RefusedPack{"DotName", "QORV Quellar_PACK_..zip", {"Deep.txt"}},
        RefusedPack{"DotDotName", "QORV Quellar_PACK_...zip", {"Deep.txt"}},
        RefusedPack{"BackslashName", "QORV Quellar_PACK_a\\..\\..\\x.zip", {"Deep.txt"}},
        // A good entry first: the crafted one refuses the whole pack before anything is written.
        RefusedPack{"ClimbingEntry", "QORV Quellar_PACK_Bass.zip", {"Deep.txt", "../evil.txt"}},
        RefusedPack{"DeepClimbingEntry",
                    "QORV Quellar_PACK_Bass.zip",
                    {"Deep.txt", "Sub/../../../../evil.txt"}},
        RefusedPack{"BackslashClimbingEntry",
                    "QORV Quellar_PACK_Bass.zip",
                    {"Deep.txt", "..\\..\\..\\evil.txt"}},
        RefusedPack{"AbsoluteEntry", "QORV Quellar_PACK_Bass.zip", {"Deep.txt", "$HOME/evil.txt"}},
        RefusedPack{"EntryIsTheFolderItself", "QORV Quellar_PACK_Bass.zip", {"Sub/../"}}),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PresetPacksTest, ASymbolicLinkEntryIsRefused)
{
    // The archive holds an entry "Sub" that links to home. scratch is only needed to build the
    // archive and is removed before the import, so any Bass/Sub found afterwards can only have
    // come from the import.
    const auto path =
        put ("QORV Quellar_PACK_Bass.zip", symlinkZip (home.path().getChildFile ("scratch"), "Sub",
                                                       home.path().getFullPathName()));
    home.path().getChildFile ("scratch").deleteRecursively();
    EXPECT_EQ (importPresetPack (path).outcome, PresetPackImport::Outcome::failed);
    EXPECT_FALSE (presets.getChildFile ("Bass/Sub").exists());
}

TEST_F (PresetPacksTest, AFileThatIsNoZipFails)
{
    // The name marks it as a pack, so it is no longer notAPack; bytes that cannot be opened as an
    // archive give failed.
    const auto r =
        importPresetPack (put ("QORV Quellar_PACK_Bass.zip", bytesOf ("not a zip at all")));
    EXPECT_EQ (r.outcome, PresetPackImport::Outcome::failed);
}

TEST_F (PresetPacksTest, ADamagedEntryFailsAndKeepsTheOlderPreset)
{
    presets.getChildFile ("Bass").createDirectory();
    presets.getChildFile ("Bass/Deep.txt").replaceWithText ("older");
    // withDeclaredSizeChanged changes the entry's declared size by 3 so that its extraction fails.
    // The older Deep.txt must keep its text, and no other file may appear.
    const auto damaged =
        withDeclaredSizeChanged (zipOf ({{"Deep.txt", bytesOf ("newer text")}}), 3);

    EXPECT_EQ (importPresetPack (put ("QORV Quellar_PACK_Bass.zip", damaged)).outcome,
               PresetPackImport::Outcome::failed);
    EXPECT_EQ (presets.getChildFile ("Bass/Deep.txt").loadFileAsString(), "older");
    EXPECT_EQ (listTree (presets), (std::set<std::string>{"Bass", "Bass/Deep.txt"}));
}

//==================================================================================================
// Update installation

/** An update document the rack takes, in its stored form. */
juce::String document()
{
    // The built-in structure text, in stored form: a document the rack is known to take, used as
    // the valid content of update entries.
    return StructureDocument::builtInText();
}

/** The stored form of the built-in document with `content` put inside its root. */
juce::String documentHolding (const std::string& content)
{
    // The built-in document is decoded and the hostile content is placed inside its root, so the
    // only thing wrong with the result is that content.
    const auto root = StructureDocument::decode (StructureDocument::builtInText());
    hostilexml::Form form{"", false, {}, {}, content, {}};
    return hostilexml::storedFormOf (hostilexml::apply (form, hostilexml::textOf (*root)));
}

TEST_F (PresetPacksTest, AnUpdateIsInstalledWithItsReadMe)
{
    // An older file under the same name must be replaced by the archive's document.
    updates.getChildFile ("QORV Quellar_UPDATE_105.txt").replaceWithText ("older");
    const auto path =
        put ("QORV Quellar_UPDATE_105.zip",
             zipOf ({{"QORV Quellar_UPDATE_105.txt", bytesOf (document())},
                     {"Docs/", {}},
                     {"Docs/notes.txt", bytesOf ("notes")},
                     {"QORV Quellar_UPDATE_105_ReadMe.txt", bytesOf ("What's new")}}));

    // The ReadMe entry is not installed into Updates: its text is placed before the reload advice
    // in the message, while the folder entry and its file are installed.
    const auto r = installUpdate (path);
    EXPECT_TRUE (r.installed);
    EXPECT_EQ (r.title, "New update Successfully installed");
    EXPECT_EQ (r.message,
               "What's new\n\nPlease save and reload your project to apply changes.\n\n");
    EXPECT_EQ (listTree (updates),
               (std::set<std::string>{"Docs", "Docs/notes.txt", "QORV Quellar_UPDATE_105.txt"}));
    EXPECT_EQ (updates.getChildFile ("QORV Quellar_UPDATE_105.txt").loadFileAsString(), document());
    // No work folder is left beside Updates.
    EXPECT_EQ (listTree (getProductDataFolder()).count ("Updates"), 1u);
    // No name left in the product data folder may be one of the install's work files, whether it
    // succeeded or not.
    for (const auto& name : listTree (getProductDataFolder()))
        EXPECT_FALSE (isWorkFile (name)) << name;
}

TEST_F (PresetPacksTest, AnUpdateWithoutReadMeShowsAnEmptyText)
{
    const auto r =
        installUpdate (put ("QORV Quellar_UPDATE_106.zip",
                            zipOf ({{"QORV Quellar_UPDATE_106.txt", bytesOf (document())}})));
    EXPECT_TRUE (r.installed);
    // Without a ReadMe the message is entirely empty; the reload advice is not shown either.
    EXPECT_EQ (r.message, "");
}

struct RefusedUpdate
{
    const char* name;
    std::function<juce::MemoryBlock (const juce::File& scratch)> archive; // nullptr: a folder
};

class RefusedUpdates : public PresetPacksTest, public testing::WithParamInterface<RefusedUpdate>
{
};

TEST_P (RefusedUpdates, LeaveUpdatesAsItWas)
{
    // A valid update 104 is in force before each case, so the final checks can show that a refused
    // install leaves the rack's choice as it was.
    const auto installed = updates.getChildFile ("QORV Quellar_UPDATE_104.txt");
    installed.replaceWithText (document());
    juce::String path;
    if (GetParam().archive)
    {
        // Only the SymbolicLink case uses scratch. It is removed before the snapshot so that the
        // comparison covers only what installUpdate leaves behind.
        const auto data = GetParam().archive (home.path().getChildFile ("scratch"));
        home.path().getChildFile ("scratch").deleteRecursively();
        path = put ("QORV Quellar_UPDATE_105.zip", data);
    }
    else
    {
        // A folder with the update's name stands where the archive would be, so the path is valid
        // but is not an archive.
        downloads.getChildFile ("QORV Quellar_UPDATE_105.zip").createDirectory();
        path = downloads.getChildFile ("QORV Quellar_UPDATE_105.zip").getFullPathName();
    }
    const auto before = snapshot (home.path());

    const auto r = installUpdate (path);
    EXPECT_FALSE (r.installed);
    EXPECT_EQ (r.title, "Couldn't Install update");
    EXPECT_EQ (
        r.message,
        "Update couldn't be Installed (could not write file), Please check your permissions.");
    // The entire home tree, the archive in Downloads included, must be byte for byte as it was.
    EXPECT_EQ (snapshot (home.path()), before);
    for (const auto& name : listTree (home.path()))
        EXPECT_FALSE (isWorkFile (name)) << name;
    // The rack still uses the update that was in force.
    EXPECT_EQ (StructureDocument::chooseUpdate (updates), installed);
    // The update that stays in force must still read as a valid document, not just still exist.
    EXPECT_NE (StructureDocument::readUpdate (installed), nullptr);
}

INSTANTIATE_TEST_SUITE_P (
    PresetPacks, RefusedUpdates,
    testing::Values (
        RefusedUpdate{"NotAZip", [] (auto&) { return bytesOf ("definitely not a zip archive"); }},
        RefusedUpdate{"NoEntries", [] (auto&) { return zipOf ({}); }},
        RefusedUpdate{"ClimbingEntry",
                      [] (auto&)
                      {
                          return zipOf ({{"QORV Quellar_UPDATE_105.txt", bytesOf ("d")},
                                         {"../evil.txt", bytesOf ("x")}});
                      }},
        RefusedUpdate{"ClimbingIntoPresets",
                      [] (auto&) {
                          return zipOf ({{"../Presets/Deep.txt", bytesOf ("x")}});
                      }},
        RefusedUpdate{"SymbolicLink",
                      [] (const juce::File& scratch) {
                          return symlinkZip (scratch, "QORV Quellar_UPDATE_105.txt", "/etc/passwd");
                      }},
        // The first entry extracted fine, but is not installed: the update is all or nothing.
        RefusedUpdate{"DamagedSecondEntry",
                      [] (auto&)
                      {
                          // The first entry carries the number of the update in force, so an
                          // install that took only part of the archive would replace the 104
                          // document.
                          auto zip = zipOf ({{"QORV Quellar_UPDATE_104.txt", bytesOf ("new")},
                                             {"b.txt", bytesOf ("damaged")}});
                          // Corrupt the second entry's declared size.
                          auto* b = static_cast<juce::uint8*> (zip.getData());
                          // Searching again in the bytes after the first header finds the second
                          // one. In a ZIP central directory header the uncompressed size starts 24
                          // bytes in, so flipping its low bit turns the declared 7 bytes of
                          // "damaged" into 6.
                          const auto first = directoryHeaderOffset (zip);
                          juce::MemoryBlock rest (b + first + 4, zip.getSize() - first - 4);
                          const auto second = first + 4 + directoryHeaderOffset (rest) + 24;
                          b[second] ^= 0x01;
                          return zip;
                      }},
        RefusedUpdate{"AFolder", nullptr},
        // Update documents the rack would not take, which it would meet at every start.
        RefusedUpdate{"UndecodableDocument",
                      [] (auto&) {
                          return zipOf ({{"QORV Quellar_UPDATE_105.txt", bytesOf ("d")}});
                      }},
        RefusedUpdate{"DocumentOfAnotherKind",
                      [] (auto&)
                      {
                          return zipOf ({{"QORV Quellar_UPDATE_105.txt",
                                          bytesOf (hostilexml::storedFormOf ("<PRESET/>"))}});
                      }},
        RefusedUpdate{"DeepDocument",
                      [] (auto&)
                      {
                          // The hostile nesting goes 40 levels deep inside an otherwise valid
                          // document; the install must decode each document and refuse it as the
                          // rack would.
                          return zipOf ({{"QORV Quellar_UPDATE_105.txt",
                                          bytesOf (documentHolding (
                                              hostilexml::nestedPast ("<a <?p/>?>>", 40)))}});
                      }},
        // Refused although another document in it is fine, and whatever number it has in range.
        RefusedUpdate{"OneOfTwoDocumentsDeep",
                      [] (auto&)
                      {
                          return zipOf ({{"QORV Quellar_UPDATE_105.txt", bytesOf (document())},
                                         {"QORV Quellar_UPDATE_101b.txt",
                                          bytesOf (documentHolding (
                                              hostilexml::nestedPast ("<a <!--/>-->>", 40)))}});
                      }},
        // A good document under a number the rack never takes: being the highest, it would set
        // aside the update in force.
        RefusedUpdate{"DocumentAboveRange",
                      [] (auto&) {
                          return zipOf ({{"QORV Quellar_UPDATE_200.txt", bytesOf (document())}});
                      }},
        RefusedUpdate{"DocumentBelowRange",
                      [] (auto&) {
                          return zipOf ({{"QORV Quellar_UPDATE_100.txt", bytesOf (document())}});
                      }},
        RefusedUpdate{"OverflowingNumberBesideAGoodDocument",
                      [] (auto&)
                      {
                          // 4294967401 is 2^32 + 105: if the number wrapped, this entry would pass
                          // as a second 105 beside the good one.
                          return zipOf (
                              {{"QORV Quellar_UPDATE_105.txt", bytesOf (document())},
                               {"QORV Quellar_UPDATE_4294967401.txt", bytesOf (document())}});
                      }}),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PresetPacksTest, AnUpdateFailsWhenUpdatesCannotBeWritten)
{
    // Updates is replaced by a plain file, so nothing can be written into it. The install must
    // fail and leave that file's text unchanged.
    updates.deleteRecursively();
    updates.replaceWithText ("a file where the folder should be");
    const auto r = installUpdate (put ("QORV Quellar_UPDATE_105.zip",
                                       zipOf ({{"QORV Quellar_UPDATE_105.txt", bytesOf ("d")}})));
    EXPECT_FALSE (r.installed);
    EXPECT_EQ (updates.loadFileAsString(), "a file where the folder should be");
    // An empty path is not an install either.
    EXPECT_FALSE (installUpdate ({}).installed);
}
} // namespace preset_packs_test
