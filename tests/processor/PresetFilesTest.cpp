/*
 * Tests the preset text file format: a header, a colon, the Base64 of a one-entry zip holding the
 * preset chunk, then ":END" and a trailer naming the preset. unwrapPresetFile decodes such a file
 * into a chunk file beside it, with the same name and the extension .xml, and returns a
 * PresetFileCode. readPresetChunk returns the same code and chunk in memory and writes nothing.
 * wrapPresetFile and writePresetText build the text from a chunk. Each test runs in a fresh
 * TempHome, and snapshot and listTree show that calls leave no work files and touch nothing else.
 */
#include "processor/PresetFiles.h"
#include "ArchiveFixtures.h"
#include "base/DataFolders.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace preset_files_test
{
using namespace fixtures;

namespace
{
/** Method of the first local entry of an archive: 8 for deflate, 0 for stored. */
int entryMethod (const juce::MemoryBlock& zip)
{
    // The zip local header puts the compression method at byte offset 8 as a little-endian 16-bit
    // value; data shorter than 10 bytes gives -1, so a tiny archive fails the comparison instead
    // of being read past its end.
    return zip.getSize() < 10
               ? -1
               : juce::ByteOrder::littleEndianShort (static_cast<const char*> (zip.getData()) + 8);
}

juce::MemoryBlock readAll (const juce::File& f)
{
    // If the file cannot be loaded the block stays empty, and that compares unequal to any real
    // chunk.
    juce::MemoryBlock data;
    f.loadFileAsData (data);
    return data;
}
} // namespace

class PresetFilesTest : public testing::Test
{
protected:
    TempHome home;
    // Each test gets its own home folder, so files from one test never reach another.
    juce::File folder = home.path().getChildFile ("Presets");

    void SetUp() override { folder.createDirectory(); }
};

//==================================================================================================
// Every status of the reader, each from a file of its own.

struct UnwrapCase
{
    const char* name;
    // Given a scratch folder it may use for building, it returns the exact text to store as the
    // preset.
    std::function<juce::String (const juce::File& scratch)> text; // nullptr: no file at all
    int code;
    // The trailer expected afterwards; "untouched" means the reader must not have written it at
    // all.
    const char* trailer;
};

class UnwrapCodes : public PresetFilesTest, public testing::WithParamInterface<UnwrapCase>
{
};

TEST_P (UnwrapCodes, ProducesItsCodeAndLeavesOnlyWhatTheCallerLoads)
{
    const auto& c = GetParam();
    const auto preset = folder.getChildFile ("Deep.txt");
    juce::String original;
    if (c.text)
    {
        // The scratch folder exists only for the symbolic-link case and is removed again so it
        // never shows in the snapshots.
        original = c.text (home.path().getChildFile ("scratch"));
        home.path().getChildFile ("scratch").deleteRecursively();
        // Stored as plain bytes with no Unicode header and no line-feed conversion, so the reader
        // sees exactly the text that was built.
        preset.replaceWithText (original, false, false, nullptr);
    }
    // Taken after the preset exists, so any later difference can only come from the reader.
    const auto outsideBefore = snapshot (home.path());

    // A sentinel: the missing-file and too-short cases stop before a trailer is parsed and must
    // leave this value as it is.
    juce::String trailer = "untouched";
    const int code = unwrapPresetFile (preset, header(), trailer);

    EXPECT_EQ (code, c.code);
    EXPECT_EQ (trailer, juce::String (c.trailer));

    // Only the preset file, plus the chunk on success; no work file, nothing elsewhere.
    std::set<std::string> expected;
    if (c.text)
        expected.insert ("Deep.txt");
    // Only a successful unwrap leaves a chunk file; every failing code must leave the folder as it
    // found it.
    if (c.code == PresetFileCode::ok)
        expected.insert ("Deep.xml");
    EXPECT_EQ (listTree (folder), expected);
    if (c.text)
        EXPECT_EQ (preset.loadFileAsString(), original);

    if (c.code == PresetFileCode::ok)
    {
        EXPECT_EQ (readAll (folder.getChildFile ("Deep.xml")), presetChunk());
        // Removing the chunk again brings the tree back to the earlier snapshot, so the next
        // comparison checks only for stray files.
        folder.getChildFile ("Deep.xml").deleteFile();
    }
    EXPECT_EQ (snapshot (home.path()), outsideBefore);

    // Reading in memory gives the same code, trailer and chunk, and writes nothing anywhere.
    const juce::MemoryBlock kept ("kept", 4);
    // The chunk starts as "kept", so a failing in-memory read must leave the caller's block as it
    // was, while success replaces it with the chunk.
    juce::MemoryBlock chunk (kept);
    trailer = "untouched";
    EXPECT_EQ (readPresetChunk (preset, header(), trailer, chunk), c.code);
    EXPECT_EQ (trailer, juce::String (c.trailer));
    EXPECT_EQ (chunk, c.code == PresetFileCode::ok ? presetChunk() : kept);
    EXPECT_EQ (snapshot (home.path()), outsideBefore);
}

namespace
{
juce::String validText (const juce::String& storedName, const juce::String& trailer = "Deep")
{
    return presetText (zipOf ({{storedName, presetChunk()}}), trailer);
}

juce::String withBody (const juce::String& body)
{
    // The text carries a body with no re-encoding, so a case can insert faulty Base64 between the
    // header and the end mark.
    return header() + ":" + body + ":ENDDeep";
}

juce::String base64Of (const juce::MemoryBlock& b)
{
    return juce::Base64::toBase64 (b.getData(), b.getSize());
}
} // namespace

INSTANTIATE_TEST_SUITE_P (
    PresetFiles, UnwrapCodes,
    testing::Values (
        UnwrapCase{"Valid", [] (auto&) { return validText ("Deep.xml"); }, 0, "Deep"},
        // The entry always becomes <name>.xml beside the preset, whatever the archive stores.
        UnwrapCase{"StoredUnderAnotherName", [] (auto&) { return validText ("Other.xml"); }, 0,
                   "Deep"},
        UnwrapCase{"StoredNameClimbsOut", [] (auto&) { return validText ("../../../evil.xml"); }, 0,
                   "Deep"},
        UnwrapCase{"StoredAbsolute", [] (auto&) { return validText ("/tmp/evil.xml"); }, 0, "Deep"},
        UnwrapCase{"NameHoldsEnd", [] (auto&) { return validText ("Deep.xml", "ENDLESS"); }, 0,
                   "LESS"},
        UnwrapCase{"FavouriteTag", [] (auto&) { return validText ("Deep.xml", "Deep(A01)"); }, 0,
                   "Deep(A01)"},
        UnwrapCase{"Missing", nullptr, PresetFileCode::missingFile, "untouched"},
        UnwrapCase{"NineCharacters", [] (auto&) { return juce::String ("QORV:ENDx"); },
                   PresetFileCode::tooShort, "untouched"},
        UnwrapCase{"NineCharactersNotBytes",
                   [] (auto&)
                   {
                       return juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xc3\xa9"
                                                                    "\xc3\xa9:ENDxy"));
                   },
                   PresetFileCode::tooShort, "untouched"},
        UnwrapCase{"NoEndMark",
                   [] (auto&) {
                       // With no ":END" after the last colon, the reader hands back everything
                       // after that colon as the trailer.
                       return header() + ":" + base64Of (zipOf ({{"Deep.xml", presetChunk()}})) +
                              ":FINDeep";
                   },
                   PresetFileCode::noEndMark, "FINDeep"},
        // A ":" in the name moves the last ":" past the end mark.
        UnwrapCase{"NameWithColon", [] (auto&) { return validText ("Deep.xml", "De:ep"); },
                   PresetFileCode::noEndMark, "ep"},
        UnwrapCase{"TenCharactersOtherHeader", [] (auto&) { return juce::String ("QORV:ENDxy"); },
                   PresetFileCode::wrongHeader, "xy"},
        UnwrapCase{"OtherProduct",
                   [] (auto&) {
                       return presetText (zipOf ({{"Deep.xml", presetChunk()}}), "Deep",
                                          "QORV Other_PRESET");
                   },
                   PresetFileCode::wrongHeader, "Deep"},
        UnwrapCase{"HeaderCaseDiffers",
                   [] (auto&) {
                       // The header comparison is case-sensitive: only the letter case differs
                       // here, yet the code is wrongHeader.
                       return presetText (zipOf ({{"Deep.xml", presetChunk()}}), "Deep",
                                          "QORV Quellar_preset");
                   },
                   PresetFileCode::wrongHeader, "Deep"},
        // What decoded before the fault is a whole archive: the code says so, no chunk stays.
        UnwrapCase{"TrailingPartialGroup",
                   [] (auto&) {
                       // "QQ" is a group of two characters left over after the complete Base64 of
                       // the archive.
                       return withBody (base64Of (zipOf ({{"Deep.xml", presetChunk()}})) + "QQ");
                   },
                   PresetFileCode::badBase64, "Deep"},
        UnwrapCase{"ForeignCharacterFirst",
                   [] (auto&) {
                       // Characters outside the Base64 alphabet at the start are reported as a bad
                       // archive, not as bad Base64.
                       return withBody ("!!!!" + base64Of (zipOf ({{"Deep.xml", presetChunk()}})));
                   },
                   PresetFileCode::badArchive, "Deep"},
        UnwrapCase{
            "LengthNotMultipleOfFour",
            [] (auto&) {
                // Cutting 41 characters leaves both a length that is not a multiple of four and a
                // truncated archive.
                return withBody (
                    base64Of (zipOf ({{"Deep.xml", presetChunk()}})).dropLastCharacters (41));
            },
            PresetFileCode::badArchive, "Deep"},
        UnwrapCase{"EmptyBody", [] (auto&) { return withBody ({}); }, PresetFileCode::badArchive,
                   "Deep"},
        UnwrapCase{"TwoEntries",
                   [] (auto&) {
                       // The reader takes exactly one entry; a second one, even a well-formed one,
                       // rejects the whole file.
                       return presetText (
                           zipOf ({{"Deep.xml", presetChunk()}, {"More.xml", presetChunk()}}),
                           "Deep");
                   },
                   PresetFileCode::badArchive, "Deep"},
        UnwrapCase{"FolderEntry", [] (auto&) { return validText ("Deep/"); },
                   PresetFileCode::badArchive, "Deep"},
        UnwrapCase{"SymbolicLinkEntry",
                   [] (const juce::File& scratch)
                   { return presetText (symlinkZip (scratch, "Deep.xml", "/etc/passwd"), "Deep"); },
                   PresetFileCode::badArchive, "Deep"},
        UnwrapCase{"EntryInflatesShort",
                   [] (auto&) {
                       // The declared size is changed by one in each direction: an entry whose
                       // inflated length differs from its header is refused both ways.
                       return presetText (
                           withDeclaredSizeChanged (zipOf ({{"Deep.xml", presetChunk()}}), 1),
                           "Deep");
                   },
                   PresetFileCode::badArchive, "Deep"},
        UnwrapCase{"EntryInflatesLong",
                   [] (auto&)
                   {
                       return presetText (
                           withDeclaredSizeChanged (zipOf ({{"Deep.xml", presetChunk()}}), -1),
                           "Deep");
                   },
                   PresetFileCode::badArchive, "Deep"}),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PresetFilesTest, AFolderIsNoPresetFile)
{
    const auto preset = folder.getChildFile ("Deep.txt");
    preset.createDirectory();
    juce::String trailer;
    // A folder in the preset's place and a default-constructed File both count as a missing file.
    EXPECT_EQ (unwrapPresetFile (preset, header(), trailer), PresetFileCode::missingFile);
    EXPECT_EQ (unwrapPresetFile (juce::File(), header(), trailer), PresetFileCode::missingFile);
}

