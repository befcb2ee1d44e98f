#include "base/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#if defined(_WIN32)
#include <io.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

namespace
{
#if defined(_WIN32)
using FileStatus = struct _stat64;

bool statusOfPath (const juce::File& file, FileStatus& status)
{
    return _wstat64 (file.getFullPathName().toWideCharPointer(), &status) == 0;
}

bool statusOfOpen (int fd, FileStatus& status)
{
    return _fstat64 (fd, &status) == 0;
}

bool isRegular (const FileStatus& status)
{
    return (status.st_mode & _S_IFMT) == _S_IFREG;
}

int openForReading (const juce::File& file)
{
    return _wopen (file.getFullPathName().toWideCharPointer(),
                   _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

/** Bytes read, 0 at the end, -1 on an error. */
long long readSome (int fd, char* buffer, size_t size)
{
    const auto chunk = (unsigned int)juce::jmin (size, (size_t)(1 << 30));
    return _read (fd, buffer, chunk);
}

void closeFile (int fd)
{
    (void)_close (fd);
}
#else
using FileStatus = struct stat;

bool statusOfPath (const juce::File& file, FileStatus& status)
{
    return ::stat (file.getFullPathName().toRawUTF8(), &status) == 0;
}

bool statusOfOpen (int fd, FileStatus& status)
{
    return ::fstat (fd, &status) == 0;
}

bool isRegular (const FileStatus& status)
{
    return S_ISREG (status.st_mode);
}

int openForReading (const juce::File& file)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer, possibly for ever; with it, the open
    // returns at once and the type check below refuses the FIFO. A terminal never becomes ours.
    for (;;)
    {
        const int fd = ::open (file.getFullPathName().toRawUTF8(),
                               O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

long long readSome (int fd, char* buffer, size_t size)
{
    for (;;)
    {
        const auto n = ::read (fd, buffer, size);
        if (n >= 0 || errno != EINTR)
            return (long long)n;
    }
}

void closeFile (int fd)
{
    (void)::close (fd);
}
#endif
} // namespace

namespace BoundedFile
{
bool isRegularFile (const juce::File& file)
{
    FileStatus status{};
    return file != juce::File() && statusOfPath (file, status) && isRegular (status);
}

juce::Result read (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    data.reset();
    // The path is checked before it is opened, so a device is never even opened.
    FileStatus status{};
    if (file == juce::File() || ! statusOfPath (file, status))
        return juce::Result::fail ("the file does not exist.");
    if (! isRegular (status))
        return juce::Result::fail ("it is not a regular file.");

    const int fd = openForReading (file);
    if (fd < 0)
        return juce::Result::fail ("the file cannot be opened.");

    // What was opened may not be what was checked: the path can have been replaced in between.
    if (! statusOfOpen (fd, status) || ! isRegular (status))
    {
        closeFile (fd);
        return juce::Result::fail ("it is not a regular file.");
    }

    // A regular file's reported size is refused at once when it is above the cap; one byte
    // read past the cap catches a file that grows, whatever it reported.
    const auto cap = (size_t)juce::jmax ((juce::int64)0, maxBytes);
    if ((juce::int64)status.st_size > (juce::int64)cap)
    {
        closeFile (fd);
        return juce::Result::fail ("the file is larger than " + juce::String (maxBytes) +
                                   " bytes.");
    }
    const auto limit = cap + 1;
    const auto reported =
        (size_t)juce::jlimit ((juce::int64)0, (juce::int64)cap, (juce::int64)status.st_size);
    size_t capacity = juce::jmin (limit, juce::jmax (reported + 1, (size_t)4096));
    size_t total = 0;
    juce::MemoryBlock buffer (capacity, false);
    bool failed = false;
    for (;;)
    {
        if (total == capacity)
        {
            if (capacity == limit)
                break;
            capacity = juce::jmin (limit, capacity * 2);
            buffer.setSize (capacity, false);
        }
        const auto n =
            readSome (fd, static_cast<char*> (buffer.getData()) + total, capacity - total);
        if (n < 0)
            failed = true;
        if (n <= 0)
            break;
        total += (size_t)n;
    }
    closeFile (fd);

    if (failed)
        return juce::Result::fail ("the file cannot be read.");
    if (total > cap)
        return juce::Result::fail ("the file is larger than " + juce::String (maxBytes) +
                                   " bytes.");
    buffer.setSize (total, false);
    data.swapWith (buffer);
    return juce::Result::ok();
}

juce::Result readText (const juce::File& file, juce::int64 maxBytes, juce::String& text)
{
    text = {};
    juce::MemoryBlock data;
    const auto result = read (file, maxBytes, data);
    if (result.wasOk())
        text = juce::String::createStringFromData (data.getData(), (int)data.getSize());
    return result;
}
} // namespace BoundedFile
