#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** File and zip helpers shared by preset files, preset packs and updates.

    Everything here treats archives as outside input: an entry only ever lands inside the folder
    it is extracted into, symbolic links are never created, and sizes are capped. Files are
    replaced through a uniquely named work file and a rename, so a failed write leaves the old
    file as it was. Any thread; no state is kept between calls.
*/
namespace ArchiveFiles
{
/** Largest zip archive (pack or update) we open. */
constexpr juce::int64 maxArchiveBytes = 256 * 1024 * 1024;

/** Largest single entry we extract from a pack or update. */
constexpr juce::int64 maxEntryBytes = 64 * 1024 * 1024;

/** Largest total we extract from one pack or update. */
constexpr juce::int64 maxExtractedBytes = 256 * 1024 * 1024;

/** A file in `folder` whose name no other call, thread or plug-in instance picks:
    ".quellar-" + a random 128-bit id + a per-process count + `suffix`. Nothing is created. */
juce::File uniqueWorkFile (const juce::File& folder, const juce::String& suffix);

/** Writes `size` bytes to a unique work file beside `target` and renames it over `target`.
    On failure `target` is unchanged and the work file is gone. */
[[nodiscard]] juce::Result replaceFileWithData (const juce::File& target, const void* data,
                                                size_t size);

/** Renames `source` over `target` (replacing a file, never a folder). */
[[nodiscard]] bool replaceFile (const juce::File& source, const juce::File& target);

/** True when `file` ends in a well-formed zip end record; an archive without entries has one,
    a file that is not a zip archive has none. */
bool hasZipEndRecord (const juce::File& file);

/** True when `size` bytes are well-formed UTF-8 without NUL: no stray or missing continuation
    bytes, no overlong forms, surrogates or code points above U+10FFFF. JUCE's strings step over
    malformed sequences inconsistently, so outside text is checked (or cleaned) before it
    becomes a `juce::String`. */
bool isValidUtf8 (const char* bytes, size_t size) noexcept;

/** Text from outside bytes: a leading UTF-8 byte-order mark is dropped, and every byte that is
    not part of a well-formed character (NUL included) becomes U+FFFD. */
juce::String textFromUtf8 (const void* bytes, size_t size);

/** `textFromUtf8` of a whole file; false when it is missing, unreadable or above `maxBytes`. */
bool loadText (const juce::File& file, juce::int64 maxBytes, juce::String& text);

/** `relativePath` inside `folder`, resolved by text alone: backslashes count as separators,
    empty and "." parts are dropped, ".." climbs one part. File() when the path is absolute or
    does not end strictly inside `folder`, or is not valid UTF-8. Unlike `juce::File::getChildFile`,
   a part beginning with "~" is a plain name here, never a home folder. */
juce::File childFile (const juce::File& folder, const juce::String& relativePath);

/** `file` with its extension replaced (or added), in the same folder; see `childFile`. */
juce::File withExtension (const juce::File& file, const juce::String& extension);

/** Where the entry named `storedName` lands inside `folder` (`childFile`). */
juce::File entryTarget (const juce::File& folder, const juce::String& storedName);

/** True when the stored name of an entry denotes a folder (it ends in a separator). */
bool isFolderEntry (const juce::String& storedName);

/** Streams entry `index` of `zip` into `target` through a work file beside it. Fails (and
    leaves `target` as it was) for symbolic links, folder entries, entries above `maxBytes`, and
    entries whose data does not decode to the size the archive declares. */
[[nodiscard]] juce::Result extractEntry (juce::ZipFile& zip, int index, const juce::File& target,
                                         juce::int64 maxBytes);

/** Reads entry `index` of `zip` into `data`, with the checks of `extractEntry`; nothing is
    written anywhere. On failure `data` is left as it was. */
[[nodiscard]] juce::Result readEntry (juce::ZipFile& zip, int index, juce::int64 maxBytes,
                                      juce::MemoryBlock& data);

/** Extracts every entry of `zip` in index order into `folder`, keeping stored sub-folders and
    replacing existing files. Every stored name is checked before anything is written: an entry
    that would land outside `folder`, or a symbolic link, refuses the whole archive. Extraction
    stops at the first entry that fails; entries extracted before it stay. */
[[nodiscard]] juce::Result extractAll (juce::ZipFile& zip, const juce::File& folder);
} // namespace ArchiveFiles
