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
        permission). Any thread. */
    static std::optional<FileIdentity> of (const juce::File& path);

    bool operator< (const FileIdentity& other) const { return key.compare (other.key) < 0; }

private:
    explicit FileIdentity (const juce::String& k) : key (k) {}

    /** POSIX: the device and inode numbers. Windows: the final path of the opened file on its
        volume's device, every link and junction resolved (a file index need not be unique on
        ReFS, nor be given at all on some network shares). */
    juce::String key;
};
