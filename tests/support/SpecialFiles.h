#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#if ! defined(_WIN32)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

/** FIFOs and links to devices where a data file is expected, for tests of the readers that must
    refuse them without blocking or reading for ever; and folder layouts with links, for tests of
    the walks that must not go round them for ever. */
namespace specialfiles
{
/** Why the special files cannot be made on this platform, or null where they can. Windows has
    no FIFOs in its file system and no /dev. */
inline const char* whyNone()
{
#if defined(_WIN32)
    return "Windows has no FIFOs or device files to put where a data file is expected";
#else
    return nullptr;
#endif
}

#if ! defined(_WIN32)
/** Makes a FIFO at `path`; false when it could not be made. */
inline bool makeFifo (const juce::File& path)
{
    return ::mkfifo (path.getFullPathName().toRawUTF8(), 0600) == 0;
}

/** True when `path` itself (not following a link) is a FIFO. */
inline bool isFifo (const juce::File& path)
{
    struct stat status
    {
    };
    return ::lstat (path.getFullPathName().toRawUTF8(), &status) == 0 && S_ISFIFO (status.st_mode);
}

/** Makes `path` a symbolic link to `target`; false when it could not be made. */
inline bool makeLink (const juce::File& path, const char* target)
{
    return ::symlink (target, path.getFullPathName().toRawUTF8()) == 0;
}
#endif

/** Where an entry of a folder layout (see `makeEntry`) lies: below `presets`, or below `home`
    for a path that starts with "{home}". */
inline juce::File entryPath (const juce::File& presets, const juce::File& home,
                             const juce::String& entry)
{
    const auto path = entry.upToFirstOccurrenceOf (" -> ", false, false);
    // Not getChildFile, which reads a name that starts with "~" as a home folder.
    return path.startsWith ("{home}")
               ? juce::File (home.getFullPathName() +
                             path.fromFirstOccurrenceOf ("{home}", false, false))
               : juce::File (presets.getFullPathName() + "/" + path);
}

/** Makes one entry of a folder layout: "a/b/" makes that folder, "a/b -> t" makes "a/b" a
    symbolic link whose target is the text t as it stands (with its folders); "{home}" and
    "{presets}" in t stand for the full paths of `home` and `presets`. False when the entry
    could not be made: always for a link on Windows, where making one takes a right that a test
    cannot count on. */
inline bool makeEntry (const juce::File& presets, const juce::File& home, const juce::String& entry)
{
    const auto file = entryPath (presets, home, entry);
    if (! entry.contains (" -> "))
        return file.createDirectory().wasOk();
#if defined(_WIN32)
    return false;
#else
    const auto target = entry.fromFirstOccurrenceOf (" -> ", false, false)
                            .replace ("{home}", home.getFullPathName())
                            .replace ("{presets}", presets.getFullPathName());
    return file.getParentDirectory().createDirectory().wasOk() &&
           makeLink (file, target.toRawUTF8());
#endif
}

#if ! defined(_WIN32)
/** Runs `read`, which may open `fifo`. A reader that blocks on it is not left hanging: after
    `patience` the FIFO's writing end is opened and closed, which ends the reader's wait with
    an empty read. True when `read` returned by itself; false when it had to be released. */
inline bool returnsWithoutBlocking (const juce::File& fifo, const std::function<void()>& read,
                                    std::chrono::seconds patience = std::chrono::seconds (20))
{
    auto done = std::async (std::launch::async, read);
    if (done.wait_for (patience) == std::future_status::ready)
    {
        done.get();
        return true;
    }
    // A non-blocking open for writing succeeds only while a reader has the FIFO open (or waits
    // in its open): then closing it hands the reader an end of file.
    while (done.wait_for (std::chrono::milliseconds (100)) != std::future_status::ready)
    {
        const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close (fd);
    }
    done.get();
    return false;
}
#endif
} // namespace specialfiles
