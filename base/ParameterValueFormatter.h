#pragma once

#include "base/TextWriter.h"

#include <juce_core/juce_core.h>

#include <cstddef>

/** Value texts of the rack: a normalised value x plus a display type 0..63 become the text a knob,
    a host choice or a modulation label shows. Types outside 0..63 and the empty types 26..40 and
    49 write nothing. Values outside 0..1 go through the same arithmetic: list types clamp through
    the step rules, numeric types show the computed number.

    Every function appends to a TextWriter over the caller's buffer (128 bytes at the rack's call
    sites): no allocation, no locks, so they run on the audio thread as well as the message thread.
*/
void formatParameterValue (TextWriter& text, int displayType, float x) noexcept;

/** Writes the value text into buffer (emptied first, always terminated, cut at a character). */
void formatParameterValue (char* buffer, size_t bufferSize, int displayType, float x) noexcept;

/** The value text as a juce::String, for message-thread callers such as host choice lists. */
juce::String parameterValueText (int displayType, float x);

/** Template kind of the generator created for modulation input k (0..8; 0 for unknown inputs). */
int paramTypeCategory (int inputIndex) noexcept;

/** Note name and octave: 0 -> "C-2", 60 -> "C3", 61 -> "C#3", 127 -> "G8"; nothing for n < 0. */
void formatNoteName (TextWriter& text, int note) noexcept;

/** A duration: "8.00 s" from 1 s up, "0.800 ms" below 5 ms, else whole milliseconds "250 ms". */
void formatTime (TextWriter& text, float seconds) noexcept;

/** Ratio of the two sides: "=" at exactly 0.5, else "<(1 - x) * scale>-<x * scale>", each side
    capped at 100 with one decimal (0.25 with scale 200 -> "100.0-50.0"). */
void formatRatio (TextWriter& text, float x, float scale = 200.0f) noexcept;
void formatRatioPercent (TextWriter& text, float x) noexcept;
/** The ratio of scale 100 taken at sqrt (x); the "=" test still looks at x. */
void formatRatioSqrt (TextWriter& text, float x) noexcept;

/** "Center" within 0.01 of the middle, else "L100.0" .. "R100.0". */
void formatPan (TextWriter& text, float x) noexcept;

/** "Off" at or below 0, "10" at or above 1, else floor ((x + 0.05) * 10) with "Off" for 0. */
void formatOffOrNumber (TextWriter& text, float x) noexcept;

/** "LP4", "LP2", "BP4", "BP2", "HP4", "HP2", "N4", "N2", "N2X", "PEAK", "ENV" by step of 11. */
void formatFilterType (TextWriter& text, float x) noexcept;
void formatVowelName (TextWriter& text, float x) noexcept;
void formatCallMode (TextWriter& text, float x) noexcept;

/** "Off" at exactly 0, else "x1.0" .. "x100.0" (or "x10.0" for the second form). */
void formatMultiplier100 (TextWriter& text, float x) noexcept;
void formatMultiplier10 (TextWriter& text, float x) noexcept;

/** 20 log10 (x) with one decimal and " dB"; "-inf." below -96 dB. */
void formatGainDb (TextWriter& text, float x) noexcept;

/** x * 100 with one decimal and " %". */
void formatPercent (TextWriter& text, float x) noexcept;