TEST_F (PresetFilesTest, AnArchiveThatCannotBeWrittenGives518)
{
    const auto preset = folder.getChildFile ("Deep.txt");
    preset.replaceWithText (validText ("Deep.xml"));

    juce::String trailer;
    const auto nowhere = home.path().getChildFile ("no such folder");
    // The fourth argument is the folder for the work archive; when it cannot be written the code
    // is noArchive, although the trailer was already parsed.
    EXPECT_EQ (unwrapPresetFile (preset, header(), trailer, nowhere), PresetFileCode::noArchive);
    EXPECT_EQ (trailer, "Deep");
    EXPECT_EQ (listTree (folder), std::set<std::string>{"Deep.txt"});
    // The reader does not create the work folder it was given.
    EXPECT_FALSE (nowhere.exists());
}

TEST_F (PresetFilesTest, AFailedReadKeepsAnOlderChunkFile)
{
    // 516 must not replace a file of the chunk's name that was there before.
    const auto preset = folder.getChildFile ("Deep.txt");
    preset.replaceWithText (
        withBody (base64Of (zipOf ({{"Deep.xml", presetChunk ("new")}})) + "QQ"));
    const auto older = folder.getChildFile ("Deep.xml");
    older.replaceWithText ("older");

    juce::String trailer;
    EXPECT_EQ (unwrapPresetFile (preset, header(), trailer), PresetFileCode::badBase64);
    EXPECT_EQ (older.loadFileAsString(), "older");
}

