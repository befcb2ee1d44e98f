#pragma once

#include <juce_core/juce_core.h>

/** The remembered editor height: "last_resized_H.txt" in the Preferences folder, holding the
    height in pixels as decimal text without a line end. Only 30..1000 are written or accepted.
    Message thread. */
namespace EditorHeightFile
{
constexpr int minHeight = 30;
constexpr int maxHeight = 1000;

/** A height file larger than this, or one that is no regular file, reads as holding no value. */
constexpr juce::int64 maxFileBytes = 64 * 1024;

juce::File location (const juce::File& preferencesFolder);

/** Writes the height; does nothing outside 30..1000; failures are ignored. */
void save (const juce::File& preferencesFolder, int height);

/** The stored height, or -1 when the file is missing, is a folder, or holds no value in
    30..1000 (text without a leading decimal number reads as 0). */
int load (const juce::File& preferencesFolder);

/** The leading decimal number after optional white space and sign; 0 without one; saturates
    at the int range. */
int parseLeadingInt (const juce::String& text) noexcept;
} // namespace EditorHeightFile
