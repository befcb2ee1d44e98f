#include "base/PreferenceFlags.h"

#include "base/BoundedFile.h"
#include "base/DataFolders.h"

namespace
{
struct FlagInfo
{
    const char* file;
    bool missingValue;
};

constexpr FlagInfo flagTable[PreferenceFlag::count] = {
    {"Allow_ESC_Key.txt", true},      {"OpenGLFast.txt", true},    {"use_MIDIINNOTE.txt", true},
    {"show_clicksforOBS.txt", false}, {"use_MIDITHRU.txt", false}, {"show_Animation.txt", true},
    {"show_Flux.txt", true},          {"MouseWheel.txt", false},   {"Latency.txt", true},
    {"Waveform.txt", true},           {"MouseHide.txt", false},
};

/** A flag file holds "ON" or "OFF"; reading more than this would only let a stray file eat
    memory. */
constexpr juce::int64 maxFlagFileBytes = 64 * 1024;

bool isValid (int index) noexcept
{
    return index >= 0 && index < PreferenceFlag::count;
}
} // namespace

const char* PreferenceFlag::fileName (int index) noexcept
{
    return isValid (index) ? flagTable[index].file : nullptr;
}

bool PreferenceFlag::defaultValue (int index) noexcept
{
    return isValid (index) && flagTable[index].missingValue;
}

bool readPreferenceFlagFile (int index)
{
    if (! isValid (index))
        return false;

    const auto file = getPreferencesFolder().getChildFile (juce::translate (flagTable[index].file));
    if (! file.existsAsFile())
        return flagTable[index].missingValue;

    // A file that cannot be read, or is no regular file, holds no "ON".
    juce::String text;
    (void)BoundedFile::readText (file, maxFlagFileBytes, text);
    return text == juce::translate ("ON");
}

bool writePreferenceFlagFile (int index, bool on)
{
    if (! isValid (index))
        return false;

    const auto file = getPreferencesFolder().getChildFile (juce::translate (flagTable[index].file));
    const auto text = on ? juce::translate ("ON") : juce::translate ("OFF");

    // A folder in the file's place is never replaced: renaming over it fails on Linux, but the
    // Windows replace call behind the swap below took the folder and its files with it (Wine).
    if (file.isDirectory())
        return false;

    // Write a uniquely named temporary beside the file and swap it in only when every byte made
    // it; a failed write leaves the old file as it was.
    const juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk())
            return false;

        const bool written = out.writeText (text, false, false, nullptr);
        out.flush();
        if (! written || out.getStatus().failed())
            return false;
    }

    return temp.overwriteTargetFileWithTemporary();
}