TEST_F (PresetFilesTest, AnOversizedFileIsNotRead)
{
    const auto preset = folder.getChildFile ("Deep.txt");
    {
        juce::FileOutputStream out (preset);
        out << validText ("Deep.xml");
        // Valid text followed by maxPresetFileBytes zero bytes puts the file over the limit
        // whatever it holds, so it is rejected before decoding.
        juce::MemoryBlock filler ((size_t)maxPresetFileBytes, true);
        out.write (filler.getData(), filler.getSize());
    }
    juce::String trailer;
    EXPECT_EQ (unwrapPresetFile (preset, header(), trailer), PresetFileCode::badArchive);
    EXPECT_EQ (listTree (folder), std::set<std::string>{"Deep.txt"});
}

TEST_F (PresetFilesTest, OnlyTheExtensionChanges)
{
    // ".txt" and ".xml" elsewhere in the path stay as they are.
    const auto sub = folder.getChildFile ("set.txt.xml");
    sub.createDirectory();
    const auto preset = sub.getChildFile ("Deep.txt");
    // presetChunkFile changes only the file's own extension; the folder named set.txt.xml keeps
    // its name.
    EXPECT_EQ (presetChunkFile (preset), sub.getChildFile ("Deep.xml"));

    preset.replaceWithText (validText ("Deep.xml"));
    juce::String trailer;
    ASSERT_EQ (unwrapPresetFile (preset, header(), trailer), PresetFileCode::ok);
    EXPECT_TRUE (sub.getChildFile ("Deep.xml").existsAsFile());
    preset.deleteFile();

    ASSERT_TRUE (wrapPresetFile (sub.getChildFile ("Deep.xml"), header(), {}).wasOk());
    // Wrapping removes the source chunk after writing, so only Deep.txt stays in the subfolder.
    EXPECT_EQ (listTree (sub), std::set<std::string>{"Deep.txt"});
    EXPECT_EQ (listTree (folder), (std::set<std::string>{"set.txt.xml", "set.txt.xml/Deep.txt"}));
}

