#include "base/SoundText.h"

#include <cstring>
#include <string>

namespace
{
bool isAboveUnicode (juce::juce_wchar c) noexcept
{
    return static_cast<uint32_t> (c) > 0x10ffff;
}
} // namespace

namespace SoundText
{
bool isSound (const juce::String& text) noexcept
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (isAboveUnicode (p.getAndAdvance()))
            return false;
    return true;
}

juce::String of (const juce::String& text)
{
    if (isSound (text))
        return text;

    // Byte for byte but for the characters replaced: a Linux file name's string holds the name's
    // bytes as they came, and what is no such character stays as JUCE reads and writes it now.
    const char* done = text.toRawUTF8();
    std::string sound;
    sound.reserve (std::strlen (done));
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const char* start = p.getAddress();
        if (isAboveUnicode (p.getAndAdvance()))
        {
            sound.append (done, static_cast<size_t> (start - done));
            sound.append ("\xef\xbf\xbd"); // U+FFFD
            done = p.getAddress();
        }
    }
    sound.append (done);
    // Taken as the bytes they are, as the file name's string was.
    return juce::String (juce::CharPointer_UTF8 (sound.c_str()));
}
} // namespace SoundText
