/*
 * Checks the rate and tempo helpers that turn knob positions into cycle periods, then how a
 * ShapeGenerator locks its phase to the bar grid, then how TransportPosition reads a host play
 * head or its own clock. The step helpers come first because the mode tables and period
 * conversions build on them. Rate tests use a fixed bar of 2 s. Bar-sync tests feed hand-built
 * transport positions into updateBarSync and read the generator's params back.
 */
#include "base/StepRules.h"
#include "shapegen/Rates.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/TransportPosition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace rates_test
{
constexpr float nanF = std::numeric_limits<float>::quiet_NaN();
constexpr double nanD = std::numeric_limits<double>::quiet_NaN();

// normalisedToStepIndex rounds x times (n - 1) to the nearest step, and a half rounds up. For
// example, 0.8538 times 127 is 108.43, which gives 108, and 0.05 times 10 is exactly 0.5, which
// gives 1. Inputs out of range clamp to the end steps, NaN reads as step 0, and a count of 0 or 1
// always gives 0.
TEST (StepRules, NearestStepWithHalvesGoingUp)
{
    EXPECT_EQ (normalisedToStepIndex (0.5f, 2), 1);
    EXPECT_EQ (normalisedToStepIndex (0.49f, 2), 0);
    EXPECT_EQ (normalisedToStepIndex (0.8538f, 128), 108);
    EXPECT_EQ (normalisedToStepIndex (0.04f, 11), 0);
    EXPECT_EQ (normalisedToStepIndex (0.05f, 11), 1);
    EXPECT_EQ (normalisedToStepIndex (1.5f, 25), 24);
    EXPECT_EQ (normalisedToStepIndex (-0.5f, 25), 0);
    EXPECT_EQ (normalisedToStepIndex (nanF, 25), 0);
    EXPECT_EQ (normalisedToStepIndex (0.7f, 1), 0);
    EXPECT_EQ (normalisedToStepIndex (0.7f, 0), 0);

    // The reverse divides the index by (n - 1), so step 1 of 5 is 0.25. A single step reads as
    // 1.0, and a count of 0 reads as 0.0.
    EXPECT_EQ (stepIndexToNormalised (3, 3), 1.0f);
    EXPECT_EQ (stepIndexToNormalised (0, 1), 1.0f);
    EXPECT_EQ (stepIndexToNormalised (0, 5), 0.0f);
    EXPECT_EQ (stepIndexToNormalised (1, 5), 0.25f);
    EXPECT_EQ (stepIndexToNormalised (2, 0), 0.0f);
}

// One row of the mode table: the mode number, the text expected for it and the display type
// expected for it.
struct ModeCase
{
    int mode;
    const char* text;
    int displayType;
};

class RateModeTable : public testing::TestWithParam<ModeCase>
{
};

TEST_P (RateModeTable, TextAndDisplayType)
{
    EXPECT_STREQ (rateModeText (GetParam().mode), GetParam().text);
    EXPECT_EQ (rateDisplayTypeForMode (GetParam().mode), GetParam().displayType);
}

// Modes 5 to 9 read as "Futur" entries with the same display type 7 as mode 0. Modes past the
// table in either direction give empty text and type 0.
INSTANTIATE_TEST_SUITE_P (EveryMode, RateModeTable,
                          testing::Values (ModeCase{0, "---", 7}, ModeCase{1, "Sec", 0},
                                           ModeCase{2, "Bar", 1}, ModeCase{3, "Hz", 2},
                                           ModeCase{4, "Note", 3}, ModeCase{5, "Futur1", 7},
                                           ModeCase{9, "Futur5", 7}, ModeCase{10, "", 0},
                                           ModeCase{-1, "", 0}),
                          [] (const auto& info)
                          {
                              // Parameter names may only hold letters, digits and underscores, so
                              // a negative mode cannot use its own number in the name.
                              return info.param.mode < 0
                                         ? std::string ("negative")
                                         : "mode" + std::to_string (info.param.mode);
                          });

TEST (Rates, SyncLengthTexts)
{
    // Index 0 is the longest length and 24 the shortest. Index 25 is past the table and gives
    // empty text.
    EXPECT_STREQ (syncLengthText (0), "4 Bars");
    EXPECT_STREQ (syncLengthText (12), "4th");
    EXPECT_STREQ (syncLengthText (24), "16th");
    EXPECT_STREQ (syncLengthText (25), "");
    // Each ratio is the reciprocal of the cycle count at the same index, so the two tables must
    // stay in step entry by entry.
    for (size_t i = 0; i < syncRatioTable.size(); ++i)
        EXPECT_DOUBLE_EQ (syncRatioTable[i] * syncCyclesTable[i], 1.0) << i;
}

struct PeriodCase
{
    const char* name;
    float x;
    int mode;
    double seconds;
};

class RateToPeriod : public testing::TestWithParam<PeriodCase>
{
};

// A 4/4 bar at 120 bpm, which BarLength below also expects as the fallback length.
constexpr double bar = 2.0;

TEST_P (RateToPeriod, EndPoints)
{
    // The note periods come from a single-precision power of two.
    EXPECT_NEAR (rateToPeriod (GetParam().x, GetParam().mode, bar), GetParam().seconds,
                 GetParam().seconds * 1e-6);
}

// The end points of each mode. Seconds run from 1 ms to 8 s, and mode 0 behaves the same. Bar mode
// runs from four bars down to a sixteenth of a bar. Hz mode runs the other way, from 8 s down to 1
// ms. Modes that are not in the table, such as 9 and -3, read as 8 s.
INSTANTIATE_TEST_SUITE_P (
    EachMode, RateToPeriod,
    testing::Values (PeriodCase{"none0", 0.0f, 0, 0.001}, PeriodCase{"none1", 1.0f, 0, 8.0},
                     PeriodCase{"sec0", 0.0f, 1, 0.001}, PeriodCase{"sec1", 1.0f, 1, 8.0},
                     PeriodCase{"bar0", 0.0f, 2, 4.0 * bar},
                     PeriodCase{"bar1", 1.0f, 2, bar / 16.0}, PeriodCase{"hz0", 0.0f, 3, 8.0},
                     PeriodCase{"hz1", 1.0f, 3, 0.001},
                     // Note 0 and note 127: eight cycles of 8.18 Hz and of 12.5 kHz.
                     PeriodCase{"note0", 0.0f, 4, 8.0 / (std::pow (2.0, -9.0 / 12.0) * 13.75)},
                     PeriodCase{"note127", 1.0f, 4, 8.0 / (std::pow (2.0, 118.0 / 12.0) * 13.75)},
                     PeriodCase{"futur5", 1.0f, 9, 8.0}, PeriodCase{"negative", 1.0f, -3, 8.0}),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (Rates, NotePeriodsAreEightCyclesOfTheNote)
{
    // MIDI note 69 is 440 Hz, so eight cycles last 8/440 s. x = 69/127 lands exactly on step 69 of
    // 128.
    EXPECT_NEAR (notePeriodTable()[69], 8.0 / 440.0, 1e-7);
    EXPECT_NEAR (rateToPeriod (69.0f / 127.0f, 4, bar), 8.0 / 440.0, 1e-7);
}

TEST (Rates, PeriodToRateInverts)
{
    // In bar mode the 25 steps are 1/24 apart. Step 7, at 7/24, is one bar.
    EXPECT_EQ (periodToRate (bar / 16.0, 2, bar), 1.0f);
    EXPECT_EQ (periodToRate (4.0 * bar, 2, bar), 0.0f);
    // A period halfway between two entries takes the slower one.
    EXPECT_EQ (periodToRate (3.5 * bar, 2, bar), 0.0f);
    // 0.875 of a bar sits at the tie next to one bar and still takes step 7, while 0.74 of a bar
    // already moves on to step 8.
    EXPECT_EQ (periodToRate (0.875 * bar, 2, bar), 7 * 0.041666668f);
    EXPECT_EQ (periodToRate (1.0 * bar, 2, bar), 7 * 0.041666668f);
    EXPECT_EQ (periodToRate (0.74 * bar, 2, bar), 8 * 0.041666668f);

    // Seconds mode clamps 100 s to the top of the range. Hz mode maps periods the other way round,
    // and a NaN period gives 0.
    EXPECT_NEAR (periodToRate (8.0, 1, bar), 1.0f, 1e-6f);
    EXPECT_NEAR (periodToRate (0.001, 1, bar), 0.0f, 1e-6f);
    EXPECT_EQ (periodToRate (100.0, 1, bar), 1.0f);
    EXPECT_NEAR (periodToRate (0.001, 3, bar), 1.0f, 1e-6f);
    EXPECT_NEAR (periodToRate (8.0, 3, bar), 0.0f, 1e-6f);
    EXPECT_EQ (periodToRate (nanD, 3, bar), 0.0f);

    // Seconds and Hz invert continuously to within 1e-5. Note mode snaps to the nearest of 128
    // notes, so its round trip equals x rounded to that grid.
    for (float x = 0.0f; x <= 1.0f; x += 0.013f)
    {
        EXPECT_NEAR (periodToRate (rateToPeriod (x, 1, bar), 1, bar), x, 1e-5f) << x;
        EXPECT_NEAR (periodToRate (rateToPeriod (x, 3, bar), 3, bar), x, 1e-5f) << x;
        EXPECT_EQ (periodToRate (rateToPeriod (x, 4, bar), 4, bar),
                   stepIndexToNormalised (normalisedToStepIndex (x, 128), 128))
            << x;
    }
}

TEST (Rates, ConvertRateKeepsThePeriod)
{
    // A conversion to the same mode returns the input unchanged, even for modes outside the table.
    for (int mode : {-2, 0, 1, 2, 4, 12})
        EXPECT_EQ (convertRate (0.37f, mode, mode, bar), 0.37f) << mode;

    // One bar in seconds mode and in bar mode.
    const float inSeconds = periodToRate (bar, 1, bar);
    // 2 s is one bar, so it lands on bar step 7.
    EXPECT_EQ (convertRate (inSeconds, 1, 2, bar), 7 * 0.041666668f);
    // Going from Hz to seconds keeps the period rather than the knob position.
    EXPECT_NEAR (rateToPeriod (convertRate (0.5f, 3, 1, bar), 1, bar), rateToPeriod (0.5f, 3, bar),
                 1e-6);
}

// Every test of this fixture starts in bar mode and calls updateBarSync at a sample rate of 48
// kHz.
class BarSync : public testing::Test
{
protected:
    BarSync() { generator.params->SG_SYNC = RATE_MODE_BAR; }

    // Sets only tempo, numerator and ppq position. The other fields keep their defaults.
    static TransportPosition at (double bpm, int numerator, double ppq)
    {
        TransportPosition p;
        p.bpm = bpm;
        p.timeSigNumerator = numerator;
        p.ppqPosition = ppq;
        return p;
    }

    ShapeGenerator generator;
};

TEST_F (BarSync, RelocksToTheBarGrid)
{
    // Rate 1 in bar mode is a period of bar/16, or 0.125 s. At 48 kHz that is a phase step of
    // 1/6000, which equals 16/96000. Ppq 6 in 4/4 is 1.5 bars, so the phase is 1.5 times 16
    // cycles, which is 24.
    generator.updateBarSync (1.0f, at (120.0, 4, 6.0), 48000.0);
    const auto& p = *generator.params;
    EXPECT_DOUBLE_EQ (p.SG_SYNC_BAR_IN_SECOND, 2.0);
    EXPECT_DOUBLE_EQ (p.phaseStep, 16.0 / 96000.0);
    EXPECT_DOUBLE_EQ (p.phase, 6.0 / 4.0 * 16.0);
    EXPECT_DOUBLE_EQ (p.barLockedPhase, p.phase);
}

struct TempoCase
{
    const char* name;
    double bpm;
    int numerator;
    double bar;
};

// Reuses the BarSync fixture with a tempo parameter added.
class BarLength : public BarSync, public testing::WithParamInterface<TempoCase>
{
};

TEST_P (BarLength, FollowsTheTempo)
{
    generator.updateBarSync (0.5f, at (GetParam().bpm, GetParam().numerator, 0.0), 48000.0);
    EXPECT_NEAR (generator.params->SG_SYNC_BAR_IN_SECOND, GetParam().bar, 1e-9);
}

// Normal cases expect 240/bpm seconds whatever the numerator: 2 s at 120 bpm and 240/90 s at 90
// bpm in 3/4. A zero, negative or NaN tempo falls back to 2 s, and so does a zero numerator.
// 100000 bpm is treated as 10000.
INSTANTIATE_TEST_SUITE_P (
    Tempi, BarLength,
    testing::Values (TempoCase{"common", 120.0, 4, 2.0},
                     TempoCase{"threeFour", 90.0, 3, 240.0 / 90.0},
                     TempoCase{"slowClamped", 1.0, 3, 36.0}, // 3 x 1 / 4 < 5: bar = 12 x 3 s
                     TempoCase{"fastClamped", 100000.0, 4, 4.0 / (10000.0 / 60.0)},
                     TempoCase{"zeroTempo", 0.0, 4, 2.0}, TempoCase{"negativeTempo", -60.0, 4, 2.0},
                     TempoCase{"nanTempo", nanD, 4, 2.0}, TempoCase{"zeroNumerator", 120.0, 0, 2.0},
                     TempoCase{"negativeNumerator", 90.0, -3, 240.0 / 90.0}),
    [] (const auto& info) { return std::string (info.param.name); });

// The same transport and rate as RelocksToTheBarGrid, so the results differ only by mode. With
// sync off the phase is left alone. In Hz mode both the phase and the bar-locked phase reset to 0.
TEST_F (BarSync, OtherModesResetOrKeepThePhase)
{
    auto& p = *generator.params;
    p.phase = p.barLockedPhase = 0.75;

    p.SG_SYNC = RATE_MODE_NONE;
    generator.updateBarSync (1.0f, at (120.0, 4, 6.0), 48000.0);
    EXPECT_EQ (p.phase, 0.75);
    EXPECT_EQ (p.SG_SYNC_BAR_IN_SECOND, 4.0);

    p.SG_SYNC = RATE_MODE_HZ;
    generator.updateBarSync (1.0f, at (120.0, 4, 6.0), 48000.0);
    EXPECT_EQ (p.phase, 0.0);
    EXPECT_EQ (p.barLockedPhase, 0.0);
}

// Every field set on the play head, including the time signature denominator, comes through
// unchanged.
TEST (TransportPosition, FillsFromThePlayHead)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (93.0);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature{7, 8});
    info.setTimeInSamples (4800);
    info.setTimeInSeconds (0.1);
    info.setPpqPosition (3.5);
    info.setIsPlaying (true);

    const auto p = TransportPosition::fromPositionInfo (info);
    EXPECT_EQ (p.bpm, 93.0);
    EXPECT_EQ (p.timeSigNumerator, 7);
    EXPECT_EQ (p.timeSigDenominator, 8);
    EXPECT_EQ (p.timeInSamples, 4800);
    EXPECT_EQ (p.timeInSeconds, 0.1);
    EXPECT_EQ (p.ppqPosition, 3.5);
    EXPECT_TRUE (p.isPlaying);
}

