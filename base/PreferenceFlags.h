#pragma once

#include <juce_core/juce_core.h>

/** The eleven preference options. Each lives in the Preferences folder as a file that holds
    exactly "ON" or "OFF"; a missing file reads as the option's default. */
namespace PreferenceFlag
{
enum Index
{
    allowEscKey = 0,
    openGlFast,
    midiInNote,
    showClicksForObs,
    midiThru,
    showAnimation,
    showFlux,
    mouseWheel,
    latency,
    waveform,
    mouseHide,
    count
};

/** File name of a flag ("Latency.txt"), or nullptr for an index outside 0..10. */
const char* fileName (int index) noexcept;

/** Value a flag reads as when its file is missing. */
bool defaultValue (int index) noexcept;
} // namespace PreferenceFlag

/** Reads a flag from its file: true exactly when the file holds "ON" (case-sensitive, nothing
    else, no line end). A missing file or folder gives the flag's default; an index outside
    0..10 gives false. Message thread. */
bool readPreferenceFlagFile (int index);

/** Writes "ON" or "OFF" (no line end) into the flag's file through a unique temporary file that
    replaces it only once completely written.
    Returns false when the index is outside 0..10 or the file could not be written. */
bool writePreferenceFlagFile (int index, bool on);
