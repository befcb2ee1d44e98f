#pragma once

#include <juce_core/juce_core.h>

/** Reading a data file from outside without trusting what sits at its path.

    The size a file system reports is 0 for a FIFO or a device, and reading one "to the end"
    either blocks for good (a FIFO nobody writes to) or never ends (/dev/zero). Only regular
    files are read here (a symbolic link to one is fine), a FIFO is never waited for, not even
    when it is opened, and no more than the caller's cap is ever read, whatever size is reported.
    Any thread; no state is kept between calls.
*/
namespace BoundedFile
{
/** True when `file`, after following symbolic links, is a regular file: not a folder, FIFO,
    socket or device, and not missing. */
bool isRegularFile (const juce::File& file);

/** Replaces `data` with the whole content of `file`. Fails, and leaves `data` empty, when the
    file is not a regular file (see `isRegularFile`; checked again on the opened file, so a file
    swapped in between is caught), cannot be opened or read, or holds more than `maxBytes`
    bytes; to know that, at most `maxBytes` + 1 bytes are read. */
[[nodiscard]] juce::Result read (const juce::File& file, juce::int64 maxBytes,
                                 juce::MemoryBlock& data);

/** `read`, then the bytes as text the way `juce::File::loadFileAsString` decodes them (a
    byte-order mark picks UTF-16, else UTF-8). Empty text when the read fails. */
[[nodiscard]] juce::Result readText (const juce::File& file, juce::int64 maxBytes,
                                     juce::String& text);
} // namespace BoundedFile
