#include "mfx/dsp/dly/DelayLineReadInterface.h"
#include "mfx/dsp/dly/DelayLineReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace delay_line_reader_test
{
namespace
{

using mfx::dsp::dly::DelayLineReader;

// A line whose every sample at delay d reads value_at (d), with a log of the reads.
class FakeLine : public mfx::dsp::dly::DelayLineReadInterface
{
public:
    struct Read
    {
        int nbr_spl;
        double dly_beg;
        double dly_end;
        int pos_in_block;
    };

    double get_sample_freq() const noexcept override { return 44100; }
    int get_ovrspl_l2() const noexcept override { return 0; }
    double get_min_delay_time() const noexcept override { return 0.001; }
    double get_max_delay_time() const noexcept override { return 1.0; }
    int estimate_max_block_len (double) const noexcept override { return 64; }
    void read_block (float* dst, int nbr_spl, double dly_beg, double dly_end,
                     int pos_in_block) noexcept override
    {
        reads.push_back ({nbr_spl, dly_beg, dly_end, pos_in_block});
        std::fill (dst, dst + nbr_spl, value_at (dly_beg));
    }
    float read_at (float dly) noexcept override { return value_at (dly); }

    float value_at (double dly) const { return dly == new_dly ? new_val : old_val; }

    std::vector<Read> reads;
    double new_dly = -1;
    float old_val = 0;
    float new_val = 1;
};

class DelayLineReaderTest : public testing::Test
{
protected:
    DelayLineReaderTest()
    {
        reader.attach_line (line);
        reader.set_scratch (scratch.data(), int (scratch.size()));
        reader.set_delay_time (0.1, 0);
        reader.clear_buffers(); // Steady at 0.1 s.
        line.reads.reserve (20000);
    }

    // Reads n samples in calls of at most chunk samples.
    std::vector<float> read (int n, int chunk)
    {
        std::vector<float> out (static_cast<size_t> (n));
        for (int pos = 0; pos < n; pos += chunk)
        {
            reader.read_block (out.data() + pos, std::min (chunk, n - pos));
        }
        return out;
    }

    FakeLine line;
    std::vector<float> scratch = std::vector<float> (64);
    DelayLineReader reader;
};

TEST_F (DelayLineReaderTest, ZeroLengthChangeCrossFadesOverTheFadeLength)
{
    for (const bool linear : {false, true})
    {
        const int xfade_len = linear ? 256 : 64;
        if (linear)
        {
            reader.use_linear_crossfade();
        }
        reader.set_delay_time (0.2, 0);
        EXPECT_TRUE (reader.is_crossfading());
        EXPECT_EQ (reader.get_trans_len(), xfade_len);
        read (xfade_len - 1, 17);
        EXPECT_TRUE (reader.is_in_transition());
        EXPECT_EQ (reader.get_delay_cur(), 0.1); // Does not move during a cross-fade.
        read (1, 1);
        EXPECT_FALSE (reader.is_in_transition());
        EXPECT_EQ (reader.get_delay_cur(), 0.2);
        reader.set_delay_time (0.1, 0);
        reader.clear_buffers();
    }
}

struct RampCase
{
    int trans_len;
    bool xfade;
};

class DelayLineReaderRamp : public DelayLineReaderTest, public testing::WithParamInterface<RampCase>
{
};

TEST_P (DelayLineReaderRamp, RampWithinTheSpeedRangeElseCrossFade)
{
    const RampCase& c = GetParam();
    reader.set_delay_time (0.2, c.trans_len);
    EXPECT_EQ (reader.is_crossfading(), c.xfade);
    read (c.xfade ? 64 : c.trans_len, 64);
    EXPECT_FALSE (reader.is_in_transition());
    EXPECT_EQ (reader.get_delay_cur(), 0.2);

    if (! c.xfade)
    {
        // The delay glides in one straight line: each read starts where the last one ended.
        double prev = 0.1;
        for (const auto& r : line.reads)
        {
            EXPECT_EQ (r.dly_beg, prev);
            prev = r.dly_end;
        }
    }
}

// 0.1 s -> 0.2 s at 44100 Hz: over 4410 samples the read pointer stands still (speed 0);
// over 441 it would run backwards at -9 and over 2205 at -1 (both outside -2 .. 2 but -1).
INSTANTIATE_TEST_SUITE_P (Speeds, DelayLineReaderRamp,
                          testing::Values (RampCase{4410, false}, RampCase{2205, false},
                                           RampCase{441, true}, RampCase{1000, true}));

struct QueueCase
{
    int queued_len;
    int expected_trans_len;
    bool expected_xfade;
};

class DelayLineReaderQueue : public DelayLineReaderTest,
                             public testing::WithParamInterface<QueueCase>
{
};

TEST_P (DelayLineReaderQueue, RequestDuringACrossFadeWaitsAndLosesTheWait)
{
    const QueueCase& c = GetParam();
    reader.set_delay_time (0.2, 0); // Cross-fade of 64 samples.
    read (10, 10);
    reader.set_delay_time_queued (0.2001, c.queued_len);
    EXPECT_TRUE (reader.is_queued());
    EXPECT_TRUE (reader.is_crossfading());

    read (20, 20);
    EXPECT_EQ (reader.get_queued_len(), std::max (0, c.queued_len - 20));

    read (34, 34); // The cross-fade ends after 54 samples of waiting.
    EXPECT_FALSE (reader.is_queued());
    EXPECT_TRUE (reader.is_in_transition());
    EXPECT_EQ (reader.get_trans_len(), c.expected_trans_len);
    EXPECT_EQ (reader.is_crossfading(), c.expected_xfade);
}

// 0.2 -> 0.2001 s is 4.41 samples: a ramp over 46 samples has speed 0.904.
INSTANTIATE_TEST_SUITE_P (Waits, DelayLineReaderQueue,
                          testing::Values (QueueCase{100, 46, false}, QueueCase{54, 64, true},
                                           QueueCase{10, 64, true}));

TEST_F (DelayLineReaderTest, RequestOnTheFirstSampleOfACrossFadeStartsAtOnce)
{
    reader.set_delay_time (0.2, 0);
    reader.set_delay_time_queued (0.3, 0);
    EXPECT_FALSE (reader.is_queued());
    EXPECT_TRUE (reader.is_crossfading());
    read (64, 64);
    EXPECT_EQ (reader.get_delay_cur(), 0.3);
}

TEST_F (DelayLineReaderTest, LinearFadeGainsAddUpToOneAndRunStraightAcrossChunks)
{
    // Chunks of 7 samples, scratch of 5: cross-fade pieces of every length 1 .. 5.
    reader.use_linear_crossfade();
    reader.set_scratch (scratch.data(), 5);
    line.new_dly = 0.2;

    // The gains are p and 1 - p, each ramped in single precision: a few roundings of values
    // <= 1, so 1e-6 (about 8 ulps of 1) bounds the error of either gain and of their sum.
    const float tol = 1e-6f;

    line.old_val = 1; // Both taps read 1: the output is the sum of the gains.
    reader.set_delay_time (0.2, 0);
    for (float v : read (256, 7))
    {
        ASSERT_NEAR (v, 1.0f, tol);
    }

    line.old_val = 0; // Old tap 0, new tap 1: the output is the new tap's gain.
    reader.set_delay_time (0.1, 0);
    reader.clear_buffers();
    line.new_dly = 0.2;
    reader.set_delay_time (0.2, 0);
    const std::vector<float> gain_new = read (256, 7);
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_NEAR (gain_new[size_t (i)], float (i) / 256, tol) << i;
    }
}

TEST_F (DelayLineReaderTest, CrossFadeWithoutScratchJumpsToTheNewDelay)
{
    reader.set_scratch (nullptr, 0);
    line.new_dly = 0.2;
    reader.set_delay_time (0.2, 0);
    const std::vector<float> out = read (32, 32); // Returns.
    EXPECT_FALSE (reader.is_in_transition());
    EXPECT_EQ (reader.get_delay_cur(), 0.2);
    for (float v : out)
    {
        EXPECT_EQ (v, 1.0f);
    }
    ASSERT_EQ (line.reads.size(), 1u);
    EXPECT_EQ (line.reads[0].nbr_spl, 32);
}

TEST_F (DelayLineReaderTest, ChunkPositionsCountFromTheBlockStart)
{
    reader.set_scratch (scratch.data(), 16);
    reader.set_delay_time (0.2, 0);
    std::vector<float> out (40);
    reader.read_block (out.data(), 40);
    // Pieces of at most 16 samples, each read at the old and at the new delay.
    std::vector<int> positions;
    for (const auto& r : line.reads)
    {
        positions.push_back (r.pos_in_block);
    }
    EXPECT_EQ (positions, (std::vector<int>{0, 0, 16, 16, 32, 32}));
    EXPECT_EQ (line.reads.back().nbr_spl, 8);
}

TEST_F (DelayLineReaderTest, ClearGoesToTheQueuedDelayClamped)
{
    reader.set_delay_time (0.2, 0);
    read (1, 1);
    reader.set_delay_time_queued (5.0, 0);
    ASSERT_TRUE (reader.is_queued());
    reader.clear_buffers();
    EXPECT_FALSE (reader.is_in_transition());
    EXPECT_FALSE (reader.is_queued());
    EXPECT_EQ (reader.get_delay_cur(), 1.0); // The line's maximum.
}

} // namespace
} // namespace delay_line_reader_test
