/*
 * Reads and writes files and zip entries that come from outside. Every write goes to a uniquely
 * named work file beside the target, which replaceFile renames over the target; on failure the
 * work file is deleted and the target is left as it was. Entry reads pass entryFault for the
 * per-entry checks and copyDeclared for the byte count. extractAll resolves every stored name
 * through entryTarget, which is childFile, before its first write. Outside text is screened by
 * isValidUtf8 or repaired by textFromUtf8, and both step through it with utf8CharLength.
 */
#include "processor/ArchiveFiles.h"

#include "base/BoundedFile.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace ArchiveFiles
{
namespace
{
// Read little-endian from the first four bytes of a zip end record; endRecordBytes is the record's
// fixed part, which comes before its variable-length comment.
constexpr juce::uint32 endRecordSignature = 0x06054b50;
constexpr int endRecordBytes = 22;

juce::Result fail (const juce::String& why)
{
    return juce::Result::fail (why);
}

/** Why entry `index` of `zip` may not be read, or an empty text when it may. */
juce::String entryFault (juce::ZipFile& zip, int index, juce::int64 maxBytes)
{
    // The checks run in this order and the first reason found is reported. A negative declared
    // size counts as too large, as does anything above maxBytes, such as 65 MiB against
    // maxEntryBytes.
    const auto* entry = zip.getEntry (index);
    if (entry == nullptr)
        return "the archive has no such entry.";
    if (entry->isSymbolicLink)
        return "an entry is a symbolic link.";
    if (isFolderEntry (entry->filename))
        return "an entry is a folder.";
    if (entry->uncompressedSize < 0 || entry->uncompressedSize > maxBytes)
        return "an entry is too large.";
    return {};
}

/** Streams `in` into `out`; true when `out` took everything and `in` gave exactly `declared`
    bytes. */
bool copyDeclared (juce::InputStream& in, juce::int64 declared, juce::OutputStream& out)
{
    // copied counts every byte read so far, and it is tested after each chunk. With declared 10
    // and a stream giving 12 in one read, copied reaches 12 and the copy fails before that chunk
    // is written.
    juce::int64 copied = 0;
    juce::HeapBlock<char> buffer (32768);
    for (;;)
    {
        const int n = in.read (buffer.get(), 32768);
        // A read of zero or less ends the loop; the size comparison below then tells the end of
        // the data apart from an entry that came up short.
        if (n <= 0)
            break;
        copied += n;
        // Never trust the declared size alone: stop a stream that inflates past it.
        if (copied > declared || ! out.write (buffer.get(), (size_t)n))
            return false;
    }
    out.flush();
    // A damaged entry inflates short (JUCE's reader stops quietly); its size gives it away.
    return copied == declared;
}
} // namespace

juce::File uniqueWorkFile (const juce::File& folder, const juce::String& suffix)
{
    // A random id alone could repeat within a process if two generators were seeded alike; the
    // count makes names of one process distinct, the id those of different processes.
    static std::atomic<juce::uint32> count{0};
    // Every thread shares the count through fetch_add, so the first call of a process gets 1, the
    // next 2, and so on.
    const auto n = count.fetch_add (1) + 1;
    return folder.getChildFile (".quellar-" + juce::Uuid().toDashedString() + "-" +
                                juce::String (n) + suffix);
}

bool replaceFile (const juce::File& source, const juce::File& target)
{
    // A folder is never replaced, and a missing work file reports failure before any rename is
    // tried.
    if (target.isDirectory() || ! source.existsAsFile())
        return false;
    return source.replaceFileIn (target);
}

juce::Result replaceFileWithData (const juce::File& target, const void* data, size_t size)
{
    // These checks run before any file is made. The folder must already exist; it is never created
    // here, unlike in extractEntry.
    if (target == juce::File())
        return fail ("no file was given.");
    if (target.isDirectory())
        return fail ("a folder has that name.");
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory())
        return fail ("its folder does not exist.");

    // The work file sits in the target's own folder, so the final rename stays within one folder.
    const auto work = uniqueWorkFile (folder, ".tmp");
    bool written = false;
    {
        // The stream closes at the end of this block, before the rename, so its data is flushed
        // and the file is no longer held open when it is moved.
        juce::FileOutputStream out (work, 16384);
        if (! out.failedToOpen())
        {
            // A zero size writes nothing and still counts as written, which leaves an empty
            // target. Otherwise written takes the write's result and then the stream status after
            // the flush.
            written = (size == 0 || out.write (data, size));
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    // When written is false, the work file could not be opened or written. When written is true
    // but the rename fails, the old target stayed in place.
    if (written && replaceFile (work, target))
        return juce::Result::ok();

    (void)work.deleteFile();
    return fail (written ? "the old file cannot be replaced." : "the folder is not writable.");
}

bool hasZipEndRecord (const juce::File& file)
{
    // Opening a FIFO would wait for a writer: only regular files are looked into.
    if (! BoundedFile::isRegularFile (file))
        return false;

    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return false;

    const auto total = in.getTotalLength();
    if (total < endRecordBytes)
        return false;

    // The end record sits in the last 22 bytes plus at most 65535 bytes of comment.
    const auto tailBytes = juce::jmin (total, (juce::int64)endRecordBytes + 65535);
    juce::MemoryBlock tail;
    if (! in.setPosition (total - tailBytes) ||
        in.readIntoMemoryBlock (tail, (ssize_t)tailBytes) != (size_t)tailBytes)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (tail.getData());
    // The scan runs backwards from the end, so the record nearest the file's end is tried first. A
    // signature found anywhere else must still pass the length test below.
    for (auto i = (juce::int64)tailBytes - endRecordBytes; i >= 0; --i)
    {
        const auto* p = bytes + i;
        if (juce::ByteOrder::littleEndianInt (p) != endRecordSignature)
            continue;

        const auto commentBytes = (juce::int64)juce::ByteOrder::littleEndianShort (p + 20);
        // The record and its stated comment must end exactly at the end of the file. With
        // tailBytes 100, a record at i 78 needs a comment length of 0.
        if (i + endRecordBytes + commentBytes != tailBytes)
            continue;

        const auto thisDisk = juce::ByteOrder::littleEndianShort (p + 4);
        const auto directoryDisk = juce::ByteOrder::littleEndianShort (p + 6);
        const auto entriesHere = juce::ByteOrder::littleEndianShort (p + 8);
        const auto entriesTotal = juce::ByteOrder::littleEndianShort (p + 10);
        const auto directoryBytes = (juce::int64)juce::ByteOrder::littleEndianInt (p + 12);
        const auto directoryStart = (juce::int64)juce::ByteOrder::littleEndianInt (p + 16);
        const auto recordStart = total - tailBytes + i;

        // Only a single-disk archive whose directory lies wholly before the record is accepted. An
        // empty archive, with every count, size and start at zero, passes.
        return thisDisk == 0 && directoryDisk == 0 && entriesHere == entriesTotal &&
               directoryStart + directoryBytes <= recordStart;
    }
    return false;
}

bool isFolderEntry (const juce::String& storedName)
{
    // Byte by byte: the name may not be valid UTF-8, which JUCE's own scanning can overrun.
    const auto* raw = storedName.toRawUTF8();
    const auto length = std::strlen (raw);
    // An empty name is not a folder. Both slash forms count, matching childFile's treatment of
    // backslashes as separators.
    return length > 0 && (raw[length - 1] == '/' || raw[length - 1] == '\\');
}

namespace
{
/** Length of the well-formed character at `p` (at most `left` bytes), or 0. */
size_t utf8CharLength (const juce::uint8* p, size_t left) noexcept
{
    const auto b = p[0];
    // A NUL byte gives 0, so isValidUtf8 rejects it and textFromUtf8 replaces it.
    if (b == 0)
        return 0;
    if (b < 0x80)
        return 1;

    size_t length = 0;
    juce::uint32 c = 0, lowest = 0;
    // The lead byte sets the length, its payload bits and the smallest code point that length may
    // carry. Continuation bytes (10xxxxxx) and lead bytes above 0xF7 fall through to the else and
    // give 0.
    if ((b & 0xe0) == 0xc0)
        length = 2, c = b & 0x1f, lowest = 0x80;
    else if ((b & 0xf0) == 0xe0)
        length = 3, c = b & 0x0f, lowest = 0x800;
    else if ((b & 0xf8) == 0xf0)
        length = 4, c = b & 0x07, lowest = 0x10000;
    else
        return 0;

    // A sequence cut short by the end of the buffer gives 0, for example a three-byte lead with
    // only two bytes left.
    if (length > left)
        return 0;
    for (size_t i = 1; i < length; ++i)
    {
        if ((p[i] & 0xc0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3f);
    }
    // Overlong forms are rejected: C0 80 decodes to 0, below the two-byte minimum of 0x80. So are
    // values above U+10FFFF and the surrogate range, such as ED A0 80, which decodes to 0xD800.
    if (c < lowest || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return 0;
    return length;
}
} // namespace

bool isValidUtf8 (const char* bytes, size_t size) noexcept
{
    const auto* p = reinterpret_cast<const juce::uint8*> (bytes);
    // The loop steps one whole character at a time, and the first malformed byte ends the check.
    for (size_t i = 0; i < size;)
    {
        const auto n = utf8CharLength (p + i, size - i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

juce::String textFromUtf8 (const void* bytes, size_t size)
{
    const auto* p = static_cast<const juce::uint8*> (bytes);
    if (size >= 3 && p[0] == 0xef && p[1] == 0xbb && p[2] == 0xbf)
        p += 3, size -= 3;

    // The capacity is only a hint. Each bad input byte turns into three output bytes, so the
    // output grows by two bytes for every one.
    juce::MemoryOutputStream clean (size + 16);
    for (size_t i = 0; i < size;)
    {
        const auto n = utf8CharLength (p + i, size - i);
        // Only one byte is consumed on a fault, so the next byte gets its own check. A four-byte
        // lead followed by ASCII gives one U+FFFD and then the ASCII character.
        if (n == 0)
        {
            clean.write ("\xef\xbf\xbd", 3);
            ++i;
        }
        else
        {
            clean.write (p + i, n);
            i += n;
        }
    }
    // Every byte kept here passed utf8CharLength or is the three-byte U+FFFD, so JUCE receives
    // well-formed UTF-8.
    return juce::String::fromUTF8 (static_cast<const char*> (clean.getData()),
                                   (int)clean.getDataSize());
}

bool loadText (const juce::File& file, juce::int64 maxBytes, juce::String& text)
{
    juce::MemoryBlock data;
    // Any failure from BoundedFile::read returns before text is assigned, so text is left
    // untouched.
    if (! BoundedFile::read (file, maxBytes, data).wasOk())
        return false;
    text = textFromUtf8 (data.getData(), data.getSize());
    return true;
}

juce::File childFile (const juce::File& folder, const juce::String& relativePath)
{
    const auto* raw = relativePath.toRawUTF8();
    // The raw bytes are checked before any splitting, so a name that is not valid UTF-8 never
    // reaches JUCE's string scanning.
    if (folder == juce::File() || ! isValidUtf8 (raw, std::strlen (raw)))
        return {};
    const auto path = relativePath.replaceCharacter ('\\', '/');
    if (path.startsWithChar ('/'))
        return {};

    juce::StringArray parts;
    // Parts are resolved by text alone. "a/../b/./c" leaves [b, c], while "../x" climbs above the
    // folder and gives File().
    for (const auto& part : juce::StringArray::fromTokens (path, "/", ""))
    {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..")
        {
            if (parts.isEmpty())
                return {};
            parts.remove (parts.size() - 1);
            continue;
        }
        // On Windows a colon names a drive ("C:") or a file's hidden data stream: never a
        // plain name there, and a way out of the folder.
        if (juce::File::getSeparatorChar() == '\\' && part.containsChar (':'))
            return {};
        parts.add (part);
    }
    // A path that resolves to the folder itself, such as "a/.." or ".", gives File(), because the
    // result must lie strictly inside the folder.
    if (parts.isEmpty())
        return {};

    // Joined onto the folder's full path: JUCE would read a leading "~name" as a user's home
    // folder (or, for an unknown user, as a path relative to the working directory).
    const auto separator = juce::File::getSeparatorString();
    const juce::File target (folder.getFullPathName() + separator +
                             parts.joinIntoString (separator));
    // isAChildOf is a final check on the joined path; anything that does not lie inside folder
    // gives File().
    return target.isAChildOf (folder) ? target : juce::File();
}

juce::File withExtension (const juce::File& file, const juce::String& extension)
{
    // The joined name is resolved like any relative path, so a result that falls outside the
    // file's folder gives File().
    return childFile (file.getParentDirectory(), file.getFileNameWithoutExtension() + extension);
}

juce::File entryTarget (const juce::File& folder, const juce::String& storedName)
{
    return childFile (folder, storedName);
}

juce::Result extractEntry (juce::ZipFile& zip, int index, const juce::File& target,
                           juce::int64 maxBytes)
{
    // The entry is checked first, then the target, and only then is the folder created, so a
    // refused entry leaves no new folder behind.
    const auto fault = entryFault (zip, index, maxBytes);
    if (fault.isNotEmpty())
        return fail (fault);
    if (target == juce::File() || target.isDirectory())
        return fail ("a folder is in the way of an entry.");

    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return fail ("the folder for an entry cannot be created.");

    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    if (in == nullptr)
        return fail ("an entry cannot be read.");

    // As in replaceFileWithData, the work file sits beside the target, and the stream's block
    // closes it before the rename.
    const auto work = uniqueWorkFile (folder, ".tmp");
    bool written = false;
    {
        juce::FileOutputStream out (work, 16384);
        if (! out.failedToOpen())
            written = copyDeclared (*in, zip.getEntry (index)->uncompressedSize, out) &&
                      out.getStatus().wasOk();
    }

    if (written && replaceFile (work, target))
        return juce::Result::ok();

    (void)work.deleteFile();
    return fail ("an entry cannot be extracted.");
}

juce::Result readEntry (juce::ZipFile& zip, int index, juce::int64 maxBytes,
                        juce::MemoryBlock& data)
{
    const auto fault = entryFault (zip, index, maxBytes);
    if (fault.isNotEmpty())
        return fail (fault);

    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    if (in == nullptr)
        return fail ("an entry cannot be read.");

    juce::MemoryBlock read;
    {
        // With false, the stream writes from the start of the empty local block instead of
        // appending. It closes at the end of this scope, before the move.
        juce::MemoryOutputStream out (read, false);
        if (! copyDeclared (*in, zip.getEntry (index)->uncompressedSize, out))
            return fail ("an entry cannot be extracted.");
    }
    data = std::move (read);
    return juce::Result::ok();
}

juce::Result extractAll (juce::ZipFile& zip, const juce::File& folder)
{
    const int count = zip.getNumEntries();
    juce::int64 declared = 0;

    // Check every name before writing anything: a crafted archive is refused as a whole.
    for (int i = 0; i < count; ++i)
    {
        const auto* entry = zip.getEntry (i);
        if (entry == nullptr)
            return fail ("the archive is damaged.");
        if (entry->isSymbolicLink)
            return fail ("an entry is a symbolic link.");
        if (entryTarget (folder, entry->filename) == juce::File())
            return fail ("an entry would land outside its folder.");
        // Each size is clamped at zero, so a negative size cannot offset the others; a file entry
        // with a negative size is refused later by entryFault.
        declared += juce::jmax ((juce::int64)0, entry->uncompressedSize);
    }
    // The cap applies to the sum even when every entry is small: five entries of 60 MiB total 300
    // MiB and are refused, although each is below maxEntryBytes.
    if (declared > maxExtractedBytes)
        return fail ("the archive is too large.");

    for (int i = 0; i < count; ++i)
    {
        // entry is not null and its target is valid here, because the first pass checked both for
        // every index.
        const auto* entry = zip.getEntry (i);
        const auto target = entryTarget (folder, entry->filename);
        // Folder entries are created here, not extracted, because extractEntry would refuse them.
        if (isFolderEntry (entry->filename))
        {
            if (! target.isDirectory() && ! target.createDirectory().wasOk())
                return fail ("a folder of the archive cannot be created.");
            continue;
        }
        // Each file is also held to maxEntryBytes. A failure returns at once, and files written
        // before it stay.
        const auto result = extractEntry (zip, i, target, maxEntryBytes);
        if (result.failed())
            return result;
    }
    return juce::Result::ok();
}
} // namespace ArchiveFiles
