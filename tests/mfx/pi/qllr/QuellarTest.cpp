/*
 * Tests the effect through the rig that drives it like the product module: latency and lookahead
 * at several rates, rejection of invalid rates, parameter events turning into thresholds, gating,
 * display copying, both kinds of clearing, finite output on extreme inputs, and block processing
 * without heap allocation. Each test resets a rig to a rate, with or without lookahead, and then
 * queues events or writes side inputs. It then runs blocks and inspects the outputs, side_result
 * or the channels' thresholds.
 */
#include "QuellarRig.h"

#include "../../support/AllocationCounter.h"
#include "mfx/pi/qllr/Crossover.h"
#include "mfx/piapi/ParamDescInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

namespace quellar_test
{
namespace
{

using mfx::pi::qllr::BandChannel;
using mfx::pi::qllr::Quellar;
using mfx_test::QuellarRig;

constexpr int nb = Quellar::nbr_bands;

/** Impulse response of the effect's left channel (both inputs carry the impulse). */
std::vector<float> impulse_response (QuellarRig& rig, int len, int at = 0)
{
    // Both channels carry the same single impulse at index at, and the whole length goes through
    // rig.process in blocks of 64, so the effect's state carries across block boundaries.
    std::vector<float> in (std::size_t (len), 0.0f);
    in[std::size_t (at)] = 1;
    std::vector<float> out_l (in.size());
    std::vector<float> out_r (in.size());
    rig.process (in.data(), in.data(), out_l.data(), out_r.data(), len);
    return out_l;
}

// ---------------------------------------------------------------------------------------------

struct RateCase
{
    double fs;
    // Expected lookahead length in samples, which scales with the rate: 912 at 48 kHz is 19 ms,
    // and 44100 x 0.019 = 837.9 gives 837.
    int lookahead;
    int latency; // -1: not checked
};

std::ostream& operator<< (std::ostream& os, const RateCase& c)
{
    return os << c.fs << " Hz";
}

class QuellarAtRate : public testing::TestWithParam<RateCase>
{
};

TEST_P (QuellarAtRate, ReportsLatencyAndLookahead)
{
    const auto& c = GetParam();
    QuellarRig rig;
    // The state goes from 0 before the first reset to 1 after it.
    EXPECT_EQ (rig.fx->get_state(), 0);
    const int lat_on = rig.reset (c.fs, true);
    EXPECT_EQ (rig.fx->get_state(), 1);
    EXPECT_EQ (rig.fx->get_lookahead_len(), c.lookahead);
    const int lat_off = rig.reset (c.fs, false);
    EXPECT_EQ (rig.fx->get_lookahead_len(), 0);
    // The figure is the crossover's; the lookahead is not part of it.
    EXPECT_EQ (lat_on, lat_off);
    if (c.latency >= 0)
        EXPECT_EQ (lat_on, c.latency);
}

// With lookahead on, the output must be the lookahead-free output delayed by exactly la samples,
// bit for bit, with zeros before it.
TEST_P (QuellarAtRate, LookaheadDelaysTheBandsByItsLength)
{
    const auto& c = GetParam();
    QuellarRig off;
    QuellarRig on;
    off.reset (c.fs, false);
    on.reset (c.fs, true);
    const int la = on.fx->get_lookahead_len();
    ASSERT_EQ (la, c.lookahead);
    const int len = la + 4096;
    const auto h_off = impulse_response (off, len);
    const auto h_on = impulse_response (on, len);
    for (int i = 0; i < la; ++i)
        ASSERT_EQ (h_on[std::size_t (i)], 0.0f) << i;
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (h_on[std::size_t (i + la)], h_off[std::size_t (i)]) << i;
}

INSTANTIATE_TEST_SUITE_P (Rates, QuellarAtRate,
                          testing::Values (RateCase{44100, 837, 82}, RateCase{48000, 912, 90},
                                           RateCase{96000, 1824, 180}, RateCase{192000, 3648, -1},
                                           RateCase{384000, 7296, -1}));

// A 384 kHz lookahead holds 7296 samples; running 6000 noise samples at that rate leaves the line
// positions well past 837. The later reset must restart them so that nothing of the noise leaks
// into the 44.1 kHz output.
TEST (Quellar, RateChangeRewindsTheLookahead)
{
    QuellarRig rig;
    rig.reset (384000, true);
    // Move the lines' positions far beyond what the next rate needs.
    std::vector<float> noise (6000);
    std::mt19937 gen (3);
    std::uniform_real_distribution<float> dist (-1, 1);
    for (auto& v : noise)
        v = dist (gen);
    std::vector<float> scratch_l (noise.size());
    std::vector<float> scratch_r (noise.size());
    rig.process (noise.data(), noise.data(), scratch_l.data(), scratch_r.data(), 6000);

    rig.reset (44100, true);
    ASSERT_EQ (rig.fx->get_lookahead_len(), 837);
    QuellarRig ref;
    ref.reset (44100, false);
    const auto h = impulse_response (rig, 837 + 2048);
    const auto h_ref = impulse_response (ref, 2048);
    for (int i = 0; i < 837; ++i)
        ASSERT_EQ (h[std::size_t (i)], 0.0f) << i;
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (h[std::size_t (i + 837)], h_ref[std::size_t (i)]) << i;
}

// Turning the lookahead off and on again must bring back the full length with empty lines, not a
// stale or zero length.
TEST (Quellar, LookaheadOffAndOnAgain)
{
    QuellarRig rig;
    rig.reset (48000, true);
    rig.reset (48000, false);
    rig.reset (48000, true);
    EXPECT_EQ (rig.fx->get_lookahead_len(), 912);
    const auto h = impulse_response (rig, 912 + 64);
    for (int i = 0; i < 912; ++i)
        ASSERT_EQ (h[std::size_t (i)], 0.0f) << i;
}

// A zero, negative or NaN rate must throw std::invalid_argument from reset.
TEST (Quellar, RejectsImpossibleRates)
{
    QuellarRig rig;
    int latency = 0;
    EXPECT_THROW (rig.fx->reset (0, 64, latency), std::invalid_argument);
    EXPECT_THROW (rig.fx->reset (-44100, 64, latency), std::invalid_argument);
    EXPECT_THROW (rig.fx->reset (std::nan (""), 64, latency), std::invalid_argument);
}

// ---------------------------------------------------------------------------------------------

class QuellarTest : public testing::Test
{
protected:
    // Each fixture test starts at 44.1 kHz without lookahead, so the output has no extra delay
    // beyond the crossover.
    QuellarTest() { rig.reset (44100, false); }

