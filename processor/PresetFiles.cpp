#include "processor/PresetFiles.h"

#include "base/BoundedFile.h"
#include "base/DataFolders.h"
#include "processor/ArchiveFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
constexpr int presetCompressionLevel = 9;

juce::Result saveFailure (const juce::File& file, const juce::String& why)
{
    return juce::Result::fail ("Couldn't save \"" + file.getFileNameWithoutExtension() +
                               "\": " + why);
}

/** A zip archive in memory holding `data` as its only entry. */
bool zipToMemory (juce::InputStream* data, const juce::String& storedName,
                  juce::MemoryBlock& archive)
{
    juce::ZipFile::Builder builder;
    builder.addEntry (data, presetCompressionLevel, storedName, juce::Time::getCurrentTime());

    juce::MemoryOutputStream out;
    if (! builder.writeToStream (out, nullptr))
        return false;
    archive = out.getMemoryBlock();
    return true;
}

/** Extracts the single entry of the decoded archive to `target`; false when the archive does
    not hold exactly one file entry that extracts whole. */
bool extractSingleEntry (const juce::File& archive, const juce::File& target)
{
    juce::ZipFile zip (archive);
    if (zip.getNumEntries() != 1)
        return false;
    return ArchiveFiles::extractEntry (zip, 0, target, maxPresetFileBytes).wasOk();
}

/** `extractSingleEntry` for an archive in memory, into `data`. */
bool readSingleEntry (const juce::MemoryBlock& archive, juce::MemoryBlock& data)
{
    juce::MemoryInputStream in (archive, false);
    juce::ZipFile zip (in);
    if (zip.getNumEntries() != 1)
        return false;
    return ArchiveFiles::readEntry (zip, 0, maxPresetFileBytes, data).wasOk();
}

/** Reads the preset file and checks its text up to the archive: `ok` with the Base64 body in
    `body`, or the code of the first check that fails. `trailer` is set as `unwrapPresetFile`
    says. */
int readPresetText (const juce::File& presetFile, const juce::String& expectedHeader,
                    juce::String& trailer, juce::String& body)
{
    using namespace PresetFileCode;

    if (presetFile == juce::File() || ! presetFile.existsAsFile())
        return missingFile;

    // Nothing real comes near the cap; reading more would only let a stray file eat memory.
    if (presetFile.getSize() > maxPresetFileBytes)
        return badArchive;

    // Checked and cleaned as UTF-8 first: JUCE's string scanning can overrun malformed text.
    // An unreadable file, and anything but a regular file, reads as empty text.
    juce::String content;
    (void)ArchiveFiles::loadText (presetFile, maxPresetFileBytes, content);
    if (content.length() < 10)
        return tooShort;

    const auto header = content.upToFirstOccurrenceOf (":", false, false);
    const auto tail = content.fromLastOccurrenceOf (":", false, false);
    trailer = tail.fromLastOccurrenceOf ("END", false, false);

    if (! tail.startsWith ("END"))
        return noEndMark;
    if (header != expectedHeader)
        return wrongHeader;

    body =
        content.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf (":", false, false);
    return ok;
}
} // namespace

juce::String presetFileHeader (const juce::String& rackName)
{
    return rackName + juce::translate ("_PRESET");
}

juce::File presetChunkFile (const juce::File& presetFile)
{
    return ArchiveFiles::withExtension (presetFile, ".xml");
}

bool isSavablePresetName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsAnyOf (":/\\");
}

juce::Result zipSingleFile (const juce::File& source, const juce::File& archive,
                            const juce::String& storedName)
{
    if (source == juce::File() || ! source.existsAsFile())
        return saveFailure (archive, "the file to pack does not exist.");

    // Larger than any entry we would extract again; a FIFO or device is no file to pack.
    juce::MemoryBlock data;
    if (! BoundedFile::read (source, ArchiveFiles::maxEntryBytes, data).wasOk())
        return saveFailure (archive, "the file to pack cannot be read.");

    // The entry holds a bare name: a path relative to some other folder could climb out of the
    // folder it is later extracted into.
    juce::MemoryBlock zipped;
    if (! zipToMemory (new juce::MemoryInputStream (std::move (data)),
                       storedName.isEmpty() ? source.getFileName() : storedName, zipped))
        return saveFailure (archive, "packing failed.");

    const auto written =
        ArchiveFiles::replaceFileWithData (archive, zipped.getData(), zipped.getSize());
    return written.wasOk() ? written : saveFailure (archive, written.getErrorMessage());
}

juce::Result writePresetText (const juce::File& presetFile, const juce::MemoryBlock& chunk,
                              const juce::String& header, const juce::String& trailer)
{
    if (presetFile == juce::File())
        return juce::Result::fail ("Couldn't save the preset: no file was given.");
    // The reader splits at the first and the last ":", so either would make the file unreadable.
    if (header.containsChar (':') || trailer.containsChar (':'))
        return saveFailure (presetFile, "a preset name can't contain \":\".");

    juce::MemoryBlock zipped;
    if (! zipToMemory (new juce::MemoryInputStream (chunk, false),
                       presetFile.getFileNameWithoutExtension() + ".xml", zipped))
        return saveFailure (presetFile, "packing failed.");

    const auto text = header + ":" + juce::Base64::toBase64 (zipped.getData(), zipped.getSize()) +
                      ":END" + trailer;
    const auto written =
        ArchiveFiles::replaceFileWithData (presetFile, text.toRawUTF8(), text.getNumBytesAsUTF8());
    return written.wasOk() ? written : saveFailure (presetFile, written.getErrorMessage());
}

