/*
 * Converts a normalised rate in [0, 1] to a period in seconds and back for each rate mode, and
 * gives labels for the modes and sync lengths. Bar mode picks a ratio from syncRatioTable and
 * multiplies it by the bar length. Hz mode and the default seconds mode use fourth-power curves,
 * and Note mode uses a 128-step table of note periods. convertRate chains rateToPeriod and
 * periodToRate, so a value moves between modes through the period it stands for, and the stepped
 * modes land on the nearest step.
 */
#include "shapegen/Rates.h"

#include "base/StepRules.h"

#include <algorithm>
#include <cmath>

// Bars per entry, in the same order as syncLengthText, from 4 bars down to a sixteenth of a bar.
const std::array<double, 25> syncRatioTable{
    4.0,        3.0,        2.5,        2.0,       5.0 / 3.0,  1.5,        4.0 / 3.0,
    1.0,        0.75,       2.0 / 3.0,  0.5,       1.0 / 3.0,  0.25,       1.0 / 5.0,
    1.0 / 6.0,  1.0 / 7.0,  1.0 / 8.0,  1.0 / 9.0, 1.0 / 10.0, 1.0 / 11.0, 1.0 / 12.0,
    1.0 / 13.0, 1.0 / 14.0, 1.0 / 15.0, 1.0 / 16.0};

// Each entry is the reciprocal of the matching entry in syncRatioTable.
const std::array<double, 25> syncCyclesTable{
    0.25, 1.0 / 3.0, 0.4, 0.5, 0.6, 2.0 / 3.0, 0.75, 1.0,  4.0 / 3.0, 1.5,  2.0,  3.0, 4.0,
    5.0,  6.0,       7.0, 8.0, 9.0, 10.0,      11.0, 12.0, 13.0,      14.0, 15.0, 16.0};

namespace
{
float noteDenominator (int n) noexcept
{
    // n = 9 gives 13.75, and every 12 steps doubles the result.
    return std::pow (2.0f, static_cast<float> (n - 9) / 12.0f) * 13.75f;
}

// Fourth power in double of the float rate, as the period formulas want it.
double fourth (float x) noexcept
{
    const double d = static_cast<double> (x);
    return d * d * d * d;
}

double clampUnit (double y) noexcept
{
    // Negative input also gives 0, and anything above 1 is capped at 1.
    if (! (y > 0.0)) // NaN too
        return 0.0;
    return std::min (y, 1.0);
}
} // namespace

const std::array<float, 128>& notePeriodTable() noexcept
{
    // Built once on first use, and function-local static initialisation is thread-safe. n = 9
    // gives 8 / 13.75, about 0.582 seconds, and every 12 steps halves the period.
    static const std::array<float, 128> table = []
    {
        std::array<float, 128> t{};
        for (int n = 0; n < 128; ++n)
            t[static_cast<size_t> (n)] = 8.0f / noteDenominator (n);
        return t;
    }();
    return table;
}

const char* rateModeText (int mode) noexcept
{
    static const char* const texts[] = {"---",    "Sec",    "Bar",    "Hz",     "Note",
                                        "Futur1", "Futur2", "Futur3", "Futur4", "Futur5"};
    if (mode < 0 || mode >= RATE_MODE_COUNT)
        return "";
    return texts[mode];
}

const char* syncLengthText (int index) noexcept
{
    static const char* const texts[] = {"4 Bars",  "3 Bars",    "2.5 Bars", "2 Bars",  "1.667 Bar",
                                        "1.5 Bar", "1.333 Bar", "1 Bar",    "3/4 Bar", "2/3 Bar",
                                        "1/2 Bar", "1/3 Bar",   "4th",      "5th",     "6th",
                                        "7th",     "8th",       "9th",      "10th",    "11th",
                                        "12th",    "13th",      "14th",     "15th",    "16th"};
    if (index < 0 || index >= 25)
        return "";
    return texts[index];
}

double rateToPeriod (float x, int mode, double barSeconds) noexcept
{
    switch (mode)
    {
    case RATE_MODE_BAR:
        return syncRatioTable[static_cast<size_t> (normalisedToStepIndex (x, 25))] * barSeconds;
    case RATE_MODE_HZ:
        // x = 0 gives 1 / 0.125 = 8 seconds, and x = 1 gives 1 / 1000 = 0.001 seconds.
        return 1.0 / (fourth (x) * 999.875 + 0.125);
    case RATE_MODE_NOTE:
        return 8.0 / static_cast<double> (noteDenominator (normalisedToStepIndex (x, 128)));
    default:
        // In seconds mode, x = 0 gives 0.001 and x = 1 gives 8.0.
        return fourth (x) * 7.999 + 0.001;
    }
}

float periodToRate (double seconds, int mode, double barSeconds) noexcept
{
    switch (mode)
    {
    case RATE_MODE_BAR:
    {
        const double r = seconds / barSeconds;
        double best = 10000000.0;
        int index = 0;
        for (int i = 0; i < 25; ++i)
        {
            const double distance = std::abs (syncRatioTable[static_cast<size_t> (i)] - r);
            if (distance < best) // ties keep the slower entry
            {
                best = distance;
                index = i;
            }
        }
        if (index == 0)
            return 0.0f;
        if (index == 24)
            return 1.0f;
        // Steps map back to index / 24. A ratio of 1, one bar, picks entry 7, which gives about
        // 0.292; the two end entries return exactly 0 and 1.
        return static_cast<float> (index) * 0.041666668f;
    }
    case RATE_MODE_HZ:
    {
        // Inverts the Hz curve; periods outside its range clamp to 0 or 1.
        const double y = clampUnit ((1.0 / seconds - 0.125) / 999.875);
        return static_cast<float> (std::sqrt (std::sqrt (y)));
    }
    case RATE_MODE_NOTE:
    {
        const auto& table = notePeriodTable();
        double best = 10000000.0;
        int index = 0;
        for (int i = 0; i < 128; ++i)
        {
            const double distance =
                std::abs (static_cast<double> (table[static_cast<size_t> (i)]) - seconds);
            if (distance < best)
            {
                best = distance;
                index = i;
            }
        }
        if (index == 0)
            return 0.0f;
        if (index >= 127)
            return 1.0f;
        // Takes the nearest note period and maps its index to index / 127.
        return static_cast<float> (index) * 0.007874016f;
    }
    default:
    {
        const double y = clampUnit ((seconds - 0.001) / 7.999);
        return static_cast<float> (std::sqrt (std::sqrt (y)));
    }
    }
}

float convertRate (float x, int fromMode, int toMode, double barSeconds) noexcept
{
    if (fromMode == toMode)
        return x;
    return periodToRate (rateToPeriod (x, fromMode, barSeconds), toMode, barSeconds);
}

int rateDisplayTypeForMode (int mode) noexcept
{
    // Modes 2 to 4 each get their own display type, modes 0 and 5 to 9 share type 7, and any other
    // mode gets 0.
    switch (mode)
    {
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    case 0:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        return 7;
    default:
        return 0;
    }
}

double effectiveTempo (double bpm) noexcept
{
    // A tempo that is not positive, NaN included, falls back to 120.
    return bpm > 0.0 ? bpm : 120.0;
}

int effectiveNumerator (int numerator) noexcept
{
    // A numerator that is not positive falls back to 4.
    return numerator > 0 ? numerator : 4;
}
