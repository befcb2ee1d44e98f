/*
 * Checks the three ring-buffer helpers through their public calls: RingDelay's ring sizing and its
 * read-then-write-then-advance loop, BlockFifo's queued delay across wraps, resets and shrinks,
 * and RingBufVectorizer's split of a block into runs that stop at the ring end. The delay tests
 * feed a counting ramp starting at 1. A zero in the output can then only come from cleared
 * storage, and each later sample shows exactly how far it was shifted.
 */
#include "mfx/dsp/dly/BlockFifo.h"
#include "mfx/dsp/dly/RingBufVectorizer.h"
#include "mfx/dsp/dly/RingDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace ring_buffer_test
{
namespace
{

using mfx::dsp::dly::BlockFifo;
using mfx::dsp::dly::RingBufVectorizer;
using mfx::dsp::dly::RingDelay;

struct LenCase
{
    int delay;
    int len;
};

class RingDelayLen : public testing::TestWithParam<LenCase>
{
};

TEST_P (RingDelayLen, RingIsThePowerOfTwoAboveTwiceTheDelay)
{
    RingDelay d;
    // Expected lengths: delay 3 gives 8, the first power of two not below 6; delay 128 gives
    // exactly 256; delay 0 gives a one-slot ring.
    EXPECT_EQ (d.set_delay (GetParam().delay), GetParam().len);
}

INSTANTIATE_TEST_SUITE_P (Sizes, RingDelayLen,
                          testing::Values (LenCase{0, 1}, LenCase{1, 2}, LenCase{3, 8},
                                           LenCase{100, 256}, LenCase{128, 256}));

// Runs the documented loop: read a run, then write it, then advance. Returns the output.
std::vector<float> run_ring (RingDelay& d, const std::vector<float>& x, int max_request)
{
    std::vector<float> y (x.size());
    int pos = 0;
    // Request sizes cycle 1, 2, ..., max_request, 1, ..., so runs of many lengths cross the ring
    // end; with max_request 8 the sequence is 1 to 8, then 1 again.
    int request = 1;
    const int total = int (x.size());
    while (pos < total)
    {
        const int chunk = d.get_max_chunk();
        EXPECT_GT (chunk, 0);
        // The run is capped by the contiguous space RingDelay reports, by what is left of the
        // input and by the cycling request.
        const int n = std::min ({chunk, total - pos, request});
        const float* rd = d.get_read_ptr();
        float* wr = d.get_write_ptr();
        // The read run never reaches the run being written.
        EXPECT_TRUE (rd + n <= wr || wr + n <= rd || rd == wr) << pos;
        // Reading comes before writing: when both pointers coincide, as with a zero delay, the old
        // sample is taken before the new one overwrites it.
        std::copy (rd, rd + n, y.data() + pos);
        std::copy (x.data() + pos, x.data() + pos + n, wr);
        d.advance (n);
        pos += n;
        request = request % max_request + 1;
    }
    return y;
}

TEST (RingDelay, DelaysBy100InContiguousRuns)
{
    RingDelay d;
    d.set_delay (100);
    d.clear_buffers();
    // After clear_buffers at delay 100 the first contiguous run is the whole delay, so requests of
    // up to 150 are cut to 100.
    EXPECT_EQ (d.get_max_chunk(), 100);

    std::vector<float> x (2000);
    std::iota (x.begin(), x.end(), 1.0f);
    const std::vector<float> y = run_ring (d, x, 150);
    for (int k = 0; k < 2000; ++k)
    {
        // The first 100 outputs are the cleared zeros, then the ramp shifted by 100.
        ASSERT_EQ (y[size_t (k)], k < 100 ? 0.0f : x[size_t (k - 100)]) << k;
    }
}

TEST (RingDelay, ZeroDelayKeepsTheLoopMovingOneSampleLate)
{
    RingDelay d;
    d.set_delay (100);
    d.clear_buffers();
    // Set after a larger delay, the zero delay must still give one-sample runs.
    d.set_delay (0);
    d.clear_buffers();
    // Read and write share the single slot, so each output is the previous input, by the
    // read-before-write order in run_ring.
    EXPECT_EQ (d.get_max_chunk(), 1);

    std::vector<float> x (50);
    std::iota (x.begin(), x.end(), 1.0f);
    const std::vector<float> y = run_ring (d, x, 8);
    EXPECT_EQ (y[0], 0.0f);
    for (int k = 1; k < 50; ++k)
    {
        ASSERT_EQ (y[size_t (k)], x[size_t (k - 1)]) << k;
    }
}

TEST (BlockFifo, ClearedQueueHoldsTheDelayInZerosThenTheInput)
{
    BlockFifo f;
    f.set_max_delay (1000);
    // A maximum delay of 1000 gives a 1024-sample storage.
    EXPECT_EQ (f.get_len(), 1024);
    f.set_delay (32);

    std::vector<float> junk (1000, 7.0f);
    f.write (junk.data(), 1000);
    // The junk is written before clear_buffers so that any leftover 7.0 would show in the output.
    f.clear_buffers();

    // Blocks of 40 over 3000 samples: both positions wrap several times.
    std::vector<float> x (3000);
    std::iota (x.begin(), x.end(), 1.0f);
    std::vector<float> y (3000);
    for (int pos = 0; pos < 3000; pos += 40)
    {
        // Each block is written before it is read, so the queue never runs dry: it holds 72
        // samples after the write and 32 after the read.
        f.write (x.data() + pos, 40);
        f.read (y.data() + pos, 40);
    }
    for (int k = 0; k < 3000; ++k)
    {
        ASSERT_EQ (y[size_t (k)], k < 32 ? 0.0f : x[size_t (k - 32)]) << k;
    }
}

TEST (BlockFifo, ResetDelayKeepsSixteenSamples)
{
    BlockFifo f;
    f.set_max_delay (100);
    f.set_delay (50);
    f.clear_buffers();
    std::vector<float> x (64);
    std::iota (x.begin(), x.end(), 1.0f);
    std::vector<float> y (64);
    f.write (x.data(), 64);
    f.read (y.data(), 64); // Steady use: the queue holds the delay, 50 samples.
    f.reset_delay();
    // Of the 50 queued samples only the 16 newest remain, so the next 16 reads give x[48] to
    // x[63].
    EXPECT_EQ (f.get_delay(), 16);
    f.read (y.data(), 16);
    EXPECT_EQ (y[0], x[64 - 16]);
    EXPECT_EQ (y[15], x[63]);
}

TEST (BlockFifo, ShrinkingKeepsBothPositionsInside)
{
    BlockFifo f;
    f.set_max_delay (1000);
    f.set_delay (0);
    f.clear_buffers();
    std::vector<float> x (1000, 1.0f);
    f.write (x.data(), 1000);
    // 1000 written and 990 read leave 10 queued, with both positions far beyond 32.
    f.read (x.data(), 990);
    f.set_max_delay (10);
    // A maximum delay of 10 gives a 32-sample storage.
    EXPECT_EQ (f.get_len(), 32);
    EXPECT_LT (f.get_read_pos(), 32);
    EXPECT_LT (f.get_write_pos(), 32);
    f.read (x.data(), 20); // Inside the storage (checked under the sanitizers).
}

struct VecCase
{
    int len;
    int pos;
    int nbr_spl;
    std::vector<int> segments;
    int end_pos;
};

class RingBufVectorizerSeg : public testing::TestWithParam<VecCase>
{
};

TEST_P (RingBufVectorizerSeg, SegmentsStopAtTheRingEnd)
{
    const VecCase& c = GetParam();
    RingBufVectorizer v (c.len);
    std::vector<int> segs;
    // begin_block returns the first run length for nbr_spl samples from pos, next_segment each
    // following one, and 0 ends the loop; get_pos(0) is where the current run starts.
    for (int n = v.begin_block (c.nbr_spl, c.pos); n > 0; n = v.next_segment())
    {
        EXPECT_LE (v.get_pos (0) + n, c.len);
        segs.push_back (n);
    }
    EXPECT_EQ (segs, c.segments);
    EXPECT_EQ (std::accumulate (segs.begin(), segs.end(), 0), c.nbr_spl);
    // The position wraps: 3 + 40 = 43, and 43 - 32 = 11 in a 16-slot ring.
    EXPECT_EQ (v.get_pos (0), c.end_pos);
}

// Case 8, 6, 5: two slots up to the ring end, then 3 from slot 0, ending at 3; a block of 0
// samples yields no run and leaves the position at 5.
INSTANTIATE_TEST_SUITE_P (Blocks, RingBufVectorizerSeg,
                          testing::Values (VecCase{8, 6, 5, {2, 3}, 3}, VecCase{8, 0, 8, {8}, 0},
                                           VecCase{16, 3, 40, {13, 16, 11}, 11},
                                           VecCase{16, 5, 0, {}, 5}));

} // namespace
} // namespace ring_buffer_test