juce::Result wrapPresetFile (const juce::File& xmlFile, const juce::String& header,
                             const juce::String& suffix, const juce::String& namePrefix)
{
    if (xmlFile == juce::File() || ! xmlFile.existsAsFile())
        return saveFailure (xmlFile, "its data file does not exist.");

    const auto presetFile = ArchiveFiles::withExtension (xmlFile, ".txt");
    if (presetFile == juce::File() || presetFile == xmlFile)
        return saveFailure (xmlFile, "the data file already has the preset's name.");
    if (xmlFile.getSize() > maxPresetFileBytes)
        return saveFailure (xmlFile, "its data is too large.");

    juce::MemoryBlock chunk;
    if (! BoundedFile::read (xmlFile, maxPresetFileBytes, chunk).wasOk())
        return saveFailure (xmlFile, "its data file cannot be read.");

    const auto trailer = namePrefix + xmlFile.getFileNameWithoutExtension() + suffix;
    const auto result = writePresetText (presetFile, chunk, header, trailer);
    if (result.wasOk())
        (void)xmlFile.deleteFile();
    return result;
}

int unwrapPresetFile (const juce::File& presetFile, const juce::String& expectedHeader,
                      juce::String& trailer)
{
    return unwrapPresetFile (presetFile, expectedHeader, trailer, presetFile.getParentDirectory());
}

int unwrapPresetFile (const juce::File& presetFile, const juce::String& expectedHeader,
                      juce::String& trailer, const juce::File& workFolder)
{
    using namespace PresetFileCode;

    juce::String body;
    const int checked = readPresetText (presetFile, expectedHeader, trailer, body);
    if (checked != ok)
        return checked;

    const auto folder = presetFile.getParentDirectory();
    const auto chunkFile = presetChunkFile (presetFile);

    int code = ok;
    const auto archive = ArchiveFiles::uniqueWorkFile (workFolder, ".zip");
    {
        juce::FileOutputStream out (archive, 16384);
        if (out.failedToOpen())
        {
            code = badBase64;
        }
        else
        {
            // Invalid Base64 still leaves what decoded before the fault in the archive.
            code = juce::Base64::convertFromBase64 (out, body) ? ok : badBase64;
            out.flush();
            if (out.getStatus().failed())
                code = badBase64;
        }
    }

    if (! archive.existsAsFile())
        return noArchive;

    if (! folder.isDirectory() || chunkFile == juce::File() || chunkFile == presetFile)
    {
        code = badArchive;
    }
    else if (code == ok)
    {
        // The chunk always goes to "<name>.xml" beside the preset, never under the name the
        // archive stores: that name is outside input and could point anywhere.
        if (! extractSingleEntry (archive, chunkFile))
            code = badArchive;
    }
    else
    {
        // Report whether the damaged text still held a usable archive, but leave no chunk file
        // behind: nobody loads from a failed read.
        const auto probe = ArchiveFiles::uniqueWorkFile (folder, ".xml");
        if (! extractSingleEntry (archive, probe))
            code = badArchive;
        (void)probe.deleteFile();
    }

    (void)archive.deleteFile();
    return code;
}

int readPresetChunk (const juce::File& presetFile, const juce::String& expectedHeader,
                     juce::String& trailer, juce::MemoryBlock& chunk)
{
    using namespace PresetFileCode;

    juce::String body;
    const int checked = readPresetText (presetFile, expectedHeader, trailer, body);
    if (checked != ok)
        return checked;

    // Invalid Base64 still leaves what decoded before the fault in the archive; the code says
    // whether that was a usable archive, but nobody loads from a failed read.
    juce::MemoryOutputStream decoded;
    const int code = juce::Base64::convertFromBase64 (decoded, body) ? ok : badBase64;
    juce::MemoryBlock data;
    if (! readSingleEntry (decoded.getMemoryBlock(), data))
        return badArchive;
    if (code == ok)
        chunk = std::move (data);
    return code;
}

//==================================================================================================
std::unique_ptr<juce::XmlElement> makeInitPresetElement()
{
    // The built-in structure's preset slots (plus one) in drawing order: the eight thresholds,
    // the thirteen switches, then the eight meta controls.
    static constexpr int drawingOrder[] = {15, 13, 11, 9, 7, 5, 3,  1,  21, 20, 19, 18, 17, 16, 14,
                                           12, 10, 8,  6, 4, 2, 22, 23, 24, 25, 26, 27, 28, 29};

    auto root = std::make_unique<juce::XmlElement> ("PRESET");
    auto* data = root->createNewChildElement ("Preset_Data");
    data->setAttribute ("SHO", "1");

    for (const int n : drawingOrder)
    {
        auto* element = data->createNewChildElement ("PR" + juce::String (n));
        element->setAttribute ("HS", "0");
        // Every meta control but the second starts with its first value at 1.0.
        if (n == 22 || n >= 24)
            element->setAttribute ("PW0", "100000");
    }
    return root;
}

juce::Result writeInitPresetFile (const juce::File& presetsFolder)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*makeInitPresetElement(), chunk);

    const auto file = ArchiveFiles::childFile (presetsFolder, juce::String (initPresetName) +
                                                                  juce::translate (".txt"));
    return writePresetText (file, chunk, presetFileHeader (quellarProductName), initPresetName);
}

juce::File ensureInitPresetFile()
{
    (void)getShapesFolder();
    (void)getLfoShapesFolder();
    (void)getProductDataFolder();

    bool existed = true;
    const auto presets = getPresetsFolder (&existed);
    // Only a new Presets folder gets the file: a user who deleted INIT.txt keeps it deleted.
    if (! existed && presets.isDirectory())
        (void)writeInitPresetFile (presets);
    return presets;
}
