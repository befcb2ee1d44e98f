/*
 * Checks BiquadBankSimd, which packs a grid of stages by channels into four-lane cells, against
 * one scalar Biquad chain per channel. prepare gives a bank a 16-frame scratch and storage for 8
 * stages and 8 channels before any reconfigure. set_all then loads a distinct section into every
 * stage and channel through set_biquad. The tests cover the mode, stride and cell count chosen for
 * many grids, filtering over two blocks, the zero-stage copy, what survives reconfigure, and
 * clear_buffers.
 */
#include "mfx/dsp/iir/BiquadBankSimd.h"

#include "FilterFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace biquad_bank_simd_test
{
namespace
{

using mfx::dsp::iir::Biquad;
using mfx::dsp::iir::BiquadBankSimd;
using mfx_test::make_noise;
using mfx_test::make_test_biquad;

constexpr int scratch_frames = 16; // Small, so that the chunking runs too.

void prepare (BiquadBankSimd& bank)
{
    bank.set_config (0, 0);
    // Four floats per scratch frame.
    bank.scratch.assign (size_t (scratch_frames) * 4, 0.0f);
    bank.scratch_frames = scratch_frames;
    bank.resize_storage (8, 8);
}

Biquad biquad_of (int stage, int chn)
{
    // stage * 3 + chn * 5 + 1 gives each stage and channel of a small grid its own section: stage
    // 1 of channel 0 uses 4, stage 0 of channel 1 uses 6.
    return make_test_biquad (stage * 3 + chn * 5 + 1);
}

void set_all (BiquadBankSimd& bank)
{
    for (int s = 0; s < bank.nbr_stages; ++s)
    {
        for (int c = 0; c < bank.nbr_chn; ++c)
        {
            const Biquad biq = biquad_of (s, c);
            bank.set_biquad (s, c, biq.b, biq.a);
        }
    }
}

struct Packing
{
    int nbr_stages;
    int nbr_chn;
    int mode;
    int stride;
    int nbr_cells;
};

void PrintTo (const Packing& p, std::ostream* os)
{
    *os << p.nbr_stages << " stages x " << p.nbr_chn << " channels";
}

class BankPacking : public testing::TestWithParam<Packing>
{
};

TEST_P (BankPacking, ChoosesThePackingAndFiltersLikeScalarSections)
{
    const Packing p = GetParam();
    BiquadBankSimd bank;
    prepare (bank);
    bank.reconfigure (p.nbr_stages, p.nbr_chn);
    // In the expected values, mode 0 (channels in lanes) uses one cell per stage and group of four
    // channels, so 6 x 5 gives 6 x 2 = 12 cells with stride 6. Mode 1 gives each channel one cell
    // per four stages, so 8 x 1 gives 2 cells with stride 2. 2 x 2 is the only listed grid in mode
    // 2.
    EXPECT_EQ (bank.mode, p.mode);
    EXPECT_EQ (bank.stride, p.stride);
    EXPECT_EQ (bank.nbr_cells, p.nbr_cells);
    set_all (bank);

    // 53 frames do not divide into the 16-frame scratch, so each block ends on a chunk of 5.
    constexpr int len = 53;
    std::vector<std::vector<float>> src;
    std::vector<std::vector<float>> dst;
    std::vector<const float*> src_ptr;
    std::vector<float*> dst_ptr;
    for (int c = 0; c < p.nbr_chn; ++c)
    {
        src.push_back (make_noise (len * 2, unsigned (c + 100)));
        dst.emplace_back (len * 2, 0.0f);
    }
    for (int c = 0; c < p.nbr_chn; ++c)
    {
        src_ptr.push_back (src[size_t (c)].data());
        dst_ptr.push_back (dst[size_t (c)].data());
    }
    // Two calls of 53 with the pointers moved on in between: state must carry across blocks.
    bank.process_block (dst_ptr.data(), src_ptr.data(), len);
    for (int c = 0; c < p.nbr_chn; ++c)
    {
        src_ptr[size_t (c)] += len;
        dst_ptr[size_t (c)] += len;
    }
    bank.process_block (dst_ptr.data(), src_ptr.data(), len);

    for (int c = 0; c < p.nbr_chn; ++c)
    {
        std::vector<float> ref = src[size_t (c)];
        // Reference: the channel's stages applied one after another over both blocks at once.
        for (int s = 0; s < p.nbr_stages; ++s)
        {
            Biquad biq = biquad_of (s, c);
            biq.process_block (ref.data(), ref.data(), len * 2);
        }
        for (int i = 0; i < len * 2; ++i)
        {
            ASSERT_NEAR (dst[size_t (c)][size_t (i)], ref[size_t (i)], 5e-5)
                << "chn " << c << " sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Counts, BankPacking,
                          testing::Values (Packing{8, 1, 1, 2, 2}, Packing{1, 8, 0, 1, 2},
                                           Packing{2, 2, 2, 1, 1}, Packing{3, 2, 1, 1, 2},
                                           Packing{5, 3, 0, 5, 5}, Packing{4, 3, 1, 1, 3},
                                           Packing{2, 4, 0, 2, 2}, Packing{1, 1, 0, 1, 1},
                                           Packing{6, 5, 0, 6, 12}, Packing{3, 1, 1, 1, 1}));

TEST (BiquadBankSimd, NoStagesCopiesEachChannel)
{
    BiquadBankSimd bank;
    prepare (bank);
    // With zero stages process_block copies each source to its destination.
    bank.reconfigure (0, 2);
    const auto a = make_noise (10, 1);
    auto b = make_noise (10, 2);
    const auto b_orig = b;
    std::vector<float> out (10, 0.0f);
    const float* src[2] = {a.data(), b.data()};
    // Channel 1 runs in place and must come out unchanged.
    float* dst[2] = {out.data(), b.data()};
    bank.process_block (dst, src, 10);
    EXPECT_EQ (out, a);
    EXPECT_EQ (b, b_orig);
}

TEST (BiquadBankSimd, ReconfigureKeepsWhatStays)
{
    constexpr int len = 20;
    const auto in0 = make_noise (len * 2, 1);
    const auto in1 = make_noise (len * 2, 2);
    const auto in2 = make_noise (len, 3);

    BiquadBankSimd bank;
    prepare (bank);
    bank.reconfigure (2, 2);
    set_all (bank);
    std::vector<float> out0 (len * 2);
    std::vector<float> out1 (len * 2);
    std::vector<float> out2 (len);
    {
        const float* src[2] = {in0.data(), in1.data()};
        float* dst[2] = {out0.data(), out1.data()};
        bank.process_block (dst, src, len);
    }

    // 2 x 2 (two-by-two) to 2 stages x 3 channels (channels in lanes).
    bank.reconfigure (2, 3);
    EXPECT_EQ (bank.mode, 0);
    {
        const float* src[3] = {in0.data() + len, in1.data() + len, in2.data()};
        float* dst[3] = {out0.data() + len, out1.data() + len, out2.data()};
        bank.process_block (dst, src, len);
    }

    // The reference runs all 40 samples through each chain, so state lost at the switch would show
    // from sample 20 on.
    for (int c = 0; c < 2; ++c)
    {
        std::vector<float> ref = (c == 0) ? in0 : in1;
        for (int s = 0; s < 2; ++s)
        {
            Biquad biq = biquad_of (s, c);
            biq.process_block (ref.data(), ref.data(), len * 2);
        }
        const auto& out = (c == 0) ? out0 : out1;
        for (int i = 0; i < len * 2; ++i)
        {
            ASSERT_NEAR (out[size_t (i)], ref[size_t (i)], 5e-5) << c << " " << i;
        }
    }
    // The new channel starts as an identity.
    EXPECT_EQ (out2, in2);
}

TEST (BiquadBankSimd, ReconfigureWithSameCountsChangesNothing)
{
    BiquadBankSimd bank;
    prepare (bank);
    bank.reconfigure (3, 2);
    set_all (bank);
    const auto a = make_noise (7, 1);
    std::vector<float> out (7);
    const float* src[2] = {a.data(), a.data()};
    float* dst[2] = {out.data(), out.data()};
    // Running 7 samples first leaves memories and a rotation worth comparing.
    bank.process_block (dst, src, 7);

    const auto cells_before = bank.cells;
    // With the same counts, every cell's coefficients, memories and rotation must stay as they
    // were.
    bank.reconfigure (3, 2);
    for (int i = 0; i < bank.nbr_cells; ++i)
    {
        const auto& now = bank.cells[size_t (i)];
        const auto& before = cells_before[size_t (i)];
        for (int l = 0; l < 4; ++l)
        {
            EXPECT_EQ (now.b0[l], before.b0[l]);
            EXPECT_EQ (now.a1[l], before.a1[l]);
            EXPECT_EQ (now.mem_x[0][l], before.mem_x[0][l]);
            EXPECT_EQ (now.mem_y[1][l], before.mem_y[1][l]);
        }
        EXPECT_EQ (now.mem_pos, before.mem_pos);
    }
}

TEST (BiquadBankSimd, ClearBuffersRestartsFromSilence)
{
    BiquadBankSimd bank;
    prepare (bank);
    bank.reconfigure (4, 1);
    set_all (bank);
    const auto a = make_noise (30, 4);
    std::vector<float> first (30);
    std::vector<float> second (30);
    const float* src[1] = {a.data()};
    float* dst1[1] = {first.data()};
    float* dst2[1] = {second.data()};
    bank.process_block (dst1, src, 30);
    // The rerun matches bit for bit only if clear_buffers resets the memories and keeps the
    // coefficients set by set_all.
    bank.clear_buffers();
    bank.process_block (dst2, src, 30);
    EXPECT_EQ (first, second);
}

} // namespace
} // namespace biquad_bank_simd_test
