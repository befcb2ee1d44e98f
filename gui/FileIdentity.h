#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Which file or folder a path leads to, as the system itself resolves the path, every link on it
    followed by the system's own rules. Two paths give the same identity exactly when they lead to
    the same file or folder, however their links are spelled: unlike a path worked out by text
    (`juce::File::getLinkedTarget` removes ".." before the link to its left is followed, and reads
    a target starting with "~" as a home folder), it cannot name a place the system would not go. */
class FileIdentity
{
public:
    /** The identity of what `path` leads to; none when the system cannot resolve the path (nothing
        there, a ring of links or more links than the system follows, a path too long, no
        permission) or, on Windows, names it in none of the forms `WindowsQueries` asks for. Any
        thread. */
    static std::optional<FileIdentity> of (const juce::File& path);

    bool operator< (const FileIdentity& other) const { return key.compare (other.key) < 0; }

    /** What Windows tells of an opened file or folder that sets it apart from every other, in the
        order the identity is made of them: the first form the system gives is the identity, and
        identities of different forms never match. A network share can refuse a form (the
        normalised name, when the user may not list a folder higher up its path) and still give
        the next. Each query answers false when the system refuses it. The system's own are used
        on Windows; tests put their own in place to refuse some. */
    class WindowsQueries
    {
    public:
        virtual ~WindowsQueries() = default;

        /** The final path of the file opened as `handle`, on its volume's device (not a drive
            letter, which a volume need not have), every link and junction resolved and every
            name spelled as its folder holds it. */
        virtual bool normalisedName (void* handle, juce::String& name) const = 0;

        /** The final path of the file opened as `handle`, on its volume's device, every link and
            junction resolved, its names as they were opened. */
        virtual bool openedName (void* handle, juce::String& name) const = 0;

        /** The serial number of the volume that holds the file opened as `handle`, and the
            file's index on it. */
        virtual bool volumeAndIndex (void* handle, juce::uint32& volume,
                                     juce::uint64& index) const = 0;

#if defined(_WIN32)
        /** The queries in use: the system's unless a test put its own in place. */
        static const WindowsQueries& current() noexcept;

        /** Puts queries in place for the lifetime of the scope. */
        class ScopedOverride
        {
        public:
            explicit ScopedOverride (const WindowsQueries& queries) noexcept;
            ~ScopedOverride();
            ScopedOverride (const ScopedOverride&) = delete;
            ScopedOverride& operator= (const ScopedOverride&) = delete;

        private:
            const WindowsQueries* previous;
        };
#endif
    };

    /** The identity that `queries` give of the file opened as `handle`: the first of their forms
        that the system gives; none when it gives none. Any platform, so that the order can be
        tried anywhere; `of` uses it on Windows. */
    static std::optional<FileIdentity> fromWindowsQueries (const WindowsQueries& queries,
                                                           void* handle);

private:
    explicit FileIdentity (const juce::String& k) : key (k) {}

    /** POSIX: the device and inode numbers. Windows: the first form the system gives, after a
        prefix of its own: the normalised final path (a file index need not be unique on ReFS,
        nor be given at all on some network shares), the final path as opened, or the volume's
        serial number and the file index. */
    juce::String key;
};
