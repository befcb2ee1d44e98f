/*
 * Keeps the editor height as a small text file in the given folder. save and load share one
 * location and one 30..1000 range, and load reads the number through parseLeadingInt.
 */
#include "gui/editor/EditorHeightFile.h"

#include "base/BoundedFile.h"

#include <limits>

namespace EditorHeightFile
{
juce::File location (const juce::File& preferencesFolder)
{
    return preferencesFolder.getChildFile ("last_resized_H.txt");
}

void save (const juce::File& preferencesFolder, int height)
{
    if (height < minHeight || height > maxHeight)
        return;

    const auto file = location (preferencesFolder);
    // A folder at that path blocks saving.
    if (file.isDirectory())
        return;
    // Deleting first matters because FileOutputStream appends to an existing file.
    if (file.existsAsFile())
        file.deleteFile();

    juce::FileOutputStream stream (file, 16384);
    if (stream.openedOk())
        stream.writeText (juce::String (height), false, false, nullptr);
}

int load (const juce::File& preferencesFolder)
{
    const auto file = location (preferencesFolder);
    if (! file.existsAsFile())
        return -1;

    // Anything but a small regular file reads as no height.
    juce::String text;
    (void)BoundedFile::readText (file, maxFileBytes, text);
    const int value = parseLeadingInt (text);
    // For example "720px" gives 720, while "20" and "1200" give -1.
    return value >= minHeight && value <= maxHeight ? value : -1;
}

int parseLeadingInt (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    long long value = 0;
    while (*p >= '0' && *p <= '9')
    {
        // Digits past 2147483648 are consumed but not added, so the value stays small enough for
        // long long: "99999999999" saturates to the int maximum.
        if (value < (long long)std::numeric_limits<int>::max() + 1)
            value = value * 10 + (*p - '0');
        ++p;
    }

    // "-2147483648" gives the int minimum exactly; a lone sign gives 0.
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return (int)value;
}
} // namespace EditorHeightFile
