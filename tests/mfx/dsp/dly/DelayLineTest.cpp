#include "mfx/dsp/dly/DelayLine.h"
#include "mfx/dsp/rspl/InterpolatorHermite43.h"
#include "mfx/dsp/rspl/InterpolatorLerp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace delay_line_test
{
namespace
{

using mfx::dsp::dly::DelayLine;
using mfx::dsp::rspl::InterpolatorHermite43;
using mfx::dsp::rspl::InterpolatorInterface;
using mfx::dsp::rspl::InterpolatorLerp;

constexpr double fs = 44100;

// Small integers: sums, halves and products with the fractions 0 and 1 that the reads below
// meet are exact in single precision, so delayed samples compare exactly.
std::vector<float> integer_signal (int len)
{
    std::vector<float> x (static_cast<size_t> (len));
    unsigned s = 12345;
    for (auto& v : x)
    {
        s = s * 1103515245u + 12345u;
        v = float (int ((s >> 16) % 2001u) - 1000);
    }
    return x;
}

TEST (DelayLine, HermiteLimitsAndSizeAt44100)
{
    InterpolatorHermite43 herm;
    DelayLine line;
    line.set_interpolator (herm);
    line.set_sample_freq (fs);
    line.set_max_delay_time (4.0);

    ASSERT_TRUE (line.is_ready());
    EXPECT_DOUBLE_EQ (line.get_min_delay_time(), 4 / fs);
    EXPECT_EQ (line.estimate_max_block_len (4 / fs), 1);
    EXPECT_EQ (line.get_buf().len, 262144); // 4 x 44100 + 4 rounded up to 2^18.
    EXPECT_EQ (line.get_buf().data.size(), size_t (262144 + 4));
    EXPECT_EQ (line.get_max_delay_time(), 4.0);
}

TEST (DelayLine, NotReadyWithoutStorage)
{
    InterpolatorLerp lerp;
    DelayLine line;
    line.set_interpolator (lerp);
    line.set_max_delay_time (1.0);
    EXPECT_FALSE (line.is_ready()); // No rate has reached the storage yet.
    line.set_sample_freq (fs);
    EXPECT_TRUE (line.is_ready());
}

struct ConstCase
{
    bool hermite;
    int dly_spl;
    int block_len;
};

class DelayLineConstant : public testing::TestWithParam<ConstCase>
{
};

TEST_P (DelayLineConstant, ReturnsTheInputExactlyDSamplesLater)
{
    const ConstCase& c = GetParam();
    InterpolatorLerp lerp;
    InterpolatorHermite43 herm;
    DelayLine line;
    line.set_interpolator (c.hermite ? static_cast<InterpolatorInterface&> (herm) : lerp);
    line.set_sample_freq (fs);
    // A short ring, so that the reads and writes wrap many times.
    line.set_max_delay_time ((c.dly_spl + 8) / fs);
    line.clear_buffers();
    ASSERT_LE (line.get_buf().len, 128);

    const int total = 1500;
    const std::vector<float> x = integer_signal (total);
    std::vector<float> y (static_cast<size_t> (total));
    const double dly = c.dly_spl / fs;
    for (int pos = 0; pos < total; pos += c.block_len)
    {
        const int n = std::min (c.block_len, total - pos);
        line.read_block (y.data() + pos, n, dly, dly, 0);
        line.write_block (x.data() + pos, n);
    }

    for (int k = 0; k < total; ++k)
    {
        const float expected = (k < c.dly_spl) ? 0.0f : x[size_t (k - c.dly_spl)];
        ASSERT_EQ (y[size_t (k)], expected) << k;
    }
}

INSTANTIATE_TEST_SUITE_P (BothInterpolators, DelayLineConstant,
                          testing::Values (ConstCase{false, 10, 7}, ConstCase{false, 3, 1},
                                           ConstCase{false, 67, 64}, ConstCase{true, 10, 7},
                                           ConstCase{true, 4, 1}, ConstCase{true, 67, 64},
                                           ConstCase{true, 100, 33}));

TEST (DelayLine, ChunkPositionMeasuresTheDelayFromItsOwnSample)
{
    // Two chunks of one block, each read with its position in the block, equal one read.
    InterpolatorHermite43 herm;
    DelayLine line;
    line.set_interpolator (herm);
    line.set_sample_freq (fs);
    line.set_max_delay_time (0.01);
    line.clear_buffers();
    const std::vector<float> x = integer_signal (300);
    line.write_block (x.data(), 300);

    const double dly = 100 / fs;
    std::vector<float> whole (32);
    std::vector<float> parts (32);
    line.read_block (whole.data(), 32, dly, dly, 0);
    line.read_block (parts.data(), 12, dly, dly, 0);
    line.read_block (parts.data() + 12, 20, dly, dly, 12);
    EXPECT_EQ (whole, parts);
    EXPECT_EQ (whole[0], x[200]);
    // read_at takes the delay in single precision: 100 samples off by up to 100 x 2^-24, and
    // the cubic through samples of magnitude <= 1000 changes by at most about 3000 per sample.
    EXPECT_NEAR (line.read_at (float (dly)), x[200], 0.05);
}

TEST (DelayLine, SweepAtSpeedZeroHoldsTheReadPosition)
{
    // The delay grows by one sample per sample: the read pointer stands still.
    InterpolatorLerp lerp;
    DelayLine line;
    line.set_interpolator (lerp);
    line.set_sample_freq (fs);
    line.set_max_delay_time (0.01);
    line.clear_buffers();
    const std::vector<float> x = integer_signal (200);
    line.write_block (x.data(), 200);

    // The rate rounds to within a few 2^-32 of 0: over 10 samples the position moves by less
    // than 1e-8 samples, and samples of magnitude <= 1000 change by less than 1e-4.
    std::vector<float> y (10);
    line.read_block (y.data(), 10, 20 / fs, 30 / fs, 0);
    for (float v : y)
    {
        EXPECT_NEAR (v, x[180], 1e-4);
    }
}

TEST (DelayLine, GuardCopyFollowsTheRingStartAndIsCleared)
{
    InterpolatorHermite43 herm;
    DelayLine line;
    line.set_interpolator (herm);
    line.set_sample_freq (fs);
    line.set_max_delay_time (50 / fs); // 50 + 4 -> ring of 64.
    line.clear_buffers();
    const auto& buf = line.get_buf();
    ASSERT_EQ (buf.len, 64);
    ASSERT_EQ (buf.post_len, 4);

    const std::vector<float> x = integer_signal (200);
    auto guard_matches = [&buf]
    { return std::equal (buf.base, buf.base + buf.post_len, buf.base + buf.len); };

    line.write_block (x.data(), 62);     // Up to just before the end.
    line.write_block (x.data() + 62, 5); // Across the end: 2 + 3 samples.
    EXPECT_TRUE (guard_matches());
    EXPECT_EQ (buf.base[64 + 2], x[66]);
    for (int i = 0; i < 64; ++i)
    {
        line.write_sample (x[size_t (67 + i)]);
        ASSERT_TRUE (guard_matches()) << i;
    }
    line.write_block (x.data(), 130); // Longer than the ring.
    EXPECT_TRUE (guard_matches());

    line.clear_buffers();
    EXPECT_EQ (line.get_write_pos(), 0);
    EXPECT_TRUE (std::all_of (buf.data.begin(), buf.data.end(), [] (float v) { return v == 0; }));
}

TEST (DelayLine, ShrinkingKeepsTheWritePositionInside)
{
    InterpolatorLerp lerp;
    DelayLine line;
    line.set_interpolator (lerp);
    line.set_sample_freq (fs);
    line.set_max_delay_time (1.0);
    line.clear_buffers();
    std::vector<float> x (1000, 1.0f);
    line.write_block (x.data(), 1000);
    line.set_max_delay_time (10 / fs);
    EXPECT_LT (line.get_write_pos(), line.get_buf().len);
    line.write_block (x.data(), 100);
}

} // namespace
} // namespace delay_line_test