TEST_F (PresetFilesTest, ANameBeginningWithATildeStaysInItsFolder)
{
    // The path is built from the full folder path, so the tilde is part of a file name and never
    // the start of a path.
    const juce::File xml (folder.getFullPathName() + "/~root.xml");
    writeBytes (xml, presetChunk());
    ASSERT_TRUE (wrapPresetFile (xml, header(), {}).wasOk());
    EXPECT_EQ (listTree (folder), std::set<std::string>{"~root.txt"});

    juce::String trailer;
    EXPECT_EQ (
        unwrapPresetFile (juce::File (folder.getFullPathName() + "/~root.txt"), header(), trailer),
        PresetFileCode::ok);
    EXPECT_EQ (trailer, "~root");
    EXPECT_EQ (listTree (folder), (std::set<std::string>{"~root.txt", "~root.xml"}));
}

TEST_F (PresetFilesTest, APresetFileNamedXmlIsNotOverwrittenByItsChunk)
{
    const auto preset = folder.getChildFile ("Deep.xml");
    const auto text = validText ("Deep.xml");
    preset.replaceWithText (text);
    juce::String trailer;
    // The chunk file would be the preset file itself, so unwrapping refuses with badArchive and
    // the text stays intact.
    EXPECT_EQ (unwrapPresetFile (preset, header(), trailer), PresetFileCode::badArchive);
    EXPECT_EQ (preset.loadFileAsString(), text);

    // Read in memory, it is a preset like any other.
    juce::MemoryBlock chunk;
    // Reading into memory writes no file, so the same preset decodes normally.
    EXPECT_EQ (readPresetChunk (preset, header(), trailer, chunk), PresetFileCode::ok);
    EXPECT_EQ (chunk, presetChunk());
    EXPECT_EQ (listTree (folder), std::set<std::string>{"Deep.xml"});
}

