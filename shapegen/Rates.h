#pragma once

#include <array>

/** Rate modes of a generator (`SG_SYNC`): how its normalised Rate input becomes a period. */
enum RateMode
{
    RATE_MODE_NONE = 0, // free seconds, no bar relock
    RATE_MODE_SECONDS = 1,
    RATE_MODE_BAR = 2,
    RATE_MODE_HZ = 3,
    RATE_MODE_NOTE = 4,
    RATE_MODE_COUNT = 10 // 5..9 are spare modes that run like seconds
};

/** Bars per pass by sync index, slowest first: 4, 3, 2.5, 2, 5/3, 1.5, 4/3, 1, 3/4, 2/3, 1/2,
    1/3, then 1/4 down to 1/16. */
extern const std::array<double, 25> syncRatioTable;

/** Passes per bar by sync index: the reciprocals of `syncRatioTable`. */
extern const std::array<double, 25> syncCyclesTable;

/** Period in seconds of MIDI note n: eight cycles of the note's frequency, single precision. */
const std::array<float, 128>& notePeriodTable() noexcept;

/** Display text of a rate mode ("---", "Sec", "Bar", "Hz", "Note", "Futur1" .. "Futur5");
    empty outside 0..9. */
const char* rateModeText (int mode) noexcept;

/** Display text of a sync index ("4 Bars" .. "16th"), empty outside 0..24. */
const char* syncLengthText (int index) noexcept;

/** Period in seconds of the normalised rate x (0..1) in rate mode `mode`; `barSeconds` is the
    bar length used in the bar mode. Modes other than 2, 3 and 4 (negative ones too) use the free
    formula x^4 * 7.999 + 0.001 s. Real-time safe. */
double rateToPeriod (float x, int mode, double barSeconds) noexcept;

/** The normalised rate whose period in `mode` is nearest to `seconds`; the inverse of
    `rateToPeriod`. Real-time safe. */
float periodToRate (double seconds, int mode, double barSeconds) noexcept;

/** Re-expresses rate x of mode `fromMode` in mode `toMode` so that the period stays the same;
    x unchanged when the modes are equal. */
float convertRate (float x, int fromMode, int toMode, double barSeconds) noexcept;

/** Formatter display type of the Rate input in rate mode `mode`: 1 bar lengths, 2 hertz,
    3 note names, 7 for modes 0 and 5..9, 0 (seconds) otherwise. */
int rateDisplayTypeForMode (int mode) noexcept;

/** The tempo the bar arithmetic uses: `bpm`, or 120 when it is not above 0 (NaN too). */
double effectiveTempo (double bpm) noexcept;

/** The time-signature numerator the bar arithmetic uses: `numerator`, or 4 when it is not
    above 0. */
int effectiveNumerator (int numerator) noexcept;
