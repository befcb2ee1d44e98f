/*
 * Checks the text formatParameterValue writes for each display type at chosen normalised values.
 * It also covers the note-name and time helpers, how short buffers are cut, the table
 * paramTypeCategory returns, and the step rounding of normalisedToStepIndex and
 * stepIndexToNormalised. Each ValueText case goes through textOf, which formats into a stack
 * buffer and copies the result out, so every case states the exact expected bytes, UTF-8 included.
 * The step tests pin clamping at both ends and require every index to map back to itself.
 */
#include "base/ParameterValueFormatter.h"
#include "base/StepRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace parameter_value_formatter_test
{
namespace
{
// Used as an input to show how a non-number is handled: list types fall back to their first entry,
// step rounding gives index 0, and formatTime prints "nan s".
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Formats into a 128-byte buffer, large enough for every expected text here, and copies the
// terminated result into a std::string.
std::string textOf (int type, float x)
{
    char buffer[128];
    formatParameterValue (buffer, sizeof (buffer), type, x);
    return buffer;
}
} // namespace

// One expectation: the display type, the normalised value, and the exact bytes the formatter must
// produce.
struct ValueTextCase
{
    int type;
    float x;
    const char* text;
};

// gtest finds this by argument-dependent lookup, so a failing case prints its type, value and
// expected text rather than raw bytes.
void PrintTo (const ValueTextCase& c, std::ostream* os)
{
    *os << "type " << c.type << " at " << c.x << " -> \"" << c.text << '"';
}

class ValueText : public testing::TestWithParam<ValueTextCase>
{
};

TEST_P (ValueText, ReadsAsTheDisplayTypeSays)
{
    EXPECT_EQ (textOf (GetParam().type, GetParam().x), GetParam().text);
}

// Duration texts change unit and precision with size: on type 0, 1.0 reads 8.00 s, 0.5 reads 500
// ms and 0.0 reads 0 ms with no decimals.
INSTANTIATE_TEST_SUITE_P (
    Durations, ValueText,
    testing::Values (ValueTextCase{0, 1.0f, "8.00 s"}, ValueTextCase{0, 0.1f, "0.800 ms"},
                     ValueTextCase{0, 0.0f, "0 ms"}, ValueTextCase{0, 0.5f, "500 ms"},
                     ValueTextCase{4, 1.0f, "8.00 s"}, ValueTextCase{16, 0.0f, "1.0ms"},
                     ValueTextCase{21, 0.0f, "50.0ms"}));

// List types pick the nearest entry. On type 1, 0.5 gives the middle entry, 2.0 clamps to the
// last, and -1.0 or NaN give the first. On type 6, 24/47 lands exactly on one step.
INSTANTIATE_TEST_SUITE_P (
    Lists, ValueText,
    testing::Values (ValueTextCase{1, 0.0f, "4 Bars"}, ValueTextCase{1, 1.0f, "16th"},
                     ValueTextCase{1, 0.5f, "4th"}, ValueTextCase{1, 2.0f, "16th"},
                     ValueTextCase{1, -1.0f, "4 Bars"}, ValueTextCase{1, notANumber, "4 Bars"},
                     ValueTextCase{5, 0.0f, "---"}, ValueTextCase{6, 1.0f, "Futur30"},
                     ValueTextCase{6, 24.0f / 47.0f, "Div16"}, ValueTextCase{15, 0.0f, "Sine 1"},
                     ValueTextCase{15, 1.0f, "Pulse 4"}, ValueTextCase{23, 0.0f, "i"},
                     ValueTextCase{23, 1.0f / 9.0f, "\xC3\xA9"}, ValueTextCase{23, 1.0f, "o"},
                     ValueTextCase{24, 0.5f, "GD"}, ValueTextCase{25, 0.0f, "LP4"},
                     ValueTextCase{25, 1.0f, "ENV"}, ValueTextCase{48, 0.0f, "BEND OFF"},
                     ValueTextCase{50, 1.0f, "Chromat"}, ValueTextCase{53, 1.0f, "OSC-12"},
                     ValueTextCase{54, 0.0f, "OFF"}, ValueTextCase{54, 1.0f, "Amateru"},
                     ValueTextCase{56, 0.0f, "Phobetor"}, ValueTextCase{56, 1.0f, "Teber"},
                     ValueTextCase{57, 1.0f, "Points"}));

// These cases sit just either side of each threshold: type 11 reads On at 0.5 but not at 0.49, and
// type 63 reads Off at 0.04 but 1 at 0.05.
INSTANTIATE_TEST_SUITE_P (
    Switches, ValueText,
    testing::Values (ValueTextCase{11, 0.49f, "Off"}, ValueTextCase{11, 0.5f, "On"},
                     ValueTextCase{17, 0.0f, "Off"}, ValueTextCase{17, 1.0f, "WS 16"},
                     ValueTextCase{18, 0.3f, "Unused"}, ValueTextCase{22, 0.0f, "2 Formants"},
                     ValueTextCase{22, 1.0f, "3 Formants"}, ValueTextCase{52, 0.0f, "OFF"},
                     ValueTextCase{52, 1.0f, "ON"}, ValueTextCase{55, 0.2f, "x16"},
                     ValueTextCase{61, 1.0f, "16"}, ValueTextCase{61, 0.0f, "1"},
                     ValueTextCase{62, 1.0f, "16"}, ValueTextCase{63, 0.04f, "Off"},
                     ValueTextCase{63, 0.05f, "1"}, ValueTextCase{63, 1.0f, "10"},
                     ValueTextCase{63, 0.5f, "5"}, ValueTextCase{63, 0.0f, "Off"}));

// 0.4998 on type 8 must print -0.0 %, so the minus sign stays on a value that rounds to zero. Type
// 14 prints -inf. at 0.0 and -6.0 dB at 0.5.
INSTANTIATE_TEST_SUITE_P (
    Numbers, ValueText,
    testing::Values (ValueTextCase{2, 0.0f, "0.12 Hz"}, ValueTextCase{2, 1.0f, "1000.00 Hz"},
                     ValueTextCase{3, 0.0f, "C-2"}, ValueTextCase{3, 60.0f / 127.0f, "C3"},
                     ValueTextCase{3, 1.0f, "G8"}, ValueTextCase{7, 0.5f, "50.0 %"},
                     ValueTextCase{7, 2.0f, "200.0 %"}, ValueTextCase{47, 1.0f, "100.0 %"},
                     ValueTextCase{8, 0.0f, "-100.0 %"}, ValueTextCase{8, 0.4998f, "-0.0 %"},
                     ValueTextCase{9, 1.0f, "50.0 %"}, ValueTextCase{13, 0.0f, "-12.00"},
                     ValueTextCase{45, 1.0f, "24.00"}, ValueTextCase{46, 0.0f, "-36.00"},
                     ValueTextCase{58, 1.0f, "48.00 dB"}, ValueTextCase{14, 0.0f, "-inf."},
                     ValueTextCase{14, 1.0f, "0.0 dB"}, ValueTextCase{14, 0.5f, "-6.0 dB"},
                     ValueTextCase{19, 0.0f, "9.0Hz"}, ValueTextCase{20, 1.0f, "3000.0Hz"},
                     ValueTextCase{59, 0.0f, "20.0Hz"}, ValueTextCase{59, 1.0f, "10000.0Hz"},
                     ValueTextCase{60, 0.5f, "0.0 dB"}, ValueTextCase{43, 0.0f, "Off"},
                     ValueTextCase{43, 1.0f, "x100.0"}, ValueTextCase{43, 0.5f, "x50.5"},
                     ValueTextCase{44, 1.0f, "x10.0"}, ValueTextCase{44, 0.0f, "Off"}));

// Near the centre the types differ: on type 12, exactly 0.5 reads "=" but 0.5001 already prints
// both sides, while type 10 still reads Center at 0.505.
INSTANTIATE_TEST_SUITE_P (
    RatiosAndPan, ValueText,
    testing::Values (ValueTextCase{12, 0.5f, "="}, ValueTextCase{12, 0.5001f, "100.0-100.0"},
                     ValueTextCase{12, 0.25f, "100.0-50.0"}, ValueTextCase{41, 0.25f, "75.0-25.0"},
                     ValueTextCase{42, 0.5f, "="}, ValueTextCase{42, 0.25f, "50.0-50.0"},
                     ValueTextCase{10, 0.0f, "L100.0"}, ValueTextCase{10, 0.75f, "R50.0"},
                     ValueTextCase{10, 0.5f, "Center"}, ValueTextCase{10, 0.505f, "Center"}));

// These types, and the out-of-range -1, must leave an empty terminated string.
INSTANTIATE_TEST_SUITE_P (Empty, ValueText,
                          testing::Values (ValueTextCase{26, 0.5f, ""}, ValueTextCase{40, 0.5f, ""},
                                           ValueTextCase{49, 0.5f, ""}, ValueTextCase{51, 0.5f, ""},
                                           ValueTextCase{64, 0.5f, ""},
                                           ValueTextCase{-1, 0.5f, ""}));

//==============================================================================
TEST (ValueTextHelpers, NoteNamesAndTimes)
{
    char buffer[32];
    auto note = [&] (int n)
    {
        // A new TextWriter on each call starts at the buffer's start, so each result holds only
        // that call's text.
        TextWriter text (buffer, sizeof (buffer));
        formatNoteName (text, n);
        return std::string (buffer);
    };
    // 61 is one above the 60 that type 3 shows as C3, so it reads C#3. -1 has no name and writes
    // nothing.
    EXPECT_EQ (note (61), "C#3");
    EXPECT_EQ (note (59), "B2");
    EXPECT_EQ (note (-1), "");

    auto time = [&] (float s)
    {
        TextWriter text (buffer, sizeof (buffer));
        formatTime (text, s);
        return std::string (buffer);
    };
    // Times under one second read in ms, with three decimals at 4 ms and none at 250 ms. At 2.5 s
    // the text switches to seconds with two decimals.
    EXPECT_EQ (time (0.004f), "4.000 ms");
    EXPECT_EQ (time (0.25f), "250 ms");
    EXPECT_EQ (time (2.5f), "2.50 s");
    EXPECT_EQ (time (notANumber), "nan s");
}

TEST (ValueTextHelpers, ShortBufferIsCutAtACharacterAndTerminated)
{
    char buffer[8];
    // Filling the buffer with 'z' makes any write past the given size visible.
    std::memset (buffer, 'z', sizeof (buffer));
    // Size 4 leaves room for three characters and the terminator, so "4 Bars" is cut to "4 B".
    formatParameterValue (buffer, 4, 1, 0.0f);
    EXPECT_STREQ (buffer, "4 B");
    EXPECT_EQ (buffer[4], 'z'); // nothing written past the size given

    // "é" needs two bytes and a terminator.
    formatParameterValue (buffer, 2, 23, 1.0f / 9.0f);
    // With size 2, the two-byte character and the terminator can't both fit, so the character is
    // dropped whole rather than split, and the string is empty.
    EXPECT_STREQ (buffer, "");
    formatParameterValue (buffer, 3, 23, 1.0f / 9.0f);
    EXPECT_STREQ (buffer, "\xC3\xA9");

    // A null buffer with size 0 must be accepted without any write.
    formatParameterValue (nullptr, 0, 1, 0.0f); // harmless
    // parameterValueText returns the text instead of filling a caller's buffer.
    EXPECT_EQ (parameterValueText (25, 0.5f), "HP2");
}

TEST (ValueTextHelpers, TemplateKindsOfTheInputs)
{
    // The table covers inputs 0 to 17. Input 18 and negative inputs give 0.
    const int expected[] = {1, 3, 4, 5, 0, 1, 2, 3, 4, 5, 3, 4, 5, 6, 7, 7, 6, 8};
    for (int k = 0; k < 18; ++k)
        EXPECT_EQ (paramTypeCategory (k), expected[k]) << "input " << k;
    EXPECT_EQ (paramTypeCategory (18), 0);
    EXPECT_EQ (paramTypeCategory (-1), 0);
}

//==============================================================================
struct StepCase
{
    float x;
    int n;
    int index;
};

class StepIndex : public testing::TestWithParam<StepCase>
{
};

TEST_P (StepIndex, NearestStepHalvesUp)
{
    // Halves round up: 0.5 of 2 steps is 0.5 × 1 = 0.5, which gives index 1, and 0.5 of 25 is 0.5
    // × 24 = 12. NaN and negatives give 0, values above 1 clamp to n − 1, and an n of 1 or less
    // gives 0.
    EXPECT_EQ (normalisedToStepIndex (GetParam().x, GetParam().n), GetParam().index)
        << GetParam().x << " of " << GetParam().n;
}

INSTANTIATE_TEST_SUITE_P (Rules, StepIndex,
                          testing::Values (StepCase{0.5f, 2, 1}, StepCase{0.49f, 2, 0},
                                           StepCase{0.5f, 25, 12}, StepCase{notANumber, 5, 0},
                                           StepCase{-0.1f, 5, 0}, StepCase{0.0f, 5, 0},
                                           StepCase{1.0f, 5, 4}, StepCase{7.0f, 5, 4},
                                           StepCase{0.3f, 1, 0}, StepCase{1.0f, 1, 0},
                                           StepCase{0.9f, 0, 0}, StepCase{0.9f, -3, 0},
                                           StepCase{1.0f, -3, 0}, StepCase{0.6f, 2, 1}));

TEST (StepNormalised, LastIndexIsExactlyOne)
{
    // An index at or past the last step gives exactly 1.0, and 0 of 1 also gives 1.0. 1 of 3 is
    // half way. An n of 0 or less, or a negative index, gives 0.0.
    EXPECT_EQ (stepIndexToNormalised (3, 3), 1.0f);
    EXPECT_EQ (stepIndexToNormalised (2, 3), 1.0f);
    EXPECT_EQ (stepIndexToNormalised (0, 1), 1.0f);
    EXPECT_EQ (stepIndexToNormalised (1, 3), 0.5f);
    EXPECT_EQ (stepIndexToNormalised (0, 3), 0.0f);
    EXPECT_EQ (stepIndexToNormalised (0, 0), 0.0f);
    EXPECT_EQ (stepIndexToNormalised (4, -2), 0.0f);
    EXPECT_EQ (stepIndexToNormalised (-1, 3), 0.0f);

    // Every step survives the round trip.
    for (int n = 2; n <= 128; ++n)
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (normalisedToStepIndex (stepIndexToNormalised (i, n), n), i)
                << i << " of " << n;
}
} // namespace parameter_value_formatter_test