TEST_F (PresetFilesTest, ReadingInMemoryLeavesAFileOfTheChunksNameAlone)
{
    // Whatever lies where unwrapping would put the chunk (another instance's, say) stays.
    const auto preset = folder.getChildFile ("INIT.txt");
    preset.replaceWithText (validText ("INIT.xml", "INIT"));
    const auto other = folder.getChildFile ("INIT.xml");
    other.replaceWithText ("not ours");
    const auto before = snapshot (home.path());

    juce::String trailer;
    juce::MemoryBlock chunk;
    ASSERT_EQ (readPresetChunk (preset, header(), trailer, chunk), PresetFileCode::ok);
    EXPECT_EQ (chunk, presetChunk());
    EXPECT_EQ (snapshot (home.path()), before);

    other.deleteFile();
    // Even when a folder sits where the chunk would go, an in-memory read is not affected.
    other.createDirectory();
    chunk.reset();
    EXPECT_EQ (readPresetChunk (preset, header(), trailer, chunk), PresetFileCode::ok);
    EXPECT_EQ (chunk, presetChunk());
}

//==================================================================================================
// Writing

TEST_F (PresetFilesTest, WrapWritesTheFormatAndRemovesItsWork)
{
    const auto xml = folder.getChildFile ("Deep.xml");
    writeBytes (xml, presetChunk());

    // A successful wrap leaves only the .txt; the chunk file and every work file are gone.
    ASSERT_TRUE (wrapPresetFile (xml, header(), {}).wasOk());
    EXPECT_EQ (listTree (folder), std::set<std::string>{"Deep.txt"});

    const auto text = folder.getChildFile ("Deep.txt").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("QORV Quellar_PRESET:"));
    EXPECT_TRUE (text.endsWith (":ENDDeep"));
    // The text is one line: header, body, end mark and name, with no CR or LF anywhere.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto body =
        text.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf (":", false, false);
    EXPECT_TRUE (
        body.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="));
    const auto archive = decodeBase64 (body);
    EXPECT_EQ (entryMethod (archive), 8); // deflated

    juce::MemoryInputStream in (archive, false);
    juce::ZipFile zip (in);
    ASSERT_EQ (zip.getNumEntries(), 1);
    EXPECT_EQ (zip.getEntry (0)->filename, "Deep.xml");
    std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (0));
    juce::MemoryBlock data;
    entry->readIntoMemoryBlock (data);
    EXPECT_EQ (data, presetChunk());
}

TEST_F (PresetFilesTest, WrapThenUnwrapGivesTheChunkBack)
{
    const auto xml = folder.getChildFile ("Warm Pad.xml");
    writeBytes (xml, presetChunk ("round"));
    // The third argument goes after the name and the fourth before it: "My " + "Warm Pad" +
    // "(A01)" gives the trailer "My Warm Pad(A01)".
    ASSERT_TRUE (wrapPresetFile (xml, header(), "(A01)", "My ").wasOk());

    const auto preset = folder.getChildFile ("Warm Pad.txt");
    EXPECT_TRUE (preset.loadFileAsString().endsWith (":ENDMy Warm Pad(A01)"));

    juce::String trailer;
    ASSERT_EQ (unwrapPresetFile (preset, header(), trailer), PresetFileCode::ok);
    EXPECT_EQ (trailer, "My Warm Pad(A01)");
    EXPECT_EQ (readAll (xml), presetChunk ("round"));
}

TEST_F (PresetFilesTest, ANameWithAColonIsRefusedAndTheOldFileKept)
{
    const auto old = folder.getChildFile ("De:ep.txt");
    old.replaceWithText ("old preset");
    const auto xml = folder.getChildFile ("De:ep.xml");
    writeBytes (xml, presetChunk());

    const auto result = wrapPresetFile (xml, header(), {});
    EXPECT_TRUE (result.failed());
    // The message names the preset as the caller gave it, and neither the old text nor the source
    // chunk is removed.
    EXPECT_TRUE (result.getErrorMessage().startsWith ("Couldn't save \"De:ep\""));
    EXPECT_EQ (old.loadFileAsString(), "old preset");
    EXPECT_TRUE (xml.existsAsFile());
    // A header containing a colon is refused too, since it would move the first ":" the reader
    // splits on.
    EXPECT_TRUE (wrapPresetFile (folder.getChildFile ("x.xml"), "Bad:Header", {}).failed());
}

