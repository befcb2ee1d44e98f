/*
 * Turns a normalised value and a display type into text appended to a TextWriter.
 * formatParameterValue dispatches by type: list types pick a word from a fixed table through
 * normalisedToStepIndex, numeric types scale x (several through x^4) and append a fixed-decimal
 * number with a unit, and a few types print constant text or nothing. The static_asserts pin each
 * table's length, which is also the step count each list lookup uses. The buffer and juce::String
 * overloads wrap the same writer path, the String form over a 128-byte stack buffer.
 */
#include "base/ParameterValueFormatter.h"

#include "base/StepRules.h"

#include <cmath>

namespace
{
// The words are shown as they are. No translation table is ever installed, and these texts are
// built on the audio thread, where juce::translate would allocate.

constexpr const char* tempoLengths[] = {
    "4 Bars", "3 Bars", "2.5 Bars", "2 Bars", "1.667 Bar", "1.5 Bar", "1.333 Bar",
    "1 Bar",  "3/4 Bar", "2/3 Bar", "1/2 Bar", "1/3 Bar", "4th", "5th", "6th", "7th", "8th",
    "9th",    "10th",   "11th",     "12th",   "13th",      "14th",    "15th",      "16th",
};

constexpr const char* rateModes[] = {
    "---", "Sec", "Bar", "Hz", "Note", "Futur1", "Futur2", "Futur3", "Futur4", "Futur5",
};

constexpr const char* inputOperators[] = {
    "Thru",    "+",       "+05",     "-",        "-05",     "Mult",    "MultBi",  "MultTop",
    "Min",     "Max",     "Input",   "InLvl",    "SubIn",   "SubLvl",  "CrossFade", "CrFdSqr",
    "DryWet",  "Noise",   "Mult100", "Mult10",   "Derive",  "RETIME",  "Invert",  "PLAYSTOP",
    "Div16",   "Futur08", "Futur09", "Futur10",  "Futur11", "Futur12", "Futur13", "Futur14",
    "Futur15", "Futur16", "Futur17", "Futur18",  "Futur19", "Futur20", "Futur21", "Futur22",
    "Futur23", "Futur24", "Futur25", "Futur26",  "Futur27", "Futur28", "Futur29", "Futur30",
};

constexpr const char* waveforms[] = {
    "Sine 1",   "Sine 2",   "Sine 3",   "Tri 1",    "Tri 2",    "Tri 3",    "FM 1",
    "FM 2",     "FM 3",     "FM 4",     "FM 5",     "FM 6",     "FM 7",     "FM 8",
    "FM 9",     "Log 1",    "Log 2",    "Log 3",    "Ell 1",    "Ell 2",    "Ell 3",
    "Saw 1",    "Saw 2",    "Saw 3",    "Saw MiMo", "Saw Ar26", "Saw Jup8", "Saw Pro5",
    "Square 1", "Square 2", "Square 3", "Squ MiMo", "Squ Ar26", "Squ Jup8", "Squ Pro5",
    "Pulse 1",  "Pulse 2",  "Pulse 3",  "Pulse 4",
};

// "é", "è" and "œ" in UTF-8.
constexpr const char* vowels[] = {
    "i", "\xC3\xA9", "\xC3\xA8", "a", "u", "eu", "\xC5\x93", "ou", "au", "o",
};

constexpr const char* callModes[] = { "Call", "GD", "G&A" };

constexpr const char* filterTypes[] = {
    "LP4", "LP2", "BP4", "BP2", "HP4", "HP2", "N4", "N2", "N2X", "PEAK", "ENV",
};

constexpr const char* bends[] = {
    "BEND OFF", "BEND 1", "BEND 2", "BEND 3", "BEND 4", "BEND 5", "BEND 6", "BEND 7", "BEND 8",
};

constexpr const char* scales[] = {
    "Off",    "Octave",  "I-V",     "I-IV",   "I-IV-V", "Tetra.", "Tetra.m", "Trit.",
    "Pent.1", "Pent.2",  "Pent.3",  "Pent.4", "Pent.5", "Miyako", "Iwato",   "Hiraj",
    "Insen",  "Whole",   "Blues",   "Enigma", "Persian", "Ionian", "Dorian", "Phryg",
    "Lydian", "Mixol",   "Aeol",    "Locr",   "Harm m", "Melo m", "Phryg 6", "Lydi A",
    "Lydi D", "Mixo b6", "Locr 2",  "Alt m",  "Harm M", "Chromat",
};

constexpr const char* ringModes[] = { "OFF", "RING", "RING-12", "FLUX", "FLUX-12", "OSC", "OSC-12" };

constexpr const char* firstNames[] = {
    "OFF",     "Draugr",  "Abol",   "Eiger",   "Khomsa", "Riosar", "Toge",    "Iolaus",
    "Koyopa",  "Hypatia", "Aegir",  "Maepi",   "Saffar", "Dagon",  "Orbitar", "Chura",
    "Wadiru",  "Iztok",   "Isagel", "Ugari",   "Sazum",  "Samh",   "Dopere",  "Ramajay",
    "Pegasi",  "Thestia", "Hairu",  "Bagan",   "Arkas",  "Kereru", "Equiano", "Albmi",
    "Perwana", "Amateru",
};

constexpr const char* secondNames[] = {
    "Phobetor", "Arber",  "Naqa",   "Isli",   "Vytis",  "Drukyu", "Yaga",   "Jebus",
    "Guarani",  "Kavian", "Bendida", "Awasis", "Hiisi", "Melqui", "Hamarik", "Asye",
    "Veles",    "Onasil", "Cuptor", "Inayel", "Eyek",   "Xolotl", "Magor",  "Neri",
    "Lete",     "Haik",   "Sullun", "Pirx",   "Viria",  "Teber",
};

constexpr const char* grids[] = {
    "Off", "2", "3", "4", "6", "8", "12", "16", "24", "32", "48", "64", "Grid X", "Points",
};

constexpr const char* noteNames[] = {
    "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B",
};

// Takes the length from the array type itself, so a table and its step count cannot drift apart in
// appendListEntry.
template <size_t N>
constexpr int countOf (const char* const (&)[N]) noexcept
{
    return static_cast<int> (N);
}

// Changing a table's entries changes where existing values land in it; these asserts make such a
// change fail to build until the count here is updated too.
static_assert (countOf (tempoLengths) == 25);
static_assert (countOf (rateModes) == 10);
static_assert (countOf (inputOperators) == 48);
static_assert (countOf (waveforms) == 39);
static_assert (countOf (vowels) == 10);
static_assert (countOf (callModes) == 3);
static_assert (countOf (filterTypes) == 11);
static_assert (countOf (bends) == 9);
static_assert (countOf (scales) == 38);
static_assert (countOf (ringModes) == 7);
static_assert (countOf (firstNames) == 34);
static_assert (countOf (secondNames) == 30);
static_assert (countOf (grids) == 14);

template <size_t N>
void appendListEntry (TextWriter& text, const char* const (&list)[N], float x) noexcept
{
    // The step count passed is the table's own length, so the chosen entry moves with the table
    // when an entry is added or removed.
    text.append (list[normalisedToStepIndex (x, countOf (list))]);
}

/** x^4 in double precision. */
double quartic (float x) noexcept
{
    // Widening before multiplying keeps small values from losing precision; x = 0.5 gives 0.0625.
    const double xd = x;
    return xd * xd * xd * xd;
}

void appendRatioSides (TextWriter& text, float x, float scale) noexcept
{
    // The left side falls as x rises and the right side climbs, each capped at 100: scale 100 and
    // x = 0.3 give "70.0-30.0".
    text.appendFixed (std::fmin (100.0f, (1.0f - x) * scale), 1);
    text.append ("-");
    text.appendFixed (std::fmin (100.0f, x * scale), 1);
}

void appendMultiplier (TextWriter& text, float x, float top) noexcept
{
    if (x == 0.0f)
    {
        text.append ("Off");
        return;
    }

    // Maps x onto 1..top linearly and clamps, so values outside 0..1 still print within range: top
    // 10 and x = 0.5 give 5.5, shown "x5.5"; any negative x shows "x1.0".
    float v = x * (top - 1.0f) + 1.0f;
    if (v < 1.0f)
        v = 1.0f;
    else if (v > top)
        v = top;
    text.append ("x").appendFixed (v, 1);
}

void appendWithUnit (TextWriter& text, float value, int decimals, const char* unit) noexcept
{
    text.appendFixed (value, decimals).append (unit);
}
} // namespace