    void run_silence (int nbr_blocks)
    {
        std::vector<float> z (64, 0.0f);
        std::vector<float> o (64);
        for (int b = 0; b < nbr_blocks; ++b)
            rig.run_block (z.data(), z.data(), o.data(), o.data(), 64);
    }

    // Parameter 1's mapping is used for every band level; the band-level range is checked for all
    // bands in QuellarDesc's NamesAndUnits test.
    float band_level_nrm (double nat) const
    {
        return float (rig.fx->use_desc().get_param_info (0, 1).conv_nat_to_nrm (nat));
    }

    float global_level_nrm (double nat) const
    {
        return float (rig.fx->use_desc().get_param_info (0, 0).conv_nat_to_nrm (nat));
    }

    QuellarRig rig;
};

TEST_F (QuellarTest, FreshEffectPassesEverythingAndSilenceGivesOpenGains)
{
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < nb; ++b)
            EXPECT_EQ (rig.fx->use_channel (c).get_threshold (b), 0.0f);
    // A normalised 0.5 maps to a natural global level of 1e-5, as in QuellarDesc's table.
    EXPECT_NEAR (rig.fx->get_param_val (0, 0), 0.5, 1e-9); // global level 1e-5
    EXPECT_EQ (rig.fx->get_param_val (0, 3), 0.0);

