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

// Each byte sequence that decodes to no character becomes one U+FFFD: a lead byte with the
// continuation bytes it announces whose value is overlong or above U+10FFFF (0x1FFFFF from F7 is
// one, as names saved before showed it), a lead byte short of them with those it has, a
// continuation byte no lead byte claims. Well-formed UTF-8 and surrogate halves stay byte for
// byte, and a name that holds nothing to replace is the very string that came in.
TEST (SoundText, ReplacesEachSequenceThatDecodesToNoCharacter)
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
        {"the smallest of each length", fromFileNameBytes ("\xc2\x80\xe0\xa0\x80\xf0\x90\x80\x80"),
         "\xc2\x80\xe0\xa0\x80\xf0\x90\x80\x80"},
        {"a surrogate half written as bytes", fromFileNameBytes ("a\xed\xa0\x80"), "a\xed\xa0\x80"},
        {"a lone continuation byte", fromFileNameBytes ("a\x80z"), "a" + fffd + "z"},
        {"two lone continuation bytes", fromFileNameBytes ("a\x80\xbfz"), "a" + fffd + fffd + "z"},
        {"a truncated sequence", fromFileNameBytes ("a\xe2\x82z"), "a" + fffd + "z"},
        {"a lead byte at the end", fromFileNameBytes ("a\xc3"), "a" + fffd},
        {"a lead byte before a lead byte", fromFileNameBytes ("a\xe0\xc3\xa9"),
         "a" + fffd + "\xc3\xa9"},
        {"Latin-1", fromFileNameBytes ("Dub \xe0 la maison"), "Dub " + fffd + " la maison"},
        {"Windows-1252", fromFileNameBytes ("\x80 5"), fffd + " 5"},
        {"FF FE", fromFileNameBytes ("Odd\xff\xfe"), "Odd" + fffd + fffd},
        {"an overlong form", fromFileNameBytes ("a\xc0\xafz"), "a" + fffd + "z"},
        {"an overlong dot", fromFileNameBytes ("X6\xc0\xae"), "X6" + fffd},
        {"overlong C1 81", fromFileNameBytes ("\xc1\x81"), fffd},
        {"overlong E0 80 80", fromFileNameBytes ("\xe0\x80\x80"), fffd},
        {"overlong F0 8F BF BF", fromFileNameBytes ("\xf0\x8f\xbf\xbf"), fffd},
        {"U+110000 from F4 90", fromFileNameBytes ("a\xf4\x90\x80\x80z"), "a" + fffd + "z"},
        {"0x1FFFFF from F7", fromFileNameBytes ("Pad \xf7\xbf\xbf\xbf"), "Pad " + fffd},
        {"a five-byte form: four and a continuation", fromFileNameBytes ("a\xf8\x88\x80\x80\x80z"),
         "a" + fffd + fffd + "z"},
        {"a six-byte form", fromFileNameBytes ("a\xfc\x84\x80\x80\x80\x80z"),
         "a" + fffd + fffd + fffd + "z"},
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
