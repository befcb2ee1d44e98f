#include "processor/PresetPacks.h"

#include "base/BoundedFile.h"
#include "base/DataFolders.h"
#include "processor/ArchiveFiles.h"
#include "processor/PresetFiles.h"
#include "processor/StructureDocument.h"

namespace
{
/** The file a drag names, when it is exactly one file that is not a folder. */
bool singleDroppedFileName (const juce::StringArray& files, juce::String& name)
{
    if (files.size() != 1)
        return false;
    const auto& path = files[0];
    // juce::File needs a full path; drags always carry one.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || juce::File (path).isDirectory())
        return false;
    name = path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
    return true;
}

/** Reads a number the way C's atoi does (leading blanks, a sign, digits), saturating instead
    of overflowing. */
int leadingNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (p.getAndAdvance() == '-');

    juce::int64 value = 0;
    while (p.isDigit() && value < 1000000)
        value = value * 10 + (p.getAndAdvance() - '0');
    return (int)(negative ? -value : value);
}

/** A pack name that names one folder directly inside the Presets folder. */
bool isSafePackName (const juce::String& name)
{
    return name != "." && name != ".." && ! name.containsAnyOf ("/\\") && ! name.containsChar (0);
}

PresetPackImport packFailure (PresetPackImport result)
{
    result.outcome = PresetPackImport::Outcome::failed;
    result.title = juce::translate ("Something when wrong when extracting.");
    result.message = juce::translate ("This file seems to have a problem, extraction went wrong.");
    return result;
}

/** Moves everything below `from` into `to`, merging folders and replacing files. */
bool moveContents (const juce::File& from, const juce::File& to)
{
    for (const auto& child : from.findChildFiles (juce::File::findFilesAndDirectories, false))
    {
        const auto target = ArchiveFiles::childFile (to, child.getFileName());
        if (child.isDirectory())
        {
            if (! target.isDirectory() && ! target.createDirectory().wasOk())
                return false;
            if (! moveContents (child, target))
                return false;
        }
        else if (! ArchiveFiles::replaceFile (child, target))
        {
            return false;
        }
    }
    return true;
}

/** True when every update document directly in `folder` that the rack could choose is one it
    takes. One it would refuse must not be installed: it would be read again at every start (and
    the rack would fall back to its built-in document anyway). The rack chooses the highest
    number above 0 and uses it only within its range: a document numbered outside the range is
    never taken, and as the highest it would silently set aside the update in force. */
bool takesEveryUpdateDocument (const juce::File& folder)
{
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.txt"))
    {
        const int number = StructureDocument::updateNumber (file);
        if (number <= 0)
            continue;
        if (number < StructureDocument::firstUpdateNumber ||
            number > StructureDocument::lastUpdateNumber ||
            StructureDocument::readUpdate (file) == nullptr)
            return false;
    }
    return true;
}

/** An opened archive, or null for a file too large to be ours or one that is not a zip
    archive at all (JUCE reads both as an archive without entries). A FIFO or device is no
    archive: opening a FIFO would wait for a writer. */
std::unique_ptr<juce::ZipFile> openArchive (const juce::File& file)
{
    if (! BoundedFile::isRegularFile (file) || file.getSize() > ArchiveFiles::maxArchiveBytes)
        return nullptr;
    auto zip = std::make_unique<juce::ZipFile> (file);
    if (zip->getNumEntries() == 0 && ! ArchiveFiles::hasZipEndRecord (file))
        return nullptr;
    return zip;
}
} // namespace

juce::String presetPackMark()
{
    return juce::String (quellarProductName) + juce::translate ("_PACK_");
}

juce::String isPresetPackFileName (const juce::StringArray& files)
{
    juce::String name;
    if (! singleDroppedFileName (files, name))
        return {};

    const auto mark = presetPackMark();
    const auto extension = juce::translate (".zip");
    if (! name.startsWith (mark) || ! name.endsWith (extension))
        return {};
    return name.fromFirstOccurrenceOf (mark, false, false)
        .upToLastOccurrenceOf (extension, false, false);
}

