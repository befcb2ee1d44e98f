/*
 * Checks the four-lane SIMD biquad cell against four scalar Biquad sections in each of its
 * layouts. In serial mode one signal runs through the four lanes in series, plain, pipelined, or
 * two cells at once; in parallel mode four interleaved channels take a lane each; in two-by-two
 * mode two interleaved channels take two lanes each. A Fixture puts the same test section in lane
 * l and in ref[l], so the reference is those scalar sections run in the matching order. The ramped
 * cell, which moves its coefficients toward targets sample by sample, is then checked for exact
 * end values and for agreement with the constant kernels.
 */
#include "mfx/dsp/iir/Biquad4Simd.h"
#include "mfx/dsp/iir/Biquad4SimdRamped.h"

#include "FilterFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace biquad4_simd_test
{
namespace
{

using mfx::dsp::iir::Biquad;
using mfx::dsp::iir::Biquad4Simd;
using mfx::dsp::iir::Biquad4SimdRamped;
using mfx_test::make_noise;
using mfx_test::make_test_biquad;

constexpr float tol = 2e-5f;

struct Fixture
{
    Fixture()
    {
        for (int l = 0; l < 4; ++l)
        {
            // Lane l and ref[l] hold the same section, so ref in index order is the cascade the
            // serial kernel must reproduce.
            ref[size_t (l)] = make_test_biquad (l);
            mfx_test::set_lane (simd, l, ref[size_t (l)]);
        }
    }

    std::array<Biquad, 4> ref;
    Biquad4Simd simd;
};

// Block lengths, optionally after a one-sample block that leaves the rotation at 1.
struct SerialCase
{
    int len;
    bool start_odd;
};

void PrintTo (const SerialCase& c, std::ostream* os)
{
    *os << c.len << (c.start_odd ? " after an odd block" : "");
}

class Biquad4SimdSerial : public testing::TestWithParam<SerialCase>
{
};

TEST_P (Biquad4SimdSerial, EqualsFourScalarSectionsInSeries)
{
    const auto [len, start_odd] = GetParam();
    Fixture f;
    // len * 3 + 1 samples: three blocks, plus the leading sample when start_odd is set.
    const auto src = make_noise (size_t (len) * 3 + 1, 7);
    std::vector<float> out (src.size());
    std::vector<float> ref = src;

    int pos = 0;
    if (start_odd)
    {
        f.simd.process_block_serial (out.data(), src.data(), 1);
        // A single sample moves the rotation to 1, so the following blocks start off the even
        // phase.
        ASSERT_EQ (f.simd.mem_pos, 1);
        pos = 1;
    }
    // Three blocks, the second one in place.
    for (int b = 0; b < 3; ++b, pos += len)
    {
        if (b == 1)
        {
            // The in-place block gets its input by copying src into out first.
            std::copy (src.begin() + pos, src.begin() + pos + len, out.begin() + pos);
            f.simd.process_block_serial (out.data() + pos, out.data() + pos, len);
        }
        else
        {
            f.simd.process_block_serial (out.data() + pos, src.data() + pos, len);
        }
    }
    // Each scalar section runs in place over the whole span, one after another, so ref ends as the
    // four-section cascade of src.
    for (auto& biq : f.ref)
    {
        biq.process_block (ref.data(), ref.data(), pos);
    }
    for (int i = 0; i < pos; ++i)
    {
        ASSERT_NEAR (out[size_t (i)], ref[size_t (i)], tol) << "sample " << i;
    }
}

// Lengths 1, 5 and 7 are odd, 4 and 64 are multiples of four; most are tried both with and without
// the leading sample.
INSTANTIATE_TEST_SUITE_P (Lengths, Biquad4SimdSerial,
                          testing::Values (SerialCase{1, false}, SerialCase{4, false},
                                           SerialCase{5, false}, SerialCase{64, false},
                                           SerialCase{1, true}, SerialCase{4, true},
                                           SerialCase{5, true}, SerialCase{64, true},
                                           SerialCase{6, true}, SerialCase{7, false}));

TEST (Biquad4Simd, SerialPipelinedDelaysTheCascadeByFourSamples)
{
    Fixture f;
    std::vector<float> imp (16, 0.0f);
    imp[0] = 1.0f;
    std::vector<float> out (16);
    // With an impulse in, the first four outputs are exactly zero and the fifth is not: the
    // cascade's response arrives four samples late.
    f.simd.process_block_serial_pipelined (out.data(), imp.data(), 16);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (out[size_t (i)], 0.0f);
    }
    EXPECT_NE (out[4], 0.0f);

    // Apart from the delay it is the cascade.
    std::vector<float> ref = imp;
    for (auto& biq : f.ref)
    {
        biq.process_block (ref.data(), ref.data(), 16);
    }
    for (int i = 4; i < 16; ++i)
    {
        EXPECT_NEAR (out[size_t (i)], ref[size_t (i - 4)], tol);
    }
}

TEST (Biquad4Simd, ParallelFiltersEachChannelInItsLane)
{
    Fixture f;
    constexpr int len = 37;
    std::array<std::vector<float>, 4> chn;
    std::vector<float> frames (len * 4);
    for (int c = 0; c < 4; ++c)
    {
        chn[size_t (c)] = make_noise (len, unsigned (c + 11));
        for (int i = 0; i < len; ++i)
        {
            // Frame i of channel c sits at i * 4 + c, the layout the parallel kernel reads and
            // writes.
            frames[size_t (i * 4 + c)] = chn[size_t (c)][size_t (i)];
        }
    }
    std::vector<float> out (frames.size());
    f.simd.process_block_parallel (out.data(), frames.data(), 10);
    // Split after 10 frames, which is 40 floats, so the second call must carry on from each lane's
    // state.
    f.simd.process_block_parallel (out.data() + 40, frames.data() + 40, len - 10);
    for (int c = 0; c < 4; ++c)
    {
        f.ref[size_t (c)].process_block (chn[size_t (c)].data(), chn[size_t (c)].data(), len);
        for (int i = 0; i < len; ++i)
        {
            ASSERT_NEAR (out[size_t (i * 4 + c)], chn[size_t (c)][size_t (i)], tol);
        }
    }
}

TEST (Biquad4Simd, TwoByTwoEqualsTwoSectionsPerChannel)
{
    for (int len : {1, 2, 5, 64})
    {
        Fixture f;
        // len * 4 floats are len * 2 frames of two interleaved channels, filtered in two calls of
        // len frames each.
        const auto frames = make_noise (size_t (len) * 4, 3);
        std::vector<float> out (frames.size());
        f.simd.process_block_2x2 (out.data(), frames.data(), len);
        f.simd.process_block_2x2 (out.data() + len * 2, frames.data() + len * 2, len);
        for (int c = 0; c < 2; ++c)
        {
            std::vector<float> ref (size_t (len) * 2);
            for (int i = 0; i < len * 2; ++i)
            {
                // Frame i of channel c sits at i * 2 + c.
                ref[size_t (i)] = frames[size_t (i * 2 + c)];
            }
            // Channel c goes through lanes c and c + 2, in that order.
            f.ref[size_t (c)].process_block (ref.data(), ref.data(), len * 2);
            f.ref[size_t (c + 2)].process_block (ref.data(), ref.data(), len * 2);
            for (int i = 0; i < len * 2; ++i)
            {
                ASSERT_NEAR (out[size_t (i * 2 + c)], ref[size_t (i)], tol)
                    << "len " << len << " chn " << c << " frame " << i;
            }
        }
    }
}

TEST (Biquad4Simd, TwoByTwoPipelinedDelaysByOneFrame)
{
    Fixture f;
    std::vector<float> imp (16, 0.0f);
    imp[0] = 1.0f; // channel 0, frame 0
    std::vector<float> out (16);
    // 8 frames of two channels; only channel 0 of frame 0 gets the impulse.
    f.simd.process_block_2x2_pipelined (out.data(), imp.data(), 8);
    EXPECT_EQ (out[0], 0.0f);
    EXPECT_EQ (out[1], 0.0f);
    // Index 2 is channel 0 of frame 1: the response arrives one frame late.
    EXPECT_NE (out[2], 0.0f);
    for (int i = 1; i < 8; ++i)
    {
        EXPECT_EQ (out[size_t (i * 2 + 1)], 0.0f) << "channel 1 stays silent";
    }
}

class Biquad4SimdSerialDual : public testing::TestWithParam<int>
{
};

TEST_P (Biquad4SimdSerialDual, EqualsTwoSingleCascadesExactly)
{
    const int len = GetParam();
    Fixture fa;
    Fixture fb;
    // The second cascade with other coefficients: its lanes in the other order.
    for (int l = 0; l < 4; ++l)
        mfx_test::set_lane (fb.simd, l, fb.ref[size_t (3 - l)]);
    // Copies taken before any processing serve as reference cells for the one-cascade calls.
    Biquad4Simd ra = fa.simd;
    Biquad4Simd rb = fb.simd;
    const auto src_a = make_noise (size_t (len) * 2, 3);
    const auto src_b = make_noise (size_t (len) * 2, 4);
    std::vector<float> exp_a (src_a.size());
    std::vector<float> exp_b (src_b.size());
    // out_a starts as a copy of src_a, so its second half still holds the input when the second
    // block runs in place.
    std::vector<float> out_a = src_a; // the second block runs in place
    std::vector<float> out_b = src_b;
    for (int pos = 0; pos < 2 * len; pos += len)
    {
        ra.process_block_serial (exp_a.data() + pos, src_a.data() + pos, len);
        rb.process_block_serial (exp_b.data() + pos, src_b.data() + pos, len);
        const bool in_place = pos > 0;
        Biquad4Simd::process_block_serial_dual (
            fa.simd, out_a.data() + pos, (in_place ? out_a : src_a).data() + pos, fb.simd,
            out_b.data() + pos, (in_place ? out_b : src_b).data() + pos, len);
    }
    // Exact equality: the dual call must give the same bits as two separate serial calls, and
    // leave the same rotation.
    EXPECT_EQ (out_a, exp_a);
    EXPECT_EQ (out_b, exp_b);
    EXPECT_EQ (fa.simd.mem_pos, ra.mem_pos);
}

INSTANTIATE_TEST_SUITE_P (Lengths, Biquad4SimdSerialDual, testing::Values (1, 3, 4, 5, 7, 64));

TEST (Biquad4Simd, ClearHistoryRestartsFromSilence)
{
    Fixture f;
    const auto src = make_noise (9, 5);
    std::vector<float> a (9);
    std::vector<float> b (9);
    f.simd.process_block_serial (a.data(), src.data(), 9);
    // The rerun matches bit for bit only if clear_history resets the rotation to 0 as well as the
    // memories.
    f.simd.clear_history();
    EXPECT_EQ (f.simd.mem_pos, 0);
    f.simd.process_block_serial (b.data(), src.data(), 9);
    EXPECT_EQ (a, b);
}

// A 64-sample ramp run in blocks of 10 ends exactly on its target, whatever the rounding of
// the per-sample steps.
TEST (Biquad4SimdRamped, RampEndsExactlyOnTarget)
{
    Biquad4SimdRamped cell;
    const Biquad target = make_test_biquad (3);
    // Lane 0 ramps to test section 3; lanes 1 to 3 ramp only their b0, to 1.
    mfx_test::set_lane (cell.target, 0, target);
    for (int l = 1; l < 4; ++l)
    {
        cell.target.b0[l] = 1.0f;
    }
    const float inv_len = 1.0f / 64.0f;
    for (int l = 0; l < 4; ++l)
    {
        cell.step.b0[l] = (cell.target.b0[l] - cell.b0[l]) * inv_len;
        cell.step.b1[l] = (cell.target.b1[l] - cell.b1[l]) * inv_len;
        cell.step.b2[l] = (cell.target.b2[l] - cell.b2[l]) * inv_len;
        cell.step.a1[l] = (cell.target.a1[l] - cell.a1[l]) * inv_len;
        cell.step.a2[l] = (cell.target.a2[l] - cell.a2[l]) * inv_len;
    }
    // rem_spl counts the samples left in the ramp.
    cell.rem_spl = 64;

    const auto src = make_noise (64, 9);
    std::vector<float> out (64);
    std::vector<int> counts;
    int pos = 0;
    // advance_ramp lowers rem_spl by each block's length, so the loop runs six blocks of 10 and a
    // last one of 4.
    while (cell.rem_spl >= 1)
    {
        const int len = std::min (10, int (cell.rem_spl));
        cell.process_block_serial_ramp (out.data() + pos, src.data() + pos, len);
        cell.advance_ramp (len);
        counts.push_back (len);
        pos += len;
    }
    EXPECT_EQ (counts, (std::vector<int>{10, 10, 10, 10, 10, 10, 4}));
    // Exact equality: lane 0 must hold the target's b[0..2] and a[1..2] after the last block.
    EXPECT_EQ (cell.b0[0], target.b[0]);
    EXPECT_EQ (cell.b1[0], target.b[1]);
    EXPECT_EQ (cell.b2[0], target.b[2]);
    EXPECT_EQ (cell.a1[0], target.a[1]);
    EXPECT_EQ (cell.a2[0], target.a[2]);
    EXPECT_EQ (cell.rem_spl, 0);
}

TEST (Biquad4SimdRamped, RampingKernelsWithoutStepsMatchConstantOnes)
{
    Fixture f;
    Biquad4SimdRamped cell;
    // Only the Biquad4Simd part is assigned; the ramp fields stay as constructed.
    static_cast<Biquad4Simd&> (cell) = f.simd;
    const auto src = make_noise (64 * 4, 2);
    std::vector<float> a (src.size());
    std::vector<float> b (src.size());

    // Each pair writes from the start of a and b on objects that keep their state between kernels,
    // so the final check sees the parallel outputs directly and the earlier kernels through the
    // state they leave.
    f.simd.process_block_serial (a.data(), src.data(), 33);
    cell.process_block_serial_ramp (b.data(), src.data(), 33);
    f.simd.process_block_2x2 (a.data(), src.data(), 17);
    cell.process_block_2x2_ramp (b.data(), src.data(), 17);
    f.simd.process_block_parallel (a.data(), src.data(), 21);
    cell.process_block_parallel_ramp (b.data(), src.data(), 21);
    EXPECT_EQ (a, b);
}

TEST (Biquad4SimdRamped, NextSetStartsANewRamp)
{
    Biquad4SimdRamped cell;
    // A ramp of 8 samples with 4 left and a next set waiting.
    cell.ramp_len = 8;
    cell.rem_spl = 4;
    for (int l = 0; l < 4; ++l)
    {
        cell.target.b0[l] = 0.5f;
        cell.next.b0[l] = 0.25f;
    }
    cell.next_pending = true;
    // Finishing the ramp sets b0 to its target 0.5; the pending set then starts a new one: target
    // 0.25, step (0.25 - 0.5) / 8 = -0.03125, 8 samples left.
    cell.advance_ramp (4);
    EXPECT_EQ (cell.b0[0], 0.5f);
    EXPECT_EQ (cell.target.b0[0], 0.25f);
    EXPECT_FLOAT_EQ (cell.step.b0[0], -0.25f / 8);
    EXPECT_EQ (cell.rem_spl, 8);
    EXPECT_FALSE (cell.next_pending);

    // set_lane_coefs overrides the ramp of its lane only, at once.
    const float b[3] = {2.0f, 0.0f, 0.0f};
    const float a[3] = {0.0f, 0.0f, 0.0f};
    // Lane 1 jumps to b0 = 2, with its target at 2 and a zero step, while lane 0 keeps its step.
    cell.set_lane_coefs (1, b, a);
    EXPECT_EQ (cell.b0[1], 2.0f);
    EXPECT_EQ (cell.step.b0[1], 0.0f);
    EXPECT_EQ (cell.target.b0[1], 2.0f);
    EXPECT_NE (cell.step.b0[0], 0.0f);

    // clear_buffers ends the ramp at its final values.
    cell.clear_buffers();
    EXPECT_EQ (cell.rem_spl, 0);
    // Lane 0 lands on its target 0.25 and lane 1 stays at 2.
    EXPECT_EQ (cell.b0[0], 0.25f);
    EXPECT_EQ (cell.b0[1], 2.0f);
}

} // namespace
} // namespace biquad4_simd_test
