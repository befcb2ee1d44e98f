#include "base/SoundText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sound_text_test
{
namespace
{
/** A string as JUCE makes one from a Linux file name: the name's bytes as they are. */
juce::String fromFileNameBytes (const std::string& bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.c_str()));
}

/** A string as JUCE makes one from a Windows file name: the name's UTF-16 units, decoded. */
juce::String fromUtf16Units (std::vector<uint16_t> units)
{
    units.push_back (0);
    return juce::String (juce::CharPointer_UTF16 (
        reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (units.data())));
}

std::string bytesOf (const juce::String& s)
{
    return s.toRawUTF8();
}

const std::string fffd = "\xef\xbf\xbd";
} // namespace

// Each character JUCE decodes to a value above U+10FFFF becomes U+FFFD; every other byte stays as
// it came (a name's malformed bytes included, which JUCE writes as it always has), and a name that
// holds no such character is the very string that came in.
TEST (SoundText, ReplacesOnlyValuesAboveTheLastCharacter)
{
    const struct
    {
        const char* what;
        juce::String name;
        std::string sound;
    } cases[] = {
        {"plain", fromFileNameBytes ("Pad 1"), "Pad 1"},
        {"accented and four-byte characters", fromFileNameBytes ("Pad \xc3\xa9\xf0\x9f\x98\x80"),
         "Pad \xc3\xa9\xf0\x9f\x98\x80"},
        {"the last character", fromFileNameBytes ("\xf4\x8f\xbf\xbf"), "\xf4\x8f\xbf\xbf"},
        {"a surrogate half written as bytes", fromFileNameBytes ("a\xed\xa0\x80"), "a\xed\xa0\x80"},
        {"a lone continuation byte", fromFileNameBytes ("a\x80z"), "a\x80z"},
        {"a truncated sequence", fromFileNameBytes ("a\xe2\x82z"), "a\xe2\x82z"},
        {"an overlong form", fromFileNameBytes ("a\xc0\xafz"), "a\xc0\xafz"},
        {"U+110000 from F4 90", fromFileNameBytes ("a\xf4\x90\x80\x80z"), "a" + fffd + "z"},
        {"0x1FFFFF from F7", fromFileNameBytes ("Pad \xf7\xbf\xbf\xbf"), "Pad " + fffd},
        {"a five-byte form read as four and a continuation",
         fromFileNameBytes ("a\xf8\x88\x80\x80\x80z"), "a" + fffd + "\x80z"},
        {"a six-byte form", fromFileNameBytes ("a\xfc\x84\x80\x80\x80\x80z"),
         "a" + fffd + "\x80\x80z"},
        {"FF with three continuations", fromFileNameBytes ("\xff\xbf\xbf\xbf"), fffd},
        {"two in a row", fromFileNameBytes ("\xf5\x80\x80\x80\xf6\x80\x80\x80"), fffd + fffd},
        {"UTF-16: a lone first surrogate", fromUtf16Units ({'a', 0xd800, 'z'}), "a\xed\xa0\x80z"},
        {"UTF-16: a lone second surrogate", fromUtf16Units ({'a', 0xdc00, 'z'}), "a\xed\xb0\x80z"},
        {"UTF-16: a pair", fromUtf16Units ({0xd83d, 0xde00}), "\xf0\x9f\x98\x80"},
        {"UTF-16: DC00 DC00, read as U+110000", fromUtf16Units ({'a', 0xdc00, 0xdc00, 'z'}),
         "a" + fffd + "z"},
        {"UTF-16: DFFF FFFF, read as 0x20FFFF", fromUtf16Units ({0xdfff, 0xffff}), fffd},
        {"UTF-16: a reversed pair, read as two halves", fromUtf16Units ({0xde00, 0xd83d}),
         "\xed\xb8\x80\xed\xa0\xbd"},
        {"UTF-16: a second surrogate twice, read as 0x190200", fromUtf16Units ({0xde00, 0xde00}),
         fffd},
    };
    for (const auto& c : cases)
    {
        const auto sound = SoundText::of (c.name);
        EXPECT_EQ (bytesOf (sound), c.sound) << c.what;
        EXPECT_TRUE (SoundText::isSound (sound)) << c.what;
        const bool changed = bytesOf (c.name) != c.sound;
        EXPECT_EQ (SoundText::isSound (c.name), ! changed) << c.what;
        if (! changed)
            EXPECT_EQ (sound.getCharPointer().getAddress(), c.name.getCharPointer().getAddress())
                << c.what << ": copied";
    }
}
} // namespace sound_text_test