//==============================================================================
int paramTypeCategory (int inputIndex) noexcept
{
    // Inputs are grouped into shared kinds, e.g. 1, 7 and 10 all give 3; unlisted inputs,
    // negatives included, give 0.
    switch (inputIndex)
    {
        case 0: case 5: return 1;
        case 6: return 2;
        case 1: case 7: case 10: return 3;
        case 2: case 8: case 11: return 4;
        case 3: case 9: case 12: return 5;
        case 13: case 16: return 6;
        case 14: case 15: return 7;
        case 17: return 8;
        default: return 0;
    }
}

void formatNoteName (TextWriter& text, int note) noexcept
{
    // Negative notes are skipped because % would give a negative table index; the octave is note /
    // 12 - 2, so 60 gives "C3".
    if (note < 0)
        return;
    text.append (noteNames[note % 12]).appendInt (note / 12 - 2);
}

void formatTime (TextWriter& text, float seconds) noexcept
{
    // NaN fails every comparison, so it is sent to the seconds branch here rather than reaching
    // the millisecond rounding. Below 5 ms the value is rounded to whole microseconds and shown in
    // ms with three decimals: 0.0008 s gives "0.800 ms". Zero and negatives fall to the last
    // branch: 0.25 s gives "250 ms", 0 gives "0 ms".
    if (seconds >= 1.0f || std::isnan (seconds))
        appendWithUnit (text, seconds, 2, " s");
    else if (seconds > 0.0f && seconds < 0.005f)
        text.appendFixed (std::round (seconds * 1000000.0f) * 0.001, 3).append (" ms");
    else
        text.appendWhole (std::round (seconds * 1000.0f)).append (" ms");
}