// A play head that reports nothing reads as 120 bpm in 4/4 and not playing. So does a NaN or
// negative tempo or a zero numerator.
TEST (TransportPosition, MissingOrUnusableValuesReadAs120In4)
{
    const auto empty = TransportPosition::fromPositionInfo ({});
    EXPECT_EQ (empty.bpm, 120.0);
    EXPECT_EQ (empty.timeSigNumerator, 4);
    EXPECT_FALSE (empty.isPlaying);

    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (nanD);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature{0, 4});
    const auto odd = TransportPosition::fromPositionInfo (info);
    EXPECT_EQ (odd.bpm, 120.0);
    EXPECT_EQ (odd.timeSigNumerator, 4);

    info.setBpm (-10.0);
    EXPECT_EQ (TransportPosition::fromPositionInfo (info).bpm, 120.0);
}

TEST (TransportPosition, OwnClockRunsAt120In4)
{
    // 96000 samples at 48 kHz is 2 s. At 120 bpm that is four quarter notes, so the ppq position
    // is 4.
    const auto p = TransportPosition::fromOwnClock (96000, 48000.0);
    EXPECT_EQ (p.bpm, 120.0);
    EXPECT_EQ (p.timeSigNumerator, 4);
    EXPECT_EQ (p.timeInSeconds, 2.0);
    EXPECT_EQ (p.ppqPosition, 4.0);
    EXPECT_TRUE (p.isPlaying);
}
} // namespace rates_test