TEST_F (PresetFilesTest, AFailedWriteLeavesEverythingAsItWas)
{
    // A folder in the preset's place makes the final rename fail.
    const auto blocker = folder.getChildFile ("Deep.txt");
    blocker.createDirectory();
    blocker.getChildFile ("inside").replaceWithText ("keep");
    const auto xml = folder.getChildFile ("Deep.xml");
    writeBytes (xml, presetChunk());

    EXPECT_TRUE (wrapPresetFile (xml, header(), {}).failed());
    // The final rename fails, and the blocking folder, its content and the source chunk all remain
    // as they were.
    EXPECT_EQ (listTree (folder),
               (std::set<std::string>{"Deep.txt", "Deep.txt/inside", "Deep.xml"}));
    EXPECT_TRUE (wrapPresetFile (folder.getChildFile ("Missing.xml"), header(), {}).failed());
    EXPECT_FALSE (folder.getChildFile ("Missing.txt").exists());
}

TEST_F (PresetFilesTest, ARewriteReplacesTheOldPreset)
{
    const auto preset = folder.getChildFile ("Deep.txt");
    preset.replaceWithText ("old");
    // writePresetText goes straight from a chunk in memory to the preset text and replaces the old
    // file.
    ASSERT_TRUE (writePresetText (preset, presetChunk ("new"), header(), "Deep").wasOk());

    juce::String trailer;
    ASSERT_EQ (unwrapPresetFile (preset, header(), trailer), PresetFileCode::ok);
    EXPECT_EQ (readAll (folder.getChildFile ("Deep.xml")), presetChunk ("new"));
}

TEST_F (PresetFilesTest, ZipSingleFileStoresABareName)
{
    const auto source = folder.getChildFile ("a/Deep.xml");
    writeBytes (source, presetChunk());
    const auto archive = folder.getChildFile ("b/c/packed.zip");
    archive.getParentDirectory().createDirectory();
    archive.replaceWithText ("old archive");

    // The entry is stored under the bare file name, not the path a/Deep.xml, and the stale archive
    // is replaced.
    ASSERT_TRUE (zipSingleFile (source, archive).wasOk());
    juce::ZipFile zip (archive);
    ASSERT_EQ (zip.getNumEntries(), 1);
    EXPECT_EQ (zip.getEntry (0)->filename, "Deep.xml");
    EXPECT_EQ (entryMethod (readAll (archive)), 8);

    // The optional third argument sets the stored name instead.
    ASSERT_TRUE (zipSingleFile (source, archive, "Other.xml").wasOk());
    EXPECT_EQ (juce::ZipFile (archive).getEntry (0)->filename, "Other.xml");

    const auto before = readAll (archive);
    EXPECT_TRUE (zipSingleFile (folder.getChildFile ("none.xml"), archive).failed());
    // A missing source fails without touching the existing archive or leaving a work file beside
    // it.
    EXPECT_EQ (readAll (archive), before);
    EXPECT_EQ (listTree (archive.getParentDirectory()), std::set<std::string>{"packed.zip"});
}

TEST_F (PresetFilesTest, InstancesSharingAFolderNeverCollide)
{
    // Two instances saving and loading in one folder at once: each call has work files of its
    // own, so every call succeeds and none is left behind.
    constexpr int rounds = 40;
    // Atomic because both threads count into it at once.
    std::atomic<int> failures{0};
    auto worker = [&] (const juce::String& name)
    {
        const auto preset = folder.getChildFile (name + ".txt");
        const auto xml = folder.getChildFile (name + ".xml");
        for (int i = 0; i < rounds; ++i)
        {
            writeBytes (xml, presetChunk (name + juce::String (i)));
            if (wrapPresetFile (xml, header(), {}).failed())
                ++failures;
            juce::String trailer;
            // Each round wraps and then unwraps its own name and checks that the chunk it just
            // wrote comes back, so if the two threads mixed up their files a comparison would
            // fail.
            if (unwrapPresetFile (preset, header(), trailer) != PresetFileCode::ok ||
                readAll (xml) != presetChunk (name + juce::String (i)))
                ++failures;
        }
    };
    std::thread a (worker, "One"), b (worker, "Two");
    a.join();
    b.join();

    EXPECT_EQ (failures.load(), 0);
    // Only each instance's preset and its last chunk remain; no work file from either thread is
    // left behind.
    EXPECT_EQ (listTree (folder),
               (std::set<std::string>{"One.txt", "One.xml", "Two.txt", "Two.xml"}));
}

