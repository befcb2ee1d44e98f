#include "rsplold/InterpPack.h"
#include "rsplold/MipMapFlt.h"
#include "rsplold/ResamplerFlt.h"

#include "../mfx/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace resampler_flt_test
{
namespace
{

constexpr int64_t half_step = int64_t (1) << 31;

class Resampler : public testing::Test
{
protected:
    void SetUp() override { build (4); }

    // A wrapping table holding `cycles` periods of a sine.
    void build (int cycles)
    {
        table.clear();
        table.wrapAround = 1;
        table.init (80, 80);
        std::vector<float> t (1024);
        for (size_t i = 0; i < t.size(); ++i)
        {
            t[i] = float (std::sin (2 * M_PI * cycles * double (i) / 1024.0));
        }
        table.fill_sample (t.data());
        rspl.set_interp_pack (pack);
        rspl.attach_table (table);
    }

    std::vector<float> render (int n, int block = 64)
    {
        std::vector<float> out (static_cast<size_t> (n));
        for (int pos = 0; pos < n; pos += block)
        {
            rspl.interpolate_block (out.data() + pos, std::min (block, n - pos));
        }
        return out;
    }

    rsplold::InterpPack pack;
    rsplold::MipMapFlt table;
    rsplold::ResamplerFlt rspl;
};

struct PitchCase
{
    int32_t pitch;
    int level;
    bool oversampled;
    int64_t step;
    // Output samples per period of the table's fundamental.
    int period;
};

class ResamplerPitch : public Resampler, public testing::WithParamInterface<PitchCase>
{
};

TEST_P (ResamplerPitch, LevelPathStepAndSpeed)
{
    build (1);
    const PitchCase c = GetParam();
    rspl.set_pitch (c.pitch);
    render (64); // the change of level or path is faded in during the first 64 samples
    const rsplold::ReadHead& a = rspl.use_head (0);
    EXPECT_EQ (a.level, c.level);
    EXPECT_EQ (a.oversampled != 0, c.oversampled);
    EXPECT_EQ (a.step, c.step);
    EXPECT_FALSE (rspl.is_fading());

    // The positions repeat exactly after one period of the output, so once the decimator's
    // transient has died out (a few hundred samples for its slowest pole) the output repeats
    // too, up to the float rounding the filter's state carries (a few 1e-7).
    const std::vector<float> out = render (8 * c.period);
    for (int i = 4 * c.period; i < 7 * c.period; i += 3)
    {
        ASSERT_NEAR (out[size_t (i + c.period)], out[size_t (i)], 1e-5) << i;
    }
    // One period of a unit sine: the peak is near 1 (kernel gain 1 per phase, pass-band gains
    // of the level filters and the decimator within 1 %).
    const float peak = *std::max_element (out.begin() + 4 * c.period, out.begin() + 5 * c.period);
    EXPECT_NEAR (peak, 1.0f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P (Pitches, ResamplerPitch,
                          testing::Values (PitchCase{0, 0, true, half_step, 1024},
                                           PitchCase{-65536, 0, false, half_step, 2048},
                                           PitchCase{65536, 1, true, half_step, 512},
                                           PitchCase{3 * 65536, 3, true, half_step, 128}));

TEST_F (Resampler, CrossingToTheNextLevelFadesWithTheHalvedPosition)
{
    rspl.set_pitch (65535);
    render (64 * 5 + 17);
    const rsplold::ReadHead before = rspl.use_head (0);
    EXPECT_EQ (before.level, 0);
    EXPECT_FALSE (rspl.is_fading());

    rspl.set_pitch (65536);
    float out[1];
    rspl.interpolate_block (out, 1);
    ASSERT_TRUE (rspl.is_fading());
    EXPECT_EQ (rspl.get_fade_pos(), 1);
    const rsplold::ReadHead& a = rspl.use_head (0);
    const rsplold::ReadHead& b = rspl.use_head (1);
    EXPECT_EQ (b.level, 0);
    EXPECT_EQ (a.level, 1);
    // Both heads read two values (2x) for the one output sample.
    EXPECT_EQ (b.pos, before.pos + 2 * uint64_t (b.step));
    EXPECT_EQ (a.pos, (before.pos >> 1) + 2 * uint64_t (a.step));

    std::vector<float> rest (63);
    rspl.interpolate_block (rest.data(), 62);
    EXPECT_TRUE (rspl.is_fading());
    rspl.interpolate_block (rest.data() + 62, 1);
    EXPECT_FALSE (rspl.is_fading());
}

TEST_F (Resampler, LevelChangeIsContinuous)
{
    // Across the fade, the output moves no more from one sample to the next than a sine of
    // the output's frequency can (2 pi f per sample for a unit amplitude), with the filter
    // ripple's margin.
    rspl.set_pitch (65535);
    std::vector<float> out = render (2048);
    rspl.set_pitch (65536 + 100);
    const std::vector<float> after = render (512);
    out.insert (out.end(), after.begin(), after.end());
    const double max_slope = 2 * M_PI * 4.0 * 2.0 / 1024.0;
    for (size_t i = 1024; i < out.size(); ++i)
    {
        ASSERT_LE (std::abs (out[i] - out[i - 1]), max_slope * 1.05) << i;
    }
}

class ResamplerLoop : public Resampler, public testing::WithParamInterface<int32_t>
{
};

TEST_P (ResamplerLoop, ManyPassesStayInsideTheLevel)
{
    const int32_t pitch = GetParam();
    rspl.set_pitch (pitch);
    std::vector<float> out (64);
    // At least 40 passes over the level in every case (level 11 is a single sample; level 0
    // at -3 octaves takes 8192 output samples per pass).
    const int nbr_blocks = 6000;
    for (int blk = 0; blk < nbr_blocks; ++blk)
    {
        rspl.interpolate_block (out.data(), 64);
        const rsplold::ReadHead& a = rspl.use_head (0);
        ASSERT_LT (a.pos >> 32, uint64_t (a.len)) << "block " << blk;
        for (float v : out)
        {
            ASSERT_TRUE (std::isfinite (v));
            ASSERT_LE (std::abs (v), 2.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryLevel, ResamplerLoop,
                          testing::Values (-3 * 65536, -12345, 0, 40000, 1 * 65536 + 30000,
                                           2 * 65536 + 65535, 3 * 65536, 4 * 65536 + 100, 5 * 65536,
                                           6 * 65536 + 5000, 7 * 65536, 8 * 65536,
                                           9 * 65536 + 60000, 10 * 65536, 11 * 65536 + 65535));

TEST_F (Resampler, PitchBeyondTheTopLevelIsKeptOnIt)
{
    rspl.set_pitch (40 * 65536);
    EXPECT_EQ (rspl.get_pitch(), 12 * 65536 - 1);
    render (256);
    EXPECT_EQ (rspl.use_head (0).level, 11);
}

TEST_F (Resampler, SilentWithoutTableOrPack)
{
    rsplold::ResamplerFlt bare;
    std::vector<float> out (16, 7.0f);
    bare.interpolate_block (out.data(), 16);
    for (float v : out)
    {
        EXPECT_EQ (v, 0.0f);
    }
}

TEST_F (Resampler, SilentWhileTheTableIsIncomplete)
{
    rsplold::MipMapFlt empty;
    rspl.attach_table (empty);
    std::vector<float> out (16, 7.0f);
    rspl.interpolate_block (out.data(), 16);
    EXPECT_EQ (out[15], 0.0f);

    rsplold::MipMapFlt waiting;
    waiting.init (80, 80);
    rspl.attach_table (waiting);
    rspl.set_pitch (65536);
    rspl.interpolate_block (out.data(), 16);
    EXPECT_EQ (out[0], 0.0f);
}

TEST_F (Resampler, OneShotTableStopsInItsZeroMargin)
{
    rsplold::MipMapFlt one_shot;
    one_shot.init (80, 80);
    const std::vector<float> t (1024, 0.5f);
    one_shot.fill_sample (t.data());
    rspl.attach_table (one_shot);
    rspl.set_pitch (2 * 65536);
    const std::vector<float> out = render (4096);
    // Past the end the head rests where the interpolator reads only zeros, and the decimator's
    // tail has died out long before the last sample.
    EXPECT_NEAR (out.back(), 0.0f, 1e-6f);
    const rsplold::ReadHead& a = rspl.use_head (0);
    EXPECT_LE (a.pos >> 32, uint64_t (a.len + 32));
}

TEST_F (Resampler, NoAllocationWhileRendering)
{
    if (! mfx_test::AllocationCounter::is_available())
    {
        GTEST_SKIP() << "allocation counting is not available in this build";
    }
    std::vector<float> out (256);
    const mfx_test::AllocationCounter counter;
    for (int32_t pitch : {0, -65536, 65536, 3 * 65536 + 77, -1})
    {
        rspl.set_pitch (pitch);
        rspl.interpolate_block (out.data(), 256);
    }
    EXPECT_EQ (counter.get_count(), 0);
}

} // namespace
} // namespace resampler_flt_test