    // With all thresholds at zero, silence must leave every band's gate and final gain fully open
    // at 1 and its level at 0.
    run_silence (3);
    for (int k = 0; k < nb; ++k)
    {
        EXPECT_EQ (rig.side_result[BandChannel::Side_GATE_GAIN + k], 1.0f) << k;
        EXPECT_EQ (rig.side_result[BandChannel::Side_FINAL_GAIN + k], 1.0f) << k;
        EXPECT_EQ (rig.side_result[BandChannel::Side_LEVEL + k], 0.0f) << k;
    }

    // The output is the crossover's all-pass copy of the input.
    QuellarRig fresh;
    fresh.reset (44100, false);
    const auto h = impulse_response (fresh, 8192);
    mfx::pi::qllr::Crossover xo;
    std::vector<std::vector<float>> band (nb, std::vector<float> (64));
    for (int b = 0; b < nb; ++b)
        xo.set_band_ptr (b, band[std::size_t (b)].data());
    // The reference crossover uses design probe -1 and the same parameters, so its band sum should
    // match the effect's output sample for sample within 1e-7.
    xo.design (-1, 44100, 0.5f, 1.0f);
    xo.clear_buffers();
    std::vector<float> imp (64, 0.0f);
    imp[0] = 1;
    // The impulse sits only in the first block; each later block feeds zeros so that the
    // crossover's tail is compared too.
    for (int blk = 0; blk < 8192 / 64; ++blk)
    {
        xo.split_block (imp.data(), 64);
        imp[0] = 0;
        for (int i = 0; i < 64; ++i)
        {
            float s = 0;
            for (int b = 0; b < nb; ++b)
                s += band[std::size_t (b)][std::size_t (i)];
            ASSERT_NEAR (h[std::size_t (blk * 64 + i)], s, 1e-7f);
        }
    }
}

TEST_F (QuellarTest, ParameterEventsSetTheThresholds)
{
    rig.queue_param (1 + 3, band_level_nrm (2.0));
    rig.queue_param (0, global_level_nrm (1e-4));
    run_silence (1);
    for (int c = 0; c < 2; ++c)
    {
        for (int b = 0; b < nb; ++b)
        {
            // Each threshold is the band level times the global level: band 3 gets 2 x 1e-4. The
            // other bands keep level 0 and so threshold 0, in both channels.
            const float expected = (b == 3) ? 2.0f * 1e-4f : 0.0f;
            EXPECT_NEAR (rig.fx->use_channel (c).get_threshold (b), expected, expected * 1e-5)
                << c << " " << b;
        }
    }

    // Earlier band settings persist: band 3 keeps 2 and now reads 2 directly, and band 0 takes its
    // new 0.5.
    rig.queue_param (0, 1.0f); // global level 1: thresholds are the band levels
    rig.queue_param (1 + 0, band_level_nrm (0.5));
    run_silence (1);
    EXPECT_NEAR (rig.fx->use_channel (1).get_threshold (3), 2.0f, 1e-5);
    EXPECT_NEAR (rig.fx->use_channel (0).get_threshold (0), 0.5f, 1e-6);
    EXPECT_NEAR (rig.fx->get_param_val (0, 1), band_level_nrm (0.5), 1e-7);
}

// The 707 Hz tone lies at band 3's centre. At amplitude 0.005 its RMS (about 0.0035) is below the
// 0.01 threshold, so the gate must pull the output under 1e-4. At 0.5 (RMS about 0.35) the band
// must pass almost unchanged with its gate gain at 1. Only the second half of each run is checked,
// so the gate has time to settle.
TEST_F (QuellarTest, GateClosesQuietBandsAndOpensLoudOnes)
{
    // Global level 1, every band at an RMS threshold of 0.01.
    rig.queue_param (0, 1.0f);
    for (int b = 0; b < nb; ++b)
        rig.queue_param (1 + b, band_level_nrm (0.01));
    const int len = 44100;
    std::vector<float> quiet (len);
    std::vector<float> loud (len);
    for (int i = 0; i < len; ++i)
    {
        quiet[std::size_t (i)] = float (0.005 * std::sin (2 * M_PI * 707 * i / 44100.0));
        loud[std::size_t (i)] = float (0.5 * std::sin (2 * M_PI * 707 * i / 44100.0));
    }
    std::vector<float> ol (len);
    std::vector<float> orr (len);
    rig.process (quiet.data(), quiet.data(), ol.data(), orr.data(), len);
    float peak = 0;
    for (int i = len / 2; i < len; ++i)
        peak = std::max (peak, std::fabs (ol[std::size_t (i)]));
    EXPECT_LT (peak, 1e-4f);

    rig.process (loud.data(), loud.data(), ol.data(), orr.data(), len);
    peak = 0;
    for (int i = len / 2; i < len; ++i)
        peak = std::max (peak, std::fabs (ol[std::size_t (i)]));
    EXPECT_NEAR (peak, 0.5f, 0.01f);
    EXPECT_EQ (rig.side_result[BandChannel::Side_GATE_GAIN + 3], 1.0f);
}

TEST_F (QuellarTest, DisplayCopiesOnlyWhenEnabled)
{
    for (auto& d : rig.display)
        d.fill (5.0f);
    std::vector<float> in (64);
    for (int i = 0; i < 64; ++i)
        in[std::size_t (i)] = float (std::sin (0.3 * i));
    std::vector<float> o (64);
    // The display needs both a band index and the enable flag; with the flag off, no buffer may
    // change, even though band 2 is selected.
    rig.side[BandChannel::Side_DISPLAY_BAND] = 2;
    rig.side[BandChannel::Side_DISPLAY_ENABLE] = 0;
    rig.run_block (in.data(), in.data(), o.data(), o.data(), 64);
    for (const auto& d : rig.display)
        for (float v : d)
            ASSERT_EQ (v, 5.0f);

    rig.side[BandChannel::Side_DISPLAY_ENABLE] = 1;
    rig.run_block (in.data(), in.data(), o.data(), o.data(), 64);
    for (int i = 0; i < 2 * nb; ++i)
    {
        // Band 2 is written twice, once at index 2 and once at nb + 2.
        const bool written = (i == 2 || i == nb + 2);
        EXPECT_EQ (rig.display[std::size_t (i)][10] != 5.0f, written) << i;
    }

    // An index past the last band (0 to 7) copies nothing.
    rig.side[BandChannel::Side_DISPLAY_BAND] = 8; // no such band: nothing copied
    for (auto& d : rig.display)
        d.fill (5.0f);
    rig.run_block (in.data(), in.data(), o.data(), o.data(), 64);
    for (const auto& d : rig.display)
        for (float v : d)
            ASSERT_EQ (v, 5.0f);
}

// The clear event reaches b with its second block, after the impulse has entered the lookahead
// lines. Samples 837 to 900 are the first block delayed and must match a. After that, b's cleared
// crossover has nothing left, while a still outputs its crossover tail.
TEST (Quellar, ClearRequestKeepsTheLookahead)
{
    QuellarRig a;
    QuellarRig b;
    a.reset (44100, true);
    b.reset (44100, true);
    const int len = 2048;
    std::vector<float> in (len, 0.0f);
    in[0] = 1;
    std::vector<float> oa (len);
    std::vector<float> ob (len);
    std::vector<float> scratch (len);
    a.process (in.data(), in.data(), oa.data(), scratch.data(), 64);
    b.process (in.data(), in.data(), ob.data(), scratch.data(), 64);
    b.queue_clear();
    a.process (in.data() + 64, in.data() + 64, oa.data() + 64, scratch.data(), len - 64);
    b.process (in.data() + 64, in.data() + 64, ob.data() + 64, scratch.data(), len - 64);
    // What had entered the lines comes out unchanged; the cleared crossover adds nothing more.
    for (int i = 837; i < 837 + 64; ++i)
        ASSERT_EQ (ob[std::size_t (i)], oa[std::size_t (i)]) << i;
    float rest = 0;
    float rest_a = 0;
    for (int i = 837 + 64; i < len; ++i)
    {
        rest = std::max (rest, std::fabs (ob[std::size_t (i)]));
        rest_a = std::max (rest_a, std::fabs (oa[std::size_t (i)]));
    }
    EXPECT_EQ (rest, 0.0f);
    EXPECT_GT (rest_a, 0.0f);
}

TEST (Quellar, ClearingTheLookaheadForgetsWhatTheLinesHeld)
{
    QuellarRig a;
    QuellarRig b;
    a.reset (44100, true);
    b.reset (44100, true);
    // One block of input plus the 837-sample lookahead: enough to see where the first block's
    // impulse would come out.
    const int len = 837 + 64;
    std::vector<float> in (len, 0.0f);
    in[0] = 1;
    std::vector<float> oa (len);
    std::vector<float> ob (len);
    std::vector<float> scratch (len);
    a.process (in.data(), in.data(), oa.data(), scratch.data(), 64);
    b.process (in.data(), in.data(), ob.data(), scratch.data(), 64);
    // Clearing the lookahead with its current length must keep that length (837) but empty the
    // lines, so the impulse already held in them never comes out of b.
    b.fx->clear_lookahead (b.fx->get_lookahead_len());
    EXPECT_EQ (b.fx->get_lookahead_len(), 837);
    a.process (in.data() + 64, in.data() + 64, oa.data() + 64, scratch.data(), len - 64);
    b.process (in.data() + 64, in.data() + 64, ob.data() + 64, scratch.data(), len - 64);
    // The impulse was in the lines: it comes out of the one left alone only.
    float held = 0;
    for (int i = 837; i < len; ++i)
    {
        ASSERT_EQ (ob[std::size_t (i)], 0.0f) << i;
        held = std::max (held, std::fabs (oa[std::size_t (i)]));
    }
    EXPECT_GT (held, 0.0f);
}

// ---------------------------------------------------------------------------------------------

struct SignalCase
{
    const char* name;
    float scale;
};

std::ostream& operator<< (std::ostream& os, const SignalCase& c)
{
    return os << c.name;
}

class QuellarFinite : public testing::TestWithParam<SignalCase>
{
};

// The rig runs at 48 kHz with lookahead. All band levels are non-zero and second outputs and
// display are on; band 1 is linked to band 4 with blend 0.3. The display band changes every block,
// and band 2's solo toggles every 4096 samples. The scales run from subnormal to near the largest
// float.
TEST_P (QuellarFinite, OutputStaysFinite)
{
    const auto& c = GetParam();
    QuellarRig rig;
    rig.reset (48000, true);
    // Every band active, second outputs on, a solo and a link to exercise every path.
    rig.queue_param (0, 1.0f);
    for (int b = 0; b < nb; ++b)
        rig.queue_param (1 + b, 0.3f + 0.05f * float (b));
    rig.side[BandChannel::Side_SECOND_OUT] = 1;
    rig.side[BandChannel::Side_DISPLAY_ENABLE] = 1;
    rig.side[BandChannel::Side_LINK_SRC + 1] = 4;
    rig.side[BandChannel::Side_LINK_BLEND + 1] = 0.3f;
    const int len = 48000;
    std::vector<float> l (len);
    std::vector<float> r (len);
    std::mt19937 gen (7);
    std::uniform_real_distribution<float> dist (-1, 1);
    for (int i = 0; i < len; ++i)
    {
        l[std::size_t (i)] = dist (gen) * c.scale;
        r[std::size_t (i)] = dist (gen) * c.scale;
    }
    std::vector<float> ol (len);
    std::vector<float> orr (len);
    std::vector<float> sl (len);
    std::vector<float> sr (len);
    for (int pos = 0; pos < len; pos += 64)
    {
        rig.side[BandChannel::Side_DISPLAY_BAND] = float ((pos / 64) % nb);
        rig.side[BandChannel::Side_SOLO + 2] = ((pos / 4096) % 2 == 1) ? 1.0f : 0.0f;
        rig.run_block (&l[std::size_t (pos)], &r[std::size_t (pos)], &ol[std::size_t (pos)],
                       &orr[std::size_t (pos)], 64, &sl[std::size_t (pos)], &sr[std::size_t (pos)]);
        // The side array is checked after every block, because it is overwritten by the next
        // run_block.
        for (float v : rig.side_result)
            ASSERT_TRUE (std::isfinite (v));
    }
    for (int i = 0; i < len; ++i)
    {
        ASSERT_TRUE (std::isfinite (ol[std::size_t (i)])) << i;
        ASSERT_TRUE (std::isfinite (orr[std::size_t (i)])) << i;
        ASSERT_TRUE (std::isfinite (sl[std::size_t (i)])) << i;
        ASSERT_TRUE (std::isfinite (sr[std::size_t (i)])) << i;
    }
    for (const auto& d : rig.display)
        for (float v : d)
            ASSERT_TRUE (std::isfinite (v));
}

INSTANTIATE_TEST_SUITE_P (Signals, QuellarFinite,
                          testing::Values (SignalCase{"FullScaleNoise", 1.0f},
                                           SignalCase{"Subnormal", 1e-39f},
                                           SignalCase{"Tiny", 1e-30f}, SignalCase{"Huge", 1e30f},
                                           SignalCase{"Largest", 3.4e38f}));

// A null right input makes the rig report one input channel. Blocks of 17 over 256 samples leave a
// final one-sample block (15 x 17 + 1).
TEST (Quellar, OneChannelRuns)
{
    QuellarRig rig;
    rig.reset (44100, true);
    std::vector<float> in (256, 0.25f);
    std::vector<float> out (256, 9.0f);
    rig.process (in.data(), nullptr, out.data(), nullptr, 256, 17);
    for (float v : out)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (Quellar, ProcessingDoesNotAllocate)
{
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "allocations cannot be counted in this build";
    {
        // The counter sees what it should.
        const mfx_test::AllocationCounter counter;
        // The counter's own check: a unique_ptr to a vector of ten ints needs at least two
        // allocations, one for the vector and one for its elements.
        auto probe = std::make_unique<std::vector<int>> (10);
        ASSERT_GE (counter.get_count(), 2);
    }
    QuellarRig rig;
    rig.reset (48000, true);
    for (int b = 0; b < nb; ++b)
        rig.queue_param (1 + b, 0.4f);
    rig.side[BandChannel::Side_SECOND_OUT] = 1;
    rig.side[BandChannel::Side_DISPLAY_ENABLE] = 1;
    rig.side[BandChannel::Side_SOLO + 5] = 1;
    std::vector<float> l (64);
    std::vector<float> r (64);
    std::vector<float> ol (64);
    std::vector<float> orr (64);
    std::vector<float> sl (64);
    std::vector<float> sr (64);
    for (int i = 0; i < 64; ++i)
    {
        l[std::size_t (i)] = float (std::sin (0.2 * i));
        r[std::size_t (i)] = float (std::cos (0.05 * i));
    }
    long count = 0;
    // Block lengths cycle through 64, 63 and 62, and a clear event arrives at block 50. Each
    // counter is built after the queueing, so it counts only the allocations inside run_block.
    for (int blk = 0; blk < 100; ++blk)
    {
        if (blk == 50)
            rig.queue_clear();
        rig.side[BandChannel::Side_DISPLAY_BAND] = float (blk % nb);
        const mfx_test::AllocationCounter counter;
        rig.run_block (l.data(), r.data(), ol.data(), orr.data(), 64 - (blk % 3), sl.data(),
                       sr.data());
        count += counter.get_count();
    }
    EXPECT_EQ (count, 0);
}

} // namespace
} // namespace quellar_test
