#include "fxchain/Cycler_FX_LiveControl.h"

#include "base/KeyStateSource.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace cycler_fx_live_control_test
{
namespace
{
using Slice = std::array<float, 64>;

class FakeKeys final : public KeyStateSource
{
public:
    bool isKeyDown (Key key) const noexcept override
    {
        return key == Key::pageUp ? pageUp : pageDown;
    }
    bool pageUp = false, pageDown = false;
};

struct Event
{
    long time; // sample from the start of the run
    std::vector<int> bytes;
    bool operator== (const Event& o) const { return time == o.time && bytes == o.bytes; }
};

std::ostream& operator<< (std::ostream& os, const Event& e)
{
    os << "@" << e.time << ":";
    for (int b : e.bytes)
        os << " " << std::hex << b << std::dec;
    return os;
}

Slice sine (float w)
{
    Slice s{};
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * std::sin (w * static_cast<float> (i + 1));
    return s;
}

constexpr double rate = 44100.0;
constexpr double msPerSlice = 64000.0 / rate;

class LiveControl : public testing::Test
{
protected:
    FakeKeys keys;
    Cycler_FX_LiveControl lc{rate, keys};
    std::vector<Event> events;
    long now = 0; // samples run so far
    int blockLength = 64;

    /** Runs n slices of `count` samples, each one host block, collecting the MIDI written. */
    void run (int n, bool on = true, int count = 64)
    {
        for (int k = 0; k < n; ++k)
        {
            auto l = sine (0.2f), r = sine (0.5f);
            juce::MidiBuffer midi;
            lc.process (l.data(), r.data(), &midi, 0, 0, 0, false, 0.8538f, on, count);
            for (const auto m : midi)
            {
                EXPECT_GE (m.samplePosition, 0);
                EXPECT_LT (m.samplePosition, count); // inside the block
                events.push_back (
                    {now + m.samplePosition, std::vector<int> (m.data, m.data + m.numBytes)});
            }
            now += count;
        }
    }

    void startUp() { run (10); }

    /** A short press of Page Down: down for a few slices, then released. */
    void tapPageDown (int slicesDown = 10)
    {
        keys.pageDown = true;
        run (slicesDown);
        keys.pageDown = false;
        run (1);
    }

    /** Two quick Page Down presses, 5 slices down and 5 up each, then `slicesAfter` slices. */
    void doublePressPageDown (int slicesAfter)
    {
        keys.pageDown = true;
        run (5);
        keys.pageDown = false;
        run (5);
        keys.pageDown = true;
        run (5);
        keys.pageDown = false;
        run (slicesAfter);
    }

    /** Slices until the released detector's window has certainly passed. */
    void waitForSingle() { run (static_cast<int> (450.0 / msPerSlice) + 1); }

    /** The events relative to the time of the first one. */
    std::vector<Event> relative() const
    {
        std::vector<Event> out = events;
        for (auto& e : out)
            e.time -= events.front().time;
        return out;
    }
};

std::vector<int> cc (int n, int v)
{
    return {0xB0, n, v};
}
} // namespace

TEST (LiveControlLevel, ControllerValue)
{
    EXPECT_EQ (Cycler_FX_LiveControl::levelControllerValue (0.8538), 108);
    EXPECT_EQ (Cycler_FX_LiveControl::levelControllerValue (0.8438), 107);
    EXPECT_EQ (Cycler_FX_LiveControl::levelControllerValue (0.0), 0);
    EXPECT_EQ (Cycler_FX_LiveControl::levelControllerValue (1.0), 127);
    EXPECT_EQ (Cycler_FX_LiveControl::levelControllerValue (3.0), 127);
    EXPECT_EQ (Cycler_FX_LiveControl::levelControllerValue (-1.0), 0);
}

TEST_F (LiveControl, StartUpReadsTheKnobsForTenSlices)
{
    for (int k = 0; k < 10; ++k)
    {
        auto l = sine (0.2f), r = sine (0.5f);
        juce::MidiBuffer midi;
        lc.process (l.data(), r.data(), &midi, 0, 3, 5, true, 0.5f, true, 64);
    }
    EXPECT_EQ (lc.getSongIndex(), 3);
    EXPECT_EQ (lc.getMarkerIndex(), 5);
    EXPECT_TRUE (lc.getRecordToggle());
    EXPECT_EQ (lc.getLevel(), 0.5);
    EXPECT_EQ (lc.getStartupCountdown(), 0);

    // From now on the knobs are not read.
    run (1);
    EXPECT_EQ (lc.getSongIndex(), 3);
}

TEST_F (LiveControl, PageUpHeldAndOnePageDownPressRecords)
{
    startUp();
    keys.pageUp = true;
    tapPageDown();
    EXPECT_TRUE (events.empty()); // a single press counts once the window has passed
    waitForSingle();

    // Command 2: both pulses start together and end two samples later.
    ASSERT_EQ (events.size(), 4u);
    const std::vector<Event> expected{
        {0, cc (25, 0x7F)}, {0, cc (32, 0x7F)}, {2, cc (25, 0x00)}, {2, cc (32, 0x00)}};
    EXPECT_EQ (relative(), expected);
    EXPECT_TRUE (lc.getRecordToggle());

    // A second single press: command 3, pulse 25 only.
    events.clear();
    tapPageDown();
    waitForSingle();
    const std::vector<Event> second{{0, cc (25, 0x7F)}, {2, cc (25, 0x00)}};
    EXPECT_EQ (relative(), second);
    EXPECT_FALSE (lc.getRecordToggle());
}

TEST_F (LiveControl, PageDownTapStartsTheSong)
{
    startUp();
    tapPageDown (20);
    const long released = now;
    waitForSingle();

    // Command 1 in song-select mode with song 0, marker 0.
    const std::vector<Event> expected{
        {0, cc (27, 0x7F)},      {0, cc (28, 108)},       {2, cc (27, 0x00)},
        {4, {0x90, 0x00, 0x40}}, {6, {0x80, 0x00, 0x40}}, {8, cc (30, 0x7F)},
        {10, cc (30, 0x00)},     {12, cc (31, 0x7F)},     {14, cc (31, 0x00)},
    };
    EXPECT_EQ (relative(), expected);
    // The timer ran at twice the rate while the key was down: 39 x 1.45 ms, then the rest.
    const double msAfterRelease =
        static_cast<double> (events.front().time - released) / rate * 1000.0;
    EXPECT_GT (msAfterRelease, 430.0 - 39.0 * msPerSlice - 2.0 * msPerSlice);
    EXPECT_LT (msAfterRelease, 430.0 - 39.0 * msPerSlice + 2.0 * msPerSlice);
    EXPECT_FALSE (lc.isSongSelectMode());

    // The next tap steps to marker 1 of song 0: a note pair on channel 1.
    events.clear();
    tapPageDown();
    waitForSingle();
    const std::vector<Event> marker{{0, {0x90, 0x01, 0x40}}, {2, {0x80, 0x01, 0x40}}};
    EXPECT_EQ (relative(), marker);
    EXPECT_EQ (lc.getMarkerIndex(), 1);
}

TEST_F (LiveControl, PageDownHeldSelectsTheNextSongThenResets)
{
    startUp();
    keys.pageDown = true;
    long holdAt = -1, longHoldAt = -1;
    for (int k = 0; k < 3000 && longHoldAt < 0; ++k)
    {
        const int song = lc.getSongIndex();
        run (1);
        if (holdAt < 0 && lc.getSongIndex() == song + 1)
            holdAt = now;
        if (! events.empty())
            longHoldAt = now;
    }
    keys.pageDown = false;
    run (1000);

    // Hold about 1.1 s after the press, long hold about 3.5 s after it; one command each.
    const long pressedAt = 10 * 64;
    EXPECT_NEAR (static_cast<double> (holdAt - pressedAt) / rate, 1.1, 0.01);
    EXPECT_NEAR (static_cast<double> (longHoldAt - pressedAt) / rate, 3.5, 0.01);
    EXPECT_EQ (lc.getSongIndex(), 0);
    EXPECT_TRUE (lc.isSongSelectMode());

    const std::vector<Event> reset{
        {0, cc (29, 0x7F)}, {2, cc (29, 0x00)},  {4, {0x90, 0x00, 0x40}}, {6, {0x80, 0x00, 0x40}},
        {8, cc (27, 0x7F)}, {10, cc (27, 0x00)}, {12, cc (31, 0x7F)},     {12, cc (31, 0x00)},
    };
    EXPECT_EQ (relative(), reset);
}

TEST_F (LiveControl, DoublePressesUndoThenClear)
{
    startUp();
    keys.pageUp = true;
    const auto doublePress = [this] { doublePressPageDown (300); };

    doublePress();
    EXPECT_EQ (relative(), (std::vector<Event>{{0, cc (26, 0x7F)}, {2, cc (26, 0x00)}}));
    events.clear();
    doublePress();
    EXPECT_EQ (relative(), (std::vector<Event>{{0, cc (27, 0x7F)}, {2, cc (27, 0x00)}}));

    // Letting go of Page Up in between forgets the undo: the next double press undoes again.
    events.clear();
    doublePress();
    keys.pageUp = false;
    run (2);
    keys.pageUp = true;
    events.clear();
    doublePress();
    EXPECT_EQ (relative(), (std::vector<Event>{{0, cc (26, 0x7F)}, {2, cc (26, 0x00)}}));
}

TEST_F (LiveControl, LevelModeStepsTheLevelController)
{
    startUp();
    keys.pageUp = true;
    keys.pageDown = true;
    run (800); // a hold: level mode
    keys.pageDown = false;
    run (2);
    EXPECT_TRUE (lc.isLevelMode());
    EXPECT_EQ (lc.getSelectedVoice(), -1); // voice 30 is empty and ended at once
    EXPECT_TRUE (events.empty());

    tapPageDown();
    waitForSingle();
    EXPECT_EQ (relative(), (std::vector<Event>{{0, cc (28, 107)}}));
    EXPECT_NEAR (lc.getLevel(), 0.8438, 1e-6); // the knob's float 0.8538 less 0.01

    events.clear();
    doublePressPageDown (5);
    EXPECT_EQ (relative(), (std::vector<Event>{{0, cc (28, 108)}}));

    // Releasing Page Up leaves level mode.
    keys.pageUp = false;
    run (1);
    EXPECT_FALSE (lc.isLevelMode());
}

TEST_F (LiveControl, OffWritesNothingAndLeavesTheAudio)
{
    startUp();
    keys.pageDown = true;
    for (int k = 0; k < 3000; ++k)
    {
        auto l = sine (0.2f), r = sine (0.5f);
        const auto inL = l, inR = r;
        juce::MidiBuffer midi;
        lc.process (l.data(), r.data(), &midi, 0, 0, 0, false, 0.8538f, false, 64);
        ASSERT_TRUE (midi.isEmpty());
        ASSERT_EQ (l, inL);
        ASSERT_EQ (r, inR);
    }
    EXPECT_EQ (lc.getSongIndex(), 0);

    // The held key is seen as a fresh press when the effect comes back: a hold 1.1 s later.
    run (700);
    EXPECT_EQ (lc.getSongIndex(), 0);
    run (100);
    EXPECT_EQ (lc.getSongIndex(), 1);
}

TEST_F (LiveControl, AnEmptyVoiceEndsAtOnceAndLeavesTheAudio)
{
    startUp();
    // The first slice after start-up announces song 1 (voice 4), which holds nothing: the stereo
    // picture must not fold to mono for that slice.
    auto l = sine (0.2f), r = sine (0.5f);
    const auto inL = l, inR = r;
    juce::MidiBuffer midi;
    lc.process (l.data(), r.data(), &midi, 0, 0, 0, false, 0.8538f, true, 64);
    EXPECT_EQ (l, inL);
    EXPECT_EQ (r, inR);
    EXPECT_EQ (lc.getSelectedVoice(), -1);

    // Without a voice the audio stays as it is.
    auto l2 = sine (0.2f), r2 = sine (0.5f);
    const auto inR2 = r2;
    lc.process (l2.data(), r2.data(), &midi, 0, 0, 0, false, 0.8538f, true, 64);
    EXPECT_EQ (r2, inR2);
}

TEST_F (LiveControl, EventsPastAShortBlockMoveToTheNextBlocks)
{
    // Blocks of five samples: the start-song command writes up to 14 samples ahead, across the
    // next two blocks. Every event stays inside its block and keeps its time.
    for (int k = 0; k < 10; ++k)
        run (1, true, 5);
    keys.pageDown = true;
    run (40, true, 5);
    keys.pageDown = false;
    run (4000, true, 5);

    const std::vector<Event> expected{
        {0, cc (27, 0x7F)},      {0, cc (28, 108)},       {2, cc (27, 0x00)},
        {4, {0x90, 0x00, 0x40}}, {6, {0x80, 0x00, 0x40}}, {8, cc (30, 0x7F)},
        {10, cc (30, 0x00)},     {12, cc (31, 0x7F)},     {14, cc (31, 0x00)},
    };
    EXPECT_EQ (relative(), expected);
    EXPECT_EQ (lc.getPendingEventCount(), 0);
}

TEST_F (LiveControl, EventsAreOffsetToTheSliceInsideTheBlock)
{
    startUp();
    keys.pageUp = true;
    tapPageDown();
    // Slices of 64 within a larger host block: the events land at the slice's offset.
    std::vector<int> positions;
    for (int k = 0; k < 400 && positions.empty(); ++k)
    {
        auto l = sine (0.2f), r = sine (0.5f);
        juce::MidiBuffer midi;
        lc.process (l.data(), r.data(), &midi, 128, 0, 0, false, 0.8538f, true, 64);
        for (const auto m : midi)
            positions.push_back (m.samplePosition);
    }
    EXPECT_EQ (positions, (std::vector<int>{128, 128, 130, 130}));
}
} // namespace cycler_fx_live_control_test
