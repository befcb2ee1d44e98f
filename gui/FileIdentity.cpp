// Compiled on its own (see CMakeLists.txt): on Windows it sees the system's own headers, whose
// macros clash with other code.

#include "gui/FileIdentity.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <vector>
#else
#include <sys/stat.h>
#include <sys/types.h>
#endif

std::optional<FileIdentity> FileIdentity::fromWindowsQueries (const WindowsQueries& queries,
                                                              void* handle)
{
    // Each form has a prefix of its own: a name of one form can never match a key of another,
    // whatever its text, and so cannot hide a folder that the other form names.
    juce::String name;
    if (queries.normalisedName (handle, name))
        return FileIdentity ("normalised:" + name);
    if (queries.openedName (handle, name))
        return FileIdentity ("opened:" + name);
    juce::uint32 volume = 0;
    juce::uint64 index = 0;
    // An index of 0 is no index: a file system that keeps none (some network shares) gives 0 for
    // every file, and a key made of it would match every other folder on the volume and hide it.
    if (queries.volumeAndIndex (handle, volume, index) && index != 0)
        return FileIdentity ("index:" + juce::String (volume) + ":" + juce::String (index));
    return std::nullopt;
}

#if defined(_WIN32)
namespace
{
/** The final path of the file opened as `handle` in the form `flags` asks for; false when the
    system refuses it. */
bool finalPath (void* handle, DWORD flags, juce::String& path)
{
    std::vector<wchar_t> name (MAX_PATH);
    DWORD length =
        ::GetFinalPathNameByHandleW ((HANDLE)handle, name.data(), (DWORD)name.size(), flags);
    if (length >= name.size()) // too small: the size needed, its terminator included
    {
        name.resize (length);
        length =
            ::GetFinalPathNameByHandleW ((HANDLE)handle, name.data(), (DWORD)name.size(), flags);
    }
    if (length == 0 || length >= name.size())
        return false;
    path = juce::String (name.data(), (size_t)length);
    return true;
}

class SystemQueries : public FileIdentity::WindowsQueries
{
public:
    bool normalisedName (void* handle, juce::String& name) const override
    {
        return finalPath (handle, FILE_NAME_NORMALIZED | VOLUME_NAME_NT, name);
    }

    bool openedName (void* handle, juce::String& name) const override
    {
        return finalPath (handle, FILE_NAME_OPENED | VOLUME_NAME_NT, name);
    }

    bool volumeAndIndex (void* handle, juce::uint32& volume, juce::uint64& index) const override
    {
        BY_HANDLE_FILE_INFORMATION information{};
        if (! ::GetFileInformationByHandle ((HANDLE)handle, &information))
            return false;
        volume = (juce::uint32)information.dwVolumeSerialNumber;
        index = ((juce::uint64)information.nFileIndexHigh << 32) | information.nFileIndexLow;
        return true;
    }
};

std::atomic<const FileIdentity::WindowsQueries*> overrideQueries{nullptr};
} // namespace

const FileIdentity::WindowsQueries& FileIdentity::WindowsQueries::current() noexcept
{
    static const SystemQueries systemQueries;
    const auto* queries = overrideQueries.load();
    return queries != nullptr ? *queries : systemQueries;
}

FileIdentity::WindowsQueries::ScopedOverride::ScopedOverride (
    const WindowsQueries& queries) noexcept
    : previous (overrideQueries.exchange (&queries))
{
}

FileIdentity::WindowsQueries::ScopedOverride::~ScopedOverride()
{
    overrideQueries.store (previous);
}

std::optional<FileIdentity> FileIdentity::of (const juce::File& path)
{
    // Opening follows every symbolic link and junction on the path; a folder opens only with
    // backup semantics, and asking for a handle's names and index needs no access right.
    const HANDLE handle =
        ::CreateFileW (path.getFullPathName().toWideCharPointer(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    auto identity = fromWindowsQueries (WindowsQueries::current(), handle);
    ::CloseHandle (handle);
    return identity;
}
#else
std::optional<FileIdentity> FileIdentity::of (const juce::File& path)
{
    struct stat status
    {
    };
    if (::stat (path.getFullPathName().toRawUTF8(), &status) != 0)
        return std::nullopt;
    return FileIdentity (juce::String ((juce::uint64)status.st_dev) + ":" +
                         juce::String ((juce::uint64)status.st_ino));
}
#endif