void formatRatio (TextWriter& text, float x, float scale) noexcept
{
    if (x == 0.5f)
        text.append ("=");
    else
        appendRatioSides (text, x, scale);
}

void formatRatioPercent (TextWriter& text, float x) noexcept { formatRatio (text, x, 100.0f); }

void formatRatioSqrt (TextWriter& text, float x) noexcept
{
    // The "=" test uses x, not sqrt (x): at x = 0.25 the root is 0.5 and the text is "50.0-50.0".
    if (x == 0.5f)
        text.append ("=");
    else
        appendRatioSides (text, std::sqrt (x), 100.0f);
}

void formatPan (TextWriter& text, float x) noexcept
{
    // The 0.01 dead zone makes 0.505 read "Center"; beyond it each side scales to 0..100, so x =
    // 0.25 gives "L50.0" and x = 0 gives "L100.0".
    if (std::fabs (x - 0.5f) < 0.01f)
        text.append ("Center");
    else if (x < 0.5f)
        text.append ("L").appendFixed ((0.5f - x) * 200.0f, 1);
    else
        text.append ("R").appendFixed ((x - 0.5f) * 200.0f, 1);
}

void formatOffOrNumber (TextWriter& text, float x) noexcept
{
    if (x >= 1.0f)
    {
        text.append ("10");
        return;
    }
    if (! (x > 0.0f)) // NaN reads as off too
    {
        text.append ("Off");
        return;
    }

    // Adding 0.05 before flooring moves each step boundary 0.05 lower: x = 0.34 gives floor (3.9)
    // = 3, x = 0.36 gives 4, and x under 0.05 gives 0, shown "Off". x = 0.96 reaches 10.1 and is
    // capped at 10.
    const float k = std::floor ((x + 0.05f) * 10.0f);
    if (k <= 0.0f)
        text.append ("Off");
    else
        text.appendInt (k >= 10.0f ? 10 : static_cast<int> (k));
}

void formatFilterType (TextWriter& text, float x) noexcept { appendListEntry (text, filterTypes, x); }
void formatVowelName (TextWriter& text, float x) noexcept { appendListEntry (text, vowels, x); }
void formatCallMode (TextWriter& text, float x) noexcept { appendListEntry (text, callModes, x); }

void formatMultiplier100 (TextWriter& text, float x) noexcept { appendMultiplier (text, x, 100.0f); }
void formatMultiplier10 (TextWriter& text, float x) noexcept { appendMultiplier (text, x, 10.0f); }

void formatGainDb (TextWriter& text, float x) noexcept
{
    // x = 0 gives -infinity, which falls under -96 and shows "-inf."; x = 0.5 gives about -6.0 dB.
    const float db = 20.0f * std::log10 (x);
    if (db < -96.0f)
        text.append ("-inf.");
    else
        appendWithUnit (text, db, 1, " dB");
}

void formatPercent (TextWriter& text, float x) noexcept { appendWithUnit (text, x * 100.0f, 1, " %"); }

