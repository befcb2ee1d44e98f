#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// JUCE's strings over bytes that are no well-formed UTF-8, as a Linux file name in an older
// encoding or a Windows host's text in its code page hands them over: the string keeps the bytes,
// counts and copies exactly them, and steps through them without leaving them. Each pattern
// stands once at the end of a name before ".txt" and once followed by 40 letters, long enough
// that a copy sized by a short count overruns its allocation past the allocator's rounding.
namespace utf8_bytes_test
{
namespace
{
struct Pattern
{
    const char* what;
    std::string bytes;
};

const std::vector<Pattern>& patterns()
{
    static const std::vector<Pattern> all = {
        {"lone continuation 80", "\x80"},
        {"lone continuation BF", "\xbf"},
        {"lead C3 alone", "\xc3"},
        {"lead E0 alone", "\xe0"},
        {"lead F0 alone", "\xf0"},
        {"lead F8 alone", "\xf8"},
        {"lead FC alone", "\xfc"},
        {"lead FE alone", "\xfe"},
        {"lead FF alone", "\xff"},
        {"FF FE", "\xff\xfe"},
        {"overlong C0 AE", "\xc0\xae"},
        {"overlong C1 81", "\xc1\x81"},
        {"overlong E0 80 80", "\xe0\x80\x80"},
        {"surrogate ED A0 80", "\xed\xa0\x80"},
        {"five-byte form", "\xf8\x88\x80\x80\x80"},
        {"six-byte form", "\xfc\x84\x80\x80\x80\x80"},
        {"Latin-1", "Dub \xe0 la maison"},
        {"Windows-1252", "\x80 \x93quoted\x94"},
        {"well-formed", "Caf\xc3\xa9 \xf0\x9f\x98\x80"},
    };
    return all;
}

/** Each pattern in both places, with what it is called. */
std::vector<std::pair<std::string, std::string>> names()
{
    std::vector<std::pair<std::string, std::string>> all;
    for (const auto& p : patterns())
    {
        all.emplace_back (std::string (p.what) + ", before .txt", "Odd" + p.bytes + ".txt");
        all.emplace_back (std::string (p.what) + ", then 40 letters",
                          "Odd" + p.bytes + std::string (40, 'x') + ".txt");
    }
    return all;
}

std::string bytesOf (const juce::String& s)
{
    return s.toRawUTF8();
}
} // namespace

TEST (Utf8Bytes, AStringBuiltFromBytesKeepsAndCountsExactlyThem)
{
    for (const auto& [what, bytes] : names())
    {
        SCOPED_TRACE (what);
        const juce::String fromPointer (juce::CharPointer_UTF8 (bytes.c_str()));
        EXPECT_EQ (bytesOf (fromPointer), bytes);
        EXPECT_EQ (fromPointer.getNumBytesAsUTF8(), bytes.size());
        EXPECT_EQ (bytesOf (juce::String::fromUTF8 (bytes.c_str())), bytes);
        EXPECT_EQ (bytesOf (juce::String::fromUTF8 (bytes.data(), (int)bytes.size())), bytes);

        // A copy of it, and the copy of a copy, as a name is passed along.
        const auto copied = juce::String (fromPointer.getCharPointer()) + "";
        EXPECT_EQ (bytesOf (copied), bytes);

        // Into a buffer of exactly its size, and into one a byte short of it: the second keeps
        // a start of whole characters, and nothing is written past either.
        std::vector<char> buffer (bytes.size() + 2, '#');
        EXPECT_EQ (fromPointer.copyToUTF8 (buffer.data(), bytes.size() + 1), bytes.size() + 1);
        EXPECT_EQ (std::string (buffer.data()), bytes);
        EXPECT_EQ (buffer.back(), '#');
        std::fill (buffer.begin(), buffer.end(), '#');
        const auto written = fromPointer.copyToUTF8 (buffer.data(), bytes.size());
        EXPECT_LE (written, bytes.size());
        EXPECT_EQ (bytes.compare (0, written - 1, buffer.data()), 0);
        EXPECT_EQ (buffer[bytes.size()], '#');

        juce::MemoryOutputStream stream;
        stream << fromPointer;
        EXPECT_EQ (std::string (static_cast<const char*> (stream.getData()), stream.getDataSize()),
                   bytes);
    }
}

// The step to the next character and the read of one move alike, never past the terminating
// null, and every character after such bytes is still found: a name ending in ".txt" matches
// "*.txt", and its extension comes off where it is.
TEST (Utf8Bytes, SteppingThroughTheBytesStaysInsideThemAndFindsWhatFollows)
{
    for (const auto& [what, bytes] : names())
    {
        SCOPED_TRACE (what);
        const juce::String name (juce::CharPointer_UTF8 (bytes.c_str()));
        const auto* start = name.toRawUTF8();
        const auto* end = start + bytes.size();

        size_t characters = 0;
        for (auto stepped = name.getCharPointer(), read = name.getCharPointer();
             ! stepped.isEmpty(); ++characters)
        {
            // Nothing before the terminator reads as one.
            ASSERT_NE (*stepped, 0);
            ++stepped;
            ASSERT_NE (read.getAndAdvance(), 0);
            ASSERT_EQ (stepped.getAddress(), read.getAddress());
            ASSERT_LE (stepped.getAddress(), end);
        }
        EXPECT_LE (characters, bytes.size());
        EXPECT_EQ ((size_t)name.length(), characters);
        EXPECT_EQ ((name.getCharPointer() + (int)characters).getAddress(), end);

        EXPECT_TRUE (name.matchesWildcard ("*.txt", false));
        EXPECT_TRUE (name.endsWith (".txt"));
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
        const auto file = folder.getChildFile (name);
        EXPECT_EQ (bytesOf (file.getFileName()), bytes);
        EXPECT_EQ (bytesOf (file.getFileNameWithoutExtension()),
                   bytes.substr (0, bytes.size() - 4));
        EXPECT_EQ (bytesOf (file.getFileExtension()), ".txt");
        EXPECT_TRUE (file.hasFileExtension ("txt"));
    }
}
// Names that differ only after such bytes are different names, and a file moved onto one (as a
// file is replaced through a temporary file beside it) is there afterwards: the comparison read
// both names as ending at those bytes, and the move was taken for a move onto itself.
TEST (Utf8Bytes, NamesThatDifferAfterTheBytesAreDifferentFiles)
{
    const auto folder = juce::File::createTempFile ("utf8-bytes");
    ASSERT_TRUE (folder.createDirectory());
    for (const auto& [what, bytes] : names())
    {
        SCOPED_TRACE (what);
        const auto stem = bytes.substr (0, bytes.size() - 4);
        const juce::String target (juce::CharPointer_UTF8 (bytes.c_str()));
        const juce::String beside (juce::CharPointer_UTF8 ((stem + "_temp.txt").c_str()));
        EXPECT_NE (target, beside);
        EXPECT_NE (target.compare (beside), 0);

        const auto targetFile = folder.getChildFile (target);
        const auto temporary = folder.getChildFile (beside);
        EXPECT_NE (targetFile, temporary);
        ASSERT_TRUE (temporary.replaceWithText ("shape"));
        ASSERT_TRUE (temporary.moveFileTo (targetFile));
        EXPECT_TRUE (targetFile.existsAsFile());
        EXPECT_FALSE (temporary.existsAsFile());
        EXPECT_EQ (targetFile.loadFileAsString(), "shape");
    }
    EXPECT_TRUE (folder.deleteRecursively());
}
} // namespace utf8_bytes_test
