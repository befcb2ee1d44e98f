#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Preset text files.

    A preset file is one line of UTF-8 text, named after the preset with the extension ".txt":
    the rack name and "_PRESET", ":", standard Base64 of a zip archive holding exactly one
    deflated entry "<name>.xml" (a binary XML chunk of a "PRESET" element), ":END" and a trailer
    that repeats the preset's name (after an optional name prefix, before an optional tag).

    The processor reads and writes these on its audio thread while it handles the editor's
    commands; the editor uses the same routines on the message thread. Loading reads a preset's
    chunk in memory and writes nothing; work files are uniquely named, so instances sharing a
    folder never collide, and every file is replaced only by a complete new one.
*/

/** The product name: it heads the built-in preset and names preset packs and updates. */
constexpr const char* quellarProductName = "QORV Quellar";

/** Status of `unwrapPresetFile`: the same numbers the processor posts to the editor. */
namespace PresetFileCode
{
constexpr int ok = 0;
constexpr int wrongHeader = 514; ///< the text before the first ":" is not the expected header
constexpr int noEndMark = 515;   ///< the text after the last ":" does not start with "END"
constexpr int badBase64 = 516;   ///< the body is not valid Base64 (its decodable part still was)
constexpr int badArchive = 517;  ///< not exactly one extractable entry, or it can't be placed
constexpr int noArchive = 518;   ///< the decoded archive could not be written at all
constexpr int missingFile = 521; ///< the path is empty or not an existing file
constexpr int tooShort = 522;    ///< fewer than 10 characters
} // namespace PresetFileCode

/** Largest preset text file we read, and largest chunk we extract from one: far above any real
    preset (a few kilobytes), far below what could exhaust memory. */
constexpr juce::int64 maxPresetFileBytes = 16 * 1024 * 1024;

/** The header of a rack's preset files: the rack name followed by "_PRESET". */
juce::String presetFileHeader (const juce::String& rackName);

/** The chunk file that `unwrapPresetFile` leaves beside a preset: its name with ".xml". Only
    the extension changes, whatever else the path holds. `readPresetChunk` leaves none. */
juce::File presetChunkFile (const juce::File& presetFile);

/** True for a name a preset can be saved under and loaded again: not empty, not "." or "..",
    and free of ":" (which would end the trailer) and of path separators. */
bool isSavablePresetName (const juce::String& name);

/** Zips `source` into `archive` as its only entry, deflated at level 9, stored under
    `storedName` (the source's own file name when empty; never a path). The archive is replaced
    only when the new one is complete. */
[[nodiscard]] juce::Result zipSingleFile (const juce::File& source, const juce::File& archive,
                                          const juce::String& storedName = {});

/** Writes the preset file `presetFile` holding `chunk` as its entry "<name>.xml", where name is
    the file's name without extension: header, ":", Base64 of the archive, ":END", `trailer`.
    Refuses a header or trailer with ":" in it (the file could not be read back). The old file
    is replaced only when the new one is complete. */
[[nodiscard]] juce::Result writePresetText (const juce::File& presetFile,
                                            const juce::MemoryBlock& chunk,
                                            const juce::String& header,
                                            const juce::String& trailer);

/** Wraps the chunk file `xmlFile` into the preset file of the same name with ".txt": the
    trailer is `namePrefix`, the name, then `suffix`. On success the chunk file is deleted; on
    failure it stays and any old preset file is left as it was. */
[[nodiscard]] juce::Result wrapPresetFile (const juce::File& xmlFile, const juce::String& header,
                                           const juce::String& suffix,
                                           const juce::String& namePrefix = {});

/** Reads the preset file `presetFile`, checks it against `expectedHeader` and extracts its
    chunk to `presetChunkFile (presetFile)`, whatever name the archive stores. Returns a
    `PresetFileCode`; only on `ok` does the chunk file exist for the caller, who deletes it.
    `trailer` receives the text after the last "END" once the file has been read, also when a
    later check fails. The preset file itself is never changed. The chunk file's name is fixed:
    callers unwrapping one preset at once would share it, so loading uses `readPresetChunk`. */
int unwrapPresetFile (const juce::File& presetFile, const juce::String& expectedHeader,
                      juce::String& trailer);

/** As above, with the temporary archive made in `workFolder` instead of the preset's folder.
    A work folder that cannot take the archive gives `noArchive`. */
int unwrapPresetFile (const juce::File& presetFile, const juce::String& expectedHeader,
                      juce::String& trailer, const juce::File& workFolder);

/** Reads the preset file `presetFile` as `unwrapPresetFile` does, but decodes its chunk into
    `chunk` in memory and writes no file at all, so any number of instances may read one preset
    at once. The same codes, except the two that come from writing: never `noArchive`, and a
    preset file named "<name>.xml" reads like any other. `chunk` changes only on `ok`. */
int readPresetChunk (const juce::File& presetFile, const juce::String& expectedHeader,
                     juce::String& trailer, juce::MemoryBlock& chunk);

//==================================================================================================
/** Name of the built-in preset, and of its file "INIT.txt" in the Presets folder. */
constexpr const char* initPresetName = "INIT";

/** The built-in preset's "PRESET" element: "Preset_Data" ("SHO" = "1") with the 29 "PR"
    elements of the built-in structure in drawing order, each "HS" = "0"; the meta controls
    whose first value starts at 1 carry "PW0" = "100000". */
std::unique_ptr<juce::XmlElement> makeInitPresetElement();

/** Writes "INIT.txt" holding the built-in preset into `presetsFolder`. */
[[nodiscard]] juce::Result writeInitPresetFile (const juce::File& presetsFolder);

/** Makes sure the Shapes, LFO and product folders exist; when the Presets folder had to be
    created now, writes the built-in preset into it. Returns the Presets folder. */
juce::File ensureInitPresetFile();