TEST_F (PresetFilesTest, SavableNames)
{
    for (const char* good : {"Deep", "Warm Pad 2", "ENDLESS", "(A01)"})
        EXPECT_TRUE (isSavablePresetName (good)) << good;
    // Empty names, "." and "..", a colon (the format's separator) and either slash are refused.
    for (const char* bad : {"", ".", "..", "De:ep", "a/b", "a\\b"})
        EXPECT_FALSE (isSavablePresetName (bad)) << bad;
}

//==================================================================================================
// The built-in preset

TEST_F (PresetFilesTest, FirstStartWritesTheInitPreset)
{
    // Returns the presets folder under the app data folder and also creates the Shapes/LFO folder
    // beside it.
    const auto presets = ensureInitPresetFile();
    EXPECT_EQ (presets, home.appData().getChildFile ("QORV/QORV Quellar/Presets"));
    EXPECT_TRUE (home.appData().getChildFile ("QORV/Shapes/LFO").isDirectory());

    const auto init = presets.getChildFile ("INIT.txt");
    const auto text = init.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("QORV Quellar_PRESET:"));
    EXPECT_TRUE (text.endsWith (":ENDINIT"));

    const auto archive = decodeBase64 (
        text.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf (":", false, false));
    EXPECT_EQ (entryMethod (archive), 8);
    juce::MemoryInputStream in (archive, false);
    EXPECT_EQ (juce::ZipFile (in).getEntry (0)->filename, "INIT.xml");

    juce::String trailer;
    ASSERT_EQ (unwrapPresetFile (init, header(), trailer), PresetFileCode::ok);
    EXPECT_EQ (trailer, "INIT");
    const auto chunk = readAll (presets.getChildFile ("INIT.xml"));
    // The chunk is JUCE's binary XML form, so it is parsed back with getXmlFromBinary.
    const auto root =
        juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int)chunk.getSize());
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("PRESET"));
    ASSERT_EQ (root->getNumChildElements(), 1);

    const auto* data = root->getFirstChildElement();
    EXPECT_TRUE (data->hasTagName ("Preset_Data"));
    EXPECT_EQ (data->getNumAttributes(), 1);
    EXPECT_EQ (data->getStringAttribute ("SHO"), "1");

    // The exact order of the 29 PR elements, which the loop checks one by one against the child
    // elements.
    const std::vector<int> order{15, 13, 11, 9, 7, 5, 3,  1,  21, 20, 19, 18, 17, 16, 14,
                                 12, 10, 8,  6, 4, 2, 22, 23, 24, 25, 26, 27, 28, 29};
    ASSERT_EQ (data->getNumChildElements(), (int)order.size());
    int i = 0;
    for (const auto* pr : data->getChildIterator())
    {
        const int n = order[(size_t)i++];
        EXPECT_EQ (pr->getTagName(), "PR" + juce::String (n));
        EXPECT_EQ (pr->getAttributeName (0), "HS");
        EXPECT_EQ (pr->getStringAttribute ("HS"), "0");
        // PR22 and PR24 to PR29 carry a second attribute, PW0 = "100000"; every other element has
        // only HS = "0".
        const bool meta = n == 22 || n >= 24;
        EXPECT_EQ (pr->getNumAttributes(), meta ? 2 : 1) << n;
        if (meta)
            EXPECT_EQ (pr->getStringAttribute ("PW0"), "100000");
    }
}

TEST_F (PresetFilesTest, AnExistingPresetsFolderGetsNoInitPreset)
{
    const auto presets = ensureInitPresetFile();
    presets.getChildFile ("INIT.txt").deleteFile();
    // The folder already exists, so the second call does not write INIT.txt again, even though it
    // was deleted.
    ensureInitPresetFile();
    EXPECT_FALSE (presets.getChildFile ("INIT.txt").exists());
    EXPECT_TRUE (listTree (presets).empty());
}
} // namespace preset_files_test
