/*
 * Tests a channel that splits a signal into bands and gates each one: the gate curve of band power
 * against threshold, the envelope follower coefficients per band, and apply_gains, which turns
 * band powers and a side array of controls (amount, solo, links, bypass, invert, second output)
 * into audio plus reported gains and levels. The fixture feeds the channel a fixed test signal
 * block by block and splits the same samples with a separately designed Crossover, whose summed
 * bands (ref_sum) are what fully open gates must reproduce. Each block calls analyse before
 * apply_gains. The side array written by a block is kept in side_out, and the controls are
 * restored for the next block.
 */
#include "mfx/pi/qllr/BandChannel.h"
#include "mfx/pi/qllr/Crossover.h"
#include "mfx/pi/qllr/QuellarDesc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace band_channel_test
{
namespace
{

using mfx::pi::qllr::BandChannel;
using mfx::pi::qllr::Crossover;

// The attack and release tables below list eight values each, one per band.
constexpr int nb = BandChannel::nbr_bands;

// ---------------------------------------------------------------------------------------------
// Gate curve

struct GateCase
{
    // The test squares rms = times_thr * thr, because compute_gate_gain takes a power, not an RMS.
    float times_thr; // band RMS as a multiple of the threshold
    float thr;
    // Expected gain, checked to within 5e-5.
    float gain;
};

// Lets gtest print a readable case name when a parameterised check fails.
std::ostream& operator<< (std::ostream& os, const GateCase& c)
{
    return os << c.times_thr << " x threshold " << c.thr;
}

class GateCurve : public testing::TestWithParam<GateCase>
{
};

TEST_P (GateCurve, GainAgainstThreshold)
{
    const auto& c = GetParam();
    // Example: times_thr 2 and thr 0.01 give rms 0.02 and power 4e-4, which is expected to give
    // 0.0767.
    const float rms = c.times_thr * c.thr;
    const float g = BandChannel::compute_gate_gain (rms * rms, c.thr);
    EXPECT_NEAR (g, c.gain, 5e-5);
}

// The table shows the gain depends only on the ratio to the threshold. Twice the threshold gives
// 0.0767 at thr 0.01 and at 1e-4, four times gives 0.3885 at 0.01 and at 2.0, and at or below the
// threshold the gain is 0. From 20 times upward it is 1.
INSTANTIATE_TEST_SUITE_P (Table, GateCurve,
                          testing::Values (GateCase{0, 0.01f, 0}, GateCase{0.5f, 0.01f, 0},
                                           GateCase{1, 0.01f, 0}, GateCase{2, 0.01f, 0.0767f},
                                           GateCase{4, 0.01f, 0.3885f},
                                           GateCase{10, 0.01f, 0.8055f}, GateCase{20, 0.01f, 1},
                                           GateCase{100, 0.01f, 1}, GateCase{2, 1e-4f, 0.0767f},
                                           GateCase{4, 2.0f, 0.3885f}));

TEST (GateCurve, ZeroThresholdKeepsEveryBandOpen)
{
    // Right after construction every threshold is 0: a silent band must not turn into 0/0.
    for (float level : {0.0f, 1e-45f, 1e-30f, 0.5f, 4.0f})
    {
        // Threshold 0 gives exactly 1 at every level, including power 0 and a subnormal power.
        const float g = BandChannel::compute_gate_gain (level, 0);
        EXPECT_EQ (g, 1.0f) << level;
    }
    // A positive threshold with zero power must give exactly 0.
    EXPECT_EQ (BandChannel::compute_gate_gain (0, 1e-3f), 0.0f);
    EXPECT_EQ (BandChannel::compute_gate_gain (1e-45f, 1e-3f), 0.0f); // subnormal power: 0
}

// ---------------------------------------------------------------------------------------------
// Follower times

class FollowerTimes : public testing::TestWithParam<int>
{
};

// The expected coefficient is 1 / (time * fs + 0.501). For band 0 the attack is 0.084882633 *
// 48000 = 4074.37 samples, giving about 2.454e-4. A 5 ms floor gives 1 / 240.501, about 4.158e-3.
TEST_P (FollowerTimes, ScaleWithTheBand)
{
    const int band = GetParam();
    // 8/pi periods of the band's lower edge, attack at least 5 ms, release at least 50 ms.
    const float attack[nb] = {0.084882633f, 0.020371832f, 0.010185916f, 0.005092958f,
                              0.005f,       0.005f,       0.005f,       0.005f};
    const float release[nb] = {0.084882633f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f};
    const double fs = 48000;
    BandChannel chn;
    double latency = -1;
    // reset writes its latency through the reference; -1 is only an initial value.
    chn.reset (fs, 64, latency);
    const auto& f = chn.use_follower (band);
    EXPECT_NEAR (f.get_coef_atk(), 1.0 / (attack[band] * fs + 0.501), 1e-7);
    EXPECT_NEAR (f.get_coef_rls(), 1.0 / (release[band] * fs + 0.501), 1e-7);
}

// Runs one case for every band index from 0 to nb - 1.
INSTANTIATE_TEST_SUITE_P (Bands, FollowerTimes, testing::Range (0, nb));

// ---------------------------------------------------------------------------------------------
// Gains, ramps, links, solo, second output

/** One band channel fed directly with band levels, beside a plain crossover for reference. */
class BandChannelTest : public testing::Test
{
protected:
    static constexpr double fs = 48000;

    // Gives the channel a level descriptor before reset, at 48 kHz with 64-sample blocks. Each
    // reference band buffer holds 64 samples, so no run may pass more than 64 samples.
    BandChannelTest()
    {
        chn.set_level_desc (&desc.get_param_info (0, 1));
        double latency = -1;
        chn.reset (fs, 64, latency);
        for (int b = 0; b < nb; ++b)
        {
            ref_band[std::size_t (b)].assign (64, 0.0f);
            ref.set_band_ptr (b, ref_band[std::size_t (b)].data());
        }
        ref.design (-1, fs, 0.5f, 1.0f);
        ref.clear_buffers();
        side.fill (0);
        for (int k = 0; k < nb; ++k)
        {
            // Link source -1 means no source band, so a band's own gain is kept, as the link
            // table's -1 case confirms.
            side[BandChannel::Side_LINK_SRC + k] = -1;
            side[BandChannel::Side_LINK_BLEND + k] = 1;
        }
        // Amount 1 with every other control at 0: gating fully applied, nothing soloed, bypassed
        // or inverted.
        side[BandChannel::Side_AMOUNT] = 1;
        // Two sines at 0.05 and 1.3 rad per sample. The peak stays within 0.5, and 48000 samples
        // leave room for 750 blocks of 64.
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = float (0.3 * std::sin (0.05 * double (i)) + 0.2 * std::sin (1.3 * double (i)));
    }

    /** One block from position pos of x, with the given band levels (powers). */
    void run (int n, const float* lvl0, const float* lvl1, bool second = false)
    {
        // analyse fills prev and cur, but they are discarded. The band powers come from lvl0 and
        // lvl1 instead.
        float prev[nb];
        float cur[nb];
        chn.analyse (&x[std::size_t (pos)], n, prev, cur);
        // The reference splits the same samples, so ref_sum lines up sample by sample with out.
        ref.split_block (&x[std::size_t (pos)], n);
        std::fill (ref_sum.begin(), ref_sum.end(), 0.0f);
        for (int b = 0; b < nb; ++b)
            for (int i = 0; i < n; ++i)
                ref_sum[std::size_t (i)] += ref_band[std::size_t (b)][std::size_t (i)];
        // apply_gains reads side_in and writes into side, which starts as a copy of it, so entries
        // it does not write keep their input values. Restoring side afterwards means meters
        // written in one block are never read back as controls in the next.
        std::array<float, 64> side_in = side;
        out.fill (0);
        out2.fill (0);
        // -1 with null display pointers asks for no display copy. The second output is passed only
        // when requested.
        chn.apply_gains (-1, out.data(), nullptr, second ? out2.data() : nullptr, n, nullptr, lvl0,
                         lvl1, side_in.data(), side.data());
        side_out = side;
        side = side_in;
        pos += n;
    }

    // Same power for every band at block start and end, so no ramp between different gains.
    void run_levels (int n, float level)
    {
        std::array<float, nb> l;
        l.fill (level);
        run (n, l.data(), l.data());
    }

    void set_thresholds (float thr)
    {
        for (int b = 0; b < nb; ++b)
            chn.set_threshold (b, thr);
    }

    // Largest absolute sample difference between the channel output and the reference sum over the
    // first n samples.
    float max_diff_to_ref (int n) const
    {
        float d = 0;
        for (int i = 0; i < n; ++i)
            d = std::max (d, std::fabs (out[std::size_t (i)] - ref_sum[std::size_t (i)]));
        return d;
    }

    mfx::pi::qllr::QuellarDesc desc;
    BandChannel chn;
    Crossover ref;
    std::array<std::vector<float>, nb> ref_band;
    // 64 entries for the side array, and 64 samples per audio block at most.
    std::array<float, 64> ref_sum{};
    std::array<float, 64> side{};
    std::array<float, 64> side_out{};
    std::array<float, 64> out{};
    std::array<float, 64> out2{};
    std::array<float, 48000> x{};
    int pos = 0;
};

// Threshold 0 keeps every gate gain at 1 (see ZeroThresholdKeepsEveryBandOpen), so the output must
// match the crossover sum to within 1e-6.
TEST_F (BandChannelTest, OpenBandsGiveTheCrossoverSum)
{
    // Thresholds 0, amount 1, nothing linked, soloed, bypassed or inverted.
    for (int blk = 0; blk < 20; ++blk)
    {
        run_levels (64, 0);
        ASSERT_LT (max_diff_to_ref (64), 1e-6f) << blk;
        for (int k = 0; k < nb; ++k)
        {
            ASSERT_EQ (side_out[BandChannel::Side_GATE_GAIN + k], 1.0f);
            ASSERT_EQ (side_out[BandChannel::Side_FINAL_GAIN + k], 1.0f);
        }
    }
}

TEST_F (BandChannelTest, ClosedBandsAreSilentAndFullyOpenOnesPass)
{
    set_thresholds (0.1f);
    // Power 0.0025 is RMS 0.05, half the 0.1 threshold, so every gate closes and the output is
    // exactly 0.
    run_levels (64, 0.0025f); // RMS 0.05: half the threshold
    for (float v : out)
        ASSERT_EQ (v, 0.0f);
    run_levels (64, 4.0f); // RMS 2: 20 times the threshold
    // The gain ramps from 0 to 1 across this block, then stays at 1.
    run_levels (64, 4.0f);
    EXPECT_LT (max_diff_to_ref (64), 1e-6f);
}

// Level 0 at the block start closes each gate, and power 4 (RMS 2, 20 times the threshold) at the
// end opens it fully. The gain ramps linearly, so sample 10, for example, carries 0.15625 of the
// reference.
TEST_F (BandChannelTest, GainRampsAcrossTheBlock)
{
    set_thresholds (0.1f);
    const float lvl0[nb] = {0, 0, 0, 0, 0, 0, 0, 0};
    const float lvl1[nb] = {4, 4, 4, 4, 4, 4, 4, 4};
    run (64, lvl0, lvl1);
    // Sample i carries i/64 of the reference.
    for (int i = 1; i < 64; i += 9)
        EXPECT_NEAR (out[std::size_t (i)], ref_sum[std::size_t (i)] * float (i) / 64, 1e-6f) << i;
}

// After 15 blocks (960 samples) the amount has not yet reached 0, and after 16 (1024) it has, so
// the ramp ends between those counts.
TEST_F (BandChannelTest, AmountRampTakesAThousandSamples)
{
    set_thresholds (0.1f);
    // Level 0 against threshold 0.1 closes every band, so the fall of the amount alone decides
    // whether sound passes.
    side[BandChannel::Side_AMOUNT] = 0;
    for (int blk = 0; blk < 15; ++blk)
        run_levels (64, 0);
    EXPECT_GT (chn.get_amount_state(), 0.0f); // 960 samples
    run_levels (64, 0);
    EXPECT_EQ (chn.get_amount_state(), 0.0f); // 1024 samples
    // Amount 0 reached: the output is the crossover sum, though every band is closed.
    run_levels (64, 0);
    EXPECT_LT (max_diff_to_ref (64), 1e-6f);

    side[BandChannel::Side_AMOUNT] = 1;
    for (int blk = 0; blk < 15; ++blk)
        run_levels (64, 0);
    EXPECT_LT (chn.get_amount_state(), 1.0f);
    run_levels (64, 0);
    EXPECT_EQ (chn.get_amount_state(), 1.0f);
}

// Amount 0 is reached before any other control changes. Soloing band 3 and linking band 2 to band
// 5 with blend 0 must then leave the output at the crossover sum, with band 0's solo fade still 1.
TEST_F (BandChannelTest, AmountZeroIgnoresSoloAndLinks)
{
    side[BandChannel::Side_AMOUNT] = 0;
    for (int blk = 0; blk < 16; ++blk)
        run_levels (64, 0);
    ASSERT_EQ (chn.get_amount_state(), 0.0f);
    set_thresholds (0.1f);
    side[BandChannel::Side_SOLO + 3] = 1;
    side[BandChannel::Side_LINK_SRC + 2] = 5;
    side[BandChannel::Side_LINK_BLEND + 2] = 0;
    for (int blk = 0; blk < 5; ++blk)
    {
        run_levels (64, 0);
        EXPECT_LT (max_diff_to_ref (64), 1e-6f);
        EXPECT_EQ (chn.get_solo_fade (0), 1.0f);
    }
}

TEST_F (BandChannelTest, SoloFadesTheOtherBandsOverAThousandSamples)
{
    // Thresholds stay 0, so only the solo fade removes the other bands.
    side[BandChannel::Side_SOLO + 3] = 1;
    for (int blk = 0; blk < 15; ++blk)
        run_levels (64, 0);
    EXPECT_GT (chn.get_solo_fade (0), 0.0f); // 960 samples
    EXPECT_EQ (chn.get_solo_fade (3), 1.0f);
    run_levels (64, 0);
    for (int k = 0; k < nb; ++k)
        EXPECT_EQ (chn.get_solo_fade (k), (k == 3) ? 1.0f : 0.0f) << k;
    // Silent bands report 0; the soloed band alone reaches the output.
    run_levels (64, 0);
    for (int k = 0; k < nb; ++k)
    {
        EXPECT_EQ (side_out[BandChannel::Side_FINAL_GAIN + k], (k == 3) ? 1.0f : 0.0f) << k;
        EXPECT_EQ (side_out[BandChannel::Side_GATE_GAIN + k], (k == 3) ? 1.0f : 0.0f) << k;
    }
    // The output is band 3 of the reference alone, to within 1e-7.
    for (int i = 0; i < 64; ++i)
        ASSERT_NEAR (out[std::size_t (i)], ref_band[3][std::size_t (i)], 1e-7f);

    // Released: back in over 1000 samples.
    side[BandChannel::Side_SOLO + 3] = 0;
    for (int blk = 0; blk < 15; ++blk)
        run_levels (64, 0);
    EXPECT_LT (chn.get_solo_fade (0), 1.0f);
    run_levels (64, 0);
    for (int k = 0; k < nb; ++k)
        EXPECT_EQ (chn.get_solo_fade (k), 1.0f) << k;
}

struct LinkCase
{
    float src;
    float blend;
    float expected; // final gain of band 2 at the block end; band 2 is at 0.3885, band 5 at 0.0767
};

std::ostream& operator<< (std::ostream& os, const LinkCase& c)
{
    return os << "src " << c.src << " blend " << c.blend;
}

class BandChannelLink : public BandChannelTest, public testing::WithParamInterface<LinkCase>
{
};

// Band 2 at power 0.16 (RMS 0.4, four times 0.1) and band 5 at 0.04 (RMS 0.2, twice) give gate
// gains 0.38846 and 0.07673, matching the GateCurve table.
TEST_P (BandChannelLink, BlendsWithTheSourceBand)
{
    const auto& c = GetParam();
    set_thresholds (0.1f);
    float lvl[nb];
    std::fill (std::begin (lvl), std::end (lvl), 0.0f);
    lvl[2] = 0.16f; // RMS 4 x threshold
    lvl[5] = 0.04f; // RMS 2 x threshold
    side[BandChannel::Side_LINK_SRC + 2] = c.src;
    side[BandChannel::Side_LINK_BLEND + 2] = c.blend;
    run (64, lvl, lvl);
    EXPECT_NEAR (side_out[BandChannel::Side_FINAL_GAIN + 2], c.expected, 1e-4);
    // The gate gain reported for band 2 is its own, whatever the link does to its final gain.
    EXPECT_NEAR (side_out[BandChannel::Side_GATE_GAIN + 2], 0.38846f, 1e-4); // before the link
}

// The blend-0.875 result lies halfway between the blend-0.75 result (the larger gain) and the
// blend-1 result (the source's gain).
INSTANTIATE_TEST_SUITE_P (Table, BandChannelLink,
                          testing::Values (LinkCase{5, 1.0f, 0.07673f},     // the source's gains
                                           LinkCase{5, 0.0f, 1 - 0.07673f}, // one minus them
                                           LinkCase{5, 0.25f, 0.07673f},    // the smaller
                                           LinkCase{5, 0.75f, 0.38846f},    // the larger
                                           LinkCase{5, 0.5f, 0.38846f},     // 0.5: no link
                                           LinkCase{-1, 0.0f, 0.38846f},    // no source
                                           LinkCase{8, 0.0f, 0.38846f},     // no such band
                                           LinkCase{5, 0.875f, 0.5f * (0.38846f + 0.07673f)},
                                           LinkCase{5, 7.0f, 0.07673f})); // blend clamped to 1

// Different start and end powers make both gains ramp, yet blend 1 must give band 2 a final gain
// bit-identical to band 5's.
TEST_F (BandChannelTest, BlendOfOneCopiesTheSourceGainsExactly)
{
    set_thresholds (0.1f);
    float lvl0[nb] = {0, 0, 0.02f, 0, 0, 0.3f, 0, 0};
    float lvl1[nb] = {0, 0, 0.16f, 0, 0, 0.05f, 0, 0};
    side[BandChannel::Side_LINK_SRC + 2] = 5;
    side[BandChannel::Side_LINK_BLEND + 2] = 1;
    run (64, lvl0, lvl1);
    EXPECT_EQ (side_out[BandChannel::Side_FINAL_GAIN + 2],
               side_out[BandChannel::Side_FINAL_GAIN + 5]);
}

// Threshold 0.5 with level 0 closes every band, and inversion then passes the whole crossover sum
// while the reported final gain stays 0.
TEST_F (BandChannelTest, InversionOfClosedBandsPassesEverything)
{
    set_thresholds (0.5f);
    side[BandChannel::Side_INVERT] = 1;
    for (int blk = 0; blk < 4; ++blk)
    {
        run_levels (64, 0);
        EXPECT_LT (max_diff_to_ref (64), 1e-6f);
        EXPECT_EQ (side_out[BandChannel::Side_FINAL_GAIN], 0.0f); // reported before inversion
    }
}

// Every other band is closed, and the comparison uses the second block: only band 6 of the
// reference reaches the output.
TEST_F (BandChannelTest, BypassOpensABand)
{
    set_thresholds (0.5f);
    side[BandChannel::Side_BYPASS + 6] = 1;
    run_levels (64, 0);
    run_levels (64, 0);
    for (int i = 0; i < 64; ++i)
        ASSERT_NEAR (out[std::size_t (i)], ref_band[6][std::size_t (i)], 1e-7f);
}

// The bands span closed, partly open and fully open gains. On every sample the two outputs must
// add up to the crossover sum, and out2 must hold some energy.
TEST_F (BandChannelTest, SecondOutputCarriesWhatTheGateRemoved)
{
    set_thresholds (0.1f);
    side[BandChannel::Side_SECOND_OUT] = 1;
    float lvl0[nb] = {0, 0.01f, 0.02f, 0.04f, 0.08f, 0.16f, 0.5f, 4};
    for (int blk = 0; blk < 6; ++blk)
    {
        run (64, lvl0, lvl0, true);
        for (int i = 0; i < 64; ++i)
            ASSERT_NEAR (out[std::size_t (i)] + out2[std::size_t (i)], ref_sum[std::size_t (i)],
                         1e-6f);
    }
    float energy = 0;
    for (float v : out2)
        energy += v * v;
    EXPECT_GT (energy, 0.0f);
}

TEST_F (BandChannelTest, SecondModeWithoutBufferIsModeZero)
{
    // A second channel, set up like the fixture's, whose side array requests the second-output
    // mode but is given no second buffer.
    BandChannel other;
    other.set_level_desc (&desc.get_param_info (0, 1));
    double latency = -1;
    other.reset (fs, 64, latency);
    set_thresholds (0.1f);
    for (int b = 0; b < nb; ++b)
        other.set_threshold (b, 0.1f);
    float lvl[nb] = {0, 0.01f, 0.02f, 0.04f, 0.08f, 0.16f, 0.5f, 4};
    std::array<float, 64> side_a = side;
    std::array<float, 64> side_b = side;
    side_b[BandChannel::Side_SECOND_OUT] = 1;
    std::array<float, 64> sa_out = side_a;
    std::array<float, 64> sb_out = side_b;
    std::array<float, 64> oa{};
    std::array<float, 64> ob{};
    float p[nb];
    float c[nb];
    // Both channels analyse the same block. p and c are scratch that neither apply_gains call
    // reads.
    chn.analyse (x.data(), 64, p, c);
    other.analyse (x.data(), 64, p, c);
    chn.apply_gains (-1, oa.data(), nullptr, nullptr, 64, nullptr, lvl, lvl, side_a.data(),
                     sa_out.data());
    other.apply_gains (-1, ob.data(), nullptr, nullptr, 64, nullptr, lvl, lvl, side_b.data(),
                       sb_out.data());
    // Audio output must match bit for bit with and without the mode request.
    EXPECT_EQ (oa, ob);
    // The meters and gains (the mode itself stays in the array as it came).
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ (sa_out[std::size_t (i)], sb_out[std::size_t (i)]) << i;
}

// Expected display values for given powers: 0 gives 0, both 16 and 32 give 1, and the others
// follow the pow expressions checked below.
TEST_F (BandChannelTest, DisplayLevelsFollowTheBandPower)
{
    float lvl[nb] = {0, 1.0f / 256, 0.25f, 16, 32, 1e-9f, 0.01f, 1};
    run (64, lvl, lvl);
    EXPECT_EQ (side_out[BandChannel::Side_LEVEL + 0], 0.0f);
    EXPECT_NEAR (side_out[BandChannel::Side_LEVEL + 1], std::pow (0.25, 0.8), 1e-6);
    EXPECT_NEAR (side_out[BandChannel::Side_LEVEL + 2], std::pow (0.625, 0.8), 1e-6);
    EXPECT_NEAR (side_out[BandChannel::Side_LEVEL + 3], 1.0, 1e-6);
    EXPECT_NEAR (side_out[BandChannel::Side_LEVEL + 4], 1.0, 1e-6);
    EXPECT_NEAR (side_out[BandChannel::Side_LEVEL + 5], std::pow (1e-9 * 64, 0.45), 1e-6);
}

// Band 4 gets a display buffer, and the powers come from analyse's cur. With threshold 0.5 the
// gate may act, yet the copy must equal reference band 4 exactly.
TEST_F (BandChannelTest, DisplayCopyIsTheUngatedBand)
{
    set_thresholds (0.5f);
    std::array<float, 64> disp{};
    std::array<float*, nb> disp_ptr{};
    disp_ptr[4] = disp.data();
    float p[nb];
    float c[nb];
    chn.analyse (x.data(), 64, p, c);
    ref.split_block (x.data(), 64);
    std::array<float, 64> side_in = side;
    chn.apply_gains (4, out.data(), nullptr, nullptr, 64, disp_ptr.data(), c, c, side_in.data(),
                     side.data());
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (disp[std::size_t (i)], ref_band[4][std::size_t (i)]);
}

} // namespace
} // namespace band_channel_test