int isUpdateFileName (const juce::StringArray& files)
{
    juce::String name;
    if (! singleDroppedFileName (files, name))
        return -1;

    const auto prefix = juce::String (quellarProductName) + "_UPDATE_";
    if (! name.startsWith (prefix) || ! name.endsWith (".zip"))
        return -1;

    const int number = leadingNumber (name.substring (prefix.length()));
    return number >= 101 && number <= 199 ? number : -1;
}

PresetPackImport importPresetPack (const juce::String& path)
{
    PresetPackImport result;
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return result;
    const juce::File pack (path);
    if (! pack.existsAsFile())
        return result;

    const auto mark = presetPackMark();
    const auto fileName = pack.getFileNameWithoutExtension();
    if (! fileName.contains (mark))
    {
        result.outcome = PresetPackImport::Outcome::notAPack;
        result.title = juce::translate ("Not a Preset PACK");
        result.message = juce::translate ("This file is not a Preset PACK. \n\nPlease choose "
                                          "another file.\n\n\nNote : file name should start "
                                          "with \n") +
                         "\"" + mark + "\".";
        return result;
    }

    result.packName = fileName.replace (mark, "");
    if (! isSafePackName (result.packName))
        return packFailure (result);

    const auto presets = getPresetsFolder();
    result.folder =
        result.packName.isEmpty() ? presets : ArchiveFiles::childFile (presets, result.packName);
    if (result.folder != presets && ! result.folder.isAChildOf (presets))
        return packFailure (result);
    if (! result.folder.isDirectory() && ! result.folder.createDirectory().wasOk())
        return packFailure (result);

    const auto zip = openArchive (pack);
    if (zip == nullptr)
        return packFailure (result);

    result.entryCount = zip->getNumEntries();
    if (ArchiveFiles::extractAll (*zip, result.folder).failed())
        return packFailure (result);

    result.outcome = PresetPackImport::Outcome::imported;
    result.title = result.packName + juce::translate (" PACK added !");
    result.message = juce::String (result.entryCount) + juce::translate (" presets added to ") +
                     quellarProductName + ".";
    return result;
}

UpdateInstall installUpdate (const juce::String& path)
{
    UpdateInstall result;
    result.title = juce::translate ("Couldn't Install update");
    result.message = juce::translate (
        "Update couldn't be Installed (could not write file), Please check your permissions.");

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return result;
    const juce::File archive (path);
    if (archive.isDirectory() || ! archive.existsAsFile())
        return result;

    const auto updates = getUpdatesFolder();
    if (! updates.isDirectory())
        return result;

    const auto zip = openArchive (archive);
    if (zip == nullptr || zip->getNumEntries() == 0)
        return result;

    // Extract beside Updates (same volume, so the moves are renames) and move in only a complete
    // update: a failed one must not leave half a structure document for the next start.
    const auto work = ArchiveFiles::uniqueWorkFile (updates.getParentDirectory(), ".update");
    if (! work.createDirectory().wasOk())
        return result;

    juce::String readMeText;
    bool ok = ArchiveFiles::extractAll (*zip, work).wasOk() && takesEveryUpdateDocument (work);
    if (ok)
    {
        const auto readMe = ArchiveFiles::childFile (work, archive.getFileNameWithoutExtension() +
                                                               juce::translate ("_ReadMe.txt"));
        if (ArchiveFiles::loadText (readMe, ArchiveFiles::maxEntryBytes, readMeText))
        {
            readMeText +=
                juce::translate ("\n\nPlease save and reload your project to apply changes.\n\n");
            ok = readMe.deleteFile();
        }
        ok = ok && moveContents (work, updates);
    }
    (void)work.deleteRecursively();

    if (! ok)
        return result;

    result.installed = true;
    result.title = juce::translate ("New update Successfully installed");
    result.message = readMeText;
    return result;
}
