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

#include <vector>
#else
#include <sys/stat.h>
#include <sys/types.h>
#endif

#if defined(_WIN32)
std::optional<FileIdentity> FileIdentity::of (const juce::File& path)
{
    // Opening follows every symbolic link and junction on the path; a folder opens only with
    // backup semantics, and asking for a handle's name needs no access right.
    const HANDLE handle =
        ::CreateFileW (path.getFullPathName().toWideCharPointer(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    // The volume's device name rather than a drive letter, which a volume need not have.
    constexpr DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_NT;
    std::vector<wchar_t> name (MAX_PATH);
    DWORD length = ::GetFinalPathNameByHandleW (handle, name.data(), (DWORD)name.size(), flags);
    if (length >= name.size()) // too small: the size needed, its terminator included
    {
        name.resize (length);
        length = ::GetFinalPathNameByHandleW (handle, name.data(), (DWORD)name.size(), flags);
    }
    ::CloseHandle (handle);
    if (length == 0 || length >= name.size())
        return std::nullopt;
    return FileIdentity (juce::String (name.data(), (size_t)length));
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