//==============================================================================
void formatParameterValue (TextWriter& text, int displayType, float x) noexcept
{
    // Centres x on 0 for the bipolar types 13, 45, 46 and 58: x = 0.75 under type 13 gives 0.25 *
    // 24 = "6.00".
    const float d = x - 0.5f;

    switch (displayType)
    {
        case 0:
        // x^4 over 0..8 s puts most of the travel at short times: x = 0.5 gives 0.0625 * 8 = 0.5
        // s, shown "500 ms".
        case 4: formatTime (text, static_cast<float> (quartic (x) * 8.0)); break;
        case 1: appendListEntry (text, tempoLengths, x); break;
        // x^4 spreads 0.125..1000 Hz: x = 0.5 gives 0.0625 * 999.875 + 0.125 = 62.617, shown
        // "62.62 Hz".
        case 2: appendWithUnit (text, static_cast<float> (quartic (x) * 999.875 + 0.125), 2, " Hz"); break;
        // The note number is a 128-step index of x, then named by formatNoteName.
        case 3: formatNoteName (text, normalisedToStepIndex (x, 128)); break;
        case 5: appendListEntry (text, rateModes, x); break;
        case 6: appendListEntry (text, inputOperators, x); break;
        case 7:
        case 47: formatPercent (text, x); break;
        // Bipolar percentages: type 8 spans -100..100, type 9 spans -50..50; x = 0.5 gives 0.0 in
        // both.
        case 8: appendWithUnit (text, x * 200.0f - 100.0f, 1, " %"); break;
        case 9: appendWithUnit (text, x * 100.0f - 50.0f, 1, " %"); break;
        case 10: formatPan (text, x); break;
        case 11: text.append (x < 0.5f ? "Off" : "On"); break;
        case 12: formatRatio (text, x, 200.0f); break;
        case 13: text.appendFixed (d * 24.0f, 2); break;
        case 14: formatGainDb (text, x); break;
        case 15: appendListEntry (text, waveforms, x); break;
        case 16: appendWithUnit (text, x * 7999.0f + 1.0f, 1, "ms"); break;
        case 17:
        {
            // Seventeen steps: index 0 reads "Off", 1..16 become "WS 1" .. "WS 16".
            const int i = normalisedToStepIndex (x, 17);
            if (i < 1)
                text.append ("Off");
            else
                text.append ("WS ").appendInt (i);
            break;
        }
        case 18: text.append ("Unused"); break;
        case 19: appendWithUnit (text, x * 2891.0f + 9.0f, 1, "Hz"); break;
        case 20: appendWithUnit (text, x * 2975.0f + 25.0f, 1, "Hz"); break;
        case 21: appendWithUnit (text, x * 4950.0f + 50.0f, 1, "ms"); break;
        case 22: text.append (x < 0.5f ? "2 Formants" : "3 Formants"); break;
        case 23: formatVowelName (text, x); break;
        case 24: formatCallMode (text, x); break;
        case 25: formatFilterType (text, x); break;
        case 41: formatRatioPercent (text, x); break;
        case 42: formatRatioSqrt (text, x); break;
        case 43: formatMultiplier100 (text, x); break;
        case 44: formatMultiplier10 (text, x); break;
        case 45: text.appendFixed (d * 48.0f, 2); break;
        case 46: text.appendFixed (d * 72.0f, 2); break;
        case 48: appendListEntry (text, bends, x); break;
        case 50: appendListEntry (text, scales, x); break;
        case 51: break; // shows nothing
        // Uses a two-step index rather than the plain 0.5 threshold of type 11, so the boundary
        // follows the step rules.
        case 52: text.append (normalisedToStepIndex (x, 2) == 0 ? "OFF" : "ON"); break;
        case 53: appendListEntry (text, ringModes, x); break;
        case 54: appendListEntry (text, firstNames, x); break;
        case 55: text.append ("x16"); break;
        case 56: appendListEntry (text, secondNames, x); break;
        case 57: appendListEntry (text, grids, x); break;
        case 58: appendWithUnit (text, d * 96.0f, 2, " dB"); break;
        // x^4 spreads 20..10000 Hz: x = 0.5 gives 0.0625 * 9980 + 20 = 643.75 before rounding to
        // one decimal.
        case 59: appendWithUnit (text, static_cast<float> (quartic (x) * 9980.0 + 20.0), 1, "Hz"); break;
        case 60: appendWithUnit (text, x * 12.0f - 6.0f, 1, " dB"); break;
        case 61:
        // Sixteen steps shown 1-based, "1" .. "16".
        case 62: text.appendInt (normalisedToStepIndex (x, 16) + 1); break;
        case 63: formatOffOrNumber (text, x); break;
        default: break; // 26..40, 49 and anything outside 0..63: no text
    }
}

void formatParameterValue (char* buffer, size_t bufferSize, int displayType, float x) noexcept
{
    TextWriter text (buffer, bufferSize);
    formatParameterValue (text, displayType, x);
}

juce::String parameterValueText (int displayType, float x)
{
    char buffer[128];
    formatParameterValue (buffer, sizeof (buffer), displayType, x);
    // Decoding as UTF-8 keeps the accented vowel names intact.
    return juce::String::fromUTF8 (buffer);
}
