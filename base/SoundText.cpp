#include "base/SoundText.h"

#include <cstring>
#include <string>

namespace
{
bool isContinuation (unsigned char byte) noexcept
{
    return (byte & 0xc0) == 0x80;
}

/** The length of the byte sequence that starts at `p` (at least 1, never past the null), and in
    `decodes` whether it is a character: ASCII, or a lead byte with every continuation byte it
    announces whose value is in the shortest form and at most U+10FFFF. */
size_t sequenceAt (const unsigned char* p, bool& decodes) noexcept
{
    const unsigned lead = *p;
    decodes = lead < 0x80;
    if (lead < 0xc0)
        return 1; // ASCII, or a continuation byte no lead byte claims

    // The continuation bytes a lead byte announces, as JUCE's decoder counts them.
    const size_t announced = lead < 0xe0 ? 1 : lead < 0xf0 ? 2 : 3;
    uint32_t value = lead & (0x7fu >> announced);
    size_t length = 1;
    while (length <= announced && isContinuation (p[length]))
        value = (value << 6) | (p[length++] & 0x3fu);

    static constexpr uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    decodes = length == announced + 1 && value >= smallest[announced] && value <= 0x10ffff;
    return length;
}
} // namespace

namespace SoundText
{
bool isSound (const juce::String& text) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    while (*p != 0)
    {
        bool decodes = false;
        p += sequenceAt (p, decodes);
        if (! decodes)
            return false;
    }
    return true;
}

juce::String of (const juce::String& text)
{
    if (isSound (text))
        return text;

    const auto* start = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const auto* done = start;
    std::string sound;
    sound.reserve (std::strlen (text.toRawUTF8()) + 8);
    for (const auto* p = start; *p != 0;)
    {
        bool decodes = false;
        const auto length = sequenceAt (p, decodes);
        if (! decodes)
        {
            sound.append (reinterpret_cast<const char*> (done), static_cast<size_t> (p - done));
            sound.append ("\xef\xbf\xbd"); // U+FFFD
            done = p + length;
        }
        p += length;
    }
    sound.append (reinterpret_cast<const char*> (done));
    return juce::String::fromUTF8 (sound.data(), static_cast<int> (sound.size()));
}
} // namespace SoundText
